// The production station dialog against the Python stand-in of the production server on
// 127.0.0.1 and a configuration folder built here.
#include "core/app/filesizelimit.h"
#include "core/app/testfiles.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/base/keptcopy.h"
#include "core/config/globals.h"
#include "core/config/systemini.h"
#include "core/link/linkdevice.h"
#include "core/link/voiceproject.h"
#include "core/mes/stationfiles.h"
#include "core/mes/stationfolderlock.h"
#include "core/mes/stationrun.h"
#include "core/model/machinedata.h"
#include "gui/controls/xlabel.h"
#include "gui/station/messystemdlg.h"
#include "langfixture.h"
#include "loglines.h"
#include "mesfake.h"
#include "nfslockrule.h"
#include "simlink.h"
#include "specialfiles.h"
#include "terminationchild.h"
#include "terminationsignals.h"
#include "testpaths.h"
#include "unwritablefile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// The refusal of a station whose counter a station of this user holds, in process pid: on this
// start folder, or on the counter file it leads to.
QString heldBy(qint64 pid, const QString& counter = {})
{
    const struct passwd* user = ::getpwuid(::getuid());
    const QString name = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::getuid());
    return counter.isEmpty()
               ? theUf.LoadLangString(MesSystemDlg::kTextFolderHeldBy).arg(QString::number(pid), name)
               : theUf.LoadLangString(MesSystemDlg::kTextCounterSharedBy)
                     .arg(QString::number(pid), name, counter);
}

// The program's warnings while it lives.
using WarningLog = LogLines;

class CountingClock : public StationClock {
public:
    bool sleepMs(int, const std::atomic<bool>* stop) override { return !(stop && stop->load()); }
};

// Sleeps at once, but holds the run in the restart wait after the sixth step (the voice prompts)
// until the run is stopped, or released to go on: the radio is back at once after each of the five
// steps before.
class HoldingClock : public StationClock {
public:
    bool sleepMs(int ms, const std::atomic<bool>* stop) override
    {
        if (ms == 1000 && restarts.load() >= 5) {
            holding = true;
            QElapsedTimer timer;
            timer.start();
            while (!(stop && stop->load()) && !release.load() && timer.elapsed() < 20000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return release.load() && !(stop && stop->load());
        }
        return !(stop && stop->load());
    }
    void HoldRun(StationIo& io)
    {
        io.clock = this;
        io.radioPresent = [this] {
            ++restarts;
            return true;
        };
    }
    std::atomic<int> restarts{0};
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
};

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
    // A counter no station gave an ID from yet: its lock file, with the highest ID a station saw
    // stored, goes too (no station is open).
    void newCounter(const QString& value)
    {
        QFile::remove(m_dir.filePath(QLatin1String(StationFolderLock::kFileName)));
        theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("radio_id"), value);
    }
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

    // The other station kind fetches again with its own code; while its list cannot be fetched the
    // box goes back to the kind the list holds.
    auto* station = child<QComboBox>(*dlg, MesSystemDlg::IDC_STATION);
    m_routes["/api/LotSn/GetToken"] = QJsonObject{{"raw", "x"}, {"status", 502}};
    s_server->SetScenario(scenario());
    station->setCurrentIndex(0);
    EXPECT_EQ(station->currentIndex(), 1);
    EXPECT_EQ(listed(*dlg).size(), 3);
    m_routes.remove(QStringLiteral("/api/LotSn/GetToken"));
    s_server->SetScenario(scenario());
    station->setCurrentIndex(0);
    EXPECT_EQ(station->currentIndex(), 0);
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

    // A codeplug that does not load leaves no configuration to run.
    writeFile(QStringLiteral("cfg/Line1/mono.INI"),
              "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=x.dat\r\n");
    dlg->loadCodeplug = [](const QString&) { return false; };
    choose(*dlg, 0);
    EXPECT_TRUE(dlg->ConfigDirectory().isEmpty());
    EXPECT_FALSE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE)->isEnabled());

    // A failed list says so, empties the order fields and locks the bar code.
    m_routes["/api/InterFace/GetMoList/"] = MesJson(QJsonObject{{"resultcode", "0"}});
    s_server->SetScenario(scenario());
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_ORDERS), Qt::LeftButton);
    EXPECT_EQ(banner(*dlg),
              "Fetching the work-order list failed: The production server refused the request.");
    EXPECT_EQ(child<QListWidget>(*dlg, MesSystemDlg::IDC_ORDERS)->count(), 0);
    EXPECT_TRUE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_SONO)->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_SEARCH)->isEnabled());

    // The token refused: its banner.
    m_routes["/api/LotSn/GetToken"] = MesJson(QJsonObject{{"resultcode", "0"}});
    s_server->SetScenario(scenario());
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_ORDERS), Qt::LeftButton);
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(MesHttpApi::kTextTokenFailed));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a failed request left the busy cursor";
}

TEST_F(MesStation, AFailedSelectionLeavesNoOrderToRun)
{
    struct Case {
        const char* name;
        const char* route;
        QJsonObject answer;
        QString shown;
    };
    const Case cases[] = {
        {"information HTTP 500", "/api/InterFace/GetMoInfo/", QJsonObject{{"raw", "x"}, {"status", 500}},
         "Fetching the work order's information failed: The production server answered HTTP 500."},
        {"information refused", "/api/InterFace/GetMoInfo/",
         MesJson(QJsonObject{{"resultcode", "0"}, {"msg", "工单已关闭"}}),
         "Fetching the work order's information failed: 工单已关闭"},
        {"information cut off", "/api/InterFace/GetMoInfo/",
         QJsonObject{{"cut", QJsonObject{{"resultcode", "1"}}}},
         "Fetching the work order's information failed: The production server's answer broke off before its "
         "end."},
        {"token HTTP 404", "/api/LotSn/GetToken", QJsonObject{{"raw", "x"}, {"status", 404}},
         "Getting the token from the production server failed: The production server answered HTTP 404."},
    };
    for (const Case& c : cases) {
        s_server->SetScenario(scenario());
        auto dlg = opened();
        choose(*dlg, 0);
        ASSERT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled()) << c.name;
        QJsonObject routes = m_routes;
        routes[QLatin1String(c.route)] = c.answer;
        s_server->SetScenario({{"key", kKey}, {"token", "T1"}, {"routes", routes}});
        choose(*dlg, 2);
        EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_CURRENT)->text(), "XY-3") << c.name;
        for (int id : {MesSystemDlg::IDC_SONO, MesSystemDlg::IDC_PRODUCT_CODE, MesSystemDlg::IDC_PRODUCT_NAME,
                       MesSystemDlg::IDC_CREATE_DATE, MesSystemDlg::IDC_FILE_PATH})
            EXPECT_TRUE(child<QLineEdit>(*dlg, id)->text().isEmpty()) << c.name << " " << id;
        EXPECT_TRUE(dlg->ConfigDirectory().isEmpty()) << c.name;
        EXPECT_FALSE(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_CONFIG)->isEnabled()) << c.name;
        EXPECT_FALSE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled()) << c.name;
        EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE)->isEnabled()) << c.name;
        EXPECT_EQ(banner(*dlg), c.shown) << c.name;
        // Modify has no configuration to number: ticking and clearing it unlocks nothing.
        auto* modify = child<QCheckBox>(*dlg, MesSystemDlg::IDC_MODIFY_ID);
        QTest::mouseClick(modify, Qt::LeftButton);
        EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID)->isEnabled()) << c.name;
        QTest::mouseClick(modify, Qt::LeftButton);
        EXPECT_FALSE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled()) << c.name;
        EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE)->isEnabled()) << c.name;

        // The server answers again: the failure's banner goes and the order loads.
        s_server->SetScenario(scenario());
        choose(*dlg, 0);
        EXPECT_TRUE(banner(*dlg).isEmpty()) << c.name;
        EXPECT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled()) << c.name;
    }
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

