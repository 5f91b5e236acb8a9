/*
 * Holds the rows and rules of two pages that show a system code next to the parts it is made of.
 * Bound rows carry plain fields, while Load and Save carry the code, A/B and, on the network page,
 * the parts whose limits depend on type and split. A change handler compares a control with
 * m_shown, the texts last seen, and rebuilds the code only when they differ. Each rebuild touches
 * the code, so that Save writes it, and takes a new snapshot. SetUp fills the A/B list before Load
 * selects in it.
 */
#include "core/pdt/pdtnetform.h"

#include "core/app/ufapp.h"

using namespace PdtNetIds;
using namespace PdtNetCode;

namespace {
constexpr const char* kDigits = "0123456789";

using N = PDT_NETWORK_INFO;
using R = PDT_REGIONAL_NETWORK_INFO;

constexpr int kTypeTexts[] = {6623, 6624, 6625, 6527};
// The option rows of both pages and the spin range use these two limits, so edit and spin agree.
constexpr int kOptionLo = 1;
constexpr int kOptionHi = 34;
constexpr int kAbA = 1;
constexpr int kAbB = 2;

int leadingInt(const CFormModel& form, int id)
{
    return theUf.LeadingInt(form.Text(id));
}

void fillAb(CFormModel& form)
{
    form.SetEntries(IDC_AB, {{QStringLiteral("A"), kAbA}, {QStringLiteral("B"), kAbB}});
}

} // namespace

namespace PdtNet {

void LoadAb(CFormModel& form, uint8_t stored)
{
    // The file's saver writes 0 as 1, so 0 is "A" already.
    form.SetCurSel(IDC_AB, stored == 0 || stored == kAbA ? 0 : stored == kAbB ? 1 : -1);
}

// An untouched list leaves the stored byte alone, so a 0 or an unknown value survives. The test
// for a selection keeps index -1 from being stored as 0.
void SaveAb(const CFormModel& form, uint8_t& stored)
{
    if (form.IsEdited(IDC_AB) && form.CurSel(IDC_AB) >= 0)
        stored = uint8_t(form.CurSel(IDC_AB) + 1);
}

} // namespace PdtNet

// ---- the network page ----

std::vector<PageControl<N>> CPdtNetForm::Table()
{
    // OwnEdit and OwnList rows name no struct member; Load and Save handle their values. The type,
    // option, option list and check box are bound to their bytes here.
    return {
        Group<N>(IDC_GROUP, 6508),
        List<N>(IDC_TYPE, 6500, &N::Byte2, {.label = IDC_TYPE_LABEL},
                std::vector<int>(std::begin(kTypeTexts), std::end(kTypeTexts))),
        OwnEdit<N>(IDC_CODE, 6501,
                   {.label = IDC_CODE_LABEL, .spin = IDC_CODE_SPIN, .maxLength = 5, .allowed = kDigits}),
        OwnEdit<N>(IDC_SPLIT, 6503,
                   {.label = IDC_SPLIT_LABEL, .spin = IDC_SPLIT_SPIN, .maxLength = 3, .allowed = kDigits}),
        OwnEdit<N>(IDC_AREA1, 6504,
                   {.label = IDC_AREA1_LABEL, .spin = IDC_AREA1_SPIN, .maxLength = 5, .allowed = kDigits}),
        OwnEdit<N>(IDC_AREA2, 6505, {.label = IDC_AREA2_LABEL, .spin = IDC_AREA2_SPIN, .maxLength = 5}),
        OwnEdit<N>(IDC_SYSTEM_CODE, 6506, {.label = IDC_SYSTEM_CODE_LABEL, .maxLength = kCodeLength}),
        OwnList<N>(IDC_AB, 6507, {.label = IDC_AB_LABEL}),
        Number<N>(IDC_OPTION, 6502, &N::Byte3,
                  {.label = IDC_OPTION_LABEL, .spin = IDC_OPTION_SPIN, .maxLength = 3, .allowed = kDigits},
                  kOptionLo, kOptionHi),
        List<N>(IDC_OPTION_SEL, 6509, &N::Byte17, {.label = IDC_OPTION_SEL_LABEL}, {6524, 6525, 6526}),
        Check<N>(IDC_ISOLATED, 6711, &N::Byte18),
        CloseButton<N>(IDC_CLOSE),
        HelpButton<N>(IDC_HELP),
    };
}

