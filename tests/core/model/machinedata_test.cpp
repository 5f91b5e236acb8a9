/*
 * Drives whole machine-data images through save and load, as files on disk and as bytes in memory,
 * and compares the result with the image, the program's model state and the files left behind. A
 * typical test builds an image with DefaultImage, changes records, the model state or raw saved
 * bytes, then expects either the same bytes back or a refusal that alters nothing. The model state
 * is shared through globals that a load replaces, so the order in which images are built, states
 * set and states captured matters. Failing saves must keep the old file and name the node at
 * fault; failing loads must keep image and state.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "core/config/globals.h"
#include "core/model/loadcheck.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "modeltestutil.h"

namespace {

// The DMR contact, status-message and PDT contact lists are left out: their tables check them
// against the records in use and rebuild lists like these.
void FillOrderLists(CMachineData& image, uint16_t base)
{
    // Entry i becomes base + 3 * i in three lists at once: with base 0, entry 5 is 15, and with
    // base 7, entry 0 is 7. Tests use a different base per image, so a value tells which image it
    // came from.
    for (int i = 0; i < MAX_TWO_TONE_CONTACTS; ++i)
        image.m_twoToneContactOrder[i] = image.m_fiveToneContactOrder[i] = image.m_mdcContactOrder[i] =
            uint16_t(base + 3 * i);
    // The key list is left alone: the key loader checks it against the keys in use.
}

// The length is in bytes, so callers pass sizeof for lists of 16-bit entries and a plain count for
// the byte-wide key list. A length of 0 gives true.
bool AllFF(const void* p, size_t n)
{
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [](uint8_t v) { return v == 0xFF; });
}

// Node paths are looked up in a temporary RecFile around the bytes; a handle of 0 means that the
// path is not there.
bool HasNode(const QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    return RecFileFindNode(&f, path) != 0;
}

} // namespace

TEST(MachineDataCycle, FilesOnDiskRoundTripAndReplaceTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio.dat"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    // Closing flushes the old text to disk before the save replaces the file.
    old.close();

    auto image = DefaultImage(QStringLiteral("VR625"), 0x14);
    ASSERT_TRUE(image->SaveDataFile(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), SavedBytes(*image));
    // One name in the folder shows that the save leaves no temporary file beside its target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("radio.dat")});

    auto loaded = std::make_unique<CMachineData>();
    EXPECT_TRUE(loaded->LoadDataFile(path));
    EXPECT_FALSE(loaded->LoadDataFile(dir.filePath(QStringLiteral("missing.dat"))));
    EXPECT_FALSE(image->SaveDataFile(dir.filePath(QStringLiteral("no/such/dir/radio.dat"))));
    // A save into a folder that does not exist fails, and it must not create part of the path on
    // the way.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("no"))).exists());
}

TEST(MachineDataCycle, NodeTreeFollowsTheModelState)
{
    // Presence depends on model and sub-type together. VR625 swaps /4, /5 and /17 for /6 when the
    // sub-type goes from 0x04 to 0x02; VR615 gains /20 between 0x0F and 0x10, while VR605 has none
    // even at 0x34.
    const struct {
        const char* model;
        uint8_t sub;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {"VR625",
         0x04,
         {"/1", "/2", "/4", "/5", "/17", "/23/2", "/23/3", "/23/6"},
         {"/6", "/23/5", "/20", "/23/12"}},
        {"VR625", 0x02, {"/6", "/23/5"}, {"/4", "/5", "/17", "/23/2"}},
        {"VR615", 0x0F, {"/4"}, {"/20", "/23/12"}},
        {"VR615", 0x10, {"/20", "/20/5", "/20/7", "/23/12", "/4", "/5"}, {"/6"}},
        {"QJ205F", 0x14, {"/20", "/17"}, {"/5"}},
        {"VR605", 0x34, {"/12", "/4"}, {"/20", "/23/12"}},
        {"VB520", 0x12, {"/6", "/20"}, {"/4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.sub));
        auto image = DefaultImage(QString::fromLatin1(c.model), c.sub);
        const QByteArray bytes = SavedBytes(*image);
        // Both lists are checked, since a tree holding every possible node would pass the first
        // one alone.
        for (const char* p : c.present)
            EXPECT_TRUE(HasNode(bytes, p)) << p;
        for (const char* p : c.absent)
            EXPECT_FALSE(HasNode(bytes, p)) << p;
    }
}

TEST(MachineDataCycle, UnknownModelSavesNothingAndLoadsOnlyItsIdentity)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.dat"));
    auto image = DefaultImage(QStringLiteral("VR446"), 0x04);
    ASSERT_TRUE(image->SaveDataFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    // Closed here because the same QFile object is opened again after the refused save, and open
    // fails on a file that is already open.
    f.close();

    // Model() is copied, renamed and handed back through UseModelState, so the records stay those
    // of VR446 while the name becomes one that cannot be saved.
    ModelState repeater = image->Model();
    repeater.SetModelName(QStringLiteral("RQT6210"));
    image->UseModelState(repeater);
    EXPECT_FALSE(image->SaveDataFile(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "a refused save keeps the old file";

    // A file of a known model whose name is then changed: its order lists must not load.
    SetModelState(QStringLiteral("VR446"), 0x04);
    auto source = std::make_unique<CMachineData>();
    source->InitAllDefaults();
    FillOrderLists(*source, 100);
    QByteArray bytes = SavedBytes(*source);
    // Overwrites the name at the start of the identity data and leaves the rest, so the sub-type
    // and signalling set in the file are still those saved for VR446.
    PutText16(bytes, IDENT_DATA, u"XY999");

    auto target = DefaultImage(QStringLiteral("VR615"), 0x02);
    FillOrderLists(*target, 7);
    // An unknown name is no load error: the call succeeds and the identity is taken over, which
    // the globals below show.
    ASSERT_TRUE(target->LoadDataBytes(bytes));
    EXPECT_EQ(g_strModelName, QStringLiteral("XY999"));
    EXPECT_EQ(g_nRadioKind, 2);
    // The target was built with sub-type 0x02, so a 4 here comes from the file's 0x04.
    EXPECT_EQ(g_nSignalSystem, 4);
    // The file's list starts at 100 and the target's at 7; 7 after the load means that the file's
    // list was passed over.
    EXPECT_EQ(target->m_twoToneContactOrder[0], 7);
}

// A save whose file a load would refuse is refused itself, with the load's reason, and leaves the
// old file: an image whose sub-type names the 5-tone set over the MDC set's layout.
TEST(MachineDataCycle, ASaveThatWouldNotOpenAgainIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("q.dat"));
    auto image = DefaultImage(QStringLiteral("VR620Gx"), 0x14);
    ASSERT_TRUE(image->SaveDataFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    // Low digit 2 is the 5-tone set, here with three different high digits.
    for (const uint8_t subType : {0x02, 0x12, 0x32}) {
        SCOPED_TRACE(int(subType));
        // Keeps the high digit and makes the low one 4, so 0x12 is built as 0x14. Setting the
        // state to 0x12 afterwards leaves the MDC records in place under a 5-tone sub-type.
        auto mixed = DefaultImage(QStringLiteral("VR620Gx"), uint8_t((subType & 0xF0) | 4));
        ModelState state = mixed->Model();
        state.radioSubType = subType;
        mixed->UseModelState(state);
        olvy::SaveError error;
        EXPECT_FALSE(mixed->SaveDataFile(path, &error));
        // /23/5 is the contact order list of the 5-tone set, so the reason points at the node on
        // which layout and sub-type disagree.
        EXPECT_TRUE(error.reason.contains(QStringLiteral("/23/5"))) << error.reason.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "a refused save keeps the old file";
        f.close();
        QByteArray bytes;
        std::vector<olvy::AsidePart> parts;
        QString why;
        // AsideFiles takes no target path and reports through a string, yet has to refuse the same
        // image for the same node.
        EXPECT_FALSE(mixed->AsideFiles(bytes, parts, &why));
        EXPECT_TRUE(why.contains(QStringLiteral("/23/5"))) << why.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("q.dat")});

    // The check of a save re-creates no DDA template, where a load of the file would.
    auto dda = DefaultImage(QStringLiteral("VR620"), 0x04);
    // A 40-byte template of zeros with a tag in front and two 16-bit characters at offset 8. The
    // length 4 is passed because the text holds zero bytes, at which a plain C string would end.
    QByteArray bytes(40, '\0');
    bytes.replace(0, 4, "DDA1");
    bytes.replace(8, 4, QByteArray("A\0B\0", 4));
    // Reuses q.dat as the template source; its earlier contents were last compared above, so
    // overwriting it disturbs no check.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    ASSERT_EQ(dda->AddDdaTemplate(path), CMachineData::DdaAddStatus::Added);
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("here")));
    // The folder is set after the template has been added, so anything found in it later can only
    // come from the save.
    ImageEnv env = dda->Env();
    env.ddaFolder = dir.filePath(QStringLiteral("here"));
    dda->SetEnv(env);
    EXPECT_TRUE(dda->SaveDataFile(dir.filePath(QStringLiteral("d.dat"))));
    EXPECT_TRUE(QDir(env.ddaFolder).isEmpty());
}

// The check before a save takes what a load of the bytes apart takes, and refuses what it refuses
// with its reason: records checked as they are built, and a load apart only where the identity
// block written gives a load another model state than the one the bytes were built for. Once the
// records are put right, the same image saves.
TEST(MachineDataCycle, TheCheckBeforeASaveRefusesWhatALoadApartRefuses)
{
    // Builds a fresh full image per case, so one case's damage cannot reach the next.
    const auto full = [] {
        auto image = DefaultImage(QStringLiteral("VR620Gx"), 0x34);
        FillAllChannels(*image);
        FillFullDmrImage(*image);
        FillFullTrunkImage(*image);
        return image;
    };
    // Changes the model state alone. The records stay as they were built, which is how a case gets
    // an identity that disagrees with its layout.
    const auto state = [](CMachineData& m, auto change) {
        ModelState s = m.Model();
        change(s);
        m.UseModelState(s);
    };
    // What a case changed, put right on the same image again.
    using Mend = std::function<void(CMachineData&, const CMachineData& before)>;
    // The duplicate-number cases expect 0 loads because the records are checked while the bytes
    // are built. The sub-type and firmware cases expect 1, as the identity written differs from
    // the image's own state; of these, the firmware case still saves.
    const struct {
        const char* what;
        std::function<void(CMachineData&)> change;
        const char* refusedAt; // null: saved
        int loads;             // of the bytes, to check them
        // May stay null for a case that saves, because it is called after a refusal and nowhere
        // else.
        Mend mend = nullptr;
    } cases[] = {
        {"as it is", [](CMachineData&) {}, nullptr, 0},
        {"two quick texts of one number",
         [](CMachineData& m) { m.m_quickTextNumbers[0] = m.m_quickTextNumbers[1] = 5; }, "/8/6", 0,
         [](CMachineData& m, const CMachineData& b) {
             // Both numbers are restored, as the change set the two of them to 5.
             std::copy_n(b.m_quickTextNumbers, 2, m.m_quickTextNumbers);
         }},
        {"two channels of one number", [](CMachineData& m) { m.m_channels[1].ChannelNumber = 1; }, "/12/1", 0,
         [](CMachineData& m, const CMachineData& b) {
             m.m_channels[1].ChannelNumber = b.m_channels[1].ChannelNumber;
         }},
        {"two MPT1327 status messages of one number",
         [](CMachineData& m) { m.m_mptSystems[1].StatusMsgs.Numbers[3] = 2; }, "/25/6", 0,
         [](CMachineData& m, const CMachineData& b) {
             m.m_mptSystems[1].StatusMsgs.Numbers[3] = b.m_mptSystems[1].StatusMsgs.Numbers[3];
         }},
        {"two MPT1327 group lists of one number",
         [](CMachineData& m) { m.m_mptSystems[1].GroupLists[4].listNumber = 1; }, "/25/17", 0,
         [](CMachineData& m, const CMachineData& b) {
             m.m_mptSystems[1].GroupLists[4].listNumber = b.m_mptSystems[1].GroupLists[4].listNumber;
         }},
        {"a sub-type of the 5-tone set over the MDC set's layout",
         [&](CMachineData& m) { state(m, [](ModelState& s) { s.radioSubType = 0x32; }); }, "/23/5", 1,
         [](CMachineData& m, const CMachineData& b) { m.UseModelState(b.Model()); }},
        {"a firmware version the program does not write",
         [&](CMachineData& m) { state(m, [](ModelState& s) { s.firmwareVer = 170; }); }, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = full();
        // Taken before the change, because the mend functions copy the original values back from
        // it.
        const auto before = CopyOf(*image);
        c.change(*image);
        QByteArray bytes;
        std::vector<olvy::AsidePart> parts;
        QString why, apart;
        // The counter runs on across cases, so the expected number is compared with the difference
        // and not with the total.
        const int loads = DataLoadsOnThisThread();
        const bool saved = image->AsideFiles(bytes, parts, &why);
        EXPECT_EQ(DataLoadsOnThisThread() - loads, c.loads);
        // The bytes are handed out even for a refused image; the separate load below needs them to
        // reach its own verdict.
        ASSERT_FALSE(bytes.isEmpty());
        // The independent verdict: a full load of the same bytes must agree with the save's
        // quicker check, in the refused cases as well as the saved ones.
        EXPECT_EQ(DataBytesLoadApart(*image, bytes, &apart), saved) << apart.toStdString();
        EXPECT_EQ(saved, !c.refusedAt) << why.toStdString();
        if (!saved) {
            // The save's message has to wrap the very reason of the separate load, so both ways of
            // checking must word it alike.
            EXPECT_EQ(why, QStringLiteral("the file would not open again (%1)").arg(apart));
            EXPECT_TRUE(why.contains(QLatin1String(c.refusedAt))) << why.toStdString();
            // Put right, the same image saves: a refusal does not outlive its cause.
            c.mend(*image, *before);
            EXPECT_TRUE(image->AsideFiles(bytes, parts, &why)) << why.toStdString();
        }
        // Checks that the check-only mode is off again after the call, whatever the outcome, since
        // later loads on this thread would otherwise be affected.
        EXPECT_FALSE(LoadOnlyChecks());
    }
}

// The loads of a check re-create no DDA template, and the loads after it do again, whether the
// check took the bytes or refused them: the state that makes a load only check ends with it.
TEST(MachineDataCycle, LoadsAfterTheCheckOfASaveReCreateTheDdaTemplatesAgain)
{
    QTemporaryDir dir;
    auto dda = DefaultImage(QStringLiteral("VR620"), 0x04);
    QByteArray bytes(40, '\0');
    bytes.replace(0, 4, "DDA1");
    bytes.replace(8, 4, QByteArray("A\0B\0", 4));
    const QString source = dir.filePath(QStringLiteral("t.dda"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    ASSERT_EQ(dda->AddDdaTemplate(source), CMachineData::DdaAddStatus::Added);
    const QString path = dir.filePath(QStringLiteral("d.dat"));
    // Written while the image is still consistent; the loop loads this file to see whether
    // templates are re-created.
    ASSERT_TRUE(dda->SaveDataFile(path));
    ImageEnv env = dda->Env();
    env.ddaFolder = dir.filePath(QStringLiteral("here"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("here")));
    dda->SetEnv(env);
    // Both checks load the bytes apart: the firmware version written is not the image's.
    for (const uint8_t subType : {0x04, 0x02}) {
        SCOPED_TRACE(int(subType));
        ModelState state = dda->Model();
        // A version other than the image's own is what makes the check load the bytes, as the
        // table in the test above shows with one load.
        state.firmwareVer = 170;
        state.radioSubType = subType;
        dda->UseModelState(state);
        // 0x04 matches the image's layout and saves; 0x02 names the 5-tone set over MDC records
        // and is refused. Both ways out of the check are thus covered.
        EXPECT_EQ(dda->SaveDataFile(dir.filePath(QStringLiteral("e.dat"))), subType == 0x04);
        EXPECT_TRUE(QDir(env.ddaFolder).isEmpty());
        auto loaded = DefaultImage(QStringLiteral("VR620"), 0x04);
        loaded->SetEnv(env);
        ASSERT_TRUE(loaded->LoadDataFile(path)) << loaded->LoadFailure().toStdString();
        // The ordinary load writes the one template into the folder that the check left empty a
        // moment before.
        EXPECT_EQ(QDir(env.ddaFolder).entryList(QDir::Files).size(), 1);
        // removeRecursively deletes the folder itself too, so it is made again for the next turn
        // to start with an empty one.
        QDir(env.ddaFolder).removeRecursively();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("here")));
    }
}

// The check of a save of an image beside the open one (a template, a radio read) of another model
// leaves the program's model state, which mirrors the open image, as it was.
TEST(MachineDataCycle, TheCheckOfAnImageBesideTheOpenOneLeavesTheProgramState)
{
    auto other = DefaultImage(QStringLiteral("VR620Gx"), 0x14);
    // Without this, UseModelState in the loop would be expected to write the other image's state
    // into the globals that are compared below.
    other->SetMirrorsProgramState(false);
    // Set after the other image is built, so that the captured state is that of the open model and
    // not of VR620Gx.
    SetModelState(QStringLiteral("VR615"), 0x04);
    const ModelState open = ModelState::Capture();
    QTemporaryDir dir;
    for (const uint8_t subType : {0x14, 0x12}) {
        SCOPED_TRACE(int(subType));
        ModelState state = other->Model();
        state.firmwareVer = 170; // loaded apart
        state.radioSubType = subType;
        other->UseModelState(state);
        EXPECT_EQ(other->SaveDataFile(dir.filePath(QStringLiteral("q.dat"))), subType == 0x14);
        EXPECT_EQ(ModelState::Capture(), open);
    }
}

TEST(MachineDataCycle, OrderLists)
{
    SetModelState(QStringLiteral("VR615"), 0x14);
    // Gives n equal 16-bit values, low byte first: 0x0102 is stored as 02 01.
    const auto words = [](uint16_t v, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b.append(char(v & 0xFF)).append(char(v >> 8));
        return b;
    };
    // /23/1 whole, /23/4 short, /23/6 with 30 bytes, /23/12 whole; no /23/2 or /23/3.
    const QByteArray file = BuildFile([&](CMachineData& w, uint32_t root) {
        // /23 announces 12 children but gets four. Missing numbers must be handled by the loader,
        // not treated as a broken file.
        const uint32_t n23 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 23, 0, 12);
        // In bytes these are 1024, 200 and 2048. The 200 are fewer than the status list needs.
        const QByteArray l1 = words(0x0102, 512), l4 = words(0x0304, 100), l12 = words(0x0506, 1024);
        w.AppendDataNode(n23, 1, l1.constData(), uint16_t(l1.size()));
        w.AppendDataNode(n23, 4, l4.constData(), uint16_t(l4.size()));
        w.AppendDataNode(n23, 6, QByteArray(30, 'k').constData(), 30);
        w.AppendDataNode(n23, 12, l12.constData(), uint16_t(l12.size()));
    });

    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    FillOrderLists(*image, 0);
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_digitalContactOrder[0], 1) << "read, then rebuilt for the default contacts";
    EXPECT_EQ(image->m_digitalContactOrder[511], ORDER_FREE);
    EXPECT_EQ(image->m_dmrStatusOrder[0], 1) << "short node, then rebuilt for the default message";
    // The tables check their lists right after; /23 alone shows what it took.
    RecFile keyFile;
    keyFile.bytes = file;
    // Attaching the file by hand lets LoadOrderLists run alone, before any table's loader can
    // rebuild a list.
    image->m_pFile = &keyFile;
    ASSERT_TRUE(image->LoadOrderLists());
    // keyFile is a local, so the image must not go on pointing at it.
    image->m_pFile = nullptr;
    // The last entry holding the file's value shows that the whole node was read.
    EXPECT_EQ(image->m_digitalContactOrder[511], 0x0102);
    // The 100 entries that were there are dropped, not kept as a partial list.
    EXPECT_TRUE(AllFF(image->m_dmrStatusOrder, sizeof image->m_dmrStatusOrder)) << "short node";
    // The key list is treated differently: its 30 stored bytes are kept and the other 98 of 128
    // become 0xFF.
    EXPECT_EQ(image->m_encryptKeyOrder[29], 'k');
    EXPECT_TRUE(AllFF(image->m_encryptKeyOrder + 30, 98));
    EXPECT_TRUE(AllFF(image->m_mdcContactOrder, sizeof image->m_mdcContactOrder)) << "missing node";
    EXPECT_EQ(image->m_pdtContactOrder[1023], 0x0506);
    // Left from FillOrderLists with base 0, where entry 5 is 3 * 5.
    EXPECT_EQ(image->m_fiveToneContactOrder[5], 15) << "the 5-tone list is not the MDC set's; it stays";

    // Older files carry no order lists; the tables rebuild theirs.
    QByteArray old = file;
    // The version text lies 80 bytes into the identity data; "V1.68" is read as 168 and turns the
    // file into an older one.
    PutText16(old, IDENT_DATA + 80, u"V1.68");
    FillOrderLists(*image, 0);
    ASSERT_TRUE(image->LoadDataBytes(old));
    EXPECT_EQ(g_nFirmwareVer, 168);
    // The direct load above left 0x0102 throughout this list, so a 2 here proves that it was
    // rebuilt.
    EXPECT_EQ(image->m_digitalContactOrder[1], 2);
    EXPECT_EQ(image->m_pdtContactOrder[0], 1) << "rebuilt for the default PDT contact";
    EXPECT_EQ(image->m_pdtContactOrder[3], ORDER_FREE);
}

TEST(MachineDataCycle, FailedLoadLeavesImageAndModelStateAsTheyWere)
{
    // /23 loads before /2/1/19, which is too short and fails the load.
    SetModelState(QStringLiteral("VB550"), 0x34);
    const QByteArray file = BuildFile([](CMachineData& w, uint32_t root) {
        const uint32_t n2 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 2, 0, 8);
        const uint32_t n21 = RecFileAppendNode(w.m_pFile, n2, NODE_LINK_CHILD, 1, 0, 25);
        // Two bytes stand where a saved file has 32, and this is what makes the load fail.
        w.AppendDataNode(n21, 19, "ab", 2);
        const uint32_t n23 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 23, 0, 12);
        w.AppendDataNode(n23, 1, QByteArray(1024, 'z').constData(), 1024);
    });

    auto image = DefaultImage(QStringLiteral("VR625Max"), 0x02);
    // Values that differ from the defaults, here and in the next line, make a load that resets the
    // image before failing show up in the comparison.
    FillOrderLists(*image, 9);
    image->m_identExtra.MonitorChannelSelect = 3;
    // Captured after DefaultImage, so it is the VR625Max state and not the VB550 state that the
    // file was built under.
    const ModelState state = ModelState::Capture();
    const auto before = CopyOf(*image);
    EXPECT_FALSE(image->LoadDataBytes(file));
    EXPECT_EQ(ModelState::Capture(), state);
    EXPECT_TRUE(SameRecords(*image, *before));
}

TEST(MachineDataCycle, SaveOrderNamesEveryContainerBeforeItsChildren)
{
    QStringList containers{QStringLiteral("/")};
    for (const SaveStep& step : CMachineData::SaveOrder()) {
        const QString path = QString::fromLatin1(step.path);
        // Cuts at the last slash: "/23/5" gives "/23". For "/2" the slash is at 0, and the minimum
        // of 1 keeps "/" as the parent.
        const QString parent = path.left(std::max<qsizetype>(1, path.lastIndexOf(QLatin1Char('/'))));
        EXPECT_TRUE(containers.contains(parent)) << step.path;
        // A step of another kind adds no container, so a path placed below it fails the check.
        if (step.section == MachineSection::Group)
            containers << path;
    }
    // Entry i must describe the section whose value is i, so that the table can be indexed with
    // the enum.
    for (size_t i = 0; i < CMachineData::Sections().size(); ++i)
        EXPECT_EQ(size_t(CMachineData::Sections()[i].section), i);
}

// Stored bytes survive an open and a save, and a second save equals the first: text units behind
// a terminator, and frequencies the rounding to 10 Hz would change (0xFFFFFFFF among them).
TEST(MachineDataCycle, StoredBytesSurviveOpenAndSave)
{
    // Offsets count from the start of the node's data. Records in /15/1 are 72 bytes, so 9 * 72 +
    // 40 is byte 40 of the tenth. The bytes BB F8 B3 08, low byte first, make 146012347 Hz, which
    // rounding to 10 Hz would change.
    const struct {
        const char* what;
        const char* model;
        const char* node;
        int at;
        QByteArray bytes;
    } cases[] = {
        {"welcome text behind its end", "VR620", "/2/1/1", 8, QByteArray("W\0\0\0X\0Y\0", 8)},
        {"time-entry text behind its end", "VR620", "/2/1/2", 2 + 38 + 6, QByteArray("T\0\0\0Z\0", 6)},
        {"mobile text behind its end", "VB520", "/2/1/23", 40, QByteArray("M\0\0\0Q\0", 6)},
        {"channel frequency all ones", "VR620", "/12/1/1", 36, QByteArray(4, char(0xFF))},
        {"channel frequency of odd Hz", "VR620", "/12/1/1", 40, QByteArray("\xBB\xF8\xB3\x08", 4)},
        {"test frequency all ones", "VR620", "/15/1", 72 + 36, QByteArray(4, char(0xFF))},
        {"test frequency of odd Hz", "VR620", "/15/1", 9 * 72 + 40, QByteArray("\xBB\xF8\xB3\x08", 4)},
        {"test frequency options out of range", "VR620", "/15/1", 2 * 72 + 54, QByteArray("\x07\x05", 2)},
        {"test frequency bytes 62-65", "VR620", "/15/1", 3 * 72 + 62, QByteArray("\xF5\x07\x05\x02", 4)},
        {"test frequency option D4", "VR620", "/15/1", 4 * 72 + 60, QByteArray("\xFC", 1)},
        {"test frequency bytes no field covers", "VR620", "/15/1", 5 * 72 + 33,
         QByteArray("\x80\x12\x34", 3)},
        {"test frequency bytes 66-67", "VR620", "/15/1", 6 * 72 + 66, QByteArray("\x00\x07", 2)},
        {"analog test frequency bytes 50-51", "VR620", "/15/1", 10 * 72 + 50, QByteArray("\x01\x02", 2)},
        {"analog test frequency unused bits", "VR620", "/15/1", 11 * 72 + 53, QByteArray("\xF8", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = DefaultImage(QString::fromLatin1(c.model), 0x04);
        QByteArray file = SavedBytes(*source);
        const int at = NodeDataAt(file, c.node);
        ASSERT_GE(at, 0);
        // The replacement has the length of what it overwrites, so no later node moves and the
        // stored sizes stay right.
        file.replace(at + c.at, c.bytes.size(), c.bytes);
        auto loaded = std::make_unique<CMachineData>();
        ASSERT_TRUE(loaded->LoadDataBytes(file));
        const QByteArray first = SavedBytes(*loaded);
        // Looked up anew, as the saved file need not place the node where the patched one had it.
        const int back = NodeDataAt(first, c.node);
        EXPECT_EQ(first.mid(back + c.at, c.bytes.size()).toHex(), c.bytes.toHex());
        auto again = std::make_unique<CMachineData>();
        ASSERT_TRUE(again->LoadDataBytes(first));
        // Compared with the first save rather than the patched file: what must hold is that saving
        // again changes nothing more.
        EXPECT_EQ(SavedBytes(*again), first);
    }
}
