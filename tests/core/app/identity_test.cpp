/*
 * Checks how a radio's identify reply, a data file's first bytes and the saved start settings are
 * turned into the model, band, kind and sub-type the program runs on. The replies and files are
 * built in memory by the helpers at the top, with known values at fixed offsets, and handed to the
 * methods of theUf. Several of those methods read or write globals as well as their arguments, so
 * the tests set the globals they depend on before each call. The last test joins the parts: it
 * runs the start-up check over many settings, then saves and loads a data file for each resulting
 * state.
 */
#include "core/app/modelrules.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/datafilecheck.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "testfiles.h"

#include <map>
#include <memory>
#include <numeric>
#include <tuple>

namespace {

// Writes the text as UTF-16 with the low byte first, always filling `units` code units: a shorter
// text is padded with zeros, a longer one is cut with no closing zero. The caller must have 2 *
// units bytes from `offset` on, 32 with the default, so a text put at 36 ends at 67.
void putText(std::vector<uint8_t>& bytes, size_t offset, const QString& text, int units = 16)
{
    for (int i = 0; i < units; ++i) {
        const char16_t unit = i < text.size() ? text.at(i).unicode() : 0;
        bytes[offset + 2 * i] = uint8_t(unit & 0xFF);
        bytes[offset + 2 * i + 1] = uint8_t(unit >> 8);
    }
}

// Builds a full-size reply in which each byte first holds its own offset (modulo 256). A field
// that is not set below therefore reads back as the place it came from, which lets the tests
// expect 162 for byte 162.
std::vector<uint8_t> identityBlock(const QString& model, int lower, int upper,
                                   const QString& version = QString(), const QString& hardware = QString())
{
    std::vector<uint8_t> block(RADIO_IDENT_REPLY::SIZE);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    putText(block, 36, model);
    putText(block, 68, version);
    putText(block, 100, hardware);
    // The band edges are 16-bit numbers, low byte first: 470 is 0x01D6, so byte 150 holds 0xD6 and
    // byte 151 holds 0x01.
    block[148] = uint8_t(lower);
    block[149] = uint8_t(lower >> 8);
    block[150] = uint8_t(upper);
    block[151] = uint8_t(upper >> 8);
    return block;
}

class Identity : public StartDirTest {
protected:
    // Hides the free function of the same name, which is why the body calls it with a leading
    // `::`. Returns the full path, ready to pass to the reader under test.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        ::writeFile(path, bytes);
        return path;
    }
};

} // namespace

TEST_F(Identity, ReplyGivesModelBandAndBytes)
{
    struct Case {
        const char* model;
        int lower, upper, band;
    };
    // The band comes from the model and both edges together: VR615 gives 1 up to 470 but 4 up to
    // 480. -7 is the value the caller put in, so those cases show that an unknown pair leaves the
    // band alone while the call still succeeds. The lower-case name shows that the match is
    // case-sensitive.
    const Case cases[] = {{"VR615", 400, 470, 1}, {"VR615", 400, 480, 4},    {"VR615", 136, 470, -7},
                          {"VB520", 136, 174, 0}, {"RQT6210", 400, 470, -7}, {"vr615", 400, 470, -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.lower) + "-" + std::to_string(c.upper));
        const auto block = identityBlock(QLatin1String(c.model), c.lower, c.upper);
        QString model;
        uint8_t b162 = 0, b163 = 0, subType = 0;
        int band = -7;
        ASSERT_TRUE(
            theUf.ParseIdentifyReply(&model, &b163, &subType, &band, &b162, block.data(), block.size()));
        EXPECT_EQ(model, QLatin1String(c.model));
        EXPECT_EQ(band, c.band);
        EXPECT_EQ(b162, 162);
        EXPECT_EQ(b163, 163);
        EXPECT_EQ(subType, 166);
    }
}

