#include <gtest/gtest.h>

#include <vector>

#include "core/analog/analogchannelrules.h"
#include "core/channels/channelrefs.h"
#include "core/channels/tablefixture.h"

namespace {

const AnalogChannelRules kAnalog;

std::vector<int> numbersInRowOrder(const ChannelTable& t, uint8_t list)
{
    std::vector<int> numbers;
    for (const int slot : t.SlotsInRowOrder(list))
        numbers.push_back(slot + 1);
    return numbers;
}

void putZone(CMachineData& image, int index, std::vector<uint16_t> members)
{
    ZONE_INFO& z = image.m_zones[index];
    std::memset(static_cast<void*>(&z), 0xFF, sizeof z);
    z.InUse = 0;
    z.ZoneNumber = uint16_t(index + 1);
    z.ChannelCount = uint16_t(members.size());
    std::copy(members.begin(), members.end(), z.Channels);
}

void putScanList(CMachineData& image, int index, std::vector<uint16_t> members)
{
    SCAN_LIST_INFO& s = image.m_scanLists[index];
    std::memset(static_cast<void*>(&s), 0xFF, sizeof s);
    s.InUse = 0;
    s.ListNumber = uint16_t(index + 1);
    s.MemberCount = uint16_t(members.size());
    std::copy(members.begin(), members.end(), s.Members);
    s.S1 = s.S2 = s.S5 = 1;
    s.W1 = s.W2 = s.W3 = 0xFFFF;
}

bool isFree(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t x) { return x == 0xFF; });
}

} // namespace

// Channel numbers stay, rows follow additions, and clearing the filter renumbers by slot.
TEST(ChannelTable, NumbersStayRowsFollowAndRenumberBySlot)
{
    TableFixture f("VR610");
    f.OnlyAnalog(3);
    ASSERT_EQ(f.Inconsistency(), "");
    TABLE_OP(f, EXPECT_EQ(f.table->Delete(kAnalog, 2), ChannelStatus::Ok));
    EXPECT_EQ(f.Ch(3).ListPosition, 2);
    ChannelAddResult added;
    TABLE_OP(f, added = f.table->Add(kAnalog));
    EXPECT_EQ(added.number, 2); // lowest free slot
    EXPECT_EQ(f.Ch(2).ListPosition, 3);
    EXPECT_EQ(numbersInRowOrder(*f.table, CHANNEL_LIST_ANALOG), (std::vector<int>{1, 3, 2}));
    TABLE_OP(f, f.table->Renumber(CHANNEL_LIST_ANALOG));
    EXPECT_EQ(numbersInRowOrder(*f.table, CHANNEL_LIST_ANALOG), (std::vector<int>{1, 2, 3}));
}

TEST(ChannelTable, DeleteRefusesTheLastChannelAndWhatIsNoChannelOfTheList)
{
    TableFixture f("VR610");
    f.OnlyAnalog(1);
    f.Put(5, CHANNEL_LIST_DIGITAL, 1, "D");
    f.Rebuild();
    const auto before = CopyOf(*f.image);
    struct Case {
        int number;
        ChannelStatus status;
    } cases[] = {
        {1, ChannelStatus::LastChannel}, // the list's last channel
        {5, ChannelStatus::NotAChannel}, // a digital channel
        {7, ChannelStatus::NotAChannel}, // a free slot
        {0, ChannelStatus::NotAChannel},      {1025, ChannelStatus::NotAChannel},
        {0xFFFF, ChannelStatus::NotAChannel},
    };
    for (const Case& c : cases) {
        TABLE_OP(f, EXPECT_EQ(f.table->Delete(kAnalog, c.number), c.status) << c.number);
        EXPECT_TRUE(SameRecords(*f.image, *before)) << c.number;
    }
}

