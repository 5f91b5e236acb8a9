// PDT base settings, network, contacts and group data, scanning, system parameters, Tier III timers
// and dial scheme: the loaders' own rules and the files they make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "modeltestutil.h"
#include "trunktestutil.h"

namespace {

// An image of a trunking model whose file is edited, then loaded into its own defaults.
struct Trunk {
    // Kept beside the file because Load() takes the model state and environment from it, and the
    // tests compare loaded tables with it.
    std::unique_ptr<CMachineData> image;
    QByteArray file;

    // Edits the defaults first and saves afterwards, so file holds the edited image. A test that
    // needs a damaged file changes file after construction; image is not touched by that.
    Trunk(const char* model, uint8_t subType, const std::function<void(CMachineData&)>& edit = {})
    {
        image = DefaultImage(QString::fromLatin1(model), subType);
        if (edit)
            edit(*image);
        file = SavedBytes(*image);
    }
    // Loads the file into a default image of the same model state; null when the load fails.
    std::unique_ptr<CMachineData> Load(const std::function<void(CMachineData&)>& before = {}) const
    {
        auto target = DefaultImage(image->Model().modelName, image->Model().radioSubType);
        // The environment affects how some nodes are read, so the target starts with the saved
        // image's. The before callback runs last and can replace it, which the quick-text cases
        // rely on.
        target->SetEnv(image->Env());
        KeepNetworkList(*image, *target);
        if (before)
            before(*target);
        if (!target->LoadDataBytes(file))
            return nullptr;
        return target;
    }
};

// An edit of a VR615 trunking image, and what the loader makes of the saved file.
struct LoaderCase {
    const char* what;
    // Plain function pointers, so the lambdas in the case tables cannot capture anything; each
    // case has to carry its values in its own body.
    void (*edit)(CMachineData& m);
    bool (*expect)(const CMachineData& loaded);
};

void ExpectLoaderCases(std::span<const LoaderCase> cases)
{
    for (const LoaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new image for each case keeps one edit from leaking into the next. If a load fails,
        // the assertion below ends this helper and the remaining cases are skipped.
        const Trunk t("VR615", 0x14, c.edit);
        const auto loaded = t.Load();
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(c.expect(*loaded));
    }
}

ImageEnv EnvWith(bool regionalQuickTexts, bool regionalNetwork = false)
{
    ImageEnv env;
    env.pdtRegionalQuickTexts = regionalQuickTexts;
    env.pdtRegionalNetwork = regionalNetwork;
    return env;
}

} // namespace

// ---- full tables ----

TEST(PdtTables, FullTablesRoundTripByteForByte)
{
    for (const char* model : {"VR415", "VR615", "VB550(Z)", "QJ205F", "VR612"})
        for (uint8_t sub : {uint8_t(0x10), uint8_t(0x12), uint8_t(0x14), uint8_t(0x32), uint8_t(0x34)}) {
            // Not a state of a model that runs the MDC set alone: a load takes another.
            if (ModelState::Chosen(QLatin1String(model), sub, 1, 400, 470).TakeSignalSet())
                continue;
            SCOPED_TRACE(std::string(model) + " " + std::to_string(sub));
            Trunk t(model, sub, FillFullPdtImage);
            const auto loaded = t.Load();
            ASSERT_TRUE(loaded);
            // Equal bytes alone would not show a field that both saver and loader leave out, so
            // the tables are compared with the saved image as well.
            EXPECT_EQ(SavedBytes(*loaded), t.file);
            EXPECT_TRUE(std::equal(std::begin(t.image->m_pdtContacts), std::end(t.image->m_pdtContacts),
                                   loaded->m_pdtContacts));
            EXPECT_TRUE(std::equal(std::begin(t.image->m_pdtContactOrder),
                                   std::end(t.image->m_pdtContactOrder), loaded->m_pdtContactOrder));
            EXPECT_TRUE(std::equal(std::begin(t.image->m_pdtCommonContacts),
                                   std::end(t.image->m_pdtCommonContacts), loaded->m_pdtCommonContacts));
            // Other models do not write these lists, so what the target holds after the load says
            // nothing about the file.
            if (ModelHas(QString::fromLatin1(model), TABLE_PDT_MONITOR_SAVED)) {
                EXPECT_TRUE(std::equal(std::begin(t.image->m_pdtMonitorGroupLists),
                                       std::end(t.image->m_pdtMonitorGroupLists),
                                       loaded->m_pdtMonitorGroupLists));
            }
            EXPECT_EQ(loaded->m_pdtSystemParams, t.image->m_pdtSystemParams);
            EXPECT_EQ(loaded->m_tier3Timers, t.image->m_tier3Timers);
        }
}