TEST_F(Identity, FirmwareNumberFromTheVersionText)
{
    struct Case {
        const char* version;
        int number;
    };
    // The number does not sit in a fixed column: 104 starts at the seventh character of the first
    // text, 123 at the fourth of the third. A text that yields no number gives 0.
    const Case cases[] = {
        {"V1.00.104.5", 104}, {"V1.00.104", 0}, {"AB.123456789", 123}, {"V1.0.x04.567", 0}, {"", 0}};
    for (const Case& c : cases) {
        // -1 is no expected result, so a 0 afterwards was written by the call and not left over.
        g_nRadioFwNumber = -1;
        const auto block = identityBlock(QStringLiteral("VR615"), 400, 470, QLatin1String(c.version));
        // Every output pointer may be null; the firmware number is still stored in its global.
        ASSERT_TRUE(theUf.ParseIdentifyReply(nullptr, nullptr, nullptr, nullptr, nullptr, block.data(),
                                             block.size()));
        EXPECT_EQ(g_nRadioFwNumber, c.number) << c.version;
    }
}

TEST_F(Identity, ShortReplyChangesNothing)
{
    const auto block = identityBlock(QStringLiteral("VR615"), 400, 470, QStringLiteral("V1.00.104.5"));
    g_nRadioFwNumber = 77;
    QString model = QStringLiteral("before");
    int band = 9;
    // The copy is allocated at exactly one byte less than a reply, so a read beyond the given size
    // leaves the allocation, where a memory checker can report it.
    auto shortCopy = std::make_unique<uint8_t[]>(RADIO_IDENT_REPLY::SIZE - 1);
    std::memcpy(shortCopy.get(), block.data(), RADIO_IDENT_REPLY::SIZE - 1);
    EXPECT_FALSE(theUf.ParseIdentifyReply(&model, nullptr, nullptr, &band, nullptr, shortCopy.get(),
                                          RADIO_IDENT_REPLY::SIZE - 1));
    EXPECT_FALSE(theUf.IsOldHardwareRevision(shortCopy.get(), RADIO_IDENT_REPLY::SIZE - 1));
    EXPECT_EQ(model, QStringLiteral("before"));
    EXPECT_EQ(band, 9);
    EXPECT_EQ(g_nRadioFwNumber, 77);
}

TEST_F(Identity, EarlyHardwareRevision)
{
    struct Case {
        const char* current;
        const char* hardware;
        bool old;
    };
    // The limit depends on the current model in g_strModelName, not on the model inside the reply,
    // which is "X" throughout. For VB520, 1420 still counts as old and 1421 does not. The texts
    // ending in G are 16 characters long and fill their field with no closing zero.
    const Case cases[] = {{"VB520", "HWR-1420-ABCDEFG", true},
                          {"VB520", "HWR-1421-ABCDEFG", false},
                          {"WB510", "HWR-0999-ABCDEFG", true},
                          {"VB550", "HWR-1000-ABCDEFG", false},
                          {"VS300", "HWR-1000-ABCDEF", false}};
    for (const Case& c : cases) {
        g_strModelName = QLatin1String(c.current);
        const auto block = identityBlock(QStringLiteral("X"), 0, 0, QString(), QLatin1String(c.hardware));
        EXPECT_EQ(theUf.IsOldHardwareRevision(block.data(), block.size()), c.old)
            << c.current << " " << c.hardware;
    }
}

