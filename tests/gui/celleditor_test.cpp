// The cell editor over a small grid: what a click opens, Enter, Escape, a refused value, Tab and
// Shift+Tab walking over hidden and closed cells, a list choice and focus leaving.

#include "gui/controls/celleditor.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "pageinput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Three rows of three columns: column 1 an edit, column 2 a list, column 3 hidden; the list of
// row 2 is closed to editing. The value "bad" is refused.
struct CellEditorFixture : ::testing::Test {
    // Declared first because the grid and the line edit are created as its children; it deletes
    // them when the fixture ends.
    QWidget window;
    CFlexGrid* grid = new CFlexGrid(&window);
    QLineEdit* other = new QLineEdit(&window);
    CCellEditor* cells = new CCellEditor(grid, {.edit = 1047, .list = 1049});
    // Stands in for the records behind the grid: the opener reads from it and the committer writes
    // to it. Row and column 0 stay unused, so indexes match the grid's.
    QString texts[4][4];
    std::vector<CCellEditor::Value> commits;
    std::vector<std::pair<int, int>> drops;
    const std::vector<CellChoice> entries{{u"low"_qs, 10}, {u"mid"_qs, 20}, {u"high"_qs, 30}};

    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->SetRows(4);
        grid->SetCols(4);
        // A width of 0 is what hides column 3.
        for (int c = 0; c < 4; ++c)
            grid->SetColWidth(c, c == 3 ? 0 : 80);
        for (int r = 1; r < 4; ++r)
            for (int c = 1; c < 4; ++c)
                grid->SetTextMatrix(r, c, texts[r][c] = QStringLiteral("%1.%2").arg(r).arg(c));
        // Opening nothing is how a cell is closed, here row 2 of the list column. Column 3 would
        // get an edit if asked, so a walk that passes it does so because it is hidden. The final 1
        // preselects "mid".
        cells->SetOpener([this](int row, int col) {
            if (col == 1 || col == 3)
                cells->OpenEdit(row, col, texts[row][col], {.allowedChars = u"abdx0123456789."_qs});
            else if (row != 2)
                cells->OpenList(row, col, entries, 1);
        });
        // Returning false refuses the value. That happens before anything is recorded, so commits
        // holds accepted values only.
        cells->SetCommitter([this](const CCellEditor::Value& value) {
            if (value.text == u"bad"_qs)
                return false;
            commits.push_back(value);
            texts[value.row][value.col] = value.text;
            grid->SetTextMatrix(value.row, value.col, value.text);
            return true;
        });
        cells->SetDropped([this](int row, int col) { drops.emplace_back(row, col); });
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        // The focus and key tests depend on an active window, so the test stops here if it does
        // not become one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Empties the edit first, so the text it opened with does not mix with the typed one.
    void typeInto(const QString& text)
    {
        cells->Edit()->selectAll();
        QTest::keyClick(cells->Edit(), Qt::Key_Delete);
        QTest::keyClicks(cells->Edit(), text);
    }
    // An open editor gets its keys through the real focus widget, which also shows that focus
    // followed the walk; with none open they go to the grid.
    QWidget* focused() const { return cells->IsOpen() ? QApplication::focusWidget() : grid; }
    std::pair<int, int> at() const { return {cells->Row(), cells->Col()}; }
};

