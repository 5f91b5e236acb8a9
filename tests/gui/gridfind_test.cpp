/*
 * These tests put a CGridFind over a small five-record table, type into its filter edits and check
 * which records the grid or pick list then shows. The records reach the control through the source
 * callback, which it asks by record and column, and the fixture supplies a fresh page and grid for
 * each grid test. Further tests filter rows already in the grid and lists that leave out chosen
 * records. The last one is separate and checks how CMemDC paints into an image.
 */
#include "testprint.h"

#include "core/config/globals.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/gridfind.h"
#include "gui/controls/memdc.h"
#include "langfixture.h"

namespace {

// Records: name, call id, number (empty = free record).
const QStringList kNames{"xAbc", "Bob", "", "a b", "Fab"};
const QStringList kIds{"100", "200", "", "300", "400"};

// Column 0 is the name, column 1 the call id, and any other column the record's number counted
// from 1, so record 4 gives "5" in column 2. A free or out-of-range record gives empty text in
// every column.
void source(int record, int column, QString* text)
{
    if (record < 0 || record >= kNames.size() || kNames.at(record).isEmpty()) {
        text->clear();
        return;
    }
    *text = column == 0 ? kNames.at(record) : column == 1 ? kIds.at(record) : QString::number(record + 1);
}

class GridFind : public LangFixture {
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        writeTexts({{90053, "Filter:"}});
        page.resize(600, 400);
        grid = new CFlexGrid(&page);
        grid->setGeometry(60, 60, 500, 300);
        grid->SetCols(4);
        // Column 3 is made narrow on purpose: at 20 pixels it is under the limit at which its
        // filter edit gets no width.
        grid->SetColWidth(3, 20);
        page.show();
    }
    QStringList shown(int col) const
    {
        QStringList out;
        // Row 0 is the header, so the data starts at row 1.
        for (int r = 1; r < grid->GetRows(); ++r)
            out << grid->GetTextMatrix(r, col);
        return out;
    }
    QWidget page;
    CFlexGrid* grid = nullptr;
};

TEST_F(GridFind, FilterRowSitsAboveTheDataColumns)
{
    CGridFind find;
    find.AttachGrid(&page, grid, 2, kNames.size(), source);
    ASSERT_EQ(find.FilterCount(), 3);
    EXPECT_EQ(page.findChildren<QLineEdit*>(QStringLiteral("30000")).size(), 3);
    EXPECT_EQ(find.Caption()->text(), "Filter:");
    EXPECT_EQ(find.Caption()->objectName(), "65535");
    QLineEdit* first = find.FilterEdit(0);
    // The grid's top is at y 60, so the filter row starts at 34.
    EXPECT_EQ(first->y(), 60 - 26);
    EXPECT_GE(first->x(), find.GetColumnLeft(grid, 1));
    EXPECT_LE(first->x() + first->width(), find.GetColumnLeft(grid, 2));
    EXPECT_EQ(find.FilterEdit(2)->width(), 0); // a column of 25 pixels or less
    // QRect::right() is the last pixel inside the rectangle, so this leaves two free pixels
    // between the caption and the first edit.
    EXPECT_EQ(find.Caption()->geometry().right(), first->x() - 3);
}

TEST_F(GridFind, TypingFiltersCaseInsensitivelyAndRenumbersTheRows)
{
    CGridFind find;
    find.AttachGrid(&page, grid, 2, kNames.size(), source);
    find.Refresh();
    EXPECT_EQ(shown(1), QStringList({"xAbc", "Bob", "a b", "Fab"})); // the free record never shows
    EXPECT_EQ(shown(0), QStringList({"1", "2", "3", "4"}));

    struct {
        const char* filter;
        // Blanks around the filter are dropped but inner ones count: "  AB " finds xAbc and Fab,
        // while "a b" finds only the name with the space.
        QStringList names;
    } cases[] = {{"ab", {"xAbc", "Fab"}}, {"  AB ", {"xAbc", "Fab"}}, {"a b", {"a b"}}, {"zz", {}}};
    for (const auto& c : cases) {
        find.FilterEdit(0)->clear();
        QTest::keyClicks(find.FilterEdit(0), QString::fromLatin1(c.filter));
        EXPECT_EQ(shown(1), c.names) << c.filter;
    }
    find.FilterEdit(0)->clear();
    // Every id contains "00" and every name a "b", so both filters together still leave all four
    // records.
    QTest::keyClicks(find.FilterEdit(1), QStringLiteral("00"));
    QTest::keyClicks(find.FilterEdit(0), QStringLiteral("b"));
    EXPECT_EQ(shown(1), QStringList({"xAbc", "Bob", "a b", "Fab"}));
    EXPECT_EQ(shown(0), QStringList({"1", "2", "3", "4"}));
    grid->SetRow(0);
    grid->SetCol(2);
    EXPECT_TRUE(grid->GetCellFontBold());
}

