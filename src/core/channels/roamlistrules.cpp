/*
 * Decides which channels a roaming list may hold, converts its three values between record and
 * page form, and writes or clears whole lists. RoamEligible is the one membership test, shared by
 * the channels on offer and the reading of stored members. The correctors bring typed text into
 * range; StoreRoamValues checks no range itself, so its values must already be valid.
 */
#include "core/channels/roamlistrules.h"

#include "core/app/ufapp.h"
#include "core/channels/channelrefs.h"
#include "core/model/recordrefs.h"

#include <algorithm>

const StripParams& RoamListStrip()
{
    static const StripParams p{.shown = kRoamListsShown,
                               .memberLimit = MAX_ROAM_MEMBERS,
                               .fixedEntry = true,
                               .sortedMembers = true,
                               .keepLastInUse = false,
                               .tabText = 5904,
                               .captionText = 5904,
                               .nameText = 5904,
                               .duplicateText = 5904,
                               .emptyNameText = 80029};
    return p;
}

bool RoamEligible(const CHANNEL_INFO& ch)
{
    // Kind as stored: a relay or dual-network record is never a member, whatever its flags say.
    return ch.isUsed() && ch.Kind == CHANNEL_KIND_DIGITAL && ch.FlagD6 != 0;
}

std::vector<uint16_t> RoamEligibleChannels(const CMachineTables& t)
{
    return ChannelNumbersWhere(t, RoamEligible);
}

// Drops numbers without a channel, ineligible channels and repeats, so eligible members stored as
// 5, 9, 5 are listed as 5, 9. The record itself stays unchanged.
std::vector<uint16_t> RoamListedMembers(const CMachineTables& t, const ROAM_LIST_INFO& list)
{
    std::vector<uint16_t> listed;
    for (int k = 0; k < list.memberCount(); ++k) {
        const uint16_t v = list.Members[k];
        const int index = ChannelIndex(t, v);
        if (index == NO_RECORD || !RoamEligible(t.m_channels[index]) ||
            std::find(listed.begin(), listed.end(), v) != listed.end())
            continue;
        listed.push_back(v);
    }
    return listed;
}

RoamValues RoamValuesOf(const ROAM_LIST_INFO& list)
{
    return {list.R1 - 120, list.R2 - 80, list.R3};
}

void StoreRoamValues(ROAM_LIST_INFO& list, const RoamValues& v)
{
    // Level -108 is stored as 12 and -80 as 40; a level below -120 would wrap round in the byte.
    list.R1 = static_cast<uint8_t>(v.a + 120);
    list.R2 = static_cast<uint8_t>(v.b + 80);
    list.R3 = static_cast<uint16_t>(v.c);
}

QString RoamLevelACorrected(const QString& text)
{
    const int v = theUf.LeadingInt(text);
    // Levels are whole numbers, so testing for -79 catches everything above -80: -70 becomes -80,
    // -130 becomes -120, -95 stays.
    return QString::number(v < -120 ? -120 : v >= -79 ? -80 : v);
}

QString RoamLevelBCorrected(const QString& text)
{
    const int v = theUf.LeadingInt(text);
    return QString::number(v < -80 ? -80 : v >= -59 ? -60 : v);
}

QString RoamValueCCorrected(const QString& text)
{
    return theUf.ClampValueText(text, 10, 600, 1);
}

void StoreRoamList(ROAM_LIST_INFO& list, int index, bool inUse, const QString& name, const RoamValues& values,
                   const std::vector<uint16_t>& members)
{
    // Freeing comes first: the early return then leaves a free record, and the fill cannot wipe
    // the values written below.
    fillFree(list);
    if (!inUse || members.empty())
        return;
    StoreRoamValues(list, values);
    StoreListGroup(list, index, name, members, kRoamListMembers);
}

bool ClearRoamListReferences(CMachineTables& t, int listNumber)
{
    return ClearChannelReferences(t, listNumber, &CHANNEL_INFO::RoamList);
}
