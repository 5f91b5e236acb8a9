#include "gui/controls/spanedit.h"
#include "gui/controls/typedchar.h"

#include "core/app/ufapp.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>
#include <limits>

CSpanEdit::CSpanEdit(QWidget* parent) : QLineEdit(parent) {}

void CSpanEdit::SetRange(int minimum, int maximum, int textLimit, int step, bool wrap)
{
    m_min = minimum;
    m_max = maximum;
    m_step = step > 0 ? step : 1; // a step of 0 would divide by zero
    m_wrap = wrap;
    setMaxLength(textLimit > 0 ? textLimit : 32767);
}

void CSpanEdit::SetSpecialValue(int value, const QString& text)
{
    m_special = value;
    m_specialText = text;
}

void CSpanEdit::SetValue(int value, bool useSpecial)
{
    m_useSpecial = useSpecial;
    m_mode = 0;
    setText(useSpecial && value == m_special ? m_specialText : QString::number(value));
}

void CSpanEdit::SetValueTenths(int tenths, bool useSpecial)
{
    m_useSpecial = useSpecial;
    m_mode = 1;
    if (useSpecial && tenths == m_special) {
        setText(m_specialText);
        return;
    }
    QString t = QString::number(tenths / 10) + u'.' + QString::number(std::abs(tenths % 10));
    if (tenths < 0 && tenths > -10)
        t.prepend(u'-');
    setText(t);
}

bool CSpanEdit::atSpecialText() const
{
    return m_useSpecial && text() == m_specialText;
}

// The value past either end of the range: the special value, the other end, or this end.
int CSpanEdit::pastEnd(bool up) const
{
    if (m_wrap && m_useSpecial)
        return m_special;
    if (m_wrap)
        return up ? m_min : m_max;
    return up ? m_max : m_min;
}

// The text's value, in the displayed unit. A value the edit's integers cannot hold (a pasted
// 9e99, inf) lies past one end of the range: it is taken as one step past that end, so a step
// brings it to that end or wraps, as for any value out of range.
double CSpanEdit::readValue(double unit) const
{
    const double v = theUf.LeadingDouble(text()) * unit;
    if (v > std::numeric_limits<int>::max())
        return double(m_max) + m_step;
    if (v < std::numeric_limits<int>::min())
        return double(m_min) - m_step;
    return v;
}

// A multiple of the step as an int; the callers keep it inside the range or next to it.
int CSpanEdit::toInt(double n)
{
    return int(std::clamp<double>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int CSpanEdit::StepValue(int direction)
{
    const double v = readValue(1);
    int result;
    if (direction > 0) {
        if (atSpecialText() && m_wrap)
            result = m_min;
        else if (v + m_step <= m_max)
            result = toInt(m_step * std::trunc((v + m_step) / m_step));
        else
            result = pastEnd(true);
    } else if (direction < 0) {
        if (atSpecialText() && m_wrap)
            result = m_max;
        else if (v - m_step >= m_min)
            result = toInt(m_step * std::trunc((v - m_step) / m_step));
        else
            result = pastEnd(false);
    } else {
        if (m_useSpecial && (atSpecialText() || text().isEmpty()))
            result = m_special;
        else if (v < m_min)
            result = m_min;
        else if (v > m_max)
            result = m_max;
        else
            result = toInt(m_step * std::trunc(v / m_step));
    }
    SetValue(result, m_useSpecial);
    return result;
}

int CSpanEdit::StepValueTenths(int direction)
{
    const double v = readValue(10) + m_step * 0.5;
    int result;
    if (direction > 0) {
        const double n = m_step * std::trunc((v + m_step) / m_step);
        if (atSpecialText() && m_wrap)
            result = m_min;
        else
            result = n > m_max ? pastEnd(true) : toInt(n);
    } else if (direction < 0) {
        const double n = m_step * std::trunc((v - m_step) / m_step);
        if (atSpecialText() && m_wrap)
            result = m_max;
        else
            result = n < m_min ? pastEnd(false) : toInt(n);
    } else {
        if (m_useSpecial && (atSpecialText() || text().isEmpty()))
            result = m_special;
        else
            result = toInt(std::clamp<double>(m_step * std::trunc(v / m_step), m_min, m_max));
    }
    SetValueTenths(result, m_useSpecial);
    return result;
}

void CSpanEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (QWidget* owner = parentWidget())
            owner->setFocus();
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    if (!IsTypedCharacter(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed.at(0);
    // A point typed over a selection that holds the point replaces it.
    const bool pointFree = !text().contains(u'.') || selectedText().contains(u'.');
    if ((c >= u'0' && c <= u'9') || (c == u'.' && m_mode == 1 && pointFree))
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}
