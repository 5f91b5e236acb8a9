// The general-settings pages on a frame: edits reach the image, the close check, and what a
// save and a reopening keep.

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/general/alertsetupform.h"
#include "core/general/gentimeform.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/menubar.h"
#include "gui/pages/general/accessoriesfrm.h"
#include "gui/pages/general/alertsetupfrm.h"
#include "gui/pages/general/basicfrm.h"
#include "gui/pages/general/calllistfrm.h"
#include "gui/pages/general/cpsdailschemesettingdlg.h"
#include "gui/pages/general/ddatemplatefrm.h"
#include "gui/pages/general/gensmallfrms.h"
#include "gui/pages/general/gentimefrm.h"
#include "gui/pages/radio/userdefinedalertfrm.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <cstdio>

namespace {

class GeneralPages : public PageFrameFixture {
protected:
    void SetUp() override
    {
        PageFrameFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        g_bModified = 0;
    }
    static void type(CFormPage* page, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        edit->clearFocus();
    }
    static void choose(CFormPage* page, int id, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(id));
        ASSERT_NE(combo, nullptr) << id;
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
};

} // namespace

// A timer set on the page is on again after saving the file and opening it again, with its
// alert (a user-defined template).
TEST_F(GeneralPages, TimerSurvivesSaveAndReopen)
{
    using namespace GenTimeIds;
    m_image->m_alert.TemplateFree[2] = 0; // user alert 3 in use, with a tone
    m_image->m_alert.TemplateFreq[2][0] = 100;
    auto* page = open<CGenTimeFrm>(32910);
    ASSERT_NE(page, nullptr);
    click(page, Enable[1]);
    type(page, Hour[1], u"7"_qs);
    type(page, Minute[1], u"30"_qs);
    type(page, Name[1], u"Shift"_qs);
    const int alert = page->Form().FindData(Alert[1], kFirstUserAlert + 2);
    ASSERT_GE(alert, 0);
    choose(page, Alert[1], alert);
    closeAll();
    EXPECT_EQ(g_bModified, 1);

    const QByteArray file = bytes();
    auto reopened = std::make_unique<CMachineData>();
    ASSERT_TRUE(reopened->LoadDataBytes(file));
    const GEN_TIME_ENTRY& e = reopened->m_generalSettings.Time.Entries[1];
    EXPECT_EQ(e.Enable, 1);
    EXPECT_EQ(e.ByteB, 7);
    EXPECT_EQ(e.ByteC, 30);
    EXPECT_EQ(e.AlertTemplate, kFirstUserAlert + 2);
    EXPECT_EQ(m_image->m_generalSettings.Time.Entries[1].Enable, 1) << "the save kept the image's switch";

    ASSERT_TRUE(m_image->LoadDataBytes(file));
    page = open<CGenTimeFrm>(32910);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Form().IsChecked(Enable[1]));
    EXPECT_EQ(page->Form().SelData(Alert[1]), uint32_t(kFirstUserAlert + 2));
    EXPECT_EQ(page->Form().Text(Name[1]), u"Shift");
}

// VOX switched off on the page clears the VOX of the channels in use; free records keep their
// bytes. A visit that leaves the switch alone changes no channel.
TEST_F(GeneralPages, VoxOffClearsChannelsInUseOnly)
{
    m_image->m_generalSettings.Vox.bVox = 0;
    ASSERT_TRUE(m_image->m_channels[0].isUsed());
    m_image->m_channels[0].FlagE4 = 1;
    const int freeSlot = MAX_CHANNELS - 1;
    ASSERT_FALSE(m_image->m_channels[freeSlot].isUsed());
    const CHANNEL_INFO freeBefore = m_image->m_channels[freeSlot];

    auto* vox = open<CGenVoxFrm>(32913);
    ASSERT_NE(vox, nullptr);
    EXPECT_EQ(vox->windowTitle(), u"VOX");
    closeAll();
    EXPECT_EQ(m_image->m_channels[0].FlagE4, 1) << "the switch was left alone";

    m_image->m_generalSettings.Vox.bVox = 1;
    vox = open<CGenVoxFrm>(32913);
    click(vox, VoxIds::Vox);
    closeAll();
    EXPECT_EQ(m_image->m_generalSettings.Vox.bVox, 0);
    EXPECT_EQ(m_image->m_channels[0].FlagE4, 0);
    EXPECT_TRUE(m_image->m_channels[freeSlot] == freeBefore);
    EXPECT_EQ(g_bModified, 1);
}

