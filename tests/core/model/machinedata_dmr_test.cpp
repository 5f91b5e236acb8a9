// DMR contacts, messages and group lists; signalling settings and personalities.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordrefs.h"
#include "modeltestutil.h"
#include "trunktestutil.h"

namespace {

// The tables of these sections, compared byte for byte.
void ExpectSameDmrTables(const CMachineData& a, const CMachineData& b)
{
    // The checks here are the non-fatal EXPECT kind, so one run names each table that differs
    // instead of stopping at the first.
    EXPECT_TRUE(SameTable(a.m_digitalContacts, b.m_digitalContacts));
    EXPECT_TRUE(SameTable(a.m_digitalContactOrder, b.m_digitalContactOrder));
    EXPECT_TRUE(SameTable(a.m_rxGroupLists, b.m_rxGroupLists));
    EXPECT_TRUE(SameTable(a.m_quickTexts, b.m_quickTexts));
    EXPECT_TRUE(SameTable(a.m_quickTextNumbers, b.m_quickTextNumbers));
    // Compared ahead of the loop below, which picks its slots by the numbers of a alone. When this
    // check holds, the same slots are in use in b.
    EXPECT_TRUE(SameTable(a.m_dmrStatusNumbers, b.m_dmrStatusNumbers));
    // A load leaves the text and code of a free message as they were.
    for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i)
        if (a.m_dmrStatusNumbers[i] != ORDER_FREE) {
            EXPECT_TRUE(a.m_dmrStatusMsgs[i] == b.m_dmrStatusMsgs[i]) << i;
            EXPECT_EQ(a.m_dmrStatusCodes[i], b.m_dmrStatusCodes[i]) << i;
        }
    EXPECT_TRUE(SameTable(a.m_dmrStatusOrder, b.m_dmrStatusOrder));
    EXPECT_TRUE(a.m_telemetry == b.m_telemetry);
    EXPECT_TRUE(a.m_signalDigital == b.m_signalDigital);
    EXPECT_TRUE(a.m_signal2Tone == b.m_signal2Tone);
    EXPECT_TRUE(a.m_signal5Tone == b.m_signal5Tone);
    EXPECT_TRUE(SameTable(a.m_phoneSystems, b.m_phoneSystems));
    EXPECT_TRUE(SameTable(a.m_personalities, b.m_personalities));
    EXPECT_TRUE(SameTable(a.m_pdtGroupLists, b.m_pdtGroupLists));
}

// Saves, loads into a default image of the same model, saves again: the same bytes. With
// compareTables, also the same tables (the defaults hold values wider than their file fields).
std::unique_ptr<CMachineData> ExpectRoundTrip(CMachineData& image, bool compareTables)
{
    // The model and sub-type for the second image come from the globals, so these must still
    // describe `image` when this is called. The loaded image is handed back so that the caller can
    // check single values in it.
    const QByteArray first = SavedBytes(image);
    auto loaded = DefaultImage(g_strModelName, g_byRadioSubType);
    EXPECT_TRUE(loaded->LoadDataBytes(first));
    EXPECT_EQ(SavedBytes(*loaded), first);
    if (compareTables)
        ExpectSameDmrTables(image, *loaded);
    return loaded;
}

// Copies the UTF-16 units and adds the terminator. The field needs room for text.size() + 1 units,
// as no length is checked here. Units behind the terminator keep what they held.
void SetName(char16_t* field, const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
        field[i] = text.at(i).unicode();
    field[text.size()] = 0;
}

// ---- a full image ----

void FreeAll(CMachineData& m)
{
    for (auto& c : m.m_digitalContacts)
        fillFree(c);
    for (auto& l : m.m_rxGroupLists)
        fillFree(l);
    // A quick-text number is one byte, so its free mark is 0xFF, while the 16-bit status numbers
    // below become 0xFFFF. The texts are cleared too, because ExpectSameDmrTables compares the
    // whole text table and not just the texts in use.
    std::memset(m.m_quickTextNumbers, 0xFF, sizeof m.m_quickTextNumbers);
    std::memset(m.m_quickTexts, 0, sizeof m.m_quickTexts);
    fillFree(m.m_dmrStatusNumbers);
    for (auto& p : m.m_phoneSystems)
        fillFree(p);
    for (auto& p : m.m_personalities)
        fillFree(p);
    // As the pages do when a personality is deleted: channels stop pointing at it.
    for (auto& ch : m.m_channels)
        if (ch.isUsed())
            ch.Personality = 0;
    for (auto& l : m.m_pdtGroupLists)
        fillFree(l);
    // The order lists are freed together with their records: a free record must not hold a
    // position, or CheckOrderList treats the list as damaged.
    fillFree(m.m_digitalContactOrder);
    fillFree(m.m_dmrStatusOrder);
}

} // namespace

