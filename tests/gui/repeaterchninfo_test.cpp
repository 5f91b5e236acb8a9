/*
 * Drives the repeater's channel list page with clicks and typed text, and checks that the grid,
 * the document's stored keys and the navigation tree agree. A test loads a document written as
 * text, opens the page through its tree node, and edits cells with typeInto or choose, which open
 * a cell's editor and commit it. The results are read back with value from the channel's section
 * and with cell from the grid. Row 0 is the header and channels count from 0, so in these
 * documents row 2 is SECTION_CHN1.
 */
#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/repeater/repeaterchntexts.h"
#include "core/repeater/repeaterdata.h"
#include "core/repeaterpages/repeaterchnlist.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/subedit.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/navtreeview.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/repeaterchninfo.h"
#include "repeaterchnfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class RepeaterChnInfoPage : public RepeaterPageFixture {
protected:
    void TearDown() override
    {
        // The hook is static, so one left set would answer the add menu of a later test.
        CRepeaterChnInfo::SetAddMenuHookForTests(nullptr);
        RepeaterPageFixture::TearDown();
    }
    // Looked up on each call instead of being kept, so the helpers hold no pointer to a page that
    // has since been closed.
    CRepeaterChnInfo* page() const { return pageOf<CRepeaterChnInfo>(kRepeaterChannelListCode); }
    CRepeaterChnInfo* openPage()
    {
        // A failed ASSERT inside clickTree ends only clickTree, so callers must check the returned
        // pointer before using it.
        clickTree(kRepeaterChannelListCode);
        return page();
    }
    static QString value(int channel, const char* key)
    {
        // The qualified name is needed because this overload hides the base class's value. Channel
        // 1 gives SECTION_CHN1, and a missing key reads "<missing>".
        return RepeaterPageFixture::value(QStringLiteral("SECTION_CHN%1").arg(channel), key);
    }
    // Types into the cell's edit and commits it.
    void typeInto(int row, int col, const QString& text)
    {
        CRepeaterChnInfo* p = page();
        // Row and column are set first because OnGridClick opens the editor for the current cell;
        // no screen position has to be worked out.
        p->Grid()->SetRow(row);
        p->Grid()->SetCol(col);
        p->OnGridClick();
        // A grey cell opens no editor. Stopping here keeps the text from being typed into a hidden
        // field.
        ASSERT_TRUE(p->CellEdit()->isVisible()) << row << ":" << col;
        p->CellEdit()->selectAll();
        QTest::keyClicks(p->CellEdit(), text);
        p->CommitEditor();
    }
    // Picks the list entry of that item data in the cell's combo and commits it.
    void choose(int row, int col, int data)
    {
        CRepeaterChnInfo* p = page();
        p->Grid()->SetRow(row);
        p->Grid()->SetCol(col);
        p->OnGridClick();
        ASSERT_TRUE(p->CellCombo()->isVisible()) << row << ":" << col;
        // Found by item data, not by position, since a list may offer only some values: the group
        // list holds just none and the enabled groups.
        const int index = p->CellCombo()->findData(data);
        ASSERT_GE(index, 0) << row << ":" << col << " " << data;
        p->CellCombo()->setCurrentIndex(index);
        p->CommitEditor();
    }
    QString cell(int row, int col) const { return page()->Grid()->GetTextMatrix(row, col); }
    // Each row as "name:icon index", checked against the tree's item of its channel.
    QString rows() const
    {
        QStringList out;
        for (int r = 1; r < page()->Grid()->GetRows(); ++r) {
            const int slot = page()->SlotOfRow(r);
            const QTreeWidgetItem* item = FindTreeItem(m_frame->EditTree(), kRepeaterChannelCode + slot);
            // Checks the tree along with the grid: a row whose channel has no tree item, or one
            // with another name, fails here, whatever string the caller expects.
            EXPECT_TRUE(item && item->text(0) == cell(r, kRlName)) << r;
            // Stays -1 when the picture matches none of the six icons, so a wrong picture shows up
            // in the result.
            int icon = -1;
            // Pixmaps have no comparison by content; copies of one pixmap share its cache key, and
            // that tells which icon the cell holds.
            for (int i = 0; i < 6; ++i)
                if (page()->Grid()->GetCellPictureAt(r, 0).cacheKey() ==
                    CRepeaterChnInfo::ChannelIcon(i).cacheKey())
                    icon = i;
            out << QStringLiteral("%1:%2").arg(cell(r, kRlName)).arg(icon);
        }
        return out.join(u' ');
    }
};

} // namespace

