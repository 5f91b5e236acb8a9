// The rules of the test-frequency page.
#include "core/station/testfrequency.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"

std::optional<double> TestFrequencyEntry(const QString& text, double minMHz, double maxMHz, QChar sep)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> typed = theUf.TypedNumber(text, sep);
    if (!typed)
        return std::nullopt;
    const double v = *typed;
    if (v < minMHz - 10)
        return minMHz;
    if (v > maxMHz + 10)
        return maxMHz;
    return v;
}

void StoreTestFrequencyPoint(CMachineData& image, int point, double first, double second)
{
    if (point < 0 || point >= 8)
        return;
    for (int record : {point, point + 8}) {
        image.m_testFreqs[record].RxFreq = first;
        image.m_testFreqs[record].TxFreq = second;
    }
}