TEST(DmrSections, FullTablesRoundTrip)
{
    for (uint8_t sub : {uint8_t(0x34), uint8_t(0x32)}) {
        SCOPED_TRACE(sub);
        auto image = DefaultImage(QStringLiteral("VR625"), sub);
        FillFullDmrImage(*image);
        // A load of such a file gives 0xFF for A10, so the source has to hold the same value for
        // the personality tables to compare equal.
        if (sub == 0x32) // the 5-tone set does not store A10
            for (auto& p : image->m_personalities)
                p.A10 = 0xFF;
        ExpectNodeSizes(SavedBytes(*image), DmrNodeSizes());
        auto loaded = ExpectRoundTrip(*image, true);
        EXPECT_EQ(loaded->m_rxGroupLists[31].members[15], 512) << "all 16 members are kept";
        // A rebuilt list numbers the used records from 1 in table order, which would give record 1
        // the position 1. Finding 512 there shows that the load took the list over as stored.
        EXPECT_EQ(loaded->m_digitalContactOrder[0], 512) << "a valid order list is kept";
    }
}

// Deleting every record of a table must not make the file unloadable.
TEST(DmrSections, TablesWithEveryRecordFreeLoadAsEmptyTables)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    FreeAll(*image);
    ExpectNodeSizes(SavedBytes(*image), DmrNodeSizes());
    auto loaded = ExpectRoundTrip(*image, true);
    // The image that ExpectRoundTrip loads into starts out with the default records, so these
    // checks also show that a load clears records the file does not have.
    EXPECT_FALSE(loaded->m_digitalContacts[0].isUsed());
    EXPECT_FALSE(loaded->m_rxGroupLists[0].isUsed());
    EXPECT_EQ(loaded->m_quickTextNumbers[0], 0xFF);
    EXPECT_EQ(loaded->m_dmrStatusNumbers[0], 0xFFFF);
    EXPECT_FALSE(loaded->m_phoneSystems[0].isUsed());
    EXPECT_FALSE(loaded->m_personalities[0].isUsed());
    EXPECT_FALSE(loaded->m_pdtGroupLists[0].isUsed());
}

