#include "core/app/ufapp.h"
#include "core/base/asidefile.h"
#include "core/base/atomicfile.h"
#include "core/base/clock.h"
#include "core/base/codepage.h"
#include "core/base/eightbittext.h"
#include "core/base/files.h"
#include "core/config/globals.h"
#include "core/config/moduleswitches.h"
#include "core/config/profilefile.h"
#include "core/config/systemini.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "filesizelimit.h"
#include "nfslockrule.h"
#include "privatemount.h"
#include "teamchild.h"
#include "testfiles.h"
#include "testpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <thread>

namespace {

class Config : public StartDirTest {
protected:
    void TearDown() override
    {
        FreeModuleIni();
        StartDirTest::TearDown();
    }

    void write(const QString& name, const QByteArray& bytes) { writeFile(m_dir.filePath(name), bytes); }
    QByteArray read(const QString& name) { return readFile(m_dir.filePath(name)); }
    QString ini(const char* section, const char* key)
    {
        return theUf.GetIniString(QLatin1String(section), QLatin1String(key));
    }
};

const QString kChinesePath = QStringLiteral("/data/中文配置.dat");

} // namespace

TEST_F(Config, ReadsLikeTheProfileFunctions)
{
    const QString text = QStringLiteral("; settings of the last run\n"
                                        "[Default]\n"
                                        "radio_kind = 2x\n"
                                        "  radio_MinRxFreq=136.5\n"
                                        "radio_MaxRxFreq=no number\n"
                                        "radio_model=\"VR615\"\n"
                                        "Radio_FreqNo=  -3  \n"
                                        "radio_SubType= 275;x\n"
                                        "\n"
                                        "[file]\n"
                                        "file_path=") +
                         kChinesePath +
                         QStringLiteral("\n"
                                        "[default]\n"
                                        "radio_kind=1\n"
                                        "radio_extra=7\n");
    for (const QByteArray& bytes :
         {olvy::unicodeToGbk(text),
          utf16le(QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")))}) {
        write(QStringLiteral("system.ini"), bytes);
        EXPECT_EQ(theUf.GetIniInt(QStringLiteral("default"), QStringLiteral("radio_kind")), 2);
        EXPECT_EQ(theUf.GetIniDouble(QStringLiteral("DEFAULT"), QStringLiteral("radio_minrxfreq")), 136.5);
        EXPECT_EQ(theUf.GetIniDouble(QStringLiteral("default"), QStringLiteral("radio_MaxRxFreq")), 0.0);
        EXPECT_EQ(ini("default", "radio_model"), QStringLiteral("VR615"));
        EXPECT_EQ(theUf.GetIniInt(QStringLiteral("default"), QStringLiteral("radio_FreqNo")), -3);
        EXPECT_EQ(theUf.GetIniInt(QStringLiteral("default"), QStringLiteral("radio_SubType")), 275);
        EXPECT_EQ(ini("file", "file_path"), kChinesePath);
        // Only the first section of a name is looked at.
        EXPECT_EQ(ini("default", "radio_extra"), QString());
        EXPECT_EQ(ini("default", "missing"), QString());
        EXPECT_EQ(ini("nosection", "radio_kind"), QString());
        EXPECT_EQ(theUf.GetIniInt(QStringLiteral("nosection"), QStringLiteral("radio_kind")), 0);
    }
}

TEST_F(Config, MissingFileLongValueAndFileNameCase)
{
    EXPECT_EQ(ini("default", "radio_model"), QString());
    EXPECT_EQ(theUf.GetIniDouble(QStringLiteral("default"), QStringLiteral("radio_MinRxFreq")), 0.0);

    write(QStringLiteral("SYSTEM.INI"), "[mes]\nradio_id=" + QByteArray(1500, 'x') + "\n");
    EXPECT_EQ(ini("mes", "radio_id").size(), 1023);
    ASSERT_TRUE(theUf.WriteIniInt(QStringLiteral("option"), QStringLiteral("auto_id_add1"), -12));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("system.ini"))));
    EXPECT_TRUE(read(QStringLiteral("SYSTEM.INI")).contains("auto_id_add1=-12"));
}

TEST_F(Config, WritingEditsTheFileInPlaceAndKeepsItsEncoding)
{
    struct Case {
        const char* what;
        QByteArray before;
        QByteArray after;
    };
    const QString text = QStringLiteral("; keep me\r\n[default]\r\nradio_kind=0\r\nradio_model=VR405\r\n\r\n"
                                        "[file]\r\nfile_path=") +
                         kChinesePath + QStringLiteral("\r\n");
    const QString expected = QStringLiteral("; keep me\r\n[default]\r\nradio_kind=1\r\nradio_model=VR405\r\n"
                                            "radio_FreqNo=4\r\n\r\n[file]\r\nfile_path=") +
                             kChinesePath + QStringLiteral("\r\n[LOCAL_SOFT]\r\ndevice_ip=10.0.0.7\r\n");
    // A Linux editor's UTF-8 and Latin-1 bytes in lines the program does not set: GBK lacks them,
    // so only the lines that are set may be converted.
    auto foreign = [](QByteArray bytes) {
        return bytes.replace("keep me", "caf\xC3\xA9 \xFF")
            .replace(olvy::unicodeToGbk(kChinesePath), "/data/jos\xE9");
    };
    const Case cases[] = {
        {"UTF-16LE", utf16le(text), utf16le(expected)},
        {"8-bit with bytes that are no GBK", foreign(olvy::unicodeToGbk(QString(text).remove(u'\r'))),
         foreign(olvy::unicodeToGbk(QString(expected).remove(u'\r')))},
        {"8-bit", olvy::unicodeToGbk(text), olvy::unicodeToGbk(expected)},
        {"8-bit with LF", olvy::unicodeToGbk(QString(text).remove(QLatin1Char('\r'))),
         olvy::unicodeToGbk(QString(expected).remove(QLatin1Char('\r')))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("system.ini"), c.before);
        EXPECT_TRUE(theUf.WriteIniInt(QStringLiteral("Default"), QStringLiteral("RADIO_KIND"), 1));
        EXPECT_TRUE(theUf.WriteIniInt(QStringLiteral("default"), QStringLiteral("radio_FreqNo"), 4));
        EXPECT_TRUE(theUf.WriteIniString(QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip"),
                                         QStringLiteral("10.0.0.7")));
        EXPECT_EQ(read(QStringLiteral("system.ini")), c.after);
    }
    // Nothing but the file is left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("system.ini")});
}

// system.ini in every form it is found in: a Linux editor's UTF-8 without a mark is read as UTF-8,
// and a value the program writes reads back as written at the next start, which asks nobody: GBK
// where GBK holds it plainly, else the whole file as UTF-8 with a mark.
TEST_F(Config, SystemIniValuesReadBackAsWrittenInEveryForm)
{
    const QString head = QStringLiteral("[default]\nradio_model=VR615\n[mes]\nradio_id=石狮台站\n[file]\n");
    const QString chinesePath = QStringLiteral("/home/u/中继目录/石狮.ini");
    const struct {
        const char* form;
        QByteArray bytes;
    } forms[] = {
        {"GBK", olvy::unicodeToGbk(QString(head + QStringLiteral("file_path=/data/a.dat\n")))},
        {"ASCII", QByteArray("[default]\r\nradio_model=VR615\r\n")},
        {"UTF-8 without a mark", (head + QStringLiteral("file_path=") + chinesePath + u'\n').toUtf8()},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + (head + QStringLiteral("file_path=/data/a.dat\n")).toUtf8()},
        {"UTF-16LE", utf16le(head + QStringLiteral("file_path=/data/a.dat\n"))},
    };
    const QString values[] = {
        chinesePath,
        QStringLiteral("/home/u/Straße/rep.dat"),
        QStringLiteral("/home/u/Müller/Café.dat"),
        QStringLiteral("/home/u/M眉ller/茅.dat"), // GBK bytes that are Latin letters in UTF-8
        QStringLiteral("/home/u/颍川/甬江.dat"),
        QStringLiteral("/home/u/Анна/Света.dat"),
        QStringLiteral("/data/中文配置.dat"),
        QStringLiteral("/home/u/A楼/鲁A12345.dat"), // GBK bytes that are signs beside letters in UTF-8
        QStringLiteral("/home/u/Tom猫.dat"),        // GBK bytes that are a letter ending a word in UTF-8
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        write(QStringLiteral("system.ini"), form.bytes);
        if (form.bytes.contains("radio_id"))
            EXPECT_EQ(ini("mes", "radio_id"), QStringLiteral("石狮台站"));
        if (QByteArray(form.form) == "UTF-8 without a mark")
            EXPECT_EQ(ini("file", "file_path"), chinesePath);
        // Each value into a fresh file of the form: a value written after another finds the file
        // in the form the one before left it.
        for (const QString& value : values) {
            SCOPED_TRACE(value.toStdString());
            write(QStringLiteral("system.ini"), form.bytes);
            ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), value));
            EXPECT_EQ(ini("file", "file_path"), value);
            if (form.bytes.contains("radio_id"))
                EXPECT_EQ(ini("mes", "radio_id"), QStringLiteral("石狮台站"));
            EXPECT_EQ(ini("default", "radio_model"), QStringLiteral("VR615"));
            // Nothing the program wrote is a question at the next start.
            const olvy::EightBitVerdict verdict = olvy::systemIniReading(m_dir.path()).verdict;
            EXPECT_NE(verdict, olvy::EightBitVerdict::Either);
            EXPECT_NE(verdict, olvy::EightBitVerdict::Neither);
        }
    }
    // GBK stays GBK where GBK holds the value plainly, the devices' and the users' form.
    write(QStringLiteral("system.ini"), forms[0].bytes);
    ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), chinesePath));
    EXPECT_EQ(read(QStringLiteral("system.ini")),
              olvy::unicodeToGbk(QString(head + QStringLiteral("file_path=") + chinesePath + u'\n')));
    // A value it lacks turns the whole file into UTF-8 with a mark, its other lines as they read.
    ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"),
                                     QStringLiteral("/home/u/Straße/rep.dat")));
    EXPECT_EQ(read(QStringLiteral("system.ini")),
              "\xEF\xBB\xBF" + (head + QStringLiteral("file_path=/home/u/Straße/rep.dat\n")).toUtf8());
}

