/*
 * These tests drive the common settings page through its real widgets and then read the global
 * document g_pRepeaterIni back as text. Both the frame and the module switches have to be in place
 * before openPage runs. From there a test types and leaves edits, clicks boxes, picks list entries
 * or sends store messages, and compares keys or the whole document. Two kinds of store are kept
 * apart: the message WM_UPDATE_PAGE_DATA, and the validating store that CommitActiveRepeaterPage
 * runs.
 */
#include "core/config/moduleswitches.h"
#include "core/repeaterpages/repeatercommon.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/repeatercommonpage.h"
#include "pageinput.h"
#include "repeaterpagefixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

constexpr int kCommonCode = 2;

class RepeaterCommonPage : public RepeaterSwitchTest {
protected:
    // The queued events are handled before the lookup, so a test does not meet a page that still
    // has opening work pending. EXPECT_NE only records the failure and goes on, so the caller may
    // get null and has to assert before using the page.
    CCommonSet* openPage()
    {
        m_frame->OpenRepeaterPage(kCommonCode, 0);
        QCoreApplication::processEvents();
        auto* page = repeaterPage<CCommonSet>(kCommonCode);
        EXPECT_NE(page, nullptr);
        return page;
    }
};

const QStringList kAllSwitches = {"addpdt", "t3", "idlimit", "fsk_fm_dev", "timesync"};

} // namespace

// Four rounds, two switch sets times two documents. The whole text is compared, so a key that the
// page adds with its default value fails just as a changed one does.
TEST_F(RepeaterCommonPage, OpeningStoringAndClosingLeavesTheDocumentAsItWas)
{
    // A work mode no list offers, a zone this system does not know, a password longer than the edit.
    const QString unoffered = QStringLiteral(
        "[SECTION_MODEL]\n[SECTION_COMMON]\nworkmode=2\ntype_of_vocoder=7\ntz_stand_name=Mars Standard Time\n"
        "time_zone=5\npassword=abcdefghij12\nenable_rw_password=1\nbs_id=0\ngroup_hangtime=9000\n"
        "time_broadcast_period=3\n[SECTION_CHN]\ndigital_mod_coef=5\n");
    for (const QStringList& switches : {QStringList(), kAllSwitches}) {
        for (const QString& document : {QString(), unoffered}) {
            openFrame(document);
            useSwitches(switches);
            // Taken after the frame has loaded the document, so whatever loading adds belongs to
            // the baseline and only the page's own writes can differ.
            const QString before = documentText();
            CCommonSet* page = openPage();
            ASSERT_NE(page, nullptr);
            // Starts at a value other than 0, so the 0 expected below must have been written by
            // the page through the pointer.
            int result = 7;
            // The second argument is 1 for a store and 0 for a load. The third carries the address
            // of result, which stays valid because sendEvent returns only after the page has
            // handled the event.
            CPageMessageEvent store(WM_UPDATE_PAGE_DATA, 1, reinterpret_cast<intptr_t>(&result));
            QApplication::sendEvent(page, &store);
            EXPECT_EQ(result, 0);
            // Another page is activated before the window closes, so a write made on losing
            // activation or on closing would also show in the comparison.
            m_frame->OpenRepeaterPage(1, 0);
            m_frame->RepeaterPageWindow(kCommonCode)->close();
            // Objects handed to deleteLater go only when this event is delivered; sending it here
            // lets destructors run before the document is compared.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(documentText().toStdString(), before.toStdString());
            // Checked besides the text, because rewriting a key with the same value could leave
            // equal text and still mark the document as changed.
            EXPECT_EQ(g_pRepeaterIni->bModified, 0);
            m_frame.reset();
        }
    }
}

