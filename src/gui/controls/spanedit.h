#pragma once
// CSpanEdit: a numeric edit of the timer view with a range, a step, optional wrap-around and an
// optional special value shown as a word (such as the word for "off"). Integer or tenths display;
// the value rule is the page kit's SpanRule.

#include "core/pagekit/spanvalue.h"

#include <QLineEdit>

class CSpanEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSpanEdit(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum, int textLimit, int step, bool wrap);
    void SetSpecialValue(int value, const QString& text);
    // The whole rule at once (tenths and the special value's use included), as a form row gives it.
    void SetRule(const SpanRule& rule, int textLimit);
    void SetValue(int value, bool useSpecial);
    void SetValueTenths(int tenths, bool useSpecial);
    // direction > 0 one step up, < 0 one step down, 0 only into range; shows and returns the value.
    int StepValue(int direction);
    int StepValueTenths(int direction);
    // Steps in the unit the rule shows (tenths or whole numbers).
    int Step(int direction);
    int GetMode() const { return m_rule.tenths ? 1 : 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int stepIn(bool tenths, int direction);

    SpanRule m_rule;
};
