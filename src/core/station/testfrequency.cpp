// The rules of the test-frequency page.
#include "core/station/testfrequency.h"

#include "core/model/machinedata.h"

double TestFrequencyEntry(const QString& text, double minMHz, double maxMHz)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    const double v = t.toDouble();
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
