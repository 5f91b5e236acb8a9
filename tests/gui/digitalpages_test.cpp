#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/config/globals.h"
#include "core/digital/contactrules.h"
#include "core/digital/messagerules.h"
#include "core/digital/rxgroupform.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "framefixture.h"
#include "gui/app/askyesno.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subtabctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/digital/digitalcontactfrm.h"
#include "gui/pages/digital/digitaldmrstatusmsgfrm.h"
#include "gui/pages/digital/digitalquicktextmsgfrm.h"
#include "gui/pages/digital/digitalrxgrouplistfrm.h"
#include "gui/pages/digital/embedmsgfrm.h"
#include "gui/pages/digital/signaldigitalfrm.h"
#include "loglines.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <memory>

namespace {

constexpr int kContacts = 32928;
constexpr int kRxGroups = 32930;
constexpr int kStatusMsgs = 32981;
constexpr int kQuickTexts = 32918;
constexpr int kEmbedded = 32863;
constexpr int kSignalDigital = 32905;

class DigitalPages : public PageFrameFixture {
protected:
    void closeAll()
    {
        m_frame->OnWindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void click(CGridPage* page, int row, int col)
    {
        CFlexGrid* grid = page->Grid();
        grid->ShowCell(row, col);
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    static void typeAndCommit(CGridPage* page, const QString& text)
    {
        page->CellEdit()->clear();
        QTest::keyClicks(page->CellEdit(), text);
        QTest::keyClick(page->CellEdit(), Qt::Key_Return);
    }
    static void choose(CGridPage* page, const QString& text)
    {
        QComboBox* combo = page->CellCombo();
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
    }
    static QString text(int number) { return theUf.LoadLangString(number); }
    // 512 group contacts, 32 RX groups of 16 members, 1024 status messages, ten quick texts.
    void fillFull()
    {
        CMachineData& m = *m_image;
        for (int i = 0; i < MAX_DIGITAL_CONTACTS; ++i) {
            DIGITAL_CONTACT_INFO& c = m.m_digitalContacts[i];
            setName(c.name, QStringLiteral("Contact %1").arg(i + 1));
            c.callId = uint32_t(i + 1);
            c.callType = i == 0 ? CALL_TYPE_ALL : CALL_TYPE_GROUP;
            c.contactNumber = uint16_t(i + 1);
            m.m_digitalContactOrder[i] = uint16_t(MAX_DIGITAL_CONTACTS - i);
        }
        m.m_digitalContacts[0].callId = DigitalContact::kAllCallId;
        for (int g = 0; g < MAX_RX_GROUP_LISTS; ++g) {
            RX_GROUP_LIST_INFO& l = m.m_rxGroupLists[g];
            l.inUse = 0;
            setName(l.name, QStringLiteral("Group %1").arg(g + 1));
            for (int k = 0; k < MAX_RX_GROUP_MEMBERS; ++k)
                l.members[k] = uint16_t(2 + (g * 16 + k) % 511);
            l.memberCount = MAX_RX_GROUP_MEMBERS;
            l.listNumber = uint16_t(g + 1);
        }
        for (int s = 0; s < MAX_DMR_STATUS_MSGS; ++s) {
            std::memset(m.m_dmrStatusMsgs[s].text, 0, sizeof m.m_dmrStatusMsgs[s].text);
            m.m_dmrStatusMsgs[s].text[0] = u'A' + char16_t(s % 26);
            m.m_dmrStatusCodes[s] = uint16_t(s);
            m.m_dmrStatusNumbers[s] = uint16_t(s + 1);
            m.m_dmrStatusOrder[s] = uint16_t(s + 1);
        }
        for (int q = 0; q < MAX_QUICK_TEXTS; ++q) {
            std::memset(m.m_quickTexts[q].text, 0, sizeof m.m_quickTexts[q].text);
            m.m_quickTexts[q].text[0] = u'Q';
            m.m_quickTextNumbers[q] = uint8_t(q + 1);
        }
    }
};

} // namespace

// Each page opened and closed by OK leaves the image byte for byte, and nothing flagged, on the
// defaults and on full tables; under PDT the contacts command opens the PDT-numbered page.
TEST_F(DigitalPages, OpenAndCloseKeepTheImage)
{
    for (bool full : {false, true}) {
        for (bool pdt : {false, true}) {
            useImage("VR615", 0x04, 1, 400, 470);
            if (full)
                fillFull();
            if (pdt)
                m_image->m_signalDigital.protocol = PROTOCOL_PDT;
            createFrame();
            m_frame->show();
            for (int command : {kContacts, kRxGroups, kStatusMsgs, kQuickTexts, kEmbedded}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 full %2 pdt %3").arg(command).arg(full).arg(pdt).toStdString());
                const QByteArray before = bytes();
                g_bModified = 0;
                QMdiSubWindow* window = m_frame->OnPageCommand(command);
                ASSERT_NE(window, nullptr);
                QCoreApplication::processEvents();
                if (command == kContacts) {
                    EXPECT_EQ(window->widget()->objectName(),
                              pdt ? u"CDigitalPdtContactFrm"_qs : u"CDigitalContactFrm"_qs);
                }
                deactivate(*m_frame);
                closeAll();
                EXPECT_EQ(g_bModified, 0);
                EXPECT_TRUE(bytes() == before);
            }
            closeAll();
            m_frame.reset();
        }
    }
}

// A radio that numbers by either plan, its contact and RX group list pages open while the protocol
// is switched on the signalling page, to the other plan and back: the switch closes both, and the
// contact page opened afresh is the new plan's and adds a contact numbered by it.
TEST_F(DigitalPages, ProtocolSwitchClosesTheContactAndRxGroupPages)
{
    m_frame.reset();
    useImage("VR615", 0x12, 1, 400, 470);
    createFrame();
    m_frame->show();
    SetAskYesNoForTests([](const QString&) { return true; });
    const std::shared_ptr<void> restore(nullptr, [](void*) { SetAskYesNoForTests(nullptr); });
    const bool startsPdt = IsPdtProtocol(m_image->m_signalDigital);
    for (const bool pdt : {!startsPdt, startsPdt}) {
        SCOPED_TRACE(pdt ? "to PDT" : "to DMR");
        const QPointer<QWidget> contacts = m_frame->OnPageCommand(kContacts)->widget();
        const QPointer<QWidget> groups = m_frame->OnPageCommand(kRxGroups)->widget();
        auto* signal = open<CSignalDigitalFrm>(kSignalDigital);
        ASSERT_NE(signal, nullptr);
        auto* protocol = qobject_cast<QComboBox*>(signal->ControlWidget(SignalDigitalIds::IDC_PROTOCOL));
        ASSERT_NE(protocol, nullptr);
        ASSERT_EQ(protocol->count(), 2);
        protocol->setCurrentIndex(pdt ? 1 : 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_EQ(IsPdtProtocol(m_image->m_signalDigital), pdt);
        EXPECT_TRUE(contacts.isNull()) << "the contact page of the other plan stays open";
        EXPECT_TRUE(groups.isNull()) << "the RX group list page stays open";

        auto* page = qobject_cast<CDigitalContactPage*>(m_frame->OnPageCommand(kContacts)->widget());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), pdt ? u"CDigitalPdtContactFrm"_qs : u"CDigitalContactFrm"_qs);
        const int rows = page->Grid()->GetRows();
        page->OnAdd();
        ASSERT_EQ(page->Grid()->GetRows(), rows + 1);
        const uint32_t id = page->Rules().Contact(page->SlotOfRow(rows)).callId;
        // Eight digits under the PDT plan: prefix, fleet, ident.
        EXPECT_EQ(id >= 32800000 && id <= 80699999, pdt) << id;
        closeAll();
    }
}

// A new user: adds a contact, renames it, makes it private, deletes another that channels and
// keys call; the image follows and the clean-up reached the other tables.
TEST_F(DigitalPages, ContactPageAddEditRetypeDelete)
{
    CMachineData& m = *m_image;
    auto* page = open<CDigitalContactFrm>(kContacts);
    ASSERT_NE(page, nullptr);
    const int rows = page->Grid()->GetRows();
    page->OnAdd();
    ASSERT_EQ(page->Grid()->GetRows(), rows + 1);
    const int row = rows;
    const int slot = page->SlotOfRow(row);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(page->Grid()->GetTextMatrix(row, 3), text(3806));
    EXPECT_TRUE(page->Grid()->GetTextMatrix(row, 1).startsWith(text(1725)));

    click(page, row, 1);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    typeAndCommit(page, u"Dispatch"_qs);
    EXPECT_EQ(page->Rules().Name(slot), u"Dispatch"_qs);

    // A name another contact has is refused with the row named.
    click(page, row, 1);
    typeAndCommit(page, page->Rules().Name(page->SlotOfRow(1)));
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_TRUE(m_messages.last().startsWith(text(90018)));
    EXPECT_EQ(page->Rules().Name(slot), u"Dispatch"_qs);
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);