// ---- contacts ----

TEST(PdtContacts, NodeWithoutWrittenChildrenAndMissingNode)
{
    // Every contact free: the saver writes 1024 deleted placeholders, and the file loads back empty.
    const Trunk empty("VR615", 0x14, [](CMachineData& m) {
        fillFree(m.m_pdtContacts);
        // Records and order list are cleared together; otherwise the list would still give a
        // position to a free record.
        fillFree(m.m_pdtContactOrder);
    });
    EXPECT_EQ(ChildCount(empty.file, "/20/5/1", false), 1024);
    // The last argument picks the count: with false the placeholders are included, with true only
    // written children count.
    EXPECT_EQ(ChildCount(empty.file, "/20/5/1", true), 0);
    const auto loaded = empty.Load();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(std::none_of(std::begin(loaded->m_pdtContacts), std::end(loaded->m_pdtContacts),
                             [](const PDT_CONTACT_INFO& c) { return c.isUsed(); }));
    EXPECT_TRUE(std::all_of(std::begin(loaded->m_pdtContactOrder), std::end(loaded->m_pdtContactOrder),
                            [](uint16_t v) { return v == ORDER_FREE; }));
    EXPECT_EQ(SavedBytes(*loaded), empty.file);

    // No node at all: the default contact.
    Trunk missing("VR615", 0x14, FillFullPdtImage);
    // A missing node and a node full of placeholders differ: the first brings back the default
    // contact, the second an empty table.
    Hide(missing.file, "/20/5/1");
    const auto defaults = missing.Load();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->m_pdtContacts[0].callId, 80020900u);
    EXPECT_EQ(defaults->m_pdtContacts[0].number, 1);
    EXPECT_FALSE(defaults->m_pdtContacts[1].isUsed());
    EXPECT_EQ(defaults->m_pdtContactOrder[0], 1);
}

TEST(PdtContacts, OrderListMarksFreeRecordsAsFree)
{
    // /23/12 of the defaults and of a table with gaps: the records in use by position, 0xFFFF for
    // every free one, never 0.
    for (bool gaps : {false, true}) {
        const Trunk t("VR615", 0x14, [&](CMachineData& m) {
            uint16_t position = 1;
            if (gaps)
                for (int i : {3, 700, 1023})
                    m.NewPdtContactRecord(i + 1, ++position);
        });
        const auto loaded = t.Load();
        ASSERT_TRUE(loaded);
        const QByteArray again = SavedBytes(*loaded);
        EXPECT_EQ(again, t.file);
        for (int i = 0; i < MAX_PDT_CONTACTS; ++i) {
            const uint16_t entry = At16(again, "/23/12", 2 * i);
            if (loaded->m_pdtContacts[i].isUsed())
                EXPECT_TRUE(entry >= 1 && entry <= 4) << i;
            else
                ASSERT_EQ(entry, ORDER_FREE) << i;
        }
    }
}

