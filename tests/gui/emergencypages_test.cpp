// The emergency, encryption, signalling, Tier III and telemetry pages in the frame: what they
// store, what they refuse, and what they show again after another writer.
#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/digital/emergencysystems.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "framefixture.h"
#include "gui/app/askyesno.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/spanedit.h"
#include "gui/controls/subedit.h"
#include "gui/pages/digital/emergencyfrms.h"
#include "gui/pages/digital/encryptfrm.h"
#include "gui/pages/digital/signaldigitalfrm.h"
#include "gui/pages/digital/t3timerview.h"
#include "gui/pages/digital/telemtryfrm.h"
#include "loglines.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cstring>

namespace {

// Command numbers by which open() finds the pages; the help test passes such a number straight to
// OnPageCommand.
constexpr int kEmerOther = 32854;
constexpr int kEmerAnalog = 34026;
constexpr int kEncrypt = 32973;
constexpr int kSignal = 32905;
constexpr int kTier3 = 34016;
constexpr int kTelemetry = 33997;

class EmergencyPages : public PageFrameFixture {
protected:
    // The question handler may hold references to locals of a test that has ended, so it is
    // removed before the base class takes down the frame.
    void TearDown() override
    {
        SetAskYesNoForTests(nullptr);
        PageFrameFixture::TearDown();
    }
    // The frame goes first, so that no open page is left working on the image while it is
    // exchanged. Tests take their reference to *m_image after this call.
    void reopenOn(const char* model, int subType)
    {
        m_frame.reset();
        useImage(model, subType, 1, 400, 470);
        createFrame();
        m_frame->show();
    }
    // Pages are deleted later by posted events, which processEvents alone does not deliver outside
    // a running event loop. Sending them here makes the next open() build a new page from the
    // image; page pointers from before are dead after this call.
    void closeAll()
    {
        m_frame->OnWindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Controls carry their decimal ID as object name. The result is null if there is none with
    // that name or if it is not a W.
    template <class W> static W* control(QWidget* page, int id)
    {
        return page->findChild<W*>(QString::number(id));
    }
    // Selecting all first makes the keys replace the old text. The signal is emitted by hand
    // besides the Return key, so the page's handler can run more than once for one call and must
    // not mind that.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        Q_EMIT edit->editingFinished();
    }
    // Grid rows and columns count from 1, the model's from 0: cell (1, 4) is index (0, 3). The
    // cell is scrolled into view first, since a click outside the viewport would miss it.
    static void click(CGridPage* page, int row, int col)
    {
        CFlexGrid* grid = page->Grid();
        grid->ShowCell(row, col);
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, col - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

} // namespace

TEST_F(EmergencyPages, OtherEmergencyPageStoresTheManDownTimesItShows)
{
    // The image is filled before the page opens, because the page takes its values from it then.
    m_image->m_manDown.ManDownDelayTime = 30;
    m_image->m_manDown.ScurityInquirePreAlertTime = 77;
    auto* page = open<CEmerOtherFrm>(kEmerOther);
    ASSERT_NE(page, nullptr);
    auto* delay = control<QLineEdit>(page, CEmerOtherFrm::IDC_DELAY);
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->text(), QStringLiteral("30"));
    // Outside the 5-tone set the inquiry row is not shown; its value passes through.
    EXPECT_FALSE(control<QWidget>(page, CEmerOtherFrm::IDC_INQUIRE)->isVisibleTo(page));
    type(delay, QStringLiteral("500"));
    type(control<QLineEdit>(page, CEmerOtherFrm::IDC_RESPONSE), QStringLiteral("0"));
    // Deactivating the frame makes the page write back: 500 is stored as the upper limit 240 and 0
    // as the lower limit 1, while the hidden inquiry time keeps its 77.
    deactivate(*m_frame);
    EXPECT_EQ(m_image->m_manDown.ManDownDelayTime, 240);
    EXPECT_EQ(m_image->m_manDown.LoneWorkerResponseTime, 1);
    EXPECT_EQ(m_image->m_manDown.ScurityInquirePreAlertTime, 77);
}

TEST_F(EmergencyPages, AnalogSystemsPageDropsAChannelDeletedElsewhere)
{
    reopenOn("QJ205F", 0);
    CMachineData& m = *m_image;
    // Finds the first used analog channel; -1 both keeps the loop running and marks that none was
    // found.
    int analog = -1;
    for (int i = 0; i < MAX_CHANNELS && analog < 0; ++i)
        if (m.m_channels[i].isUsed() && ChannelKindOf(m.m_channels[i]) == CHANNEL_KIND_ANALOG)
            analog = i;
    ASSERT_GE(analog, 0);
    auto* page = open<CRecordStripPage>(kEmerAnalog);
    ASSERT_NE(page, nullptr);
    auto* channels = control<QComboBox>(page, EmergencyIds::IDC_CHANNEL);
    ASSERT_NE(channels, nullptr);
    // The list's item data is the channel number counted from 1, so the index needs the + 1.
    EXPECT_GE(channels->findData(analog + 1), 0);
    deactivate(*m_frame);
    fillFree(m.m_channels[analog]); // the channel page deleted it
    // Activation makes the page read the image again, and its list then no longer offers the freed
    // record.
    activate(*m_frame, page);
    EXPECT_LT(channels->findData(analog + 1), 0);
}

TEST_F(EmergencyPages, AMaskedKeySurvivesAClickAndIsReplacedOnlyWhole)
{
    CMachineData& m = *m_image;
    m.m_encryptKeyOrigin[0] = KEY_ORIGIN_RADIO;
    m.m_encryptHeader.KeySwitch = 1;
    // Copies of the key and of the whole image's bytes are taken before the page opens, so that a
    // change made by opening, clicking or closing shows up as well.
    const ENCRYPT_KEY_INFO before = m.m_encryptKeys[0];
    const QByteArray saved = bytes();
    g_bModified = 0;
    auto* page = open<CEncryptFrm>(kEncrypt);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 4), QStringLiteral("******"));
    click(page, 1, 4);
    ASSERT_TRUE(page->CellEdit()->isVisible());
    EXPECT_EQ(page->CellEdit()->text(), QString()); // never the mask
    // Committing the empty editor counts as no entry: the key, the file bytes and the modified
    // flag stay as they were.
    page->CommitEditor();
    closeAll();
    EXPECT_TRUE(m.m_encryptKeys[0] == before);
    EXPECT_TRUE(bytes() == saved);
    EXPECT_EQ(g_bModified, 0);

    // closeAll deleted the earlier page, so the pointer has to be fetched again.
    page = open<CEncryptFrm>(kEncrypt);
    click(page, 1, 4);
    QTest::keyClicks(page->CellEdit(), QStringLiteral("12ab"));
    EXPECT_FALSE(page->CommitEditor());
    // One message in total: the refusal just now gave it, and the empty commit above gave none.
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m.m_encryptKeys[0] == before);
    page->CellEdit()->clear();
    QTest::keyClicks(page->CellEdit(), QStringLiteral("0123456789"));
    EXPECT_TRUE(page->CommitEditor());
    // Two digits go into one byte, the first into the high half, so ten digits fill five bytes.
    EXPECT_EQ(std::memcmp(m.m_encryptKeys[0].KeyValue, "\x01\x23\x45\x67\x89", 5), 0);
    // The new origin is what lets the grid show the digits: only a key that came from the radio
    // was masked.
    EXPECT_EQ(m.m_encryptKeyOrigin[0], KEY_ORIGIN_PROGRAM);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1, 4), QStringLiteral("0123456789"));
}

