/*
 * Shows the PDT contacts in a five-column grid and adds batches of consecutive numbers from
 * controls below it. The columns read from m_rules and hand edits back to it, so checks and
 * repairs of other tables stay there, while this page supplies texts, choices and the shown slot
 * order. Single records are set up by the record source's callback; a batch turns that off through
 * m_batch and fills each record itself. Both ways write to the same image at once.
 */
#include "gui/pages/pdt/pdtcontactfrm.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/config/globals.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/controlid.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/formpage.h"
#include "gui/pages/gridcolumns.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace PdtNumbers;

namespace {

constexpr int kTextIndividual = 3805;
constexpr int kTextGroup = 3806;
constexpr int kTextNone = 90002;
constexpr int kTextDetach = 6534;
// Third value of the option flag, beside 0 and 1.
constexpr uint8_t kOptionDefault = 0xFF;

} // namespace

CPdtContactFrm::CPdtContactFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image), m_rules(context.image)
{
    // The callback sets up a record as it is created. During a batch it does nothing, because
    // OnBatchAdd calls InitBatchRecord on the slot straight afterwards.
    SetRecordSource(std::make_unique<CTableSource<&CMachineTables::m_pdtContacts>>(
        m_data, ImageTables::PdtContacts(), [this](int slot) {
            if (!m_batch)
                m_rules.InitNew(slot, ShownSlots());
        }));

    GridColumn number = GridCol::Headed({3803, 2950}, GridEditor::Number);
    number.maxLength = EntryLength(m_rules.NumberPlan(), true);
    number.text = [this](int s) { return m_rules.NumberText(s); };
    // The all-call number is fixed.
    number.readOnly = [this](int s) { return m_rules.Contact(s).callId == kAllCall; };
    // An empty text means the number is accepted; only a fault above 0 is turned into a message.
    number.check = [this](int s, int, const QString& t) {
        const int fault = m_rules.CheckNumber(s, t);
        return fault > 0 ? LangText(fault) : QString();
    };
    number.commitText = [this](int s, const QString& t) { Refuse(m_rules.CommitNumber(s, t)); };

    GridColumn type = GridCol::Headed({6618, 1600}, GridEditor::Choice);
    type.text = [this](int s) {
        return LangText(m_rules.Contact(s).callType == kIndividual ? kTextIndividual : kTextGroup);
    };
    type.choices = [] {
        return std::vector<GridChoice>{{LangText(kTextIndividual), kIndividual},
                                       {LangText(kTextGroup), kGroup}};
    };
    type.choiceValue = [this](int s) { return m_rules.Contact(s).callType == kIndividual ? 0 : 1; };
    type.commitChoice = [this](int s, int t) { Refuse(m_rules.ChangeType(s, uint8_t(t), ShownSlots())); };

    GridColumn kind = GridCol::Headed({3804, 1500}, GridEditor::Choice);
    kind.text = [this](int s) { return KindText(s); };
    // The kinds are asked for per row because they depend on the contact's call type: the same
    // stored sub-type means one thing for an individual and another for a group.
    kind.choicesFor = [this](int s) {
        if (m_rules.Contact(s).callType == kIndividual)
            return std::vector<GridChoice>{{LangText(kTextIndividual), kKindPlain},
                                           {QStringLiteral("PSTN"), kKindPstn},
                                           {QStringLiteral("PABX"), kKindPabx}};
        return std::vector<GridChoice>{{LangText(6619), 0}, {LangText(6620), 1}, {LangText(6621), 2}};
    };
    kind.choiceValue = [this](int s) { return int(m_rules.Contact(s).callSubType); };
    kind.commitChoice = [this](int s, int k) {
        Refuse(m_rules.ChangeKind(s, uint8_t(k), DetachKind(), ShownSlots()));
    };

    GridColumn option = GridCol::Headed({1804, 2000}, GridEditor::Choice);
    option.text = [this](int s) { return KeyText(s); };
    option.names = GridCol::NamesFrom(m_data.m_encryptKeys);
    option.readOnly = [this](int s) {
        return m_rules.OptionFixedForIndividuals() && m_rules.Contact(s).callType == kIndividual;
    };
    option.choices = [this] { return KeyChoices(); };
    // One column serves two fields: the key number when KeyColumn() holds, the option flag
    // otherwise. The text, the choices, the value and the commit must all make the same
    // distinction.
    option.choiceValue = [this](int s) {
        const PDT_CONTACT_INFO& c = m_rules.Contact(s);
        if (m_rules.KeyColumn())
            return int(c.keyNumber);
        // A flag that is neither 0xFF nor 1 counts as 0, as it does in KeyText: a stored 7 selects
        // the choice with value 0.
        return c.optionFlag == kOptionDefault || c.optionFlag == 1 ? int(c.optionFlag) : 0;
    };
    option.commitChoice = [this](int s, int v) {
        if (m_rules.KeyColumn())
            m_rules.SetKey(s, uint8_t(v));
        else
            m_rules.SetOption(s, uint8_t(v));
    };

    GridColumn name = GridCol::Headed({3802, 2000}, GridEditor::Text);
    name.maxLength = CPdtContactRules::kNameChars;
    name.isName = true;
    name.text = [this](int s) { return m_rules.Name(s); };
    name.commitText = [this](int s, const QString& t) { m_rules.CommitName(s, t); };

    SetColumns({number, type, kind, option, name});

    // The batch: a start number, a count and a call type below the grid.
    auto* box = new QGroupBox(this);
    auto* row = new QHBoxLayout(box);
    auto label = [&](int id, int textNumber) {
        auto* l = new QLabel(LangText(textNumber), box);
        l->setObjectName(QString::number(id));
        row->addWidget(l);
    };
    label(3574, 6656);
    // The allowed length follows the number plan as it is when the page is built.
    m_start = NewItemEdit(
        EditItem(kBatchStart, 0, {.maxLength = StartLength(m_rules.NumberPlan()), .allowed = "0123456789"}),
        box);
    m_start->installEventFilter(this);
    row->addWidget(m_start);
    label(3570, 6658);
    m_count = NewItemEdit(EditItem(kBatchCount, 0, {.maxLength = 3, .allowed = "0123456789"}), box);
    row->addWidget(m_count);
    label(3571, 3804);
    m_type = new QComboBox(box);
    m_type->setObjectName(QString::number(kBatchType));
    m_type->addItem(LangText(kTextIndividual), kIndividual);
    m_type->addItem(LangText(kTextGroup), kGroup);
    // Group is preselected; OnBatchAdd relies on index 0 being the individual type.
    m_type->setCurrentIndex(1);
    row->addWidget(m_type);
    auto* add = IdButton(kBatchAdd, LangText(6659), box);
    row->addWidget(add);
    row->addStretch(1);
    auto* page = static_cast<QBoxLayout*>(layout());
    // Inserted before the last item of the page's layout, which therefore stays at the bottom.
    page->insertWidget(page->count() - 1, box);
    connect(add, &QPushButton::clicked, this, [this] { OnBatchAdd(); });
    connect(m_start, &QLineEdit::editingFinished, this, [this] { OnStartFocusLost(); });

    AddSheetButtons(SheetKind::PdtContacts, m_data);
    AddPrintButton();
}

