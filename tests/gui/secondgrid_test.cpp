// The second grid of a grid page: rows from its record source (or one per slot), its own editors
// over the clicked cell, commits through the column rules, Add and Delete.

#include "core/app/ufapp.h"
#include "core/pagekit/recordsource.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/secondgrid.h"

#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records are numbers; 0 is a free slot.
class NumberSource final : public CRecordSource {
public:
    // Holds a reference, so whatever the grid creates or frees shows at once in the fixture's
    // vector, which must outlive the source.
    explicit NumberSource(std::vector<int>& values) : m_values(values) {}
    int SlotCount() const override { return int(m_values.size()); }
    bool InUse(int slot) const override { return m_values[size_t(slot)] != 0; }
    std::vector<int> RowSlots() override
    {
        std::vector<int> rows;
        for (int s = 0; s < SlotCount(); ++s)
            if (InUse(s))
                rows.push_back(s);
        return rows;
    }
    int Create() override
    {
        // Takes the lowest free slot and stores a nonzero number there, because a slot holding 0
        // would still count as free. With {5, 0, 7, 0} slot 1 becomes 101. A full vector gives -1.
        for (int s = 0; s < SlotCount(); ++s)
            if (!InUse(s)) {
                m_values[size_t(s)] = 100 + s;
                return s;
            }
        return -1;
    }
    void Delete(int slot) override { Free(slot); }
    void Free(int slot) override { m_values[size_t(slot)] = 0; }
    void DeclareParts(CPageSnapshot&) const override {}

private:
    std::vector<int>& m_values;
};

// The window owns the grid as its child. values is declared before window and so destroyed after
// it, which keeps the column callbacks and the source's reference valid while the grid is torn
// down.
struct SecondGridFixture : ::testing::Test {
    std::vector<int> values{5, 0, 7, 0};
    QWidget window;
    CSecondGrid* grid = new CSecondGrid(1190, 1048, 1050, &window);
    int opened = 0;

    void SetUp() override
    {
        window.resize(600, 300);
        grid->resize(600, 300);
        grid->SetRecordSource(std::make_unique<NumberSource>(values));
        GridColumn number;
        number.widthTwips = 1500;
        number.editor = GridEditor::Number;
        // The callbacks get a slot, not a grid row. The two differ as soon as a free slot is left
        // out of the rows.
        number.text = [this](int s) { return QString::number(values[size_t(s)]); };
        number.commitText = [this](int s, const QString& t) { values[size_t(s)] = t.toInt(); };
        GridColumn parity;
        parity.widthTwips = 1500;
        parity.editor = GridEditor::Choice;
        parity.text = [this](int s) { return values[size_t(s)] % 2 ? u"odd"_qs : u"even"_qs; };
        parity.choices = [] { return std::vector<GridChoice>{{u"even"_qs, 0}, {u"odd"_qs, 1}}; };
        parity.choiceValue = [this](int s) { return values[size_t(s)] % 2; };
        // Adds 1 only when the parity differs from the choice, so 5 with "even" (0) becomes 6 and
        // 5 with "odd" (1) stays 5.
        parity.commitChoice = [this](int s, int v) {
            values[size_t(s)] += values[size_t(s)] % 2 == v ? 0 : 1;
        };
        grid->SetColumns({number, parity});
        QObject::connect(grid, &CSecondGrid::EditorOpened, [this] { ++opened; });
        window.show();
    }
    // row and col count the header row and the fixed column as 0, while the model leaves them out,
    // hence the minus one. ShowCell comes first so that the cell's rectangle lies inside the
    // viewport when the mouse event is sent.
    void click(int row, int col)
    {
        CFlexGrid* g = grid->Grid();
        g->ShowCell(row, col);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row - 1, col - 1)).center());
    }
};

