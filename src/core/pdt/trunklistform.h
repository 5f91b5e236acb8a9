#pragma once
// The trunking group lists on the record-strip rules: 32 lists of up to 512 members named by
// number (PDT contacts, MPT1327 contacts, PDT monitor lists). A list with no member left is free.
// Members the page does not offer are not shown; the stored list keeps them until the user changes
// that list, so opening and closing a page changes nothing.

#include "core/channels/stripids.h"

#include <vector>

namespace TrunkListIds {
constexpr StripIds kStrip = StripNav::Group(1006, 1478, 1479, 1480, 1008);
} // namespace TrunkListIds

// Members of up to 16 or 512 by model (the catalogue's columns).
enum class TrunkListTable { PdtGroups, MptGroups, MonitorGroups };
int TrunkMemberLimit(const ModelState& model, TrunkListTable table);

// The name of the PDT contact a member number names; empty when it names no contact in use.
QString PdtContactNumberName(const CMachineTables& t, uint16_t number);

class CTrunkListForm : public CRecordStripForm {
public:
    CTrunkListForm(CFormModel& form, CMachineData& image,
                   TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], const StripParams& params,
                   int memberLimit, EligibleSource eligible, const StripIds& ids = TrunkListIds::kStrip);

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
