/*
 * Exercises the frame's navigation tree for repeater documents: opening pages from nodes and
 * commands, and adding, deleting, renaming and activating channels. The fixture puts a small
 * document into the global repeater data and rebuilds the tree from it, after which tests click
 * items or call the frame's handlers directly. Results are read back from three places that must
 * agree: the tree items, the open page windows and g_RepeaterData. Channel items and their pages
 * share one code, 10 plus the channel index, so a deletion shifts codes as well as indexes. Two
 * tests go further, to group-list pages of another model and to texts in both languages.
 */
#include "core/app/documentstate.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/link/fakesysfs.h"
#include "core/repeater/repeaterdata.h"
#include "core/repeaterpages/repeaternetwork.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/navtreeview.h"
#include "gui/frame/pagetable.h"
#include "gui/pages/formpage.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/placeholderpage.h"
#include "gui/pages/repeater/chnfrq.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

namespace {

class RepeaterTreeFrame : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        // A fatal failure in the base SetUp() returns only from that function, so it has to be
        // checked here before a frame is built on a half-made setup.
        if (HasFatalFailure())
            return;
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
        createFrame();
        // Stands in for the question box: the text is recorded and m_answer is read at the time of
        // the question, so a test can change its answer between two calls.
        m_frame->SetQuestionForTests([this](const QString& question) {
            m_questions << question;
            return m_answer;
        });
        m_frame->show();
        m_tree = m_frame->EditTree();
        ASSERT_NE(m_tree, nullptr);
    }

    // A repeater document with channels "C0".."C<count-1>" of the kinds given (digital when
    // none), the active index, and the tree rebuilt from it.
    void load(int count, int active, std::vector<int> kinds = {})
    {
        QString text = QStringLiteral("[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=%1\n").arg(active);
        for (int n = 0; n < count; ++n)
            text += QStringLiteral("[SECTION_CHN%1]\nchn_name=C%1\ntype=%2\n")
                        .arg(n)
                        .arg(size_t(n) < kinds.size() ? kinds[size_t(n)] : 1);
        // The old document is freed before the global pointer is replaced. The channels must then
        // be read from the new one before the tree is rebuilt, as its items come from them.
        IniDelete(g_pRepeaterIni);
        g_pRepeaterIni = IniLoadText(QStringLiteral("site.ini"), text);
        g_strModelName = QStringLiteral("RQT6210");
        g_nRadioKind = 2;
        g_RepeaterData.ReadAllChannels();
        m_frame->RebuildTreeAndMenu();
    }
    QTreeWidgetItem* item(int code) const { return FindTreeItem(m_tree, code); }
    // Gives null both when no window is open for the code and when its widget is of another class,
    // so one ASSERT_NE covers opening and page type.
    template <class Page> Page* pageAs(int code) const
    {
        QMdiSubWindow* window = m_frame->RepeaterPageWindow(code);
        return window ? qobject_cast<Page*>(window->widget()) : nullptr;
    }
    CPlaceholderPage* page(int code) const { return pageAs<CPlaceholderPage>(code); }
    CChnFrq* channelPage(int code) const { return pageAs<CChnFrq>(code); }
    CFormPage* form(int code) const { return pageAs<CFormPage>(code); }
    QString channelTitle(int code) const
    {
        return channelPage(code)->findChild<QLabel*>(QString::number(CChnFrq::kTitleId))->text();
    }
    // The editor commits on the next turn of the event loop and goes after it.
    static void finishEdit()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int windows() const { return int(m_frame->PageArea()->subWindowList().size()); }
    // The channel items: "code:name:icon kind", bold ones marked with "*".
    QString channelItems() const
    {
        QStringList out;
        const QTreeWidgetItem* list = item(kRepeaterChannelListCode);
        for (int i = 0; list && i < list->childCount(); ++i) {
            const QTreeWidgetItem* c = list->child(i);
            out << QStringLiteral("%1:%2:%3%4")
                       .arg(TreeItemCode(c))
                       .arg(c->text(0))
                       .arg(c->data(0, kNavImageRole).toInt())
                       .arg(c->font(0).bold() ? "*" : "");
        }
        return out.join(u' ');
    }
    void click(QTreeWidgetItem* target, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_NE(target, nullptr);
        // visualItemRect() is in viewport coordinates, so an item scrolled out of sight would put
        // the click outside the viewport.
        m_tree->scrollToItem(target);
        QTest::mouseClick(m_tree->viewport(), button, {}, m_tree->visualItemRect(target).center());
    }

    QTreeWidget* m_tree = nullptr;
    QStringList m_questions;
    bool m_answer = true;
};

} // namespace

