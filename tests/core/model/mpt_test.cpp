// MPT1327 dial-scheme generators, the systems' copy between working copy and stored systems, and
// their nodes /21 and /25-/29.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/config/globals.h"
#include "core/model/mptscheme.h"
#include "modeltestutil.h"
#include "trunktestutil.h"

namespace {

// Expected values in table order. The second block starts where the first ends: {20, 1, 700, 701,
// 100} covers idents 1 to 700 and then 701 to 800, and a size of 0 leaves both starts equal, as in
// {21, 801, 0, 801, 10}.
struct CpsEntry {
    int prefix, first1, size1, first2, size2;
};

// Each field has its own non-fatal check, so one run reports every field that differs instead of
// stopping at the first.
void ExpectCps(const MPT_CPS_SCHEME_ENTRY& e, const CpsEntry& x)
{
    EXPECT_EQ(e.Prefix, x.prefix);
    EXPECT_EQ(e.FirstIdent1, x.first1);
    EXPECT_EQ(e.Size1, x.size1);
    EXPECT_EQ(e.FirstIdent2, x.first2);
    EXPECT_EQ(e.Size2, x.size2);
}

// The edit runs on the finished defaults and before the caller can save, so whatever it changes is
// in the saved bytes.
std::unique_ptr<CMachineData> Image(uint8_t subType, const std::function<void(CMachineData&)>& edit = {})
{
    auto image = DefaultImage(QStringLiteral("VR615"), subType);
    if (edit)
        edit(*image);
    return image;
}

// Loads a file into a default image of the same model; null when the load fails.
std::unique_ptr<CMachineData> Load(const CMachineData& saved, const QByteArray& file)
{
    // The target takes model and sub-type from the saved image, because both decide which nodes a
    // load reads and which defaults fill the rest.
    auto target = DefaultImage(saved.Model().modelName, saved.Model().radioSubType);
    KeepNetworkList(saved, *target);
    // The conditional expression rules out the implicit move of a plain return, and a unique_ptr
    // cannot be copied, so std::move has to be spelled out.
    return target->LoadDataBytes(file) ? std::move(target) : nullptr;
}

// Clears every flag first, so exactly the listed systems end up in use, whatever a fill did
// before. The numbers count from 0 and are not checked against the array.
void UseSystems(CMachineData& m, std::initializer_list<int> systems)
{
    std::memset(m.m_mptNetworks.InUse, 0, sizeof m.m_mptNetworks.InUse);
    for (int i : systems)
        m.m_mptNetworks.InUse[i] = 1;
}

// The header of the node at path, changed by edit in place.
void EditHeader(QByteArray& bytes, const char* path, const std::function<void(NODE_HEADER&)>& edit)
{
    RecFile f;
    f.bytes = bytes;
    const uint32_t node = RecFileFindNode(&f, path);
    // An offset of 0 means the path was not found. The assertion leaves this helper alone; the
    // calling test records the failure but runs on.
    ASSERT_NE(node, 0u) << path;
    // The RecFile above shares its buffer with bytes until data() detaches it. The node is
    // therefore carried over as an offset, and the pointer is formed only here, on the caller's
    // own buffer.
    auto* raw = reinterpret_cast<uint8_t*>(bytes.data()) + node;
    NODE_HEADER h = NODE_HEADER::FromBytes(raw);
    edit(h);
    // The header goes back over the same bytes, so the file keeps its length and offsets taken
    // earlier stay valid.
    h.ToBytes(raw);
}

// Returns 0 when the path is missing. The result is an offset into the file, so it also holds in a
// copy of the same bytes.
uint32_t NodeAt(const QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    return RecFileFindNode(&f, path);
}

} // namespace

// ---- dial-scheme tables ----