TEST_F(RepeaterChnInfoPage, OpeningAndClosingLeavesTheDocumentAsItWas)
{
    // Leaves the language file with nothing but its section header and loads it again, so that the
    // page has to work with empty list texts.
    const auto emptyLanguage = [this] {
        QFile file(m_dir.path() + QStringLiteral("/language/lang_en.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[SECTION_LANG]\r\n");
        file.close();
        ASSERT_TRUE(LoadLangFile(1));
        ASSERT_TRUE(GetLangTextBuffer("chnset").isEmpty());
    };
    // The shipped texts must come first, because emptyLanguage overwrites the file and nothing in
    // this test restores it.
    for (bool shipped : {true, false}) {
        if (!shipped)
            emptyLanguage();
        for (bool unusual : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shipped " << shipped << " unusual " << unusual);
            openDocument(unusual ? UnusualRepeaterDocument() : QStringLiteral("[SECTION_MODEL]\n"), !unusual);
            // Taken after loading but before the page opens, so changes made by the loading itself
            // are not blamed on the page.
            const QString before = documentText();
            CRepeaterChnInfo* p = openPage();
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(p->findChild<QPushButton*>(QString::number(CGridPage::kCancelId))->isHidden());
            EXPECT_EQ(p->Grid()->GetRows(), g_RepeaterData.GetChannelCount() + 1);
            // Another page and back, both page messages, then closing.
            clickTree(1);
            clickTree(kRepeaterChannelListCode);
            for (int wParam : {0, 1}) {
                // Starts at a value other than the expected 0, so the 0 below proves that the page
                // answered the message.
                int result = 7;
                CPageMessageEvent message(WM_UPDATE_PAGE_DATA, wParam, reinterpret_cast<intptr_t>(&result));
                // The event carries the address of a local variable, so it is sent and handled at
                // once; a posted one could arrive after result is gone.
                QApplication::sendEvent(page(), &message);
                EXPECT_EQ(result, 0);
            }
            m_frame->PageArea()->closeAllSubWindows();
            // Closed windows are deleted later through the event loop. Forcing that now brings
            // anything written by a destructor into the comparison.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(documentText(), before);
            // The text alone is not enough: a page that writes back equal values would leave it
            // unchanged and still mark the document as modified.
            EXPECT_EQ(g_pRepeaterIni->bModified, 0);
            EXPECT_EQ(g_bModified, 0);
        }
    }
}

TEST_F(RepeaterChnInfoPage, UnusualValuesShowAsTheListsSayAndStayUnlessEdited)
{
    openDocument(UnusualRepeaterDocument());
    CRepeaterChnInfo* p = openPage();
    ASSERT_NE(p, nullptr);
    REPEATER_CHN_TEXTS t;
    // The expected words come from the same texts the lists use, so the checks hold in whatever
    // language is loaded.
    FillRepeaterChnTexts(t);
    // Row 2 is channel 1, analog.
    EXPECT_EQ(cell(2, kRlPower), t.power[0]);
    // The stored 5 is no bandwidth the list offers, and the cell shows 25 in its place. The power
    // of 12 and the squelch of 7 likewise show the first entry of their lists.
    EXPECT_EQ(cell(2, kRlBandwidth), "25");
    EXPECT_EQ(cell(2, kRlCtcssTx), "0.0");
    // DCS codes are shown in octal: the stored 999 is 512 + 448 + 32 + 7, which reads 1747.
    EXPECT_EQ(cell(2, kRlCdcssTx), "1747");
    EXPECT_EQ(cell(2, kRlRxCssGroup), QString()); // group 3 is not enabled
    EXPECT_EQ(cell(2, kRlTxCssMode), t.txCssMode[1]);
    EXPECT_EQ(cell(2, kRlSquelch), t.squelch[0]);
    // Editing the name writes the channel's section; the values it did not touch stay as stored.
    typeInto(2, kRlName, "Renamed");
    EXPECT_EQ(value(1, "chn_name"), "Renamed");
    EXPECT_EQ(value(1, "pow_level"), "12");
    EXPECT_EQ(value(1, "band_width"), "5");
    EXPECT_EQ(value(1, "txcss_mode"), "2");
    EXPECT_EQ(value(1, "sql"), "7");
    EXPECT_EQ(FindTreeItem(m_frame->EditTree(), kRepeaterChannelCode + 1)->text(0), "Renamed");
}

// The list holds a typed frequency in its document's band, whatever band the program last had
// (400-470 here).
TEST_F(RepeaterChnInfoPage, FrequenciesAreHeldInTheDocumentsBand)
{
    // Both bands differ from the program's 400-470: the first lies wholly outside it, the second
    // only has a higher top, so a clamp to the wrong band is caught either way.
    for (const auto& [low, high] : {std::pair{136, 174}, std::pair{400, 480}}) {
        SCOPED_TRACE(high);
        openDocument(RepeaterModelSection(low, high) +
                     QStringLiteral("[SECTION_CHN]\nactive_chn=0\n[SECTION_CHN0]\nchn_name=D\ntype=1\n"
                                    "send_freq=430000000\nrecv_freq=420000000\n"));
        ASSERT_NE(openPage(), nullptr);
        typeInto(1, kRlSendFreq, "999");
        // 999 is above either band and is cut to the top, stored in Hz: 174000000, then 480000000.
        // The 1 typed below is raised to 136000000 or 400000000.
        EXPECT_EQ(value(0, "send_freq"), QString::number(high * 1000000));
        typeInto(1, kRlRecvFreq, "1");
        EXPECT_EQ(value(0, "recv_freq"), QString::number(low * 1000000));
    }
}

// A frequency cell takes what reads whole as a number, a decimal comma as the separator; any
// other text is named, and the cell and the channel keep their value.
TEST_F(RepeaterChnInfoPage, FrequencyCellsTakeWholeNumbersOrNameTheText)
{
    openDocument(QStringLiteral("[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=0\n[SECTION_CHN0]\nchn_name=D\n"
                                "type=1\nsend_freq=430000000\nrecv_freq=420000000\n"));
    ASSERT_NE(openPage(), nullptr);
    // The refused texts are a letter O in place of a zero, a unit after the number, and two
    // separators. The accepted ones lie inside the band, so no clamping hides a misread number.
    const struct {
        int col;
        const char* typed;
        const char* stored; // null: refused
    } cases[] = {
        {kRlSendFreq, "421,5", "421500000"}, {kRlSendFreq, "42O.5", nullptr},
        {kRlSendFreq, "421.5MHz", nullptr},  {kRlRecvFreq, "411,25", "411250000"},
        {kRlRecvFreq, "4,1,1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const char* key = c.col == kRlSendFreq ? "send_freq" : "recv_freq";
        // Read afresh for each case, because an accepted entry changes what a later refusal must
        // keep: after 421,5 the refused 42O.5 has to leave 421500000.
        const QString shown = cell(1, c.col), stored = value(0, key);
        // Emptied for each case, so that a message from the case before cannot pass for this one.
        m_messages.clear();
        typeInto(1, c.col, QString::fromLatin1(c.typed));
        if (c.stored == nullptr) {
            // As typed: a comma typed is the shown separator.
            const QString typed = QString::fromLatin1(c.typed).replace(u',', theUi.DecimalSep());
            EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(97450).arg(typed, shown)});
            EXPECT_EQ(value(0, key), stored);
            EXPECT_EQ(cell(1, c.col), shown);
        } else {
            EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
            EXPECT_EQ(value(0, key), QLatin1String(c.stored));
        }
    }
}