// system.ini as a user's editor saves it: GBK with a katakana folder (ー is GBK's own sign), UTF-8
// without a mark with a Korean or a flag's folder: read as written, nothing asked or said at start.
TEST_F(Config, ASystemIniIsReadInTheFormItWasSavedIn)
{
    const struct {
        const char* what;
        QString path;
        bool gbk;
    } cases[] = {
        {"GBK, katakana", QStringLiteral("/home/u/データ/ニュージーランド.dat"), true},
        {"UTF-8, Korean", QStringLiteral("/home/u/건우/과테말라.dat"), false},
        {"UTF-8, a flag", QStringLiteral("/home/u/Team 🇻🇺/消防 🇨🇾.dat"), false},
        {"UTF-8, an emoji and its selector", QStringLiteral("/home/u/⚠️ Alarm/a.dat"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text =
            QStringLiteral("[default]\nradio_model=VR615\n[file]\nfile_path=") + c.path + u'\n';
        const QByteArray bytes = c.gbk ? olvy::unicodeToGbk(text) : text.toUtf8();
        // Bytes that GBK reads too: the rule, not their form alone, decides.
        qsizetype bad = -1;
        olvy::gbkToUnicode(bytes.constData(), bytes.size(), &bad);
        ASSERT_LT(bad, 0);
        write(QStringLiteral("system.ini"), bytes);
        EXPECT_EQ(ini("file", "file_path"), c.path);
        const olvy::EightBitReading reading = olvy::systemIniReading(m_dir.path());
        EXPECT_EQ(reading.verdict, c.gbk ? olvy::EightBitVerdict::Gbk : olvy::EightBitVerdict::Utf8);
        EXPECT_FALSE(reading.bothPlausible());
    }
}

// A system.ini whose 8-bit text reads both as GBK and as UTF-8 alike, or nearly (written by hand):
// the reading whose last file is there is taken, and the next write, even of nothing new, leaves
// it in a form that reads one way, as it was read.
TEST_F(Config, ASystemIniThatReadsBothWaysIsSettledByItsPathAndWrittenOneWay)
{
    const QString head = QStringLiteral("[default]\nradio_model=VR615\n[file]\nfile_path=");
    // Bytes that read as .../Tom猫/ in GBK and as .../Tomè/ in UTF-8, a tie; as .../贸/ in GBK and
    // .../ó/ in UTF-8, taken as GBK by a narrow margin.
    for (const QByteArray& folder :
         {olvy::unicodeToGbk(QString(head + m_dir.filePath(QStringLiteral("Tom猫")))),
          QString(head + m_dir.filePath(QStringLiteral("ó"))).toUtf8()}) {
        SCOPED_TRACE(QString::fromUtf8(folder).toStdString());
        for (const bool gbkThere : {true, false}) {
            SCOPED_TRACE(gbkThere ? "the GBK reading names the file" : "the UTF-8 reading names the file");
            const QByteArray bytes = folder + "/a.dat\n";
            const olvy::EightBitReading reading =
                olvy::weighEightBit(bytes.constData(), bytes.size(), olvy::EightBitSource::Gbk);
            ASSERT_TRUE(reading.verdict == olvy::EightBitVerdict::Either || reading.weak);
            const QString gbkPath = olvy::gbkToUnicode(bytes).section(u'=', -1).trimmed();
            const QString utf8Path = QString::fromUtf8(bytes).section(u'=', -1).trimmed();
            QDir(QFileInfo(gbkPath).path()).removeRecursively();
            QDir(QFileInfo(utf8Path).path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(QFileInfo(gbkThere ? gbkPath : utf8Path).path()));
            QFile there(gbkThere ? gbkPath : utf8Path);
            ASSERT_TRUE(there.open(QIODevice::WriteOnly));
            there.close();
            write(QStringLiteral("system.ini"), bytes);
            EXPECT_EQ(ini("file", "file_path"), gbkThere ? gbkPath : utf8Path);
            const olvy::EightBitReading settled = olvy::systemIniReading(m_dir.path());
            EXPECT_EQ(settled.verdict, gbkThere ? olvy::EightBitVerdict::Gbk : olvy::EightBitVerdict::Utf8);
            EXPECT_FALSE(settled.weak);
            // The value the program stores at exit is the one it holds: written all the same.
            ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("default"), QStringLiteral("radio_model"),
                                             QStringLiteral("VR615")));
            const QByteArray after = read(QStringLiteral("system.ini"));
            EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF")) << after.toStdString();
            QFile::remove(gbkThere ? gbkPath : utf8Path);
            EXPECT_EQ(ini("file", "file_path"), gbkThere ? gbkPath : utf8Path);
            EXPECT_EQ(olvy::systemIniReading(m_dir.path()).verdict, olvy::EightBitVerdict::One);
        }
        // Neither there: read as GBK, said at start, and written one way at the next write.
        const QByteArray bytes = folder + "/b.dat\n";
        write(QStringLiteral("system.ini"), bytes);
        const olvy::EightBitReading reading = olvy::systemIniReading(m_dir.path());
        EXPECT_TRUE(reading.verdict == olvy::EightBitVerdict::Either || reading.weak);
        ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("default"), QStringLiteral("radio_model"),
                                         QStringLiteral("VR615")));
        EXPECT_EQ(read(QStringLiteral("system.ini")), "\xEF\xBB\xBF" + olvy::gbkToUnicode(bytes).toUtf8());
    }
}

// Settings writers take their turns in order: while another program writes the file turn after
// turn (loading, deciding, saving), a writer that comes is given the next turn each time, never
// left to find the file held whenever it looks.
TEST_F(Config, SettingsWritersTakeTheirTurnsInOrder)
{
    using namespace teamchild;
    write("system.ini", "[mes]\r\nradio_id=1\r\n");
    const Signals sig;
    const pid_t burst = startChild(0, [&] {
        for (int turn = 0; turn < 100000 && !byteReady(sig.toChild[0]); ++turn)
            if (!olvy::writeSystemIniValuesAsHeld(
                    m_dir.path(),
                    [&](const ProfileFile&) -> QList<olvy::SystemIniValue> {
                        if (turn == 0)
                            sig.tell('r');
                        ::usleep(20000);
                        return {{QStringLiteral("burst"), QStringLiteral("turn"), QString::number(turn)}};
                    },
                    nullptr))
                return 1;
        return 0;
    });
    ASSERT_TRUE(sig.heard());
    for (int write = 0; write < 10; ++write) {
        QString why;
        EXPECT_TRUE(olvy::writeSystemIniString(m_dir.path(), QStringLiteral("mine"), QStringLiteral("write"),
                                               QString::number(write), &why))
            << write << ": " << why.toStdString();
    }
    sig.go();
    EXPECT_EQ(awaitChild(burst), 0);
    EXPECT_EQ(ini("mine", "write"), "9");
}

