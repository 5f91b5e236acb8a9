#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "testprint.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A grid of numbered rows 1..rows-1 with texts "r.c" in the data columns.
void fill(CFlexGrid& grid, int rows, int cols)
{
    grid.SetCols(cols);
    grid.SetRows(rows);
    for (int r = 1; r < rows; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        for (int c = 1; c < cols; ++c)
            grid.SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    }
}

// The grid filled and shown at a size that scrolls; true once its window is exposed.
bool showFilled(CFlexGrid& grid, int rows, int cols)
{
    grid.resize(400, 300);
    fill(grid, rows, cols);
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
}

TEST(FlexGrid, FixedCellsAreTheHeadersAndDataCellsTheModel)
{
    CFlexGrid grid;
    fill(grid, 4, 3);
    grid.SetTextMatrix(0, 1, QStringLiteral("Name"));
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(m->headerData(2, Qt::Vertical).toString(), "3");
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "2.2");

    grid.AddItem(QStringLiteral("9\ta\tb"), 2);
    EXPECT_EQ(grid.GetRows(), 5);
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "a");
    EXPECT_EQ(grid.GetTextMatrix(3, 1), "2.1");
    grid.RemoveItem(1);
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "9");
    grid.RemoveItem(0); // the header row stays
    EXPECT_EQ(grid.GetRows(), 4);
}

TEST(FlexGrid, ARowLabelCarriesAPictureUntilRemoved)
{
    CFlexGrid grid;
    fill(grid, 3, 3);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    grid.SetCellPictureAt(2, 0, QIcon(pixmap));
    QAbstractItemModel* m = grid.model();
    EXPECT_FALSE(grid.GetCellPictureAt(2, 0).isNull());
    EXPECT_TRUE(m->headerData(1, Qt::Vertical, Qt::DecorationRole).isValid());
    EXPECT_FALSE(m->headerData(0, Qt::Vertical, Qt::DecorationRole).isValid());
    grid.SetCellPictureAt(2, 0, QIcon());
    EXPECT_FALSE(m->headerData(1, Qt::Vertical, Qt::DecorationRole).isValid());
    grid.SetCellPictureAt(9, 9, QIcon(pixmap)); // outside the grid: nothing
}

// A shown column is at least as wide as its header's text, whether the width or the text comes
// first and when the font grows; a column of width 0 stays hidden; a wide column keeps its width.
TEST(FlexGrid, ColumnsAreNeverNarrowerThanTheirHeaders)
{
    CFlexGrid grid;
    fill(grid, 3, 4);
    const QString header = QStringLiteral("Time-out Pre-alert (s)");
    const auto needed = [&] {
        return QFontMetrics(grid.horizontalHeader()->font()).horizontalAdvance(header);
    };
    grid.SetColWidth(1, 20);
    grid.SetTextMatrix(0, 1, header);
    EXPECT_GT(grid.GetColWidth(1), needed());
    grid.SetTextMatrix(0, 2, header);
    grid.SetColWidth(2, 20);
    EXPECT_GT(grid.GetColWidth(2), needed());
    grid.SetTextMatrix(0, 3, header);
    grid.SetColWidth(3, 0);
    EXPECT_EQ(grid.GetColWidth(3), 0);
    grid.SetColWidth(3, 900);
    EXPECT_EQ(grid.GetColWidth(3), 900);

    QFont bigger = grid.font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    grid.setFont(bigger);
    EXPECT_GT(grid.GetColWidth(1), needed());
}

TEST(FlexGrid, CurrentCellCarriesColourAndBoldAndFollowsTheMouse)
{
    CFlexGrid grid;
    fill(grid, 6, 4);
    grid.resize(400, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.SetRow(2);
    grid.SetCol(3);
    EXPECT_FALSE(CFlexGrid::IsLockedColor(grid.GetCellBackColor()));
    grid.SetCellBackColor(QColor(0xC0, 0xC0, 0xC0));
    grid.SetCellFontBold(true);
    grid.SetRow(1);
    EXPECT_FALSE(grid.GetCellFontBold());
    grid.SetRow(2);
    EXPECT_TRUE(CFlexGrid::IsLockedColor(grid.GetCellBackColor()));
    EXPECT_TRUE(grid.GetCellFontBold());

    QSignalSpy clicks(&grid, &CFlexGrid::Click);
    const QRect cell = grid.visualRect(grid.model()->index(3, 0)); // row 4, column 1
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(grid.GetRow(), 4);
    EXPECT_EQ(grid.GetCol(), 1);
    EXPECT_EQ(grid.GetMouseRow(), 4);
}

TEST(FlexGrid, RedrawOffCollectsChangesUntilSwitchedOn)
{
    CFlexGrid grid;
    fill(grid, 3, 3);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    grid.SetRedraw(false);
    grid.SetTextMatrix(1, 1, QStringLiteral("x"));
    grid.SetTextMatrix(2, 2, QStringLiteral("y"));
    EXPECT_EQ(changed.count(), 0);
    grid.SetRedraw(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1)).toString(), "y");
}

