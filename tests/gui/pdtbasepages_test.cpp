// The PDT base settings pages: quick texts, status messages, call keys and one-touch calls, key
// assignment, security and positioning, driven as a user drives them.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/pdt/pdtbaseforms.h"
#include "framefixture.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/pages/pdt/pdtbasecallfrms.h"
#include "gui/pages/pdt/pdtbasegpsfrm.h"
#include "gui/pages/pdt/pdtbasekeyfrms.h"
#include "gui/pages/pdt/pdtbasesafefrm.h"
#include "gui/pages/pdt/pdtbasetextfrms.h"
#include "gui/pages/pdt/pdtcontactfrm.h"
#include "pageinput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <cstring>

namespace {

// Command numbers handed to open and OnPageCommand. Two tests below walk the list from kQuickTexts
// to kGps; kContacts is left out of that walk and serves the contact deletion alone.
constexpr int kQuickTexts = 32919;
constexpr int kStatusMsgs = 32920;
constexpr int kSecurity = 32991;
constexpr int kKeys = 32987;
constexpr int kCallKeys = 32985;
constexpr int kOneTouch = 33990;
constexpr int kGps = 32984;
constexpr int kContacts = 32999;

// Drives the pages through real key presses and clicks, then compares both what the grid shows and
// what the image stores. A test begins on the image SetUp made and calls start again when it needs
// another model, sub-type or text layout.
class PdtBasePages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check start would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        start("VR615", 0x12);
    }
    // May run several times in a test. Pointers to pages of the earlier frame must not be used
    // after it.
    void start(const char* model, int subType, bool longTexts = false)
    {
        // The old frame goes before its image is replaced, so no open page outlives the image it
        // was opened on.
        m_frame.reset();
        useImage(model, subType, 1, 400, 470);
        if (longTexts) {
            // The environment is changed before the frame exists, so a page opened in it already
            // finds the chosen quick text layout.
            ImageEnv env = m_image->Env();
            env.pdtRegionalQuickTexts = true;
            m_image->SetEnv(env);
        }
        createFrame();
        m_frame->show();
    }
    // As a user types: the old text selected and deleted, the new one typed (an empty one too).
    static void typeAndCommit(CGridPage* page, const QString& text)
    {
        page->CellEdit()->selectAll();
        // Needed for an empty text: keyClicks with an empty string sends no key, so without Delete
        // the old text would be committed again.
        QTest::keyClick(page->CellEdit(), Qt::Key_Delete);
        QTest::keyClicks(page->CellEdit(), text);
        QTest::keyClick(page->CellEdit(), Qt::Key_Return);
    }
    // The open combo's entry with that item data, chosen.
    static void chooseData(CGridPage* page, int data)
    {
        // A fatal assertion here ends this helper but not the calling test, which then goes on to
        // its own checks with nothing chosen.
        QComboBox* combo = page->CellCombo();
        ASSERT_TRUE(combo->isVisible());
        const int i = combo->findData(data);
        ASSERT_GE(i, 0) << data;
        combo->setCurrentIndex(i);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is
        // sent by hand to make the page store the entry.
        Q_EMIT combo->activated(i);
    }
    // Keeps the order of the entries, so comparing the result checks the order of a list as well
    // as its content.
    static std::vector<int> comboData(const QComboBox* combo)
    {
        std::vector<int> out;
        for (int i = 0; i < combo->count(); ++i)
            out.push_back(combo->itemData(i).toInt());
        return out;
    }
    static QString text(int number) { return theUf.LoadLangString(number); }
    // Row 0 is the heading. On the call pages row r shows the record at index r - 1; the status
    // page leaves out free slots, so there SlotOfRow gives the index.
    QString cell(CGridPage* page, int row, int col) const { return page->Grid()->GetTextMatrix(row, col); }
    // PDT contacts 2..4 beside the default contact 1; 2 and 3 are groups named alike.
    void addContacts()
    {
        // Contact k lives in slot k - 1. For k = 2, slot 1 gets call ID 32820901, type 1 and the
        // name Twin; contact 4 gets type 0 and the name Solo. Call it after start and before a
        // page that lists contacts opens.
        CMachineData& m = *m_image;
        for (int k = 2; k <= 4; ++k) {
            m.m_pdtContacts[k - 1] = m.m_pdtContacts[0];
            m.m_pdtContacts[k - 1].callId = uint32_t(32820899 + k);
            m.m_pdtContacts[k - 1].callType = k == 4 ? 0 : 1;
            m.m_pdtContacts[k - 1].number = uint16_t(k);
            m.m_pdtContactOrder[k - 1] = uint16_t(k);
            setName(m.m_pdtContacts[k - 1].name, k == 4 ? u"Solo"_qs : u"Twin"_qs);
        }
    }
};

} // namespace

