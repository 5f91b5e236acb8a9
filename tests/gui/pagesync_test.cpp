// A page that stays open follows what other writers change under it: a dialog the frame runs,
// another page, the frame's own write-back; and a list it fills from a table follows that table.
#include "core/app/ufapp.h"
#include "core/channels/scanlistform.h"
#include "core/channels/zoneform.h"
#include "core/digital/signaldigital.h"
#include "core/keys/dispatchcallform.h"
#include "framefixture.h"
#include "gui/pages/channels/digichaninfofrm.h"
#include "gui/pages/digital/signaldigitalfrm.h"
#include "gui/pages/keys/ldpricallfrm.h"
#include "gui/pages/recordstrippage.h"
#include "pageinput.h"

#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <set>

namespace {

class PageSync : public ShippedDirFixture {
protected:
    void start(const char* model)
    {
        useImage(model, 0x04, 1, 400, 470);
        createFrame();
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    static QString shownText(CFormPage* page, int id)
    {
        auto* edit = qobject_cast<QLineEdit*>(page->ControlWidget(id));
        return edit ? edit->text() : QString();
    }
    std::set<uint32_t> digitalChannels() const
    {
        std::set<uint32_t> numbers;
        for (const FormEntry& e : DispatchChannels(m_image->m_channels))
            numbers.insert(e.data);
        return numbers;
    }
    // Deletes the last digital channel on the channel page as a user does: the channels before it
    // and the number it had.
    void deleteLastDigitalChannel(CDigiChanInfoFrm* channels, std::set<uint32_t>* before, uint32_t* deleted)
    {
        *before = digitalChannels();
        ASSERT_GE(before->size(), 2u);
        *deleted = *before->rbegin();
        channels->Grid()->SetRow(channels->Grid()->GetRows() - 1);
        ASSERT_EQ(channels->SlotOfRow(channels->Grid()->GetRow()) + 1, int(*deleted));
        channels->OnDelete();
        ASSERT_FALSE(digitalChannels().count(*deleted));
    }
    // Deletes a digital channel on the channel page as a user does.
    void deleteDigitalChannel(CDigiChanInfoFrm* channels, uint32_t number)
    {
        CFlexGrid* grid = channels->Grid();
        int row = 1;
        while (row < grid->GetRows() && channels->SlotOfRow(row) + 1 != int(number))
            ++row;
        ASSERT_LT(row, grid->GetRows()) << number;
        grid->SetRow(row);
        channels->OnDelete();
        ASSERT_FALSE(digitalChannels().count(number));
    }
    // Digital channels copied into the first free slots before any page opens: their numbers.
    std::vector<uint32_t> addExtraDigitalChannels(size_t count)
    {
        CMachineData& m = *m_image;
        const uint32_t last = *digitalChannels().rbegin();
        std::vector<uint32_t> extra;
        for (uint32_t n = 1; n <= MAX_CHANNELS && extra.size() < count; ++n) {
            if (m.m_channels[n - 1].isUsed())
                continue;
            m.m_channels[n - 1] = m.m_channels[last - 1];
            m.m_channels[n - 1].ChannelNumber = uint16_t(n);
            StoreRecordName(m.m_channels[n - 1].Name, RECORD_NAME_UNITS, QStringLiteral("Extra %1").arg(n));
            m.m_channelExt[n - 1] = m.m_channelExt[last - 1];
            m.m_channelExt[n - 1].ChannelNumber = uint16_t(n);
            m.m_channelKinds[n - 1] = m.m_channelKinds[last - 1];
            extra.push_back(n);
        }
        std::copy(std::begin(m.m_channels), std::end(m.m_channels), m.m_channelsRef);
        return extra;
    }
    // Adds a channel on the channel page as a user does: the number it takes.
    uint32_t addDigitalChannel(CDigiChanInfoFrm* channels, const std::set<uint32_t>& before, uint32_t deleted)
    {
        activate(*m_frame, channels);
        channels->OnAdd();
        const std::set<uint32_t> after = digitalChannels();
        return *std::find_if(after.begin(), after.end(),
                             [&](uint32_t n) { return !before.count(n) || n == deleted; });
    }
};

} // namespace

// The production station dialog (here a stand-in that sets the radio ID) runs over the open
// Signalling > Digital page: the page lets go first, so the ID typed on it meets the dialog, and
// shows the dialog's ID after; the next write-back keeps it.
TEST_F(PageSync, ADialogTheFrameRunsReachesTheActivePage)
{
    start("VR615");
    auto* page = open<CSignalDigitalFrm>(32905);
    ASSERT_NE(page, nullptr);
    type(page, SignalDigitalIds::IDC_RADIO_ID, u"55"_qs); // the focus stays in the edit
    uint32_t seen = 0;
    m_frame->SetPlaceholderHookForTests([&](const QString&) {
        seen = m_image->m_signalDigital.radioId;
        m_image->m_signalDigital.radioId = 777;
    });
    m_frame->OnMesSystem();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, 55u) << "the page wrote what the user typed before the dialog";
    EXPECT_EQ(shownText(page, SignalDigitalIds::IDC_RADIO_ID), u"777"_qs);
    page->SyncWithImage(); // as the frame writes the active page back before a save
    EXPECT_EQ(m_image->m_signalDigital.radioId, 777u);
}

