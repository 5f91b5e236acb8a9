// The one rule for 8-bit text that may be GBK or UTF-8: named cases, and the rule measured over
// lists of real names.

#include "core/base/codepage.h"
#include "core/base/eightbittext.h"
#include "core/base/tabletext.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/model/jsonreading.h"
#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"
#include "core/repeater/repeaterdata.h"
#include "testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iconv.h>
#include <map>
#include <vector>

namespace {

using V = olvy::EightBitVerdict;
using Source = olvy::EightBitSource;

olvy::EightBitReading Weigh(const QByteArray& bytes, Source source = Source::Table)
{
    return olvy::weighEightBit(bytes.constData(), bytes.size(), source);
}

QByteArray Gbk(QStringView text)
{
    return olvy::unicodeToGbk(text);
}

// The names of a fixture file, one a line after its line saying where they came from.
QStringList FixtureNames(const QString& name)
{
    QFile file(TestFixturesDir() + QStringLiteral("/names/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (!names.isEmpty() && names.front().startsWith(u'#'))
        names.removeFirst();
    return names;
}

// How often each verdict was given over a list.
struct Tally {
    int count[5] = {};
    int total = 0;
    void Add(V verdict)
    {
        ++count[int(verdict)];
        ++total;
    }
    int Of(V verdict) const { return count[int(verdict)]; }
    std::string Text() const
    {
        char line[160];
        std::snprintf(line, sizeof line, "%d: one %d, GBK %d, UTF-8 %d, asked %d, refused %d", total,
                      Of(V::One), Of(V::Gbk), Of(V::Utf8), Of(V::Either), Of(V::Neither));
        return line;
    }
};

// ---------------------------------------------------------------------------------------------
// Limits of the measure over public lists (RealNamesAreNeitherRefusedNorChanged).
//
// Each row bounds, for the lists whose name the pattern matches from its start in one form, the
// share in percent of entries that a reader changed without a word, left to a tie (asked where
// someone can answer, said where nobody can) or refused, and where given the share taken by a
// narrow margin and said; -1 leaves a share unbounded. Every row that matches a list and form
// holds, for each reader. GBK and UTF-8 are the forms users save; the other code pages the program
// does not read, so there "changed" is text taken for hanzi or letters that were never typed, and
// a refusal is the right answer. A share bound above 0 counts only where a list has kShareFloor
// entries in the form. Today's figures are the higher of the sample's and the whole lists'.
// ---------------------------------------------------------------------------------------------
enum class Form { Gbk, Utf8, Cp1251, Cp1253, Big5, Latin1, Cp1250, Cp949, ShiftJis };
struct Limit {
    const char* lists; // a pattern matched at the start of the list's name
    Form form;
    double changed, ties, refused;
    unsigned readers = ~0u; // a bit for each reader it bounds (Reader), every one by default
    double noted = -1;
};
constexpr int kShareFloor = 20;
// The readers a limit may name (Reader): the text tables, the handheld's JSON texts and the
// repeater's configuration.
constexpr unsigned kTableReaders = 1u << 0 | 1u << 2, kJsonReaders = 1u << 1 | 1u << 3, kEveryReader = ~0u;
constexpr Limit kLimits[] = {
    // {lists, form, changed %, ties %, refused %}
    // Nothing a user saves is refused or changed without a word: every list in both forms.
    {"", Form::Gbk, 0, -1, 0},
    {"", Form::Utf8, 0, -1, 0},
    // Ties no more often than today: UTF-8 Cyrillic, Greek and Vietnamese names, one GBK hanzi
    // alone, GBK Chinese names, UTF-8 Chinese names.
    {"persons ru_RU", Form::Utf8, -1, 4.2, -1},
    {"persons uk_UA", Form::Utf8, -1, 3.0, -1},
    {"persons bg_BG", Form::Utf8, -1, 7.1, -1},
    {"persons el_GR", Form::Utf8, -1, 1.1, -1},
    {"places ru", Form::Utf8, -1, 3.4, -1},
    {"places uk", Form::Utf8, -1, 2.3, -1},
    {"places bg", Form::Utf8, -1, 5.6, -1},
    {"places el", Form::Utf8, -1, 4.5, -1},
    {"places vi", Form::Utf8, -1, 1.8, -1, kTableReaders},
    {"vi syllables", Form::Utf8, -1, 2.9, -1, kTableReaders},
    // The handheld's JSON texts are GBK: a hanzi ending a Latin word there (Tom猫) is as much GBK
    // as its UTF-8 reading (Tomè) is a word, so a word of UTF-8 ending in an accented letter is a
    // question there (Tú, Café) where a table takes it and says so.
    {"places vi", Form::Utf8, -1, 2.3, -1, kJsonReaders},
    {"vi syllables", Form::Utf8, -1, 8.1, -1, kJsonReaders},
    {"GB2312 hanzi alone", Form::Gbk, -1, 0.3, -1},
    {"persons zh_|jieba names$", Form::Gbk, -1, 0.4, -1},
    {"persons zh_CN|jieba names$|places zh_CN", Form::Utf8, -1, 0.3, -1},
    {"persons zh_TW|jieba names traditional|places zh_TW", Form::Utf8, -1, 1.6, -1},
    // Readings taken by a narrow margin, and said: GBK names whose bytes are a letter standing
    // alone in UTF-8 (茅 as é), a hanzi at the edge of a Latin word (Tom猫 as Tomè), and in a table
    // UTF-8 words whose accented letters all end or begin them (Malý, Batı).
    {"persons zh_|jieba names|places zh_|plates|buildings", Form::Gbk, -1, -1, -1, kEveryReader, 0.7},
    {"GB2312 hanzi alone", Form::Gbk, -1, -1, -1, kEveryReader, 1.0},
    {"GB2312 hanzi (after|before)", Form::Gbk, -1, -1, -1, kTableReaders, 1.3},
    {"persons (ru|uk|bg|el)|places (ru|uk|bg|el|zh)|persons zh|jieba", Form::Utf8, -1, -1, -1, kEveryReader,
     0},
    {"places vi|vi syllables|persons fr|places fr", Form::Utf8, -1, -1, -1, kTableReaders, 9.0},
    // Code pages the program does not read: taken for other text no more often than today, and
    // never where none is today.
    {"persons (de|fr|pl|cs)|places (cs|tr)|accented", Form::Latin1, 0, -1, -1},
    {"persons (de|fr)|places tr|accented", Form::Cp1250, 0, -1, -1},
    {"", Form::Cp1251, 39, -1, -1},
    {"", Form::Cp1253, 40, -1, -1},
    {"", Form::Big5, 83, -1, -1},
    // Big5 names and places that GBK reads with hanzi neither GB2312 nor Big5 has are refused
    // (before: 18-70 % changed); those GBK reads as GB2312's hanzi alone cannot be told, nor those
    // that GBK reads with its own signs (ー, –), which a user of GBK types. GBK's own sources
    // refuse only what two such hanzi tell.
    {"persons zh_|jieba names|places zh_", Form::Big5, 64, -1, -1, kTableReaders},
    {"persons zh_|jieba names|places zh_", Form::Big5, 70, -1, -1, kJsonReaders},
    // Japanese in Shift-JIS is told by its kana where GBK reads them as hanzi it added (before:
    // 99.9 % changed); of kanji alone it cannot be told. Korean in CP949 reads as GB2312's common
    // hanzi: it cannot be told either, and the README says so.
    {"places ja", Form::ShiftJis, 14, -1, -1},
    {"persons ja", Form::ShiftJis, 82, -1, -1},
    {"emoji", Form::Utf8, 0, 0, 0},
    {"", Form::Latin1, 8, -1, -1},
    {"", Form::Cp1250, 32, -1, -1},
};

enum class Outcome { Right, Asked, Said, Noted, Changed, Refused };
// A text table (a CSV, Character Strings) and the handheld's JSON texts, in the program where a
// tie is asked, and where nobody can be asked (datfile, the station) where it is taken and said;
// the repeater's configuration as a Read takes it, in GBK only, its own form.
enum class Reader { Table, Json, TableUnattended, JsonUnattended, Repeater };
constexpr int kReaderCount = 5;
constexpr const char* kReaderNames[kReaderCount] = {"table (asked)", "JSON (asked)", "table (nobody asked)",
                                                    "JSON (nobody asked)", "repeater GBK (asked)"};

struct FormInfo {
    Form form;
    const char* name;
    const char* iconv; // nullptr: the program's own conversion
};
constexpr FormInfo kForms[] = {
    {Form::Gbk, "GBK", nullptr},
    {Form::Utf8, "UTF-8", nullptr},
    {Form::Cp1251, "CP1251", "CP1251"},
    {Form::Cp1253, "CP1253", "CP1253"},
    {Form::Big5, "Big5", "BIG5"},
    {Form::Latin1, "Latin-1", "ISO-8859-1"},
    {Form::Cp1250, "CP1250", "CP1250"},
    {Form::Cp949, "CP949", "CP949"},
    {Form::ShiftJis, "Shift-JIS", "CP932"},
};

// Names in each form: the program's own conversions for GBK and UTF-8, the C library's for the
// other code pages.
class Encoder {
public:
    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder()
    {
        for (const auto& [form, cd] : m_converters)
            if (cd != iconv_t(-1))
                ::iconv_close(cd);
    }

    // The name in the form, empty where the form cannot hold it or holds it as plain ASCII.
    QByteArray operator()(const QString& name, const FormInfo& form)
    {
        QByteArray bytes;
        if (form.form == Form::Utf8) {
            bytes = name.toUtf8();
        } else if (form.form == Form::Gbk) {
            bytes = Gbk(name);
            if (olvy::gbkToUnicode(bytes) != name)
                return {};
        } else {
            auto found = m_converters.find(form.form);
            if (found == m_converters.end())
                found = m_converters.emplace(form.form, ::iconv_open(form.iconv, "UTF-8")).first;
            const iconv_t cd = found->second;
            if (cd == iconv_t(-1))
                return {};
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
            QByteArray in = name.toUtf8();
            bytes.resize(in.size() * 4 + 4);
            char* from = in.data();
            char* to = bytes.data();
            size_t left = size_t(in.size()), room = size_t(bytes.size());
            if (::iconv(cd, &from, &left, &to, &room) == size_t(-1) || left != 0)
                return {};
            bytes.resize(bytes.size() - qsizetype(room));
        }
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
            return {};
        return bytes;
    }

private:
    std::map<Form, iconv_t> m_converters;
};

struct Shares {
    int count[6] = {};
    int total = 0;
    QStringList changed; // the first few, as read
    void Add(Outcome outcome, const QString& name, const QString& read)
    {
        ++count[int(outcome)];
        ++total;
        if (outcome == Outcome::Changed && changed.size() < 6)
            changed << name + QStringLiteral(" → ") + read;
    }
    double Of(Outcome outcome) const { return total ? 100.0 * count[int(outcome)] / total : 0; }
};
struct Measured {
    QString list;
    Form form;
    Shares reader[kReaderCount];
};

// Reads the bytes of one name as each kind of reader does: a text table (a CSV, Character
// Strings) and the handheld's JSON texts, in the program where a tie is asked, and where nobody
// can be asked (datfile, the station), where it is taken as GBK and said.
class Readers {
public:
    Readers() : m_image(DefaultImage(QStringLiteral("QM48"), 0x04)) {}

    // One name by every reader, into its shares.
    void Read(const QByteArray& bytes, const QString& name, Form form, Shares (&shares)[kReaderCount])
    {
        QString read;
        // The way nobody asked differs only where a tie stopped the read.
        Outcome asked = table(bytes, name, EightBitTie::Ask, &read);
        shares[int(Reader::Table)].Add(asked, name, read);
        if (asked == Outcome::Asked)
            asked = table(bytes, name, EightBitTie::Gbk, &read);
        shares[int(Reader::TableUnattended)].Add(asked, name, read);
        asked = json(bytes, name, true, &read);
        shares[int(Reader::Json)].Add(asked, name, read);
        if (asked == Outcome::Asked)
            asked = json(bytes, name, false, &read);
        shares[int(Reader::JsonUnattended)].Add(asked, name, read);
        if (form == Form::Gbk)
            shares[int(Reader::Repeater)].Add(repeater(bytes, name, &read), name, read);
    }

private:
    static Outcome table(const QByteArray& bytes, const QString& name, EightBitTie tie, QString* read)
    {
        TableTextRead how;
        const QString text = DecodeTableText("No.,Name\r\n1," + bytes + "\r\n", tie, &how);
        switch (how.outcome) {
        case TableTextRead::Tie:
            return Outcome::Asked;
        case TableTextRead::Unreadable:
        case TableTextRead::NotText:
            return Outcome::Refused;
        case TableTextRead::Read:
            break;
        }
        *read = text.section(u'\n', 1).section(u',', 1).trimmed();
        if (how.said)
            return how.reading.verdict == olvy::EightBitVerdict::Either ? Outcome::Said : Outcome::Noted;
        return *read == name ? Outcome::Right : Outcome::Changed;
    }

    // As a Read of the repeater's configuration judges the text; a tie is asked.
    static Outcome repeater(const QByteArray& bytes, const QString& name, QString* read)
    {
        IniFileForm form;
        const QString text = IniDecode8Bit(QByteArray("[SECTION_COMMON]\r\nalias=" + bytes + "\r\n"), &form);
        switch (RepeaterTextFault(form)) {
        case RepeaterFileFault::None:
            break;
        case RepeaterFileFault::Utf8OrGbk:
            return Outcome::Asked;
        default:
            return Outcome::Refused;
        }
        *read = text.section(u'\n', 1, 1).mid(6).trimmed();
        if (!RepeaterReadingNote(form.reading, QStringLiteral("alias")).isEmpty())
            return Outcome::Noted;
        return *read == name ? Outcome::Right : Outcome::Changed;
    }

    Outcome json(const QByteArray& bytes, const QString& name, bool ask, QString* read)
    {
        const QByteArray text = "{\n  \"Poc\" : {\n    \"Account\" : \"" + bytes + "\"\n  }\n}\n";
        m_image->m_pocDevice.Account = QStringLiteral("unread");
        m_image->SetJsonTie(ask ? CMachineData::JsonTie::Ask : CMachineData::JsonTie::Gbk);
        if (!m_image->ReadJsonDataText(text.toStdString()))
            return m_image->JsonReadingStop().verdict == olvy::EightBitVerdict::Either ? Outcome::Asked
                                                                                       : Outcome::Refused;
        *read = m_image->m_pocDevice.Account;
        // What is said of it: a tie where nobody was asked, a reading taken by a narrow margin.
        const olvy::EightBitReading& said = m_image->JsonReadingSaid();
        if (!JsonReadingNote(said, QStringLiteral("handheld.json")).isEmpty())
            return said.verdict == olvy::EightBitVerdict::Either ? Outcome::Said : Outcome::Noted;
        return *read == name ? Outcome::Right : Outcome::Changed;
    }

    std::unique_ptr<CMachineData> m_image;
};

// The lists: from the Debian packages (tests/fixtures/names/publiclists.py), and built here.
std::vector<std::pair<QString, QStringList>> PublicLists(QString* missing)
{
    std::vector<std::pair<QString, QStringList>> lists;
    const ToolResult run = RunTestProgram(QStringLiteral("/usr/bin/python3"),
                                          {TestFixturesDir() + QStringLiteral("/names/publiclists.py")});
    *missing = run.exitCode == 0 ? run.err : QStringLiteral("publiclists.py failed: ") + run.err;
    for (QStringView line : QStringView(run.out).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab < 0)
            continue;
        if (lists.empty() || lists.back().first != line.first(tab))
            lists.emplace_back(line.first(tab).toString(), QStringList());
        lists.back().second << line.sliced(tab + 1).toString();
    }
    // Entries holding a Latin letter past ASCII set apart by a hyphen or a space (Y-ê-men), few
    // and taken whole.
    const auto latin = [](QChar c) {
        return c.isLetter() && ((c.unicode() >= 0x80 && c.unicode() < 0x250) ||
                                (c.unicode() >= 0x1E00 && c.unicode() < 0x1F00));
    };
    QStringList apart;
    for (const auto& [list, names] : lists)
        for (const QString& name : names)
            for (qsizetype i = 0; i < name.size() && name.size() > 1; ++i)
                if (latin(name[i]) && (i == 0 || !name[i - 1].isLetter()) &&
                    (i + 1 == name.size() || !name[i + 1].isLetter())) {
                    apart << name;
                    break;
                }
    lists.emplace_back(QStringLiteral("accented letter set apart"), apart);
    // Licence plates: a province's abbreviation, a letter and five digits.
    const QString provinces =
        QStringLiteral("京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼");
    QStringList plates;
    int serial = 12345;
    for (QChar province : provinces)
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (letter != 'I' && letter != 'O') {
                plates << QString(province) + QChar(letter) + QString::number(serial);
                serial = 10000 + (serial * 37 + 11) % 90000;
            }
    lists.emplace_back(QStringLiteral("plates"), plates);
    // Buildings and floors.
    QStringList buildings;
    const QStringList marks = QStringLiteral("A B C D E F G H 1 2 3 5 8 12").split(u' ');
    const QStringList kinds = QStringLiteral("楼 号楼 座 栋 单元 层 区 门 号 室").split(u' ');
    for (const QString& mark : marks)
        for (const QString& kind : kinds)
            buildings << mark + kind;
    for (char block = 'A'; block <= 'F'; ++block)
        for (int floor = 1; floor <= 9; ++floor)
            buildings << QString(QChar(block)) + QStringLiteral("座%1层").arg(floor);
    lists.emplace_back(QStringLiteral("buildings"), buildings);
    // Each hanzi of GB2312 alone, after a Latin letter and before one.
    QStringList alone, after, before;
    int n = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9)
                continue;
            const char bytes[] = {char(lead), char(trail)};
            const QString hanzi = olvy::gbkToUnicode(bytes, 2);
            const QChar letter(n % 52 < 26 ? 'A' + n % 26 : 'a' + n % 26);
            ++n;
            alone << hanzi;
            after << QString(letter) + hanzi;
            before << hanzi + letter;
        }
    lists.emplace_back(QStringLiteral("GB2312 hanzi alone"), alone);
    lists.emplace_back(QStringLiteral("GB2312 hanzi after a letter"), after);
    lists.emplace_back(QStringLiteral("GB2312 hanzi before a letter"), before);
    return lists;
}