TEST(FlexGrid, TopRowScrollsAThousandRows)
{
    CFlexGrid grid;
    ASSERT_TRUE(showFilled(grid, 1025, 5));
    QSignalSpy scrolled(&grid, &CFlexGrid::Scroll);
    grid.SetTopRow(500);
    EXPECT_EQ(grid.GetTopRow(), 500);
    EXPECT_GE(scrolled.count(), 1);
    EXPECT_EQ(grid.rowAt(1), 499); // the view shows record row 500 at its top
}

TEST(FlexGrid, SelectRowTakesTheWholeDataRowAndLeavesOthersAlone)
{
    CFlexGrid grid;
    ASSERT_TRUE(showFilled(grid, 200, 4));
    grid.SetRow(5);
    grid.SetCol(2);

    // The header row and a row past the end are refused: the current cell stays.
    for (const int refused : {0, 200, -1}) {
        grid.SelectRow(refused, true);
        EXPECT_EQ(grid.GetRow(), 5) << refused;
        EXPECT_EQ(grid.GetCol(), 2) << refused;
    }

    grid.SelectRow(150);
    EXPECT_EQ(grid.GetRow(), 150);
    EXPECT_EQ(grid.GetCol(), 0);
    EXPECT_EQ(grid.GetColSel(), 3);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
    EXPECT_NE(grid.GetTopRow(), 150);

    grid.SelectRow(120, true);
    EXPECT_EQ(grid.GetRow(), 120);
    EXPECT_EQ(grid.GetTopRow(), 120);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
}

// A filled grid in an active window, after an edit the focus can come from.
struct GridInWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    CFlexGrid* grid = new CFlexGrid(&window);
    GridInWindow(int rows, int cols)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        fill(*grid, rows, cols);
        window.resize(400, 400);
    }
    bool Show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// What is highlighted is what the commands act on. A row picked whole (from its number) keeps the
// view's current index on it, so the focus coming into the grid picks no cell of its own; a press
// on the cell that index is on makes that cell current; a Ctrl press never takes the highlight off
// the current cell.
TEST(FlexGrid, TheHighlightedRowIsTheCurrentRow)
{
    GridInWindow w(8, 4);
    ASSERT_TRUE(w.Show());
    CFlexGrid* grid = w.grid;
    QLineEdit* before = w.before;
    const auto highlighted = [grid] {
        QStringList cells;
        for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
            cells << QStringLiteral("%1.%2").arg(i.row() + 1).arg(i.column() + 1);
        cells.sort();
        return cells.join(u' ');
    };

    grid->SetRow(2);
    grid->SetCol(2);
    grid->SelectRow(4);
    for (const Qt::FocusReason reason :
         {Qt::TabFocusReason, Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        before->setFocus();
        grid->setFocus(reason);
        ASSERT_TRUE(grid->hasFocus());
        EXPECT_EQ(grid->GetRow(), 4) << reason;
        EXPECT_EQ(grid->GetCol(), 0) << reason;
        EXPECT_EQ(highlighted(), "4.1 4.2 4.3") << reason;
    }

    const QPoint cell = grid->visualRect(grid->model()->index(3, 1)).center(); // row 4, column 2
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(grid->GetRow(), 4);
    EXPECT_EQ(grid->GetCol(), 2);
    EXPECT_EQ(highlighted(), "4.2");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, cell);
    EXPECT_EQ(grid->GetCol(), 2);
    EXPECT_EQ(highlighted(), "4.2");
}

// A row picked by its number puts the view's current cell on a shown column, though the grid's
// column was one of no width (the hidden record number); a grid left without a current row keeps
// none when the focus comes in, whatever the reason.
TEST(FlexGrid, NoCurrentCellOnAHiddenColumnNorOneTakenByTheFocus)
{
    GridInWindow w(6, 4);
    w.grid->SetColWidth(3, 0);
    ASSERT_TRUE(w.Show());
    CFlexGrid* grid = w.grid;
    QLineEdit* before = w.before;

    grid->SetRow(2);
    grid->SetCol(3);
    grid->SelectRow(4);
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(grid->currentIndex().column(), 0);

    grid->ClearCurrent();
    for (const Qt::FocusReason reason :
         {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        before->setFocus();
        grid->setFocus(reason);
        ASSERT_TRUE(grid->hasFocus());
        EXPECT_FALSE(grid->HasCurrentRow()) << reason;
        EXPECT_FALSE(grid->currentIndex().isValid()) << reason;
        EXPECT_TRUE(grid->selectionModel()->selectedIndexes().isEmpty()) << reason;
    }
    // A key the user presses makes a row current, highlighted.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_TRUE(grid->HasCurrentRow());
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().front(), grid->currentIndex());
}