// Changing only a lone-worker time sets the modified flag (the man-down block is compared too).
TEST_F(GeneralPages, LoneWorkerTimeCountsAsAChange)
{
    auto* page = open<CGenLoneWorkFrm>(32968);
    ASSERT_NE(page, nullptr);
    closeAll();
    EXPECT_EQ(g_bModified, 0);
    page = open<CGenLoneWorkFrm>(32968);
    type(page, LoneWorkerIds::ResponseTime, u"42"_qs);
    closeAll();
    EXPECT_EQ(m_image->m_manDown.LoneWorkerResponseTime, 42);
    EXPECT_EQ(g_bModified, 1);
}

// The no-service interval and the call-tone switches lie outside the alert record, yet changing
// one sets the modified flag.
TEST_F(GeneralPages, AlertCallToneCountsAsAChange)
{
    auto* page = open<CAlertSetUpFrm>(32907);
    ASSERT_NE(page, nullptr);
    const bool was = page->Form().IsChecked(AlertIds::CallTones[3]);
    click(page, AlertIds::CallTones[3]);
    closeAll();
    EXPECT_EQ(m_image->m_alertSetup.KeypadTone != 0, !was);
    EXPECT_EQ(g_bModified, 1);
}

// The accessory marker is looked up at each opening.
TEST_F(GeneralPages, AccessoryMarkerAtEachOpening)
{
    auto* page = open<CAccessoriesFrm>(33039);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Form().FindData(AccessoryIds::Function[1], 25), -1);
    closeAll();
    QFile marker(m_dir.filePath(u"Telemtry.txt"_qs));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    page = open<CAccessoriesFrm>(33039);
    EXPECT_GE(page->Form().FindData(AccessoryIds::Function[1], 25), 0);
    closeAll();
    EXPECT_EQ(g_bModified, 0);
}

// Templates are added and deleted at once; the close check sees the count, heads and lengths.
TEST_F(GeneralPages, DdaTemplatesAddAndDelete)
{
    QStringList files;
    for (const char* name : {"a.dda", "b.dda", "c.dda"}) {
        files << m_dir.filePath(QString::fromLatin1(name));
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(name) + "0123456789");
    }
    QFile shortFile(m_dir.filePath(u"s.dda"_qs));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("ab");
    shortFile.close();

    auto* page = open<CDdaTemplateFrm>(34003);
    ASSERT_NE(page, nullptr);
    QString next;
    page->SetFileChooserForTests([&next] { return next; });
    for (const QString& f : files) {
        next = f;
        page->OnAdd();
    }
    EXPECT_EQ(m_image->m_ddaTemplates.TemplateCount, 3);
    next = shortFile.fileName();
    page->OnAdd();
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(7503)});
    EXPECT_EQ(m_image->m_ddaTemplates.TemplateCount, 3);
    next.clear(); // cancelled
    page->OnAdd();
    EXPECT_EQ(m_image->m_ddaTemplates.TemplateCount, 3);

    auto* select = page->findChild<QComboBox*>(u"3605"_qs);
    ASSERT_NE(select, nullptr);
    select->setCurrentIndex(3);
    Q_EMIT select->activated(3);
    EXPECT_EQ(m_image->m_ddaTemplates.SelectedTemplate, 3);

    page->Grid()->SetRow(1);
    page->OnDelete();
    EXPECT_EQ(m_image->m_ddaTemplates.TemplateCount, 2);
    EXPECT_EQ(m_image->m_ddaTemplates.FilePaths[0], files[1]);
    EXPECT_EQ(m_image->m_ddaTemplates.SelectedTemplate, 2) << "the selection follows its file";
    EXPECT_EQ(select->currentIndex(), 2);
    EXPECT_EQ(page->Grid()->GetTextMatrix(3, 1), QString());

    m_messages.clear();
    page->Grid()->SetRow(5); // an empty row
    page->OnDelete();
    EXPECT_EQ(m_image->m_ddaTemplates.TemplateCount, 2);
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(7501)});
    closeAll();
    EXPECT_EQ(g_bModified, 1);

    // Added and deleted again before closing: no change.
    g_bModified = 0;
    page = open<CDdaTemplateFrm>(34003);
    page->SetFileChooserForTests([&files] { return files[0]; });
    page->OnAdd();
    page->Grid()->SetRow(3);
    page->OnDelete();
    closeAll();
    EXPECT_EQ(g_bModified, 0);
}

