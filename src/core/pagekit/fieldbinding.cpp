/*
 * Converts numbers between their stored form and the text of an edit, using the same decimal
 * separator both ways.
 */
#include "core/pagekit/fieldbinding.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"

namespace {
// The separator the user's edits show, as the edits' own range check writes it.
QChar decimalSep()
{
    return g_strDecimalSep.isEmpty() ? theUf.GetDecimalSeparator() : g_strDecimalSep.at(0);
}
} // namespace

QString FieldNumberText(int64_t stored, double step, int64_t scale)
{
    // A scale of 0 counts as 1, which avoids a division by zero. Stored 125 with scale 10 gives
    // 12.5.
    const double shown = scale == 0 ? double(stored) : double(stored) / double(scale);
    QString text = QString::number(shown, 'f', theUf.StepDecimals(step));
    if (decimalSep() != u'.')
        text.replace(u'.', decimalSep());
    return text;
}

std::optional<int64_t> FieldNumberValue(const QString& text, double lo, double hi, double step, int64_t scale)
{
    // Empty text is let through to the range check.
    if (!text.trimmed().isEmpty() && !theUf.TypedNumber(text, decimalSep()))
        return std::nullopt;
    const QString checked = theUf.CheckFloatRangeText(text, lo, hi, step, decimalSep());
    return theUf.ScaleTruncate(theUf.LeadingDouble(checked, decimalSep()), scale == 0 ? 1 : scale);
}