TEST_F(RepeaterChnInfoPage, EachColumnEditsItsField)
{
    // Channel 0 is digital and channel 1 analog with a CTCSS tone both ways, so the two rows cover
    // columns that only one kind can edit. Group 2 is the only receive group enabled.
    openDocument(
        QStringLiteral("[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=0\n"
                       "[SECTION_CHN0]\nchn_name=D\ntype=1\nsend_freq=430000000\nrecv_freq=420000000\n"
                       "[SECTION_CHN1]\nchn_name=A\ntype=2\nsend_freq=430000000\nrecv_freq=420000000\n"
                       "css_type_tx=1\nctcss_freq_tx=670\nctc_dcs_type_rx=1\n"
                       "[SECTION_RXCSSGROUP2]\nRxCSSGroupEnable=1\nRxCSS1Type=1\nRxCSS1Freq=885\n"));
    CRepeaterChnInfo* p = openPage();
    ASSERT_NE(p, nullptr);
    typeInto(2, kRlSendFreq, "431.5");
    EXPECT_EQ(value(1, "send_freq"), "431500000");
    typeInto(2, kRlRecvFreq, "4"); // below the band: raised to its foot
    EXPECT_EQ(value(1, "recv_freq"), "400000000");
    typeInto(2, kRlRecvFreq, "999"); // above: the top at once
    EXPECT_EQ(value(1, "recv_freq"), "470000000");
    choose(2, kRlPower, 8);
    EXPECT_EQ(value(1, "pow_level"), "8");
    choose(2, kRlBandwidth, 1);
    EXPECT_EQ(value(1, "band_width"), "1");
    // Row 1 is the digital channel, whose colour code can be edited; 19 is above the range and is
    // stored as 15.
    typeInto(1, kRlColourCode, "19");
    EXPECT_EQ(value(0, "cc"), "15");
    // The colour code of an analog channel is grey: no editor.
    p->Grid()->SetRow(2);
    p->Grid()->SetCol(kRlColourCode);
    p->OnGridClick();
    EXPECT_FALSE(p->CellEdit()->isVisible());

    // CTCSS: typed, clamped to the tone range when committed.
    p->Grid()->SetRow(2);
    p->Grid()->SetCol(kRlCtcssTx);
    p->OnGridClick();
    // The tone cell has an editor of its own, neither CellEdit nor CellCombo, which is why
    // typeInto and choose do not serve here.
    ASSERT_TRUE(p->CellToneCombo()->isVisible());
    p->CellToneCombo()->setEditText("88.5");
    p->CommitEditor();
    // Tones are stored in tenths: 88.5 becomes 885.
    EXPECT_EQ(value(1, "ctcss_freq_tx"), "885");
    // Choosing DCS greys the CTCSS cell and opens the DCS one.
    choose(2, kRlCssTypeTx, 2);
    EXPECT_EQ(value(1, "css_type_tx"), "2");
    EXPECT_EQ(p->Grid()->GetCellBackColorAt(2, kRlCtcssTx), QColor::fromRgb(0xC0C0C0));
    // typeInto requires a visible editor, so this also proves that the DCS cell opened after the
    // type was changed; the order of the two steps matters.
    typeInto(2, kRlCdcssTx, "754");
    // The code is typed in octal and stored in decimal: 754 is 448 + 40 + 4, so the key holds 492.
    // The leading 0 makes the literal octal too.
    EXPECT_EQ(value(1, "cdcss_code_tx"), QString::number(0754));
    // Only the enabled group is offered besides none.
    p->Grid()->SetRow(2);
    p->Grid()->SetCol(kRlRxCssGroup);
    p->OnGridClick();
    EXPECT_EQ(p->CellCombo()->count(), 2);
    // Closes the editor opened for counting the entries, before choose opens the same cell again.
    p->CommitEditor();
    choose(2, kRlRxCssGroup, 2);
    EXPECT_EQ(value(1, "rxcss_group_id"), "2");
    EXPECT_EQ(cell(2, kRlRxCssGroup), GetLangTextBuffer("group") + " 2");
    choose(2, kRlTxCssMode, 1);
    EXPECT_EQ(value(1, "txcss_mode"), "1");
    choose(2, kRlSquelch, 1);
    EXPECT_EQ(value(1, "sql"), "1");
    // Carrier squelch greys the group and the mode.
    choose(2, kRlRxCssKind, 0);
    EXPECT_EQ(value(1, "ctc_dcs_type_rx"), "0");
    EXPECT_EQ(p->Grid()->GetCellBackColorAt(2, kRlRxCssGroup), QColor::fromRgb(0xC0C0C0));
    // The name of another channel is refused with a message; its own is taken.
    m_messages.clear();
    typeInto(2, kRlName, "D");
    EXPECT_EQ(m_messages, QStringList{GetLangTextBuffer("chnexist")});
    // The refused name must not reach the document: the channel is still called A.
    EXPECT_EQ(value(1, "chn_name"), "A");
}

