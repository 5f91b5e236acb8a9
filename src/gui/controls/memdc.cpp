/*
 * Both constructors clip the painter to the chosen area before filling it, so neither the fill nor
 * later drawing spills outside unless the caller changes the clip.
 */
#include "gui/controls/memdc.h"

#include <QWidget>

CMemDC::CMemDC(QWidget* target, const QRect& area) : QPainter(target)
{
    m_area = area.isNull() ? target->rect() : area;
    setClipRect(m_area);
    fillRect(m_area, target->palette().color(target->backgroundRole()));
}

CMemDC::CMemDC(QPaintDevice* target, const QRect& area, const QColor& background)
    : QPainter(target), m_area(area)
{
    setClipRect(m_area);
    fillRect(m_area, background);
}
