/*
 * Holds the table that describes the fields of the Tier III timer block, and the two accessors
 * that read and write a field's stored number by its row. A row's offset and width decide which
 * bytes are touched, so a wrong row damages neighbouring fields. The accessors work in stored
 * units: a value read here goes through Tier3Shown to be displayed, and an edited one through
 * Tier3StoredOf before it is written back.
 */
#include "core/digital/tier3timers.h"

#include "core/model/bytefield.h"

namespace {

// clang-format off
constexpr Tier3Field kFields[] = {
    {"Trand_TC(s)",        0,  false, 5003, 2,  60,    1,  1,  2, 0,    false, true},
    {"T_Nosig(s)",         1,  false, 5006, 1,  15,    1,  1,  2, 0,    false, true},
    {"T_EMERG_TIMER(s)",   2,  true,  5009, 30, 15300, 30, 30, 5, 511,  false, false},
    {"T_PACKET_TIMER(s)",  4,  false, 5012, 5,  150,   5,  5,  3, 31,   false, true},
    {"T_MS-MS_TIMER(s)",   6,  true,  5015, 10, 40940, 10, 10, 5, 4095, false, false},
    {"T_MS-LINE_TIMER(s)", 8,  true,  5018, 10, 40940, 10, 10, 5, 4095, false, false},
    {"TP_Timer(s)",        10, false, 5024, 4,  60,    1,  1,  2, 0,    false, true},
    {"TNP_Timer(s)",       11, false, 5027, 2,  60,    1,  1,  2, 0,    false, true},
    {"T_Awake(s)",         12, true,  5030, 1,  600,   1,  1,  3, 0,    true,  true},
    {"TV_Hangtime(s)",     14, false, 5033, 1,  60,    1,  1,  2, 0,    false, false},
    {"TV_Item(s)",         15, false, 5036, 10, 60,    1,  1,  2, 0,    false, false},
    {"TV_Inactive(s)",     16, false, 5039, 0,  20,    1,  1,  2, 0,    false, true},
    {"TD_Inactive(s)",     17, false, 5042, 0,  20,    1,  1,  2, 0,    false, true},
    {"TD_Item(s)",         18, false, 5045, 1,  60,    1,  1,  2, 0,    false, true},
    {"T_Pending(s)",       19, false, 5048, 2,  60,    1,  1,  2, 0,    false, true},
    {"T_dereg(s)",         20, false, 5051, 2,  20,    1,  1,  2, 0,    true,  true},
    {"T_BS_Inactive(s)",   22, true,  5054, 1,  300,   1,  1,  3, 0,    false, true},
    {"T_DENREG",           24, true,  5057, 0,  1000,  1,  1,  5, 0,    false, true},
    {"TD_Hangtime(s)",     26, false, 5093, 1,  60,    1,  1,  2, 0,    false, true},
    {"T_AnswerCall(s)",    27, false, 5096, 2,  60,    1,  1,  2, 0,    false, true},
    {"NDefault_NW",        64, false, 5060, 1,  10,    1,  1,  2, 0,    false, true},
    {"NRand_NR",           65, false, 5063, 1,  10,    1,  1,  2, 0,    false, true},
    {"NRand_NE",           66, false, 5066, 1,  10,    1,  1,  2, 0,    false, true},
    {"N_Maint",            67, false, 5069, 1,  10,    1,  1,  2, 0,    false, true},
    {"Nmax_Ch",            68, true,  5072, 1,  500,   1,  1,  3, 0,    false, true},
    {"Low_Comp_Ch",        70, true,  5075, 1,  4095,  1,  1,  4, 0,    false, false},
    {"High_Comp_Ch",       72, true,  5078, 1,  4095,  1,  1,  4, 0,    false, false},
    {"NSYSerr",            75, false, 5081, 1,  3,     1,  1,  1, 0,    false, true},
    {"DMRLA",              76, false, 5084, 0,  10,    1,  1,  2, 0,    false, false},
    {"VOTE_BLK",           77, false, 5087, 2,  10,    1,  1,  2, 0,    false, true},
};
// clang-format on

} // namespace

std::span<const Tier3Field> Tier3Fields()
{
    return kFields;
}

int Tier3Stored(const TIER3_TIMER_INFO& block, const Tier3Field& f)
{
    const uint8_t* b = block.Bytes + f.offset;
    // T_EMERG_TIMER(s) is wide at offset 2: bytes 0A 00 there give 10, which its factor 30 shows
    // as 300. Its infinity code 511 would show as 15330, one step above the range's end of 15300.
    return f.wide ? get16(b) : b[0];
}

void SetTier3Stored(TIER3_TIMER_INFO& block, const Tier3Field& f, int stored)
{
    uint8_t* b = block.Bytes + f.offset;
    // The number is cut to the field's width without a range check, so callers bring it into range
    // first: 300 written to a one-byte field would be stored as 44.
    if (f.wide)
        put16(b, uint16_t(stored));
    else
        b[0] = uint8_t(stored);
}
