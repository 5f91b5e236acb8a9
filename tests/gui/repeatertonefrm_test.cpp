/*
 * Drives the repeater tone page, page 8 of the repeater tree, through its real widgets and
 * compares what the grid shows with what the document holds. A test opens a document text, opens
 * the page, then works tabs, cells and editors the way a user would. Edits pass through two
 * stages: closing a cell editor changes the grid, and storing the page writes the group's keys.
 * The checks therefore look at both the row text and the stored value.
 */
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/repeater/repeaterdata.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/subtabctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/navtreeview.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/repeatertonefrm.h"
#include "loglines.h"
#include "pageinput.h"
#include "repeaterchnfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Stored numbers differ from the shown ones: a tone is kept in tenths, so 885 shows as 88.5, and a
// code is kept in decimal but shown in octal, so 492 = 7*64 + 5*8 + 4 shows as 754.
const QString kDocument = QStringLiteral(
    "[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=0\n[SECTION_CHN0]\nchn_name=C0\ntype=1\n"
    "[SECTION_RXCSSGROUP2]\nRxCSSGroupEnable=1\nRxCSS1Type=1\nRxCSS1Freq=885\nRxCSS2Type=3\nRxCSS2Code=492\n"
    "RxCSS3Type=0\nRxCSS4Type=0\nRxCSS5Type=0\nRxCSS6Type=0\nRxCSS7Type=0\nRxCSS8Type=0\n[SECTION_TAIL]\nx="
    "1\n");

class RepeaterToneFrmPage : public RepeaterPageFixture {
protected:
    CRepeaterToneFrm* page() const { return pageOf<CRepeaterToneFrm>(8); }
    // Hides the fixture's function of the same name, so tests pass the group number as it stands
    // in the section name, counted from 1, while tabs and ShownGroup() count from 0.
    static QString value(int group, const char* key)
    {
        return RepeaterPageFixture::value(QStringLiteral("SECTION_RXCSSGROUP%1").arg(group), key);
    }
    // Joins the type, tone and code cells, so an unused cell leaves two bars touching or a bar at
    // the end.
    QString row(int r) const
    {
        QStringList cells;
        for (int c = 1; c <= 3; ++c)
            cells << page()->Grid()->GetTextMatrix(r, c);
        return cells.join(u'|');
    }
    void chooseType(int r, int type)
    {
        clickCell(page()->Grid(), r, 1);
        ASSERT_TRUE(page()->TypeList()->isVisible());
        const int index = page()->TypeList()->findData(type);
        page()->TypeList()->setCurrentIndex(index);
        // QComboBox sends activated only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand; without it the page would not react to the new type.
        Q_EMIT page()->TypeList()->activated(index);
    }
    QCheckBox* enableBox() const { return page()->findChild<QCheckBox*>(QStringLiteral("1015")); }
};

} // namespace

TEST_F(RepeaterToneFrmPage, OpeningPagingAndClosingLeavesTheDocumentAsItWas)
{
    for (const QString& document : {QStringLiteral("[SECTION_MODEL]\n"), kDocument}) {
        openDocument(document);
        // Taken after loading and before the page exists, so a later difference can come only from
        // the page or the frame.
        const QString before = documentText();
        clickTree(8);
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(page()->windowTitle(), theUf.LoadLangString(4922));
        for (int tab : {1, 2, 0})
            page()->Tabs()->SetActiveTab(tab);
        page()->GoToPage(8);
        page()->JumpTo(QStringLiteral("2"));
        clickTree(1);
        clickTree(8);
        for (int wParam : {0, 1}) {
            CPageMessageEvent message(WM_UPDATE_PAGE_DATA, wParam, 0);
            QApplication::sendEvent(page(), &message);
        }
        EXPECT_TRUE(m_frame->CommitActiveRepeaterPage());
        m_frame->PageArea()->closeAllSubWindows();
        // Closed windows may wait for a deferred delete; delivering it here lets the pages'
        // destructors run before the text is compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(documentText(), before);
        EXPECT_EQ(g_pRepeaterIni->bModified, 0);
    }
}