// Every list in every form it can be written in, read by every reader; at most kSample entries
// of a list, evenly spread, to keep the run short under the sanitizers.
const std::vector<Measured>& Measure(QString* missing)
{
    constexpr int kSample = 400;
    static QString missed;
    static const std::vector<Measured> measured = [] {
        std::vector<Measured> out;
        Readers readers;
        Encoder encoded;
        // The notes in English, from the shipped language file (after the image's set-up, which
        // resets the program state).
        const QString startDir = g_strStartDir;
        const int langBase = g_nLangBase;
        g_strStartDir = TestResDir();
        g_nLangBase = 200000;
        const auto lists = PublicLists(&missed);
        for (const auto& [list, names] : lists) {
            const int step = std::max<int>(1, int((names.size() + kSample - 1) / kSample));
            for (const FormInfo& form : kForms) {
                Measured m{list, form.form, {}};
                for (int i = 0; i < names.size(); i += step) {
                    const QByteArray bytes = encoded(names[i], form);
                    if (bytes.isEmpty())
                        continue;
                    readers.Read(bytes, names[i], form.form, m.reader);
                }
                if (m.reader[0].total > 0)
                    out.push_back(std::move(m));
            }
        }
        g_strStartDir = startDir;
        g_nLangBase = langBase;
        return out;
    }();
    *missing = missed;
    return measured;
}

