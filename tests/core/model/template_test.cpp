// Clone templates: what a template holds, and pasting one over an image that keeps its model.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/base/eightbittext.h"
#include "core/base/keptcopy.h"
#include "core/channels/channeltable.h"
#include "core/config/globals.h"
#include "core/exchange/csvtable.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "datfile/convert.h"
#include "modeltestutil.h"
#include "platform/regularfile.h"
#include "testpaths.h"

namespace {

using Status = CMachineData::TemplateStatus;

QByteArray TemplateBytes(CMachineData& image)
{
    QByteArray bytes;
    EXPECT_TRUE(image.SaveTemplateBytes(bytes));
    return bytes;
}

std::vector<uint16_t> RootChildren(const QByteArray& bytes)
{
    std::vector<uint16_t> ids;
    for (const ChildNode& c : ChildNodes(bytes, "/"))
        ids.push_back(c.id);
    return ids;
}

} // namespace

TEST(TemplateFile, HoldsOnlyTheFleetSectionsForEachSubType)
{
    const struct {
        uint8_t subType;
        std::vector<uint16_t> nodes;
    } cases[] = {
        {0x04, {1, 3, 10, 12, 11, 8}},
        {0x10, {1, 3, 10, 12, 11, 8}},
        {0x12, {1, 3, 10, 12, 11, 8, 20, 21}},
        {0x34, {1, 3, 10, 12, 11, 8, 20, 21}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.subType));
        auto image = DefaultImage(QStringLiteral("VR405"), c.subType);
        const QByteArray bytes = TemplateBytes(*image);
        EXPECT_EQ(RootChildren(bytes), c.nodes);
        EXPECT_TRUE(CMachineData::IsTemplateBytes(bytes));
        if (c.subType == 0x12) {
            std::vector<uint16_t> pdt;
            for (const ChildNode& n : ChildNodes(bytes, "/20"))
                pdt.push_back(n.id);
            EXPECT_EQ(pdt, (std::vector<uint16_t>{2, 3, 4, 5, 6}));
        }
        if (c.subType == 0x34) {
            std::vector<uint16_t> pdt;
            for (const ChildNode& n : ChildNodes(bytes, "/20"))
                pdt.push_back(n.id);
            EXPECT_EQ(pdt, (std::vector<uint16_t>{2, 4, 5, 3}));
            // No keys, status messages or timers of the MPT1327 systems.
            std::vector<uint16_t> parts;
            for (const ChildNode& n : ChildNodes(bytes, "/21"))
                parts.push_back(n.id);
            EXPECT_EQ(parts, (std::vector<uint16_t>{3, 20, 13, 8, 2, 16, 17, 18, 21}));
        }
    }
}

TEST(TemplateFile, PastesTheFleetSectionsAndKeepsTheRest)
{
    auto source = DefaultImage(QStringLiteral("VR405"), 0x12);
    FillFullDmrImage(*source);
    FillFullTrunkImage(*source);
    setName(source->m_channels[0].Name, u"Fleet one");
    source->m_radioIdent.BandLowMHz = 136;
    source->m_radioIdent.BandHighMHz = 174;
    source->m_radioIdent.FreqNo = 3;
    const QByteArray bytes = TemplateBytes(*source);

    auto target = DefaultImage(QStringLiteral("VR405"), 0x12);
    target->InitDefaultChannels();
    setName(target->m_generalSettings.Lcd.WelcomeText, u"Kept");
    const auto before = CopyOf(*target);
    ASSERT_EQ(target->LoadTemplateBytes(bytes), Status::Loaded);
    // The channels as a data file of the source carries them.
    auto viaDataFile = DefaultImage(QStringLiteral("VR405"), 0x12);
    ASSERT_TRUE(viaDataFile->LoadDataBytes(SavedBytes(*source)));
    EXPECT_TRUE(SameTable(target->m_channels, viaDataFile->m_channels));
    EXPECT_TRUE(SameTable(target->m_zones, source->m_zones));
    EXPECT_TRUE(SameTable(target->m_quickTexts, source->m_quickTexts));
    EXPECT_EQ(target->m_pdtFixedChannels, source->m_pdtFixedChannels);
    EXPECT_TRUE(std::memcmp(target->m_mptSystems[0].Contacts, source->m_mptSystems[0].Contacts,
                            sizeof source->m_mptSystems[0].Contacts) == 0);
    EXPECT_EQ(target->m_generalSettings.Lcd, before->m_generalSettings.Lcd);
    EXPECT_TRUE(SameTable(target->m_encryptKeys, before->m_encryptKeys));
    // The band of the template, the model of the image.
    EXPECT_EQ(g_dMinRxFreq, 136);
    EXPECT_EQ(g_dMaxRxFreq, 174);
    EXPECT_EQ(g_nFreqNo, 3);
    EXPECT_EQ(g_strModelName, QStringLiteral("VR405"));
    EXPECT_EQ(target->Model().modelName, QStringLiteral("VR405"));
    // Saving the pasted template again gives the same template.
    // Saving the pasted template again gives the same template, once the target uses the same
    // MPT1327 networks (the network list is the radio's own, not the fleet's).
    target->m_mptNetworks = source->m_mptNetworks;
    EXPECT_EQ(TemplateBytes(*target), bytes);
}

TEST(TemplateFile, ANarrowTrunkTemplateGivesTheWideNodesTheirDefaults)
{
    auto source = DefaultImage(QStringLiteral("VR405"), 0x12);
    FillFullTrunkImage(*source);
    source->m_pdtSystemParams.Word14 = 55;
    const QByteArray bytes = TemplateBytes(*source);
    auto target = DefaultImage(QStringLiteral("VR405"), 0x34);
    FillFullTrunkImage(*target);
    const auto wideDefaults = DefaultImage(QStringLiteral("VR405"), 0x34);
    ASSERT_EQ(target->LoadTemplateBytes(bytes), Status::Loaded);
    EXPECT_EQ(target->m_pdtFixedChannels, source->m_pdtFixedChannels);
    // The flexible channels' defaults follow the band, which is the template's whole-MHz band.
    EXPECT_EQ(target->m_pdtFlexChannels[0].Number, 1);
    EXPECT_EQ(target->m_pdtFlexChannels[0].Freq1, 400025000u);
    EXPECT_EQ(target->m_pdtFlexChannels[1], wideDefaults->m_pdtFlexChannels[1]);
    EXPECT_EQ(target->m_pdtExtFixedChannels, wideDefaults->m_pdtExtFixedChannels);
    EXPECT_EQ(target->Model().radioSubType, 0x34);
    // The group lists and system parameters the narrow template holds are taken too.
    EXPECT_TRUE(SameTable(target->m_pdtGroupListSel, source->m_pdtGroupListSel));
    EXPECT_EQ(target->m_pdtSystemParams, source->m_pdtSystemParams);

    // A wide template has none: pasted over a narrow image, the image keeps its own.
    auto narrow = DefaultImage(QStringLiteral("VR405"), 0x12);
    narrow->m_pdtSystemParams.Word14 = 77;
    const auto before = CopyOf(*narrow);
    ASSERT_EQ(narrow->LoadTemplateBytes(TemplateBytes(*target)), Status::Loaded);
    EXPECT_EQ(narrow->m_pdtSystemParams, before->m_pdtSystemParams);
    EXPECT_TRUE(SameTable(narrow->m_pdtGroupListSel, before->m_pdtGroupListSel));
}

