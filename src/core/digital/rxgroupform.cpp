/*
 * Supplies two record-strip forms with their data: the DMR RX group lists, and the trunking group
 * lists of either PDT or MPT1327. Each constructor hands its base class the page parameters and a
 * pair of functions, one listing the numbers that may be members and one naming a number. Members
 * are held by number, never by table position. For the trunking form the region picks the limit,
 * the caption and the test for members, and the same test both fills the offered list and answers
 * Offered, so the two agree.
 */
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
    // One instance lives for the whole program, so the reference stays valid. The trunking form
    // works on a copy and changes only the member limit and the caption.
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
    // A number without a contact behind it is refused here, before the table is indexed.
    const int i = DigitalContactIndex(t, unsigned(number));
    if (i == NO_RECORD)
        return false;
    const uint8_t type = t.m_digitalContacts[i].callType;
    return type == CALL_TYPE_GROUP || type == DigitalContact::kCallTypeSpecial;
}

std::vector<uint16_t> eligibleContacts(const CMachineTables& t)
{
    std::vector<uint16_t> out;
    // The loop goes over contact numbers, so the offered list is in ascending number order
    // whatever the members' own order is.
    for (int n = 1; n <= MAX_DIGITAL_CONTACTS; ++n)
        if (eligible(t, n))
            out.push_back(uint16_t(n));
    return out;
}

QString contactName(const CMachineTables& t, uint16_t number)
{
    // A number whose contact is gone has an empty name.
    const int i = DigitalContactIndex(t, number);
    return i == NO_RECORD
               ? QString()
               : RecordNameText(t.m_digitalContacts[i].name, int(std::size(t.m_digitalContacts[i].name)));
}

} // namespace

CRxGroupListForm::CRxGroupListForm(CFormModel& form, CMachineData& image)
    : CRecordStripForm(
          form, image,
          std::make_unique<CTableSource<&CMachineTables::m_rxGroupLists>>(image, ImageTables::RxGroupLists()),
          RxGroupStrip(), RxGroupIds::kStrip,
          EligibleFrom<&CMachineTables::m_digitalContacts>(eligibleContacts, contactName))
{
}

std::vector<uint16_t> CRxGroupListForm::StoredMembers(int index) const
{
    // Members by record number; one whose contact is gone or no group any more is not shown and
    // leaves the list at its next save.
    const RX_GROUP_LIST_INFO& list = m_image.m_rxGroupLists[index];
    // The stored order is kept and a repeated number stays only at its first place. With contact 9
    // deleted, the stored members 5, 9, 5, 7 are shown as 5, 7.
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
    // The new record is built apart from the stored one and starts as all 0xFF, the free state. If
    // the list is not in use or has no members it stays that way, which frees the record.
    std::memset(static_cast<void*>(&stored), 0xFF, sizeof stored);
    if (inUse && !members.empty()) {
        // The flag reads the other way round from its name: 0 marks a used list, 0xFF a free one.
        stored.inUse = 0;
        // An unchanged name keeps its stored bytes.
        if (list.isUsed() && RecordNameText(list.name, RECORD_NAME_UNITS) == name)
            std::memcpy(stored.name, list.name, sizeof stored.name);
        else
            setName(stored.name, name);
        // Members beyond the limit are dropped. The count is taken from the same n, and the places
        // after it keep their 0xFF.
        const size_t n = std::min<size_t>(members.size(), MAX_RX_GROUP_MEMBERS);
        std::copy_n(members.begin(), n, stored.members);
        stored.memberCount = uint16_t(n);
        // Slot 0 is list 1, the number that channels use to name it.
        stored.listNumber = uint16_t(index + 1);
    }
    // A record whose members and name read the same keeps its bytes (past the count too).
    if (list.isUsed() && stored.isUsed() && list.memberCount == stored.memberCount &&
        std::equal(stored.members, stored.members + stored.memberCount, list.members) &&
        list.listNumber == stored.listNumber && std::memcmp(list.name, stored.name, sizeof list.name) == 0)
        return;
    // A freed list also gets here, since the comparison above returns only when both records are
    // in use.
    list = stored;
}

void CRxGroupListForm::OnRecordFreed(int number)
{
    // Channels hold the list's number, so a number left behind would point them at whatever list
    // is later made in that slot.
    ContactCleanup::RemoveRxGroupReferences(m_image, number);
}

