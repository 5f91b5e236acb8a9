#pragma once
// Reference upkeep of the DTMF tables, the phone-interconnect systems and the signalling
// personalities. DTMF call-list entries name a DTMF system; call keys and shortcut slots in DTMF
// call mode and DTMF decode entries name a call-list entry; channels name a personality and a
// phone system. Each routine changes the records that name the record whose use changed and says
// whether it changed any, so the open pages that show them reload.

#include "core/app/callkeyrefs.h"

struct CMachineTables;

namespace SignallingRefs {

// DTMF system `index` (0-based) was taken into or out of use: the call-list entries in use that
// name it take the lowest-numbered system in use; with none in use they stay.
bool DtmfSystemUseChanged(CMachineTables& t, int index);

struct CallListChanges {
    CallKeyRefs::KeyChanges keys;
    bool decodes = false;
};
// DTMF call-list entry `number` (1-based) was taken into or out of use: keys in DTMF call mode
// that call it call the lowest other entry in use, or are freed when there is none. An entry taken
// out of use is named by no decode entry any more (none), so none stores it later.
CallListChanges DtmfCallListUseChanged(CMachineTables& t, int number, bool nowInUse);

// Phone system `number` (1-based) went out of use: the channels that name it name none.
bool PhoneSystemFreed(CMachineTables& t, int number);

// Personality `number` (1-based) went out of use: the channels that name it take the
// highest-numbered personality still in use.
bool PersonalityFreed(CMachineTables& t, int number);

} // namespace SignallingRefs
