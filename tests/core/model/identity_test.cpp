/*
 * Checks how the identity node's bytes set the global model state on load and how an image writes
 * them back on save, then how a transfer image gets its length and checksums. Most of the tests
 * put a model into the globals, build or save a file from that state, patch bytes at IDENT_DATA
 * plus an offset, load the result and compare globals, image fields and saved bytes. The globals
 * outlive a test, so each test sets the state it needs before building, and several switch to
 * another model before loading so that leftovers cannot pass for loaded values.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/config/globals.h"
#include "core/model/modelstate.h"
#include "modeltestutil.h"

namespace {

// Returns a copy of the node's data, so index n here is the file byte IDENT_DATA + n. A file that
// ends early gives a shorter array, because mid() cuts at the end.
QByteArray IdentData(const QByteArray& file)
{
    return file.mid(IDENT_DATA, IDENT_NODE_SIZE);
}

// Without a length fromUtf16 reads up to a zero unit, so the field must hold a terminator; fields
// that may lack one have to be compared unit by unit.
QString Text16(const char16_t* field)
{
    return QString::fromUtf16(field);
}

} // namespace

// In these cases a low nibble of 2 selects signalling system 2 and the others select 4: 0x12 is
// sub-type 18 with system 2, 0x13 is sub-type 19 with system 4. The high nibble has no influence
// on the system.
TEST(IdentityBlock, SubTypeByteSetsSubTypeAndSignallingSet)
{
    const struct {
        uint8_t byte37;
        uint8_t subType;
        int signalSystem;
    } cases[] = {{0x34, 52, 4}, {0x12, 18, 2}, {0x13, 19, 4}, {0x02, 2, 2}, {0x10, 16, 4}};
    for (const auto& c : cases) {
        SetModelState(QStringLiteral("VR615"), 0x04);
        QByteArray file = BuildFile();
        file[IDENT_DATA + 37] = char(c.byte37);
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(file));
        EXPECT_EQ(g_byRadioSubType, c.subType) << int(c.byte37);
        EXPECT_EQ(g_nSignalSystem, c.signalSystem) << int(c.byte37);
        EXPECT_EQ(image->m_radioIdent.SignalSystem, c.signalSystem);
    }
}

// A model that runs the MDC set alone takes it from a sub-type of the 5-tone set, keeping the
// trunking variant, whichever layout the file was saved in (the 5-tone set's by an older version
// or a radio, the MDC set's by a start that took the set but kept the sub-type); the load says so,
// reads the MDC tables the file holds, and the file a save writes opens on that state unsaid.
TEST(IdentityBlock, AModelOfTheMdcSetAloneTakesItFromASubTypeOfTheFiveToneSet)
{
    const struct {
        const char* what;
        const char* model;
        uint8_t byte37;
        bool fiveToneLayout;
        int taken; // -1: as held
    } cases[] = {
        {"5-tone layout", "QJ205F", 0x02, true, 0x04},
        {"5-tone layout, PDT", "QJ205F", 0x12, true, 0x14},
        {"5-tone layout, T3", "QJ205F", 0x32, true, 0x34},
        {"MDC layout", "QJ205F", 0x02, false, 0x04},
        {"a model that runs the 5-tone set", "VR615", 0x02, true, -1},
        {"the MDC set's own sub-type", "QJ205F", 0x14, false, -1},
    };
    // The own id expected when a file holds no MDC tables. It must differ from 0x1234, or the
    // check below could not tell a default from a value that was read.
    const uint16_t defaultOwnId = DefaultImage(QStringLiteral("QJ205F"), 0x04)->m_mdcSystems[0].ownId;
    ASSERT_NE(defaultOwnId, 0x1234);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString model = QLatin1String(c.model);
        // For the MDC layout the image is built under the matching MDC sub-type, 0x02 becoming
        // (0x02 & 0xF0) | 4 = 0x04, and byte 37 is patched only after saving. That gives a file
        // whose tables and sub-type disagree.
        auto writer = DefaultImage(model, c.fiveToneLayout ? c.byte37 : uint8_t((c.byte37 & 0xF0) | 4));
        writer->m_mdcSystems[0].ownId = 0x1234;
        QByteArray file = SavedBytes(*writer);
        file[IDENT_DATA + 37] = char(c.byte37);
        // Node /6 tells the layouts apart: it is present with the 5-tone set and absent with the
        // MDC set.
        ASSERT_EQ(NodeDataAt(file, "/6") >= 0, c.fiveToneLayout);

        // Neither this model nor its state belongs to a case, so the load starts from a foreign
        // model.
        SetModelState(QStringLiteral("VR405"), 0x02);
        auto image = std::make_unique<CMachineData>();
        ASSERT_TRUE(image->LoadDataBytes(file)) << image->LoadFailure().toStdString();
        const int taken = c.taken < 0 ? c.byte37 : c.taken;
        EXPECT_EQ(g_byRadioSubType, taken);
        EXPECT_EQ(g_nSignalSystem, (taken & 0x0F) == 2 ? 2 : 4);
        // SubTypeHeld gives the file's own sub-type when the load replaced it, and -1 when the
        // sub-type was kept. For 0x12 taken as 0x14 it is 18 while the global is 20.
        EXPECT_EQ(image->SubTypeHeld(), c.taken < 0 ? -1 : int(c.byte37));
        const QString said = image->SignalSetTakenMessage(QStringLiteral("/x/q.dat"), nullptr);
        EXPECT_EQ(said.isEmpty(), c.taken < 0) << said.toStdString();
        if (c.taken >= 0) {
            EXPECT_TRUE(said.startsWith(QStringLiteral("The file /x/q.dat gives the QJ205F the sub-type %1"
                                                       ", whose 5-tone")
                                            .arg(c.byte37)))
                << said.toStdString();
            // The comma ends the number, so an expected 4 cannot match the start of a longer one.
            EXPECT_TRUE(said.contains(QStringLiteral("takes the sub-type %1,").arg(taken)));
            EXPECT_EQ(said.contains(QStringLiteral("5-tone tables")), c.fiveToneLayout);
            // The MDC tables as the file holds them, their defaults where it holds none.
            EXPECT_EQ(image->m_mdcSystems[0].ownId, c.fiveToneLayout ? defaultOwnId : 0x1234);
        }

        // The second round trip: the saved file carries the sub-type taken and the layout that
        // goes with it, so loading it has nothing left to replace and SubTypeHeld is back to -1.
        const QByteArray saved = SavedBytes(*image);
        EXPECT_EQ(uint8_t(IdentData(saved)[37]), taken);
        EXPECT_EQ(NodeDataAt(saved, "/6") >= 0, (taken & 0x0F) == 2);
        auto again = std::make_unique<CMachineData>();
        ASSERT_TRUE(again->LoadDataBytes(saved)) << again->LoadFailure().toStdString();
        EXPECT_EQ(again->SubTypeHeld(), -1);
        EXPECT_EQ(again->Model(), image->Model());
    }

    // A node whose id was damaged is still refused beside the nodes of the set held.
    auto writer = DefaultImage(QStringLiteral("QJ205F"), 0x04);
    for (const char* path : {"/4", "/9/3"}) {
        SCOPED_TRACE(path);
        RecFile file;
        file.bytes = SavedBytes(*writer);
        // Same mismatch as the "MDC layout" case, which loads. The damaged id below is therefore
        // what makes this load fail.
        file.bytes[IDENT_DATA + 37] = 0x02;
        const uint32_t node = RecFileFindNode(&file, path);
        ASSERT_NE(node, 0u);
        // The node value is an offset into the bytes. The header is unpacked, given another id and
        // packed back in place, so the file keeps its size and its other nodes stay where they
        // were.
        auto* raw = reinterpret_cast<uint8_t*>(file.bytes.data()) + node;
        NODE_HEADER header = NODE_HEADER::FromBytes(raw);
        header.id = 0x4000;
        header.ToBytes(raw);
        auto image = std::make_unique<CMachineData>();
        EXPECT_FALSE(image->LoadDataBytes(file.bytes));
        EXPECT_EQ(image->LoadFailureNode().toStdString(), path);
    }
}

// The dot is dropped, not scaled: V2.4 gives 24, not 240. V12.345 keeps three digits and gives
// 123. Text with no dot, empty text and V1234.5 fall back to 155, while Vx.1 gives 0.
TEST(IdentityBlock, VersionNumbers)
{
    const struct {
        const char* text;
        int version;
    } cases[] = {{"V2.42", 242}, {"V2", 155},      {"", 155},        {"V1.64", 164}, {"V3.37", 337},
                 {"V2.4", 24},   {"V12.345", 123}, {"V1234.5", 155}, {"Vx.1", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CMachineData::ParseFirmwareVersion(QString::fromLatin1(c.text)), c.version) << c.text;
}

TEST(IdentityBlock, LoadSetsTheModelStateFromTheFile)
{
    SetModelState(QStringLiteral("VB520"), 0x04);
    // Both globals have to be set before BuildFile, which fills the file from the current state.
    g_nIdentOpt2 = 1;
    g_dwIdentFreq = 12345670;
    QByteArray file = BuildFile();
    PutText16(file, IDENT_DATA + 80, u"V2.42");
    file[IDENT_DATA + 46] = 0;          // the enable flags byte is not read
    // In pairs of bits 0x3D is 11 11 01: B = 3 in bits 4 and 5, the kind = 3 in bits 2 and 3, A =
    // 1 in the lowest two.
    file[IDENT_DATA + 64] = char(0x3D); // A = 1, stored kind 3 is ignored, B = 3
    file[IDENT_DATA + 68] = 7;

    SetModelState(QStringLiteral("VR405"), 0x02);
    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(g_strModelName, QStringLiteral("VB520"));
    EXPECT_EQ(g_nRadioKind, 1) << "from the model name, not the file";
    EXPECT_EQ(g_nFirmwareVer, 242);
    EXPECT_EQ(g_dMinRxFreq, 400.0) << "whole MHz";
    EXPECT_EQ(g_dMaxRxFreq, 470.0);
    EXPECT_EQ(g_dwIdentFreq, 12345670u);
    EXPECT_EQ(g_nIdentOpt1, 0);
    EXPECT_EQ(g_nIdentOpt2, 1);
    EXPECT_EQ(g_byLcdLanguage, 7);
    EXPECT_EQ(image->m_radioIdent.OptionBitsA, 1);
    EXPECT_EQ(image->m_radioIdent.OptionBitsB, 3);
    // The flags come out as 1 although the file's byte 46 was cleared, and saving writes 0x7F
    // again.
    for (uint8_t flag : image->m_radioIdent.EnableFlags)
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(uint8_t(IdentData(SavedBytes(*image))[46]), 0x7F);
    EXPECT_EQ(g_nFirmwareVer, 242) << "saving does not change the version number";
}

TEST(IdentityBlock, DefaultsNode)
{
    SetModelState(QStringLiteral("VR625"), 0x34);
    g_nLangBase = 100000;
    const QByteArray d = IdentData(BuildFile());
    const auto byte = [&](int i) { return uint8_t(d[i]); };
    // The name is UTF-16 with the low byte first. The length is passed because the text contains
    // zero bytes, and \000 is spelled out before a digit so that the digit is not read as part of
    // the octal escape.
    EXPECT_EQ(d.left(12), QByteArray("V\0R\0006\0002\0005\0\0\0", 12));
    // The two bytes make 144 + 1 * 256 = 400.
    EXPECT_EQ(byte(32), 144); // 400 MHz little-endian
    EXPECT_EQ(byte(33), 1);
    EXPECT_EQ(byte(37), 0x34);
    EXPECT_EQ(byte(38), 0xFF);
    EXPECT_EQ(byte(44), 0xF8);
    EXPECT_EQ(byte(46), 0x7F);
    EXPECT_EQ(byte(47), 0);
    EXPECT_EQ(byte(48), 0) << "no programming time";
    EXPECT_EQ(byte(64), 0x30);
    EXPECT_EQ(byte(67), 1);
    EXPECT_EQ(byte(68), 1) << "Chinese user interface";
    EXPECT_EQ(d.mid(80, 12), QByteArray("V\0003\0.\0003\0007\0\0\0", 12));
    EXPECT_EQ(byte(112), 0);
    EXPECT_EQ(byte(114), 0xFF) << "fill behind the terminator is written as held";
}

// The name is swapped only in the written bytes; the image in memory goes on as VS300.
TEST(IdentityBlock, Vs300IsWrittenAsVb520)
{
    auto image = DefaultImage(QStringLiteral("VS300"), 0x04);
    const QByteArray d = IdentData(SavedBytes(*image));
    EXPECT_EQ(d.left(12), QByteArray("V\0B\0005\0002\0000\0\0\0", 12));
    EXPECT_EQ(Text16(image->m_radioIdent.ModelName), QStringLiteral("VS300"));
}

TEST(IdentityBlock, RadioCodeTextHasTwoForms)
{
    SetModelState(QStringLiteral("VR615"), 0x04);
    QByteArray tenDigits = BuildFile();
    // Ten single-byte digits padded with 0xFF fill the 16-byte field. Loading widens them to
    // UTF-16, and at two bytes a character only 16 / 2 = 8 go back, with no room for a terminator.
    tenDigits.replace(IDENT_DATA + 240, 16, QByteArray(QByteArray("0123456789") + QByteArray(6, char(0xFF))));
    auto image = std::make_unique<CMachineData>();
    ASSERT_TRUE(image->LoadDataBytes(tenDigits));
    EXPECT_EQ(Text16(image->m_radioIdent.RadioCodeText), QStringLiteral("0123456789"));
    EXPECT_EQ(IdentData(SavedBytes(*image)).mid(240, 16),
              QByteArray("0\0001\0002\0003\0004\0005\0006\0007\0", 16))
        << "only 8 characters fit back";

    QByteArray fiveDigits = BuildFile();
    fiveDigits.replace(IDENT_DATA + 240, 16, QByteArray(QByteArray("12345") + QByteArray(11, char(0xFF))));
    ASSERT_TRUE(image->LoadDataBytes(fiveDigits));
    // Five digits are not taken as the single-byte form, so the bytes are read as UTF-16: '1' and
    // '2' (0x31, 0x32) become 0x3231, and '5' joins a fill byte as 0xFF35.
    EXPECT_EQ(image->m_radioIdent.RadioCodeText[0], char16_t(0x3231));
    EXPECT_EQ(image->m_radioIdent.RadioCodeText[2], char16_t(0xFF35));
}

TEST(IdentityBlock, ShortOrMissingIdentityNode)
{
    SetModelState(QStringLiteral("VR615"), 0x04);
    RecFile f;
    const uint32_t root = RecFileAppendNode(&f, 0, 0, 0, 4, 35);
    const uint32_t n1 = RecFileAppendNode(&f, root, NODE_LINK_CHILD, 1, 255, 0);
    CMachineData::WriteNodeData(&f, n1, QByteArray(255, 'x').constData(), 255);

    auto image = DefaultImage(QStringLiteral("VR445"), 0x12);
    // Captured after the image is made, so that the comparison covers the failed load alone. A
    // refused file must leave both the globals and the image as they were.
    const ModelState state = ModelState::Capture();
    const QByteArray before = SavedBytes(*image);
    EXPECT_FALSE(image->LoadDataBytes(f.bytes));
    EXPECT_EQ(ModelState::Capture(), state);
    EXPECT_EQ(SavedBytes(*image), before);

    // Without /1 the identity defaults of the image's model state are taken.
    RecFile bare;
    RecFileAppendNode(&bare, 0, 0, 0, 4, 35);
    ModelState identFreq1 = image->Model();
    // A frequency of 1 set in the image's own state shows where the defaults come from when the
    // file has a root and nothing else.
    identFreq1.identFreq = 1;
    image->UseModelState(identFreq1);
    ASSERT_TRUE(image->LoadDataBytes(bare.bytes));
    EXPECT_EQ(image->m_radioIdent.IdentFreq, 1u);
    EXPECT_EQ(g_nFirmwareVer, 337);
}

TEST(IdentityBlock, IdentityExtraBytes)
{
    SetModelState(QStringLiteral("VR615"), 0x04);
    const QByteArray file = BuildFile([&](CMachineData& w, uint32_t root) {
        w.m_identExtra = {5, 6};
        const uint32_t n2 = RecFileAppendNode(w.m_pFile, root, NODE_LINK_CHILD, 2, 0, 8);
        const uint32_t n21 = RecFileAppendNode(w.m_pFile, n2, NODE_LINK_CHILD, 1, 0, 25);
        EXPECT_TRUE(w.SaveIdentityExtra(n21));
    });
    RecFile f;
    f.bytes = file;
    char d[32];
    ASSERT_EQ(RecFileReadData(&f, RecFileFindNode(&f, "/2/1/19"), d, 32), 32);
    EXPECT_EQ(QByteArray(d, 32), QByteArray("\x05\x06") + QByteArray(30, char(0xFF)));

    auto image = std::make_unique<CMachineData>();
    // Preset to values the file does not hold, so the 6 below must have been read.
    image->m_identExtra = {9, 9};
    ASSERT_TRUE(image->LoadDataBytes(file));
    EXPECT_EQ(image->m_identExtra.MonitorChannelSelect, 6);

    // Only the version text changes; node /2/1/19 is still in the file, yet its bytes are ignored
    // and the 6 from the previous load is cleared to 0.
    QByteArray old = file; // version 1.60 and older do not carry the bytes
    PutText16(old, IDENT_DATA + 80, u"V1.60");
    ASSERT_TRUE(image->LoadDataBytes(old));
    EXPECT_EQ(image->m_identExtra.Carried, 0);
    EXPECT_EQ(image->m_identExtra.MonitorChannelSelect, 0);
}

TEST(TransferImage, LengthAndChecksums)
{
    QByteArray image = BuildFile();
    // 70000 exceeds 16 bits, so the third length byte is exercised: 0x70 + 0x11 * 256 + 1 * 65536
    // = 70000.
    image.append(QByteArray(70000 - image.size(), char(0x11)));
    CMachineData::SetTransferImageLength(image);
    const auto* b = reinterpret_cast<const uint8_t*>(image.constData());
    EXPECT_EQ(image.mid(24, 4), QByteArray("\x70\x11\x01\x00", 4));
    uint16_t sum = 0;
    // The sum leaves out bytes 8 and 9, which store it, and bytes 12 to 15. It includes the length
    // in 24 to 27, so the length must be written before the checksum.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27})
        sum = uint16_t(sum + b[i]);
    EXPECT_EQ(uint16_t(b[8] | b[9] << 8), sum);
}

TEST(TransferImage, StampedSavedPatchedAndChecksummedLast)
{
    QTemporaryDir dir;
    auto image = DefaultImage(QStringLiteral("VR625"), 0x04);
    QByteArray transfer;
    ASSERT_TRUE(image->PrepareTransferImage(
        dir.filePath(QStringLiteral("~~TempFile.dat")),
        [](QByteArray& bytes) { bytes[IDENT_DATA + 70] = 0x42; }, transfer));
    const auto* b = reinterpret_cast<const uint8_t*>(transfer.constData());
    EXPECT_EQ(transfer.mid(IDENT_DATA + 48, 15), QByteArray("20240309070809\0", 15));
    EXPECT_EQ(b[IDENT_DATA + 70], 0x42);
    EXPECT_EQ(uint32_t(b[24] | b[25] << 8 | b[26] << 16), uint32_t(transfer.size()));
    // The first block follows the 28-byte header and stores its checksum at its own bytes 8 and 9.
    // Both checksums are recomputed over the finished bytes, so a change made after summing would
    // show up here.
    EXPECT_EQ(uint16_t(b[28 + 8] | b[28 + 9] << 8), CMachineData::CalcBlockChecksum(b + 28, 280));
    EXPECT_EQ(uint16_t(b[8] | b[9] << 8), CMachineData::CalcBlockChecksum(b, 28));

    QFile saved(dir.filePath(QStringLiteral("~~TempFile.dat")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().mid(24, 4), QByteArray(4, '\0')) << "the file on disk keeps a zero root";
}
