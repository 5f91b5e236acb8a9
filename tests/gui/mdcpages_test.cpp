// The MDC1200 pages and the 2-tone system page in the frame: Insert keeps the rows' order across
// a reload, a system taken out of use reaches the open contact, message and status pages, and
// the contact grid writes only what the user changed.

#include "core/analog/mdcforms.h"
#include "core/analog/twotonesystemform.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/analog/2tcontactfrm.h"
#include "gui/pages/analog/2tsystemfrm.h"
#include "gui/pages/analog/mdccontactfrm.h"
#include "gui/pages/analog/mdcstripfrms.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kContactsCommand = 33023;
constexpr int kSystemsCommand = 33017;
constexpr int kMessagesCommand = 32925;
constexpr int kStatusCommand = 32926;
constexpr int kTwoToneSystemsCommand = 33021;
constexpr int kTwoToneContactsCommand = 33025;
// This column shows each contact's record number, not its row position, so reading it down the
// grid reveals the order of the rows.
constexpr int kNumberColumn = 9;

// Each test prepares records in m_image, opens pages in a shown frame and drives them with mouse
// and key events. It then compares what the page shows with what the image holds, since either can
// be right while the other is stale.
class MdcPages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the frame would be built on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        useImage("VR615", 0x04, 1, 400, 470);
        createFrame();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    // Adds contacts 2 to count; contact 1 must already be in the image. Contact n lies at index n
    // - 1 and gets ID 0x100 + 2n, so contact 2 has 0x104 and contact 3 has 0x106. The gap of one
    // leaves a free ID between neighbours for an inserted row.
    void useContacts(int count)
    {
        for (int n = 2; n <= count; ++n) {
            Mdc::InitContact(*m_image, n - 1, uint16_t(0x100 + 2 * n), n);
            m_image->m_mdcContactOrder[n - 1] = uint16_t(n);
        }
    }
    static QStringList column(CGridPage* page, int col)
    {
        QStringList out;
        // Row 0 is the heading, so records start at row 1.
        for (int r = 1; r < page->Grid()->GetRows(); ++r)
            out << page->Grid()->GetTextMatrix(r, col);
        return out;
    }
    static void click(CFormPage* page, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
        ASSERT_NE(b, nullptr) << id;
        // The click lands near the left edge, where a check box has its indicator; the middle of a
        // wide one can lie outside the area that reacts.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // The tab counts from the first one shown, so the record expected is FirstShown() + tab, not
    // the tab itself.
    static void selectTab(CRecordStripPage* page, int tab)
    {
        CSubTabCtrl* tabs = page->Tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(page->CurrentRecord(), page->FirstShown() + tab);
    }
    // Works only for text the page accepts, because a refused commit fails the test here. A test
    // of a refusal has to click, type and commit by itself.
    static void editCell(CGridPage* page, int row, int col, const QString& text)
    {
        clickCell(page->Grid(), row, col);
        ASSERT_TRUE(page->CellEdit()->isVisible()) << row << "," << col;
        page->CellEdit()->clear();
        QTest::keyClicks(page->CellEdit(), text);
        ASSERT_TRUE(page->CommitEditor());
    }
    static void chooseCell(CGridPage* page, int row, int col, int data)
    {
        clickCell(page->Grid(), row, col);
        QComboBox* combo = page->CellCombo();
        ASSERT_TRUE(combo->isVisible()) << row << "," << col;
        // The argument is the item's data, not its position. A value the list lacks gives index
        // -1, which clears the selection.
        combo->setCurrentIndex(combo->findData(data));
        ASSERT_TRUE(page->CommitEditor());
    }
    // Gives null when the control is missing or is no combo box; the callers use the result
    // unchecked.
    static QComboBox* combo(CFormPage* page, int id)
    {
        return qobject_cast<QComboBox*>(page->ControlWidget(id));
    }
};

} // namespace

