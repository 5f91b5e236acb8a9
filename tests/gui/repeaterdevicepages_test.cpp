/*
 * These tests cover the fan, dial plan and accessory pages, which share one base class and are
 * told apart by their tree code. Text typed into an edit stays as typed until the edit is left or
 * the page is committed; only then is it brought into range, set in order with its neighbours or
 * refused, and written to g_pRepeaterIni. A list choice is written at once. Values the user did
 * not touch must survive every store, even those that no control could produce.
 */
#include "core/repeaterpages/repeaterdevices.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/repeater/repeaterdialaccypages.h"
#include "gui/pages/repeater/repeaterfanpage.h"
#include "gui/pages/repeater/repeaterpages.h"
#include "pageinput.h"
#include "repeaterpagefixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

namespace {

constexpr int kFanCode = 4;
constexpr int kDialCode = 6;
constexpr int kAccyCode = 7;

// Values no list offers and numbers out of every range: shown as far as they can be, kept.
const QString kUnoffered = QStringLiteral(
    "[SECTION_MODEL]\n[SECTION_FAN]\nfantemp=120\nfantempstop=-3\npowamp=85\nswr=2000\nfanmode=5\n"
    "[SECTION_DIALPLAN]\ndial_type=3\ndial_prefix=abc\nsip_num_min=0\nsip_num_max=99999999\n"
    "ts0_sip_enable=2\nts0_gateway_addr=300.1.1.1\nts0_gateway_port=70000\nts0_default_lineid=0\n"
    "[SECTION_ACCY]\naccy_mode=4294967295\nts0_audio_src=9\naccy_micgain=300\naccy_speakergain=63\n"
    "accy_src_dmrid=0\n");
// Every key present with ordinary values.
const QString kFull = QStringLiteral(
    "[SECTION_MODEL]\n[SECTION_FAN]\nfantemp=50\nfantempstop=41\npowamp=90\nswr=25\nfanmode=0\n"
    "[SECTION_DIALPLAN]\ndial_type=2\ndial_prefix=8\nsip_num_min=100\nsip_num_max=200\nts0_sip_enable=1\n"
    "ts0_gateway_addr=10.0.0.1\nts0_gateway_port=5061\nts0_default_lineid=3\nts1_sip_enable=0\n"
    "ts1_gateway_addr=10.0.0.2\nts1_gateway_port=5062\nts1_default_lineid=4\n[SECTION_ACCY]\naccy_mode=1\n"
    "ts0_audio_src=1\nts0_audio2accy=1\nts1_audio_src=0\nts1_audio2accy=1\naccy_src_dmrid=12\n"
    "accy_dst_dmrid=13\naccy_micgain=40\naccy_speakergain=0\n");

class RepeaterDevicePages : public RepeaterFrameTest {
protected:
    // Returns the common base, which is enough because controls are addressed by id. The code is
    // added to the failure text, since one test opens several pages in a loop.
    CRepeaterSettingsPage* openPage(int code)
    {
        m_frame->OpenRepeaterPage(code, 0);
        QCoreApplication::processEvents();
        auto* page = repeaterPage<CRepeaterSettingsPage>(code);
        EXPECT_NE(page, nullptr) << code;
        return page;
    }
    // ASSERT_NE leaves only this helper, which is why it returns void; the calling test carries on
    // after a failure here.
    static void choose(CFormPage* page, int id, int index)
    {
        auto* list = qobject_cast<QComboBox*>(page->ControlWidget(id));
        ASSERT_NE(list, nullptr) << id;
        list->setCurrentIndex(index);
    }
};

} // namespace