// A lock file that cannot be made says why, not that another station holds the folder; the station
// then fetches nothing and runs nothing.
TEST_F(MesStation, ALockFileThatCannotBeMadeSaysWhy)
{
    const QString lockFile = m_dir.filePath(QLatin1String(StationFolderLock::kFileName));
    const struct {
        const char* name;
        std::function<void()> make;
        QString why;
    } cases[] = {
        {"a link in its place", [&] { QFile::link(m_dir.filePath(QStringLiteral("elsewhere")), lockFile); },
         theUf.LoadLangString(MesSystemDlg::kTextLockIsLink)},
        {"a folder in its place", [&] { QDir().mkdir(lockFile); }, qt_error_string(EISDIR)},
    };
    for (const auto& c : cases) {
        QFile::remove(lockFile);
        QDir().rmdir(lockFile);
        c.make();
        MesSystemDlg dlg;
        dlg.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(banner(dlg), theUf.LoadLangString(MesSystemDlg::kTextFolderUnusable).arg(lockFile, c.why))
            << c.name;
        EXPECT_FALSE(child<QPushButton>(dlg, MesSystemDlg::IDC_GET_ORDERS)->isEnabled()) << c.name;
        EXPECT_FALSE(child<QPushButton>(dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled()) << c.name;
        EXPECT_TRUE(s_server->Requests().isEmpty()) << c.name;
    }
}

// On a share that locks only a file open for writing, a lock file this user may only read is
// refused naming its owner and whom to ask to let this user write it: where this user is in the lock
// file's group, by letting that group write it; where in the counter's group only, by giving it
// that group; where in neither, as this user may write the counter (every user, or by name), since
// no group would let this user in. The station runs nothing.
TEST_F(MesStation, ALockFileOnlyReadableOnAShareNamesWhomToAsk)
{
    if (!UnderNfsLockRule()) {
        EXPECT_PASSED_UNDER_NFS_LOCK_RULE(
            QStringLiteral("MesStation.ALockFileOnlyReadableOnAShareNamesWhomToAsk"));
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the lock file to another user";
    const QString lockFile = m_dir.filePath(QLatin1String(StationFolderLock::kFileName));
    const QString counter = QDir::cleanPath(m_dir.filePath(QStringLiteral("system.ini")));
    const QByteArray name = QFile::encodeName(lockFile), counterName = QFile::encodeName(counter);
    const struct passwd* nobody = ::getpwuid(65534);
    const QString owner = nobody ? QString::fromLocal8Bit(nobody->pw_name) : QStringLiteral("65534");
    struct stat counterInfo {};
    ASSERT_EQ(::stat(counterName.constData(), &counterInfo), 0);
    const auto groupName = [](gid_t gid) {
        const struct group* entry = ::getgrgid(gid);
        return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
    };
    const struct passwd* me = ::getpwuid(::geteuid());
    const QString myName = me ? QString::fromLocal8Bit(me->pw_name) : QString::number(::geteuid());
    const struct {
        gid_t lockGroup;
        gid_t counterGroup;
        mode_t counterMode;
        int text;
        QString fifth;
    } cases[] = {
        {::getegid(),
         counterInfo.st_gid,
         counterInfo.st_mode & 07777,
         MesSystemDlg::kTextLockNeedsWriting,
         {}},
        {65534, counterInfo.st_gid, counterInfo.st_mode & 07777, MesSystemDlg::kTextLockNeedsGroup,
         groupName(counterInfo.st_gid)},
        {65534, 65534, 0666, MesSystemDlg::kTextLockNeedsGrant, QStringLiteral("chmod o+w")},
        {65534, 65534, 0664, MesSystemDlg::kTextLockNeedsGrant,
         QStringLiteral("setfacl -m u:%1:rw").arg(myName)},
    };
    const auto restore = qScopeGuard([&] {
        ::chown(counterName.constData(), counterInfo.st_uid, counterInfo.st_gid);
        ::chmod(counterName.constData(), counterInfo.st_mode & 07777);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("lock file's group %1, counter's %2 (%3)")
                         .arg(c.lockGroup)
                         .arg(c.counterGroup)
                         .arg(c.counterMode, 0, 8)
                         .toStdString());
        QFile(lockFile).open(QIODevice::WriteOnly);
        ASSERT_EQ(::chown(name.constData(), 65534, c.lockGroup), 0);
        ASSERT_EQ(::chmod(name.constData(), 0644), 0);
        ASSERT_EQ(::chown(counterName.constData(), counterInfo.st_uid, c.counterGroup), 0);
        ASSERT_EQ(::chmod(counterName.constData(), c.counterMode), 0);
        MesSystemDlg dlg;
        {
            const WithoutFileCapabilities asUser;
            dlg.show();
            QCoreApplication::processEvents();
        }
        QString words = theUf.LoadLangString(c.text).arg(lockFile, counter, owner, qt_error_string(EBADF));
        if (!c.fifth.isEmpty())
            words = words.arg(c.fifth);
        EXPECT_EQ(banner(dlg).toStdString(), words.toStdString());
        EXPECT_FALSE(child<QPushButton>(dlg, MesSystemDlg::IDC_GET_ORDERS)->isEnabled());
        EXPECT_FALSE(child<QPushButton>(dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled());
        EXPECT_TRUE(s_server->Requests().isEmpty());
    }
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

    // No radio got an ID: closing stores none.
    dlg->close();
    EXPECT_EQ(savedRadioId(), "123");
    auto again = opened();
    child<QLineEdit>(*again, MesSystemDlg::IDC_LAST_ID)->setText(QStringLiteral("2202001899"));
    QTest::mouseClick(child<QPushButton>(*again, MesSystemDlg::IDC_LEAVE), Qt::LeftButton);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(savedRadioId(), "2202001899");
}

// The station fits a 1024x768 screen in both languages, with room for a window frame and a panel:
// every button lies whole inside it.
TEST_F(MesStation, FitsA1024By768Screen)
{
    const QSize room(1000, 700);
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        auto dlg = opened();
        choose(*dlg, 0);
        dlg->ShowResult(MesSystemDlg::kProgress, theUf.LoadLangString(MesHttpApi::kTextCheckPassed));
        dlg->resize(room);
        QCoreApplication::processEvents();
        EXPECT_LE(dlg->width(), room.width()) << base;
        EXPECT_LE(dlg->height(), room.height()) << base;
        for (QPushButton* button : dlg->findChildren<QPushButton*>()) {
            const QRect at(button->mapTo(dlg.get(), QPoint(0, 0)), button->size());
            EXPECT_TRUE(button->isVisible() && QRect(QPoint(0, 0), room).contains(at))
                << base << " " << button->text().toStdString();
            EXPECT_GE(button->width(), button->sizeHint().width())
                << base << " " << button->text().toStdString();
        }
    }
}

// No banner text widens the station: a report's bar code of 73 characters and a long server
// message wrap within the banner, whose tooltip holds the whole text.
TEST_F(MesStation, ALongBannerNeverWidensTheStation)
{
    const QString code73 = QStringLiteral("BC") + QString(71, u'7');
    QString serverMessage;
    for (int i = 0; i < 40; ++i)
        serverMessage += QStringLiteral("The work order is closed for this line. ");
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        auto dlg = opened();
        choose(*dlg, 0);
        QCoreApplication::processEvents();
        const int width = dlg->width();
        ASSERT_LE(width, 1000) << base;
        auto* leave = child<QPushButton>(*dlg, MesSystemDlg::IDC_LEAVE);
        const QStringList texts = {theUf.LoadLangString(MesHttpApi::kTextMoveFailedBy).arg(serverMessage),
                                   theUf.LoadLangString(MesSystemDlg::kTextMoveRetry).arg(code73) +
                                       QLatin1Char('\n') +
                                       theUf.LoadLangString(MesHttpApi::kTextMoveFailedBy)
                                           .arg(theUf.LoadLangString(MesHttpApi::kTextHttpStatus).arg(500)),
                                   QString()};
        for (const QString& text : texts) {
            dlg->ShowResult(text.isEmpty() ? MesSystemDlg::kClear : MesSystemDlg::kFailed, text);
            QCoreApplication::processEvents();
            EXPECT_LE(dlg->minimumSizeHint().width(), width) << base << " " << text.size();
            EXPECT_EQ(dlg->width(), width) << base << " " << text.size();
            EXPECT_LE(leave->mapTo(dlg.get(), QPoint(leave->width(), 0)).x(), 1000)
                << base << " " << text.size();
            EXPECT_TRUE(banner(*dlg) == text) << base << " " << text.size();
            EXPECT_TRUE(child<CXLabel>(*dlg, MesSystemDlg::IDC_RESULT)->toolTip() == text)
                << base << " " << text.size();
        }
    }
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

namespace {

// Whole runs: the stand-in server, a work order whose folder holds every file a run sends, the
// simulated radio (in this process, or its own process over a Unix socket) and a test program
// that is a shell command writing its Config.ini.
class MesRun : public MesStation {
protected:
    void SetUp() override
    {
        MesStation::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        m_routes["INTERFACE_LOTCHECK"] = MesJson(QJsonObject{
            {"resultcode", "1"},
            {"data",
             QStringLiteral("{\"PSNInfo\":[{\"PSN\":\"SN77000001\",\"PDTESN\":\"123-045-000067\"}]}")}});
        m_routes["INTERFACE_LOTMOVE"] = MesJson(QJsonObject{{"resultcode", "1"}});
        s_server->SetScenario(scenario());
        useImage("VR615", 0x14, 1, 400, 470);
        ASSERT_TRUE(m_image->SaveDataFile(m_dir.filePath(QStringLiteral("cfg/Line1/Data/Radio.dat"))));
        writeFile(QStringLiteral("cfg/Line1/adjust.bin"), QByteArray(ADJUST_FILE_SIZE, 'a'));
        writeFile(QStringLiteral("cfg/Line1/logo.bmp"), Bitmap(160, 128));
        writeFile(QStringLiteral("cfg/Line1/strings.txt"),
                  Utf16Table({QStringLiteral("k1\tHello"), QStringLiteral("k2\tWorld")}));
        writeFile(QStringLiteral("cfg/Line1/v.wav"), Wav(3000, 'v'));
        VoiceProject voice = VoiceProject::Fresh();
        voice.SetDownloads({{QStringLiteral("2"), QStringLiteral("g")}});
        voice.SetItem(0, 4, {m_dir.filePath(QStringLiteral("cfg/Line1/v.wav")), {}, {}});
        ASSERT_TRUE(voice.Save(m_dir.filePath(QStringLiteral("cfg/Line1/voice.asd"))));
        writeFile(QStringLiteral("cfg/Line1/mono.INI"),
                  "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\nWrite_Adjust=1\r\n"
                  "Adjust_Data_File=adjust.bin\r\nWrite_PowerOnPic=1\r\nPowerOnPic_File=logo.bmp\r\n"
                  "Write_SN=1\r\nWrite_ESN=1\r\nWrite_Hard_Version=1\r\nHard_Version=HW-0000001\r\n"
                  "Write_Mul_Language=1\r\nMul_Language_File=strings.txt\r\nWrite_Voice=1\r\n"
                  "Voice_File=voice.asd\r\nTest_VCO=1\r\nVerify_SerialNumber=1\r\nVerify_ESN=1\r\n");
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("tester")));
        m_testerIni = m_dir.filePath(QStringLiteral("tester/Config.ini"));
        writeTester("pass", "V42");
        newRadio();
    }
    // A radio that expects as many strings as the file has.
    void newRadio()
    {
        m_sim = std::make_unique<RadioSim>();
        SimDownloadConfig download;
        download.stringCapacity = 2;
        m_sim->download().setConfig(download);
    }
    void TearDown() override
    {
        qunsetenv(RADIO_ENV_VARIABLE);
        MesStation::TearDown();
    }
    // The counter stays as it is: a station refuses one put back below an ID it gave.
    void writeTester(const char* result, const char* value)
    {
        const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
        const QString counter = savedRadioId();
        writeFile(
            QStringLiteral("system.ini"),
            QStringLiteral("[mes]\r\nradio_id=%8\r\ntest_program=%4 -c \"printf '[Result]\\nTestResult=%5\\n"
                           "TestValue=%6\\n' > Config.ini\"\r\ntest_config=%7\r\n[mes_server]\r\n"
                           "host=127.0.0.1\r\nport=%1\r\nsign_key=%2\r\npath_map=\\\\srv\\config=%3/cfg\r\n")
                .arg(s_server->Port())
                .arg(QLatin1String(kKey), m_dir.path(), sh, QLatin1String(result), QLatin1String(value),
                     m_testerIni, counter.isEmpty() ? QStringLiteral("123") : counter)
                .toUtf8());
    }
    // The dialog with its work order chosen and the in-process radio behind it.
    std::unique_ptr<MesSystemDlg> ready()
    {
        auto dlg = std::make_unique<MesSystemDlg>();
        dlg->RunIo().openRadio = [this]() -> std::unique_ptr<LinkTransport> {
            return std::make_unique<SimLinkTransport>(*m_sim);
        };
        dlg->RunIo().clock = &m_clock;
        dlg->show();
        EXPECT_TRUE(
            waitFor([&] { return child<QListWidget>(*dlg, MesSystemDlg::IDC_ORDERS)->count() == 3; }));
        choose(*dlg, 0);
        return dlg;
    }
    void scan(MesSystemDlg& dlg, const QString& code, int enters = 1)
    {
        auto* barcode = child<QLineEdit>(dlg, MesSystemDlg::IDC_BARCODE);
        barcode->setFocus();
        barcode->setText(code);
        for (int i = 0; i < enters; ++i)
            QTest::keyClick(barcode, Qt::Key_Return);
    }
    bool settled(MesSystemDlg& dlg, int ms = 15000)
    {
        return waitFor([&] { return !dlg.WorkerRunning() && (!dlg.Busy() || dlg.SecondScanPending()); }, ms);
    }
    QJsonObject lastLot(const char* func)
    {
        QJsonObject found;
        for (const QJsonObject& request : s_server->Requests()) {
            const QJsonObject data =
                QJsonDocument::fromJson(request["body"].toString().toUtf8()).object()["data"].toObject();
            if (data["funcName"].toString() == QLatin1String(func))
                found = data;
        }
        return found;
    }
    int lotCount(const char* func)
    {
        int n = 0;
        for (const QJsonObject& request : s_server->Requests())
            n += request["body"].toString().contains(QLatin1String(func));
        return n;
    }
    // A whole run that passes: scan, second scan, test program, move.
    void passingRun(MesSystemDlg& dlg)
    {
        scan(dlg, QStringLiteral("SN77000001"), 2);
        ASSERT_TRUE(settled(dlg));
        ASSERT_TRUE(dlg.SecondScanPending()) << banner(dlg).toStdString();
        EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 1) << "two Enters start one run";
        scan(dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(dlg));
        EXPECT_FALSE(dlg.Busy());
        EXPECT_EQ(banner(dlg), theUf.LoadLangString(MesHttpApi::kTextMovePassed));
        const QString value = lastLot("INTERFACE_LOTMOVE")["TestValue"].toString();
        EXPECT_TRUE(value.startsWith(
            QStringLiteral("Write_Freq:OK|Write_AdjustData:OK|Write_PowerOnPic:OK|Write_SN:OK|"
                           "Write_Mul_Language:OK|Write_Voice:OK|Verify:OK|Radio_Base_"
                           "Information(Radio_Name:")))
            << value.toStdString();
        EXPECT_TRUE(value.contains(QStringLiteral("SerialNumber:SN77000001,")));
        EXPECT_TRUE(value.contains(QStringLiteral("ESN:123-045-000067,")));
        EXPECT_TRUE(value.endsWith(QStringLiteral(")Test_VCO:pass,TestResult:V42|"))) << value.toStdString();
        EXPECT_EQ(lastLot("INTERFACE_LOTMOVE")["TestResult"].toString(), "1");
    }

    // The digital signalling ID in node /3/1 of what the radio stores.
    uint32_t radioIdOnRadio()
    {
        const std::vector<uint8_t> image = m_sim->image();
        const QString path = m_dir.filePath(QStringLiteral("onradio.dat"));
        writeFile(QStringLiteral("onradio.dat"),
                  QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
        CodeplugBuffer buffer;
        if (LoadCodeplugBuffer(path, &buffer) != CodeplugLoad::Loaded)
            return 0;
        const auto* p = reinterpret_cast<const uint8_t*>(buffer.bytes.constData()) + buffer.signalNode + 24;
        return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
    }
    void passSecondScanAfterFailedMove(MesSystemDlg& dlg)
    {
        scan(dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(dlg));
        ASSERT_TRUE(dlg.SecondScanPending()) << banner(dlg).toStdString();
        scan(dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(dlg));
    }
    void enter(MesSystemDlg& dlg)
    {
        auto* barcode = child<QLineEdit>(dlg, MesSystemDlg::IDC_BARCODE);
        barcode->setFocus();
        QTest::keyClick(barcode, Qt::Key_Return);
        settled(dlg);
    }

    // In a termination child: the station modal over a main window, as the frame runs it, in the
    // program's loop until that ends. prepare sets the station up before it opens; act runs once it
    // is open.
    void runStationInTheProgramLoop(const std::function<void(MesSystemDlg&)>& prepare,
                                    const std::function<void(MesSystemDlg&)>& act)
    {
        QMainWindow main;
        main.show();
        QTimer::singleShot(0, &main, [&] {
            MesSystemDlg dlg(&main);
            dlg.RunIo().openRadio = [this]() -> std::unique_ptr<LinkTransport> {
                return std::make_unique<SimLinkTransport>(*m_sim);
            };
            dlg.RunIo().clock = &m_clock;
            if (prepare)
                prepare(dlg);
            QTimer::singleShot(0, &dlg, [&] { act(dlg); });
            dlg.exec();
        });
        RunProgramLoop();
    }

    // Where the close box finds the radio when its question opens.
    enum class Held { RestartWait, SecondScan, Report };
    // A termination signal from outside while the close box's question is open: the program ends
    // within seconds, having logged once what became of the radio (logged), and sends nothing more.
    void terminationWithTheCloseBoxQuestionOpen(Held held, const char* logged);
    // A termination signal from outside while a request of the station waits on a server that never
    // answers it, with a time-out of 30 s: the program ends within seconds.
    void terminationWithARequestUnanswered(const char* route);

    // Codeplug runs only, of a conventional radio (sub-type 4) whose configuration's own ID is 1.
    void conventionalCodeplug()
    {
        writeFile(QStringLiteral("cfg/Line1/mono.INI"),
                  "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
        useImage("VR615", 0x04, 1, 400, 470);
        m_image->m_signalDigital.radioId = 1;
        ASSERT_TRUE(m_image->SaveDataFile(m_dir.filePath(QStringLiteral("cfg/Line1/Data/Radio.dat"))));
        conventionalRadio();
    }
    void conventionalRadio(RadioSimFault fault = RadioSimFault::None)
    {
        newRadio();
        RadioSimConfig config;
        config.identity = RadioSim::MakeIdentity("VR615", "V1.23.105A", "HW-REV-00001500", 400, 470, 0x04);
        config.fault = fault;
        m_sim->setConfig(config);
    }
    void setCounter(const QString& value)
    {
        theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("radio_id"), value);
    }
    QString counterFile() const { return m_dir.filePath(QStringLiteral("system.ini")); }
    QString shownId(MesSystemDlg& dlg) { return child<QLineEdit>(dlg, MesSystemDlg::IDC_RADIO_ID)->text(); }
    // A radio run to its report; false when it did not pass.
    bool passes(MesSystemDlg& dlg, const char* code = "SN77000001")
    {
        scan(dlg, QLatin1String(code));
        return settled(dlg) && banner(dlg) == theUf.LoadLangString(MesHttpApi::kTextMovePassed);
    }

    QString m_testerIni;
    std::unique_ptr<RadioSim> m_sim;
    CountingClock m_clock;
};

// The simulated radio's link, with a watch on the codeplug's commit going out: atCommit runs as it
// is sent, and then the radio's answers are held while holdAnswers says so.
class CommitWatchLink : public LinkTransport {
public:
    explicit CommitWatchLink(RadioSim& sim) : m_sim(sim) {}
    int writeBlock(const uint8_t* block, size_t length) override
    {
        // A packet carrying the frame of END 0: frame start, command 0x0046, data byte 0.
        if (length > 17 && block[12] == 0x13 && block[13] == 0x00 && block[14] == 0x46 && block[17] == 0) {
            m_committed = true;
            if (atCommit)
                atCommit();
        }
        return m_sim.writeBlock(block, length);
    }
    int readBlock(uint8_t* buffer, size_t length) override
    {
        QElapsedTimer held;
        held.start();
        while (m_committed && holdAnswers && holdAnswers() && held.elapsed() < 15000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return m_sim.readBlock(buffer, length);
    }
    std::function<void()> atCommit;
    std::function<bool()> holdAnswers;

private:
    SimLinkTransport m_sim;
    bool m_committed = false;
};

void MesRun::terminationWithTheCloseBoxQuestionOpen(Held held, const char* logged)
{
    if (!InTerminationChild()) {
        ExpectTheSignalEndsTheChild();
        return;
    }
    // The child: the station modal over a main window, as the frame runs it, in the program's loop.
    const ScopedTerminationClose termination;
    const WarningLog log;
    HoldingClock clock;
    if (held == Held::Report) {
        m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
        s_server->SetScenario(scenario());
    }
    int movesAsked = -1, commitsAsked = -1;
    runStationInTheProgramLoop(
        [&](MesSystemDlg& dlg) {
            if (held == Held::RestartWait)
                clock.HoldRun(dlg.RunIo());
        },
        [&](MesSystemDlg& dlg) {
            ASSERT_TRUE(
                waitFor([&] { return child<QListWidget>(dlg, MesSystemDlg::IDC_ORDERS)->count() == 3; }));
            choose(dlg, 0);
            if (held == Held::RestartWait) {
                scan(dlg, QStringLiteral("SN77000001"));
                ASSERT_TRUE(waitFor([&] { return clock.holding.load(); }));
            } else if (held == Held::SecondScan) {
                scan(dlg, QStringLiteral("SN77000001"));
                ASSERT_TRUE(settled(dlg) && dlg.SecondScanPending());
            } else {
                passSecondScanAfterFailedMove(dlg);
                ASSERT_TRUE(dlg.MovePending());
            }
            movesAsked = lotCount("INTERFACE_LOTMOVE");
            commitsAsked = m_sim->commits();
            AnnounceOpenQuestion();
            dlg.windowHandle()->close(); // the title bar's close box
        });
    QStringList radio;
    for (const QString& line : log.Lines())
        if (line.contains(QLatin1String("SN77000001")))
            radio << line;
    std::printf("%s\n", radio.join('\n').toLocal8Bit().constData());
    EXPECT_EQ(radio.filter(QLatin1String(logged)).size(), 1) << radio.join('\n').toStdString();
    EXPECT_EQ(radio.size(), 1) << radio.join('\n').toStdString();
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), movesAsked) << "nothing is reported after the signal";
    EXPECT_EQ(m_sim->commits(), commitsAsked);
}