TEST_F(MdcPages, InsertedRowKeepsItsPlaceAcrossAReload)
{
    useContacts(5);
    auto* page = open<CMdcContactFrm>(kContactsCommand);
    ASSERT_NE(page, nullptr);
    page->Grid()->SetRow(3);
    // The button is found by its object name, which is the control ID in decimal.
    auto* insert = page->findChild<QPushButton*>(QString::number(CMdcContactFrm::kInsertId));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->text(), theUf.LoadLangString(2275));
    insert->click();
    const QStringList shown = column(page, kNumberColumn);
    // The new contact takes the first free record, 6, and stands at the selected row 3; the old
    // row 3 and those after it move down by one.
    EXPECT_EQ(shown, (QStringList{u"1"_qs, u"2"_qs, u"6"_qs, u"3"_qs, u"4"_qs, u"5"_qs}));
    EXPECT_EQ(page->Grid()->GetRow(), 3);
    // Written at once, named and numbered as Add names them.
    const MDC_CONTACT_INFO& c = m_image->m_mdcContacts[5];
    EXPECT_TRUE(c.isUsed());
    EXPECT_EQ(page->Grid()->GetTextMatrix(3, 1), u"Call 6"_qs);
    EXPECT_EQ(c.callType, Mdc::kCallId);
    EXPECT_EQ(c.id, 0x0105); // the row above holds 0104
    // The order table is indexed by record and holds row positions, the inverse of the column
    // above: contact 3 is now in row 4, contact 6 in row 3. The unused seventh record holds
    // 0xFFFF.
    EXPECT_EQ((std::vector<uint16_t>(m_image->m_mdcContactOrder, m_image->m_mdcContactOrder + 7)),
              (std::vector<uint16_t>{1, 2, 4, 5, 6, 3, 0xFFFF}));

    closeAll();
    page = open<CMdcContactFrm>(kContactsCommand);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(column(page, kNumberColumn), shown);
}

TEST_F(MdcPages, SystemOutOfUseReachesTheOpenContactMessageAndStatusPages)
{
    // Index 1 is system number 2; the records below refer to systems by number, counted from 1.
    m_image->m_mdcSystems[1] = CMdcSystemForm::Defaults(1);
    m_image->m_mdcContacts[0].systemNumber = 2;
    m_image->m_mdcShortMsgs[0].systemNumber = 2;
    m_image->m_mdcStatus[0].systemNumber = 2;

    // These three pages open before the system is switched off, so they already show system 2 and
    // have to follow the change.
    auto* contacts = open<CMdcContactFrm>(kContactsCommand);
    auto* messages = open<CRecordStripPage>(kMessagesCommand);
    auto* status = open<CRecordStripPage>(kStatusCommand);
    ASSERT_TRUE(contacts && messages && status);
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(1, 2), u"2"_qs);
    EXPECT_EQ(combo(messages, MdcIds::Message::IDC_SYSTEM)->currentData().toInt(), 2);

    auto* systems = open<CRecordStripPage>(kSystemsCommand);
    ASSERT_NE(systems, nullptr);
    selectTab(systems, 1);
    click(systems, MdcIds::kSystemStrip.inUse);
    EXPECT_FALSE(m_image->m_mdcSystems[1].isUsed());

    activate(*m_frame, contacts);
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(1, 2), u"1"_qs);
    activate(*m_frame, messages);
    EXPECT_EQ(combo(messages, MdcIds::Message::IDC_SYSTEM)->currentData().toInt(), 1);
    // With system 2 gone, system 1 is the only choice left.
    EXPECT_EQ(combo(messages, MdcIds::Message::IDC_SYSTEM)->count(), 1);
    activate(*m_frame, status);
    EXPECT_EQ(combo(status, MdcIds::Status::IDC_SYSTEM)->currentData().toInt(), 1);
    closeAll();
    // Read after closing, so a page that wrote its old system number back on the way out would
    // fail here.
    EXPECT_EQ(m_image->m_mdcStatus[0].systemNumber, 1);
}