TEST(MptScheme, CpsPresets)
{
    MptCpsTable t;
    // None of these kinds has a preset, and the table is not initialised here, so the fill itself
    // has to leave every byte 0xFF.
    for (uint8_t kind : {1, 5, 255}) {
        FillMptCpsScheme(t, kind);
        const auto* b = reinterpret_cast<const uint8_t*>(t);
        EXPECT_TRUE(std::all_of(b, b + sizeof t, [](uint8_t v) { return v == 0xFF; })) << int(kind);
    }
    // Ranges of neighbouring prefixes join up. In kind 0 prefix 20 ends at 701 + 100 - 1 = 800 and
    // prefix 21 starts at 801; a pair of prefixes takes 810 idents, so prefix 39 starts at 801 + 9
    // * 810 = 8091. From prefix 40 on both blocks are empty at 8101.
    const struct {
        uint8_t kind;
        int entry; // 0-based: prefix 20 + entry
        CpsEntry expected;
    } cases[] = {
        {0, 0, {20, 1, 700, 701, 100}},     {0, 1, {21, 801, 0, 801, 10}},
        {0, 2, {22, 811, 700, 1511, 100}},  {0, 19, {39, 8091, 0, 8091, 10}},
        {0, 20, {40, 8101, 0, 8101, 0}},    {0, 59, {79, 8101, 0, 8101, 0}},
        {2, 8, {28, 3241, 354, 3595, 51}},  {2, 12, {32, 4861, 0, 4861, 0}},
        {2, 18, {38, 4861, 236, 5097, 34}}, {2, 30, {50, 8101, 0, 8101, 0}},
        {3, 19, {39, 7696, 354, 8050, 51}}, {4, 6, {26, 2431, 354, 2785, 51}},
        {4, 24, {44, 6481, 236, 6717, 34}},
    };
    // One table serves all the cases, so a fill that skipped an entry would show values left by
    // the kind before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " prefix " + std::to_string(20 + c.entry));
        FillMptCpsScheme(t, c.kind);
        ExpectCps(t[c.entry], c.expected);
        // Prefix 79 in entry 59 is the last one; the entry behind it must read as unused for each
        // preset.
        EXPECT_EQ(t[60].Prefix, 0xFF);
    }

    // The idents shift by one and back; the sizes stay.
    auto image = Image(0x14);
    image->InitMptCpsScheme(0);
    image->IncMptCpsNumbers();
    // Both starting idents move, even that of an empty block: prefix 21 goes from 801 to 802
    // although its first size is 0.
    ExpectCps(image->m_mptWork.SchemeCps[0], {20, 2, 700, 702, 100});
    ExpectCps(image->m_mptWork.SchemeCps[1], {21, 802, 0, 802, 10});
    image->DecMptCpsNumbers();
    ExpectCps(image->m_mptWork.SchemeCps[0], {20, 1, 700, 701, 100});
    ExpectCps(image->m_mptWork.SchemeCps[1], {21, 801, 0, 801, 10});
}

TEST(MptScheme, Mpt1343Defaults)
{
    // Number is the entry's index plus 1. In the short form the numbers from entry 10 on lie 5
    // apart: 2351 at entry 10, 2401 at entry 20. The long form spreads the same layout over larger
    // blocks.
    const struct {
        uint8_t subType;
        bool longForm;
        int entry; // 0-based
        uint16_t first, sizeA;
        uint8_t type;
        uint16_t sizeB, number;
    } cases[] = {
        {0x10, true, 0, 2001, 700, 0, 200, 1},  {0x32, true, 1, 5501, 100, 1, 900, 2},
        {0x10, false, 1, 2351, 10, 1, 90, 2},   {0x12, false, 9, 2316, 70, 0, 20, 10},
        {0x12, false, 10, 2351, 10, 1, 90, 11}, {0x12, false, 20, 2401, 10, 1, 90, 21},
        {0x14, true, 9, 5151, 700, 0, 200, 10}, {0x12, true, 20, 6001, 100, 1, 900, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.subType) + (c.longForm ? " long " : " short ") +
                     std::to_string(c.entry));
        Mpt1343Table t;
        FillMpt1343Scheme(t, c.subType, c.longForm);
        const MPT_1343_SCHEME_ENTRY& e = t[c.entry];
        EXPECT_EQ(e.FirstNumber, c.first);
        EXPECT_EQ(e.SizeA, c.sizeA);
        EXPECT_EQ(e.Type, c.type);
        EXPECT_EQ(e.Value, 0);
        EXPECT_EQ(e.SizeB, c.sizeB);
        EXPECT_EQ(e.Number, c.number);
        // Sub-types 0x12 and 0x14 fill 21 entries, the other two fill 2. The first entry after
        // them carries 0xFFFF as its number.
        EXPECT_EQ(t[c.subType == 0x12 || c.subType == 0x14 ? 21 : 2].Number, 0xFFFF);
    }
}