// A writer whose turn ends takes no next turn before a writer that waits for it, however quick it
// is to ask again: the waiter's load holds what the turn it waited on stored, never a later one.
TEST_F(Config, AWriterWhoseTurnEndsTakesNoNextTurnBeforeTheWriterWaiting)
{
    using namespace teamchild;
    write("system.ini", "[burst]\r\nturn=0\r\n");
    const QString path = m_dir.filePath(QStringLiteral("system.ini"));
    constexpr int kRounds = 20;
    const Signals sig;
    // Turns 1 to kRounds + 1 without a pause between them, each held until the test lets it end.
    const pid_t burst = startChild(0, [&] {
        for (int turn = 1; turn <= kRounds + 1; ++turn)
            if (!olvy::writeSystemIniValuesAsHeld(
                    m_dir.path(),
                    [&](const ProfileFile&) -> QList<olvy::SystemIniValue> {
                        sig.tell('t');
                        sig.await();
                        return {{QStringLiteral("burst"), QStringLiteral("turn"), QString::number(turn)}};
                    },
                    nullptr))
                return 1;
        return 0;
    });
    ASSERT_TRUE(sig.heard());
    bool inOrder = true;
    for (int round = 0; round < kRounds && inOrder; ++round) {
        // The burst holds its turn round + 1.
        std::atomic<int> seen{-1};
        bool written = false;
        std::thread waiter([&] {
            written = olvy::writeSystemIniValuesAsHeld(
                m_dir.path(),
                [&](const ProfileFile& held) -> QList<olvy::SystemIniValue> {
                    seen = held.value(QStringLiteral("burst"), QStringLiteral("turn")).toInt();
                    return {{QStringLiteral("waiter"), QStringLiteral("round"), QString::number(round)}};
                },
                nullptr);
        });
        EXPECT_TRUE(AwaitLockWaitedOn(path)) << "the writer did not wait for its turn";
        sig.go();
        // The burst's next turn has begun: the waiter's came before it, or it waits still.
        const bool asked = sig.heard();
        EXPECT_TRUE(asked);
        inOrder = asked && seen == round + 1;
        EXPECT_EQ(seen, round + 1)
            << "round " << round
            << ": the writer whose turn ended took the next one before the writer waiting";
        if (!inOrder)
            ::kill(burst, SIGKILL); // lets the waiter in
        waiter.join();
        EXPECT_TRUE(written) << round;
    }
    if (!inOrder) {
        awaitChild(burst);
        return;
    }
    sig.go();
    EXPECT_EQ(awaitChild(burst), 0);
    EXPECT_EQ(ini("waiter", "round"), QString::number(kRounds - 1));
}

// A writer that waited for its turn while the writer before it saved the file anew takes its turn
// on the file now at the name: a third writer coming meanwhile waits for it, and no write is lost.
TEST_F(Config, AWriterThatWaitedWhileTheFileWasSavedAnewTakesItsTurnOnTheNewFile)
{
    using namespace teamchild;
    write("system.ini", "[mes]\r\nradio_id=1\r\n");
    const QString path = m_dir.filePath(QStringLiteral("system.ini"));
    const auto writer = [this](const Signals& sig, const char* key) {
        return startChild(0, [&sig, key, this] {
            return olvy::writeSystemIniValuesAsHeld(
                       m_dir.path(),
                       [&](const ProfileFile&) -> QList<olvy::SystemIniValue> {
                           sig.tell('i');
                           sig.await();
                           return {{QStringLiteral("w"), QLatin1String(key), QStringLiteral("1")}};
                       },
                       nullptr)
                       ? 0
                       : 1;
        });
    };
    const Signals first, second, third;
    const pid_t one = writer(first, "first");
    ASSERT_TRUE(first.heard());
    const pid_t two = writer(second, "second");
    ASSERT_TRUE(AwaitLockWaitedOn(path)) << "the second writer did not wait for its turn";
    first.go(); // the first saves the file anew
    EXPECT_EQ(awaitChild(one), 0);
    ASSERT_TRUE(second.heard());
    const pid_t three = writer(third, "third");
    EXPECT_TRUE(AwaitLockWaitedOn(path, [&] { return byteReady(third.fromChild[0]); }))
        << "two writers had their turn at once";
    second.go();
    EXPECT_EQ(awaitChild(two), 0);
    ASSERT_TRUE(third.heard());
    third.go();
    EXPECT_EQ(awaitChild(three), 0);
    for (const char* key : {"first", "second", "third"})
        EXPECT_EQ(ini("w", key), "1") << key;
}

TEST_F(Config, ValueAlreadyStoredIsNotWrittenAgain)
{
    write(QStringLiteral("system.ini"), "[default]\nradio_kind = 1\nradio_model=VR615\n");
    const QString path = m_dir.filePath(QStringLiteral("system.ini"));
    const auto inode = [&path] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const auto before = inode();
    EXPECT_TRUE(theUf.WriteIniInt(QStringLiteral("default"), QStringLiteral("radio_kind"), 1));
    EXPECT_TRUE(theUf.WriteIniString(QStringLiteral("Default"), QStringLiteral("RADIO_MODEL"),
                                     QStringLiteral("VR615")));
    EXPECT_EQ(inode(), before) << "the file was replaced";
    EXPECT_EQ(read(QStringLiteral("system.ini")),
              QByteArray("[default]\nradio_kind = 1\nradio_model=VR615\n"));
    // A new value, or a key the file lacks, is written.
    EXPECT_TRUE(theUf.WriteIniInt(QStringLiteral("default"), QStringLiteral("radio_kind"), 2));
    EXPECT_EQ(ini("default", "radio_kind"), QStringLiteral("2"));
    EXPECT_TRUE(theUf.WriteIniString(QStringLiteral("default"), QStringLiteral("radio_FreqNo"), QString()));
    EXPECT_TRUE(read(QStringLiteral("system.ini")).contains("radio_FreqNo="));
}

TEST_F(Config, FirstWriteCreatesTheFile)
{
    ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), kChinesePath));
    EXPECT_EQ(read(QStringLiteral("system.ini")),
              utf16le(QStringLiteral("[file]\r\nfile_path=") + kChinesePath + QStringLiteral("\r\n")));
    EXPECT_EQ(ini("file", "file_path"), kChinesePath);
}

TEST_F(Config, ValueCannotAddLines)
{
    write(QStringLiteral("system.ini"), "[default]\nradio_model=VR615\n");
    ASSERT_TRUE(theUf.WriteIniString(QStringLiteral("mes"), QStringLiteral("radio_id"),
                                     QStringLiteral("7\r\n[default]\nradio_model=X")));
    EXPECT_EQ(ini("default", "radio_model"), QStringLiteral("VR615"));
    EXPECT_EQ(ini("mes", "radio_id"), QStringLiteral("7  [default] radio_model=X"));
}

// A value that a pair of quotes encloses, or that ends in a quote, reads back as it was written.
TEST_F(Config, QuotedValuesComeBackAsTheyWereWritten)
{
    write(QStringLiteral("system.ini"), "[file]\nfile_path=x\n");
    for (const char* value : {"Say \"hi\"", "\"hi\"", "'hi'", "\"", "\"\"", "\"open", "a \"b\" c"}) {
        ASSERT_TRUE(
            theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), QLatin1String(value)));
        EXPECT_EQ(ini("file", "file_path"), QLatin1String(value)) << value;
    }
}

TEST_F(Config, UnwritableFileReportsFailure)
{
    // A folder in the file's place can be neither read nor replaced.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("system.ini")));
    QString why;
    EXPECT_FALSE(
        theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), QStringLiteral("x"), &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("the file cannot be read"))) << why.toStdString();
    EXPECT_FALSE(theUf.WriteIniInt(QStringLiteral("option"), QStringLiteral("auto_id_add1"), 1));
    // Nor can a named pipe, and reading it does not wait for a writer.
    ASSERT_TRUE(QDir(m_dir.path()).rmdir(QStringLiteral("system.ini")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("system.ini"))).constData(), 0600), 0);
    EXPECT_EQ(ini("default", "radio_model"), QString());
    EXPECT_FALSE(theUf.WriteIniInt(QStringLiteral("option"), QStringLiteral("auto_id_add1"), 1));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("system.ini"))).isFile() == false);
    g_strStartDir = m_dir.filePath(QStringLiteral("no/such/folder"));
    EXPECT_FALSE(
        theUf.WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), QStringLiteral("x"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("No such file or directory"))) << why.toStdString();
}

TEST_F(Config, FileExistsOpensTheFile)
{
    write(QStringLiteral("Tone2.TXT"), "");
    write(QStringLiteral("ZheJiang.txt"), "");
    write(QStringLiteral("noextension"), "");
    write(QStringLiteral(".hidden"), "");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.txt")));
    // Neither a named pipe nor a device is a file, and testing one does not wait on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("Pipe.txt"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("zero.txt"))));
    struct Case {
        const char* path;
        bool exists;
    };
    const Case cases[] = {{"/Tone2.TXT", true},      {"\\tone2.txt", true},  {"/zhejiang.TXT", true},
                          {"/ZheJiang1.txt", false}, {"/noextension", true}, {"/NOEXTENSION", true},
                          {"/.hidden", true},        {"/folder.txt", false}, {"/missing.dat", false},
                          {"/pipe.txt", false},      {"/zero.txt", false}};
    for (const Case& c : cases)
        EXPECT_EQ(theUf.FileExists(g_strStartDir + QLatin1String(c.path)), c.exists) << c.path;
    EXPECT_FALSE(theUf.FileExists(QString()));
}

