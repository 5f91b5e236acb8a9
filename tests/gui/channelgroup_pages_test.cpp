// The zone, scan-list, roaming-list and channel options pages in the main frame: what the user
// does with them, the general-settings page protocol, and opening and closing on whole images.

#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/channels/channelgroups_fixture.h"
#include "core/config/globals.h"
#include "core/link/fakesysfs.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "core/model/recordrefs.h"
#include "framefixture.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subtabctrl.h"
#include "gui/frame/mainframe.h"
#include "gui/pages/channels/digichaninfofrm.h"
#include "gui/pages/channels/roamlistfrm.h"
#include "gui/pages/channels/scanlistfrm.h"
#include "gui/pages/channels/zonesettingfrm.h"
#include "gui/pages/general/genchanfrm.h"
#include "pageinput.h"
#include "shippedfiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

constexpr int kZoneCommand = 32859, kScanCommand = 32855, kRoamCommand = 33989, kChanCommand = 32967;

class GroupPages : public ShippedDirFixture {
protected:
    void SetUp() override
    {
        ShippedDirFixture::SetUp();
        if (HasFatalFailure())
            return;
        useImage("VR625", 0x04, 1, 400.5, 470);
        createFrame();
        ASSERT_FALSE(HasFailure());
        m_frame->SetQuestionForTests([](const QString&) { return false; });
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }
    void TearDown() override
    {
        olvy::setClockForTests({});
        ShippedDirFixture::TearDown();
    }
    template <class Page> Page* open(int command)
    {
        m_frame->OnPageCommand(command);
        QCoreApplication::processEvents();
        return FindPage<Page>();
    }
    template <class W> static W* control(CFormPage* page, int id)
    {
        return qobject_cast<W*>(page->ControlWidget(id));
    }
    static void click(CFormPage* page, int id)
    {
        auto* b = control<QAbstractButton>(page, id);
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Types into an edit and moves the focus on, as leaving it with the mouse would.
    static void type(CFormPage* page, int id, const QString& text, int next)
    {
        auto* edit = control<QLineEdit>(page, id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        page->ControlWidget(next)->setFocus();
    }
    static std::vector<uint32_t> items(QListWidget* list)
    {
        std::vector<uint32_t> out;
        for (int r = 0; r < list->count(); ++r)
            out.push_back(list->item(r)->data(Qt::UserRole).toUInt());
        return out;
    }
    static void pick(QListWidget* list, uint32_t data)
    {
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->data(Qt::UserRole).toUInt() == data)
                list->setCurrentRow(r);
    }
};

} // namespace

TEST_F(GroupPages, ZoneJumpTo248AndNot249)
{
    auto* zone = open<CRecordStripPage>(kZoneCommand);
    ASSERT_NE(zone, nullptr);
    auto* tabs = control<CSubTabCtrl>(zone, 1006);
    const QString word = theUf.LoadLangString(90021);
    auto* jump = control<QLineEdit>(zone, 1339);
    jump->setFocus();
    QTest::keyClicks(jump, u"248"_qs);
    QTest::keyClick(jump, Qt::Key_Return);
    EXPECT_EQ(tabs->currentIndex(), 7);
    EXPECT_EQ(tabs->tabText(0), word + u" 241"_qs);
    EXPECT_EQ(tabs->tabText(7), word + u" 248"_qs);
    EXPECT_FALSE(zone->ControlWidget(1337)->isEnabled());

    jump->selectAll();
    QTest::keyClicks(jump, u"249"_qs);
    QTest::keyClick(jump, Qt::Key_Return);
    EXPECT_EQ(zone->Rules().ShownRecord(), 247);
    EXPECT_EQ(tabs->tabText(7), word + u" 248"_qs);

    // A tab click shows that zone: zone 1 of the first strip, with the default channels.
    click(zone, 1016);
    EXPECT_EQ(tabs->tabText(0), word + u" 1"_qs);
    EXPECT_EQ(items(zone->ListBox(1388)).size(), size_t(m_image->m_zones[0].ChannelCount));
}