TEST(PdtContacts, ChildRules)
{
    // Child 2 normally names record 2. Numbers outside 1 to 1024 and a number that another child
    // already uses fail the load; 1024 is the highest valid one and is free here.
    const struct {
        const char* what;
        uint16_t number; // written into child 2
        bool loads;
    } cases[] = {
        {"number 0", 0, false},
        {"number 1025", 1025, false},
        {"number 1024", 1024, true},
        // It would leave the record child 2 stood for free without a word.
        {"a second child naming record 5", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trunk t("VR615", 0x14, [](CMachineData& m) {
            // Five records in use make 5 a taken number.
            for (int i = 0; i < 5; ++i)
                m.NewPdtContactRecord(i + 1, uint16_t(i + 1));
        });
        // Offset 38 of a contact holds its record number.
        Patch16(t.file, "/20/5/1/2", 38, c.number);
        const auto loaded = t.Load();
        ASSERT_EQ(loaded != nullptr, c.loads);
    }
}

TEST(PdtContacts, StoredFieldsBySubType)
{
    const struct {
        uint8_t subType;
        uint8_t keyByte; // offset 44 as saved
        uint8_t mark;    // offset 95 as saved
        // The phone number starts at offset 48, so offset 91 is its 44th byte and offset 79 its
        // 32nd. Sub-type 0x10 stores 32 bytes and leaves the rest 0xFF; the wide sub-types store
        // all 44.
        uint8_t phone44; // the last phone byte (offset 91) as saved
    } cases[] = {{0x10, 0, 0xFF, 0xFF}, {0x32, 9, 0x5A, '7'}, {0x34, 9, 0x5A, '7'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.subType));
        Trunk t("VR615", c.subType, [](CMachineData& m) {
            PDT_CONTACT_INFO& r = m.m_pdtContacts[0];
            r.keyNumber = 9;
            std::memset(r.phoneNumber, '7', 44);
            r.phoneNumber[44] = 0;
        });
        EXPECT_EQ(At(t.file, "/20/5/1/1", 44), c.keyByte);
        EXPECT_EQ(At(t.file, "/20/5/1/1", 95), c.mark);
        EXPECT_EQ(At(t.file, "/20/5/1/1", 91), c.phone44);
        EXPECT_EQ(At(t.file, "/20/5/1/1", 79), '7') << "32 phone bytes on every sub-type";
    }

    // Reserved bytes come back as 0, a key number above 128 as none.
    Trunk t("VR615", 0x32);
    // Writes offsets 40 to 44: three reserved bytes, one byte of 0xFF, and a key number of 200,
    // which is above the limit.
    Patch(t.file, "/20/5/1/1", 40, {1, 1, 1, 0xFF, 200});
    const auto loaded = t.Load();
    ASSERT_TRUE(loaded);
    const PDT_CONTACT_INFO& r = loaded->m_pdtContacts[0];
    EXPECT_EQ(r.reserved[0] | r.reserved[1] | r.reserved[2], 0);
    EXPECT_EQ(r.keyNumber, 0);
    // The same file is patched again at the key byte; 128 is the highest number that is kept.
    Patch(t.file, "/20/5/1/1", 44, {128});
    EXPECT_EQ(t.Load()->m_pdtContacts[0].keyNumber, 128);
}

TEST(PdtContacts, OrderListByFirmware)
{
    const struct {
        const char16_t* version;
        bool duplicate;
        uint16_t first; // the order entry of record 1 after the load
    } cases[] = {
        {u"V1.68", false, 1}, // rebuilt even though valid
        {u"V1.69", false, 3}, // kept
        {u"V1.69", true, 1},  // a position twice: rebuilt
    };
    for (const auto& c : cases) {
        Trunk t("VR615", 0x14, [&](CMachineData& m) {
            // Records 1, 2 and 3 get the positions 3, 2 and 1. A rebuilt list puts record 1 at 1,
            // so its entry tells a kept list from a rebuilt one.
            for (int i = 0; i < 3; ++i)
                m.NewPdtContactRecord(i + 1, uint16_t(3 - i));
            // Makes the positions 3, 3 and 1, which is no longer a valid order.
            if (c.duplicate)
                m.m_pdtContactOrder[1] = 3;
        });
        SetVersion(t.file, c.version);
        const auto loaded = t.Load();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->m_pdtContactOrder[0], c.first);
        EXPECT_EQ(loaded->m_pdtContactOrder[3], ORDER_FREE);
    }
}

TEST(PdtContacts, DefaultContactByDialMode)
{
    // The name is the id in decimal, padded with zeros to 7 digits in mode 3 and 8 digits in mode
    // 4. In mode 2 the numbering form selects one of two ids; mode 11 gives the same contact as
    // mode 0.
    const struct {
        uint8_t mode;
        uint8_t numbering;
        uint32_t id;
        const char16_t* name;
    } cases[] = {
        {0, 1, 80020900, u"80020900"},   {2, 1, 2005501900, u"2005501900"},
        {2, 0, 200235190, u"200235190"}, {3, 1, 1, u"0000001"},
        {4, 1, 1, u"00000001"},          {11, 1, 80020900, u"80020900"},
    };
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    for (const auto& c : cases) {
        ModelState state = image->Model();
        state.pdtNumbering = c.numbering;
        // The numbering must be in the model state before the reset, since the mode 2 default
        // depends on it.
        image->UseModelState(state);
        image->InitPdtContacts(c.mode);
        EXPECT_EQ(image->m_pdtContacts[0].callId, c.id);
        EXPECT_EQ(std::u16string(image->m_pdtContacts[0].name), std::u16string(c.name));
        EXPECT_EQ(image->m_pdtContacts[0].optionFlag, 0xFF);
    }
}

