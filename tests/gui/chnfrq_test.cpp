#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/repeater/repeaterdata.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/menubar.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/chnfrq.h"
#include "gui/pages/repeater/repeaterpages.h"
#include "repeaterchnfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Channel 0 digital, 1 analog, 2 mixed; group 2 enabled.
const QString kThreeKinds = QStringLiteral(
    "[SECTION_MODEL]\n[SECTION_CHN]\nactive_chn=0\n"
    "[SECTION_CHN0]\nchn_name=D\ntype=1\nsend_freq=430000000\nrecv_freq=420000000\n"
    "[SECTION_CHN1]\nchn_name=A\ntype=2\nsend_freq=400012500\nrecv_freq=410000000\npow_level=9\n"
    "css_type_tx=1\nctcss_freq_tx=0\nctc_dcs_type_rx=1\nrxcss_group_id=2\ncwid_en=1\ncwid=CQ\n"
    "cwid_freq=1000\ncwid_dot=2\ncwid_int=900\ncwid_opt=1\n"
    "[SECTION_CHN2]\nchn_name=M\ntype=3\nsend_freq=430000000\nrecv_freq=420000000\ncss_type_tx=2\n"
    "[SECTION_RXCSSGROUP2]\nRxCSSGroupEnable=1\nRxCSS1Type=1\nRxCSS1Freq=885\n");

class ChnFrqPage : public RepeaterPageFixture {
protected:
    CChnFrq* open(int channel)
    {
        clickTree(kRepeaterChannelCode + channel);
        return pageOf<CChnFrq>(kRepeaterChannelCode + channel);
    }
    template <class W> static W* control(CChnFrq* page, int id)
    {
        return page->findChild<W*>(QString::number(id));
    }
    static QString value(int channel, const char* key)
    {
        return RepeaterPageFixture::value(QStringLiteral("SECTION_CHN%1").arg(channel), key);
    }
    // Picks the item of that data as the user does.
    static void choose(QComboBox* list, int data)
    {
        const int index = list->findData(data);
        ASSERT_GE(index, 0) << data;
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }
    // Types the text over the edit's content, then leaves the edit.
    static void typeAndLeave(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        Q_EMIT edit->editingFinished();
    }
    static int send(CChnFrq* page, int wParam)
    {
        int result = 7;
        CPageMessageEvent message(wParam == 2 ? WM_CHANNEL_CHANGED : WM_UPDATE_PAGE_DATA, wParam,
                                  reinterpret_cast<intptr_t>(&result));
        QApplication::sendEvent(page, &message);
        return result;
    }
};

} // namespace

TEST_F(ChnFrqPage, OpeningAndClosingLeavesTheDocumentAsItWas)
{
    for (bool unusual : {false, true}) {
        SCOPED_TRACE(unusual);
        openDocument(unusual ? UnusualRepeaterDocument() : QStringLiteral("[SECTION_MODEL]\n"), !unusual);
        const QString before = documentText();
        const int channels = std::min(g_RepeaterData.GetChannelCount(), 3);
        ASSERT_GE(channels, 2);
        for (int n = 0; n < channels; ++n) {
            CChnFrq* page = open(n);
            ASSERT_NE(page, nullptr) << n;
            EXPECT_EQ(send(page, 0), 0);
            EXPECT_EQ(send(page, 1), 0);
        }
        clickTree(kRepeaterChannelCode);
        m_frame->PageArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(documentText(), before);
        EXPECT_EQ(g_pRepeaterIni->bModified, 0);
        EXPECT_EQ(g_bModified, 0);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();
    }
}