// A filter refresh keeps the record the user is on current and highlighted as it was while it is
// shown, the header row bold; hidden, no row is current or highlighted, not after the focus comes
// into the grid nor after the filter is cleared.
TEST_F(GridFind, TheCurrentRecordStaysCurrentWhileShown)
{
    CGridFind find;
    find.AttachGrid(&page, grid, 2, kNames.size(), source);
    find.Refresh();
    QLineEdit before(&page);
    before.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // Model indexes start at 0 and leave out the header, so adding 1 gives grid numbers: index (1,
    // 0) becomes "2.1". Sorting makes the result independent of the selection order.
    const auto highlighted = [this] {
        QStringList cells;
        for (const QModelIndex& i : grid->selectionModel()->selectedIndexes())
            cells << QStringLiteral("%1.%2").arg(i.row() + 1).arg(i.column() + 1);
        cells.sort();
        return cells.join(u' ').toStdString();
    };
    enum class Pick { WholeRow, Cell };
    struct {
        const char* name; // the record picked
        Pick pick;
        const char* filter;
        int row; // its row after the filter; 0 hidden
        const char* highlight;
    } cases[] = {
        {"Fab", Pick::WholeRow, "ab", 2, "2.1 2.2 2.3"},
        {"xAbc", Pick::Cell, "ab", 1, "1.2"},
        {"Bob", Pick::WholeRow, "ab", 0, ""},
        {"a b", Pick::Cell, "zz", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        find.FilterEdit(0)->clear();
        // A name that isn't shown gives -1 + 1 = 0, which the assertion below refuses.
        const int row = int(shown(1).indexOf(QString::fromLatin1(c.name))) + 1;
        ASSERT_GE(row, 1);
        if (c.pick == Pick::WholeRow) {
            grid->SelectRow(row);
        } else {
            grid->SetRow(row);
            grid->SetCol(2);
        }
        QTest::keyClicks(find.FilterEdit(0), QString::fromLatin1(c.filter));
        EXPECT_EQ(grid->HasCurrentRow(), c.row > 0);
        // GetRow is asked only when the case expects a current row; otherwise both sides are 0.
        EXPECT_EQ(c.row > 0 ? grid->GetRow() : 0, c.row);
        EXPECT_EQ(c.row > 0 ? grid->GetTextMatrix(grid->GetRow(), 1) : QString(),
                  c.row > 0 ? QString::fromLatin1(c.name) : QString());
        EXPECT_EQ(highlighted(), c.highlight);
        for (int col = 0; col < grid->GetCols(); ++col)
            EXPECT_TRUE(grid->GetCellFontBoldAt(0, col)) << col;
        // A widget that already has the focus gets no focus-in event from setFocus, so the focus
        // first moves away from the grid.
        before.setFocus();
        grid->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(grid->HasCurrentRow(), c.row > 0);
        EXPECT_EQ(highlighted(), c.highlight);
    }
    // The pick a filter hid stays lost when the filter is cleared.
    find.FilterEdit(0)->clear();
    EXPECT_EQ(shown(1).size(), 4);
    EXPECT_FALSE(grid->HasCurrentRow());
    EXPECT_EQ(highlighted(), "");
}

TEST_F(GridFind, InPlaceFilterRemovesRowsThatDoNotMatch)
{
    CGridFind find;
    find.AttachGridInPlace(&page, grid, 0);
    QSignalSpy changed(&find, &CGridFind::FilterChanged);
    QTest::keyClicks(find.FilterEdit(0), QStringLiteral("B"));
    EXPECT_EQ(changed.count(), 1);
    // The grid is cut to its header and refilled by the caller, as the owner of an in-place filter
    // does; FilterGridRows then drops the free record's row, whose empty name has no "b".
    grid->SetRows(1);
    for (const QString& name : kNames)
        grid->AddItem(QStringLiteral("0\t") + name);
    find.FilterGridRows();
    EXPECT_EQ(shown(1), QStringList({"xAbc", "Bob", "a b", "Fab"}));
}

TEST_F(GridFind, PickListsOfferOnlyRecordsNotYetChosen)
{
    QLineEdit filter(&page);
    QListWidget result, chosen;
    auto* taken = new QListWidgetItem(QStringLiteral("Bob"), &chosen);
    // The item data is the record number counted from 1, so 2 marks Bob as taken.
    taken->setData(Qt::UserRole, 2);
    CGridFind find;
    // Column 1 is redirected to source's column 2, so the list gets record numbers where the grid
    // got call ids.
    find.AttachList(&page, &filter, &result, &chosen, 2, kNames.size(),
                    [](int r, int c, QString* t) { source(r, c == 1 ? 2 : 0, t); });
    QTest::keyClicks(&filter, QStringLiteral("B"));
    ASSERT_EQ(result.count(), 3);
    EXPECT_EQ(result.item(0)->text(), "xAbc");
    EXPECT_EQ(result.item(2)->data(Qt::UserRole).toInt(), 5);

    // Two record kinds: the second kind's item data is offset, and only sub-types 18, 20, 50
    // and 52 carry it.
    CGridFind find3;
    // 0x2001 is number 1 of the second kind, so number 1 of the first kind is still offered and
    // only 0x2002 remains of the second.
    taken->setData(Qt::UserRole, 0x2001);
    find3.AttachList3(&page, &filter, &result, &chosen, 2, 2, 0,
                      [](int, int r, int c, QString* t) { source(r, c == 1 ? 2 : 0, t); });
    struct {
        uint8_t subType;
        QList<int> data;
    } cases[] = {{18, {1, 2, 0x2002}}, {52, {1, 2, 0x2002}}, {19, {1, 2}}};
    for (const auto& c : cases) {
        g_byRadioSubType = c.subType;
        filter.clear();
        // From the second case on the filter is already empty and clear() changes nothing, so this
        // call makes the list follow the new sub-type.
        find3.Refresh();
        QList<int> data;
        for (int i = 0; i < result.count(); ++i)
            data << result.item(i)->data(Qt::UserRole).toInt();
        EXPECT_EQ(data, c.data) << int(c.subType);
    }
}

TEST(MemDC, FillsTheAreaWithTheBackgroundFirst)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The area covers x 5 to 14. The inner scope ends the CMemDC before the pixels are read.
        CMemDC dc(&image, QRect(5, 0, 10, 10), QColor(0xF1, 0xF1, 0xF1));
        dc.fillRect(QRect(0, 0, 20, 2), Qt::black); // clipped to the area
    }
    EXPECT_EQ(image.pixel(0, 5) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(6, 5) & 0xFFFFFF, 0xF1F1F1u);
    EXPECT_EQ(image.pixel(6, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
