#pragma once
// Key facts of the model catalogue's rows for the MPT1327 key page: bits of KeyFacts::facts that
// the other key and menu facts leave free.

#include <cstdint>

constexpr uint32_t KEY_MPT_CODE_7 = 1u << 26; // code 7 on the long presses, sub-types 50 and 52
constexpr uint32_t KEY_MPT_29_30 = 1u << 27;  // codes 29 and 30 on the long presses, sub-types 18 and 20
constexpr uint32_t KEY_MPT_TWO_SIDE_KEYS = 1u << 28; // SK1 and SK2 only, with the radio picture
