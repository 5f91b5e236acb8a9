// The production station dialog against the Python stand-in of the production server on
// 127.0.0.1 and a configuration folder built here.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/controls/xlabel.h"
#include "gui/station/messystemdlg.h"
#include "langfixture.h"
#include "mesfake.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

template <class W> W* child(QWidget& parent, int id)
{
    return parent.findChild<W*>(QString::number(id));
}

const char* kKey = "station-key-0123456!";

class MesStation : public ShippedTextsFixture {
protected:
    void SetUp() override
    {
        ShippedTextsFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QJsonArray orders{QJsonObject{{"MoNo", "MO-ABC-1"}, {"OrgId", "1"}},
                                QJsonObject{{"MoNo", "mo-abd-2"}, {"OrgId", "1"}},
                                QJsonObject{{"MoNo", "XY-3"}, {"OrgId", "2"}}};
        const QJsonArray info{QJsonObject{{"SONO", "SO-77"},
                                          {"MONO", "MO-ABC-1"},
                                          {"ProductCode", "PC-5"},
                                          {"CreateDate", "2026-12-01"},
                                          {"ProductName", "VR615"},
                                          {"FilePath", "\\\\srv\\Config\\Line1"}}};
        m_routes = {{"/api/InterFace/GetMoList/", MesJson(answer(orders))},
                    {"/api/InterFace/GetMoInfo/", MesJson(answer(info))}};
        if (!MesFakeServer::HavePython())
            GTEST_SKIP() << "python3 is needed for the stand-in server";
        // One server for the suite: Python starts slowly on a loaded machine.
        if (!s_server) {
            s_server = std::make_unique<MesFakeServer>();
            ASSERT_TRUE(s_server->Start(scenario())) << s_server->Error().toStdString();
        }
        s_server->SetScenario(scenario());
        s_server->ClearRequests();
        // The configuration folder the server names, under a prefix the settings map.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("cfg/Line1/Data")));
        writeFile(QStringLiteral("cfg/Line1/mono.INI"),
                  "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\nWrite_PowerOnPic=0\r\n"
                  "Verify_RadioName=1\r\nVerify_ESN=2\r\nVerify_FlashType=0\r\n");
        writeFile(QStringLiteral("cfg/Line1/Data/Radio.dat"), "x");
        writeSettings(kKey);
        g_byRadioSubType = 2;
    }

    static QJsonObject answer(const QJsonArray& data)
    {
        return {{"resultcode", "1"},
                {"data", QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))}};
    }
    QJsonObject scenario() const { return {{"key", kKey}, {"token", "T1"}, {"routes", m_routes}}; }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeSettings(const char* key)
    {
        writeFile(QStringLiteral("system.ini"),
                  QStringLiteral(
                      "[mes]\r\nradio_id=123\r\n[mes_server]\r\nhost=127.0.0.1\r\nport=%1\r\nsign_key=%2\r\n"
                      "path_map=\\\\srv\\config=%3/cfg\r\n")
                      .arg(s_server->Port())
                      .arg(QLatin1String(key), m_dir.path())
                      .toUtf8());
    }
    std::unique_ptr<MesSystemDlg> opened()
    {
        auto dlg = std::make_unique<MesSystemDlg>();
        dlg->loadCodeplug = [this](const QString& path) {
            m_codeplugs << path;
            return true;
        };
        dlg->execute = [this] { ++m_runs; };
        dlg->show();
        EXPECT_TRUE(
            waitFor([&] { return child<QListWidget>(*dlg, MesSystemDlg::IDC_ORDERS)->count() == 3; }));
        return dlg;
    }
    QStringList listed(MesSystemDlg& dlg)
    {
        QStringList out;
        auto* list = child<QListWidget>(dlg, MesSystemDlg::IDC_ORDERS);
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QString banner(MesSystemDlg& dlg) { return child<CXLabel>(dlg, MesSystemDlg::IDC_RESULT)->text(); }
    QString savedRadioId() { return theUf.GetIniString(QStringLiteral("mes"), QStringLiteral("radio_id")); }
    void choose(MesSystemDlg& dlg, int row)
    {
        auto* list = child<QListWidget>(dlg, MesSystemDlg::IDC_ORDERS);
        list->setCurrentRow(row);
        QTest::mouseClick(child<QPushButton>(dlg, MesSystemDlg::IDC_SELECT), Qt::LeftButton);
    }

    static void TearDownTestSuite() { s_server.reset(); }
    static inline std::unique_ptr<MesFakeServer> s_server;
    QJsonObject m_routes;
    QStringList m_codeplugs;
    int m_runs = 0;
};

} // namespace

