#include "core/analog/personalityform.h"

#include "core/analog/signallingrefs.h"
#include "core/app/ufapp.h"
#include "core/model/machinetables.h"
#include "core/model/modelstate.h"
#include "core/pagekit/langlist.h"

using namespace PersonalityIds;
using P = PERSONALITY_INFO;

namespace {

uint8_t P::*const kRowChoices[kRows] = {&P::B1, &P::B2, &P::B3, &P::B4, &P::B5, &P::B6};
uint8_t P::*const kRowTelegrams[kRows] = {&P::C1, &P::C2, &P::C3, &P::C4, &P::C5, &P::C6};
uint8_t P::*const kSelectionFields[kSelections] = {&P::E1,  &P::E2,  &P::E3,  &P::E4,  &P::E5,  &P::E6,
                                                   &P::E7,  &P::E8,  &P::E9,  &P::E10, &P::E11, &P::E12,
                                                   &P::E13, &P::E14, &P::E15, &P::E16};

std::vector<FieldBinding<P>> selectionFields()
{
    std::vector<FieldBinding<P>> f;
    for (int i = 0; i < kSelections; ++i)
        f.push_back(BindCheck(Selection(i), kSelectionFields[i]));
    return f;
}

// The combos that name a telegram, and those of them whose entry 0 is none.
constexpr int kTelegramLists[] = {IDC_PTT_TEL1,   IDC_PTT_TEL2,   RowTelegram(0), RowTelegram(1),
                                  RowTelegram(2), RowTelegram(3), RowTelegram(4), RowTelegram(5),
                                  IDC_TEL3,       IDC_TEL4};
constexpr int kOptionalTelegrams[] = {IDC_PTT_TEL2, IDC_TEL3, IDC_TEL4};

StripParams personalityStrip()
{
    return {.shown = MAX_PERSONALITIES, .keepLastInUse = true, .tabFormat = "Per %1"};
}

} // namespace

CPersonalityForm::CPersonalityForm(CFormModel& form, CMachineData& image, bool fiveToneSet, bool dtmfOnly)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_personalities>>(image),
                         personalityStrip(), kStrip),
      m_fiveTone(fiveToneSet)
{
    m_form.SetEntries(IDC_PTT, LangListEntries(3410, 4));
    m_form.SetEntries(IDC_LIST2, LangListEntries(3411, 4));
    for (int r = 0; r < kRows; ++r)
        m_form.SetEntries(RowChoice(r), LangListEntries(3412, 4));
    m_form.SetEntries(IDC_LIST3, LangListEntries(3418, 4));
    std::vector<FormEntry> kinds;
    if (!dtmfOnly)
        kinds.push_back({theUf.LoadLangString(2011), 0});
    kinds.push_back({QStringLiteral("DTMF"), 1});
    m_form.SetEntries(IDC_KIND, std::move(kinds));
}

int CPersonalityForm::CaptionText(const ModelState& model)
{
    if (!model.Traits().personalTexts)
        return 3420;
    return model.FiveToneSet() ? 3426 : 3425;
}

int CPersonalityForm::HelpTopicText(const ModelState& model)
{
    return model.FiveToneSet() ? 92048 : 92037;
}

const std::vector<FieldBinding<P>>& CPersonalityForm::Fields() const
{
    static const std::vector<FieldBinding<P>> fiveTone = [] {
        std::vector<FieldBinding<P>> f = {
            BindField(IDC_PTT, FieldKind::ListData, &P::A1),
            BindField(IDC_LIST2, FieldKind::ListData, &P::A2),
            BindField(IDC_PTT_TEL1, FieldKind::ListData, &P::A3),
            BindField(IDC_PTT_TEL2, FieldKind::ListData, &P::A4),
        };
        for (int r = 0; r < kRows; ++r) {
            f.push_back(BindField(RowChoice(r), FieldKind::ListData, kRowChoices[r]));
            f.push_back(BindField(RowTelegram(r), FieldKind::ListData, kRowTelegrams[r]));
        }
        f.push_back(BindField(IDC_TEL3, FieldKind::ListData, &P::A5));
        f.push_back(BindField(IDC_TEL4, FieldKind::ListData, &P::A6));
        f.push_back(BindCheck(IDC_OPTION1, &P::A7));
        for (auto& s : selectionFields())
            f.push_back(std::move(s));
        f.push_back(BindField(IDC_LIST3, FieldKind::ListData, &P::A8));
        f.push_back(BindCheck(IDC_OPTION2, &P::A9));
        return f;
    }();
    static const std::vector<FieldBinding<P>> mdc = [] {
        std::vector<FieldBinding<P>> f = selectionFields();
        f.push_back(BindField(IDC_KIND, FieldKind::ListData, &P::A10));
        return f;
    }();
    return m_fiveTone ? fiveTone : mdc;
}

