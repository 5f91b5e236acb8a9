// The DTMF, phone-system, personality and signalling-settings pages in the frame: the layouts,
// the upkeep reaching the open pages that show what it changed, and a walk through the tables a
// user fills in to call a DTMF number, saved and read back.

#include "core/analog/dtmfforms.h"
#include "core/analog/personalityform.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/analog/dtmfstripfrms.h"
#include "gui/pages/analog/signalfrms.h"
#include "gui/pages/channels/analogchaninfofrm.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

namespace {

constexpr int kPersonalityPage = 32791;
constexpr int kDtmfSystemPage = 33019;
constexpr int kCallListPage = 33024;
constexpr int kDecodePage = 33020;
constexpr int kAnalogChannels = 32862;

// The helpers drive the controls with mouse and keys as a user would. Those that assert return
// void, as the ASSERT macros require, and a failed one leaves only the helper: the test itself
// runs on.
class SignallingPages : public ShippedDirFixture {
protected:
    // Builds a new image and a new frame. The wait for an active window matters because the
    // helpers rely on keyboard focus, which Qt gives only within the active window. Tests that
    // start more than once reset m_frame between the rounds.
    void start(const char* model, int subType, int signalSystem)
    {
        useImage(model, uint8_t(subType), signalSystem, 400, 470);
        createFrame();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    static void click(CFormPage* page, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
        ASSERT_NE(b, nullptr) << id;
        // Clicks near the left edge, where a check box has its indicator. Qt ignores clicks on the
        // empty part of a check box, so the centre of a wide one could miss.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Moves the page to a record counted from 0. Pages with a jump field take the number counted
    // from 1, so record 1 is typed as 2; pages without one are moved by a click on the tab.
    static void shown(CRecordStripPage* page, int record)
    {
        auto* go = qobject_cast<QLineEdit*>(page->ControlWidget(DtmfIds::kStrip.jump));
        if (go == nullptr) {
            QTest::mouseClick(page->Tabs(), Qt::LeftButton, {}, page->Tabs()->tabRect(record).center());
        } else {
            go->setFocus();
            go->setText(QString::number(record + 1));
            QTest::keyClick(go, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(page->CurrentRecord(), record);
    }
    // Selects by the data stored with an entry, not by its position. setCurrentIndex does not emit
    // activated, which Qt keeps for choices made by the user, so the signal is sent by hand for
    // handlers that listen to it.
    static void choose(CFormPage* page, int id, uint32_t data)
    {
        auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(id));
        ASSERT_NE(combo, nullptr) << id;
        const int index = combo->findData(data);
        ASSERT_GE(index, 0) << id << " " << data;
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    static void type(CFormPage* page, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        // Selecting everything makes the first key replace the old text. Dropping the focus
        // afterwards ends the edit, since a line edit reports editingFinished when it loses the
        // focus.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        edit->clearFocus();
    }
    // Asks whether the control would show if the page did, so the page itself need not be on
    // screen. An id without a control counts as not visible, so a false result covers both hidden
    // and absent.
    static bool visible(CFormPage* page, int id)
    {
        QWidget* w = page->ControlWidget(id);
        return w != nullptr && w->isVisibleTo(page);
    }
};

TEST_F(SignallingPages, DtmfSystemLayoutsShowTheirFields)
{
    using namespace DtmfIds::System;
    // timing3Shown stands for the whole group of controls that only the first layout shows, not
    // for IDC_TIME3 alone.
    struct Case {
        int signalSystem;
        const char* pageClass;
        bool timing3Shown;
    } cases[] = {{4, "CDtmfSystemFrm", true}, {2, "CDtmfSystem5TFrm", false}};
    for (const Case& c : cases) {
        start("VR615", c.signalSystem == 2 ? 0x02 : 0x04, c.signalSystem);
        // The two records get different numbers, 500 and 650, so a page that clears the field or
        // writes it to the wrong record fails the checks at the end. Record 1 takes its defaults
        // first, as the assignment would overwrite the 650.
        m_image->m_dtmfSystems[0].value3 = 500;
        m_image->m_dtmfSystems[1] = CDtmfSystemForm::Defaults(1);
        m_image->m_dtmfSystems[1].value3 = 650;
        QMdiSubWindow* window = m_frame->OnPageCommand(kDtmfSystemPage);
        QCoreApplication::processEvents();
        ASSERT_NE(window, nullptr);
        auto* page = qobject_cast<CRecordStripPage*>(window->widget());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), QLatin1String(c.pageClass));
        for (int id : {IDC_TIME1, IDC_TIME2, IDC_LONG_TIME, IDC_STAR_HASH})
            EXPECT_TRUE(visible(page, id)) << id;
        for (int id : {IDC_TIME3, IDC_OPTION_A, IDC_PTT_ID, IDC_CODE1, IDC_KEY_CODE, IDC_TIME4})
            EXPECT_EQ(visible(page, id), c.timing3Shown) << id;
        // The list mixes named ids with a plain number, and a braced list in a range-for needs a
        // single element type, hence the casts.
        for (int id : {int(IDC_FLAG2), int(IDC_FLAG3), 1088})
            EXPECT_FALSE(visible(page, id)) << id;
        // A field the layout hides keeps its value through tab changes and closing.
        type(page, IDC_TIME1, u"40"_qs);
        shown(page, 1);
        shown(page, 0);
        closeAll();
        EXPECT_EQ(m_image->m_dtmfSystems[0].value1, 40);
        EXPECT_EQ(m_image->m_dtmfSystems[0].value3, 500);
        EXPECT_EQ(m_image->m_dtmfSystems[1].value3, 650);
        // The frame goes before the next round builds its own image and frame.
        m_frame.reset();
    }
}

TEST_F(SignallingPages, PersonalityOutOfUseReachesTheOpenChannelList)
{
    start("VR615", 0x04, 4);
    // Personality numbers count from 1 and array places from 0, so number 7 sits at place 6. The
    // copies would all carry the first entry's number unless it is set again.
    for (int n : {3, 7, 12}) {
        m_image->m_personalities[n - 1] = m_image->m_personalities[0];
        m_image->m_personalities[n - 1].number = uint8_t(n);
    }
    m_image->m_channels[0].Personality = 7;
    auto* channels = open<CAnaChanInfoFrm>(kAnalogChannels);
    ASSERT_NE(channels, nullptr);
    auto* personalities = open<CRecordStripPage>(kPersonalityPage);
    ASSERT_NE(personalities, nullptr);
    // Record 6 is personality 7, the one channel 0 uses. The click on its in-use box takes it out
    // of use.
    shown(personalities, 6);
    click(personalities, DtmfIds::kStrip.inUse);
    EXPECT_FALSE(m_image->m_personalities[6].isUsed());
    // The channel moves on to 12, the next number in use above 7, and not back to 3.
    EXPECT_EQ(m_image->m_channels[0].Personality, 12);

    // The channel list shows the image again when activated: what it writes back on leaving
    // is the new personality, not the one it showed before.
    activate(*m_frame, channels);
    activate(*m_frame, personalities);
    closeAll();
    EXPECT_EQ(m_image->m_channels[0].Personality, 12);
}

TEST_F(SignallingPages, PersonalityLayoutBySignallingSet)
{
    using namespace PersonalityIds;
    // kinds is the number of entries expected in IDC_KIND. The five-tone case hides that box, so
    // its 0 is not compared.
    struct Case {
        const char* model;
        int subType, signalSystem;
        bool fiveTone;
        int kinds;
    } cases[] = {{"VR615", 0x02, 2, true, 0}, {"VR615", 0x04, 4, false, 2}, {"QJ205F", 0x04, 4, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        start(c.model, c.subType, c.signalSystem);
        auto* page = open<CRecordStripPage>(kPersonalityPage);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(visible(page, IDC_PTT), c.fiveTone);
        EXPECT_EQ(visible(page, RowTelegram(5)), c.fiveTone);
        EXPECT_EQ(visible(page, IDC_KIND), !c.fiveTone);
        EXPECT_FALSE(visible(page, IDC_LIST2));
        EXPECT_TRUE(visible(page, Selection(15)));
        if (!c.fiveTone) {
            EXPECT_EQ(qobject_cast<QComboBox*>(page->ControlWidget(IDC_KIND))->count(), c.kinds);
        }
        EXPECT_EQ(page->HelpTopicText(), c.fiveTone ? 92048 : 92037);
        // Opening and closing a page without an edit must leave the image the same byte for byte.
        const QByteArray before = bytes();
        closeAll();
        EXPECT_TRUE(bytes() == before);
        m_frame.reset();
    }
}

TEST_F(SignallingPages, ADtmfCallWalkedThroughTheTablesIsSavedAndReadBack)
{
    // Each table gets its second record, place 1 in the array, and the next table refers to it by
    // its number counted from 1, which is 2. The tables are filled in the order of these
    // references, so the system is in use before the call list entry chooses it, and the entry
    // before the decode chooses it.
    start("VR615", 0x04, 4);
    auto* systems = open<CRecordStripPage>(kDtmfSystemPage);
    ASSERT_NE(systems, nullptr);
    shown(systems, 1);
    click(systems, DtmfIds::kStrip.inUse);
    type(systems, DtmfIds::System::IDC_TIME1, u"120"_qs);

    auto* calls = open<CRecordStripPage>(kCallListPage);
    ASSERT_NE(calls, nullptr);
    shown(calls, 1);
    click(calls, DtmfIds::kStrip.inUse);
    choose(calls, DtmfIds::CallList::IDC_SYSTEM, 2);
    type(calls, DtmfIds::CallList::IDC_NAME, u"Depot"_qs);
    // The x is no valid digit and must be refused while typing, which leaves "55#1" in the record.
    type(calls, DtmfIds::CallList::IDC_DIGITS, u"55x#1"_qs);

    auto* decodes = open<CRecordStripPage>(kDecodePage);
    ASSERT_NE(decodes, nullptr);
    shown(decodes, 1);
    click(decodes, DtmfIds::kStrip.inUse);
    choose(decodes, DtmfIds::Decode::IDC_CALL_LIST, 2);

    auto* personalities = open<CRecordStripPage>(kPersonalityPage);
    ASSERT_NE(personalities, nullptr);
    shown(personalities, 1);
    click(personalities, DtmfIds::kStrip.inUse);
    choose(personalities, PersonalityIds::IDC_KIND, 1);
    click(personalities, PersonalityIds::Selection(1));
    // The pages are closed before the image is read, so their edits have been written back, and
    // before the channel is changed directly, so no open page can write over it.
    closeAll();
    // An analog channel calls with that personality.
    int analog = 0;
    // Finds the first channel that is in use and analog. The bound is tested before the array is
    // read, and the assertion after the loop catches an image without such a channel.
    while (analog < MAX_CHANNELS &&
           !(m_image->m_channels[analog].isUsed() && m_image->m_channels[analog].Kind == CHANNEL_KIND_ANALOG))
        ++analog;
    ASSERT_LT(analog, MAX_CHANNELS);
    m_image->m_channels[analog].Personality = 2;

    EXPECT_EQ(m_image->m_dtmfSystems[1].value1, 120);
    EXPECT_EQ(m_image->m_dtmfContacts[1].systemNumber, 2);
    EXPECT_EQ(QString::fromLatin1(m_image->m_dtmfContacts[1].digits), u"55#1"_qs);
    EXPECT_EQ(m_image->m_dtmfDecodes[1].callListEntry, 2);
    EXPECT_EQ(m_image->m_personalities[1].A10, 1);
    EXPECT_EQ(m_image->m_personalities[1].E2, 1);

    const QByteArray saved = bytes();
    auto back = std::make_unique<CMachineData>();
    // Loads the saved bytes into fresh data and saves them again. Equal bytes alone would not
    // prove that a field survives, since one left out of both saves would go unnoticed, so the
    // records are compared as well.
    ASSERT_TRUE(back->LoadDataBytes(saved));
    QByteArray again;
    ASSERT_TRUE(back->SaveDataBytes(again));
    EXPECT_TRUE(again == saved);
    EXPECT_EQ(back->m_dtmfSystems[1], m_image->m_dtmfSystems[1]);
    EXPECT_EQ(back->m_dtmfContacts[1], m_image->m_dtmfContacts[1]);
    EXPECT_EQ(back->m_dtmfDecodes[1], m_image->m_dtmfDecodes[1]);
    // The 5-tone fields of an MDC-set personality stay free; the file keeps them as its bits do.
    EXPECT_EQ(back->m_personalities[1].A10, 1);
    EXPECT_EQ(back->m_personalities[1].E2, 1);
    EXPECT_EQ(back->m_personalities[1].number, 2);
    EXPECT_EQ(back->m_channels[analog].Personality, 2);
}

TEST_F(SignallingPages, FiveToneSettingsKeepTheirOwnButtonIds)
{
    start("VR615", 0x02, 2);
    auto* page = open<CSignal5TFrm>(33976);
    ASSERT_NE(page, nullptr);
    // A null cast here would mean that the id belongs to another kind of control or to none.
    EXPECT_NE(qobject_cast<QLineEdit*>(page->ControlWidget(1043)), nullptr);
    EXPECT_NE(qobject_cast<QComboBox*>(page->ControlWidget(1066)), nullptr);
    // Every control is laid out where it can be seen.
    for (int id : {1038, 1041, 1046, 1060, 1063, 1036, 1066, 1099})
        EXPECT_TRUE(visible(page, id)) << id;
    type(page, 1043, u"1234"_qs);
    // Leaving the field turns 1234 into 1220, the multiple of 20 just below it. 61 times 20 is
    // 1220, which agrees with the 61 expected in the image after the click.
    EXPECT_EQ(qobject_cast<QLineEdit*>(page->ControlWidget(1043))->text(), u"1220"_qs);
    // This button must both store the page and close it, so the page area is empty afterwards.
    click(page, 1067);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_image->m_signal5Tone.S4, 61);
    EXPECT_TRUE(m_frame->PageArea()->subWindowList().isEmpty());
}

} // namespace