void MesRun::terminationWithARequestUnanswered(const char* route)
{
    if (!InTerminationChild()) {
        ExpectTheSignalEndsTheChild();
        return;
    }
    const ScopedTerminationClose termination;
    const WarningLog log;
    const bool move = QLatin1String(route) == QLatin1String("INTERFACE_LOTMOVE");
    const bool token = QLatin1String(route) == QLatin1String("/api/LotSn/GetToken");
    theUf.WriteIniString(QStringLiteral("mes_server"), QStringLiteral("timeout_ms"), QStringLiteral("30000"));
    if (move)
        writeFile(QStringLiteral("cfg/Line1/mono.INI"),
                  "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
    m_routes[QLatin1String(route)] = QJsonObject{{"silent", true}};
    s_server->SetScenario(scenario());
    // Says "asked" once the server has the request (the parent then sends the signal).
    QTimer asked;
    asked.setInterval(20);
    QObject::connect(&asked, &QTimer::timeout, [&] {
        for (const QJsonObject& request : s_server->Requests()) {
            if (request["path"].toString().startsWith(QLatin1String(route)) ||
                request["body"].toString().contains(QLatin1String(route))) {
                asked.stop();
                std::fputs("asked\n", stdout);
                std::fflush(stdout);
                return;
            }
        }
    });
    asked.start();
    runStationInTheProgramLoop({}, [&](MesSystemDlg& dlg) {
        if (token)
            return; // the station's first token request is the one that waits
        ASSERT_TRUE(waitFor([&] { return child<QListWidget>(dlg, MesSystemDlg::IDC_ORDERS)->count() == 3; }));
        choose(dlg, 0);
        if (QLatin1String(route) != QLatin1String("/api/InterFace/GetMoInfo/"))
            scan(dlg, QStringLiteral("SN77000001"));
    });
    const QString logged = log.Lines().join('\n');
    std::printf("%s\n", logged.toLocal8Bit().constData());
    if (move) {
        EXPECT_EQ(log.Lines().filter(QLatin1String("SN77000001")).size(), 1) << logged.toStdString();
        EXPECT_TRUE(logged.contains(QLatin1String("its answer was not awaited, the server may hold it")))
            << logged.toStdString();
    }
    EXPECT_EQ(m_sim->commits(), move ? 1 : 0);
}

} // namespace

TEST_F(MesRun, APassingRunIsReportedWithItsResultString)
{
    auto dlg = ready();
    const QString id = child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID)->text();
    passingRun(*dlg);
    EXPECT_EQ(m_sim->commits(), 1);
    EXPECT_EQ(m_sim->serialData(), MakeSerialData("SN77000001", EncodeEsn("123-045-000067")));
    EXPECT_EQ(m_sim->hardVersion(), std::vector<uint8_t>({'H', 'W', '-', '0', '0', '0', '0', '0', '0', '1',
                                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(m_sim->test().adjustFrame().size(), size_t(ADJUST_FRAME_SIZE));
    EXPECT_EQ(m_sim->download().records().size(), 3u) << "picture, strings, one voice group";
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_LAST_ID)->text(), id) << "the radio took the shown ID";
    EXPECT_NE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID)->text(), id) << "the next one is shown";
}

// The IDs are the loaded configuration's, counted on in the station's own image: the PDT number
// for PDT sub-types, with the signalling ID on its own rule under the DMR protocol; the main
// window's image is never written.
TEST_F(MesRun, RadioIdsFollowTheLoadedConfigurationAndNeverTheMainWindow)
{
    struct Case {
        const char* name;
        int subType;
        bool typeId; // the worker types 4321 through Modify
        const char* shownFirst;
        uint32_t onRadio;
        const char* shownNext;
    };
    const Case cases[] = {
        // A PDT sub-type under the DMR protocol: the nine-digit PDT number is shown and counted, the
        // radio's DMR ID counts on from the file's own.
        {"PDT sub-type, DMR protocol", 0x14, false, "80020200", 1234568, "80020201"},
        {"conventional", 0x04, true, "1234567", 4321, "4322"},
    };
    const QString codeplug = m_dir.filePath(QStringLiteral("cfg/Line1/Data/Radio.dat"));
    writeFile(QStringLiteral("cfg/Line1/mono.INI"),
              "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
    for (const Case& c : cases) {
        s_server->ClearRequests();
        // A station of its own: no ID given before.
        newCounter(QStringLiteral("123"));
        useImage("VR615", c.subType, 1, 400, 470);
        m_image->m_signalDigital.radioId = 1234567;
        m_image->m_signalDigital.protocol = PROTOCOL_DMR;
        m_image->m_pdtDialMode.DialMode = 0;
        m_image->m_pdtDialMode.BaseId = 80020200;
        ASSERT_TRUE(m_image->SaveDataFile(codeplug));
        m_image->m_signalDigital.radioId = 7; // the main window holds another image
        m_image->m_pdtDialMode.BaseId = 8;
        newRadio();
        RadioSimConfig config;
        config.identity =
            RadioSim::MakeIdentity("VR615", "V1.23.105A", "HW-REV-00001500", 400, 470, uint8_t(c.subType));
        m_sim->setConfig(config);

        auto dlg = ready();
        auto* id = child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID);
        EXPECT_EQ(id->text(), c.shownFirst) << c.name << ": the configuration's own ID";
        if (c.typeId) {
            auto* modify = child<QCheckBox>(*dlg, MesSystemDlg::IDC_MODIFY_ID);
            QTest::mouseClick(modify, Qt::LeftButton);
            id->setText(QStringLiteral("4321"));
            QTest::mouseClick(modify, Qt::LeftButton);
        }
        scan(*dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(*dlg));
        ASSERT_EQ(banner(*dlg), theUf.LoadLangString(MesHttpApi::kTextMovePassed)) << c.name;
        EXPECT_EQ(radioIdOnRadio(), c.onRadio) << c.name;
        EXPECT_EQ(id->text(), c.shownNext) << c.name;
        EXPECT_EQ(m_image->m_signalDigital.radioId, 7u) << c.name << ": the main window's image is untouched";
        EXPECT_EQ(m_image->m_pdtDialMode.BaseId, 8u) << c.name;
    }
}

TEST_F(MesRun, ARadioWithoutAPlanIsNotWritten)
{
    auto dlg = ready();
    passingRun(*dlg);
    const size_t commands = m_sim->commands().size();
    const int moves = lotCount("INTERFACE_LOTMOVE");
    struct Case {
        const char* data;
        int text;
        const char* plannedShown;
    };
    const Case cases[] = {
        {"{}", MesSystemDlg::kTextNoPlannedSerial, ""},
        {"{\"PSNInfo\":[{\"PSN\":\"SN77000002\"}]}", MesSystemDlg::kTextNoPlannedEsn, "SN77000002"},
    };
    for (const Case& c : cases) {
        m_routes["INTERFACE_LOTCHECK"] =
            MesJson(QJsonObject{{"resultcode", "1"}, {"data", QString::fromLatin1(c.data)}});
        s_server->SetScenario(scenario());
        scan(*dlg, QStringLiteral("SN77000002"));
        ASSERT_TRUE(settled(*dlg));
        EXPECT_EQ(banner(*dlg), theUf.LoadLangString(c.text)) << c.data;
        EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_PLANNED_SERIAL)->text(), c.plannedShown) << c.data;
        EXPECT_EQ(m_sim->commands().size(), commands) << c.data << ": the radio is not touched";
        EXPECT_FALSE(dlg->Busy());
    }
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), moves);
}

TEST_F(MesRun, AFailedMoveKeepsTheReportUntilTheServerTakesIt)
{
    m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
    s_server->SetScenario(scenario());
    auto dlg = ready();
    passSecondScanAfterFailedMove(*dlg);
    auto* barcode = child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE);
    const QString retry =
        theUf.LoadLangString(MesSystemDlg::kTextMoveRetry).arg(QStringLiteral("SN77000001"));
    EXPECT_TRUE(dlg->MovePending());
    EXPECT_EQ(banner(*dlg),
              retry + "\nThe final pass-station move failed: The production server answered HTTP 500.");
    EXPECT_EQ(barcode->text(), "SN77000001") << "the bar code stays with its radio";
    EXPECT_TRUE(barcode->isReadOnly());
    const QString value = lastLot("INTERFACE_LOTMOVE")["TestValue"].toString();
    EXPECT_TRUE(value.startsWith(QStringLiteral("Write_Freq:OK|"))) << value.toStdString();

    // A token failure on the way keeps it too; so does a worker who keeps the report.
    m_routes["/api/LotSn/GetToken"] = QJsonObject{{"raw", "x"}, {"status", 502}};
    s_server->SetScenario(scenario());
    enter(*dlg);
    EXPECT_TRUE(dlg->MovePending());
    EXPECT_EQ(banner(*dlg), retry + "\nGetting the token from the production server failed: The production "
                                    "server answered HTTP 502.");
    QString asked;
    dlg->confirm = [&](const QString& question) {
        asked = question;
        return false;
    };
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_CLEAR_BARCODE), Qt::LeftButton);
    EXPECT_EQ(asked, theUf.LoadLangString(MesSystemDlg::kTextMoveDiscard).arg(QStringLiteral("SN77000001")));
    EXPECT_TRUE(dlg->MovePending());
    EXPECT_EQ(barcode->text(), "SN77000001");

    // The server is back: Run sends the same report once more, and the station goes on.
    m_routes.remove(QStringLiteral("/api/LotSn/GetToken"));
    m_routes["INTERFACE_LOTMOVE"] = MesJson(QJsonObject{{"resultcode", "1"}});
    s_server->SetScenario(scenario());
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE), Qt::LeftButton);
    ASSERT_TRUE(settled(*dlg));
    EXPECT_FALSE(dlg->MovePending());
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(MesHttpApi::kTextMovePassed));
    EXPECT_TRUE(barcode->text().isEmpty());
    EXPECT_FALSE(barcode->isReadOnly());
    EXPECT_EQ(lastLot("INTERFACE_LOTMOVE")["TestValue"].toString(), value);
    EXPECT_EQ(lastLot("INTERFACE_LOTMOVE")["PrimaryScan"].toString(), "SN77000001");
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 2);
    EXPECT_EQ(m_sim->commits(), 1) << "one radio, written once";
}