TEST_F(GroupPages, ScanListAddKeepsNumberOrder)
{
    for (int n : {3, 4, 5, 9})
        AddChannel(*m_image, n, CHANNEL_KIND_ANALOG, QStringLiteral("Ch%1").arg(n));
    SCAN_LIST_INFO& s = m_image->m_scanLists[0];
    s.MemberCount = 3;
    s.Members[0] = 9;
    s.Members[1] = 3;
    s.Members[2] = 5;
    auto* scan = open<CRecordStripPage>(kScanCommand);
    ASSERT_NE(scan, nullptr);
    QListWidget* members = scan->ListBox(1052);
    EXPECT_EQ(items(members), (std::vector<uint32_t>{0, 9, 3, 5}));
    EXPECT_EQ(members->item(0)->text(), theUf.LoadLangString(4204));
    pick(scan->ListBox(1026), 4);
    click(scan, 1053);
    EXPECT_EQ(items(members), (std::vector<uint32_t>{0, 4, 9, 3, 5}));
    EXPECT_EQ(members->currentRow(), 1);

    type(scan, 1239, u"7.3"_qs, 1241);
    EXPECT_EQ(control<QLineEdit>(scan, 1239)->text(), u"7.25"_qs);
    closeAll();
    EXPECT_EQ(s.MemberCount, 4);
    EXPECT_EQ(s.Members[0], 4);
    EXPECT_EQ(s.S6, 29);
    EXPECT_EQ(g_bModified, 1);
}

TEST_F(GroupPages, RoamingValuesAreClampedWhenTheEditIsLeft)
{
    CHANNEL_INFO& ch = AddChannel(*m_image, 7, CHANNEL_KIND_DIGITAL, u"Roam"_qs);
    ch.FlagD6 = 1;
    StoreRoamList(m_image->m_roamLists[0], 0, true, u"List"_qs, {}, {7});
    auto* roam = open<CRecordStripPage>(kRoamCommand);
    ASSERT_NE(roam, nullptr);
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {1481, "-50", "-80"}, {1481, "-130", "-120"}, {1481, "-79", "-80"}, {1481, "-95", "-95"},
        {3549, "-90", "-80"}, {3549, "-59", "-60"},   {3546, "9", "10"},    {3546, "700", "600"},
    };
    for (const Case& c : cases) {
        type(roam, c.id, QString::fromLatin1(c.typed), 3553);
        EXPECT_EQ(control<QLineEdit>(roam, c.id)->text(), QString::fromLatin1(c.shown))
            << c.id << " " << c.typed;
    }
    EXPECT_FALSE(roam->ControlWidget(1008)->isVisible()); // clearing the box does its work
    closeAll();
    EXPECT_EQ(RoamValuesOf(m_image->m_roamLists[0]), (RoamValues{-95, -60, 600}));
}

// A roaming list takes digital channels that may roam; while none may, ticking In use cannot keep
// the tick and says why and what to do. Once a channel may roam, the tick keeps.
TEST_F(GroupPages, RoamingListInUseSaysWhyItCannotBeTicked)
{
    auto* roam = open<CRecordStripPage>(kRoamCommand);
    ASSERT_NE(roam, nullptr);
    auto* inUse = control<QAbstractButton>(roam, 1015);
    click(roam, 1015);
    EXPECT_FALSE(inUse->isChecked());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.last(), theUf.LoadLangString(99160));
    EXPECT_FALSE(roam->ControlWidget(3553)->isEnabled());
    closeAll();

    CHANNEL_INFO& ch = AddChannel(*m_image, 7, CHANNEL_KIND_DIGITAL, u"Roam"_qs);
    ch.FlagD6 = 1;
    roam = open<CRecordStripPage>(kRoamCommand);
    click(roam, 1015);
    EXPECT_TRUE(control<QAbstractButton>(roam, 1015)->isChecked());
    EXPECT_TRUE(roam->ControlWidget(3553)->isEnabled());
    EXPECT_EQ(m_messages.size(), 1);
}

