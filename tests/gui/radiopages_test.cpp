// The radio-wide settings pages in the frame: the user-defined alert templates with their grid,
// switch and preview, and what the small pages store.
#include "core/analog/twotonedecodeform.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/general/useralert.h"
#include "core/model/machinedata.h"
#include "framefixture.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/analog/2tdecodetemfrm.h"
#include "gui/pages/radio/ipconfigfrm.h"
#include "gui/pages/radio/mandownfrm.h"
#include "gui/pages/radio/monitorchannelfrm.h"
#include "gui/pages/radio/sinetoneoutput.h"
#include "gui/pages/radio/userdefinedalertfrm.h"
#include "pageinput.h"
#include "testpaths.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

using namespace UserAlertIds;
using Alert = CUserDefinedAlertFrm;

// Counts what a preview plays; shared with the test through a counter that outlives the page.
struct PlayLog {
    int tones = 0;
    int silences = 0;
};
class LoggingOutput : public AlertToneOutput {
public:
    explicit LoggingOutput(PlayLog& log) : m_log(log) {}
    // Both arguments are ignored and the call returns at once, so a preview under test is never
    // held up by a sound.
    void Tone(int, int) override { ++m_log.tones; }
    void Silence() override { ++m_log.silences; }

private:
    // A reference, not a copy: the page's output may be destroyed during a test, and the counts
    // must stay readable after that.
    PlayLog& m_log;
};

class RadioPages : public PageFrameFixture {
protected:
    void SetUp() override
    {
        PageFrameFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before m_frame is used.
        if (HasFatalFailure())
            return;
        // The tests send keystrokes to cell editors and fields, which need an active window to
        // hold the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        // The maker is static and captures this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        Alert::SetToneOutputMaker([this] { return std::make_unique<LoggingOutput>(m_log); });
    }
    void TearDown() override
    {
        Alert::SetToneOutputMaker(nullptr);
        // The preview test sets this flag. Resetting it here covers a test that ended early on a
        // failed ASSERT, and comes before the base class tears its part down.
        g_bNoWriteBack = 0;
        PageFrameFixture::TearDown();
    }

    PlayLog m_log;
};

TEST_F(RadioPages, AlertGridOpensTheEndOfTheSequenceAndStoresNormalisedSteps)
{
    Alert* page = open<Alert>(32779);
    ASSERT_NE(page, nullptr);
    CFlexGrid* grid = page->Grid();
    // The grid shows ten times the stored number: a stored 210 reads 2100. Row r holds step r - 1,
    // so row 6 is index 5 in the image arrays.
    EXPECT_EQ(grid->GetTextMatrix(1, 1), u"2100"_qs);
    EXPECT_EQ(grid->GetTextMatrix(2, 1), u"0"_qs);
    EXPECT_EQ(grid->GetTextMatrix(5, 2), u"100"_qs);
    for (int t = 1; t < ALERT_TEMPLATES; ++t)
        EXPECT_FALSE(page->Tabs()->IsTabEnabled(t));

    clickCell(grid, 9, 1); // past the end: the first zero-duration step opens
    ASSERT_TRUE(page->CellEditor()->isVisible());
    // Rows 1 to 5 carry durations, so the click on row 9 lands on row 6, and in the duration
    // column although the frequency column was clicked.
    EXPECT_EQ(grid->GetRow(), 6);
    EXPECT_EQ(grid->GetCol(), 2);
    QTest::keyClicks(page->CellEditor(), u"255"_qs);
    QTest::keyClick(page->CellEditor(), Qt::Key_Return);
    // The step has a duration now, so a click on its frequency column opens that very cell.
    clickCell(grid, 6, 1);
    QTest::keyClicks(page->CellEditor(), u"1234"_qs);
    QTest::keyClick(page->CellEditor(), Qt::Key_Return);
    // Values are cut down to a multiple of ten, not rounded: 1234 becomes 1230 and 255 becomes
    // 250. The image then holds 123 and 25.
    EXPECT_EQ(grid->GetTextMatrix(6, 1), u"1230"_qs);
    EXPECT_EQ(grid->GetTextMatrix(6, 2), u"250"_qs);
    // Another tab stores the template shown; the one shown is still template 1.
    EXPECT_EQ(m_image->m_alert.TemplateDuration[0][5], 0);
    // Tab 1 was found disabled above, yet it can still be selected by this call. The page then
    // shows an unused template, with Repeat off and the grid blank.
    page->Tabs()->SetActiveTab(1);
    EXPECT_EQ(m_image->m_alert.TemplateFreq[0][5], 123);
    EXPECT_EQ(m_image->m_alert.TemplateDuration[0][5], 25);
    EXPECT_FALSE(page->Form().IsEnabled(Repeat));
    EXPECT_EQ(grid->GetTextMatrix(1, 1), QString());
}

