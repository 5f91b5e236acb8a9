/*
 * Shows a number in a line edit and steps it under one SpanRule, in whole numbers or tenths. The
 * setters fill the rule, SpanText turns a value into the shown text, and SpanStep works out the
 * next value from that text, so the text itself is the current value and no separate copy is kept.
 */
#include "gui/controls/spanedit.h"
#include "gui/controls/typedchar.h"

#include <QKeyEvent>

CSpanEdit::CSpanEdit(QWidget* parent) : QLineEdit(parent) {}

void CSpanEdit::SetRange(int minimum, int maximum, int textLimit, int step, bool wrap)
{
    m_rule.lo = minimum;
    m_rule.hi = maximum;
    m_rule.step = step > 0 ? step : 1; // a step of 0 would divide by zero
    m_rule.wrap = wrap;
    setMaxLength(textLimit > 0 ? textLimit : 32767);
}

void CSpanEdit::SetSpecialValue(int value, const QString& text)
{
    m_rule.special = value;
    m_rule.specialText = text;
}

void CSpanEdit::SetRule(const SpanRule& rule, int textLimit)
{
    m_rule = rule;
    // Applied again through SetRange so that a step of zero or less becomes 1 here too, and the
    // text limit is set.
    SetRange(rule.lo, rule.hi, textLimit, rule.step, rule.wrap);
}

void CSpanEdit::SetValue(int value, bool useSpecial)
{
    m_rule.useSpecial = useSpecial;
    // The unit stays in the rule, so later Step calls and the key filter follow the last value
    // shown.
    m_rule.tenths = false;
    setText(SpanText(m_rule, value));
}

void CSpanEdit::SetValueTenths(int tenths, bool useSpecial)
{
    m_rule.useSpecial = useSpecial;
    m_rule.tenths = true;
    setText(SpanText(m_rule, tenths));
}

int CSpanEdit::StepValue(int direction)
{
    return stepIn(false, direction);
}

int CSpanEdit::StepValueTenths(int direction)
{
    return stepIn(true, direction);
}

int CSpanEdit::stepIn(bool tenths, int direction)
{
    // The unit is changed on a copy; the member rule takes it over when the result is shown below.
    SpanRule rule = m_rule;
    rule.tenths = tenths;
    const int result = SpanStep(rule, text(), direction);
    if (tenths)
        SetValueTenths(result, m_rule.useSpecial);
    else
        SetValue(result, m_rule.useSpecial);
    return result;
}

int CSpanEdit::Step(int direction)
{
    return m_rule.tenths ? StepValueTenths(direction) : StepValue(direction);
}

void CSpanEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Focus moves to the parent first, so the edit has already lost it when the base class
        // handles the key.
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
    if ((c >= u'0' && c <= u'9') || (c == u'.' && m_rule.tenths && pointFree))
        QLineEdit::keyPressEvent(event);
    else
        event->accept();
}