TEST_F(Config, ASaveRemovesTheTemporariesOfKilledSavesOnly)
{
    write(QStringLiteral("system.ini"), "[default]\nradio_kind=0\n");
    const QByteArray dir = QFile::encodeName(m_dir.path());
    const auto temporary = [&dir](const char* of, int* held = nullptr) {
        QByteArray path;
        const int fd = olvy::createTemporaryFile(dir, QString::fromLatin1(of), &path);
        EXPECT_GE(fd, 0) << of;
        if (held)
            *held = fd;
        else
            ::close(fd);
        return QFileInfo(QFile::decodeName(path)).fileName();
    };
    const QString prefix = olvy::temporaryFilePrefix(QStringLiteral("system.ini"));
    const QString stale = temporary("system.ini"); // left by a killed save
    int heldFd = -1;
    const QString held = temporary("system.ini", &heldFd); // a save running right now
    const QString other = temporary("module.ini");
    const QString alike = stale + QLatin1Char('x');        // not a name a save makes
    const QString own = prefix + QStringLiteral("backup"); // a user's own, named alike
    for (const QString& name : {alike, own})
        write(name, "half a file");
    ASSERT_GE(heldFd, 0);

    ASSERT_TRUE(theUf.WriteIniInt(QStringLiteral("default"), QStringLiteral("radio_kind"), 1));
    ::close(heldFd);
    QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected{QStringLiteral("system.ini"), held, other, alike, own};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ini("default", "radio_kind"), QStringLiteral("1"));
}

// The same on a share that locks only a file open for writing (NFS): the temporaries of killed saves
// do not stay there for good.
TEST_F(Config, ASaveRemovesTheTemporariesOfKilledSavesOnAShareToo)
{
    EXPECT_PASSED_UNDER_NFS_LOCK_RULE(QStringLiteral("Config.ASaveRemovesTheTemporariesOfKilledSavesOnly"));
}

// What a save replaces: a file keeps its mode, a link keeps naming the file it named (which gets
// the bytes), and a folder, or a link to one, is refused.
TEST_F(Config, AnAtomicSaveReplacesWhatTheNameLeadsTo)
{
    const QString file = m_dir.filePath(QStringLiteral("data.dat"));
    const QString link = m_dir.filePath(QStringLiteral("link.dat"));
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    const auto hiddenLeft = [this] {
        return QDir(m_dir.path())
            .entryList(QStringList{QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden);
    };

    write(QStringLiteral("data.dat"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(olvy::writeFileAtomically(file, "plain"));
    EXPECT_EQ(read(QStringLiteral("data.dat")), QByteArray("plain"));
    EXPECT_EQ(mode(file), 0640);

    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(olvy::writeFileAtomically(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(read(QStringLiteral("data.dat")), QByteArray("through the link"));
    EXPECT_EQ(mode(file), 0640);

    const QString folderLink = m_dir.filePath(QStringLiteral("folder.lnk"));
    ASSERT_TRUE(QFile::link(folder, folderLink));
    for (const QString& refused : {folder, folderLink}) {
        QString error;
        EXPECT_FALSE(olvy::writeFileAtomically(refused, "none", &error)) << refused.toStdString();
        EXPECT_EQ(error, QStringLiteral("not a regular file"));
    }
    EXPECT_TRUE(QFileInfo(folderLink).isSymLink());
    EXPECT_TRUE(hiddenLeft().isEmpty());
}

// A link to nothing is written as a link to a file is: the file it names is made and the link
// stays, through a relative link and a chain of links too. A link into a missing folder and links
// in a loop are refused and stay as they were.
TEST_F(Config, ASaveThroughALinkToNothingMakesTheFileItNames)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
    const auto link = [this](const char* target, const char* name) {
        return ::symlink(target, QFile::encodeName(m_dir.filePath(QLatin1String(name))).constData()) == 0;
    };
    ASSERT_TRUE(link(qPrintable(m_dir.filePath(QStringLiteral("absolute.dat"))), "absolute.lnk"));
    ASSERT_TRUE(link("../relative.dat", "sub/relative.lnk"));
    ASSERT_TRUE(link("chain2.lnk", "chain1.lnk"));
    ASSERT_TRUE(link("sub/chained.dat", "chain2.lnk"));
    ASSERT_TRUE(link("no/such/folder/x.dat", "nofolder.lnk"));
    ASSERT_TRUE(link("loop2.lnk", "loop1.lnk"));
    ASSERT_TRUE(link("loop1.lnk", "loop2.lnk"));
    const struct {
        const char* link;
        const char* made; // empty: refused
        const char* reason;
    } cases[] = {
        {"absolute.lnk", "absolute.dat", ""},
        {"sub/relative.lnk", "relative.dat", ""},
        {"chain1.lnk", "sub/chained.dat", ""},
        {"nofolder.lnk", "", "No such file or directory"},
        {"loop1.lnk", "", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const QString path = m_dir.filePath(QLatin1String(c.link));
        olvy::SaveError error;
        EXPECT_EQ(olvy::writeFileAtomically(path, c.link, &error), *c.made != 0);
        EXPECT_TRUE(*c.reason ? error.reason.endsWith(QLatin1String(c.reason)) : error.reason.isEmpty())
            << error.reason.toStdString();
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        if (*c.made)
            EXPECT_EQ(read(QLatin1String(c.made)), QByteArray(c.link));
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"absolute.dat", "absolute.lnk", "chain1.lnk", "chain2.lnk", "loop1.lnk",
                           "loop2.lnk", "nofolder.lnk", "relative.dat"}));
}

// Where no temporary file can be made, an existing file is written over in place only once room
// for all of the new contents is reserved: without it the file stays byte for byte, and a failure
// after writing began says the file may be damaged, never that it was kept.
TEST_F(Config, WritingInPlaceStartsOnlyWithRoomAndSaysWhenTheOldFileMayBeDamaged)
{
    const QString path = m_dir.filePath(QStringLiteral("radio.dat"));
    const QByteArray old("the old file");
    const QByteArray longer(20000, 'L');
    struct Case {
        const char* what;
        olvy::SaveFaults faults;
        QByteArray bytes;
        const char* reason; // empty: saved
        bool damaged;
    } cases[] = {
        {"no free inode: a longer file", {.temporary = ENOSPC}, longer, "", false},
        {"no free inode: a shorter file ends at its length", {.temporary = ENOSPC}, "new", "", false},
        {"no free inode, no free block",
         {.temporary = ENOSPC, .reserve = ENOSPC},
         longer,
         "No space left on device",
         false},
        {"no room can be reserved",
         {.temporary = ENOSPC, .reserve = EOPNOTSUPP},
         longer,
         "no room can be reserved to write it in place (Operation not supported)",
         false},
        {"a write failing after the first",
         {.temporary = ENOSPC, .writeLimit = 4096, .writeError = EIO},
         longer,
         "Input/output error",
         true},
        {"no free block for the temporary file",
         {.writeLimit = 0, .writeError = ENOSPC},
         longer,
         "No space left on device",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("radio.dat"), old);
        olvy::setSaveFaultsForTests(c.faults);
        olvy::SaveError error;
        const bool saved = olvy::writeFileAtomically(path, c.bytes, &error);
        olvy::setSaveFaultsForTests({});
        EXPECT_EQ(saved, !*c.reason);
        EXPECT_EQ(error.reason, QLatin1String(c.reason));
        EXPECT_EQ(error.damaged, c.damaged);
        EXPECT_EQ(error.text().contains(QLatin1String("may be damaged")), c.damaged);
        if (saved)
            EXPECT_EQ(read(QStringLiteral("radio.dat")), c.bytes);
        else if (!c.damaged)
            EXPECT_EQ(read(QStringLiteral("radio.dat")), old);
        // What a damaged file held is kept in a copy beside it; otherwise none is left.
        QStringList left{"radio.dat"};
        if (c.damaged) {
            EXPECT_EQ(readFile(error.copy), old);
            EXPECT_EQ(olvy::inPlaceCopyOf(path), error.copy);
            left = QStringList{QFileInfo(error.copy).fileName(),
                               olvy::inPlaceRecordName(QFileInfo(error.copy).fileName()), "radio.dat"};
        }
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
        if (c.damaged) {
            QFile::remove(error.copy);
            QFile::remove(olvy::inPlaceRecordName(error.copy));
        }
    }

    // The same for real: a folder that takes no new file, and a file size limit below the new
    // contents, which the room reserved past the file's end does not meet.
    write(QStringLiteral("radio.dat"), old);
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    olvy::SaveError tooLarge;
    bool savedLarge = true, savedSmall = false;
    QByteArray afterLarge;
    {
        WithoutFileCapabilities asUser;
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        savedLarge = olvy::writeFileAtomically(path, longer, &tooLarge);
        afterLarge = read(QStringLiteral("radio.dat"));
        savedSmall = olvy::writeFileAtomically(path, "small");
    }
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(savedLarge);
    EXPECT_EQ(tooLarge.reason, QStringLiteral("File too large"));
    EXPECT_FALSE(tooLarge.damaged);
    EXPECT_EQ(afterLarge, old);
    EXPECT_TRUE(savedSmall);
    EXPECT_EQ(read(QStringLiteral("radio.dat")), "small");
}

// A read-only file is refused with that reason and stays as it was, for root too (whom no mode
// stops): named through a link, and a file this user may not write though others may. A file only
// its owner may write, and only write, is no read-only file.
TEST_F(Config, AReadOnlyFileIsRefusedForEveryUser)
{
    const QString path = m_dir.filePath(QStringLiteral("radio.dat"));
    const QByteArray name = QFile::encodeName(path);
    const QString link = m_dir.filePath(QStringLiteral("radio.lnk"));
    ASSERT_TRUE(QFile::link(path, link));
    const QByteArray old("the old file");
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        mode_t mode;
        QString saved; // the name the save is given
        bool otherOwner;
        bool refused;
    } cases[] = {
        {"no write permission", 0444, path, false, true},
        {"no write permission, through a link", 0444, link, false, true},
        {"another user's file", 0644, path, true, true},
        {"write-only", 0200, path, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && !root)
            continue; // only root can give a file away
        QFile::remove(path);
        write(QStringLiteral("radio.dat"), old);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        if (c.otherOwner)
            ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
        olvy::SaveError error;
        bool saved = false;
        {
            // Root, but bound by permissions as any user, sees the other user's file as they do.
            std::optional<WithoutFileCapabilities> asUser;
            if (c.otherOwner)
                asUser.emplace();
            saved = olvy::writeFileAtomically(c.saved, "new", &error);
        }
        EXPECT_EQ(saved, !c.refused);
        EXPECT_EQ(error.reason.toStdString(), c.refused ? "the file is read-only" : "");
        EXPECT_FALSE(error.damaged);
        struct stat info {};
        ASSERT_EQ(::lstat(name.constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        ASSERT_EQ(::chmod(name.constData(), 0644), 0);
        EXPECT_EQ(read(QStringLiteral("radio.dat")), c.refused ? old : QByteArray("new"));
        EXPECT_EQ(
            QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).join(u' ').toStdString(),
            "radio.dat radio.lnk");
    }
}

// Two start folders whose system.ini is one file under two names (hard links): a grouped settings
// write is refused with its reason, leaving one file as it was under both names; so is every save
// over a file with other names (the way a peer's upload replaces it, and writing in place where no
// temporary file can be made), and the check before a save of two files says so first.
TEST_F(Config, AFileWithOtherNamesIsRefusedAndStaysOneFile)
{
    const QString other = m_dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkdir(other));
    const QByteArray old("[mes]\r\nradio_id=800\r\n");
    write(QStringLiteral("system.ini"), old);
    const QString own = m_dir.filePath(QStringLiteral("system.ini"));
    const QString shared = other + QStringLiteral("/system.ini");
    ASSERT_EQ(::link(QFile::encodeName(own).constData(), QFile::encodeName(shared).constData()), 0);
    const QString reason =
        QStringLiteral("the file has other names (hard links), which saving it would part: save it under a "
                       "new name, or first make it a copy of its own");
    const auto oneFile = [&] {
        struct stat a {};
        struct stat b {};
        return ::stat(QFile::encodeName(own).constData(), &a) == 0 &&
               ::stat(QFile::encodeName(shared).constData(), &b) == 0 && a.st_ino == b.st_ino &&
               a.st_dev == b.st_dev && a.st_nlink == 2;
    };

    g_strStartDir = other;
    QString why;
    EXPECT_FALSE(theUf.WriteIniStrings(QStringLiteral("language"),
                                       {{QStringLiteral("language"), QStringLiteral("1")},
                                        {QStringLiteral("lang_base"), QStringLiteral("200000")}},
                                       &why));
    EXPECT_TRUE(why.contains(reason)) << why.toStdString();
    EXPECT_EQ(olvy::refusalBeforeWriting(shared), reason);
    const struct {
        const char* what;
        std::function<bool(QString*)> save;
    } saves[] = {
        {"a save", [&](QString* error) { return olvy::writeFileAtomically(shared, "new", error); }},
        {"a peer's upload",
         [&](QString* error) { return olvy::replaceFileAtomically(shared, "new", error); }},
        {"no temporary file",
         [&](QString* error) {
             olvy::setSaveFaultsForTests({.temporary = ENOSPC});
             const bool saved = olvy::writeFileAtomically(shared, "new", error);
             olvy::setSaveFaultsForTests({});
             return saved;
         }},
    };
    for (const auto& c : saves) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(c.save(&error));
        EXPECT_EQ(error, reason);
    }
    EXPECT_TRUE(oneFile());
    EXPECT_EQ(readFile(own), old);
    EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden), QStringList{"system.ini"});

    // A name given to the file after the new contents were written, before they take its name.
    ASSERT_TRUE(QFile::remove(own));
    olvy::setSaveFaultsForTests({.beforeRename = [&] {
        ASSERT_EQ(::link(QFile::encodeName(shared).constData(), QFile::encodeName(own).constData()), 0);
    }});
    QString error;
    const bool saved = olvy::writeFileAtomically(shared, "new", &error);
    olvy::setSaveFaultsForTests({});
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, reason);
    EXPECT_TRUE(oneFile());
    EXPECT_EQ(readFile(own), old);
    EXPECT_EQ(QDir(other).entryList(QDir::Files | QDir::Hidden), QStringList{"system.ini"});
}