// Deleting a channel repairs every table that names it, and only the first member equal to it.
TEST(ChannelTable, DeleteRepairsZonesPresetsScanListsAndEmergencySystems)
{
    TableFixture f("VR610");
    f.OnlyAnalog(8);
    f.Put(9, CHANNEL_LIST_DIGITAL, 1, "D");
    f.Rebuild();
    CMachineData& im = *f.image;
    putZone(im, 0, {5, 7, 5});
    putZone(im, 1, {5});
    putZone(im, 2, {6});
    im.m_zones[3] = im.m_zones[1];
    im.m_zones[3].InUse = 0xFF; // free zones are left alone
    putScanList(im, 0, {5});
    putScanList(im, 1, {3, 5, 4});
    im.m_scanLists[1].W1 = 5;
    im.m_scanLists[1].W2 = 5;
    im.m_scanLists[1].W3 = 4;
    f.Ch(2).ScanList = 1; // analog user of the list that empties
    f.Ch(9).ScanList = 1; // digital user of the same list
    f.Ch(3).ScanList = 2;
    im.m_generalSettings.Chan.Selections[0] = {3, 5};
    im.m_generalSettings.Chan.Selections[1] = {4, 6};
    for (auto* table :
         {&im.m_emergencyFiveTone, &im.m_emergencyMdc, &im.m_emergencyAnalog, &im.m_emergencyDigital}) {
        (*table)[0].FreeMark = 0;
        (*table)[0].EmergencyChannel = 5;
        (*table)[1].FreeMark = 0xFF;
        (*table)[1].EmergencyChannel = 5;
    }

    TABLE_OP(f, ASSERT_EQ(f.table->Delete(kAnalog, 5), ChannelStatus::Ok));

    EXPECT_EQ(im.m_zones[0].ChannelCount, 2);
    EXPECT_EQ(im.m_zones[0].Channels[0], 7);
    EXPECT_EQ(im.m_zones[0].Channels[1], 5);
    EXPECT_EQ(im.m_zones[0].Channels[MAX_ZONE_CHANNELS - 1], 0xFFFF);
    EXPECT_TRUE(isFree(&im.m_zones[1], sizeof(ZONE_INFO))) << "a zone left empty is freed";
    EXPECT_EQ(im.m_zones[2].ChannelCount, 1);
    EXPECT_EQ(im.m_zones[3].ChannelCount, 1);

    EXPECT_TRUE(isFree(&im.m_scanLists[0], sizeof(SCAN_LIST_INFO)));
    EXPECT_EQ(f.Ch(2).ScanList, 0);
    EXPECT_EQ(f.Ch(9).ScanList, 0) << "no channel of any list names a freed scan list";
    const SCAN_LIST_INFO& s = im.m_scanLists[1];
    EXPECT_EQ(s.MemberCount, 2);
    EXPECT_EQ(s.Members[0], 3);
    EXPECT_EQ(s.Members[1], 4);
    EXPECT_EQ(s.W1, 0xFFFF);
    EXPECT_EQ(s.S5, 0);
    EXPECT_EQ(s.W2, 0xFFFF);
    EXPECT_EQ(s.S1, 0);
    EXPECT_EQ(s.W3, 4);
    EXPECT_EQ(s.S2, 1);
    EXPECT_EQ(f.Ch(3).ScanList, 2);

    EXPECT_EQ(im.m_generalSettings.Chan.Selections[0].Channel, 0xFFFF);
    EXPECT_EQ(im.m_generalSettings.Chan.Selections[0].Zone, 255);
    EXPECT_EQ(im.m_generalSettings.Chan.Selections[1].Channel, 6);

    EXPECT_EQ(im.m_emergencyFiveTone[0].EmergencyChannel, 0);
    EXPECT_EQ(im.m_emergencyMdc[0].EmergencyChannel, 0);
    EXPECT_EQ(im.m_emergencyAnalog[0].EmergencyChannel, 0);
    EXPECT_EQ(im.m_emergencyFiveTone[1].EmergencyChannel, 5) << "free systems are left alone";
    EXPECT_EQ(im.m_emergencyDigital[0].EmergencyChannel, 5) << "the digital list repairs its own";
}

// A member is looked for only among the counted ones, and the list never keeps a copy of its last
// member behind the count.
TEST(ChannelRefs, RemoveListMember)
{
    struct Case {
        std::vector<uint16_t> places;
        int count;
        uint16_t number;
        bool removed;
        std::vector<uint16_t> after;
    } cases[] = {
        {{5, 7, 5, 0xFFFF}, 3, 5, true, {7, 5, 0xFFFF, 0xFFFF}},
        {{1, 2, 3, 4}, 4, 4, true, {1, 2, 3, 0xFFFF}}, // full list, last member
        {{1, 2, 3, 4}, 4, 1, true, {2, 3, 4, 0xFFFF}}, // full list, first member
        {{1, 2, 9, 9}, 2, 9, false, {1, 2, 9, 9}},     // behind the count
        {{9, 2, 3, 4}, 0, 9, false, {9, 2, 3, 4}},
        {{9, 2, 3, 4}, 0xFFFF, 4, true, {9, 2, 3, 0xFFFF}}, // a count past the places
    };
    for (Case& c : cases) {
        EXPECT_EQ(RemoveListMember(c.places.data(), 4, c.count, c.number), c.removed);
        EXPECT_EQ(c.places, c.after);
    }
}