TEST_F(SecondGridFixture, RowsEditorsAndCommits)
{
    grid->SetUp(500);
    // The header plus the used slots 0 and 2. Free slot 1 gets no row, so row 2 stands for slot 2.
    ASSERT_EQ(grid->Grid()->GetRows(), 3);
    EXPECT_EQ(grid->SlotOfRow(2), 2);
    click(2, 1);
    ASSERT_TRUE(grid->CellEdit()->isVisible());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(grid->CellEdit()->text(), u"7"_qs);
    // The keys must replace the 7 the editor opened with: appending them would commit 742 further
    // down.
    QTest::keyClicks(grid->CellEdit(), u"42"_qs);
    QTest::keyClick(grid->CellEdit(), Qt::Key_Escape);
    EXPECT_EQ(values[2], 7) << "Escape drops the edit";
    click(2, 1);
    QTest::keyClicks(grid->CellEdit(), u"42"_qs);
    QTest::keyClick(grid->CellEdit(), Qt::Key_Return);
    EXPECT_EQ(values[2], 42);
    EXPECT_FALSE(grid->CellEdit()->isVisible());

    click(1, 2);
    ASSERT_TRUE(grid->CellCombo()->isVisible());
    EXPECT_EQ(grid->CellCombo()->currentText(), u"odd"_qs);
    // Index 0 is "even". Setting it from code is no user action, so the edit is committed
    // explicitly, and slot 0 goes from 5 to 6.
    grid->CellCombo()->setCurrentIndex(0);
    grid->CommitEditor();
    EXPECT_EQ(values[0], 6);

    // The lowest free slot is 1, so the used slots become 0, 1 and 2 and the new record lands in
    // row 2.
    EXPECT_EQ(grid->Add(), 1);
    EXPECT_EQ(grid->Grid()->GetRow(), 2) << "the new record's row, in slot order";
    // The two deletions free slots 1 and 2 between them. Slot 0 is then the only record, and the
    // third call must refuse.
    EXPECT_TRUE(grid->DeleteCurrent());
    EXPECT_TRUE(grid->DeleteCurrent());
    EXPECT_FALSE(grid->DeleteCurrent()) << "the last record stays";
    EXPECT_EQ(values, (std::vector<int>{6, 0, 0, 0}));
}

TEST_F(SecondGridFixture, FixedRowsShowFreeSlotsAndStartThemInTheFirstColumn)
{
    grid->SetFixedRows(true);
    grid->SetUp(500);
    // The header plus one row for each of the four slots, used or free.
    ASSERT_EQ(grid->Grid()->GetRows(), 5);
    // The number column's own callback would give "0" for slot 1, so the empty text shows that a
    // free row is not filled from it.
    EXPECT_EQ(grid->Grid()->GetTextMatrix(2, 1), QString());
    click(2, 2);
    ASSERT_TRUE(grid->CellEdit()->isVisible()) << "a free row opens its first column";
    EXPECT_EQ(grid->EditCol(), 1);
    QTest::keyClicks(grid->CellEdit(), u"9"_qs);
    click(1, 1); // a click elsewhere commits
    EXPECT_EQ(values[1], 9);
    EXPECT_EQ(grid->Grid()->GetTextMatrix(2, 2), u"odd"_qs);
}

// The set-up both grid kinds share: headers, widths, and the hidden columns a grid page keeps
// after its own.
TEST(ColumnGrid, SetUpLaysOutHeadersWidthsAndHiddenColumns)
{
    CFlexGrid grid;
    // Starts with more columns and rows than the set-up needs, so leftovers would show in the
    // counts below. The second pass runs on a grid that is already laid out.
    grid.SetCols(9);
    grid.SetRows(6);
    GridColumn named;
    named.header = 90030;
    named.widthTwips = 3000;
    GridColumn unnamed;
    unnamed.widthTwips = 1500;
    for (const int hidden : {0, 1}) {
        SetUpColumnGrid(grid, {named, unnamed}, 600, hidden);
        EXPECT_EQ(grid.GetRows(), 1) << hidden;
        // The fixed column 0, the two given columns and the hidden ones.
        ASSERT_EQ(grid.GetCols(), 3 + hidden);
        EXPECT_EQ(grid.GetRowHeight(0), CGridPage::kRowHeightPixels);
        EXPECT_GE(grid.GetColWidth(0), 40);
        // 1500 twips must give 100 pixels, fifteen twips to the pixel, so 3000 give 200. The named
        // column is only held to a minimum.
        EXPECT_GE(grid.GetColWidth(1), 200);
        EXPECT_EQ(grid.GetColWidth(2), 100);
        EXPECT_EQ(grid.GetTextMatrix(0, 1), theUf.LoadLangString(90030));
        EXPECT_EQ(grid.GetTextMatrix(0, 2), QString());
        if (hidden)
            EXPECT_EQ(grid.GetColWidth(3), 0);
        EXPECT_TRUE(grid.GetRedraw());
    }
}

} // namespace