TEST_F(MesStation, OrdersSearchedChosenAndConfigLoaded)
{
    auto dlg = opened();
    EXPECT_TRUE(s_server->Requests().last()["body"].toString().contains("\"ST01\""))
        << "packing is the default";
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_COMPUTER)->text(),
              QSysInfo::machineHostName().left(200));
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_LAST_ID)->text(), "123");
    auto* search = child<QLineEdit>(*dlg, MesSystemDlg::IDC_SEARCH);
    ASSERT_TRUE(search->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_CONFIG)->isEnabled());

    struct Case {
        const char* find;
        QStringList shown;
    };
    const Case cases[] = {{"MO-AB", {"mo-abc-1", "mo-abd-2"}},
                          {" abd ", {"mo-abd-2"}},
                          {"zz", {}},
                          {"", {"MO-ABC-1", "mo-abd-2", "XY-3"}}};
    for (const Case& c : cases) {
        search->setText(QString::fromLatin1(c.find));
        EXPECT_EQ(listed(*dlg), c.shown) << c.find;
    }

    search->setText(QStringLiteral("XY"));
    search->clear();
    choose(*dlg, 0);
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_CURRENT)->text(), "MO-ABC-1");
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_SONO)->text(), "SO-77");
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_PRODUCT_NAME)->text(), "VR615");
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_FILE_PATH)->text(), "\\\\srv\\Config\\Line1");
    EXPECT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_CONFIG)->isEnabled());
    EXPECT_EQ(dlg->ConfigDirectory(), m_dir.filePath(QStringLiteral("cfg/Line1")));
    EXPECT_EQ(m_codeplugs, QStringList{m_dir.filePath(QStringLiteral("cfg/Line1/Data/Radio.dat"))});
    const std::array<bool, 9> verify = {true, false, false, false, false, false, false, true, false};
    for (size_t i = 0; i < verify.size(); ++i)
        EXPECT_EQ(child<QCheckBox>(*dlg, MesSystemDlg::kVerifyIds[i])->isChecked(), verify[i]) << i;
    EXPECT_TRUE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE)->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled());
    const auto requests = s_server->Requests();
    EXPECT_EQ(requests[requests.size() - 2]["path"].toString().left(19), "/api/LotSn/GetToken")
        << "a token first";
    for (const QJsonObject& r : requests) {
        if (r["method"].toString() == "POST") {
            EXPECT_TRUE(r["sign_ok"].toBool()) << r["path"].toString().toStdString();
        }
    }

    // The other station kind fetches again with its own code.
    child<QComboBox>(*dlg, MesSystemDlg::IDC_STATION)->setCurrentIndex(0);
    EXPECT_TRUE(s_server->Requests().last()["body"].toString().contains("\"AS23\""));
}

TEST_F(MesStation, ConfigFailures)
{
    auto dlg = opened();
    dlg->OnGetConfig();
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(MesSystemDlg::kTextNoFolder)) << "no order chosen";
    QFile::remove(m_dir.filePath(QStringLiteral("cfg/Line1/mono.INI")));
    choose(*dlg, 0);
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(MesSystemDlg::kTextNoMonoIni));
    EXPECT_TRUE(m_codeplugs.isEmpty());
    EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE)->isEnabled());

    // A failed list empties the order fields and locks the bar code.
    m_routes["/api/InterFace/GetMoList/"] = MesJson(QJsonObject{{"resultcode", "0"}});
    s_server->SetScenario(scenario());
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_ORDERS), Qt::LeftButton);
    EXPECT_EQ(child<QListWidget>(*dlg, MesSystemDlg::IDC_ORDERS)->count(), 0);
    EXPECT_TRUE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_SONO)->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_SEARCH)->isEnabled());

    // The token refused: its banner.
    m_routes["/api/LotSn/GetToken"] = MesJson(QJsonObject{{"resultcode", "0"}});
    s_server->SetScenario(scenario());
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_ORDERS), Qt::LeftButton);
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(MesHttpApi::kTextTokenFailed));
}

