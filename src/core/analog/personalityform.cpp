/*
 * Builds the personality page as a strip form with one of two layouts, chosen when the form is
 * created. The five-tone layout has the PTT choices and six rows that each pair a choice with a
 * telegram; the other has a single list that picks two-tone or DTMF decoding. Both end with
 * sixteen selection boxes, one for each decode definition. The table binds controls to record
 * fields, FillLists offers the telegrams in use, and the rules then enable controls according to
 * the current choices. The rules read the form and not the record, so they must run after the
 * controls are filled.
 */
#include "core/analog/personalityform.h"

#include "core/analog/signallingrefs.h"
#include "core/app/ufapp.h"
#include "core/model/machinetables.h"
#include "core/model/modelstate.h"
#include "core/pagekit/langlist.h"

using namespace PersonalityIds;
using P = PERSONALITY_INFO;

namespace {

// Member pointers let the row and selection loops pick a field by index. The order must match that
// of RowChoice, RowTelegram and Selection, or a control would load and save another one's field.
uint8_t P::*const kRowChoices[kRows] = {&P::B1, &P::B2, &P::B3, &P::B4, &P::B5, &P::B6};
uint8_t P::*const kRowTelegrams[kRows] = {&P::C1, &P::C2, &P::C3, &P::C4, &P::C5, &P::C6};
uint8_t P::*const kSelectionFields[kSelections] = {&P::E1,  &P::E2,  &P::E3,  &P::E4,  &P::E5,  &P::E6,
                                                   &P::E7,  &P::E8,  &P::E9,  &P::E10, &P::E11, &P::E12,
                                                   &P::E13, &P::E14, &P::E15, &P::E16};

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
    // Without the two-tone entry, DTMF moves to position 0 but keeps data 1. Code that reads or
    // sets this list therefore goes by data.
    if (!dtmfOnly)
        kinds.push_back({theUf.LoadLangString(2011), 0});
    kinds.push_back({QStringLiteral("DTMF"), 1});
    m_form.SetEntries(IDC_KIND, std::move(kinds));
}

// A model without the personalTexts trait gets 3420 whichever signalling set it has; the set
// matters only for the others.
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

// The layout depends on m_fiveTone alone, and the selection boxes are added to both.
std::vector<StripControl<P>> CPersonalityForm::Table() const
{
    using F = CPersonalityForm;
    using Row = StripControl<P>;
    static const char* const kNumbers[kSelections] = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                                      "9", "10", "11", "12", "13", "14", "15", "16"};
    const auto list = [](int id, int text, int label, uint8_t P::*field) {
        return DataList<P>(id, text, field, {.label = label});
    };
    const auto label = [](int id, int text, const char* literal = nullptr) {
        return Row(FormItem{.kind = FormItemKind::Label, .id = id, .text = text, .literal = literal});
    };
    std::vector<Row> rows;
    if (m_fiveTone) {
        rows = {label(IDC_PTT_GROUP, 0, "PTT"),
                list(IDC_PTT, 3400, IDC_PTT_LABEL, &P::A1).OnChange(&F::PttRule),
                list(IDC_PTT_TEL1, 3402, IDC_PTT_TEL1_LABEL, &P::A3),
                list(IDC_PTT_TEL2, 3403, IDC_PTT_TEL2_LABEL, &P::A4),
                Check<P>(IDC_OPTION1, 3416, &P::A7),
                label(IDC_ROWS_GROUP, 3421),
                label(IDC_HEADER1, 3413),
                label(IDC_HEADER2, 3413)};
        for (int r = 0; r < kRows; ++r) {
            // `r` is captured by value because the handler runs long after this loop has ended. A
            // change of the row's choice updates only that row's telegram list.
            rows.push_back(
                list(RowChoice(r), 3404 + r, RowLabel(r), kRowChoices[r]).OnChange([r](CFormModel& form) {
                    RowRule(form, r);
                }));
            // The telegram list has no label of its own; it shares the row of the choice before
            // it.
            rows.push_back(list(RowTelegram(r), 0, 0, kRowTelegrams[r]));
        }
        // Fields of the set that no control of the page shows; they load and save like the others.
        for (Row row :
             {list(IDC_LIST2, 0, IDC_LIST2_LABEL, &P::A2), list(IDC_TEL3, 0, IDC_TEL3_LABEL, &P::A5),
              list(IDC_TEL4, 0, IDC_TEL4_LABEL, &P::A6), list(IDC_LIST3, 0, IDC_LIST3_LABEL, &P::A8)})
            rows.push_back(NotLaidOut(std::move(row)));
        rows.push_back(NotLaidOut(Check<P>(IDC_OPTION2, 0, &P::A9)));
    } else {
        // Switching the kind changes which decode table the boxes refer to, so their caption and
        // enabling are worked out again.
        rows = {Acting<F>(Row(list(IDC_KIND, 3424, IDC_KIND_LABEL, &P::A10)), &F::UpdateDecodeButtons)};
    }
    rows.push_back(label(IDC_DECODE_GROUP, 3422));
    for (int i = 0; i < kSelections; ++i) {
        Row selection = Acting<F>(Row(Check<P>(Selection(i), 0, kSelectionFields[i])),
                                  [i](F& f) { f.OnSelectionClicked(i); });
        // The text number passed above is 0, so the caption comes from this literal.
        selection.item.literal = kNumbers[i];
        rows.push_back(std::move(selection));
    }
    return rows;
}