// A report the server has not taken goes under the order and station of its run: choosing another
// order or station kind asks first, and a worker who keeps the report keeps the order.
TEST_F(MesRun, APendingReportKeepsItsOrderAndStation)
{
    m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
    s_server->SetScenario(scenario());
    auto dlg = ready();
    passSecondScanAfterFailedMove(*dlg);
    ASSERT_TRUE(dlg->MovePending());
    const QString question = theUf.LoadLangString(MesSystemDlg::kTextMoveDiscard).arg("SN77000001");
    QStringList asked;
    bool agree = false;
    dlg->confirm = [&](const QString& q) {
        asked << q;
        return agree;
    };
    const QJsonArray otherInfo{
        QJsonObject{{"SONO", "SO-99"}, {"MONO", "XY-3"}, {"FilePath", "\\\\srv\\Config\\Line1"}}};
    m_routes["/api/InterFace/GetMoInfo/"] = MesJson(answer(otherInfo));
    m_routes["INTERFACE_LOTMOVE"] = MesJson(QJsonObject{{"resultcode", "1"}});
    s_server->SetScenario(scenario());
    s_server->ClearRequests();

    choose(*dlg, 2);
    auto* station = child<QComboBox>(*dlg, MesSystemDlg::IDC_STATION);
    station->setCurrentIndex(0);
    EXPECT_EQ(asked, QStringList({question, question}));
    EXPECT_TRUE(s_server->Requests().isEmpty()) << "neither the order nor the list was fetched";
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_CURRENT)->text(), "MO-ABC-1");
    EXPECT_EQ(station->currentIndex(), 1) << "the station kind of the list stays";
    ASSERT_TRUE(dlg->MovePending());

    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE), Qt::LeftButton);
    ASSERT_TRUE(settled(*dlg));
    EXPECT_FALSE(dlg->MovePending());
    const QJsonObject move = lastLot("INTERFACE_LOTMOVE");
    EXPECT_EQ(move["SoMoNo"].toString(), "MO-ABC-1");
    EXPECT_EQ(move["OperationID"].toString(), "ST01");

    // Another radio's report, dropped when the worker agrees: the new order is then taken.
    m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
    s_server->SetScenario(scenario());
    passSecondScanAfterFailedMove(*dlg);
    ASSERT_TRUE(dlg->MovePending());
    agree = true;
    const WarningLog log;
    choose(*dlg, 2);
    EXPECT_FALSE(dlg->MovePending());
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_CURRENT)->text(), "XY-3");
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_SONO)->text(), "SO-99");
    EXPECT_TRUE(log.Lines().join('\n').contains("SN77000001")) << "the dropped report is logged";
}

// A run writes and reports by the station kind its order list was fetched for. While a radio runs,
// the station box cannot change (a change that reaches it goes back), nor can the order, its
// configuration, the radio ID or the verification switches: the next radio from that list still
// goes the packing way, with the server's serial and a second scan, reported under ST01.
TEST_F(MesRun, TheStationKindCannotChangeUnderARun)
{
    HoldingClock clock;
    auto dlg = ready();
    clock.HoldRun(dlg->RunIo());
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(waitFor([&] { return clock.holding.load(); }));
    std::vector<int> locked = {
        MesSystemDlg::IDC_STATION,   MesSystemDlg::IDC_GET_ORDERS, MesSystemDlg::IDC_ORDERS,
        MesSystemDlg::IDC_SELECT,    MesSystemDlg::IDC_GET_CONFIG, MesSystemDlg::IDC_GET_SAMPLE,
        MesSystemDlg::IDC_MODIFY_ID, MesSystemDlg::IDC_EXECUTE,    MesSystemDlg::IDC_LEAVE};
    locked.insert(locked.end(), MesSystemDlg::kVerifyIds.begin(), MesSystemDlg::kVerifyIds.end());
    for (int id : locked)
        EXPECT_FALSE(child<QWidget>(*dlg, id)->isEnabled()) << id;
    auto* station = child<QComboBox>(*dlg, MesSystemDlg::IDC_STATION);
    s_server->ClearRequests();
    station->setCurrentIndex(0);
    EXPECT_EQ(station->currentIndex(), 1) << "the box names the list's station kind";
    EXPECT_TRUE(s_server->Requests().isEmpty());

    clock.release = true;
    ASSERT_TRUE(settled(*dlg));
    ASSERT_TRUE(dlg->SecondScanPending()) << banner(*dlg).toStdString();
    EXPECT_FALSE(station->isEnabled()) << "locked until the second scan";
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    ASSERT_EQ(banner(*dlg), theUf.LoadLangString(MesHttpApi::kTextMovePassed));
    for (int id : locked)
        EXPECT_TRUE(child<QWidget>(*dlg, id)->isEnabled()) << id;

    newRadio();
    choose(*dlg, 0);
    scan(*dlg, QStringLiteral("BC-NEXT-0001"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(m_sim->serialData(), MakeSerialData("SN77000001", EncodeEsn("123-045-000067")))
        << "the server's serial, not the bar code";
    ASSERT_TRUE(dlg->SecondScanPending()) << banner(*dlg).toStdString();
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(station->currentIndex(), 1);
    EXPECT_EQ(lastLot("INTERFACE_LOTCHECK")["OperationID"].toString(), "ST01");
    EXPECT_EQ(lastLot("INTERFACE_LOTMOVE")["OperationID"].toString(), "ST01");
    EXPECT_EQ(lastLot("INTERFACE_LOTMOVE")["PrimaryScan"].toString(), "BC-NEXT-0001");

    // The sample read locks the station too; when the lock lifts with Modify ticked, Run stays off
    // while the radio ID is edited.
    auto* modify = child<QCheckBox>(*dlg, MesSystemDlg::IDC_MODIFY_ID);
    auto* execute = child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE);
    QTest::mouseClick(modify, Qt::LeftButton);
    ASSERT_TRUE(modify->isChecked());
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_SAMPLE), Qt::LeftButton);
    ASSERT_TRUE(settled(*dlg));
    EXPECT_TRUE(modify->isEnabled() && modify->isChecked());
    EXPECT_FALSE(execute->isEnabled()) << "Run with the radio ID being edited";
    QTest::mouseClick(modify, Qt::LeftButton);
    EXPECT_TRUE(execute->isEnabled());
}

// An order runs under the station kind of the list it was chosen from: a list refilled for another
// kind leaves no order chosen, and nothing runs until an order of the new list is chosen. A list
// refilled for the same kind keeps the order.
TEST_F(MesRun, AListOfAnotherStationKindDropsTheChosenOrder)
{
    auto dlg = ready();
    auto* current = child<QLineEdit>(*dlg, MesSystemDlg::IDC_CURRENT);
    auto* execute = child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE);
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_ORDERS), Qt::LeftButton);
    EXPECT_EQ(current->text(), "MO-ABC-1");
    EXPECT_TRUE(execute->isEnabled());

    child<QComboBox>(*dlg, MesSystemDlg::IDC_STATION)->setCurrentIndex(0);
    EXPECT_EQ(child<QListWidget>(*dlg, MesSystemDlg::IDC_ORDERS)->count(), 3);
    EXPECT_TRUE(current->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_SONO)->text().isEmpty());
    EXPECT_FALSE(execute->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE)->isEnabled());
    s_server->ClearRequests();
    scan(*dlg, QStringLiteral("SN77000001"));
    QTest::mouseClick(execute, Qt::LeftButton);
    EXPECT_FALSE(dlg->Busy());
    EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0);
    EXPECT_TRUE(m_sim->commands().empty());

    // An order of the assembly list runs the assembly way: the bar code is the serial, no second scan.
    choose(*dlg, 2);
    scan(*dlg, QStringLiteral("BC-ASM-0001"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_FALSE(dlg->SecondScanPending());
    EXPECT_EQ(lastLot("INTERFACE_LOTCHECK")["OperationID"].toString(), "AS23");
    EXPECT_EQ(m_sim->serialData(), MakeSerialData("BC-ASM-0001", EncodeEsn("123-045-000067")));
}

// At the second scan a mis-scan is cleared with Clear Bar Code; the run waits on for the right one.
TEST_F(MesRun, ClearBarCodeClearsAMisScanAtTheSecondScan)
{
    auto dlg = ready();
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    ASSERT_TRUE(dlg->SecondScanPending());
    auto* barcode = child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE);
    barcode->setText(QStringLiteral("SN7700"));
    child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_ORDERS)->setFocus();
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_CLEAR_BARCODE), Qt::LeftButton);
    EXPECT_TRUE(barcode->text().isEmpty());
    EXPECT_TRUE(barcode->hasFocus());
    EXPECT_TRUE(dlg->SecondScanPending());
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(MesHttpApi::kTextMovePassed));
}

// Two stations on one start folder would give one radio ID to two radios: a second station, in
// this process or another, is refused with a word and fetches nothing; the folder is free again
// once the holder has closed or ended.
TEST_F(MesRun, ASecondStationOnOneStartFolderIsRefused)
{
    const auto refused = [&](MesSystemDlg& dlg, qint64 holder) {
        EXPECT_EQ(banner(dlg), heldBy(holder));
        for (int id : {int(MesSystemDlg::IDC_GET_ORDERS), int(MesSystemDlg::IDC_STATION),
                       int(MesSystemDlg::IDC_GET_SAMPLE), int(MesSystemDlg::IDC_MODIFY_ID),
                       int(MesSystemDlg::IDC_BARCODE), int(MesSystemDlg::IDC_EXECUTE)})
            EXPECT_FALSE(child<QWidget>(dlg, id)->isEnabled()) << id;
    };
    auto first = ready();
    s_server->ClearRequests();
    {
        MesSystemDlg second;
        second.show();
        QCoreApplication::processEvents();
        refused(second, ::getpid());
        EXPECT_TRUE(second.close());
    }
    EXPECT_TRUE(s_server->Requests().isEmpty()) << "the second station fetched nothing";
    passingRun(*first);
    EXPECT_TRUE(first->close());
    first.reset();

    // Another process holds the folder until it ends.
    QProcess holder;
    holder.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import fcntl,sys,time\nf=open(sys.argv[1],'a')\nfcntl.flock(f,fcntl.LOCK_EX)\n"
                        "print('held',flush=True)\ntime.sleep(30)"),
         m_dir.filePath(QLatin1String(StationFolderLock::kFileName))});
    ASSERT_TRUE(holder.waitForReadyRead(kChildStateMs));
    {
        MesSystemDlg third;
        third.show();
        QCoreApplication::processEvents();
        refused(third, holder.processId());
    }
    holder.kill();
    holder.waitForFinished(5000);
    newRadio();
    auto fourth = ready();
    EXPECT_TRUE(child<QPushButton>(*fourth, MesSystemDlg::IDC_EXECUTE)->isEnabled());
}

// The close box asks before a report the server has not taken is dropped, and logs a dropped one;
// Esc never closes the station.
TEST_F(MesRun, TheCloseBoxAsksBeforeDroppingAPendingReport)
{
    m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
    s_server->SetScenario(scenario());
    auto dlg = ready();
    const QString given = child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID)->text();
    passSecondScanAfterFailedMove(*dlg);
    ASSERT_TRUE(dlg->MovePending());
    int asked = 0;
    bool agree = false;
    dlg->confirm = [&](const QString& question) {
        EXPECT_EQ(question, theUf.LoadLangString(MesSystemDlg::kTextMoveDiscard).arg("SN77000001"));
        ++asked;
        return agree;
    };
    const WarningLog log;
    EXPECT_FALSE(dlg->close());
    QTest::keyClick(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->MovePending());
    EXPECT_EQ(asked, 1);
    agree = true;
    EXPECT_TRUE(dlg->close());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(asked, 2);
    const QString logged = log.Lines().join('\n');
    EXPECT_TRUE(logged.contains("SN77000001") && logged.contains("Write_Freq:OK|")) << logged.toStdString();
    EXPECT_EQ(savedRadioId(), given) << "the ID the radio got is kept";
}

// The close box asks before a radio in its run is dropped, whether the run waits for the radio's
// restart after its voice prompts or for the second scan; a dropped radio is logged with its bar code
// and what it was given.
TEST_F(MesRun, TheCloseBoxAsksBeforeDroppingARadioInItsRun)
{
    for (const bool atSecondScan : {false, true}) {
        const char* const name = atSecondScan ? "second scan" : "restart wait";
        newRadio();
        HoldingClock clock;
        auto dlg = ready();
        if (!atSecondScan)
            clock.HoldRun(dlg->RunIo());
        scan(*dlg, QStringLiteral("SN77000001"));
        if (atSecondScan) {
            ASSERT_TRUE(settled(*dlg)) << name;
            ASSERT_TRUE(dlg->SecondScanPending()) << name;
        } else {
            ASSERT_TRUE(waitFor([&] { return clock.holding.load(); })) << name;
        }
        int asked = 0;
        bool agree = false;
        dlg->confirm = [&](const QString& question) {
            EXPECT_EQ(question, theUf.LoadLangString(MesSystemDlg::kTextRunDiscard).arg("SN77000001"))
                << name;
            ++asked;
            return agree;
        };
        const WarningLog log;
        EXPECT_FALSE(dlg->close()) << name;
        EXPECT_TRUE(dlg->isVisible()) << name;
        EXPECT_EQ(asked, 1) << name;
        EXPECT_EQ(dlg->WorkerRunning(), !atSecondScan) << name << ": No lets the run go on";
        EXPECT_FALSE(log.Lines().join('\n').contains("SN77000001")) << name << ": nothing dropped";
        agree = true;
        EXPECT_TRUE(dlg->close()) << name;
        EXPECT_FALSE(dlg->isVisible()) << name;
        EXPECT_EQ(asked, 2) << name;
        const QString logged = log.Lines().join('\n');
        EXPECT_TRUE(logged.contains("SN77000001") && logged.contains("Write_Freq:OK|") &&
                    logged.contains("Write_Voice:OK|"))
            << name << ": " << logged.toStdString();
        EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0) << name;
    }
}

TEST_F(MesRun, ATerminationSignalEndsTheProgramWithTheCloseBoxQuestionOpenInTheRestartWait)
{
    terminationWithTheCloseBoxQuestionOpen(Held::RestartWait, "was dropped unfinished and unreported");
}

TEST_F(MesRun, ATerminationSignalEndsTheProgramWithTheCloseBoxQuestionOpenAtTheSecondScan)
{
    terminationWithTheCloseBoxQuestionOpen(Held::SecondScan, "was dropped unfinished and unreported");
}

TEST_F(MesRun, ATerminationSignalEndsTheProgramWithTheCloseBoxQuestionOpenOnAnUnsentReport)
{
    terminationWithTheCloseBoxQuestionOpen(Held::Report,
                                           "was discarded unreported; the server refused it: HTTP 500");
}