// A contact deleted on the contacts page: both call pages, open all along, show none on its rows
// when activated, and the one-touch record the page never shows is cleared too.
TEST_F(PdtBasePages, DeletedContactLeavesBothCallPages)
{
    CMachineData& m = *m_image;
    addContacts();
    // Call key 2 and one-touch calls 2 and 12 all point at contact 3. The one-touch grid ends at
    // record 10, so record 12 can be checked in the image alone.
    m.m_pdtCallKeys[1] = {3, 3, 1, {}};
    m.m_pdtOneTouchCalls[1].Contact = 3;
    m.m_pdtOneTouchCalls[1].CallMode = 1;
    m.m_pdtOneTouchCalls[11].Contact = 3;
    m.m_pdtOneTouchCalls[11].CallMode = 1;
    auto* keys = open<CPdtBaseOneKeyCallFrm>(kCallKeys);
    auto* calls = open<CPdtBaseShortCutFrm>(kOneTouch);
    auto* contacts = open<CPdtContactFrm>(kContacts);
    ASSERT_TRUE(keys && calls && contacts);
    EXPECT_EQ(cell(keys, 2, 1), u"Twin"_qs);
    EXPECT_EQ(cell(keys, 2, 2), text(6119));
    EXPECT_EQ(cell(calls, 2, 2), u"Twin"_qs);

    // ShownSlots follows the order of the grid's rows, and the 1 added skips the heading. Contact
    // 3 sits in slot 2; if the slots read 0, 1, 2, 3 its row is 3.
    const std::vector<int> rows = contacts->ShownSlots();
    const int row = int(std::find(rows.begin(), rows.end(), 2) - rows.begin()) + 1;
    // OnDelete works on the current row, so the row is set first.
    contacts->Grid()->SetRow(row);
    contacts->OnDelete();
    ASSERT_FALSE(m.m_pdtContacts[2].isUsed());

    // The page has stayed open since before the deletion, so activating it has to refresh the rows
    // it already shows.
    activate(*m_frame, keys);
    for (int col = 1; col <= 3; ++col)
        EXPECT_EQ(cell(keys, 2, col), text(6106)) << col;
    activate(*m_frame, calls);
    for (int col = 2; col <= 4; ++col)
        EXPECT_EQ(cell(calls, 2, col), text(6106)) << col;
    EXPECT_EQ(m.m_pdtOneTouchCalls[11].Contact, 0);
    EXPECT_EQ(m.m_pdtOneTouchCalls[11].CallMode, 0);
}

// Two contacts named alike: the one chosen is the one stored; modes and messages by their numbers.
TEST_F(PdtBasePages, CallKeyStoresTheContactChosen)
{
    CMachineData& m = *m_image;
    addContacts();
    auto* page = open<CPdtBaseOneKeyCallFrm>(kCallKeys);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid()->GetRows(), 6);
    EXPECT_EQ(cell(page, 0, 0), text(6102));
    clickCell(page->Grid(), 1, 1);
    // The entry 0 stands for no contact and the rest are contact numbers. Choosing by number
    // matters here, as the name Twin fits both 2 and 3.
    EXPECT_EQ(comboData(page->CellCombo()), (std::vector<int>{0, 1, 2, 3, 4}));
    chooseData(page, 3);
    EXPECT_EQ(m.m_pdtCallKeys[0].Contact, 3);
    // Choosing a contact also sets mode 1. Its wording follows the contact's type: text 6120 for
    // the group here, 6117 for the individual contact further down.
    EXPECT_EQ(m.m_pdtCallKeys[0].CallMode, 1);
    EXPECT_EQ(cell(page, 1, 2), text(6120));
    clickCell(page->Grid(), 1, 2);
    EXPECT_EQ(comboData(page->CellCombo()), (std::vector<int>{1, 2, 3, 4}));
    chooseData(page, 3);
    EXPECT_EQ(m.m_pdtCallKeys[0].CallMode, 3);
    // Switching to mode 3 picks status message 1 as well, so the key is complete before the user
    // opens the third column.
    EXPECT_EQ(m.m_pdtCallKeys[0].Value3, 1);
    EXPECT_EQ(cell(page, 1, 3), text(6311) + u" 1"_qs);
    // An individual contact: a plain call again.
    clickCell(page->Grid(), 1, 1);
    chooseData(page, 4);
    // The new contact replaces mode 3 with 1 and clears the message number, so nothing of the
    // group's status call stays behind.
    EXPECT_EQ(m.m_pdtCallKeys[0].CallMode, 1);
    EXPECT_EQ(m.m_pdtCallKeys[0].Value3, 0);
    EXPECT_EQ(cell(page, 1, 2), text(6117));
}