PERSONALITY_INFO CPersonalityForm::NewRecord(int index) const
{
    // The fields of the other set stay free.
    P p;
    fillFree(p);
    // The selections must be cleared one by one, since fillFree has just given them its own
    // filling.
    for (uint8_t P::*s : kSelectionFields)
        p.*s = 0;
    p.inUse = 0;
    p.number = uint8_t(index + 1);
    return p;
}

void CPersonalityForm::FillLists()
{
    // The other layout has no telegram lists to fill.
    if (!m_fiveTone)
        return;
    std::vector<FormEntry> telegrams;
    for (int i = 0; i < MAX_FIVE_TONE_TELEGRAMS; ++i)
        if (m_image.m_fiveToneTelegrams[i].isUsed())
            telegrams.push_back({QStringLiteral(" %1").arg(i + 1), uint32_t(i + 1)});
    // Every telegram list first gets the plain entries, then the optional ones are replaced by a
    // copy that starts with a none entry of data 0. In the opposite order the none entry would be
    // lost.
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
        // Position 0 is the first telegram in use, or none in the optional lists.
        for (int id : kTelegramLists)
            m_form.SetCurSel(id, 0);
        for (int r = 0; r < kRows; ++r)
            m_form.SetCurSel(RowChoice(r), 0);
    } else {
        // Selected by data because DTMF is at position 0 or 1, depending on whether two-tone is
        // offered.
        m_form.SelectByData(IDC_KIND, 1);
    }
    for (int i = 0; i < kSelections; ++i)
        m_form.SetChecked(Selection(i), false);
    // Comes last, because the rules read the selections just made.
    RulesAfterLoad();
}

// The boxes are updated for both layouts, while the PTT and row rules concern controls that only
// the five-tone layout has.
void CPersonalityForm::RulesAfterLoad()
{
    UpdateDecodeButtons();
    if (!m_fiveTone)
        return;
    PttRule(m_form);
    for (int r = 0; r < kRows; ++r)
        RowRule(m_form, r);
}

// The first PTT choice turns off the first telegram and the second list together with their
// labels. The second telegram is not affected.
void CPersonalityForm::PttRule(CFormModel& form)
{
    const bool on = form.CurSel(IDC_PTT) != 0;
    for (int id : {IDC_LIST2_LABEL, IDC_LIST2, IDC_PTT_TEL1_LABEL, IDC_PTT_TEL1})
        form.Enable(id, on);
}

// Only the choice at position 1 uses a telegram; any other leaves the row's telegram list
// disabled.
void CPersonalityForm::RowRule(CFormModel& form, int row)
{
    form.Enable(RowTelegram(row), form.CurSel(RowChoice(row)) == 1);
}

void CPersonalityForm::UpdateDecodeButtons()
{
    // In the five-tone layout the group keeps its fixed caption; here it follows the chosen kind.
    if (!m_fiveTone)
        m_form.SetText(IDC_DECODE_GROUP, theUf.LoadLangString(m_form.SelData(IDC_KIND) == 0 ? 1695 : 5402));
    for (int i = 0; i < kSelections; ++i) {
        // Box i stands for definition i of whichever table applies. A kind other than 0 counts as
        // DTMF.
        bool used;
        if (m_fiveTone)
            used = m_image.m_fiveToneDecodeDefs[i].isUsed();
        else if (m_form.SelData(IDC_KIND) == 0)
            used = m_image.m_twoToneDecodes[i].isUsed();
        else
            used = m_image.m_dtmfDecodes[i].isUsed();
        // Only the enabling changes. A box whose definition is not in use keeps its tick, so a
        // stored selection is not altered by showing it.
        m_form.Enable(Selection(i), used);
    }
}

// Compares each definition in use with the one in use before it, which is enough to find any
// difference: systems 2, 2, 3 fail at the third. The -1 stands for none seen yet, so an empty
// table or a single definition gives true. It covers all definitions in use, whether selected or
// not.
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
    // Clearing a box cannot create a conflict, and the two-tone and DTMF tables have no such rule.
    if (!m_fiveTone || !m_form.IsChecked(Selection(i)))
        return;
    bool another = false;
    for (int k = 0; k < kSelections; ++k)
        another = another || (k != i && m_form.IsChecked(Selection(k)));
    // A single selection is always accepted. Further ones are accepted only while all definitions
    // in use belong to one system.
    if (!another || DecodeDefsShareSystem(m_image))
        return;
    // The click is undone before the message is shown; the earlier selections stay as they were.
    // With box 1 ticked and definitions from two systems, ticking box 3 leaves only box 1.
    m_form.SetChecked(Selection(i), false);
    Message(theUf.LoadLangString(3427));
}

// Neither field has a control in Table(), so both follow from the record's place: index 0 is
// stored as number 1.
void CPersonalityForm::StoreFixed(int index, PERSONALITY_INFO& r)
{
    r.inUse = 0;
    r.number = uint8_t(index + 1);
}

void CPersonalityForm::OnRecordFreed(int number)
{
    SignallingRefs::PersonalityFreed(m_image, number);
}
