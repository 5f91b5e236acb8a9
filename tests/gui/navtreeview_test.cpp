/*
 * Checks the path from a navigation tree item to an open page window, and the table that maps a
 * command number to a page class. The fixture sets the model globals, has the frame rebuild its
 * tree, and finds items by the text number stored in their data, so the lookups do not depend on
 * the label language. Clicks and direct commands both lead to windows that the frame keeps by page
 * slot, which is how the tests tell a reused window from a new one. The table test calls the
 * lookup directly and needs no frame.
 */
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/navtreeview.h"
#include "gui/frame/pagetable.h"
#include "gui/pages/placeholderpage.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Shows a real frame, because the clicks are mouse events placed by on-screen item rectangles. The
// tree pointer is looked up once in SetUp and used across rebuilds, while items are looked up
// again after each rebuild.
class NavTreeFrame : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        // A fatal assertion returns only from the function it stands in, so a failure in the base
        // SetUp has to be tested here before the frame is created.
        if (HasFatalFailure())
            return;
        createFrame();
        m_frame->show();
        m_tree = m_frame->findChild<QTreeWidget*>(QStringLiteral("EditTree"));
        ASSERT_NE(m_tree, nullptr);
    }

    // The rebuild call takes no arguments; the model, subtype and signal system go in through
    // globals, so they must be set first.
    void rebuild(const char* model, int subType, int signalSystem)
    {
        g_strModelName = QLatin1String(model);
        g_byRadioSubType = uint8_t(subType);
        g_nSignalSystem = signalSystem;
        m_frame->RebuildTreeAndMenu();
    }
    // The item reached by the labels' text numbers from the root.
    QTreeWidgetItem* item(std::initializer_list<int> path) const
    {
        // Descends one level per number: {1705, 997} finds the root's child 1705, then that
        // child's child 997. A number that is not found makes the result null, and the remaining
        // steps keep it null. An empty path gives the root.
        QTreeWidgetItem* at = m_tree->topLevelItem(0);
        for (int number : path) {
            QTreeWidgetItem* next = nullptr;
            // The first matching child wins, since the loop ends as soon as next is set.
            for (int i = 0; at && i < at->childCount() && !next; ++i)
                if (at->child(i)->data(0, kNavTextRole).toInt() == number)
                    next = at->child(i);
            at = next;
        }
        return at;
    }
    void click(QTreeWidgetItem* target)
    {
        ASSERT_NE(target, nullptr);
        // An item under a collapsed parent has no visual rectangle, so every ancestor is expanded
        // before the position is asked for.
        for (QTreeWidgetItem* p = target->parent(); p; p = p->parent())
            p->setExpanded(true);
        m_tree->scrollToItem(target);
        const QRect rect = m_tree->visualItemRect(target);
        ASSERT_FALSE(rect.isEmpty());
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the tree widget itself.
        QTest::mouseClick(m_tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QStringList openPages() const
    {
        QStringList names;
        for (QMdiSubWindow* w : m_frame->PageArea()->subWindowList())
            if (w->isVisible() || !w->isHidden())
                names << (w->widget() ? w->widget()->objectName() : QString());
        return names;
    }

    QTreeWidget* m_tree = nullptr;
};

} // namespace

TEST_F(NavTreeFrame, RebuildFollowsTheModel)
{
    rebuild("VR615", 2, 4);
    ASSERT_EQ(m_tree->topLevelItemCount(), 1);
    EXPECT_EQ(m_tree->topLevelItem(0)->text(0), theUf.LoadLangString(677));
    EXPECT_EQ(m_tree->currentItem(), m_tree->topLevelItem(0));
    EXPECT_TRUE(m_tree->topLevelItem(0)->isExpanded());
    ASSERT_NE(item({1705, 997}), nullptr);
    EXPECT_EQ(item({1705, 997})->text(0), QStringLiteral("Audio"));

    rebuild("VR415", 52, 0);
    ASSERT_EQ(m_tree->topLevelItemCount(), 1);
    EXPECT_NE(item({6676, 6628, 6697}), nullptr);
    EXPECT_EQ(item({1705, 1487}), nullptr);

    // The repeater's tree carries type codes, not page commands.
    rebuild("RQT6210", 0, 0);
    ASSERT_EQ(m_tree->topLevelItemCount(), 1);
    EXPECT_EQ(TreeItemCode(m_tree->topLevelItem(0)), 1);
    EXPECT_EQ(m_tree->topLevelItem(0)->childCount(), 8);
    EXPECT_EQ(FindNavItem(m_tree, 32782), nullptr);
}

