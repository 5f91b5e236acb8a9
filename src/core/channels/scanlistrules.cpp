/*
 * Holds the scan-list rules that need no form: channel eligibility, conversion of the four times,
 * the priority pair, and reading or clearing references. A time goes from its stored byte through
 * ScanTimeText to the edit, is put right by ScanTimeCorrected, and returns through ScanTimeStored;
 * all three take their figures from the ScanTimeOf table. Priorities pass through ScanPriorityOf
 * on load and on store, so both apply the same membership check.
 */
#include "core/channels/scanlistrules.h"

#include "core/app/ufapp.h"
#include "core/channels/channelrefs.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordrefs.h"

#include <algorithm>
#include <cmath>

const StripParams& ScanListStrip()
{
    static const StripParams p{.shown = kScanListsShown,
                               .memberLimit = kScanListEntries,
                               .fixedEntry = true,
                               .sortedMembers = true,
                               .keepLastInUse = true,
                               .tabText = 1462,
                               .captionText = 1618,
                               .nameText = 1462,
                               .duplicateText = 1462,
                               .emptyNameText = 80029};
    return p;
}

bool IsTrainModel(const QString& model)
{
    return ModelHas(model, TABLE_CHANNEL_EXT);
}

bool ScanEligible(const CHANNEL_INFO& ch, bool trainModel)
{
    if (!ch.isUsed() || ch.FlagD10 != 0)
        return false;
    // The extension mark counts only for an analog channel on a train model; elsewhere its value
    // is ignored.
    return !(trainModel && ChannelKindOf(ch) == CHANNEL_KIND_ANALOG && ch.UseExtension == 1);
}

std::vector<uint16_t> ScanEligibleChannels(const CMachineTables& t, bool trainModel)
{
    return ChannelNumbersWhere(t,
                               [trainModel](const CHANNEL_INFO& ch) { return ScanEligible(ch, trainModel); });
}

const ScanTime& ScanTimeOf(int which)
{
    static const ScanTime times[ScanTimeCount] = {
        {0.5, 7.5, 0.25, 0.25}, // quarters
        {50, 6375, 25, 25},
        {0.5, 10, 0.5, 0.5}, // halves
        {0, 1000, 25, 25},
    };
    // An index out of range gets the nearest row, so the table is never read past its ends.
    return times[std::clamp(which, 0, ScanTimeCount - 1)];
}

uint8_t& ScanTimeField(SCAN_LIST_INFO& list, int which)
{
    switch (which) {
    case ScanTimeA:
        return list.S6;
    case ScanTimeB:
        return list.S7;
    case ScanTimeC:
        return list.S8;
    default:
        return list.S9;
    }
}

uint8_t ScanTimeField(const SCAN_LIST_INFO& list, int which)
{
    // The cast only lets both overloads share one switch; the field is read and returned as a
    // copy, never written.
    return ScanTimeField(const_cast<SCAN_LIST_INFO&>(list), which);
}

QString ScanTimeText(int which, uint8_t stored)
{
    const ScanTime& t = ScanTimeOf(which);
    return QString::number(stored * t.unit, 'f', theUf.StepDecimals(t.step));
}

QString ScanTimeCorrected(int which, const QString& text)
{
    const ScanTime& t = ScanTimeOf(which);
    return theUf.CheckFloatRangeText(text, t.lo, t.hi, t.step);
}

uint8_t ScanTimeStored(int which, const QString& text)
{
    const ScanTime& t = ScanTimeOf(which);
    // The unit is a quarter, a half or 25: the value in hundredths divides exactly.
    const long long hundredths = theUf.ScaleTruncate(theUf.LeadingDouble(text), 100);
    const long long unit = std::llround(t.unit * 100);
    // Whole units only: 80 in the second time is 8000 / 2500 = 3, which shows as 75. The top of
    // that range, 6375, gives 255, exactly the largest value the byte holds.
    return static_cast<uint8_t>(std::clamp<long long>(hundredths / unit, 0, 255));
}

ScanPriority ScanPriorityOf(uint8_t kind, uint16_t channel, const std::vector<uint16_t>& members)
{
    if (kind == PrioritySelected)
        return {PrioritySelected, 0xFFFF};
    if (kind == PriorityMember && std::find(members.begin(), members.end(), channel) != members.end())
        return {PriorityMember, channel};
    // An unknown kind ends here too, as none with channel 0xFFFF.
    return {};
}

// Keeps the two priorities from naming the same channel. With 12 and 30 set, choosing 12 for the
// second clears the first and leaves none and 12; choosing 12 for the first only clears it. The
// selected channel is compared the same way, as its number is always given as 0xFFFF.
void SetScanPriority(ScanPriority (&prio)[2], int which, const ScanPriority& chosen)
{
    ScanPriority& mine = prio[which & 1];
    ScanPriority& other = prio[(which + 1) & 1];
    if (mine == chosen) {
        mine = {};
        return;
    }
    if (other == chosen)
        other = {};
    mine = chosen;
}

// Tests only that the channel exists; unlike the roaming lists, it checks neither eligibility nor
// repeats.
std::vector<uint16_t> ScanListedMembers(const CMachineTables& t, const SCAN_LIST_INFO& list)
{
    std::vector<uint16_t> listed;
    for (int k = 0; k < list.memberCount(); ++k)
        if (ChannelIndex(t, list.Members[k]) != NO_RECORD)
            listed.push_back(list.Members[k]);
    return listed;
}

bool ClearScanListUse(CMachineTables& t, int listNumber)
{
    return ClearChannelReferences(t, listNumber, &CHANNEL_INFO::ScanList);
}
