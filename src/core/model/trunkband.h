#pragma once
// Defaults the trunking systems share. The band rows (PDT fixed channels, MPT1327 hunt
// frequencies): each band limit is taken in whole MHz after a small rounding allowance.

#include <cstring>

#include "core/model/modelstate.h"

enum TrunkBand { TRUNK_BAND_136_174, TRUNK_BAND_400_480, TRUNK_BAND_450_520, TRUNK_BAND_OTHER };

inline TrunkBand TrunkBandOf(const ModelState& m)
{
    const int lower = int(m.minRxFreq + 0.00001);
    const int upper = int(m.maxRxFreq + 0.00001);
    if (lower == 136 && upper == 174)
        return TRUNK_BAND_136_174;
    if (lower == 400 && (upper == 470 || upper == 480))
        return TRUNK_BAND_400_480;
    if (lower == 450 && upper == 520)
        return TRUNK_BAND_450_520;
    return TRUNK_BAND_OTHER;
}

// Sub-types 0x32 and 0x34 carry the wider PDT layouts.
inline bool PdtWideSubType(const ModelState& m)
{
    return m.radioSubType == 0x32 || m.radioSubType == 0x34;
}

// The key block of a trunking system: three leading values, then `zeroed` bytes of 0; the bytes
// after those are left as they are.
inline void SetTrunkKeyDefaults(uint8_t* keys, size_t zeroed)
{
    keys[0] = 20;
    keys[1] = 3;
    keys[2] = 4;
    std::memset(keys + 3, 0, zeroed);
}