TEST(MptScheme, StoredTableToldApartByItsSecondByte)
{
    // The first number is stored low byte first: 255 is FF 00 and 65535 is FF FF. That second byte
    // decides how the table is read, even when the scheme byte says 1343.
    const struct {
        const char* what;
        uint8_t scheme; // the system's scheme byte
        uint16_t first; // entry 1's first number in the 1343 table
        bool read1343;  // the 1343 table is the file's
    } cases[] = {
        {"1343 table, first number 255 (byte 1 = 0)", 1, 255, true},
        {"1343 table, first number 65535: taken as a CPS table", 1, 65535, false},
        {"CPS table", 0, 2001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = Image(0x14, [&](CMachineData& m) {
            UseSystems(m, {0});
            m.m_mptWork.System.DialScheme = c.scheme;
            m.m_mptWork.Scheme1343[0].FirstNumber = c.first;
            // Both tables get the marker 77 in entry 5. After the load it survives only in the
            // table that was taken from the file; the other one holds something else.
            m.m_mptWork.Scheme1343[5].Number = 77; // not in the defaults
            m.m_mptWork.SchemeCps[5].Size1 = 77;
        });
        const auto loaded = Load(*image, SavedBytes(*image));
        ASSERT_TRUE(loaded);
        const MPT_SYSTEM_INFO& w = loaded->m_mptWork;
        EXPECT_EQ(w.Scheme1343[5].Number == 77, c.read1343);
        if (c.scheme == 0) {
            EXPECT_EQ(w.SchemeCps[5].Size1, 77);
        } else if (!c.read1343) {
            // 700 is the default SizeA of the first 1343 entry. A kind-0 preset would have 1 here,
            // so the value shows that the file's bytes were used and not the defaults.
            EXPECT_EQ(w.SchemeCps[0].FirstIdent1, 700) << "the 1343 entry's bytes, read as a CPS entry";
        } else {
            EXPECT_EQ(w.SchemeCps[5].Size1, 0) << "kind-0 defaults";
        }
    }

    // A missing or short child gives both defaults.
    auto image = Image(0x14, [](CMachineData& m) {
        UseSystems(m, {0});
        m.m_mptWork.SchemeCps[5].Size1 = 77;
    });
    QByteArray file = SavedBytes(*image);
    // At 4799 bytes the node already counts as short. Neither table is then taken from it, and the
    // load still succeeds.
    Shorten(file, "/21/15", 4799);
    const auto loaded = Load(*image, file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_mptWork.SchemeCps[5].Size1, 0) << "kind 0: prefix 25 has an empty first block";
    EXPECT_EQ(loaded->m_mptWork.Scheme1343[0].FirstNumber, 2001);
}

// ---- systems ----

TEST(MptSystems, SystemsInUseAndTheirDefaults)
{
    // Only system 0: /21 and nothing else; the others read back with the defaults.
    auto only = Image(0x14, [](CMachineData& m) {
        FillFullMptImage(m);
        // Has to follow the fill, which puts all six systems in use. Systems 1 to 5 thus hold
        // values that must not reach the file.
        UseSystems(m, {0});
    });
    const QByteArray file = SavedBytes(*only);
    EXPECT_TRUE(HasNode(file, "/21"));
    for (const char* other : {"/25", "/26", "/27", "/28", "/29"})
        EXPECT_FALSE(HasNode(file, other)) << other;
    const auto loaded = Load(*only, file);
    ASSERT_TRUE(loaded);
    // The defaults of the file's own state (its band limits are whole MHz).
    auto defaults = std::make_unique<CMachineData>();
    defaults->SetMirrorsProgramState(false);
    // Built from the loaded image's model state and not from the saved one's: the frequency
    // defaults derive from the band limits, which the file may have rounded.
    defaults->InitAllDefaults(loaded->Model());
    for (int i = 1; i < MPT_SYSTEMS; ++i)
        EXPECT_EQ(loaded->m_mptSystems[i], defaults->m_mptSystems[i]) << i;
    EXPECT_TRUE(loaded->m_mptSystems[0].Contacts[511].isUsed());

    // Systems 0 and 4, each with 4 messages: /21/6 and /28/6 declare 4 children.
    auto two = Image(0x14, [](CMachineData& m) {
        // System 0 is saved under /21 and systems 1 to 5 under /25 to /29, so system 4 is found at
        // /28.
        UseSystems(m, {0, 4});
        for (int i : {0, 4}) {
            MPT_STATUS_MSG_BLOCK& b = m.m_mptSystems[i].StatusMsgs;
            // Slots 0, 5, 10 and 15 get the numbers 1, 6, 11 and 16; the other slots stay as the
            // defaults left them.
            for (int k = 0; k < 4; ++k)
                b.Numbers[k * 5] = uint8_t(k * 5 + 1);
        }
        // Brings the edited system 0 into the working copy. A save flushes the working copy into
        // its system, so without this step the old contents would replace the edits.
        m.CopyMptSystem(0, true);
    });
    const QByteArray twoFile = SavedBytes(*two);
    EXPECT_EQ(ChildCount(twoFile, "/21/6", false), 4);
    EXPECT_EQ(ChildCount(twoFile, "/28/6", false), 4);
    // Slot i is bit i % 8 of byte i / 8. Slots 0 and 5 give 0x01 + 0x20 = 0x21; slots 10 and 15
    // are bits 2 and 7 of the next byte, 0x04 + 0x80 = 0x84.
    EXPECT_EQ(At(twoFile, "/28/7", 0), 0x21); // slots 0 and 5
    EXPECT_EQ(At(twoFile, "/28/7", 1), 0x84); // slots 10 and 15
}

TEST(MptSystems, WorkingCopyFollowsTheSystemIndex)
{
    auto image = Image(0x14, FillFullMptImage);
    ModelState state = image->Model();
    state.mptSystemIndex = 4;
    // The index has to change before the edit below, because a save flushes the working copy into
    // the system that the index names at that time.
    image->UseModelState(state);
    image->m_mptWork.Timers[0] = 99; // the pages edit system 4 through the working copy
    const QByteArray file = SavedBytes(*image);
    EXPECT_EQ(image->m_mptSystems[4].Timers[0], 99) << "flushed into its system on save";
    EXPECT_EQ(At(file, "/28/4", 0), 99);

    // Loading fills the working copy from the system the file's network list names; an index
    // outside 0..5 names none and the working copy holds system 0.
    for (uint8_t index : {uint8_t(4), uint8_t(9)}) {
        image->m_mptNetworks.CurrentIndex = index;
        const QByteArray indexed = SavedBytes(*image);
        auto target = DefaultImage(QStringLiteral("VR615"), 0x14);
        KeepNetworkList(*image, *target);
        ASSERT_TRUE(target->LoadDataBytes(indexed));
        // Index 9 is outside the six systems, so the working copy falls back to system 0 while the
        // network list keeps the 9.
        EXPECT_EQ(target->m_mptWork, target->m_mptSystems[index == 4 ? 4 : 0]) << int(index);
        EXPECT_EQ(target->m_mptNetworks.CurrentIndex, index) << "kept as stored";
    }
}

TEST(MptSystems, AllFreeTablesLoadBackEmpty)
{
    // Group lists saved all free (32 all-0xFF children) and no status message: empty again, for the
    // first system and the last alike.
    auto image = Image(0x14, [](CMachineData& m) {
        FillFullMptImage(m);
        for (int i : {0, 5}) {
            for (TRUNK_GROUP_LIST_INFO& l : m.m_mptSystems[i].GroupLists)
                fillFree(l);
            std::memset(m.m_mptSystems[i].StatusMsgs.Numbers, 0xFF, MPT_STATUS_MSGS);
        }
        m.CopyMptSystem(0, true);
    });
    const QByteArray file = SavedBytes(*image);
    // Free lists are still written as children. That is how the loader tells a table emptied on
    // purpose from a missing node, which gets the default list.
    EXPECT_EQ(ChildCount(file, "/29/17", true), 32);
    const auto loaded = Load(*image, file);
    ASSERT_TRUE(loaded);
    for (int i : {0, 5}) {
        SCOPED_TRACE(i);
        for (const TRUNK_GROUP_LIST_INFO& l : loaded->m_mptSystems[i].GroupLists)
            EXPECT_FALSE(l.isUsed());
        for (uint8_t n : loaded->m_mptSystems[i].StatusMsgs.Numbers)
            EXPECT_EQ(n, 0xFF);
    }
    // A system that was not cleared keeps its last list, so emptying the first and last systems
    // does not spill over to the others.
    EXPECT_TRUE(loaded->m_mptSystems[2].GroupLists[31].isUsed());
    EXPECT_EQ(SavedBytes(*loaded), file);

    // A missing group-list node still gives the default list.
    QByteArray hidden = file;
    Hide(hidden, "/29/17");
    const auto defaults = Load(*image, hidden);
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->m_mptSystems[5].GroupLists[0].isUsed());
    EXPECT_FALSE(defaults->m_mptSystems[5].GroupLists[1].isUsed());
}