// With the display gone the page keeps, without its widgets, the frequency still being typed in
// a cell: the program's end puts it in the image that is kept.
TEST_F(RadioPages, WithTheDisplayGoneTheAlertPageKeepsTheValueBeingTyped)
{
    Alert* page = open<Alert>(32779);
    ASSERT_NE(page, nullptr);
    clickCell(page->Grid(), 1, 1);
    ASSERT_TRUE(page->CellEditor()->isVisible());
    // Selects the text already in the editor, so that the typed digits replace it instead of being
    // added to it.
    QTest::keyClick(page->CellEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->CellEditor(), u"1230"_qs);
    // Typing alone must not reach the image. With 210 still there, the 123 below can only come
    // from KeepInImage, as no Return was sent.
    ASSERT_EQ(m_image->m_alert.TemplateFreq[0][0], 210);
    page->KeepInImage(true);
    EXPECT_EQ(m_image->m_alert.TemplateFreq[0][0], 123);
}

TEST_F(RadioPages, SwitchingATemplateClearsReferencesTheDecodePageShowsOnActivation)
{
    // Index 2 is template 3: the arrays count from 0, while alertTemplate counts from 1 and keeps
    // 0 for no alert.
    UserAlert::Store(m_image->m_alert, 2, UserAlert::Defaults());
    TWO_TONE_DECODE_INFO& entry = m_image->m_twoToneDecodes[0];
    entry.inUse = 0;
    entry.alertTemplate = 3;
    auto* decode = open<CRecordStripPage>(33022);
    ASSERT_NE(decode, nullptr);
    // Its alert list has no entry for template 3: shown as none.
    EXPECT_EQ(decode->Form().SelData(TwoToneDecodeIds::IDC_ALERT), kNoSelection);

    Alert* page = open<Alert>(32779);
    ASSERT_NE(page, nullptr);
    page->Tabs()->SetActiveTab(2);
    click(page, InUse);
    EXPECT_FALSE(page->Form().IsChecked(InUse));
    EXPECT_EQ(m_image->m_alert.TemplateFree[2], 1);
    // The reference is cleared in the image as soon as the template is freed, while the decode
    // page is still open with what it read earlier.
    EXPECT_EQ(entry.alertTemplate, 0);
    EXPECT_FALSE(page->Tabs()->IsTabEnabled(2));

    activate(*m_frame, decode);
    // Zero is the selected entry for no alert, which differs from kNoSelection, the state before,
    // when no entry matched.
    EXPECT_EQ(decode->Form().SelData(TwoToneDecodeIds::IDC_ALERT), 0u);
}

TEST_F(RadioPages, PreviewStopsOnATabChangeAndWhenThePageGoesWithoutWriteBack)
{
    Alert* page = open<Alert>(32779);
    ASSERT_NE(page, nullptr);
    // A continuous preview does not end by itself, so when it stops below, the tab change must be
    // the cause.
    type(page, Repeat, theUf.LoadLangString(ContinuousText));
    click(page, Play);
    EXPECT_TRUE(page->PreviewRunning());
    EXPECT_FALSE(page->Form().IsEnabled(Play));
    // Waiting runs the event loop until the first tone is counted, which proves that the preview
    // reached the output.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_log.tones >= 1; }, 5000));
    page->Tabs()->SetActiveTab(1);
    EXPECT_FALSE(page->PreviewRunning());
    EXPECT_EQ(m_image->m_alert.TemplateA[0], 0); // stored: continuous

    page->Tabs()->SetActiveTab(0);
    click(page, Play);
    ASSERT_TRUE(page->PreviewRunning());
    g_bNoWriteBack = 1;
    closeAll();
    // The count is taken after closing; the wait then gives a timer left running the time to play
    // another tone and be noticed.
    const int tones = m_log.tones;
    QTest::qWait(300);
    EXPECT_EQ(m_log.tones, tones);
}

TEST_F(RadioPages, WithoutASoundOutputThePreviewIsOff)
{
    // Replaces the maker from SetUp before the page opens. A null output is how a missing sound
    // module looks to the page.
    Alert::SetToneOutputMaker([] { return std::unique_ptr<AlertToneOutput>(); });
    Alert* page = open<Alert>(32779);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Form().IsVisible(Play));
    EXPECT_FALSE(page->Form().IsVisible(Stop));
}

