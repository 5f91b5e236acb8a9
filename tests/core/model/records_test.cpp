/*
 * Pins the sizes of the CMachineTables arrays at compile time, then tests how records are told
 * used from free, how stored references resolve, and how text fields end. The record tests start
 * from records that fillFree has made free, put a few of them in use by giving them a number or
 * setting inUse to 0, and check what isUsed, the comparisons and the index helpers make of that.
 * Two ways of counting meet throughout: a stored number counts from 1 with 0 for none, while an
 * array index counts from 0, so number 512 is index 511. The ByteFields tests work on bare
 * char16_t arrays and need no image.
 */
#include "core/model/bytefield.h"
#include "core/model/machinetables.h"
#include "core/model/recordrefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// Table sizes every loader, saver and page relies on.
constexpr CMachineTables* t = nullptr;
// decltype does not evaluate its operand, so the null t is not dereferenced; just the declared
// array type is read. A changed size therefore stops the build here instead of failing a test at
// run time.
static_assert(std::extent_v<decltype(t->m_channels)> == 1024 &&
              std::extent_v<decltype(t->m_channelKinds)> == 1024);
static_assert(std::extent_v<decltype(t->m_testFreqs)> == 16);
static_assert(std::extent_v<decltype(t->m_zones)> == 255 && MAX_ZONE_CHANNELS == 128);
static_assert(std::extent_v<decltype(t->m_scanLists)> == 256 &&
              std::extent_v<decltype(t->m_roamLists)> == 255);
// The order array must be as long as its contact table, so that there is an entry for the last
// contact too. The same pairing is pinned for the keys and the PDT contacts below.
static_assert(std::extent_v<decltype(t->m_digitalContacts)> == 512 &&
              std::extent_v<decltype(t->m_digitalContactOrder)> == 512);
static_assert(std::extent_v<decltype(t->m_rxGroupLists)> == 32 && MAX_RX_GROUP_MEMBERS == 16);
static_assert(std::extent_v<decltype(t->m_quickTexts)> == 10 &&
              std::extent_v<decltype(t->m_dmrStatusMsgs)> == 1024);
static_assert(std::extent_v<decltype(t->m_encryptKeys)> == 128 &&
              std::extent_v<decltype(t->m_encryptKeyOrder)> == 128);
static_assert(std::extent_v<decltype(t->m_emergencyAnalog)> == 32 &&
              std::extent_v<decltype(t->m_personalities)> == 64);
static_assert(std::extent_v<decltype(t->m_twoToneContactOrder)> == 512 &&
              std::extent_v<decltype(t->m_fiveToneContactOrder)> == 512 &&
              std::extent_v<decltype(t->m_mdcContactOrder)> == 512 &&
              std::extent_v<decltype(t->m_dtmfContacts)> == 512);
static_assert(std::extent_v<decltype(t->m_pdtContacts)> == 1024 &&
              std::extent_v<decltype(t->m_pdtContactOrder)> == 1024);
static_assert(std::extent_v<decltype(t->m_pdtStatusMsgs)> == 95 &&
              std::extent_v<decltype(t->m_pdtGroupLists)> == 32 && MAX_TRUNK_GROUP_MEMBERS == 512);
static_assert(std::extent_v<decltype(t->m_mptSystems)> == 6 && MAX_MPT_CONTACTS == 512);

// Hands out a free record by value. T is left uninitialised and fillFree sets it, so a test can
// change one field and know that the rest still has the free pattern.
template <typename T> T freeRecord()
{
    T r;
    fillFree(r);
    return r;
}

