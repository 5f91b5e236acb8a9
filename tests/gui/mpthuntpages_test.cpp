// The MPT1327 control-channel, hunting, flexible hunt, status message, timer, counter and key
// pages in the main frame: opened and closed on default and full systems without a change, each
// written back when the page-closing helper closes it, the channel limit checked from both pages,
// and edited as a new user does, saved and read back.

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/mpt/mpthuntform.h"
#include "core/mpt/mpttimerforms.h"
#include "framefixture.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/mpt/mptbasekeyfrm.h"
#include "gui/pages/mpt/mptctrlchanfrm.h"
#include "gui/pages/mpt/mpthuntflexchfrm.h"
#include "gui/pages/mpt/mpthuntfrm.h"
#include "gui/pages/mpt/mptstatusmsgfrm.h"
#include "gui/pages/mpt/mpttimerfrms.h"
#include "gui/pages/pageclose.h"
#include "pageinput.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QTest>
#include <algorithm>
#include <cstring>

using namespace MptHuntIds;

namespace {

// Command numbers under which the frame opens the pages. kCommands gathers them for the test that
// goes through all the pages.
constexpr int kCtrl = 33957;
constexpr int kHunt = 34008;
constexpr int kFlex = 34035;
constexpr int kStatus = 33955;
constexpr int kTimers = 33951;
constexpr int kCounters = 33952;
constexpr int kKeys = 34013;
constexpr int kCommands[] = {kCtrl, kHunt, kFlex, kStatus, kTimers, kCounters, kKeys};

// Puts a VR615 image and a shown frame in place before each test, and offers helpers that work the
// pages through mouse and keyboard as a user would. The tests then compare the grid's text with
// the fields of m_image->m_mptWork.
class MptHuntPages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before a frame is built on a fixture that is not ready.
        if (!HasFatalFailure())
            openOn(0x32, false);
    }
    void openOn(int subType, bool full)
    {
        // The old frame goes before the image it shows is replaced, and the new one is created
        // only after the tables are filled, so its pages read the final data.
        m_frame.reset();
        useImage("VR615", subType, 1, 400, 470);
        if (full)
            fillFull();
        createFrame();
        m_frame->show();
    }
    // Every table full, with values the pages do not offer, in the working copy and the six
    // stored systems.
    void fillFull()
    {
        MPT_SYSTEM_INFO& s = m_image->m_mptWork;
        for (int i = 0; i < MPT_CONTROL_CHANNELS; ++i)
            s.ControlChannels[i] = {uint16_t(i * 9 % 1100), uint8_t(i % 3), 0xFF};
        for (int i = 0; i < MPT_FLEX_HUNT_CHANNELS; ++i) {
            MPT_FLEX_HUNT_ENTRY& e = s.FlexHunt[i];
            // Copying the first entry gives the fields not set below the values of a default
            // entry. The ranges then join without gaps: i = 2 runs from 21 to 30.
            e = s.FlexHunt[0];
            e.Number = uint16_t(i * 10 + 1);
            e.Value = uint16_t(i * 10 + 10);
            e.Freq1 = 400000001 + uint32_t(i);
            e.Bytes12[0] = uint8_t(i); // codes 17..19 are no step
            e.Bytes12[1] = uint8_t(i % 3);
            e.Word16 = uint16_t(i == 3 ? 5000 : 670 + i);
            // Counts down while the rows count up. A page that renumbered its rows on opening
            // would change these bytes and be noticed.
            e.Bytes18[0] = uint8_t(20 - i);
        }
        for (int i = 0; i < MPT_STATUS_MSGS; ++i) {
            s.StatusMsgs.Texts[i][0] = u'A' + char16_t(i % 26);
            // The codes fall as the position rises, with 77 as one that breaks the sequence, so
            // sorting or correcting them would show as well.
            s.StatusMsgs.Codes[i] = uint8_t(i == 5 ? 77 : 31 - i);
            s.StatusMsgs.Numbers[i] = uint8_t(i + 1);
        }
        for (int i = 0; i < 16; ++i) {
            // The products are cut to a byte on purpose to spread the values: i = 7 gives 259,
            // stored as 3, and i = 15 gives 555, stored as 43.
            s.Timers[i] = uint8_t(i * 37);
            s.Counters[i] = uint8_t(i * 29);
        }
        for (int i = 3; i <= 10; ++i)
            s.Keys[i] = uint8_t(i * 3);
        // The long press time is kept in tenths, as the entry of 6.3 stored as 63 shows further
        // down, so this is 9.9.
        s.Keys[0] = 99;
        s.HuntA.Byte8 = 0xFF;
        s.HuntA.Word24 = -5;
        s.HuntA.Byte27 = 200;
        s.HuntA.LowFreq = 123456789;
        std::memset(s.HuntB, 0xEE, sizeof s.HuntB);
        // Has to stay last, since the stored systems are copies of the working one as it is at
        // this point.
        for (MPT_SYSTEM_INFO& stored : m_image->m_mptSystems)
            stored = s;
    }
    static void leave(QWidget* page)
    {
        // Moving the focus to the page itself takes it away from the field being edited, which is
        // when the field's value is checked and taken over.
        page->setFocus();
        QCoreApplication::processEvents();
    }
    // Types into a cell; whether the page took it.
    static bool editCell(CGridPage* page, int row, int col, const QString& text)
    {
        // Row 0 of the grid is the heading, so row 2 edits entry 1 of the table behind it.
        clickCell(page->Grid(), row, col);
        EXPECT_TRUE(page->CellEdit()->isVisible()) << row << "," << col;
        page->CellEdit()->selectAll();
        // Typing an empty text sends no keys at all, so the old content is deleted first; this is
        // what lets a test clear a cell by passing an empty string.
        QTest::keyClick(page->CellEdit(), Qt::Key_Delete);
        QTest::keyClicks(page->CellEdit(), text);
        // False means that the page refused the text. The editor can then still be open, and the
        // caller either goes on typing in it or leaves it with Escape.
        return page->CommitEditor();
    }
    static void chooseCell(CGridPage* page, int row, int col, int data)
    {
        clickCell(page->Grid(), row, col);
        ASSERT_TRUE(page->CellCombo()->isVisible()) << row << "," << col;
        // Selects by the stored value rather than the text, so the tests do not depend on the
        // language.
        page->CellCombo()->setCurrentIndex(page->CellCombo()->findData(data));
        page->CommitEditor();
    }
    static QString cell(CGridPage* page, int row, int col) { return page->Grid()->GetTextMatrix(row, col); }
    static void press(QWidget* page, int id)
    {
        auto* b = page->findChild<QAbstractButton*>(QString::number(id));
        ASSERT_NE(b, nullptr) << id;
        // Clicks near the left edge instead of the centre, which would also suit a check box,
        // whose empty space beside the text takes no click.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
};

} // namespace