// The basic settings follow the page life cycle: no write-back while the image is replaced, and
// a change made there is a modification.
TEST_F(GeneralPages, BasicSettingsLifeCycle)
{
    const uint32_t stored = m_image->m_pocDevice.BusinessIP;
    ASSERT_NE(stored, 0x0A000001u);
    auto* page = open<CBasicFrm>(34059);
    ASSERT_NE(page, nullptr);
    type(page, PocBasicIds::Address[0], u"10.0.0.1"_qs);
    type(page, PocBasicIds::Port[0], u"-1"_qs);
    // An address field above 255 shows what is stored once the edit is left.
    type(page, PocBasicIds::Address[1], u"300.1.2.3"_qs);
    EXPECT_EQ(qobject_cast<QLineEdit*>(page->ControlWidget(PocBasicIds::Address[1]))->text(),
              u"255.1.2.3"_qs);
    g_bNoWriteBack = 1;
    page->Activate(false);
    EXPECT_EQ(m_image->m_pocDevice.BusinessIP, stored);
    g_bNoWriteBack = 0;
    closeAll();
    EXPECT_EQ(m_image->m_pocDevice.BusinessIP, 0x0A000001u);
    EXPECT_EQ(int32_t(m_image->m_pocDevice.BusinessPort), -1);
    EXPECT_EQ(m_image->m_pocDevice.NetworkIP, 0xFF010203u);
    EXPECT_EQ(g_bModified, 1);
}

// A port is a number: a letter typed is not taken, a pasted text that is no number ("2301Y") is
// named as the field is left, which shows the stored port again, and one past what a port holds
// is brought in and said. Nothing is stored that was not typed.
TEST_F(GeneralPages, BasicSettingsPortTakesOnlyANumber)
{
    m_image->m_pocDevice.BusinessPort = 2301;
    auto* page = open<CBasicFrm>(34059);
    ASSERT_NE(page, nullptr);
    auto* port = qobject_cast<QLineEdit*>(page->ControlWidget(PocBasicIds::Port[0]));
    ASSERT_NE(port, nullptr);
    port->setFocus();
    port->end(false);
    QTest::keyClicks(port, u"Y"_qs);
    EXPECT_EQ(port->text(), u"2301"_qs);
    QApplication::clipboard()->setText(u"Y"_qs);
    QTest::keyClick(port, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(port->text(), u"2301Y"_qs);
    m_messages.clear();
    QTest::keyClick(port, Qt::Key_Tab);
    EXPECT_EQ(port->text(), u"2301"_qs);
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(97451).arg(u"2301Y"_qs, u"2301"_qs)});
    m_messages.clear();
    type(page, PocBasicIds::Port[0], u"99999999999"_qs);
    QTest::keyClick(port, Qt::Key_Tab);
    EXPECT_EQ(port->text(), u"2147483647"_qs);
    EXPECT_EQ(m_messages,
              QStringList{u"99999999999 is outside -2147483648 to 2147483647, so 2147483647 was taken."_qs});
    closeAll();
    EXPECT_EQ(int32_t(m_image->m_pocDevice.BusinessPort), 2147483647);
}