TEST(DmrSections, RecordNumbersAndShortNodes)
{
    // Each case damages one field or node of an otherwise valid save, and `loads` tells whether
    // LoadDataBytes must accept the result. Record numbers count from 1, so 0 is refused, as is a
    // number past the end of the table: contact 512 is the last one and loads into index 511,
    // while 513 fails the whole load. A node cut short is refused as well, except for telemetry,
    // which falls back to its defaults.
    const struct {
        const char* what;
        uint8_t sub;
        std::function<void(QByteArray&)> damage;
        bool loads;
    } cases[] = {
        {"contact 0", 0x34, [](QByteArray& b) { Patch16(b, "/8/1/1", 38, 0); }, false},
        {"contact 513", 0x34, [](QByteArray& b) { Patch16(b, "/8/1/1", 38, 513); }, false},
        {"contact 512", 0x34, [](QByteArray& b) { Patch16(b, "/8/1/1", 38, 512); }, true},
        {"RX list 33", 0x34, [](QByteArray& b) { Patch(b, "/8/5/1", 65, {33}); }, false},
        {"RX list 0", 0x34, [](QByteArray& b) { Patch(b, "/8/5/1", 65, {0}); }, false},
        {"PDT list 0", 0x34, [](QByteArray& b) { Patch16(b, "/20/5/2/1", 1058, 0); }, false},
        {"PDT list 33", 0x34, [](QByteArray& b) { Patch16(b, "/20/5/2/1", 1058, 33); }, false},
        {"quick text 11", 0x34, [](QByteArray& b) { Patch(b, "/8/6/1", 140, {11}); }, false},
        {"quick text 0", 0x34, [](QByteArray& b) { Patch(b, "/8/6/1", 140, {0}); }, false},
        {"status message 1025", 0x34, [](QByteArray& b) { Patch16(b, "/8/14/1", 72, 1025); }, false},
        {"personality 65", 0x34, [](QByteArray& b) { Patch(b, "/7/1", 23, {65}); }, false},
        {"personality 0", 0x34, [](QByteArray& b) { Patch(b, "/7/1", 23, {0}); }, false},
        {"phone system 17", 0x34, [](QByteArray& b) { Patch(b, "/3/4/1", 42, {17}); }, false},
        {"phone system 0", 0x34, [](QByteArray& b) { Patch(b, "/3/4/1", 42, {0}); }, false},
        {"short /3/1", 0x34, [](QByteArray& b) { Shorten(b, "/3/1", 31); }, false},
        {"short /3/2", 0x34, [](QByteArray& b) { Shorten(b, "/3/2", 15); }, false},
        {"short /3/3", 0x32, [](QByteArray& b) { Shorten(b, "/3/3", 15); }, false},
        {"short phone system", 0x34, [](QByteArray& b) { Shorten(b, "/3/4/1", 51); }, false},
        {"short personality", 0x34, [](QByteArray& b) { Shorten(b, "/7/1", 31); }, false},
        {"short contact", 0x34, [](QByteArray& b) { Shorten(b, "/8/1/2", 39); }, false},
        {"short RX list", 0x34, [](QByteArray& b) { Shorten(b, "/8/5/1", 71); }, false},
        {"short PDT list", 0x34, [](QByteArray& b) { Shorten(b, "/20/5/2/1", 1063); }, false},
        {"short quick text", 0x34, [](QByteArray& b) { Shorten(b, "/8/6/1", 143); }, false},
        {"short quick-text bitmap", 0x34, [](QByteArray& b) { Shorten(b, "/8/13", 15); }, false},
        {"no quick-text bitmap", 0x34, [](QByteArray& b) { Hide(b, "/8/13"); }, false},
        {"short status message", 0x34, [](QByteArray& b) { Shorten(b, "/8/14/1", 75); }, false},
        {"short telemetry: defaults", 0x34, [](QByteArray& b) { Shorten(b, "/8/10", 200); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh source and a fresh target for each case keep the damage of one case from
        // reaching the next.
        auto source = DefaultImage(QStringLiteral("VR625"), c.sub);
        source->m_telemetry.enabled = 0;
        QByteArray bytes = SavedBytes(*source);
        c.damage(bytes);
        auto image = DefaultImage(QStringLiteral("VR625"), c.sub);
        EXPECT_EQ(image->LoadDataBytes(bytes), c.loads);
    }

    // The loader places a record by its own number.
    auto source = DefaultImage(QStringLiteral("VR625"), 0x34);
    QByteArray bytes = SavedBytes(*source);
    // The second contact child now calls itself 512. It must land at index 511 and leave index 1
    // free, although it is still the second child in the file.
    Patch16(bytes, "/8/1/2", 38, 512);
    Shorten(bytes, "/8/10", 200);
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    // The target starts with telemetry switched off, so the value 1 expected below can't be a
    // leftover of this image. It has to be set by the load when it meets the shortened node.
    image->m_telemetry.enabled = 0;
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    EXPECT_FALSE(image->m_digitalContacts[1].isUsed());
    EXPECT_EQ(image->m_digitalContacts[511].contactNumber, 512);
    EXPECT_EQ(image->m_digitalContacts[511].callId, source->m_digitalContacts[1].callId);
    EXPECT_EQ(image->m_telemetry.enabled, 1u) << "a short telemetry node gives the defaults";
}

TEST(DmrSections, OrderListCheck)
{
    // Records 3 and 7 in use.
    const auto inUse = [](int i) { return i == 2 || i == 6; };
    // order[i] is the position of record i + 1. A list is kept when the used records hold the
    // positions 1 to n, each once, and the free ones hold ORDER_FREE. With two records in use, 1
    // and 1 is a duplicate, 3 is past the end, 0 is below the range, and a free record with a
    // position is wrong too. Firmware 168 gets a rebuild even for the valid 2, 1, which 169 keeps.
    const struct {
        int firmware;
        uint16_t free0, rec3, rec7;
        bool kept;
    } cases[] = {
        {169, ORDER_FREE, 2, 1, true},  {169, ORDER_FREE, 1, 2, true},
        {169, ORDER_FREE, 1, 1, false}, {169, ORDER_FREE, 1, 3, false},
        {169, 1, 2, ORDER_FREE, false}, {169, 3, 1, 2, false},
        {169, ORDER_FREE, 1, 0, false}, {169, ORDER_FREE, 1, ORDER_FREE, false},
        {169, 0x1234, 2, 1, false},     {168, ORDER_FREE, 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firmware << ": " << c.free0 << " " << c.rec3 << " " << c.rec7);
        uint16_t order[8];
        std::fill(std::begin(order), std::end(order), ORDER_FREE);
        order[0] = c.free0;
        order[2] = c.rec3;
        order[6] = c.rec7;
        CMachineData::CheckOrderList(c.firmware, order, inUse);
        if (c.kept) {
            EXPECT_EQ(order[2], c.rec3);
            EXPECT_EQ(order[6], c.rec7);
        } else {
            // A rebuild hands out positions in table order, so record 3 gets 1 and record 7 gets
            // 2. The kept case 1, 2 looks the same as a rebuild; it is the case 2, 1 that tells
            // them apart.
            EXPECT_EQ(order[2], 1);
            EXPECT_EQ(order[6], 2);
        }
        // In a rebuild the free records lose any position they held, such as the 3 or 0x1234 of
        // the cases above.
        EXPECT_EQ(order[0], c.kept ? c.free0 : ORDER_FREE);
    }

    // Through a load: a damaged contact list is rebuilt, the status list kept.
    auto source = DefaultImage(QStringLiteral("VR446"), 0x04);
    // Contact 7 joins the two default contacts. Giving contacts 1 and 2 the same position damages
    // the list, and the rebuild then numbers the three in table order: 1, 2 and, at index 6, 3.
    source->NewDigitalContactRecord(7, 1);
    source->m_digitalContactOrder[0] = 1;
    source->m_digitalContactOrder[1] = 1;
    QByteArray bytes = SavedBytes(*source);
    auto image = DefaultImage(QStringLiteral("VR446"), 0x04);
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    EXPECT_EQ(image->m_digitalContactOrder[0], 1);
    EXPECT_EQ(image->m_digitalContactOrder[1], 2);
    EXPECT_EQ(image->m_digitalContactOrder[6], 3);
    EXPECT_EQ(image->m_dmrStatusOrder[0], 1);
}

TEST(DmrSections, OldFirmwareGates)
{
    // A PDT contact table of a model that needs 2.27 for it goes back to DMR and the default contacts.
    const struct {
        const char* model;
        const char16_t* version;
        bool backToDmr;
    } cases[] = {
        {"VR605", u"V2.26", true},
        {"VR605", u"V2.27", false},
        {"VR615", u"V2.26", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        auto source = DefaultImage(QString::fromLatin1(c.model), 0x04);
        source->m_signalDigital.protocol = PROTOCOL_PDT;
        source->m_signalDigital.radioId = 777;
        // Contact 3 is added to the defaults, so its absence after the load shows that the table
        // was replaced and not just relabelled.
        source->NewDigitalContactRecord(3, 3);
        QByteArray bytes = SavedBytes(*source);
        SetVersion(bytes, c.version);
        auto image = DefaultImage(QStringLiteral("VR405"), 0x02);
        ASSERT_TRUE(image->LoadDataBytes(bytes));
        EXPECT_EQ(image->m_signalDigital.protocol, c.backToDmr ? PROTOCOL_DMR : PROTOCOL_PDT);
        // Going back to DMR resets the radio ID along with the protocol: the 777 of the file
        // becomes 1.
        EXPECT_EQ(image->m_signalDigital.radioId, c.backToDmr ? 1u : 777u);
        EXPECT_EQ(image->m_digitalContacts[2].isUsed(), !c.backToDmr);
        EXPECT_EQ(image->m_digitalContacts[1].callId, c.backToDmr ? 1u : source->m_digitalContacts[1].callId);
    }

    // Status messages before 1.63 and quick texts before 1.65 are not read.
    auto source = DefaultImage(QStringLiteral("VR446"), 0x04);
    // The file and the target are both made to differ from the defaults: the file has status
    // message 6 and lacks quick text 1, the target holds message 10 and quick text 9. V1.62 is
    // below both limits, so the result must be the defaults, with nothing taken from the file and
    // nothing left over from the target.
    source->m_dmrStatusNumbers[5] = 6;
    source->m_quickTextNumbers[0] = 0xFF;
    QByteArray bytes = SavedBytes(*source);
    SetVersion(bytes, u"V1.62");
    auto image = DefaultImage(QStringLiteral("VR446"), 0x04);
    image->m_dmrStatusNumbers[9] = 10;
    image->m_quickTextNumbers[8] = 9;
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    EXPECT_EQ(image->m_dmrStatusNumbers[0], 1);
    EXPECT_EQ(image->m_dmrStatusNumbers[5], 0xFFFF);
    EXPECT_EQ(image->m_dmrStatusNumbers[9], 0xFFFF);
    EXPECT_EQ(image->m_quickTextNumbers[0], 1) << "the default quick texts";
    EXPECT_EQ(image->m_quickTextNumbers[8], 0xFF);
}

TEST(DmrSections, QuickTextsAreNumberedChildrenCarryingTheirRecordNumbers)
{
    auto source = DefaultImage(QStringLiteral("VR446"), 0x04);
    std::memset(source->m_quickTextNumbers, 0xFF, sizeof source->m_quickTextNumbers);
    source->m_quickTextNumbers[1] = 2;
    source->m_quickTextNumbers[8] = 9;
    SetName(source->m_quickTexts[8].text, QStringLiteral("Ninth"));
    const QByteArray bytes = SavedBytes(*source);
    // The children are numbered without gaps, in table order, whatever records they hold. Records
    // 2 and 9 become the children 1 and 2, and the real number is in byte 140.
    EXPECT_EQ(At(bytes, "/8/6/1", 140), 2);
    EXPECT_EQ(At(bytes, "/8/6/2", 140), 9);
    EXPECT_FALSE(HasNode(bytes, "/8/6/3"));
    // The bitmap has one bit per record, lowest bit first: record n is bit (n - 1) % 8 of byte (n
    // - 1) / 8. Record 2 sets bit 1 of byte 0, giving 0x02, and record 9 sets bit 0 of byte 1,
    // giving 0x01.
    EXPECT_EQ(At(bytes, "/8/13", 0), 0x02);
    EXPECT_EQ(At(bytes, "/8/13", 1), 0x01);

    auto image = DefaultImage(QStringLiteral("VR446"), 0x04);
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    // The default image has quick text 1, so the load must also free the records that the file
    // leaves out.
    EXPECT_EQ(image->m_quickTextNumbers[0], 0xFF);
    EXPECT_EQ(image->m_quickTextNumbers[1], 2);
    EXPECT_EQ(image->m_quickTextNumbers[8], 9);
    EXPECT_EQ(QString::fromUtf16(image->m_quickTexts[8].text), QStringLiteral("Ninth"));
}

TEST(DmrSections, ReservedNodesAreTheSameWhateverTheImageHeld)
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    // Two saves with different fills must give the same bytes: a saver that copied any of this
    // memory would write 0x11 once and 0x22 the next time.
    std::memset(&image->m_dmrReserved, 0x11, sizeof image->m_dmrReserved);
    const QByteArray first = SavedBytes(*image);
    std::memset(&image->m_dmrReserved, 0x22, sizeof image->m_dmrReserved);
    // The bitmap member gets junk before the second save only. The bytes stay the same because the
    // saved bitmap is worked out from the quick texts in use and not copied from here.
    std::memset(image->m_quickTextBitmap, 0x33, sizeof image->m_quickTextBitmap);
    EXPECT_EQ(SavedBytes(*image), first);
    EXPECT_EQ(At(first, "/8/12", 0), 0);
    EXPECT_EQ(At(first, "/8/2/32", 47), 0xFF);
}

// What the format keeps as stored survives opening and saving byte for byte, however little it
// names; it resolves to no record where it is used.
TEST(DmrSections, StoredValuesSurviveOpenAndSave)
{
    // `prepare` changes the source image before it is saved, `patch` changes the saved bytes, and
    // `check` looks at the image loaded from them. `prepare` is a plain function pointer, so its
    // lambda can't capture anything, and cases that leave it out get nullptr.
    const struct {
        const char* what;
        std::function<void(QByteArray&)> patch;
        std::function<void(const CMachineData&)> check;
        void (*prepare)(CMachineData&) = nullptr;
    } cases[] = {
        {"RX members: none, free contact, past the table; count past 16",
         [](QByteArray& b) {
             // The 16 members are 16-bit values from byte 32 to 63, followed by the count in byte
             // 64 and the list number in byte 65. Contacts 2 and 3 exist, 0 means no contact, 5 is
             // a free record and 600 is past the 512 contacts.
             const uint16_t rx[] = {0, 2, 600, 3, 5};
             for (int k = 0; k < 5; ++k)
                 Patch16(b, "/8/5/1", 32 + 2 * k, rx[k]);
             Patch(b, "/8/5/1", 64, {200});
         },
         [](const CMachineData& m) {
             const RX_GROUP_LIST_INFO& l = m.m_rxGroupLists[0];
             EXPECT_EQ(l.memberCount, 200);
             EXPECT_EQ(l.members[2], 600);
             // The stored count stays 200, but reading it through RxGroupMemberCount limits it to
             // the 16 slots there are. Code that walks the members has to use this function and
             // not memberCount.
             EXPECT_EQ(RxGroupMemberCount(l), 16);
             const int expected[] = {NO_RECORD, 1, NO_RECORD, 2, NO_RECORD, NO_RECORD};
             for (int k = 0; k < 6; ++k)
                 EXPECT_EQ(RxGroupMemberIndex(m, l, k), expected[k]) << k;
             // Index 16 is below the stored count of 200 but behind the last slot, so it must give
             // no record instead of reading past the array.
             EXPECT_EQ(RxGroupMemberIndex(m, l, 16), NO_RECORD);
         }},
        {"RX members beyond the stored count",
         [](QByteArray& b) {
             // Byte 34 is the second member. Contact 2 exists and would resolve to index 1, so it
             // is the count of 1 alone that makes it yield no record.
             Patch16(b, "/8/5/1", 34, 2);
             Patch(b, "/8/5/1", 64, {1});
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_rxGroupLists[0].members[1], 2);
             EXPECT_EQ(RxGroupMemberIndex(m, m.m_rxGroupLists[0], 1), NO_RECORD);
         }},
        {"PDT members past the table, count 0xFFFF",
         [](QByteArray& b) {
             // The members start at byte 32 and the count is at byte 1056, which leaves room for
             // 512 members of two bytes. The stored count 0xFFFF is kept for saving and limited
             // only when it is read through TrunkGroupMemberCount.
             Patch16(b, "/20/5/2/1", 32, 2000);
             Patch16(b, "/20/5/2/1", 34, 7);
             Patch16(b, "/20/5/2/1", 1056, 0xFFFF);
         },
         [](const CMachineData& m) {
             const TRUNK_GROUP_LIST_INFO& l = m.m_pdtGroupLists[0];
             EXPECT_EQ(l.members[0], 2000);
             EXPECT_EQ(l.memberCount, 0xFFFF);
             EXPECT_EQ(TrunkGroupMemberCount(l), MAX_TRUNK_GROUP_MEMBERS);
             EXPECT_EQ(PdtGroupMemberIndex(m, l, 0), NO_RECORD);
         }},
        {"telemetry: free contact, channel past the table",
         [](QByteArray& b) {
             // The entries are 48 bytes apart, each with the contact number at offset 12 and the
             // channel number at 14. The first entry gets a free contact and a channel past the
             // table, the second a contact past the table and channel 3, which does resolve, to
             // index 2.
             Patch16(b, "/8/10", 12, 5);
             Patch16(b, "/8/10", 14, 2000);
             Patch16(b, "/8/10", 48 + 12, 600);
             Patch16(b, "/8/10", 48 + 14, 3);
         },
         [](const CMachineData& m) {
             const TELEMETRY_ENTRY* e = m.m_telemetry.entries;
             EXPECT_EQ(e[0].contactNumber, 5);
             EXPECT_EQ(e[0].channelNumber, 2000);
             EXPECT_EQ(DigitalContactIndex(m, e[0].contactNumber), NO_RECORD);
             EXPECT_EQ(DigitalContactIndex(m, e[1].contactNumber), NO_RECORD);
             EXPECT_EQ(ChannelIndex(m, e[0].channelNumber), NO_RECORD);
             EXPECT_EQ(ChannelIndex(m, e[1].channelNumber), 2);
         }},
        {"protocol bits 2",
         [](QByteArray& b) { Patch(b, "/3/1", 26, {uint8_t((At(b, "/3/1", 26) & 0x3F) | 0x80)}); },
         [](const CMachineData& m) {
             // The patch clears bits 6 and 7 and sets bit 7, which reads as 2. That is neither DMR
             // nor PDT, so code must ask IsPdtProtocol and not take every value other than DMR for
             // PDT.
             EXPECT_EQ(m.m_signalDigital.protocol, 2);
             EXPECT_FALSE(IsPdtProtocol(m.m_signalDigital));
         }},
        {"protocol bits 3", [](QByteArray& b) { Patch(b, "/3/1", 26, {uint8_t(At(b, "/3/1", 26) | 0xC0)}); },
         [](const CMachineData& m) { EXPECT_EQ(m.m_signalDigital.protocol, 3); }},
        {"digital channel: contact 600, group list 40",
         [](QByteArray& b) {
             // Both numbers are past their tables, which end at contact 512 and group list 32. The
             // channel keeps them as they are, so a user of TxContact or RxGroupList must go
             // through the index functions and expect NO_RECORD.
             Patch16(b, "/12/1/1", 48, 600);
             Patch16(b, "/12/1/1", 50, 40);
         },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_channels[0].TxContact, 600);
             EXPECT_EQ(m.m_channels[0].RxGroupList, 40);
             EXPECT_EQ(DigitalContactIndex(m, m.m_channels[0].TxContact), NO_RECORD);
             EXPECT_EQ(RxGroupListIndex(m, m.m_channels[0].RxGroupList), NO_RECORD);
         }},
        {"dual-mode channel: contact 0, group list 0", // channel 7 of the band-1 defaults
         [](QByteArray& b) {
             Patch16(b, "/12/1/7", 48, 0);
             Patch16(b, "/12/1/7", 50, 0);
         },
         [](const CMachineData& m) { EXPECT_EQ(m.m_channels[6].TxContact, 0); }},
        {"trunk channel: pair 2000", [](QByteArray& b) { Patch16(b, "/12/1/9", 62, 2000); },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_channels[8].PairA, 2000);
             EXPECT_EQ(ChannelIndex(m, m.m_channels[8].PairA), NO_RECORD);
         }},
        {"kind byte 7", [](QByteArray& b) { Patch(b, "/12/1/4", 32, {7}); },
         [](const CMachineData& m) {
             // Kind holds the raw byte so that it can be saved again, while m_channelKinds holds
             // the kind the program works with. A stored 7 counts as an analog channel.
             EXPECT_EQ(m.m_channels[3].Kind, 7);
             EXPECT_EQ(m.m_channelKinds[3], CHANNEL_LIST_ANALOG);
         }},
        {"key 200 with no key in use", [](QByteArray& b) { Patch(b, "/12/1/1", 61, {200}); },
         [](const CMachineData& m) {
             EXPECT_EQ(m.m_channels[0].EncryptKey, 200);
             EXPECT_EQ(EncryptKeyIndex(m, m.m_channels[0].EncryptKey), NO_RECORD);
         },
         [](CMachineData& m) {
             // Runs before the save, so the file itself has no keys and the 200 in the channel
             // can't match one. The order list is freed as well, so that no free key keeps a
             // position.
             for (ENCRYPT_KEY_INFO& k : m.m_encryptKeys)
                 k.KeyNumber = 0xFF;
             fillFree(m.m_encryptKeyOrder);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = DefaultImage(QStringLiteral("QM48"), 0x34);
        source->NewDigitalContactRecord(3, 3);
        if (c.prepare)
            c.prepare(*source);
        QByteArray bytes = SavedBytes(*source);
        c.patch(bytes);
        auto image = DefaultImage(QStringLiteral("QM48"), 0x34);
        // A refused load ends the whole test, later cases included, because the checks below need
        // a loaded image.
        ASSERT_TRUE(image->LoadDataBytes(bytes));
        c.check(*image);
        // The comparison is with the patched bytes and not with those of the source, so a value
        // that was tidied up on loading or saving would show here.
        EXPECT_EQ(SavedBytes(*image), bytes);
    }
}