// Every page opened and closed keeps the image byte for byte and flags nothing, on the defaults
// and on full systems of both layouts.
TEST_F(MptHuntPages, OpenAndCloseKeepTheImage)
{
    for (const int subType : {0x12, 0x32})
        for (const bool full : {false, true}) {
            // Each combination gets a fresh image and frame, while the pages within it share them
            // one after the other.
            openOn(subType, full);
            for (const int command : kCommands) {
                SCOPED_TRACE(QStringLiteral("%1 sub-type %2 full %3")
                                 .arg(command)
                                 .arg(subType)
                                 .arg(full)
                                 .toStdString());
                // Taken anew for each page, so a difference is reported for the page that caused
                // it and not for those after it.
                const QByteArray before = bytes();
                g_bModified = 0;
                QMdiSubWindow* window = m_frame->OnPageCommand(command);
                ASSERT_NE(window, nullptr);
                QCoreApplication::processEvents();
                ASSERT_NE(qobject_cast<CPageView*>(window->widget()), nullptr);
                deactivate(*m_frame);
                closeAll();
                // The flag and the bytes are checked apart: a page could mark the data as changed
                // without altering it, or alter it without saying so.
                EXPECT_EQ(g_bModified, 0);
                EXPECT_TRUE(bytes() == before);
            }
        }
}