    // ID 0 refused; the all-call ID cell of row 1 never opens an editor.
    click(page, row, 2);
    typeAndCommit(page, u"0"_qs);
    EXPECT_EQ(m_messages.last(), text(3603));
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);

    click(page, row, 3);
    ASSERT_TRUE(page->CellCombo()->isVisible());
    choose(page, text(3805));
    EXPECT_EQ(m.m_digitalContacts[slot].callType, CALL_TYPE_PRIVATE);
    EXPECT_EQ(page->Grid()->GetTextMatrix(row, 3), text(3805));

    // Channels and a key calling the new private contact; it goes.
    ASSERT_TRUE(m.m_channels[0].isUsed());
    m.m_channels[0].TxContact = uint16_t(slot + 1);
    m.m_callKeys.CallMode[0] = 1;
    m.m_callKeys.CallList[0] = uint16_t(slot + 1);
    page->Grid()->SetRow(row);
    page->OnDelete();
    EXPECT_EQ(page->Grid()->GetRows(), rows);
    EXPECT_FALSE(m.m_digitalContacts[slot].isUsed());
    EXPECT_EQ(m.m_channels[0].TxContact, 0);
    EXPECT_EQ(m.m_callKeys.CallMode[0], 0);

    // The default group contact is the only member of the default RX group: it stays, with the message.
    const int groupRow = 2;
    ASSERT_EQ(page->Grid()->GetTextMatrix(groupRow, 3), text(3806));
    page->Grid()->SetRow(groupRow);
    page->OnDelete();
    EXPECT_EQ(page->Grid()->GetRows(), rows);
    EXPECT_EQ(m_messages.last(), text(3607));

    // Saved and opened again: the contacts as the page left them.
    deactivate(*m_frame);
    const QByteArray saved = bytes();
    auto reopened = std::make_unique<CMachineData>();
    ASSERT_TRUE(reopened->LoadDataBytes(saved));
    for (int s = 0; s < MAX_DIGITAL_CONTACTS; ++s)
        EXPECT_EQ(reopened->m_digitalContacts[s], m.m_digitalContacts[s]) << s;
    EXPECT_EQ(reopened->m_channels[0].TxContact, 0);
}

