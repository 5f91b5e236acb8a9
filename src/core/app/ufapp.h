#pragma once
// CUfApp: the utility object. Its one instance theUf is the object on which every shared
// routine is called. The routines that need widgets live in gui/app (CUfUi).

#include "core/app/base.h"

class CUfApp : public CBase {
public:
    // ---- tone codes and signalling conversions (ufapp_tones.cpp) ----

    // ---- radio identity and model checks (ufapp_identity.cpp) ----

    // ---- MPT 1343 numbering ranges (ufapp_mpt.cpp) ----

    // ---- edit range checks (ufapp_range.cpp) ----
    // The pure half of the checks an edit gets when it loses the focus; the widget adapters
    // (CUfUi::CheckEditRange ...) read the edit and its spin and write the result back.
    // sep is the decimal separator the user sees; '.' is accepted as well when reading.

    // Leading integer of a text as C atoi reads it (blanks, sign, digits), saturated to int.
    int LeadingInt(const QString& text) const;
    // Leading number of a text as C strtod reads it; 0 when there is none.
    double LeadingDouble(const QString& text, QChar sep = u'.') const;
    // Number of decimals a step shows: digits after the point of "%f", trailing zeros dropped.
    int StepDecimals(double step) const;
    // value x scale cut toward zero, without losing a unit to binary representation (4.35 x 100).
    long long ScaleTruncate(double value, long long scale) const;
    // The text of a list spin's edit after the check; mode 0 falls back to the first entry,
    // 1 rounds up in an ascending list, 2 down in a descending one. An empty list keeps the text.
    QString CheckListRangeText(const QString& text, const QStringList& entries, int mode,
                               QChar sep = u'.') const;
    // A numeric edit clamped to lo..hi and rounded to the step, shown with the step's decimals.
    QString CheckFloatRangeText(const QString& text, double lo, double hi, double step,
                                QChar sep = u'.') const;
    // An integer edit clamped to lo..hi and rounded toward zero to a multiple of the step; when
    // that rounding leaves the range the nearest multiple inside it (or the limit) wins.
    QString ClampValueText(const QString& text, int lo, int hi, int step) const;
    int ClampValue(int value, int lo, int hi, int step) const;
};

extern CUfApp theUf;
