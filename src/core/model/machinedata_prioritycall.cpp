// The priority-call block of the models that have one: node /30 under the root.

#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/recordtable.h"

#include <algorithm>

namespace {

// Moves the priority-call settings between m_priorityCall and a fixed 48-byte block, and sets
// their defaults. Two single bytes go through the field table, while the contact and the channel
// list are converted by hand. Both directions take the length of the list from
// PriorityCallChannelCount.
constexpr int kPriorityCallBytes = 48;
// From here to the end of the block there is room for (48 - 16) / 2 = 16 channels; a longer list
// would run past it.
constexpr int kChannelsAt = 16;

using Field = RecordField<PRIORITY_CALL_INFO>;
constexpr Field kFields[] = {
    Field::byte(&PRIORITY_CALL_INFO::channelCount, 2),
    Field::byte(&PRIORITY_CALL_INFO::autoResetTime, 3),
};

const BlockNode kPriorityCall{
    .path = "/30",
    .size = kPriorityCallBytes,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const PRIORITY_CALL_INFO& p = m.m_priorityCall;
            put16(out, uint16_t(p.targetContact));
            PackFields<PRIORITY_CALL_INFO>(kFields, p, out);
            for (int k = 0; k < PriorityCallChannelCount(p); ++k)
                put16(out + kChannelsAt + 2 * k, p.channels[k]);
        },
    // The channel list holds the first channelCount entries; the rest are none.
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            PRIORITY_CALL_INFO& p = m.m_priorityCall;
            p.targetContact = get16(in);
            // Has to come before the channel loop, which is bounded by the count read here.
            UnpackFields<PRIORITY_CALL_INFO>(kFields, p, in);
            std::fill(std::begin(p.channels), std::end(p.channels), uint16_t(0xFFFF));
            for (int k = 0; k < PriorityCallChannelCount(p); ++k)
                p.channels[k] = get16(in + kChannelsAt + 2 * k);
        },
    .defaults = [](CMachineData& m) { m.InitPriorityCall(); },
};

} // namespace

void CMachineData::InitPriorityCall()
{
    PRIORITY_CALL_INFO& p = m_priorityCall;
    p.targetContact = 1;
    p.autoResetTime = 16; // 8.0 s
    p.channelCount = 0;
    std::fill(std::begin(p.channels), std::end(p.channels), uint16_t(0xFFFF));
}

const BlockNode& ImageTables::PriorityCall = kPriorityCall;