// A save by root over another user's file gives the new file that owner and group, with its mode:
// the owner can still read it. Where the new file cannot be given them but the file may be written,
// it is written in place and keeps them; where it cannot be written in place either (no room), the
// save is refused and the old file stays as it was, its owner's.
TEST_F(Config, ASaveOverAnotherUsersFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away";
    const QString path = m_dir.filePath(QStringLiteral("radio.dat"));
    const QByteArray name = QFile::encodeName(path);
    const auto owner = [&name] {
        struct stat info {};
        return ::lstat(name.constData(), &info) == 0 ? QStringLiteral("%1:%2 %3")
                                                           .arg(info.st_uid)
                                                           .arg(info.st_gid)
                                                           .arg(info.st_mode & 07777, 0, 8)
                                                     : QString();
    };
    write(QStringLiteral("radio.dat"), "old");
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(name.constData(), 0600), 0);
    olvy::SaveError error;
    EXPECT_TRUE(olvy::writeFileAtomically(path, "new", &error)) << error.text().toStdString();
    EXPECT_EQ(owner().toStdString(), "65534:65534 600");
    EXPECT_EQ(read(QStringLiteral("radio.dat")), "new");

    // Its group's to write (root's group), but not this user's to give away.
    ASSERT_EQ(::chown(name.constData(), 65534, 0), 0);
    ASSERT_EQ(::chmod(name.constData(), 0660), 0);
    const struct {
        const char* what;
        olvy::SaveFaults faults;
        const char* reason; // empty: saved
    } cases[] = {
        {"written in place", {}, ""},
        {"no room to write it in place", {.reserve = ENOSPC}, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("radio.dat"), "new");
        olvy::setSaveFaultsForTests(c.faults);
        bool saved = false;
        {
            WithoutFileCapabilities asUser(true);
            saved = olvy::writeFileAtomically(path, "newer", &error);
        }
        olvy::setSaveFaultsForTests({});
        EXPECT_EQ(saved, !*c.reason);
        EXPECT_EQ(error.reason.toStdString(), c.reason);
        EXPECT_FALSE(error.damaged);
        EXPECT_EQ(owner().toStdString(), "65534:0 660");
        EXPECT_EQ(read(QStringLiteral("radio.dat")), *c.reason ? "new" : "newer");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"radio.dat"});
        error = {};
    }
}

namespace {

// An access list as the system keeps it (version 2, then tag, permissions and id of each entry), so
// that the tests need no acl tools.
struct AclEntry {
    uint16_t tag, perm;
    uint32_t id;
};
enum : uint16_t { kOwner = 0x01, kUser = 0x02, kOwningGroup = 0x04, kMask = 0x10, kOthers = 0x20 };
QByteArray aclValue(std::initializer_list<AclEntry> entries)
{
    QByteArray value(4, '\0');
    value[0] = 2;
    for (const AclEntry& e : entries) {
        const uint32_t id = e.id;
        const char bytes[8] = {char(e.tag), char(e.tag >> 8), char(e.perm),   char(e.perm >> 8),
                               char(id),    char(id >> 8),    char(id >> 16), char(id >> 24)};
        value.append(bytes, 8);
    }
    return value;
}

QByteArray attributeOf(const QString& path, const char* name)
{
    QByteArray value(1024, '\0');
    const ssize_t n =
        ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    return n < 0 ? QByteArray() : value.left(int(n));
}

} // namespace

