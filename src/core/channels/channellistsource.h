#pragma once
// The records of one channel list, as its grid page shows them: the channel table's slots of that
// list in row-number order. New channels take the list's defaults and a delete repairs what named
// the channel, both through the channel table.

#include "core/pagekit/recordsource.h"

class ChannelKindRules;
class ChannelTable;
struct ChannelAddResult;

class CChannelListSource final : public CRecordSource {
public:
    CChannelListSource(ChannelTable& table, const ChannelKindRules& rules);

    int SlotCount() const override;
    bool InUse(int slot) const override;
    std::vector<int> RowSlots() override;
    int Create() override;
    void Delete(int slot) override;
    void Free(int slot) override;
    void Renumber() override;
    void DeclareParts(CPageSnapshot& parts) const override;

private:
    ChannelTable& m_table;
    const ChannelKindRules& m_rules;
};