// A click on a row number selects that row, as on the channel lists: the open editor is committed
// first, and Delete then removes the record clicked, not the one selected before.
TEST_F(DigitalPages, RowNumberClickSelectsTheRowThatDeleteRemoves)
{
    for (const int command : {kContacts, kStatusMsgs}) {
        SCOPED_TRACE(command);
        QMdiSubWindow* window = m_frame->OnPageCommand(command);
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CGridPage*>(window->widget());
        ASSERT_NE(page, nullptr);
        page->OnAdd();
        page->OnAdd();
        const int last = page->Grid()->GetRows() - 1;
        ASSERT_GE(last, 3);
        const int clicked = last - 1;
        const int clickedSlot = page->SlotOfRow(clicked);
        const int lastSlot = page->SlotOfRow(last);
        click(page, last, 1);
        ASSERT_TRUE(page->CellEdit()->isVisible());
        page->CellEdit()->clear();
        QTest::keyClicks(page->CellEdit(), u"Typed"_qs);

        QHeaderView* numbers = page->Grid()->verticalHeader();
        const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(clicked - 1) +
                                                  numbers->sectionSize(clicked - 1) / 2);
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(page->CellEdit()->isVisible());
        EXPECT_EQ(page->Grid()->GetTextMatrix(last, 1), u"Typed"_qs);
        EXPECT_EQ(page->Grid()->GetRow(), clicked);

        QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
        EXPECT_FALSE(page->IsRecordUsed(clickedSlot));
        EXPECT_TRUE(page->IsRecordUsed(lastSlot));
        closeAll();
    }
}