TEST_F(RepeaterTreeFrame, ClickOnANodeOpensItsPageOnceAndReloadsItAfterwards)
{
    load(2, 0);
    click(item(3));
    ASSERT_NE(form(3), nullptr);
    EXPECT_EQ(form(3)->PageClass(), "CNetSet");
    EXPECT_EQ(form(3)->windowTitle(), GetLangTextBuffer("netset"));
    EXPECT_EQ(windows(), 1);

    // Coming back to the page loads it again: it shows what changed behind its back.
    auto setBeaconInterval = [](uint32_t seconds) {
        REPEATER_NET_INFO net;
        g_RepeaterData.GetNetSettings(&net);
        net.beacon_interval = seconds;
        g_RepeaterData.SetNetSettings(net);
    };
    click(item(2));
    setBeaconInterval(77);
    click(item(3));
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(m_frame->PageArea()->activeSubWindow(), m_frame->RepeaterPageWindow(3));
    EXPECT_EQ(form(3)->Form().Text(kNetBeaconInterval), "77");
    // The menu command reaches the same window.
    click(item(2));
    setBeaconInterval(78);
    m_frame->OnRepeaterPageCommand(CMainFrame::ID_PAGE_NET_SET);
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(form(3)->Form().Text(kNetBeaconInterval), "78");

    // The encryption node and its command open nothing; a channel opens its page on its channel.
    click(item(5));
    m_frame->OnRepeaterPageCommand(CMainFrame::ID_REPEATER_ENCRYPT);
    EXPECT_EQ(windows(), 2);
    // Code 11 is channel index 1, since channel codes start at 10.
    click(item(11));
    ASSERT_NE(channelPage(11), nullptr);
    EXPECT_EQ(channelPage(11)->PageClass(), "CChnFrq");
    EXPECT_EQ(channelPage(11)->ChannelIndex(), 1);
    EXPECT_EQ(channelPage(11)->ChannelKind(), 1);
    m_frame->OnRepeaterPageCommand(CMainFrame::ID_PAGE_REPEATER_TONE);
    EXPECT_EQ(m_frame->RepeaterToneFrame(), m_frame->RepeaterPageWindow(8));

    // A rebuild ends the repeater pages.
    load(2, 0);
    EXPECT_EQ(windows(), 0);
    EXPECT_EQ(m_frame->RepeaterToneFrame(), nullptr);
}

TEST_F(RepeaterTreeFrame, ThirtyTwoPagesAtMostAndAClosedPageFreesItsSlot)
{
    load(0, 0);
    std::vector<int> codes = {1, 2, 3, 4, 6, 7, 8, 9};
    // Eight fixed codes plus 10 to 33 make 32 pages. Code 5 is left out because it opens no page,
    // and the document has no channels, so channel codes open here without one behind them.
    for (int code = 10; codes.size() < 32; ++code)
        codes.push_back(code);
    for (int code : codes)
        ASSERT_EQ(m_frame->OpenRepeaterPage(code, 0), 0) << code;
    // With the table full, opening one more page returns -1 and adds no window.
    EXPECT_EQ(m_frame->OpenRepeaterPage(40, 0), -1);
    EXPECT_EQ(windows(), 32);
    EXPECT_EQ(m_frame->OpenRepeaterPage(5, 0), -1);
    EXPECT_EQ(m_frame->OpenRepeaterPage(74, 0), -1);
    EXPECT_EQ(m_frame->OpenRepeaterPage(0, 0), -1);

    // Closed by the user: its slot takes the next page, over and over.
    for (int round = 0; round < 3; ++round) {
        // Round 0 closes page 2 and opens 40, round 1 closes 40 and opens 41, round 2 closes 41
        // and opens 42. A slot that was not given back would make the next open fail.
        QMdiSubWindow* window = m_frame->RepeaterPageWindow(round == 0 ? 2 : 40 + round - 1);
        ASSERT_NE(window, nullptr);
        delete window;
        EXPECT_EQ(m_frame->OpenRepeaterPage(40 + round, 0), 0) << round;
    }
    EXPECT_EQ(windows(), 32);
}

