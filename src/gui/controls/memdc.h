#pragma once
// CMemDC: the painter a page paints its background through. Qt already paints every widget into
// a back buffer and shows it at once, so the flicker-free copy of the original needs no bitmap of
// our own: what is left is a painter on the target that first fills the area with the target's
// background colour. On a printer it paints directly, as the original did.

#include <QPainter>

class QWidget;

class CMemDC : public QPainter {
public:
    // The whole widget, or area when it is given, filled with the widget's background colour.
    explicit CMemDC(QWidget* target, const QRect& area = {});
    // Any paint device (a printer, an image) with an explicit area and background.
    CMemDC(QPaintDevice* target, const QRect& area, const QColor& background);
    QRect Area() const { return m_area; }

private:
    QRect m_area;
};