// A status message added gets the next code; a code another message has is refused and named.
TEST_F(DigitalPages, StatusMessages)
{
    CMachineData& m = *m_image;
    auto* page = open<CDigitalDmrStatusMsgFrm>(kStatusMsgs);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Grid()->GetRows(), 2);
    page->OnAdd();
    ASSERT_EQ(page->Grid()->GetRows(), 3);
    const int slot = page->SlotOfRow(2);
    EXPECT_EQ(m.m_dmrStatusCodes[slot], m.m_dmrStatusCodes[page->SlotOfRow(1)] + 1);
    click(page, 2, 2);
    typeAndCommit(page, QString::number(m.m_dmrStatusCodes[page->SlotOfRow(1)]));
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_TRUE(m_messages.last().startsWith(text(StatusMsg::kTextCodeUsed)));
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);
    click(page, 2, 1);
    typeAndCommit(page, u"Arrived"_qs);
    EXPECT_EQ(StatusMsg::Text(m, slot), u"Arrived"_qs);
    // Only the order changed: still a change the close check sees.
    deactivate(*m_frame);
    closeAll();
    EXPECT_NE(g_bModified, 0);
}

// The display gone with a cell being typed: a value its column's rule refuses leaves the record
// as it was and names the page; one the rule takes goes in as its commit would.
TEST_F(DigitalPages, TheDisplayGoneTakesACellByItsColumnsRule)
{
    CMachineData& m = *m_image;
    auto* page = open<CDigitalDmrStatusMsgFrm>(kStatusMsgs);
    ASSERT_NE(page, nullptr);
    page->OnAdd();
    const int slot = page->SlotOfRow(2);
    const uint16_t code = m.m_dmrStatusCodes[slot];
    const QString text = StatusMsg::Text(m, slot);
    const QString notTaken =
        QStringLiteral("the page %1 held an edit that could not be taken; not kept").arg(page->Caption());
    const auto keep = [page](int col, const QString& typed) {
        click(page, 2, col);
        EXPECT_TRUE(page->CellEdit()->isVisible());
        page->CellEdit()->clear();
        QTest::keyClicks(page->CellEdit(), typed);
        LogLines log;
        page->KeepInImage(true);
        return log.Lines();
    };
    // A code the first message has, and an empty text.
    EXPECT_EQ(keep(2, QString::number(m.m_dmrStatusCodes[page->SlotOfRow(1)])).filter(notTaken).size(), 1);
    EXPECT_EQ(m.m_dmrStatusCodes[slot], code);
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);
    EXPECT_EQ(keep(1, QString()).filter(notTaken).size(), 1);
    EXPECT_EQ(StatusMsg::Text(m, slot), text);
    QTest::keyClick(page->CellEdit(), Qt::Key_Escape);
    EXPECT_TRUE(keep(1, u"Arrived"_qs).filter(notTaken).isEmpty());
    EXPECT_EQ(StatusMsg::Text(m, slot), u"Arrived"_qs);
}

// An empty quick text opens its editor; the last text left cannot be emptied.
TEST_F(DigitalPages, QuickTexts)
{
    CMachineData& m = *m_image;
    QuickText::Commit(m, 6, u"Only"_qs);
    for (int q = 0; q < MAX_QUICK_TEXTS; ++q)
        if (q != 6)
            QuickText::Commit(m, q, u""_qs);
    ASSERT_EQ(QuickText::Text(m, 6), u"Only"_qs);
    auto* page = open<CDigitalQuickTextMsgFrm>(kQuickTexts);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid()->GetRows(), MAX_QUICK_TEXTS + 1);
    EXPECT_FALSE(page->AddButton()->isVisible());
    click(page, 1, 1);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    typeAndCommit(page, u"  Hello  "_qs);
    EXPECT_EQ(QuickText::Text(m, 0), u"Hello"_qs);
    EXPECT_EQ(m.m_quickTextNumbers[0], 1);
    click(page, 1, 1);
    typeAndCommit(page, u" "_qs);
    EXPECT_EQ(m.m_quickTextNumbers[0], 0xFF);
    click(page, 7, 1);
    typeAndCommit(page, u""_qs);
    EXPECT_EQ(QuickText::Text(m, 6), u"Only"_qs);
    EXPECT_EQ(page->Grid()->GetTextMatrix(7, 1), u"Only"_qs);
}