// A save through a new file in a folder whose default access list lets user C write: the new file
// carries exactly the old file's access list, a user it kept out among its entries, or none where
// the old file's is its mode alone, never what the folder's default gave it.
TEST_F(Config, ASavedFileKeepsExactlyItsAccessListNotItsFoldersDefault)
{
    constexpr uint32_t kUserC = 64103;
    const QByteArray folder = QFile::encodeName(m_dir.path());
    const QByteArray folderDefault =
        aclValue({{kOwner, 7}, {kUser, 6, kUserC}, {kOwningGroup, 5}, {kMask, 7}, {kOthers, 5}});
    if (::setxattr(folder.constData(), "system.posix_acl_default", folderDefault.constData(),
                   size_t(folderDefault.size()), 0) != 0)
        GTEST_SKIP() << "the file system keeps no access lists: " << std::strerror(errno);
    const struct {
        const char* what;
        QByteArray acl; // empty: the mode alone
        mode_t mode;
    } cases[] = {
        {"the mode alone, user C one of the others", {}, 0640},
        {"user C kept out",
         aclValue({{kOwner, 6}, {kUser, 0, kUserC}, {kOwningGroup, 4}, {kMask, 4}, {kOthers, 4}}), 0644},
    };
    const QString path = m_dir.filePath(QStringLiteral("radio.dat"));
    const QByteArray name = QFile::encodeName(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("radio.dat"), "old");
        ASSERT_FALSE(attributeOf(path, "system.posix_acl_access").isEmpty()) << "the folder's default given";
        if (c.acl.isEmpty())
            ASSERT_EQ(::removexattr(name.constData(), "system.posix_acl_access"), 0);
        else
            ASSERT_EQ(::setxattr(name.constData(), "system.posix_acl_access", c.acl.constData(),
                                 size_t(c.acl.size()), 0),
                      0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        const QByteArray before = attributeOf(path, "system.posix_acl_access");
        struct stat old {};
        ASSERT_EQ(::stat(name.constData(), &old), 0);

        olvy::SaveError error;
        EXPECT_TRUE(olvy::writeFileAtomically(path, "new", &error)) << error.text().toStdString();
        struct stat now {};
        ASSERT_EQ(::stat(name.constData(), &now), 0);
        EXPECT_NE(now.st_ino, old.st_ino) << "saved through a new file";
        EXPECT_EQ(attributeOf(path, "system.posix_acl_access").toHex().toStdString(),
                  before.toHex().toStdString());
        EXPECT_EQ(now.st_mode & 07777, c.mode);
        EXPECT_EQ(read(QStringLiteral("radio.dat")), "new");
        QFile::remove(path);
    }
}

namespace {

QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 1);
    return bytes;
}

// Fills the file system of path's folder but for about `leave` bytes: a file there that takes
// blocks until none is left, then gives that much back.
void fillBlocks(const QString& path, off_t leave)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // A block only partly free takes what fits, then says the disk is full.
    while (::write(fd, "f", 1) > 0) {
    }
    const int err = errno;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ASSERT_EQ(::ftruncate(fd, size > leave ? size - leave : 0), 0);
    ::close(fd);
    ASSERT_EQ(err, ENOSPC);
}

// A file of old's contents in folder, on a disk without a free inode and with room for part of
// the new contents: the save is refused with the old file as it was; given room, it is saved.
void expectWritingInPlaceNeedsRoom(const QString& folder, const QByteArray& old)
{
    const QString path = folder + QStringLiteral("/radio.dat");
    const QString filler = folder + QStringLiteral("/filler");
    writeFile(path, old);
    writeFile(filler, "f");
    for (int i = 0;; ++i) {
        ASSERT_LT(i, 100);
        const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/inode%1").arg(i)).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            ASSERT_EQ(errno, ENOSPC);
            break;
        }
        ::close(fd);
    }
    fillBlocks(filler, 8192);
    const QByteArray longer = pattern(20000);
    olvy::SaveError error;
    EXPECT_FALSE(olvy::writeFileAtomically(path, longer, &error));
    EXPECT_EQ(error.reason.toStdString(), "No space left on device");
    EXPECT_FALSE(error.damaged);
    EXPECT_EQ(QFileInfo(path).size(), old.size());
    EXPECT_EQ(readFile(path), old);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden).isEmpty());

    ASSERT_EQ(::truncate(QFile::encodeName(filler).constData(), 0), 0);
    EXPECT_TRUE(olvy::writeFileAtomically(path, longer, &error)) << error.text().toStdString();
    EXPECT_EQ(readFile(path), longer);
}

} // namespace

