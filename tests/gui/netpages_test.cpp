// The Wi-Fi and APN pages of the network handheld against the simulated handheld on 127.0.0.1.
#include "core/app/ufapp.h"
#include "core/link/androidlink.h"
#include "core/link/basesock.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/link/apndlg.h"
#include "gui/link/presetwifidlg.h"
#include "gui/link/wifidlg.h"
#include "gui/pages/net/apnfrm.h"
#include "gui/pages/net/wififrm.h"
#include "gui/pages/pageregistry.h"
#include "handheldsim.h"
#include "langfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives both pages through their slots and widgets, then compares what the grids show, which
// request strings the simulator logged and which numbered texts reached the user. A test starts
// the simulator if it needs a peer, builds a page from context(), lays it out with InitialUpdate
// and only then hands it the socket and looks up controls. Dialogs are replaced by runner
// callbacks that fill in the typed values, so nothing waits for a person. Messages collect in the
// inherited m_messages, which tests clear between steps so that each comparison covers one step.
class NetPagesTest : public ShippedTextsFixture {
protected:
    void SetUp() override
    {
        ShippedTextsFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be checked here to stop this one too.
        if (HasFatalFailure())
            return;
        FillKeywordBuffers();
    }
    void TearDown() override
    {
        // The client end closes before the simulator it talks to is destroyed.
        sock.Close();
        sim.reset();
        // The limit is static and outlives the test: without this reset, the 500 set by the
        // silent-peer test would carry over into later ones.
        AndroidLink::SetAnswerWaitLimit(0);
        ShippedTextsFixture::TearDown();
    }
    // Start comes before Connect because the port is asked from the running simulator. A test
    // without a peer skips this call, which leaves sim null and sock unconnected; requestsSince
    // must not be used then.
    void startSim(HandheldSim::Config config = {})
    {
        sim = std::make_unique<HandheldSim>(config);
        ASSERT_TRUE(sim->Start());
        ASSERT_TRUE(sock.Create(false));
        ASSERT_TRUE(sock.Connect(QStringLiteral("127.0.0.1"), sim->Port(), 2000));
    }
    QString text(int number) { return theUf.LoadLangString(number); }
    // Controls carry their numeric id, written in decimal, as object name. The result is null when
    // no child of type T has that name, so both the id and the widget class must match.
    template <typename T> static T* child(QWidget& page, int id)
    {
        return page.findChild<T*>(QString::number(id));
    }
    // Row 0 is the heading, so data starts at row 1 and a grid with GetRows() of 1 yields an empty
    // list.
    static QStringList column(CFlexGrid* grid, int col)
    {
        QStringList texts;
        for (int row = 1; row < grid->GetRows(); ++row)
            texts << grid->GetTextMatrix(row, col);
        return texts;
    }
    // The requests logged after the first `from` ones: with four logged and from = 2, the last
    // two. The clamp turns a start beyond the end into an empty result instead of an invalid
    // iterator.
    std::vector<std::string> requestsSince(size_t from) const
    {
        const auto all = sim->Requests();
        return {all.begin() + long(std::min(from, all.size())), all.end()};
    }

    // The context the frame hands the page of that class. A page lays its controls out when the
    // frame sets it up (InitialUpdate), which the tests do themselves.
    PageContext context(const char* pageClass)
    {
        // The lookup result is dereferenced at once, so pageClass must be the exact name of a
        // registered page.
        return {image, *FindPageRegistration(QLatin1String(pageClass))};
    }

    std::unique_ptr<HandheldSim> sim;
    BaseSock sock;
    CMachineData image;
};