void CPdtNetForm::SetUp()
{
    fillAb(m_form);
    // Sub-types 50 and 52 build the area from area field 2 alone and have no option value.
    for (int id :
         {int(IDC_AREA1), int(IDC_AREA1_SPIN), int(IDC_AREA1_LABEL), int(IDC_OPTION), int(IDC_OPTION_SPIN),
          int(IDC_OPTION_LABEL), int(IDC_OPTION_SEL), int(IDC_OPTION_SEL_LABEL)})
        m_form.Show(id, !m_variant.wide);
    m_form.Show(IDC_ISOLATED, m_variant.wide);
}

// The type list is filled by its row, not here, and rememberShown reads its selection. The rows
// therefore have to be loaded first, or the snapshot would hold an old type.
void CPdtNetForm::Load(const N& n)
{
    // Kept for ShownType, which falls back on it when the list has no selection.
    m_storedType = n.Byte2;
    m_form.SetText(IDC_CODE, QString::number(n.NetworkType));
    m_form.SetText(IDC_SPLIT, QString::number(n.Byte15));
    m_form.SetText(IDC_AREA1, QString::number(n.Word4));
    m_form.SetText(IDC_AREA2, QString::number(n.Word6));
    m_form.SetText(IDC_SYSTEM_CODE, UnpackCode(n.Pattern));
    PdtNet::LoadAb(m_form, n.Byte16);
    rememberShown();
}

void CPdtNetForm::Save(N& n) const
{
    const int t = ShownType();
    // The split is clamped even if it was not edited, because the limits of both area fields are
    // worked out from it.
    const int split = SplitRange(t).Clamp(value(IDC_SPLIT));
    // Each part is written only if edited, so a stored value outside its range is not altered by
    // merely opening and saving the page.
    if (m_form.IsEdited(IDC_CODE))
        n.NetworkType = uint16_t(CodeRange(t, m_variant).Clamp(value(IDC_CODE)));
    if (m_form.IsEdited(IDC_SPLIT))
        n.Byte15 = uint8_t(split);
    if (m_form.IsEdited(IDC_AREA1))
        n.Word4 = uint16_t(Area1Range(t, split).Clamp(value(IDC_AREA1)));
    if (m_form.IsEdited(IDC_AREA2))
        n.Word6 = uint16_t(Area2Range(t, split, m_variant).Clamp(value(IDC_AREA2)));
    if (m_form.IsEdited(IDC_SYSTEM_CODE))
        PackCode(m_form.Text(IDC_SYSTEM_CODE), n.Pattern);
    PdtNet::SaveAb(m_form, n.Byte16);
}

void CPdtNetForm::OnTypeChanged()
{
    const int t = m_form.CurSel(IDC_TYPE);
    // takeChange comes last because it records the new selection; an index outside the types must
    // not reach the snapshot.
    if (t < 0 || t >= kTypes || !takeChange(IDC_TYPE))
        return;
    // These values fit every type: the smallest area has 3 bits, so split 3 is allowed and 8 is
    // the top of area 1. Type 1 in the PDT variant gives 01, 0000001, 111, 00.
    m_form.SetText(IDC_CODE, m_variant.wide ? QStringLiteral("1") : QStringLiteral("2"));
    m_form.SetText(IDC_SPLIT, QStringLiteral("3"));
    m_form.SetText(IDC_AREA1, QStringLiteral("8"));
    m_form.SetText(IDC_AREA2, QStringLiteral("1"));
    // Parts that happen to show the same text are still the type's new values.
    for (int id : {int(IDC_CODE), int(IDC_SPLIT), int(IDC_AREA1), int(IDC_AREA2)})
        m_form.Touch(id);
    updateCode();
}

