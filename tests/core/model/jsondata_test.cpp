// The JSON data file of the Android-based model: the document as written, and reading it back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <json/json.h>

#include "core/base/codepage.h"
#include "core/base/eightbittext.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/jsonreading.h"
#include "gui/loglines.h"
#include "modeltestutil.h"
#include "testpaths.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the JSON document of the QM48 model in both directions: its exact form, what reading
// leaves in an image, and how it travels beside a data file. Most tests start from FilledImage,
// take its document as text, change it through Parse and Write or byte by byte, and read it back
// into an image that differs from the expected result. Later tests work on real files and expect a
// refused save or load to leave the old file or the old records in place. Tables of cases run in
// order, and some rely on what the case before left on disk.
Json::Value Parse(const std::string& text)
{
    Json::Value root;
    std::string errors;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

// The layout is the JSON library's own, not the program's styled form. The result is therefore
// only fed to a reader and never compared as text.
std::string Write(const Json::Value& root)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, root);
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too. The file is closed when the object goes out of scope,
    // before the caller hands the path to the code under test.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened apart from an empty one, and shows up in the
    // message of a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A QM48 image with every carried block away from its defaults.
std::unique_ptr<CMachineData> FilledImage(uint8_t subType)
{
    // Values away from the defaults are what make the later checks mean something: a setting lost
    // on the way would fall back to its default and be noticed. Account, BusinessIP and
    // BusinessPort stay at their defaults, and several tests build on that.
    auto image = DefaultImage(QStringLiteral("QM48"), subType);
    CMachineData& m = *image;
    m.m_pocDevice.IMEI_1 = QStringLiteral("860000000000001");
    m.m_pocDevice.LogIP = 0x0A000001;
    m.m_pocDevice.RemovePort = 65535;
    m.m_pocDevice.Password = QStringLiteral("pa\u00DFwort");
    m.m_alert.VolOffset = 7;
    m.m_generalSettings.Misc.NoServiceToneInterval = 3600;
    m.m_generalSettings.Vox.VoxGainLevel = 9;
    m.m_generalSettings.Gps.bGpsRegainPosReport = 1;
    m.m_generalSettings.Gps.MiniReportInterval = 600;
    setName(m.m_generalSettings.Password.PasRW, u"4321");
    m.m_keyFunc.DesignSk2Chan = 1024;
    m.m_callKeys.TextMsg[5] = 0xFFFF;
    m.m_callKeys.CallList[2] = 512;
    m.m_manDown.bStatic = 1;
    m.m_radioIdent.LcdLanguage = 1;
    m.m_signalDigital.GPSMode = 4;
    // 0xFF marks a record as free. Records 0 and 2 are then taken with the numbers 1 and 3, which
    // leaves a gap at record 1: the document lists two texts, and reading it packs them into
    // records 0 and 1.
    std::fill(std::begin(m.m_quickTextNumbers), std::end(m.m_quickTextNumbers), uint8_t(0xFF));
    for (int i : {0, 2}) {
        m.m_quickTextNumbers[i] = uint8_t(i + 1);
        setName(m.m_quickTexts[i].text, i == 0 ? u"Come in" : u"\u4F60\u597D");
    }
    m.m_dmrStatusNumbers[0] = 7;
    // This code appears in the document as StatusNumber 65535, the top of its 16-bit field.
    m.m_dmrStatusCodes[0] = 0xFFFF;
    setName(m.m_dmrStatusMsgs[0].text, u"Busy");
    m.m_pdtStatusMsgs[0].number = 3;
    m.m_pdtStatusMsgs[0].code = 200;
    setName(m.m_pdtStatusMsgs[0].text, u"On site");
    return image;
}

// An inode flag (chattr +i or +a) on a file or folder while it lives, where the file system keeps
// it; setting it takes root.
class InodeFlag {
public:
    InodeFlag(const QString& path, int flag) : m_path(QFile::encodeName(path)), m_flag(flag)
    {
        // The result is kept so that the destructor takes away only a flag this object managed to
        // set. The members m_path and m_flag are declared before m_ok and are ready when set runs.
        m_ok = set(true);
    }
    // The flag has to go before the temporary folder is cleaned up, as an immutable file can't be
    // deleted even by root. Objects of this class are therefore declared after the QTemporaryDir
    // they work in.
    ~InodeFlag()
    {
        if (m_ok)
            (void)set(false);
    }
    // A copy would clear the flag when it ends, while the first object still relies on it.
    InodeFlag(const InodeFlag&) = delete;
    InodeFlag& operator=(const InodeFlag&) = delete;
    bool ok() const { return m_ok; }

private:
    bool set(bool on)
    {
        // Reading access is enough for these requests and also works on a folder, or on an
        // immutable file that refuses to be opened for writing. O_NONBLOCK keeps the open from
        // waiting if the path is a named pipe.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            // The current flags are read first and just the one bit is changed, so whatever else
            // the file system keeps there survives. With 0x80000 present, setting 0x10 writes
            // 0x80010 and clearing it writes 0x80000 again.
            flags = on ? flags | m_flag : flags & ~m_flag;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    int m_flag;
    bool m_ok = false;
};

} // namespace

TEST(JsonDataFile, TheDefaultsAsWritten)
{
    auto image = DefaultImage(QStringLiteral("QM48"), 0x12);
    const std::string text = image->JsonDataText();
    const Json::Value root = Parse(text);
    EXPECT_EQ(root["Poc"]["BusinessPort"], "2301");
    EXPECT_EQ(root["Poc"]["BusinessIP"], "-1062731420");
    EXPECT_EQ(root["DeviceInfo"]["IMEI_1"], "1111111111111111");
    // The JSON type counts here as well as the value: switches are real booleans and call list
    // entries are integers, while ports and addresses are texts.
    EXPECT_TRUE(root["Tone"]["bCloseAllTone"].isBool());
    EXPECT_TRUE(root["Callkey"]["CallList6"].isIntegral());
    EXPECT_FALSE(root["GPS"].isMember("DestinationID"));
    // Styled: members in byte order of their names, three spaces a level, CR LF line ends.
    EXPECT_LT(text.find("\"Button\""), text.find("\"Callkey\""));
    EXPECT_LT(text.find("\"Callkey\""), text.find("\"DeviceInfo\""));
    EXPECT_LT(text.find("\"GPS\""), text.find("\"KeypadAutoLock\""));
    // This pins the opening brace, the first group and its first key together, so a changed
    // indent, line end or spacing around the colon fails even though the document would still
    // parse.
    EXPECT_NE(text.find("{\r\n   \"Button\" : {\r\n      \"ACCP1Long\""), std::string::npos);
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_EQ(text[i - 1], '\r') << "line end at " << i;
}