// A typed number makes a number call sending a status message; sub-type 18 offers mode 5.
TEST_F(PdtBasePages, OneTouchNumberCall)
{
    CMachineData& m = *m_image;
    addContacts();
    // Record 3 starts as a plain call to contact 4, so that the number typed later has a contact
    // to displace.
    m.m_pdtOneTouchCalls[2].Contact = 4;
    m.m_pdtOneTouchCalls[2].CallMode = 1;
    auto* page = open<CPdtBaseShortCutFrm>(kOneTouch);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid()->GetRows(), 11);
    // Row 1 has a label of its own. Rows 2 and 10 fit 1505 plus the row number: 1507 and 1515.
    EXPECT_EQ(cell(page, 1, 0), text(1529));
    EXPECT_EQ(cell(page, 2, 0), text(1507));
    EXPECT_EQ(cell(page, 10, 0), text(1515));
    EXPECT_TRUE(cell(page, 0, 0).isEmpty());
    EXPECT_TRUE(cell(page, 1, 1).isEmpty());
    clickCell(page->Grid(), 3, 3);
    EXPECT_EQ(comboData(page->CellCombo()), (std::vector<int>{1, 5, 3}));
    // Escape leaves the mode list without choosing, so the record still has mode 1 when the number
    // is typed.
    QTest::keyClick(page->CellCombo(), Qt::Key_Escape);
    clickCell(page->Grid(), 3, 1);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    typeAndCommit(page, u"1234abc"_qs);
    // The letters are dropped and 1234 is kept. A number and a contact exclude each other, so the
    // contact goes to 0 and its column reads none, while the mode turns from 1 to 3.
    EXPECT_EQ(m.m_pdtOneTouchCalls[2].Dword8, 1234u);
    EXPECT_EQ(m.m_pdtOneTouchCalls[2].Contact, 0);
    EXPECT_EQ(m.m_pdtOneTouchCalls[2].CallMode, 3);
    EXPECT_EQ(cell(page, 3, 2), text(6106));
    EXPECT_EQ(cell(page, 3, 3), text(6119));
}

// Quick texts in the layout the image saves, cut to its length; the last one stays.
TEST_F(PdtBasePages, QuickTextsInBothLayouts)
{
    for (const bool longTexts : {false, true}) {
        // The first pass repeats what SetUp did; the second makes a new image and frame with the
        // long layout.
        start("VR615", 0x12, longTexts);
        CMachineData& m = *m_image;
        auto* page = open<CPdtBaseShortTxtFrm>(kQuickTexts);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->AddButton()->isVisible());
        const PdtQuickText::Layout layout = page->TextLayout();
        EXPECT_EQ(layout == PdtQuickText::Layout::Long, longTexts);
        const PdtQuickText::Layout other =
            longTexts ? PdtQuickText::Layout::Standard : PdtQuickText::Layout::Long;
        // Remembered to prove that editing in one layout leaves the texts of the other alone.
        const QString otherBefore = PdtQuickText::Text(m, other, 0);
        clickCell(page->Grid(), 7, 1);
        typeAndCommit(page, QString(100, u'q'));
        // Row 7 is text index 6. Of the 100 characters typed, 92 stay in the long layout and 23 in
        // the standard one.
        EXPECT_EQ(PdtQuickText::Text(m, layout, 6), QString(longTexts ? 92 : 23, u'q'));
        EXPECT_EQ(cell(page, 7, 1), PdtQuickText::Text(m, layout, 6));
        // Every text emptied: the last one stays.
        for (int row = 1; row <= 10; ++row) {
            // Rows are emptied from the top, so at row 7 the texts above are already gone. The
            // checks below rely on no text following it: that makes it the last one left, and
            // emptying it is refused.
            clickCell(page->Grid(), row, 1);
            typeAndCommit(page, QString());
        }
        EXPECT_EQ(PdtQuickText::Text(m, layout, 9), QString());
        EXPECT_FALSE(PdtQuickText::Text(m, layout, 6).isEmpty());
        EXPECT_EQ(PdtQuickText::Text(m, other, 0), otherBefore);
        closeAll();
    }
}