// Savers and loaders treat all-0xFF records as free; the in-use tests must agree.
TEST(Records, FreeRecordsAreNotInUse)
{
    // Two kinds of test meet in this list. A record that goes by its number is free because a
    // number of all ones lies past its table's bound; one that goes by inUse is free because 0xFF
    // is not the 0 that marks use.
    EXPECT_FALSE(freeRecord<CHANNEL_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<CHANNEL_EXT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ZONE_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<SCAN_LIST_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ROAM_LIST_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<DIGITAL_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<RX_GROUP_LIST_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<TRUNK_GROUP_LIST_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<EMERGENCY_SYSTEM_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ENCRYPT_KEY_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<ENCRYPT_KEY_EX_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<TWO_TONE_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<FIVE_TONE_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<FIVE_TONE_SEQUENCE_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<DTMF_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<MDC_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<MDC_STATUS_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<PERSONALITY_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<PDT_CONTACT_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<PDT_STATUS_MSG_INFO>().isUsed());
    EXPECT_FALSE(freeRecord<MPT_CONTACT_INFO>().isUsed());
}

// A reference to a record that goes moves to the first record left in use, or to none (0).
TEST(Records, FirstNumberInUseSkipsTheRecordThatGoes)
{
    DTMF_CONTACT_INFO list[4];
    fillFree(list);
    // With none in use the two helpers differ: the index form answers -1, since 0 is a valid
    // index, and the number form answers 0, since numbers start at 1.
    EXPECT_EQ(firstInUse(list), -1);
    EXPECT_EQ(firstNumberInUse(list), 0);
    // 0 marks a record as used, so indexes 1 and 3, which are numbers 2 and 4, are now in use.
    list[1].inUse = list[3].inUse = 0;
    EXPECT_EQ(firstInUse(list), 1);
    struct Case {
        int except, number;
    };
    // The excepted record is given by number, not by index: leaving out 2 moves on to 4, while
    // leaving out 1, a free record, still finds 2. An exception of 0 leaves out nothing.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 4}, Case{4, 2}})
        EXPECT_EQ(firstNumberInUse(list, c.except), c.number) << c.except;
    // Record 2 is now the last one in use, so leaving it out leaves no record to move to.
    list[3].inUse = 0xFF;
    EXPECT_EQ(firstNumberInUse(list, 2), 0);
}

// A record that carries its own number is in use from 1 up to the size of its table, both ends
// included. The cases sit on either side of each bound: 512 for digital contacts, 1024 for
// channels and PDT contacts, 128 for keys.
TEST(Records, RecordNumberBoundsDecideUse)
{
    auto ch = freeRecord<CHANNEL_INFO>();
    auto c = freeRecord<DIGITAL_CONTACT_INFO>();
    auto p = freeRecord<PDT_CONTACT_INFO>();
    struct Case {
        uint16_t number;
        bool channel, contact, pdt;
    };
    for (auto [n, channel, contact, pdt] :
         {Case{0, false, false, false}, Case{1, true, true, true}, Case{512, true, true, true},
          Case{513, true, false, true}, Case{1024, true, false, true}, Case{1025, false, false, false}}) {
        ch.ChannelNumber = c.contactNumber = p.number = n;
        EXPECT_EQ(ch.isUsed(), channel) << n;
        EXPECT_EQ(c.isUsed(), contact) << n;
        EXPECT_EQ(p.isUsed(), pdt) << n;
    }
    auto k = freeRecord<ENCRYPT_KEY_INFO>();
    // The number is a uint8_t, which a stream would print as a character, hence the int(n) in the
    // message.
    for (auto [n, used] : {std::pair<uint8_t, bool>{0, false}, {1, true}, {128, true}, {129, false}}) {
        k.KeyNumber = n;
        EXPECT_EQ(k.isUsed(), used) << int(n);
    }
}

// A free channel's frequencies are NaN; a snapshot comparison must still see two free records as equal.
TEST(Records, FreeChannelsCompareEqualAndFieldsDiffer)
{
    auto a = freeRecord<CHANNEL_INFO>();
    auto b = freeRecord<CHANNEL_INFO>();
    // Checked first because the next comparison proves something just when the frequency is NaN:
    // NaN is unequal to itself, so comparing the frequencies as numbers would make two free
    // channels differ.
    ASSERT_TRUE(std::isnan(a.RxFreq));
    EXPECT_EQ(a, b);

    // One field is changed at a time, and b is set back to a in between, so each inequality has a
    // single cause.
    b.TxFreq = 146.0125;
    EXPECT_NE(a, b);
    b = a;
    b.Personality = 3;
    EXPECT_NE(a, b);
    b = a;
    // Index 16 is the seventeenth unit of the name; the comparison has to reach past the first
    // sixteen.
    b.Name[16] = u'x';
    EXPECT_NE(a, b);
}

