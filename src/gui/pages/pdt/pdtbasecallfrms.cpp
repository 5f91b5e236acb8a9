#include "gui/pages/pdt/pdtbasecallfrms.h"

#include "core/app/ufapp.h"
#include "core/model/modelstate.h"
#include "gui/controls/flexgrid.h"

#include <QPushButton>

namespace {

// The fixed rows of a call table; its records, and what the cells show of other tables.
class CallRows final : public CRecordSource {
public:
    CallRows(CMachineData& image, const PdtCalls::Table& table, PdtQuickText::Layout layout)
        : m_image(image), m_table(table), m_layout(layout)
    {
    }
    int SlotCount() const override { return m_table.rows; }
    bool InUse(int) const override { return true; }
    std::vector<int> RowSlots() override
    {
        std::vector<int> rows(size_t(m_table.rows));
        for (int i = 0; i < m_table.rows; ++i)
            rows[size_t(i)] = i;
        return rows;
    }
    int Create() override { return -1; }
    void Delete(int) override {}
    void Free(int) override {}
    void DeclareParts(CPageSnapshot& parts) const override
    {
        // Every record, also those the page never shows; and the tables whose names and texts the
        // cells show, so a change there shows when the page is activated again.
        if (m_table.dialledNumber)
            parts.Add(m_image.m_pdtOneTouchCalls);
        else
            parts.Add(m_image.m_pdtCallKeys);
        parts.Add(m_image.m_pdtContacts);
        parts.Add(m_image.m_pdtStatusMsgs);
        if (m_layout == PdtQuickText::Layout::Long)
            parts.Add(m_image.m_pdtQuickTextsEx);
        else
            parts.Add(m_image.m_pdtQuickTexts);
    }

private:
    CMachineData& m_image;
    const PdtCalls::Table& m_table;
    PdtQuickText::Layout m_layout;
};

} // namespace

CPdtCallTablePage::CPdtCallTablePage(const PageContext& context, const PdtCalls::Table& table)
    : CGridPage(context.registration), m_data(context.image), m_table(table),
      m_subType(context.model.radioSubType), m_layout(PdtQuickText::LayoutOf(context.image))
{
    SetRecordSource(std::make_unique<CallRows>(m_data, m_table, m_layout));
    std::vector<GridColumn> columns;
    if (m_table.dialledNumber) {
        GridColumn number;
        number.header = 6122;
        number.widthTwips = 3000;
        number.editor = GridEditor::Text;
        number.allowedChars = QStringLiteral("0123456789");
        number.maxLength = 8;
        number.opensEmpty = true;
        number.text = [this](int s) { return PdtCalls::NumberCell(Entry(s)); };
        number.commitText = [this](int s, const QString& typed) {
            PdtCalls::Entry e = Entry(s);
            PdtCalls::TypeNumber(e, typed);
            Store(s, e);
        };
        columns.push_back(number);
    }
    GridColumn contact;
    contact.header = 6103;
    contact.widthTwips = 2000;
    contact.editor = GridEditor::Choice;
    contact.opensEmpty = true;
    contact.text = [this](int s) { return CellText(PdtCalls::ContactCell(m_data, Entry(s))); };
    contact.choicesFor = [this](int) { return Choices(PdtCalls::ContactChoices(m_data)); };
    contact.choiceValue = [this](int s) { return PdtCalls::ContactCell(m_data, Entry(s)).data; };
    contact.commitChoice = [this](int s, int data) {
        PdtCalls::Entry e = Entry(s);
        PdtCalls::ChooseContact(m_table, m_data, e, data);
        Store(s, e);
    };
    columns.push_back(contact);

    GridColumn mode;
    mode.header = 6104;
    mode.widthTwips = 2000;
    mode.editor = GridEditor::Choice;
    mode.opensEmpty = true;
    mode.text = [this](int s) { return CellText(PdtCalls::ModeCell(m_table, m_data, Entry(s))); };
    mode.choicesFor = [this](int s) {
        return Choices(PdtCalls::ModeChoices(m_table, Entry(s), m_data, m_subType));
    };
    mode.choiceValue = [this](int s) { return int(Entry(s).mode); };
    mode.commitChoice = [this](int s, int data) {
        PdtCalls::Entry e = Entry(s);
        PdtCalls::ChooseMode(m_data, e, data, m_layout);
        Store(s, e);
    };
    columns.push_back(mode);

    GridColumn message;
    message.header = 6105;
    message.widthTwips = 3000;
    message.editor = GridEditor::Choice;
    message.opensEmpty = true;
    message.text = [this](int s) {
        return CellText(PdtCalls::MessageCell(m_table, m_data, Entry(s), m_layout));
    };
    message.choicesFor = [this](int s) {
        return Choices(PdtCalls::MessageChoices(m_table, Entry(s), m_data, m_layout));
    };
    message.choiceValue = [this](int s) { return int(Entry(s).message); };
    message.commitChoice = [this](int s, int data) {
        PdtCalls::Entry e = Entry(s);
        PdtCalls::ChooseMessage(e, data);
        Store(s, e);
    };
    columns.push_back(message);
    SetColumns(std::move(columns));
}

QString CPdtCallTablePage::CellText(const PdtCalls::Choice& c) const
{
    return c.textNo != 0 ? theUf.LoadLangString(c.textNo) : c.text;
}

std::vector<GridChoice> CPdtCallTablePage::Choices(const std::vector<PdtCalls::Choice>& list) const
{
    std::vector<GridChoice> out;
    out.reserve(list.size());
    for (const PdtCalls::Choice& c : list)
        out.push_back({CellText(c), c.data});
    return out;
}

void CPdtCallTablePage::OnInitialUpdate()
{
    CGridPage::OnInitialUpdate();
    // Fixed rows: nothing to add or delete.
    AddButton()->hide();
    DeleteButton()->hide();
    ShowRowNames();
}

void CPdtCallTablePage::ShowRowNames()
{
    const int header = RowNameHeader();
    Grid()->SetTextMatrix(0, 0, header != 0 ? theUf.LoadLangString(header) : QString());
    for (int row = 1; row < Grid()->GetRows(); ++row)
        Grid()->SetTextMatrix(row, 0, RowName(row));
}

QString CPdtBaseShortCutFrm::RowName(int row) const
{
    // Row 1 is shortcut 0, rows 2..10 shortcuts 1..9.
    return theUf.LoadLangString(row == 1 ? 1529 : 1505 + row);
}
