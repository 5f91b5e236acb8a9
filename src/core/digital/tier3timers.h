#pragma once
// The Tier III timers and constants: one row per field of the timer block (where it lies, its
// edit, the range and step it is shown in, the factor between shown and stored, the code that
// means "Infinity"). The page lays its span edits out from these rows.

#include "core/model/records_pdt.h"

#include <cstdint>
#include <span>

struct Tier3Field {
    const char* caption; // shown as it stands
    uint8_t offset;      // in the block
    bool wide;           // 16-bit little-endian, else a byte
    int edit;            // the edit's id; its up-down control is edit + 1
    int lo, hi, step;    // shown range and step (tenths fields in tenths)
    int factor;          // shown = stored x factor; tenths fields 1
    int chars;           // the edit's text limit
    int infinity;        // the stored code of "Infinity"; 0: the field has none
    bool tenths;
    bool visible;
};

std::span<const Tier3Field> Tier3Fields();
constexpr int kTier3CompFlagOffset = 74;
constexpr int kTier3CompFlagId = 5089;

int Tier3Stored(const TIER3_TIMER_INFO& block, const Tier3Field& f);
void SetTier3Stored(TIER3_TIMER_INFO& block, const Tier3Field& f, int stored);
// The value an edit shows for a stored value; "Infinity" is the shown value of its code.
inline int Tier3Shown(const Tier3Field& f, int stored)
{
    return stored * f.factor;
}
inline int Tier3InfinityShown(const Tier3Field& f)
{
    return f.infinity * f.factor;
}
// The stored value of a corrected shown value.
inline int Tier3StoredOf(const Tier3Field& f, int shown)
{
    return f.infinity != 0 && shown == Tier3InfinityShown(f) ? f.infinity : shown / f.factor;
}