// MPT1327 contacts compare by bytes: a phone number in the tail counts.
TEST(Records, MptContactsCompareTheirTail)
{
    auto a = freeRecord<MPT_CONTACT_INFO>();
    auto b = a;
    EXPECT_EQ(a, b);
    b.Tail.PhoneNumber[31] = '7';
    EXPECT_NE(a, b);
}

// Loaders keep references as stored; their users resolve them here, so a value that names no
// record in use is never an index.
TEST(RecordRefs, StoredNumbersResolveOnlyToRecordsInUse)
{
    auto image = std::make_unique<CMachineTables>();
    // A zero inUse means used, so these tables must be filled before single records are marked; a
    // group list left at zero would count as in use and resolve.
    fillFree(image->m_digitalContacts);
    fillFree(image->m_rxGroupLists);
    fillFree(image->m_channels);
    fillFree(image->m_encryptKeys);
    fillFree(image->m_pdtContacts);
    // Record n lives at index n - 1. Apart from contact 2, the records marked here are the last of
    // their tables, which puts the upper bounds to the test.
    image->m_digitalContacts[1].contactNumber = 2;
    image->m_digitalContacts[511].contactNumber = 512;
    image->m_rxGroupLists[31].inUse = 0;
    image->m_channels[1023].ChannelNumber = 1024;
    image->m_encryptKeys[127].KeyNumber = 128;
    image->m_pdtContacts[1023].number = 1024;
    constexpr int no = NO_RECORD;
    // Number 128 resolves as a key alone: contact and channel 128 exist but are free, and the
    // group lists end at 32. Number 600 is past the contacts and a free channel. The two all-ones
    // values must give NO_RECORD too, not wrap round to some index.
    const struct {
        unsigned number;
        int contact, group, channel, key, pdt;
    } cases[] = {
        {0, no, no, no, no, no},          {1, no, no, no, no, no},    {2, 1, no, no, no, no},
        {32, no, 31, no, no, no},         {33, no, no, no, no, no},   {128, no, no, no, 127, no},
        {200, no, no, no, no, no},        {512, 511, no, no, no, no}, {600, no, no, no, no, no},
        {1024, no, no, 1023, no, 1023},   {2000, no, no, no, no, no}, {0xFFFF, no, no, no, no, no},
        {0xFFFFFFFF, no, no, no, no, no},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(DigitalContactIndex(*image, c.number), c.contact);
        EXPECT_EQ(RxGroupListIndex(*image, c.number), c.group);
        EXPECT_EQ(ChannelIndex(*image, c.number), c.channel);
        EXPECT_EQ(EncryptKeyIndex(*image, c.number), c.key);
        EXPECT_EQ(PdtContactIndex(*image, c.number), c.pdt);
    }

    // Members count only up to the stored count, which is bounded by the member array.
    RX_GROUP_LIST_INFO& rx = image->m_rxGroupLists[31];
    // With a count of 5 these resolve one by one: 2 gives index 1, 600 is past the contacts, 0
    // names none, 3 is a free contact and 512 gives index 511.
    const uint16_t members[] = {2, 600, 0, 3, 512};
    std::copy(std::begin(members), std::end(members), rx.members);
    for (const auto& [count, bounded] : {std::pair<uint16_t, int>{200, 16}, {4, 4}, {0, 0}}) {
        rx.memberCount = count;
        EXPECT_EQ(RxGroupMemberCount(rx), bounded) << count;
    }
    // The loop above left the count at 0, under which no member would resolve.
    rx.memberCount = 5;
    const int expected[] = {1, no, no, no, 511, no};
    // Position 5 lies behind the stored count, so it gives none although the array has room for
    // it.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(RxGroupMemberIndex(*image, rx, k), expected[k]) << k;
    EXPECT_EQ(RxGroupMemberIndex(*image, rx, -1), no);
    TRUNK_GROUP_LIST_INFO& pdt = image->m_pdtGroupLists[0];
    // Filling the list sets its count to 0xFFFF, which must be cut to the 512 members the array
    // has; position 511 then resolves and 512 does not.
    fillFree(pdt);
    pdt.members[0] = 1024;
    pdt.members[511] = 1024;
    EXPECT_EQ(TrunkGroupMemberCount(pdt), MAX_TRUNK_GROUP_MEMBERS) << "a count of 0xFFFF";
    EXPECT_EQ(PdtGroupMemberIndex(*image, pdt, 511), 1023);
    EXPECT_EQ(PdtGroupMemberIndex(*image, pdt, 512), no);
    // Member 511 still holds 1024, but a count of 1 puts it out of reach.
    pdt.memberCount = 1;
    EXPECT_EQ(PdtGroupMemberIndex(*image, pdt, 0), 1023);
    EXPECT_EQ(PdtGroupMemberIndex(*image, pdt, 511), no);
}

