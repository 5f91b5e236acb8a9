#include "core/pagekit/recordsource.h"

std::vector<bool> CRecordSource::UsedFlags() const
{
    std::vector<bool> used(size_t(std::max(SlotCount(), 0)));
    for (int s = 0; s < SlotCount(); ++s)
        used[size_t(s)] = InUse(s);
    return used;
}

std::vector<int> CRecordSource::RowSlots()
{
    std::vector<int> rows;
    for (int s = 0; s < SlotCount(); ++s)
        if (InUse(s))
            rows.push_back(s);
    return rows;
}

int CRecordSource::UsedCount() const
{
    int count = 0;
    for (int s = 0; s < SlotCount(); ++s)
        count += InUse(s) ? 1 : 0;
    return count;
}