// Channels 0 to 5, channel 5 active; channel 3 goes.
TEST_F(RepeaterTreeFrame, DeletingAChannelMovesTheLaterPagesItemsAndActiveIndexDown)
{
    load(6, 5);
    for (int code : {13, 14, 15})
        ASSERT_EQ(m_frame->OpenRepeaterPage(code, 0), 0);
    // The page objects are remembered so the test can tell pages that moved to a new code from
    // pages closed and made again.
    CChnFrq* four = channelPage(14);
    CChnFrq* five = channelPage(15);
    m_tree->setCurrentItem(item(13));
    m_frame->OnTreeMenuCommand(ID_TREE_DELETE_CHANNEL);

    // Channel 3 is not the active one, so it goes without a question.
    EXPECT_TRUE(m_questions.isEmpty());
    // The active channel keeps its identity, not its number: C5 was index 5 and is index 4 after
    // the gap closes.
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 4);
    EXPECT_EQ(channelItems(), "10:C0:2 11:C1:2 12:C2:2 13:C4:2 14:C5:5*");
    // C4's page is the same object, now found under 13 instead of 14, and C5's moved from 15 to
    // 14. Both must also report the lower channel index, or they would edit the wrong channel.
    EXPECT_EQ(channelPage(13), four);
    EXPECT_EQ(channelPage(14), five);
    EXPECT_EQ(channelPage(15), nullptr);
    EXPECT_EQ(four->ChannelIndex(), 3);
    EXPECT_EQ(five->ChannelIndex(), 4);
    EXPECT_TRUE(channelTitle(13).startsWith("C4"));
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(g_RepeaterChannels[3].Name(), "C4");
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 5);
}

// Channels 0 to 2, channel 0 active.
TEST_F(RepeaterTreeFrame, DeletingTheActiveChannelAsksAndThenActivatesTheFirst)
{
    load(3, 0);
    m_answer = false;
    // Answering no must leave the items, the mark and the channel count as they were.
    m_frame->OnDeleteRepeaterChannel(item(10));
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0], GetLangTextBuffer("pactive"));
    EXPECT_EQ(channelItems(), "10:C0:5* 11:C1:2 12:C2:2");
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 3);

    m_answer = true;
    m_frame->OnDeleteRepeaterChannel(item(10));
    EXPECT_EQ(m_questions.size(), 2);
    // C1 slides into index 0 and takes the mark, and its page is open under code 10 although the
    // test opened none.
    EXPECT_EQ(channelItems(), "10:C1:5* 11:C2:2");
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 0);
    ASSERT_NE(channelPage(10), nullptr);
    EXPECT_EQ(channelPage(10)->ChannelIndex(), 0);

    // Page nodes are no channels and nothing at all is no item.
    m_frame->OnDeleteRepeaterChannel(item(3));
    m_frame->OnDeleteRepeaterChannel(nullptr);
    EXPECT_NE(item(3), nullptr);
    EXPECT_EQ(g_RepeaterData.GetChannelCount(), 2);
}

TEST_F(RepeaterTreeFrame, FirstChannelAddedBecomesActiveAndActivationMovesTheMark)
{
    load(0, 0);
    m_tree->setCurrentItem(item(kRepeaterChannelListCode));
    m_frame->OnTreeMenuCommand(ID_TREE_ADD_DIGITAL_CHANNEL);
    // With no other channel to be active, the new one takes index 0, the bold mark and the
    // highlighted icon.
    EXPECT_EQ(channelItems(), "10:Channel 1:5*");
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 0);
    EXPECT_EQ(item(10)->data(0, kNavIconFileRole).toString(), "pic/digital_chn_hl.ico");
    ASSERT_NE(channelPage(10), nullptr);
    EXPECT_EQ(channelPage(10)->ChannelKind(), 1);

    m_frame->OnTreeMenuCommand(ID_TREE_ADD_ANALOG_CHANNEL); // on the new channel item
    m_tree->setCurrentItem(item(kRepeaterChannelListCode));
    m_frame->OnTreeMenuCommand(ID_TREE_ADD_MIXED_CHANNEL);
    // Adding works from a channel item as well as from the list, and later channels leave the mark
    // where it is. Icon numbers are not channel kinds: the analog channel has icon 1 but kind 2,
    // the digital one icon 2 but kind 1.
    EXPECT_EQ(channelItems(), "10:Channel 1:5* 11:Channel 2:1 12:Channel 3:3");
    EXPECT_EQ(m_tree->currentItem(), item(12));
    EXPECT_TRUE(item(12)->isSelected());
    EXPECT_EQ(channelPage(11)->ChannelKind(), 2);

    m_frame->OnActivateRepeaterChannel(item(12));
    // The mark leaves channel 1, whose icon falls from 5 to 2, and channel 3 goes from 3 to 6.
    // Activating the same channel again changes nothing.
    EXPECT_EQ(channelItems(), "10:Channel 1:2 11:Channel 2:1 12:Channel 3:6*");
    EXPECT_EQ(item(10)->data(0, kNavIconFileRole).toString(), "pic/digital_chn_def.ico");
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 2);
    m_frame->OnActivateRepeaterChannel(item(12));
    EXPECT_EQ(channelItems(), "10:Channel 1:2 11:Channel 2:1 12:Channel 3:6*");

    // Only a channel can be made active.
    m_frame->OnActivateRepeaterChannel(item(3));
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 2);
    EXPECT_FALSE(item(3)->font(0).bold());
}

