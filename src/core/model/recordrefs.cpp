/*
 * Turns the 1-based record numbers kept in the image into array indexes, and sorts channels into
 * kinds and lists. The lookups by number hand their table to indexOf, which takes the bound from
 * the array's own type. Group members pass a limited count first, then the same check. Nothing
 * here changes the tables, so an index holds only while its record stays in use.
 */
#include "core/model/recordrefs.h"

#include <algorithm>

namespace {

// The range test comes before the table is read: number 0 or N + 1 gives NO_RECORD, while 3 looks
// at table[2].
template <typename Record, size_t N> int indexOf(const Record (&table)[N], unsigned number)
{
    return number >= 1 && number <= N && table[number - 1].isUsed() ? int(number - 1) : NO_RECORD;
}

// The contact that member k of a group list names, or NO_RECORD past the count it holds.
template <typename List, typename Contact, size_t N>
int memberIndex(const List& list, int count, int k, const Contact (&contacts)[N])
{
    // k is tested first, so members is not read past the count.
    return k >= 0 && k < count ? indexOf(contacts, list.members[k]) : NO_RECORD;
}

} // namespace

int DigitalContactIndex(const CMachineTables& t, unsigned number)
{
    return indexOf(t.m_digitalContacts, number);
}

int RxGroupListIndex(const CMachineTables& t, unsigned number)
{
    return indexOf(t.m_rxGroupLists, number);
}

int ChannelIndex(const CMachineTables& t, unsigned number)
{
    return indexOf(t.m_channels, number);
}

int EncryptKeyIndex(const CMachineTables& t, unsigned number)
{
    return indexOf(t.m_encryptKeys, number);
}

int PdtContactIndex(const CMachineTables& t, unsigned number)
{
    return indexOf(t.m_pdtContacts, number);
}

uint8_t ChannelKindOf(const CHANNEL_INFO& ch)
{
    switch (ch.Kind) {
    case CHANNEL_KIND_DIGITAL:
    case CHANNEL_KIND_DUAL:
    case CHANNEL_KIND_TRUNK:
        return ch.Kind;
    default:
        return CHANNEL_KIND_ANALOG;
    }
}

uint8_t ChannelListOf(const CHANNEL_INFO& ch)
{
    // Free records leave here because ChannelKindOf ignores use and would still yield a list.
    if (!ch.isUsed())
        return CHANNEL_LIST_NONE;
    switch (ChannelKindOf(ch)) {
    case CHANNEL_KIND_DIGITAL:
        return CHANNEL_LIST_DIGITAL;
    case CHANNEL_KIND_DUAL:
        return CHANNEL_LIST_DUAL;
    case CHANNEL_KIND_TRUNK:
        return CHANNEL_LIST_TRUNK;
    default:
        return CHANNEL_LIST_ANALOG;
    }
}

int RxGroupMemberCount(const RX_GROUP_LIST_INFO& list)
{
    // A larger stored count is cut to the limit, without changing the record.
    return std::min<int>(list.memberCount, MAX_RX_GROUP_MEMBERS);
}

int RxGroupMemberIndex(const CMachineTables& t, const RX_GROUP_LIST_INFO& list, int k)
{
    return memberIndex(list, RxGroupMemberCount(list), k, t.m_digitalContacts);
}

int TrunkGroupMemberCount(const TRUNK_GROUP_LIST_INFO& list)
{
    return std::min<int>(list.memberCount, MAX_TRUNK_GROUP_MEMBERS);
}

int PdtGroupMemberIndex(const CMachineTables& t, const TRUNK_GROUP_LIST_INFO& list, int k)
{
    return memberIndex(list, TrunkGroupMemberCount(list), k, t.m_pdtContacts);
}

bool IsPdtProtocol(const SIGNAL_DIGITAL_INFO& s)
{
    return s.protocol == PROTOCOL_PDT;
}