void CPdtNetForm::OnSplitChanged()
{
    if (!takeChange(IDC_SPLIT))
        return;
    m_form.SetText(IDC_AREA1, QStringLiteral("1"));
    m_form.Touch(IDC_AREA1);
    // In the wide variant the range of area 2 depends on the type alone, so a new split leaves its
    // value valid.
    if (!m_variant.wide) {
        m_form.SetText(IDC_AREA2, QStringLiteral("1"));
        m_form.Touch(IDC_AREA2);
    }
    updateCode();
}

void CPdtNetForm::OnPartChanged(int id)
{
    if (takeChange(id))
        updateCode();
}

// The values follow the controls as they stand, so they have to be fetched again after a change of
// type or split. The split is passed as typed, since the area ranges clamp it themselves. With
// type 1 and split 2, area 1 spins over 1..4 and area 2 over 1..8 in the PDT variant.
std::vector<SpinRange> CPdtNetForm::SpinRanges() const
{
    const int t = ShownType();
    const int split = value(IDC_SPLIT);
    const auto spin = [](int id, Range r) { return SpinRange{id, double(r.lo), double(r.hi), 1}; };
    return {spin(IDC_CODE_SPIN, CodeRange(t, m_variant)), spin(IDC_SPLIT_SPIN, SplitRange(t)),
            spin(IDC_AREA1_SPIN, Area1Range(t, split)), spin(IDC_AREA2_SPIN, Area2Range(t, split, m_variant)),
            spin(IDC_OPTION_SPIN, {kOptionLo, kOptionHi})};
}

int CPdtNetForm::ShownType() const
{
    const int sel = m_form.CurSel(IDC_TYPE);
    // A stored type of 7 with nothing selected counts as 3.
    return sel >= 0 ? sel : kRegionalTypeRange.Clamp(m_storedType);
}

int CPdtNetForm::value(int id) const
{
    return leadingInt(m_form, id);
}

// Compares and records in one step, so a second call with the same text returns false. The type is
// compared by its index as text, the others by what the edit shows. An id without an entry starts
// as an empty text.
bool CPdtNetForm::takeChange(int id)
{
    const QString now = id == IDC_TYPE ? QString::number(m_form.CurSel(id)) : m_form.Text(id);
    if (m_shown[id] == now)
        return false;
    m_shown[id] = now;
    return true;
}

void CPdtNetForm::rememberShown()
{
    m_shown[IDC_TYPE] = QString::number(m_form.CurSel(IDC_TYPE));
    for (int id : {int(IDC_CODE), int(IDC_SPLIT), int(IDC_AREA1), int(IDC_AREA2)})
        m_shown[id] = m_form.Text(id);
}

void CPdtNetForm::updateCode()
{
    // The edits keep what was typed; only the digits use clamped values. Code 600 on type 0 in the
    // PDT variant gives the digits of 512, and Save clamps the field to 512 as well.
    m_form.SetText(IDC_SYSTEM_CODE, BuildCheckedSystemCode(ShownType(), value(IDC_CODE), value(IDC_SPLIT),
                                                           value(IDC_AREA1), value(IDC_AREA2), m_variant));
    m_form.Touch(IDC_SYSTEM_CODE);
    // Taking all parts at once also covers the fields a handler has just reset, so leaving one of
    // them unchanged later does not rebuild the code.
    rememberShown();
}

// ---- the regional network page ----

namespace {
constexpr int kFieldIds[4] = {IDC_FIELD1, IDC_FIELD2, IDC_FIELD3, IDC_FIELD4};
} // namespace

