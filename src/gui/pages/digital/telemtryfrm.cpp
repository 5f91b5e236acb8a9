#include "gui/pages/digital/telemtryfrm.h"

#include "core/app/ufapp.h"
#include "core/digital/telemetryrules.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/pages/gridcolumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    name.text = [](int s) { return theUf.LoadLangString(5651 + s); };

    GridColumn contact = GridCol::Headed({5634, 2400}, GridEditor::Choice);
    contact.text = [this](int s) { return ContactText(m_data, s); };
    contact.names = GridCol::NamesFrom(m_data.m_digitalContacts);
    contact.choices = [this] { return choicesOf(ContactChoices(m_data)); };
    contact.choiceValue = [this](int s) { return ContactChoice(m_data, s); };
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
    if (auto* page = qobject_cast<QVBoxLayout*>(layout())) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(theUf.LoadLangString(5636), this);
        label->setObjectName(QString::number(kValueLabelId));
        m_value = new CSubEdit(this);
        m_value->setObjectName(QString::number(kValueId));
        m_value->setMaxLength(2);
        // A whole number: leaving it names a text that is none.
        m_value->SetAllowedChars(QStringLiteral("0123456789"), true);
        m_value->SetNumberField(false);
        m_value->setMaximumWidth(60);
        m_spin = new CSubSpin(this);
        m_spin->setObjectName(QString::number(kValueSpinId));
        m_spin->SetRange(kValueLo, kValueHi, 1);
        m_spin->SetBuddy(m_value);
        row->addWidget(label);
        row->addWidget(m_value);
        row->addWidget(m_spin);
        row->addStretch(1);
        page->insertLayout(page->count() - 1, row);
        connect(m_value, &QLineEdit::textChanged, this, [this] { m_valueEdited = true; });
        connect(m_value, &QLineEdit::editingFinished, this,
                [this] { theUi.CheckEditRange(m_value, m_spin, 0); });
    }
    loadValue();
    theUi.ApplyUiFont(this);
}

void CTelemtryFrm::loadValue()
{
    if (m_value == nullptr)
        return;
    m_value->setText(QString::number(m_data.m_telemetry.enabled));
    m_valueEdited = false;
}

void CTelemtryFrm::WriteBack()
{
    CGridPage::WriteBack();
    if (m_value == nullptr || !m_valueEdited)
        return;
    // What is no number is neither cut nor stored (the field names it as it is left).
    if (!m_value->HoldsStorableText())
        return;
    theUi.CheckEditRange(m_value, m_spin, 0);
    m_data.m_telemetry.enabled = uint32_t(theUf.LeadingInt(m_value->text()));
    m_valueEdited = false;
}

bool CTelemtryFrm::TakeEditsInMemory()
{
    const bool taken = CGridPage::TakeEditsInMemory();
    if (m_value == nullptr || !m_valueEdited)
        return taken;
    if (!m_value->HoldsStorableText())
        return false;
    // The range check the write-back makes, on the text alone: the field is not shown again.
    m_data.m_telemetry.enabled =
        uint32_t(theUf.LeadingInt(theUi.CheckedRangeText(m_value->text(), m_spin, 0)));
    m_valueEdited = false;
    return taken;
}

void CTelemtryFrm::Reload()
{
    CGridPage::Reload();
    loadValue();
}