// The sound output is a module beside the program, loaded on the first preview; a build without
// Qt Multimedia has none.
TEST(SineToneModule, LoadsFromTheProgramsFolderOrReportsOff)
{
    std::unique_ptr<AlertToneOutput> output = MakeSineToneOutput(TestBuildDir());
#ifdef OLVY_TONE_MODULE
    ASSERT_NE(output, nullptr);
    output->Tone(1000, 20); // silent without a sound device, never a failure
    output->Silence();
#else
    EXPECT_EQ(output, nullptr);
#endif
    // An empty folder holds no module, so the result is null in either build.
    QTemporaryDir elsewhere;
    EXPECT_EQ(MakeSineToneOutput(elsewhere.path()), nullptr);
}

TEST_F(RadioPages, SmallPagesStoreOnlyWhatTheUserChose)
{
    // Neither list can show these values: the monitor page falls back to entry 0 and the other
    // page to no selection. Closing them untouched must still leave 7 and 12 in the image.
    m_image->m_identExtra.MonitorChannelSelect = 7;
    m_image->m_manDown.ManDownPreProPortion = 12;
    auto* monitor = open<CMonitorChannelFrm>(33037);
    ASSERT_NE(monitor, nullptr);
    auto* combo = qobject_cast<QComboBox*>(monitor->ControlWidget(CMonitorChannelFrm::IDC_MONITOR_CHANNEL));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    auto* manDown = open<CManDownFrm>(32924);
    ASSERT_NE(manDown, nullptr);
    EXPECT_EQ(manDown->Form().CurSel(CManDownFrm::IDC_PROPORTION), -1);
    EXPECT_FALSE(manDown->ControlWidget(CManDownFrm::IDC_STATIC)->isVisibleTo(manDown));
    auto* ip = open<CIPConfigFrm>(33992);
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(ip->ControlWidget(CIPConfigFrm::IDC_IP_MASK))->text(),
              u"255.255.255.254"_qs);
    type(ip, CIPConfigFrm::IDC_IP_ADDRESS, QString());
    // An empty part counts as 0 and a part above 255 is capped, so 10.0..300 is stored as
    // 10.0.0.255. The address left empty becomes four zeros.
    type(ip, CIPConfigFrm::IDC_IP_GATEWAY, u"10.0..300"_qs);
    closeAll();
    EXPECT_EQ(m_image->m_identExtra.MonitorChannelSelect, 7);
    EXPECT_EQ(m_image->m_manDown.ManDownPreProPortion, 12);
    const uint8_t zero[4] = {0, 0, 0, 0}, gateway[4] = {10, 0, 0, 255};
    EXPECT_TRUE(std::equal(zero, zero + 4, m_image->m_generalSettings.Ip.Address));
    EXPECT_TRUE(std::equal(gateway, gateway + 4, m_image->m_generalSettings.Ip.Gateway));

    // closeAll has closed the earlier pages, so the page and its combo are fetched anew before
    // they are used.
    monitor = open<CMonitorChannelFrm>(33037);
    combo = qobject_cast<QComboBox*>(monitor->ControlWidget(CMonitorChannelFrm::IDC_MONITOR_CHANNEL));
    combo->setCurrentIndex(2);
    closeAll();
    EXPECT_EQ(m_image->m_identExtra.MonitorChannelSelect, 2);
}

} // namespace

// Each identity text has a label of its own; none borrows a word another page means otherwise.
TEST_F(RadioPages, RadioInformationLabelsEveryIdentityTextByItsOwnName)
{
    QMdiSubWindow* window = m_frame->OnPageCommand(32782);
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    QStringList captions;
    // The order matters: captions[1] below is the text of label 1027.
    for (int label : {1016, 1027, 1021, 1026, 1022, 1024}) {
        auto* l = window->widget()->findChild<QLabel*>(QString::number(label));
        ASSERT_NE(l, nullptr) << label;
        captions << l->text();
    }
    EXPECT_EQ(captions[1], theUf.LoadLangString(95008));
    EXPECT_FALSE(captions.contains(theUf.LoadLangString(605)));
    // Runs last because it shortens the list; six captions remain only if no two are equal.
    captions.removeDuplicates();
    EXPECT_EQ(captions.size(), 6);
}