// A click sends the item's command: one window per page class, a folder opens nothing.
TEST_F(NavTreeFrame, ClickOpensOneWindowPerPageClass)
{
    struct Case {
        const char* model;
        int subType;
        std::initializer_list<int> path;
        const char* pageClass;
    };
    // Path {1662} appears with two models on purpose: the same tree entry opens CMenuFrm for VR405
    // and CMenuHuxFrm for VR415.
    const Case cases[] = {
        {"VR405", 0, {1705, 997}, "CGenAudioFrm"},
        {"VR405", 0, {1662}, "CMenuFrm"},
        {"VR415", 0, {1662}, "CMenuHuxFrm"},
        {"VB520", 0, {1661, 1500}, "CKeySetButtonMobileFrm"},
        {"VR415", 18, {6510, 6511, 1155}, "CPdtBaseGpsFrm"},
        {"VR415", 52, {7001, 6520}, "CMptHuntFlexChFrm"},
    };
    for (const Case& c : cases) {
        // Each case starts with no page windows; otherwise the count of one at the end of the loop
        // would include pages of earlier cases.
        m_frame->OnWindowCloseAll();
        QCoreApplication::processEvents();
        rebuild(c.model, c.subType, 0);
        QTreeWidgetItem* target = nullptr;
        target = m_tree->topLevelItem(0);
        for (int number : c.path) {
            QTreeWidgetItem* next = nullptr;
            for (int i = 0; target && i < target->childCount() && !next; ++i)
                if (target->child(i)->data(0, kNavTextRole).toInt() == number)
                    next = target->child(i);
            target = next;
        }
        click(target);
        const int slot = PageSlotOf(QLatin1String(c.pageClass));
        ASSERT_NE(m_frame->PageWindow(slot), nullptr) << c.model << " " << c.pageClass;
        auto* page = qobject_cast<CPlaceholderPage*>(m_frame->PageWindow(slot)->widget());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->PageClass(), QLatin1String(c.pageClass));
        EXPECT_EQ(page->windowTitle(), target->text(0));
        EXPECT_FALSE(page->windowTitle().isEmpty());
        // A second click activates the same window.
        QMdiSubWindow* first = m_frame->PageWindow(slot);
        click(target);
        // The same pointer shows that the window was reused, and the count of one below shows that
        // no extra window appeared beside it.
        EXPECT_EQ(m_frame->PageWindow(slot), first);
        EXPECT_EQ(m_frame->PageArea()->subWindowList().size(), 1) << c.pageClass;
    }

    // A folder sends nothing.
    m_frame->OnWindowCloseAll();
    QCoreApplication::processEvents();
    rebuild("VR405", 0, 0);
    click(item({1705}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_frame->PageArea()->subWindowList().isEmpty());
}

TEST_F(NavTreeFrame, MenuAndTreeShareTheWindowAndCloseAllEndsThem)
{
    rebuild("VR405", 0, 4);
    g_nSignalSystem = 4;
    QMdiSubWindow* menu = m_frame->OnPageCommand(32916);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(m_frame->OnPageCommand(32785), menu); // second id of the same page
    ASSERT_NE(m_frame->OnPageCommand(33019), nullptr);
    ASSERT_NE(m_frame->OnPageCommand(32906), nullptr);
    EXPECT_EQ(m_frame->OnPageCommand(12345), nullptr);
    // Five commands leave three windows: 32916 and 32785 share one, 33019 and 32906 add one each,
    // and the unknown 12345 opens nothing.
    EXPECT_EQ(m_frame->PageArea()->subWindowList().size(), 3);
    EXPECT_EQ(m_frame->PageWindow(PageSlotOf(QStringLiteral("CDtmfSystemFrm")))->widget()->windowTitle(),
              theUf.LoadLangString(2816));

    // A group-list command brings its open page back on the region it shows, and reopens it on
    // another.
    QMdiSubWindow* groups = m_frame->OnPageCommand(32930);
    ASSERT_NE(groups, nullptr);
    // A QPointer turns null when its object is destroyed, so it can show that the old window is
    // gone without touching freed memory.
    QPointer<QMdiSubWindow> watch(groups);
    EXPECT_EQ(m_frame->OnPageCommand(32930), groups);
    m_frame->OnPageCommand(33000);
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletes when called outside an event loop, so they
    // are sent explicitly; without this the closed window could still exist at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_NE(m_frame->PageWindow(PageSlotOf(QStringLiteral("CDigitalRxGroupListFrm"))), nullptr);

    m_frame->OnWindowCloseAll();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_frame->PageArea()->subWindowList().isEmpty());
    EXPECT_EQ(m_frame->PageWindow(PageSlotOf(QStringLiteral("CMenuFrm"))), nullptr);
}