TEST_F(NetPagesTest, WifiSwitchFillsTheListsAndSwitchingOffEmptiesAllThree)
{
    startSim();
    CWifiFrm page(context("CWifiFrm"));
    page.InitialUpdate();
    page.SetSock(&sock);
    // Returning true stands for a confirmed dialog; the two references carry the typed values back
    // to the page.
    page.SetDialogRunnerForTests([](int id, QString& ssid, QString& password) {
        EXPECT_EQ(id, CPresetWifiDlg::IDD);
        ssid = QStringLiteral("Guest");
        password = QStringLiteral("pw 9");
        return true;
    });
    auto* connectSaved = child<QPushButton>(page, CWifiFrm::IDC_CONNECT_SAVED);
    EXPECT_FALSE(connectSaved->isEnabled());

    // A real click, so the check box's connection to the page is tested along with the slot.
    QTest::mouseClick(child<QCheckBox>(page, CWifiFrm::IDC_SWITCH), Qt::LeftButton);
    EXPECT_TRUE(connectSaved->isEnabled());
    auto* nearby = child<CFlexGrid>(page, CWifiFrm::IDC_NEARBY);
    auto* saved = child<CFlexGrid>(page, CWifiFrm::IDC_SAVED);
    auto* preset = child<CFlexGrid>(page, CWifiFrm::IDC_PRESET);
    // These names, and "Home" below, come from the simulator's default configuration. Column 0
    // holds the running number, column 1 the name.
    EXPECT_EQ(column(nearby, 1), (QStringList{QStringLiteral("Office"), QStringLiteral("Lab-5G")}));
    EXPECT_EQ(column(nearby, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(saved, 1), QStringList{QStringLiteral("Home")});

    page.OnPresetWifi();
    EXPECT_EQ(column(preset, 1), QStringList{QStringLiteral("Guest")});
    EXPECT_EQ(column(preset, 2), QStringList{QStringLiteral("pw 9")});
    EXPECT_EQ(sim->Presets(), std::vector<std::string>{"Guest"});
    // The preset is the only step that reports; switching on filled two lists without a message.
    EXPECT_EQ(m_messages, QStringList{text(436)});

    QTest::mouseClick(child<QCheckBox>(page, CWifiFrm::IDC_SWITCH), Qt::LeftButton);
    EXPECT_FALSE(connectSaved->isEnabled());
    for (CFlexGrid* grid : {nearby, saved, preset})
        EXPECT_EQ(grid->GetRows(), 1);
    // The whole exchange in order. Switching on asks for the nearby and saved lists but not for
    // presets, and switching off sends a single command.
    EXPECT_EQ(requestsSince(0),
              (std::vector<std::string>{"CMD_OPEN_WIFI", "CMD_NEARBY_WIFI", "CMD_SAVED_WIFI",
                                        "CMD_PRESET_WIFI[Guest,pw 9]", "CMD_CLOSE_WIFI"}));
}

TEST_F(NetPagesTest, WifiCommandsSendTheSelectedNameAndShowTheOutcome)
{
    HandheldSim::Config config;
    // The comma in the second name is the point: commas separate the fields between a command's
    // brackets.
    config.nearby = {"Office", "Far,away"};
    startSim(config);
    CWifiFrm page(context("CWifiFrm"));
    page.InitialUpdate();
    page.SetSock(&sock);
    page.OnWifiSwitch(true);
    auto* nearby = child<CFlexGrid>(page, CWifiFrm::IDC_NEARBY);
    // Counted after the switch-on, so its own requests stay out of the comparisons below.
    const size_t before = sim->Requests().size();

    // Nothing selected: nothing sent.
    nearby->SetRow(0);
    page.OnConnectNearby();
    page.OnForgetPassword();
    EXPECT_TRUE(requestsSince(before).empty());
    EXPECT_TRUE(m_messages.isEmpty());

    nearby->SetRow(1);
    page.OnConnectNearby();
    page.OnForgetPassword();
    // A name the radio would split is refused, never sent.
    nearby->SetRow(2);
    page.OnConnectNearby();
    EXPECT_EQ(requestsSince(before),
              (std::vector<std::string>{"CMD_CONNECT_WIFI[Office]", "CMD_FORGET_PASSWORD[Office]"}));
    // Connect and forget share one success text; the third entry is the refusal of the name with
    // the comma.
    EXPECT_EQ(m_messages, (QStringList{text(432), text(432), text(99190)}));

    m_messages.clear();
    // Each typed password with the exact request expected. An empty password is not refused: it
    // goes out as empty brackets.
    struct Case {
        QString typed;
        std::string wire;
    } cases[] = {{QStringLiteral("new pw"), "CMD_FORGET_PASSWORD[new pw]"},
                 {QString(), "CMD_FORGET_PASSWORD[]"}};
    for (const Case& c : cases) {
        const size_t from = sim->Requests().size();
        // The runner leaves the SSID alone, since this command carries only the password. The id
        // check tells this dialog from the preset one.
        page.SetDialogRunnerForTests([&](int id, QString&, QString& password) {
            EXPECT_EQ(id, CWifiDlg::IDD);
            password = c.typed;
            return true;
        });
        // Uses the same keyword as OnForgetPassword, but with the typed password between the
        // brackets instead of the selected name, and reports 434 rather than 432.
        page.OnChangePassword();
        EXPECT_EQ(requestsSince(from), std::vector<std::string>{c.wire});
    }
    EXPECT_EQ(m_messages, (QStringList{text(434), text(434)}));
}

TEST_F(NetPagesTest, PresetsAreRefusedWhenUnsafeAndDeletedWithRenumbering)
{
    startSim();
    CWifiFrm page(context("CWifiFrm"));
    page.InitialUpdate();
    page.SetSock(&sock);
    auto* preset = child<CFlexGrid>(page, CWifiFrm::IDC_PRESET);
    page.OnDeletePreset(); // heading row only: nothing sent
    EXPECT_TRUE(sim->Requests().empty());

    // Captured by reference, so one runner serves all the names: the loop sets it before each
    // call.
    QString ssid;
    page.SetDialogRunnerForTests([&](int, QString& typedSsid, QString& password) {
        typedSsid = ssid;
        password = QStringLiteral("x");
        return true;
    });
    // "B]x" contains the bracket that ends a command's fields, so it is refused and leaves no row,
    // while the names after it are still accepted.
    for (const char* name : {"A", "B]x", "B", "C"}) {
        ssid = QString::fromLatin1(name);
        page.OnPresetWifi();
    }
    EXPECT_EQ(column(preset, 1),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(m_messages, (QStringList{text(436), text(99190), text(436), text(436)}));

    m_messages.clear();
    // Row 2 is "B". Once it is gone, "C" moves up from row 3 and its number changes from 3 to 2.
    preset->SetRow(2);
    page.OnDeletePreset();
    EXPECT_EQ(column(preset, 1), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(column(preset, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The selection lands on row 1, which is why the second delete below aims at "A" without
    // another SetRow.
    EXPECT_EQ(preset->GetRow(), 1);
    EXPECT_EQ(sim->Presets(), (std::vector<std::string>{"A", "C"}));
    // The radio no longer knows it: the row stays.
    sim->Answer("CMD_DELETE_WIFI[A]");
    page.OnDeletePreset();
    EXPECT_EQ(column(preset, 1), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(m_messages, (QStringList{text(438), text(439)}));
}

TEST_F(NetPagesTest, FullListsAreRefused)
{
    HandheldSim::Config config;
    config.nearby.clear();
    // One network more than the 24 rows the nearby grid takes.
    for (int i = 1; i <= 25; ++i)
        config.nearby.push_back("net" + std::to_string(i));
    // Three entries against a grid limit of two. Only the second has a user, password and MNC, so
    // its row can show which column each field lands in.
    config.savedApns = {
        {"SIM1", "a", "", "", "460", "00"}, {"", "b", "u", "p", "460", "01"}, {"", "c", "", "", "", ""}};
    startSim(config);
    CWifiFrm wifi(context("CWifiFrm"));
    wifi.InitialUpdate();
    wifi.SetSock(&sock);
    wifi.OnWifiSwitch(true);
    EXPECT_EQ(child<CFlexGrid>(wifi, CWifiFrm::IDC_NEARBY)->GetRows(), 1 + 24);
    EXPECT_EQ(m_messages, QStringList{text(6552).arg(24)});
    // The switch-on ended there: the saved list was not asked for.
    EXPECT_EQ(sim->Requests().back(), "CMD_NEARBY_WIFI");

    m_messages.clear();
    CAPNFrm apn(context("CAPNFrm"));
    apn.InitialUpdate();
    apn.SetSock(&sock);
    apn.OnQuerySavedApn();
    auto* saved = child<CFlexGrid>(apn, CAPNFrm::IDC_SAVED);
    EXPECT_EQ(saved->GetRows(), 1 + 2);
    // The page keeps all three entries even though the grid shows two.
    EXPECT_EQ(apn.SavedApns().size(), 3u);
    EXPECT_EQ(m_messages, QStringList{text(6552).arg(2)});
    // Column 0 is the running number, so a field sits one column after its place in the entry: the
    // password, index 3, is in column 4 and the MNC, index 5, in column 6.
    EXPECT_EQ(saved->GetTextMatrix(2, 4), QStringLiteral("p"));
    EXPECT_EQ(saved->GetTextMatrix(2, 6), QStringLiteral("01"));

    // The 33rd custom entry is refused before the radio hears of it.
    m_messages.clear();
    // Gives every attempt its own APN name, apn1 to apn33.
    int n = 0;
    apn.SetDialogRunnerForTests([&](QStringList& entry) {
        entry = {QStringLiteral("SIM1"),
                 QStringLiteral("apn%1").arg(++n),
                 QString(),
                 QString(),
                 QString(),
                 QString()};
        return true;
    });
    for (int i = 0; i < 33; ++i)
        apn.OnAddApn();
    EXPECT_EQ(child<CFlexGrid>(apn, CAPNFrm::IDC_CUSTOM)->GetRows(), 1 + 32);
    EXPECT_EQ(sim->CustomApns().size(), 32u);
    // A single message for 33 attempts: the 32 accepted ones say nothing.
    EXPECT_EQ(m_messages, QStringList{text(6552).arg(32)});
}

TEST_F(NetPagesTest, ApnAddShowsTheMncButDoesNotSendItAndDeleteRemovesTheRow)
{
    startSim();
    CAPNFrm page(context("CAPNFrm"));
    page.InitialUpdate();
    page.SetSock(&sock);
    QStringList entry;
    page.SetDialogRunnerForTests([&](QStringList& typed) {
        typed = entry;
        return true;
    });
    entry = {QStringLiteral("SIM1"), QStringLiteral("internet"), QString(), QString(),
             QStringLiteral("460"),  QStringLiteral("07")};
    page.OnAddApn();
    // The comma in the password would split the command, so this entry must leave neither a row
    // nor a request.
    entry = {QString(),
             QStringLiteral("corp"),
             QStringLiteral("u"),
             QStringLiteral("p,w"),
             QStringLiteral("460"),
             QStringLiteral("01")};
    page.OnAddApn();
    auto* custom = child<CFlexGrid>(page, CAPNFrm::IDC_CUSTOM);
    // Fatal, because the next checks read row 1.
    ASSERT_EQ(custom->GetRows(), 2);
    EXPECT_EQ(custom->GetTextMatrix(1, 2), QStringLiteral("internet"));
    EXPECT_EQ(custom->GetTextMatrix(1, 6), QStringLiteral("07"));
    // Five of the six fields go out; the MNC "07" stays in the grid alone. That there is one
    // request also shows that the refused entry was never sent.
    EXPECT_EQ(sim->Requests(), std::vector<std::string>{"CMD_ADD_APN[SIM1,internet,,,460]"});
    EXPECT_EQ(m_messages, QStringList{text(99190)});

    m_messages.clear();
    custom->SetRow(1);
    page.OnDeleteApn();
    EXPECT_EQ(custom->GetRows(), 1);
    EXPECT_TRUE(sim->CustomApns().empty());
    // The delete names the entry by its first field, "SIM1", not by its APN.
    EXPECT_EQ(sim->Requests().back(), "CMD_DELETE_APN[SIM1]");
    page.OnDeleteApn(); // heading row only: nothing sent
    EXPECT_EQ(sim->Requests().size(), 2u);
    EXPECT_EQ(m_messages, QStringList{text(438)});
}

TEST_F(NetPagesTest, ApnAnswerWithoutItsKeywordAddsNoRow)
{
    // A peer that never answers: no row, and the user hears that the radio said nothing.
    HandheldSim::Config config;
    config.mode = HandheldSim::Mode::Silent;
    startSim(config);
    // Long enough for the 100 ms timer below to fire during the wait, short enough to keep the
    // test quick.
    AndroidLink::SetAnswerWaitLimit(500);
    CAPNFrm page(context("CAPNFrm"));
    page.InitialUpdate();
    page.SetSock(&sock);
    page.SetDialogRunnerForTests([](QStringList& entry) {
        entry = {QStringLiteral("SIM1"), QStringLiteral("x"), QString(), QString(), QString(), QString()};
        return true;
    });
    // The wait is the radio's, not the window's: the page is drawn (disabled) meanwhile.
    bool disabledWhileWaiting = false;
    // The timer can fire only if events are processed inside OnAddApn, so a true flag proves both
    // that the wait keeps the window alive and that the page is disabled meanwhile.
    QTimer::singleShot(100, &page, [&] { disabledWhileWaiting = !page.isEnabled(); });
    page.OnAddApn();
    EXPECT_TRUE(disabledWhileWaiting);
    EXPECT_TRUE(page.isEnabled());
    EXPECT_EQ(child<CFlexGrid>(page, CAPNFrm::IDC_CUSTOM)->GetRows(), 1);
    EXPECT_EQ(m_messages, QStringList{text(AndroidLink::kTextNoAnswer)});
}

// startSim is not called, so sock was never connected. The failed switch-on stays silent and
// leaves the preset button disabled; the two later commands together give exactly one message.
TEST_F(NetPagesTest, WithoutAConnection)
{
    CWifiFrm wifi(context("CWifiFrm"));
    wifi.InitialUpdate();
    wifi.SetSock(&sock);
    wifi.OnWifiSwitch(true);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_FALSE(child<QPushButton>(wifi, CWifiFrm::IDC_PRESET_ADD)->isEnabled());
    wifi.SetDialogRunnerForTests([](int, QString&, QString& password) {
        password = QStringLiteral("pw");
        return true;
    });
    wifi.OnChangePassword();
    CAPNFrm apn(context("CAPNFrm"));
    apn.InitialUpdate();
    apn.SetSock(&sock);
    apn.OnQuerySavedApn();
    EXPECT_EQ(m_messages, QStringList{text(427)});
}

TEST_F(NetPagesTest, ApnDialogRules)
{
    // A missing entry means the input is refused. The APN is trimmed and must not end up empty
    // under either option. With SIM1 the other fields are kept as typed (" u " keeps its spaces)
    // and may be empty; with the custom option they are trimmed, and a blank MNC is refused.
    struct Case {
        bool sim1;
        QStringList typed; // APN, user, password, MCC, MNC
        std::optional<QStringList> entry;
    } cases[] = {
        {true, {QStringLiteral(" net "), "", "", "", ""}, QStringList{"SIM1", "net", "", "", "", ""}},
        {true, {QStringLiteral("  "), "a", "b", "c", "d"}, std::nullopt},
        {true, {"net", " u ", "", "", ""}, QStringList{"SIM1", "net", " u ", "", "", ""}},
        {false, {"net", " u ", " p ", " 460 ", " 01 "}, QStringList{"", "net", "u", "p", "460", "01"}},
        {false, {"net", "u", "p", "460", " "}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CApnDlg::Entry(c.sim1, c.typed[0], c.typed[1], c.typed[2], c.typed[3], c.typed[4]), c.entry)
            << c.typed.join(QLatin1Char('|')).toStdString();
    }

    // The dialog: an empty MNC with the custom option keeps it open, silently.
    CApnDlg dlg;
    // The SIM1 option is preselected; checking 3638 selects the custom one, which makes the first
    // field of the result empty.
    EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("3637"))->isChecked());
    dlg.findChild<QRadioButton*>(QStringLiteral("3638"))->setChecked(true);
    // Fills every field but the MNC, 1981.
    for (const char* id : {"3968", "3970", "1980", "3974"})
        dlg.findChild<QLineEdit*>(QString::fromLatin1(id))->setText(QStringLiteral("v"));
    dlg.OnConfirm();
    // A dialog that has not finished also reports Rejected, so the empty Result() is checked as
    // well.
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.Result().isEmpty());
    dlg.findChild<QLineEdit*>(QStringLiteral("1981"))->setText(QStringLiteral("01"));
    dlg.OnConfirm();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Result(), (QStringList{"", "v", "v", "v", "v", "01"}));
    EXPECT_TRUE(m_messages.isEmpty());

    // OK confirms through the same check; Cancel leaves no entry.
    for (const bool ok : {true, false}) {
        // A new dialog for each button, so no result carries over. The APN alone is enough for OK
        // because SIM1 is preselected; Cancel must give no fields even though a name was typed.
        CApnDlg byButton;
        byButton.findChild<QLineEdit*>(QStringLiteral("3968"))->setText(QStringLiteral("net"));
        byButton.findChild<QPushButton*>(QString::number(ok ? CApnDlg::IDOK_ : CApnDlg::IDCANCEL_))->click();
        EXPECT_EQ(byButton.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(byButton.Result().size(), ok ? 6 : 0);
    }
}

} // namespace
