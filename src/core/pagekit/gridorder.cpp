/*
 * Turns the 1-based display positions of record slots into grid rows and keeps those positions up
 * to date. DisplaySlots reads them and copes with bad ones, while Append, InsertAt, Remove and
 * RenumberBySlot write into the caller's span. The used flags are only read here, so keeping them
 * in step is up to the caller.
 */
#include "core/pagekit/gridorder.h"

#include <algorithm>

namespace GridOrder {

std::vector<int> DisplaySlots(std::span<const uint16_t> order, const std::vector<bool>& used)
{
    const size_t slots = std::min(order.size(), used.size());
    size_t count = 0;
    for (size_t s = 0; s < slots; ++s)
        count += used[s] ? 1 : 0;
    // Index 0 stays unused, so a position is its own index. With order {3, 1, 1}, all used, slot 2
    // finds position 1 taken and the rows are 1, 0, 2.
    std::vector<int> byPosition(count + 1, -1);
    std::vector<int> misplaced;
    for (size_t s = 0; s < slots; ++s) {
        if (!used[s])
            continue;
        const size_t p = order[s];
        if (p >= 1 && p <= count && byPosition[p] < 0)
            byPosition[p] = int(s);
        else
            misplaced.push_back(int(s));
    }
    std::vector<int> rows;
    rows.reserve(count);
    for (size_t p = 1; p <= count; ++p)
        if (byPosition[p] >= 0)
            rows.push_back(byPosition[p]);
    rows.insert(rows.end(), misplaced.begin(), misplaced.end());
    return rows;
}

int FirstFreeSlot(const std::vector<bool>& used)
{
    const auto it = std::find(used.begin(), used.end(), false);
    return it == used.end() ? -1 : int(it - used.begin());
}

void Append(std::span<uint16_t> order, int slot, int count)
{
    if (slot >= 0 && size_t(slot) < order.size())
        order[size_t(slot)] = uint16_t(count + 1);
}

void InsertAt(std::span<uint16_t> order, const std::vector<int>& rows, int slot, int position)
{
    if (slot < 0 || size_t(slot) >= order.size())
        return;
    position = std::clamp(position, 1, int(rows.size()) + 1);
    uint16_t next = 1;
    // One turn more than there are rows lets the new slot go last. Rows {4, 2} with slot 7 at
    // position 2 give slot 4 position 1, slot 7 position 2 and slot 2 position 3.
    for (size_t i = 0; i <= rows.size(); ++i) {
        if (int(i) + 1 == position)
            order[size_t(slot)] = next++;
        if (i < rows.size() && rows[i] >= 0 && size_t(rows[i]) < order.size() && rows[i] != slot)
            order[size_t(rows[i])] = next++;
    }
}

void Remove(std::span<uint16_t> order, const std::vector<bool>& used, int slot)
{
    if (slot < 0 || size_t(slot) >= order.size())
        return;
    const uint16_t gone = order[size_t(slot)];
    order[size_t(slot)] = kFree;
    if (gone == 0 || gone == kFree)
        return;
    const size_t slots = std::min(order.size(), used.size());
    // A used slot still marked kFree keeps that mark rather than being counted down.
    for (size_t s = 0; s < slots; ++s)
        if (used[s] && int(s) != slot && order[s] != kFree && order[s] > gone)
            --order[s];
}

void RenumberBySlot(std::span<uint16_t> order, const std::vector<bool>& used)
{
    const size_t slots = std::min(order.size(), used.size());
    uint16_t next = 1;
    for (size_t s = 0; s < slots; ++s)
        if (used[s])
            order[s] = next++;
}

} // namespace GridOrder
