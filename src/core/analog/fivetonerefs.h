#pragma once
// Reference upkeep of the 5-tone tables. Encode sequences and decode definitions name a 5-tone
// system (0-based); telegrams name sequences; personalities, 5-tone emergency systems, contacts,
// auto-acknowledge entries and call keys in 5-tone mode name telegrams; decode definitions name
// auto-acknowledge entries. When a record is taken into or out of use, every record in use that
// names it is moved to the lowest-numbered record of that table in use (a required reference) or
// set to none (an optional one); where no record is in use a required reference stays. The
// result says which tables changed, so the open pages that show them reload.

#include "core/app/callkeyrefs.h"

struct CMachineTables;

namespace FiveToneRefs {

struct Changes {
    bool sequences = false;
    bool decodeDefs = false;
    bool telegrams = false;
    bool personalities = false;
    bool emergencies = false;
    bool contacts = false;
    bool autoAcks = false;
    CallKeyRefs::KeyChanges keys;

    bool Any() const
    {
        return sequences || decodeDefs || telegrams || personalities || emergencies || contacts || autoAcks ||
               keys.callKeys || keys.shortcuts;
    }
};

// The lowest in use: a 0-based system index, 1-based sequence and telegram numbers; -1 or 0 none.
int FirstSystemInUse(const CMachineTables& t);
int FirstSequenceInUse(const CMachineTables& t);
int FirstTelegramInUse(const CMachineTables& t);

// System `index` (0-based) changed its use: decode definitions and 5-tone sequences (not DTMF
// ones) that name it take the first system in use.
Changes SystemUseChanged(CMachineTables& t, int index);
// Sequence `number` changed its use: a telegram's first sequence takes the first sequence in use,
// its second and third become none.
Changes SequenceUseChanged(CMachineTables& t, int number);
// Telegram `number` changed its use: every required reference takes the first telegram in use;
// the personalities' PTT telegram 2 and telegrams 3 and 4 become none; call keys and shortcut
// slots without a telegram in use are freed.
Changes TelegramUseChanged(CMachineTables& t, int number);
// Auto-acknowledge entry `number` changed its use: decode definitions that name it name none.
Changes AutoAckUseChanged(CMachineTables& t, int number);

} // namespace FiveToneRefs
