/*
 * Runs two-list pages in which a chooser holds the lists and the form only mirrors them. A load
 * fills the chooser from the derived page's offered entries and stored numbers; add, remove and
 * move change the chooser first and redraw the form from it. The image is written on save, through
 * the derived page's Store, and only after an edit. The derived pages differ in the tables they
 * read, write and declare.
 */
#include "gui/pages/pdt/pdtchooserfrms.h"

#include "core/channels/striprules.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"

#include <algorithm>

namespace {

std::vector<FormEntry> entries(const std::vector<ChooserEntry>& list)
{
    // The number travels with the text as the entry's data.
    std::vector<FormEntry> out;
    out.reserve(list.size());
    for (const ChooserEntry& e : list)
        out.push_back({e.text, uint32_t(e.data)});
    return out;
}

} // namespace

CTwoListPage::CTwoListPage(const PageContext& context, int limit, int keep)
    : CRecordFormPage<CMachineTables>(context, [](CMachineData& m) -> CMachineTables& { return m; }),
      m_chooser(limit, keep)
{
}

std::vector<PageControl<CMachineTables>> CTwoListPage::Table() const
{
    using R = CMachineTables;
    return {
        OwnListBox<R>(kAvailable, 0, {}),
        Column<R>(),
        OwnListBox<R>(kChosen, 0, {}),
        Item<R>(FormItemKind::Button, kAdd, 4241),
        Item<R>(FormItemKind::Button, kRemove, 4242),
        Item<R>(FormItemKind::Button, kUp, 4602),
        Item<R>(FormItemKind::Button, kDown, 4603),
        Item<R>(FormItemKind::Button, kRemoveHidden, 4243),
        CloseButton<R>(kClose),
        HelpButton<R>(),
    };
}

void CTwoListPage::SetUpRules()
{
    Form().Show(kRemoveHidden, false);
    On(kAdd, [this] { OnAdd(); });
    On(kRemove, [this] { OnRemove(); });
    On(kUp, [this] { OnMove(-1); });
    On(kDown, [this] { OnMove(1); });
}

void CTwoListPage::RulesAfterLoad()
{
    // The chooser is refilled before show(), which draws from it alone.
    m_chooser.Load(Offered(), StoredNumbers());
    show();
}

void CTwoListPage::SaveRules()
{
    // Another writer changed the lists since this page last wrote them: what it shows is stale
    // (the sync shows the image again), and the user's edits were written when it let go before.
    if (ChangedSinceSync())
        return;
    // Entries the lists do not offer stay in the image until the user changes the list.
    if (m_chooser.Edited()) {
        // The chooser is told of the write only after Store has taken the numbers.
        Store(m_chooser.ChosenNumbers());
        m_chooser.Stored();
    }
}

void CTwoListPage::show()
{
    // Both selections are read before the entries are replaced, then put back capped at the last
    // row: row 4 of a list that now has 4 entries becomes row 3, and an empty list gives -1, no
    // selection.
    const int available = Form().CurSel(kAvailable);
    const int chosen = Form().CurSel(kChosen);
    Form().SetEntries(kAvailable, entries(m_chooser.Available()));
    Form().SetEntries(kChosen, entries(m_chooser.Chosen()));
    Form().SetCurSel(kAvailable, std::min(available, int(m_chooser.Available().size()) - 1));
    Form().SetCurSel(kChosen, std::min(chosen, int(m_chooser.Chosen().size()) - 1));
    Form().Enable(kAdd, m_chooser.CanAdd());
    Form().Enable(kRemove, m_chooser.CanRemove());
    Form().Enable(kRemoveHidden, m_chooser.CanRemove());
}