TEST_F(RepeaterCommonPage, EditsAreCheckedWhenLeftAndTheValidatingStoreRaisesTheCallHangTime)
{
    openFrame(QString());
    useSwitches(kAllSwitches);
    const QString longPassword = QStringLiteral("abcdefghij12");
    // Written straight into the document before the page opens, since twelve characters cannot be
    // entered through the edit.
    IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", u"password", &longPassword, INI_TYPE_STRING);
    g_pRepeaterIni->bModified = 0;
    CCommonSet* page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), GetLangTextBuffer("genset"));
    EXPECT_EQ(editText(page, kCommonPasswordEdit), "abcdefghij12");
    EXPECT_TRUE(page->Form().IsChecked(kCommonPasswordCheck));
    // The longer stored password is shown whole; one typed anew keeps to eight characters.
    type(page, kCommonPasswordEdit, "zyxwvuts9876");
    leave(page, kCommonPasswordEdit);
    EXPECT_EQ(value(u"SECTION_COMMON", u"password"), "zyxwvuts");
    EXPECT_EQ(editText(page, kCommonFskEdit), "1.05");
    // An empty stored zone name selects UTC.
    ASSERT_GE(page->Form().CurSel(kCommonTimeZoneList), 0);
    // CurSel is -1 without a selection; the assertion before this keeps that from becoming a huge
    // index.
    EXPECT_TRUE(page->Form()
                    .Control(kCommonTimeZoneList)
                    .entries[size_t(page->Form().CurSel(kCommonTimeZoneList))]
                    .text.startsWith("(UTC+00:00)"));

    // Emptied, and left: the field keeps its value, and says so.
    const QString deviceId = value(u"SECTION_COMMON", u"bs_id");
    type(page, kCommonDeviceIdEdit, "");
    EXPECT_EQ(editText(page, kCommonDeviceIdEdit), "");
    leave(page, kCommonDeviceIdEdit);
    EXPECT_EQ(value(u"SECTION_COMMON", u"bs_id"), deviceId);
    EXPECT_EQ(editText(page, kCommonDeviceIdEdit), deviceId);
    click(page, kCommonTimeSyncCheck);
    EXPECT_EQ(value(u"SECTION_COMMON", u"enable_net_time_sync"), "1");
    type(page, kCommonPeriodEdit, "300");
    leave(page, kCommonPeriodEdit);
    // 300 lies above the range, so the upper bound 240 is stored on leaving.
    EXPECT_EQ(value(u"SECTION_COMMON", u"time_broadcast_period"), "240");

    // The list chooses DMR or PDT and stores the repeater type; the work mode is not touched.
    qobject_cast<QComboBox*>(page->ControlWidget(kCommonWorkModeList))->setCurrentIndex(1);
    EXPECT_EQ(value(u"SECTION_COMMON", u"type_of_repeater"), "1");
    // An absent key reads as <missing>, which differs from a key stored empty, as the password is
    // further down.
    EXPECT_EQ(value(u"SECTION_COMMON", u"workmode"), "<missing>");

    // A zone chosen stores its key and its Windows id.
    const int china = page->Form().FindData(
        kCommonTimeZoneList,
        uint32_t(FindTimeZone(RepeaterTimeZones(), QStringLiteral("China Standard Time"))));
    // The entries carry the zone's place in the RepeaterTimeZones table as data, so the index
    // found does not depend on how the list is ordered.
    qobject_cast<QComboBox*>(page->ControlWidget(kCommonTimeZoneList))->setCurrentIndex(china);
    EXPECT_EQ(value(u"SECTION_COMMON", u"time_zone"), "960");
    EXPECT_EQ(value(u"SECTION_COMMON", u"tz_stand_name"), "China Standard Time");

    // Clearing the password box stores an empty password and flag 0.
    click(page, kCommonPasswordCheck);
    EXPECT_EQ(value(u"SECTION_COMMON", u"password"), "");
    EXPECT_EQ(value(u"SECTION_COMMON", u"enable_rw_password"), "0");

    // An ordinary store keeps a call hang time below 500 stored elsewhere; the validating one raises it.
    const int32_t zero = 0;
    // This goes past the page, so the load message below is sent first to let the page take the 0
    // over before it stores.
    IniSetValue(g_pRepeaterIni, u"SECTION_COMMON", u"hangtime", &zero, INI_TYPE_INT);
    CPageMessageEvent load(WM_UPDATE_PAGE_DATA, 0, 0);
    QApplication::sendEvent(page, &load);
    CPageMessageEvent store(WM_UPDATE_PAGE_DATA, 1, 0);
    QApplication::sendEvent(page, &store);
    EXPECT_EQ(value(u"SECTION_COMMON", u"hangtime"), "0");
    EXPECT_TRUE(m_frame->CommitActiveRepeaterPage());
    EXPECT_EQ(value(u"SECTION_COMMON", u"hangtime"), "500");
}

// The same choice, index 1, writes the opposite key to the test above: workmode becomes 1 and
// type_of_repeater stays absent.
TEST_F(RepeaterCommonPage, WithoutSwitchesTheListEditsTheWorkModeAndTheHiddenDeviationIsNeverWritten)
{
    openFrame(QString());
    useSwitches({"t3"});
    CCommonSet* page = openPage();
    ASSERT_NE(page, nullptr);
    // isVisibleTo leaves aside whether the page itself is on screen and tells only whether the
    // control is hidden within it.
    EXPECT_FALSE(page->ControlWidget(kCommonFskEdit)->isVisibleTo(page));
    EXPECT_FALSE(page->ControlWidget(kCommonVocoderList)->isVisibleTo(page));
    EXPECT_TRUE(page->ControlWidget(kCommonWorkModeList)->isEnabled());
    qobject_cast<QComboBox*>(page->ControlWidget(kCommonWorkModeList))->setCurrentIndex(1);
    EXPECT_EQ(value(u"SECTION_COMMON", u"workmode"), "1");
    EXPECT_EQ(value(u"SECTION_COMMON", u"type_of_repeater"), "<missing>");
    EXPECT_TRUE(m_frame->CommitActiveRepeaterPage());
    // Even the validating store, which corrects the hang time in the test above, must add no key
    // for a hidden edit.
    EXPECT_EQ(value(u"SECTION_CHN", u"digital_mod_coef"), "<missing>");
}

TEST_F(RepeaterCommonPage, Screenshots)
{
    if (!ShootPages(QString(), {kCommonCode}, [this] { useSwitches(kAllSwitches); }))
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
}