TEST(JsonDataFile, AnIndependentReaderParsesItAndItRoundTrips)
{
    auto image = FilledImage(0x12);
    QTemporaryDir dir;
    ASSERT_TRUE(image->WriteJsonDataFile(dir.path()));
    const QString path = dir.filePath(QString::fromLatin1(JSON_DATA_FILE_NAME));
    // The outside check is left out where no python3 is installed; the round trip below runs
    // regardless.
    if (const QString python = QStandardPaths::findExecutable(QStringLiteral("python3")); !python.isEmpty()) {
        QProcess tool;
        tool.start(python, {QStringLiteral("-m"), QStringLiteral("json.tool"), path});
        ASSERT_TRUE(tool.waitForFinished(kChildStateMs));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // The default BusinessIP, which FilledImage leaves alone, has to come through the foreign
        // parser as the same text.
        EXPECT_TRUE(tool.readAllStandardOutput().contains("\"-1062731420\""));
    }

    // The reading image starts from defaults, so each filled value compared below can only have
    // come through the document.
    auto other = DefaultImage(QStringLiteral("QM48"), 0x12);
    ASSERT_TRUE(other->ReadJsonDataFile(dir.path()));
    EXPECT_EQ(other->JsonDataText(), image->JsonDataText());
    EXPECT_EQ(other->m_pocDevice, image->m_pocDevice);
    EXPECT_EQ(other->m_callKeys, image->m_callKeys);
    EXPECT_EQ(other->m_keyFunc, image->m_keyFunc);
    EXPECT_EQ(std::u16string(other->m_generalSettings.Password.PasRW),
              std::u16string(image->m_generalSettings.Password.PasRW));
    // The index differs on purpose: the text from record 2 is the second element of the array and
    // lands in record 1.
    EXPECT_EQ(std::u16string(other->m_quickTexts[1].text), std::u16string(image->m_quickTexts[2].text));
    EXPECT_EQ(std::u16string(other->m_pdtStatusMsgs[0].text), std::u16string(image->m_pdtStatusMsgs[0].text));
    EXPECT_EQ(g_byLcdLanguage, 1);
    // A folder that doesn't exist makes the read report failure.
    EXPECT_FALSE(other->ReadJsonDataFile(dir.filePath(QStringLiteral("elsewhere"))));
}