TEST(PdtContacts, MonitorGroupListsFollowTheCatalogue)
{
    // Three behaviours: VR615 stores the lists and reads them back, VB550(Z) has no node and
    // clears them on load, VR612 has no node and does not touch them.
    const struct {
        const char* model;
        bool saved;
        bool usedAfterLoad; // read from the file, cleared for a missing node, or left as it was
    } cases[] = {{"VR615", true, true}, {"VB550(Z)", false, false}, {"VR612", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const Trunk t(c.model, 0x14, FillFullPdtImage);
        EXPECT_EQ(HasNode(t.file, "/20/5/6"), c.saved);
        // An inUse of 0 counts as in use here. VR612 must still report the record used because its
        // load leaves the lists alone, while VB550(Z) must have freed it.
        const auto loaded = t.Load([](CMachineData& m) { m.m_pdtMonitorGroupLists[3].inUse = 0; });
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->m_pdtMonitorGroupLists[3].isUsed(), c.usedAfterLoad);
    }

    // A list number outside 1..32 fails the load; a list of kind 2 keeps no members.
    Trunk t("VR615", 0x14, FillFullPdtImage);
    const auto loaded = t.Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_pdtMonitorGroupLists[1].listKind, 2);
    // With no members kept, the count reads 0xFFFF and not 0.
    EXPECT_EQ(loaded->m_pdtMonitorGroupLists[1].memberCount, 0xFFFF);
    // Offset 1058 holds the list number; 33 is one above the highest valid one.
    Patch16(t.file, "/20/5/6/2", 1058, 33);
    EXPECT_FALSE(t.Load());
}

// ---- base settings and network ----

