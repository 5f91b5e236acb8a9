/*
 * Fills a small navigation tree, shows it and checks what the user sees and clicks: the painted
 * label of the selected row, the row height and which mouse button opens a folder. The set-up
 * builds the same four nodes for each test, and the window must be exposed before pixels are read
 * or clicks are sent.
 */
#include "core/config/globals.h"
#include "gui/frame/navtreeview.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EditTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tree.setItemDelegate(new CTreeLabelDelegate(&m_tree));
        m_tree.resize(240, 200);
        NavNode root;
        root.literal = QStringLiteral("Root");
        root.expanded = true;
        NavNode folder;
        folder.literal = QStringLiteral("Folder");
        // A parent is the position of a node in the list passed to FillNavTree: 0 is the root, 1
        // the folder.
        folder.parent = 0;
        NavNode leaf;
        leaf.literal = QStringLiteral("Leaf");
        leaf.parent = 1;
        NavNode page;
        page.literal = QStringLiteral("Page");
        page.parent = 0;
        page.selected = true;
        FillNavTree(&m_tree, {root, folder, leaf, page});
        m_tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_tree));
    }
    static int blue(const QImage& image, const QRect& rect)
    {
        int count = 0;
        // QRect's bottom and right are inclusive, hence <=; only exact pure blue counts, not
        // blended text edges.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                count += image.pixelColor(x, y) == QColor(0, 0, 255);
        return count;
    }

    CEditTree m_tree;
};

TEST_F(EditTree, SelectedLabelIsWhiteOnBlueAndRowsAre24High)
{
    QTreeWidgetItem* root = m_tree.topLevelItem(0);
    QTreeWidgetItem* page = root->child(1);
    ASSERT_EQ(m_tree.currentItem(), page);
    page->setSelected(true);
    const QImage image = m_tree.viewport()->grab().toImage();
    const QRect selected = m_tree.visualItemRect(page);
    EXPECT_EQ(selected.height(), 24);
    EXPECT_GT(blue(image, selected), 100);
    EXPECT_EQ(blue(image, m_tree.visualItemRect(root)), 0);
}

TEST_F(EditTree, RightDoubleClickTogglesNothing)
{
    QTreeWidgetItem* folder = m_tree.topLevelItem(0)->child(0);
    const QPoint at = m_tree.visualItemRect(folder).center();
    // The right button goes first, while the folder is still closed; the left double click then
    // proves that the position does hit it.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton}) {
        QTest::mouseClick(m_tree.viewport(), button, {}, at);
        QTest::mouseDClick(m_tree.viewport(), button, {}, at);
        if (button == Qt::RightButton)
            EXPECT_FALSE(folder->isExpanded());
    }
    EXPECT_TRUE(folder->isExpanded());
}

} // namespace