// Codes checked against the range and the other messages; a new message fills the gap.
TEST_F(PdtBasePages, StatusMessagesCodesAndAdd)
{
    CMachineData& m = *m_image;
    // Slots 0 and 2 are in use and slot 1 is free, which gives two rows under the heading and
    // leaves a gap for OnAdd.
    m.m_pdtStatusMsgs[2] = m.m_pdtStatusMsgs[0];
    m.m_pdtStatusMsgs[2].number = 3;
    m.m_pdtStatusMsgs[2].code = 33;
    auto* page = open<CPdtBaseStatusMsgFrm>(kStatusMsgs);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Grid()->GetRows(), 3);
    clickCell(page->Grid(), 1, 1);
    typeAndCommit(page, u"33"_qs);
    ASSERT_FALSE(m_messages.isEmpty());
    // Code 33 belongs to the message in slot 2. The refusal ends in 32, the code this message
    // still holds.
    EXPECT_EQ(m_messages.last(), text(80053) + u" (32)"_qs);
    EXPECT_EQ(m.m_pdtStatusMsgs[0].code, 32);
    // Leaves the refused entry before the next cell is opened, so that its text is not committed
    // again.
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);
    clickCell(page->Grid(), 1, 1);
    typeAndCommit(page, u"200"_qs);
    // A code out of range has a message of its own, different from the one for a duplicate; an
    // empty text, tried next, has a third.
    EXPECT_EQ(m_messages.last(), text(80069));
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);
    clickCell(page->Grid(), 1, 2);
    typeAndCommit(page, QString());
    EXPECT_EQ(m_messages.last(), text(80052));
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);

    page->OnAdd();
    ASSERT_EQ(page->Grid()->GetRows(), 4);
    // The new message takes free slot 1 and so lands in row 2, pushing the message of slot 2 down
    // to row 3.
    EXPECT_EQ(page->SlotOfRow(2), 1);
    EXPECT_EQ(page->Grid()->GetRow(), 2) << "the new record's row, where its slot puts it, is current";
    EXPECT_EQ(m.m_pdtStatusMsgs[1].number, 2);
    // Codes 32 and 33 are taken, so the new message gets 34. Its number is the slot plus 1, and
    // that number also ends its default text.
    EXPECT_EQ(m.m_pdtStatusMsgs[1].code, 34);
    EXPECT_EQ(PdtStatusMsg::Text(m, 1), text(6311) + u" 2"_qs);
    // Slot 0 is set up first and then copied on, with its own number and code for each slot: slot
    // 10 gets number 11 and code 42. No slot stays free.
    for (int s = 0; s < MAX_PDT_STATUS_MSGS; ++s) {
        m.m_pdtStatusMsgs[s] = m.m_pdtStatusMsgs[0];
        m.m_pdtStatusMsgs[s].number = uint8_t(s + 1);
        m.m_pdtStatusMsgs[s].code = uint8_t(32 + s);
    }
    // The table was filled behind the page's back, so the grid is rebuilt before OnAdd is tried on
    // it.
    page->ReloadGrid();
    page->OnAdd();
    EXPECT_EQ(m_messages.last(), text(6552).arg(95));
}

// Sub-type 50: the key and its switches show; the key shows masked and empty, a typed key is
// completed with F digits, and an untouched key stays. An identity past 32 bits is refused.
TEST_F(PdtBasePages, SecurityKeyAndIdentity)
{
    start("VR620", 50);
    CMachineData& m = *m_image;
    // A copy of the whole block, to show that leaving the page untouched changes no field.
    const PDT_SECURITY_INFO before = m.m_pdtSecurity;
    auto* page = open<CPdtBaseSafeFrm>(kSecurity);
    ASSERT_NE(page, nullptr);
    using namespace PdtSecurity;
    auto* key = qobject_cast<QLineEdit*>(page->ControlWidget(IDC_KEY));
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->isVisible());
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_FALSE(page->ControlWidget(IDC_TIMES)->isVisible());
    EXPECT_FALSE(page->ControlWidget(IDC_INTERVAL)->isVisible());
    auto* auth = qobject_cast<QComboBox*>(page->ControlWidget(IDC_AUTH_MODE));
    // The modes skip 2, so an entry's position is not its mode: mode 3 is the third entry, at
    // index 2.
    EXPECT_EQ(comboData(auth), (std::vector<int>{0, 1, 3}));
    deactivate(*m_frame);
    // The key field is empty although the block may hold a key, so an empty field must be taken as
    // unchanged and not as an empty key.
    EXPECT_EQ(m.m_pdtSecurity, before);

    activate(*m_frame, page);
    // This is 2 to the power 32, one more than an unsigned 32-bit field can hold. Typing in the
    // key field next takes the focus away, and by then the identity has been checked and put back.
    type(page, IDC_IDENTITY, u"4294967296"_qs);
    type(page, IDC_KEY, u"a1b"_qs);
    EXPECT_EQ(m_messages.last(), text(kTextIdentityRange));
    EXPECT_EQ(page->Form().Text(IDC_IDENTITY), QString::number(before.OwnPdtId));
    click(page, IDC_MAN_DOWN);
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtSecurity.OwnPdtId, before.OwnPdtId);
    // Three digits, a1b, become A1 BF and then FF up to the last byte: the missing half of the
    // second byte is filled with F too.
    EXPECT_EQ(m.m_pdtSecurity.SecurityKey[0], 0xA1);
    EXPECT_EQ(m.m_pdtSecurity.SecurityKey[1], 0xBF);
    EXPECT_EQ(m.m_pdtSecurity.SecurityKey[15], 0xFF);
    // The click must flip bit 0x40 whatever its state was, so the test compares with the earlier
    // value and not with a fixed one.
    EXPECT_NE(m.m_pdtSecurity.Byte12 & 0x40, before.Byte12 & 0x40);
    EXPECT_EQ(std::memcmp(m.m_pdtSecurity.Unused, before.Unused, sizeof before.Unused), 0);
}

