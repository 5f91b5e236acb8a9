// The 5-tone pages in the frame: the reference upkeep reaches the open pages when they are
// activated, and an edit made as a user makes it is saved and read back.

#include "core/analog/fivetoneforms.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subtabctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/analog/5tcontactfrm.h"
#include "gui/pages/analog/5tstripfrms.h"
#include "gui/pages/pagefactory.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

using namespace FiveToneIds;

// Fixture for the tests below: each one gets a fresh image and a shown main frame, opens pages
// through the frame and drives their controls with mouse and key events. The checks then compare
// the records in m_image with what the widgets show.
class FiveTonePages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here; otherwise the frame would be built on a setup that had stopped halfway.
        if (HasFatalFailure())
            return;
        useImage("VR615", 0x02, 2, 400, 470);
        createFrame();
        m_frame->show();
        // Key events and focus changes take effect only in an active window, and the typing tests
        // rely on both.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    // Opens a page under a slot number and finds its window again by that number, so pages held
    // open together need different slots. The result is null when there is no window or its widget
    // is not a Page, which is why callers assert on it.
    template <class Page> Page* open(int slot, const char* pageClass)
    {
        m_frame->OpenPage(slot, [&] { return CreatePage(QLatin1String(pageClass), *m_image); });
        QCoreApplication::processEvents();
        QMdiSubWindow* window = m_frame->PageWindow(slot);
        return window ? qobject_cast<Page*>(window->widget()) : nullptr;
    }
    QComboBox* combo(CFormPage* page, int id) { return qobject_cast<QComboBox*>(page->ControlWidget(id)); }
    // Presses 6 pixels in from the left edge at half height, since a check box wider than its
    // caption does not react to a press past the caption's end. The ASSERT leaves only this
    // helper: after a failure the calling test still runs on.
    static void click(CFormPage* page, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Tabs count from 0 while record numbers count from 1, so tab 1 shows record 2, the one at
    // array index 1.
    static void selectTab(CRecordStripPage* page, int tab)
    {
        CSubTabCtrl* tabs = page->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(page->CurrentRecord(), tab);
    }
};

TEST_F(FiveTonePages, TelegramLeavingUseReachesTheOpenContactAndAutoAckPages)
{
    // Telegram 2 in use, named by contact 1 and auto-acknowledge entry 1.
    m_image->m_fiveToneTelegrams[1] = m_image->m_fiveToneTelegrams[0];
    // Telegram numbers count from 1: the 2 stored here names m_fiveToneTelegrams[1], filled just
    // above.
    m_image->m_fiveToneContacts[0].telegramNumber = 2;
    m_image->m_fiveToneAutoAcks[0].telegramNumber = 2;

    // Both pages are opened before the telegram changes, so they start out showing number 2 and
    // have something to refresh.
    auto* contacts = open<C5TContactFrm>(0, "C5TContactFrm");
    ASSERT_NE(contacts, nullptr);
    auto* acks = open<CRecordStripPage>(1, "C5TAutoAckFrm");
    ASSERT_NE(acks, nullptr);
    EXPECT_EQ(combo(acks, AutoAck::IDC_TELEGRAM)->currentData().toInt(), 2);
    // Grid row 0 is the header, so row 1 is the first contact. The space in the compared ending
    // keeps a number such as 12 from passing as 2.
    EXPECT_TRUE(contacts->Grid()->GetTextMatrix(1, 3).endsWith(u" 2"_qs));

    auto* telegrams = open<CRecordStripPage>(2, "C5TEncodeTelFrm");
    ASSERT_NE(telegrams, nullptr);
    selectTab(telegrams, 1);
    click(telegrams, kStrip.inUse);
    EXPECT_FALSE(m_image->m_fiveToneTelegrams[1].isUsed());

    // Both show telegram 1 once activated, without being opened again.
    EXPECT_EQ(m_image->m_fiveToneContacts[0].telegramNumber, 1);
    // The stored number is already 1 at this point, before either page is activated; the
    // activations only test what the pages show.
    activate(*m_frame, contacts);
    EXPECT_TRUE(contacts->Grid()->GetTextMatrix(1, 3).endsWith(u" 1"_qs));
    activate(*m_frame, acks);
    EXPECT_EQ(combo(acks, AutoAck::IDC_TELEGRAM)->currentData().toInt(), 1);
    // A count of one shows that telegram 2 has also left the list of choices, not just the
    // selection.
    EXPECT_EQ(combo(acks, AutoAck::IDC_TELEGRAM)->count(), 1);
}