// The call overview of a full image: 1536 calls.
TEST_F(GeneralPages, CallOverviewOfFullTables)
{
    useImage("VR615", 0x04, 4, 400, 470);
    for (int i = 0; i < 512; ++i) {
        m_image->m_mdcContacts[i].contactNumber = uint16_t(i + 1);
        m_image->m_twoToneContacts[i].contactNumber = uint16_t(i + 1);
        m_image->m_dtmfContacts[i].inUse = 0;
        setName(m_image->m_dtmfContacts[i].name, QStringLiteral("D%1").arg(i + 1));
    }
    createFrame();
    m_frame->show();
    QElapsedTimer timer;
    timer.start();
    auto* page = open<CCallListFrm>(32896);
    ASSERT_NE(page, nullptr);
    const qint64 ms = timer.elapsed();
    std::printf("call overview with 1536 rows opened in %lld ms\n", static_cast<long long>(ms));
    EXPECT_EQ(page->Grid()->GetRows(), 1537);
    EXPECT_EQ(page->Grid()->GetTextMatrix(1536, 1), u"DTMF Call");
    EXPECT_EQ(page->Grid()->GetTextMatrix(1536, 2), u"D512");
    EXPECT_FALSE(page->AddButton()->isVisible());
    const QByteArray before = bytes();
    closeAll();
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(g_bModified, 0);
}

namespace {
struct FakeCpsPage : CpsPresetExpander {
    bool ExpandPreset(const QString& key) override
    {
        asked << key;
        return key == u"410"_qs;
    }
    QStringList asked;
};
} // namespace

// OK stores the lengths only when the page knows the preset; otherwise a message, the stored
// lengths shown again and the dialog stays open. Cancel stores nothing.
TEST_F(GeneralPages, CpsLengthDialog)
{
    using D = CCPSDailSchemeSettingDlg;
    uint8_t lengths[3] = {3, 8, 10};
    FakeCpsPage page;
    {
        D dlg(lengths, page);
        dlg.show();
        EXPECT_EQ(dlg.Form().Text(D::IDC_L), u"3");
        dlg.Form().SetText(D::IDC_L, u"5"_qs);
        dlg.OnOkClicked();
        EXPECT_EQ(page.asked, QStringList{u"5810"_qs});
        EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(D::kNoPresetText)});
        EXPECT_EQ(dlg.Form().Text(D::IDC_L), u"3");
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_EQ(lengths[0], 3);

        dlg.Form().SetText(D::IDC_L, u"4"_qs);
        dlg.Form().SetText(D::IDC_M, u"10"_qs);
        dlg.Form().SetText(D::IDC_S, u"7"_qs);
        dlg.OnOkClicked();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_EQ(lengths[0], 4);
        EXPECT_EQ(lengths[1], 10);
        EXPECT_EQ(lengths[2], 7);
    }
    D dlg(lengths, page);
    dlg.show();
    dlg.Form().SetText(D::IDC_L, u"2"_qs);
    auto* cancel = dlg.findChild<QPushButton*>(QString::number(D::IDC_CANCEL));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    EXPECT_EQ(lengths[0], 4);
}

// The time page offers the user's alert tones: the Edit menu and the toolbar open their page.
TEST_F(GeneralPages, UserAlertTonesOpenFromTheEditMenuAndTheToolbar)
{
    m_frame->RebuildTreeAndMenu(); // as the program's start does
    QAction* item = FindMenuAction(m_frame->menuBar(), CMainFrame::ID_PAGE_USER_DEFINED_ALERT);
    auto* toolbar = m_frame->findChild<QToolBar*>(QStringLiteral("59392"));
    ASSERT_NE(toolbar, nullptr);
    QAction* button = toolbar->findChild<QAction*>(QString::number(CMainFrame::ID_PAGE_USER_DEFINED_ALERT));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible() && button->isEnabled());
    EXPECT_EQ(button->toolTip(), theUf.LoadLangString(5437));
    for (QAction* action : {item, button}) {
        ASSERT_NE(action, nullptr);
        action->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow* window = m_frame->PageArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_NE(qobject_cast<CUserDefinedAlertFrm*>(window->widget()), nullptr);
        closeAll();
    }
}