// Other sub-types: the interval list snaps to its steps; authentication mode 1 disables limits
// A and B and clears the time switch.
TEST_F(PdtBasePages, SecurityIntervalAndModes)
{
    CMachineData& m = *m_image;
    auto* page = open<CPdtBaseSafeFrm>(kSecurity);
    ASSERT_NE(page, nullptr);
    using namespace PdtSecurity;
    EXPECT_FALSE(page->ControlWidget(IDC_KEY)->isVisible());
    type(page, IDC_INTERVAL, u"45"_qs);
    type(page, IDC_LIMIT_A, u"7"_qs);
    // Typing in limit A moves the focus off the interval, so the snapping is done by now. 45 is no
    // step of the list and falls back to the off entry, stored as 0.
    EXPECT_EQ(page->Form().Text(IDC_INTERVAL), text(kTextIntervalOff));
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtSecurity.Word8, 0);
    activate(*m_frame, page);
    type(page, IDC_INTERVAL, u"90"_qs);
    type(page, IDC_LIMIT_A, u"8"_qs);
    deactivate(*m_frame);
    // The block counts in units of 30 seconds, so 90 is stored as 3.
    EXPECT_EQ(m.m_pdtSecurity.Word8, 3);
    activate(*m_frame, page);
    page->Form().SelectByData(IDC_AUTH_MODE, 1);
    // Called directly, so the check does not depend on SelectByData running the rule as a user's
    // choice would.
    AuthModeRule(page->Form(), false);
    EXPECT_FALSE(page->ControlWidget(IDC_LIMIT_A)->isEnabled());
    EXPECT_TRUE(page->ControlWidget(IDC_TIMES)->isEnabled());
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtSecurity.Byte7, 1);
    // The mask covers two bits of the byte, 0x10 and 0x04, and both must be clear.
    EXPECT_EQ(m.m_pdtSecurity.Byte12 & 0x14, 0);
}

// The portable key page on a code-7 model at sub-type 52: code 7 only on second presses, a stored
// code the list lacks stays as stored; the long-press time in tenths.
TEST_F(PdtBasePages, KeyListsAndStoredCodes)
{
    start("VR620", 52);
    CMachineData& m = *m_image;
    m.m_pdtKeys.Bytes[0] = 15;
    m.m_pdtKeys.Bytes[3] = 9; // dropped on 52
    auto* page = open<CPdtBaseKeyFrm>(kKeys);
    ASSERT_NE(page, nullptr);
    // The byte holds tenths: 15 reads 1.5, and 2.3 typed below is stored as 23.
    EXPECT_EQ(page->Form().Text(CPdtKeyPage::kLongPressId), u"1.5"_qs);
    auto offers = [&](int id, int code) { return page->Form().FindData(id, uint32_t(code)) >= 0; };
    EXPECT_TRUE(offers(2017, 7));
    EXPECT_TRUE(offers(2019, 7));
    EXPECT_FALSE(offers(2024, 7));
    EXPECT_FALSE(offers(1069, 7));
    EXPECT_FALSE(page->ControlWidget(1249)->isVisible());
    // The list behind 1069 has no entry for the stored 9, so nothing is selected. Leaving the page
    // must not write that missing selection over byte 3, which is checked at the end.
    EXPECT_EQ(page->Form().CurSel(1069), -1);
    type(page, CPdtKeyPage::kLongPressId, u"2.3"_qs);
    page->Form().SelectByData(2017, 7);
    // SelectByData sets the list without a user's action, so the signal is sent by hand for the
    // page to take code 7 into byte 4.
    Q_EMIT qobject_cast<QComboBox*>(page->ControlWidget(2017))->activated(page->Form().CurSel(2017));
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtKeys.Bytes[0], 23);
    EXPECT_EQ(m.m_pdtKeys.Bytes[3], 9);
    EXPECT_EQ(m.m_pdtKeys.Bytes[4], 7);
}

