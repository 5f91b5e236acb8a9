#pragma once
// Scan lists: which channels may join one, the four times as the page shows and stores them, the
// priority channels, and the channels' references to a list that goes.

#include "core/channels/striprules.h"
#include "core/model/machinetables.h"

#include <QString>
#include <cstdint>
#include <vector>

constexpr int kScanListsShown = 128;
// At most 15 channels: the member list also holds the fixed "selected channel" entry.
constexpr int kScanListEntries = 16;

const StripParams& ScanListStrip();

// A channel may join a scan list unless it is free, a single-frequency repeater channel, or a
// train channel on a model that has them.
bool ScanEligible(const CHANNEL_INFO& ch, bool trainModel);
// The channel numbers that may join, in slot order.
std::vector<uint16_t> ScanEligibleChannels(const CMachineTables& t, bool trainModel);
// Whether the model keeps train channels (beside its channel table).
bool IsTrainModel(const QString& model);

// The four times: shown value = stored x unit, kept in lo..hi on a multiple of step.
struct ScanTime {
    double lo, hi, step, unit;
};
enum ScanTimeIndex { ScanTimeA, ScanTimeB, ScanTimeC, ScanTimeD, ScanTimeCount };
const ScanTime& ScanTimeOf(int which);
// The field of each time in the record.
uint8_t& ScanTimeField(SCAN_LIST_INFO& list, int which);
uint8_t ScanTimeField(const SCAN_LIST_INFO& list, int which);
QString ScanTimeText(int which, uint8_t stored);
// The text an edit shows after it loses the focus.
QString ScanTimeCorrected(int which, const QString& text);
// The stored value of an edit's text, cut toward zero (7.25 s in quarters is 29).
uint8_t ScanTimeStored(int which, const QString& text);

// A priority channel: none, the selected channel, or a member of the list by number.
enum ScanPriorityKind : uint8_t { PriorityNone = 0, PrioritySelected = 1, PriorityMember = 2 };
struct ScanPriority {
    uint8_t kind = PriorityNone;
    uint16_t channel = 0xFFFF;
    bool operator==(const ScanPriority&) const = default;
};
// A priority as stored, checked against the members: a member priority that names no member is none.
ScanPriority ScanPriorityOf(uint8_t kind, uint16_t channel, const std::vector<uint16_t>& members);
// Setting priority `which` (0 or 1) to the member entry chosen (0 = the selected channel):
// choosing the same again clears it; taking the other priority's channel clears that one.
void SetScanPriority(ScanPriority (&prio)[2], int which, const ScanPriority& chosen);

// The members a stored list lists, in stored order: the channels that exist (a member whose
// channel is gone would show no name).
std::vector<uint16_t> ScanListedMembers(const CMachineTables& t, const SCAN_LIST_INFO& list);

// Every channel naming the list drops it. Returns true when any did.
bool ClearScanListUse(CMachineTables& t, int listNumber);
