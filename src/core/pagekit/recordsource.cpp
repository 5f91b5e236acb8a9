/*
 * Builds the used flags, the count, the slot-order rows and the search for a free slot on
 * SlotCount and InUse, asking the slots again on every call.
 */
#include "core/pagekit/recordsource.h"

std::vector<bool> CRecordSource::UsedFlags() const
{
    // A negative slot count would become a huge size_t, so it counts as none.
    std::vector<bool> used(size_t(std::max(SlotCount(), 0)));
    for (int s = 0; s < SlotCount(); ++s)
        used[size_t(s)] = InUse(s);
    return used;
}

std::vector<int> CRecordSource::RowSlots()
{
    return SlotOrderRows();
}

int CRecordSource::UsedCount() const
{
    int count = 0;
    for (int s = 0; s < SlotCount(); ++s)
        count += InUse(s) ? 1 : 0;
    return count;
}

std::vector<int> CRecordSource::SlotOrderRows() const
{
    return GridOrder::SlotsInUse(SlotCount(), [this](int s) { return InUse(s); });
}

int CRecordSource::TakeFreeSlot(const std::function<void(int slot)>& defaults)
{
    const int slot = GridOrder::FirstFreeSlot(UsedFlags());
    if (slot < 0)
        return -1;
    // Freeing comes first, or it would wipe the defaults.
    Free(slot);
    if (defaults)
        defaults(slot);
    return slot;
}