const char* FormName(Form form)
{
    for (const FormInfo& f : kForms)
        if (f.form == form)
            return f.name;
    return "?";
}

// The table: per list and form, for each reader, right / asked / said / changed / refused in
// percent.
void PrintMeasure(const std::vector<Measured>& measured)
{
    std::printf("%-30s %-8s %5s ", "list", "form", "n");
    for (const char* reader : kReaderNames)
        std::printf(" %-27s", reader);
    std::printf("\n%-46s %s\n", "", "each: right/asked/said/noted/changed/refused %");
    for (const Measured& m : measured) {
        std::printf("%-30s %-8s %5d ", m.list.toUtf8().constData(), FormName(m.form), m.reader[0].total);
        for (const Shares& s : m.reader)
            if (s.total)
                std::printf(" %5.1f/%4.1f/%4.1f/%4.1f/%4.1f/%5.1f", s.Of(Outcome::Right),
                            s.Of(Outcome::Asked), s.Of(Outcome::Said), s.Of(Outcome::Noted),
                            s.Of(Outcome::Changed), s.Of(Outcome::Refused));
        std::printf("\n");
        // What was changed in the forms users save, as the table reader read it.
        if ((m.form == Form::Gbk || m.form == Form::Utf8) && !m.reader[0].changed.isEmpty())
            std::printf("    changed: %s\n",
                        m.reader[0].changed.join(QStringLiteral(", ")).toUtf8().constData());
    }
}