TEST(MptSystems, OlderFirmware)
{
    auto image = Image(0x14, [](CMachineData& m) {
        UseSystems(m, {0, 1, 2, 3, 4, 5});
        for (int i = 0; i < MPT_SYSTEMS; ++i) {
            m.m_mptSystems[i].System.DialScheme = uint8_t(i);
            m.m_mptSystems[i].Contacts[3].CallType = 2;
            m.m_mptSystems[i].Contacts[3].ContactNumber = 0x0909;
            m.m_mptSystems[i].Contacts[5].CallType = 100; // free, but below 255
        }
        m.CopyMptSystem(0, true);
    });
    QByteArray file = SavedBytes(*image);
    Patch16(file, "/21/3/4", 34, 0x0909); // the saver numbers contacts by slot; the file says otherwise

    // Two rules change at different versions. Up to V2.25 contacts are numbered by slot, giving 4
    // and 6; from V2.26 the stored number counts and a free contact reads 0xFFFF. Up to V2.26 the
    // scheme byte is converted; from V2.27 it is kept.
    const struct {
        const char16_t* version;
        uint16_t number; // contact 4 of system 0
        uint16_t free6;  // contact 6, free with call type 100
        bool converted;  // the scheme byte taken as a CPS preset
    } cases[] = {{u"V2.26", 0x0909, 0xFFFF, true}, {u"V2.25", 4, 6, true}, {u"V2.27", 0x0909, 0xFFFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.version).toStdString());
        QByteArray f = file;
        SetVersion(f, c.version);
        const auto loaded = Load(*image, f);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->m_mptSystems[0].Contacts[3].ContactNumber, c.number);
        EXPECT_EQ(loaded->m_mptSystems[0].Contacts[5].ContactNumber, c.free6);
        const MPT_SYSTEM_BLOCK& s3 = loaded->m_mptSystems[3].System;
        if (c.converted) {
            EXPECT_EQ(s3.DialScheme, 0);
            // Preset 3 turns into scheme 0 with these three ident lengths. Scheme 1 is no preset
            // and stays 1.
            EXPECT_EQ(std::vector<uint8_t>(s3.CpsIdentLen, s3.CpsIdentLen + 3),
                      (std::vector<uint8_t>{4, 10, 10}));
            EXPECT_EQ(loaded->m_mptSystems[1].System.DialScheme, 1);
            EXPECT_EQ(loaded->m_mptSystems[4].System.CpsIdentLen[0], 3);
        } else {
            EXPECT_EQ(s3.DialScheme, 3);
        }
    }
}

