#include "core/app/ufapp.h"

#include "core/base/cnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

int saturateInt(long long v)
{
    return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Floor division for a positive divisor (C++ division cuts toward zero).
long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Whether a number text that a double cannot hold is too large (rather than too small): its
// decimal exponent counts the digits before the point (leading zeros aside) and its e-part.
bool tooLargeForDouble(std::string_view number)
{
    long long exponent = 0;
    bool seenDigit = false, seenPoint = false;
    size_t i = 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.')
            seenPoint = true;
        else if (c >= '1' && c <= '9')
            seenDigit = true;
        if (c >= '0' && c <= '9') {
            if (seenDigit && !seenPoint)
                ++exponent;
            else if (!seenDigit && seenPoint)
                --exponent;
        }
    }
    if (i < number.size()) {
        size_t j = i + 1;
        const bool negative = j < number.size() && number[j] == '-';
        if (j < number.size() && (number[j] == '+' || number[j] == '-'))
            ++j;
        long long e = 0;
        for (; j < number.size(); ++j)
            e = std::min(e * 10 + (number[j] - '0'), 1000000LL);
        exponent += negative ? -e : e;
    }
    return exponent > 0;
}

} // namespace

int CUfApp::LeadingInt(const QString& text) const
{
    return olvy::leadingInt(text);
}

double CUfApp::LeadingDouble(const QString& text, QChar sep) const
{
    QString t = text.trimmed();
    if (sep != u'.')
        t.replace(sep, u'.');
    if (t.startsWith(u'+'))
        t.remove(0, 1);
    const QByteArray bytes = t.toLatin1();
    double v = 0;
    const auto res = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: as strtod, a signed infinity or 0.
        const auto digits = std::string_view(bytes.constData(), size_t(res.ptr - bytes.constData()));
        const double big = std::numeric_limits<double>::infinity();
        return tooLargeForDouble(digits) ? (digits.front() == '-' ? -big : big) : 0.0;
    }
    if (res.ec != std::errc() || std::isnan(v))
        return 0; // no number, or a NaN: a text that is not a number reads as 0
    return v;
}

std::optional<double> CUfApp::TypedNumber(const QString& text, QChar sep, bool fraction, QString* shown) const
{
    const QString t = text.trimmed();
    qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
    bool digit = false, point = false;
    QString number = t.left(i);
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9') {
            digit = true;
            number += c;
        } else if (fraction && !point && (c == sep || c == u'.' || c == u',')) {
            point = true;
            number += u'.';
        } else {
            return std::nullopt;
        }
    }
    if (!digit)
        return std::nullopt;
    if (shown != nullptr)
        *shown = sep == u'.' ? number : QString(number).replace(u'.', sep);
    return LeadingDouble(number);
}

int CUfApp::StepDecimals(double step) const
{
    const QString text = QString::number(step, 'f', 6);
    const int point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    QString digits = text.mid(point + 1);
    while (digits.endsWith(u'0'))
        digits.chop(1);
    return int(digits.size());
}

long long CUfApp::ScaleTruncate(double value, long long scale) const
{
    const double x = value * double(scale);
    if (std::isnan(x))
        return 0;
    // Beyond 64 bits the conversion is undefined: such values are past every range anyway.
    constexpr double kLimit = 0x1p63;
    if (x >= kLimit)
        return std::numeric_limits<long long>::max();
    if (x < -kLimit)
        return std::numeric_limits<long long>::min();
    const double nearest = std::round(x);
    // A typed 4.35 is 4.34999... in binary: within a few ulps of a whole unit counts as that unit.
    if (std::fabs(x - nearest) <= 1e-9 * std::max(1.0, std::fabs(x)) && nearest < kLimit)
        return (long long)nearest;
    return (long long)std::trunc(x);
}

int CUfApp::ClampValue(int value, int lo, int hi, int step) const
{
    long long v = value;
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    if (step > 0 && v % step != 0) {
        v = (v / step) * step;
        // Rounding toward zero counts from 0, not from lo: keep the result inside the range.
        if (v < lo) {
            const long long up = -floorDiv(-(long long)lo, step) * step;
            v = up <= hi ? up : lo;
        } else if (v > hi) {
            const long long down = floorDiv(hi, step) * step;
            v = down >= lo ? down : hi;
        }
    }
    return int(v);
}

QString CUfApp::ClampValueText(const QString& text, int lo, int hi, int step) const
{
    return QString::number(ClampValue(LeadingInt(text), lo, hi, step));
}

