#pragma once
// The record a table starts with and the one a page takes into use: one definition for both.

#include "core/model/records_analog.h"
#include "core/model/records_emergency.h"

// Record `index` (from 0) as a new one: numbered index + 1, not yet in use.
DTMF_SYSTEM_INFO DefaultDtmfSystem(int index);
// A new 2-tone contact "Call n" in slot `index` (from 0), on system `systemNumber` (from 1).
TWO_TONE_CONTACT_INFO DefaultTwoToneContact(int index, int systemNumber);
TWO_TONE_SYSTEM_INFO DefaultTwoToneSystem(int index);
FIVE_TONE_SYSTEM_INFO DefaultFiveToneSystem(int index);
FIVE_TONE_STATUS_INFO DefaultFiveToneStatus(int index);
// A new DTMF call list entry `index` (from 0) on system `systemNumber` (from 1), its name free for
// the caller to give.
DTMF_CONTACT_INFO DefaultDtmfContact(int index, int systemNumber);
// A new MDC contact `index` (from 0) calling `id` on system `systemNumber` (from 1), its name
// free for the caller to give.
MDC_CONTACT_INFO DefaultMdcContact(int index, int systemNumber, uint16_t id);
// A new DTMF decode entry: the table's first entry has flag 2 set, one a page takes into use has
// it clear.
DTMF_DECODE_INFO DefaultDtmfDecode(bool flag2);
// A new sequence or decode definition names 5-tone system `systemIndex` (from 0).
FIVE_TONE_SEQUENCE_INFO DefaultFiveToneSequence(int systemIndex);
FIVE_TONE_DECODE_DEF_INFO DefaultFiveToneDecodeDef(int systemIndex);
// Emergency system `index` (from 0) as a new one, named "12345"; the signalling kinds differ only in
// E1, in V3 (0 in the analog table's layout) and in F7 (set for 5-tone). G2 keeps the free fill.
EMERGENCY_SYSTEM_INFO DefaultEmergencySystem(int index, uint8_t flagE1, bool analogTable, bool fiveTone);