// The ID a radio got is stored when it gets it: neither the close box nor a termination signal in
// the middle of a run makes the next session offer it again.
TEST_F(MesRun, TheLastRadioIdIsKeptWhenItIsGiven)
{
    auto dlg = ready();
    auto* id = child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID);
    const QString first = id->text();
    passingRun(*dlg);
    EXPECT_EQ(savedRadioId(), first) << "stored as the radio got it";
    const QString second = id->text();
    ASSERT_NE(second, first);
    EXPECT_TRUE(dlg->close());
    dlg.reset();

    newRadio();
    auto again = ready();
    id = child<QLineEdit>(*again, MesSystemDlg::IDC_RADIO_ID);
    EXPECT_EQ(id->text(), second) << "after the close box";
    HoldingClock clock;
    clock.HoldRun(again->RunIo());
    int asked = 0;
    again->confirm = [&](const QString&) {
        ++asked;
        return false;
    };
    scan(*again, QStringLiteral("SN77000002"));
    ASSERT_TRUE(waitFor([&] { return clock.holding.load(); }));
    EXPECT_EQ(savedRadioId(), second);
    const QString third = id->text();
    {
        const ScopedTerminationClose termination;
        const WarningLog log;
        ::raise(SIGTERM);
        EXPECT_TRUE(waitFor([&] { return !again->isVisible(); }));
        EXPECT_EQ(asked, 0) << "a termination signal closes without asking";
        EXPECT_TRUE(log.Lines().join('\n').contains("SN77000002"));
    }
    again.reset();

    newRadio();
    auto restarted = ready();
    EXPECT_EQ(child<QLineEdit>(*restarted, MesSystemDlg::IDC_RADIO_ID)->text(), third)
        << "after a termination signal";
}

// A termination signal while a request of the station is out closes the station at once, and the
// log says what became of the report: a move that was out is not called unsent, and its answer is
// logged; a report whose token was still awaited is discarded unsent and stays so; a radio whose
// pass-station check was out is not written.
TEST_F(MesRun, ATerminationSignalWithARequestOutLogsWhatBecameOfTheReport)
{
    const QJsonObject token{{"resultcode", "1"}, {"timestemp", "1"}, {"data", "{\"signToken\":\"T1\"}"}};
    struct Case {
        const char* name;
        const char* route; // the request out when the signal comes
        QJsonObject answer;
        const char* logged;
        int moves;             // moves sent from the signal on
        bool timesOut = false; // the answer comes after the request's time-out, within the close's wait
    };
    const Case cases[] = {
        {"move out", "INTERFACE_LOTMOVE", MesJson(QJsonObject{{"resultcode", "1"}}), "the server took it", 1},
        {"move out, failed", "INTERFACE_LOTMOVE", QJsonObject{{"raw", "down"}, {"status", 500}},
         "it is not sent again", 1},
        {"move out, timed out", "INTERFACE_LOTMOVE", MesJson(QJsonObject{{"resultcode", "1"}}),
         "went out as the station closed and its answer was lost (No answer from", 1, true},
        {"token out", "/api/LotSn/GetToken", MesJson(token), "the server refused it: HTTP 500", 0},
        {"check out", "INTERFACE_LOTCHECK", m_routes["INTERFACE_LOTCHECK"].toObject(), nullptr, 0},
    };
    // A run of the codeplug alone: it ends as passed at once.
    writeFile(QStringLiteral("cfg/Line1/mono.INI"),
              "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
    for (const Case& c : cases) {
        const bool retry = QLatin1String(c.route) == QLatin1String("/api/LotSn/GetToken");
        const bool check = QLatin1String(c.route) == QLatin1String("INTERFACE_LOTCHECK");
        newRadio();
        m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
        s_server->SetScenario(scenario());
        theUf.WriteIniString(QStringLiteral("mes_server"), QStringLiteral("timeout_ms"),
                             c.timesOut ? QStringLiteral("500") : QString());
        auto dlg = ready();
        if (retry) {
            scan(*dlg, QStringLiteral("SN77000001"));
            ASSERT_TRUE(settled(*dlg)) << c.name;
            ASSERT_TRUE(dlg->MovePending()) << c.name;
        }
        QJsonObject routes = m_routes;
        QJsonObject answer = c.answer;
        answer["delay"] = 1.0;
        if (retry)
            routes["INTERFACE_LOTMOVE"] = MesJson(QJsonObject{{"resultcode", "1"}});
        routes[QLatin1String(c.route)] = answer;
        s_server->SetScenario({{"key", kKey}, {"token", "T1"}, {"routes", routes}});
        s_server->ClearRequests();

        const ScopedTerminationClose termination;
        const WarningLog log;
        QTimer signal;
        signal.setInterval(20);
        QObject::connect(&signal, &QTimer::timeout, [&] {
            for (const QJsonObject& request : s_server->Requests()) {
                if (request["path"].toString().startsWith(QLatin1String(c.route)) ||
                    request["body"].toString().contains(QLatin1String(c.route))) {
                    signal.stop();
                    ::raise(SIGTERM);
                    return;
                }
            }
        });
        signal.start();
        if (retry)
            QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE), Qt::LeftButton);
        else
            scan(*dlg, QStringLiteral("SN77000001"));
        EXPECT_TRUE(waitFor([&] { return !dlg->isVisible() && !signal.isActive(); })) << c.name;
        // Within the termination watchdog's time: a line that never comes fails here.
        if (c.logged)
            waitFor([&] { return log.Lines().join('\n').contains(QLatin1String(c.logged)); }, 5000);
        if (check) {
            EXPECT_FALSE(waitFor([&] { return !m_sim->commands().empty(); }, 1000))
                << c.name << ": no radio is written after the station closed";
        }
        const QString logged = log.Lines().join('\n');
        EXPECT_FALSE(!retry && logged.contains(QLatin1String("discarded unsent")))
            << c.name << ": " << logged.toStdString();
        if (c.logged) {
            EXPECT_TRUE(logged.contains(QLatin1String(c.logged)) &&
                        logged.contains(QLatin1String("SN77000001")))
                << c.name << ": " << logged.toStdString();
        }
        if (c.timesOut)
            EXPECT_FALSE(logged.contains(QLatin1String("not sent again")))
                << c.name << ": " << logged.toStdString();
        EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), c.moves) << c.name;
        EXPECT_FALSE(dlg->WorkerRunning()) << c.name;
    }
}

// A pass-station move whose answer went wrong (none, no status line, or bytes that are no HTTP) went
// out once: the station says it failed and that the server may hold it, keeps the report, and Run
// sends it once more.
TEST_F(MesRun, AMoveWhoseAnswerWentWrongWentOutOnce)
{
    const QString notHttp = theUf.LoadLangString(MesHttpApi::kTextHttpNotHttp)
                                .arg(QStringLiteral("127.0.0.1"))
                                .arg(s_server->Port());
    const std::pair<const char*, QJsonObject> faults[] = {
        {"closed after reading", QJsonObject{{"close", true}}},
        {"no status line", QJsonObject{{"nohttp", "hello\r\n\r\n"}}},
        {"garbage", QJsonObject{{"garbage", 300}}},
    };
    for (const auto& [name, answer] : faults) {
        m_routes["INTERFACE_LOTMOVE"] = answer;
        s_server->SetScenario(scenario());
        s_server->ClearRequests();
        newRadio();
        auto dlg = ready();
        passSecondScanAfterFailedMove(*dlg);
        EXPECT_TRUE(dlg->MovePending()) << name;
        EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 1) << name;
        EXPECT_TRUE(banner(*dlg).endsWith(QLatin1Char('\n') +
                                          theUf.LoadLangString(MesHttpApi::kTextMoveFailedBy).arg(notHttp)))
            << name << ": " << banner(*dlg).toStdString();
        // The operator is told to check on the server before Run sends it again, also after a move
        // the server refused later.
        const QString mayHold =
            theUf.LoadLangString(MesSystemDlg::kTextMoveRetryLost).arg(QStringLiteral("SN77000001"));
        EXPECT_TRUE(banner(*dlg).startsWith(mayHold + QLatin1Char('\n')))
            << name << ": " << banner(*dlg).toStdString();
        m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
        s_server->SetScenario(scenario());
        QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE), Qt::LeftButton);
        ASSERT_TRUE(settled(*dlg)) << name;
        EXPECT_TRUE(banner(*dlg).startsWith(mayHold + QLatin1Char('\n')))
            << name << ": " << banner(*dlg).toStdString();

        m_routes["INTERFACE_LOTMOVE"] = MesJson(QJsonObject{{"resultcode", "1"}});
        s_server->SetScenario(scenario());
        QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE), Qt::LeftButton);
        ASSERT_TRUE(settled(*dlg)) << name;
        EXPECT_FALSE(dlg->MovePending()) << name;
        EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 3) << name;
        EXPECT_EQ(m_sim->commits(), 1) << name;
    }
}

// The banner shows whole lines only: a long server message on a failed move is cut with an ellipsis
// after the station's own call to report again, which stays whole and first; a text without spaces
// shows its start.
TEST_F(MesRun, TheBannerShowsWholeLinesWithTheStationsCallFirst)
{
    QString serverMessage;
    while (serverMessage.size() < 300)
        serverMessage += QStringLiteral("The work order is closed for this line. ");
    m_routes["INTERFACE_LOTMOVE"] = MesJson(QJsonObject{{"resultcode", "0"}, {"msg", serverMessage}});
    s_server->SetScenario(scenario());
    auto dlg = ready();
    passSecondScanAfterFailedMove(*dlg);
    ASSERT_TRUE(dlg->MovePending());
    auto* label = child<CXLabel>(*dlg, MesSystemDlg::IDC_RESULT);
    const QRect area = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const auto wholeLinesOnly = [&](const QStringList& lines) {
        EXPECT_LE(lines.size() * metrics.lineSpacing(), area.height());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), area.width()) << line.toStdString();
        // Nothing is drawn in the rows below the last whole line.
        const QImage shot = label->grab().toImage();
        const QRgb back = shot.pixel(0, shot.height() - 1);
        int inked = 0;
        for (int y = area.bottom() - 2; y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                inked += shot.pixel(x, y) != back;
        EXPECT_EQ(inked, 0) << "a line cut through its glyphs";
    };
    const QString call = theUf.LoadLangString(MesSystemDlg::kTextMoveRetry).arg(QStringLiteral("SN77000001"));
    QStringList lines = label->ShownLines();
    wholeLinesOnly(lines);
    EXPECT_TRUE(lines.join(QLatin1Char(' ')).startsWith(call)) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.join('|').toStdString();
    EXPECT_EQ(label->toolTip(), call + QLatin1Char('\n') + serverMessage.trimmed());

    const QString unbreakable = QStringLiteral("START") + QString(300, u'W');
    dlg->ShowResult(MesSystemDlg::kFailed, unbreakable);
    lines = label->ShownLines();
    wholeLinesOnly(lines);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("STARTW"))) << lines.join('|').toStdString();
}

// A discarded report is logged as what its moves came to: never sent, refused by the server (sent
// but not taken), or sent whole with its answer lost, after which the server may hold it whatever
// a later move comes to. Each radio's report starts afresh.
TEST_F(MesRun, ADiscardedReportSaysWhatBecameOfItsMoves)
{
    const QJsonObject lost{{"close", true}};
    const QJsonObject refused{{"raw", "down"}, {"status", 500}};
    const QJsonObject taken = MesJson(QJsonObject{{"resultcode", "1"}});
    const char* const mayHold = "its answer was lost, the server may hold it";
    struct Case {
        const char* name;
        std::vector<QJsonObject> earlier; // the moves of the report of a radio before, the last taken
        std::vector<QJsonObject> moves;   // at the run's end, then one for each Run
        bool tokenFailsFirst;             // the first move never goes out
        const char* logged;
        const char* notLogged;
    };
    const Case cases[] = {
        {"closed after reading", {}, {lost}, false, mayHold, "unsent"},
        {"garbage", {}, {QJsonObject{{"garbage", 300}}}, false, mayHold, "unsent"},
        {"unreadable HTTP 200", {}, {QJsonObject{{"raw", "<html>"}}}, false, mayHold, "unsent"},
        {"HTTP 500",
         {},
         {refused},
         false,
         "was discarded unreported; the server refused it: HTTP 500",
         "unsent"},
        {"refused with a reason",
         {},
         {MesJson(QJsonObject{{"resultcode", "0"}, {"msg", "已过站"}})},
         false,
         "the server refused it: resultcode 0: 已过站",
         "may hold"},
        {"lost, then HTTP 500", {}, {lost, refused}, false, mayHold, "refused"},
        {"never sent", {}, {refused}, true, "was discarded unsent", "refused"},
        {"an earlier radio's answer lost",
         {lost, taken},
         {refused},
         false,
         "the server refused it: HTTP 500",
         "may hold"},
    };
    writeFile(QStringLiteral("cfg/Line1/mono.INI"),
              "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
    for (const Case& c : cases) {
        m_routes.remove(QStringLiteral("/api/LotSn/GetToken"));
        s_server->SetScenario(scenario());
        newRadio();
        auto dlg = ready();
        // A radio through its run and its report's moves; the first with the run's end.
        const auto report = [&](const QString& code, const std::vector<QJsonObject>& moves) {
            for (size_t i = 0; i < moves.size(); ++i) {
                m_routes["INTERFACE_LOTMOVE"] = moves[i];
                s_server->SetScenario(scenario());
                if (i == 0)
                    scan(*dlg, code);
                else
                    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE), Qt::LeftButton);
                ASSERT_TRUE(settled(*dlg)) << c.name;
            }
        };
        report(QStringLiteral("SN77000000"), c.earlier);
        ASSERT_FALSE(dlg->MovePending()) << c.name;
        bool failToken = c.tokenFailsFirst;
        dlg->RunIo().radioPresent = [&] {
            // The radio is written: the report's token then fails.
            if (std::exchange(failToken, false)) {
                m_routes["/api/LotSn/GetToken"] = QJsonObject{{"raw", "x"}, {"status", 502}};
                s_server->SetScenario(scenario());
            }
            return true;
        };
        report(QStringLiteral("SN77000001"), c.moves);
        ASSERT_TRUE(dlg->MovePending()) << c.name;
        QString asked;
        dlg->confirm = [&](const QString& question) {
            asked = question;
            return true;
        };
        const WarningLog log;
        QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_CLEAR_BARCODE), Qt::LeftButton);
        EXPECT_FALSE(dlg->MovePending()) << c.name;
        // A report whose answer was lost is not called unreported in the question either.
        const int question =
            c.logged == mayHold ? MesSystemDlg::kTextMoveDiscardLost : MesSystemDlg::kTextMoveDiscard;
        EXPECT_EQ(asked.toStdString(),
                  theUf.LoadLangString(question).arg(QStringLiteral("SN77000001")).toStdString())
            << c.name;
        const QString logged = log.Lines().join('\n');
        EXPECT_TRUE(logged.contains(QString::fromUtf8(c.logged)) &&
                    logged.contains(QLatin1String("SN77000001")))
            << c.name << ": " << logged.toStdString();
        EXPECT_FALSE(logged.contains(QLatin1String(c.notLogged))) << c.name << ": " << logged.toStdString();
    }
}

