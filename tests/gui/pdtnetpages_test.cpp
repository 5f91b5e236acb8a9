// The PDT network, regional network, system parameters, menu, indications and accessories pages
// in the frame, driven as a user drives them.
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/pdt/pdtnetcode.h"
#include "core/pdt/pdtnetform.h"
#include "core/pdt/pdtsysparamform.h"
#include "framefixture.h"
#include "gui/controls/subspin.h"
#include "gui/pages/pdt/pdtbaseblockfrms.h"
#include "gui/pages/pdt/pdtnetfrm.h"
#include "gui/pages/pdt/pdtnetzhejiangfrm.h"
#include "gui/pages/pdt/pdtsyssysfrm.h"
#include "pageinput.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <cstring>

namespace {

constexpr int kMenu = 32917;
constexpr int kSystem = 32932;
constexpr int kIndications = 32982;
constexpr int kAccessories = 32983;
constexpr int kNetwork = 32992;

class PdtNetPages : public ShippedDirFixture {
protected:
    void start(int subType, bool marker = false)
    {
        if (marker) {
            QFile file(m_dir.filePath(QStringLiteral("ZheJiang.txt")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_frame.reset();
        useImage("VR615", subType, 1, 400, 470);
        createFrame();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    // The saved file opened again into a new image, made the frame's.
    void reopen(const QByteArray& saved)
    {
        closeAll();
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(saved));
        m_frame.reset();
        m_image = std::move(image);
        g_pMachineData = m_image.get();
        createFrame();
        m_frame->show();
    }
    static void choose(CFormPage* page, int id, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(page->ControlWidget(id));
        ASSERT_NE(combo, nullptr) << id;
        ASSERT_TRUE(combo->isEnabled()) << id;
        combo->setCurrentIndex(index);
    }
    static QString text(CFormPage* page, int id)
    {
        auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(id));
        return edit ? edit->text() : QString();
    }
    // A picture of the frame for a person to look at, when OLVY_PAGE_SHOTS names a folder.
    void shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("OLVY_PAGE_SHOTS");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(m_frame->grab().save(dir + u'/' + name + QStringLiteral(".png")));
        }
    }
    // Leaves the edit that has the focus.
    static void leave(CFormPage* page)
    {
        page->setFocus();
        QCoreApplication::processEvents();
    }
};

} // namespace

// A new user on a portable of sub-type 0x32: network type 2 and a split of 4, the system code
// read off the page, the hang time set to its "none" entry; saved and reopened, "none" is there.
TEST_F(PdtNetPages, NewUserSetsNetworkAndHangTimeNone)
{
    using namespace PdtNetIds;
    start(0x32);
    auto* net = open<CPdtNetFrm>(kNetwork);
    ASSERT_NE(net, nullptr);
    EXPECT_FALSE(net->ControlWidget(IDC_AREA1)->isVisible()) << "sub-type 0x32 has no area field 1";
    EXPECT_TRUE(net->ControlWidget(IDC_ISOLATED)->isVisible());
    choose(net, IDC_TYPE, 2);
    EXPECT_EQ(text(net, IDC_SYSTEM_CODE), "10000100000001");
    type(net, IDC_SPLIT, QStringLiteral("4"));
    leave(net);
    const QString code = text(net, IDC_SYSTEM_CODE);
    EXPECT_EQ(code.size(), PdtNetCode::kCodeLength);
    EXPECT_EQ(code, "10000100000001") << "the 50/52 area is area field 2 alone";
    type(net, IDC_AREA2, QStringLiteral("300"));
    leave(net);
    EXPECT_EQ(text(net, IDC_AREA2), "255") << "kept in the type's range";
    EXPECT_EQ(text(net, IDC_SYSTEM_CODE), "10000111111111");
    shot(QStringLiteral("en-CPdtNetFrm-0x32"));

    auto* sys = open<CPdtSysSysFrm>(kSystem);
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->ControlWidget(PdtSysIds::IDC_PROTOCOL)->isVisible());
    const QString none = PdtSys::HangTimeList().first();
    type(sys, PdtSysIds::IDC_HANG_TIME, QStringLiteral("10"));
    sys->Spin(PdtSysIds::IDC_HANG_TIME_SPIN)->OnDeltaPos(-1);
    EXPECT_EQ(text(sys, PdtSysIds::IDC_HANG_TIME), none);
    shot(QStringLiteral("en-CPdtSysSysFrm-0x32"));
    deactivate(*m_frame);

    const QByteArray saved = bytes();
    EXPECT_EQ(m_image->m_pdtSystemParams.Word22, 0);
    EXPECT_EQ(m_image->m_pdtNetwork.Byte2, 2);
    EXPECT_EQ(m_image->m_pdtNetwork.Byte15, 4);
    EXPECT_EQ(PdtNetCode::UnpackCode(m_image->m_pdtNetwork.Pattern), "10000111111111");
    reopen(saved);
    sys = open<CPdtSysSysFrm>(kSystem);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(text(sys, PdtSysIds::IDC_HANG_TIME), none);
    net = open<CPdtNetFrm>(kNetwork);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(text(net, IDC_SYSTEM_CODE), "10000111111111");
    EXPECT_EQ(qobject_cast<QComboBox*>(net->ControlWidget(IDC_TYPE))->currentIndex(), 2);
}

