// The audio, microphone, password, miscellaneous, display and language pages in the frame, as a
// user drives them.

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/general/accessoriesform.h"
#include "core/general/genpages.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/controls/subspin.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/formpage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

class GenPages : public PageFrameFixture {
protected:
    void SetUp() override
    {
        PageFrameFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    CFormPage* open(int command)
    {
        QMdiSubWindow* window = m_frame->OnPageCommand(command);
        QCoreApplication::processEvents();
        return window ? qobject_cast<CFormPage*>(window->widget()) : nullptr;
    }
    static void click(CFormPage* page, int id)
    {
        auto* b = qobject_cast<QAbstractButton*>(page->ControlWidget(id));
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void type(CFormPage* page, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    int openPages() const { return int(m_frame->PageArea()->subWindowList().size()); }
};

TEST_F(GenPages, PasswordMismatchKeepsThePageOpenAndWritesNothing)
{
    using namespace GenPasswordIds;
    CFormPage* page = open(33038);
    ASSERT_NE(page, nullptr);
    const auto& rw = kGroups[ReadWrite];
    auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(rw.edit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << "masked without the marker";
    click(page, rw.check);
    type(page, rw.edit, u"ab12"_qs);
    type(page, rw.confirm, u"ab13"_qs);
    click(page, Close);
    EXPECT_EQ(openPages(), 1) << "Close refused";
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(80054)});
    EXPECT_EQ(m_image->m_generalSettings.Password.bPasEnableRW, 0);
    EXPECT_EQ(edit->text(), QString()) << "the group shows the stored state again";

    click(page, rw.check);
    type(page, rw.edit, u"ab12"_qs);
    type(page, rw.confirm, u"ab12"_qs); // letters can be typed into both entries
    click(page, Close);
    EXPECT_EQ(openPages(), 0);
    EXPECT_EQ(m_image->m_generalSettings.Password.bPasEnableRW, 1);
    EXPECT_EQ(FixedText(m_image->m_generalSettings.Password.PasRW, PASSWORD_UNITS), u"ab12"_qs);
    EXPECT_EQ(g_bModified, 1);
}

// A password switched on needs one to ask for: ticked and left empty, the tick cannot be kept,
// and the page says so when it writes back.
TEST_F(GenPages, APasswordTickedWithoutAPasswordIsSwitchedOffWithAWord)
{
    using namespace GenPasswordIds;
    CFormPage* page = open(33038);
    ASSERT_NE(page, nullptr);
    click(page, kGroups[ReadWrite].check);
    click(page, Close);
    EXPECT_EQ(openPages(), 0);
    EXPECT_EQ(m_messages.join(u'|').toStdString(), theUf.LoadLangString(99162).toStdString());
    EXPECT_EQ(m_image->m_generalSettings.Password.bPasEnableRW, 0);
}

// Columns of boxes side by side: the shorter column keeps its boxes at their own height, their
// captions at the top, rather than stretching them with an empty band (the Time page's timers 3
// and 4 beside the display and timers 1 and 2).
TEST_F(GenPages, BoxesOfAShorterColumnKeepTheirOwnHeight)
{
    CFormPage* page = open(32910);
    ASSERT_NE(page, nullptr);
    page->window()->resize(1024, 768);
    QCoreApplication::processEvents();
    const QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 5);
    for (const QGroupBox* box : boxes)
        EXPECT_LE(box->height(), box->sizeHint().height()) << box->objectName().toStdString();
}

TEST_F(GenPages, AValueChangedSurvivesAPageSwitchASaveAndAReload)
{
    using namespace GenAudioIds;
    g_bModified = 0;
    CFormPage* audio = open(32906);
    ASSERT_NE(audio, nullptr);
    type(audio, Level[0], u"7"_qs);
    // Another page activated: the audio page writes back.
    CFormPage* mic = open(32912);
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(m_image->m_generalSettings.Audio.L1, 49);
    type(mic, GenMicIds::Gain[0], u"-3"_qs);
    CFormPage* lcd = open(32909);
    ASSERT_NE(lcd, nullptr);
    type(lcd, GenLcdIds::PowerOnText, u"Hello"_qs);
    m_frame->OnWindowCloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_bModified, 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"radio.dat"_qs);
    ASSERT_TRUE(m_image->SaveDataFile(path));
    CMachineData reopened;
    reopened.SetEnv(m_image->Env());
    ASSERT_TRUE(reopened.LoadDataFile(path));
    EXPECT_EQ(reopened.m_generalSettings.Audio.L1, 49);
    EXPECT_EQ(reopened.m_generalSettings.Mic.DigiIntMicGain, 39);
    EXPECT_EQ(FixedText(reopened.m_generalSettings.Lcd.WelcomeText, 17), u"Hello"_qs);
}