TEST(DmrSections, GroupListNumbersAndMissingNodes)
{
    // A PDT child numbered 0xFFFF is list 1.
    auto source = DefaultImage(QStringLiteral("VR615"), 0x14);
    // List 1 is moved to index 4 under the number 0xFFFF and its old place is freed, so that no
    // other child claims number 1 in the file. After the load it must be at index 0 with its
    // number put right.
    source->m_pdtGroupLists[4] = source->m_pdtGroupLists[0];
    source->m_pdtGroupLists[4].listNumber = 0xFFFF;
    SetName(source->m_pdtGroupLists[4].name, QStringLiteral("Fifth"));
    fillFree(source->m_pdtGroupLists[0]);
    SetName(source->m_rxGroupLists[0].name, QStringLiteral("Mine"));
    QByteArray bytes = SavedBytes(*source);
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    EXPECT_EQ(QString::fromUtf16(image->m_pdtGroupLists[0].name), QStringLiteral("Fifth"));
    EXPECT_EQ(image->m_pdtGroupLists[0].listNumber, 1);
    EXPECT_FALSE(image->m_pdtGroupLists[4].isUsed());

    // Without /20/5/2 the PDT lists take their defaults; the RX lists just read stay.
    Hide(bytes, "/20/5/2");
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    EXPECT_EQ(QString::fromUtf16(image->m_rxGroupLists[0].name), QStringLiteral("Mine"));
    EXPECT_EQ(image->m_pdtGroupLists[0].members[0], 1);
    EXPECT_FALSE(image->m_pdtGroupLists[4].isUsed());
}

