#pragma once
// The record a table starts with and the one a page takes into use: one definition for both.

#include "core/model/records_analog.h"

// Record `index` (from 0) as a new one: numbered index + 1, not yet in use.
DTMF_SYSTEM_INFO DefaultDtmfSystem(int index);
TWO_TONE_SYSTEM_INFO DefaultTwoToneSystem(int index);
FIVE_TONE_SYSTEM_INFO DefaultFiveToneSystem(int index);
FIVE_TONE_STATUS_INFO DefaultFiveToneStatus(int index);
// A new sequence or decode definition names 5-tone system `systemIndex` (from 0).
FIVE_TONE_SEQUENCE_INFO DefaultFiveToneSequence(int systemIndex);
FIVE_TONE_DECODE_DEF_INFO DefaultFiveToneDecodeDef(int systemIndex);
