#pragma once
// Roaming lists: which channels may be members (digital channels with roaming switched on, never
// relay or dual-network ones), the three values as shown and stored, and the channels'
// references to a list that goes.

#include "core/channels/striprules.h"
#include "core/model/machinetables.h"

#include <QString>
#include <cstdint>
#include <vector>

constexpr int kRoamListsShown = 32;
// Members a list keeps: its last place stays free.
constexpr size_t kRoamListMembers = MAX_ROAM_MEMBERS - 1;

const StripParams& RoamListStrip();

bool RoamEligible(const CHANNEL_INFO& ch);
std::vector<uint16_t> RoamEligibleChannels(const CMachineTables& t);
// The members a stored list lists, in stored order: eligible channels by number, each once.
std::vector<uint16_t> RoamListedMembers(const CMachineTables& t, const ROAM_LIST_INFO& list);

// Value A is a level -120..-80 stored + 120, value B a level -80..-60 stored + 80, value C 10..600.
struct RoamValues {
    int a = -108;
    int b = -80;
    int c = 60;
    bool operator==(const RoamValues&) const = default;
};
RoamValues RoamValuesOf(const ROAM_LIST_INFO& list);
void StoreRoamValues(ROAM_LIST_INFO& list, const RoamValues& v);
// The texts the edits show after they lose the focus.
QString RoamLevelACorrected(const QString& text);
QString RoamLevelBCorrected(const QString& text);
QString RoamValueCCorrected(const QString& text);

// Writes a list back: free (all 0xFF) unless in use with at least one channel.
void StoreRoamList(ROAM_LIST_INFO& list, int index, bool inUse, const QString& name, const RoamValues& values,
                   const std::vector<uint16_t>& members);

// Every channel naming the list drops it. Returns true when any did.
bool ClearRoamListReferences(CMachineTables& t, int listNumber);