TEST(SignallingSections, DigitalSettingsLayout)
{
    // Sub-types 18 and 20 keep the protocol in byte 27 and lose D8.
    const struct {
        uint8_t sub;
        uint8_t byte26High;
        uint8_t byte27;
        uint8_t d8Loaded;
    } cases[] = {
        {0x12, 3, 1, 37},
        {0x14, 3, 1, 37},
        {0x10, 1, 50, 50},
        {0x04, 1, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub);
        auto source = DefaultImage(QStringLiteral("VR615"), c.sub);
        source->m_signalDigital.protocol = PROTOCOL_PDT;
        source->m_signalDigital.D8 = 50;
        const QByteArray bytes = SavedBytes(*source);
        EXPECT_EQ(At(bytes, "/3/1", 26) >> 6, c.byte26High);
        EXPECT_EQ(At(bytes, "/3/1", 26) & 0x30, 0x30) << "filler bits";
        EXPECT_EQ(At(bytes, "/3/1", 27), c.byte27);
        auto image = DefaultImage(QStringLiteral("VR615"), c.sub);
        ASSERT_TRUE(image->LoadDataBytes(bytes));
        EXPECT_EQ(image->m_signalDigital.protocol, PROTOCOL_PDT);
        EXPECT_EQ(image->m_signalDigital.D8, c.d8Loaded);
    }
}