// A report the worker discarded leaves nothing behind: no call to report it, no bar code, and Run
// does not program that radio again under the order chosen next.
TEST_F(MesRun, ADiscardedReportLeavesNothingToRunAgain)
{
    m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
    s_server->SetScenario(scenario());
    auto dlg = ready();
    passSecondScanAfterFailedMove(*dlg);
    ASSERT_TRUE(dlg->MovePending());
    dlg->confirm = [](const QString&) { return true; };
    choose(*dlg, 2);
    EXPECT_FALSE(dlg->MovePending());
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_CURRENT)->text(), "XY-3");
    EXPECT_FALSE(banner(*dlg).contains(QStringLiteral("SN77000001"))) << banner(*dlg).toStdString();
    auto* barcode = child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE);
    EXPECT_TRUE(barcode->text().isEmpty());
    EXPECT_FALSE(barcode->isReadOnly());

    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE), Qt::LeftButton);
    settled(*dlg);
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(kTextEmptyBarcode));
    EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 1);
    EXPECT_EQ(m_sim->commits(), 1) << "the radio is not written again";
}

// The box starts after the last ID given when the configuration's own is not above it, on a new
// order's configuration and on a new opening of the station alike.
TEST_F(MesRun, RadioIdsGoOnAfterTheLastOneGiven)
{
    auto dlg = ready();
    auto* id = child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID);
    auto* last = child<QLineEdit>(*dlg, MesSystemDlg::IDC_LAST_ID);
    const QString fileId = id->text();
    passingRun(*dlg);
    ASSERT_EQ(last->text(), fileId);
    const QString next = id->text();
    ASSERT_NE(next, fileId);
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_CONFIG), Qt::LeftButton);
    EXPECT_EQ(id->text(), next) << "Get Config again";
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_LEAVE), Qt::LeftButton);
    ASSERT_EQ(savedRadioId(), fileId);
    auto again = ready();
    EXPECT_EQ(child<QLineEdit>(*again, MesSystemDlg::IDC_RADIO_ID)->text(), next) << "a new opening";

    // A configuration whose own ID lies above the last one starts from its own.
    theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("radio_id"), QStringLiteral("1"));
    QTest::mouseClick(child<QPushButton>(*again, MesSystemDlg::IDC_GET_CONFIG), Qt::LeftButton);
    EXPECT_EQ(child<QLineEdit>(*again, MesSystemDlg::IDC_RADIO_ID)->text(), fileId);
}

// A voice prompt that is a named pipe is refused at once, naming it; the station stays usable.
TEST_F(MesRun, AVoicePromptThatIsAPipeIsRefusedAtOnce)
{
    const QString wav = m_dir.filePath(QStringLiteral("cfg/Line1/v.wav"));
    QFile::remove(wav);
    ASSERT_EQ(::mkfifo(QFile::encodeName(wav).constData(), 0600), 0);
    auto dlg = ready();
    {
        // A reader stuck on the pipe is let go after a while, so that a fault fails and never hangs.
        const PipeRescue rescue(wav, std::chrono::milliseconds(8000));
        QElapsedTimer timer;
        timer.start();
        scan(*dlg, QStringLiteral("SN77000001"));
        EXPECT_TRUE(settled(*dlg));
        EXPECT_LT(timer.elapsed(), 5000);
    }
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(kTextVoiceFailed) + '\n' +
                                theUf.LoadLangString(kTextVoiceWaveBad).arg(wav));
    EXPECT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_LEAVE)->isEnabled());
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);
}

// Closing the station never waits on a step that does not end: the worker is let go, with what it
// works on, and reports to nobody.
TEST_F(MesRun, ClosingNeverWaitsOnABlockedStep)
{
    auto dlg = ready();
    std::mutex lock;
    std::condition_variable wake;
    bool released = false, returned = false;
    auto release = [&] {
        const std::lock_guard<std::mutex> hold(lock);
        released = true;
        wake.notify_all();
    };
    dlg->RunIo().openRadio = [&]() -> std::unique_ptr<LinkTransport> {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait_for(hold, std::chrono::seconds(8), [&] { return released; });
        returned = true;
        return nullptr;
    };
    // A fault waits for the opener's own end and then fails, never hangs.
    std::thread deadline([&] {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait_for(hold, std::chrono::seconds(7), [&] { return released; });
        released = true;
        wake.notify_all();
    });
    scan(*dlg, QStringLiteral("SN77000001"));
    EXPECT_TRUE(dlg->WorkerRunning());
    dlg->confirm = [](const QString&) { return true; };
    QElapsedTimer timer;
    timer.start();
    const WarningLog log;
    dlg->close();
    EXPECT_LT(timer.elapsed(), MesSystemDlg::kStopWaitMs + 2000);
    EXPECT_FALSE(dlg->WorkerRunning());
    EXPECT_FALSE(dlg->Busy());
    dlg.reset();
    {
        // The worker let go may still give a radio its ID: the counter stays held until it ends.
        MesSystemDlg second;
        second.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(banner(second), heldBy(::getpid()));
    }
    release();
    deadline.join();
    EXPECT_TRUE(waitFor([&] {
        const std::lock_guard<std::mutex> hold(lock);
        return returned;
    }));
    QTest::qWait(200); // the worker ends, its banner going nowhere
    EXPECT_TRUE(log.Lines().join('\n').contains("left to end on its own"));
    EXPECT_TRUE(waitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return StationFolderLock().Take(g_strStartDir);
    })) << "free once the worker has ended";
}

TEST_F(MesRun, ARadioInItsOwnProcessOverAUnixSocket)
{
    const QString socket = m_dir.filePath(QStringLiteral("r.sock"));
    QProcess sim;
    sim.start(TestTool("radiosim"),
              {QStringLiteral("--socket"), socket, QStringLiteral("--string-capacity"), QStringLiteral("2")});
    ASSERT_TRUE(sim.waitForReadyRead(kChildStateMs)) << "radiosim did not start";
    qputenv(RADIO_ENV_VARIABLE, "unix:" + QFile::encodeName(socket));
    auto dlg = ready();
    dlg->RunIo().openRadio = nullptr;
    passingRun(*dlg);
    sim.terminate();
    sim.waitForFinished(5000);
}

TEST_F(MesRun, FailuresEndTheRunUnreported)
{
    auto dlg = ready();
    // A second scan of another code: failed, the edit emptied, nothing reported.
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    ASSERT_TRUE(dlg->SecondScanPending());
    scan(*dlg, QStringLiteral("SN77000002"));
    EXPECT_FALSE(dlg->Busy());
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(kTextScanDiffersRead));
    EXPECT_TRUE(child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE)->text().isEmpty());
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);

    // A station of its own for each test program run (one station on a start folder at a time),
    // taken to the run's end through both scans.
    const auto testProgramRun = [&] {
        dlg.reset();
        dlg = ready();
        for (int scans = 0; scans < 2; ++scans) {
            scan(*dlg, QStringLiteral("SN77000001"));
            if (!settled(*dlg))
                return false;
        }
        return true;
    };
    // The test program answers "Pass": failed.
    writeTester("Pass", "V1");
    ASSERT_TRUE(testProgramRun());
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(kTextTestFailed));
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);
    EXPECT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled());

    // A result file that cannot be emptied of an earlier verdict: the test program is not started.
    writeTester("pass", "V1");
    const QString unwritable = m_dir.filePath(QStringLiteral("gone/Config.ini"));
    theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("test_config"), unwritable);
    ASSERT_TRUE(testProgramRun());
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(kTextTestResultUnwritable).arg(unwritable));
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);

    // A result file put in place holding a verdict older than the test: not taken.
    theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("test_config"), m_testerIni);
    theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("test_program"),
                         QStandardPaths::findExecutable(QStringLiteral("sh")) +
                             QStringLiteral(" -c \"printf '[Result]\\nTestResult=pass\\n' > old.ini; "
                                            "touch -d 2001-01-01 old.ini; mv old.ini Config.ini\""));
    ASSERT_TRUE(testProgramRun());
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(kTextTestResultEarlier).arg(m_testerIni));
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);
}

TEST_F(MesRun, ClosingMidRunStopsTheRadioAndWaitsForTheWorker)
{
    auto dlg = ready();
    RealStationClock wall;
    dlg->RunIo().clock = &wall; // the run waits in earnest for the restart
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(waitFor([&] { return m_sim->commits() == 1; }));
    EXPECT_TRUE(dlg->WorkerRunning());
    dlg->confirm = [](const QString&) { return true; };
    QElapsedTimer timer;
    timer.start();
    dlg->close();
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(dlg->WorkerRunning());
    EXPECT_FALSE(dlg->Busy());
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);
}

TEST_F(MesRun, SampleReadFillsTheSampleBoxes)
{
    QFile codeplug(m_dir.filePath(QStringLiteral("cfg/Line1/Data/Radio.dat")));
    ASSERT_TRUE(codeplug.open(QIODevice::ReadOnly));
    const QByteArray bytes = codeplug.readAll();
    m_sim->setImage(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto dlg = ready();
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_SAMPLE), Qt::LeftButton);
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(child<QLineEdit>(*dlg, 1042)->text(), "VR615");
    EXPECT_EQ(child<QLineEdit>(*dlg, 1051)->text(), "400-470 MHz");
    EXPECT_EQ(child<QLineEdit>(*dlg, 1086)->text(), "HW-REV-00001500");
    EXPECT_EQ(child<QLineEdit>(*dlg, 1113)->text(), "") << "no ESN written yet";
    EXPECT_EQ(child<QLineEdit>(*dlg, 1115)->text(), "Small Flash");
    EXPECT_TRUE(child<QPushButton>(*dlg, MesSystemDlg::IDC_EXECUTE)->isEnabled());
}

TEST_F(MesRun, Screenshots)
{
    const QString dir = qEnvironmentVariable("OLVY_STATION_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "OLVY_STATION_SHOTS not set";
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        newRadio();
        auto dlg = ready();
        const QString prefix = dir + (base == 200000 ? "/en-" : "/zh-");
        scan(*dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(*dlg));
        dlg->grab().save(prefix + "MesRun-second-scan.png");
        scan(*dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(*dlg));
        EXPECT_LE(dlg->width(), 1280);
        EXPECT_LE(dlg->height(), 800);
        dlg->grab().save(prefix + "MesRun-passed.png");
    }
}

TEST_F(MesRun, ATerminationSignalEndsTheProgramWithTheTokenRequestUnanswered)
{
    terminationWithARequestUnanswered("/api/LotSn/GetToken");
}

TEST_F(MesRun, ATerminationSignalEndsTheProgramWithTheOrderInformationUnanswered)
{
    terminationWithARequestUnanswered("/api/InterFace/GetMoInfo/");
}

TEST_F(MesRun, ATerminationSignalEndsTheProgramWithThePassStationCheckUnanswered)
{
    terminationWithARequestUnanswered("INTERFACE_LOTCHECK");
}

// The move's answer is awaited a short while only: the log says the server may hold the report.
TEST_F(MesRun, ATerminationSignalEndsTheProgramWithThePassStationMoveUnanswered)
{
    terminationWithARequestUnanswered("INTERFACE_LOTMOVE");
}

// One start folder keeps one radio-ID counter, which only the station that holds the folder
// writes: a refused second station writes nothing when it leaves, in whichever order the two leave.
TEST_F(MesRun, OnlyTheStationHoldingTheFolderWritesTheRadioIdCounter)
{
    writeFile(QStringLiteral("cfg/Line1/mono.INI"),
              "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
    for (const bool refusedLeavesFirst : {true, false}) {
        const char* const name =
            refusedLeavesFirst ? "the refused station leaves first" : "the holder leaves first";
        newCounter(QStringLiteral("41"));
        auto holder = ready();
        MesSystemDlg refused;
        refused.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(banner(refused), heldBy(::getpid())) << name;
        EXPECT_EQ(child<QLineEdit>(refused, MesSystemDlg::IDC_LAST_ID)->text(), "41") << name;
        auto* id = child<QLineEdit>(*holder, MesSystemDlg::IDC_RADIO_ID);
        QString given;
        for (const char* code : {"SN77000001", "SN77000002"}) {
            newRadio();
            given = id->text();
            scan(*holder, QLatin1String(code));
            ASSERT_TRUE(settled(*holder)) << name;
            ASSERT_EQ(banner(*holder), theUf.LoadLangString(MesHttpApi::kTextMovePassed)) << name;
        }
        ASSERT_EQ(savedRadioId(), given) << name;
        const QString next = id->text();
        auto leave = [](MesSystemDlg& dlg) {
            QTest::mouseClick(child<QPushButton>(dlg, MesSystemDlg::IDC_LEAVE), Qt::LeftButton);
            EXPECT_FALSE(dlg.isVisible());
        };
        if (refusedLeavesFirst) {
            leave(refused);
            leave(*holder);
        } else {
            leave(*holder);
            leave(refused);
        }
        EXPECT_EQ(savedRadioId(), given) << name;
        holder.reset();
        auto again = ready();
        EXPECT_EQ(child<QLineEdit>(*again, MesSystemDlg::IDC_RADIO_ID)->text(), next) << name;
    }
}

// A radio whose commit went out but whose answer was lost may hold its ID: the ID is stored as
// given and logged, and the next radio gets the next one.
TEST_F(MesRun, ACommitWhoseAnswerWasLostSpendsItsRadioId)
{
    writeFile(QStringLiteral("cfg/Line1/mono.INI"),
              "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
    useImage("VR615", 0x04, 1, 400, 470);
    ASSERT_TRUE(m_image->SaveDataFile(m_dir.filePath(QStringLiteral("cfg/Line1/Data/Radio.dat"))));
    RadioSimConfig config;
    config.identity = RadioSim::MakeIdentity("VR615", "V1.23.105A", "HW-REV-00001500", 400, 470, 0x04);
    config.fault = RadioSimFault::LoseCommitAnswer;
    m_sim->setConfig(config);
    auto dlg = ready();
    auto* id = child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID);
    const QString first = id->text();
    const WarningLog log;
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(banner(*dlg), theUf.LoadLangString(232));
    EXPECT_EQ(m_sim->commits(), 1);
    EXPECT_EQ(QString::number(radioIdOnRadio()), first) << "the radio took the ID";
    EXPECT_EQ(savedRadioId(), first);
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_LAST_ID)->text(), first);
    const QString second = id->text();
    EXPECT_NE(second, first);
    EXPECT_TRUE(log.Lines().join('\n').contains(QStringLiteral("SN77000001 went out and its answer was lost; "
                                                               "the radio may hold radio ID %1")
                                                    .arg(first)))
        << log.Lines().join('\n').toStdString();
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0) << "a failed run is not reported";

    newRadio();
    config.fault = RadioSimFault::None;
    m_sim->setConfig(config);
    scan(*dlg, QStringLiteral("SN77000002"));
    ASSERT_TRUE(settled(*dlg));
    ASSERT_EQ(banner(*dlg), theUf.LoadLangString(MesHttpApi::kTextMovePassed));
    EXPECT_EQ(QString::number(radioIdOnRadio()), second);
}