TEST_F(RepeaterTreeFrame, RenameKeepsChannelNamesUnique)
{
    load(3, 0);
    ASSERT_EQ(m_frame->OpenRepeaterPage(11, 0), 0);
    ASSERT_EQ(m_frame->OpenRepeaterPage(9, 0), 0);
    ASSERT_EQ(m_frame->OpenRepeaterPage(12, 0), 0);

    // A channel's own name is no duplicate, so it passes without a message; C2 belongs to another
    // channel and is refused with one, leaving the label at C1.
    m_frame->OnTreeEndLabelEdit(item(11), QStringLiteral("C1"));
    EXPECT_TRUE(m_messages.isEmpty());
    m_frame->OnTreeEndLabelEdit(item(11), QStringLiteral("C2"));
    EXPECT_EQ(m_messages, QStringList{GetLangTextBuffer("chnexist")});
    EXPECT_EQ(item(11)->text(0), "C1");
    // An empty name is dropped too, without adding to the messages, as the count of one at the end
    // confirms.
    m_frame->OnTreeEndLabelEdit(item(11), QString());
    EXPECT_EQ(item(11)->text(0), "C1");

    // Through the tree's own editor, which takes at most 16 characters.
    m_tree->setCurrentItem(item(11));
    m_frame->OnTreeMenuCommand(ID_TREE_RENAME_CHANNEL);
    // The tree places its item editor inside the viewport, so it is looked up there.
    auto* editor = m_tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 16);
    editor->setText(QStringLiteral("Hill"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The new name is not in the tree or the data until the editor has committed, and the editor
    // must be gone before the next search for a QLineEdit, which could otherwise find the old one.
    finishEdit();
    EXPECT_EQ(item(11)->text(0), "Hill");
    EXPECT_EQ(g_RepeaterChannels[1].Name(), "Hill");
    EXPECT_EQ(g_RepeaterData.FindChannel(QStringLiteral("Hill")), 1);
    EXPECT_TRUE(channelTitle(11).startsWith("Hill")); // the own-name rename reloaded it too
    // The channel list, open behind them, shows the new name.
    auto* list = qobject_cast<CGridPage*>(m_frame->RepeaterPageWindow(9)->widget());
    ASSERT_NE(list, nullptr);
    // Channel index 1 stands in row 2 of the list.
    EXPECT_EQ(list->Grid()->GetTextMatrix(2, 1), "Hill");
    EXPECT_TRUE(channelTitle(12).startsWith("C2"));

    // A page node can be edited, but keeps its label and changes no channel.
    const QString label = item(3)->text(0);
    m_tree->editItem(item(3));
    editor = m_tree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("C0"));
    QTest::keyClick(editor, Qt::Key_Return);
    finishEdit();
    EXPECT_EQ(item(3)->text(0), label);
    // The page node was given C0, a channel's name, yet that channel is still found at index 0 and
    // no second duplicate message appears.
    EXPECT_EQ(g_RepeaterData.FindChannel(QStringLiteral("C0")), 0);
    EXPECT_EQ(m_messages.size(), 1);
}

// A click on the selected channel opens its label editor; closed with the name unchanged, it leaves
// nothing to save.
TEST_F(RepeaterTreeFrame, ALabelEditorClosedUnchangedLeavesTheDocumentClean)
{
    load(3, 0);
    // Loading may leave the flag set, so it is cleared first; after that a change can come only
    // from the label edit.
    SetDocumentModified(false);
    m_frame->OnTreeEndLabelEdit(item(11), item(11)->text(0));
    EXPECT_FALSE(DocumentModified());
    m_frame->OnTreeEndLabelEdit(item(11), QStringLiteral("Hill"));
    EXPECT_TRUE(DocumentModified());
}