TEST_F(EmergencyPages, EncryptionSwitchOffAndDeleteReachOpenChannelPages)
{
    CMachineData& m = *m_image;
    m.m_encryptHeader.KeySwitch = 1;
    auto* page = open<CEncryptFrm>(kEncrypt);
    ASSERT_NE(page, nullptr);
    page->OnAdd();
    ASSERT_TRUE(m.m_encryptKeys[1].isUsed());
    // Three rows are the heading and the two keys.
    EXPECT_EQ(page->Grid()->GetRows(), 3);
    int digital = -1;
    for (int i = 0; i < MAX_CHANNELS && digital < 0; ++i)
        if (m.m_channels[i].isUsed() && ChannelKindOf(m.m_channels[i]) == CHANNEL_KIND_DIGITAL)
            digital = i;
    ASSERT_GE(digital, 0);
    // Channels name their key counted from 1, so 2 is m_encryptKeys[1], the key just added.
    m.m_channels[digital].EncryptKey = 2;
    m.m_channels[digital].EncryptOn = 1;
    page->Grid()->SetRow(2);
    page->OnDelete();
    EXPECT_FALSE(m.m_encryptKeys[1].isUsed());
    // Deleting a key a channel uses sets that channel back to key 1 and turns its encryption off,
    // so that it does not go on encrypting with a different key.
    EXPECT_EQ(m.m_channels[digital].EncryptKey, 1);
    EXPECT_EQ(m.m_channels[digital].EncryptOn, 0);
    // Turned on again because the deletion cleared it; otherwise the check after the switch-off
    // would prove nothing.
    m.m_channels[digital].EncryptOn = 1;
    page->OnEncryptEnable(false);
    EXPECT_EQ(m.m_channels[digital].EncryptOn, 0);
    EXPECT_EQ(m.m_encryptHeader.KeySwitch, 0);
    EXPECT_FALSE(page->Grid()->isEnabled());
}