TEST(SignallingSections, DigitalSettingsReadRules)
{
    // D4 is read from V1.64 on; before that it is 0 even though 0x60 holds a 3. GPSMode 5 is kept
    // at V2.42 but becomes 1 at V2.41, and 6 and 7 become 3. D8 is accepted from 14 to 70: 13 and
    // 71 are replaced by 37.
    const struct {
        const char16_t* version;
        uint8_t byte24, byte26, byte27;
        uint8_t d4, gps, protocol, d8;
    } cases[] = {
        // byte 24 bits 5-6 D4; byte 26 bits 1-3 GPSMode, bits 6-7 protocol; byte 27 D8
        {u"V2.41", 0x60, 5 << 1, 20, 3, 1, 0, 20},
        {u"V2.42", 0x60, 5 << 1, 14, 3, 5, 0, 14},
        {u"V3.37", 0x00, 6 << 1, 70, 0, 3, 0, 70},
        {u"V3.37", 0x00, 7 << 1, 71, 0, 3, 0, 37},
        {u"V3.37", 0x00, 0x40, 13, 0, 0, 1, 37},
        {u"V3.37", 0x00, 0x80, 37, 0, 0, 2, 37}, // protocols 2 and 3 are kept as stored
        {u"V3.37", 0x00, 0xC0, 37, 0, 0, 3, 37},
        {u"V1.63", 0x60, 0, 37, 0, 0, 0, 37},
        {u"V1.64", 0x60, 0, 37, 3, 0, 0, 37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << QString::fromUtf16(c.version).toStdString() << " " << int(c.byte26));
        // Sub-type 0x04 has the protocol in byte 26 and D8 in byte 27. With 0x12 or 0x14 byte 27
        // would be read as the protocol, and the D8 rules could not be tested.
        auto source = DefaultImage(QStringLiteral("VR615"), 0x04);
        QByteArray bytes = SavedBytes(*source);
        SetVersion(bytes, c.version);
        Patch(bytes, "/3/1", 24, {c.byte24});
        Patch(bytes, "/3/1", 26, {c.byte26});
        Patch(bytes, "/3/1", 27, {c.byte27});
        auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
        ASSERT_TRUE(image->LoadDataBytes(bytes));
        EXPECT_EQ(image->m_signalDigital.D4, c.d4);
        EXPECT_EQ(image->m_signalDigital.GPSMode, c.gps);
        EXPECT_EQ(image->m_signalDigital.protocol, c.protocol);
        EXPECT_EQ(image->m_signalDigital.D8, c.d8);
    }
}