// One frame serves all three pages of a document and the text is compared after the last of them,
// so a write by any page shows up. The modified flag is compared as well.
TEST_F(RepeaterDevicePages, OpeningStoringAndClosingLeavesTheDocumentAsItWas)
{
    for (const QString& document : {QString(), kFull, kUnoffered}) {
        openFrame(document);
        const QString before = documentText();
        for (int code : {kFanCode, kDialCode, kAccyCode}) {
            CRepeaterSettingsPage* page = openPage(code);
            ASSERT_NE(page, nullptr);
            // The frame's stores, a page switch and the validating store change nothing.
            int result = -1;
            // result starts at -1, so the 0 expected next is the page's own answer.
            CPageMessageEvent store(WM_UPDATE_PAGE_DATA, 1, reinterpret_cast<intptr_t>(&result));
            QApplication::sendEvent(page, &store);
            EXPECT_EQ(result, 0);
            // The validating store corrects only what was edited: in kUnoffered a fantemp of 120
            // and a sip_num_min of 0 pass through it as they are.
            EXPECT_TRUE(page->ValidatingStore());
            m_frame->OpenRepeaterPage(1, 0);
            m_frame->RepeaterPageWindow(code)->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_EQ(documentText().toStdString(), before.toStdString());
        EXPECT_EQ(g_pRepeaterIni->bModified, 0);
        // The frame goes before the next document is opened, so no page is left from the last
        // round.
        m_frame.reset();
    }
}

TEST_F(RepeaterDevicePages, FanShowsDefaultsOrdersTemperaturesWhenLeftAndStoresModeCodes)
{
    // With only the model section there are no fan keys, so the numbers shown below are the page's
    // defaults and a write can be told from a <missing> key. An empty string would not do here: in
    // the next test it leads to a stored swr of 30.
    openFrame(QStringLiteral("[SECTION_MODEL]\n"));
    CRepeaterSettingsPage* page = openPage(kFanCode);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), GetLangTextBuffer("fanctrl"));
    EXPECT_EQ(qobject_cast<QLabel*>(page->ControlWidget(3471))->text(),
              GetLangTextBuffer("fantemp") + QStringLiteral(" (\u00B0C)"));
    EXPECT_EQ(editText(page, kFanStartEdit), "40");
    EXPECT_EQ(editText(page, kFanStopEdit), "30");
    EXPECT_EQ(editText(page, kFanAmpEdit), "85");
    EXPECT_EQ(editText(page, kFanSwrEdit), "3.0");
    // SelData gives the code attached to the chosen entry, not its position in the list.
    EXPECT_EQ(page->Form().SelData(kFanModeList), kFanByTemperature);

    // Typing 95 passes through 9 without a correction; leaving the edit orders the others.
    type(page, kFanStartEdit, "95");
    EXPECT_EQ(editText(page, kFanStopEdit), "30");
    EXPECT_EQ(value(u"SECTION_FAN", u"fantemp"), "<missing>");
    // Start 95 has passed the amplifier temperature of 85, so that one is moved to 96, one above
    // the start. The stop temperature of 30 is already below 95 and stays.
    leave(page, kFanStartEdit);
    EXPECT_EQ(value(u"SECTION_FAN", u"fantemp"), "95");
    EXPECT_EQ(value(u"SECTION_FAN", u"powamp"), "96");
    EXPECT_EQ(editText(page, kFanAmpEdit), "96");

    // 45 is still below the start of 95, so this time no neighbour moves.
    type(page, kFanStopEdit, "45");
    leave(page, kFanStopEdit);
    EXPECT_EQ(value(u"SECTION_FAN", u"fantempstop"), "45");
    EXPECT_EQ(value(u"SECTION_FAN", u"fantemp"), "95");

    // The mode is stored as its own code, whatever its place in the sorted list.
    const int alwaysOn = page->Form().FindData(kFanModeList, kFanAlwaysOn);
    choose(page, kFanModeList, alwaysOn);
    EXPECT_EQ(value(u"SECTION_FAN", u"fanmode"), "0");

    // The ratio is shown with one decimal and stored in tenths, so 2.5 becomes 25.
    type(page, kFanSwrEdit, "2.5");
    leave(page, kFanSwrEdit);
    EXPECT_EQ(value(u"SECTION_FAN", u"swr"), "25");
}

// A refusal has four visible parts, each checked here: the result, one message, the untouched key
// and the edit going back to the stored value.
TEST_F(RepeaterDevicePages, AnSwrThatIsNoNumberIsRefusedAndWritesNothing)
{
    openFrame(QString());
    CRepeaterSettingsPage* page = openPage(kFanCode);
    ASSERT_NE(page, nullptr);
    auto* swr = qobject_cast<QLineEdit*>(page->ControlWidget(kFanSwrEdit));
    // Pasted text is not filtered by typing; the frame's store comes while the edit has the focus.
    swr->setFocus();
    swr->setText(QStringLiteral("2,5x"));
    // QLineEdit::setText emits no textEdited signal, so the form's copy of the text is set by hand
    // to agree with the widget.
    page->Form().SetText(kFanSwrEdit, swr->text());
    // Emptied so that the list compared below holds only what this store reports; comparing the
    // whole list also catches a message shown twice.
    m_messages.clear();
    int result = -1;
    CPageMessageEvent store(WM_UPDATE_PAGE_DATA, 1, reinterpret_cast<intptr_t>(&result));
    QApplication::sendEvent(page, &store);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(m_messages, QStringList{GetLangTextBuffer("invalid")});
    EXPECT_EQ(value(u"SECTION_FAN", u"swr"), "30");
    // The stored 30, in tenths, is put back in place of the refused text.
    EXPECT_EQ(editText(page, kFanSwrEdit), "3.0");

    // Leaving the edit brings any text into range first.
    type(page, kFanSwrEdit, "150");
    EXPECT_TRUE(m_frame->CommitActiveRepeaterPage());
    // 150 would be 1500 tenths; the upper bound is 1000, which is 100.0 in the edit. The commit
    // came while the edit had not been left, so it has to apply the range itself.
    EXPECT_EQ(value(u"SECTION_FAN", u"swr"), "1000");
}