// Anything but a template of the image's model is refused and changes nothing.
TEST(TemplateFile, RefusesWhatIsNotATemplateOfTheModel)
{
    auto vr605 = DefaultImage(QStringLiteral("VR605"), 0x02);
    const QByteArray vr605Template = TemplateBytes(*vr605);
    auto vr405 = DefaultImage(QStringLiteral("VR405"), 0x02);
    const QByteArray dataFile = SavedBytes(*vr405);
    QByteArray vr405Template = TemplateBytes(*vr405);
    // A template of an older writer: no model after the marker.
    QByteArray untagged = vr405Template;
    {
        RecFile f;
        f.bytes = untagged;
        uint8_t d[IDENT_NODE_SIZE];
        const uint32_t node = RecFileFindNode(&f, "/1");
        ASSERT_EQ(RecFileReadData(&f, node, d, IDENT_NODE_SIZE), IDENT_NODE_SIZE);
        std::memset(d + 10, 0xFF, 22);
        ASSERT_EQ(CMachineData::WriteNodeData(&f, node, d, IDENT_NODE_SIZE), IDENT_NODE_SIZE);
        untagged = f.bytes;
    }
    QByteArray damaged = vr405Template;
    damaged.truncate(damaged.size() / 2);

    const struct {
        const char* what;
        QString model;
        const QByteArray& bytes;
        Status status;
    } cases[] = {
        {"a data file", QStringLiteral("VR405"), dataFile, Status::NotTemplate},
        {"another model's template", QStringLiteral("VR405"), vr605Template, Status::OtherModel},
        {"another model's template", QStringLiteral("VR605"), vr405Template, Status::OtherModel},
        {"an untagged template without channel extensions", QStringLiteral("VR605"), untagged,
         Status::NotTemplate},
        {"a damaged file", QStringLiteral("VR405"), damaged, Status::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = DefaultImage(c.model, 0x02);
        const auto before = CopyOf(*image);
        EXPECT_EQ(image->LoadTemplateBytes(c.bytes), c.status);
        EXPECT_TRUE(SameRecords(*image, *before));
        EXPECT_EQ(g_strModelName, c.model);
    }
    auto image = DefaultImage(QStringLiteral("VR405"), 0x02);
    EXPECT_EQ(image->LoadTemplateBytes(untagged), Status::Loaded);
}

TEST(TemplateFile, SavesThroughAFileAndLoadsFromIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fleet.tat"));
    auto image = DefaultImage(QStringLiteral("VR405"), 0x02);
    ASSERT_TRUE(image->SaveTemplateFile(path));
    EXPECT_EQ(image->LoadTemplateFile(path), Status::Loaded);
    EXPECT_EQ(image->LoadTemplateFile(dir.filePath(QStringLiteral("missing.tat"))), Status::Failed);
}

// Each direction of the tool, and back: a file converted and converted back holds what it held.
TEST(DatfileConvert, RoundTripsBetweenTheThreeFiles)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    for (bool air : {false, true}) {
        SCOPED_TRACE(air ? "with the air-protocol marker" : "without");
        SetModelState(QStringLiteral("QM48"), 0x12);
        g_bAirProtocol = air;
        auto image = std::make_unique<CMachineData>();
        image->InitAllDefaults();
        FillFullDmrImage(*image);
        ASSERT_TRUE(image->SaveDataFile(path("a.dat")));
        const ConvertOptions base{path("a.dat"), {}, -1, air};
        std::string error;
        ASSERT_TRUE(convertFile(path("a.dat"), path("a.tat"), base, &error)) << error;
        ASSERT_TRUE(convertFile(path("a.dat"), path("a.json"), base, &error)) << error;
        ASSERT_TRUE(convertFile(path("a.tat"), path("t.dat"), base, &error)) << error;
        ASSERT_TRUE(convertFile(path("a.json"), path("j.dat"), base, &error)) << error;
        ASSERT_TRUE(convertFile(path("a.dat"), path("d.dat"), base, &error)) << error;
        QByteArray original, bytes;
        ASSERT_EQ(platform::readRegularFile(path("a.dat"), 1 << 24, &original), platform::FileRead::Ok);
        for (const char* name : {"t.dat", "j.dat", "d.dat"}) {
            ASSERT_EQ(platform::readRegularFile(path(name), 1 << 24, &bytes), platform::FileRead::Ok);
            EXPECT_EQ(bytes, original) << name;
        }
        // A template onto the defaults of a model: the model is the tool's, the sections the file's.
        const ConvertOptions model{{}, QStringLiteral("QM48"), 0x12, air};
        ASSERT_TRUE(convertFile(path("a.tat"), path("m.tat"), model, &error)) << error;
        QByteArray tat, again;
        ASSERT_EQ(platform::readRegularFile(path("a.tat"), 1 << 24, &tat), platform::FileRead::Ok);
        ASSERT_EQ(platform::readRegularFile(path("m.tat"), 1 << 24, &again), platform::FileRead::Ok);
        EXPECT_EQ(again, tat);
        // The data file carries no network settings: the JSON holds the program's defaults.
        QByteArray json;
        ASSERT_EQ(platform::readRegularFile(path("a.json"), 1 << 24, &json), platform::FileRead::Ok);
        EXPECT_TRUE(json.contains("\"BusinessIP\" : \"-1062731420\"")) << json.left(400).constData();
        EXPECT_TRUE(json.contains("\"Account\" : \"Admin\""));
    }
    std::string error;
    // A document nested past any handheld's is refused with its reason, not by an abort.
    {
        QFile deep(path("deep.json"));
        ASSERT_TRUE(deep.open(QIODevice::WriteOnly));
        deep.write(QByteArray(5000, '[') + QByteArray(5000, ']'));
    }
    EXPECT_FALSE(
        convertFile(path("deep.json"), path("x.dat"), ConvertOptions{path("a.dat"), {}, -1, true}, &error));
    EXPECT_NE(error.find("cannot read the JSON data file ("), std::string::npos) << error;
    EXPECT_FALSE(convertFile(path("a.dat"), path("x.txt"), {}, &error));
    EXPECT_FALSE(convertFile(path("a.json"), path("x.dat"), {}, &error));
    EXPECT_FALSE(
        convertFile(path("a.tat"), path("x.dat"), ConvertOptions{{}, QStringLiteral("VR605"), 2}, &error));
    EXPECT_NE(error.find("another model"), std::string::npos) << error;
}