// Positioning: the time zones read GMT-12 to GMT+13; the interval code reaches the block as soon
// as it is typed; a distance the list lacks stays; on sub-type 52 a typed short value above 250 is
// stored as 250.
TEST_F(PdtBasePages, PositioningIntervalDistanceAndShortValue)
{
    CMachineData& m = *m_image;
    // Despite its name, ReportInterval is what the distance list shows and stores; the interval
    // edit writes Word10. No entry matches 750, so the list shows no selection.
    m.m_pdtPositioning.ReportInterval = 750;
    auto* page = open<CPdtBaseGpsFrm>(kGps);
    ASSERT_NE(page, nullptr);
    using namespace PdtGps;
    auto* zones = qobject_cast<QComboBox*>(page->ControlWidget(IDC_TIME_ZONE));
    ASSERT_NE(zones, nullptr);
    // Twelve zones before GMT, GMT itself and thirteen after it make 26. The index is the offset
    // plus 12, so GMT+8 is at 20.
    ASSERT_EQ(zones->count(), 26);
    EXPECT_EQ(zones->itemText(0), u"GMT-12"_qs);
    EXPECT_EQ(zones->itemText(11), u"GMT-1"_qs);
    EXPECT_EQ(zones->itemText(12), u"GMT"_qs);
    EXPECT_EQ(zones->itemText(20), u"GMT+8"_qs);
    EXPECT_EQ(zones->itemText(25), u"GMT+13"_qs);
    EXPECT_EQ(page->Form().CurSel(IDC_DISTANCE), -1);
    EXPECT_FALSE(page->ControlWidget(IDC_SLOW)->isVisible());
    EXPECT_TRUE(page->ControlWidget(IDC_VOICE_REPORT)->isVisible());
    type(page, IDC_INTERVAL, u"45"_qs);
    type(page, IDC_NUMBER, u"123"_qs);
    // Read before the page is deactivated, unlike the target ID below: the code must already be in
    // the block. Code 45 is shown to the user as 90 seconds.
    EXPECT_EQ(m.m_pdtPositioning.Word10, 45);
    EXPECT_EQ(page->Form().Text(IDC_INTERVAL_VALUE), u"90 "_qs + text(kTextSeconds));
    deactivate(*m_frame);
    EXPECT_EQ(m.m_pdtPositioning.ReportInterval, 750);
    EXPECT_EQ(m.m_pdtPositioning.ReportTargetId, 123u);

    // The new start destroys the first frame, so page is no longer used from here on and the block
    // is read through m_image again.
    start("VR620", 52);
    auto* t3 = open<CPdtBaseGpsFrm>(kGps);
    ASSERT_NE(t3, nullptr);
    EXPECT_FALSE(t3->ControlWidget(IDC_SWITCH)->isVisible());
    // The label is found by its object name, which is its control number written as text.
    EXPECT_EQ(qobject_cast<QLabel*>(t3->findChild<QWidget*>(QString::number(IDC_NUMBER_LABEL)))->text(),
              text(6084));
    type(t3, IDC_SHORT, u"300"_qs);
    type(t3, IDC_NUMBER, u"7"_qs);
    deactivate(*m_frame);
    EXPECT_EQ(m_image->m_pdtPositioning.ValueB, 250);
}

