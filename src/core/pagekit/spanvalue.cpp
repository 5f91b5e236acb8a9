#include "core/pagekit/spanvalue.h"

#include "core/app/ufapp.h"
#include "core/pagekit/spanrow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

int stepOf(const SpanRule& r)
{
    return r.step > 0 ? r.step : 1; // a step of 0 would divide by zero
}

// The value past either end of the range: the special value, the other end, or this end.
int pastEnd(const SpanRule& r, bool up)
{
    if (r.wrap && r.useSpecial)
        return r.special;
    if (r.wrap)
        return up ? r.lo : r.hi;
    return up ? r.hi : r.lo;
}

// The text's value, in the displayed unit. A value the edit's integers cannot hold (a pasted
// 9e99, inf) lies past one end of the range: it is taken as one step past that end, so a step
// brings it to that end or wraps, as for any value out of range.
double readValue(const SpanRule& r, const QString& text, double unit)
{
    const double v = theUf.LeadingDouble(text) * unit;
    if (v > std::numeric_limits<int>::max())
        return double(r.hi) + stepOf(r);
    if (v < std::numeric_limits<int>::min())
        return double(r.lo) - stepOf(r);
    return v;
}

// A multiple of the step as an int; the callers keep it inside the range or next to it.
int toInt(double n)
{
    return int(std::clamp<double>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int stepWhole(const SpanRule& r, const QString& text, int direction, bool atSpecial)
{
    const int step = stepOf(r);
    const double v = readValue(r, text, 1);
    if (direction > 0) {
        if (atSpecial && r.wrap)
            return r.lo;
        if (v + step <= r.hi)
            return toInt(step * std::trunc((v + step) / step));
        return pastEnd(r, true);
    }
    if (direction < 0) {
        if (atSpecial && r.wrap)
            return r.hi;
        if (v - step >= r.lo)
            return toInt(step * std::trunc((v - step) / step));
        return pastEnd(r, false);
    }
    if (r.useSpecial && (atSpecial || text.isEmpty()))
        return r.special;
    if (v < r.lo)
        return r.lo;
    if (v > r.hi)
        return r.hi;
    return toInt(step * std::trunc(v / step));
}

int stepTenths(const SpanRule& r, const QString& text, int direction, bool atSpecial)
{
    const int step = stepOf(r);
    const double v = readValue(r, text, 10) + step * 0.5;
    if (direction > 0) {
        const double n = step * std::trunc((v + step) / step);
        if (atSpecial && r.wrap)
            return r.lo;
        return n > r.hi ? pastEnd(r, true) : toInt(n);
    }
    if (direction < 0) {
        const double n = step * std::trunc((v - step) / step);
        if (atSpecial && r.wrap)
            return r.hi;
        return n < r.lo ? pastEnd(r, false) : toInt(n);
    }
    if (r.useSpecial && (atSpecial || text.isEmpty()))
        return r.special;
    return toInt(std::clamp<double>(step * std::trunc(v / step), r.lo, r.hi));
}

} // namespace

QString SpanText(const SpanRule& rule, int value)
{
    if (rule.useSpecial && value == rule.special)
        return rule.specialText;
    if (!rule.tenths)
        return QString::number(value);
    QString t = QString::number(value / 10) + u'.' + QString::number(std::abs(value % 10));
    if (value < 0 && value > -10)
        t.prepend(u'-');
    return t;
}

int SpanStep(const SpanRule& rule, const QString& text, int direction)
{
    const bool atSpecial = rule.useSpecial && text == rule.specialText;
    return rule.tenths ? stepTenths(rule, text, direction, atSpecial)
                       : stepWhole(rule, text, direction, atSpecial);
}

SpanRule SpanRuleOf(const FormItem& item)
{
    return {.lo = int(item.lo),
            .hi = int(item.hi),
            .step = int(item.step),
            .wrap = true,
            .tenths = item.tenths,
            .useSpecial = item.specialText != nullptr,
            .special = item.special,
            .specialText = item.specialText ? QString::fromUtf8(item.specialText) : QString()};
}
