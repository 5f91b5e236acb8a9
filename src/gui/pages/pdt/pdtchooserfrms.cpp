#include "gui/pages/pdt/pdtchooserfrms.h"

#include "core/channels/striprules.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"

#include <algorithm>

namespace {

std::vector<FormEntry> entries(const std::vector<ChooserEntry>& list)
{
    std::vector<FormEntry> out;
    out.reserve(list.size());
    for (const ChooserEntry& e : list)
        out.push_back({e.text, uint32_t(e.data)});
    return out;
}

} // namespace

CTwoListPage::CTwoListPage(const PageContext& context, int limit, int keep)
    : CFormPage(context.registration), m_image(context.image), m_chooser(limit, keep)
{
}

std::vector<FormItem> CTwoListPage::Controls() const
{
    using K = FormItemKind;
    return {
        {.kind = K::ListBox, .id = kAvailable},
        {.kind = K::Column},
        {.kind = K::ListBox, .id = kChosen},
        {.kind = K::Button, .id = kAdd, .text = 4241},
        {.kind = K::Button, .id = kRemove, .text = 4242},
        {.kind = K::Button, .id = kUp, .text = 4602},
        {.kind = K::Button, .id = kDown, .text = 4603},
        {.kind = K::Button, .id = kRemoveHidden, .text = 4243},
        {.kind = K::CloseButton, .id = kClose, .text = 90008},
        {.kind = K::HelpButton, .id = 1043, .text = 90040},
    };
}

void CTwoListPage::SetUpForm()
{
    DeclareParts(Snapshot());
    Form().Show(kRemoveHidden, false);
    On(kAdd, [this] { OnAdd(); });
    On(kRemove, [this] { OnRemove(); });
    On(kUp, [this] { OnMove(-1); });
    On(kDown, [this] { OnMove(1); });
}

void CTwoListPage::LoadFromImage()
{
    m_chooser.Load(Offered(), StoredNumbers());
    show();
}

void CTwoListPage::SaveToImage()
{
    // Another writer changed the lists since this page last wrote them: what it shows is stale,
    // and the user's edits were written when it let go before.
    if (ChangedSinceSync()) {
        LoadFromImage();
        return;
    }
    // Entries the lists do not offer stay in the image until the user changes the list.
    if (m_chooser.Edited()) {
        Store(m_chooser.ChosenNumbers());
        m_chooser.Stored();
    }
}

void CTwoListPage::show()
{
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
    const int s = std::max(Form().CurSel(kAvailable), 0);
    const ChooserEntry moved =
        s < int(m_chooser.Available().size()) ? m_chooser.Available()[size_t(s)] : ChooserEntry{};
    if (!m_chooser.Add(s))
        return;
    Form().SetCurSel(kAvailable, SelectionAfterRemoval(s, int(m_chooser.Available().size())));
    show();
    const auto& chosen = m_chooser.Chosen();
    Form().SetCurSel(kChosen, int(std::find(chosen.begin(), chosen.end(), moved) - chosen.begin()));
    Form().Touch(kChosen);
}

void CTwoListPage::OnRemove()
{
    const int s = std::max(Form().CurSel(kChosen), 0);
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
    return PdtChooser::OfferedLists(PdtChooser::GroupLists(m_image, m_kind));
}

std::vector<int> CPdtContactClusterListFrm::StoredNumbers() const
{
    return PdtChooser::SelectedNumbers(PdtChooser::Selection(m_image, m_kind));
}

void CPdtContactClusterListFrm::Store(const std::vector<int>& numbers)
{
    PdtChooser::StoreSelection(PdtChooser::Selection(m_image, m_kind), numbers);
}

void CPdtContactClusterListFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(PdtChooser::Selection(m_image, m_kind));
    // The lists it offers: a list freed elsewhere shows here when the page is next activated.
    parts.Add(PdtChooser::GroupLists(m_image, m_kind));
}

// ---- common contacts ----

CPdtCommonContactFrm::CPdtCommonContactFrm(const PageContext& context)
    : CTwoListPage(context, MAX_PDT_COMMON_CONTACTS, 0)
{
}

std::vector<ChooserEntry> CPdtCommonContactFrm::Offered() const
{
    return PdtChooser::OfferedCommonContacts(m_image);
}

std::vector<int> CPdtCommonContactFrm::StoredNumbers() const
{
    return PdtChooser::CommonContactNumbers(m_image);
}

void CPdtCommonContactFrm::Store(const std::vector<int>& numbers)
{
    PdtChooser::StoreCommonContacts(m_image, numbers);
}

void CPdtCommonContactFrm::DeclareParts(CPageSnapshot& parts)
{
    parts.Add(m_image.m_pdtCommonContacts);
    parts.Add(m_image.m_pdtContacts);
}