// A telegram taken out of use shows its controls empty; the check box's caption is no value and
// stays, on that telegram and on the next one shown.
TEST_F(FiveTonePages, ACheckBoxKeepsItsCaptionWhenItsTelegramGoesFree)
{
    m_image->m_fiveToneTelegrams[1] = m_image->m_fiveToneTelegrams[0];
    auto* telegrams = open<CRecordStripPage>(0, "C5TEncodeTelFrm");
    ASSERT_NE(telegrams, nullptr);
    // The page shows each telegram in the same widgets, so this pointer stays good across the tab
    // changes below.
    auto* sendAtOnce = qobject_cast<QAbstractButton*>(telegrams->ControlWidget(Telegram::IDC_FLAG));
    ASSERT_NE(sendAtOnce, nullptr);
    const QString caption = theUf.LoadLangString(2814);
    EXPECT_EQ(sendAtOnce->text(), caption);
    selectTab(telegrams, 1);
    click(telegrams, kStrip.inUse);
    ASSERT_FALSE(m_image->m_fiveToneTelegrams[1].isUsed());
    EXPECT_FALSE(sendAtOnce->isChecked());
    EXPECT_EQ(sendAtOnce->text(), caption);
    selectTab(telegrams, 0);
    EXPECT_EQ(sendAtOnce->text(), caption);
}

TEST_F(FiveTonePages, ANewSequenceBuildsATelegramThatAContactCalls)
{
    auto* sequences = open<CRecordStripPage>(0, "C5TEncodeSeqFrm");
    ASSERT_NE(sequences, nullptr);
    selectTab(sequences, 1);
    click(sequences, kStrip.inUse);
    auto* digits = qobject_cast<QLineEdit*>(sequences->ControlWidget(Sequence::IDC_DIGITS));
    digits->setFocus();
    digits->selectAll();
    QTest::keyClicks(digits, u"98(a1)7"_qs);
    // Losing the focus is what makes a QLineEdit report its edit as finished. The letter typed in
    // lower case is expected in upper case in the image.
    digits->clearFocus();

    auto* telegrams = open<CRecordStripPage>(1, "C5TEncodeTelFrm");
    ASSERT_NE(telegrams, nullptr);
    selectTab(telegrams, 1);
    click(telegrams, kStrip.inUse);
    QComboBox* second = combo(telegrams, Telegram::IDC_SEQ2);
    // Chosen by sequence number, not by position in the list. If sequence 2 were not offered,
    // findData would give -1, nothing would be selected and the value2 check below would fail.
    second->setCurrentIndex(second->findData(2));

    auto* contacts = open<C5TContactFrm>(2, "C5TContactFrm");
    ASSERT_NE(contacts, nullptr);
    // The image is checked only after the pages are closed and pending events have run, so
    // whatever a page writes on closing is included.
    m_frame->OnWindowCloseAll();
    QCoreApplication::processEvents();

    EXPECT_EQ(QString::fromLatin1(m_image->m_fiveToneSequences[1].digits), u"98(A1)7"_qs);
    EXPECT_EQ(m_image->m_fiveToneTelegrams[1].value2, 2);
    m_image->m_fiveToneContacts[0].telegramNumber = 2; // the contacts page keeps the telegram

    QByteArray saved;
    ASSERT_TRUE(m_image->SaveDataBytes(saved));
    auto back = std::make_unique<CMachineData>();
    ASSERT_TRUE(back->LoadDataBytes(saved));
    // This form of std::equal takes the second length on trust; it holds here because both arrays
    // are the same member of CMachineData.
    EXPECT_TRUE(std::equal(std::begin(back->m_fiveToneSequences), std::end(back->m_fiveToneSequences),
                           std::begin(m_image->m_fiveToneSequences)));
    EXPECT_TRUE(std::equal(std::begin(back->m_fiveToneTelegrams), std::end(back->m_fiveToneTelegrams),
                           std::begin(m_image->m_fiveToneTelegrams)));
    EXPECT_EQ(back->m_fiveToneContacts[0].telegramNumber, 2);
}