// The general-settings page frame: the whole area is compared, after the last write-back, and
// not at all while the program does not write back.
TEST_F(GroupPages, GeneralFrameProtocol)
{
    GENERAL_SETTINGS_INFO& g = m_image->m_generalSettings;
    // Closed by its own button right after an edit: the edit counts.
    auto* chan = open<CGenChanFrm>(kChanCommand);
    ASSERT_NE(chan, nullptr);
    control<QComboBox>(chan, 1072)->setCurrentIndex(2);
    click(chan, 1894);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(FindPage<CGenChanFrm>(), nullptr);
    EXPECT_EQ(g.Chan.ChanOpt, 2);
    EXPECT_EQ(g_bModified, 1);

    // A change of another general block while the page is open counts as well.
    g_bModified = 0;
    open<CGenChanFrm>(kChanCommand);
    g.Vox.VoxGainLevel = uint8_t(g.Vox.VoxGainLevel + 1);
    closeAll();
    EXPECT_EQ(g_bModified, 1);

    // After a save only later changes count.
    g_bModified = 0;
    chan = open<CGenChanFrm>(kChanCommand);
    control<QComboBox>(chan, 1072)->setCurrentIndex(1);
    m_frame->WriteBackActivePage();
    m_frame->CommitAllPages();
    closeAll();
    EXPECT_EQ(g_bModified, 0);
    EXPECT_EQ(g.Chan.ChanOpt, 1);

    // While the program does not write back, deactivation leaves the image.
    chan = open<CGenChanFrm>(kChanCommand);
    control<QComboBox>(chan, 1072)->setCurrentIndex(3);
    g_bNoWriteBack = 1;
    open<CRecordStripPage>(kZoneCommand);
    EXPECT_EQ(g.Chan.ChanOpt, 1);
    control<QComboBox>(chan, 1072)->setCurrentIndex(1);
    closeAll();
    EXPECT_EQ(g_bModified, 0);
}

// Removing a zone's member on the zone page frees the channel options' pair naming it, and the
// open channel options page shows it at once.
TEST_F(GroupPages, ZoneChangesReachTheChannelOptionsPage)
{
    ZONE_INFO& z = m_image->m_zones[0];
    ASSERT_GE(z.ChannelCount, 2);
    const uint16_t second = z.Channels[1];
    m_image->m_generalSettings.Chan.ChanOpt = 1;
    m_image->m_generalSettings.Chan.Selections[0] = {1, second};
    auto* chan = open<CGenChanFrm>(kChanCommand);
    EXPECT_EQ(control<QComboBox>(chan, 1026)->currentData().toUInt(), second);
    auto* zone = open<CRecordStripPage>(kZoneCommand);
    zone->ListBox(1388)->setCurrentRow(1);
    click(zone, 1005);
    EXPECT_EQ(m_image->m_generalSettings.Chan.Selections[0], (GEN_CHAN_SELECTION{255, 0xFFFF}));
    // The channel options page shows the freed pair once it is activated again.
    activate(*m_frame, chan);
    EXPECT_EQ(control<QComboBox>(chan, 1026)->currentIndex(), 0);
    EXPECT_EQ(control<QComboBox>(chan, 1075)->currentIndex(), 0);
}

namespace {
bool listsChannel(const ZONE_INFO& z, int number)
{
    return z.isUsed() &&
           std::find(z.Channels, z.Channels + std::min<int>(z.ChannelCount, MAX_ZONE_CHANNELS),
                     uint16_t(number)) != z.Channels + std::min<int>(z.ChannelCount, MAX_ZONE_CHANNELS);
}
bool listsChannel(const SCAN_LIST_INFO& s, int number)
{
    const int count = std::min<int>(s.MemberCount, int(std::size(s.Members)));
    return s.isUsed() && std::find(s.Members, s.Members + count, uint16_t(number)) != s.Members + count;
}
} // namespace

