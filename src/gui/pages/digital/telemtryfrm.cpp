/*
 * Edits the telemetry entries in a grid and, in a row below it, one number that belongs to the
 * whole block. Grid cells write to the image through their column callbacks. The number has its
 * own path: loadValue() shows it, a flag records that its text changed, and takeValue() stores it
 * when the page writes back or takes its edits. Both paths run beside the base class's own
 * handling, so each override calls the base first.
 */
#include "gui/pages/digital/telemtryfrm.h"

#include "core/app/ufapp.h"
#include "core/digital/telemetryrules.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/pages/formpage.h"
#include "gui/pages/gridcolumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns form list entries into grid choices; the entry's data becomes the value that commitChoice
// receives.
std::vector<GridChoice> choicesOf(const std::vector<FormEntry>& entries)
{
    std::vector<GridChoice> out;
    for (const FormEntry& e : entries)
        out.push_back({e.text, int(e.data)});
    return out;
}

constexpr int kValueLo = 1;
constexpr int kValueHi = 30;

} // namespace

CTelemtryFrm::CTelemtryFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image)
{
    using namespace Telemetry;
    SetRecordSource(std::make_unique<Source>(m_data));
    TELEMETRY_INFO& tel = m_data.m_telemetry;

    GridColumn name = GridCol::Headed({5633, 2000}, GridEditor::None);
    // The name is fixed text chosen by slot: slot 0 shows text 5651 and slot 4 shows 5655.
    name.text = [](int s) { return theUf.LoadLangString(5651 + s); };

    GridColumn contact = GridCol::Headed({5634, 2400}, GridEditor::Choice);
    contact.text = [this](int s) { return ContactText(m_data, s); };
    contact.names = GridCol::NamesFrom(m_data.m_digitalContacts);
    contact.choices = [this] { return choicesOf(ContactChoices(m_data)); };
    contact.choiceValue = [this](int s) { return ContactChoice(m_data, s); };
    // The choice's data is stored as the contact number itself, in 16 bits, and not as a position
    // in the list.
    contact.commitChoice = [&tel](int s, int data) { tel.entries[s].contactNumber = uint16_t(data); };

    GridColumn channel = GridCol::Headed({5639, 2400}, GridEditor::Choice);
    channel.text = [this](int s) { return ChannelText(m_data, s); };
    channel.names = GridCol::NamesFrom(m_data.m_channels);
    channel.choices = [this] { return choicesOf(ChannelChoices(m_data)); };
    channel.choiceValue = [this](int s) { return ChannelChoice(m_data, s); };
    channel.commitChoice = [&tel](int s, int data) { tel.entries[s].channelNumber = uint16_t(data); };

    const auto entries = GridCol::SlotsOf(tel.entries);
    SetColumns(
        {name,
         GridCol::Choice({5635, 2000}, entries, BindField(0, FieldKind::ListIndex, &TELEMETRY_ENTRY::optionA),
                         GridCol::TextRun(kOptionAText, kOptionACount)),
         GridCol::Choice({5638, 2000}, entries, BindField(0, FieldKind::ListIndex, &TELEMETRY_ENTRY::optionB),
                         GridCol::TextRun(kOptionBText, kOptionBCount)),
         contact, channel});
}

void CTelemtryFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    // Five fixed entries: nothing to add or delete.
    AddButton()->hide();
    DeleteButton()->hide();
    // With another kind of layout the row is not built and m_value stays null; loadValue() and
    // takeValue() both test for that.
    if (auto* page = qobject_cast<QVBoxLayout*>(layout())) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(theUf.LoadLangString(5636), this);
        label->setObjectName(QString::number(kValueLabelId));
        // The value's row: a whole number of two digits at most, 1 to 30; the field judges what
        // is typed or pasted and brings it into that range, saying what it moved.
        const FormItem item = EditItem(kValueId, 0,
                                       {.spin = kValueSpinId,
                                        .maxLength = 2,
                                        .allowed = "0123456789",
                                        .lo = kValueLo,
                                        .hi = kValueHi,
                                        .step = 1});
        m_value = NewItemEdit(item, this);
        m_value->setMaximumWidth(60);
        m_spin = NewItemSpin(item, this);
        // Edit and spin are tied both ways: the spin steps this edit, and the edit knows the spin
        // that carries its range.
        m_spin->SetBuddy(m_value);
        m_value->SetRangeSpin(m_spin);
        row->addWidget(label);
        row->addWidget(m_value);
        row->addWidget(m_spin);
        row->addStretch(1);
        // Inserted before the layout's last item: with three items the row goes in at index 2.
        page->insertLayout(page->count() - 1, row);
        // textChanged also fires when the program sets the text, so loadValue() has to clear the
        // flag afterwards.
        connect(m_value, &QLineEdit::textChanged, this, [this] { m_valueEdited = true; });
    }
    loadValue();
    theUi.ApplyUiFont(this);
}

void CTelemtryFrm::loadValue()
{
    if (m_value == nullptr)
        return;
    // Setting the text can raise the edited flag, so it is cleared after this line and not before;
    // otherwise a value merely shown would count as typed.
    m_value->setText(QString::number(m_data.m_telemetry.enabled));
    m_valueEdited = false;
}

void CTelemtryFrm::WriteBack()
{
    CGridPage::WriteBack();
    // The result is not needed here: text that cannot be stored leaves the image's number as it
    // was.
    takeValue();
}

bool CTelemtryFrm::TakeEditsInMemory()
{
    const bool taken = CGridPage::TakeEditsInMemory();
    // takeValue() stands first so that it runs even when the grid reported a failure. The other
    // way round, && would skip it and the typed number would not be taken.
    return takeValue() && taken;
}

bool CTelemtryFrm::takeValue()
{
    // An untouched field counts as success and writes nothing, so a stored number outside 1 to 30,
    // such as 0, survives a visit to the page.
    if (m_value == nullptr || !m_valueEdited)
        return true;
    // What is no number is neither cut nor stored (the field names it as it is left); a number
    // is stored as the field brings it into range, without the field being shown again.
    const std::optional<QString> value = m_value->StorableText();
    // The edited flag stays set on failure, so the next attempt looks at the text again.
    if (!value)
        return false;
    m_data.m_telemetry.enabled = uint32_t(theUf.LeadingInt(*value));
    m_valueEdited = false;
    return true;
}

void CTelemtryFrm::Reload()
{
    CGridPage::Reload();
    // The number is read from the image again, which drops typed text that was not yet taken.
    loadValue();
}