// Clear Bar Code clears the edit at every wait of a run (the restart wait, the test program's run),
// and the run goes on with the code it started with.
TEST_F(MesRun, ClearBarCodeClearsTheEditWhileTheRunWaits)
{
    const QString sh = QStandardPaths::findExecutable(QStringLiteral("sh"));
    for (const bool testProgram : {false, true}) {
        const char* const name = testProgram ? "test program" : "restart wait";
        newRadio();
        theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("test_program"),
                             sh + QStringLiteral(" -c \"sleep 30\""));
        HoldingClock clock;
        auto dlg = ready();
        if (testProgram) {
            scan(*dlg, QStringLiteral("SN77000001"));
            ASSERT_TRUE(settled(*dlg) && dlg->SecondScanPending()) << name;
            scan(*dlg, QStringLiteral("SN77000001"));
        } else {
            clock.HoldRun(dlg->RunIo());
            scan(*dlg, QStringLiteral("SN77000001"));
            ASSERT_TRUE(waitFor([&] { return clock.holding.load(); })) << name;
        }
        ASSERT_TRUE(dlg->WorkerRunning()) << name;
        auto* barcode = child<QLineEdit>(*dlg, MesSystemDlg::IDC_BARCODE);
        barcode->setText(QStringLiteral("MIS-SCAN"));
        child<QPushButton>(*dlg, MesSystemDlg::IDC_GET_ORDERS)->setFocus();
        auto* clear = child<QPushButton>(*dlg, MesSystemDlg::IDC_CLEAR_BARCODE);
        ASSERT_TRUE(clear->isEnabled()) << name;
        QTest::mouseClick(clear, Qt::LeftButton);
        EXPECT_TRUE(barcode->text().isEmpty()) << name;
        EXPECT_TRUE(barcode->hasFocus()) << name;
        EXPECT_TRUE(dlg->WorkerRunning()) << name << ": the run waits on";
        dlg->confirm = [](const QString&) { return true; };
        dlg->close();
    }
}

// A termination signal while the station asks whether to drop a pending report (before Get Orders,
// Clear Bar Code or choosing an order) closes it with one log line of the report, and nothing is
// sent after the signal.
TEST_F(MesRun, ASignalDuringTheDiscardQuestionLogsTheReportOnceAndSendsNothing)
{
    writeFile(QStringLiteral("cfg/Line1/mono.INI"),
              "[option]\r\nWrite_Frequency=1\r\nFreq_Data_File=data\\Radio.dat\r\n");
    const std::pair<const char*, std::function<void(MesSystemDlg&)>> asks[] = {
        {"Get Orders",
         [](MesSystemDlg& dlg) {
             QTest::mouseClick(child<QPushButton>(dlg, MesSystemDlg::IDC_GET_ORDERS), Qt::LeftButton);
         }},
        {"Clear Bar Code",
         [](MesSystemDlg& dlg) {
             QTest::mouseClick(child<QPushButton>(dlg, MesSystemDlg::IDC_CLEAR_BARCODE), Qt::LeftButton);
         }},
        {"another order", [this](MesSystemDlg& dlg) { choose(dlg, 2); }},
    };
    for (const auto& [name, ask] : asks) {
        m_routes["INTERFACE_LOTMOVE"] = QJsonObject{{"raw", "down"}, {"status", 500}};
        s_server->SetScenario(scenario());
        newRadio();
        auto dlg = ready();
        scan(*dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(*dlg)) << name;
        ASSERT_TRUE(dlg->MovePending()) << name;
        const ScopedTerminationClose termination;
        const WarningLog log;
        int asked = 0;
        // The signal comes while the question is open; the box then closes as No.
        dlg->confirm = [&](const QString&) {
            ++asked;
            ::raise(SIGTERM);
            waitFor([&] { return !dlg->isVisible(); });
            return false;
        };
        s_server->ClearRequests();
        ask(*dlg);
        EXPECT_FALSE(dlg->isVisible()) << name;
        EXPECT_EQ(asked, 1) << name;
        const QStringList lines = log.Lines().filter(QLatin1String("SN77000001"));
        EXPECT_EQ(lines.size(), 1) << name << ": " << lines.join('\n').toStdString();
        EXPECT_TRUE(s_server->Requests().isEmpty()) << name << ": sent after the signal";
    }
}

// A radio ID that cannot be stored is given to no radio, and the station says why: a counter file
// that may not be written stops the run before the radio is started; one whose write fails as the
// ID is stored (a full disk) stops it before the commit, the radio told to drop what it got. Once
// the file takes it, the next radio gets that ID.
TEST_F(MesRun, ARadioIdThatCannotBeStoredIsGivenToNoRadio)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("41"));
    auto dlg = ready();
    ASSERT_EQ(shownId(*dlg).toStdString(), "42");
    const auto refused = [&](int error) {
        return theUf.LoadLangString(MesSystemDlg::kTextIdNotStored)
            .arg(QStringLiteral("42"), counterFile(), qt_error_string(error));
    };
    {
        // Where the file system keeps no immutable flag, root writes any file: the next case
        // stands for it.
        const UnwritableFile unwritable(counterFile());
        if (unwritable.ok()) {
            scan(*dlg, QStringLiteral("SN77000001"));
            ASSERT_TRUE(settled(*dlg));
            EXPECT_EQ(banner(*dlg).toStdString(), refused(unwritable.error()).toStdString());
            EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0) << "no radio was started";
            EXPECT_TRUE(m_sim->commands().empty());
        }
    }
    {
        const FileSizeLimit full(16);
        ASSERT_TRUE(full.ok());
        scan(*dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(*dlg));
        EXPECT_EQ(banner(*dlg).toStdString(), refused(EFBIG).toStdString());
        EXPECT_EQ(m_sim->commits(), 0);
        ASSERT_FALSE(m_sim->commands().empty());
        EXPECT_EQ(m_sim->commands().back(), LINK_CMD_END) << "the radio drops what it got";
    }
    EXPECT_EQ(savedRadioId().toStdString(), "41");
    EXPECT_EQ(shownId(*dlg).toStdString(), "42");
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_LAST_ID)->text().toStdString(), "41");
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);

    conventionalRadio();
    ASSERT_TRUE(passes(*dlg)) << banner(*dlg).toStdString();
    EXPECT_EQ(radioIdOnRadio(), 42u);
    EXPECT_EQ(savedRadioId().toStdString(), "42");
    EXPECT_EQ(shownId(*dlg).toStdString(), "43");
}

// The numbering starts again at 1 after the highest ID, or after a counter beyond every ID, and
// the counter then holds 1: the next opening goes on from it. A counter that is no ID is said
// when the station opens and stops every run until it holds an ID again.
TEST_F(MesRun, TheCounterStartsAgainAfterTheHighestIdAndOneThatIsNoIdStopsTheRuns)
{
    conventionalCodeplug();
    for (const char* top : {"16776415", "2147483648", "4294967296", "18446744073709551615"}) {
        setCounter(QLatin1String(top));
        conventionalRadio();
        auto dlg = ready();
        ASSERT_EQ(shownId(*dlg).toStdString(), "1") << top;
        ASSERT_TRUE(passes(*dlg)) << top << ": " << banner(*dlg).toStdString();
        EXPECT_EQ(radioIdOnRadio(), 1u) << top;
        EXPECT_EQ(savedRadioId().toStdString(), "1") << top;
        dlg.reset();
        auto again = ready();
        EXPECT_EQ(shownId(*again).toStdString(), "2") << top;
    }
    for (const auto& [bad, corrected] : {std::pair{"-5", 50u}, {"abc", 60u}}) {
        setCounter(QLatin1String(bad));
        conventionalRadio();
        s_server->ClearRequests();
        auto dlg = ready();
        const QString noId =
            theUf.LoadLangString(MesSystemDlg::kTextCounterNoId).arg(counterFile(), QLatin1String(bad));
        EXPECT_EQ(banner(*dlg).toStdString(), noId.toStdString()) << bad;
        EXPECT_EQ(shownId(*dlg).toStdString(), "1") << bad << ": the configuration's own";
        scan(*dlg, QStringLiteral("SN77000001"));
        ASSERT_TRUE(settled(*dlg));
        EXPECT_EQ(banner(*dlg).toStdString(), noId.toStdString()) << bad;
        EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0) << bad;
        EXPECT_TRUE(m_sim->commands().empty()) << bad;
        EXPECT_EQ(savedRadioId().toStdString(), bad);

        setCounter(QString::number(corrected)); // corrected by hand, above every ID given
        ASSERT_TRUE(passes(*dlg)) << bad << ": " << banner(*dlg).toStdString();
        EXPECT_EQ(radioIdOnRadio(), corrected + 1) << bad;
        EXPECT_EQ(savedRadioId(), QString::number(corrected + 1)) << bad;
    }
}

// A counter raised by hand while the station is open is taken: the IDs up to it are not given. An
// ID the worker types below the counter is given, and the counter stays.
TEST_F(MesRun, ACounterRaisedByHandWhileOpenIsTaken)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("41"));
    auto dlg = ready();
    ASSERT_EQ(shownId(*dlg).toStdString(), "42");
    setCounter(QStringLiteral("60"));
    const WarningLog log;
    ASSERT_TRUE(passes(*dlg)) << banner(*dlg).toStdString();
    EXPECT_EQ(radioIdOnRadio(), 61u);
    EXPECT_EQ(savedRadioId().toStdString(), "61");
    EXPECT_EQ(child<QLineEdit>(*dlg, MesSystemDlg::IDC_LAST_ID)->text().toStdString(), "61");
    EXPECT_EQ(shownId(*dlg).toStdString(), "62");
    EXPECT_TRUE(log.Lines().join('\n').contains(QLatin1String("was raised to 60")));

    auto* modify = child<QCheckBox>(*dlg, MesSystemDlg::IDC_MODIFY_ID);
    QTest::mouseClick(modify, Qt::LeftButton);
    child<QLineEdit>(*dlg, MesSystemDlg::IDC_RADIO_ID)->setText(QStringLiteral("30"));
    QTest::mouseClick(modify, Qt::LeftButton);
    conventionalRadio();
    ASSERT_TRUE(passes(*dlg, "SN77000002")) << banner(*dlg).toStdString();
    EXPECT_EQ(radioIdOnRadio(), 30u);
    EXPECT_EQ(savedRadioId().toStdString(), "61");
    EXPECT_EQ(shownId(*dlg).toStdString(), "31");
}

// The radio's ID is stored before its commit goes out: a station killed while the radio takes it
// has kept it already, and the next one does not give it again.
TEST_F(MesRun, TheRadioIdIsStoredBeforeTheCommitGoesOut)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("46"));
    auto dlg = ready();
    ASSERT_EQ(shownId(*dlg).toStdString(), "47");
    QString atCommit;
    dlg->RunIo().openRadio = [&]() -> std::unique_ptr<LinkTransport> {
        auto link = std::make_unique<CommitWatchLink>(*m_sim);
        link->atCommit = [&] {
            atCommit =
                olvy::readSystemIniString(m_dir.path(), QStringLiteral("mes"), QStringLiteral("radio_id"));
        };
        return link;
    };
    ASSERT_TRUE(passes(*dlg)) << banner(*dlg).toStdString();
    EXPECT_EQ(atCommit.toStdString(), "47");
    EXPECT_EQ(radioIdOnRadio(), 47u);
}

// A run stopped by a termination signal while its commit's answer is out says the radio may hold
// its ID, which stays given.
TEST_F(MesRun, ARunStoppedWhileItsCommitIsOutSaysTheRadioMayHoldItsId)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("41"));
    auto dlg = ready();
    auto hold = std::make_shared<std::atomic<bool>>(true);
    auto committed = std::make_shared<std::atomic<bool>>(false);
    dlg->RunIo().openRadio = [sim = m_sim.get(), hold, committed]() -> std::unique_ptr<LinkTransport> {
        auto made = std::make_unique<CommitWatchLink>(*sim);
        made->holdAnswers = [hold] { return hold->load(); };
        made->atCommit = [committed] { *committed = true; };
        return made;
    };
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(waitFor([&] { return committed->load(); }));
    {
        const ScopedTerminationClose termination;
        const WarningLog log;
        ::raise(SIGTERM);
        EXPECT_TRUE(waitFor([&] { return !dlg->isVisible(); }));
        *hold = false;
        const QStringList lines = log.Lines().filter(QLatin1String("SN77000001"));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.first().contains(QLatin1String("the radio may hold radio ID 42")))
            << lines.join('\n').toStdString();
        EXPECT_FALSE(lines.join('\n').contains(QLatin1String("written: nothing")))
            << lines.join('\n').toStdString();
    }
    EXPECT_EQ(savedRadioId().toStdString(), "42");
    dlg.reset();
    // The worker let go ends once the radio answers; the counter is free then.
    EXPECT_TRUE(waitFor([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return StationFolderLock().Take(g_strStartDir);
    }));
}