TEST_F(MesStation, NotSetUpWithoutKey)
{
    writeSettings("");
    MesSystemDlg dlg;
    dlg.show();
    EXPECT_TRUE(waitFor([&] { return !banner(dlg).isEmpty(); }));
    EXPECT_EQ(banner(dlg), theUf.LoadLangString(MesSystemDlg::kTextNotSetUp));
    EXPECT_TRUE(s_server->Requests().isEmpty()) << "nothing is sent without a key";
}

TEST_F(MesStation, KeysAndRadioId)
{
    auto dlg = opened();
    choose(*dlg, 0);
    auto* barcode = child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE);
    auto* search = child<QLineEdit>(*dlg, MesSystemDlg::IDC_SEARCH);
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Return);
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(m_runs, 0) << "Enter outside the bar-code edit does nothing";
    EXPECT_TRUE(dlg->isVisible()) << "Esc never closes the station";
    barcode->setFocus();
    QTest::keyClicks(barcode, QStringLiteral("SN0001"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QTest::keyClick(barcode, Qt::Key_Enter);
    EXPECT_EQ(m_runs, 1) << "two Enters start one run";
    EXPECT_TRUE(dlg->Busy());
    dlg->SetBusy(false);

    // Unlocking the ID edit locks the run; "abc" applied to a conventional radio is ID 1.
    auto* modify = child<QCheckBox>(*dlg, MesSystemDlg::IDC_MODIFY_ID);
    auto* id = child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID);
    QTest::mouseClick(modify, Qt::LeftButton);
    EXPECT_TRUE(id->isEnabled());
    EXPECT_FALSE(barcode->isEnabled());
    id->setText(QStringLiteral("abc"));
    QTest::mouseClick(modify, Qt::LeftButton);
    EXPECT_EQ(id->text(), "1");
    EXPECT_TRUE(barcode->isEnabled());
    EXPECT_FALSE(id->isEnabled());

    // A PDT radio in the ten-digit numbering: shown unsigned, and the next one follows the rules.
    useImage("VR615", 0x04, 1, 400, 470);
    m_image->m_pdtDialMode.DialMode = 2;
    m_image->m_signalDigital.protocol = PROTOCOL_PDT;
    g_byRadioSubType = 20;
    g_bPdtNumbering = 1;
    QTest::mouseClick(modify, Qt::LeftButton);
    id->setText(QStringLiteral("2202001899"));
    QTest::mouseClick(modify, Qt::LeftButton);
    EXPECT_EQ(id->text(), "2202001899");
    dlg->AdvanceRadioId();
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_LAST_ID)->text(), "2202001899");
    EXPECT_EQ(id->text(), "2202002200");
    EXPECT_EQ(dlg->RadioId(), 2202002200u);
    EXPECT_EQ(m_image->m_pdtDialMode.BaseId, 2202002200u) << "into the image";
    EXPECT_EQ(m_image->m_signalDigital.radioId, 2202002200u);
    g_bPdtNumbering = 0;

    // The last ID is kept only by Leave.
    dlg->close();
    EXPECT_EQ(savedRadioId(), "123");
    auto again = opened();
    child<QLineEdit>(*again, MesSystemDlg::IDC_LAST_ID)->setText(QStringLiteral("2202001899"));
    QTest::mouseClick(child<QPushButton>(*again, MesSystemDlg::IDC_LEAVE), Qt::LeftButton);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(savedRadioId(), "2202001899");
}

TEST_F(MesStation, Screenshots)
{
    const QString dir = qEnvironmentVariable("OLVY_STATION_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "OLVY_STATION_SHOTS not set";
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        auto dlg = opened();
        choose(*dlg, 0);
        dlg->ShowResult(MesSystemDlg::kProgress, theUf.LoadLangString(MesHttpApi::kTextCheckPassed));
        QCoreApplication::processEvents();
        EXPECT_LE(dlg->width(), 1280);
        EXPECT_LE(dlg->height(), 800);
        dlg->grab().save(dir + (base == 200000 ? "/en-" : "/zh-") + "MesSystemDlg.png");
    }
}
