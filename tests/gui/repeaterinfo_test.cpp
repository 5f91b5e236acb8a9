/*
 * These tests cover a page that only displays seven device texts and must never alter the
 * document. The first opens it from the navigation tree, tries typing, load and store messages,
 * its button, a page switch and closing, and then compares the document and both modified flags.
 * The second changes the stored texts behind the page and sends WM_ANALOG_CHANNEL_CHANGED, on
 * which the page reads them again, but takes them over only when the set is complete.
 */
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/repeater/repeaterdata.h"
#include "core/repeaterpages/repeaterinfo.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/navtreeview.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/repeaterinfo.h"
#include "repeaterpagefixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// The word Unknown for info_dsp is ordinary text to the page and has to be shown like the rest.
const QString kDocument = QStringLiteral(
    "[SECTION_MODEL]\n[SECTION_COMMON]\ninfo_sn=RP-0042\ninfo_hardware=HW 1.2\ninfo_linux=4.19\n"
    "info_arm=A 3.0.1\ninfo_dsp=Unknown\ninfo_fpag=F 7\ninfo_mac=00:1B:2C:3D:4E:5F\n[SECTION_CHN]\n"
    "active_chn=0\n[SECTION_CHN0]\nchn_name=C0\ntype=1\n");

class RepeaterInfoPage : public RepeaterFrameTest {
protected:
    // Looked up anew on each call, because clicks and closing can change which windows exist. Null
    // means that there is no such window or that it holds another type.
    CRepeaterInfo* page() const
    {
        QMdiSubWindow* window = m_frame->RepeaterPageWindow(1);
        return window ? qobject_cast<CRepeaterInfo*>(window->widget()) : nullptr;
    }
    QString edit(int i) const
    {
        auto* e = qobject_cast<QLineEdit*>(page()->ControlWidget(kRepeaterInfoEdits[i]));
        return e ? e->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(RepeaterInfoPage, OpeningAndClosingLeavesTheDocumentAsItWas)
{
    openFrame(kDocument);
    const QString before = documentText();
    QTreeWidget* tree = m_frame->EditTree();
    QTreeWidgetItem* node = FindTreeItem(tree, 1);
    ASSERT_NE(node, nullptr);
    // An item scrolled out of view has a rectangle outside the viewport, and the click below would
    // miss it.
    tree->scrollToItem(node);
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // tree itself.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->windowTitle(), GetLangTextBuffer("repinfo"));
    const QStringList expected = {"RP-0042", "HW 1.2",           "4.19", "A 3.0.1", "Unknown",
                                  "F 7",     "00:1B:2C:3D:4E:5F"};
    // The expected texts follow the order of kRepeaterInfoEdits, from the serial number at 0 to
    // the network address at 6.
    for (int i = 0; i < kRepeaterDeviceTexts; ++i) {
        EXPECT_EQ(edit(i), expected[i]) << i;
        auto* e = qobject_cast<QLineEdit*>(page()->ControlWidget(kRepeaterInfoEdits[i]));
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isReadOnly());
    }
    auto* label = qobject_cast<QLabel*>(page()->ControlWidget(3439));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), GetLangTextBuffer("sn"));
    auto* mac = qobject_cast<QLabel*>(page()->ControlWidget(3314));
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->text(), "MAC");

    // Typing into a shown value, the frame's load and store messages and the button change nothing.
    auto* first = qobject_cast<QLineEdit*>(page()->ControlWidget(kRepeaterInfoEdits[0]));
    first->setFocus();
    // Keys sent to a read-only edit are dropped, so the X must not appear when the text is checked
    // below.
    QTest::keyClicks(first, "X");
    // 0 asks for a load and 1 for a store. No result address is passed, so the page has to cope
    // with a zero there.
    for (int wParam : {0, 1}) {
        CPageMessageEvent message(WM_UPDATE_PAGE_DATA, wParam, 0);
        QApplication::sendEvent(page(), &message);
    }
    auto* ok = qobject_cast<QPushButton*>(page()->ControlWidget(1066));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The button must leave the page open as well as the document unchanged.
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(edit(0), "RP-0042");

    // Activating another page and coming back writes nothing either.
    QTreeWidgetItem* other = FindTreeItem(tree, 2);
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    // Coming back activates the window already there; a third one would mean that the page had
    // been opened twice.
    EXPECT_EQ(m_frame->PageArea()->subWindowList().size(), 2);

    m_frame->RepeaterPageWindow(1)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame->RepeaterPageWindow(1), nullptr);
    EXPECT_EQ(documentText(), before);
    EXPECT_EQ(g_pRepeaterIni->bModified, 0);
    // The application-wide flag is separate from the document's own, and both have to stay 0.
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(RepeaterInfoPage, ANewReadIsShownOnRequestAndAHalfStoredOneIsNot)
{
    // There are no device keys here, so the edits start empty and texts shown later must come from
    // the data set below.
    openFrame(QStringLiteral("[SECTION_MODEL]\n"));
    m_frame->OpenRepeaterPage(1, 0);
    ASSERT_NE(page(), nullptr);
    for (int i = 0; i < kRepeaterDeviceTexts; ++i)
        EXPECT_EQ(edit(i), QString()) << i;

    // The texts differ from one another, so a mix-up between the first and the last would be seen.
    QString texts[kRepeaterDeviceTexts] = {"S2", "H", "L", "A", "D", "F", "M"};
    ASSERT_TRUE(g_RepeaterData.SetDeviceInfo(texts));
    CPageMessageEvent changed(WM_ANALOG_CHANNEL_CHANGED, 0, 0);
    QApplication::sendEvent(page(), &changed);
    EXPECT_EQ(edit(0), "S2");
    EXPECT_EQ(edit(6), "M");

    // Without the network address the texts are shown all or none: the page keeps what it shows.
    const QString empty, serial = QStringLiteral("S3");
    // Writing the keys singly instead of through SetDeviceInfo produces a half-stored set: a new
    // serial number S3 beside an empty address.
    IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", u"info_sn", &serial, INI_TYPE_STRING);
    IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", u"info_mac", &empty, INI_TYPE_STRING);
    QApplication::sendEvent(page(), &changed);
    // S3 would show here if the page copied the texts one by one.
    EXPECT_EQ(edit(0), "S2");
    EXPECT_EQ(edit(6), "M");
}

TEST_F(RepeaterInfoPage, Screenshots)
{
    if (!ShootPages(kDocument, {1}))
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
}