// Every paste that does not happen has a message of its own, shipped in both languages.
TEST(TemplateFile, EveryRefusalHasAShippedMessage)
{
    using TS = CMachineData::TemplateStatus;
    EXPECT_EQ(CMachineData::TemplateStatusText(TS::Loaded), 0);
    QFile table(TestResDir() + QStringLiteral("/texts.tsv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(table.readAll());
    QList<int> seen;
    for (TS status : {TS::NotTemplate, TS::OtherModel, TS::Failed}) {
        const int number = CMachineData::TemplateStatusText(status);
        EXPECT_FALSE(seen.contains(number)) << number;
        seen << number;
        const QRegularExpression row(QStringLiteral("^%1\\t[^\\t\\n]+\\t[^\\t\\n]+$").arg(number),
                                     QRegularExpression::MultilineOption);
        EXPECT_TRUE(row.match(text).hasMatch()) << number;
    }
}

// A data file with DDA templates converts (they are re-created in the folder the tool names), and
// a file that does not load says why.
TEST(DatfileConvert, TemplatesTravelAndRefusalsSayWhy)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("here")));
    auto image = DefaultImage(QStringLiteral("VR620"), 0x04);
    QByteArray dda(40, '\0');
    dda.replace(0, 4, "DDA1");
    dda.replace(8, 4, QByteArray("A\0B\0", 4));
    QFile file(path("source.dda"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(dda) == dda.size());
    file.close();
    ASSERT_EQ(image->AddDdaTemplate(path("source.dda")), CMachineData::DdaAddStatus::Added);
    ASSERT_TRUE(image->SaveDataFile(path("a.dat")));

    ConvertOptions options;
    options.ddaFolder = path("here");
    std::string error;
    ASSERT_TRUE(convertFile(path("a.dat"), path("b.dat"), options, &error)) << error;
    QByteArray a, b;
    ASSERT_EQ(platform::readRegularFile(path("a.dat"), 1 << 24, &a), platform::FileRead::Ok);
    ASSERT_EQ(platform::readRegularFile(path("b.dat"), 1 << 24, &b), platform::FileRead::Ok);
    EXPECT_EQ(b, a);
    EXPECT_TRUE(QFileInfo::exists(path("here/AB.dda")));

    // The first channel twice.
    RecFile twice;
    twice.bytes = a;
    const uint32_t list = RecFileFindNode(&twice, "/12/1");
    const uint32_t first = RecFileFirstChild(&twice, list, NODE_FILTER_WRITTEN);
    QByteArray child(CHANNEL_CHILD_SIZE, char(0));
    ASSERT_EQ(RecFileReadData(&twice, first, child.data(), CHANNEL_CHILD_SIZE), CHANNEL_CHILD_SIZE);
    const uint32_t copy = RecFileAppendNode(&twice, list, NODE_LINK_CHILD, 999, CHANNEL_CHILD_SIZE, 0);
    ASSERT_EQ(CMachineData::WriteNodeData(&twice, copy, child.constData(), CHANNEL_CHILD_SIZE),
              CHANNEL_CHILD_SIZE);
    QFile bad(path("bad.dat"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly) && bad.write(twice.bytes) == twice.bytes.size());
    bad.close();
    EXPECT_FALSE(convertFile(path("bad.dat"), path("c.dat"), options, &error));
    EXPECT_NE(error.find("/12/1"), std::string::npos) << error;
    EXPECT_NE(error.find("two records numbered 1"), std::string::npos) << error;
    // With the program's texts the tool says the same, in the words File > Open uses.
    const ToolResult tool =
        RunTestTool("datfile", {QStringLiteral("convert"), path("bad.dat"), path("c.dat")});
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_TRUE(tool.err.contains(QStringLiteral("The data file is damaged at node /12/1: two records are "
                                                 "numbered 1. Nothing was changed.")))
        << tool.err.toStdString();
}

// Where no new file can be made beside OUT, every form of the tool writes the file there in place
// only with room for all of it, and says when a failure midway may have damaged it.
TEST(DatfileConvert, WritingInPlaceKeepsTheOldFileOrSaysItMayBeDamaged)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(DefaultImage(QStringLiteral("VR615"), 0x04)->SaveDataFile(path("a.dat")));
    const QString startDir = std::exchange(g_strStartDir, TestResDir());
    const auto restore = qScopeGuard([&] {
        g_strStartDir = startDir;
        olvy::setSaveFaultsForTests({});
    });
    const struct {
        olvy::SaveFaults faults;
        const char* says;
        bool kept;
    } faults[] = {
        {{.temporary = ENOSPC, .reserve = ENOSPC}, "No space left on device", true},
        {{.temporary = ENOSPC, .writeLimit = 4, .writeError = EIO}, "may be damaged", false},
    };
    const QByteArray old("the old file");
    for (const char* out : {"b.dat", "b.tat", "b.json", "b.csv"}) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(out) + ": " + f.says);
            QFile file(path(out));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                        file.write(old) == old.size());
            file.close();
            olvy::setSaveFaultsForTests(f.faults);
            std::string error;
            const bool written = std::strstr(out, ".csv")
                                     ? exportExchangeFile(path("a.dat"), path(out), &error)
                                     : convertFile(path("a.dat"), path(out), {}, &error);
            olvy::setSaveFaultsForTests({});
            EXPECT_FALSE(written);
            EXPECT_NE(error.find(f.says), std::string::npos) << error;
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll() == old, f.kept);
        }
    }
    // The torn data file's raw dump says so too, naming the copy and both remedies, and fails.
    const QString copy = olvy::inPlaceCopyOf(path("b.dat"));
    const ToolResult dump = RunTestTool("datfile", {QStringLiteral("dump"), path("b.dat")});
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_TRUE(dump.err.contains(copy) && dump.err.contains(QStringLiteral("cut short")) &&
                dump.err.contains(olvy::putBackCommand(copy, path("b.dat"))) &&
                dump.err.contains(olvy::removeCommand(copy)))
        << dump.err.toStdString();
}

