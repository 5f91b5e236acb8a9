#pragma once
// The trunking group lists on the record-strip rules: 32 lists of up to 512 members named by
// number (PDT contacts, MPT1327 contacts, PDT monitor lists). A list with no member left is free.
// Members the page does not offer are not shown; the stored list keeps them until the user changes
// that list, so opening and closing a page changes nothing.

#include "core/channels/recordstripform.h"

#include <vector>

namespace TrunkListIds {
constexpr StripIds kStrip{.tabs = 1006,
                          .first = 1016,
                          .previous = 1338,
                          .next = 1337,
                          .last = 1011,
                          .jump = 1339,
                          .inUse = 1015,
                          .name = 1478,
                          .filter = 1386,
                          .available = 1479,
                          .members = 1480,
                          .add = 1053,
                          .remove = 1005,
                          .clear = 1008};
} // namespace TrunkListIds

// A table of 32 trunking lists the image keeps as an array.
class CTrunkListSource final : public CRecordSource {
public:
    explicit CTrunkListSource(TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS]) : m_lists(lists) {}
    int SlotCount() const override { return MAX_TRUNK_GROUP_LISTS; }
    bool InUse(int slot) const override { return m_lists[slot].isUsed(); }
    std::vector<int> RowSlots() override;
    int Create() override { return -1; }
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override;
    void DeclareParts(CPageSnapshot& parts) const override { parts.Add(m_lists); }

private:
    TRUNK_GROUP_LIST_INFO (&m_lists)[MAX_TRUNK_GROUP_LISTS];
};

// Members of up to 16 or 512 by model (the catalogue's columns).
enum class TrunkListTable { PdtGroups, MptGroups, MonitorGroups };
int TrunkMemberLimit(const ModelState& model, TrunkListTable table);

class CTrunkListForm : public CRecordStripForm {
public:
    CTrunkListForm(CFormModel& form, CMachineData& image,
                   TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], const StripParams& params,
                   int memberLimit);

    TRUNK_GROUP_LIST_INFO& List(int index) { return m_lists[index]; }

protected:
    char16_t* RecordName(int index) override { return m_lists[index].name; }
    std::vector<uint16_t> StoredMembers(int index) const override;
    void StoreRecord(int index, bool inUse, const QString& name,
                     const std::vector<uint16_t>& members) override;
    int MemberLimit() const override { return m_limit; }
    // Whether the member value names something the page offers.
    virtual bool Offered(uint16_t value) const = 0;
    // The list kind the controls give the list; lists of kind 0 keep no members. -1: the table has
    // no list kinds (the stored byte stays).
    virtual int ListKind() const { return -1; }

    TRUNK_GROUP_LIST_INFO (&m_lists)[MAX_TRUNK_GROUP_LISTS];

private:
    int m_limit;
};