TEST_F(RepeaterDevicePages, DialPlanChecksRangesWhenLeftAndKeepsUnofferedValues)
{
    openFrame(kUnoffered);
    CRepeaterSettingsPage* page = openPage(kDialCode);
    ASSERT_NE(page, nullptr);
    // The stored dial_type 3 has no entry, so nothing is selected. That -1 is a state of the list
    // and must not reach the document, which is checked at the end of this test.
    EXPECT_EQ(page->Form().CurSel(3672), -1);
    EXPECT_FALSE(page->Form().IsVisible(3692));

    // Retyping a port: emptied, it does not turn into 1 under the caret.
    type(page, 1386, "");
    // If the range were applied to each keystroke, the emptied edit would fill itself and the
    // digits typed next would be added to that number.
    EXPECT_EQ(editText(page, 1386), "");
    type(page, 1386, "5060");
    leave(page, 1386);
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"ts0_gateway_port"), "5060");
    type(page, 1387, "70000");
    leave(page, 1387);
    // 70000 is above the highest port number, so 65535 is stored.
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"ts1_gateway_port"), "65535");
    // Emptied and left, it keeps its value, and says so.
    const QString lineId = editText(page, 1388);
    // Shown and stored text are kept separately, because the stored 0 is out of range and need not
    // be what the edit displays.
    const QString storedLineId = value(u"SECTION_DIALPLAN", u"ts0_default_lineid");
    type(page, 1388, "");
    leave(page, 1388);
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"ts0_default_lineid"), storedLineId);
    EXPECT_EQ(editText(page, 1388), lineId);

    // An address that is none keeps the stored one; a good one is taken.
    type(page, 3682, "10.1.2");
    leave(page, 3682);
    // Three parts make no address. The key was absent before and stays absent, so neither a
    // partial nor an empty address is written.
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"ts1_gateway_addr"), "<missing>");
    type(page, 3682, "10.1.2.3");
    leave(page, 3682);
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"ts1_gateway_addr"), "10.1.2.3");

    // Values the user did not touch stay as stored: no -1 for the unoffered dial type.
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"dial_type"), "3");
    // These lie on the same page as the edits stored above, so storing one field must not drag its
    // out-of-range neighbours along.
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"ts0_gateway_addr"), "300.1.1.1");
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"sip_num_max"), "99999999");
    choose(page, 3672, 1);
    // A real choice replaces the unoffered value at once, without leaving the list.
    EXPECT_EQ(value(u"SECTION_DIALPLAN", u"dial_type"), "1");
}

// Gains and ids have a lower or upper bound that holds on leaving an edit and also on a commit
// made while the edit is still active.
TEST_F(RepeaterDevicePages, AccessoryGainsAndIdsStayInRangeInEveryStore)
{
    openFrame(QString());
    CRepeaterSettingsPage* page = openPage(kAccyCode);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(editText(page, 3749), "20");
    EXPECT_EQ(editText(page, 3752), "20");
    EXPECT_EQ(editText(page, 3697), "16777215");

    type(page, 3749, "-50");
    leave(page, 3749);
    EXPECT_EQ(editText(page, 3749), "-42");
    // -50 is brought up to the lower bound -42, which is stored as 0: the document counts the gain
    // upwards from the bottom of the range.
    EXPECT_EQ(value(u"SECTION_ACCY", u"accy_micgain"), "0");

    // A gain beyond the range stored while its edit still has the focus.
    type(page, 3752, "99");
    EXPECT_TRUE(m_frame->CommitActiveRepeaterPage());
    // No leave came before the commit, so the store cuts 99 down itself. Counted from -42, the
    // stored 62 stands for a gain of 20.
    EXPECT_EQ(value(u"SECTION_ACCY", u"accy_speakergain"), "62");

    const QString storedId = value(u"SECTION_ACCY", u"accy_src_dmrid");
    type(page, 3697, "");
    leave(page, 3697);
    EXPECT_EQ(value(u"SECTION_ACCY", u"accy_src_dmrid"), storedId) << "an emptied field keeps its value";
    choose(page, 3690, 1);
    EXPECT_EQ(value(u"SECTION_ACCY", u"ts0_audio_src"), "1");
}

TEST_F(RepeaterDevicePages, Screenshots)
{
    if (!ShootPages(kFull, {kFanCode, kDialCode, kAccyCode}))
        GTEST_SKIP() << "OLVY_PAGE_SHOTS not set";
}