TEST(RecordRefs, KindsAndProtocolsOutsideTheirRangesWorkAsTheFormatReadsThem)
{
    CHANNEL_INFO ch = freeRecord<CHANNEL_INFO>();
    ch.Kind = CHANNEL_KIND_DIGITAL;
    // Use is decided before kind: the record already has a digital kind here, yet it joins a list
    // once it has a number.
    EXPECT_EQ(ChannelListOf(ch), CHANNEL_LIST_NONE) << "a free record is in no list";
    ch.ChannelNumber = 5;
    // Kinds 0 to 3 stand for themselves; 7 and 0xFF fall back to analog, for the kind and the list
    // alike.
    const struct {
        uint8_t kind, worksAs, list;
    } kinds[] = {
        {0, CHANNEL_KIND_DIGITAL, CHANNEL_LIST_DIGITAL}, {1, CHANNEL_KIND_ANALOG, CHANNEL_LIST_ANALOG},
        {2, CHANNEL_KIND_DUAL, CHANNEL_LIST_DUAL},       {3, CHANNEL_KIND_TRUNK, CHANNEL_LIST_TRUNK},
        {7, CHANNEL_KIND_ANALOG, CHANNEL_LIST_ANALOG},   {0xFF, CHANNEL_KIND_ANALOG, CHANNEL_LIST_ANALOG},
    };
    for (const auto& k : kinds) {
        ch.Kind = k.kind;
        EXPECT_EQ(ChannelKindOf(ch), k.worksAs) << int(k.kind);
        EXPECT_EQ(ChannelListOf(ch), k.list) << int(k.kind);
    }

    SIGNAL_DIGITAL_INFO s = freeRecord<SIGNAL_DIGITAL_INFO>();
    // Protocol 1 alone counts as PDT; the values above it do not.
    for (const auto& [protocol, pdt] :
         {std::pair<uint8_t, bool>{0, false}, {1, true}, {2, false}, {3, false}}) {
        s.protocol = protocol;
        EXPECT_EQ(IsPdtProtocol(s), pdt) << int(protocol);
    }
}

TEST(MachineTables, HeapImageFilledFreeComparesAsAWhole)
{
    auto image = std::make_unique<CMachineTables>();
    fillFree(image->m_channels);
    fillFree(image->m_channelsRef);
    fillFree(image->m_testFreqs);
    fillFree(image->m_digitalContacts);
    fillFree(image->m_mptSystems);
    // The image holds QString members beside its plain records, so it is copied by assignment and
    // compared with its own operator, not as raw memory.
    image->m_pocDevice.Account = QStringLiteral("Admin");
    for (const auto& ch : image->m_channels)
        EXPECT_FALSE(ch.isUsed());

    auto snapshot = std::make_unique<CMachineTables>();
    *snapshot = *image;
    EXPECT_TRUE(*snapshot == *image);
    // Both tables were filled free, so this again needs NaN frequencies to compare as equal.
    EXPECT_TRUE(std::equal(std::begin(image->m_channels), std::end(image->m_channels),
                           std::begin(image->m_channelsRef)));

    // The last contact of the last of the six systems: the comparison must run to the far end of
    // the nested arrays. The snapshot is taken anew after each change, so the next difference
    // stands alone.
    image->m_mptSystems[5].Contacts[511].Name[0] = u'A';
    EXPECT_FALSE(*snapshot == *image);
    *snapshot = *image;
    image->m_pocDevice.Password = QStringLiteral("secret");
    EXPECT_FALSE(*snapshot == *image);
    *snapshot = *image;
    image->m_mobileTexts.Text4[1] = u'z';
    EXPECT_FALSE(*snapshot == *image);
}

} // namespace