// A dump of a file that is not whole says why on stderr and fails, whatever it could show of the
// nodes; a whole file's dump says nothing there and succeeds.
TEST(DatfileDump, FailsForAFileThatIsNotWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.dat"));
    ASSERT_TRUE(DefaultImage(QStringLiteral("VR615"), 0x04)->SaveDataFile(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray whole = saved.readAll();
    saved.close();
    QByteArray outside = whole;
    qToLittleEndian<quint32>(0x7FFFFFF0u, outside.data() + 16); // the root's first child
    const struct {
        const char* name;
        QByteArray bytes;
        int exitCode;
        const char* says;
    } cases[] = {
        {"whole", whole, 0, ""},
        {"cut after its first nodes", whole.left(whole.size() / 2), 1, "is damaged"},
        {"a link outside the file", outside, 1, "is damaged"},
        {"empty", {}, 1, "has no root node"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(saved.write(c.bytes), c.bytes.size());
        saved.close();
        const ToolResult dump = RunTestTool("datfile", {QStringLiteral("dump"), file});
        EXPECT_EQ(dump.exitCode, c.exitCode) << dump.err.toStdString();
        if (*c.says)
            EXPECT_TRUE(
                dump.err.startsWith(QStringLiteral("datfile: %1 %2").arg(file, QLatin1String(c.says))))
                << dump.err.toStdString();
        else
            EXPECT_TRUE(dump.err.isEmpty()) << dump.err.toStdString();
        EXPECT_TRUE(dump.out.startsWith(QStringLiteral("%1: %2 bytes").arg(file).arg(c.bytes.size())));
    }
}

// The network handheld's data file is read and written with the JSON document beside it, as File >
// Open and Save As do: what the document holds is carried into what the tool converts, and a
// document that cannot be used is named with its reason.
TEST(DatfileConvert, CarriesTheNetworkSettingsOfTheDocumentBesideIt)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    auto image = DefaultImage(QStringLiteral("QM48"), 0x12);
    image->m_pocDevice.Account = QStringLiteral("dispatch");
    ASSERT_TRUE(image->SaveDataFileWithJson(path("a.dat")).saved);
    std::string error;
    ASSERT_TRUE(convertFile(path("a.dat"), path("a.json"), {}, &error)) << error;
    ASSERT_TRUE(convertFile(path("a.dat"), path("b.dat"), {}, &error)) << error;
    const auto holdsAccount = [](const QString& file) {
        QByteArray text;
        return platform::readRegularFile(file, 1 << 24, &text) == platform::FileRead::Ok &&
               text.contains("\"Account\" : \"dispatch\"");
    };
    EXPECT_TRUE(holdsAccount(path("a.json")));
    EXPECT_TRUE(holdsAccount(path("b.dat.json"))) << "the converted data file has its document beside it";

    QFile damaged(path("a.dat.json"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate) && damaged.write("{ garbage") == 9);
    damaged.close();
    EXPECT_FALSE(convertFile(path("a.dat"), path("c.json"), {}, &error));
    EXPECT_NE(error.find(path("a.dat.json").toStdString()), std::string::npos) << error;
    EXPECT_NE(error.find("Line 1, Column 3: Missing '}'"), std::string::npos) << error;
    EXPECT_FALSE(QFileInfo::exists(path("c.json")));

    // A port out of range is refused naming it; keys the document lacks are said to be defaults.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{\"Poc\": {\"BusinessPort\": \"70000\"}}");
    damaged.close();
    EXPECT_FALSE(convertFile(path("a.dat"), path("c.json"), {}, &error));
    EXPECT_NE(error.find("\"BusinessPort\" in \"Poc\" is not a port number from 0 to 65535"),
              std::string::npos)
        << error;
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{\"DeviceInfo\": {}, \"Poc\": {\"Account\": \"dispatch\"}}");
    damaged.close();
    std::string notice;
    ASSERT_TRUE(convertFile(path("a.dat"), path("c.json"), {}, &error, &notice)) << error;
    EXPECT_NE(notice.find("IMEI_1, IMEI_2, WIFIMAC, BluetoothMAC, BusinessIP"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("Account"), std::string::npos) << notice;
    EXPECT_TRUE(holdsAccount(path("c.json")));

    // A model that keeps nothing beside its data file converts whatever lies there; a clone
    // template under a data file's name is named as one.
    auto vr615 = DefaultImage(QStringLiteral("VR615"), 0x04);
    ASSERT_TRUE(vr615->SaveDataFile(path("v.dat")));
    QFile beside(path("v.dat.json"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly) && beside.write("{ garbage") == 9);
    beside.close();
    EXPECT_TRUE(convertFile(path("v.dat"), path("w.dat"), {}, &error)) << error;
    ASSERT_TRUE(vr615->SaveTemplateFile(path("t.dat")));
    EXPECT_FALSE(convertFile(path("t.dat"), path("u.dat"), {}, &error));
    EXPECT_EQ(error, path("t.dat").toStdString() + " is a clone template, not a data file");
}

// Nobody is asked in the tool: texts of a JSON data file, or of the document beside a data file,
// that read both as GBK and as UTF-8 alike are taken as GBK, the handheld's own form, and the
// tool says so with the line both ways; a table of a tie imported is said too.
TEST(DatfileConvert, ATieTakenAsGbkIsSaid)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    // The notes are language texts: the shipped ones, whatever an image made before set.
    const QString startDir = g_strStartDir;
    const auto restore = qScopeGuard([&] { g_strStartDir = startDir; });
    const auto texts = [] { g_strStartDir = TestResDir(); };
    auto image = DefaultImage(QStringLiteral("QM48"), 0x12);
    image->m_pocDevice.Account = QStringLiteral("dispatch");
    ASSERT_TRUE(image->SaveDataFileWithJson(path("a.dat")).saved);
    std::string error, notice;
    ASSERT_TRUE(convertFile(path("a.dat"), path("a.json"), {}, &error, &notice)) << error;
    EXPECT_EQ(notice, "");
    QByteArray json;
    ASSERT_EQ(platform::readRegularFile(path("a.json"), 1 << 24, &json), platform::FileRead::Ok);
    const QByteArray account = "\"Account\" : \"" + QStringLiteral("Соколов").toUtf8() + '"';
    json.replace("\"Account\" : \"dispatch\"", account);
    const QString gbkReading = olvy::gbkToUnicode(QStringLiteral("Соколов").toUtf8());
    for (const char* file : {"t.json", "b.dat.json"}) {
        QFile out(path(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(json) == json.size());
    }
    ASSERT_TRUE(QFile::copy(path("a.dat"), path("b.dat")));
    const struct {
        const char* in;
        ConvertOptions options;
        const char* told; // the file the note names
    } cases[] = {
        {"t.json", ConvertOptions{path("a.dat"), {}, -1, false}, "t.json"},
        {"b.dat", {}, "b.dat.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        notice.clear();
        texts();
        ASSERT_TRUE(convertFile(path(c.in), path("out.dat"), c.options, &error, &notice)) << error;
        const QString said = QString::fromStdString(notice);
        EXPECT_TRUE(said.startsWith(path(c.told) + QStringLiteral(": its texts were read as GBK"))) << notice;
        EXPECT_TRUE(said.contains(gbkReading) && said.contains(QStringLiteral("Соколов"))) << notice;
        auto out = DefaultImage(QStringLiteral("QM48"), 0x12);
        ASSERT_TRUE(out->LoadDataFileWithJson(path("out.dat"), false));
        EXPECT_EQ(out->m_pocDevice.Account, gbkReading);
    }

    // A table exchange file in 8-bit text that is a tie.
    auto vr615 = DefaultImage(QStringLiteral("VR615"), 0x04);
    FillAllChannels(*vr615);
    MarkReferencedRecordsUsed(*vr615);
    GiveOwnNames(*vr615);
    ASSERT_TRUE(vr615->LoadDataBytes(SavedBytes(*vr615)));
    ASSERT_TRUE(vr615->SaveDataFile(path("v.dat")));
    texts();
    ASSERT_TRUE(exportExchangeFile(path("v.dat"), path("v.csv"), &error)) << error;
    QByteArray csv;
    ASSERT_EQ(platform::readRegularFile(path("v.csv"), 1 << 24, &csv), platform::FileRead::Ok);
    ASSERT_TRUE(csv.startsWith("\xFF\xFE"));
    QString text(reinterpret_cast<const QChar*>(csv.constData() + 2), (csv.size() - 2) / 2);
    const QString name = RecordNameText(vr615->m_channels[0].Name, 16);
    const qsizetype at = text.indexOf(u'\t' + name + u'\t');
    ASSERT_GE(at, 0);
    text.replace(at + 1, name.size(), QStringLiteral("Том"));
    const QByteArray tie = text.toUtf8();
    ASSERT_EQ(olvy::weighEightBit(tie.constData(), tie.size(), olvy::EightBitSource::Table).verdict,
              olvy::EightBitVerdict::Either);
    QFile tied(path("tie.csv"));
    ASSERT_TRUE(tied.open(QIODevice::WriteOnly) && tied.write(tie) == tie.size());
    tied.close();
    notice.clear();
    texts();
    ASSERT_TRUE(importExchangeFile(path("v.dat"), path("tie.csv"), path("w.dat"), &error, &notice)) << error;
    const QString said = QString::fromStdString(notice);
    EXPECT_TRUE(said.contains(path("tie.csv")) &&
                said.contains(olvy::gbkToUnicode(QStringLiteral("Том").toUtf8())) &&
                said.contains(QStringLiteral("Том")))
        << notice;
}

// Names typed in UTF-8 that GBK reads too (Korean, flags, an emoji with its selector, a plate, a
// word beginning with an accented letter) are imported by datfile as typed, without a note; the
// handheld's JSON texts likewise.
TEST(DatfileExchange, TypedUtf8IsImportedAsTyped)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const QString startDir = g_strStartDir;
    const auto restore = qScopeGuard([&] { g_strStartDir = startDir; });
    const auto texts = [] { g_strStartDir = TestResDir(); };
    const QStringList typed = {QStringLiteral("건우"),         QStringLiteral("Team 🇻🇺"),
                               QStringLiteral("⚠️ Alarm"), QStringLiteral("消防 🇨🇾"),
                               QStringLiteral("云Q·17059"),    QStringLiteral("écoutais")};
    auto vr615 = DefaultImage(QStringLiteral("VR615"), 0x04);
    FillAllChannels(*vr615);
    MarkReferencedRecordsUsed(*vr615);
    GiveOwnNames(*vr615);
    ASSERT_TRUE(vr615->LoadDataBytes(SavedBytes(*vr615)));
    ASSERT_TRUE(vr615->SaveDataFile(path("v.dat")));
    std::string error, notice;
    texts();
    ASSERT_TRUE(exportExchangeFile(path("v.dat"), path("v.csv"), &error)) << error;
    QByteArray csv;
    ASSERT_EQ(platform::readRegularFile(path("v.csv"), 1 << 24, &csv), platform::FileRead::Ok);
    QString text(reinterpret_cast<const QChar*>(csv.constData() + 2), (csv.size() - 2) / 2);
    for (int i = 0; i < typed.size(); ++i) {
        const QString name = RecordNameText(vr615->m_channels[i].Name, 16);
        const qsizetype at = text.indexOf(u'\t' + name + u'\t');
        ASSERT_GE(at, 0) << name.toStdString();
        text.replace(at + 1, name.size(), typed[i]);
    }
    const QByteArray utf8 = text.toUtf8();
    qsizetype bad = -1;
    olvy::gbkToUnicode(utf8.constData(), utf8.size(), &bad);
    ASSERT_LT(bad, 0); // GBK reads the file too: the rule decides
    QFile file(path("utf8.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(utf8) == utf8.size());
    file.close();
    texts();
    ASSERT_TRUE(importExchangeFile(path("v.dat"), path("utf8.csv"), path("w.dat"), &error, &notice)) << error;
    EXPECT_EQ(notice, "");
    auto read = DefaultImage(QStringLiteral("VR615"), 0x04);
    ASSERT_TRUE(read->LoadDataFile(path("w.dat")));
    for (int i = 0; i < typed.size(); ++i)
        EXPECT_EQ(RecordNameText(read->m_channels[i].Name, 16), typed[i]);

    // The handheld's JSON, whose own form is GBK.
    auto image = DefaultImage(QStringLiteral("QM48"), 0x12);
    image->m_pocDevice.Account = QStringLiteral("dispatch");
    ASSERT_TRUE(image->SaveDataFileWithJson(path("a.dat")).saved);
    ASSERT_TRUE(convertFile(path("a.dat"), path("a.json"), {}, &error, &notice)) << error;
    QByteArray json;
    ASSERT_EQ(platform::readRegularFile(path("a.json"), 1 << 24, &json), platform::FileRead::Ok);
    for (const QString& account : typed) {
        SCOPED_TRACE(account.toStdString());
        QByteArray edited = json;
        edited.replace("\"Account\" : \"dispatch\"", QByteArray("\"Account\" : \"" + account.toUtf8() + '"'));
        QFile out(path("t.json"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(edited) == edited.size());
        out.close();
        notice.clear();
        texts();
        ASSERT_TRUE(convertFile(path("t.json"), path("out.dat"), ConvertOptions{path("a.dat"), {}, -1, false},
                                &error, &notice))
            << error;
        EXPECT_EQ(notice, "");
        auto out2 = DefaultImage(QStringLiteral("QM48"), 0x12);
        ASSERT_TRUE(out2->LoadDataFileWithJson(path("out.dat"), false));
        EXPECT_EQ(out2->m_pocDevice.Account, account);
    }
}

// Saves by an ordinary user in a folder shared by a group (set-group-ID, group-writable): a member's
// save over another member's file, and over a file of their own of a group they are not in, keeps
// the file's owner, group and mode (the file is written in place, the new file could not be given
// them), the data file and the document beside it alike. A file of the group only its owner may
// write is refused, as before.
TEST(DatfileConvert, AGroupMembersSaveInASharedFolderKeepsOwnerGroupAndMode)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "needs root and setpriv to be an ordinary user";
    constexpr uid_t kTeam = 64100, kUserA = 64101, kUserB = 64102, kOtherGroup = 64103;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Others may pass through the test's own folder to the shared one.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString team = dir.filePath(QStringLiteral("team"));
    ASSERT_TRUE(QDir().mkdir(team));
    const QByteArray teamName = QFile::encodeName(team);
    ASSERT_EQ(::chown(teamName.constData(), kUserA, kTeam), 0);
    ASSERT_EQ(::chmod(teamName.constData(), 02775), 0);
    const auto path = [&](const char* name) -> QString {
        return team + QLatin1Char('/') + QLatin1String(name);
    };
    const auto give = [&](const char* name, uid_t uid, gid_t gid, mode_t mode) {
        const QByteArray file = QFile::encodeName(path(name));
        ASSERT_EQ(::chown(file.constData(), uid, gid), 0);
        ASSERT_EQ(::chmod(file.constData(), mode), 0);
    };
    const auto ownerOf = [&](const char* name) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path(name)).constData(), &info) == 0
                   ? QStringLiteral("%1:%2 %3")
                         .arg(info.st_uid)
                         .arg(info.st_gid)
                         .arg(info.st_mode & 07777, 0, 8)
                   : QStringLiteral("missing");
    };
    const auto bytesOf = [&](const char* name) {
        QByteArray bytes;
        platform::readRegularFile(path(name), 1 << 24, &bytes);
        return bytes;
    };
    // User B's own file with the network settings B saves.
    auto image = DefaultImage(QStringLiteral("QM48"), 0x12);
    image->m_pocDevice.Account = QStringLiteral("user-b");
    ASSERT_TRUE(image->SaveDataFileWithJson(path("b.dat")).saved);
    give("b.dat", kUserB, kTeam, 0664);
    give("b.dat.json", kUserB, kTeam, 0664);
    const QByteArray saved = bytesOf("b.dat");
    const struct {
        const char* what;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        const char* refusal; // empty: saved
    } cases[] = {
        {"another member's file", kUserA, kTeam, 0664, ""},
        {"another member's file, the group may read it only", kUserA, kTeam, 0644, "the file is read-only"},
        {"the user's own file of a group not theirs", kUserB, kOtherGroup, 0640, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image->m_pocDevice.Account = QStringLiteral("old");
        ASSERT_TRUE(image->SaveDataFileWithJson(path("a.dat")).saved);
        const QByteArray before = bytesOf("a.dat");
        const QByteArray jsonBefore = bytesOf("a.dat.json");
        give("a.dat", c.uid, c.gid, c.mode);
        give("a.dat.json", c.uid, c.gid, c.mode);
        QProcess tool;
        tool.setWorkingDirectory(team);
        tool.start(setpriv,
                   {QStringLiteral("--reuid=%1").arg(kUserB), QStringLiteral("--regid=%1").arg(kUserB),
                    QStringLiteral("--groups=%1").arg(kTeam), QStringLiteral("--"), TestTool("datfile"),
                    QStringLiteral("convert"), path("b.dat"), path("a.dat")});
        ASSERT_TRUE(tool.waitForFinished(kChildStateMs));
        const QString err = QString::fromLocal8Bit(tool.readAllStandardError());
        if (*c.refusal) {
            EXPECT_EQ(tool.exitCode(), 1) << err.toStdString();
            EXPECT_TRUE(err.contains(QLatin1String(c.refusal))) << err.toStdString();
            EXPECT_EQ(bytesOf("a.dat"), before);
            EXPECT_EQ(bytesOf("a.dat.json"), jsonBefore);
        } else {
            EXPECT_EQ(tool.exitCode(), 0) << err.toStdString();
            EXPECT_EQ(bytesOf("a.dat"), saved);
            EXPECT_TRUE(bytesOf("a.dat.json").contains("\"Account\" : \"user-b\""));
        }
        const QString kept = QStringLiteral("%1:%2 %3").arg(c.uid).arg(c.gid).arg(c.mode, 0, 8);
        EXPECT_EQ(ownerOf("a.dat"), kept);
        EXPECT_EQ(ownerOf("a.dat.json"), kept);
        EXPECT_EQ(QDir(team).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
                  "a.dat a.dat.json b.dat b.dat.json");
        ASSERT_TRUE(QFile::remove(path("a.dat")) && QFile::remove(path("a.dat.json")));
    }
}

// The usage names every option a message asks for, and no menu the radio models do not have.
TEST(DatfileTool, UsageListsEveryOption)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--help")},
                                         QStringList{QStringLiteral("read"), QStringLiteral("x")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ToolResult tool = RunTestTool("datfile", arguments);
        EXPECT_EQ(tool.exitCode, 2);
        for (const char* option : {"--password PW", "--start-dir DIR", "--yes", "--base FILE", "--marker"})
            EXPECT_TRUE(tool.err.contains(QLatin1String(option))) << option << "\n" << tool.err.toStdString();
        EXPECT_FALSE(tool.err.contains(QLatin1String("File >"))) << tool.err.toStdString();
    }
}

// The defaults of a model and sub-type are those of the state the program takes for them: a
// sub-type whose signalling set the model does not run is written as the one it takes, and said.
TEST(DatfileTool, DefaultsTakeTheStateTheProgramTakesSayingWhereItDiffers)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("d.dat"));
    const struct {
        const char* model;
        const char* subType;
        int written;
    } cases[] = {{"QJ205F", "2", 4}, {"QJ205F", "18", 20}, {"QJ205F", "4", 4}, {"VR615", "2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.subType);
        const ToolResult tool = RunTestTool("datfile", {QStringLiteral("defaults"), QStringLiteral("--model"),
                                                        QLatin1String(c.model), QStringLiteral("--subtype"),
                                                        QLatin1String(c.subType), out});
        EXPECT_EQ(tool.exitCode, 0) << tool.err.toStdString();
        EXPECT_EQ(tool.err.contains(QStringLiteral("takes the sub-type %1,").arg(c.written)),
                  c.written != QByteArray(c.subType).toInt())
            << tool.err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(uint8_t(file.readAll()[IDENT_DATA + 37]), c.written);
    }
}

// A sub-type is a whole number from 0 to 255, read whole: defaults and convert refuse anything
// else by name, and write nothing, rather than taking the digits it starts with.
TEST(DatfileTool, ASubTypeThatIsNoWholeNumberIsRefused)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("d.dat"));
    const QString tpl = dir.filePath(QStringLiteral("t.tat"));
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    ASSERT_TRUE(image->SaveTemplateFile(tpl));
    for (const char* typed : {"abc", "", "4x", "1e3", "-1", "256", "0x", "0x1g", "0x100", " 4"}) {
        SCOPED_TRACE(std::string("--subtype \"") + typed + "\"");
        const QStringList commands[] = {
            {QStringLiteral("defaults"), QStringLiteral("--model"), QStringLiteral("VR615"),
             QStringLiteral("--subtype"), QLatin1String(typed), out},
            {QStringLiteral("convert"), tpl, out, QStringLiteral("--model"), QStringLiteral("VR615"),
             QStringLiteral("--subtype"), QLatin1String(typed)}};
        for (const QStringList& arguments : commands) {
            const ToolResult tool = RunTestTool("datfile", arguments);
            EXPECT_NE(tool.exitCode, 0) << arguments.first().toStdString();
            EXPECT_TRUE(
                tool.err.contains(QStringLiteral("--subtype takes a whole number from 0 to 255 (decimal, or "
                                                 "hexadecimal after 0x), not \"%1\"")
                                      .arg(QLatin1String(typed))))
                << tool.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
    }
    // A whole number, leading zeros and all, is the sub-type; so is one in hexadecimal.
    for (const char* typed : {"004", "0x14"}) {
        const ToolResult tool = RunTestTool("datfile", {QStringLiteral("defaults"), QStringLiteral("--model"),
                                                        QStringLiteral("VR615"), QStringLiteral("--subtype"),
                                                        QLatin1String(typed), out});
        EXPECT_EQ(tool.exitCode, 0) << tool.err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(uint8_t(file.readAll()[IDENT_DATA + 37]), typed[1] == 'x' ? 0x14 : 4) << typed;
    }
}