TEST_F(GenPages, TypedLevelsSurviveAZoneChangeMadeElsewhere)
{
    using namespace GenAudioIds;
    CFormPage* audio = open(32906);
    ASSERT_NE(audio, nullptr);
    type(audio, Level[1], u"-5"_qs);
    // The zone page (another writer) changes the zones while the audio page waits behind it.
    open(32912);
    ZONE_INFO& z = m_image->m_zones[200];
    z.InUse = 0;
    z.ZoneNumber = 201;
    StoreFixedText(z.Name, RECORD_NAME_UNITS, u"Late"_qs);
    open(32906);
    EXPECT_EQ(m_image->m_generalSettings.Audio.L2, 37);
    EXPECT_EQ(audio->Form().Text(Level[1]), u"-5"_qs);
    EXPECT_GE(audio->Form().FindData(Zone1, 201), 1) << "the zone lists were refilled";
}

} // namespace

// A mobile's gains are half steps typed with their point; a value the spin cannot hold is refused
// with the range, and the defaults below the range stay as stored.
TEST_F(GenPages, MobileGainsTakeTheirPointAndRefuseWhatTheSpinCannotHold)
{
    m_frame.reset();
    useImage("VB520", 0x04, 1, 400, 470);
    createFrame();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    const GEN_MIC_INFO stored = m_image->m_generalSettings.Mic;
    ASSERT_LT(stored.AnaIntMicGain, 42) << "a default below the page's range";
    CFormPage* mic = open(32912);
    ASSERT_NE(mic, nullptr);
    auto edit = [mic](int i) { return qobject_cast<QLineEdit*>(mic->ControlWidget(GenMicIds::Gain[i])); };
    EXPECT_EQ(edit(2)->text(), QString::number((stored.AnaIntMicGain - 42) * 0.5, 'f', 1));

    type(mic, GenMicIds::Gain[0], u"15.5"_qs);
    edit(1)->setFocus();
    EXPECT_EQ(edit(0)->text(), u"15.5"_qs);
    const QString before = edit(1)->text();
    type(mic, GenMicIds::Gain[1], u"40"_qs);
    edit(0)->setFocus();
    EXPECT_EQ(edit(1)->text(), before);
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(95007).arg(u"0.0"_qs, u"31.0"_qs)});
    m_frame->OnWindowCloseAll();
    QCoreApplication::processEvents();

    QTemporaryDir dir;
    const QString path = dir.filePath(u"mobile.dat"_qs);
    ASSERT_TRUE(m_image->SaveDataFile(path));
    CMachineData reopened;
    reopened.SetEnv(m_image->Env());
    ASSERT_TRUE(reopened.LoadDataFile(path));
    const GEN_MIC_INFO& m = reopened.m_generalSettings.Mic;
    EXPECT_EQ(m.DigiIntMicGain, 73);
    EXPECT_EQ(m.DigiExtMicGain, stored.DigiExtMicGain);
    EXPECT_EQ(m.AnaIntMicGain, stored.AnaIntMicGain);
    EXPECT_EQ(m.AnaExtMicGain, stored.AnaExtMicGain);
}

TEST_F(GenPages, EditsTakeOnlyTheCharactersTheirRowsAllowAndSpinsOfferTheirTexts)
{
    struct Case {
        int command, edit;
        QString typed, shown;
    };
    const Case cases[] = {
        {32906, GenAudioIds::Level[0], u"-1x2"_qs, u"-12"_qs},
        // A portable's gain is whole: its point stays for leaving to name, never dropped into -15,
        // and nothing typed is cut to the field's length.
        {32912, GenMicIds::Gain[0], u"-1.5x"_qs, u"-1.5"_qs},
    };
    for (const Case& c : cases) {
        CFormPage* page = open(c.command);
        ASSERT_NE(page, nullptr) << c.command;
        type(page, c.edit, c.typed);
        EXPECT_EQ(qobject_cast<QLineEdit*>(page->ControlWidget(c.edit))->text(), c.shown) << c.command;
        m_frame->OnWindowCloseAll();
        QCoreApplication::processEvents();
    }
    CFormPage* accessories = open(33039);
    ASSERT_NE(accessories, nullptr);
    ASSERT_NE(accessories->Spin(AccessoryIds::RepeatSpin), nullptr);
    EXPECT_EQ(accessories->Spin(AccessoryIds::RepeatSpin)->GetStrings(), RepeatCountTexts())
        << "the texts once, however often the page is set up";
}
