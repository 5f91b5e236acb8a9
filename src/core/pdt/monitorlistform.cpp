/*
 * Fits the monitor lists into the shared list form by supplying the strip's parameters, the
 * contacts that may be picked and the control rule of the list kind. One test, offered, serves
 * both the list of contacts to pick from and the check of a single value, so the two agree.
 * ApplyKindRule reads the kind from the box and not from the record, so the box has to be set
 * before it runs.
 */
#include "core/pdt/monitorlistform.h"

#include "core/model/recordrefs.h"
#include "core/pdt/pdtcontactrefs.h"
#include "core/pdt/pdtnumbers.h"

namespace {
constexpr int kMemberKind = 1;

// PDT group contacts that are not detached.
bool offered(const CMachineTables& t, uint16_t value)
{
    const int i = PdtContactIndex(t, value);
    if (i == NO_RECORD)
        return false;
    const PDT_CONTACT_INFO& c = t.m_pdtContacts[i];
    return c.callType == PdtNumbers::kGroup && c.callSubType != PdtNumbers::kKindDetached;
}

std::vector<uint16_t> offeredContacts(const CMachineTables& t)
{
    std::vector<uint16_t> out;
    // Contact numbers start at 1; offered looks up the table index of each, and a number without a
    // record drops out.
    for (int n = 1; n <= MAX_PDT_CONTACTS; ++n)
        if (offered(t, uint16_t(n)))
            out.push_back(uint16_t(n));
    return out;
}
} // namespace

const StripParams& MonitorListStrip()
{
    static const StripParams p{.shown = MAX_TRUNK_GROUP_LISTS,
                               .memberLimit = MAX_TRUNK_GROUP_MEMBERS,
                               .fixedEntry = false,
                               .sortedMembers = true,
                               .keepLastInUse = false,
                               .tabText = 0,
                               .tabFormat = "Moni %1",
                               .captionText = 6679,
                               .nameText = 0,
                               .duplicateText = 90020,
                               .emptyNameText = 80029};
    return p;
}

CPdtMonitorListForm::CPdtMonitorListForm(CFormModel& form, CMachineData& image)
    : CTrunkListForm(form, image, image.m_pdtMonitorGroupLists, MonitorListStrip(),
                     TrunkMemberLimit(image.Model(), TrunkListTable::MonitorGroups),
                     EligibleFrom<&CMachineTables::m_pdtContacts>(offeredContacts, PdtContactNumberName))
{
}

bool CPdtMonitorListForm::Offered(uint16_t value) const
{
    return offered(m_image, value);
}

int CPdtMonitorListForm::ListKind() const
{
    // Every selection but the first counts as kind 1, the same split LoadOwnFields makes: a stored
    // kind of 3 selects entry 1 and reads back as 1.
    return m_form.CurSel(MonitorListIds::Kind) == 0 ? 0 : kMemberKind;
}

void CPdtMonitorListForm::LoadOwnFields(int index)
{
    m_form.SetCurSel(MonitorListIds::Kind, m_lists[index].listKind == 0 ? 0 : 1);
}

void CPdtMonitorListForm::EnableOwnControls(bool enable)
{
    for (int id : {MonitorListIds::Kind, MonitorListIds::KindLabel})
        m_form.Enable(id, enable);
}

void CPdtMonitorListForm::ApplyKindRule()
{
    // Without this exit a kind change could enable the member controls of a list that is not in
    // use.
    if (!m_form.IsChecked(Ids().inUse))
        return;
    const bool members = ListKind() == kMemberKind;
    for (int id : {Ids().available, Ids().members})
        m_form.Enable(id, members);
    // Adding needs a contact to pick and room left, so the button goes off once the members reach
    // MemberLimit.
    m_form.Enable(Ids().add, members && m_form.EntryCount(Ids().available) > 0 &&
                                 m_form.EntryCount(Ids().members) < MemberLimit());
    m_form.Enable(Ids().remove, members && m_form.EntryCount(Ids().members) > 0);
}

void CPdtMonitorListForm::OnRecordFreed(int number)
{
    PdtRefs::RemoveMonitorListReferences(m_image, number);
}