// Another writer changes the page's part and the frame writes the page back (as before a save):
// the page shows the change then, and again after the user clicks elsewhere and back.
TEST_F(PageSync, AWriteBackAfterAChangeUnderThePageShowsTheChange)
{
    start("VR615");
    auto* page = open<CSignalDigitalFrm>(32905);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(shownText(page, SignalDigitalIds::IDC_RADIO_ID), u"1"_qs);
    m_image->m_signalDigital.radioId = 777;
    page->SyncWithImage();
    EXPECT_EQ(shownText(page, SignalDigitalIds::IDC_RADIO_ID), u"777"_qs);
    deactivate(*m_frame);
    activate(*m_frame, page);
    EXPECT_EQ(shownText(page, SignalDigitalIds::IDC_RADIO_ID), u"777"_qs);
    EXPECT_EQ(m_image->m_signalDigital.radioId, 777u);
}

// VR605, Priority Call beside the digital channel page: a deleted channel is no longer offered, a
// new one is, and the channel that takes a freed number is never called unless the user chose it.
TEST_F(PageSync, PriorityCallListsFollowTheChannelTable)
{
    using namespace DispatchCallIds;
    start("VR605");
    auto* call = open<CLdPriCallFrm>(34050);
    ASSERT_NE(call, nullptr);
    auto offered = [call](uint32_t n) { return call->Form().FindData(IDC_AVAILABLE, n) >= 0; };
    auto* channels = open<CDigiChanInfoFrm>(32934);
    ASSERT_NE(channels, nullptr);
    std::set<uint32_t> before;
    uint32_t deleted = 0;
    ASSERT_NO_FATAL_FAILURE(deleteLastDigitalChannel(channels, &before, &deleted));

    activate(*m_frame, call);
    EXPECT_FALSE(offered(deleted)) << "a deleted channel is still offered";
    // What a user sees offered, chosen.
    if (offered(deleted)) {
        call->Form().SetCurSel(IDC_AVAILABLE, call->Form().FindData(IDC_AVAILABLE, deleted));
        click(call, IDC_ADD);
    }
    const uint32_t taken = addDigitalChannel(channels, before, deleted);
    activate(*m_frame, call);
    EXPECT_TRUE(offered(taken)) << "a new channel is missing from Available";
    const PRIORITY_CALL_INFO& p = m_image->m_priorityCall;
    EXPECT_EQ(std::count(std::begin(p.channels), std::end(p.channels), taken), 0)
        << "a channel the user never chose goes to the radio";
    EXPECT_EQ(call->Form().FindData(IDC_CHOSEN, taken), -1);
}