TEST(PageTable, ChoicesAndSlots)
{
    // One lookup with its inputs and expected result. A region of -1 means the command carries
    // none, and an empty class means the command is unknown.
    struct Case {
        int command;
        const char* model;
        int signalSystem;
        bool pdt;
        bool zheJiang;
        const char* pageClass;
        int region;
    };
    const Case cases[] = {
        {32916, "VR415", 0, false, false, "CMenuHuxFrm", -1},
        {32916, "VR405", 0, false, false, "CMenuFrm", -1},
        {32785, "QJ205F", 0, false, false, "CMenuHuxFrm", -1},
        {32921, "VB550(Z)", 0, false, false, "CKeySetButtonMobileFrm", -1},
        {32921, "VR405", 0, false, false, "CKeySetButtonFrm", -1},
        {32987, "WB510K", 0, false, false, "CPdtBaseMobileKeyFrm", -1},
        {32928, "VR405", 0, true, false, "CDigitalPdtContactFrm", -1},
        {32928, "VR405", 0, false, false, "CDigitalContactFrm", -1},
        {32992, "VR405", 0, false, true, "CPdtNetZheJiangFrm", -1},
        {32992, "VR405", 0, false, false, "CPdtNetFrm", -1},
        {33019, "VR405", 2, false, false, "CDtmfSystem5TFrm", -1},
        {32892, "VR405", 4, false, false, "CDtmfSystemFrm", -1},
        {33000, "VR405", 0, false, false, "CDigitalRxGroupListFrm", 1},
        {34011, "VR405", 0, false, false, "CPdtContactClusterListFrm", 2},
        {33965, "VR405", 0, false, false, "CPersonalFrm", -1},
        {12345, "VR405", 0, false, false, "", -1},
    };
    for (const Case& c : cases) {
        PageChoiceInput in;
        in.model = QLatin1String(c.model);
        in.signalSystem = c.signalSystem;
        in.pdtProtocol = c.pdt;
        const bool zheJiang = c.zheJiang;
        // Replaces the marker lookup, so the choice between the two classes of command 32992
        // depends on the case's flag and not on files on disk.
        in.markerExists = [zheJiang](const QString& name) {
            return zheJiang && name == QStringLiteral("ZheJiang.txt");
        };
        const PageTarget t = PageForCommand(c.command, in);
        EXPECT_EQ(t.pageClass.toStdString(), c.pageClass) << c.command;
        EXPECT_EQ(t.region, c.region) << c.command;
        // An unknown command such as 12345 has an empty class and must report slot -1, the same
        // value PageSlotOf gives for an unknown class name.
        EXPECT_EQ(t.slot, t.pageClass.isEmpty() ? -1 : PageSlotOf(t.pageClass));
    }
    // Each class its own slot, the two classes of a choice included.
    EXPECT_NE(PageSlotOf(QStringLiteral("CMenuFrm")), PageSlotOf(QStringLiteral("CMenuHuxFrm")));
    EXPECT_EQ(PageSlotOf(QStringLiteral("CNoSuchFrm")), -1);
}

// The frame goes with pages open, one of them closed but not yet deleted.
TEST_F(NavTreeFrame, FrameGoesWithPagesOpen)
{
    rebuild("VR405", 0, 0);
    ASSERT_NE(m_frame->OnPageCommand(32906), nullptr);
    QMdiSubWindow* closing = m_frame->OnPageCommand(32907);
    ASSERT_NE(closing, nullptr);
    closing->close();
    // No events are processed between the close and this reset, so a deletion posted by the close
    // is still pending when the frame is destroyed.
    m_frame.reset();
}

// A second click on the selected item opens its page again and no editor: a radio's tree items
// are not renamed, so none shows a blank label.
TEST_F(NavTreeFrame, ASecondClickOpensNoEditor)
{
    rebuild("VR405", 0, 0);
    QTreeWidgetItem* target = item({1705, 997});
    ASSERT_NE(target, nullptr);
    const QString label = target->text(0);
    click(target);
    // Waiting past the double-click interval makes the next click a separate single click on an
    // already selected item, the case in which an item view may start editing.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    m_tree->setFocus(); // the page took it; the user's click gives it back first
    ASSERT_EQ(m_tree->currentItem(), target);
    click(target);
    // Qt delays an edit started by such a click by the double-click interval, so an earlier check
    // could miss the editor.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QCoreApplication::processEvents();
    // An item view creates its editors as children of the viewport, so a line edit found there
    // would be a label editor.
    EXPECT_EQ(m_tree->viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(target->text(0), label);
    EXPECT_FALSE(target->flags() & Qt::ItemIsEditable);
}