TEST(MptSystems, ShortNodeFailsTheLoadAfterEverySystemIsRead)
{
    auto image = Image(0x14, FillFullMptImage);
    QByteArray file = SavedBytes(*image);
    Shorten(file, "/25/2", 100);
    EXPECT_FALSE(Load(*image, file)) << "a short control-channel node is a damaged file";

    // The loader itself goes on to the later systems.
    auto target = DefaultImage(QStringLiteral("VR615"), 0x14);
    RecFile f;
    f.bytes = file;
    // The loader reads through this pointer, and f is a local, so the pointer is cleared again
    // before f goes away.
    target->m_pFile = &f;
    EXPECT_FALSE(target->LoadMptControlChannels());
    target->m_pFile = nullptr;
    const auto defaults = Image(0x14);
    // The system with the short node ends up with the default channels, neither half read nor left
    // as the fill made it.
    EXPECT_TRUE(std::memcmp(target->m_mptSystems[1].ControlChannels, defaults->m_mptWork.ControlChannels,
                            sizeof defaults->m_mptWork.ControlChannels) == 0);
    for (int i : {0, 2, 5})
        EXPECT_TRUE(std::memcmp(target->m_mptSystems[i].ControlChannels,
                                image->m_mptSystems[i].ControlChannels,
                                sizeof image->m_mptSystems[i].ControlChannels) == 0)
            << i;

    // Blocks whose short node the format answers with defaults keep loading.
    QByteArray counters = SavedBytes(*image);
    // /26 is system 2. Its counters fall back to defaults, with 103 in entry 7, and system 3
    // behind it is still read from the file.
    Shorten(counters, "/26/5", 3);
    const auto loaded = Load(*image, counters);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_mptSystems[2].Counters[7], 103);
    EXPECT_EQ(loaded->m_mptSystems[3].Counters[7], image->m_mptSystems[3].Counters[7]);
}

