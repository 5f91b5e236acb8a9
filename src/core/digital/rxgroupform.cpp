#include "core/digital/rxgroupform.h"

#include "core/digital/contactcleanup.h"
#include "core/digital/contactrules.h"
#include "core/model/bytefield.h"
#include "core/model/imagetables.h"
#include "core/model/recordrefs.h"

#include <algorithm>
#include <cstring>

const StripParams& RxGroupStrip()
{
    static const StripParams p{.shown = MAX_RX_GROUP_LISTS,
                               .memberLimit = MAX_RX_GROUP_MEMBERS,
                               .fixedEntry = false,
                               .sortedMembers = false,
                               .keepLastInUse = true,
                               .tabText = 90020,
                               .captionText = 3601,
                               .nameText = 90020,
                               .duplicateText = 90020,
                               .emptyNameText = 80029};
    return p;
}

namespace {

// Group and special contacts may be members.
bool eligible(const CMachineTables& t, int number)
{
    const int i = DigitalContactIndex(t, unsigned(number));
    if (i == NO_RECORD)
        return false;
    const uint8_t type = t.m_digitalContacts[i].callType;
    return type == CALL_TYPE_GROUP || type == DigitalContact::kCallTypeSpecial;
}

} // namespace

CRxGroupListForm::CRxGroupListForm(CFormModel& form, CMachineData& image)
    : CRecordStripForm(
          form, image,
          std::make_unique<CTableSource<&CMachineTables::m_rxGroupLists>>(image, ImageTables::RxGroupLists()),
          RxGroupStrip(), RxGroupIds::kStrip)
{
}

std::vector<uint16_t> CRxGroupListForm::EligibleNumbers() const
{
    std::vector<uint16_t> out;
    for (int n = 1; n <= MAX_DIGITAL_CONTACTS; ++n)
        if (eligible(m_image, n))
            out.push_back(uint16_t(n));
    return out;
}

QString CRxGroupListForm::NumberName(uint16_t number) const
{
    const int i = DigitalContactIndex(m_image, number);
    return i == NO_RECORD ? QString()
                          : RecordNameText(m_image.m_digitalContacts[i].name,
                                           int(std::size(m_image.m_digitalContacts[i].name)));
}

std::vector<uint16_t> CRxGroupListForm::StoredMembers(int index) const
{
    // Members by record number; one whose contact is gone or no group any more is not shown and
    // leaves the list at its next save.
    const RX_GROUP_LIST_INFO& list = m_image.m_rxGroupLists[index];
    std::vector<uint16_t> out;
    for (int k = 0; k < RxGroupMemberCount(list); ++k)
        if (eligible(m_image, list.members[k]) &&
            std::find(out.begin(), out.end(), list.members[k]) == out.end())
            out.push_back(list.members[k]);
    return out;
}

void CRxGroupListForm::StoreRecord(int index, bool inUse, const QString& name,
                                   const std::vector<uint16_t>& members)
{
    RX_GROUP_LIST_INFO& list = m_image.m_rxGroupLists[index];
    RX_GROUP_LIST_INFO stored;
    std::memset(static_cast<void*>(&stored), 0xFF, sizeof stored);
    if (inUse && !members.empty()) {
        stored.inUse = 0;
        // An unchanged name keeps its stored bytes.
        if (list.isUsed() && RecordNameText(list.name, RECORD_NAME_UNITS) == name)
            std::memcpy(stored.name, list.name, sizeof stored.name);
        else
            setName(stored.name, name);
        const size_t n = std::min<size_t>(members.size(), MAX_RX_GROUP_MEMBERS);
        std::copy_n(members.begin(), n, stored.members);
        stored.memberCount = uint16_t(n);
        stored.listNumber = uint16_t(index + 1);
    }
    // A record whose members and name read the same keeps its bytes (past the count too).
    if (list.isUsed() && stored.isUsed() && list.memberCount == stored.memberCount &&
        std::equal(stored.members, stored.members + stored.memberCount, list.members) &&
        list.listNumber == stored.listNumber && std::memcmp(list.name, stored.name, sizeof list.name) == 0)
        return;
    list = stored;
}

void CRxGroupListForm::OnRecordFreed(int number)
{
    ContactCleanup::RemoveRxGroupReferences(m_image, number);
}

void CRxGroupListForm::EnableOwnControls(bool enable)
{
    if (!enable)
        for (int id : {RxGroupIds::MoveUp, RxGroupIds::MoveDown})
            m_form.Enable(id, false);
}