// Holds every limit.
void CheckLimits(const std::vector<Measured>& measured)
{
    for (const Limit& limit : kLimits) {
        for (const Measured& m : measured) {
            const QRegularExpression pattern(QStringLiteral("^(?:%1)").arg(QLatin1String(limit.lists)));
            if (m.form != limit.form || !pattern.match(m.list).hasMatch())
                continue;
            SCOPED_TRACE(m.list.toStdString() + " in " + FormName(m.form));
            for (int reader = 0; reader < kReaderCount; ++reader) {
                if (!(limit.readers & 1u << reader))
                    continue;
                const Shares& s = m.reader[reader];
                const double ties = s.Of(Outcome::Asked) + s.Of(Outcome::Said);
                SCOPED_TRACE(kReaderNames[reader]);
                // As printed, to a tenth of a percent; a bound of 0 allows not one entry.
                const auto holds = [&](double share, double bound) {
                    if (bound < 0 || (bound > 0 && s.total < kShareFloor))
                        return true;
                    return bound == 0 ? share == 0 : std::round(share * 10) / 10 <= bound;
                };
                EXPECT_TRUE(holds(s.Of(Outcome::Changed), limit.changed))
                    << s.Of(Outcome::Changed) << " % changed: " << s.changed.join(u", ").toStdString();
                EXPECT_TRUE(holds(ties, limit.ties)) << ties << " % ties";
                EXPECT_TRUE(holds(s.Of(Outcome::Refused), limit.refused))
                    << s.Of(Outcome::Refused) << " % refused";
                EXPECT_TRUE(holds(s.Of(Outcome::Noted), limit.noted)) << s.Of(Outcome::Noted) << " % noted";
            }
        }
    }
}

} // namespace