// An edit on a channel page, saved with File > Save: the page is clean, so File > Exit asks
// nothing, and the file holds the edit.
TEST_F(ChnFrqPage, ASavedChannelPageLeavesNothingToAskAtExit)
{
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        createFrame();
        QStringList asked;
        m_frame->SetQuestionForTests([&asked](const QString& question) {
            asked << question;
            return false;
        });
        m_frame->show();
        openDocument(kThreeKinds);
        g_strFileName = QDir(g_strStartDir).filePath(QStringLiteral("site.ini"));
        CChnFrq* page = open(channel);
        ASSERT_NE(page, nullptr);
        choose(control<QComboBox>(page, CChnFrq::kPowerId), 3);
        ASSERT_EQ(value(channel, "pow_level"), QStringLiteral("3"));
        QAction* save = FindMenuAction(m_frame->menuBar(), CMainFrame::ID_FILE_SAVE);
        ASSERT_NE(save, nullptr);
        save->trigger();
        const QByteArray saved = IniFileBytes(g_pRepeaterIni);
        QFile file(g_strFileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == saved);
        EXPECT_TRUE(m_frame->close());
        EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
        m_frame.reset();
    }
}

TEST_F(ChnFrqPage, EachKindShowsItsRows)
{
    openDocument(kThreeKinds);
    struct Case {
        int channel;
        bool colourCode, squelch, tones, keys, cwId, bandwidth;
        const char* kindKey;
    } cases[] = {
        {0, true, false, false, true, false, false, "digitalchn"},
        {1, false, true, true, false, true, true, "analogchn"},
        {2, true, true, true, false, false, true, "mixedchn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        CChnFrq* page = open(c.channel);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ChannelKind(), c.channel + 1);
        EXPECT_EQ(control<QLineEdit>(page, CChnFrq::kColourCodeId)->isVisibleTo(page), c.colourCode);
        // A hidden row leaves neither its caption nor its arrows behind.
        EXPECT_EQ(control<QLabel>(page, ChnLabel(CChnFrq::kColourCodeId))->isVisibleTo(page), c.colourCode);
        EXPECT_EQ(control<QWidget>(page, kChnColourArrows)->isVisibleTo(page), c.colourCode);
        EXPECT_EQ(control<QLabel>(page, ChnLabel(CChnFrq::kKey2Id))->isVisibleTo(page), c.keys);
        EXPECT_EQ(control<QComboBox>(page, CChnFrq::kSquelchId)->isVisibleTo(page), c.squelch);
        EXPECT_EQ(control<QComboBox>(page, CChnFrq::kCssTypeId)->isVisibleTo(page), c.tones);
        EXPECT_EQ(control<QComboBox>(page, CChnFrq::kKey1Id)->isVisibleTo(page), c.keys);
        EXPECT_EQ(control<QCheckBox>(page, CChnFrq::kCwIdEnableId)->isVisibleTo(page), c.cwId);
        EXPECT_EQ(control<QComboBox>(page, CChnFrq::kBandwidthId)->isEnabled(), c.bandwidth);
        const QString name = g_RepeaterChannels[c.channel].Name();
        EXPECT_EQ(control<QLabel>(page, CChnFrq::kTitleId)->text(),
                  QStringLiteral("%1 (%2)").arg(name, GetLangTextBuffer(c.kindKey)));
    }
    // Hidden rows close their gap: the analog page's frequencies sit higher than the digital one's.
    const int digitalTop =
        pageOf<CChnFrq>(10)->findChild<QLineEdit*>("3011")->mapTo(pageOf<CChnFrq>(10), QPoint()).y();
    const int analogTop =
        pageOf<CChnFrq>(11)->findChild<QLineEdit*>("3011")->mapTo(pageOf<CChnFrq>(11), QPoint()).y();
    EXPECT_LT(analogTop, digitalTop);
}

TEST_F(ChnFrqPage, StoredValuesStayUntilTheUserChangesThem)
{
    openDocument(UnusualRepeaterDocument());
    CChnFrq* analog = open(1);
    ASSERT_NE(analog, nullptr);
    // No tone stored shows the lowest one, without writing it; values no list offers show nothing.
    EXPECT_EQ(control<QComboBox>(analog, CChnFrq::kCtcssId)->currentText(), "67.0");
    EXPECT_EQ(control<QComboBox>(analog, CChnFrq::kPowerId)->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(analog, CChnFrq::kCwIdFreqId)->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(analog, CChnFrq::kCwIdIntervalId)->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(analog, CChnFrq::kCwIdOptionId)->currentIndex(), -1);
    EXPECT_EQ(value(1, "ctcss_freq_tx"), "0");

    choose(control<QComboBox>(analog, CChnFrq::kSquelchId), 1);
    EXPECT_EQ(value(1, "sql"), "1");
    EXPECT_EQ(value(1, "pow_level"), "12");
    EXPECT_EQ(value(1, "band_width"), "5");
    EXPECT_EQ(value(1, "cwid_freq"), "850");
    EXPECT_EQ(value(1, "cwid_dot"), "9");
    EXPECT_EQ(value(1, "cwid_int"), "60");
    EXPECT_EQ(value(1, "cwid_opt"), "5");
    EXPECT_EQ(value(1, "ctcss_freq_tx"), "0");
    EXPECT_EQ(value(1, "analog_encrypt_type"), "4");
    EXPECT_EQ(value(1, "n5tone_sys"), "12");
    choose(control<QComboBox>(analog, CChnFrq::kCwIdFreqId), 1);
    EXPECT_EQ(value(1, "cwid_freq"), "900");

    // A key id the table lacks shows "none" and stays.
    CChnFrq* digital = open(0);
    ASSERT_NE(digital, nullptr);
    EXPECT_EQ(control<QComboBox>(digital, CChnFrq::kKey1Id)->currentIndex(), 0);
    choose(control<QComboBox>(digital, CChnFrq::kPowerId), 3);
    EXPECT_EQ(value(0, "pow_level"), "3");
    EXPECT_EQ(value(0, "digital_encrypt_key_id_1"), "77");
}

TEST_F(ChnFrqPage, InputRules)
{
    g_dMinRxFreq = 350;
    openDocument(kThreeKinds);
    CChnFrq* page = open(1);
    ASSERT_NE(page, nullptr);
    auto* sendEdit = control<QLineEdit>(page, CChnFrq::kSendId);
    auto* recvEdit = control<QLineEdit>(page, CChnFrq::kRecvId);

    // Split under 12.5 kHz: the receive frequency moves 25 kHz down.
    typeAndLeave(recvEdit, "400.0125");
    EXPECT_EQ(m_messages, QStringList{GetLangTextBuffer("rxtxfreq")});
    EXPECT_EQ(recvEdit->text(), "399.9875");
    EXPECT_EQ(value(1, "recv_freq"), "399987500");
    // Above the band: held at its top once left, and never stored as typed.
    typeAndLeave(sendEdit, "999");
    EXPECT_EQ(sendEdit->text(), "470");
    EXPECT_EQ(value(1, "send_freq"), "470000000");
    m_messages.clear();

    // Copy: send + offset when in the band, else "freqover" and nothing changes.
    typeAndLeave(sendEdit, "400");
    control<QLineEdit>(page, CChnFrq::kOffsetId)->setText("10");
    Q_EMIT control<QLineEdit>(page, CChnFrq::kOffsetId)->textEdited("10");
    control<QPushButton>(page, CChnFrq::kCopyTxId)->click();
    EXPECT_EQ(recvEdit->text(), "410");
    EXPECT_EQ(value(1, "recv_freq"), "410000000");
    typeAndLeave(sendEdit, "465");
    control<QPushButton>(page, CChnFrq::kCopyTxId)->click();
    EXPECT_EQ(m_messages, QStringList{GetLangTextBuffer("freqover")});
    EXPECT_EQ(value(1, "recv_freq"), "410000000");
    m_messages.clear();

    // Tones: typed CTCSS filtered, clamped when left; CDCSS loses 8 and 9, a letter gives 023.
    auto* ctcss = control<QComboBox>(page, CChnFrq::kCtcssId);
    ctcss->lineEdit()->selectAll();
    QTest::keyClicks(ctcss->lineEdit(), "8x8.5");
    EXPECT_EQ(ctcss->currentText(), "88.5");
    EXPECT_EQ(value(1, "ctcss_freq_tx"), "885");
    typeAndLeave(ctcss->lineEdit(), "9");
    EXPECT_EQ(ctcss->currentText(), "67.0");
    EXPECT_EQ(value(1, "ctcss_freq_tx"), "670");
    choose(control<QComboBox>(page, CChnFrq::kCssTypeId), 2);
    auto* cdcss = control<QComboBox>(page, CChnFrq::kCdcssId);
    EXPECT_TRUE(cdcss->isEnabled());
    EXPECT_FALSE(ctcss->isEnabled());
    cdcss->lineEdit()->selectAll();
    QTest::keyClicks(cdcss->lineEdit(), "8");
    EXPECT_EQ(cdcss->currentText(), QString());
    QTest::keyClicks(cdcss->lineEdit(), "x");
    EXPECT_EQ(cdcss->currentText(), "023");
    EXPECT_EQ(m_messages, QStringList{GetLangTextBuffer("invalid")});
    EXPECT_EQ(value(1, "cdcss_code_tx"), "19");
    EXPECT_EQ(value(1, "css_type_tx"), "2");

    // RX kind 0: group and mode to their first item, disabled, stored as none.
    auto* group = control<QComboBox>(page, CChnFrq::kRxGroupId);
    EXPECT_EQ(group->currentData().toInt(), 2);
    choose(control<QComboBox>(page, CChnFrq::kRxKindId), 0);
    EXPECT_FALSE(group->isEnabled());
    EXPECT_EQ(group->currentIndex(), 0);
    EXPECT_EQ(value(1, "rxcss_group_id"), "0");

    // CW ID: only its characters, at most 20; stored when left.
    auto* cwId = control<QLineEdit>(page, CChnFrq::kCwIdId);
    cwId->clear();
    QTest::keyClicks(cwId, "de K#1%~ ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(cwId->text(), "de K1 ABCDEFGHIJKLMN");
    Q_EMIT cwId->editingFinished();
    EXPECT_EQ(value(1, "cwid"), "de K1 ABCDEFGHIJKLMN");
    control<QCheckBox>(page, CChnFrq::kCwIdEnableId)->click();
    EXPECT_FALSE(cwId->isEnabled());
    EXPECT_EQ(value(1, "cwid_en"), "0");

    // Colour code spin wraps (mixed channel).
    CChnFrq* mixed = open(2);
    auto* cc = control<QLineEdit>(mixed, CChnFrq::kColourCodeId);
    auto buttons = mixed->findChild<QWidget*>("3049")->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    buttons[1]->click(); // down from 0
    EXPECT_EQ(cc->text(), "15");
    EXPECT_EQ(value(2, "cc"), "15");
    buttons[0]->click();
    EXPECT_EQ(cc->text(), "0");
    EXPECT_EQ(value(2, "cc"), "0");
}

// The offset takes only what a number of MHz is made of; a text that still is none (pasted, or
// a frequency with a letter in it) is named and nothing is copied from it.
TEST_F(ChnFrqPage, CopyButtonsComputeOnlyFromWholeNumbers)
{
    openDocument(kThreeKinds);
    CChnFrq* page = open(0);
    ASSERT_NE(page, nullptr);
    auto* offset = control<QLineEdit>(page, CChnFrq::kOffsetId);
    auto* sendEdit = control<QLineEdit>(page, CChnFrq::kSendId);
    auto* recvEdit = control<QLineEdit>(page, CChnFrq::kRecvId);
    offset->selectAll();
    QTest::keyClicks(offset, "1O");
    EXPECT_EQ(offset->text(), "1");
    offset->selectAll();
    QTest::keyClicks(offset, "-1O");
    EXPECT_EQ(offset->text(), "-1");
    control<QPushButton>(page, CChnFrq::kCopyRxId)->click(); // send = receive - 1
    EXPECT_EQ(sendEdit->text(), "419");
    EXPECT_EQ(value(0, "send_freq"), "419000000");
    offset->selectAll();
    QTest::keyClicks(offset, "+0.5");
    control<QPushButton>(page, CChnFrq::kCopyTxId)->click(); // receive = send + 0.5
    EXPECT_EQ(recvEdit->text(), "419.5");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();

    const struct {
        int edit;
        const char* text;
        int button;
    } refused[] = {
        {CChnFrq::kOffsetId, "1O", CChnFrq::kCopyTxId}, // pasted past the typing filter
        {CChnFrq::kOffsetId, "1-", CChnFrq::kCopyRxId},
        {CChnFrq::kOffsetId, "", CChnFrq::kCopyTxId},
        {CChnFrq::kSendId, "421.375x", CChnFrq::kCopyTxId},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        typeAndLeave(sendEdit, "421.375");
        typeAndLeave(recvEdit, "411.375");
        offset->setText("10");
        Q_EMIT offset->textEdited("10");
        auto* edit = control<QLineEdit>(page, c.edit);
        edit->setText(c.text);
        Q_EMIT edit->textEdited(c.text);
        const QString send = value(0, "send_freq"), recv = value(0, "recv_freq");
        m_messages.clear();
        control<QPushButton>(page, c.button)->click();
        EXPECT_EQ(m_messages.join(u'|').toStdString(), theUf.LoadLangString(96791).arg(c.text).toStdString());
        EXPECT_EQ(value(0, "send_freq").toStdString(), send.toStdString());
        EXPECT_EQ(value(0, "recv_freq").toStdString(), recv.toStdString());
        EXPECT_EQ(edit->text(), c.text);
    }
}

// A channel is held in its document's band, whatever band the program last had (400-470 here).
TEST_F(ChnFrqPage, FrequenciesAreHeldInTheDocumentsBand)
{
    for (const auto& [low, high] : {std::pair{136, 174}, std::pair{400, 480}}) {
        SCOPED_TRACE(high);
        openDocument(RepeaterModelSection(low, high) +
                     kThreeKinds.mid(kThreeKinds.indexOf(u"[SECTION_CHN]")));
        CChnFrq* page = open(1);
        ASSERT_NE(page, nullptr);
        typeAndLeave(control<QLineEdit>(page, CChnFrq::kSendId), "999");
        EXPECT_EQ(value(1, "send_freq"), QString::number(high * 1000000));
        typeAndLeave(control<QLineEdit>(page, CChnFrq::kRecvId), "1");
        EXPECT_EQ(value(1, "recv_freq"), QString::number(low * 1000000));
    }
}

TEST_F(ChnFrqPage, SendAtTheTopTypedOntoReceiveMovesBelowIt)
{
    openDocument(kThreeKinds);
    CChnFrq* page = open(0);
    ASSERT_NE(page, nullptr);
    typeAndLeave(control<QLineEdit>(page, CChnFrq::kRecvId), "470");
    typeAndLeave(control<QLineEdit>(page, CChnFrq::kSendId), "470");
    EXPECT_EQ(control<QLineEdit>(page, CChnFrq::kSendId)->text(), "469.975");
    EXPECT_EQ(value(0, "send_freq"), "469975000");
}

TEST_F(ChnFrqPage, ValidatingStoreChecksAndHoldsTheTypedValues)
{
    openDocument(kThreeKinds);
    CChnFrq* page = open(1);
    ASSERT_NE(page, nullptr);
    auto* sendEdit = control<QLineEdit>(page, CChnFrq::kSendId);
    sendEdit->selectAll();
    QTest::keyClicks(sendEdit, "4");
    // A partly typed frequency is held in the band as stored.
    EXPECT_EQ(value(1, "send_freq"), "400000000");
    QTest::keyClicks(sendEdit, "35a");
    // A text that is no number is named as typed, kept for the user to put right, and not stored.
    EXPECT_EQ(send(page, 1), -1);
    EXPECT_EQ(sendEdit->text(), "435a");
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(97452).arg("435a")});
    EXPECT_EQ(value(1, "send_freq"), "435000000");
    EXPECT_EQ(send(page, 1), -1);
    QTest::keyClick(sendEdit, Qt::Key_Backspace);
    EXPECT_EQ(send(page, 1), 0);
    EXPECT_EQ(value(1, "send_freq"), "435000000");
    // The frame's save runs the same check.
    QTest::keyClicks(sendEdit, "q");
    EXPECT_FALSE(CommitRepeaterPage(page));
}