TEST(PdtBase, QuickTextsByMarkerAndFirmware)
{
    const struct {
        const char* what;
        bool regional; // marker present when the file is read
        const char16_t* version;
        int nodeBytes; // /20/1/7 as written
        bool loads;
        bool stored; // the file's texts, not the defaults
    } cases[] = {
        {"1440 bytes without the marker", false, u"V3.37", 1440, true, true},
        {"1880 bytes without the marker: the first 1440", false, u"V3.37", 1880, true, true},
        {"1440 bytes with the marker: short", true, u"V3.37", 1440, false, false},
        {"1880 bytes with the marker", true, u"V3.37", 1880, true, true},
        {"firmware 1.65 ignores the node", false, u"V1.65", 1440, true, false},
        {"firmware 1.66 reads it", false, u"V1.66", 1440, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Trunk t("VR615", 0x14, [&](CMachineData& m) {
            // This marker decides the size of the node that is written: 1880 bytes with it, 1440
            // without. The marker for reading is set separately in the load below, so the two can
            // disagree.
            m.SetEnv(EnvWith(c.nodeBytes == 1880));
            // Both tables are filled, so the file contains the letter q whichever of them is
            // saved, and a default text cannot be mistaken for it.
            for (auto& q : m.m_pdtQuickTexts) {
                std::fill(std::begin(q.text), std::end(q.text), u'q');
                q.number = 3;
            }
            for (auto& q : m.m_pdtQuickTextsEx) {
                std::fill(std::begin(q.text), std::end(q.text), u'q');
                q.number = 3;
            }
        });
        SetVersion(t.file, c.version);
        // Replaces the environment Load() copied from the saved image, so the file is read under
        // the case's own marker.
        const auto loaded = t.Load([&](CMachineData& m) { m.SetEnv(EnvWith(c.regional)); });
        ASSERT_EQ(loaded != nullptr, c.loads);
        if (!loaded)
            continue;
        // The marker at reading time also decides which of the two tables receives the texts.
        const char16_t first =
            c.regional ? loaded->m_pdtQuickTextsEx[0].text[0] : loaded->m_pdtQuickTexts[0].text[0];
        EXPECT_EQ(first == u'q', c.stored);
    }
}

TEST(PdtBase, LoaderChecks)
{
    const LoaderCase cases[] = {
        {"security byte 15 = 61 is reset with the default key",
         [](CMachineData& m) {
             // One value above the limit resets a whole group, the key included. Byte12 goes from
             // 0x30 to 0x08 and not to 0xC8 as in a fresh image of this sub-type, so part of that
             // byte is outside the reset.
             m.m_pdtSecurity.Byte15 = 61;
             m.m_pdtSecurity.Byte12 = 0x30;
             std::memset(m.m_pdtSecurity.SecurityKey, 0x11, 16);
         },
         [](const CMachineData& l) {
             const PDT_SECURITY_INFO& s = l.m_pdtSecurity;
             return s.Byte15 == 5 && s.Byte4 == 1 && s.Byte5 == 3 && s.Byte14 == 10 && s.Byte12 == 0x08 &&
                    QByteArray(reinterpret_cast<const char*>(s.SecurityKey), 16) == l.Env().PdtSecurityKey();
         }},
        {"security byte 15 = 60 loads unchanged",
         [](CMachineData& m) {
             m.m_pdtSecurity.Byte15 = 60;
             std::memset(m.m_pdtSecurity.SecurityKey, 0x11, 16);
         },
         [](const CMachineData& l) {
             // 60 is the highest value accepted, and the stored key is kept with it.
             return l.m_pdtSecurity.Byte15 == 60 && l.m_pdtSecurity.SecurityKey[0] == 0x11;
         }},
        {"interval 3501 loads as 30", [](CMachineData& m) { m.m_pdtPositioning.ReportInterval = 3501; },
         [](const CMachineData& l) { return l.m_pdtPositioning.ReportInterval == 30; }},
        {"interval 3500 loads unchanged", [](CMachineData& m) { m.m_pdtPositioning.ReportInterval = 3500; },
         [](const CMachineData& l) { return l.m_pdtPositioning.ReportInterval == 3500; }},
        {"key codes above 25 become 0",
         [](CMachineData& m) {
             // 26 is the first code above the range and 25 the last one inside it, so the pair
             // pins the limit from both sides.
             m.m_pdtKeys.Bytes[7] = 26;
             m.m_pdtKeys.Bytes[10] = 25;
         },
         [](const CMachineData& l) { return l.m_pdtKeys.Bytes[7] == 0 && l.m_pdtKeys.Bytes[10] == 25; }},
        {"network byte 18 above 1 becomes 0", [](CMachineData& m) { m.m_pdtNetwork.Byte18 = 2; },
         [](const CMachineData& l) { return l.m_pdtNetwork.Byte18 == 0; }},
    };
    ExpectLoaderCases(cases);
}

TEST(PdtBase, SaverRules)
{
    // A network value 0 is written as 1, in the block the marker selects.
    const Trunk plain("VR615", 0x14, [](CMachineData& m) { m.m_pdtNetwork.Byte16 = 0; });
    EXPECT_EQ(At(plain.file, "/20/2/1", 16), 1);
    const Trunk regional("VR615", 0x14, [](CMachineData& m) {
        // The marker comes before InitPdtNetwork(), which fills the block it selects, and the 0
        // comes after it, or the defaults would overwrite it.
        m.SetEnv(EnvWith(false, true));
        m.InitPdtNetwork();
        m.m_pdtRegionalNetwork.Byte12 = 0;
    });
    EXPECT_EQ(At(regional.file, "/20/2/1", 0), 3);
    EXPECT_EQ(At(regional.file, "/20/2/1", 12), 1);

    // The positioning switch follows the image's GPS flag; a file whose switch is on turns it on.
    auto setGps = [](CMachineData& m, uint8_t on) {
        // Sets the model state's flag and the stored setting together, so the image does not start
        // with the two disagreeing.
        ModelState state = m.Model();
        state.gpsFlag = on;
        m.UseModelState(state);
        m.m_generalSettings.Gps.GpsOn = on;
    };
    const Trunk gps("VR615", 0x14, [&](CMachineData& m) { setGps(m, 1); });
    EXPECT_EQ(At(gps.file, "/20/1/3", 0), 1);
    // The target starts with both switched off, so the 1 seen afterwards can come only from the
    // file.
    const auto loaded = gps.Load([&](CMachineData& m) { setGps(m, 0); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_generalSettings.Gps.GpsOn, 1);
    EXPECT_EQ(loaded->Model().gpsFlag, 1);

    // The page-only blocks have no node: a load leaves them as they are.
    const Trunk pages("VR615", 0x14, [](CMachineData& m) {
        // The saved image and the target get different patterns. 0x17 after the load shows that
        // the target's own bytes stayed and nothing came from the file.
        std::memset(&m.m_pdtPageBlocks, 0x42, sizeof m.m_pdtPageBlocks);
    });
    const auto kept =
        pages.Load([](CMachineData& m) { std::memset(&m.m_pdtPageBlocks, 0x17, sizeof m.m_pdtPageBlocks); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->m_pdtPageBlocks.UiIndication[0], 0x17);
    EXPECT_EQ(kept->m_pdtPageBlocks.Menu[63], 0x17);
}

TEST(PdtBase, SecurityKeyIsASetting)
{
    ImageEnv env;
    EXPECT_EQ(env.PdtSecurityKey().toHex().toUpper(), QByteArray("7E5C9A3F1D8B6E2A4C0F9D7B5E3A1C8F"))
        << "the shipped default";
    env.pdtSecurityKey = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    // The environment has to be set before the reset, which copies the key from it into the
    // security block.
    image->SetEnv(env);
    image->InitPdtSecurity();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(image->m_pdtSecurity.SecurityKey), 16),
              env.pdtSecurityKey);
}

TEST(PdtBase, DefaultsBySubType)
{
    for (uint8_t sub : {uint8_t(0x14), uint8_t(0x32)}) {
        // Wide sub-types differ from the others in a single bit of Byte12, 0xC9 against 0xC8, in
        // the network type, and in the middle three bytes of the pattern.
        const bool wide = sub == 0x32;
        auto m = DefaultImage(QStringLiteral("VR615"), sub);
        EXPECT_EQ(m->m_pdtSecurity.Byte12, wide ? 0xC9 : 0xC8);
        EXPECT_EQ(m->m_pdtNetwork.NetworkType, wide ? 1 : 2);
        const uint8_t pattern[7] = {
            0x11, 0x01, uint8_t(wide ? 0x00 : 0x01), uint8_t(wide ? 0x00 : 0x11), uint8_t(wide ? 0x00 : 0x10),
            0x11, 0x11};
        EXPECT_EQ(std::memcmp(m->m_pdtNetwork.Pattern, pattern, 7), 0);
        EXPECT_EQ(m->m_pdtStatusMsgs[0].code, wide ? 2 : 0x20);
    }
}

// ---- scanning, system parameters, timers ----

TEST(PdtScan, WideSubTypesOnly)
{
    // Sub-type 16 neither writes nor reads the flexible and extended fixed channels.
    const Trunk narrow("VR615", 0x10);
    EXPECT_FALSE(HasNode(narrow.file, "/20/3/3"));
    EXPECT_FALSE(HasNode(narrow.file, "/20/3/6"));
    const auto kept = narrow.Load([](CMachineData& m) {
        // Values that are not defaults: they survive only if the load neither reads these blocks
        // nor resets them for want of a node.
        m.m_pdtFlexChannels[7].State = 77;
        m.m_pdtExtFixedChannels.Byte8 = 88;
    });
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->m_pdtFlexChannels[7].State, 77);
    EXPECT_EQ(kept->m_pdtExtFixedChannels.Byte8, 88);

    // A short flexible-channel node gives the defaults, and the load goes on.
    Trunk wide("VR615", 0x32, FillFullPdtImage);
    Shorten(wide.file, "/20/3/3", 100);
    const auto loaded = wide.Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_pdtFlexChannels[0].State, 1);
    // By default the first channel alone is set; a State of 0xFFFF marks the next one as free.
    EXPECT_EQ(loaded->m_pdtFlexChannels[1].State, 0xFFFF);
    EXPECT_EQ(loaded->m_pdtExtFixedChannels, wide.image->m_pdtExtFixedChannels);
    // The timers come from their own node, so this shows that the load went on after the short
    // one.
    EXPECT_EQ(loaded->m_tier3Timers, wide.image->m_tier3Timers);
    // The flexible-channel node is still short in this file, but the load above succeeded with it,
    // so the failure below comes from /20/3/6.
    Shorten(wide.file, "/20/3/6", 100);
    EXPECT_FALSE(wide.Load()) << "a short extended fixed-channel node fails";
}

