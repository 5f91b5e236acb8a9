/*
 * Converts between a stored integer and its decimal text: 12345 at scale 100 shows as 123.45 when
 * the step gives two decimals; scale 0 acts as 1.
 */
#include "core/app/fieldbinding.h"

#include "core/app/ufapp.h"

QString FieldNumberText(int64_t stored, double step, int64_t scale)
{
    const double shown = scale == 0 ? double(stored) : double(stored) / double(scale);
    return QString::number(shown, 'f', theUf.StepDecimals(step));
}

int64_t FieldNumberValue(const QString& text, double lo, double hi, double step, int64_t scale)
{
    const QString checked = theUf.CheckFloatRangeText(text, lo, hi, step);
    return theUf.ScaleTruncate(theUf.LeadingDouble(checked), scale == 0 ? 1 : scale);
}
