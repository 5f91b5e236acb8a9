#pragma once
// The MPT1327 dial-scheme generators on any system's tables (the working copy's or a stored one's).

#include <cstdint>

#include "core/model/records_mpt.h"

using Mpt1343Table = MPT_1343_SCHEME_ENTRY[MPT_SCHEME_ENTRIES];
using MptCpsTable = MPT_CPS_SCHEME_ENTRY[MPT_SCHEME_ENTRIES];

// Sub-types 18 and 20 get 21 blocks, the others two; the short form has a tenth of the sizes.
void FillMpt1343Scheme(Mpt1343Table& table, uint8_t subType, bool longForm);
// Preset kinds 0, 2, 3, 4 fill the 60 prefixes 20..79; any other kind leaves the table free.
void FillMptCpsScheme(MptCpsTable& table, uint8_t kind);
// Shift both first idents of the first 60 entries by delta; entry 1 then starts at firstIdent.
void ShiftMptCpsIdents(MptCpsTable& table, int delta, uint16_t firstIdent);
