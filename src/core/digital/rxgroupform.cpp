#include "core/digital/rxgroupform.h"

#include "core/digital/contactcleanup.h"
#include "core/digital/contactrules.h"
#include "core/model/bytefield.h"
#include "core/model/imagetables.h"
#include "core/model/recordrefs.h"
#include "core/pdt/pdtchooser.h"
#include "core/pdt/pdtcontactrefs.h"
#include "core/pdt/pdtnumbers.h"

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

namespace {

StripParams trunkParams(const ModelState& model, int region)
{
    StripParams p = RxGroupStrip();
    p.memberLimit =
        TrunkMemberLimit(model, region == CRxTrunkGroupForm::kRegionMpt ? TrunkListTable::MptGroups
                                                                        : TrunkListTable::PdtGroups);
    p.captionText = region == CRxTrunkGroupForm::kRegionMpt ? 7172 : 6530;
    return p;
}

// Sub-types whose PDT group lists also take plain individual contacts.
bool individualMembers(const ModelState& model)
{
    return model.radioSubType == 50 || model.radioSubType == 52;
}

} // namespace

CRxTrunkGroupForm::CRxTrunkGroupForm(CFormModel& form, CMachineData& image, int region)
    : CTrunkListForm(form, image, PdtChooser::GroupLists(image, region), trunkParams(image.Model(), region),
                     trunkParams(image.Model(), region).memberLimit, RxGroupIds::kStrip),
      m_region(region)
{
}

const MPT_CONTACT_INFO* CRxTrunkGroupForm::mptContact(uint16_t number) const
{
    for (const MPT_CONTACT_INFO& c : m_image.m_mptWork.Contacts)
        if (c.isUsed() && c.ContactNumber == number)
            return &c;
    return nullptr;
}

bool CRxTrunkGroupForm::Offered(uint16_t value) const
{
    if (m_region == kRegionMpt) {
        const MPT_CONTACT_INFO* c = value >= 1 && value <= MAX_MPT_CONTACTS ? mptContact(value) : nullptr;
        return c != nullptr && c->CallType < 2;
    }
    if (value > PdtRefs::kMonitorListBase && value <= PdtRefs::kMonitorListBase + MAX_TRUNK_GROUP_LISTS) {
        const TRUNK_GROUP_LIST_INFO& l =
            m_image.m_pdtMonitorGroupLists[value - PdtRefs::kMonitorListBase - 1];
        return l.listNumber >= 1 && l.listNumber <= MAX_TRUNK_GROUP_LISTS;
    }
    const int i = PdtContactIndex(m_image, value);
    if (i == NO_RECORD)
        return false;
    const PDT_CONTACT_INFO& c = m_image.m_pdtContacts[i];
    if (c.callType == PdtNumbers::kGroup)
        return c.callSubType != PdtNumbers::kKindDetached;
    return individualMembers(m_image.Model()) && c.callType == PdtNumbers::kIndividual &&
           c.callSubType == PdtNumbers::kKindPlain;
}

std::vector<uint16_t> CRxTrunkGroupForm::EligibleNumbers() const
{
    std::vector<uint16_t> out;
    if (m_region == kRegionMpt) {
        for (const MPT_CONTACT_INFO& c : m_image.m_mptWork.Contacts)
            if (c.ContactNumber >= 1 && c.ContactNumber <= MAX_MPT_CONTACTS && Offered(c.ContactNumber) &&
                std::find(out.begin(), out.end(), c.ContactNumber) == out.end())
                out.push_back(c.ContactNumber);
        return out;
    }
    for (int n = 1; n <= MAX_PDT_CONTACTS + MAX_TRUNK_GROUP_LISTS; ++n)
        if (Offered(uint16_t(n)))
            out.push_back(uint16_t(n));
    return out;
}

QString CRxTrunkGroupForm::NumberName(uint16_t number) const
{
    if (m_region == kRegionMpt) {
        const MPT_CONTACT_INFO* c = mptContact(number);
        return c ? RecordNameText(c->Name, int(std::size(c->Name))) : QString();
    }
    if (number > PdtRefs::kMonitorListBase && number <= PdtRefs::kMonitorListBase + MAX_TRUNK_GROUP_LISTS)
        return RecordNameText(m_image.m_pdtMonitorGroupLists[number - PdtRefs::kMonitorListBase - 1].name,
                              RECORD_NAME_UNITS);
    const int i = PdtContactIndex(m_image, number);
    return i == NO_RECORD
               ? QString()
               : RecordNameText(m_image.m_pdtContacts[i].name, int(std::size(m_image.m_pdtContacts[i].name)));
}

void CRxTrunkGroupForm::OnRecordFreed(int number)
{
    PdtRefs::RemoveListFromSelection(PdtChooser::Selection(m_image, m_region), m_lists, number);
}