// What each reading of the bytes is taken for, from a table of no form of its own and from a
// source whose own form is GBK.
TEST(EightBitText, NamesAreReadAsTheyWereTyped)
{
    const QByteArray latin1Zurich = QByteArrayLiteral("Z\xfcrich");
    const auto utf8 = [](const char16_t* text) { return QString::fromUtf16(text).toUtf8(); };
    const struct {
        const char* what;
        QByteArray bytes;
        V table; // from a table
        V own;   // from a source whose form is GBK
    } cases[] = {
        // GBK whose bytes are also UTF-8, of unassigned planes, Hangul beside a letter, ideographs
        // beside one: GBK, silently.
        {"GBK 颍川", Gbk(u"颍川"), V::Gbk, V::Gbk},
        {"GBK 甬江", Gbk(u"甬江"), V::Gbk, V::Gbk},
        {"GBK 颍东", Gbk(u"颍东"), V::Gbk, V::Gbk},
        {"GBK 甬江1", Gbk(u"甬江1"), V::Gbk, V::Gbk},
        {"GBK 翊华", Gbk(u"翊华"), V::Gbk, V::Gbk},
        {"GBK 颢华", Gbk(u"颢华"), V::Gbk, V::Gbk},
        {"GBK 昊玥", Gbk(u"昊玥"), V::Gbk, V::Gbk},
        {"GBK 婧琇", Gbk(u"婧琇"), V::Gbk, V::Gbk},
        {"GBK 穹顶", Gbk(u"穹顶"), V::Gbk, V::Gbk},
        {"GBK 蟾宫", Gbk(u"蟾宫"), V::Gbk, V::Gbk},
        {"GBK 台站", Gbk(u"台站"), V::Gbk, V::Gbk},
        {"GBK 一", Gbk(u"一"), V::Gbk, V::Gbk},
        {"GBK 元帅", Gbk(u"元帅"), V::Gbk, V::Gbk},
        {"GBK 石狮 that is no UTF-8", Gbk(u"石狮"), V::Gbk, V::Gbk},
        {"GBK of a level-2 hanzi that is no UTF-8", Gbk(u"亍"), V::Gbk, V::Gbk},
        {"GBK T恤, a letter beside a hanzi", Gbk(u"T恤"), V::Gbk, V::Gbk},
        {"GBK 谢, no lone letter л", Gbk(u"谢"), V::Gbk, V::Gbk},
        {"GBK 谢123", Gbk(u"谢123"), V::Gbk, V::Gbk},
        {"GBK 螢, a lone Ξ", Gbk(u"螢"), V::Either, V::Gbk},
        {"GBK 聽, a lone no-break space", Gbk(u"聽"), V::Either, V::Gbk},
        // A hanzi beside a Latin letter whose UTF-8 reading is a sign beside it (³A12345, A¥,
        // 1¥): GBK in its own sources, from a table GBK or asked.
        {"GBK 鲁A12345", Gbk(u"鲁A12345"), V::Either, V::Gbk},
        {"GBK A楼", Gbk(u"A楼"), V::Either, V::Gbk},
        {"GBK A路", Gbk(u"A路"), V::Either, V::Gbk},
        {"GBK 1楼", Gbk(u"1楼"), V::Gbk, V::Gbk},
        {"GBK 3号楼", Gbk(u"3号楼"), V::Gbk, V::Gbk},
        // One whose UTF-8 reading is a letter ending the word (Tomè, CHũ, Zoneľ), as Café's GBK
        // reading is a hanzi there: asked in GBK's own sources; from a table the accented word.
        {"GBK Tom猫", Gbk(u"Tom猫"), V::Utf8, V::Either},
        {"GBK CH农", Gbk(u"CH农"), V::Utf8, V::Either},
        {"GBK Zone木", Gbk(u"Zone木"), V::Utf8, V::Either},
        {"UTF-8 Café", utf8(u"Café"), V::Utf8, V::Either},
        // Traditional hanzi in either form. In GBK, which traditional Chinese is seldom written in,
        // they are GBK's own hanzi: 閻曉嘯, whose UTF-8 reading holds a letter of Komi (the
        // Cyrillic supplement's minority alphabets are no text of this program's users).
        {"GBK 閻曉嘯", Gbk(u"閻曉嘯"), V::Gbk, V::Gbk},
        {"UTF-8 張鵬", utf8(u"張鵬"), V::Utf8, V::Utf8},
        {"UTF-8 廣島", utf8(u"廣島"), V::Utf8, V::Utf8},
        {"UTF-8 鹿兒島縣", utf8(u"鹿兒島縣"), V::Utf8, V::Utf8},
        {"UTF-8 臺灣", utf8(u"臺灣"), V::Utf8, V::Utf8},
        {"UTF-8 東京", utf8(u"東京"), V::Utf8, V::Utf8},
        // UTF-8 of letters that GBK reads as hanzi inside or beside Latin letters, or as seldom
        // typed ones: UTF-8; a letter a hyphen joins to a word stands in it.
        {"UTF-8 Müller", utf8(u"Müller"), V::Utf8, V::Utf8},
        {"UTF-8 Gómez", utf8(u"Gómez"), V::Utf8, V::Utf8},
        {"UTF-8 Dvořák", utf8(u"Dvořák"), V::Utf8, V::Utf8},
        {"UTF-8 Łukasz", utf8(u"Łukasz"), V::Utf8, V::Utf8},
        {"UTF-8 Анна", utf8(u"Анна"), V::Utf8, V::Utf8},
        {"UTF-8 Света", utf8(u"Света"), V::Utf8, V::Utf8},
        {"UTF-8 Ελένη", utf8(u"Ελένη"), V::Utf8, V::Utf8},
        {"UTF-8 台站", utf8(u"台站"), V::Utf8, V::Utf8},
        {"UTF-8 Y-ê-men", utf8(u"Y-ê-men"), V::Utf8, V::Utf8},
        {"UTF-8 Ê-ti-ô-pi-a", utf8(u"Ê-ti-ô-pi-a"), V::Utf8, V::Utf8},
        {"UTF-8 Xim-ba-bu-ê", utf8(u"Xim-ba-bu-ê"), V::Utf8, V::Either},
        {"UTF-8 Sar-é Pol", utf8(u"Sar-é Pol"), V::Utf8, V::Either},
        {"UTF-8 ương", utf8(u"ương"), V::Utf8, V::Either},
        {"UTF-8 Trương", utf8(u"Trương"), V::Utf8, V::Utf8},
        {"UTF-8 Dương", utf8(u"Dương"), V::Utf8, V::Utf8},
        {"UTF-8 Sơn", utf8(u"Sơn"), V::Utf8, V::Utf8},
        // Cyrillic and Greek whose every letter GBK reads as a common hanzi: a true tie.
        {"UTF-8 Том", utf8(u"Том"), V::Either, V::Either},
        {"UTF-8 Яна", utf8(u"Яна"), V::Either, V::Either},
        {"UTF-8 Соколов", utf8(u"Соколов"), V::Either, V::Either},
        {"UTF-8 Χιλή", utf8(u"Χιλή"), V::Either, V::Either},
        {"GBK 谢谢, лл", Gbk(u"谢谢"), V::Either, V::Either},
        // Latin-1: GBK throughout, but hanzi GBK added standing in Latin words: refused.
        {"Latin-1 Zürich", latin1Zurich, V::Neither, V::Neither},
        {"Latin-1 Müller", QByteArrayLiteral("M\xfcller"), V::Neither, V::Neither},
        {"Latin-1 Gómez", QByteArrayLiteral("G\xf3mez"), V::Neither, V::Neither},
        {"Latin-1 Ångström", QByteArrayLiteral("\xc5ngstr\xf6m"), V::Neither, V::Neither},
        {"Latin-1 François", QByteArrayLiteral("Fran\xe7ois"), V::Neither, V::Neither},
        // Cyrillic of its Windows code page: hanzi of GB2312's second level, mostly.
        {"CP1251 Анатолий Иванов",
         QByteArrayLiteral("\xc0\xed\xe0\xf2\xee\xeb\xe8\xe9 \xc8\xe2\xe0\xed\xee\xe2"), V::Neither,
         V::Neither},
        // Big5, the code page of traditional Chinese: GBK reads hanzi of neither GB2312 nor
        // Big5, Big5 its common hanzi. A user of GBK writes the same names with GBK's own. Two
        // such hanzi tell it anywhere; one in a short name only in a table: in GBK's own sources
        // GBK words hold one too (瞓觉).
        {"Big5 淑貞", QByteArrayLiteral("\xb2\x51\xad\x73"), V::Neither, V::Neither},
        {"Big5 張鵬", QByteArrayLiteral("\xb1\x69\xc4\x50"), V::Neither, V::Gbk},
        {"Big5 臺灣", QByteArrayLiteral("\xbb\x4f\xc6\x57"), V::Neither, V::Gbk},
        {"GBK 瞓觉", Gbk(u"瞓觉"), V::Neither, V::Gbk},
        {"GBK 張鵬", Gbk(u"張鵬"), V::Gbk, V::Gbk},
        // A table of GBK names, one of which (Tom猫) reads better as UTF-8 (Tomè): the others'
        // UTF-8 reading, a sign against a letter (³A12345, A¥), is asked about, never taken.
        {"GBK table 鲁A12345, A楼, Tom猫", Gbk(u"鲁A12345\nA楼\nTom猫\n"), V::Either, V::Gbk},
        {"GBK 臺灣", Gbk(u"臺灣"), V::Gbk, V::Gbk},
        // What people type in UTF-8, from Unicode's properties: Hangul, kana, flags, emoji with
        // their selectors, joiners and keycaps, emoji newer than the program's tables; one such
        // character beside hanzi keeps them too.
        {"UTF-8 건우", utf8(u"건우"), V::Utf8, V::Utf8},
        {"UTF-8 과테말라", utf8(u"과테말라"), V::Utf8, V::Utf8},
        {"UTF-8 LG전자", utf8(u"LG전자"), V::Utf8, V::Utf8},
        {"UTF-8 Team 🇻🇺", utf8(u"Team 🇻🇺"), V::Utf8, V::Utf8},
        {"UTF-8 🇰🇪Kanal", utf8(u"🇰🇪Kanal"), V::Utf8, V::Utf8},
        {"UTF-8 消防 🇨🇾", utf8(u"消防 🇨🇾"), V::Utf8, V::Utf8},
        {"UTF-8 ⚠️ Alarm", utf8(u"⚠️ Alarm"), V::Utf8, V::Utf8},
        {"UTF-8 ✌️Tower", utf8(u"✌️Tower"), V::Utf8, V::Utf8},
        {"UTF-8 ⭐Team", utf8(u"⭐Team"), V::Utf8, V::Utf8},
        {"UTF-8 1️⃣ Kanal", utf8(u"1️⃣ Kanal"), V::Utf8, V::Utf8},
        // Typed UTF-8 whose GBK reading is a hanzi standing for a letter or a sign: a plate, a
        // word beginning with an accented letter.
        {"UTF-8 云Q·17059", utf8(u"云Q·17059"), V::Utf8, V::Utf8},
        {"UTF-8 écoutais", utf8(u"écoutais"), V::Utf8, V::Utf8},
        // GBK's own signs, which GB2312 lacks, are typed in GBK and tell nothing of Big5.
        {"GBK ニュージーランド", Gbk(u"ニュージーランド"), V::Gbk, V::Gbk},
        {"GBK 21–56号甘", Gbk(u"21–56号甘"), V::Gbk, V::Gbk},
        {"GBK 3–5–7", Gbk(u"3–5–7"), V::Gbk, V::Gbk},
        // GB2312's hanzi of leads D1-D3 read in UTF-8 as Cyrillic letters no living language
        // writes (ѧ, ѩ, Ѧ) or few do, alone or beside such (һ, Ҫ): GBK.
        {"GBK 学雪", Gbk(u"学雪"), V::Gbk, V::Gbk},
        {"GBK 薛学", Gbk(u"薛学"), V::Gbk, V::Gbk},
        {"GBK 雪学薛", Gbk(u"雪学薛"), V::Gbk, V::Gbk},
        {"GBK 要", Gbk(u"要"), V::Gbk, V::Gbk},
        {"GBK 一要", Gbk(u"一要"), V::Gbk, V::Gbk},
        {"GBK 要学", Gbk(u"要学"), V::Gbk, V::Gbk},
        // A hanzi inside a word of small Latin letters is never typed: CP1252 and CP1250 text is
        // refused (Assun玢o, weltgr鲞tem, Strzy矿w, th殁tre); between capitals it is a label's.
        {"CP1252 Assunção", QByteArrayLiteral("Assun\xe7\xe3o"), V::Neither, V::Neither},
        {"CP1252 weltgrößtem", QByteArrayLiteral("weltgr\xf6\xdftem"), V::Neither, V::Neither},
        {"CP1252 théâtre", QByteArrayLiteral("th\xe9\xe2tre"), V::Neither, V::Neither},
        {"CP1250 Strzyżów", QByteArrayLiteral("Strzy\xbf\xf3w"), V::Neither, V::Neither},
        {"GBK A区B", Gbk(u"A区B"), V::Gbk, V::Gbk},
        // Japanese in Shift-JIS, told by its kana (GBK reads ダブリン as 僟僽儕儞).
        {"Shift-JIS ダブリン", QByteArrayLiteral("\x83\x5f\x83\x75\x83\x8a\x83\x93"), V::Neither, V::Neither},
        // Nothing to weigh: ASCII, or bytes that are no GBK.
        {"ASCII", QByteArrayLiteral("alias=Repeater"), V::One, V::One},
        {"Latin-1 Café, no GBK", QByteArrayLiteral("Caf\xe9"), V::One, V::One},
        {"UTF-8 emoji, hanzi GBK added in GBK", QStringLiteral("Team \U0001F525").toUtf8(), V::Utf8, V::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(int(Weigh(c.bytes, Source::Table).verdict), int(c.table));
        EXPECT_EQ(int(Weigh(c.bytes, Source::Gbk).verdict), int(c.own));
    }
}

// What a reader does with each verdict: one mapping for every reader.
TEST(EightBitText, EveryReaderTakesAVerdictOneWay)
{
    using C = olvy::EightBitChoice;
    const QByteArray tie = QStringLiteral("Том").toUtf8(), latin1 = QByteArrayLiteral("Z\xfcrich");
    const QByteArray notEither = QByteArrayLiteral("Caf\xe9"), utf8 = QStringLiteral("Анна").toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
        EightBitTie tie;
        C::Take take;
        bool said;
    } cases[] = {
        {"a tie, asked", tie, EightBitTie::Ask, C::Ask, false},
        {"a tie, nobody asked", tie, EightBitTie::Gbk, C::Gbk, true},
        {"a tie, answered UTF-8", tie, EightBitTie::Utf8, C::Utf8, false},
        {"UTF-8", utf8, EightBitTie::Ask, C::Utf8, false},
        {"GBK", Gbk(u"台站"), EightBitTie::Ask, C::Gbk, false},
        {"neither reading", latin1, EightBitTie::Gbk, C::Refuse, false},
        {"neither form", notEither, EightBitTie::Gbk, C::Refuse, false},
        {"UTF-8 that is no GBK", QStringLiteral("a€").toUtf8(), EightBitTie::Gbk, C::Utf8, false},
        {"ASCII", QByteArrayLiteral("abc"), EightBitTie::Ask, C::Utf8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Source source : {Source::Table, Source::Gbk}) {
            const olvy::EightBitReading reading = Weigh(c.bytes, source);
            const C choice = olvy::chooseEightBit(reading, c.bytes.constData(), c.bytes.size(), c.tie);
            EXPECT_EQ(choice.take, c.take);
            EXPECT_EQ(choice.said, c.said);
        }
    }
}

