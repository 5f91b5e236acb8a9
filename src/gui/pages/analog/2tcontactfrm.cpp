/*
 * Shows the 2-tone contacts of the image as a grid that edits the records in place. The
 * constructor sets up the record source and the columns, whose callbacks read and write the
 * contact array through a shared pointer. The contact's system is held as a one-based number, and
 * the column text, the choice list and the defaults for new records all convert between it and the
 * systems table's index. The overrides check a name against the other contacts, add the systems
 * table to the snapshot and move key references after a delete.
 */
#include "gui/pages/analog/2tcontactfrm.h"

#include "core/app/twotonecontactrules.h"
#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/recorddefaults.h"
#include "gui/app/ufui.h"
#include "gui/pages/gridcolumns.h"

#include <algorithm>

namespace {

constexpr int kNoSystemText = 90025;

// Taking the array by reference lets sizeof give its full size in bytes, 34 for 17 two-byte units;
// a plain pointer parameter would give the pointer's size.
QString nameOf(const char16_t (&field)[17])
{
    return theUf.WideFieldToString(field, int(sizeof field));
}

} // namespace

C2TContactFrm::C2TContactFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image), m_noSystem(theUf.LoadLangString(kNoSystemText))
{
    SetRecordSource(std::make_unique<CTableSource<&CMachineTables::m_twoToneContacts>>(
        m_data, ImageTables::TwoToneContacts(), [this](int slot) { InitRecordDefaults(slot); }));
    using namespace TwoToneContact;
    // The column callbacks copy this pointer, so the table has to stay at the same address as long
    // as the columns exist.
    auto* contacts = m_data.m_twoToneContacts;
    // Builds either tone column; the member pointer picks the field. The decimal separator is
    // asked for at each clamp and commit, so it is not fixed when the page is built.
    auto toneColumn = [contacts](int header, uint16_t TWO_TONE_CONTACT_INFO::*tone) {
        GridColumn c = GridCol::Headed({header, 1600}, GridEditor::Number);
        c.maxLength = kToneChars;
        c.text = [contacts, tone](int s) { return ToneText(contacts[s].*tone); };
        c.clamp = [](const QString& typed) { return ClampToneText(typed, theUi.DecimalSep()); };
        c.commitText = [contacts, tone](int s, const QString& text) {
            contacts[s].*tone = ToneFromText(text, theUi.DecimalSep());
        };
        return c;
    };
    GridColumn secondTone = toneColumn(2608, &TWO_TONE_CONTACT_INFO::toneB);
    // A single-tone contact sends no second tone.
    secondTone.readOnly = [contacts](int s) { return contacts[s].optionA != 0; };

    GridColumn system = GridCol::Headed({2611, 1600}, GridEditor::Choice);
    system.text = [this](int s) { return SystemName(s); };
    system.choices = [this] {
        std::vector<GridChoice> out;
        // The index plus one is offered as the value, so gaps stay: with only indexes 0 and 2 in
        // use the choices carry 1 and 3.
        for (int i = 0; i < MAX_TWO_TONE_SYSTEMS; ++i)
            if (m_data.m_twoToneSystems[i].isUsed())
                out.push_back({nameOf(m_data.m_twoToneSystems[i].name), i + 1});
        return out;
    };
    system.choiceValue = [contacts](int s) { return int(contacts[s].systemNumber); };
    system.commitChoice = [contacts](int s, int number) { contacts[s].systemNumber = uint8_t(number); };

    using R = TWO_TONE_CONTACT_INFO;
    const auto records = GridCol::SlotsOf(contacts);
    const auto name = BindText<R>(
        0, [](const R& c) { return nameOf(c.name); },
        [](R& c, const QString& text) { setName(c.name, text); });
    SetColumns(
        {GridCol::NameText({2606, 1900}, records, name, kNameChars), toneColumn(2607, &R::toneA), secondTone,
         GridCol::Check({2609, 1600}, records, BindCheck(0, &R::optionA), {{2601, 0}, {2602, 1}}),
         GridCol::Check({2610, 0}, records, BindCheck(0, &R::optionB), {{2604, 0}, {2605, 1}}), system});
}

QString C2TContactFrm::SystemName(int slot) const
{
    // A number that names no system in use is shown as none, never used as an index.
    const int number = m_data.m_twoToneContacts[slot].systemNumber;
    // The range tests must come before isUsed: number 0 would otherwise read index -1.
    if (number < 1 || number > MAX_TWO_TONE_SYSTEMS || !m_data.m_twoToneSystems[number - 1].isUsed())
        return m_noSystem;
    return nameOf(m_data.m_twoToneSystems[number - 1].name);
}

// A negative result of firstInUse is raised to 0 before one is added, which gives system 1; a
// first used index of 2 gives system 3.
void C2TContactFrm::InitRecordDefaults(int slot)
{
    // The first system in use; system 1 when none is, as in a new image.
    m_data.m_twoToneContacts[slot] =
        DefaultTwoToneContact(slot, std::max(firstInUse(m_data.m_twoToneSystems), 0) + 1);
}

QString C2TContactFrm::CheckName(int slot, int row, const QString& name) const
{
    // The record's own slot is left out, so confirming an unchanged name does not count as a
    // duplicate.
    std::vector<QString> others;
    for (int s = 0; s < SlotCount(); ++s)
        if (s != slot && IsRecordUsed(s))
            others.push_back(nameOf(m_data.m_twoToneContacts[s].name));
    switch (TwoToneContact::CheckName(name, slot + 1, others)) {
    case TwoToneContact::NameFault::None:
        return {};
    case TwoToneContact::NameFault::Empty:
        return theUf.LoadLangString(80029);
    case TwoToneContact::NameFault::NumberAboveRecord:
        return theUf.LoadLangString(80031);
    case TwoToneContact::NameFault::Duplicate:
        return NameUsedInRow(row);
    }
    return {};
}

void C2TContactFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    CGridPage::DeclareSnapshot(snapshot);
    // The rows show the systems' names and offer the systems in use.
    snapshot.Add(m_data.m_twoToneSystems);
}

void C2TContactFrm::OnRecordDeleted(int recordNumber)
{
    // The key pages reload from the image when they open; none of them is built yet.
    TwoToneContact::ReassignKeyReferences(m_data, recordNumber);
}
