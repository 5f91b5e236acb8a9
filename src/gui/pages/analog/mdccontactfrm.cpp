/*
 * Shows the MDC contacts as a grid in which the call type decides which of the ID and code cells
 * are filled and editable. Column callbacks work directly on the image's contact array. Adding and
 * inserting both note the wanted position in m_newPosition before the base class creates the
 * record, because the record source's callback, InitRecordDefaults, reads it to choose the default
 * ID.
 */
#include "gui/pages/analog/mdccontactfrm.h"

#include "core/analog/mdcforms.h"
#include "core/app/ufapp.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "gui/pages/gridcolumns.h"

#include <QPushButton>

namespace {

constexpr char kHexChars[] = "0123456789abcdefABCDEF";

QString nameOf(const MDC_CONTACT_INFO& c)
{
    return RecordNameText(c.name, 17);
}

// The digit count is a minimum width: 10 with two digits gives "0A", while 300 with two digits
// gives "12C" and is not cut.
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
    GridColumn system = GridCol::Headed({2262, 900}, GridEditor::Choice);
    // The stored number is shown even if that system is not in use; only the choices below are
    // limited to used ones.
    system.text = [contacts](int s) { return QString::number(contacts[s].systemNumber); };
    system.choices = [this] {
        std::vector<GridChoice> out;
        // Values are one-based like the stored number, so index 0 is offered as system 1.
        for (int i = 0; i < MAX_MDC_SYSTEMS; ++i)
            if (m_data.m_mdcSystems[i].isUsed())
                out.push_back({QString::number(i + 1), i + 1});
        return out;
    };
    system.choiceValue = [contacts](int s) { return int(contacts[s].systemNumber); };
    system.commitChoice = [contacts](int s, int number) { contacts[s].systemNumber = uint8_t(number); };

    using R = MDC_CONTACT_INFO;
    const auto records = GridCol::SlotsOf(contacts);
    // A hex field of the call types that use it: shown and open only for them.
    const auto hexColumn = [contacts, records](int header, int digits, bool (*uses)(int),
                                               FieldBinding<R> field) {
        // GridCol::Text supplies the editor and the commit; text and readOnly are then replaced so
        // that both follow the call type. A blank cell is a matter of display, and the stored
        // field is not cleared here.
        GridColumn c = GridCol::Text({header, 1100}, records, field, digits, QLatin1String(kHexChars));
        c.text = [contacts, uses, get = field.getText](int s) {
            return uses(contacts[s].callType) ? get(contacts[s]) : QString();
        };
        c.readOnly = [contacts, uses](int s) { return !uses(contacts[s].callType); };
        return c;
    };
    GridColumn id = hexColumn(2269, 4, Mdc::UsesId,
                              BindText<R>(
                                  0, [](const R& c) { return hex(c.id, 4); },
                                  [](R& c, const QString& text) { c.id = Mdc::ClampContactId(text); }));
    // Parsing, clamping and formatting again makes the editor show the same ID that the commit
    // will store.
    id.clamp = [](const QString& typed) { return hex(Mdc::ClampContactId(typed), 4); };
    // The commit keeps the last two characters, so the value fits the byte: "FF" stores 255.
    GridColumn codeA =
        hexColumn(2289, 2, Mdc::UsesCodeA,
                  BindText<R>(
                      0, [](const R& c) { return hex(c.value1, 2); },
                      [](R& c, const QString& text) { c.value1 = uint8_t(Mdc::HexValue(text.right(2))); }));
    codeA.clamp = [](const QString& typed) { return typed.toUpper(); };

    GridColumn codeB = GridCol::Headed({2290, 1100}, GridEditor::Choice);
    codeB.text = [contacts](int s) {
        return Mdc::UsesCodeB(contacts[s].callType) ? hex(contacts[s].value2, 1) : QString();
    };
    codeB.readOnly = [contacts](int s) { return !Mdc::UsesCodeB(contacts[s].callType); };
    codeB.choices = [] {
        std::vector<GridChoice> out;
        // Code B is one hex digit, chosen from a list: value 10 is offered as "A".
        for (int d = 0; d < 16; ++d)
            out.push_back({hex(d, 1), d});
        return out;
    };
    codeB.choiceValue = [contacts](int s) { return int(contacts[s].value2); };
    codeB.commitChoice = [contacts](int s, int d) { contacts[s].value2 = uint8_t(d); };

    // The type is written through Mdc::SetCallType instead of straight into the field. The ID and
    // code columns test callType on each call, so they follow the new type.
    const auto callType = BindWith<R>(
        0, FieldKind::ListIndex, [](const R& c) { return int64_t(c.callType); },
        [](R& c, int64_t type) { Mdc::SetCallType(c, int(type)); });
    SetColumns({GridCol::NameText({2261, 1650}, records, GridCol::Name(&R::name), 16), system,
                GridCol::Check({2263, 1200}, records, BindCheck(0, &R::flag1), {{90004, 0}, {90003, 1}}),
                GridCol::Check({2264, 0}, records, BindCheck(0, &R::flag2), {{90004, 0}, {90003, 1}}),
                GridCol::Choice({2268, 1200}, records, callType, std::span<const int>(Mdc::kCallTypeTexts)),
                id, codeA, codeB});
    connect(AddPageButton(kInsertId, 2275), &QPushButton::clicked, this, &CMdcContactFrm::OnInsert);
}

void CMdcContactFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    CGridPage::DeclareSnapshot(snapshot);
    // The system choices follow the systems in use.
    snapshot.Add(m_data.m_mdcSystems);
}

int CMdcContactFrm::CreateRecord()
{
    // Zero makes InitRecordDefaults take the position after the last row.
    m_newPosition = 0;
    return CGridPage::CreateRecord();
}

int CMdcContactFrm::InsertRecord(int position)
{
    // The position must be set before the base call, which creates the record, and cleared
    // afterwards so that it does not carry over to a later creation.
    m_newPosition = position;
    const int slot = CGridPage::InsertRecord(position);
    m_newPosition = 0;
    return slot;
}

void CMdcContactFrm::InitRecordDefaults(int slot)
{
    // The new slot is free while its defaults are made: the rows are the others.
    std::vector<std::optional<uint16_t>> ids;
    // The new contact's own number goes in first, followed by the numbers of the existing ones.
    std::vector<int> numbers{slot + 1};
    std::vector<QString> names;
    for (int s : Records().RowSlots()) {
        const MDC_CONTACT_INFO& c = m_data.m_mdcContacts[s];
        // A contact without an ID still adds an empty entry, so that the list index keeps matching
        // the row and the position passed to NextDefaultId stays right.
        ids.push_back(Mdc::UsesId(c.callType) ? std::optional<uint16_t>(c.id) : std::nullopt);
        numbers.push_back(s + 1);
        names.push_back(nameOf(c));
    }
    // With three rows and no position set, the new contact counts as row 4.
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
    // The loop does not stop at a match, so a later one replaces an earlier one: matches at
    // indexes 1 and 4 report row 5. The record's own slot is skipped, which lets it keep its name.
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r] != slot && nameOf(m_data.m_mdcContacts[rows[r]]) == name)
            same = int(r) + 1;
    // Rows count from 1, so 0 can only mean that no other contact has the name.
    if (same == 0)
        return {};
    return NameUsedInRow(same);
}