TEST_F(EmergencyPages, ProtocolSwitchAsksFirst)
{
    reopenOn("VR615", 0x12);
    CMachineData& m = *m_image;
    m.m_signalDigital.protocol = PROTOCOL_DMR;
    setName(m.m_digitalContacts[4].name, u"Kept");
    // A contact's number is its index plus one, here 4 and 5.
    m.m_digitalContacts[4].contactNumber = 5;
    m.m_digitalContacts[4].callType = CALL_TYPE_GROUP;
    bool answer = false;
    int asked = 0;
    // The lambda holds answer and asked by reference, so the test can change the reply between two
    // attempts without installing it again.
    SetAskYesNoForTests([&](const QString&) {
        ++asked;
        return answer;
    });
    auto* page = open<CSignalDigitalFrm>(kSignal);
    ASSERT_NE(page, nullptr);
    auto* protocol = control<QComboBox>(page, SignalDigitalIds::IDC_PROTOCOL);
    ASSERT_NE(protocol, nullptr);
    ASSERT_EQ(protocol->count(), 2);
    protocol->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    Q_EMIT protocol->activated(1);
    EXPECT_EQ(asked, 1);
    // On a no the list has already moved to the new entry; the page has to set it back, and the
    // protocol and the contacts stay untouched.
    EXPECT_EQ(protocol->currentIndex(), 0);
    EXPECT_EQ(m.m_signalDigital.protocol, PROTOCOL_DMR);
    EXPECT_TRUE(m.m_digitalContacts[4].isUsed());

    answer = true;
    protocol->setCurrentIndex(1);
    Q_EMIT protocol->activated(1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(m.m_signalDigital.protocol, PROTOCOL_PDT);
    // On a yes the contacts kept under the old protocol are cleared, and the radio ID field
    // changes over to the PDT number.
    EXPECT_FALSE(m.m_digitalContacts[4].isUsed());
    EXPECT_EQ(control<QLineEdit>(page, SignalDigitalIds::IDC_RADIO_ID)->text(),
              QString::number(m.m_pdtDialMode.BaseId));
    // A PDT number of seven digits is refused: the stored one comes back.
    type(control<QLineEdit>(page, SignalDigitalIds::IDC_RADIO_ID), QStringLiteral("3282020"));
    deactivate(*m_frame);
    EXPECT_EQ(m.m_signalDigital.radioId, m.m_pdtDialMode.BaseId);
}

// The radio ID and the kill-decode source ID, typed and left: under PDT numbering a PDT number of
// the image's numbering system is kept and stored (the radio ID as the PDT number too), one that
// is none gives the stored value back; under DMR the DMR range holds.
TEST_F(EmergencyPages, SignallingIdsTakeTheNumbersOfTheProtocolShown)
{
    using namespace SignalDigitalIds;
    // The cases come in pairs for the two fields. 57030019 is taken under system 11 but refused
    // under system 0, where the seeded value returns. Under DMR 32820200 is cut to the top of the
    // range, 16776415, and 0 becomes 1 for the radio ID but stays 0 for the source ID.
    const struct {
        uint8_t protocol, system;
        int id;
        const char *typed, *shown;
    } cases[] = {
        {PROTOCOL_PDT, 0, IDC_RADIO_ID, "32820200", "32820200"},
        {PROTOCOL_PDT, 0, IDC_KILL_SOURCE, "32842549", "32842549"},
        {PROTOCOL_PDT, 11, IDC_RADIO_ID, "57030019", "57030019"},
        {PROTOCOL_PDT, 11, IDC_KILL_SOURCE, "57030019", "57030019"},
        {PROTOCOL_PDT, 0, IDC_RADIO_ID, "57030019", "32899200"},
        {PROTOCOL_PDT, 0, IDC_KILL_SOURCE, "3282020", "32899201"},
        {PROTOCOL_DMR, 0, IDC_RADIO_ID, "32820200", "16776415"},
        {PROTOCOL_DMR, 0, IDC_KILL_SOURCE, "32842549", "16776415"},
        {PROTOCOL_DMR, 0, IDC_RADIO_ID, "0", "1"},
        {PROTOCOL_DMR, 0, IDC_KILL_SOURCE, "0", "0"},
    };
    reopenOn("VR615", 0x12);
    CMachineData& m = *m_image;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("protocol %1 system %2 id %3 typed %4")
                         .arg(c.protocol)
                         .arg(c.system)
                         .arg(c.id)
                         .arg(QLatin1String(c.typed))
                         .toStdString());
        m.m_signalDigital.protocol = c.protocol;
        m.m_pdtDialMode.DialMode = c.system;
        // The seeds of the two fields differ by one, so a refused entry that brought back the
        // other field's value would be noticed.
        m.m_signalDigital.radioId = 32899200;
        m.m_signalDigital.V1 = 32899201;
        m.m_pdtDialMode.BaseId = 32899200;
        m.m_signalDigital.F8 = 1;
        m.m_generalSettings.Misc.DigiMirrorFlag2 = 0xA5; // kill decode on: its source ID is open
        auto* page = open<CSignalDigitalFrm>(kSignal);
        ASSERT_NE(page, nullptr);
        auto* edit = control<QLineEdit>(page, c.id);
        ASSERT_TRUE(edit && edit->isEnabled());
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(c.typed));
        // The field is left by losing focus, without the Return key that type() sends, so this
        // covers the other way to finish an entry.
        edit->clearFocus();
        EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        deactivate(*m_frame);
        const uint32_t stored = QString::fromLatin1(c.shown).toUInt();
        EXPECT_EQ(c.id == IDC_RADIO_ID ? m.m_signalDigital.radioId : m.m_signalDigital.V1, stored);
        if (c.protocol == PROTOCOL_PDT && c.id == IDC_RADIO_ID)
            EXPECT_EQ(m.m_pdtDialMode.BaseId, stored);
        // Without this the next case could meet the page still open with the values of this one.
        closeAll();
    }
}