TEST(SignallingSections, PackedSettingsAndPersonalities)
{
    // 2-tone: flags T1-T8 in byte 0, T9 in bit 0 of byte 1.
    auto mdc = DefaultImage(QStringLiteral("VR625"), 0x04);
    mdc->m_signal2Tone.T3 = 0;
    mdc->m_signal2Tone.T9 = 1;
    mdc->m_signal2Tone.T14 = 9;
    mdc->m_personalities[0].E9 = 1;
    mdc->m_personalities[0].A10 = 7;
    QByteArray bytes = SavedBytes(*mdc);
    // T3 is bit 2, so clearing it while the other seven flags are set gives 0xFF - 0x04 = 0xFB. In
    // the next byte T9 is bit 0, and the unused bits above it are written as ones.
    EXPECT_EQ(At(bytes, "/3/2", 0), 0xFB);
    EXPECT_EQ(At(bytes, "/3/2", 1), 0xFF);
    EXPECT_EQ(At(bytes, "/3/2", 6), 9);
    EXPECT_EQ(At(bytes, "/3/2", 7), 0xFF);
    EXPECT_EQ(At(bytes, "/7/1", 20), 0x00);
    // E9 is bit 0 of byte 21. The bits above it are zeros here, unlike the ones that fill up the
    // 2-tone flag bytes.
    EXPECT_EQ(At(bytes, "/7/1", 21), 0x01);
    EXPECT_EQ(At(bytes, "/7/1", 24), 7);
    EXPECT_EQ(At(bytes, "/3/4/1", 42), 1);
    // Numbers are stored low byte first: 999 is 0x03E7, so the node starts with 0xE7.
    EXPECT_EQ(At(bytes, "/3/4/1", 0), 999 & 0xFF);

    // 5-tone: S1 bit 0 of byte 0, S11 and S12 bits 0 and 1 of byte 10; A10 is not stored.
    auto five = DefaultImage(QStringLiteral("VR625"), 0x02);
    five->m_signal5Tone.S1 = 1;
    five->m_signal5Tone.S12 = 1;
    five->m_signal5Tone.S10 = 42;
    five->m_personalities[0].A10 = 7;
    bytes = SavedBytes(*five);
    EXPECT_EQ(At(bytes, "/3/3", 0), 0xFF);
    EXPECT_EQ(At(bytes, "/3/3", 9), 42);
    // S11 is 0 and clears bit 0, S12 is 1 and sets bit 1, and the unused bits are ones: 0xFE.
    EXPECT_EQ(At(bytes, "/3/3", 10), 0xFE);
    // The image holds 7, but the 5-tone set writes the free value in its place, and that is what
    // the load below returns.
    EXPECT_EQ(At(bytes, "/7/1", 24), 0xFF);
    EXPECT_EQ(At(bytes, "/7/1", 0), 0xF0) << "A1 and A2 are 0";
    auto image = DefaultImage(QStringLiteral("VR625"), 0x02);
    ASSERT_TRUE(image->LoadDataBytes(bytes));
    EXPECT_TRUE(image->m_signal5Tone == five->m_signal5Tone);
    EXPECT_EQ(image->m_personalities[0].A10, 0xFF);

    // A default image of set 0 reopens as set 4, whose loader reads A10: it is saved as well.
    auto set0 = DefaultImage(QStringLiteral("VR625"), 0x10);
    ASSERT_EQ(set0->m_personalities[0].A10, 1);
    bytes = SavedBytes(*set0);
    EXPECT_EQ(At(bytes, "/7/1", 24), 1);
    // The target is of another model and sub-type, so the signalling set must come from the file.
    // The load also updates the global g_nSignalSystem to match it.
    auto reopened = DefaultImage(QStringLiteral("VR405"), 0x02);
    ASSERT_TRUE(reopened->LoadDataBytes(bytes));
    EXPECT_EQ(g_nSignalSystem, 4);
    EXPECT_EQ(reopened->m_personalities[0].A10, 1);
}