// Capacity per model: what counts, and a table full refused without a change.
TEST(ChannelTable, AddRefusesAFullTableWithoutAChange)
{
    struct Case {
        const char* model;
        int dualAndRelay; // channels of the dual-network and relay lists in the table
        int analogAndDigital;
        ChannelStatus status;
    } cases[] = {
        {"VR605", 0, 1024, ChannelStatus::TableFull},
        {"VR605", 0, 1023, ChannelStatus::Ok},
        {"VR625Max", 1, 1023, ChannelStatus::TableFull},
        {"VR625Max", 1, 1022, ChannelStatus::Ok},
        // A file can hold lists the model does not count: no free slot is left although the
        // counted channels are below the capacity.
        {"VR610", 4, 1020, ChannelStatus::TableFull},
    };
    for (const Case& c : cases) {
        TableFixture f(c.model);
        f.Clear();
        int number = 0;
        for (int i = 0; i < c.dualAndRelay; ++i)
            f.Put(++number, i % 2 ? CHANNEL_LIST_TRUNK : CHANNEL_LIST_DUAL, i / 2 + 1,
                  QStringLiteral("R%1").arg(i));
        for (int i = 0; i < c.analogAndDigital; ++i)
            f.Put(++number, i % 2 ? CHANNEL_LIST_DIGITAL : CHANNEL_LIST_ANALOG, i / 2 + 1,
                  QStringLiteral("C%1").arg(i));
        f.Rebuild();
        ASSERT_EQ(f.Inconsistency(), "");
        const auto before = CopyOf(*f.image);
        ChannelAddResult r;
        TABLE_OP(f, r = f.table->Add(kAnalog));
        EXPECT_EQ(r.status, c.status) << c.model << " " << c.analogAndDigital;
        if (c.status != ChannelStatus::Ok) {
            EXPECT_TRUE(SameRecords(*f.image, *before)) << c.model;
        }
    }
}

TEST(ChannelTable, PasteChecksTheCapacityFirstAndSkipsWhatIsNoChannel)
{
    TableFixture f("VR610");
    f.Clear();
    for (int i = 1; i <= 1020; ++i)
        f.Put(i, CHANNEL_LIST_ANALOG, i, QStringLiteral("C%1").arg(i));
    f.Rebuild();
    const auto before = CopyOf(*f.image);
    const int five[] = {1, 2, 3, 4, 5};
    ChannelPasteResult r;
    TABLE_OP(f, r = f.table->Paste(kAnalog, five));
    EXPECT_EQ(r.status, ChannelStatus::TableFull);
    EXPECT_TRUE(r.created.empty());
    EXPECT_TRUE(SameRecords(*f.image, *before)) << "nothing is created when the copies do not fit";

    // A source that is no channel of the list is skipped; the others follow the last row in order,
    // without a gap where the skipped one would have gone.
    const int mixed[] = {10, 1023, 0, 20};
    TABLE_OP(f, r = f.table->Paste(kAnalog, mixed));
    EXPECT_EQ(r.status, ChannelStatus::NotAChannel);
    EXPECT_EQ(r.skipped, 2);
    ASSERT_EQ(r.created, (std::vector<int>{1021, 1022}));
    EXPECT_EQ(f.Ch(1021).ListPosition, 1021);
    EXPECT_EQ(f.Ch(1022).ListPosition, 1022);
}

// Numbered default names take the smallest number no channel of the list carries.
TEST(ChannelTable, NumberedNameFillsGaps)
{
    struct Case {
        std::vector<const char*> analogNames;
        const char* digitalName;
        const char* text;
        const char* expected;
    } cases[] = {
        {{"Copy 1", "Copy 3"}, "", "Copy", "Copy 2"},
        {{"Copy 1", "Copy 2"}, "", "Copy", "Copy 3"},
        {{"Copy  01 ", "Copy2"}, "", "Copy", "Copy 3"}, // blanks and leading zeros still match
        {{"Copy 1x", "Copy -2"}, "", "Copy", "Copy 1"}, // not a number after the text
        {{"copy 1"}, "", "Copy", "Copy 1"},             // the text matches exactly
        {{"A"}, "Copy 1", "Copy", "Copy 1"},            // other lists do not count
        // The number stays when the text is long; the text is shortened.
        {{"ABCDEFGHIJKLMN 1"}, "", "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMN 2"},
    };
    for (const Case& c : cases) {
        TableFixture f("VR610");
        f.Clear();
        int n = 0;
        for (const char* name : c.analogNames) {
            ++n;
            f.Put(n, CHANNEL_LIST_ANALOG, n, QString::fromUtf8(name));
        }
        f.Put(n + 1, CHANNEL_LIST_DIGITAL, 1, QString::fromUtf8(c.digitalName));
        f.Rebuild();
        EXPECT_EQ(f.table->NumberedName(CHANNEL_LIST_ANALOG, QString::fromUtf8(c.text)).toStdString(),
                  c.expected);
    }
}