// Every page opened and closed on full base tables with values no list offers: the image stays
// byte for byte and nothing is flagged.
TEST_F(PdtBasePages, OpenAndCloseKeepFullTables)
{
    for (const bool mobile : {false, true}) {
        start(mobile ? "VB520" : "VR625Max", 0x12);
        CMachineData& m = *m_image;
        addContacts();
        // Both layouts are filled to their full length, with a different letter for each text, so
        // a cut, a swap or a write to the wrong layout would change the bytes.
        for (int i = 0; i < PDT_QUICK_TEXTS; ++i) {
            PdtQuickText::Commit(m, PdtQuickText::Layout::Standard, i,
                                 QString(23, QChar(char16_t(u'a' + i))));
            PdtQuickText::Commit(m, PdtQuickText::Layout::Long, i, QString(92, QChar(char16_t(u'A' + i))));
        }
        for (int s = 0; s < MAX_PDT_STATUS_MSGS; ++s) {
            m.m_pdtStatusMsgs[s] = m.m_pdtStatusMsgs[0];
            m.m_pdtStatusMsgs[s].number = uint8_t(s + 1);
            m.m_pdtStatusMsgs[s].code = uint8_t(32 + s);
        }
        for (int k = 0; k < PDT_CALL_KEYS; ++k)
            m.m_pdtCallKeys[k] = {uint16_t(k * 300), uint16_t(k), uint16_t(k * 40), {}};
        for (int k = 0; k < PDT_ONE_TOUCH_CALLS; ++k) {
            // The remainders reach past the valid values on purpose: contact 5 does not exist, and
            // modes run from 0 to 6, more than the mode lists offer.
            m.m_pdtOneTouchCalls[k].Contact = uint16_t(k % 6);
            m.m_pdtOneTouchCalls[k].CallMode = uint16_t(k % 7);
            m.m_pdtOneTouchCalls[k].Value3 = uint16_t(k * 9);
            m.m_pdtOneTouchCalls[k].Dword8 = uint32_t(k * 12345);
        }
        for (int i = 0; i < 17; ++i)
            m.m_pdtKeys.Bytes[i] = uint8_t(i * 3);
        m.m_pdtSecurity.Word8 = 600; // 18000 s: no entry of the list
        m.m_pdtSecurity.Byte12 |= 0x04;
        m.m_pdtPositioning.ReportInterval = 750;
        // One above the 250 that a typed value is held to; a stored value must survive as it is.
        m.m_pdtPositioning.ValueB = 251;
        m.m_pdtPositioning.ReportTargetId = 0xFFFFFFFF;
        // Taken after the last change to the tables and before a page opens, so that a difference
        // can come from the pages alone. The flag is cleared here for the same reason.
        const QByteArray before = bytes();
        g_bModified = 0;
        for (int command : {kQuickTexts, kStatusMsgs, kSecurity, kKeys, kCallKeys, kOneTouch, kGps}) {
            ASSERT_NE(m_frame->OnPageCommand(command), nullptr) << command;
            QCoreApplication::processEvents();
            // Leaving the page makes it write back, which is where an unlisted value could be
            // lost. Checking after each page lets a failure name the one that caused it.
            deactivate(*m_frame);
            closeAll();
            EXPECT_EQ(g_bModified, 0) << command;
            EXPECT_TRUE(bytes() == before) << command;
        }
    }
}