TEST(PdtScan, BandDefaults)
{
    // head2 lies 10 MHz below head1, and extra1 lies 12.475 MHz above it: 146 + 12.475 = 158.475.
    // The upper limit matters too, as 400 to 430 starts at 358 MHz and 400 to 470 at 410 MHz. A
    // low limit of 449.99999 gives the same result as 450.
    const struct {
        double low, high;
        uint32_t head1, head2, extra1;
    } cases[] = {
        {136, 174, 146000000, 136000000, 158475000}, {400, 430, 358000000, 348000000, 370475000},
        {400, 480, 410000000, 400000000, 422475000}, {400, 470, 410000000, 400000000, 422475000},
        {450, 520, 460000000, 450000000, 472475000}, {449.99999, 520, 460000000, 450000000, 472475000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.low);
        auto m = std::make_unique<CMachineData>();
        // The limits are passed in directly, because DefaultImage() takes no band.
        m->InitAllDefaults(ModelState::Chosen(QStringLiteral("VR615"), 0x14, 1, c.low, c.high));
        EXPECT_EQ(m->m_pdtFixedChannels.Freq1, c.head1);
        EXPECT_EQ(m->m_pdtFixedChannels.Freq2, c.head2);
        // The first entry sits one step of 12,500 Hz above the head frequency, for example at
        // 146,012,500 Hz.
        EXPECT_EQ(m->m_pdtFixedChannels.Entries[0].Freq1, c.head1 + 12500);
        EXPECT_EQ(m->m_pdtExtFixedChannels.Entries[0].Freq2, c.head2 + 12500);
        EXPECT_EQ(m->m_pdtExtraFixedChannels.Entries[0].Freq1, c.extra1);
    }
}