// VR605, Priority Call beside the digital channel page: a channel picked in either list and then
// deleted stays lost when the page is brought back and when another channel goes after that, so
// Add and Remove on the page take nothing in its place, with a word.
TEST_F(PageSync, PriorityCallKeepsALostPickLostThroughAnotherChange)
{
    using namespace DispatchCallIds;
    start("VR605");
    const std::vector<uint32_t> extra = addExtraDigitalChannels(5);
    auto* call = open<CLdPriCallFrm>(34050);
    ASSERT_NE(call, nullptr);
    auto* available = qobject_cast<QListWidget*>(call->ControlWidget(IDC_AVAILABLE));
    auto* chosen = qobject_cast<QListWidget*>(call->ControlWidget(IDC_CHOSEN));
    ASSERT_NE(available, nullptr);
    ASSERT_NE(chosen, nullptr);
    const auto pick = [](QListWidget* list, uint32_t n) {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toUInt() == n)
                return clickRow(list, row);
        FAIL() << n << " is not listed";
    };
    for (uint32_t n : {extra[0], extra[1]}) {
        ASSERT_NO_FATAL_FAILURE(pick(available, n));
        click(call, IDC_ADD);
    }
    const auto listed = [](QListWidget* list) {
        std::vector<uint32_t> out;
        for (int row = 0; row < list->count(); ++row)
            out.push_back(list->item(row)->data(Qt::UserRole).toUInt());
        return out;
    };
    ASSERT_EQ(listed(chosen), (std::vector<uint32_t>{extra[0], extra[1]}));
    ASSERT_NO_FATAL_FAILURE(pick(available, extra[3]));
    ASSERT_NO_FATAL_FAILURE(pick(chosen, extra[0]));
    auto* channels = open<CDigiChanInfoFrm>(32934);
    ASSERT_NE(channels, nullptr);
    for (uint32_t n : {extra[3], extra[0]})
        ASSERT_NO_FATAL_FAILURE(deleteDigitalChannel(channels, n));
    activate(*m_frame, call); // the picks went
    activate(*m_frame, channels);
    ASSERT_NO_FATAL_FAILURE(deleteDigitalChannel(channels, extra[4]));
    ASSERT_NO_FATAL_FAILURE(clickInactive(call, IDC_REMOVE));
    EXPECT_EQ(listed(chosen), std::vector<uint32_t>{extra[1]}) << "Remove took another channel";
    ASSERT_NO_FATAL_FAILURE(click(call, IDC_ADD));
    EXPECT_EQ(listed(chosen), std::vector<uint32_t>{extra[1]}) << "Add took another channel";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(),
              QString(theUf.LoadLangString(4630) + u'\n' + theUf.LoadLangString(4610)).toStdString());
    click(call, IDC_CLOSE);
    QCoreApplication::processEvents();
    std::vector<uint32_t> stored;
    for (uint16_t n : m_image->m_priorityCall.channels)
        if (n >= 1 && n <= MAX_CHANNELS)
            stored.push_back(n);
    EXPECT_EQ(stored, std::vector<uint32_t>{extra[1]});
}

// VR605, the scan list and zone pages beside the digital channel page, as a user walks them: a
// deleted channel is no longer offered, and the channel that takes its number joins no list the
// user did not add it to.
struct GroupPageCase {
    const char* name;
    int command;
    StripIds ids;
    std::function<bool(const CMachineTables&, uint16_t)> lists;
};

void PrintTo(const GroupPageCase& c, std::ostream* out)
{
    *out << c.name;
}

class GroupPageSync : public PageSync, public ::testing::WithParamInterface<GroupPageCase> {};

TEST_P(GroupPageSync, AChannelDeletedBesideTheListIsNoLongerOffered)
{
    const GroupPageCase& c = GetParam();
    start("VR605");
    auto* group = qobject_cast<CRecordStripPage*>(m_frame->OnPageCommand(c.command)->widget());
    ASSERT_NE(group, nullptr);
    QCoreApplication::processEvents();
    auto offered = [group, &c](uint32_t n) { return group->Form().FindData(c.ids.available, n) >= 0; };
    auto* channels = open<CDigiChanInfoFrm>(32934);
    ASSERT_NE(channels, nullptr);
    std::set<uint32_t> before;
    uint32_t deleted = 0;
    ASSERT_NO_FATAL_FAILURE(deleteLastDigitalChannel(channels, &before, &deleted));

    activate(*m_frame, group);
    EXPECT_FALSE(offered(deleted)) << "a deleted channel is still offered";
    // What a user sees offered, added and kept with OK.
    if (!group->Form().IsChecked(c.ids.inUse))
        click(group, c.ids.inUse);
    if (offered(deleted)) {
        group->ListBox(c.ids.available)->setCurrentRow(group->Form().FindData(c.ids.available, deleted));
        click(group, c.ids.add);
    }
    const uint32_t taken = addDigitalChannel(channels, before, deleted);
    activate(*m_frame, group);
    EXPECT_TRUE(offered(taken)) << "a new channel is missing from Available";
    click(group, 1066); // OK
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.lists(*m_image, uint16_t(taken))) << "a channel the user never chose is a member";
}