TEST(MptSystems, SaverAndLoaderChecks)
{
    auto image = Image(0x14, [](CMachineData& m) {
        UseSystems(m, {0});
        // The values up to HuntA.Dword28 lie outside what the saver accepts, and each is replaced
        // by a default of its own: -5 by 32767, 131 by 40 and 361 by 300.
        m.m_mptWork.HuntA.Word24 = -5;
        m.m_mptWork.HuntA.Byte27 = 131;
        m.m_mptWork.HuntA.Dword28 = 361;
        m.m_mptWork.Keys[1] = 9;
        m.m_mptWork.Keys[2] = 9;
        m.m_mptWork.HuntB[2] = 8;
        m.m_mptWork.HuntB[3] = 2;
        m.m_mptWork.Contacts[7].CallType = 4;
    });
    const QByteArray file = SavedBytes(*image);
    EXPECT_EQ(At16(file, "/21/8", 24), 32767);
    EXPECT_EQ(At(file, "/21/8", 27), 40);
    EXPECT_EQ(At16(file, "/21/8", 28), 300);
    // Both keys held 9, yet they come out as 3 and 4: the replacement depends on the key's
    // position.
    EXPECT_EQ(At(file, "/21/19", 1), 3);
    EXPECT_EQ(At(file, "/21/19", 2), 4);
    EXPECT_EQ(At16(file, "/21/3/8", 34), 8) << "numbered by its slot";
    EXPECT_EQ(At(file, "/21/20", 0), 0x81) << "contacts 1 and 8 in use";
    const auto loaded = Load(*image, file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_mptWork.HuntB[2], 4);
    EXPECT_EQ(loaded->m_mptWork.HuntB[3], 0);

    // The default contact in the address form of the system block.
    image->m_mptWork.System.DialScheme = 1;
    // The scheme byte must be set before the reset, which chooses the address form of the default
    // contact from it.
    image->m_mptWork.System.IdentForm = 0;
    image->ResetMptContacts();
    const MPT_1343_ADDRESS& a = image->m_mptWork.Contacts[0].Tail.Fields.Address.Mpt1343;
    EXPECT_EQ(a.Dialled, 2001);
    EXPECT_EQ(a.Option, 0);
    EXPECT_EQ(a.Value, 90);
    image->m_mptWork.System.DialScheme = 0;
    image->ResetMptContacts();
    EXPECT_EQ(image->m_mptWork.Contacts[0].Tail.Fields.Address.Cps.Ident, 900);
    EXPECT_FALSE(image->m_mptWork.Contacts[1].isUsed());
}