// The page-closing helper (as a system switch uses it) writes each page's last edit back first.
TEST_F(MptHuntPages, ClosingEachPageWritesBackFirst)
{
    // A reference into the image, so the checks at the end see what the pages wrote while they
    // were closing.
    const MPT_SYSTEM_INFO& s = m_image->m_mptWork;
    auto* ctrl = open<CMptCtrlChanFrm>(kCtrl);
    ASSERT_NE(ctrl, nullptr);
    clickCell(ctrl->Grid(), 2, 1);
    QTest::keyClicks(ctrl->CellEdit(), u"17"_qs); // left open
    auto* hunt = open<CMptHuntFrm>(kHunt);
    ASSERT_NE(hunt, nullptr);
    // The system code is typed in hexadecimal: 1A2 is stored as 0x1A2, which is 418.
    type(hunt, IDC_SYSTEM_CODE, u"1A2"_qs);
    auto* timers = open<CMptSetTimerFrm>(kTimers);
    ASSERT_NE(timers, nullptr);
    // The control numbers are not table indexes: 3476 belongs to Timers[2] and 3471, used in the
    // last test, to Timers[0]. Likewise 3503 is Counters[0] and 3523 is Counters[7].
    type(timers, 3476, u"9"_qs);
    auto* counters = open<CMptSetCounterFrm>(kCounters);
    ASSERT_NE(counters, nullptr);
    type(counters, 3503, u"77"_qs);
    auto* keys = open<CMptBaseKeyFrm>(kKeys);
    ASSERT_NE(keys, nullptr);
    type(keys, CMptBaseKeyFrm::kLongPressId, u"6.3"_qs);
    auto* status = open<CMptStatusMsgFrm>(kStatus);
    ASSERT_NE(status, nullptr);
    clickCell(status->Grid(), 1, 1);
    status->CellEdit()->selectAll();
    QTest::keyClicks(status->CellEdit(), u"Busy"_qs);
    auto* flex = open<CMptHuntFlexChFrm>(kFlex);
    ASSERT_NE(flex, nullptr);
    clickCell(flex->Grid(), 1, 3);
    flex->CellEdit()->selectAll();
    QTest::keyClicks(flex->CellEdit(), u"401.0125"_qs);

    CloseOpenPages([](CPageView& page) { return page.PageClass().startsWith(u"CMpt"_qs); });
    // Qt does not carry out deleteLater from processEvents when no event loop is running above it,
    // so the pending deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(s.ControlChannels[1].Channel, 17);
    EXPECT_EQ(s.HuntA.Word24, 0x1A2);
    EXPECT_EQ(s.Timers[2], 9);
    EXPECT_EQ(s.Counters[0], 77);
    EXPECT_EQ(s.Keys[0], 63);
    EXPECT_EQ(s.StatusMsgs.Texts[0][0], u'B');
    // Typed in MHz and stored in Hz, so 401.0125 becomes 401012500.
    EXPECT_EQ(s.FlexHunt[0].Freq1, 401012500u);
    EXPECT_TRUE(m_frame->findChildren<CPageView*>().isEmpty() ||
                std::all_of(m_frame->findChildren<CPageView*>().begin(),
                            m_frame->findChildren<CPageView*>().end(),
                            [](CPageView* p) { return IsPageClosed(*p); }));
}

// With both pages open, the highest channel number and the control channels check each other.
TEST_F(MptHuntPages, ChannelLimitCheckedFromBothPages)
{
    auto* ctrl = open<CMptCtrlChanFrm>(kCtrl);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(editCell(ctrl, 2, 1, u"300"_qs));
    // Entering a channel number also fills the next column with the default choice; clearing the
    // number further down empties that column again.
    EXPECT_EQ(cell(ctrl, 2, 2), theUf.LoadLangString(7056));
    auto* hunt = open<CMptHuntFrm>(kHunt);
    ASSERT_NE(hunt, nullptr);
    // Channel 300 is in use, so a limit of 299 is refused with a message and the field returns to
    // 1023. A limit of 400 leaves room for it and is stored.
    type(hunt, IDC_MAX_CHANNEL, u"299"_qs);
    leave(hunt);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.last(), theUf.LoadLangString(7262));
    EXPECT_EQ(hunt->Form().Text(IDC_MAX_CHANNEL), u"1023"_qs);
    type(hunt, IDC_MAX_CHANNEL, u"400"_qs);
    leave(hunt);
    EXPECT_EQ(m_image->m_mptWork.HuntA.Word14, 400);

    // Brings back the page that is already open, so ctrl stays valid and is used further on.
    m_frame->OnPageCommand(kCtrl);
    QCoreApplication::processEvents();
    // With the limit now at 400, one value lies just above it and the other below zero. Both bring
    // up the same message, and the entry stays at 0xFFFF, which marks it as unused.
    for (const QString& refused : {u"401"_qs, u"-4"_qs}) {
        const qsizetype shown = m_messages.size();
        editCell(ctrl, 3, 1, refused);
        ASSERT_EQ(m_messages.size(), shown + 1) << refused.toStdString();
        EXPECT_EQ(m_messages.last(), theUf.LoadLangString(7263));
        EXPECT_EQ(m_image->m_mptWork.ControlChannels[2].Channel, 0xFFFF);
        // Escape drops the refused text if the editor is still open, so the next entry starts from
        // a closed one.
        if (ctrl->CellEdit()->isVisible())
            QTest::keyClick(ctrl->CellEdit(), Qt::Key_Escape);
    }
    // The limit itself is allowed, so 400 is accepted where 401 was not.
    EXPECT_TRUE(editCell(ctrl, 3, 1, u"400"_qs));
    EXPECT_EQ(m_image->m_mptWork.ControlChannels[2].Channel, 400);
    chooseCell(ctrl, 3, 2, 1);
    EXPECT_EQ(m_image->m_mptWork.ControlChannels[2].Value, 1);
    EXPECT_EQ(cell(ctrl, 3, 2), theUf.LoadLangString(7055));
    EXPECT_TRUE(editCell(ctrl, 3, 1, QString()));
    EXPECT_EQ(m_image->m_mptWork.ControlChannels[2].Channel, 0xFFFF);
    EXPECT_EQ(cell(ctrl, 3, 2), QString());
}

