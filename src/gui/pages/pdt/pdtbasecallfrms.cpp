/*
 * Runs a grid with fixed rows over a table of PDT call entries. Each cell callback reads its entry
 * afresh from the image, and a commit changes that copy and writes it back whole, so the columns
 * hold no record data of their own. The constructor builds the columns, the choice columns through
 * one shared helper. Row names are no column: they are written into grid column 0 after the first
 * update and again after each reload or record change.
 */
#include "gui/pages/pdt/pdtbasecallfrms.h"

#include "core/app/ufapp.h"
#include "core/model/modelstate.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridcolumns.h"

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
    // Every row counts as used, so an entry with nothing chosen still keeps its line.
    bool InUse(int) const override { return true; }
    // Slots are listed in order, so slot i stands in grid row i + 1, below the header row.
    std::vector<int> RowSlots() override
    {
        std::vector<int> rows(size_t(m_table.rows));
        for (int i = 0; i < m_table.rows; ++i)
            rows[size_t(i)] = i;
        return rows;
    }
    // The rows are fixed: creating reports no slot (-1), and deleting or freeing leaves the
    // records alone.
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
    // Kept by reference, so the table must outlive both page and source.
    const PdtCalls::Table& m_table;
    PdtQuickText::Layout m_layout;
};

} // namespace

CPdtCallTablePage::CPdtCallTablePage(const PageContext& context, const PdtCalls::Table& table)
    : CGridPage(context.registration), m_data(context.image), m_table(table),
      m_subType(context.model.radioSubType), m_layout(PdtQuickText::LayoutOf(context.image))
{
    // The source gets its own copy of the layout, which the page reads once at construction; a
    // later change of layout does not reach either.
    SetRecordSource(std::make_unique<CallRows>(m_data, m_table, m_layout));
    std::vector<GridColumn> columns;
    if (m_table.dialledNumber) {
        GridColumn number = GridCol::Headed({6122, 3000}, GridEditor::Text);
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
    using E = PdtCalls::Entry;
    // The list's current value is the data of the shown cell, so the list and the cell agree on
    // the contact.
    columns.push_back(ChoiceColumn(
        6103, 2000, [this](const E& e) { return PdtCalls::ContactCell(m_data, e); },
        [this](const E&) { return PdtCalls::ContactChoices(m_data); },
        [this](const E& e) { return PdtCalls::ContactCell(m_data, e).data; },
        [this](E& e, int data) { PdtCalls::ChooseContact(m_table, m_data, e, data); }));
    // The choices are asked for with the row's own entry, so the modes offered can differ from row
    // to row.
    columns.push_back(ChoiceColumn(
        6104, 2000, [this](const E& e) { return PdtCalls::ModeCell(m_table, m_data, e); },
        [this](const E& e) { return PdtCalls::ModeChoices(m_table, e, m_data, m_subType); },
        [](const E& e) { return int(e.mode); },
        [this](E& e, int data) { PdtCalls::ChooseMode(m_data, e, data, m_layout); }));
    columns.push_back(ChoiceColumn(
        6105, 3000, [this](const E& e) { return PdtCalls::MessageCell(m_table, m_data, e, m_layout); },
        [this](const E& e) { return PdtCalls::MessageChoices(m_table, e, m_data, m_layout); },
        [](const E& e) { return int(e.message); }, [](E& e, int data) { PdtCalls::ChooseMessage(e, data); }));
    SetColumns(std::move(columns));
}

// Turns callbacks that work on an entry into the slot callbacks the grid wants. The lambdas
// capture them by value, since the parameters are gone when this function returns while the column
// lives on.
GridColumn CPdtCallTablePage::ChoiceColumn(int header, int widthTwips, Of<PdtCalls::Choice> cell,
                                           Of<std::vector<PdtCalls::Choice>> list, Of<int> value,
                                           std::function<void(PdtCalls::Entry&, int)> choose)
{
    GridColumn column = GridCol::Headed({header, widthTwips}, GridEditor::Choice);
    column.opensEmpty = true;
    column.text = [this, cell](int s) { return CellText(cell(Entry(s))); };
    column.choicesFor = [this, list](int s) { return Choices(list(Entry(s))); };
    column.choiceValue = [this, value](int s) { return value(Entry(s)); };
    // Read, change, store: the other fields of the entry go back as they were read, unless the
    // choice itself changes them.
    column.commitChoice = [this, choose](int s, int data) {
        PdtCalls::Entry e = Entry(s);
        choose(e, data);
        Store(s, e);
    };
    return column;
}

// A text number other than 0 wins over the literal text, so names from the tables must come with
// number 0.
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
    ShowRowNames();
}

// Row 0 holds the header, so names start at row 1. A header number of 0 leaves the corner cell
// empty.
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
