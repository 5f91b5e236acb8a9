// The table exchange file: the text table reader, the writers, and the import through a copy.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>

#include "core/channels/channeltable.h"
#include "core/channels/zonerules.h"
#include "core/config/globals.h"
#include "core/exchange/characterstrings.h"
#include "core/exchange/csvexchange.h"
#include "core/exchange/csvtable.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "modeltestutil.h"
#include "testpaths.h"
#include "utf16text.h"

namespace {

// Utf16FileBytes puts the two-byte mark first, so dropping two bytes leaves the same text without
// it. Tests pass mark = false to reach the reader's own guess between UTF-16 and UTF-8.
QByteArray Utf16(const QString& text, bool mark = true)
{
    const QByteArray bytes = Utf16FileBytes(text);
    return mark ? bytes : bytes.mid(2);
}

// Texts of a fixture language: "T<number>" for every number.
QString FixtureText(int number)
{
    // As the writer's text source this makes a cell show which text number was asked for, so
    // titles, headers and messages can be checked without a real language. A title written from
    // text 1604 reads T1604.
    return QStringLiteral("T%1").arg(number);
}

// Runs python3 with the script; the test is skipped where there is none.
QString Python(const QString& script, const QStringList& args = {})
{
    // An empty result stands both for a missing python3 and for a script that printed nothing, so
    // a test that needs the output has to start with NEED_PYTHON.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QString();
    QProcess p;
    // With -c the script itself takes argv[0], so the first entry of args is sys.argv[1] in the
    // script.
    p.start(python, QStringList{QStringLiteral("-c"), script} + args);
    EXPECT_TRUE(p.waitForFinished(kChildStateMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// This is a macro because GTEST_SKIP returns from the function it stands in; inside a helper it
// would leave the helper and the test would run on. It has to come before any work of the test
// body.
#define NEED_PYTHON()                                                                                        \
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())                                 \
    GTEST_SKIP() << "no python3"

// Writes the text, a closing 0, and leaves 0xFFFF in the units behind it. There is no bounds
// check: the text must be shorter than the field by at least one unit, for the 0. "All" in an
// 18-unit field takes units 0 to 2, the 0 goes to unit 3, and units 4 to 17 stay 0xFFFF.
void Name(char16_t* field, int units, const char16_t* text)
{
    std::fill(field, field + units, char16_t(0xFFFF));
    int n = 0;
    for (; text[n]; ++n)
        field[n] = text[n];
    field[n] = 0;
}

// A small image: two digital and one analog channel, a zone, a scan list without members, three
// contacts (one numbered 0), an RX group list, quick texts 1 and 3, two status messages (one
// without text).
std::unique_ptr<CMachineData> FixtureImage()
{
    auto image = DefaultImage(QStringLiteral("VR615"), 0x04);
    CMachineData& m = *image;
    // Clears the channels of the default image first, so that the three made here are the only
    // ones. Channel number n lives at index n - 1: numbers 1, 7 and 3 fill indexes 0, 6 and 2, and
    // the gaps show that the file keeps numbers, not places.
    ClearChannelTable(m);
    m.NewChannelRecord(1, 0);
    m.NewChannelRecord(7, 1);
    m.NewAnalogChannelRecord(3, 0);
    m.m_channelKinds[0] = m.m_channelKinds[6] = CHANNEL_LIST_DIGITAL;
    m.m_channelKinds[2] = CHANNEL_LIST_ANALOG;
    // The TAB is deliberate: written as it stands it would split the name over two columns, so the
    // export has to turn it into a blank, "Dig One". The line feed in the zone name below does the
    // same for rows.
    Name(m.m_channels[0].Name, RECORD_NAME_UNITS, u"Dig\tOne");
    m.m_channels[0].RxFreq = 145.0125;
    // Ten hertz below the receive frequency, the smallest step the export keeps: the two cells
    // read 145012500 and 145012490.
    m.m_channels[0].TxFreq = 145.01249;
    Name(m.m_channels[6].Name, RECORD_NAME_UNITS, u"");
    m.m_channels[6].RxFreq = m.m_channels[6].TxFreq = 401;
    Name(m.m_channels[2].Name, RECORD_NAME_UNITS, u"Ana");
    m.m_channels[2].RxFreq = m.m_channels[2].TxFreq = 402.5;
    // Six raw bytes, with a 0 and an 0xFF behind the digits. The export writes the tone field as
    // hex, two digits a byte, so the cell is 36372E3000FF; a text copy would have stopped at the
    // 0.
    std::memcpy(m.m_channels[2].RxTone, "67.0\0\xFF", 6);
    // Filling with 0xFF marks every zone as free; the one zone that follows is put in use by
    // setting InUse to 0. Zero means used here, so a record that is merely zeroed counts as
    // present.
    for (ZONE_INFO& z : m.m_zones)
        std::memset(static_cast<void*>(&z), 0xFF, sizeof z);
    ZONE_INFO& z = m.m_zones[4];
    z.InUse = 0;
    Name(z.Name, RECORD_NAME_UNITS, u"Zone\nFive");
    z.ZoneNumber = 5;
    z.ChannelCount = 2;
    z.Channels[0] = 7;
    z.Channels[1] = 3;
    for (SCAN_LIST_INFO& s : m.m_scanLists)
        std::memset(static_cast<void*>(&s), 0xFF, sizeof s);
    SCAN_LIST_INFO& s = m.m_scanLists[1];
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    Name(s.Name, RECORD_NAME_UNITS, u"Scan");
    // MemberCount stays 0 from the memset above, yet the count cell in the exported row reads 1.
    // The golden file pins this, and an import of a count of 0 has to give no member as well.
    s.ListNumber = 2;
    s.W2 = 300;
    s.F10 = 5;
    for (DIGITAL_CONTACT_INFO& c : m.m_digitalContacts)
        std::memset(static_cast<void*>(&c), 0xFF, sizeof c);
    m.m_digitalContacts[0] = {{}, 16777215, 2, 1};
    Name(m.m_digitalContacts[0].name, 18, u"All");
    // The last value is the contact's number, the first column of its row. This one is 0: the
    // export writes the row, but the import leaves it out and counts it as dropped, which is why
    // tests further down expect one dropped row more than they caused.
    m.m_digitalContacts[1] = {{}, 9, 0, 0};
    Name(m.m_digitalContacts[1].name, 18, u"Zero");
    m.m_digitalContacts[2] = {{}, 12, 1, 3};
    Name(m.m_digitalContacts[2].name, 18, u"");
    for (RX_GROUP_LIST_INFO& g : m.m_rxGroupLists)
        std::memset(static_cast<void*>(&g), 0xFF, sizeof g);
    RX_GROUP_LIST_INFO& g = m.m_rxGroupLists[0];
    g.inUse = 0;
    Name(g.name, RECORD_NAME_UNITS, u"Group");
    g.memberCount = 1;
    g.members[0] = 3;
    g.listNumber = 1;
    std::memset(m.m_quickTexts, 0, sizeof m.m_quickTexts);
    std::memset(m.m_quickTextNumbers, 0xFF, sizeof m.m_quickTextNumbers);
    Name(m.m_quickTexts[0].text, 71, u"First");
    // A text whose stored number is 0. The golden file expects number 1 in its row, its place in
    // the table, while the third text keeps its own 3.
    m.m_quickTextNumbers[0] = 0;
    Name(m.m_quickTexts[2].text, 71, u"Third");
    m.m_quickTextNumbers[2] = 3;
    std::memset(m.m_dmrStatusMsgs, 0, sizeof m.m_dmrStatusMsgs);
    std::fill(std::begin(m.m_dmrStatusNumbers), std::end(m.m_dmrStatusNumbers), ORDER_FREE);
    m.m_dmrStatusNumbers[0] = 1;
    Name(m.m_dmrStatusMsgs[0].text, 36, u"Busy");
    m.m_dmrStatusCodes[0] = 42;
    m.m_dmrStatusNumbers[1] = 2; // no text: not written
    return image;
}

// The file is closed, and so flushed, when f goes out of scope on return; callers may open the
// path at once. The folder has to outlive each use of the path, because QTemporaryDir removes it
// when destroyed.
QString WriteTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The first line where two exports differ, for the failure message.
std::string FirstDifference(const QByteArray& a, const QByteArray& b)
{
    const auto lines = [](const QByteArray& bytes) {
        return Utf16FileText(bytes).split(QStringLiteral("\r\n"));
    };
    const QStringList x = lines(a), y = lines(b);
    // value() gives an empty string past the end, so exports of different length are compared to
    // the end of the longer one without reading out of range. It also means that extra empty lines
    // at the end count as no difference.
    for (int i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return QStringLiteral("line %1:\n%2\n%3").arg(i + 1).arg(x.value(i), y.value(i)).toStdString();
    return {};
}

// The result of LoadBytes is left aside on purpose: bytes without text give an empty table, and
// the import itself has to refuse that. The "no text" case of the refusals relies on it and
// expects UnknownModel.
CsvImportStatus ImportBytes(CMachineData& image, const QByteArray& bytes, CsvImportReport* report = nullptr)
{
    CsvTable table;
    table.LoadBytes(bytes);
    return ImportCsvTable(image, table, report);
}

// Every table the file carries, and the identity and model state it may change.
bool SameExchangedTables(const CMachineData& a, const CMachineData& b)
{
    // Refusal tests compare the image they imported into with the one it was copied from. A row
    // stored before a later row was refused would show up here, so the check proves that an import
    // either takes effect whole or not at all.
    return SameTable(a.m_channels, b.m_channels) && SameTable(a.m_channelKinds, b.m_channelKinds) &&
           SameTable(a.m_zones, b.m_zones) && SameTable(a.m_scanLists, b.m_scanLists) &&
           SameTable(a.m_digitalContacts, b.m_digitalContacts) &&
           SameTable(a.m_rxGroupLists, b.m_rxGroupLists) && SameTable(a.m_quickTexts, b.m_quickTexts) &&
           SameTable(a.m_dmrStatusMsgs, b.m_dmrStatusMsgs) &&
           SameTable(a.m_dmrStatusNumbers, b.m_dmrStatusNumbers) && a.m_radioIdent == b.m_radioIdent &&
           a.Model() == b.Model();
}

} // namespace

// ---- the text table ----

TEST(CsvTable, ReadsRowsAsLinesAndKeepsEveryCellInItsColumn)
{
    // Rows and columns count from 1. A TAB ends a cell and does not open a new one: in "x, TAB,
    // TAB, y, TAB" column 2 is an empty cell, column 3 is y, and column 4 does not exist. Text
    // behind the last TAB is a cell of its own, as in "last, TAB, cell".
    const struct {
        const char* name;
        QByteArray bytes;
        int row, column;
        const char* cell; // nullptr: absent
    } cases[] = {
        {"CR LF, cell after an empty one", Utf16("x\t\ty\t\r\n"), 1, 3, "y"},
        {"the empty cell stays", Utf16("x\t\ty\t\r\n"), 1, 2, ""},
        {"no cell after the last TAB", Utf16("x\t\ty\t\r\n"), 1, 4, nullptr},
        {"CR is no cell", Utf16("a\t\r\n"), 1, 2, nullptr},
        {"an empty line keeps its number", Utf16("a\n\nc\n"), 3, 1, "c"},
        {"the empty line holds nothing", Utf16("a\n\nc\n"), 2, 1, nullptr},
        {"last line without line end", Utf16("a\nlast\tcell"), 2, 2, "cell"},
        {"LF only", Utf16("a\tb\nc\td\n"), 2, 2, "d"},
        {"no mark: UTF-16 keeps its first character", Utf16("Ab\tc\r\n", false), 1, 1, "Ab"},
        {"no mark: UTF-8", QByteArray("Ab\t\xE4\xB8\xAD\r\n"), 1, 2, "\xE4\xB8\xAD"}, // no GBK
        {"blanks stay in the cell", Utf16(" a \t\r\n"), 1, 1, " a "},
        {"row 0", Utf16("a\r\n"), 0, 1, nullptr},
        {"column 0", Utf16("a\r\n"), 1, 0, nullptr},
        {"one odd byte after the mark", QByteArray("\xFF\xFEx", 3), 1, 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvTable t;
        t.LoadBytes(c.bytes);
        // FindCell is what tells an absent cell from an empty one. GetCell gives an empty string
        // for both, and comparing a null QString with an empty one finds them equal, so GetCell
        // alone could not prove either case.
        const QString* cell = t.FindCell(c.row, c.column);
        if (!c.cell) {
            EXPECT_EQ(cell, nullptr);
            EXPECT_EQ(t.GetCell(c.row, c.column), QString());
        } else {
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(*cell, QString::fromUtf8(c.cell));
        }
    }
}

TEST(CsvTable, LoadReplacesTheTableAndRefusesFilesWithoutText)
{
    QTemporaryDir dir;
    CsvTable t;
    ASSERT_TRUE(t.Load(WriteTemp(dir, "long.csv", Utf16("1\n2\n3\n"))));
    EXPECT_EQ(t.GetCell(3, 1), "3");
    const QString shortFile = WriteTemp(dir, "short.csv", Utf16("9\n"));
    ASSERT_TRUE(t.Load(shortFile));
    EXPECT_EQ(t.Path(), shortFile);
    EXPECT_EQ(t.GetCell(1, 1), "9");
    EXPECT_EQ(t.FindCell(3, 1), nullptr); // no row of the earlier file survives
    EXPECT_EQ(t.LastRow(), 1);

    // None of these holds a whole UTF-16 unit behind the mark: nothing, half a mark, the mark
    // alone, the mark and one byte. The table still holds the short file when the loop starts, so
    // the first pass also proves that a refused load empties the rows and the path.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\xFF"), QByteArray("\xFF\xFE"), QByteArray("\xFF\xFE\x41")}) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(t.Load(WriteTemp(dir, "tiny.csv", bytes)));
        EXPECT_EQ(t.LastRow(), 0);
        EXPECT_EQ(t.Path(), QString());
    }
    EXPECT_FALSE(t.Load(dir.filePath("missing.csv")));
    EXPECT_FALSE(t.Load(dir.path())); // a folder
}

TEST(CsvTable, SplitFieldsKeepsEmptyFields)
{
    QStringList fields{QStringLiteral("before")};
    // The fields are appended to what the list already holds, and 5 equals the size of the list
    // afterwards, "before" included. The leading TAB gives an empty field and the two in a row
    // another, but the last TAB only closes b.
    EXPECT_EQ(SplitFields(QStringLiteral("\ta\t\tb\t"), fields, QLatin1Char('\t')), 5);
    EXPECT_EQ(fields, (QStringList{"before", "", "a", "", "b"}));
}

// ---- export ----

TEST(CsvExport, GoldenFileReadByPython)
{
    NEED_PYTHON();
    auto image = FixtureImage();
    QTemporaryDir dir;
    const QString path = WriteTemp(dir, "golden.csv", CsvExchangeWriter(*image, FixtureText).ExportBytes());
    // The rest by row: channel cells, then each section's title, count and rows.
    const QString rows = Python(QStringLiteral(R"(
import sys, json
text = open(sys.argv[1], 'rb').read().decode('utf-16')
lines = [l.split('\t') for l in text.split('\r\n')]
pick = lambda r, c: lines[r - 1][c - 1]
head = [l[:-1] for l in lines[:4]]
out = [head, len(lines), pick(5, 1), pick(5, 2), pick(5, 3), pick(5, 12), pick(6, 1), pick(6, 12), len(lines[4]),
       len(lines[5]), pick(7, 3), pick(9, 1), pick(9, 6), pick(9, 9), len(lines[8]), lines[9],
       pick(11, 1), pick(11, 2), lines[12], lines[13],
       pick(15, 1), pick(15, 2), lines[16][:4], lines[16][16:], lines[17],
       pick(19, 1), pick(19, 2), lines[20], lines[21], lines[22],
       pick(25, 1), pick(25, 2), lines[26],
       pick(29, 1), pick(29, 2), lines[30], lines[31],
       pick(34, 1), pick(34, 2), lines[35], lines[36:]]
print(json.dumps(out))
)"),
                                {path});
    // The comparison is on the text of one JSON line, so the blank that json.dumps puts after each
    // comma is part of the expected string. trimmed() removes the line end added by print.
    EXPECT_EQ(
        rows.trimmed().toStdString(),
        QStringLiteral(
            R"([[["T90055", "VR615", "400", "470", "1", "V3.37"], [], ["  T802", "T1656", "2"], )"
            R"([" T5235", "T4806", "T4807", "T4802", "T4805", "T4812", "T4813", "T4814", "T4815", "T4831", )"
            R"("T4869", "T4800", "T4825", "T4821", "T4819", "T4820", "T4823", "T4822", "T4817", "T4804", )"
            R"("T4816", "T4818", "T4808", "T4809", "T4810", "T4811", "T4878", "T4828", "T4803", "T4827", )"
            R"("T4826", "T4824", "T4818", "T4909", "T4910", "T4912", "T4897", "T4894", "T5907", "T5908", )"
            R"("T5906", "T5904", "T4916", "T4920", "T4921"]], 39, "1", "145012500", "145012490", "Dig One", "7", "", 47, 47, "1", "3", "36372E3000FF", "Ana", 41, [""], )"
            R"("T1604", "1", ["Zone Five", "5", "2", "7", "3", ""], [""], )"
            R"(" T1654", "1", ["Scan", "2", "1", "0"], ["0", "0", "0", "0", "0", "0", "0", "0", "1", ""], [""], )"
            R"(" T3600", "3", ["1", "All", "16777215", "2", ""], ["0", "Zero", "9", "0", ""], ["3", "", "12", "1", ""], )"
            R"(" T4255", "1", ["Group", "1", "1", "3", ""], )"
            R"(" T1665", "2", ["First", "1", ""], ["Third", "3", ""], )"
            R"("T3900", "1", ["1", "Busy", "42", ""], [[""], [""], [""]]])")
            .toStdString());
}

TEST(CsvExport, MissingTextsLeaveEmptyCellsAndTheFileStillImports)
{
    auto image = FixtureImage();
    // A text source without any text empties every title and column header. The import still has
    // to find each section, so it must go by the place of the lines and the counts, not by the
    // wording of a title.
    const QByteArray bytes = CsvExchangeWriter(*image, [](int) { return QString(); }).ExportBytes();
    CsvTable t;
    ASSERT_TRUE(t.LoadBytes(bytes));
    EXPECT_EQ(t.GetCell(11, 1), ""); // the zone title's text is empty, its count stays in column 2
    EXPECT_EQ(t.GetCell(11, 2), "1");
    // Read as the same file with its texts.
    auto copy = CopyOf(*image);
    ASSERT_EQ(ImportCsvTable(*copy, t), CsvImportStatus::Imported);
    auto withTexts = CopyOf(*image);
    ASSERT_EQ(ImportBytes(*withTexts, CsvExchangeWriter(*image, FixtureText).ExportBytes()),
              CsvImportStatus::Imported);
    EXPECT_TRUE(SameExchangedTables(*copy, *withTexts));
}

TEST(CsvExport, CellForms)
{
    // The cell is whole hertz rounded to ten: 400.000004 MHz is 400000004 Hz and becomes
    // 400000000, while 400.000006 goes up to 400000010. Where the MHz value is no usable number,
    // as with NaN or -1, the stored hertz are written instead. The last entry would round to
    // 4294967300, above the 32-bit limit of 4294967295, so it falls back to the stored value too.
    const struct {
        double mhz;
        uint32_t storedHz;
        const char* cell;
    } frequencies[] = {
        {145.0125, 0, "145012500"},
        {145.01249, 0, "145012490"},
        {400.000004, 0, "400000000"},
        {400.000006, 0, "400000010"},
        {std::nan(""), 77, "77"},
        {-1, 5, "5"},
        // The top 5 Hz would round past what the field holds.
        {4294.967295, 4294967295, "4294967295"},
    };
    for (const auto& f : frequencies)
        EXPECT_EQ(csvcell::Frequency(f.mhz, f.storedHz), QString::fromLatin1(f.cell)) << f.mhz;
    // A cell may hold MHz or hertz: 1000 is read as 1000 MHz, 145012500 as hertz. The hertz result
    // is 0 unless the cell was given in hertz, and a value beyond 32 bits is held at 0xFFFFFFFF.
    const struct {
        const char* cell;
        double mhz;
        uint32_t hz;
    } reads[] = {{"145.0125", 145.0125, 0},
                 {"145012500", 145.0125, 145012500},
                 {"1000", 1000, 0},
                 {"abc", 0, 0},
                 {"", 0, 0},
                 {"99999999999", 4294.967295, 0xFFFFFFFF}};
    for (const auto& r : reads) {
        // Starts at 1 so that an expected 0 proves the function wrote it.
        uint32_t hz = 1;
        EXPECT_DOUBLE_EQ(csvcell::FrequencyMhz(QString::fromLatin1(r.cell), &hz), r.mhz) << r.cell;
        EXPECT_EQ(hz, r.hz) << r.cell;
    }
    EXPECT_EQ(csvcell::Number(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(csvcell::Number(QStringLiteral("12x")), 0);
    EXPECT_EQ(csvcell::Text(QStringLiteral("a\tb\rc\nd")), QStringLiteral("a b c d"));
}

// ---- import ----

TEST(CsvImport, RoundTripOfFullImagesIsByteIdentical)
{
    const struct {
        const char* model;
        uint8_t subType;
    } models[] = {{"VR615", 0x04}, {"VR405", 0x12}, {"VB520", 0x02}};
    for (const auto& c : models) {
        SCOPED_TRACE(c.model);
        auto image = DefaultImage(QString::fromLatin1(c.model), c.subType);
        FillAllChannels(*image);
        FillFullDmrImage(*image);
        // The import replaces a channel's reference to a free record, such as an encryption key or
        // a personality, by another value. Without this step the references would change on the
        // way and the exports would differ; the target image further down needs it for the same
        // reason.
        MarkReferencedRecordsUsed(*image);
        // Two channels or two contacts of one name are refused by the import, so the full image
        // needs distinct names. Zones and scan lists below share the names "Zone" and "Scan" and
        // are still taken.
        GiveOwnNames(*image);
        for (int i = 0; i < MAX_ZONES; ++i) {
            ZONE_INFO& z = image->m_zones[i];
            z.InUse = i < kZonesShown ? 0 : 0xFF;
            Name(z.Name, RECORD_NAME_UNITS, i % 5 ? u"Zone" : u"");
            z.ZoneNumber = uint16_t(i + 1);
            z.ChannelCount = uint16_t(i % 17);
            // The modulo keeps each entry a valid channel number from 1 to MAX_CHANNELS: zone i
            // starts with channel i + 1 and wraps to 1 at the end of the table.
            for (int k = 0; k < MAX_ZONE_CHANNELS; ++k)
                z.Channels[k] = uint16_t(1 + (i + k) % MAX_CHANNELS);
        }
        for (int i = 0; i < MAX_SCAN_LISTS; ++i) {
            SCAN_LIST_INFO& s = image->m_scanLists[i];
            // Gives every setting of the record the value 0, 1 or 2, which also fits the two-bit
            // settings that the import refuses from 4 on. It has to come before the named fields,
            // since it overwrites the whole record.
            std::memset(static_cast<void*>(&s), uint8_t(i % 3), sizeof s);
            s.F2 = uint8_t(i % 2); // a flag where the record is stored
            Name(s.Name, RECORD_NAME_UNITS, i % 4 ? u"Scan" : u"");
            s.ListNumber = uint16_t(i + 1);
            s.MemberCount = uint16_t(i % 129);
            s.InUse = 0;
        }
        const QByteArray first = CsvExchangeWriter(*image).ExportBytes();
        // Into the image it came from, opened from its file with its lists numbered as the pages
        // keep them: the saved file does not change by a byte.
        {
            auto loaded = CopyOf(*image);
            ChannelTable lists(*loaded);
            for (const uint8_t list :
                 {CHANNEL_LIST_DIGITAL, CHANNEL_LIST_ANALOG, CHANNEL_LIST_DUAL, CHANNEL_LIST_TRUNK})
                lists.Renumber(list);
            // Saving and opening once before the measured import brings the image into the form
            // that opening a file gives. The difference between the saved bytes before and after
            // can then come only from the import.
            ASSERT_TRUE(loaded->LoadDataBytes(SavedBytes(*loaded)));
            const QByteArray saved = SavedBytes(*loaded);
            CsvImportReport report;
            ASSERT_EQ(ImportBytes(*loaded, CsvExchangeWriter(*loaded).ExportBytes(), &report),
                      CsvImportStatus::Imported)
                << "line " << report.badRow << ", column " << report.badColumn;
            EXPECT_TRUE(SavedBytes(*loaded) == saved);
        }
        // The second target is a default image that never held these records, so whatever the
        // export and the import lose between them appears as a difference in the new export.
        auto imported = DefaultImage(QString::fromLatin1(c.model), c.subType);
        MarkReferencedRecordsUsed(*imported);
        ASSERT_EQ(ImportBytes(*imported, first), CsvImportStatus::Imported);
        EXPECT_EQ(FirstDifference(CsvExchangeWriter(*imported).ExportBytes(), first), "");
        ChannelTable table(*imported);
        EXPECT_EQ(table.Inconsistency(), QString());
        EXPECT_EQ(table.Counts().digital + table.Counts().analog, MAX_CHANNELS);
        // Importing the same file again gives the same image.
        if (&c != &models[0])
            continue;
        // Runs for the first model only. The tables already hold the imported rows, so a second
        // import that added to them instead of replacing them would show here.
        auto again = CopyOf(*imported);
        ASSERT_EQ(ImportBytes(*again, first), CsvImportStatus::Imported);
        EXPECT_TRUE(SameExchangedTables(*again, *imported));
    }
}

TEST(CsvImport, RefusalsLeaveTheImageUnchanged)
{
    auto image = FixtureImage();
    const QString good = Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes());
    // Gives the good file with one cell replaced, row and column counted from 1 as in the reports.
    // The cell has to exist in the good file, because the row is not made longer. Each case is
    // thus wrong in one place and its status belongs to that cell.
    const auto with = [&](int row, int column, const QString& cell) {
        QStringList lines = good.split(QStringLiteral("\r\n"));
        QStringList cells = lines[row - 1].split(QLatin1Char('\t'));
        cells[column - 1] = cell;
        lines[row - 1] = cells.join(QLatin1Char('\t'));
        return Utf16(lines.join(QStringLiteral("\r\n")));
    };
    // Most values sit just past a limit. A lower limit of 480 lies above the upper one of 470;
    // 65536 is the first status code beyond 16 bits; 4294967296 is the first frequency beyond 32
    // bits. V3337 fails because its last four characters, 3337, hold no full stop, where V3.37
    // leaves 3.37. The count cases promise more rows or members than the lines give.
    const struct {
        const char* name;
        QByteArray bytes;
        CsvImportStatus status;
    } cases[] = {
        {"another program's model", with(1, 2, "XY100"), CsvImportStatus::UnknownModel},
        {"no model", with(1, 2, ""), CsvImportStatus::UnknownModel},
        {"another band", with(1, 5, "2"), CsvImportStatus::OtherBand},
        {"band no number", with(1, 5, "1a"), CsvImportStatus::OtherBand},
        {"limits upside down", with(1, 3, "480"), CsvImportStatus::BadContent},
        {"limit no number", with(1, 4, "x"), CsvImportStatus::BadContent},
        {"version without a full stop in its last four", with(1, 6, "V3337"), CsvImportStatus::BadContent},
        {"no version", with(1, 6, ""), CsvImportStatus::BadContent},
        {"digital count no number", with(3, 3, "two"), CsvImportStatus::BadContent},
        {"lying digital count", with(3, 3, "3"), CsvImportStatus::BadContent},
        {"lying zone count", with(11, 2, "4"), CsvImportStatus::BadContent},
        {"negative count", with(15, 2, "-1"), CsvImportStatus::BadContent},
        {"zone 249", with(13, 2, "249"), CsvImportStatus::BadContent},
        {"scan list 0", with(17, 2, "0"), CsvImportStatus::BadContent},
        {"scan list 257", with(17, 2, "257"), CsvImportStatus::BadContent},
        {"RX group list 33", with(27, 2, "33"), CsvImportStatus::BadContent},
        {"huge status count", with(34, 2, "99999999999"), CsvImportStatus::BadContent},
        {"no text", QByteArray("\xFF\xFE", 2), CsvImportStatus::UnknownModel},
        {"zone count beyond its cells", with(13, 3, "500"), CsvImportStatus::BadContent},
        {"RX group members beyond the cells", with(27, 3, "40"), CsvImportStatus::BadContent},
        {"RX -5", with(5, 2, "-5"), CsvImportStatus::BadContent},
        {"RX nan", with(5, 2, "nan"), CsvImportStatus::BadContent},
        {"RX 1e30", with(5, 2, "1e30"), CsvImportStatus::BadContent},
        {"RX a date", with(5, 2, "2024-01-01"), CsvImportStatus::BadContent},
        {"RX empty", with(5, 2, ""), CsvImportStatus::BadContent},
        {"TX past 32 bits of Hz", with(9, 3, "4294967296"), CsvImportStatus::BadContent},
        {"colour code 300", with(5, 8, "300"), CsvImportStatus::BadContent},
        {"colour code 16", with(5, 8, "16"), CsvImportStatus::BadContent},
        {"TRUE in a flag", with(5, 5, "TRUE"), CsvImportStatus::BadContent},
        {"fraction in a contact", with(5, 6, "1.5"), CsvImportStatus::BadContent},
        {"negative scan-list setting", with(17, 4, "-1"), CsvImportStatus::BadContent},
        {"two-bit scan-list setting 4", with(17, 12, "4"), CsvImportStatus::BadContent},
        {"word in a call ID", with(23, 3, "x"), CsvImportStatus::BadContent},
        {"status code past 16 bits", with(36, 3, "65536"), CsvImportStatus::BadContent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = CopyOf(*image);
        EXPECT_EQ(ImportBytes(*copy, c.bytes), c.status);
        EXPECT_TRUE(SameExchangedTables(*copy, *image));
    }
    // The message names where the file went wrong.
    CsvImportReport report;
    EXPECT_EQ(ImportBytes(*CopyOf(*image), with(5, 8, "300"), &report), CsvImportStatus::BadContent);
    EXPECT_EQ(std::pair(report.badRow, report.badColumn), std::pair(5, 8));
    EXPECT_EQ(CsvImportMessage(CsvImportStatus::BadContent, report, FixtureText),
              QStringLiteral("T245 T95101"));
    // Pins the number of the text shown for each status. BadContent and Unreadable share one text,
    // and 0 stands for no message at all.
    EXPECT_EQ(CsvImportStatusText(CsvImportStatus::UnknownModel), 250);
    EXPECT_EQ(CsvImportStatusText(CsvImportStatus::OtherBand), 80018);
    EXPECT_EQ(CsvImportStatusText(CsvImportStatus::BadContent), 245);
    EXPECT_EQ(CsvImportStatusText(CsvImportStatus::Unreadable), 245);
    EXPECT_EQ(CsvImportStatusText(CsvImportStatus::Imported), 0);
}

// A file of another model whose tables the open data's cannot take is refused as that model's,
// in the program and in datfile, not as a damaged file; another model's file that fits imports.
TEST(CsvImport, AnotherModelsFileIsRefusedAsThatModels)
{
    auto vr615 = DefaultImage(QStringLiteral("VR615"), 0x04);
    // The image is a temporary that lives until the end of this statement, which is long enough
    // because ExportBytes gives back its own bytes.
    const QByteArray maxFile =
        CsvExchangeWriter(*DefaultImage(QStringLiteral("VR625Max"), 0x04), FixtureText).ExportBytes();
    auto copy = CopyOf(*vr615);
    CsvImportReport report;
    EXPECT_EQ(ImportBytes(*copy, maxFile, &report), CsvImportStatus::OtherModel);
    EXPECT_TRUE(SameExchangedTables(*copy, *vr615));
    EXPECT_EQ(report.model, QStringLiteral("VR625Max"));
    EXPECT_GT(report.badRow, 0);
    EXPECT_NE(CsvImportStatusText(CsvImportStatus::OtherModel), 0);
    // A different model in the file is not a reason to refuse by itself: the tables of this one
    // fit, so the file is taken.
    EXPECT_EQ(ImportBytes(
                  *CopyOf(*vr615),
                  CsvExchangeWriter(*DefaultImage(QStringLiteral("VR625"), 0x04), FixtureText).ExportBytes()),
              CsvImportStatus::Imported);

    QTemporaryDir dir;
    const QString data = WriteTemp(dir, "vr615.dat", SavedBytes(*vr615));
    const QString exchange = WriteTemp(dir, "max.csv", maxFile);
    // The command-line tool has to fail with exit code 1 and name both the file's model and the
    // data's in its error output.
    const ToolResult run =
        RunTestTool("datfile", {QStringLiteral("import"), data, exchange, dir.filePath("out.dat")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(u"VR625Max") && run.err.contains(u"VR615")) << run.err.toStdString();
}

// A row that gives the record number of an earlier row of its section would replace what that row
// gave without a word: refused naming both lines, and nothing changes.
TEST(CsvImport, ARecordGivenTwiceIsRefusedNamingBothLines)
{
    auto image = FixtureImage();
    const QStringList good =
        Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes()).split(QStringLiteral("\r\n"));
    // The row given again right after it, its section's count grown by one.
    const auto again = [&](int row, int countRow, int countColumn) {
        QStringList lines = good;
        lines.insert(row, lines[row - 1]);
        QStringList cells = lines[countRow - 1].split(QLatin1Char('\t'));
        cells[countColumn - 1] = QString::number(cells[countColumn - 1].toInt() + 1);
        lines[countRow - 1] = cells.join(QLatin1Char('\t'));
        return Utf16(lines.join(QStringLiteral("\r\n")));
    };
    // The number stands in column 1 for channels, contacts and status messages, and in column 2
    // where the name comes first. Quick texts are not in this list, since a repeated number is
    // taken there and the texts are renumbered by row. The copies repeat the name as well, so the
    // expected status also shows that the repeated number is reported ahead of the repeated name.
    const struct {
        const char* what;
        QByteArray bytes;
        int row, column; // the later line, and the column of its number
    } cases[] = {
        {"a digital channel", again(5, 3, 3), 6, 1},   {"an analog channel", again(9, 7, 3), 10, 1},
        {"a zone", again(13, 11, 2), 14, 2},           {"a scan list", again(17, 15, 2), 18, 2},
        {"a contact", again(21, 19, 2), 22, 1},        {"an RX group list", again(27, 25, 2), 28, 2},
        {"a status message", again(36, 34, 2), 37, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto copy = CopyOf(*image);
        CsvImportReport report;
        EXPECT_EQ(ImportBytes(*copy, c.bytes, &report), CsvImportStatus::Repeated);
        EXPECT_EQ(std::tuple(report.firstRow, report.badRow, report.badColumn),
                  std::tuple(c.row - 1, c.row, c.column));
        EXPECT_TRUE(SameExchangedTables(*copy, *image));
    }
    // The report is built by position: bad row 6, bad column 1, and 5 as the row that first gave
    // the number.
    EXPECT_EQ(CsvImportMessage(CsvImportStatus::Repeated, {0, 6, 1, 5}, FixtureText),
              QStringLiteral("T245 T96512"));
}

// Two channels (of any lists) or two contacts of one name, which their lists refuse: refused naming
// both lines and the name, and nothing changes.
TEST(CsvImport, ANameGivenTwiceIsRefusedNamingBothLines)
{
    auto image = FixtureImage();
    const QStringList good =
        Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes()).split(QStringLiteral("\r\n"));
    const auto cell = [&](const QStringList& lines, int row, int column) {
        return lines[row - 1].split(QLatin1Char('\t')).value(column - 1);
    };
    const auto set = [](QStringList& lines, int row, int column, const QString& text) {
        QStringList cells = lines[row - 1].split(QLatin1Char('\t'));
        cells[column - 1] = text;
        lines[row - 1] = cells.join(QLatin1Char('\t'));
    };
    // The first analog channel (line 9) named as the first digital one (line 5).
    QStringList channels = good;
    set(channels, 9, 9, cell(good, 5, 12));
    // The contact of line 21 given again under another number, its section's count grown by one.
    QStringList contacts = good;
    contacts.insert(21, contacts[20]);
    set(contacts, 22, 1, QStringLiteral("500"));
    set(contacts, 19, 2, QString::number(cell(good, 19, 2).toInt() + 1));
    const struct {
        const char* what;
        QStringList lines;
        CsvImportStatus status;
        int first, later;
        QString name;
    } cases[] = {
        {"two channels", channels, CsvImportStatus::SameChannelName, 5, 9, cell(good, 5, 12)},
        {"two contacts", contacts, CsvImportStatus::SameContactName, 21, 22, cell(good, 21, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty expected name would match a report whose name was never filled in, and the case
        // would prove nothing.
        ASSERT_FALSE(c.name.isEmpty());
        auto copy = CopyOf(*image);
        CsvImportReport report;
        EXPECT_EQ(ImportBytes(*copy, Utf16(c.lines.join(QStringLiteral("\r\n"))), &report), c.status);
        EXPECT_EQ(std::tuple(report.firstRow, report.badRow, report.name),
                  std::tuple(c.first, c.later, c.name));
        EXPECT_TRUE(SameExchangedTables(*copy, *image));
    }
    EXPECT_EQ(CsvImportMessage(CsvImportStatus::SameContactName, {0, 22, 2, 21, "A"}, FixtureText),
              QStringLiteral("T245 T96523"));

    // Rows without a name share no name: two unnamed channels are taken.
    QStringList unnamed = good;
    set(unnamed, 5, 12, QString());
    set(unnamed, 9, 9, QString());
    auto copy = CopyOf(*image);
    CsvImportReport report;
    EXPECT_EQ(ImportBytes(*copy, Utf16(unnamed.join(QStringLiteral("\r\n"))), &report),
              CsvImportStatus::Imported);
}

TEST(CsvImport, RowsTheTablesCannotHoldAreSkippedOrCut)
{
    auto image = FixtureImage();
    const QString good = Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes());
    QStringList lines = good.split(QStringLiteral("\r\n"));
    const auto set = [&](int row, int column, const QString& cell) {
        QStringList cells = lines[row - 1].split(QLatin1Char('\t'));
        // Adds empty cells when the column lies past the end of the row, so this helper can also
        // write columns the export did not fill.
        while (cells.size() < column)
            cells << QString();
        cells[column - 1] = cell;
        lines[row - 1] = cells.join(QLatin1Char('\t'));
    };
    set(5, 1, "1025");                        // channel outside the table: skipped
    set(9, 6, QString(40, QLatin1Char('1'))); // a 40-digit tone: six bytes
    set(9, 39, "40");                         // analog emergency 33..64: MDC set, analog table
    set(17, 3, "0");                          // scan-list count 0: no member
    set(23, 1, "513");                        // contact outside the table: skipped
    set(36, 1, "2000");                       // status number outside the table
    auto copy = CopyOf(*image);
    CsvImportReport report;
    ASSERT_EQ(ImportBytes(*copy, Utf16(lines.join(QStringLiteral("\r\n"))), &report),
              CsvImportStatus::Imported);
    // Four rows have no place: channel 1025, contact 513, status number 2000 and the fixture's
    // contact 0. The shortened tone and the empty scan list are changes inside a row and are not
    // counted.
    EXPECT_EQ(report.dropped, 4); // and the contact numbered 0
    EXPECT_EQ(CsvImportMessage(CsvImportStatus::Imported, report, FixtureText), QStringLiteral("T95102"));
    // Channel 1 was in the image before, but its row now names 1025. It has to be gone, because
    // the import replaces the tables with what the file gives.
    EXPECT_FALSE(copy->m_channels[0].isUsed());
    EXPECT_TRUE(copy->m_channels[6].isUsed());
    EXPECT_EQ(copy->m_channels[6].ListPosition, 1); // the skipped row leaves no gap
    // Forty digits make twenty bytes of 0x11, of which the field takes six. The check on TxTone
    // after it makes sure that the rest did not run into that tone.
    EXPECT_EQ(std::string(copy->m_channels[2].RxTone, 6), std::string(6, '\x11'));
    EXPECT_EQ(copy->m_channels[2].TxTone[0], image->m_channels[2].TxTone[0]);
    EXPECT_EQ(copy->m_scanLists[1].MemberCount, 0);
    EXPECT_FALSE(copy->m_digitalContacts[2].isUsed());
    EXPECT_EQ(copy->m_dmrStatusNumbers[0], ORDER_FREE);
    EXPECT_EQ(ChannelTable(*copy).Inconsistency(), QString());
    // The order list of the contacts has to match the contacts that are in use after the import,
    // so dropping a row must not leave its contact listed.
    EXPECT_TRUE(CMachineData::IsOrderListValid(std::span<const uint16_t>(copy->m_digitalContactOrder),
                                               [&](int i) { return copy->m_digitalContacts[i].isUsed(); }));
}

TEST(CsvImport, AFileCutShortIsRefusedWhereverItEnds)
{
    auto image = FixtureImage();
    const QString good = Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes());
    // Only the very last line end may go: the status section's empty line still closes it.
    const qsizetype lastCut = good.size() - 2;
    // Steps of 23 characters end the file at many different places: inside a cell, between rows,
    // between sections. The check only asks for a refusal, since the status depends on where the
    // cut falls. The mark is not part of good and is added again to each piece.
    for (qsizetype cut = 2; cut < lastCut; cut += 23) {
        SCOPED_TRACE(cut);
        auto copy = CopyOf(*image);
        EXPECT_NE(ImportBytes(*copy, Utf16(good.left(cut))), CsvImportStatus::Imported);
        EXPECT_TRUE(SameExchangedTables(*copy, *image));
    }
    auto copy = CopyOf(*image);
    EXPECT_EQ(ImportBytes(*copy, Utf16(good.left(lastCut))), CsvImportStatus::Imported);
}

// A file that ends where a section's title should stand is refused naming that line.
TEST(CsvImport, ASectionThatCannotBePlacedIsRefusedNamingItsLine)
{
    auto image = FixtureImage();
    const QStringList lines =
        Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes()).split(QStringLiteral("\r\n"));
    int cuts = 0;
    for (int row = 3; row < int(lines.size()); ++row) {
        if (!lines[row - 1].isEmpty() || lines[row].isEmpty())
            continue;
        SCOPED_TRACE(row);
        ++cuts;
        CsvImportReport report;
        auto copy = CopyOf(*image);
        EXPECT_EQ(ImportBytes(*copy,
                              Utf16(lines.mid(0, row).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")),
                              &report),
                  CsvImportStatus::BadContent);
        EXPECT_EQ(std::pair(report.badRow, report.badColumn), std::pair(row + 1, 1));
        EXPECT_TRUE(SameExchangedTables(*copy, *image));
    }
    EXPECT_EQ(cuts, 6); // where each of the six tables after the channels begins
}

TEST(CsvImport, RowsPastATablesRoomAreCounted)
{
    auto image = FixtureImage();
    QStringList lines =
        Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes()).split(QStringLiteral("\r\n"));
    // The status section: title at line 34, column headers at 35, then 5,000 rows.
    lines = lines.mid(0, 35);
    lines[33] = QStringLiteral("T3900\t5000");
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("%1\tm%2\t%3\t").arg(i + 1).arg(i).arg(i % 7);
    // Joined with line ends, these three empty entries close the file the way the export does.
    // Without the empty line behind the rows the section would count as cut off.
    lines << QString() << QString() << QString();
    auto copy = CopyOf(*image);
    CsvImportReport report;
    ASSERT_EQ(ImportBytes(*copy, Utf16(lines.join(QStringLiteral("\r\n"))), &report),
              CsvImportStatus::Imported);
    // The contact numbered 0 is left out too.
    EXPECT_EQ(report.dropped, 5000 - MAX_DMR_STATUS_MSGS + 1);
    // Row i carries the number i + 1 and the text m followed by i, so the last row that fits,
    // number 1024, has the text m1023. With 5000 rows 3976 are left out, and the contact numbered
    // 0 makes the count 3977.
    EXPECT_EQ(copy->m_dmrStatusNumbers[MAX_DMR_STATUS_MSGS - 1], MAX_DMR_STATUS_MSGS);
    EXPECT_EQ(QString::fromUtf16(copy->m_dmrStatusMsgs[MAX_DMR_STATUS_MSGS - 1].text),
              QStringLiteral("m1023"));
}

// A quick-text section whose numbers repeat (one given twice, or an empty number before a
// numbered row) is numbered by row, as the quick text page numbers its texts, so that the image
// saves and opens again with every text where the page shows it.
TEST(CsvImport, QuickTextsWhoseNumbersRepeatAreNumberedByRow)
{
    auto image = FixtureImage();
    const QString good = Utf16FileText(CsvExchangeWriter(*image, FixtureText).ExportBytes());
    // The two rows hold "First" and "Third". When their numbers clash or one cannot be used, both
    // are replaced by the row's place, 1 and 2, and not only the faulty one. The last case has
    // usable, distinct numbers in falling order, and these are kept.
    const struct {
        const char* what;
        const char *first, *second; // the number cells of the two quick-text rows
        int numbers[2];
    } cases[] = {
        {"one number twice", "5", "5", {1, 2}},
        {"the highest number twice", "10", "10", {1, 2}},
        {"an empty number before a numbered row", "", "1", {1, 2}},
        {"a number above the table before a numbered row", "11", "1", {1, 2}},
        {"numbers given once", "3", "1", {3, 1}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = good.split(QStringLiteral("\r\n"));
        for (const auto& [row, number] : {std::pair(31, c.first), std::pair(32, c.second)}) {
            QStringList cells = lines[row - 1].split(QLatin1Char('\t'));
            cells[1] = QString::fromLatin1(number);
            lines[row - 1] = cells.join(QLatin1Char('\t'));
        }
        auto copy = CopyOf(*image);
        ASSERT_EQ(ImportBytes(*copy, Utf16(lines.join(QStringLiteral("\r\n")))), CsvImportStatus::Imported);
        EXPECT_EQ(copy->m_quickTextNumbers[0], c.numbers[0]);
        EXPECT_EQ(copy->m_quickTextNumbers[1], c.numbers[1]);
        const QString path = dir.filePath(QStringLiteral("q.dat"));
        olvy::SaveError error;
        ASSERT_TRUE(copy->SaveDataFile(path, &error)) << error.reason.toStdString();
        auto loaded = DefaultImage(QStringLiteral("VR615"), 0x04);
        ASSERT_TRUE(loaded->LoadDataFile(path)) << loaded->LoadFailure().toStdString();
        // Opening a saved file puts each text at the entry of its number, while the import puts it
        // at the entry of its row. With the numbers 3 and 1 "Third" is at index 1 after the import
        // and at index 0 after opening, hence the lookup by number.
        EXPECT_EQ(QString::fromUtf16(loaded->m_quickTexts[c.numbers[1] - 1].text), QStringLiteral("Third"));
    }
}

TEST(CsvImport, ChannelRules)
{
    auto image = FixtureImage();
    CMachineData& m = *image;
    // Key entries 1 and 2 free, 3 in use; roaming list 2 free; personality 5 in use.
    for (ENCRYPT_KEY_INFO& k : m.m_encryptKeys)
        k.KeyNumber = 0xFF;
    m.m_encryptKeys[2].KeyNumber = 3;
    m.m_roamLists[1].InUse = 0xFF;
    m.m_personalities[4].inUse = 0;
    m.m_personalities[5].inUse = 0xFF;
    const QString good = Utf16FileText(CsvExchangeWriter(m, FixtureText).ExportBytes());
    // Imports the good file with the given cells and version into a fresh copy of m as it is at
    // the time of the call. Changes made to m between two calls take effect, while the text in
    // good stays as it was exported above.
    const auto import = [&](std::initializer_list<std::tuple<int, int, const char*>> cells,
                            const char* version) {
        QStringList lines = good.split(QStringLiteral("\r\n"));
        for (const auto& [row, column, text] : cells) {
            QStringList c = lines[row - 1].split(QLatin1Char('\t'));
            c[column - 1] = QString::fromUtf8(text);
            lines[row - 1] = c.join(QLatin1Char('\t'));
        }
        QStringList header = lines[0].split(QLatin1Char('\t'));
        header[5] = QString::fromLatin1(version);
        lines[0] = header.join(QLatin1Char('\t'));
        auto copy = CopyOf(m);
        EXPECT_EQ(ImportBytes(*copy, Utf16(lines.join(QStringLiteral("\r\n")))), CsvImportStatus::Imported);
        return copy;
    };
    {
        // Key 1 names a free entry: encryption off, the first key in use.
        auto c = import({{5, 28, "1"}, {5, 31, "1"}, {5, 42, "2"}, {5, 38, "3"}, {5, 39, "0"}, {5, 40, "1"}},
                        "V3.37");
        // Entry 3 is the first key in use and takes the place of the free key 1, but encryption is
        // switched off so the channel does not transmit with a key the file never named. The free
        // roaming list is treated more simply and becomes 0.
        const CHANNEL_INFO& ch = c->m_channels[0];
        EXPECT_EQ(ch.EncryptKey, 3);
        EXPECT_EQ(ch.EncryptOn, 0);
        EXPECT_EQ(ch.RoamList, 0);
        EXPECT_EQ(ch.OptD2, 0);
        EXPECT_EQ(ch.FlagD7, 0);
    }
    {
        // Before version 1.79 the later columns are not read: 0, 0, 1, then 0.
        auto c = import({{5, 34, "1"}, {5, 35, "1"}, {5, 36, "2"}, {5, 37, "1"}, {5, 46, "1"}}, "V1.78");
        const CHANNEL_INFO& ch = c->m_channels[0];
        EXPECT_EQ(std::tuple(ch.FlagD11, ch.FlagD12, ch.OptD13, ch.FlagD3, ch.OptD14),
                  std::tuple(0, 0, 1, 0, 0));
    }
    {
        // V1.5 keeps its V: "V15" is no number, version 0.
        auto c = import({{5, 36, "2"}}, "V1.5");
        // "V1.5" passes the format check, since its last four characters hold a full stop, but
        // they include the V and so give no number. Version 0 lies below 1.79, so the cell's 2 is
        // not read and the value is 1.
        EXPECT_EQ(c->m_channels[0].OptD13, 1);
    }
    {
        // 4897 set clears 4909 and 4910 and turns a 4912 of 2 into 1.
        auto c = import({{5, 34, "1"}, {5, 35, "1"}, {5, 36, "2"}, {5, 37, "1"}}, "V3.37");
        // The numbers in the comment above are the header texts of columns 37, 34, 35 and 36 in
        // the golden file, in that order.
        const CHANNEL_INFO& ch = c->m_channels[0];
        EXPECT_EQ(std::tuple(ch.FlagD11, ch.FlagD12, ch.OptD13), std::tuple(0, 0, 1));
    }
    {
        // Analog personality 5 in use stays, 6 free goes.
        auto c = import({{9, 40, "5"}}, "V3.37");
        EXPECT_EQ(c->m_channels[2].Personality, 5);
        auto d = import({{9, 40, "6"}}, "V3.37");
        EXPECT_EQ(d->m_channels[2].Personality, 0);
    }
    {
        // A quick-text section with 3, 1, 2: texts by row position, order bytes as written.
        auto c = import({{31, 2, "3"}, {32, 2, "1"}}, "V3.37");
        EXPECT_EQ(c->m_quickTextNumbers[0], 3);
        EXPECT_EQ(c->m_quickTextNumbers[1], 1);
        // The text stays in the entry of its row although its number is 1; the number is only
        // stored beside it.
        EXPECT_EQ(QString::fromUtf16(c->m_quickTexts[1].text), QStringLiteral("Third"));
    }
    {
        // Under the 5-tone set only 32 emergency systems exist.
        ModelState five = m.Model();
        five.signalSystem = 2;
        m.UseModelState(five);
        // With every entry marked as in use, the 40 can turn into 0 only because it is beyond the
        // 32 systems, and the 4 is not lost as a free entry.
        for (EMERGENCY_SYSTEM_INFO& e : m.m_emergencyFiveTone)
            e.FreeMark = 0;
        auto c = import({{9, 39, "40"}}, "V3.37");
        EXPECT_EQ(c->m_channels[2].EmergencySystem, 0);
        auto d = import({{9, 39, "4"}}, "V3.37");
        EXPECT_EQ(d->m_channels[2].EmergencySystem, 4);
    }
}

TEST(CsvImport, HostileFilesWrittenByPython)
{
    NEED_PYTHON();
    auto image = FixtureImage();
    QTemporaryDir dir;
    const QString good = WriteTemp(dir, "good.csv", CsvExchangeWriter(*image, FixtureText).ExportBytes());
    // Each variant is written by Python from the good file.
    const struct {
        // The expression is Python source, so the doubled backslashes reach Python as its own
        // escapes for line ends and TABs. 65539 is 65536 + 3: cut to 16 bits it would be 3 again
        // and hit a real record. It replaces the numbers of the analog channel and of the last
        // contact, whose rows have to be skipped while the file is taken.
        const char* name;
        const char* transform; // Python expression over text
        bool imports;
    } cases[] = {
        {"LF only", "text.replace('\\r\\n', '\\n')", true},
        {"no byte-order mark", "text", true},
        {"empty cells everywhere", "text.replace('\\t0\\t', '\\t\\t')", true},
        {"40-digit tones", "text.replace('36372E3000FF', '1' * 40)", true},
        {"lying count", "text.replace('T1604\\t1', 'T1604\\t7')", false},
        {"out-of-range numbers", "text.replace('\\r\\n3\\t', '\\r\\n65539\\t')", true},
        {"no line end at all", "text.replace('\\r\\n', '')", false},
    };
    // One Python run writes every variant from the good file: hostile0.csv, hostile1.csv ...
    QString script = QStringLiteral("import sys\ngood = open(sys.argv[1], 'rb').read().decode('utf-16')\n");
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The encoding is chosen by the name of the case, so renaming that case would quietly
        // write a mark again. Python's utf-16 writes the mark itself, while utf-16-le writes none.
        const bool mark = std::strcmp(cases[i].name, "no byte-order mark") != 0;
        script += QStringLiteral("text = good\ntext = %1\nopen(sys.argv[2] + '/hostile%2.csv', "
                                 "'wb').write(text.encode('%3'))\n")
                      .arg(QLatin1String(cases[i].transform))
                      .arg(i)
                      .arg(QLatin1String(mark ? "utf-16" : "utf-16-le"));
    }
    Python(script, {good, dir.path()});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // The index links the file to its case: the script above numbers its output in the order
        // of the table.
        const QString path = dir.filePath(QStringLiteral("hostile%1.csv").arg(i));
        auto copy = CopyOf(*image);
        CsvTable table;
        const CsvImportStatus status = ImportCsvFile(*copy, table, path);
        if (c.imports) {
            EXPECT_EQ(status, CsvImportStatus::Imported);
            EXPECT_EQ(ChannelTable(*copy).Inconsistency(), QString());
        } else {
            // Any refusal will do, as the two broken files fail for different reasons; what counts
            // is that the tables stay as they were.
            EXPECT_NE(status, CsvImportStatus::Imported);
            EXPECT_TRUE(SameExchangedTables(*copy, *image));
        }
    }
}

TEST(CharacterStrings, RowsAndFile)
{
    QString list;
    for (int line = 1; line <= 150; ++line)
        list += QStringLiteral("S%1\t%2\n")
                    .arg(line)
                    .arg(line == 2 ? QStringLiteral("x") : QString::number(line));
    // The first cell of this line is only a blank, and the line gives no row: the 147 rows all
    // come from the 150 lines above.
    list += QStringLiteral(" \tafter the end\n");
    CsvTable reference;
    ASSERT_TRUE(reference.LoadBytes(Utf16(list)));
    std::vector<CharacterStringRow> rows = CharacterStringRows(reference);
    ASSERT_EQ(rows.size(), 147u); // lines 20, 145 and 146 have no row
    EXPECT_EQ(rows[19].reference, "S21");
    EXPECT_EQ(rows[143].reference, "S147");
    EXPECT_EQ(rows[1].EditLimit(), CHARACTER_STRING_DEFAULT_LIMIT);
    rows[0].custom = QStringLiteral(" a\tb\nc ");
    const QString saved = Utf16FileText(CharacterStringFileBytes(rows));
    // The custom text is trimmed, and its TAB and line feed become blanks, so that it stays one
    // cell. Rows without a custom text are saved with their reference text, as S2 and S3 show.
    EXPECT_TRUE(saved.startsWith(QStringLiteral("S1\ta b c\t1\nS2\tS2\t30\nS3\tS3\t3\n")));
    CsvTable opened;
    ASSERT_TRUE(opened.LoadBytes(Utf16(QStringLiteral("S1\t One \t9\n"))));
    ApplyCharacterStringFile(rows, opened);
    EXPECT_EQ(rows[0].custom, "One");
    // The opened file has no line for S2, so that row has no custom text.
    EXPECT_EQ(rows[1].custom, "");
}