TEST_F(EmergencyPages, Tier3FieldsCorrectAndStepAsTheirRowsSay)
{
    // The defaults must be in place before single bytes are changed, since the texts and steps
    // checked below start from them.
    m_image->InitTier3Timers();
    TIER3_TIMER_INFO& t = m_image->m_tier3Timers;
    t.Bytes[2] = 0; // a hidden field out of range passes through
    t.Bytes[3] = 0;
    auto* page = open<CT3TimerView>(kTier3);
    ASSERT_NE(page, nullptr);
    CSpanEdit* packet = page->Edit(5012);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->text(), QStringLiteral("50"));
    // Packet length goes in steps of 5 and is stored in that unit: 37 is brought down to 35 and
    // kept as 7.
    type(packet, QStringLiteral("37"));
    EXPECT_EQ(packet->text(), QStringLiteral("35"));
    deactivate(*m_frame);
    EXPECT_EQ(t.Bytes[4], 7);
    activate(*m_frame, page);
    type(packet, QStringLiteral("200"));
    // The step above the largest number reads Infinity and is stored as 31, one more than 150 / 5.
    page->StepField(5012, 1);
    EXPECT_EQ(packet->text(), QStringLiteral("Infinity"));
    // This field is kept in tenths: .5 is shown as 0.5 and stored as 5.
    type(page->Edit(5051), QStringLiteral(".5"));
    EXPECT_EQ(page->Edit(5051)->text(), QStringLiteral("0.5"));
    page->StepField(5003, -1);
    page->StepField(5003, -1);
    deactivate(*m_frame);
    EXPECT_EQ(t.Bytes[4], 31);
    EXPECT_EQ(t.Bytes[20], 5);
    EXPECT_EQ(t.Bytes[0], 8);
    EXPECT_EQ(t.Bytes[2], 0);
    // A field the page does not show has no edit, so callers of Edit() must be ready for null.
    EXPECT_EQ(page->Edit(5009), nullptr);
}

