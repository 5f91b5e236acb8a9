#include "gui/pages/analog/mdccontactfrm.h"

#include "core/analog/mdcforms.h"
#include "core/app/ufapp.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"

#include <QPushButton>

namespace {

constexpr char kHexChars[] = "0123456789abcdefABCDEF";

QString nameOf(const MDC_CONTACT_INFO& c)
{
    return RecordNameText(c.name, 17);
}

QString hex(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CMdcContactFrm::CMdcContactFrm(const PageContext& context)
    : CGridPage(context.registration), m_data(context.image)
{
    SetRecordSource(std::make_unique<CTableSource<&CMachineTables::m_mdcContacts>>(
        m_data, ImageTables::MdcContacts(), [this](int slot) { InitRecordDefaults(slot); }));
    auto* contacts = m_data.m_mdcContacts;
    // Texts are looked up once: a fill asks for them on every row.
    const std::vector<GridChoice> yesNo{{theUf.LoadLangString(90004), 0}, {theUf.LoadLangString(90003), 1}};
    std::vector<GridChoice> callTypes;
    for (int type = 0; type < 4; ++type)
        callTypes.push_back({theUf.LoadLangString(Mdc::kCallTypeTexts[type]), type});

    GridColumn name;
    name.header = 2261;
    name.widthTwips = 1650;
    name.editor = GridEditor::Text;
    name.maxLength = 16;
    name.isName = true;
    name.text = [contacts](int s) { return nameOf(contacts[s]); };
    name.commitText = [contacts](int s, const QString& text) {
        // An unchanged name keeps its stored bytes.
        if (text != nameOf(contacts[s]))
            StoreRecordName(contacts[s].name, 17, text);
    };

    GridColumn system;
    system.header = 2262;
    system.widthTwips = 900;
    system.editor = GridEditor::Choice;
    system.text = [contacts](int s) { return QString::number(contacts[s].systemNumber); };
    system.choices = [this] {
        std::vector<GridChoice> out;
        for (int i = 0; i < MAX_MDC_SYSTEMS; ++i)
            if (m_data.m_mdcSystems[i].isUsed())
                out.push_back({QString::number(i + 1), i + 1});
        return out;
    };
    system.choiceValue = [contacts](int s) { return int(contacts[s].systemNumber); };
    system.commitChoice = [contacts](int s, int number) { contacts[s].systemNumber = uint8_t(number); };

    auto flagColumn = [contacts, yesNo](int header, int width, uint8_t MDC_CONTACT_INFO::*flag) {
        GridColumn c;
        c.header = header;
        c.widthTwips = width;
        c.editor = GridEditor::Choice;
        c.text = [contacts, flag, yesNo](int s) { return yesNo[contacts[s].*flag != 0 ? 1 : 0].text; };
        c.choices = [yesNo] { return yesNo; };
        c.choiceValue = [contacts, flag](int s) { return contacts[s].*flag != 0 ? 1 : 0; };
        c.commitChoice = [contacts, flag](int s, int data) {
            // A set value other than 1 stays while the flag is still set.
            if ((contacts[s].*flag != 0) != (data != 0))
                contacts[s].*flag = uint8_t(data);
        };
        return c;
    };

    GridColumn callType;
    callType.header = 2268;
    callType.widthTwips = 1200;
    callType.editor = GridEditor::Choice;
    callType.text = [contacts, callTypes](int s) {
        const int type = contacts[s].callType;
        return type < int(callTypes.size()) ? callTypes[size_t(type)].text : QString();
    };
    callType.choices = [callTypes] { return callTypes; };
    callType.choiceValue = [contacts](int s) { return int(contacts[s].callType); };
    callType.commitChoice = [contacts](int s, int type) { Mdc::SetCallType(contacts[s], type); };

    GridColumn id;
    id.header = 2269;
    id.widthTwips = 1100;
    id.editor = GridEditor::Text;
    id.maxLength = 4;
    id.allowedChars = QLatin1String(kHexChars);
    id.text = [contacts](int s) {
        return Mdc::UsesId(contacts[s].callType) ? hex(contacts[s].id, 4) : QString();
    };
    id.readOnly = [contacts](int s) { return !Mdc::UsesId(contacts[s].callType); };
    id.clamp = [](const QString& typed) { return hex(Mdc::ClampContactId(typed), 4); };
    id.commitText = [contacts](int s, const QString& text) { contacts[s].id = Mdc::ClampContactId(text); };

    GridColumn codeA;
    codeA.header = 2289;
    codeA.widthTwips = 1100;
    codeA.editor = GridEditor::Text;
    codeA.maxLength = 2;
    codeA.allowedChars = QLatin1String(kHexChars);
    codeA.text = [contacts](int s) {
        return Mdc::UsesCodeA(contacts[s].callType) ? hex(contacts[s].value1, 2) : QString();
    };
    codeA.readOnly = [contacts](int s) { return !Mdc::UsesCodeA(contacts[s].callType); };
    codeA.clamp = [](const QString& typed) { return typed.toUpper(); };
    codeA.commitText = [contacts](int s, const QString& text) {
        contacts[s].value1 = uint8_t(Mdc::HexValue(text.right(2)));
    };

    GridColumn codeB;
    codeB.header = 2290;
    codeB.widthTwips = 1100;
    codeB.editor = GridEditor::Choice;
    codeB.text = [contacts](int s) {
        return Mdc::UsesCodeB(contacts[s].callType) ? hex(contacts[s].value2, 1) : QString();
    };
    codeB.readOnly = [contacts](int s) { return !Mdc::UsesCodeB(contacts[s].callType); };
    codeB.choices = [] {
        std::vector<GridChoice> out;
        for (int d = 0; d < 16; ++d)
            out.push_back({hex(d, 1), d});
        return out;
    };
    codeB.choiceValue = [contacts](int s) { return int(contacts[s].value2); };
    codeB.commitChoice = [contacts](int s, int d) { contacts[s].value2 = uint8_t(d); };

    SetColumns({name, system, flagColumn(2263, 1200, &MDC_CONTACT_INFO::flag1),
                flagColumn(2264, 0, &MDC_CONTACT_INFO::flag2), callType, id, codeA, codeB});
    connect(AddPageButton(kInsertId), &QPushButton::clicked, this, &CMdcContactFrm::OnInsert);
}

void CMdcContactFrm::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    if (auto* insert = findChild<QPushButton*>(QString::number(kInsertId)))
        insert->setText(theUf.LoadLangString(2275));
}

void CMdcContactFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    CGridPage::DeclareSnapshot(snapshot);
    // The system choices follow the systems in use.
    snapshot.Add(m_data.m_mdcSystems);
}