TEST_F(Identity, CopyIntoTheImageIdentityNode)
{
    const auto block = identityBlock(QStringLiteral("VR615"), 400, 470, QStringLiteral("V1.00.104.5"));
    // 0xEE marks the bytes that must stay untouched, so the loop also catches a copy that runs too
    // far.
    std::vector<uint8_t> image(400, 0xEE);
    ASSERT_TRUE(theUf.CopyIdentityToHeader(block.data(), block.size(), image.data(), image.size()));
    for (size_t i = 0; i < image.size(); ++i) {
        uint8_t expected = 0xEE;
        // Three ranges are copied, and the first two swap their order: reply bytes 156-161 go to
        // 122-127, 152-155 go to 128-131, and 68-147, which begin with the version and hardware
        // texts, go to 228-307.
        if (i >= 122 && i < 128)
            expected = block[156 + i - 122];
        else if (i >= 128 && i < 132)
            expected = block[152 + i - 128];
        else if (i >= 228 && i < 308)
            expected = block[68 + i - 228];
        ASSERT_EQ(image[i], expected) << i;
    }
    // The last byte written is 307, so an image needs at least 308 bytes; 307 is the largest size
    // that must be refused.
    auto shortImage = std::make_unique<uint8_t[]>(307);
    EXPECT_FALSE(theUf.CopyIdentityToHeader(block.data(), block.size(), shortImage.get(), 307));
}

TEST_F(Identity, KindOfModel)
{
    for (const char* m : {"VR405", "VR625Max", "QM48", "QJ205F", "VR305"})
        EXPECT_EQ(theUf.GetKindOfModel(QLatin1String(m)), 0) << m;
    for (const char* m : {"VB520", "VS300", "VB550(Z)", "WB510K"})
        EXPECT_EQ(theUf.GetKindOfModel(QLatin1String(m)), 1) << m;
    // Kind 2 is also the answer for names that match nothing, including an empty or lower-case
    // one, so it does not by itself prove that the model is RQT6210.
    for (const char* m : {"RQT6210", "vr405", "", "A55A"})
        EXPECT_EQ(theUf.GetKindOfModel(QLatin1String(m)), 2) << m;
}