TEST_F(RepeaterToneFrmPage, GroupsByTypeEnableBoxAndJump)
{
    openDocument(kDocument);
    m_frame->OpenRepeaterPage(8, 0);
    ASSERT_NE(page(), nullptr);
    // Group 1 is empty and its tab grey; group 2 holds a CTCSS tone and an inverted code.
    EXPECT_FALSE(enableBox()->isChecked());
    EXPECT_EQ(row(1), "||");
    EXPECT_FALSE(page()->Tabs()->IsTabEnabled(0));
    EXPECT_TRUE(page()->Tabs()->IsTabEnabled(1));
    page()->Tabs()->SetActiveTab(1);
    EXPECT_EQ(row(1), GetLangTextBuffer("ctcss") + "|88.5|");
    EXPECT_EQ(row(2), GetLangTextBuffer("rcdcss") + "||754");
    EXPECT_EQ(row(3), GetLangTextBuffer("none") + "||");

    // A type for row 3 gives its first tone and is stored at once.
    chooseType(3, 1);
    EXPECT_EQ(row(3), GetLangTextBuffer("ctcss") + "|67.0|");
    // 67.0 is written as 670, with no StoreControls() call in between, unlike the typed values
    // further down.
    EXPECT_EQ(value(2, "RxCSS3Freq"), "670");
    // CTCSS typed out of range is held in 67.0..254.1; the cell of a row without a DCS type
    // moves to the type cell.
    clickCell(page()->Grid(), 3, 2);
    ASSERT_TRUE(page()->CtcssList()->isVisible());
    page()->CtcssList()->setEditText("300");
    page()->CommitEditor();
    EXPECT_EQ(row(3), GetLangTextBuffer("ctcss") + "|254.1|");
    clickCell(page()->Grid(), 3, 3);
    EXPECT_FALSE(page()->DcsList()->isVisible());
    EXPECT_EQ(page()->Grid()->GetCol(), 1);
    clickCell(page()->Grid(), 2, 3);
    ASSERT_TRUE(page()->DcsList()->isVisible());
    page()->DcsList()->setEditText("12x");
    page()->CommitEditor();
    // The unreadable code falls back to 023, which is octal for 2*8 + 3 = 19, the number found in
    // the document after storing.
    EXPECT_EQ(row(2), GetLangTextBuffer("rcdcss") + "||023");
    page()->StoreControls();
    EXPECT_EQ(value(2, "RxCSS3Freq"), "2541");
    EXPECT_EQ(value(2, "RxCSS2Code"), "19");

    // Checking the box of an empty group shows none in every row but enables nothing yet.
    page()->Tabs()->SetActiveTab(0);
    enableBox()->click();
    EXPECT_EQ(row(8), GetLangTextBuffer("none") + "||");
    EXPECT_EQ(value(1, "RxCSSGroupEnable"), "<missing>");
    // Leaving the tab and coming back fills the controls from the document again, and as nothing
    // was stored for group 1 its box comes back unchecked.
    page()->Tabs()->SetActiveTab(1);
    page()->Tabs()->SetActiveTab(0);
    EXPECT_FALSE(enableBox()->isChecked());
    // Unchecking a group with entries removes it.
    page()->Tabs()->SetActiveTab(1);
    enableBox()->click();
    EXPECT_EQ(value(2, "RxCSSGroupEnable"), "<missing>");

    // Jumping to group 12 shows the second page with its fourth tab; 0 and 17 do nothing.
    auto* jump = page()->findChild<QLineEdit*>(QStringLiteral("1339"));
    jump->setText("12");
    QTest::keyClick(jump, Qt::Key_Return);
    // Group 12 has index 11; pages hold eight groups, so its page starts at index 8 and the tab is
    // 11 - 8 = 3. The first tab there is labelled with group 9.
    EXPECT_EQ(page()->ShownGroup(), 11);
    EXPECT_EQ(page()->FirstGroupOfPage(), 8);
    EXPECT_EQ(page()->Tabs()->currentIndex(), 3);
    EXPECT_EQ(page()->Tabs()->tabText(0), GetLangTextBuffer("group") + " 9");
    EXPECT_FALSE(page()->findChild<QPushButton*>(QStringLiteral("1337"))->isEnabled());
    for (const char* other : {"0", "17"}) {
        jump->setText(other);
        QTest::keyClick(jump, Qt::Key_Return);
        EXPECT_EQ(page()->ShownGroup(), 11);
    }
    page()->GoToPage(0);
    EXPECT_EQ(page()->ShownGroup(), 0);
    EXPECT_FALSE(page()->findChild<QPushButton*>(QStringLiteral("1016"))->isEnabled());
}

// The display gone: the group as committed reaches the document; a tone still being typed cannot
// be taken without the grid, and the page says so.
TEST_F(RepeaterToneFrmPage, TheDisplayGoneKeepsTheCommittedGroupAndNamesATypedTone)
{
    openDocument(kDocument);
    m_frame->OpenRepeaterPage(8, 0);
    ASSERT_NE(page(), nullptr);
    page()->Tabs()->SetActiveTab(1);
    clickCell(page()->Grid(), 1, 2);
    ASSERT_TRUE(page()->CtcssList()->isVisible());
    page()->CtcssList()->setEditText("100.0");
    page()->CommitEditor();
    // Closing the editor has not touched the document yet: 100.0 waits in the page, so the old 885
    // is still found.
    EXPECT_EQ(value(2, "RxCSS1Freq"), "885");
    clickCell(page()->Grid(), 1, 2);
    ASSERT_TRUE(page()->CtcssList()->isVisible());
    page()->CtcssList()->setEditText("123.0");
    LogLines log;
    page()->KeepInImage(true);
    // 100.0 arrives as 1000, while the 123.0 still in the open editor is left out and accounts for
    // the single log line.
    EXPECT_EQ(value(2, "RxCSS1Freq"), "1000");
    EXPECT_EQ(log.With(QStringLiteral("could not be taken")).size(), 1)
        << log.Lines().join('\n').toStdString();
}

TEST_F(RepeaterToneFrmPage, Screenshots)
{
    shootBothLanguages(kDocument, "CRepeaterToneFrm", [this] {
        m_frame->OpenRepeaterPage(8, 0);
        page()->Tabs()->SetActiveTab(1);
        // Opens the tone editor in the first row, so the pictures show the page with a drop-down
        // list in place.
        clickCell(page()->Grid(), 1, 2);
    });
}