// On a tmpfs the system reserves the room: the file is written in place only once it did.
TEST(RealFileSystems, WritingInPlaceOnATmpfsStartsOnlyOnceTheSystemReservedRoom)
{
    const QString folder = MountChildFolder();
    if (folder.isEmpty()) {
        QTemporaryDir dir;
        const MountChildEnd end = RunInPrivateMountNamespace(dir.path());
        EXPECT_MOUNT_CHILD_PASSED(end);
        return;
    }
    if (::mount("olvy-test", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=256k,nr_inodes=8") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), 0); });
    expectWritingInPlaceNeedsRoom(folder, "the old file");
}

// ext2 keeps no room past a file's end, so the C library reserves it by writing, reading the file
// as it goes; where the disk runs out partway the file goes back to its old length, as it was.
TEST(RealFileSystems, WritingInPlaceOnExt2GivesBackWhatTheReservationTook)
{
    const QString folder = MountChildFolder();
    if (folder.isEmpty()) {
        const MountChildEnd end = RunOnLoopImage(
            QStringLiteral("mkfs.ext2"),
            {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-b"), QStringLiteral("1024"),
             QStringLiteral("-N"), QStringLiteral("16"), QStringLiteral("-m"), QStringLiteral("0")},
            512 * 1024);
        EXPECT_MOUNT_CHILD_PASSED(end);
        return;
    }
    const LoopMount mounted(folder);
    if (mounted.path.isEmpty())
        GTEST_SKIP() << "cannot mount an ext2 image: " << mounted.why;
    const QString mnt = mounted.path;
    // Longer than the first block the reservation looks at, which it reads.
    expectWritingInPlaceNeedsRoom(mnt, pattern(3000));
}

namespace {

// An access list on path that gives the user uid read access only, whatever the file's mode gives
// its group and others (set as the system keeps it, without the acl tools).
bool denyWriteByAcl(const QString& path, uid_t uid)
{
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    // Version 2, the entries in the order the kernel takes them: owner, named user, owning group,
    // mask, others.
    const Entry entries[] = {{0x01, 6, uint32_t(-1)},
                             {0x02, 4, uint32_t(uid)},
                             {0x04, 6, uint32_t(-1)},
                             {0x10, 6, uint32_t(-1)},
                             {0x20, 6, uint32_t(-1)}};
    QByteArray value(4, '\0');
    const uint32_t version = 2;
    std::memcpy(value.data(), &version, 4);
    value.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", value.constData(),
                      size_t(value.size()), 0) == 0;
}

} // namespace

// The network handheld's data file and the document beside it on file systems of their own: where
// the file system counts no inodes (a tmpfs without an inode limit), the pair is saved; where the
// document may not be written (an access list that denies it, a read-only mount of it), the pair is
// refused before the data file is touched.
TEST(RealFileSystems, APairIsSavedWhereNoInodesAreCountedAndRefusedFirstWhereTheDocumentIsNotWritable)
{
    const QString folder = MountChildFolder();
    if (folder.isEmpty()) {
        QTemporaryDir dir;
        const MountChildEnd end = RunInPrivateMountNamespace(dir.path());
        EXPECT_MOUNT_CHILD_PASSED(end);
        return;
    }
    const QByteArray mountPoint = QFile::encodeName(folder);
    if (::mount("olvy-test", mountPoint.constData(), "tmpfs", 0, "size=4m,nr_inodes=0") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    struct statvfs room {};
    ASSERT_EQ(::statvfs(mountPoint.constData(), &room), 0);
    ASSERT_EQ(room.f_files, 0u) << "a tmpfs without an inode limit counts none";

    resetProgramState();
    CMachineData image;
    image.SetMirrorsProgramState(false);
    image.InitAllDefaults(ModelState::Chosen(QStringLiteral("QM48"), 0x12, 1, 400.0, 470.0));
    const QString data = folder + QStringLiteral("/x.dat");
    const QString json = data + QStringLiteral(".json");
    const CMachineData::PairSave first = image.SaveDataFileWithJson(data);
    EXPECT_TRUE(first.saved) << first.failedFile.toStdString() << ": " << first.error.text().toStdString();
    ASSERT_TRUE(QFileInfo::exists(data) && QFileInfo::exists(json));
    const QByteArray dataBefore = readFile(data);
    ASSERT_FALSE(dataBefore.isEmpty());

    // A changed image, so that a data file written would show.
    image.m_pocDevice.Account = QStringLiteral("changed");
    ASSERT_EQ(::chmod(QFile::encodeName(json).constData(), 0666), 0);
    ASSERT_EQ(::chown(QFile::encodeName(json).constData(), 65534, 65534), 0);
    const auto refusedFirst = [&](const char* what, const char* reason, bool asUser) {
        SCOPED_TRACE(what);
        CMachineData::PairSave save;
        {
            std::optional<WithoutFileCapabilities> user;
            if (asUser)
                user.emplace();
            save = image.SaveDataFileWithJson(data);
        }
        EXPECT_FALSE(save.saved);
        EXPECT_FALSE(save.dataFileWritten);
        EXPECT_EQ(save.failedFile, json);
        EXPECT_EQ(save.error.reason.toStdString(), reason);
        EXPECT_EQ(readFile(data), dataBefore);
    };
    // A kernel built without access lists on tmpfs has none to try.
    if (denyWriteByAcl(json, ::geteuid())) {
        refusedFirst("an access list", "the file is read-only", true);
        ASSERT_EQ(::removexattr(QFile::encodeName(json).constData(), "system.posix_acl_access"), 0);
    } else {
        ASSERT_EQ(errno, EOPNOTSUPP) << std::strerror(errno);
    }

    const QByteArray jsonName = QFile::encodeName(json);
    ASSERT_EQ(::mount(jsonName.constData(), jsonName.constData(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    ASSERT_EQ(::mount(nullptr, jsonName.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    refusedFirst("a read-only mount", "Read-only file system", false);
    ::umount2(jsonName.constData(), 0);
}

// A library's writer that left its file short on a full disk: the write that asks for the reason
// is larger than what the file's last, partly used block still takes, so the system says why, and
// the file goes back to its length.
TEST(RealFileSystems, TheReasonAFileWasLeftShortIsAskedWithAWriteTheDiskCannotTake)
{
    const QString folder = MountChildFolder();
    if (folder.isEmpty()) {
        QTemporaryDir dir;
        const MountChildEnd end = RunInPrivateMountNamespace(dir.path());
        EXPECT_MOUNT_CHILD_PASSED(end);
        return;
    }
    const QByteArray mountPoint = QFile::encodeName(folder);
    if (::mount("olvy-test", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), 0); });
    const QString cut = folder + QStringLiteral("/printout.pdf");
    const QString filler = folder + QStringLiteral("/filler");
    const QByteArray start("%PDF-1.4 cut short");
    writeFile(cut, start);
    writeFile(filler, "f");
    fillBlocks(filler, 0);
    EXPECT_EQ(olvy::writeFailureOf(cut).toStdString(), "No space left on device");
    EXPECT_EQ(readFile(cut), start);
    ASSERT_EQ(::truncate(QFile::encodeName(filler).constData(), 0), 0);
    EXPECT_EQ(olvy::writeFailureOf(cut).toStdString(), "");
    EXPECT_EQ(readFile(cut), start);
}

// A name as long as a name may be is saved: its temporary file takes a shortened name, which the
// next save cleans up after an interrupted one as it does the full form.
TEST_F(Config, ANameTooLongForTheFullTemporaryNameIsSaved)
{
    for (const QString& name : {QString(243, u'n'), QString(244, u'n'), QString(255, u'n'),
                                QString(85, u'\u4E2D')}) { // 255 bytes in UTF-8
        SCOPED_TRACE(name.size());
        const QString path = m_dir.filePath(name);
        olvy::SaveError error;
        EXPECT_TRUE(olvy::writeFileAtomically(path, "saved", &error)) << error.reason.toStdString();
        QByteArray stale; // left by a killed save
        const int fd = olvy::createTemporaryFile(QFile::encodeName(m_dir.path()), name, &stale);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(olvy::writeAll(fd, "left by a killed save"));
        ::close(fd);
        EXPECT_TRUE(olvy::writeFileAtomically(path, "saved again"));
        EXPECT_EQ(read(name), "saved again");
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        ASSERT_TRUE(QFile::remove(path));
    }
    // The full form while it fits.
    EXPECT_EQ(olvy::temporaryFilePrefix(QString(243, u'n')),
              QStringLiteral(".%1.tmp-").arg(QString(243, u'n')));
}

// Work kept aside never takes a name that anything holds (a file, a link to nothing, the name of
// a file that goes with it), nor leaves half of itself when a part cannot be written.
TEST_F(Config, WorkKeptAsideGetsANameOfItsOwn)
{
    olvy::setClockForTests([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    write(QStringLiteral("radio-unsaved-20260102-030405.dat"), "the user's");
    ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("nowhere")),
                            m_dir.filePath(QStringLiteral("radio-unsaved-20260102-030405-2.dat"))));
    write(QStringLiteral("radio-unsaved-20260102-030405-3.dat.json"), "another's");
    QStringList error;
    const QString path = olvy::writeAsideFile({m_dir.path()}, QStringLiteral("radio"), QStringLiteral("dat"),
                                              "data", {{QStringLiteral(".json"), "json"}}, &error);
    EXPECT_EQ(path, m_dir.filePath(QStringLiteral("radio-unsaved-20260102-030405-4.dat")))
        << error.join('\n').toStdString();
    EXPECT_EQ(readFile(path), QByteArray("data"));
    EXPECT_EQ(readFile(path + QStringLiteral(".json")), QByteArray("json"));
    EXPECT_EQ(read(QStringLiteral("radio-unsaved-20260102-030405.dat")), QByteArray("the user's"));
    EXPECT_EQ(read(QStringLiteral("radio-unsaved-20260102-030405-3.dat.json")), QByteArray("another's"));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("radio-unsaved-20260102-030405-2.dat"))).isSymLink());

    // A part that cannot be written takes the main file with it.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    error.clear();
    EXPECT_TRUE(olvy::writeAsideFile({blocked}, QStringLiteral("radio"), QStringLiteral("dat"), "data",
                                     {{QStringLiteral("/part"), "part"}}, &error)
                    .isEmpty());
    EXPECT_EQ(error.size(), 1);
    EXPECT_TRUE(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    olvy::setClockForTests({});
}

// A name that "-unsaved-" and the time would make too long is cut, whole characters, to what the
// folder's names hold; the files that go with it fit too.
TEST_F(Config, WorkKeptAsideIsNamedAfterItsFileAsFarAsANameHoldsIt)
{
    olvy::setClockForTests([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    for (const QString& stem : {QString(240, u'n'), QString(78, QChar(0x5B57)), QString(85, QChar(0x5B57)),
                                QStringLiteral("mine")}) {
        QStringList refusals;
        const QString path = olvy::writeAsideFile({m_dir.path()}, stem, QStringLiteral("dat"), "data",
                                                  {{QStringLiteral(".json"), "json"}}, &refusals);
        ASSERT_FALSE(path.isEmpty()) << stem.size() << ": " << refusals.join('\n').toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(m_dir.path()).absolutePath());
        const QString head = QFileInfo(path).fileName().section(QStringLiteral("-unsaved-"), 0, 0);
        EXPECT_TRUE(!head.isEmpty() && stem.startsWith(head)) << path.toStdString();
        EXPECT_LE(QFile::encodeName(QFileInfo(path).fileName() + QStringLiteral(".json")).size(), NAME_MAX);
        EXPECT_EQ(readFile(path), QByteArray("data"));
        EXPECT_EQ(readFile(path + QStringLiteral(".json")), QByteArray("json"));
    }
    olvy::setClockForTests({});
}

// Where the start folder does not take the work, the folder of the user's file does, then the home
// folder; each refusal is said.
TEST_F(Config, WorkKeptAsideGoesWhereTheUserFindsIt)
{
    const QString start = m_dir.filePath(QStringLiteral("start"));
    const QString mine = m_dir.filePath(QStringLiteral("mine"));
    const QString home = m_dir.filePath(QStringLiteral("home"));
    for (const QString& folder : {start, mine, home})
        ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const QStringList folders = olvy::asideFolders(start, mine + QStringLiteral("/mine.dat"));
    EXPECT_EQ(folders.join('|').toStdString(), QStringList({start, mine, home}).join('|').toStdString());
    EXPECT_EQ(olvy::asideFolders(start).join('|').toStdString(),
              QStringList({start, home}).join('|').toStdString());
    const struct {
        QStringList readOnly;
        QString expected; // empty: nowhere
    } cases[] = {{{}, start}, {{start}, mine}, {{start, mine}, home}, {{start, mine, home}, {}}};
    for (const auto& c : cases) {
        for (const QString& folder : c.readOnly)
            ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        QStringList refusals;
        QString path;
        {
            WithoutFileCapabilities asUser;
            path = olvy::writeAsideFile(folders, QStringLiteral("mine"), QStringLiteral("dat"), "data", {},
                                        &refusals);
        }
        for (const QString& folder : c.readOnly)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ((path.isEmpty() ? QString() : QFileInfo(path).absolutePath()).toStdString(),
                  c.expected.toStdString())
            << refusals.join('\n').toStdString();
        ASSERT_EQ(refusals.size(), c.readOnly.size());
        for (int i = 0; i < refusals.size(); ++i)
            EXPECT_TRUE(refusals[i].startsWith(c.readOnly[i] + QStringLiteral(": ")))
                << refusals[i].toStdString();
        if (!path.isEmpty())
            QFile::remove(path);
    }
    qputenv("HOME", savedHome);
}

// A writer killed while it writes (here by the file-size limit's signal) leaves no file under the
// name: the name holds the whole file or nothing. Where the file system has no unnamed files, what
// it left under a temporary name goes with the next aside in that folder.
TEST(AsideFile, AWriterKilledMidwayLeavesNoPartOfAFileUnderTheName)
{
    if (const QString folder = qEnvironmentVariable("OLVY_ASIDE_KILL_DIR"); !folder.isEmpty()) {
        rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        rlimit size{};
        getrlimit(RLIMIT_FSIZE, &size);
        size.rlim_cur = 65536;
        setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_DFL);
        olvy::setAsideFileSystemForTests({qEnvironmentVariableIsSet("OLVY_ASIDE_NO_UNNAMED")});
        olvy::writeAsideFile({folder}, QStringLiteral("radio"), QStringLiteral("dat"),
                             QByteArray(1 << 20, 'x'));
        std::_Exit(0);
    }
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed files" : "no unnamed files");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("OLVY_ASIDE_KILL_DIR"), folder.path());
        if (!unnamedFiles)
            environment.insert(QStringLiteral("OLVY_ASIDE_NO_UNNAMED"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=AsideFile.AWriterKilledMidwayLeavesNoPartOfAFileUnderTheName")});
        ASSERT_TRUE(child.waitForFinished(kChildStateMs));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the writer was not stopped midway";
        const QDir dir(folder.path());
        EXPECT_EQ(dir.entryList(QDir::Files).join('|').toStdString(), "");
        const QStringList left = dir.entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.size(), unnamedFiles ? 0 : 1) << left.join('|').toStdString();

        olvy::setAsideFileSystemForTests({!unnamedFiles});
        const QString path =
            olvy::writeAsideFile({folder.path()}, QStringLiteral("radio"), QStringLiteral("dat"), "data");
        olvy::setAsideFileSystemForTests({});
        EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).join('|'), QFileInfo(path).fileName());
    }
}

