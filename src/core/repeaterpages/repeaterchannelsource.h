#pragma once
// The used slots of the repeater's channel table, in index order, as the channel list shows them.
// Channels are added and deleted by the frame, which keeps the tree and the active channel in
// step; the source itself never creates or frees one.

#include "core/pagekit/recordsource.h"
#include "core/repeater/repeaterdata.h"

class CRepeaterChannelSource final : public CRecordSource {
public:
    explicit CRepeaterChannelSource(const RepeaterData& document) : m_channels(document.Channels()) {}
    int SlotCount() const override { return kRepeaterChannelSlots; }
    bool InUse(int slot) const override { return m_channels[slot].type != 0; }
    int Create() override { return -1; }
    void Delete(int) override {}
    void Free(int) override {}
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(m_channels); }

private:
    RepeaterChannelTable& m_channels;
};
