// The key, call key, shortcut, dispatch call and radio menu pages in the frame, and the network
// radio's key page against the simulated radio.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/keys/callkeyform.h"
#include "core/keys/dispatchcallform.h"
#include "core/keys/keypageform.h"
#include "core/keys/radiomenuform.h"
#include "framefixture.h"
#include "pageinput.h"
#include "gui/pages/keys/callkeypage.h"
#include "gui/pages/keys/keyqm48frm.h"
#include "gui/pages/keys/keysetbuttonfrm.h"
#include "gui/pages/keys/ldpricallfrm.h"
#include "gui/pages/keys/menufrm.h"
#include "radiosim.h"
#include "simlink.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KeyPages : public ShippedDirFixture {
protected:
    void TearDown() override
    {
        CKeyQM48Frm::SetLinkFactory(nullptr);
        ShippedDirFixture::TearDown();
    }
    void start(const char* model, int subType = 0x04)
    {
        useImage(model, subType, 1, 400, 470);
        createFrame();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    static void choose(CFormPage* page, int id, uint32_t data)
    {
        auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(id));
        ASSERT_NE(combo, nullptr) << id;
        const int index = combo->findData(data);
        ASSERT_GE(index, 0) << id << " " << data;
        combo->setCurrentIndex(index);
    }
    void closeAll()
    {
        m_frame->OnWindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

} // namespace

// A changed key press, the long-press time and the designated channel reach the image; lists of
// keys the model lacks and codes the lists do not offer keep what the radio has.
TEST_F(KeyPages, PortableKeyPageStoresOnlyWhatTheUserChanged)
{
    start("VR615Gx");
    KEY_FUNC_INFO& k = m_image->m_keyFunc;
    k.P4Short = 0x33; // a key this model lacks
    k.TKShort = 77;   // a code no list offers
    k.DesignSk1Chan = 0xFFFF;
    const KEY_FUNC_INFO before = k;
    auto* page = open<CKeySetButtonFrm>(32921);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Form().CurSel(1230), -1) << "not offered: shown as nothing";
    EXPECT_FALSE(page->Form().IsVisible(1249));
    EXPECT_FALSE(page->Form().IsVisible(KeyPageIds::IDC_DESIGN_SK1));
    choose(page, KeyPageIds::IDC_SK1_LONG, kDesignatedChannelCode);
    EXPECT_TRUE(page->Form().IsVisible(KeyPageIds::IDC_DESIGN_SK1));
    const uint16_t firstChannel = uint16_t(page->Form().Find(KeyPageIds::IDC_DESIGN_SK1)->entries.at(1).data);
    choose(page, KeyPageIds::IDC_DESIGN_SK1, firstChannel);
    auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(KeyPageIds::IDC_LONG_PRESS));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, u"2.7"_qs);
    closeAll();
    EXPECT_EQ(k.SK1Long, kDesignatedChannelCode);
    EXPECT_EQ(k.DesignSk1Chan, firstChannel);
    EXPECT_EQ(k.LPressDuration, 4) << "2.5 s is stored as 2 x 2.5 - 1";
    EXPECT_EQ(k.TKShort, before.TKShort);
    EXPECT_EQ(k.P4Short, before.P4Short);
    EXPECT_EQ(k.DesignSk2Chan, before.DesignSk2Chan);
    EXPECT_EQ(g_bModified, 1);

    // Saved and opened again: the radio gets what the page showed.
    const QByteArray saved = bytes();
    auto reopened = std::make_unique<CMachineData>();
    ASSERT_TRUE(reopened->LoadDataBytes(saved));
    EXPECT_EQ(reopened->m_keyFunc.SK1Long, kDesignatedChannelCode);
    EXPECT_EQ(reopened->m_keyFunc.DesignSk1Chan, firstChannel);
    EXPECT_EQ(reopened->m_keyFunc.LPressDuration, 4);
}

// A contact deleted elsewhere: the open call key page shows the fallback once it is activated,
// and stores it only when the user changes that row.
TEST_F(KeyPages, CallKeyPageShowsDeletedTargetsFallbackAfterActivation)
{
    start("VR615");
    // Two group contacts and a key calling the second.
    for (int n : {1, 2}) {
        DIGITAL_CONTACT_INFO& c = m_image->m_digitalContacts[n - 1];
        c.callType = CALL_TYPE_GROUP;
        c.contactNumber = uint16_t(n);
    }
    m_image->m_callKeys.CallMode[0] = CALL_MODE_DIGITAL;
    m_image->m_callKeys.CallType[0] = 2;
    m_image->m_callKeys.CallList[0] = 2;
    auto* page = open<CKeySetCallKeyFrm>(32922);
    ASSERT_NE(page, nullptr);
    const CallKeyRowIds& row = CallKeyRows()[0];
    EXPECT_EQ(page->Form().SelData(row.target), 2u);
    QMdiSubWindow* keyWindow = m_frame->PageArea()->activeSubWindow();

    ASSERT_NE(m_frame->OnPageCommand(32921), nullptr); // another page comes to the front
    QCoreApplication::processEvents();
    fillFree(m_image->m_digitalContacts[1]); // deleted by another writer
    m_frame->PageArea()->setActiveSubWindow(keyWindow);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->Form().SelData(row.target), 1u) << "the first remaining contact";
    closeAll();
    EXPECT_EQ(m_image->m_callKeys.CallList[0], 2) << "shown, not stored";
}

