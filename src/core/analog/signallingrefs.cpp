/*
 * Repairs the 1-based numbers that records hold of one another after a record goes into or out of
 * use. Each routine scans the whole table that holds the numbers, skips records not in use so that
 * their bytes stay untouched, and returns whether something changed.
 */
#include "core/analog/signallingrefs.h"

#include "core/model/machinetables.h"

#include <iterator>

namespace {
// The phone system a channel names (the digital channel fields call it PhoneSystem).
uint8_t& phoneSystem(CHANNEL_INFO& c)
{
    return c.OptD16;
}
} // namespace

namespace SignallingRefs {

bool DtmfSystemUseChanged(CMachineTables& t, int index)
{
    // A result of 0 means no system is in use. The test against c.systemNumber below keeps an
    // entry that already names the lowest system from being reported as changed.
    const int lowest = firstNumberInUse(t.m_dtmfSystems);
    bool changed = false;
    for (DTMF_CONTACT_INFO& c : t.m_dtmfContacts)
        if (c.isUsed() && c.systemNumber == index + 1 && lowest != 0 && lowest != c.systemNumber) {
            c.systemNumber = uint8_t(lowest);
            changed = true;
        }
    return changed;
}

CallListChanges DtmfCallListUseChanged(CMachineTables& t, int number, bool nowInUse)
{
    const int replacement = firstNumberInUse(t.m_dtmfContacts, number);
    CallListChanges changes;
    changes.keys = CallKeyRefs::Reassign(t, CALL_MODE_DTMF, number, replacement);
    if (!nowInUse)
        for (DTMF_DECODE_INFO& d : t.m_dtmfDecodes)
            if (d.isUsed() && d.callListEntry == number) {
                d.callListEntry = 0;
                changes.decodes = true;
            }
    return changes;
}

bool PhoneSystemFreed(CMachineTables& t, int number)
{
    bool changed = false;
    for (CHANNEL_INFO& c : t.m_channels)
        if (c.isUsed() && phoneSystem(c) == number) {
            phoneSystem(c) = 0;
            changed = true;
        }
    return changed;
}

bool PersonalityFreed(CMachineTables& t, int number)
{
    // The freed personality must already be marked unused here, or it could be found as its own
    // replacement. With 1, 3 and 5 left, channels naming 7 get 5.
    int highest = 0;
    for (int i = MAX_PERSONALITIES - 1; i >= 0 && highest == 0; --i)
        if (t.m_personalities[i].isUsed())
            highest = i + 1;
    bool changed = false;
    for (CHANNEL_INFO& c : t.m_channels)
        if (c.isUsed() && c.Personality == number && highest != 0) {
            c.Personality = uint8_t(highest);
            changed = true;
        }
    return changed;
}

} // namespace SignallingRefs