// A file that another writer names while the aside is being written keeps its name, on every way
// the aside can be named: an unnamed file linked in, a temporary renamed without replacing, and
// where the file system cannot rename so, a second link.
TEST_F(Config, WorkKeptAsideNeverReplacesANameTakenWhileItWasWritten)
{
    olvy::setClockForTests([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
    const QString first = m_dir.filePath(QStringLiteral("radio-unsaved-20260102-030405.dat"));
    const QString second = m_dir.filePath(QStringLiteral("radio-unsaved-20260102-030405-2.dat"));
    const struct {
        const char* name;
        bool noUnnamedFiles;
        bool noRenameWithoutReplace;
    } systems[] = {{"unnamed files", false, false},
                   {"no unnamed files", true, false},
                   {"no unnamed files, no rename without replacing", true, true}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        olvy::AsideFileSystemForTests faults{system.noUnnamedFiles, system.noRenameWithoutReplace, nullptr};
        faults.beforeNaming = [&first](const QString& path) {
            if (path == first && !QFile::exists(path))
                writeFile(path, "another's");
        };
        olvy::setAsideFileSystemForTests(faults);
        QStringList refusals;
        const QString path = olvy::writeAsideFile({m_dir.path()}, QStringLiteral("radio"),
                                                  QStringLiteral("dat"), "data", {}, &refusals);
        olvy::setAsideFileSystemForTests({});
        EXPECT_EQ(path, second) << refusals.join('\n').toStdString();
        EXPECT_EQ(readFile(first), QByteArray("another's"));
        EXPECT_EQ(readFile(second), QByteArray("data"));
        EXPECT_TRUE(QDir(m_dir.path(), QStringLiteral(".*"), QDir::Name, QDir::Files | QDir::Hidden)
                        .entryList()
                        .isEmpty());
        QFile::remove(first);
        QFile::remove(second);
    }
    olvy::setClockForTests({});
}

// The files an aside wrote are known by the files written, not by what holds their names later:
// a file put under a name once it was given is another's, and removing the aside leaves it; the
// work counts as kept as soon as its last file has its name.
TEST_F(Config, RemovingAnAsideRemovesOnlyTheFilesItWrote)
{
    for (const bool noUnnamedFiles : {false, true}) {
        SCOPED_TRACE(noUnnamedFiles ? "no unnamed files" : "unnamed files");
        const QString another = m_dir.filePath(QStringLiteral("another"));
        olvy::AsideFileSystemForTests system;
        system.noUnnamedFiles = noUnnamedFiles;
        QStringList namedWhen;
        system.afterNaming = [&](const QString& path) {
            namedWhen << path;
            if (!path.endsWith(QStringLiteral(".dat")))
                return;
            writeFile(another, "another's");
            ASSERT_EQ(::rename(QFile::encodeName(another).constData(), QFile::encodeName(path).constData()),
                      0);
        };
        olvy::setAsideFileSystemForTests(system);
        QStringList refusals;
        olvy::KeptAsideFiles written;
        int keptAt = -1;
        const QString path =
            olvy::writeAsideFile({m_dir.path()}, QStringLiteral("radio"), QStringLiteral("dat"), "data",
                                 {{QStringLiteral(".json"), "json"}}, &refusals, &written,
                                 [&](const QString&) { keptAt = int(namedWhen.size()); });
        olvy::setAsideFileSystemForTests({});
        ASSERT_FALSE(path.isEmpty()) << refusals.join('\n').toStdString();
        EXPECT_EQ(keptAt, 1) << "kept once the part, the last file, had its name";
        const olvy::AsideRemoval removal = olvy::removeKeptAsideFiles(written);
        EXPECT_EQ(removal.replaced, QStringList{path});
        EXPECT_EQ(removal.removed, QStringList{path + QStringLiteral(".json")});
        EXPECT_TRUE(removal.failed.isEmpty()) << removal.failed.join('\n').toStdString();
        EXPECT_EQ(readFile(path), QByteArray("another's"));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".json")));
        QFile::remove(path);
    }
}

// A start folder that takes no new file gets its system.ini written in place, with the copy of what
// it held in the user's own folder, where the file is the user's alone; where others may read it,
// they would not be told of a write cut short, and the settings are not stored, saying why.
TEST_F(Config, AReadOnlyStartDirectoryGetsSystemIniWrittenInPlace)
{
    const QString path = m_dir.filePath(QStringLiteral("system.ini"));
    write(QStringLiteral("system.ini"), "[default]\nradio_kind=0\nradio_model=VR405\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QString missingDir = m_dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(missingDir));
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(missingDir, QFile::ReadOwner | QFile::ExeOwner));
    bool written = false, sharedWritten = true;
    bool createdFile = false;
    QString why;
    {
        WithoutFileCapabilities asUser;
        // The folder really is read-only for this thread, root or not.
        QFile probe(m_dir.filePath(QStringLiteral("probe")));
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly));
        written = theUf.WriteIniInt(QStringLiteral("default"), QStringLiteral("radio_kind"), 2);
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                    QFile::ReadOther));
        sharedWritten = theUf.WriteIniInt(QStringLiteral("default"), QStringLiteral("radio_kind"), 1, &why);
        // Without a file there is nothing to write in place.
        g_strStartDir = missingDir;
        createdFile = theUf.WriteIniInt(QStringLiteral("default"), QStringLiteral("radio_kind"), 2);
        g_strStartDir = m_dir.path();
    }
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(missingDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(written);
    EXPECT_FALSE(sharedWritten);
    EXPECT_TRUE(why.contains(QStringLiteral("the file's other users could not be told")))
        << why.toStdString();
    EXPECT_FALSE(createdFile);
    EXPECT_EQ(readFile(path), "[default]\nradio_kind=2\nradio_model=VR405\n");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("system.ini")});
}

TEST_F(Config, ModuleIniSwitchesMarkersOnWhileTheFrameHasThemActive)
{
    write(QStringLiteral("Module.INI"),
          "[module]\ntestfreq=1\ntone2=1\nnamerica=0\nreport=2\nnoextension=1\n");
    write(QStringLiteral("NAmerica.txt"), "");
    auto marker = [](const char* name) { return theUf.FileExists(g_strStartDir + QLatin1String(name)); };

    LoadModuleIni();
    EXPECT_FALSE(marker("\\TestFreq.txt")); // no frame yet: the file alone counts

    olvy::setModuleSwitchesActive(true);
    struct Case {
        const char* path;
        bool present;
    };
    const Case cases[] = {
        {"\\TestFreq.txt", true},   // switched on, no file
        {"/NAmerica.txt", true},    // switch 0 never hides a file
        {"\\Tone2.TXT", false},     // upper-case extension: the file alone decides
        {"/data/Report.txt", true}, // any path ending in .txt is looked up by its base name
        {"/noextension", false},    // no extension: only opened
        {"/FreqRange.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marker(c.path), c.present) << c.path;
    EXPECT_FALSE(theUf.FileExists(QStringLiteral(".txt")));
    EXPECT_EQ(GetModuleSwitch(QString()), 0);
    EXPECT_EQ(GetModuleSwitch(QStringLiteral("report")), 2);
    EXPECT_EQ(GetModuleSwitch(QStringLiteral("REPORT")), 0);

    FreeModuleIni();
    EXPECT_FALSE(marker("\\TestFreq.txt"));

    // The frame gone, a loaded module.ini no longer counts; resetting the program state too.
    LoadModuleIni();
    EXPECT_TRUE(marker("\\TestFreq.txt"));
    olvy::setModuleSwitchesActive(false);
    EXPECT_FALSE(marker("\\TestFreq.txt"));
    olvy::setModuleSwitchesActive(true);
    resetProgramState();
    EXPECT_FALSE(olvy::moduleSwitchesActive());
}

TEST_F(Config, MissingModuleIniSwitchesNothing)
{
    olvy::setModuleSwitchesActive(true);
    LoadModuleIni();
    EXPECT_TRUE(IsModuleIniLoaded());
    EXPECT_EQ(GetModuleSwitch(QStringLiteral("testfreq")), 0);
    EXPECT_FALSE(theUf.FileExists(g_strStartDir + QStringLiteral("/TestFreq.txt")));
    olvy::setModuleSwitchesActive(false);
}