TEST_F(CellEditorFixture, OpensOverTheCellEnterCommitsEscapeDrops)
{
    clickCell(grid, 2, 1);
    ASSERT_EQ(cells->OpenKind(), CCellEditor::Kind::Edit);
    EXPECT_TRUE(cells->Edit()->isVisible());
    EXPECT_EQ(cells->Edit()->text(), u"2.1"_qs);
    // Maps the cell into window coordinates to compare it with the edit's geometry. Overlap is
    // enough, so borders and margins may differ.
    const QRect cell(grid->mapTo(&window, grid->GetCellRect().topLeft()), grid->GetCellRect().size());
    EXPECT_TRUE(cell.intersects(cells->Edit()->geometry()));

    typeInto(u"2a7"_qs);
    QTest::keyClick(cells->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(cells->IsOpen());
    EXPECT_FALSE(cells->Edit()->isVisible());
    EXPECT_TRUE(commits.empty());
    // Escape reports the cell through the dropped callback and never reaches the committer.
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>{{2, 1}}));

    clickCell(grid, 2, 1);
    typeInto(u"2b7"_qs);
    QTest::keyClick(cells->Edit(), Qt::Key_Return);
    ASSERT_EQ(commits.size(), 1u);
    // Changed against 2.1, because the 2a7 dropped by Escape was not stored.
    EXPECT_TRUE(commits[0].changed);
    EXPECT_EQ(grid->GetTextMatrix(2, 1), u"2b7"_qs);
    EXPECT_FALSE(cells->IsOpen());

    // Typing is held to the allowed characters.
    clickCell(grid, 1, 1);
    typeInto(u"zx9"_qs);
    EXPECT_EQ(cells->Edit()->text(), u"x9"_qs);
    // A refused value keeps the editor open; a click elsewhere does not take it away.
    typeInto(u"bad"_qs);
    QTest::keyClick(cells->Edit(), Qt::Key_Return);
    EXPECT_TRUE(cells->Edit()->isVisible());
    clickCell(grid, 3, 1);
    EXPECT_EQ(at(), (std::pair{1, 1}));
    // Still the single 2b7 from before: neither the refused Enter nor the click added a commit.
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(CellEditorFixture, TabWalksOverHiddenAndClosedCellsBothWays)
{
    clickCell(grid, 1, 1);
    typeInto(u"11"_qs);
    // From 1.2 the walk skips hidden 1.3, then closed 2.2 and hidden 2.3, and after 3.2 it wraps
    // to the first cell.
    const std::pair<int, int> forward[] = {{1, 2}, {2, 1}, {3, 1}, {3, 2}, {1, 1}};
    for (const auto& next : forward) {
        QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(at(), next);
        EXPECT_TRUE(cells->IsOpen());
    }
    EXPECT_EQ(texts[1][1], u"11"_qs) << "Tab commits";
    EXPECT_EQ(cells->OpenKind(), CCellEditor::Kind::Edit);
    // The same cells in reverse, starting with the wrap from 1.1 back to 3.2.
    const std::pair<int, int> back[] = {{3, 2}, {3, 1}, {2, 1}, {1, 2}};
    for (const auto& next : back) {
        QTest::keyClick(focused(), Qt::Key_Backtab);
        EXPECT_EQ(at(), next);
    }
    EXPECT_EQ(cells->OpenKind(), CCellEditor::Kind::List);
    // Lists left as they opened commit no change.
    for (const CCellEditor::Value& v : commits)
        if (v.kind == CCellEditor::Kind::List)
            EXPECT_FALSE(v.changed);

    // A refused value stops the walk.
    QTest::keyClick(focused(), Qt::Key_Backtab);
    // The step back from 1.2 has opened 1.1 again, and the refusal must hold the editor there.
    typeInto(u"bad"_qs);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(at(), (std::pair{1, 1}));
    EXPECT_TRUE(cells->Edit()->isVisible());
}

TEST_F(CellEditorFixture, ListChoiceCommitsItsDataAndFocusLeavingCommits)
{
    clickCell(grid, 3, 2);
    ASSERT_EQ(cells->OpenKind(), CCellEditor::Kind::List);
    EXPECT_EQ(cells->List()->currentText(), u"mid"_qs);
    // One step down from the preselected "mid" reaches "high" with data 30, and that alone commits
    // and closes the list, without Enter.
    QTest::keyClick(cells->List(), Qt::Key_Down);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].data, 30);
    EXPECT_EQ(commits[0].text, u"high"_qs);
    EXPECT_FALSE(cells->IsOpen());

    clickCell(grid, 2, 2);
    EXPECT_FALSE(cells->IsOpen()) << "a closed cell opens nothing";

    clickCell(grid, 3, 1);
    typeInto(u"0.5"_qs);
    // With no scope set, losing focus commits like Enter does and closes the editor.
    other->setFocus();
    EXPECT_EQ(texts[3][1], u"0.5"_qs);
    EXPECT_FALSE(cells->Edit()->isVisible());

    // Within a scope, focus leaving for outside it commits nothing (the owner's write-back does).
    cells->SetFocusScope(grid);
    clickCell(grid, 1, 1);
    typeInto(u"9"_qs);
    other->setFocus();
    EXPECT_EQ(texts[1][1], u"1.1"_qs);
    EXPECT_TRUE(cells->IsOpen());
}

} // namespace