// A text ends at its first 0 or 0xFFFF unit wherever it lies, whole blocks of eight or the units
// behind them; a unit past the length looked at does not count.
TEST(ByteFields, TextEndIsFoundAtEveryPlace)
{
    for (const char16_t end : {char16_t(0), char16_t(0xFFFF)}) {
        // Lengths 0 to 35 cover no whole block up to four blocks with three units behind them; 40
        // units leave room to write the end just past the length.
        for (int units = 0; units <= 35; ++units) {
            char16_t field[40];
            std::fill(std::begin(field), std::end(field), u'A');
            EXPECT_FALSE(unitsEnd(field, units)) << units;
            // The end now sits at index units, the first place outside the length, and must not be
            // found.
            field[units] = end;
            EXPECT_FALSE(unitsEnd(field, units)) << units;
            for (int at = 0; at < units; ++at) {
                // Refilled each time, or the end left by the round before would be found instead
                // of the one at this place.
                std::fill(std::begin(field), std::end(field), u'A');
                field[at] = end;
                EXPECT_TRUE(unitsEnd(field, units)) << units << " " << at;
            }
        }
    }
}

// A field's text ends at its first 0 or 0xFFFF, or where its units run out; what it holds before
// that is taken unit by unit, a byte-order mark or a lone surrogate included.
TEST(ByteFields, UnitsTextTakesTheUnitsAsTheyAre)
{
    struct Case {
        std::u16string field;
        int units;
        std::u16string text;
    };
    const std::u16string lone{u'A', char16_t(0xD800), u'B'};
    const Case cases[] = {
        {std::u16string(u"AB\0CD", 5), 5, u"AB"},
        {u"AB\uFFFFCD", 5, u"AB"},
        {u"ABCD", 3, u"ABC"},
        {u"", 0, u""},
        {u"\uFEFFA", 2, u"\uFEFFA"},
        {lone, 3, lone},
    };
    for (const Case& c : cases) {
        const QString text = unitsText(c.field.data(), c.units);
        // fromRawData wraps the expected units without decoding them, so the byte-order mark stays
        // in; it does not copy, and c.text outlives the comparison.
        EXPECT_EQ(text, QString::fromRawData(reinterpret_cast<const QChar*>(c.text.data()), c.text.size()))
            << text.toStdString();
    }
}

// A text put over a zeroed field leaves nothing of what the field held; it is cut to the units
// allowed, which may be the whole field (no terminator then).
TEST(ByteFields, ZeroedTextReplacesTheWholeField)
{
    struct Case {
        QString text;
        int units;
        std::u16string field;
    };
    const Case cases[] = {
        {QStringLiteral("AB"), 3, std::u16string(u"AB\0\0", 4)},
        {QStringLiteral("ABCDE"), 3, std::u16string(u"ABC\0", 4)},
        {QStringLiteral("ABCDE"), 4, u"ABCD"},
        {QString(), 3, std::u16string(4, u'\0')},
    };
    for (const Case& c : cases) {
        char16_t field[4];
        // Starting from 0xFFFF shows a unit that was left unwritten: "AB" must give A, B, 0, 0,
        // and an empty text four zeros.
        std::fill(std::begin(field), std::end(field), char16_t(0xFFFF));
        putZeroedText(field, c.text, c.units);
        EXPECT_EQ(std::u16string(field, 4), c.field) << c.text.toStdString() << " " << c.units;
    }
}