// Documents changed from the defaults' one, and what reading each leaves in the image.
TEST(JsonDataFile, ReadsEachEdgeOfTheDocument)
{
    // Each case edits the parsed document of a filled image and then compares what was read with a
    // copy taken before. The cases are plain function pointers, so their lambdas can't capture
    // anything and have to get all they need through the parameters.
    const struct {
        const char* what;
        uint8_t subType;
        void (*edit)(Json::Value& root);
        void (*check)(const CMachineData& read, const CMachineData& before);
    } cases[] = {
        {"an address of -1, as the program writes 255.255.255.255", 0x12,
         [](Json::Value& r) { r["Poc"]["LogIP"] = "-1"; },
         [](const CMachineData& m, const CMachineData&) { EXPECT_EQ(m.m_pocDevice.LogIP, 4294967295u); }},
        {"a VOX gain level of 5", 0x12, [](Json::Value& r) { r["Vox"]["VoxGainLevel"] = 5; },
         [](const CMachineData& m, const CMachineData&) {
             EXPECT_EQ(m.m_generalSettings.Vox.VoxGainLevel, 5);
         }},
        {"a password of 20 characters", 0x12,
         [](Json::Value& r) { r["Password"]["PasRadio"] = "12345678901234567890"; },
         [](const CMachineData& m, const CMachineData&) {
             // The field takes eight characters: the longer password is cut to its first eight and
             // the document is still accepted.
             EXPECT_EQ(std::u16string(m.m_generalSettings.Password.PasRadio), u"12345678");
         }},
        {"no GPS group: the GPS settings stay", 0x12, [](Json::Value& r) { r.removeMember("GPS"); },
         [](const CMachineData& m, const CMachineData& before) {
             // FilledImage has set a report interval of 600 and the regain switch, so falling back
             // to defaults instead of keeping the settings would fail here.
             EXPECT_EQ(m.m_generalSettings.Gps, before.m_generalSettings.Gps);
         }},
        {"keys of another type: the settings stay", 0x12,
         [](Json::Value& r) {
             // These three are a text for a number, a negative number, and an array where a group
             // belongs. For such settings a value of the wrong kind is passed over and the read
             // goes on, unlike a bad port, which refuses the whole document.
             r["Vox"]["VoxKeepTime"] = "ten";
             r["Mic"]["Agc"] = -1;
             r["Time"] = Json::Value(Json::arrayValue);
         },
         [](const CMachineData& m, const CMachineData& before) {
             EXPECT_EQ(m.m_generalSettings.Vox.VoxKeepTime, before.m_generalSettings.Vox.VoxKeepTime);
             EXPECT_EQ(m.m_generalSettings.Misc.Agc, before.m_generalSettings.Misc.Agc);
             EXPECT_EQ(m.m_generalSettings.Time, before.m_generalSettings.Time);
         }},
        {"booleans as numbers and texts", 0x12,
         [](Json::Value& r) {
             // The 7 is stored as 1, so the field holds a plain flag rather than the number given.
             r["Vibrate"]["bVibrate"] = 7;
             r["Vibrate"]["bCallAlert"] = "";
         },
         [](const CMachineData& m, const CMachineData&) {
             EXPECT_EQ(m.m_generalSettings.Vibrate.bVibrate, 1);
             EXPECT_EQ(m.m_generalSettings.Vibrate.bCallAlert, 0);
         }},
        {"twelve quick texts", 0x12,
         [](Json::Value& r) {
             Json::Value list(Json::arrayValue);
             for (int i = 1; i <= 12; ++i) {
                 Json::Value item;
                 item["QuickTextMsgIndex"] = i;
                 item["QuickTextMsg"] = "Text " + std::to_string(i);
                 list.append(item);
             }
             r["QuickTextMsg"] = list;
         },
         [](const CMachineData& m, const CMachineData&) {
             // Elements fill the records in order and keep their numbers, so record 0 has number 1
             // and record 9 holds the tenth element, "Text 10".
             for (int i = 0; i < MAX_QUICK_TEXTS; ++i)
                 EXPECT_EQ(m.m_quickTextNumbers[i], i + 1);
             EXPECT_EQ(std::u16string(m.m_quickTexts[9].text), u"Text 10");
         }},
        {"sub-type 16 ignores the PDT status messages", 0x10,
         [](Json::Value& r) {
             Json::Value item;
             item["PdtStatusMsgIndex"] = 5;
             item["MsgCode"] = 9;
             item["PdtStatusMsg"] = "X";
             // The document of this sub-type has no such array, and append on the null value that
             // the lookup creates turns it into one.
             r["PdtStatusMsg"].append(item);
         },
         [](const CMachineData& m, const CMachineData& before) {
             EXPECT_EQ(m.m_pdtStatusMsgs[0], before.m_pdtStatusMsgs[0]);
         }},
        {"sub-type 17 reads them", 0x11,
         [](Json::Value& r) {
             Json::Value item;
             item["PdtStatusMsgIndex"] = 5;
             item["MsgCode"] = 9;
             item["PdtStatusMsg"] = "X";
             // For this sub-type the document already lists the message from FilledImage. The
             // array is emptied first so that the new element comes first and is read into record
             // 0.
             r["PdtStatusMsg"] = Json::Value(Json::arrayValue);
             r["PdtStatusMsg"].append(item);
         },
         [](const CMachineData& m, const CMachineData&) {
             EXPECT_EQ(m.m_pdtStatusMsgs[0].number, 5);
             EXPECT_EQ(m.m_pdtStatusMsgs[0].code, 9);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = FilledImage(c.subType);
        Json::Value root = Parse(image->JsonDataText());
        c.edit(root);
        // The copy must be taken before the read. The edit above touched only the parsed document,
        // so the image is still as it was filled.
        const auto before = CopyOf(*image);
        ASSERT_TRUE(image->ReadJsonDataText(Write(root)));
        c.check(*image, *before);
    }
}

// Quick texts whose numbers repeat (given twice, or lacking where the record keeps a number) are
// numbered by their record, as the page numbers them, so that the image saves and opens again;
// numbers given once each stay as they are.
TEST(JsonDataFile, QuickTextsWhoseNumbersRepeatAreNumberedByRecord)
{
    const auto item = [](const Json::Value& number, const char* text) {
        Json::Value v;
        // A null number leaves the key out altogether, which is the case to test; writing a JSON
        // null under the key would be another document.
        if (!number.isNull())
            v["QuickTextMsgIndex"] = number;
        v["QuickTextMsg"] = text;
        return v;
    };
    // A number that occurs twice makes the records take index plus 1: 5 and 5 become 1 and 2. In
    // the third case the first element has no number and its record keeps 1, which clashes with
    // the 1 of the second element, so the result is again 1 and 2. The numbers 3 and 1 don't clash
    // and stay.
    const struct {
        const char* what;
        std::vector<Json::Value> items;
        std::vector<int> numbers; // of the records, in order
    } cases[] = {
        {"one number twice", {item(5, "A"), item(5, "B")}, {1, 2}},
        {"the highest number twice", {item(10, "A"), item(10, "B")}, {1, 2}},
        {"no number before a numbered text", {item(Json::Value(), "A"), item(1, "B")}, {1, 2}},
        {"numbers given once", {item(3, "A"), item(1, "B")}, {3, 1}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = FilledImage(0x10);
        // The record the element without a number fills keeps its number 1.
        image->m_quickTextNumbers[0] = 1;
        Json::Value root = Parse(image->JsonDataText());
        // Replacing the array drops the two texts of the filled image, so only the case's own
        // elements are read.
        root["QuickTextMsg"] = Json::Value(Json::arrayValue);
        for (const Json::Value& v : c.items)
            root["QuickTextMsg"].append(v);
        ASSERT_TRUE(image->ReadJsonDataText(Write(root)));
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_EQ(image->m_quickTextNumbers[i], c.numbers[i]) << i;
        const QString path = dir.filePath(QStringLiteral("q.dat"));
        olvy::SaveError error;
        ASSERT_TRUE(image->SaveDataFile(path, &error)) << error.reason.toStdString();
        auto loaded = DefaultImage(QStringLiteral("QM48"), 0x10);
        ASSERT_TRUE(loaded->LoadDataFile(path)) << loaded->LoadFailure().toStdString();
        // After a trip through the data file a text is found in the record its number names, not
        // in the one it was saved from: with the numbers 3 and 1, text B is at index 0. Two texts
        // with one number would claim the same place.
        EXPECT_EQ(std::u16string(loaded->m_quickTexts[c.numbers[1] - 1].text), u"B");
    }
}

TEST(JsonDataFile, WritesOnlyTheMessagesInUse)
{
    auto image = FilledImage(0x10);
    Json::Value root = Parse(image->JsonDataText());
    EXPECT_FALSE(root.isMember("PdtStatusMsg"));
    ASSERT_EQ(root["QuickTextMsg"].size(), 2u);
    // The second element carries number 3 although it is the second in the array: the free record
    // between the two is left out and the numbers aren't closed up.
    EXPECT_EQ(root["QuickTextMsg"][1]["QuickTextMsgIndex"], 3);
    ASSERT_EQ(root["DmrStatusMsg"].size(), 1u);
    // Of the status messages only record 0 is in use, and the 0xFFFF it holds as its code has to
    // come out as 65535, not as -1.
    EXPECT_EQ(root["DmrStatusMsg"][0]["StatusNumber"], 65535);
    EXPECT_TRUE(Parse(FilledImage(0x11)->JsonDataText()).isMember("PdtStatusMsg"));

    // Read back over an image without quick texts: records 1 and 2 with the numbers 1 and 3.
    auto other = DefaultImage(QStringLiteral("QM48"), 0x10);
    ASSERT_TRUE(other->ReadJsonDataText(image->JsonDataText()));
    EXPECT_EQ(other->m_quickTextNumbers[0], 1);
    EXPECT_EQ(other->m_quickTextNumbers[1], 3);
    EXPECT_EQ(std::u16string(other->m_quickTexts[1].text), u"\u4F60\u597D");
    // The records behind the array are free: a number given twice would reach the radio.
    EXPECT_EQ(other->m_quickTextNumbers[2], 0xFF);
    // Packing the records moved the second text from index 2 to index 1, but the document lists
    // used records in order with their numbers, so it comes out the same.
    EXPECT_EQ(other->JsonDataText(), image->JsonDataText());
}

TEST(JsonDataFile, RefusesWhatIsNoJsonObjectAndChangesNothing)
{
    // This is a good document on its own. Padded with as many spaces as the limit allows bytes, it
    // exceeds the limit by its own length, so that case can fail for its size alone.
    const std::string small = "{ \"Vox\": { \"VoxGainLevel\": 2 } }";
    // Several cases put a valid VoxGainLevel of 2 before or beside the fault. The filled image has
    // 9 there, so a reader that applied settings while still checking would be caught by the
    // comparison. The bytes after the UTF-8 mark are good GBK; the mark settles the encoding, so
    // they must not be tried as GBK.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", "{"},
        {"an array", "[1, 2]"},
        {"a value missing", "{\"Poc\": }"},
        {"trailing text", "{} trailing"},
        {"null", "null"},
        {"nested past any document", "{\"Vox\": " + std::string(2000, '[') + std::string(2000, ']') + "}"},
        {"larger than any handheld's", small + std::string(size_t(JSON_DATA_FILE_LIMIT), ' ')},
        {"neither UTF-8 nor GBK", "{\"Poc\": {\"Account\": \"a\xff\"}}"},
        {"no UTF-8 after a UTF-8 mark", "\xEF\xBB\xBF{\"Poc\": {\"Account\": \"\xd5\xc5\"}}"},
        {"a port of -1", "{\"Poc\": {\"LogPort\": \"-1\"}}"},
        {"a network group that is no object", "{\"Vox\": {\"VoxGainLevel\": 2}, \"Poc\": [1, 2]}"},
        {"a key given twice", "{\"Vox\": {\"VoxGainLevel\": 2, \"VoxGainLevel\": 3}}"},
        {"a group given twice", "{\"Vox\": {\"VoxGainLevel\": 2}, \"Vox\": {\"bVox\": true}}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = FilledImage(0x12);
        const auto before = CopyOf(*image);
        QString reason;
        EXPECT_FALSE(image->ReadJsonDataText(c.text, &reason));
        // The caller needs something to show, so a refusal without a reason counts as a failure
        // too.
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(SameRecords(*image, *before));
        // The network settings are compared separately from the records, to catch a refusal that
        // had already taken part of them.
        EXPECT_EQ(image->m_pocDevice, before->m_pocDevice);
    }
    auto image = FilledImage(0x12);
    // A comment ahead of the object is accepted, and a document with a single setting is enough:
    // the gain level goes from 9 to 2.
    EXPECT_TRUE(image->ReadJsonDataText("// a comment\r\n" + small));
    EXPECT_EQ(image->m_generalSettings.Vox.VoxGainLevel, 2);
    // Texts in the program's 8-bit code page, as a radio's side may write them.
    const QString account = QStringLiteral("\u8C03\u5EA6-7");
    // The document is put together as raw bytes because Write would produce it in the JSON
    // library's own encoding, and the test would never see GBK.
    EXPECT_TRUE(image->ReadJsonDataText("{\"Poc\": {\"Account\": \"" +
                                        olvy::unicodeToGbk(account).toStdString() + "\"}}"));
    EXPECT_EQ(image->m_pocDevice.Account, account);
    // A UTF-8 byte-order mark is no text: what follows it is read as UTF-8, an emoji too.
    const QString team = QStringLiteral("Team \U0001F1FB\U0001F1FA");
    EXPECT_TRUE(
        image->ReadJsonDataText("\xEF\xBB\xBF{\"Poc\": {\"Account\": \"" + team.toStdString() + "\"}}"));
    EXPECT_EQ(image->m_pocDevice.Account, team);
}

// The size limit leaves room for the largest document the program writes.
TEST(JsonDataFile, EveryMessageAtItsLongestFitsTheLimit)
{
    // This sub-type is one that also writes the PDT status messages, so the document has its three
    // message lists at full length.
    auto image = FilledImage(0x11);
    CMachineData& m = *image;
    // The capacity counts the terminator, so capacity - 1 characters are written and the last
    // element is set to 0. The character used takes three bytes in UTF-8, against one for a plain
    // letter, which makes the text long in bytes as well.
    const auto fill = [](char16_t* text, int capacity) {
        for (int i = 0; i < capacity - 1; ++i)
            text[i] = u'\u8C03';
        text[capacity - 1] = 0;
    };
    for (int i = 0; i < MAX_QUICK_TEXTS; ++i) {
        // The numbers have to differ, because repeated ones are replaced on reading and the round
        // trip at the end would no longer give the same text.
        m.m_quickTextNumbers[i] = uint8_t(i + 1);
        fill(m.m_quickTexts[i].text, int(std::size(m.m_quickTexts[i].text)));
    }
    for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i) {
        m.m_dmrStatusNumbers[i] = uint16_t(i + 1);
        m.m_dmrStatusCodes[i] = 0xFFFF;
        fill(m.m_dmrStatusMsgs[i].text, int(std::size(m.m_dmrStatusMsgs[i].text)));
    }
    for (int i = 0; i < MAX_PDT_STATUS_MSGS; ++i) {
        m.m_pdtStatusMsgs[i].number = uint8_t(i + 1);
        fill(m.m_pdtStatusMsgs[i].text, int(std::size(m.m_pdtStatusMsgs[i].text)));
    }
    const std::string text = m.JsonDataText();
    // Half the limit is demanded, so the largest document could double before the reader refused
    // what the program itself wrote.
    EXPECT_LT(qint64(text.size()), JSON_DATA_FILE_LIMIT / 2) << text.size();
    auto other = DefaultImage(QStringLiteral("QM48"), 0x11);
    ASSERT_TRUE(other->ReadJsonDataText(text));
    // Besides the size, this shows that texts filling their fields to the last character come back
    // uncut.
    EXPECT_EQ(other->JsonDataText(), text);
}

TEST(JsonDataFile, TheNetworkSettingsTravelBesideTheDataFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fleet.dat"));
    // The address 0x0A010203 is 10.1.2.3. Together with the port and the account it replaces
    // values that FilledImage leaves at their defaults, so the reopened image can't show them by
    // chance.
    auto image = FilledImage(0x04);
    image->m_pocDevice.BusinessIP = 0x0A010203;
    image->m_pocDevice.BusinessPort = 5060;
    image->m_pocDevice.Account = QStringLiteral("dispatch");
    ASSERT_TRUE(image->SaveDataFileWithJson(path).saved);
    ASSERT_TRUE(QFile::exists(CMachineData::JsonPathBeside(path)));

    auto reopened = DefaultImage(QStringLiteral("QM48"), 0x04);
    ASSERT_TRUE(reopened->LoadDataFileWithJson(path));
    EXPECT_EQ(reopened->m_pocDevice.BusinessIP, 0x0A010203u);
    EXPECT_EQ(reopened->m_pocDevice.BusinessPort, 5060u);
    EXPECT_EQ(reopened->m_pocDevice.Account, QStringLiteral("dispatch"));
    EXPECT_EQ(reopened->m_pocDevice.Password, image->m_pocDevice.Password);
    // Only what the data file has no node for comes from the document: the rest is the data file's.
    const uint8_t vox = reopened->m_generalSettings.Vox.VoxGainLevel;
    {
        QFile json(CMachineData::JsonPathBeside(path));
        ASSERT_TRUE(json.open(QIODevice::ReadOnly));
        Json::Value root = Parse(json.readAll().toStdString());
        // The document now disagrees with the data file about one setting that both of them hold,
        // and the reload must side with the data file.
        root["Vox"]["VoxGainLevel"] = vox + 1;
        // QFile refuses to open an object that is still open, so the reading handle is closed
        // before the same object is opened for writing.
        json.close();
        ASSERT_TRUE(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
        json.write(QByteArray::fromStdString(Write(root)));
    }
    ASSERT_TRUE(reopened->LoadDataFileWithJson(path));
    EXPECT_EQ(reopened->m_generalSettings.Vox.VoxGainLevel, vox);

    // Without the document the settings are the defaults, not those of the file open before.
    ASSERT_TRUE(QFile::remove(CMachineData::JsonPathBeside(path)));
    // The image still holds "dispatch" from the load before. The load has to reset the network
    // settings itself when there is no document, or they would leak from one file into the next.
    ASSERT_TRUE(reopened->LoadDataFileWithJson(path));
    EXPECT_EQ(reopened->m_pocDevice.Account, DefaultImage(QStringLiteral("QM48"), 0x04)->m_pocDevice.Account);

    // A damaged document refuses the open, naming it, and changes nothing.
    reopened->m_pocDevice.Account = QStringLiteral("kept");
    {
        QFile json(CMachineData::JsonPathBeside(path));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write("{ \"Poc\": ");
    }
    EXPECT_FALSE(reopened->LoadDataFileWithJson(path));
    // The document's name is the data file's full name with .json added, so the message points to
    // fleet.dat.json and not to fleet.dat.
    EXPECT_TRUE(reopened->LoadFailure().contains(QStringLiteral("fleet.dat.json")));
    EXPECT_EQ(reopened->m_pocDevice.Account, QStringLiteral("kept"));
}

// A pair is saved whole, or not at all where that can be told beforehand: a document's name that
// holds no file or that no file can take, or a read-only document, is refused before the data
// file is replaced.
TEST(JsonDataFile, ADocumentThatCannotBeSavedIsRefusedBeforeTheDataFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto image = FilledImage(0x04);
    const QString fleet = dir.filePath(QStringLiteral("fleet.dat"));
    const QString json = CMachineData::JsonPathBeside(fleet);
    // The order of the cases matters: each make first removes what the one before left under the
    // document's name, by rmdir for the folder and by remove for the pipe, the link and the file.
    // A new case has to go on from the state it finds there.
    const struct {
        const char* what;
        QString data;
        std::function<bool()> make;
        const char* reason;
    } cases[] = {
        {"folder", fleet, [&] { return QDir().mkdir(json); }, "not a regular file"},
        {"named pipe", fleet,
         [&] { return QDir().rmdir(json) && ::mkfifo(QFile::encodeName(json).constData(), 0600) == 0; },
         "not a regular file"},
        {"device", fleet,
         [&] { return QFile::remove(json) && QFile::link(QStringLiteral("/dev/zero"), json); },
         "not a regular file"},
        {"read-only", fleet,
         [&] {
             // Root may write to a file with mode 0444, yet the refusal is expected whoever runs
             // the test, so it can't rest on a failed attempt to open the file.
             return QFile::remove(json) && WriteBytes(json, "{}") &&
                    ::chmod(QFile::encodeName(json).constData(), 0444) == 0;
         },
         "the file is read-only"},
        // The document's name would be 256 bytes long.
        {"long name", dir.filePath(QString(251, u'n')), [] { return true; },
         "its name is too long for the folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(c.data, "old"));
        ASSERT_TRUE(c.make());
        // With "old" as the known content, the checks below can tell an untouched data file from
        // one that was replaced, emptied or removed.
        const CMachineData::PairSave save = image->SaveDataFileWithJson(c.data);
        EXPECT_FALSE(save.saved);
        EXPECT_FALSE(save.dataFileWritten);
        // The data file's own name would have been fine, even in the long case, where 251 bytes
        // still fit the usual limit of 255. The error has to name the document, which is the file
        // at fault.
        EXPECT_EQ(save.failedFile, CMachineData::JsonPathBeside(c.data));
        EXPECT_EQ(save.error.reason, QLatin1String(c.reason));
        EXPECT_EQ(ReadBytes(c.data), "old");
    }
    // Once the document's name is free the pair is saved.
    ASSERT_TRUE(QFile::remove(json));
    // The name was last held by the read-only file, as the long-name case left nothing there.
    // Deleting it works because that takes write access to the folder, not to the file.
    const CMachineData::PairSave save = image->SaveDataFileWithJson(fleet);
    EXPECT_TRUE(save.saved);
    EXPECT_TRUE(save.dataFileWritten);
    EXPECT_TRUE(QFileInfo(json).isFile());
}

// What refuses even root, the flags of the document or of its folder, is asked before the data file
// is replaced too: an immutable folder takes no new document (and the data file would be written in
// place), an append-only one lets no new file be renamed into place.
TEST(JsonDataFile, AFlaggedDocumentOrFolderIsRefusedBeforeTheDataFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting a file's flags takes root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto image = FilledImage(0x04);
    const QString fleet = dir.filePath(QStringLiteral("fleet.dat"));
    const QString json = CMachineData::JsonPathBeside(fleet);
    // The folder's path is part of the expected message, so it is put together at run time; each
    // case then adds its own reason.
    const QString cannotCreate = QStringLiteral("cannot create a file in %1: ").arg(dir.path());
    const struct {
        const char* what;
        QString flagged;
        int flag;
        bool documentThere;
        QString reason;
    } cases[] = {
        {"immutable document", json, FS_IMMUTABLE_FL, true, QStringLiteral("the file is immutable")},
        {"append-only document", json, FS_APPEND_FL, true, QStringLiteral("the file is append-only")},
        {"immutable folder, no document", dir.path(), FS_IMMUTABLE_FL, false,
         cannotCreate + QStringLiteral("Operation not permitted")},
        {"append-only folder", dir.path(), FS_APPEND_FL, true,
         cannotCreate + QStringLiteral("the folder is append-only")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag of the previous round is already gone here, because its InodeFlag ended with
        // the loop body, so the document can be removed and both files laid out afresh.
        QFile::remove(json);
        ASSERT_TRUE(WriteBytes(fleet, "old"));
        if (c.documentThere)
            ASSERT_TRUE(WriteBytes(json, "{}"));
        // The files have to be in place before the flag is set: an immutable folder takes no new
        // file. Its scope ends with the round, before the temporary folder is deleted.
        const InodeFlag flag(c.flagged, c.flag);
        // Some file systems, and some containers, refuse to set such flags even for root; there
        // the behaviour can't be tried at all.
        if (!flag.ok())
            GTEST_SKIP() << "the file system keeps no inode flags";
        const CMachineData::PairSave save = image->SaveDataFileWithJson(fleet);
        EXPECT_FALSE(save.saved);
        EXPECT_FALSE(save.dataFileWritten);
        EXPECT_EQ(save.failedFile, json);
        EXPECT_EQ(save.error.reason, c.reason);
        EXPECT_EQ(ReadBytes(fleet), "old");
        // The document is there afterwards exactly when the case had put it there. Counted with
        // the data file, the folder then holds two entries or one, so a leftover probe or
        // temporary file would be noticed.
        EXPECT_EQ(QFileInfo::exists(json), c.documentThere);
        // Nothing was made to find out.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                  c.documentThere ? 2 : 1);
    }
}

// A document beside the data file that cannot be used is what the user is told of, with its
// reason: not the data file, which is good.
TEST(JsonDataFile, TheDocumentAtFaultIsNamedWithItsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fleet.dat"));
    const QString json = CMachineData::JsonPathBeside(path);
    auto image = FilledImage(0x04);
    ASSERT_TRUE(image->SaveDataFileWithJson(path).saved);
    // This stands in for the language file. It knows one text number and gives an empty text for
    // others, so a message built from the wrong number fails the comparison, and the brackets show
    // which part is the path and which the reason.
    const auto texts = [](int number) {
        return number == CMachineData::kJsonBesideText ? QStringLiteral("[%1] %2") : QString();
    };
    // As with the refused saves, each make clears away what the case before left: the first one
    // removes the good document, later ones the folder, the pipe or the link. The data file stays
    // as first saved, so a failed load is due to the document.
    const struct {
        const char* what;
        std::function<bool()> make;
        const char* reason;
    } cases[] = {
        {"damaged", [&] { return QFile::remove(json) && WriteBytes(json, "{ garbage"); },
         "Line 1, Column 3: Missing '}' or object member name"},
        {"folder", [&] { return QFile::remove(json) && QDir().mkdir(json); }, "is not a regular file"},
        {"named pipe",
         [&] { return QDir().rmdir(json) && ::mkfifo(QFile::encodeName(json).constData(), 0600) == 0; },
         "is not a regular file"},
        {"device", [&] { return QFile::remove(json) && QFile::link(QStringLiteral("/dev/zero"), json); },
         "is not a regular file"},
        // Taking one of them would drop the other, and a save would write defaults over the first
        // group's keys.
        {"a key given twice",
         [&] {
             // Column 35 is where the second BusinessIP starts, counting from 1. The reported
             // place is that of the repeated key, not of the first one or of its value.
             return QFile::remove(json) &&
                    WriteBytes(json, "{\"Poc\": {\"BusinessIP\": \"1.2.3.4\", \"BusinessIP\": \"5.6.7.8\"}}");
         },
         "Line 1, Column 35: Duplicate key: 'BusinessIP'"},
        {"a group given twice",
         [&] {
             return QFile::remove(json) &&
                    WriteBytes(json, "{\"Poc\": {\"Account\": \"a\"},\r\n\"Poc\": {\"LogPort\": \"7\"}}");
         },
         "Line 2, Column 1: Duplicate key: 'Poc'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        // A new image for each case keeps the failure of one case from showing up as that of the
        // next.
        auto reopened = DefaultImage(QStringLiteral("QM48"), 0x04);
        EXPECT_FALSE(reopened->LoadDataFileWithJson(path));
        EXPECT_EQ(reopened->LoadFailureText(), CMachineData::kJsonBesideText);
        EXPECT_EQ(reopened->LoadFailureMessage(texts),
                  QStringLiteral("[%1] %2").arg(json, QLatin1String(c.reason)));
    }
}

// The network settings of the document beside a data file: what reads without doubt is taken, a
// value of another kind (or a group of another shape) refuses the open naming its key, and the keys
// a document lacks take their defaults and are listed.
TEST(JsonDataFile, NetworkSettingsBesideTheDataFileAreTakenRefusedOrListed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fleet.dat"));
    ASSERT_TRUE(FilledImage(0x04)->SaveDataFileWithJson(path).saved);
    // The cases edit copies of this one document, so they don't build on each other. Account,
    // BusinessIP and BusinessPort have their default values in it.
    const Json::Value saved = Parse(ReadBytes(CMachineData::JsonPathBeside(path)).toStdString());
    const QStringList poc = {"BusinessIP",  "NetworkIP",  "RemoveIP", "LogIP",   "BusinessPort",
                             "NetworkPort", "RemovePort", "LogPort",  "Account", "Password"};
    // The load lists missing keys with those of DeviceInfo ahead of those of Poc, and the
    // comparison joins the lists into one text. The order here and in the expected sums is
    // therefore checked as well.
    const QStringList device = {"IMEI_1", "IMEI_2", "WIFIMAC", "BluetoothMAC"};
    // For a refused case the columns after the reason aren't given and are zero or empty; the loop
    // leaves before it looks at them.
    const struct {
        const char* what;
        std::function<void(Json::Value&)> edit;
        const char* refused; // the reason, or null when the document is taken
        uint32_t ip;
        uint32_t port;
        const char* account;
        // Without the Poc group this is its ten keys, and for an empty document those and the four
        // of DeviceInfo. A key that is present isn't listed even when its value equals the
        // default.
        QStringList defaulted;
    } cases[] = {
        {"a dotted address",
         [](Json::Value& r) { r["Poc"]["BusinessIP"] = " 10.0.0.5 "; },
         nullptr,
         0x0A000005,
         2301,
         "Admin",
         {}},
        {"an address as a number",
         [](Json::Value& r) { r["Poc"]["BusinessIP"] = 167772165; },
         nullptr,
         0x0A000005,
         2301,
         "Admin",
         {}},
        {"a port as a number",
         [](Json::Value& r) { r["Poc"]["BusinessPort"] = 65535; },
         nullptr,
         0xC0A80164,
         65535,
         "Admin",
         {}},
        {"an address past 32 bits", [](Json::Value& r) { r["Poc"]["BusinessIP"] = "5000000000"; },
         "\"BusinessIP\" in \"Poc\" is not an IPv4 address: \"5000000000\""},
        {"an address of five numbers", [](Json::Value& r) { r["Poc"]["BusinessIP"] = "10.0.0.5.1"; },
         "\"BusinessIP\" in \"Poc\" is not an IPv4 address: \"10.0.0.5.1\""},
        {"a port that is no number", [](Json::Value& r) { r["Poc"]["BusinessPort"] = "abc"; },
         "\"BusinessPort\" in \"Poc\" is not a port number from 0 to 65535: \"abc\""},
        {"a port that is true", [](Json::Value& r) { r["Poc"]["BusinessPort"] = true; },
         "\"BusinessPort\" in \"Poc\" is not a port number from 0 to 65535: true"},
        {"a port past 32 bits", [](Json::Value& r) { r["Poc"]["BusinessPort"] = "99999999999"; },
         "\"BusinessPort\" in \"Poc\" is not a port number from 0 to 65535: \"99999999999\""},
        {"a port of 70000", [](Json::Value& r) { r["Poc"]["NetworkPort"] = "70000"; },
         "\"NetworkPort\" in \"Poc\" is not a port number from 0 to 65535: \"70000\""},
        {"a port of -5", [](Json::Value& r) { r["Poc"]["LogPort"] = "-5"; },
         "\"LogPort\" in \"Poc\" is not a port number from 0 to 65535: \"-5\""},
        {"an account that is a number", [](Json::Value& r) { r["Poc"]["Account"] = 12; },
         "\"Account\" in \"Poc\" is not a text: 12"},
        {"an IMEI that is null", [](Json::Value& r) { r["DeviceInfo"]["IMEI_1"] = Json::Value(); },
         "\"IMEI_1\" in \"DeviceInfo\" is not a text: null"},
        {"a Poc group that is a number", [](Json::Value& r) { r["Poc"] = 5; },
         "the group \"Poc\" is not an object: 5"},
        {"a Poc group that is a list", [](Json::Value& r) { r["Poc"] = Parse("[1, 2]"); },
         "the group \"Poc\" is not an object: [1,2]"},
        {"no Poc group", [](Json::Value& r) { r.removeMember("Poc"); }, nullptr, 0xC0A80164, 2301, "Admin",
         poc},
        {"no account",
         [](Json::Value& r) { r["Poc"].removeMember("Account"); },
         nullptr,
         0xC0A80164,
         2301,
         "Admin",
         {"Account"}},
        {"an empty document", [](Json::Value& r) { r = Json::Value(Json::objectValue); }, nullptr, 0xC0A80164,
         2301, "Admin", device + poc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value root = saved;
        c.edit(root);
        ASSERT_TRUE(WriteBytes(CMachineData::JsonPathBeside(path), QByteArray::fromStdString(Write(root))));
        auto image = DefaultImage(QStringLiteral("QM48"), 0x04);
        // The marker serves both outcomes: a refused load has to leave it in place, while an
        // accepted one has to replace it, if need be by the default.
        image->m_pocDevice.Account = QStringLiteral("kept");
        // A load that added to the caller's list instead of starting a new one would leave this
        // entry in the joined text.
        QStringList defaulted{QStringLiteral("left over")};
        const bool loaded = image->LoadDataFileWithJson(path, false, &defaulted);
        if (c.refused) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(image->LoadFailureText(), CMachineData::kJsonBesideText);
            // The whole message is compared: the document's path, a colon, then the reason with
            // key, group and offending value. A changed wording in the reader has to be changed in
            // the table too.
            EXPECT_EQ(image->LoadFailure().toStdString(),
                      CMachineData::JsonPathBeside(path).toStdString() + ": " + c.refused);
            EXPECT_EQ(image->m_pocDevice.Account, QStringLiteral("kept"));
            continue;
        }
        ASSERT_TRUE(loaded) << image->LoadFailure().toStdString();
        EXPECT_EQ(image->m_pocDevice.BusinessIP, c.ip);
        EXPECT_EQ(image->m_pocDevice.BusinessPort, c.port);
        EXPECT_EQ(image->m_pocDevice.Account, QLatin1String(c.account));
        EXPECT_EQ(defaulted.join(u' ').toStdString(), c.defaulted.join(u' ').toStdString());
    }
}

// A model that keeps nothing in a document beside its data file opens the file whatever lies there,
// and the log says the document was not read.
TEST(JsonDataFile, AModelWithoutNetworkSettingsIgnoresADocumentBesideItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vr615.dat"));
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    ASSERT_TRUE(image->SaveDataFile(path));
    ASSERT_TRUE(WriteBytes(CMachineData::JsonPathBeside(path), "{ garbage"));
    // The image starts as QM48, a model that does use a document. What counts is the model found
    // in the data file, and the image has become a VR615 after the load.
    auto reopened = DefaultImage(QStringLiteral("QM48"), 0x04);
    // It is created before the load so that it is there when the line is written.
    const LogLines log;
    EXPECT_TRUE(reopened->LoadDataFileWithJson(path)) << reopened->LoadFailure().toStdString();
    EXPECT_EQ(reopened->Model().modelName, QStringLiteral("VR615"));
    // Exactly one line may name the document: none would hide that it was passed over, and two
    // would repeat it.
    EXPECT_EQ(log.With(CMachineData::JsonPathBeside(path)).size(), 1)
        << log.Lines().join(u'\n').toStdString();
}

// Raw texts are read the way a user typed them, by the reader of the handheld's document and by
// the one beside a data file, and a save writes them as they were read. Where both readings are
// plausible they are read as asked, GBK where nobody can be asked, which is told; text that neither
// reading fits is refused naming its line.
TEST(JsonDataFile, RawTextsThatReadBothWaysAreReadThePlausibleWay)
{
    using V = olvy::EightBitVerdict;
    // The note in English, from the shipped language file.
    const auto noteOn = [](const olvy::EightBitReading& said, const QString& path) {
        // The note is looked up through these two globals, so they are pointed at the test
        // resources for the call and put back afterwards; other tests in the process share them.
        const QString startDir = g_strStartDir;
        const int langBase = g_nLangBase;
        g_strStartDir = TestResDir();
        g_nLangBase = 200000;
        const QString note = JsonReadingNote(said, path);
        g_strStartDir = startDir;
        g_nLangBase = langBase;
        return note;
    };
    // For a tie, the read column holds the GBK form, as that is what is taken when nobody is
    // asked: the UTF-8 bytes of "Том" are also the three hanzi "孝芯屑". The last case has its hanzi
    // as escapes, so the document is plain ASCII and there is nothing to weigh, which gives the
    // verdict One.
    const struct {
        const char* what;
        QByteArray account; // the bytes in the document
        QString read;
        V verdict;
    } cases[] = {
        {"GBK 台站", olvy::unicodeToGbk(u"\u53f0\u7ad9"), QStringLiteral("\u53f0\u7ad9"), V::Gbk},
        {"GBK 卢", olvy::unicodeToGbk(u"\u5362"), QStringLiteral("\u5362"), V::Gbk},
        {"GBK 谢谢, a tie (лл)", olvy::unicodeToGbk(u"\u8c22\u8c22"), QStringLiteral("\u8c22\u8c22"),
         V::Either},
        {"GBK 石狮", olvy::unicodeToGbk(u"\u77f3\u72ee"), QStringLiteral("\u77f3\u72ee"), V::Gbk},
        {"GBK 张站, no UTF-8", olvy::unicodeToGbk(u"\u5f20\u7ad9"), QStringLiteral("\u5f20\u7ad9"), V::Gbk},
        {"GBK 颍川", olvy::unicodeToGbk(u"颍川"), QStringLiteral("颍川"), V::Gbk},
        {"GBK 甬江", olvy::unicodeToGbk(u"甬江"), QStringLiteral("甬江"), V::Gbk},
        {"GBK 翊华", olvy::unicodeToGbk(u"翊华"), QStringLiteral("翊华"), V::Gbk},
        {"GBK 昊玥", olvy::unicodeToGbk(u"昊玥"), QStringLiteral("昊玥"), V::Gbk},
        {"UTF-8 台站", QStringLiteral("\u53f0\u7ad9").toUtf8(), QStringLiteral("\u53f0\u7ad9"), V::Utf8},
        // A hanzi beside a Latin letter is GBK, the handheld's own form, where UTF-8 reads a sign
        // there (³A12345); where it reads a letter ending the word, either may be meant.
        {"GBK 鲁A12345", olvy::unicodeToGbk(u"鲁A12345"), QStringLiteral("鲁A12345"), V::Gbk},
        {"GBK A楼", olvy::unicodeToGbk(u"A楼"), QStringLiteral("A楼"), V::Gbk},
        {"GBK Tom猫, a tie (Tomè)", olvy::unicodeToGbk(u"Tom猫"), QStringLiteral("Tom猫"), V::Either},
        {"UTF-8 Café, a tie (Caf茅)", QStringLiteral("Caf\u00e9").toUtf8(), QStringLiteral("Caf茅"),
         V::Either},
        {"UTF-8 Müller", QStringLiteral("M\u00fcller").toUtf8(), QStringLiteral("M\u00fcller"), V::Utf8},
        {"UTF-8 Анна", QStringLiteral("Анна").toUtf8(), QStringLiteral("Анна"), V::Utf8},
        {"UTF-8 Том, a tie", QStringLiteral("Том").toUtf8(), QStringLiteral("孝芯屑"), V::Either},
        {"Latin-1 Zürich", QByteArrayLiteral("Z\xfcrich"), QString(), V::Neither},
        {"escapes", QByteArrayLiteral("\\u53f0\\u7ad9"), QStringLiteral("\u53f0\u7ad9"), V::One},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("fleet.dat"));
    ASSERT_TRUE(FilledImage(0x04)->SaveDataFileWithJson(path).saved);
    const std::string saved = ReadBytes(CMachineData::JsonPathBeside(path)).toStdString();
    const std::string admin = "\"Account\" : \"Admin\"";
    // If the saved form ever changed, the find in the loop would give npos and the replace would
    // throw; stopping here says why.
    ASSERT_NE(saved.find(admin), std::string::npos);
    // The number of line ends ahead of the account, plus 1, is its line number counted from 1, as
    // the reader reports it.
    const int accountLine =
        int(std::count(saved.begin(), saved.begin() + qsizetype(saved.find(admin)), '\n')) + 1;
    const QString handheld = dir.filePath(QString::fromLatin1(JSON_DATA_FILE_NAME));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = saved;
        // The bytes are spliced into the saved text directly. Going through Parse and Write would
        // make the JSON library interpret and perhaps re-encode them, and the reader would no
        // longer see the raw form.
        text.replace(text.find(admin), admin.size(), "\"Account\" : \"" + c.account.toStdString() + '"');
        const QByteArray bytes = QByteArray::fromStdString(text);
        // The whole document is weighed, not the account alone. The rest of it is the same in each
        // case, so the verdict is decided by the spliced bytes.
        EXPECT_EQ(olvy::weighEightBit(bytes.data(), bytes.size(), olvy::EightBitSource::Gbk).verdict,
                  c.verdict);

        // The handheld's document in a folder, and the one beside a data file.
        ASSERT_TRUE(WriteBytes(handheld, bytes));
        auto read = FilledImage(0x04);
        // Asked: a tie stops the read, naming its first line both ways.
        read->SetJsonTie(CMachineData::JsonTie::Ask);
        // When asked to stop, the reader does so for a tie and for text that neither encoding
        // fits. The other verdicts are read straight through and report One as their stop.
        const bool stopped = c.verdict == V::Either || c.verdict == V::Neither;
        EXPECT_EQ(read->ReadJsonDataFile(dir.path()), !stopped);
        EXPECT_EQ(read->JsonReadingStop().verdict, stopped ? c.verdict : V::One);
        if (stopped) {
            // "Admin" is the account the image had before, so a stopped read has taken nothing.
            EXPECT_EQ(read->m_pocDevice.Account, QStringLiteral("Admin"));
            EXPECT_EQ(read->JsonReadingStop().line, accountLine);
            EXPECT_TRUE(read->JsonReadingStop().gbkLine.contains(olvy::gbkToUnicode(c.account)));
        }
        if (c.verdict == V::Neither) {
            EXPECT_TRUE(read->JsonReadingStop().otherLine.contains(QString::fromLatin1(c.account)));
            // The choice of GBK settles ties only. Text that fits neither reading is still
            // refused, both from the folder and beside a data file.
            read->SetJsonTie(CMachineData::JsonTie::Gbk);
            EXPECT_FALSE(read->ReadJsonDataFile(dir.path()));
            ASSERT_TRUE(WriteBytes(CMachineData::JsonPathBeside(path), bytes));
            auto opened = DefaultImage(QStringLiteral("QM48"), 0x04);
            EXPECT_FALSE(opened->LoadDataFileWithJson(path, false));
            // The failure quotes the text in its Latin-1 reading, so the user can find the word in
            // the document.
            EXPECT_TRUE(opened->LoadFailure().contains(QStringLiteral("Z\u00fcrich")))
                << opened->LoadFailure().toStdString();
            continue;
        }
        if (c.verdict == V::Either) {
            read->SetJsonTie(CMachineData::JsonTie::Utf8);
            ASSERT_TRUE(read->ReadJsonDataFile(dir.path()));
            // The expected text is worked out from the bytes here, because the table's read column
            // holds the GBK form of a tie.
            EXPECT_EQ(read->m_pocDevice.Account, QString::fromUtf8(c.account));
        }
        // Nobody asked: a tie is read as GBK.
        read->SetJsonTie(CMachineData::JsonTie::Gbk);
        ASSERT_TRUE(read->ReadJsonDataFile(dir.path()));
        EXPECT_EQ(read->m_pocDevice.Account, c.read);
        // What was taken is told, with the line both ways.
        const QString note = noteOn(read->JsonReadingSaid(), handheld);
        // A note is given just where a choice was made on the user's behalf; a clear verdict has
        // nothing to tell.
        EXPECT_EQ(note.isEmpty(), c.verdict != V::Either);
        if (c.verdict == V::Either) {
            const QString gbk = olvy::gbkToUnicode(c.account), utf8 = QString::fromUtf8(c.account);
            EXPECT_TRUE(note.startsWith(handheld + QStringLiteral(": its texts were read as GBK")))
                << note.toStdString();
            // The inner quotes belong to the line of the document and the outer pair to the note.
            // Both readings of the line have to be in it, so that the user can see which one was
            // meant.
            EXPECT_TRUE(note.contains("reads \"\"Account\" : \"" + gbk + u'"') &&
                        note.contains("\"Account\" : \"" + utf8 + u'"'))
                << note.toStdString();
        }
        ASSERT_TRUE(WriteBytes(CMachineData::JsonPathBeside(path), bytes));
        // No tie setting is given to this image, and the same text is expected as with the GBK
        // setting above. Loading beside a data file must agree with reading from the folder.
        auto opened = DefaultImage(QStringLiteral("QM48"), 0x04);
        ASSERT_TRUE(opened->LoadDataFileWithJson(path, false)) << opened->LoadFailure().toStdString();
        EXPECT_EQ(opened->m_pocDevice.Account, c.read);
        const QString again = dir.filePath(QStringLiteral("again.dat"));
        ASSERT_TRUE(opened->SaveDataFileWithJson(again).saved);
        // The saved copy is parsed by the JSON library alone, with no weighing of encodings. The
        // account has to come out as the UTF-8 form of what was read, so a document that came in
        // as GBK is no longer ambiguous after a save.
        EXPECT_EQ(
            Parse(ReadBytes(CMachineData::JsonPathBeside(again)).toStdString())["Poc"]["Account"].asString(),
            c.read.toStdString());
    }
}