TEST_F(RepeaterTreeFrame, RightClickOffersTheChannelMenuOnChannelsAndTheirList)
{
    load(2, 0);
    QStringList shown;
    QMenu* last = nullptr;
    // The hook receives the menu in place of a user. It notes each entry by object name, writes a
    // submenu as its text with the inner names in brackets, and triggers 33804 where the menu has
    // it.
    m_frame->SetTreeMenuHookForTests([&](QMenu* menu) {
        last = menu;
        QStringList entries;
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                QStringList sub;
                for (QAction* inner : action->menu()->actions())
                    sub << inner->objectName();
                entries << action->text() + QStringLiteral("[") + sub.join(u',') + QStringLiteral("]");
            } else {
                entries << action->objectName();
            }
        }
        shown << entries.join(u' ');
        // The chosen command reaches the frame for the item right-clicked.
        if (QAction* activate = menu->findChild<QAction*>(QStringLiteral("33804")))
            activate->trigger();
    });
    // Calls the handler with the item's centre in viewport coordinates, after scrolling it into
    // view, as the handler finds the item by position.
    const auto rightClick = [&](int code) {
        m_tree->scrollToItem(item(code));
        m_frame->OnTreeContextMenu(m_tree->visualItemRect(item(code)).center());
    };

    rightClick(kRepeaterChannelListCode);
    rightClick(11);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], GetLangTextBuffer("addchn") + "[33785,33786,33787]");
    EXPECT_EQ(shown[1], "33788 33789 33804");
    EXPECT_NE(last, nullptr);
    // Channel 0 was active after loading, so index 1 shows that the triggered entry acted on the
    // item under the pointer and not on the earlier selection.
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 1);
    EXPECT_EQ(m_tree->currentItem(), item(11));

    // The root and the pages: selected, no menu.
    for (int code : {1, 4}) {
        rightClick(code);
        EXPECT_EQ(m_tree->currentItem(), item(code));
    }
    // A point near the bottom edge, below the items, hits nothing: no menu is built and the
    // selection stays on item 4.
    m_frame->OnTreeContextMenu(QPoint(5, m_tree->viewport()->height() - 2));
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(m_tree->currentItem(), item(4));
}