TEST_F(Identity, DataFileModelFromTheFirstHundredBytes)
{
    auto dataFile = [](const QString& model, int band, int size) {
        // Built with at least 100 bytes so that the model at 52-83 and the band at 88 can be
        // written whatever the size, then cut to the size asked for.
        std::vector<uint8_t> bytes(size_t(std::max(size, 100)), 0xFF);
        putText(bytes, 52, model);
        bytes[88] = uint8_t(band);
        bytes.resize(size_t(size));
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        const char* model;
        int band, code;
    };
    // 100 bytes is the least that is accepted: the 99-byte file is refused although its model and
    // band are complete. A refused file empties the model text. Code 0 stands for both an unknown
    // model, as with XX9, which reads well, and a file that cannot be read.
    const Case cases[] = {
        {"vr615.dat", dataFile(QStringLiteral("VR615"), 1, 4000), true, "VR615", 1, 2},
        {"exact.dat", dataFile(QStringLiteral("QM48"), 4, 100), true, "QM48", 4, 29},
        {"template.tat", dataFile(QStringLiteral("A55A"), 0, 300), true, "A55A", 0, 50},
        {"stranger.dat", dataFile(QStringLiteral("XX9"), 2, 300), true, "XX9", 2, 0},
        {"short.dat", dataFile(QStringLiteral("VR615"), 1, 99), false, "", -1, 0},
        {"empty.dat", QByteArray(), false, "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QLatin1String(c.name), c.bytes);
        QString model = QStringLiteral("before");
        int band = -1;
        EXPECT_EQ(theUf.ReadDataFileModel(path, &model, &band), c.ok);
        EXPECT_EQ(model, QLatin1String(c.model));
        EXPECT_EQ(band, c.band);
        EXPECT_EQ(theUf.GetDataFileModelCode(path), c.code);
    }
    EXPECT_EQ(theUf.GetDataFileModelCode(m_dir.filePath(QStringLiteral("missing.dat"))), 0);
}

TEST_F(Identity, StartupModelCheck)
{
    struct Case {
        int kind;
        const char* model;
        int subType;
        bool fits;     // nothing changed
        bool replaced; // the model replaced, with the band and the last file
        const char* modelAfter;
        int kindAfter, subTypeAfter, signalAfter;
    };
    // A model that does not belong to kind 0 or 1 is replaced by that kind's default, VR405 or
    // VB520, with sub-type 2. Under kind 2 a radio model can survive: VR405 with sub-type 1 keeps
    // its model and only the kind becomes 0, so neither `fits` nor `replaced` holds. With sub-type
    // 2 it becomes RQT6210 with sub-type 0.
    const Case cases[] = {
        {0, "VB520", 3, false, true, "VR405", 0, 2, 2},
        {0, "VB520K", 4, false, true, "VR405", 0, 2, 2},
        {0, "VS300", 20, false, true, "VR405", 0, 2, 2},
        {0, "VR625", 4, true, false, "VR625", 0, 4, 4},
        {0, "VR615", 19, true, false, "VR615", 0, 19, 3},
        {1, "VB520", 20, true, false, "VB520", 1, 20, 4},
        {1, "VR405", 0, false, true, "VB520", 1, 2, 2},
        // The repeater's kind: its variant in the signalling set, whatever the model; a radio model
        // there is of its own kind.
        {2, "VR405", 1, false, false, "VR405", 0, 1, 1},
        {2, "VB520K", 0, false, false, "VB520K", 1, 0, 0},
        // The repeater's variants RQ410, RQ720 and RQ430 are its sub-type: none other.
        {2, "RQT6210", 0, true, false, "RQT6210", 2, 0, 0},
        {2, "RQT6210", 1, true, false, "RQT6210", 2, 1, 1},
        {2, "RQT6210", 2, true, false, "RQT6210", 2, 2, 2},
        {2, "RQT6210", 3, false, true, "RQT6210", 2, 0, 0},
        {2, "RQT6210", 4, false, true, "RQT6210", 2, 0, 0},
        {2, "RQT6210", 17, false, true, "RQT6210", 2, 0, 0},
        {2, "VR405", 2, false, true, "RQT6210", 2, 0, 0},
        {2, "XX9", 0, false, true, "RQT6210", 2, 0, 0},
        {2, "", 1, false, true, "RQT6210", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.model + " " + std::to_string(c.subType));
        // A remembered file is stored for each case, so that its removal with a replaced model, or
        // its survival otherwise, can be seen.
        ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"),
                                         QStringLiteral("/x/last.dat")));
        g_nRadioKind = c.kind;
        g_strModelName = QLatin1String(c.model);
        g_byRadioSubType = uint8_t(c.subType);
        // The signalling set is the low four bits of the sub-type: 20 gives 4 and 19 gives 3.
        g_nSignalSystem = c.subType & 0x0F;
        // Band 3 with 350-400 differs from the default band 1 with its upper edge of 470, so a
        // replaced band cannot be mistaken for one left alone.
        g_nFreqNo = 3;
        g_dMinRxFreq = 350;
        g_dMaxRxFreq = 400;
        EXPECT_EQ(theUf.CheckStartupModel(c.kind, g_strModelName), c.fits);
        EXPECT_EQ(g_strModelName, QLatin1String(c.modelAfter));
        EXPECT_EQ(g_nRadioKind, c.kindAfter);
        EXPECT_EQ(g_byRadioSubType, c.subTypeAfter);
        EXPECT_EQ(g_nSignalSystem, c.signalAfter);
        EXPECT_EQ(g_nFreqNo, c.replaced ? 1 : 3);
        EXPECT_EQ(g_dMaxRxFreq, c.replaced ? 470 : 400);
        EXPECT_EQ(theUf.GetIniString(QStringLiteral("file"), QStringLiteral("file_path")),
                  c.replaced ? QString() : QStringLiteral("/x/last.dat"));
    }
}