QString CPdtContactFrm::KindText(int slot) const
{
    const PDT_CONTACT_INFO& c = m_rules.Contact(slot);
    if (c.callType == kIndividual) {
        switch (c.callSubType) {
        case kKindPlain:
            return LangText(kTextIndividual);
        case kKindPstn:
            return QStringLiteral("PSTN");
        case kKindPabx:
            return QStringLiteral("PABX");
        default:
            return {};
        }
    }
    // The group kinds have consecutive texts, so sub-type 2 gives 6621. A sub-type above 2, or an
    // unknown call type, leaves the cell empty.
    return c.callType == kGroup && c.callSubType <= 2 ? LangText(6619 + c.callSubType) : QString();
}

std::vector<GridChoice> CPdtContactFrm::KeyChoices() const
{
    // Without the key column the choices are the three option flags.
    if (!m_rules.KeyColumn())
        return {{LangText(705), kOptionDefault}, {LangText(703), 1}, {LangText(704), 0}};
    // Number 0 stands for no key and is offered even when KeySwitch is 0; the used keys follow
    // only when it is not.
    std::vector<GridChoice> out = {{LangText(kTextNone), 0}};
    if (m_data.m_encryptHeader.KeySwitch != 0)
        for (const ENCRYPT_KEY_INFO& k : m_data.m_encryptKeys)
            if (k.isUsed())
                out.push_back({RecordNameText(k.Name, int(std::size(k.Name))), k.KeyNumber});
    return out;
}