// The marker file opens the regional page, whose block the file then carries; without it the
// network page and its block.
TEST_F(PdtNetPages, MarkerChoosesPageAndBlock)
{
    using namespace PdtNetIds;
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        start(0x14, marker);
        QMdiSubWindow* window = m_frame->OnPageCommand(kNetwork);
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        auto* regional = qobject_cast<CPdtNetZheJiangFrm*>(window->widget());
        auto* plain = qobject_cast<CPdtNetFrm*>(window->widget());
        ASSERT_EQ(regional != nullptr, marker);
        ASSERT_EQ(plain != nullptr, !marker);
        EXPECT_EQ(window->widget()->windowTitle(), QStringLiteral("PDT Network"));
        if (marker) {
            type(regional, IDC_FIELD3, QStringLiteral("16"));
            leave(regional);
            EXPECT_EQ(text(regional, IDC_FIELD3), "15");
            EXPECT_EQ(text(regional, IDC_SYSTEM_CODE), "11010111111111");
            shot(QStringLiteral("en-CPdtNetZheJiangFrm"));
        } else {
            choose(plain, IDC_TYPE, 1);
        }
        deactivate(*m_frame);
        const PDT_NETWORK_INFO net = m_image->m_pdtNetwork;
        const PDT_REGIONAL_NETWORK_INFO reg = m_image->m_pdtRegionalNetwork;
        const QByteArray saved = bytes();
        auto back = std::make_unique<CMachineData>();
        ASSERT_TRUE(back->LoadDataBytes(saved));
        if (marker)
            EXPECT_EQ(0, std::memcmp(&back->m_pdtRegionalNetwork, &reg, sizeof reg));
        else
            EXPECT_EQ(0, std::memcmp(&back->m_pdtNetwork, &net, sizeof net));
        closeAll();
        QFile::remove(m_dir.filePath(QStringLiteral("ZheJiang.txt")));
    }
}

// The three page-only blocks: not in a saved file, and an Open leaves them as they are.
TEST_F(PdtNetPages, PageOnlyBlocksStayOutOfTheFile)
{
    start(0x14);
    // Menu bytes no file could hold by chance.
    for (int i = 0; i < 64; ++i)
        m_image->m_pdtPageBlocks.Menu[i] = uint8_t(i * 3 + 7);
    auto* menu = open<CPdtBaseMenuFrm>(kMenu);
    ASSERT_NE(menu, nullptr);
    auto* note = qobject_cast<QLabel*>(menu->ControlWidget(19410));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("These settings are not saved in the data file."));
    EXPECT_FALSE(menu->ControlWidget(1974)->isEnabled()) << "a fixed item";
    // Item 46 sits indented under its group: the box is clicked as a button, not at a point.
    auto* item46 = qobject_cast<QAbstractButton*>(menu->ControlWidget(2015));
    ASSERT_NE(item46, nullptr);
    ASSERT_TRUE(item46->isEnabled());
    item46->click();
    auto* ui = open<CPdtBaseUiFrm>(kIndications);
    ASSERT_NE(ui, nullptr);
    click(ui, 1928 + 18);
    auto* acc = open<CPdtBaseAttachmentsFrm>(kAccessories);
    ASSERT_NE(acc, nullptr);
    type(acc, 1954, QStringLiteral("149"));
    leave(acc);
    EXPECT_EQ(text(acc, 1954), "100");
    choose(acc, 1958, 6);
    EXPECT_FALSE(acc->ControlWidget(1954)->isEnabled());
    deactivate(*m_frame);

    const PDT_PAGE_BLOCKS edited = m_image->m_pdtPageBlocks;
    EXPECT_EQ(edited.Accessories[0], 2);
    const QByteArray saved = bytes();
    EXPECT_EQ(saved.indexOf(QByteArray(reinterpret_cast<const char*>(edited.Menu), sizeof edited.Menu)), -1);
    // Opening the file keeps what the open image holds in the three blocks.
    PDT_PAGE_BLOCKS before = m_image->m_pdtPageBlocks;
    before.Menu[5] ^= 1;
    m_image->m_pdtPageBlocks = before;
    ASSERT_TRUE(m_image->LoadDataBytes(saved));
    EXPECT_TRUE(m_image->m_pdtPageBlocks == before);
}

// Help opens each page's own topic.
TEST_F(PdtNetPages, HelpTopics)
{
    start(0x14);
    const char* topics[] = {"pdt_menu.html",        "pdt_system.html",  "pdt_indications.html",
                            "pdt_accessories.html", "pdt_network.html", "index.html"};
    QDir(m_dir.path()).mkpath(QStringLiteral("help/HelpEn"));
    for (const char* name : topics) {
        QFile f(m_dir.filePath(QStringLiteral("help/HelpEn/") + QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString opened;
    theUi.SetUrlOpener([&](const QUrl& url) {
        opened = url.fileName();
        return true;
    });
    const struct {
        int command;
        int help;
        const char* topic;
    } pages[] = {{kMenu, 1040, topics[0]},
                 {kSystem, 1040, topics[1]},
                 {kIndications, 19128, topics[2]},
                 {kAccessories, 1040, topics[3]},
                 {kNetwork, 1040, topics[4]}};
    for (const auto& p : pages) {
        auto* page = open<CFormPage>(p.command);
        ASSERT_NE(page, nullptr) << p.command;
        opened.clear();
        click(page, p.help);
        EXPECT_EQ(opened, QLatin1String(p.topic)) << p.command;
    }
    theUi.SetUrlOpener(nullptr);
}
