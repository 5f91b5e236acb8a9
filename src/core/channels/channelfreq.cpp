#include "core/channels/channelfreq.h"

#include "core/base/cnumber.h"
#include "core/model/channelpack.h"

#include <algorithm>
#include <cmath>

namespace {

// %1 MHz is outside the band of %2 to %3 MHz, so %4 MHz was taken.
constexpr int kOutsideBandText = 97470;
// %1 MHz is finer than the 10 Hz steps a channel frequency is stored in, so %2 MHz was taken.
constexpr int kFinerThanStoredText = 97471;

// Whether a number's decimal text has a digit past the 10 Hz place (the fifth decimal of MHz).
bool finerThanStored(const QString& number)
{
    const qsizetype point = number.indexOf(u'.');
    if (point < 0)
        return false;
    const QString beyond = number.mid(point + 1 + 5);
    return std::any_of(beyond.cbegin(), beyond.cend(), [](QChar c) { return c != u'0'; });
}

TakenValue take(double mhz, const QString& said, bool finer, double lo, double hi)
{
    hi = std::max(lo, hi);
    if (mhz < lo || mhz > hi) {
        const QString taken = FormatChannelFreq(std::clamp(mhz, lo, hi));
        return {taken, theUf.LoadLangString(kOutsideBandText)
                           .arg(said, FormatChannelFreq(lo), FormatChannelFreq(hi), taken)};
    }
    const QString taken = FormatChannelFreq(ChannelHzToFreq(ChannelFreqToHz(mhz)));
    if (!finer)
        return {taken, {}};
    return {taken, theUf.LoadLangString(kFinerThanStoredText).arg(said, taken)};
}

} // namespace

QString FormatChannelFreq(double mhz)
{
    return QString::asprintf("%.6f", mhz);
}

TakenValue ChannelFreqTyped(const QString& typed, const QString& before, double loMhz, double hiMhz,
                            QChar sep)
{
    const QString refusal = theUf.NumberTextRefusal(typed, before, true, 0, false, sep);
    if (!refusal.isEmpty())
        return {std::nullopt, refusal};
    QString shown;
    const double mhz = *theUf.TypedNumber(typed, sep, true, &shown);
    // The band's edges and the shown frequencies use the point; the note names what was typed.
    const QString number = sep == u'.' ? shown : QString(shown).replace(sep, u'.');
    return take(mhz, typed.trimmed(), finerThanStored(number), loMhz, hiMhz);
}

TakenValue ChannelFreqWorkedOut(double mhz, double loMhz, double hiMhz)
{
    if (!std::isfinite(mhz))
        mhz = loMhz;
    const QString shown = FormatChannelFreq(mhz);
    return take(mhz, shown, finerThanStored(shown), loMhz, hiMhz);
}

double ChannelFreqOfText(const QString& text)
{
    return olvy::cStrToDouble(text);
}
