#pragma once
// The order list beside a record table shown as a grid: one 16-bit display position (1-based) per
// record slot, 0xFFFF for a free slot. The grid's rows follow the positions; records never move
// between slots. A stored position is only ever compared, never used as an index, so a damaged
// list still shows every record once.

#include <cstdint>
#include <span>
#include <vector>

namespace GridOrder {

constexpr uint16_t kFree = 0xFFFF;

// The slots in use, in display order. A slot whose position is outside 1..count or already taken
// by an earlier slot follows the well-placed ones, in slot order.
std::vector<int> DisplaySlots(std::span<const uint16_t> order, const std::vector<bool>& used);

// The slots 0..count-1 that inUse takes, in slot order: the rows of a table without an order list.
template <class InUse> std::vector<int> SlotsInUse(int count, InUse inUse)
{
    std::vector<int> rows;
    for (int s = 0; s < count; ++s)
        if (inUse(s))
            rows.push_back(s);
    return rows;
}

// The lowest free slot; -1 when every slot is in use.
int FirstFreeSlot(const std::vector<bool>& used);
// The same of the slots 0..count-1 that inUse tells.
template <class InUse> int FirstFreeSlot(int count, InUse inUse)
{
    for (int s = 0; s < count; ++s)
        if (!inUse(s))
            return s;
    return -1;
}

// A record newly put in use goes last: position count + 1 (count = records in use before it).
void Append(std::span<uint16_t> order, int slot, int count);

// A record newly put in use at display position `position` (1-based) among rows, the slots in
// use in display order (the new slot not among them): the rows take 1, 2, ... in that order with
// the new slot at `position` (past the end: last), so the order list keeps the grid's order.
void InsertAt(std::span<uint16_t> order, const std::vector<int>& rows, int slot, int position);

// The slot leaves the list and the positions after its own move up by one, so the positions of
// the records in use stay 1..count without gaps.
void Remove(std::span<uint16_t> order, const std::vector<bool>& used, int slot);

// The slots in use get 1, 2, 3 ... in slot order; free slots keep what they hold.
void RenumberBySlot(std::span<uint16_t> order, const std::vector<bool>& used);

} // namespace GridOrder