QString CPdtContactFrm::KeyText(int slot) const
{
    const PDT_CONTACT_INFO& c = m_rules.Contact(slot);
    if (!m_rules.KeyColumn())
        return LangText(c.optionFlag == kOptionDefault ? 705 : c.optionFlag == 1 ? 703 : 704);
    // The key is named by its number: a key moved in the table stays the contact's key.
    for (const ENCRYPT_KEY_INFO& k : m_data.m_encryptKeys)
        if (k.isUsed() && k.KeyNumber == c.keyNumber)
            return RecordNameText(k.Name, int(std::size(k.Name)));
    // A number that no used key carries is shown as no key.
    return LangText(kTextNone);
}

uint8_t CPdtContactFrm::DetachKind() const
{
    // The language decides which group kind detaches a contact from every list.
    const QString detach = LangText(kTextDetach);
    // The kind texts are compared with the detach text, and the first match wins: if text 6620
    // equals it, the result is 1. Without a match the fixed kKindDetached is used.
    for (uint8_t k = 0; k <= 2; ++k)
        if (LangText(6619 + k) == detach)
            return k;
    return kKindDetached;
}

QString CPdtContactFrm::CheckName(int slot, int row, const QString& name) const
{
    const int fault = m_rules.CheckName(slot, name);
    // This fault has no complete text of its own; the message is built with the row that already
    // uses the name.
    if (fault == CPdtContactRules::kTextNameUsedLead)
        return NameUsedInRow(row);
    return fault != 0 ? LangText(fault) : QString();
}

void CPdtContactFrm::OnStartFocusLost()
{
    const int mode = m_rules.NumberPlan().dialMode;
    const QString t = m_start->text();
    // Mode 3 pads to 7 digits and mode 4 to 8; 0 means no padding in other modes. In mode 3 a
    // typed 123 becomes 0000123, while an empty or full-length entry is left alone.
    const int digits = mode == 3 ? 7 : mode == 4 ? 8 : 0;
    if (digits > 0 && !t.isEmpty() && t.size() < digits)
        m_start->setText(QStringLiteral("%1").arg(t.toULongLong(), digits, 10, QLatin1Char('0')));
}

bool CPdtContactFrm::OnBatchAdd()
{
    // Padded here too, since this method can be called without the start field having lost focus,
    // and the check must see the full number.
    OnStartFocusLost();
    const uint8_t type = m_type->currentIndex() == 0 ? kIndividual : kGroup;
    // The whole batch is checked before a record is created, so a fault leaves the contacts
    // unchanged.
    const Batch batch =
        CheckBatch(m_rules.NumberPlan(), m_start->text(), m_count->text(), type, m_rules.Rows(ShownSlots()));
    if (batch.fault != 0) {
        theUi.ShowMessage(batch.fault);
        return false;
    }
    HideEditors();
    // Set only around the loop; left on, it would keep contacts added singly from being
    // initialised.
    m_batch = true;
    for (size_t i = 0; i < batch.numbers.size(); ++i) {
        const int slot = Records().Create();
        // If no slot is left the loop ends, the records made so far stay, and the result is still
        // true.
        if (slot < 0)
            break;
        m_rules.InitBatchRecord(slot, batch.numbers[i], batch.names[i], type);
    }
    m_batch = false;
    ReloadGrid();
    // The grid must be reloaded first, so that its last row takes in the new records.
    Grid()->SelectRow(Grid()->GetRows() - 1, true);
    return true;
}