// A group built from the contacts keeps the user's order; emptied, its channels lose it.
TEST_F(DigitalPages, RxGroupBuiltAndEmptied)
{
    CMachineData& m = *m_image;
    // Contact 3 a second group contact, RX group 2 holding it alone, every channel receiving group 2.
    m.m_digitalContacts[2] = m.m_digitalContacts[1];
    setName(m.m_digitalContacts[2].name, u"Second"_qs);
    m.m_digitalContacts[2].callId = 2;
    m.m_digitalContacts[2].contactNumber = 3;
    m.m_digitalContactOrder[2] = 3;
    m.m_rxGroupLists[1] = m.m_rxGroupLists[0];
    m.m_rxGroupLists[1].members[0] = 3;
    m.m_rxGroupLists[1].listNumber = 2;
    setName(m.m_rxGroupLists[1].name, u"Two"_qs);
    for (CHANNEL_INFO& ch : m.m_channels)
        if (ch.isUsed())
            ch.RxGroupList = 2;

    auto* page = open<CRecordStripPage>(kRxGroups);
    ASSERT_NE(page, nullptr);
    QListWidget* available = page->ListBox(RxGroupIds::kStrip.available);
    QListWidget* members = page->ListBox(RxGroupIds::kStrip.members);
    ASSERT_NE(available, nullptr);
    ASSERT_NE(members, nullptr);
    auto press = [page](int id) {
        auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    };
    // Group 1: contact 3 added after contact 2, then moved to the front.
    ASSERT_EQ(members->count(), 1);
    ASSERT_EQ(available->count(), 1);
    available->setCurrentRow(0);
    press(RxGroupIds::kStrip.add);
    ASSERT_EQ(members->count(), 2);
    members->setCurrentRow(1);
    press(RxGroupIds::MoveUp);
    deactivate(*m_frame);
    ASSERT_EQ(m.m_rxGroupLists[0].memberCount, 2);
    EXPECT_EQ(m.m_rxGroupLists[0].members[0], 3);
    EXPECT_EQ(m.m_rxGroupLists[0].members[1], 2);

    // Group 2 loses its only member: it is freed and no channel receives it any more.
    m_frame->PageArea()->setActiveSubWindow(m_frame->PageArea()->subWindowList().first());
    QCoreApplication::processEvents();
    auto* jump = qobject_cast<QLineEdit*>(page->ControlWidget(RxGroupIds::kStrip.jump));
    ASSERT_NE(jump, nullptr);
    jump->setFocus();
    QTest::keyClicks(jump, u"2"_qs);
    QTest::keyClick(jump, Qt::Key_Return);
    ASSERT_EQ(page->CurrentRecord(), 1);
    ASSERT_EQ(members->count(), 1);
    members->setCurrentRow(0);
    press(RxGroupIds::kStrip.remove);
    deactivate(*m_frame);
    EXPECT_FALSE(m.m_rxGroupLists[1].isUsed());
    for (const CHANNEL_INFO& ch : m.m_channels) {
        if (ch.isUsed()) {
            EXPECT_EQ(ch.RxGroupList, 0);
        }
    }
}

// The first embedded text takes digits only, masked; the hidden second keeps what the image holds;
// an emptied edit stores an empty text.
TEST_F(DigitalPages, EmbeddedTexts)
{
    CMachineData& m = *m_image;
    setName(m.m_generalSettings.EmbeddedMsgs[1], u"kept"_qs);
    setName(m.m_generalSettings.EmbeddedMsgs[2], u"abc"_qs);
    auto* page = open<CEmbedMsgFrm>(kEmbedded);
    ASSERT_NE(page, nullptr);
    auto* first = qobject_cast<QLineEdit*>(page->ControlWidget(CEmbedMsgFrm::IDC_TEXT1));
    auto* third = qobject_cast<QLineEdit*>(page->ControlWidget(1007));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(page->ControlWidget(CEmbedMsgFrm::IDC_TEXT2)->isVisible());
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);
    first->setFocus();
    QTest::keyClicks(first, u"12a345678"_qs);
    third->setFocus();
    third->selectAll();
    QTest::keyClick(third, Qt::Key_Delete);
    deactivate(*m_frame);
    EXPECT_EQ(RecordNameText(m.m_generalSettings.EmbeddedMsgs[0], 9), u"12345678"_qs);
    EXPECT_EQ(RecordNameText(m.m_generalSettings.EmbeddedMsgs[1], 9), u"kept"_qs);
    EXPECT_EQ(m.m_generalSettings.EmbeddedMsgs[2][0], 0);
}