TEST(PdtScan, LoaderChecks)
{
    const LoaderCase cases[] = {
        {"scan byte 20 = 31 restores the group",
         [](CMachineData& m) {
             // Only the first of the six values is above its limit of 30, but all six return to
             // their defaults, so the 0 in the last one becomes 35. Bit 3 of the flags is cleared
             // too, turning 0xFF into 0xF7.
             m.m_pdtScanParams.Values20[0] = 31;
             m.m_pdtScanParams.Values20[5] = 0;
             m.m_pdtScanParams.Flags = 0xFF;
         },
         [](const CMachineData& l) {
             const uint8_t v[6] = {6, 6, 10, 45, 2, 35};
             return std::memcmp(l.m_pdtScanParams.Values20, v, 6) == 0 && l.m_pdtScanParams.Flags == 0xF7;
         }},
        {"scan byte 20 = 30 kept", [](CMachineData& m) { m.m_pdtScanParams.Values20[0] = 30; },
         [](const CMachineData& l) { return l.m_pdtScanParams.Values20[0] == 30; }},
        {"model code 0x65 kept", [](CMachineData& m) { m.m_pdtSystemParams.ModelCode = 0x65; },
         [](const CMachineData& l) { return l.m_pdtSystemParams.ModelCode == 0x65; }},
        {"model code 0x66 becomes 0x56", [](CMachineData& m) { m.m_pdtSystemParams.ModelCode = 0x66; },
         [](const CMachineData& l) { return l.m_pdtSystemParams.ModelCode == 0x56; }},
        {"system mode 4 resets its group",
         [](CMachineData& m) {
             // A mode above its range resets the neighbouring bytes as well. In Byte8 only the top
             // bit goes: 0xC0 becomes 0x40.
             m.m_pdtSystemParams.Mode = 4;
             m.m_pdtSystemParams.Byte8 = 0xC0;
         },
         [](const CMachineData& l) {
             const PDT_SYSTEM_PARAM_INFO& s = l.m_pdtSystemParams;
             return s.Mode == 2 && s.Byte9 == 0xC0 && s.Byte10 == 0 && s.Byte11 == 5 && s.Byte8 == 0x40;
         }},
        {"system value at 22 of 9 becomes 100", [](CMachineData& m) { m.m_pdtSystemParams.Word22 = 9; },
         [](const CMachineData& l) { return l.m_pdtSystemParams.Word22 == 100; }},
        {"hang time 0 (none) kept", [](CMachineData& m) { m.m_pdtSystemParams.Word22 = 0; },
         [](const CMachineData& l) { return l.m_pdtSystemParams.Word22 == 0; }},
        {"hang time 1000 kept", [](CMachineData& m) { m.m_pdtSystemParams.Word22 = 1000; },
         [](const CMachineData& l) { return l.m_pdtSystemParams.Word22 == 1000; }},
        {"hang time 1001 becomes 100", [](CMachineData& m) { m.m_pdtSystemParams.Word22 = 1001; },
         [](const CMachineData& l) { return l.m_pdtSystemParams.Word22 == 100; }},
    };
    ExpectLoaderCases(cases);
    // In decimal, 101 is 0x65 and 86 is 0x56, the value a rejected model code falls back to.
    EXPECT_EQ(DefaultImage(QStringLiteral("VR612"), 0x14)->m_pdtSystemParams.ModelCode, 101);
    EXPECT_EQ(DefaultImage(QStringLiteral("VR405"), 0x14)->m_pdtSystemParams.ModelCode, 86);
}

// ---- dial scheme ----