// Band limits come from the identity block as whole MHz up to 65535: the frequency defaults that
// derive from them stay inside 32-bit Hz rather than overflowing the conversion.
TEST(MptSystems, DefaultsOfABandPastThe32BitRangeStayInRange)
{
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults(ModelState::Chosen(QStringLiteral("VR615"), 0x14, 1, 65535, 65535));
    // 65535 MHz is 65,535,000,000 Hz, far above the 32-bit maximum of 4,294,967,295. This default
    // stops 5 below that maximum and the next one exactly at it.
    EXPECT_EQ(image->m_mptWork.FlexHunt[0].Freq1, 4294967290u);
    EXPECT_EQ(image->m_pdtFlexChannels[0].Freq1, 0xFFFFFFFFu);
    QByteArray bytes;
    EXPECT_TRUE(image->SaveDataBytes(bytes));
}

// A contact table loads whole or refuses the file naming its node: nothing is dropped or moved.
TEST(MptSystems, ContactsLoadWholeOrNotAtAll)
{
    auto image = Image(0x14, FillFullMptImage);
    const QByteArray file = SavedBytes(*image);
    const MPT_CONTACT_INFO* saved = image->m_mptSystems[0].Contacts;
    ASSERT_TRUE(saved[3].isUsed() && saved[200].isUsed());

    // An unwritten child is a free contact in its own place; the ones behind it stay where they were.
    QByteArray unwritten = file;
    // Clearing the flag leaves the child in the sibling chain, so the loader still meets it and
    // can keep its place empty.
    EditHeader(unwritten, "/21/3/4", [](NODE_HEADER& h) { h.flags &= uint16_t(~NODE_FLAG_WRITTEN); });
    const auto loaded = Load(*image, unwritten);
    ASSERT_TRUE(loaded);
    const MPT_CONTACT_INFO* got = loaded->m_mptSystems[0].Contacts;
    EXPECT_FALSE(got[3].isUsed());
    for (int k : {4, 5, 200, 511})
        EXPECT_EQ(std::memcmp(&got[k], &saved[k], sizeof got[k]), 0) << k;

    // Taken from the undamaged file. Linking child 100 straight to this one skips children 101 to
    // 300, which are 200 contacts.
    const uint32_t after = NodeAt(file, "/21/3/301");
    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
    } refused[] = {
        {"a short contact", [](QByteArray& b) { Shorten(b, "/21/3/9", 40); }},
        {"a sibling link past 200 contacts",
         [after](QByteArray& b) {
             EditHeader(b, "/21/3/100", [after](NODE_HEADER& h) { h.nextSibling = after; });
         }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        QByteArray damaged = file;
        c.damage(damaged);
        auto target = DefaultImage(QStringLiteral("VR615"), 0x14);
        KeepNetworkList(*image, *target);
        EXPECT_FALSE(target->LoadDataBytes(damaged));
        // The failure names the contact table's node and not the damaged child below it.
        EXPECT_EQ(target->LoadFailureNode(), QStringLiteral("/21/3"));
    }
}