TEST_F(FiveTonePages, ContactsAddDeleteAndCallCodes)
{
    for (int i = 1; i < 4; ++i) {
        m_image->m_fiveToneContacts[i] = m_image->m_fiveToneContacts[0];
        m_image->m_fiveToneContacts[i].contactNumber = uint16_t(i + 1);
        // The order array is indexed by contact slot and holds the grid row that contact is shown
        // in: slot 1 in row 2, slot 3 in row 4.
        m_image->m_fiveToneContactOrder[i] = uint16_t(i + 1);
    }
    m_image->m_fiveToneContacts[2].telegramNumber = 5; // kept as stored
    auto* page = open<C5TContactFrm>(0, "C5TContactFrm");
    ASSERT_NE(page, nullptr);
    CFlexGrid* grid = page->Grid();

    // The call code cell takes only the code's characters as they are typed, so a refused one
    // never uses up the eight; stored in upper case.
    grid->ShowCell(1, 2);
    // The grid counts its header row and label column and the model does not, so grid cell (1, 2)
    // is model index (0, 1).
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(page->CellEdit()->isVisible());
    page->CellEdit()->clear();
    QTest::keyClicks(page->CellEdit(), u"1!2!3!4!5!6!7!8!"_qs);
    EXPECT_EQ(page->CellEdit()->text(), u"12345678"_qs);
    page->CellEdit()->clear();
    QTest::keyClicks(page->CellEdit(), u"12ab*"_qs);
    EXPECT_EQ(page->CellEdit()->text().toUpper(), u"12AB"_qs);
    ASSERT_TRUE(page->CommitEditor());
    EXPECT_EQ(grid->GetTextMatrix(1, 2), u"12AB"_qs);

    grid->SetRow(2);
    // Deleting row 2 frees slot 1 and marks its order 0xFFFF. The records behind it stay in their
    // slots; only their rows close up, from 3 and 4 to 2 and 3.
    page->OnDelete();
    FIVE_TONE_CONTACT_INFO freed;
    fillFree(freed);
    EXPECT_EQ(m_image->m_fiveToneContacts[1], freed);
    EXPECT_EQ(m_image->m_fiveToneContactOrder[1], 0xFFFF);
    EXPECT_EQ(m_image->m_fiveToneContactOrder[2], 2);
    EXPECT_EQ(m_image->m_fiveToneContactOrder[3], 3);

    page->OnAdd(); // the freed slot, as the last row
    // The new contact is named after its slot, not its row: slot 1 gives "Contact 2" although it
    // is shown in row 4, behind the three that were left.
    EXPECT_EQ(RecordNameText(m_image->m_fiveToneContacts[1].name, 17), u"Contact 2"_qs);
    EXPECT_EQ(m_image->m_fiveToneContactOrder[1], 4);
    EXPECT_EQ(grid->GetTextMatrix(4, 1), u"Contact 2"_qs);

    m_frame->OnWindowCloseAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(QString::fromLatin1(m_image->m_fiveToneContacts[0].digits), u"12AB"_qs);
    EXPECT_EQ(m_image->m_fiveToneContacts[2].telegramNumber, 5);
}

// The status code shows in upper case as it is typed, as it is stored.
TEST_F(FiveTonePages, StatusCodeTypedInUpperCase)
{
    auto* page = open<CRecordStripPage>(0, "C5TStatusFrm");
    ASSERT_NE(page, nullptr);
    auto* code = qobject_cast<QLineEdit*>(page->ControlWidget(Status::IDC_CODE));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, u"a1g"_qs);
    // Read while the field still has the focus, so the change to upper case must come with the
    // keystroke and not when the edit ends.
    EXPECT_EQ(code->text(), u"A1"_qs);
}

TEST_F(FiveTonePages, TheLastContactStays)
{
    auto* page = open<C5TContactFrm>(0, "C5TContactFrm");
    ASSERT_NE(page, nullptr);
    // Row 1 is the only data row here, so this delete would leave the list empty; both the record
    // and the page's count must stay as they were.
    page->Grid()->SetRow(1);
    page->OnDelete();
    EXPECT_TRUE(m_image->m_fiveToneContacts[0].isUsed());
    EXPECT_EQ(page->RecordCount(), 1);
}

} // namespace
