/*
 * Converts a train channel's settings between stored bytes and the values and texts of the dialog.
 * LoadTrainValues and StoreTrainValues go through the scan-group packing helpers, while the entry
 * lists and TrainScanGroups keep the communication scan in step with the home scan.
 */
#include "core/analog/trainrules.h"

#include "core/analog/analoggrid.h"
#include "core/base/cnumber.h"

#include <algorithm>

QStringList HomeScanEntries()
{
    return {QStringLiteral("F1-F4"), QStringLiteral("F2,F4")};
}

QStringList CommScanEntries(int homeScan, const QString& offText)
{
    // Any home scan but 1, including -1 for no selection, gets the second pair of entries.
    if (homeScan == 1)
        return {offText, QStringLiteral("F2,F4")};
    return {QStringLiteral("F1-F4"), QStringLiteral("F1-F3")};
}

int CommScanDefault(int homeScan)
{
    return homeScan == 1 ? 0 : 1;
}

bool TrainScanGroups::SelectHomeScan(int homeScan, bool force)
{
    // Returning early keeps the user's communication scan when the same home scan is chosen again;
    // a forced call resets it to the default.
    if (homeScan == m_home && !force)
        return false;
    m_home = homeScan;
    m_comm = CommScanDefault(homeScan);
    return true;
}

uint8_t PackScanGroups(int homeScan, int commScan)
{
    // Home 0 with communication 1 packs to 0x10, and no selection in either gives 0xFF. On
    // reading, 15 is above 1 and becomes -1 again.
    const auto nibble = [](int index) { return uint8_t(index >= 0 && index <= 15 ? index : 15); };
    return uint8_t(nibble(commScan) << 4 | nibble(homeScan));
}

// Two entries each; any other stored index selects nothing.
int HomeScanOf(uint8_t scanGroups)
{
    const int v = scanGroups & 0x0F;
    return v <= 1 ? v : -1;
}

int CommScanOf(uint8_t scanGroups)
{
    const int v = scanGroups >> 4;
    return v <= 1 ? v : -1;
}

QString HoldTimeText(uint8_t holdTime, const QString& offText)
{
    return holdTime == 0 ? offText : QString::number(holdTime);
}

uint8_t HoldTimeValue(const QString& text, const QString& offText)
{
    if (text == offText)
        return 0;
    // The clamp only makes the number fit the byte, so 300 becomes 255; HOLD_TIME_MIN and
    // HOLD_TIME_MAX are not applied here.
    return uint8_t(std::clamp<int32_t>(olvy::cStrToLong(text, 10), 0, 255));
}

QString FreqPointText(int point, const QString& pointText)
{
    return pointText + QStringLiteral(" %1").arg(point);
}

TrainChannelValues LoadTrainValues(const CHANNEL_INFO& ch, const CHANNEL_EXT_INFO& ext)
{
    TrainChannelValues v;
    v.freqPoint = ext.ExtOpt1 >= 1 && ext.ExtOpt1 <= TRAIN_FREQ_POINTS ? ext.ExtOpt1 : 1;
    v.holdTime = ext.ExtOpt2;
    v.recallTone = ext.ExtOpt3 != 0;
    v.homeScan = HomeScanOf(ext.ExtNibbles);
    v.commScan = CommScanOf(ext.ExtNibbles);
    v.decodeTone = ch.ExtCode != 0;
    for (int i = 0; i < TRAIN_TONES; ++i)
        v.tones[i] = ToneFieldText(ext.ExtTone[i]);
    return v;
}

void StoreTrainValues(const TrainChannelValues& v, CHANNEL_INFO& ch, CHANNEL_EXT_INFO& ext)
{
    ext.ExtOpt1 = v.freqPoint >= 1 && v.freqPoint <= TRAIN_FREQ_POINTS ? v.freqPoint : 1;
    ext.ExtOpt2 = v.holdTime;
    ext.ExtOpt3 = v.recallTone ? 1 : 0;
    ext.ExtNibbles = PackScanGroups(v.homeScan, v.commScan);
    ch.ExtCode = v.decodeTone ? 1 : 0;
    for (int i = 0; i < TRAIN_TONES; ++i)
        if (ToneFieldText(ext.ExtTone[i]) != v.tones[i])
            SetToneField(ext.ExtTone[i], v.tones[i]);
}
