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

// Entry i of a 1343 dial scheme; the PDT scheme shares this layout up to Number.
template <typename Entry>
void Set1343Entry(Entry* table, int i, uint16_t first, uint16_t sizeA, uint8_t type, uint16_t sizeB)
{
    Entry& e = table[i];
    e.FirstNumber = first;
    e.SizeA = sizeA;
    e.Type = type;
    e.Value = 0;
    e.SizeB = sizeB;
    e.Number = uint16_t(i + 1);
}

// The two blocks of a plain 1343 scheme: individual numbers from 2001, then the group fleet; the
// short form has a tenth of the sizes.
template <typename Entry> void SetPlain1343Scheme(Entry* table, bool longForm)
{
    const int scale = longForm ? 10 : 1;
    Set1343Entry(table, 0, 2001, uint16_t(70 * scale), 0, uint16_t(20 * scale));
    Set1343Entry(table, 1, longForm ? 5501 : 2351, uint16_t(10 * scale), 1, uint16_t(90 * scale));
}