std::vector<PageControl<R>> CPdtRegionalNetForm::Table()
{
    const auto field = [](int id, int text, uint8_t R::*member, int label, Range range,
                          const char* allowed = nullptr) {
        // The spin's id is the edit's id plus one, as in 3475 and 3476; new fields must keep this
        // spacing.
        return Number<R>(id, text, member,
                         {.label = label, .spin = id + 1, .maxLength = 3, .allowed = allowed}, range.lo,
                         range.hi);
    };
    return {
        Group<R>(IDC_GROUP, 6508),
        List<R>(IDC_TYPE, 6500, &R::Byte0, {.label = IDC_TYPE_LABEL},
                std::vector<int>(std::begin(kTypeTexts), std::end(kTypeTexts))),
        field(IDC_FIELD1, 6950, &R::Byte1, 3474, kRegionalFieldRanges[0]),
        field(IDC_FIELD2, 6951, &R::Byte2, 3477, kRegionalFieldRanges[1]),
        field(IDC_FIELD3, 6952, &R::Byte3, 3480, kRegionalFieldRanges[2], kDigits),
        field(IDC_FIELD4, 6953, &R::Byte11, 3483, kRegionalFieldRanges[3]),
        OwnEdit<R>(IDC_SYSTEM_CODE, 6506, {.label = IDC_SYSTEM_CODE_LABEL, .maxLength = kCodeLength}),
        OwnList<R>(IDC_AB, 6507, {.label = IDC_AB_LABEL}),
        Number<R>(IDC_OPTION, 6502, &R::Byte13,
                  {.label = IDC_OPTION_LABEL, .spin = IDC_OPTION_SPIN, .maxLength = 3, .allowed = kDigits},
                  kOptionLo, kOptionHi),
        List<R>(IDC_OPTION_SEL, 6509, &R::Byte14, {.label = IDC_OPTION_SEL_LABEL}, {6954, 6955, 6956, 6957}),
        CloseButton<R>(IDC_CLOSE),
        HelpButton<R>(IDC_HELP),
    };
}

void CPdtRegionalNetForm::SetUp()
{
    fillAb(m_form);
}

void CPdtRegionalNetForm::Load(const R& r)
{
    m_storedType = r.Byte0;
    m_form.SetText(IDC_SYSTEM_CODE, UnpackCode(r.Pattern));
    PdtNet::LoadAb(m_form, r.Byte12);
    rememberShown();
}

void CPdtRegionalNetForm::Save(R& r) const
{
    // The type and the four fields are bound rows, so only the code and A/B are written here.
    if (m_form.IsEdited(IDC_SYSTEM_CODE))
        PackCode(m_form.Text(IDC_SYSTEM_CODE), r.Pattern);
    PdtNet::SaveAb(m_form, r.Byte12);
}

void CPdtRegionalNetForm::OnPartChanged(int id)
{
    const QString now = id == IDC_TYPE ? QString::number(m_form.CurSel(id)) : m_form.Text(id);
    if (m_shown[id] == now)
        return;
    int fields[4];
    // One changed part is enough to rebuild from all four fields and the type. Their widths are
    // fixed, so no field limits another and each is clamped by itself.
    for (int i = 0; i < 4; ++i)
        fields[i] = leadingInt(m_form, kFieldIds[i]);
    m_form.SetText(IDC_SYSTEM_CODE, BuildCheckedRegionalCode(shownType(), fields));
    m_form.Touch(IDC_SYSTEM_CODE);
    rememberShown();
}

int CPdtRegionalNetForm::shownType() const
{
    const int sel = m_form.CurSel(IDC_TYPE);
    return sel >= 0 ? sel : kRegionalTypeRange.Clamp(m_storedType);
}

void CPdtRegionalNetForm::rememberShown()
{
    m_shown[IDC_TYPE] = QString::number(m_form.CurSel(IDC_TYPE));
    for (int id : kFieldIds)
        m_shown[id] = m_form.Text(id);
}
