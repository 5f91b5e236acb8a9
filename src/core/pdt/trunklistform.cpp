/*
 * Puts the trunking group lists of the machine image behind the shared record-strip form. The base
 * form works through a block source for the slots and through StoredMembers and StoreRecord for
 * the contents, while derived classes decide which member numbers are offered and which list kind
 * applies. StoredMembers is also the yardstick for StoreRecord: a list whose shown state has not
 * changed is left byte for byte as it was.
 */
#include "core/pdt/trunklistform.h"

#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "core/model/recordrefs.h"
#include "core/pdt/pdtscansource.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint8_t kMemberKind = 1; // the list kind that keeps members

// The 32 lists as one block; the strip creates none here, it takes a free list into use.
std::unique_ptr<CRecordSource> listSource(TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS])
{
    // The null hook makes Create() return -1. The lambdas hold the array by reference, so the
    // image must outlive the source.
    return std::make_unique<CPdtBlockSource>(
        CPdtBlockSource::Hooks{MAX_TRUNK_GROUP_LISTS, [&lists](int s) { return lists[s].isUsed(); },
                               [&lists](int s) { fillFree(lists[s]); }, nullptr,
                               [&lists](CPageSnapshot& parts) { parts.Add(lists); }});
}

} // namespace

QString PdtContactNumberName(const CMachineTables& t, uint16_t number)
{
    const int i = PdtContactIndex(t, number);
    return i == NO_RECORD ? QString()
                          : RecordNameText(t.m_pdtContacts[i].name, int(std::size(t.m_pdtContacts[i].name)));
}

int TrunkMemberLimit(const ModelState& model, TrunkListTable table)
{
    // Without a model there is nothing to restrict the list, so the full size applies.
    if (model.model == nullptr)
        return MAX_TRUNK_GROUP_MEMBERS;
    const ModelTraits& t = model.model->traits;
    // Band 3 can lift the 16-member limit of the MPT and monitor lists, but not that of the PDT
    // groups. With mptGroups16 and trunkGroupsWideOnBand3 set, frequency number 3 gives the full
    // size and 2 gives 16.
    const bool band3Wide = t.trunkGroupsWideOnBand3 && model.freqNo == 3;
    bool small = false;
    switch (table) {
    case TrunkListTable::PdtGroups:
        small = t.pdtGroups16;
        break;
    case TrunkListTable::MptGroups:
        small = t.mptGroups16 && !band3Wide;
        break;
    case TrunkListTable::MonitorGroups:
        small = t.monitorGroups16 && !band3Wide;
        break;
    }
    return small ? 16 : MAX_TRUNK_GROUP_MEMBERS;
}

// The source is built from the parameter, since the base class is initialised before m_lists.
CTrunkListForm::CTrunkListForm(CFormModel& form, CMachineData& image,
                               TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS],
                               const StripParams& params, int memberLimit, EligibleSource eligible,
                               const StripIds& ids)
    : CRecordStripForm(form, image, listSource(lists), params, ids, std::move(eligible)), m_lists(lists),
      m_limit(memberLimit)
{
}

std::vector<uint16_t> CTrunkListForm::StoredMembers(int index) const
{
    // Every place is read, not only those the count covers: a list keeps members by number, and
    // one named twice shows once.
    const TRUNK_GROUP_LIST_INFO& list = m_lists[index];
    std::vector<uint16_t> out;
    // A table with kinds shows no members for a list of another kind, even if its member places
    // still hold numbers.
    if (ListKind() >= 0 && list.listKind != kMemberKind)
        return out;
    for (uint16_t v : list.members)
        if (Offered(v) && std::find(out.begin(), out.end(), v) == out.end())
            out.push_back(v);
    return out;
}

void CTrunkListForm::StoreRecord(int index, bool inUse, const QString& name,
                                 const std::vector<uint16_t>& members)
{
    TRUNK_GROUP_LIST_INFO& list = m_lists[index];
    const int kindChosen = ListKind();
    const uint8_t kind = kindChosen >= 0 ? uint8_t(kindChosen) : list.listKind;
    // A table without kinds (-1) keeps members in every list.
    const bool keepsMembers = kindChosen < 0 || kind == kMemberKind;
    // What the page shows of the stored list: unchanged, the list keeps its bytes (members the
    // page does not offer included).
    if (list.isUsed() && inUse && list.listKind == kind &&
        RecordNameText(list.name, RECORD_NAME_UNITS) == name && members == StoredMembers(index))
        return;
    // The new content is built on a free record, so unused member places carry the free pattern
    // instead of leftovers from the old list.
    TRUNK_GROUP_LIST_INFO stored;
    fillFree(stored);
    // A list that should keep members but has none stays free, whatever its name.
    if (inUse && (!keepsMembers || !members.empty())) {
        stored.inUse = 0;
        // An unchanged name is copied as raw units, which also preserves whatever follows its end.
        if (list.isUsed() && RecordNameText(list.name, RECORD_NAME_UNITS) == name)
            std::memcpy(stored.name, list.name, sizeof stored.name);
        else
            StoreRecordName(stored.name, RECORD_NAME_UNITS, name.left(RECORD_NAME_UNITS - 1));
        stored.listNumber = uint16_t(index + 1);
        // With no kind chosen, a used list keeps its own byte and a newly taken one keeps the free
        // pattern's byte.
        stored.listKind = kindChosen >= 0 || list.isUsed() ? kind : stored.listKind;
        if (keepsMembers) {
            const size_t n = std::min<size_t>(members.size(), size_t(MAX_TRUNK_GROUP_MEMBERS));
            std::copy_n(members.begin(), n, stored.members);
            stored.memberCount = uint16_t(n);
        }
    }
    if (!(stored == list))
        list = stored;
}