TEST_F(MptHuntPages, FlexibleRangesAddChooseAndDelete)
{
    auto* page = open<CMptHuntFlexChFrm>(kFlex);
    ASSERT_NE(page, nullptr);
    press(page, CGridPage::kAddId);
    press(page, CGridPage::kAddId);
    // Four rows are the heading, the range present from the start and the two just added. The new
    // ones begin at 4 and 6, each following on from the range before it.
    ASSERT_EQ(page->Grid()->GetRows(), 4);
    EXPECT_EQ(cell(page, 2, 1), u"4"_qs);
    EXPECT_EQ(cell(page, 3, 1), u"6"_qs);
    EXPECT_EQ(cell(page, 3, 3), u"400.000000"_qs);
    EXPECT_EQ(cell(page, 3, 4), u"10.00"_qs);
    // The next row's first channel chosen as a last channel moves that row up one.
    chooseCell(page, 1, 2, 4);
    EXPECT_EQ(cell(page, 2, 1), u"5"_qs);
    EXPECT_EQ(cell(page, 2, 2), u"5"_qs);
    EXPECT_EQ(cell(page, 3, 1), u"6"_qs);
    chooseCell(page, 1, 4, 16);
    EXPECT_EQ(m_image->m_mptWork.FlexHunt[0].Bytes12[0], 16);
    // Unlike a refused channel number, a frequency outside the band is accepted and corrected: 100
    // becomes 400, the lower end of the band the image was made for.
    EXPECT_TRUE(editCell(page, 1, 3, u"100"_qs));
    EXPECT_EQ(cell(page, 1, 3), u"400.000000"_qs);
    // Deleting the first row makes the next one start at 1.
    page->Grid()->SetRow(1);
    press(page, CGridPage::kDeleteId);
    ASSERT_EQ(page->Grid()->GetRows(), 3);
    EXPECT_EQ(cell(page, 1, 1), u"1"_qs);
    // The remaining entries move up and are numbered again from 1, while the entry that became
    // free at the end is marked with 0xFF.
    EXPECT_EQ(m_image->m_mptWork.FlexHunt[0].Bytes18[0], 1);
    EXPECT_EQ(m_image->m_mptWork.FlexHunt[2].Bytes18[0], 0xFF);
    // Two ranges are left, so only 18 of these clicks can add one. The rest have to do nothing,
    // leaving 20 ranges and the heading.
    for (int i = 0; i < 20; ++i)
        press(page, CGridPage::kAddId);
    EXPECT_EQ(page->Grid()->GetRows(), 21);
    EXPECT_FALSE(page->AddButton()->isEnabled());
}