// The line named is the first whose readings differ; with text neither reading fits, the first
// with a byte past ASCII, shown also as what it may be: Big5 where it reads as Big5's hanzi, else
// Latin-1.
TEST(EightBitText, TheFirstLineThatReadsDifferentlyIsNamed)
{
    const QByteArray tie = "[SECTION_COMMON]\nalias=" + QStringLiteral("Том").toUtf8() +
                           "\nname=" + QStringLiteral("Яна").toUtf8() + '\n';
    olvy::EightBitReading reading = Weigh(tie);
    EXPECT_EQ(reading.verdict, V::Either);
    EXPECT_EQ(reading.line, 2);
    EXPECT_EQ(reading.utf8Line, QStringLiteral("alias=Том"));
    EXPECT_EQ(reading.gbkLine, QStringLiteral("alias=孝芯屑"));

    reading = Weigh(QByteArrayLiteral("[A]\nx=1\nalias=Z\xfcrich\nname=M\xfcller\n"));
    EXPECT_EQ(reading.verdict, V::Neither);
    EXPECT_EQ(reading.line, 3);
    EXPECT_EQ(reading.otherForm, QStringLiteral("CP1252"));
    EXPECT_EQ(reading.otherLine, QStringLiteral("alias=Zürich"));
    EXPECT_EQ(reading.gbkLine, olvy::gbkToUnicode(QByteArrayLiteral("alias=Z\xfcrich")));

    reading = Weigh(QByteArrayLiteral("[A]\nalias=\xb1\x69\xc4\x50\n"));
    EXPECT_EQ(reading.verdict, V::Neither);
    EXPECT_EQ(reading.line, 2);
    EXPECT_EQ(reading.otherForm, QStringLiteral("Big5"));
    EXPECT_EQ(reading.otherLine, QStringLiteral("alias=張鵬"));

    // A line that reads alike both ways is passed over.
    reading = Weigh("a=" + Gbk(u"中文") + "\nb=" + Gbk(u"颍川") + '\n');
    EXPECT_EQ(reading.verdict, V::Gbk);
    EXPECT_EQ(reading.line, 1); // 中文 in GBK is no UTF-8: the line differs
    reading = Weigh("a=x\nb=" + Gbk(u"颍川") + '\n');
    EXPECT_EQ(reading.line, 2);
    EXPECT_EQ(reading.gbkLine, QStringLiteral("b=颍川"));
}