// A new user on a portable at sub-type 18: quick texts and status messages written, put on a call
// key and a one-touch call, a key function assigned, security and positioning set; saved and
// opened again, every page shows it.
TEST_F(PdtBasePages, NewUserWalkSavedAndReopened)
{
    addContacts();
    auto* texts = open<CPdtBaseShortTxtFrm>(kQuickTexts);
    ASSERT_NE(texts, nullptr);
    clickCell(texts->Grid(), 3, 1);
    typeAndCommit(texts, u"On my way"_qs);
    // Lets the page write its text back before the call key page offers it as quick text 3.
    deactivate(*m_frame);
    auto* status = open<CPdtBaseStatusMsgFrm>(kStatusMsgs);
    ASSERT_NE(status, nullptr);
    // The default table holds message 1, so the new one is number 2, in row 2; the one-touch call
    // below picks it by that number.
    status->OnAdd();
    clickCell(status->Grid(), 2, 2);
    typeAndCommit(status, u"Arrived"_qs);
    deactivate(*m_frame);
    auto* keys = open<CPdtBaseOneKeyCallFrm>(kCallKeys);
    ASSERT_NE(keys, nullptr);
    clickCell(keys->Grid(), 1, 1);
    chooseData(keys, 4);
    clickCell(keys->Grid(), 1, 2);
    // The mode is chosen before the third column, because it decides what the number there means:
    // 3 is a quick text here, while 2 is a status message on the one-touch page.
    chooseData(keys, PdtCalls::ModeQuickText);
    clickCell(keys->Grid(), 1, 3);
    chooseData(keys, 3);
    deactivate(*m_frame);
    auto* calls = open<CPdtBaseShortCutFrm>(kOneTouch);
    ASSERT_NE(calls, nullptr);
    clickCell(calls->Grid(), 2, 2);
    chooseData(calls, 2);
    clickCell(calls->Grid(), 2, 3);
    chooseData(calls, PdtCalls::ModeStatus);
    clickCell(calls->Grid(), 2, 4);
    chooseData(calls, 2);
    deactivate(*m_frame);
    auto* keyPage = open<CPdtBaseKeyFrm>(kKeys);
    ASSERT_NE(keyPage, nullptr);
    auto* sk1 = qobject_cast<QComboBox*>(keyPage->ControlWidget(1069));
    ASSERT_NE(sk1, nullptr);
    sk1->setCurrentIndex(sk1->findData(29));
    Q_EMIT sk1->activated(sk1->currentIndex());
    deactivate(*m_frame);
    auto* security = open<CPdtBaseSafeFrm>(kSecurity);
    ASSERT_NE(security, nullptr);
    // Above 2147483647 yet within 32 bits, so the value would be lost if any step treated the
    // identity as signed.
    type(security, PdtSecurity::IDC_IDENTITY, u"4000000000"_qs);
    type(security, PdtSecurity::IDC_INTERVAL, u"120"_qs);
    deactivate(*m_frame);
    auto* gps = open<CPdtBaseGpsFrm>(kGps);
    ASSERT_NE(gps, nullptr);
    type(gps, PdtGps::IDC_INTERVAL, u"60"_qs);
    auto* distance = qobject_cast<QComboBox*>(gps->ControlWidget(PdtGps::IDC_DISTANCE));
    distance->setCurrentIndex(distance->findData(500));
    Q_EMIT distance->activated(distance->currentIndex());
    deactivate(*m_frame);
    closeAll();
    EXPECT_NE(g_bModified, 0);

    const QByteArray saved = bytes();
    // The image is wiped before loading, so what the pages show afterwards must come from the
    // saved bytes and not from memory.
    m_image->InitAllDefaults();
    ASSERT_TRUE(m_image->LoadDataBytes(saved));
    // The earlier pages were closed, so the pointers are set again from newly opened ones.
    texts = open<CPdtBaseShortTxtFrm>(kQuickTexts);
    EXPECT_EQ(cell(texts, 3, 1), u"On my way"_qs);
    status = open<CPdtBaseStatusMsgFrm>(kStatusMsgs);
    EXPECT_EQ(cell(status, 2, 2), u"Arrived"_qs);
    keys = open<CPdtBaseOneKeyCallFrm>(kCallKeys);
    EXPECT_EQ(cell(keys, 1, 1), u"Solo"_qs);
    EXPECT_EQ(cell(keys, 1, 2), text(6118));
    EXPECT_EQ(cell(keys, 1, 3), u"On my way"_qs);
    calls = open<CPdtBaseShortCutFrm>(kOneTouch);
    EXPECT_EQ(cell(calls, 2, 2), u"Twin"_qs);
    EXPECT_EQ(cell(calls, 2, 3), text(6119));
    EXPECT_EQ(cell(calls, 2, 4), u"Arrived"_qs);
    // The name Twin in the row fits contacts 2 and 3 alike, so the stored number is checked too.
    EXPECT_EQ(m_image->m_pdtOneTouchCalls[1].Contact, 2);
    keyPage = open<CPdtBaseKeyFrm>(kKeys);
    EXPECT_EQ(keyPage->Form().SelData(1069), 29u);
    security = open<CPdtBaseSafeFrm>(kSecurity);
    EXPECT_EQ(security->Form().Text(PdtSecurity::IDC_IDENTITY), u"4000000000"_qs);
    EXPECT_EQ(security->Form().Text(PdtSecurity::IDC_INTERVAL), u"120"_qs);
    gps = open<CPdtBaseGpsFrm>(kGps);
    EXPECT_EQ(gps->Form().Text(PdtGps::IDC_INTERVAL), u"60"_qs);
    EXPECT_EQ(gps->Form().SelData(PdtGps::IDC_DISTANCE), 500u);
    closeAll();
}

// Pictures of the pages on the sub-type families, in English and Chinese, for a person to look
// at: OLVY_PAGE_SHOTS=DIR names the folder; without it the test is skipped.
TEST_F(PdtBasePages, Screenshots)
{
    const QString dir = qEnvironmentVariable("OLVY_PAGE_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
    struct Image {
        const char* model;
        int subType;
    } images[] = {{"VR615", 0x12}, {"VR620", 50}, {"VB520", 0x12}, {"VR405", 0x12}};
    // Four images, two languages and seven pages make 56 pictures.
    for (const Image& image : images)
        for (int base : {200000, 100000}) {
            // Set before start, so that the frame and its pages take their texts in this language.
            g_nLangBase = base;
            start(image.model, image.subType);
            addContacts();
            // Waits until the window is really on screen, as a picture taken earlier could be
            // incomplete.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
            for (int command : {kQuickTexts, kStatusMsgs, kSecurity, kKeys, kCallKeys, kOneTouch, kGps}) {
                QMdiSubWindow* window = m_frame->OnPageCommand(command);
                ASSERT_NE(window, nullptr);
                QCoreApplication::processEvents();
                // The sub-type is printed in decimal, so 0x12 gives names such as en-VR615-18-
                // followed by the page's object name.
                const QString name =
                    QStringLiteral("%1/%2-%3-%4-%5.png")
                        .arg(dir, base == 200000 ? u"en"_qs : u"zh"_qs, QLatin1String(image.model))
                        .arg(image.subType)
                        .arg(window->widget()->objectName());
                // The picture shows the whole frame around the page. Saving fails, and with it
                // this check, when the folder does not exist.
                EXPECT_TRUE(m_frame->grab().save(name)) << name.toStdString();
                closeAll();
            }
        }
}