TEST_F(MptHuntPages, StatusMessagesAddAndRefuseDuplicates)
{
    auto* page = open<CMptStatusMsgFrm>(kStatus);
    ASSERT_NE(page, nullptr);
    press(page, CGridPage::kAddId);
    press(page, CGridPage::kAddId);
    ASSERT_EQ(page->Grid()->GetRows(), 4);
    EXPECT_EQ(cell(page, 3, 2), u"2"_qs);
    // Code 1 is already taken by another row. The editor stays open after the refusal, and the
    // next lines go on working in it.
    EXPECT_FALSE(editCell(page, 3, 2, u"1"_qs));
    EXPECT_EQ(m_messages.last(), theUf.LoadLangString(80053));
    page->CellEdit()->selectAll();
    QTest::keyClick(page->CellEdit(), Qt::Key_Delete);
    // An empty code is refused with a message of its own, and the stored code is still the 2 it
    // was given when added.
    EXPECT_FALSE(page->CommitEditor());
    EXPECT_EQ(m_messages.last(), theUf.LoadLangString(80052));
    EXPECT_EQ(m_image->m_mptWork.StatusMsgs.Codes[2], 2);
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);
    EXPECT_TRUE(editCell(page, 3, 2, u"9"_qs));
    EXPECT_EQ(m_image->m_mptWork.StatusMsgs.Codes[2], 9);
    page->Grid()->SetRow(2);
    press(page, CGridPage::kDeleteId);
    EXPECT_EQ(page->Grid()->GetRows(), 3);
    // The message that was in row 3, with its code 9, has moved up into the place of the deleted
    // one.
    EXPECT_EQ(cell(page, 2, 2), u"9"_qs);
    EXPECT_EQ(m_image->m_mptStatusOrder[2], 2);
}

// A new user on a portable of sub-type 0x32 sets up the system's tables, saves, and opens the file
// again: everything is there.
TEST_F(MptHuntPages, NewUserSetsUpTheSystemSavedAndReopened)
{
    auto* ctrl = open<CMptCtrlChanFrm>(kCtrl);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(editCell(ctrl, 2, 1, u"12"_qs));
    auto* hunt = open<CMptHuntFrm>(kHunt);
    ASSERT_NE(hunt, nullptr);
    type(hunt, IDC_FREQ1, u"401.0125"_qs);
    leave(hunt);
    type(hunt, IDC_MAX_CHANNEL, u"800"_qs);
    leave(hunt);
    auto* flex = open<CMptHuntFlexChFrm>(kFlex);
    ASSERT_NE(flex, nullptr);
    press(flex, CGridPage::kAddId);
    auto* status = open<CMptStatusMsgFrm>(kStatus);
    ASSERT_NE(status, nullptr);
    press(status, CGridPage::kAddId);
    auto* keys = open<CMptBaseKeyFrm>(kKeys);
    ASSERT_NE(keys, nullptr);
    auto* list = qobject_cast<QComboBox*>(keys->ControlWidget(2017));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->findData(16));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand for the page to take the value.
    Q_EMIT list->activated(list->currentIndex());
    auto* timers = open<CMptSetTimerFrm>(kTimers);
    ASSERT_NE(timers, nullptr);
    type(timers, 3471, u"90"_qs);
    auto* counters = open<CMptSetCounterFrm>(kCounters);
    ASSERT_NE(counters, nullptr);
    type(counters, 3523, u"206"_qs);
    // The counter typed last is still in its field. The page has to be left and closed before the
    // bytes are taken, or that value could be missing from them.
    deactivate(*m_frame);
    closeAll();

    const QByteArray saved = bytes();
    // Loaded into a separate object, so a value that was not written cannot be hidden by the image
    // the pages worked on.
    auto reopened = std::make_unique<CMachineData>();
    ASSERT_TRUE(reopened->LoadDataBytes(saved));
    const MPT_SYSTEM_INFO& s = reopened->m_mptWork;
    EXPECT_EQ(s.ControlChannels[1].Channel, 12);
    EXPECT_EQ(s.HuntA.LowFreq, 401012500u);
    EXPECT_EQ(s.HuntA.Word14, 800);
    // The added range starts at 4, the same start that an added second range gets in the test of
    // the flexible ranges.
    EXPECT_EQ(s.FlexHunt[1].Number, 4);
    EXPECT_EQ(s.StatusMsgs.Numbers[1], 2);
    EXPECT_EQ(s.Keys[4], 16);
    EXPECT_EQ(s.Timers[0], 90);
    EXPECT_EQ(s.Counters[7], 206);
}