TEST(PdtDialScheme, SaverAndLoaderRules)
{
    // 806 is the highest prefix saved as it stands. Anything above it is written as 800 and not
    // cut to 806, and 0 passes through.
    const struct {
        uint16_t prefix, saved;
    } prefixes[] = {{807, 800}, {900, 800}, {806, 806}, {0, 0}};
    for (const auto& c : prefixes) {
        const Trunk t("VR615", 0x14,
                      [&](CMachineData& m) { m.m_pdtDialMode.Prefix1 = m.m_pdtDialMode.Prefix2 = c.prefix; });
        EXPECT_EQ(At16(t.file, "/20/4/1", 4), c.saved);
        EXPECT_EQ(At16(t.file, "/20/4/1", 6), c.saved);
    }

    // A numbering form above 1 comes back as 1 with the fleet value 5501 and the numbering flag set.
    const Trunk form("VR615", 0x14, [](CMachineData& m) {
        // Both values are wrong on purpose: the form is above 1, and 2351 differs from the 5501
        // that the correction writes.
        m.m_pdtDialMode.NumberingForm = 2;
        m.m_pdtDialMode.Word14 = 2351;
    });
    const auto loaded = form.Load([](CMachineData& m) {
        ModelState s = m.Model();
        // Starts the target at 0, so the 1 checked below must have been set by the load.
        s.pdtNumbering = 0;
        m.UseModelState(s);
    });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_pdtDialMode.NumberingForm, 1);
    EXPECT_EQ(loaded->m_pdtDialMode.Word14, 5501);
    EXPECT_EQ(loaded->Model().pdtNumbering, 1);
    EXPECT_EQ(g_bPdtNumbering, 1);

    // The derived value is recomputed on save for entries 1..100 only.
    const Trunk scheme("VR615", 0x32, [](CMachineData& m) {
        // Entry 100 is inside the range, so its wrong Derived of 1 is saved as 2. Entry 101 is
        // outside it and keeps the 1.
        m.m_pdt1343Scheme[0].Number = 100;
        m.m_pdt1343Scheme[0].Derived = 1;
        m.m_pdt1343Scheme[1].Number = 101;
        m.m_pdt1343Scheme[1].Derived = 1;
    });
    EXPECT_EQ(At16(scheme.file, "/20/4/2", 10), 2);
    // Entries are 24 bytes long, so the same field of the second one is at 10 + 24 = 34.
    EXPECT_EQ(At16(scheme.file, "/20/4/2", 34), 1);

    // The scheme node goes with VR415 and the wide sub-types.
    EXPECT_TRUE(HasNode(Trunk("VR415", 0x10).file, "/20/4/2"));
    // VR415 writes this node even with the narrow sub-type 0x10, whereas VR615 needs a wide one.
    EXPECT_FALSE(HasNode(Trunk("VR615", 0x14).file, "/20/4/2"));
    EXPECT_TRUE(HasNode(Trunk("VR615", 0x34).file, "/20/4/2"));

    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    image->InitPdt1343Scheme(false);
    EXPECT_EQ(image->m_pdt1343Scheme[1].FirstNumber, 2351);
    EXPECT_EQ(image->m_pdt1343Scheme[1].Derived, 702);
    // The short form fills two entries for this call; 0xFFFF marks the first unused one.
    EXPECT_EQ(image->m_pdt1343Scheme[2].Number, 0xFFFF);
}

// A fresh image of each set: an order list entry of a free record is 0xFFFF, never 0, and the PDT
// quick-text bitmap has a bit for exactly the texts in use.
TEST(PdtBase, FreeRecordsReadAsFreeInOrderListsAndTheQuickTextBitmap)
{
    struct Case {
        const char* model;
        uint8_t subType;
        // A set with fewer lists fills up with nullptr, which the loop skips.
        const char* lists[3];
    };
    const Case cases[] = {
        {"VR615", 0x14, {"/23/2", "/23/3", "/23/12"}},
        {"VR615", 0x12, {"/23/5", "/23/12", nullptr}},
        {"QJ205F", 0x14, {"/23/2", "/23/3", "/23/12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.subType));
        auto image = DefaultImage(QLatin1String(c.model), c.subType);
        const QByteArray file = SavedBytes(*image);
        for (const char* list : c.lists) {
            if (!list)
                continue;
            ASSERT_TRUE(HasNode(file, list)) << list;
            int zeros = 0;
            // Entries are 16 bits wide, so entry i is at byte 2 * i. The comparison adds 1 for
            // each zero entry.
            for (int i = 0; i < 512; ++i)
                zeros += At16(file, list, 2 * i) == 0;
            EXPECT_EQ(zeros, 0) << list;
        }
        int bits = 0;
        for (int i = 0; i < PDT_QUICK_TEXTS; ++i) {
            // A quick text is in use when its number is 1 to 10; other values mean that the slot
            // is free.
            const bool inUse =
                image->m_pdtQuickTexts[i].number >= 1 && image->m_pdtQuickTexts[i].number <= 10;
            // Text i is bit i % 8 of byte i / 8, lowest bit first.
            const bool bit = (At(file, "/8/19", i / 8) >> (i % 8)) & 1;
            EXPECT_EQ(bit, inUse) << i;
            bits += bit;
        }
        // The loop would also pass if bitmap and table were both empty, so the total is checked on
        // its own.
        EXPECT_EQ(bits, 2) << "the two default texts";
    }
}