TEST_F(EmergencyPages, TelemetryStoresTheChosenRecordNotTheLastOfItsName)
{
    CMachineData& m = *m_image;
    // Two contacts share one name and differ in number, so a lookup by name could not tell them
    // apart.
    for (int n : {3, 5}) {
        DIGITAL_CONTACT_INFO& c = m.m_digitalContacts[n - 1];
        setName(c.name, u"Same");
        c.contactNumber = uint16_t(n);
        c.callType = CALL_TYPE_GROUP;
        c.callId = uint32_t(100 + n);
    }
    auto* page = open<CTelemtryFrm>(kTelemetry);
    ASSERT_NE(page, nullptr);
    click(page, 1, 4);
    QComboBox* combo = page->CellCombo();
    ASSERT_TRUE(combo->isVisible());
    // The item is found by its data, the contact number, as its text is the same for both.
    const int first = combo->findData(3);
    ASSERT_GE(first, 0);
    EXPECT_EQ(combo->itemText(first), QStringLiteral("Same"));
    combo->setCurrentIndex(first);
    Q_EMIT combo->activated(first);
    page->CommitEditor();
    EXPECT_EQ(m.m_telemetry.entries[0].contactNumber, 3);
    // The common value: typed 45 becomes 30.
    type(page->ValueEdit(), QStringLiteral("45"));
    deactivate(*m_frame);
    EXPECT_EQ(m.m_telemetry.enabled, 30u);

    // The display gone with a value typed: it is taken as the write-back takes it, the field
    // left as it is.
    activate(*m_frame, page);
    // setText sends neither keys nor a loss of focus, so the page's checks on leaving do not run
    // and KeepInImage alone has to judge the text.
    page->ValueEdit()->setText(QStringLiteral("7"));
    page->KeepInImage(true);
    EXPECT_EQ(m.m_telemetry.enabled, 7u);
    page->ValueEdit()->setText(QStringLiteral("45"));
    page->KeepInImage(true);
    EXPECT_EQ(m.m_telemetry.enabled, 30u);
    EXPECT_EQ(page->ValueEdit()->text(), QStringLiteral("45"));

    // What is no whole number is named as the field is left, and taken nowhere: not cut to its
    // first digits, nor by the write-back where nobody is told.
    page->ValueEdit()->setText(QStringLiteral("2,"));
    // The collector must exist before the call whose line it is to catch.
    LogLines log;
    page->KeepInImage(true);
    EXPECT_EQ(log.With(QStringLiteral("could not be taken")).size(), 1);
    EXPECT_EQ(m.m_telemetry.enabled, 30u);
    activate(*m_frame, page);
    page->ValueEdit()->setText(QStringLiteral("30"));
    // Emptied so that the comparison below sees only what leaving the field says: one message,
    // although type() can finish the edit twice and the deactivation follows.
    m_messages.clear();
    type(page->ValueEdit(), QStringLiteral("2,"));
    deactivate(*m_frame);
    EXPECT_EQ(m_messages,
              QStringList{theUf.LoadLangString(97451).arg(QStringLiteral("2,"), QStringLiteral("30"))});
    EXPECT_EQ(m.m_telemetry.enabled, 30u);
}

// Typing takes digits only; a paste is not filtered, and "12a" pasted is no whole number: no
// write-back stores it as 12 (the frame's save, the display gone), and leaving the field names it.
// A value outside 1..30 is brought into range and said.
TEST_F(EmergencyPages, TelemetryValueTakesAPasteOnlyAsAWholeNumber)
{
    CMachineData& m = *m_image;
    m.m_telemetry.enabled = 5;
    auto* page = open<CTelemtryFrm>(kTelemetry);
    ASSERT_NE(page, nullptr);
    CSubEdit* value = page->ValueEdit();
    value->setFocus();
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("12a"));
    EXPECT_EQ(value->text(), QStringLiteral("12"));
    value->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    QTest::keyClick(value, Qt::Key_V, Qt::ControlModifier);
    // The rest depends on the bad text really being in the field, so the test stops here if the
    // paste was filtered.
    ASSERT_EQ(value->text(), QStringLiteral("12a"));
    m_messages.clear();
    // Both write-backs run while the field still has the focus, before the check on leaving could
    // replace the text.
    page->SyncWithImage();
    EXPECT_EQ(m.m_telemetry.enabled, 5u);
    page->KeepInImage(true);
    EXPECT_EQ(m.m_telemetry.enabled, 5u);
    // Tab leaves the field: the stored 5 comes back and one message names the refused text and the
    // value kept. The deactivation that follows finds a valid 5 and changes nothing.
    QTest::keyClick(value, Qt::Key_Tab);
    EXPECT_EQ(value->text(), QStringLiteral("5"));
    EXPECT_EQ(m_messages,
              QStringList{theUf.LoadLangString(97451).arg(QStringLiteral("12a"), QStringLiteral("5"))});
    deactivate(*m_frame);
    EXPECT_EQ(m.m_telemetry.enabled, 5u);

    activate(*m_frame, page);
    m_messages.clear();
    value->setFocus();
    value->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("45"));
    QTest::keyClick(value, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(value, Qt::Key_Tab);
    EXPECT_EQ(value->text(), QStringLiteral("30"));
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("45 is outside 1 to 30, so 30 was taken.")});
    deactivate(*m_frame);
    EXPECT_EQ(m.m_telemetry.enabled, 30u);
}