int CMdcContactFrm::CreateRecord()
{
    m_newPosition = 0;
    return CGridPage::CreateRecord();
}

int CMdcContactFrm::InsertRecord(int position)
{
    m_newPosition = position;
    const int slot = CGridPage::InsertRecord(position);
    m_newPosition = 0;
    return slot;
}

void CMdcContactFrm::InitRecordDefaults(int slot)
{
    // The new slot is free while its defaults are made: the rows are the others.
    std::vector<std::optional<uint16_t>> ids;
    std::vector<int> numbers{slot + 1};
    std::vector<QString> names;
    for (int s : Records().RowSlots()) {
        const MDC_CONTACT_INFO& c = m_data.m_mdcContacts[s];
        ids.push_back(Mdc::UsesId(c.callType) ? std::optional<uint16_t>(c.id) : std::nullopt);
        numbers.push_back(s + 1);
        names.push_back(nameOf(c));
    }
    const int position = m_newPosition > 0 ? m_newPosition : int(ids.size()) + 1;
    Mdc::InitContact(m_data, slot, Mdc::NextDefaultId(ids, position),
                     Mdc::FindFreeCallNumber(numbers, names));
}

QString CMdcContactFrm::CheckName(int slot, int /*row*/, const QString& name) const
{
    if (name.isEmpty())
        return theUf.LoadLangString(80029);
    // The last row that has the name is named, counted in the order of all rows (the filter may
    // hide some).
    const std::vector<int> rows = Records().RowSlots();
    int same = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r] != slot && nameOf(m_data.m_mdcContacts[rows[r]]) == name)
            same = int(r) + 1;
    if (same == 0)
        return {};
    return theUf.LoadLangString(90018) + QStringLiteral(" %1 ").arg(same) + theUf.LoadLangString(80020);
}
