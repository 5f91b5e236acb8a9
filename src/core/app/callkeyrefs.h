#pragma once
// The one-touch call keys and shortcut slots name a record of the table their call mode calls
// (2 a 5-tone telegram, 3 an MDC1200 status or message entry, 4 a 2-tone contact, 5 a DTMF
// call-list entry). When that record changes its use, the keys that name it follow.

#include <cstdint>

struct CMachineTables;

namespace CallKeyRefs {

constexpr uint8_t kModeFiveTone = 2;
constexpr uint8_t kModeMdc = 3;
constexpr uint8_t kModeTwoTone = 4;
constexpr uint8_t kModeDtmf = 5;

struct KeyChanges {
    bool callKeys = false;
    bool shortcuts = false;
};

// Keys in `callMode` that call `number` call `replacement` instead (a 1-based record number), or
// are freed (call mode 0, call type 0xFF, message 0x00FF, call list 0xFFFF) when it is 0.
KeyChanges Reassign(CMachineTables& tables, uint8_t callMode, int number, int replacement);

} // namespace CallKeyRefs