// The vocoder list on the PDT sub-types and selective PTT calling on a tier-3 portable; each
// choice reaches the file and comes back from it.
TEST_F(EmergencyPages, VocoderAndSelectivePttWhereTheirSubTypesOfferThem)
{
    const struct {
        int subType;
        bool vocoder, selectivePtt;
    } cases[] = {{0x04, false, false}, {0x12, true, false}, {0x14, true, false}, {0x32, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subType);
        reopenOn("VR615", c.subType);
        auto* page = open<CSignalDigitalFrm>(kSignal);
        ASSERT_NE(page, nullptr);
        auto* vocoder = control<QComboBox>(page, SignalDigitalIds::IDC_VOCODER);
        auto* ptt = control<QAbstractButton>(page, SignalDigitalIds::IDC_SELECTIVE_PTT);
        // Both controls exist on every sub-type tried here; only their visibility differs.
        ASSERT_TRUE(vocoder && ptt);
        // isVisibleTo asks whether the control would show if the page did, so the answer does not
        // depend on the window itself.
        EXPECT_EQ(vocoder->isVisibleTo(page), c.vocoder);
        EXPECT_EQ(ptt->isVisibleTo(page), c.selectivePtt);
        EXPECT_EQ(ptt->text(), theUf.LoadLangString(95006));
        ASSERT_EQ(vocoder->count(), 2);
        EXPECT_EQ(vocoder->itemText(1), theUf.LoadLangString(95005));
        if (c.vocoder) {
            vocoder->setCurrentIndex(1);
            Q_EMIT vocoder->activated(1);
        }
        // The click goes near the left edge, because a check box reacts only on its mark and
        // label, and the centre of a wide one can lie beyond them.
        if (c.selectivePtt)
            QTest::mouseClick(ptt, Qt::LeftButton, {}, QPoint(6, ptt->height() / 2));
        deactivate(*m_frame);
        // The bytes are loaded into a second, fresh image, so the values checked must have passed
        // through the file format. Both fields are checked in each case, so a control that is not
        // offered must leave 0.
        auto reopened = std::make_unique<CMachineData>();
        reopened->InitAllDefaults();
        ASSERT_TRUE(reopened->LoadDataBytes(bytes()));
        EXPECT_EQ(reopened->m_generalSettings.Misc.DigiFlag1, c.vocoder ? 1 : 0);
        EXPECT_EQ(reopened->m_generalSettings.Misc.ModelOption, c.selectivePtt ? 1 : 0);
        closeAll();
    }
}

// The lone-worker page and the PDT-numbered contact page offer the help topics their pages have.
TEST_F(EmergencyPages, OtherAndPdtContactPagesOfferTheirHelpTopics)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("help/HelpEn"));
    // Empty files are enough, as only the name of the opened URL is compared.
    for (const char* name : {"emergency_other.html", "digital_contacts.html", "index.html"}) {
        QFile f(m_dir.filePath(QStringLiteral("help/HelpEn/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString opened;
    // Returning true reports the URL as opened, and no browser is started.
    theUi.SetUrlOpener([&](const QUrl& url) {
        opened = url.fileName();
        return true;
    });
    m_image->m_signalDigital.protocol = PROTOCOL_PDT;
    const struct {
        int command;
        const char* pageClass;
        const char* topic;
    } pages[] = {{32854, "CEmerOtherFrm", "emergency_other.html"},
                 {32928, "CDigitalPdtContactFrm", "digital_contacts.html"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.pageClass);
        QMdiSubWindow* window = m_frame->OnPageCommand(p.command);
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->widget()->objectName(), QLatin1String(p.pageClass));
        auto* help = window->widget()->findChild<QAbstractButton*>(QStringLiteral("1043"));
        ASSERT_NE(help, nullptr);
        // Cleared for each page, so that the topic of the page before cannot pass for this one's.
        opened.clear();
        help->click();
        EXPECT_EQ(opened, QLatin1String(p.topic));
        closeAll();
    }
    // The opener refers to a local string, so it must be gone before the test returns.
    theUi.SetUrlOpener(nullptr);
}