// VR605 with four more digital channels in free slots, one of them picked among the available
// channels on the scan list or zone page, then the one before it deleted on the channel page: Add
// on the page adds the channel picked. A picked channel that is deleted adds nothing, with a word,
// and OK keeps the list as it was.
TEST_P(GroupPageSync, AddTakesTheChannelPickedBeforeAChangeElsewhere)
{
    const GroupPageCase& c = GetParam();
    start("VR605");
    CMachineData& m = *m_image;
    const std::vector<uint32_t> extra = addExtraDigitalChannels(5);
    auto* group = qobject_cast<CRecordStripPage*>(m_frame->OnPageCommand(c.command)->widget());
    ASSERT_NE(group, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(group->Form().IsChecked(c.ids.inUse));
    QListWidget* available = group->ListBox(c.ids.available);
    const auto pick = [&](uint32_t n) {
        const int row = group->Form().FindData(c.ids.available, n);
        ASSERT_GE(row, 1) << n << " is offered past the first entry";
        available->setCurrentRow(row);
    };
    const auto members = [group, &c] {
        std::vector<uint32_t> out;
        for (const FormEntry& e : group->Form().Find(c.ids.members)->entries)
            out.push_back(e.data);
        return out;
    };
    const std::vector<uint32_t> before = members();
    ASSERT_NO_FATAL_FAILURE(pick(extra[2]));
    auto* channels = open<CDigiChanInfoFrm>(32934);
    ASSERT_NE(channels, nullptr);
    ASSERT_NO_FATAL_FAILURE(deleteDigitalChannel(channels, extra[1]));
    ASSERT_NO_FATAL_FAILURE(clickInactive(group, c.ids.add));
    std::vector<uint32_t> kept = before;
    kept.push_back(extra[2]);
    EXPECT_EQ(members(), kept) << "another channel than the one picked is added";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), "");

    // The channel picked is deleted next.
    ASSERT_NO_FATAL_FAILURE(pick(extra[3]));
    activate(*m_frame, channels);
    ASSERT_NO_FATAL_FAILURE(deleteDigitalChannel(channels, extra[3]));
    ASSERT_NO_FATAL_FAILURE(clickInactive(group, c.ids.add));
    EXPECT_EQ(members(), kept) << "another channel is added in place of the one picked";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), theUf.LoadLangString(4610).toStdString());
    // The pick stays lost when the page is shown again after another change.
    m_messages.clear();
    activate(*m_frame, channels);
    ASSERT_NO_FATAL_FAILURE(deleteDigitalChannel(channels, extra[4]));
    ASSERT_NO_FATAL_FAILURE(clickInactive(group, c.ids.add));
    EXPECT_EQ(members(), kept) << "another channel is added after a second change";
    EXPECT_EQ(m_messages.join(u'\n').toStdString(), theUf.LoadLangString(4610).toStdString());
    click(group, 1066); // OK
    QCoreApplication::processEvents();
    for (uint32_t n : {extra[0], extra[3]})
        EXPECT_FALSE(c.lists(m, uint16_t(n))) << n << " is a member the user never chose";
    EXPECT_TRUE(c.lists(m, uint16_t(extra[2])));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, GroupPageSync,
    ::testing::Values(
        GroupPageCase{"ScanList", 32855, ScanIds::kStrip,
                      [](const CMachineTables& t, uint16_t n) {
                          return std::any_of(std::begin(t.m_scanLists), std::end(t.m_scanLists),
                                             [n](const SCAN_LIST_INFO& s) {
                                                 return s.isUsed() &&
                                                        std::count(s.Members, s.Members + s.memberCount(), n);
                                             });
                      }},
        GroupPageCase{"Zone", 32859, ZoneIds::kStrip,
                      [](const CMachineTables& t, uint16_t n) {
                          return std::any_of(
                              std::begin(t.m_zones), std::end(t.m_zones), [n](const ZONE_INFO& z) {
                                  return z.isUsed() &&
                                         std::count(z.Channels, z.Channels + z.channelCount(), n);
                              });
                      }}),
    [](const ::testing::TestParamInfo<GroupPageCase>& info) { return std::string(info.param.name); });