namespace {

StripParams trunkParams(const ModelState& model, int region)
{
    StripParams p = RxGroupStrip();
    // The limit depends on the model as well as on the region, so it replaces the fixed one of the
    // DMR lists.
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

// The MPT1327 lists: group contacts (call types 0 and 1) of the working system, by number.
const MPT_CONTACT_INFO (&mptContacts(const CMachineTables& t))[MAX_MPT_CONTACTS]
{
    // Returned as a reference to the whole array, which keeps its length for the range loops. The
    // function also serves as the template argument in trunkSource.
    return t.m_mptWork.Contacts;
}

const MPT_CONTACT_INFO* mptContact(const CMachineTables& t, uint16_t number)
{
    // Searched by the stored number, as a contact's place in the table need not match it. The
    // first used record with the number wins.
    for (const MPT_CONTACT_INFO& c : mptContacts(t))
        if (c.isUsed() && c.ContactNumber == number)
            return &c;
    return nullptr;
}

bool mptOffered(const CMachineTables& t, uint16_t value)
{
    // The range is tested before the search, so an empty member such as 0xFFFF never reaches it.
    const MPT_CONTACT_INFO* c = value >= 1 && value <= MAX_MPT_CONTACTS ? mptContact(t, value) : nullptr;
    return c != nullptr && c->CallType < 2;
}

// The PDT lists: group contacts that are not detached, the monitor lists in use, and plain
// individual contacts where the sub-type takes them.
bool pdtOffered(const CMachineTables& t, bool individuals, uint16_t value)
{
    // Contacts and monitor lists share one range of numbers, with the monitor lists above the
    // base. With the base at 1024, value 1025 is entry 0 and 1056 is entry 31.
    if (value > PdtRefs::kMonitorListBase && value <= PdtRefs::kMonitorListBase + MAX_TRUNK_GROUP_LISTS) {
        const TRUNK_GROUP_LIST_INFO& l = t.m_pdtMonitorGroupLists[value - PdtRefs::kMonitorListBase - 1];
        // A monitor list counts as in use when its own number lies in the valid range.
        return l.listNumber >= 1 && l.listNumber <= MAX_TRUNK_GROUP_LISTS;
    }
    const int i = PdtContactIndex(t, value);
    if (i == NO_RECORD)
        return false;
    const PDT_CONTACT_INFO& c = t.m_pdtContacts[i];
    // Group contacts are decided here, whatever the sub-type says about individuals.
    if (c.callType == PdtNumbers::kGroup)
        return c.callSubType != PdtNumbers::kKindDetached;
    return individuals && c.callType == PdtNumbers::kIndividual && c.callSubType == PdtNumbers::kKindPlain;
}

EligibleSource trunkSource(int region, bool individuals)
{
    if (region == CRxTrunkGroupForm::kRegionMpt)
        return EligibleFrom<mptContacts>(
            [](const CMachineTables& t) {
                // Two records may carry the same number, so each number is offered once. Its call
                // type is judged by the first used record that has it, the same one that gives the
                // name.
                std::vector<uint16_t> out;
                for (const MPT_CONTACT_INFO& c : mptContacts(t))
                    if (c.ContactNumber >= 1 && c.ContactNumber <= MAX_MPT_CONTACTS &&
                        mptOffered(t, c.ContactNumber) &&
                        std::find(out.begin(), out.end(), c.ContactNumber) == out.end())
                        out.push_back(c.ContactNumber);
                return out;
            },
            [](const CMachineTables& t, uint16_t number) {
                const MPT_CONTACT_INFO* c = mptContact(t, number);
                return c ? RecordNameText(c->Name, int(std::size(c->Name))) : QString();
            });
    return EligibleFrom<&CMachineTables::m_pdtContacts, &CMachineTables::m_pdtMonitorGroupLists>(
        [individuals](const CMachineTables& t) {
            // The flag is captured by value because this function is called after trunkSource has
            // returned. The loop runs on past the contact numbers, which brings the monitor lists
            // in behind the contacts.
            std::vector<uint16_t> out;
            for (int n = 1; n <= MAX_PDT_CONTACTS + MAX_TRUNK_GROUP_LISTS; ++n)
                if (pdtOffered(t, individuals, uint16_t(n)))
                    out.push_back(uint16_t(n));
            return out;
        },
        [](const CMachineTables& t, uint16_t number) {
            // The same shift as in pdtOffered: numbers above the base are names of monitor lists,
            // the rest are contacts.
            if (number > PdtRefs::kMonitorListBase &&
                number <= PdtRefs::kMonitorListBase + MAX_TRUNK_GROUP_LISTS)
                return RecordNameText(t.m_pdtMonitorGroupLists[number - PdtRefs::kMonitorListBase - 1].name,
                                      RECORD_NAME_UNITS);
            return PdtContactNumberName(t, number);
        });
}

} // namespace

// The base is built before m_region is set, so all that depends on the region reaches it through
// the arguments and not through Offered.
CRxTrunkGroupForm::CRxTrunkGroupForm(CFormModel& form, CMachineData& image, int region)
    : CTrunkListForm(form, image, PdtChooser::GroupLists(image, region), trunkParams(image.Model(), region),
                     trunkParams(image.Model(), region).memberLimit,
                     trunkSource(region, individualMembers(image.Model())), RxGroupIds::kStrip),
      m_region(region)
{
}

bool CRxTrunkGroupForm::Offered(uint16_t value) const
{
    // The sub-type is read from the model again here, by the same function the constructor used
    // for the offered list.
    return m_region == kRegionMpt ? mptOffered(m_image, value)
                                  : pdtOffered(m_image, individualMembers(m_image.Model()), value);
}

void CRxTrunkGroupForm::OnRecordFreed(int number)
{
    // Each region has its own selection of group lists, so the freed number is taken out of that
    // one only.
    PdtRefs::RemoveListFromSelection(PdtChooser::Selection(m_image, m_region), m_lists, number);
}
