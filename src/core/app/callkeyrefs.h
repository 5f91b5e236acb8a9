#pragma once
// The one-touch call keys and shortcut slots name a record of the table their call mode calls
// (2 a 5-tone telegram, 3 an MDC1200 status or message entry, 4 a 2-tone contact, 5 a DTMF
// call-list entry). When that record changes its use, the keys that name it follow.

#include <cstdint>

struct CMachineTables;

// What a call key or shortcut slot calls: the table its number names.
enum CallMode : uint8_t {
    CALL_MODE_NONE = 0,
    CALL_MODE_DIGITAL = 1,
    CALL_MODE_5TONE = 2,
    CALL_MODE_MDC = 3,
    CALL_MODE_2TONE = 4,
    CALL_MODE_DTMF = 5,
};

namespace CallKeyRefs {

struct KeyChanges {
    bool callKeys = false;
    bool shortcuts = false;
};

// Keys in `callMode` that call `number` call `replacement` instead (a 1-based record number), or
// are freed (call mode 0, call type 0xFF, message 0x00FF, call list 0xFFFF) when it is 0.
KeyChanges Reassign(CMachineTables& tables, uint8_t callMode, int number, int replacement);

} // namespace CallKeyRefs