TEST(ChannelTable, GridNamesAreCheckedAgainstEveryList)
{
    TableFixture f("VR610");
    f.OnlyAnalog(2);
    f.Put(3, CHANNEL_LIST_DIGITAL, 1, "Dig");
    f.Rebuild();
    EXPECT_EQ(f.table->GridNameRefusal("", 0), TEXT_NAME_EMPTY);
    EXPECT_EQ(f.table->GridNameRefusal("Dig", 0), TEXT_NAME_IN_USE);
    EXPECT_EQ(f.table->GridNameRefusal("A2", 0), TEXT_NAME_IN_USE);
    EXPECT_EQ(f.table->GridNameRefusal("A1", 0), 0) << "its own name";
    EXPECT_FALSE(f.table->NameInUse("Dig", 0, CHANNEL_LIST_ANALOG)) << "the dialog's check: analog only";
}

TEST(ChannelTable, CloseCheckSeesOnlyRealChanges)
{
    TableFixture f("VR610");
    f.table->TakeSnapshot();
    uint8_t modified = 0;
    const uint8_t old = f.Ch(4).OptC1;
    f.Ch(4).OptC1 = 2;
    f.Ch(4).OptC1 = old; // undone by hand
    f.table->CloseCheck(modified);
    EXPECT_EQ(modified, 0);

    f.Ch(4).RxFreq += 0.025;
    f.table->CloseCheck(modified);
    EXPECT_EQ(modified, 1);

    // Only the channel records count; the kind list and train records are not compared.
    f.table->TakeSnapshot();
    modified = 0;
    f.image->m_channelKinds[100] = CHANNEL_LIST_ANALOG;
    f.image->m_channelExt[4].ExtOpt1 = 7;
    f.table->CloseCheck(modified);
    EXPECT_EQ(modified, 0);
}

// Adding and deleting keeps every list's rows 1..count, with the other lists untouched.
TEST(ChannelTable, RowsStayWithoutGapsThroughMixedOperations)
{
    TableFixture f("VR625Max");
    ASSERT_EQ(f.Inconsistency(), "");
    const ChannelCounts start = f.table->Counts();
    std::vector<int> added;
    for (int i = 0; i < 6; ++i) {
        ChannelAddResult r;
        TABLE_OP(f, r = f.table->Add(kAnalog));
        ASSERT_EQ(r.status, ChannelStatus::Ok);
        added.push_back(r.number);
    }
    TABLE_OP(f, f.table->Delete(kAnalog, added[2]));
    TABLE_OP(f, f.table->Delete(kAnalog, added[0]));
    const int rows[] = {added[1], added[5]};
    TABLE_OP(f, f.table->Paste(kAnalog, rows));
    TABLE_OP(f, f.table->Delete(kAnalog, added[5]));
    TABLE_OP(f, f.table->Renumber(CHANNEL_LIST_ANALOG));
    EXPECT_EQ(f.table->Counts().analog, start.analog + 5);
    EXPECT_EQ(f.table->Counts().digital, start.digital);
    EXPECT_EQ(f.table->Counts().dual, start.dual);
    EXPECT_EQ(f.table->Counts().trunk, start.trunk);
}

// An engine over a default or a full image reads it consistently and changes nothing until asked.
TEST(ChannelTable, OpeningAndClosingChangesNothing)
{
    for (const bool full : {false, true}) {
        TableFixture f("VR625Max");
        if (full) {
            FillAllChannels(*f.image);
            // as loading it rebuilds the kind list, with the rows of each list 1..count
            for (int i = 0; i < MAX_CHANNELS; ++i)
                f.image->m_channelKinds[i] = ChannelListOf(f.image->m_channels[i]);
            f.Rebuild();
            for (const uint8_t list :
                 {CHANNEL_LIST_ANALOG, CHANNEL_LIST_DIGITAL, CHANNEL_LIST_TRUNK, CHANNEL_LIST_DUAL})
                f.table->Renumber(list);
        }
        const auto before = CopyOf(*f.image);
        f.Rebuild();
        ASSERT_EQ(f.Inconsistency(), "") << full;
        f.table->TakeSnapshot();
        uint8_t modified = 0;
        f.table->CloseCheck(modified);
        EXPECT_EQ(modified, 0) << full;
        EXPECT_TRUE(SameTable(f.image->m_channels, before->m_channels)) << full;
        EXPECT_TRUE(SameTable(f.image->m_channelKinds, before->m_channelKinds)) << full;
    }
}