void CTwoListPage::OnAdd()
{
    // The entry the user picked went while the page was not looked at: no other one is taken.
    if (Form().PickLost(kAvailable)) {
        theUi.ShowMessage(CFormModel::kLostPickOffered);
        return;
    }
    // With nothing selected (-1) the first row is taken.
    const int s = std::max(Form().CurSel(kAvailable), 0);
    // Copied before Add changes the lists, because the copy is needed below to find the entry
    // among the chosen ones. An index past the end gives an empty entry, and Add decides whether
    // to refuse.
    const ChooserEntry moved =
        s < int(m_chooser.Available().size()) ? m_chooser.Available()[size_t(s)] : ChooserEntry{};
    if (!m_chooser.Add(s))
        return;
    // Set before show(), which reads this selection back and keeps it within the list.
    Form().SetCurSel(kAvailable, SelectionAfterRemoval(s, int(m_chooser.Available().size())));
    show();
    const auto& chosen = m_chooser.Chosen();
    // The entry is looked up by value, so its place in the chosen list need not be the last.
    Form().SetCurSel(kChosen, int(std::find(chosen.begin(), chosen.end(), moved) - chosen.begin()));
    Form().Touch(kChosen);
}

void CTwoListPage::OnRemove()
{
    if (Form().PickLost(kChosen)) {
        theUi.ShowMessage(CFormModel::kLostPickMember);
        return;
    }
    const int s = std::max(Form().CurSel(kChosen), 0);
    // A refusal by the chooser leaves the lists, the selection and the touched state as they were.
    if (!m_chooser.Remove(s))
        return;
    Form().SetCurSel(kChosen, SelectionAfterRemoval(s, int(m_chooser.Chosen().size())));
    show();
    Form().Touch(kChosen);
}

void CTwoListPage::OnMove(int step)
{
    const int s = Form().CurSel(kChosen);
    if (!(step < 0 ? m_chooser.MoveUp(s) : m_chooser.MoveDown(s)))
        return;
    // show() restores the old row number, so the selection must follow the entry afterwards: row 3
    // moved up ends at row 2.
    show();
    Form().SetCurSel(kChosen, s + step);
    Form().Touch(kChosen);
}

// ---- group-list selection ----

CPdtContactClusterListFrm::CPdtContactClusterListFrm(const PageContext& context)
    : CTwoListPage(context, PdtChooser::kSelectionPlaces, 1),
      m_kind(context.region == PdtChooser::kGroupListKindMpt ? PdtChooser::kGroupListKindMpt
                                                             : PdtChooser::kGroupListKindPdt)
{
}

std::vector<ChooserEntry> CPdtContactClusterListFrm::Offered() const
{
    return PdtChooser::OfferedLists(PdtChooser::GroupLists(Image(), m_kind));
}

std::vector<int> CPdtContactClusterListFrm::StoredNumbers() const
{
    // Offered, StoredNumbers, Store and DeclareParts all pass the same m_kind, so the lists
    // offered and the selection written belong together.
    return PdtChooser::SelectedNumbers(PdtChooser::Selection(Image(), m_kind));
}

void CPdtContactClusterListFrm::Store(const std::vector<int>& numbers)
{
    PdtChooser::StoreSelection(PdtChooser::Selection(Image(), m_kind), numbers);
}

void CPdtContactClusterListFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(PdtChooser::Selection(Image(), m_kind));
    // The lists it offers: a list freed elsewhere shows here when the page is next activated.
    parts.Add(PdtChooser::GroupLists(Image(), m_kind));
}

// ---- common contacts ----

CPdtCommonContactFrm::CPdtCommonContactFrm(const PageContext& context)
    : CTwoListPage(context, MAX_PDT_COMMON_CONTACTS, 0)
{
}

std::vector<ChooserEntry> CPdtCommonContactFrm::Offered() const
{
    return PdtChooser::OfferedCommonContacts(Image());
}

std::vector<int> CPdtCommonContactFrm::StoredNumbers() const
{
    return PdtChooser::CommonContactNumbers(Image());
}

void CPdtCommonContactFrm::Store(const std::vector<int>& numbers)
{
    PdtChooser::StoreCommonContacts(Image(), numbers);
}

void CPdtCommonContactFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(Image().m_pdtCommonContacts);
    // The contacts are declared as well as the common list, so that a contact changed elsewhere
    // also counts as a change to this page.
    parts.Add(Image().m_pdtContacts);
}
