// The rules of the test-frequency page.
#include "core/station/testfrequency.h"

#include "core/app/ufapp.h"
#include "core/channels/channelfreq.h"
#include "core/model/machinedata.h"

#include <limits>

namespace {
constexpr int kNoNumberText = 97450;
// %1 is outside %2 to %3, so %4 was taken.
constexpr int kOutsideText = 97474;
} // namespace

TakenValue TestFrequencyEntry(const QString& text, const QString& before, double minMHz, double maxMHz,
                              QChar sep)
{
    // Blank text counts as frequency 0 without a message. It returns ahead of the range test,
    // which could otherwise replace the 0 with a limit.
    if (text.trimmed().isEmpty())
        return {FormatChannelFreq(0), {}};
    const std::optional<double> typed = theUf.TypedNumber(text, sep);
    if (!typed)
        return {std::nullopt, theUf.LoadLangString(kNoNumberText).arg(text, before)};
    const double v = *typed;
    // The limits are widened by 10 MHz, but a value beyond that falls back to the limit itself.
    // With 400 to 470, 395 passes, while 385 becomes 400 rather than 390.
    if (v < minMHz - 10 || v > maxMHz + 10) {
        const QString taken = FormatChannelFreq(v < minMHz - 10 ? minMHz : maxMHz);
        return {taken, theUf.LoadLangString(kOutsideText)
                           .arg(text.trimmed(), FormatChannelFreq(minMHz - 10),
                                FormatChannelFreq(maxMHz + 10), taken)};
    }
    // Within them, as a channel's frequency is stored.
    return ChannelFreqTyped(text, before, std::numeric_limits<double>::lowest(),
                            std::numeric_limits<double>::max(), sep);
}

void StoreTestFrequencyPoint(CMachineData& image, int point, double first, double second)
{
    if (point < 0 || point >= 8)
        return;
    // Each point is held in two records eight apart, written alike: point 2 fills records 2 and
    // 10. The check above keeps the highest index at 15.
    for (int record : {point, point + 8}) {
        image.m_testFreqs[record].RxFreq = first;
        image.m_testFreqs[record].TxFreq = second;
    }
}