// A group-list command on another region or kind reopens its page there, after storing what it
// shows; on the one the page shows, it brings the page back as it is.
TEST_F(RepeaterTreeFrame, GroupListCommandsSelectTheirRegionAndReopenThePage)
{
    g_strModelName = QStringLiteral("VR615");
    g_byRadioSubType = 18;
    m_frame->RebuildTreeAndMenu();
    // Steps run in order and each starts from the page the last one left. The second finds region
    // 1 open and asks for 0, so one selection is saved and the window replaced; the third asks for
    // 0 again and keeps it. The fifth is the first use of the other page class, so there is
    // nothing to save.
    struct {
        int command;
        const char* pageClass;
        int region, kind;
        int saves;     // selections stored before the window was reopened
        bool reopened; // a new window, the one before gone
    } steps[] = {
        {33000, "CDigitalRxGroupListFrm", 1, 0, 0, true},
        {32930, "CDigitalRxGroupListFrm", 0, 0, 1, true},
        {32930, "CDigitalRxGroupListFrm", 0, 0, 0, false},
        {34010, "CDigitalRxGroupListFrm", 2, 0, 1, true},
        {34011, "CPdtContactClusterListFrm", 2, 2, 0, true},
        {32931, "CPdtContactClusterListFrm", 2, 1, 1, true},
        {32931, "CPdtContactClusterListFrm", 2, 1, 0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        const int slot = PageSlotOf(QLatin1String(s.pageClass));
        int saves = 0;
        QMetaObject::Connection counting;
        // The counter must be connected before the command, because the open page sends the signal
        // while it is being replaced. On a first opening there is no page to connect to.
        if (QMdiSubWindow* open = m_frame->PageWindow(slot))
            counting = QObject::connect(qobject_cast<CPlaceholderPage*>(open->widget()),
                                        &CPlaceholderPage::regionSelectionSaved, [&saves] { ++saves; });
        // QPointer turns null when its window is deleted, which tells a replaced window from a
        // kept one. It starts null on a first opening, so that step passes as reopened too.
        QPointer<QMdiSubWindow> before = m_frame->PageWindow(slot);
        QMdiSubWindow* window = m_frame->OnPageCommand(s.command);
        // The lambda holds a reference to this round's counter, so a page that stays open must not
        // keep the connection into the next round.
        QObject::disconnect(counting);
        ASSERT_NE(window, nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(saves, s.saves);
        if (s.reopened)
            EXPECT_TRUE(before.isNull());
        else
            EXPECT_EQ(before.data(), window);
        EXPECT_EQ(m_frame->PageWindow(slot), window);
        auto* page = qobject_cast<CPlaceholderPage*>(window->widget());
        ASSERT_NE(page, nullptr);
        // The two classes use Region() differently: the first reports the region, the second the
        // kind, so 34011 expects 2 and 32931 expects 1. Comparing with std::string compares the
        // characters, not the pointers.
        EXPECT_EQ(page->Region(), s.pageClass == std::string("CDigitalRxGroupListFrm") ? s.region : s.kind);
    }
    EXPECT_EQ(windows(), 2);
}

// A new repeater document names its two channels in the user's language, so the tree and the
// channel pages show them in it; a name a document holds stays as it is.
TEST_F(RepeaterTreeFrame, ANewDocumentNamesItsChannelsInTheUsersLanguage)
{
    const struct {
        int language, langBase;
        const char* first;
        const char* second;
    } cases[] = {{0, 100000, "信道1", "信道2"}, {1, 200000, "Channel 1", "Channel 2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The language must be loaded before the document is made, since the channel names are
        // taken from it at that moment and then belong to the document.
        ASSERT_TRUE(LoadLangFile(c.language));
        g_nLangBase = c.langBase;
        g_strModelName = QStringLiteral("RQT6210");
        g_nRadioKind = 2;
        // With no file name to read from, the reload makes a new document instead of opening one.
        g_strFileName.clear();
        m_frame->ReloadRepeaterDocument();
        m_frame->RebuildTreeAndMenu();
        ASSERT_NE(item(kRepeaterChannelCode), nullptr);
        EXPECT_EQ(item(kRepeaterChannelCode)->text(0), QString::fromUtf8(c.first));
        EXPECT_EQ(item(kRepeaterChannelCode + 1)->text(0), QString::fromUtf8(c.second));
        m_frame->OpenRepeaterPage(kRepeaterChannelCode + 1, 2);
        ASSERT_NE(channelPage(kRepeaterChannelCode + 1), nullptr);
        EXPECT_TRUE(channelTitle(kRepeaterChannelCode + 1).startsWith(QString::fromUtf8(c.second)));
        // Closes the channel page so the next language starts without windows from this one.
        m_frame->OnWindowCloseAll();
    }
    load(1, 0);
    EXPECT_EQ(item(kRepeaterChannelCode)->text(0), QStringLiteral("C0"));
}

TEST_F(RepeaterTreeFrame, EveryLabelAndMenuTextIsShippedInBothLanguages)
{
    for (int language : {0, 1}) {
        ASSERT_TRUE(LoadLangFile(language));
        for (int set : {0, 1, 2}) {
            g_nSignalSystem = set;
            load(1, 0);
            QStringList labels;
            for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
                labels << (*it)->text(0);
            EXPECT_EQ(labels.size(), 10);
            // A text absent from the language file would show up as an empty label, and a null
            // QString compares equal to an empty one.
            EXPECT_FALSE(labels.contains(QString())) << language << " " << set;
        }
        EXPECT_NE(m_tree->topLevelItem(0)->text(0), GetLangTextBuffer("rq410"));
        for (int code : {kRepeaterChannelListCode, kRepeaterChannelCode}) {
            // Created without a parent, so the test owns the menu and frees it.
            std::unique_ptr<QMenu> menu(CreateTreeMenu(code, nullptr));
            ASSERT_NE(menu, nullptr);
            QList<QAction*> entries = menu->actions();
            // The first entry of the list's menu is a submenu; its actions are added to the list
            // so their texts are checked as well.
            if (QMenu* add = entries.front()->menu())
                entries += add->actions();
            for (QAction* action : entries)
                EXPECT_FALSE(action->text().isEmpty())
                    << language << " " << action->objectName().toStdString();
        }
        const int added = g_RepeaterData.AddChannel(1);
        // A negative result would be used as an array index in the next check, so the test stops
        // here if no channel was added.
        ASSERT_GE(added, 0);
        EXPECT_FALSE(g_RepeaterChannels[added].Name().startsWith(QStringLiteral("Channe l")));
    }
}