TEST(GridRoutines, FindFreeNumberStopsAtTheFirstEmptyCell)
{
    struct {
        QStringList column;
        int base;
        int expected;
    } cases[] = {
        {{"1", "2", "4"}, 1, 3},
        {{"1", "2", "3"}, 1, -1},
        {{"1", "", "2"}, 1, 2},
        {{" 5 ", "7"}, 5, 6},
        {{}, 1, -1},
    };
    for (const auto& c : cases) {
        CFlexGrid grid;
        grid.SetCols(3);
        grid.SetRows(1 + int(c.column.size()));
        for (int r = 0; r < c.column.size(); ++r)
            grid.SetTextMatrix(r + 1, 2, c.column.at(r));
        EXPECT_EQ(theUi.GridFindFreeNumber(&grid, 2, c.base), c.expected)
            << c.column.join(u',').toStdString();
    }
}

TEST(GridRoutines, InsertMovesTextsDownAndSelectsTheNewRow)
{
    CFlexGrid grid;
    grid.resize(400, 300);
    fill(grid, 6, 4);
    grid.show();
    EXPECT_TRUE(theUi.GridInsertRowAt(&grid, 512, 2));
    EXPECT_EQ(grid.GetRows(), 7);
    EXPECT_EQ(grid.GetTextMatrix(6, 0), "6");
    EXPECT_EQ(grid.GetTextMatrix(6, 1), "5.1");
    EXPECT_EQ(grid.GetTextMatrix(3, 3), "2.3");
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "");
    EXPECT_EQ(grid.GetTextMatrix(2, 0), "2");
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.GetColSel(), 3);
    EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 3);
    EXPECT_TRUE(grid.GetRedraw());

    grid.SetRow(3);
    EXPECT_TRUE(theUi.GridInsertRowAtCurrent(&grid, 512));
    EXPECT_EQ(grid.GetTextMatrix(4, 1), "2.1");
    EXPECT_EQ(grid.GetTextMatrix(3, 1), "");
}

TEST(GridRoutines, AppendRespectsTheRowLimitAndLeavesDrawingOn)
{
    CFlexGrid grid;
    fill(grid, 513, 2);
    grid.SetRedraw(false);
    EXPECT_FALSE(theUi.GridAppendRow(&grid, 512));
    EXPECT_EQ(grid.GetRows(), 513);
    EXPECT_TRUE(grid.GetRedraw());
    EXPECT_FALSE(theUi.GridInsertRowAt(&grid, 512, 1));

    CFlexGrid small;
    fill(small, 3, 2);
    EXPECT_TRUE(theUi.GridAppendRow(&small, 512));
    EXPECT_EQ(small.GetTextMatrix(3, 0), "3");
    EXPECT_EQ(small.GetRowHeight(3), 22);
}

TEST(GridRoutines, RenumberForDeleteClosesTheGap)
{
    CFlexGrid grid;
    fill(grid, 5, 2);
    grid.SetRow(2);
    theUi.GridRenumberForDelete(&grid);
    grid.RemoveItem(2);
    QStringList numbers;
    for (int r = 1; r < grid.GetRows(); ++r)
        numbers << grid.GetTextMatrix(r, 0);
    EXPECT_EQ(numbers, QStringList({"1", "2", "3"}));
}

TEST(GridRoutines, CellPositionIsInTheAncestorsCoordinates)
{
    QWidget page;
    page.resize(600, 400);
    auto* frame = new QWidget(&page);
    frame->setGeometry(30, 40, 500, 300);
    auto* grid = new CFlexGrid(frame);
    grid->setGeometry(10, 20, 400, 250);
    fill(*grid, 5, 4);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    grid->SetRow(3);
    grid->SetCol(2);
    const QRect cell = grid->GetCellRect();
    EXPECT_EQ(theUi.GetGridCellLeft(grid, 0, 1), 10 + cell.left());
    EXPECT_EQ(theUi.GetGridCellTop(grid, 0, 1), 20 + cell.top() + 1);
    EXPECT_EQ(theUi.GetGridCellLeft(grid, 0, 2), 40 + cell.left());
    // The cell rectangle is where the view draws that cell.
    const QRect view = grid->visualRect(grid->model()->index(2, 1));
    EXPECT_EQ(cell.topLeft(), grid->viewport()->mapTo(grid, view.topLeft()));
}

} // namespace
