/*
 * Serves a grid page that counts slots from 0 on top of a table that counts channel numbers from
 * 1. Creating, deleting and row ordering first recount the lists concerned, because the table
 * works from stored counters. The work itself is left to the table.
 */
#include "core/channels/channellistsource.h"

#include "core/channels/channeltable.h"
#include "core/model/imagetables.h"

CChannelListSource::CChannelListSource(ChannelTable& table, const ChannelKindRules& rules)
    : m_table(table), m_rules(rules)
{
}

int CChannelListSource::SlotCount() const
{
    return ImageTables::Channels().maxRecords;
}

bool CChannelListSource::InUse(int slot) const
{
    return m_table.ListOf(slot) == m_rules.List();
}

std::vector<int> CChannelListSource::RowSlots()
{
    m_table.Recount(m_rules.List());
    return m_table.SlotsInRowOrder(m_rules.List());
}

int CChannelListSource::Create()
{
    // The capacity counts every list.
    for (const uint8_t list :
         {CHANNEL_LIST_ANALOG, CHANNEL_LIST_DIGITAL, CHANNEL_LIST_TRUNK, CHANNEL_LIST_DUAL})
        m_table.Recount(list);
    const ChannelAddResult added = m_table.Add(m_rules);
    // A refused add gives -1, which is no slot.
    return added.status == ChannelStatus::Ok ? added.number - 1 : -1;
}

void CChannelListSource::Delete(int slot)
{
    m_table.Recount(m_rules.List());
    // The status is dropped: the table refuses to delete a list's last channel, so the slot can
    // still be in use afterwards.
    m_table.Delete(m_rules, slot + 1);
}

void CChannelListSource::Free(int slot)
{
    Delete(slot);
}

void CChannelListSource::Renumber()
{
    m_table.Renumber(m_rules.List());
}

void CChannelListSource::DeclareParts(CPageSnapshot& parts) const
{
    // Only the channel records: the kind list and the tables a delete repairs change together
    // with them.
    parts.Add(m_table.Tables().m_channels);
}