// What is typed into a frequency or the offset and left (Tab, Enter, a click on a copy button)
// is taken when it reads whole as a number, a decimal comma as the separator; anything else is
// named, the field shows again what it held, and nothing is stored from it.
TEST_F(ChnFrqPage, TypedFrequenciesAreTakenWholeOrNamed)
{
    openDocument(kThreeKinds);
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    CChnFrq* page = open(0);
    ASSERT_NE(page, nullptr);
    enum Leave { Tab, Enter };
    const struct {
        int id;
        const char* typed;
        Leave leave;
        const char* shown; // null: refused, the text before shown again and nothing stored
        const char* stored;
    } cases[] = {
        {CChnFrq::kSendId, "421,5", Tab, "421.5", "421500000"},
        {CChnFrq::kSendId, "42O.5", Tab, nullptr, nullptr},
        {CChnFrq::kSendId, "421.5MHz", Tab, nullptr, nullptr},
        {CChnFrq::kSendId, "422.5x", Enter, nullptr, nullptr},
        {CChnFrq::kSendId, "4.2.1", Tab, nullptr, nullptr},
        {CChnFrq::kRecvId, " 411,25", Tab, "411.25", "411250000"},
        {CChnFrq::kRecvId, "4l1", Enter, nullptr, nullptr},
        {CChnFrq::kRecvId, "", Tab, "411.25", "411250000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = control<QLineEdit>(page, c.id);
        const char* key = c.id == CChnFrq::kSendId ? "send_freq" : "recv_freq";
        const QString before = edit->text(), storedBefore = value(0, key);
        m_messages.clear();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        QTest::keyClick(edit, c.leave == Tab ? Qt::Key_Tab : Qt::Key_Return);
        if (c.shown == nullptr) {
            EXPECT_EQ(m_messages,
                      QStringList{theUf.LoadLangString(97450).arg(QString::fromUtf8(c.typed), before)});
            EXPECT_EQ(edit->text(), before);
            EXPECT_EQ(value(0, key), storedBefore);
        } else {
            // An emptied field keeps its value, and says so.
            EXPECT_EQ(m_messages,
                      *c.typed == '\0' ? QStringList{theUf.LoadLangString(97472).arg(before)} : QStringList())
                << m_messages.join(u'|').toStdString();
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown));
            EXPECT_EQ(value(0, key), QString::fromUtf8(c.stored));
        }
    }

    // A decimal comma typed into the offset is its separator: 1,5 is 1.5, not 15.
    auto* offset = control<QLineEdit>(page, CChnFrq::kOffsetId);
    offset->setFocus();
    offset->selectAll();
    QTest::keyClicks(offset, "1,5");
    EXPECT_EQ(offset->text(), "1.5");
    control<QPushButton>(page, CChnFrq::kCopyTxId)->click();
    EXPECT_EQ(value(0, "recv_freq"), "423000000");
    // A pasted frequency that is no number is named as the copy button takes the focus; the copy
    // then runs from what the field holds.
    auto* sendEdit = control<QLineEdit>(page, CChnFrq::kSendId);
    sendEdit->setFocus();
    sendEdit->selectAll();
    QApplication::clipboard()->setText("422.5x");
    QTest::keyClick(sendEdit, Qt::Key_V, Qt::ControlModifier);
    m_messages.clear();
    auto* copy = control<QPushButton>(page, CChnFrq::kCopyTxId);
    QTest::mouseClick(copy, Qt::LeftButton, {}, QPoint(6, copy->height() / 2));
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(97450).arg("422.5x", "421.5")});
    EXPECT_EQ(sendEdit->text(), "421.5");
    EXPECT_EQ(value(0, "send_freq"), "421500000");
    EXPECT_EQ(value(0, "recv_freq"), "423000000");
}