// The two digital flags the general settings keep a copy of (bit 2 of /3/1 byte 24, bit 0 of byte
// 26): a file saved after a paste reopens with the pasted flags, and saves as it was saved.
TEST(TemplateFile, APastedImageReopensAsPasted)
{
    for (uint8_t flags : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(3)}) {
        SCOPED_TRACE(int(flags));
        auto source = DefaultImage(QStringLiteral("VR615"), 0x04);
        source->m_signalDigital.F3 = flags & 1;
        source->m_signalDigital.F8 = flags >> 1;
        const QByteArray tpl = TemplateBytes(*source);
        auto target = DefaultImage(QStringLiteral("VR615"), 0x04);
        target->m_signalDigital.F3 = !(flags & 1);
        target->m_signalDigital.F8 = !(flags >> 1);
        ASSERT_EQ(target->LoadTemplateBytes(tpl), Status::Loaded);
        const QByteArray saved = SavedBytes(*target);
        auto reopened = std::make_unique<CMachineData>();
        ASSERT_TRUE(reopened->LoadDataBytes(saved));
        EXPECT_EQ(reopened->m_signalDigital.F3, flags & 1);
        EXPECT_EQ(reopened->m_signalDigital.F8, flags >> 1);
        EXPECT_EQ(SavedBytes(*reopened), saved);
    }
}

