#pragma once
// The value rule of a span edit: a whole number, or tenths shown with one decimal, kept in lo..hi
// on a multiple of step; past either end it wraps (through a value shown as a word, such as
// "Infinity", when it has one) or stops. The edit and the form's save both bring a text into
// range by this one rule.

#include <QString>

struct SpanRule {
    int lo = 0, hi = 0;
    int step = 1;
    bool wrap = false;
    bool tenths = false;
    // The value shown as specialText (and taken for an empty text), when useSpecial.
    bool useSpecial = false;
    int special = 0;
    QString specialText;
};

// The text an edit shows for a value.
QString SpanText(const SpanRule& rule, int value);
// The value a text steps to: 1 one step up, -1 one step down, 0 only into range and onto the step.
int SpanStep(const SpanRule& rule, const QString& text, int direction);