// A start folder whose system.ini leads to the counter another station holds is refused, naming
// that station and the file; one whose system.ini has other names (hard links) is refused too, as
// a save would part them.
TEST_F(MesRun, AStationSharingTheCounterOfAnotherIsRefused)
{
    auto holder = ready();
    s_server->ClearRequests();
    const QString own = g_strStartDir;
    const QString other = m_dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::copy(m_dir.filePath(QStringLiteral("language(405).sys")),
                            other + QStringLiteral("/language(405).sys")));
    // A station on a counter kept beside the other start folder's own, which a third start folder
    // leads to as well.
    StationFolderLock lineHolder;
    const QString lineCounter = other + QStringLiteral("/lineA.ini");
    const QString third = m_dir.filePath(QStringLiteral("third"));
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QByteArray counter = "[mes]\r\nradio_id=500\r\n";
    const struct {
        const char* name;
        std::function<bool()> make;
        QString banner;
    } cases[] = {
        {"a counter of another name in the same folder",
         [&] {
             return write(lineCounter, counter) && QDir().mkpath(third) &&
                    QFile::link(QStringLiteral("../other/lineA.ini"),
                                third + QStringLiteral("/system.ini")) &&
                    lineHolder.Take(third) &&
                    QFile::link(QStringLiteral("lineA.ini"), other + QStringLiteral("/system.ini"));
         },
         heldBy(::getpid(), lineCounter)},
        {"a lock file that is another start folder's counter",
         [&] {
             return write(other + QStringLiteral("/system.ini"), counter) &&
                    write(other + QStringLiteral("/lineB.ini.mes_station.lock"), counter) &&
                    write(other + QStringLiteral("/mes_station.lock"), counter);
         },
         theUf.LoadLangString(MesSystemDlg::kTextLockHoldsMore)
             .arg(other + QStringLiteral("/mes_station.lock"), other + QStringLiteral("/system.ini"))},
        {"a counter named as a lock file",
         [&] {
             return QFile::link(QStringLiteral("lineB.ini.mes_station.lock"),
                                other + QStringLiteral("/system.ini"));
         },
         theUf.LoadLangString(MesSystemDlg::kTextCounterIsALock)
             .arg(other + QStringLiteral("/lineB.ini.mes_station.lock"),
                  other + QStringLiteral("/lineB.ini"))},
        {"a symbolic link", [&] { return QFile::link(counterFile(), other + QStringLiteral("/system.ini")); },
         heldBy(::getpid(), counterFile())},
        {"a hard link",
         [&] {
             return ::link(QFile::encodeName(counterFile()).constData(),
                           QFile::encodeName(other + QStringLiteral("/system.ini")).constData()) == 0;
         },
         theUf.LoadLangString(MesSystemDlg::kTextCounterHardLink).arg(other + QStringLiteral("/system.ini"))},
    };
    for (const auto& c : cases) {
        QFile::remove(other + QStringLiteral("/system.ini"));
        ASSERT_TRUE(c.make()) << c.name;
        g_strStartDir = other;
        {
            MesSystemDlg second;
            second.show();
            QCoreApplication::processEvents();
            EXPECT_EQ(banner(second).toStdString(), c.banner.toStdString()) << c.name;
            EXPECT_FALSE(child<QWidget>(second, MesSystemDlg::IDC_EXECUTE)->isEnabled()) << c.name;
        }
        g_strStartDir = own;
    }
    EXPECT_TRUE(s_server->Requests().isEmpty()) << "the refused stations fetched nothing";
    QFile lock(other + QStringLiteral("/mes_station.lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll(), counter) << "the counter in another's lock file's place was written";
}

// A station whose hold is removed while it is open, and another station that took the counter
// since: the first gives no more IDs, and says why, before the server or the radio is asked.
TEST_F(MesRun, AStationWhoseHoldWasRemovedGivesNoMoreIds)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("41"));
    auto dlg = ready();
    const QString lockFile = m_dir.filePath(QLatin1String(StationFolderLock::kFileName));
    ASSERT_TRUE(QFile::remove(lockFile));
    StationFolderLock second;
    ASSERT_TRUE(second.Take(g_strStartDir));
    s_server->ClearRequests();
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(banner(*dlg).toStdString(),
              theUf.LoadLangString(MesSystemDlg::kTextHoldLost).arg(lockFile).toStdString());
    EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0) << "the server was asked";
    EXPECT_TRUE(m_sim->commands().empty()) << "the radio was written";
    EXPECT_EQ(savedRadioId().toStdString(), "41");
}

// A counter put back below an ID the station gave (an old copy over it): no run starts, and the
// station says which ID it saw stored, before the server or the radio is asked.
TEST_F(MesRun, ACounterPutBackBelowAGivenIdStartsNoRun)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("41"));
    auto dlg = ready();
    ASSERT_TRUE(passes(*dlg, "SN77000001")) << banner(*dlg).toStdString();
    ASSERT_EQ(savedRadioId().toStdString(), "42");
    setCounter(QStringLiteral("41"));
    s_server->ClearRequests();
    const size_t commands = m_sim->commands().size();
    scan(*dlg, QStringLiteral("SN77000002"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(banner(*dlg).toStdString(),
              theUf.LoadLangString(MesSystemDlg::kTextCounterWentBack)
                  .arg(counterFile(), QStringLiteral("41"), QStringLiteral("42"),
                       m_dir.filePath(QLatin1String(StationFolderLock::kFileName)))
                  .toStdString());
    EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0) << "the server was asked";
    EXPECT_EQ(m_sim->commands().size(), commands) << "the radio was written";
    EXPECT_EQ(savedRadioId().toStdString(), "41");
}

// A store cut short while it wrote the team's counter over leaves it torn: the station names the
// copy with a command that puts it back as the shell takes it, whatever the folder is called, and
// goes on once that is done. A copy whose record this user may not read tells nothing of the
// counter: the station says so and never advises putting the copy back.
TEST_F(MesRun, ACounterCutShortTellsHowToPutItBackAndAnUnreadableRecordIsToldAsSuch)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("9"));
    const QString team = m_dir.filePath(QStringLiteral("it's \"$HOME\" `id`"));
    ASSERT_TRUE(QDir().mkpath(team));
    const QString shared = team + QStringLiteral("/system.ini");
    ASSERT_TRUE(QFile::rename(counterFile(), shared));
    ASSERT_TRUE(QFile::link(shared, counterFile()));
    // Written over in place, and cut one byte before the new ID's end: "radio_id=1" over 9, and
    // "radio_id=100" over 10; the file then holds neither what it held nor the whole store.
    const auto cutStore = [&](uint32_t id) {
        StationFolderLock station;
        ASSERT_TRUE(station.Take(m_dir.path()));
        const qint64 cut = QByteArrayLiteral("[mes]\r\nradio_id=").size() + QByteArray::number(id).size() - 1;
        olvy::setSaveFaultsForTests({.temporary = ENOSPC, .writeLimit = cut, .writeError = EIO});
        const CounterOutcome torn = station.StoreRadioId(id, station.Counter());
        olvy::setSaveFaultsForTests({});
        ASSERT_EQ(int(torn.fault), int(CounterOutcome::Fault::NotWritable)) << torn.reason.toStdString();
    };
    const auto made = [](const olvy::CutShortCopy& kept) {
        return kept.made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    cutStore(10);
    if (HasFatalFailure())
        return;
    auto dlg = ready();
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    const olvy::CutShortCopy kept = olvy::cutShortCopyOf(counterFile());
    ASSERT_FALSE(kept.isNull());
    ASSERT_TRUE(kept.copy.startsWith(team));
    const QString putBack = olvy::putBackCommand(kept.copy, kept.file);
    EXPECT_EQ(banner(*dlg).toStdString(),
              theUf.LoadLangString(MesSystemDlg::kTextCounterCopyKept)
                  .arg(shownId(*dlg), shared, kept.copy, kept.user, made(kept), putBack)
                  .toStdString());
    EXPECT_TRUE(banner(*dlg).contains(putBack)) << "the shell's words as they are run";
    EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0) << "a run started";
    EXPECT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), putBack}), 0);
    ASSERT_TRUE(passes(*dlg, "SN77000002")) << banner(*dlg).toStdString();
    EXPECT_EQ(savedRadioId().toStdString(), "10");
    dlg.reset();

    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the record to another user takes root";
    cutStore(1000);
    if (HasFatalFailure())
        return;
    const QString record = olvy::inPlaceRecordName(kept.copy);
    ASSERT_EQ(::chown(QFile::encodeName(record).constData(), 4242, 4242), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0600), 0);
    const WithoutFileCapabilities asAnyUser;
    dlg = ready();
    s_server->ClearRequests();
    scan(*dlg, QStringLiteral("SN77000003"));
    ASSERT_TRUE(settled(*dlg));
    const olvy::CutShortCopy unread = olvy::cutShortCopyOf(counterFile());
    ASSERT_EQ(unread.unreadable.toStdString(), "Permission denied");
    EXPECT_EQ(banner(*dlg).toStdString(),
              theUf.LoadLangString(MesSystemDlg::kTextCounterRecordUnreadable)
                  .arg(shownId(*dlg), shared, unread.user, made(unread), record, unread.unreadable)
                  .toStdString());
    EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0) << "a run started";
    EXPECT_TRUE(QFileInfo::exists(kept.copy) && QFileInfo::exists(record)) << "what the record names stays";
}

// A counter changed by another writer while a run is under way: the run's ID is not given, the
// codeplug not committed; the next run numbers on from the counter.
TEST_F(MesRun, ACounterChangedDuringARunGivesNotItsId)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("41"));
    auto dlg = ready();
    ASSERT_EQ(shownId(*dlg).toStdString(), "42");
    auto changed = std::make_shared<std::atomic<bool>>(false);
    dlg->RunIo().openRadio = [this, changed]() -> std::unique_ptr<LinkTransport> {
        if (!changed->exchange(true))
            olvy::writeSystemIniString(m_dir.path(), QStringLiteral("mes"), QStringLiteral("radio_id"),
                                       QStringLiteral("45"));
        return std::make_unique<SimLinkTransport>(*m_sim);
    };
    scan(*dlg, QStringLiteral("SN77000001"));
    ASSERT_TRUE(settled(*dlg));
    EXPECT_EQ(banner(*dlg).toStdString(), theUf.LoadLangString(MesSystemDlg::kTextCounterChanged)
                                              .arg(counterFile(), QStringLiteral("45"), QStringLiteral("42"))
                                              .toStdString());
    EXPECT_EQ(savedRadioId().toStdString(), "45");
    EXPECT_EQ(lotCount("INTERFACE_LOTMOVE"), 0);
    conventionalRadio();
    ASSERT_TRUE(passes(*dlg, "SN77000002")) << banner(*dlg).toStdString();
    EXPECT_EQ(radioIdOnRadio(), 46u);
    EXPECT_EQ(savedRadioId().toStdString(), "46");
}

// A test program run that cannot be recorded in the start folder goes on, and the station says
// once that a killed station's leftovers would not be ended.
TEST_F(MesRun, ATestProgramRunWithoutItsRecordIsToldOnce)
{
    writeFile(QStringLiteral("cfg/Line1/mono.INI"), "[option]\r\nTest_VCO=1\r\n");
    const QString record =
        TestRunRecordOf(QDir(g_strStartDir).filePath(QLatin1String(MesSystemDlg::kTestRunRecord)));
    ASSERT_TRUE(QDir().mkpath(record));
    auto dlg = ready();
    const auto boxes = [&] {
        QList<QMessageBox*> found;
        for (QMessageBox* box : dlg->findChildren<QMessageBox*>(QStringLiteral("testRunUnrecorded")))
            if (box->isVisible())
                found << box;
        return found;
    };
    ASSERT_TRUE(passes(*dlg)) << banner(*dlg).toStdString();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first()->text().toStdString(),
              theUf.LoadLangString(MesSystemDlg::kTextTestRunUnrecorded)
                  .arg(record, qt_error_string(EISDIR))
                  .toStdString());
    boxes().first()->accept();
    ASSERT_TRUE(passes(*dlg, "SN77000002")) << banner(*dlg).toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << "told again";
}

// A read-only counter file (mode 0444, which root could write all the same) stops the run before
// the server or the radio is asked, with the writer's own reason.
TEST_F(MesRun, AReadOnlyCounterStopsTheRunBeforeTheRadioIsAsked)
{
    conventionalCodeplug();
    setCounter(QStringLiteral("41"));
    auto dlg = ready();
    ASSERT_EQ(shownId(*dlg).toStdString(), "42");
    const QByteArray counter = QFile::encodeName(counterFile());
    ASSERT_EQ(::chmod(counter.constData(), 0444), 0);
    s_server->ClearRequests();
    scan(*dlg, QStringLiteral("SN77000001"));
    const bool ended = settled(*dlg);
    ::chmod(counter.constData(), 0644);
    ASSERT_TRUE(ended);
    EXPECT_EQ(banner(*dlg).toStdString(),
              theUf.LoadLangString(MesSystemDlg::kTextIdNotStored)
                  .arg(QStringLiteral("42"), counterFile(),
                       ::geteuid() == 0 ? QStringLiteral("the file is read-only") : qt_error_string(EACCES))
                  .toStdString());
    EXPECT_EQ(lotCount("INTERFACE_LOTCHECK"), 0) << "the server was asked";
    EXPECT_TRUE(m_sim->commands().empty()) << "the radio was written";
    EXPECT_EQ(savedRadioId().toStdString(), "41");
}

// Leaving a station that gave no radio an ID stores nothing and says nothing of a counter it found
// holding no ID, though the text reads as a number.
TEST_F(MesRun, LeavingAStationThatGaveNoIdStoresNothing)
{
    setCounter(QStringLiteral("+5"));
    auto dlg = ready();
    const WarningLog log;
    QTest::mouseClick(child<QPushButton>(*dlg, MesSystemDlg::IDC_LEAVE), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(log.With(QStringLiteral("was not stored")).isEmpty()) << log.Lines().join('\n').toStdString();
    EXPECT_EQ(savedRadioId().toStdString(), "+5");
}