TEST_F(MdcPages, ContactEditsWriteOnlyTheirFields)
{
    // A call-type-3 contact keeps its stored ID through edits of its row.
    Mdc::InitContact(*m_image, 1, 0x0200, 2);
    m_image->m_mdcContacts[1].callType = Mdc::kCallAll;
    m_image->m_mdcContacts[1].id = 0x1111;
    m_image->m_mdcContacts[1].id2 = 0x4321;
    m_image->m_mdcContactOrder[1] = 2;
    auto* page = open<CMdcContactFrm>(kContactsCommand);
    ASSERT_NE(page, nullptr);
    editCell(page, 2, 1, u"Dispatch"_qs);
    EXPECT_EQ(m_image->m_mdcContacts[1].id2, 0x4321);
    // The grey ID cell of a contact that shows no ID opens nothing.
    clickCell(page->Grid(), 2, 6);
    EXPECT_FALSE(page->CellEdit()->isVisible());

    // Call type 1 shows its codes; the second code is chosen as a digit.
    chooseCell(page, 1, 5, Mdc::kCallCodes);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 6), QString());
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 7), u"00"_qs);
    // The item data is the number 11, while the cell shows it as the hexadecimal digit B.
    chooseCell(page, 1, 8, 11);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 8), u"B"_qs);
    editCell(page, 1, 7, u"a5"_qs);
    EXPECT_EQ(m_image->m_mdcContacts[0].value1, 0xA5);
    EXPECT_EQ(m_image->m_mdcContacts[0].value2, 11);
    chooseCell(page, 1, 5, Mdc::kCallId);
    editCell(page, 1, 6, u"e123"_qs);
    // E123 lies above the highest ID taken, DFFF, so it is lowered to that, in the record and in
    // the cell alike.
    EXPECT_EQ(m_image->m_mdcContacts[0].id, 0xDFFF);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 6), u"DFFF"_qs);

    // A name another row has is refused.
    clickCell(page->Grid(), 2, 1);
    page->CellEdit()->clear();
    QTest::keyClicks(page->CellEdit(), u"Call 1"_qs);
    EXPECT_FALSE(page->CommitEditor());
    EXPECT_EQ(RecordNameText(m_image->m_mdcContacts[1].name, 17), u"Dispatch"_qs);
}

TEST_F(MdcPages, DeleteFromAFullTableEnablesAdd)
{
    useContacts(MAX_MDC_CONTACTS);
    auto* page = open<CMdcContactFrm>(kContactsCommand);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->AddButton()->isEnabled());
    // Row 4 is contact 4, at index 3. Deleting it leaves the only free record, so the Add below
    // has to fill that same index.
    page->Grid()->SetRow(4);
    page->OnDelete();
    EXPECT_TRUE(page->AddButton()->isEnabled());
    page->OnAdd();
    EXPECT_EQ(page->RecordCount(), MAX_MDC_CONTACTS);
    EXPECT_TRUE(m_image->m_mdcContacts[3].isUsed());
}

TEST_F(MdcPages, TwoToneSystemOutOfUseReachesTheOpenContactPage)
{
    // The copy gives the third system valid contents; its own number and name then tell it apart
    // from the first.
    m_image->m_twoToneSystems[2] = m_image->m_twoToneSystems[0];
    m_image->m_twoToneSystems[2].systemNumber = 3;
    StoreRecordName(m_image->m_twoToneSystems[2].name, 17, u"Third"_qs);
    m_image->m_twoToneContacts[0].systemNumber = 3;
    auto* contacts = open<C2TContactFrm>(kTwoToneContactsCommand);
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(1, 6), u"Third"_qs);
    auto* systems = open<CRecordStripPage>(kTwoToneSystemsCommand);
    ASSERT_NE(systems, nullptr);
    selectTab(systems, 2);
    click(systems, TwoToneSystemIds::kStrip.inUse);
    activate(*m_frame, contacts);
    // The contact falls back to system 1 in the image as well as in the grid, whose column 6 shows
    // the system's name instead of its number.
    EXPECT_EQ(m_image->m_twoToneContacts[0].systemNumber, 1);
    EXPECT_EQ(contacts->Grid()->GetTextMatrix(1, 6), RecordNameText(m_image->m_twoToneSystems[0].name, 17));
}