// With Zones and Scan List open, a channel deleted on the channel page stays out of both: when
// each page is activated and left again, when a channel added later takes the freed slot, and
// when the pages are closed without being activated again.
TEST_F(GroupPages, DeletedChannelStaysOutOfOpenGroupPages)
{
    // Two digital members of zone 1, put into scan list 1 too.
    std::vector<int> digital;
    const ZONE_INFO& z = m_image->m_zones[0];
    for (int i = 0; i < z.ChannelCount && digital.size() < 2; ++i)
        if (const int n = z.Channels[i];
            n >= 1 && n <= MAX_CHANNELS && ChannelListOf(m_image->m_channels[n - 1]) == CHANNEL_LIST_DIGITAL)
            digital.push_back(n);
    ASSERT_EQ(digital.size(), 2u);
    SCAN_LIST_INFO& s = m_image->m_scanLists[0];
    ASSERT_TRUE(s.isUsed());
    for (int n : digital)
        if (!listsChannel(s, n))
            s.Members[s.MemberCount++] = uint16_t(n);

    auto* zone = open<CRecordStripPage>(kZoneCommand);
    auto* scan = open<CRecordStripPage>(kScanCommand);
    auto* digi = open<CDigiChanInfoFrm>(32934);
    ASSERT_TRUE(zone && scan && digi);
    auto deleteChannel = [&](int number) {
        for (int row = 1; row < digi->Grid()->GetRows(); ++row)
            if (digi->SlotOfRow(row) == number - 1) {
                digi->Grid()->SetRow(row);
                digi->OnDelete();
                return;
            }
        ADD_FAILURE() << "no row shows channel " << number;
    };

    const int first = digital[0];
    deleteChannel(first);
    ASSERT_FALSE(listsChannel(m_image->m_zones[0], first)); // the table's repair
    ASSERT_FALSE(listsChannel(m_image->m_scanLists[0], first));
    for (QWidget* page :
         {static_cast<QWidget*>(zone), static_cast<QWidget*>(scan), static_cast<QWidget*>(digi)})
        activate(*m_frame, page);
    EXPECT_FALSE(listsChannel(m_image->m_zones[0], first));
    EXPECT_FALSE(listsChannel(m_image->m_scanLists[0], first));
    const std::vector<uint32_t> shown = items(zone->ListBox(1388));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), uint32_t(first)), 0);

    // A new channel in the freed slot joins no group.
    digi->OnAdd();
    ASSERT_TRUE(m_image->m_channels[first - 1].isUsed());
    for (QWidget* page :
         {static_cast<QWidget*>(zone), static_cast<QWidget*>(scan), static_cast<QWidget*>(digi)})
        activate(*m_frame, page);
    EXPECT_FALSE(listsChannel(m_image->m_zones[0], first));
    EXPECT_FALSE(listsChannel(m_image->m_scanLists[0], first));

    // Closed without being activated again, the group pages do not write their stale records.
    const int second = digital[1];
    deleteChannel(second);
    closeAll();
    EXPECT_FALSE(listsChannel(m_image->m_zones[0], second));
    EXPECT_FALSE(listsChannel(m_image->m_scanLists[0], second));
    EXPECT_TRUE(m_messages.isEmpty());
}

// A preset pair just chosen on the channel options page survives opening Zones, and is written.
TEST_F(GroupPages, OpeningZonesKeepsAJustChosenPresetPair)
{
    const ZONE_INFO& z = m_image->m_zones[0];
    ASSERT_GE(z.ChannelCount, 2);
    const uint16_t second = z.Channels[1];
    m_image->m_generalSettings.Chan.ChanOpt = 1;
    m_image->m_generalSettings.Chan.Selections[0] = {255, 0xFFFF};
    auto* chan = open<CGenChanFrm>(kChanCommand);
    ASSERT_NE(chan, nullptr);
    auto* zoneList = control<QComboBox>(chan, 1075);
    zoneList->setCurrentIndex(zoneList->findData(1));
    auto* channelList = control<QComboBox>(chan, 1026);
    channelList->setCurrentIndex(channelList->findData(second));
    ASSERT_EQ(channelList->currentData().toUInt(), second);

    ASSERT_NE(open<CRecordStripPage>(kZoneCommand), nullptr);
    EXPECT_EQ(channelList->currentData().toUInt(), second);
    EXPECT_EQ(m_image->m_generalSettings.Chan.Selections[0], (GEN_CHAN_SELECTION{1, second}));
    closeAll();
    EXPECT_EQ(m_image->m_generalSettings.Chan.Selections[0], (GEN_CHAN_SELECTION{1, second}));
}

// The filter narrows the channels offered; Add takes only a channel it shows, never the one
// chosen before the filter hid it.
TEST_F(GroupPages, ZoneFilterAddsOnlyShownChannels)
{
    AddChannel(*m_image, 899, CHANNEL_KIND_ANALOG, u"Yankee"_qs);
    AddChannel(*m_image, 900, CHANNEL_KIND_ANALOG, u"Zulu"_qs);
    auto* zone = open<CRecordStripPage>(kZoneCommand);
    ASSERT_NE(zone, nullptr);
    const StripIds& ids = zone->Rules().Ids();
    QListWidget* available = zone->ListBox(ids.available);
    QListWidget* members = zone->ListBox(ids.members);
    ASSERT_GE(available->count(), 2);
    available->setCurrentRow(0);
    const uint32_t hidden = available->item(0)->data(Qt::UserRole).toUInt();
    ASSERT_NE(hidden, 900u);
    std::vector<uint32_t> expected = items(members);
    auto* filter = control<QLineEdit>(zone, ids.filter);
    filter->setFocus();
    QTest::keyClicks(filter, u"zulu"_qs);
    click(zone, ids.add);
    expected.push_back(900);
    EXPECT_EQ(items(members), expected);

    // Nothing shown: nothing added.
    filter->selectAll();
    QTest::keyClicks(filter, u"no such channel"_qs);
    click(zone, ids.add);
    EXPECT_EQ(items(members), expected);
}