std::vector<int> CPersonalityForm::RecordControls() const
{
    std::vector<int> ids;
    if (m_fiveTone) {
        ids = {IDC_PTT,        IDC_PTT_LABEL,      IDC_LIST2,       IDC_LIST2_LABEL,
               IDC_PTT_TEL1,   IDC_PTT_TEL1_LABEL, IDC_PTT_TEL2,    IDC_PTT_TEL2_LABEL,
               IDC_TEL3,       IDC_TEL3_LABEL,     IDC_TEL4,        IDC_TEL4_LABEL,
               IDC_OPTION1,    IDC_LIST3,          IDC_LIST3_LABEL, IDC_OPTION2,
               IDC_ROWS_GROUP, IDC_PTT_GROUP,      IDC_HEADER1,     IDC_HEADER2};
        for (int r = 0; r < kRows; ++r)
            ids.insert(ids.end(), {RowChoice(r), RowLabel(r), RowTelegram(r)});
    } else {
        ids = {IDC_KIND, IDC_KIND_LABEL};
    }
    ids.push_back(IDC_DECODE_GROUP);
    for (int i = 0; i < kSelections; ++i)
        ids.push_back(Selection(i));
    return ids;
}

PERSONALITY_INFO CPersonalityForm::NewRecord(int index) const
{
    // The fields of the other set stay free.
    P p;
    fillFree(p);
    for (uint8_t P::*s : kSelectionFields)
        p.*s = 0;
    p.inUse = 0;
    p.number = uint8_t(index + 1);
    return p;
}

void CPersonalityForm::FillLists()
{
    if (!m_fiveTone)
        return;
    std::vector<FormEntry> telegrams;
    for (int i = 0; i < MAX_FIVE_TONE_TELEGRAMS; ++i)
        if (m_image.m_fiveToneTelegrams[i].isUsed())
            telegrams.push_back({QStringLiteral(" %1").arg(i + 1), uint32_t(i + 1)});
    for (int id : kTelegramLists)
        m_form.SetEntries(id, telegrams);
    std::vector<FormEntry> optional{{theUf.LoadLangString(3423), 0}};
    optional.insert(optional.end(), telegrams.begin(), telegrams.end());
    for (int id : kOptionalTelegrams)
        m_form.SetEntries(id, optional);
}

void CPersonalityForm::ShowDefaults()
{
    m_form.SetChecked(IDC_OPTION1, false);
    m_form.SetChecked(IDC_OPTION2, false);
    if (m_fiveTone) {
        for (int id : {IDC_PTT, IDC_LIST2, IDC_LIST3})
            m_form.SetCurSel(id, 0);
        for (int id : kTelegramLists)
            m_form.SetCurSel(id, 0);
        for (int r = 0; r < kRows; ++r)
            m_form.SetCurSel(RowChoice(r), 0);
    } else {
        m_form.SelectByData(IDC_KIND, 1);
    }
    for (int i = 0; i < kSelections; ++i)
        m_form.SetChecked(Selection(i), false);
    RulesAfterLoad();
}

void CPersonalityForm::RulesAfterLoad()
{
    UpdateDecodeButtons();
    if (!m_fiveTone)
        return;
    PttRule(m_form);
    for (int r = 0; r < kRows; ++r)
        RowRule(m_form, r);
}

void CPersonalityForm::PttRule(CFormModel& form)
{
    const bool on = form.CurSel(IDC_PTT) != 0;
    for (int id : {IDC_LIST2_LABEL, IDC_LIST2, IDC_PTT_TEL1_LABEL, IDC_PTT_TEL1})
        form.Enable(id, on);
}

void CPersonalityForm::RowRule(CFormModel& form, int row)
{
    form.Enable(RowTelegram(row), form.CurSel(RowChoice(row)) == 1);
}

void CPersonalityForm::UpdateDecodeButtons()
{
    if (!m_fiveTone)
        m_form.SetText(IDC_DECODE_GROUP, theUf.LoadLangString(m_form.SelData(IDC_KIND) == 0 ? 1695 : 5402));
    for (int i = 0; i < kSelections; ++i) {
        bool used;
        if (m_fiveTone)
            used = m_image.m_fiveToneDecodeDefs[i].isUsed();
        else if (m_form.SelData(IDC_KIND) == 0)
            used = m_image.m_twoToneDecodes[i].isUsed();
        else
            used = m_image.m_dtmfDecodes[i].isUsed();
        m_form.Enable(Selection(i), used);
    }
}

bool CPersonalityForm::DecodeDefsShareSystem(const CMachineTables& t)
{
    int system = -1;
    for (const FIVE_TONE_DECODE_DEF_INFO& d : t.m_fiveToneDecodeDefs) {
        if (!d.isUsed())
            continue;
        if (system >= 0 && d.systemIndex != system)
            return false;
        system = d.systemIndex;
    }
    return true;
}

void CPersonalityForm::OnSelectionClicked(int i)
{
    if (!m_fiveTone || !m_form.IsChecked(Selection(i)))
        return;
    bool another = false;
    for (int k = 0; k < kSelections; ++k)
        another = another || (k != i && m_form.IsChecked(Selection(k)));
    if (!another || DecodeDefsShareSystem(m_image))
        return;
    m_form.SetChecked(Selection(i), false);
    Message(theUf.LoadLangString(3427));
}

void CPersonalityForm::StoreFixed(int index, PERSONALITY_INFO& r)
{
    r.inUse = 0;
    r.number = uint8_t(index + 1);
}

void CPersonalityForm::OnRecordFreed(int number)
{
    SignallingRefs::PersonalityFreed(m_image, number);
}