TEST_F(RepeaterChnInfoPage, AddDeleteAndActivateGoThroughTheFrame)
{
    openDocument(QStringLiteral("[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=0\n"
                                "[SECTION_CHN0]\nchn_name=D\ntype=1\n[SECTION_CHN1]\nchn_name=A\ntype=2\n"));
    CRepeaterChnInfo* p = openPage();
    ASSERT_NE(p, nullptr);
    // The icon number gives type and state: 0 is an analog channel, 1 a digital and 2 a mixed one,
    // and the active channel has 3 added. D is digital and active, so it shows 4.
    EXPECT_EQ(rows(), "D:4 A:0");
    // The third entry of the add menu is the mixed channel.
    CRepeaterChnInfo::SetAddMenuHookForTests([](QMenu* menu) { menu->actions().at(2)->trigger(); });
    // The hook has to be in place before this click, since it picks the entry from the menu that
    // the button opens. Its index counts from 0, so 2 is the third entry.
    QTest::mouseClick(p->findChild<QPushButton*>(QString::number(CRepeaterChnInfo::kAddButtonId)),
                      Qt::LeftButton);
    EXPECT_EQ(g_RepeaterChannels[2].type, 3);
    clickTree(kRepeaterChannelListCode);
    // The program makes up the new channel's name, so it is read from the data instead of being
    // written into the test.
    const QString added = g_RepeaterChannels[2].Name();
    EXPECT_EQ(rows(), "D:4 A:0 " + added + ":2");

    // The button acts on the grid's current row, so the row is set before the click.
    p->Grid()->SetRow(2);
    QTest::mouseClick(p->findChild<QPushButton*>(QString::number(CRepeaterChnInfo::kSetActiveId)),
                      Qt::LeftButton);
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 1);
    clickTree(kRepeaterChannelListCode);
    EXPECT_EQ(rows(), "D:1 A:3 " + added + ":2");

    // Deleting the first channel renumbers the rest and the active index.
    p->Grid()->SetRow(1);
    // The fixture answers yes to the frame's questions, so no dialog can hold up the deletion.
    QTest::mouseClick(p->findChild<QPushButton*>(QString::number(CRepeaterChnInfo::kDeleteButtonId)),
                      Qt::LeftButton);
    // Channel A stays active but moves from index 1 to 0, as the channel before it is gone.
    EXPECT_EQ(g_RepeaterData.GetActiveChannel(), 0);
    EXPECT_EQ(rows(), "A:3 " + added + ":2");
    // Two channels are left, in sections 0 and 1. The last section must be removed, or the deleted
    // channel's old neighbour would stay in the document twice.
    EXPECT_EQ(value(2, "type"), "<missing>");
}

TEST_F(RepeaterChnInfoPage, Screenshots)
{
    // The group is changed to 1, and group 1 is enabled, so that the pictures show a group's name;
    // with group 3, which is not enabled, the column would be blank.
    shootBothLanguages(
        UnusualRepeaterDocument().replace(QStringLiteral("rxcss_group_id=3"),
                                          QStringLiteral("rxcss_group_id=1")) +
            QStringLiteral("[SECTION_RXCSSGROUP1]\nRxCSSGroupEnable=1\nRxCSS1Type=1\nRxCSS1Freq=885\n"),
        "CRepeaterChnInfo", [this] { ASSERT_NE(openPage(), nullptr); });
}