TEST_F(ChnFrqPage, DeletingAnEarlierChannelRenumbersTheOpenPage)
{
    openDocument(kThreeKinds);
    CChnFrq* page = open(2);
    ASSERT_NE(page, nullptr);
    m_frame->OnDeleteRepeaterChannel(FindTreeItem(m_frame->EditTree(), kRepeaterChannelCode + 1));
    EXPECT_EQ(pageOf<CChnFrq>(kRepeaterChannelCode + 1), page);
    EXPECT_EQ(page->ChannelIndex(), 1);
    EXPECT_EQ(page->ChannelKind(), 3);
    choose(control<QComboBox>(page, CChnFrq::kPowerId), 4);
    EXPECT_EQ(value(1, "pow_level"), "4");
    EXPECT_EQ(value(1, "chn_name"), "M");
}

TEST_F(ChnFrqPage, SwitchingPagesStoresTheLeftOneAndShowsTheOtherFresh)
{
    openDocument(kThreeKinds);
    CChnFrq* first = open(2);
    CChnFrq* second = open(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The mixed channel changed elsewhere while its page is behind: shown anew on return.
    REPEATER_CHANNEL_INFO changed = *g_RepeaterData.GetChannel(2);
    changed.pow_level = 5;
    g_RepeaterData.SetChannel(changed, 2);
    open(2);
    EXPECT_EQ(control<QComboBox>(first, CChnFrq::kPowerId)->currentData().toInt(), 5);
    // An edit typed and left unfinished goes in when the page is left at once.
    auto* cc = control<QLineEdit>(first, CChnFrq::kColourCodeId);
    cc->selectAll();
    QTest::keyClicks(cc, "7");
    open(0);
    open(2);
    EXPECT_EQ(value(2, "cc"), "7");
    EXPECT_EQ(cc->text(), "7");
}

TEST_F(ChnFrqPage, Screenshots)
{
    for (int channel : {0, 1, 2}) {
        const QString name = QStringLiteral("chnfrq-%1").arg(channel);
        shootBothLanguages(kThreeKinds, name.toLatin1().constData(), [this, channel] { open(channel); });
    }
}

TEST_F(ChnFrqPage, NorthAmericaFixesTheBandwidth)
{
    QFile marker(m_dir.filePath(QStringLiteral("NAmerica.txt")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    openDocument(QString(kThreeKinds).replace(QStringLiteral("pow_level=9"), QStringLiteral("band_width=2")));
    CChnFrq* page = open(1);
    ASSERT_NE(page, nullptr);
    auto* bandwidth = control<QComboBox>(page, CChnFrq::kBandwidthId);
    EXPECT_FALSE(bandwidth->isEnabled());
    EXPECT_EQ(bandwidth->currentText(), "12.5");
    choose(control<QComboBox>(page, CChnFrq::kSquelchId), 1);
    EXPECT_EQ(value(1, "sql"), "1");
    // The region reads every channel at 12.5 kHz: the first store writes that.
    EXPECT_EQ(value(1, "band_width"), "0");
}