// Opening the menu page applies its master switches; where the stored record disagrees, the page
// stores them as shown: these are the declared changes of opening and closing it.
TEST_F(KeyPages, MenuPagesStoreTheirDeclaredNormalisations)
{
    struct Case {
        const char* model;
        std::vector<std::pair<int, uint8_t>> stored;   // item, value
        std::vector<std::pair<int, uint8_t>> expected; // after open and close
    };
    // Settings (7) off on the grouped menu: radio settings (19) and its entries off.
    std::vector<std::pair<int, uint8_t>> settingsOff = {{19, 0}, {39, 0}, {40, 0}, {42, 0}, {43, 0}};
    for (int item = 21; item <= 35; ++item)
        settingsOff.push_back({item, 0});
    const Case cases[] = {
        {"VR615", {{3, 1}, {17, 0}}, {{17, 1}}},
        {"VR615", {{7, 0}, {39, 1}}, settingsOff},
        {"VB520", {{45, 0}, {46, 1}}, {{46, 0}}},
        {"VB520", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        start(c.model);
        for (auto [item, value] : c.stored)
            m_image->m_radioMenu.M[item] = value;
        RADIO_MENU_INFO expected = m_image->m_radioMenu;
        for (auto [item, value] : c.expected)
            expected.M[item] = value;
        g_bModified = 0;
        ASSERT_NE(m_frame->OnPageCommand(32916), nullptr);
        QCoreApplication::processEvents();
        closeAll();
        EXPECT_EQ(m_image->m_radioMenu, expected);
        EXPECT_EQ(g_bModified, c.expected.empty() ? 0 : 1);
        m_frame.reset();
    }
}

TEST_F(KeyPages, DispatchCallPageOpensAndClosesWithoutAChange)
{
    start("VR615");
    const PRIORITY_CALL_INFO before = m_image->m_priorityCall;
    g_bModified = 0;
    ASSERT_NE(open<CLdPriCallFrm>(34050), nullptr);
    closeAll();
    const PRIORITY_CALL_INFO& p = m_image->m_priorityCall;
    EXPECT_EQ(p.targetContact, before.targetContact);
    EXPECT_EQ(p.autoResetTime, before.autoResetTime);
    EXPECT_EQ(p.channelCount, before.channelCount);
    EXPECT_TRUE(std::equal(std::begin(p.channels), std::end(p.channels), before.channels));
    EXPECT_EQ(g_bModified, 0);
}

TEST_F(KeyPages, DispatchCallPagePacksTheChosenChannels)
{
    start("VR605");
    PRIORITY_CALL_INFO& p = m_image->m_priorityCall;
    auto* page = open<CLdPriCallFrm>(34050);
    ASSERT_NE(page, nullptr);
    const int available = page->Form().EntryCount(DispatchCallIds::IDC_AVAILABLE);
    ASSERT_GE(available, 2);
    const uint32_t first = page->Form().Find(DispatchCallIds::IDC_AVAILABLE)->entries[0].data;
    const uint32_t second = page->Form().Find(DispatchCallIds::IDC_AVAILABLE)->entries[1].data;
    click(page, DispatchCallIds::IDC_ADD);
    click(page, DispatchCallIds::IDC_ADD);
    click(page, DispatchCallIds::IDC_UP);
    closeAll();
    EXPECT_EQ(p.channelCount, 2);
    EXPECT_EQ(p.channels[0], second);
    EXPECT_EQ(p.channels[1], first);
    EXPECT_EQ(p.channels[2], 0xFFFF);
}

// The network radio's key page against the simulated radio: what goes on the wire, what is
// logged, what the user is told; the image and its modified flag are never touched.
TEST_F(KeyPages, NetworkKeyPageTalksToTheRadio)
{
    start("QM48");
    RadioSim sim;
    CKeyQM48Frm::SetLinkFactory([&sim] { return std::make_unique<SimLinkTransport>(sim); });
    const QByteArray before = bytes();
    g_bModified = 0;
    auto* page = open<CKeyQM48Frm>(34066);
    ASSERT_NE(page, nullptr);
    click(page, CKeyQM48Frm::SendButtonId(0));
    ASSERT_EQ(sim.keyTexts().size(), 1u);
    EXPECT_EQ(sim.keyTexts()[0],
              (std::vector<uint8_t>{0x35, 0x00, 0x32, 0x00, 0x7C, 0x00, 0x30, 0x00, 0x7C, 0x00, 0x00}));
    EXPECT_TRUE(page->LogText().startsWith(u"S:0x0049  0x0B  350032007C0030007C0000\n"_qs))
        << page->LogText().toStdString();
    EXPECT_TRUE(page->LogText().contains(u"S:0x004B  0x01  01\n"_qs));
    EXPECT_EQ(m_messages, QStringList{theUf.LoadLangString(233)});

    // A long reply is logged with a four-digit length; a reply with another command fails.
    m_messages.clear();
    RadioSimConfig config;
    config.keyTextReplyLength = 300;
    config.keyTextReply = 0x8050;
    sim.setConfig(config);
    click(page, CKeyQM48Frm::SendButtonId(7));
    EXPECT_TRUE(page->LogText().contains(u"R:0x8050  0x012C  01"_qs));
    EXPECT_EQ(m_messages, (QStringList{theUf.LoadLangString(427), theUf.LoadLangString(232)}));

    // No radio: both exchanges fail, then the failure.
    m_messages.clear();
    CKeyQM48Frm::SetLinkFactory([] { return std::unique_ptr<LinkTransport>(); });
    click(page, CKeyQM48Frm::SendButtonId(3));
    EXPECT_EQ(m_messages,
              (QStringList{theUf.LoadLangString(427), theUf.LoadLangString(427), theUf.LoadLangString(232)}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a failed exchange left the wait cursor";
    closeAll();
    EXPECT_EQ(g_bModified, 0);
    EXPECT_TRUE(bytes() == before);
}