// The exchange file from the command line: an unchanged export imports into a byte-identical data
// file; a file cut short is refused with where it went wrong, and nothing is written.
TEST(DatfileExchange, ExportThenImportSavesTheSameFile)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    FillAllChannels(*image);
    FillFullDmrImage(*image);
    MarkReferencedRecordsUsed(*image);
    GiveOwnNames(*image);
    ChannelTable lists(*image);
    for (const uint8_t list :
         {CHANNEL_LIST_DIGITAL, CHANNEL_LIST_ANALOG, CHANNEL_LIST_DUAL, CHANNEL_LIST_TRUNK})
        lists.Renumber(list);
    // The file as the program saves it once opened.
    ASSERT_TRUE(image->LoadDataBytes(SavedBytes(*image)));
    ASSERT_TRUE(image->SaveDataFile(path("a.dat")));
    const QString startDir = std::exchange(g_strStartDir, TestResDir());
    const auto restore = qScopeGuard([&] { g_strStartDir = startDir; });
    std::string error, notice;
    ASSERT_TRUE(exportExchangeFile(path("a.dat"), path("a.csv"), &error)) << error;
    ASSERT_TRUE(importExchangeFile(path("a.dat"), path("a.csv"), path("b.dat"), &error, &notice)) << error;
    EXPECT_EQ(notice, "");
    QByteArray a, b, csv;
    ASSERT_EQ(platform::readRegularFile(path("a.dat"), 1 << 24, &a), platform::FileRead::Ok);
    ASSERT_EQ(platform::readRegularFile(path("b.dat"), 1 << 24, &b), platform::FileRead::Ok);
    EXPECT_TRUE(a == b);

    ASSERT_EQ(platform::readRegularFile(path("a.csv"), 1 << 24, &csv), platform::FileRead::Ok);
    QFile cut(path("cut.csv"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(csv.left(csv.size() * 9 / 10 & ~1));
    cut.close();
    EXPECT_FALSE(importExchangeFile(path("a.dat"), path("cut.csv"), path("c.dat"), &error));
    EXPECT_NE(error.find("line "), std::string::npos) << error;
    EXPECT_FALSE(QFileInfo::exists(path("c.dat")));

    // Two channels of one name are refused naming both their lines and the name.
    ASSERT_TRUE(csv.startsWith("\xFF\xFE"));
    QStringList lines = QString(reinterpret_cast<const QChar*>(csv.constData() + 2), (csv.size() - 2) / 2)
                            .split(QStringLiteral("\r\n"));
    const QString first = RecordNameText(image->m_channels[0].Name, 16);
    const QString second = RecordNameText(image->m_channels[1].Name, 16);
    QList<int> named;
    for (int i = 0; i < lines.size(); ++i) {
        QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (QString& cell : cells)
            if (cell == first || cell == second) {
                cell = first;
                named << i + 1;
            }
        lines[i] = cells.join(QLatin1Char('\t'));
    }
    ASSERT_EQ(named.size(), 2) << "each name on a line of its own";
    const QString twice = lines.join(QStringLiteral("\r\n"));
    QFile twin(path("twin.csv"));
    ASSERT_TRUE(twin.open(QIODevice::WriteOnly));
    twin.write(QByteArray("\xFF\xFE", 2) +
               QByteArray(reinterpret_cast<const char*>(twice.utf16()), twice.size() * 2));
    twin.close();
    EXPECT_FALSE(importExchangeFile(path("a.dat"), path("twin.csv"), path("c.dat"), &error));
    EXPECT_NE(error.find(QStringLiteral("(lines %1 and %2, the name \"%3\")")
                             .arg(named[0])
                             .arg(named[1])
                             .arg(first)
                             .toStdString()),
              std::string::npos)
        << error;
    EXPECT_FALSE(QFileInfo::exists(path("c.dat")));
}

// Titles and headings are language texts: without them the file would be no exchange file, so
// the tool refuses to write it; run from anywhere, it finds the shipped texts of its source tree.
TEST(DatfileExchange, ExportNeedsTheLanguageTexts)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(DefaultImage(QStringLiteral("VR615"), 0x04)->SaveDataFile(path("a.dat")));
    const QString startDir = std::exchange(g_strStartDir, dir.path());
    const auto restore = qScopeGuard([&] { g_strStartDir = startDir; });
    std::string error;
    EXPECT_FALSE(exportExchangeFile(path("a.dat"), path("a.csv"), &error));
    EXPECT_NE(error.find("language"), std::string::npos) << error;
    EXPECT_FALSE(QFileInfo::exists(path("a.csv")));

    // A copy of the tool in a build tree of another shape, run in a folder without texts.
    ASSERT_TRUE(QDir().mkpath(path("build/bin")) && QDir().mkpath(path("work")));
    QFile cache(path("build/CMakeCache.txt"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("CMAKE_HOME_DIRECTORY:INTERNAL=" + QFile::encodeName(TestSourceDir()) + "\n");
    cache.close();
    ASSERT_TRUE(QFile::copy(TestTool("datfile"), path("build/bin/datfile")));
    QProcess tool;
    tool.setWorkingDirectory(path("work"));
    tool.start(path("build/bin/datfile"), {QStringLiteral("export"), path("a.dat"), path("a.csv")});
    ASSERT_TRUE(tool.waitForFinished(kChildStateMs));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    CsvTable table;
    ASSERT_TRUE(table.Load(path("a.csv"), 1 << 24));
    EXPECT_EQ(table.GetCell(1, 1), QStringLiteral("Model"));
}

// A data file the program's File > Open refuses is refused by every command before it is loaded,
// saying why, and nothing is written.
TEST(DatfileExchange, AFileOfAnUnknownOrDamagedModelIsRefusedSayingWhy)
{
    QTemporaryDir dir;
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    ASSERT_TRUE(image->SaveDataFile(path("a.dat")));
    ASSERT_TRUE(image->SaveTemplateFile(path("a.tat")));
    const QString startDir = std::exchange(g_strStartDir, TestResDir());
    const auto restore = qScopeGuard([&] { g_strStartDir = startDir; });
    std::string error;
    ASSERT_TRUE(exportExchangeFile(path("a.dat"), path("a.csv"), &error)) << error;
    QByteArray good;
    ASSERT_EQ(platform::readRegularFile(path("a.dat"), 1 << 24, &good), platform::FileRead::Ok);
    // The identity block's data, and the model name in it, start at byte 52.
    ASSERT_EQ(good.mid(52, 10), QByteArray("V\0R\0006\0001\0005\0", 10));
    QByteArray flipped = good, zeroed = good;
    flipped[52] = char(flipped[52] ^ 0x01);
    zeroed.replace(52, 32, QByteArray(32, '\0'));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;  // the tool's
        const char* message; // the program's, which `datfile write` prints
    } const cases[] = {
        {"one flipped bit", flipped, "does not know (\"WR615\")",
         "The data file is of a model this program does not know."},
        {"a zeroed model", zeroed, "does not know (\"\")",
         "The data file is of a model this program does not know."},
        {"24 zero bytes", QByteArray(24, '\0'), "is not a data file",
         "The file is not a data file of this program, or it is damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile bad(path("bad.dat"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    bad.write(c.bytes) == c.bytes.size());
        bad.close();
        const auto refused = [&](bool ok, const char* out) {
            EXPECT_FALSE(ok) << out;
            EXPECT_NE(error.find(path("bad.dat").toStdString() + " "), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_FALSE(QFileInfo::exists(path(out))) << out;
        };
        refused(exportExchangeFile(path("bad.dat"), path("out.csv"), &error), "out.csv");
        refused(importExchangeFile(path("bad.dat"), path("a.csv"), path("out.dat"), &error), "out.dat");
        refused(convertFile(path("bad.dat"), path("out.json"), {}, &error), "out.json");
        refused(convertFile(path("a.tat"), path("out.dat"), ConvertOptions{path("bad.dat"), {}, -1, false},
                            &error),
                "out.dat");
        const ToolResult write =
            RunTestTool("datfile", {QStringLiteral("write"), QStringLiteral("unix:") + path("radio"),
                                    path("bad.dat"), QStringLiteral("--start-dir"), TestResDir()});
        EXPECT_EQ(write.exitCode, 1);
        EXPECT_TRUE(write.err.contains(QLatin1String(c.message))) << write.err.toStdString();
    }
}