// Over lists of real names nobody here wrote: the person, place and organisation names of public
// lists in Debian packages and names built from real patterns (plates, buildings, each GB2312
// hanzi beside a letter), in each form a user may save them in, through the readers of tables and
// of the handheld's JSON texts, held to the limits at the top; and the names of the dictionary of
// Debian's python3-jieba (349k words; its person names, places and organisations, and every
// eighth other word) in GBK and in UTF-8, and European names with accents and Cyrillic and Greek
// ones from a fixture. No GBK name is refused or changed, no UTF-8 name is taken for GBK, and
// Latin-1 names are refused; ties are counted and printed.
TEST(EightBitText, RealNamesAreNeitherRefusedNorChanged)
{
    QElapsedTimer clock;
    clock.start();
    QString missing;
    const std::vector<Measured>& measured = Measure(&missing);
    PrintMeasure(measured);
    std::printf("(%lld ms)\n", static_cast<long long>(clock.elapsed()));
    CheckLimits(measured);
    if (!missing.isEmpty())
        std::printf("not measured (scripts/setup.sh installs them): %s\n", missing.toUtf8().constData());
    EXPECT_FALSE(measured.empty()) << missing.toStdString();

    const QStringList latin = FixtureNames(QStringLiteral("latin-accented.txt"));
    const QStringList cyrillic = FixtureNames(QStringLiteral("cyrillic-greek.txt"));
    ASSERT_GT(latin.size(), 1000);
    ASSERT_GT(cyrillic.size(), 1000);

    Tally utf8Latin, latin1, utf8Cyrillic;
    QStringList takenAsGbk;
    for (const QString& name : latin) {
        const olvy::EightBitReading reading = Weigh(name.toUtf8());
        utf8Latin.Add(reading.verdict);
        EXPECT_TRUE(reading.verdict != V::Gbk && reading.verdict != V::Neither) << name.toStdString();
        const bool inLatin1 =
            std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x100; });
        if (!inLatin1)
            continue;
        const olvy::EightBitVerdict verdict = Weigh(name.toLatin1()).verdict;
        latin1.Add(verdict);
        // Refused, or no GBK at all, which the readers refuse by their own rule. Two accented
        // letters in a row are a hanzi of GB2312 in GBK, and a word of accented letters each
        // before a plain one a word of hanzi GBK added: read as GBK, as a few real names are.
        EXPECT_NE(verdict, V::Utf8) << name.toStdString();
        EXPECT_NE(verdict, V::Either) << name.toStdString();
        if (verdict == V::Gbk)
            takenAsGbk << name;
    }
    EXPECT_GE(latin1.Of(V::Neither) + latin1.Of(V::One), latin1.total * 98 / 100)
        << takenAsGbk.join(u' ').toStdString();
    for (const QString& name : cyrillic) {
        const olvy::EightBitVerdict verdict = Weigh(name.toUtf8()).verdict;
        utf8Cyrillic.Add(verdict);
        EXPECT_TRUE(verdict != V::Gbk && verdict != V::Neither) << name.toStdString();
    }
    std::printf("UTF-8 Latin names %s\nLatin-1 names %s (as GBK: %s)\nUTF-8 Cyrillic and Greek names %s\n",
                utf8Latin.Text().c_str(), latin1.Text().c_str(), takenAsGbk.join(u' ').toUtf8().constData(),
                utf8Cyrillic.Text().c_str());

    QFile dictionary(QStringLiteral("/usr/lib/python3/dist-packages/jieba/dict.txt"));
    if (!dictionary.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "python3-jieba is not installed (scripts/setup.sh installs it)";
    Tally gbkNames, gbkWords, utf8Names, utf8Words;
    int lines = 0, others = 0;
    for (const QByteArray& line : dictionary.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        ++lines;
        const QString word = QString::fromUtf8(fields[0]);
        const QByteArray gbk = Gbk(word);
        if (gbk.contains('?') && !word.contains(u'?'))
            continue; // GBK cannot hold it
        // Person names, places and organisations, and every eighth other word: the whole
        // dictionary takes too long under the sanitizers.
        const bool name = fields[2] == "nr" || fields[2] == "ns" || fields[2] == "nt";
        if (!name && ++others % 8 != 0)
            continue;
        const olvy::EightBitVerdict asGbk = Weigh(gbk).verdict;
        (name ? gbkNames : gbkWords).Add(asGbk);
        if (name) {
            EXPECT_TRUE(asGbk == V::Gbk || asGbk == V::Either) << word.toStdString();
        }
        const olvy::EightBitVerdict asUtf8 = Weigh(word.toUtf8()).verdict;
        (name ? utf8Names : utf8Words).Add(asUtf8);
        if (name) {
            EXPECT_TRUE(asUtf8 != V::Gbk && asUtf8 != V::Neither) << word.toStdString();
        }
    }
    EXPECT_GT(lines, 300000);
    // The rule before asked for 84 of the names in GBK and took 4 for UTF-8; it asks for 36 of
    // them in UTF-8, and for 243 of the Cyrillic and Greek names.
    EXPECT_LE(gbkNames.Of(V::Either), 84);
    EXPECT_LE(utf8Names.Of(V::Either), 36);
    EXPECT_LE(utf8Cyrillic.Of(V::Either), 243);
    std::printf("jieba names in GBK %s\njieba other words in GBK %s\njieba names in UTF-8 %s\n"
                "jieba other words in UTF-8 %s\n(%lld ms)\n",
                gbkNames.Text().c_str(), gbkWords.Text().c_str(), utf8Names.Text().c_str(),
                utf8Words.Text().c_str(), static_cast<long long>(clock.elapsed()));
}