QString CUfApp::CheckFloatRangeText(const QString& text, double lo, double hi, double step, QChar sep) const
{
    const int decimals = StepDecimals(step);
    long long scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // A decimal comma typed where the point is shown (or the other way) is the separator still.
    const double typed = TypedNumber(text, sep).value_or(LeadingDouble(text, sep));
    const int units = saturateInt(ScaleTruncate(typed, scale));
    const int v = ClampValue(units, saturateInt(ScaleTruncate(lo, scale)),
                             saturateInt(ScaleTruncate(hi, scale)), saturateInt(ScaleTruncate(step, scale)));
    QString out = QString::number(double(v) / double(scale), 'f', decimals);
    if (sep != u'.')
        out.replace(u'.', sep);
    return out;
}

QString CUfApp::CheckListRangeText(const QString& text, const QStringList& entries, int mode, QChar sep) const
{
    QString t = text.trimmed();
    const int n = LeadingInt(t);
    if (n != 0)
        t = QString::number(n);
    else if (std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        t = QStringLiteral("0");
    if (entries.isEmpty() || entries.contains(t))
        return t;
    if (mode != 1 && mode != 2)
        return entries.first();
    const double value = LeadingDouble(t, sep);
    qsizetype i = 0;
    for (; i < entries.size(); ++i) {
        const double entry = LeadingDouble(entries.at(i), sep);
        if ((mode == 1 && entry > value) || (mode == 2 && entry < value))
            break;
    }
    return entries.at(std::min(i, entries.size() - 1));
}

namespace {
// %1 is outside %2 to %3, so %4 was taken.
constexpr int kOutsideRangeText = 97474;
// %1 is not one of the values the field takes (steps of %2), so %3 was taken.
constexpr int kBetweenStepsText = 97475;
// "%1" is none of the values the field offers, so "%2" was taken.
constexpr int kNotOfferedText = 97476;

// The field was left empty, so nothing was taken: it shows "%1" again.
constexpr int kLeftEmptyText = 97472;
// "%1" is longer than the %2 characters the field holds, so it was not taken: it shows "%3" again.
constexpr int kTooLongText = 97473;
constexpr int kNoNumberText = 97450;
constexpr int kNoWholeNumberText = 97451;

bool sameValue(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}
} // namespace

TakenValue CUfApp::TakeIntoRange(const QString& text, double lo, double hi, double step, QChar sep) const
{
    TakenValue taken{CheckFloatRangeText(text, lo, hi, step, sep), {}};
    const std::optional<double> typed = TypedNumber(text, sep);
    const std::optional<double> shown = TypedNumber(*taken.text, sep);
    if (!typed || !shown || sameValue(*typed, *shown))
        return taken;
    const int decimals = StepDecimals(step);
    const auto number = [&](double v) {
        QString t = QString::number(v, 'f', decimals);
        return sep == u'.' ? t : t.replace(u'.', sep);
    };
    if (*typed < lo || *typed > hi)
        taken.note =
            LoadLangString(kOutsideRangeText).arg(text.trimmed(), number(lo), number(hi), *taken.text);
    else
        taken.note = LoadLangString(kBetweenStepsText).arg(text.trimmed(), number(step), *taken.text);
    return taken;
}

TakenValue CUfApp::TakeIntoList(const QString& text, const QStringList& entries, int mode, QChar sep) const
{
    TakenValue taken{CheckListRangeText(text, entries, mode, sep), {}};
    const QString t = text.trimmed();
    if (*taken.text == t || entries.isEmpty())
        return taken;
    // A number written another way (007, +7) is that number.
    const std::optional<double> typed = TypedNumber(t, sep, false);
    const std::optional<double> shown = TypedNumber(*taken.text, sep, false);
    if (typed && shown && sameValue(*typed, *shown))
        return taken;
    taken.note = LoadLangString(kNotOfferedText).arg(t, *taken.text);
    return taken;
}

QString CUfApp::NumberTextRefusal(const QString& text, const QString& before, bool fraction, int limit,
                                  bool emptyTaken, QChar sep, const QString& allowed) const
{
    if (text.trimmed().isEmpty())
        return emptyTaken ? QString() : LoadLangString(kLeftEmptyText).arg(before);
    QString shown;
    const bool number = TypedNumber(text, sep, fraction, &shown).has_value();
    // A sign or a separator the field does not take makes no number of the field's.
    const bool takes = allowed.isEmpty() || std::all_of(shown.cbegin(), shown.cend(), [&](QChar c) {
                           return allowed.contains(c) || (c == sep && fraction);
                       });
    if (!number || !takes)
        return LoadLangString(fraction ? kNoNumberText : kNoWholeNumberText).arg(text, before);
    if (limit > 0 && shown.size() > limit)
        return LoadLangString(kTooLongText).arg(text.trimmed(), QString::number(limit), before);
    return {};
}