// Every start state system.ini can hold, once the model check and the start rule took it (as
// start-up does for the model's defaults), saves a data file that the program loads again on that
// state: the model, kind, sub-type and signalling set of a start are ones a file carries.
TEST_F(Identity, EveryStartStateTheModelCheckTakesSavesAFileThatLoads)
{
    // The repeater, an unknown name and an empty one join the known models, since the settings may
    // hold any text.
    QStringList models = KnownModels();
    models << RepeaterModelName() << QStringLiteral("XX9") << QString();
    struct State {
        QString model;
        int kind;
        int subType;
        int signal;
        // std::map needs an order for its keys; comparing all four fields makes two states equal
        // only if every one matches.
        bool operator<(const State& o) const
        {
            return std::tie(model, kind, subType, signal) < std::tie(o.model, o.kind, o.subType, o.signal);
        }
    };
    // Every signalling set below and above the trunking sub-types, the named trunking ones, the top.
    std::vector<int> subTypes(32);
    // 0 to 31 runs through every value of the low four bits twice, without and with the bit above
    // them. 255 is the highest value the one-byte sub-type can hold.
    std::iota(subTypes.begin(), subTypes.end(), 0);
    subTypes.insert(subTypes.end(), {50, 52, 255});
    std::map<State, QString> taken; // each state once, with one system.ini that gives it
    for (int kind = 0; kind <= 2; ++kind)
        for (const QString& model : models)
            for (int subType : subTypes) {
                g_nRadioKind = kind;
                g_strModelName = model;
                g_byRadioSubType = uint8_t(subType);
                g_nSignalSystem = subType & 0x0F;
                // The model check may change the model, kind, sub-type and set in the globals, so
                // the signalling rule must run after it, and the state is read from the globals
                // only when both are done.
                theUf.CheckStartupModel(g_nRadioKind, g_strModelName);
                TakeModelSignalSet();
                // The repeater keeps its configuration in a document of its own, not a data file.
                if (IsRepeaterModel(g_strModelName))
                    continue;
                // Many settings end in the same state, and try_emplace keeps the first text that
                // led to it. The slower save and load below then runs once per state, and a
                // failure names settings that reproduce it.
                taken.try_emplace(
                    {g_strModelName, g_nRadioKind, g_byRadioSubType, g_nSignalSystem},
                    QStringLiteral("kind %1, %2, sub-type %3").arg(kind).arg(model).arg(subType));
            }
    auto image = std::make_unique<CMachineData>();
    auto loaded = std::make_unique<CMachineData>();
    for (const auto& [state, ini] : taken) {
        SCOPED_TRACE(ini.toStdString());
        // What the state says agrees with itself: the sub-type names the 5-tone set where the state
        // runs it (a load reads every other value as the MDC set), and the model has its kind.
        EXPECT_EQ(state.signal == 2, (state.subType & 0x0F) == 2);
        EXPECT_EQ(state.kind, RadioKindOfModel(state.model));
        // InitAllDefaults() takes no arguments, so the whole state has to be in the globals before
        // it is called. The same image object serves every state and is filled afresh each time.
        g_strModelName = state.model;
        g_nRadioKind = state.kind;
        g_byRadioSubType = uint8_t(state.subType);
        g_nSignalSystem = state.signal;
        g_nFreqNo = 1;
        g_dMinRxFreq = 400;
        g_dMaxRxFreq = 470;
        image->InitAllDefaults();
        QByteArray bytes;
        const bool saved = image->SaveDataBytes(bytes);
        // A failed save is recorded and the loop goes on; an ASSERT would end the test and hide
        // the results of the remaining states.
        EXPECT_TRUE(saved);
        if (!saved)
            continue;
        EXPECT_EQ(CheckDataBytes(bytes), DataFileCheck::Ok);
        EXPECT_TRUE(loaded->LoadDataBytes(bytes)) << loaded->LoadFailure().toStdString();
        // And opens on the state it was saved in: the set the tree shows is the one a load reads.
        EXPECT_EQ(loaded->Model().radioSubType, state.subType);
        EXPECT_EQ(loaded->Model().signalSystem, state.signal);
    }
}
