// The table sheets of the seven kinds: export then import gives the records back, renumbered in
// sheet order; the conversions of each kind's cells; what an import reports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <sys/stat.h>

#include "core/analog/analogchannelrules.h"
#include "core/app/filesizelimit.h"
#include "core/channels/channeltable.h"
#include "core/channels/digitalchannelrules.h"
#include "core/exchange/tablesheets.h"
#include "core/exchange/workbook.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"
#include "core/model/recordrefs.h"
#include "exchangetestutil.h"

namespace {

// Distinct words for every text number, so each comparison of the converters is decisive.
SheetTexts Texts(const QString& language = QStringLiteral("T"))
{
    // The prefix plays the part of a language: text 4866 is T4866 by default and Z4866 with Z,
    // which gives a sheet another name. The version is a fixed text that can be looked for in a
    // workbook.
    SheetTexts t;
    // The prefix is captured by value because the function object outlives this call.
    t.text = [language](int n) -> QString { return language + QString::number(n); };
    t.version = QStringLiteral("3.37");
    return t;
}

QString Name(const char16_t* field, int units)
{
    return sheetcell::Name(field, units);
}

// Lists the array indexes of a list's channels in row order; a channel's number is its index plus
// one. ChannelTable wants a mutable image, hence the cast, so callers can pass a const one.
std::vector<int> SlotsOf(const CMachineData& image, uint8_t list)
{
    ChannelTable table(const_cast<CMachineData&>(image));
    return table.SlotsInRowOrder(list);
}

// Every digital or analog channel in row order, by the settings a sheet carries.
QStringList Channels(const CMachineData& image, uint8_t list)
{
    // One line of text for a channel lets two images be compared as string lists, and a failure
    // shows the row and the value that differ. Settings a sheet does not carry are left out here;
    // FieldsTheSheetDoesNotCarryStayWithTheNumber checks those.
    QStringList out;
    for (const int slot : SlotsOf(image, list)) {
        const CHANNEL_INFO& c = image.m_channels[slot];
        QString v = QStringLiteral("%1 %2 %3 | %4 %5 %6 %7 %8 %9 %10 %11 %12 %13")
                        .arg(EngineChannelName(c))
                        .arg(c.RxFreq, 0, 'f', 6)
                        .arg(c.TxFreq, 0, 'f', 6)
                        .arg(c.OptC1)
                        .arg(c.OptC3)
                        .arg(c.FlagC4)
                        .arg(c.FlagE6)
                        .arg(c.OptB1)
                        .arg(c.OptB2)
                        .arg(c.OptB3)
                        .arg(c.OptB4)
                        .arg(list == CHANNEL_LIST_DIGITAL ? c.ColourCode : c.Bandwidth)
                        .arg(list == CHANNEL_LIST_DIGITAL ? c.TimeSlot : c.FlagA6);
        // Tones exist for analog channels. A tone may fill its field without a closing zero, so
        // the length is bounded by strnlen.
        if (list == CHANNEL_LIST_ANALOG)
            v += QStringLiteral(" | %1 %2 [%3] [%4]")
                     .arg(c.FlagA7)
                     .arg(c.OptA9)
                     .arg(QString::fromLatin1(c.RxTone, int(strnlen(c.RxTone, TONE_TEXT_LEN))))
                     .arg(QString::fromLatin1(c.TxTone, int(strnlen(c.TxTone, TONE_TEXT_LEN))));
        out.append(v);
    }
    return out;
}

// googletest builds a new fixture for a test, so each has its own temporary folder: names may
// repeat between tests, and the folder goes away with the fixture.
class TableSheets : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running with paths in a folder that does not
    // exist.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Adds channels of the list with settings that differ from row to row.
    void AddChannels(CMachineData& image, uint8_t list, int count)
    {
        ChannelTable table(image);
        table.SetTextSource([](int n) { return QStringLiteral("T%1").arg(n); });
        static const DigitalChannelRules digital;
        static const AnalogChannelRules analog;
        // The cast gives both branches the common base type; without it the two unrelated rule
        // classes have no common type and the expression does not compile.
        const ChannelKindRules& rules =
            list == CHANNEL_LIST_DIGITAL ? static_cast<const ChannelKindRules&>(digital) : analog;
        for (int i = 0; i < count; ++i) {
            const ChannelAddResult r = table.Add(rules);
            ASSERT_EQ(r.status, ChannelStatus::Ok);
            // Add reports the number, which counts from 1, and has already filled the record with
            // defaults; the lines below overwrite the settings a sheet carries.
            CHANNEL_INFO& c = image.m_channels[r.number - 1];
            // An apostrophe and double quotes are characters that need care in XML, so the names
            // test the escaping as well.
            sheetcell::SetName(c.Name, RECORD_NAME_UNITS, QStringLiteral("it's \"%1\"").arg(i));
            c.RxFreq = 400.0125 + i * 0.0125;
            c.TxFreq = 410.5 + i * 0.025;
            // The remainders keep the values within the choices of a field and let neighbouring
            // rows differ. For i = 5 this gives OptC1 2, FlagC4 1 and OptB1 1.
            c.OptC1 = uint8_t(i % 3);
            c.OptC3 = uint8_t(i % 3);
            c.FlagC4 = uint8_t(i % 2);
            c.OptB1 = uint8_t(i % 4);
            // Three neighbouring fields get i, i + 1 and i + 2, so an import that swaps their
            // columns cannot go unnoticed.
            c.OptB2 = uint8_t(i);
            c.OptB3 = uint8_t(i + 1);
            c.OptB4 = uint8_t(i + 2);
            // The opposite of FlagC4 in the same row, for the same reason: exchanged flags would
            // show.
            c.FlagE6 = uint8_t((i + 1) % 2);
            if (list == CHANNEL_LIST_DIGITAL) {
                c.ColourCode = uint8_t(i % 16);
                c.TimeSlot = uint8_t(i % 2);
            } else {
                c.Bandwidth = uint8_t(i % 3);
                c.FlagA6 = uint8_t(i % 2);
                c.FlagA7 = uint8_t((i + 1) % 2);
                c.OptA9 = uint8_t(i % 5);
                // The copies below bring no closing zero, so the fields are cleared first. Of
                // three rows the first has no tone, the second a receive tone and the third a
                // transmit tone.
                std::memset(c.RxTone, 0, TONE_TEXT_LEN);
                std::memset(c.TxTone, 0, TONE_TEXT_LEN);
                if (i % 3 == 1)
                    std::memcpy(c.RxTone, "67.0", 4);
                if (i % 3 == 2)
                    std::memcpy(c.TxTone, "D023N", 5);
            }
        }
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TableSheets, ChannelListsRoundTripInRowOrderIntoTheFirstFreeSlots)
{
    for (const uint8_t list : {CHANNEL_LIST_DIGITAL, CHANNEL_LIST_ANALOG}) {
        SCOPED_TRACE(int(list));
        auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
        AddChannels(*image, list, 20);
        const SheetKind kind =
            list == CHANNEL_LIST_DIGITAL ? SheetKind::DigitalChannels : SheetKind::AnalogChannels;
        const QStringList before = Channels(*image, list);
        const int otherList = list == CHANNEL_LIST_DIGITAL ? CHANNEL_LIST_ANALOG : CHANNEL_LIST_DIGITAL;
        // Both lists share one array of channels, so the other list is recorded too: replacing one
        // must leave it as it was.
        const QStringList others = Channels(*image, uint8_t(otherList));

        const SheetResult exported = ExportTableSheet(kind, *image, Path("ch.xlsx"), Texts());
        ASSERT_EQ(exported.status, SheetStatus::Ok) << exported.error.text().toStdString();
        EXPECT_EQ(exported.rows, int(before.size()));

        // The slots freed by the import are taken again from the first, in sheet order.
        const SheetResult imported = ImportTableSheet(kind, *image, Path("ch.xlsx"), Texts());
        ASSERT_EQ(imported.status, SheetStatus::Ok);
        EXPECT_EQ(imported.rows, int(before.size()));
        EXPECT_EQ(Channels(*image, list), before);
        EXPECT_EQ(Channels(*image, uint8_t(otherList)), others);
        ChannelTable table(*image);
        // An empty text means that the table found no contradiction between the records and its
        // own lists.
        EXPECT_EQ(table.Inconsistency(), QString());
        int row = 0;
        for (const int slot : SlotsOf(*image, list)) {
            // After the import a number must match its slot, and the list positions must run 1, 2,
            // 3 without a gap.
            EXPECT_EQ(image->m_channels[slot].ChannelNumber, slot + 1);
            EXPECT_EQ(image->m_channels[slot].ListPosition, ++row);
        }
    }
}

TEST_F(TableSheets, ChannelCellsConvertByTheirWords)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    const SheetTexts t = Texts();
    // No, name, freqs, power, rx only, admit, talkaround, time-out, 4811, 4810, 4809, spacing,
    // tones, tail, dcs, squelch.
    const QList<QStringList> rows{
        {"1", " Gate ", "438.5", "430,25", "T4855", "7", "T4859", "0", "T4882", "44", " 12 ", "0", "12.5",
         "T90025", "D754I-long", "180", "1", "T4847"},
        {"2", "", "0", "412.5", "other", "0", "other", "1", "60", "255", "0", "3", "4", "67.0", "T90025",
         "120", "0", "other"},
    };
    ASSERT_EQ(ImportTableSheetRows(SheetKind::AnalogChannels, *image, t, rows).status, SheetStatus::Ok);
    const std::vector<int> slots = SlotsOf(*image, CHANNEL_LIST_ANALOG);
    // An import replaces the list: the analog channels of the default image are gone and the two
    // rows remain.
    ASSERT_EQ(slots.size(), 2u);
    const CHANNEL_INFO& a = image->m_channels[slots[0]];
    // The spaces around the name are cut, and below a comma counts as a decimal point, so 430,25
    // reads as 430.25.
    EXPECT_EQ(EngineChannelName(a), QStringLiteral("Gate"));
    EXPECT_DOUBLE_EQ(a.RxFreq, 438.5);
    EXPECT_DOUBLE_EQ(a.TxFreq, 430.25);
    EXPECT_EQ(a.OptC1, 0);
    // Any number but 0 sets a switch: the cell holds 7 and the field gets 1.
    EXPECT_EQ(a.FlagC4, 1);
    EXPECT_EQ(a.OptC3, 1);
    EXPECT_EQ(a.OptB1, 0);
    // The three columns 4811, 4810 and 4809 go to OptB4, OptB3 and OptB2 in that order, against
    // the order of the field names.
    EXPECT_EQ(a.OptB4, 44);
    EXPECT_EQ(a.OptB3, 12);
    EXPECT_EQ(a.OptB2, 0);
    EXPECT_EQ(a.Bandwidth, 0);
    // T90025 is the word for no tone and leaves the field empty. A longer text is cut to the five
    // characters of a tone, so D754I-long becomes D754I.
    EXPECT_STREQ(a.RxTone, "");
    EXPECT_STREQ(a.TxTone, "D754I");
    EXPECT_EQ(a.FlagA6, 1);
    EXPECT_EQ(a.OptA9, 3);
    const CHANNEL_INFO& b = image->m_channels[slots[1]];
    EXPECT_FALSE(EngineChannelName(b).isEmpty()); // an empty cell keeps the default name
    EXPECT_EQ(b.RxFreq, 0.0);
    EXPECT_EQ(b.OptB4, 255);
    // A word that is none of the choices takes the last one: 2 for OptC1 and OptC3 here, 4 for
    // OptA9 below.
    EXPECT_EQ(b.OptC1, 2);
    EXPECT_EQ(b.OptC3, 2);
    // A time-out given as a number is in seconds and stored in steps of 5, so 60 becomes 12.
    EXPECT_EQ(b.OptB1, 12);
    EXPECT_EQ(b.Bandwidth, 2); // 4 is no spacing: the widest
    EXPECT_STREQ(b.RxTone, "67.0");
    EXPECT_STREQ(b.TxTone, "");
    EXPECT_EQ(b.FlagA6, 0);
    EXPECT_EQ(b.OptA9, 4);

    // A row shorter than the kind's cells is a channel with the new-channel defaults.
    ASSERT_EQ(ImportTableSheetRows(SheetKind::DigitalChannels, *image, t,
                                   {{"1", "Short", "T4857", "T4858", "1", "400", "410", "5", "1", "1"}})
                  .rows,
              1);
    // The row has ten cells where the sheet has fourteen columns. It still counts as a row and
    // creates a channel, but its cells are not taken, so the name is not Short.
    const std::vector<int> digital = SlotsOf(*image, CHANNEL_LIST_DIGITAL);
    ASSERT_EQ(digital.size(), 1u);
    EXPECT_NE(EngineChannelName(image->m_channels[digital[0]]), QStringLiteral("Short"));
}

TEST_F(TableSheets, ValuesAFieldCannotTakeRefuseTheSheet)
{
    // Digital: No, name, power, admit, rx only, RX, TX, colour code, slot, talkaround, time-out,
    // 4811, 4810, 4809.
    const QStringList good{"1", "A", "T4855", "T4858", "0", "400.5", "410",
                           "1", "0", "0",     "T4882", "1", "2",     "3"};
    // Each case spoils one cell of the good row; columns count from 1 as in a spreadsheet. Several
    // values lie just past a limit: 4294.967296 MHz is 2^32 Hz, colour code 16 follows the
    // highest, 15, and a time-out of 1280 s is step 256, one more than a byte holds.
    const struct {
        int column;
        const char* cell;
    } cases[] = {
        {6, "-5"},          {6, "nan"},  {6, "1e30"}, {6, "45292"}, {6, ""},
        {7, "4294.967296"}, {8, "300"},  {8, "16"},   {5, "TRUE"},  {9, ""},
        {12, "256"},        {13, "12x"}, {14, "-1"},  {11, "1280"}, {11, "-5"},
    };
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    const QByteArray before = SavedBytes(*image);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " in column " + std::to_string(c.column));
        QStringList bad = good;
        bad[c.column - 1] = QString::fromUtf8(c.cell);
        // The good row comes first, so an import that stored rows while still checking later ones
        // would change the image and fail the comparison below.
        const SheetResult r = ImportTableSheetRows(SheetKind::DigitalChannels, *image, Texts(), {good, bad});
        EXPECT_EQ(r.status, SheetStatus::BadCell);
        // Rows are reported as a spreadsheet counts them: the header is row 1, the good row 2 and
        // the bad one 3.
        EXPECT_EQ(std::pair(r.badRow, r.badColumn), std::pair(3, c.column));
        EXPECT_EQ(SheetResultMessage(r, Texts().text), QStringLiteral("T95100"));
        EXPECT_EQ(SavedBytes(*image), before);
    }
    // The good row alone is accepted, which proves that the refusals above came from the one
    // changed cell.
    ASSERT_EQ(ImportTableSheetRows(SheetKind::DigitalChannels, *image, Texts(), {good}).status,
              SheetStatus::Ok);
    const CHANNEL_INFO& ch = image->m_channels[SlotsOf(*image, CHANNEL_LIST_DIGITAL)[0]];
    EXPECT_DOUBLE_EQ(ch.RxFreq, 400.5);
    EXPECT_EQ(ch.ColourCode, 1);
}

TEST_F(TableSheets, FieldsTheSheetDoesNotCarryStayWithTheNumber)
{
    for (const uint8_t list : {CHANNEL_LIST_DIGITAL, CHANNEL_LIST_ANALOG}) {
        SCOPED_TRACE(int(list));
        auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
        AddChannels(*image, list, 5);
        const std::vector<int> slots = SlotsOf(*image, list);
        // The values depend on the slot, so fields that ended up with another channel would show.
        // Slot 8 gets scan list 2, roam list 4, contact 11 and group list 1.
        for (const int slot : slots) {
            CHANNEL_INFO& c = image->m_channels[slot];
            c.ScanList = uint8_t(slot % 7 + 1);
            c.RoamList = uint8_t(slot % 5 + 1);
            c.TxContact = uint16_t(slot + 3);
            c.RxGroupList = uint16_t(slot % 4 + 1);
        }
        const QByteArray before = SavedBytes(*image);
        const SheetKind kind =
            list == CHANNEL_LIST_DIGITAL ? SheetKind::DigitalChannels : SheetKind::AnalogChannels;
        ASSERT_EQ(ExportTableSheet(kind, *image, Path("keep.xlsx"), Texts()).status, SheetStatus::Ok);
        ASSERT_EQ(ImportTableSheet(kind, *image, Path("keep.xlsx"), Texts()).status, SheetStatus::Ok);
        // The whole saved image is compared, so a change to any saved field counts, also outside
        // the channels. A plain truth check keeps a failure from printing both images.
        EXPECT_TRUE(SavedBytes(*image) == before);
    }
}

TEST_F(TableSheets, ChannelsBeyondTheFreeSlotsAreReported)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    const int analog = ChannelTable(*image).Count(CHANNEL_LIST_ANALOG);
    QList<QStringList> rows;
    // Ten rows more than there are slots, with two cells each, which is enough for a channel with
    // default settings.
    for (int i = 0; i < MAX_CHANNELS + 10; ++i)
        rows.append({QString::number(i + 1), QStringLiteral("C%1").arg(i)});
    const SheetResult r = ImportTableSheetRows(SheetKind::DigitalChannels, *image, Texts(), rows);
    EXPECT_EQ(r.status, SheetStatus::RowsDropped);
    // The analog channels keep their slots, so at least their number and the ten surplus rows find
    // no room: with 16 analog channels that is 26 or more.
    EXPECT_GE(r.dropped, 10 + analog);
    // No row may vanish from the report: it is either stored or counted as dropped.
    EXPECT_EQ(r.rows + r.dropped, int(rows.size()));
    EXPECT_NE(SheetStatusText(r.status), 0);
    ChannelTable after(*image);
    EXPECT_EQ(after.Count(CHANNEL_LIST_DIGITAL), r.rows);
    EXPECT_EQ(after.Count(CHANNEL_LIST_ANALOG), analog);
    EXPECT_EQ(after.Inconsistency(), QString());
}

// A spreadsheet sees the sheet's numbers as numbers, shown as the program writes them, and no
// column without values: the version is the workbook's property. Texts that only look like numbers
// (a leading zero, a name) stay texts, and the program reads every cell back as it wrote it.
TEST_F(TableSheets, NumbersAreNumbersAndTheVersionIsAProperty)
{
    // The macro may end the test as skipped, so it stands before any other work.
    NEED_PYTHON_MODULE("openpyxl");
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    const int slot = SlotsOf(*image, CHANNEL_LIST_DIGITAL).front();
    // The name consists of digits, but as a number it would lose its zeros; it has to reach the
    // spreadsheet as text.
    sheetcell::SetName(image->m_channels[slot].Name, 17, QStringLiteral("007"));
    QStringList header;
    QList<QStringList> rows;
    // The expected cells come from the function that supplies the rows; openpyxl then reads the
    // workbook independently of the program's own reader.
    ASSERT_TRUE(TableSheetRows(SheetKind::DigitalChannels, *image, Texts(), header, rows));
    ASSERT_EQ(ExportTableSheet(SheetKind::DigitalChannels, *image, Path("n.xlsx"), Texts()).status,
              SheetStatus::Ok);
    const QString out = RunPython(
        QStringLiteral("import sys, zipfile, openpyxl\n"
                       "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                       "print(ws.max_column, '|'.join(str(c.value) for c in ws[1]))\n"
                       "for c in ws[2]: print(c.data_type, c.number_format, c.value)\n"
                       "print('Program version' in zipfile.ZipFile(sys.argv[1]).read('docProps/custom.xml')"
                       ".decode() and '3.37' in zipfile.ZipFile(sys.argv[1]).read('docProps/custom.xml')"
                       ".decode())\n"),
        {Path("n.xlsx")});
    // The final line break is cut first; otherwise the split would give an extra empty line and
    // the count below would be wrong.
    QStringList lines = out.trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2 + header.size());
    EXPECT_EQ(lines[0], QStringLiteral("%1 %2").arg(header.size()).arg(header.join(u'|')));
    EXPECT_FALSE(lines[0].contains(u"3.37"));
    EXPECT_EQ(lines.last(), QStringLiteral("True"));
    // Row 2: its running number, the name 007, then the columns of kDigital in order.
    EXPECT_EQ(lines[1], QStringLiteral("n 0 1"));
    EXPECT_EQ(lines[2], QStringLiteral("s General 007"));
    for (int c = 0; c < header.size(); ++c) {
        const QString& cell = rows[0][c];
        const QString line = lines[1 + c];
        bool number = false;
        cell.toDouble(&number);
        SCOPED_TRACE(cell.toStdString());
        // 007 would pass as a number in the conversion above, so it is named here. Other cells are
        // expected as numbers exactly when their text converts.
        if (cell == u"007" || !number)
            EXPECT_TRUE(line.startsWith(u"s ")) << line.toStdString();
        else if (cell.contains(u'.'))
            EXPECT_TRUE(line.startsWith(u"n 0." + QString(int(cell.size() - cell.indexOf(u'.') - 1), u'0')))
                << line.toStdString();
        else
            EXPECT_TRUE(line.startsWith(u"n 0 ")) << line.toStdString();
    }
    // The second half of the check: read by the program, numbers must become the same text again,
    // trailing zeros included.
    workbook::Sheet sheet;
    ASSERT_EQ(workbook::ReadSheet(Path("n.xlsx"), TableSheetName(SheetKind::DigitalChannels, *image, Texts()),
                                  sheet),
              workbook::ReadStatus::Ok);
    EXPECT_EQ(sheet.header, header);
    EXPECT_EQ(sheet.rows, rows) << "every cell reads back as it was written";
}

TEST_F(TableSheets, EmptyTablesAndFailuresChangeNothing)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    // Empties the digital list by hand. The records and the separate table of kinds both say what
    // a slot holds, so both are changed to agree.
    for (CHANNEL_INFO& c : image->m_channels)
        if (ChannelListOf(c) == CHANNEL_LIST_DIGITAL)
            std::memset(static_cast<void*>(&c), 0xFF, sizeof c);
    for (uint8_t& k : image->m_channelKinds)
        if (k == CHANNEL_LIST_DIGITAL)
            k = CHANNEL_LIST_NONE;
    ASSERT_EQ(ExportTableSheet(SheetKind::DigitalChannels, *image, Path("empty.xlsx"), Texts()).status,
              SheetStatus::Ok);
    workbook::Sheet sheet;
    ASSERT_EQ(workbook::ReadSheet(Path("empty.xlsx"), QStringLiteral("T4866"), sheet),
              workbook::ReadStatus::Ok);
    EXPECT_EQ(sheet.header.first(), QStringLiteral("No"));
    EXPECT_EQ(sheet.header.last(), QStringLiteral("T4809"));
    // A list without channels still gives a sheet with its complete header of 14 columns, so it
    // can be recognised and filled in.
    EXPECT_EQ(sheet.header.size(), 14);
    EXPECT_TRUE(sheet.rows.isEmpty());

    auto full = DefaultImage(QStringLiteral("VR625"), 0x34);
    const QByteArray before = SavedBytes(*full);
    // A sheet with a header and no rows is accepted and does not clear the list: the comparison of
    // the saved bytes at the end covers this import too.
    EXPECT_EQ(ImportTableSheet(SheetKind::DigitalChannels, *full, Path("empty.xlsx"), Texts()).status,
              SheetStatus::Ok);
    // Another language names the sheet otherwise; a missing file and a text file are no sheets.
    EXPECT_EQ(
        ImportTableSheet(SheetKind::DigitalChannels, *full, Path("empty.xlsx"), Texts(QStringLiteral("Z")))
            .status,
        SheetStatus::NoSheet);
    EXPECT_EQ(ImportTableSheet(SheetKind::DigitalChannels, *full, Path("none.xlsx"), Texts()).status,
              SheetStatus::Unreadable);
    // Plain text with tabs under a spreadsheet's name: the content decides, not the ending, and
    // the answer differs from the one for a missing file.
    WriteBytes(Path("text.xls"), "No\tName\r\n");
    EXPECT_EQ(ImportTableSheet(SheetKind::DigitalChannels, *full, Path("text.xls"), Texts()).status,
              SheetStatus::NotAWorkbook);
    // A number that is no kind: no rows, no file, no change.
    const SheetKind noKind = SheetKind(99);
    // Old contents in the output lists show that they are emptied even when the kind is refused.
    QStringList header{QStringLiteral("stale")};
    QList<QStringList> rows{{QStringLiteral("stale")}};
    EXPECT_FALSE(TableSheetRows(noKind, *full, Texts(), header, rows));
    EXPECT_TRUE(header.isEmpty() && rows.isEmpty());
    EXPECT_EQ(ExportTableSheet(noKind, *full, Path("nokind.xlsx"), Texts()).status, SheetStatus::BadKind);
    EXPECT_FALSE(QFile::exists(Path("nokind.xlsx")));
    EXPECT_EQ(ImportTableSheet(noKind, *full, Path("empty.xlsx"), Texts()).status, SheetStatus::BadKind);
    EXPECT_EQ(SavedBytes(*full), before);
    // The folders of this path do not exist, so the export has to fail, and the status must have a
    // text to show to the user.
    const SheetResult w =
        ExportTableSheet(SheetKind::AnalogChannels, *full, Path("missing/folder/x.xlsx"), Texts());
    EXPECT_EQ(w.status, SheetStatus::Unwritable);
    EXPECT_NE(SheetStatusText(w.status), 0);
}

// A workbook the library could not write whole keeps the old file, and the reason names the cause
// and the folder where the workbook is made, with no stop of the library's own.
TEST_F(TableSheets, AnExportTheLibraryCouldNotWriteSaysWhy)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    const QString path = Path("keep.xlsx");
    ASSERT_EQ(ExportTableSheet(SheetKind::DigitalChannels, *image, path, Texts()).status, SheetStatus::Ok);
    // Reads the file afresh at each call. A file that cannot be opened gives an empty array, so a
    // lost file differs from the earlier contents.
    auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    SheetResult r;
    {
        // The block bounds the life of the limit, so the comparisons after it run without it. 2048
        // bytes are too few for the workbook, and the export stops part way.
        const FileSizeLimit limit(2048);
        // Without the limit in force the export would succeed and the test would prove nothing.
        ASSERT_TRUE(limit.ok());
        r = ExportTableSheet(SheetKind::DigitalChannels, *image, path, Texts());
    }
    EXPECT_EQ(r.status, SheetStatus::Unwritable);
    EXPECT_EQ(r.error.reason,
              QStringLiteral("File too large (the workbook is made in the temporary folder %1 first)")
                  .arg(QDir::tempPath()));
    EXPECT_EQ(contents(), before);
}

TEST_F(TableSheets, DmrContacts)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    // Record number 6 is at index 5. The reference is taken before the record is created, which
    // works because the contacts stay in place in the image's array.
    DIGITAL_CONTACT_INFO& c = image->m_digitalContacts[5];
    image->NewDigitalContactRecord(6, 6);
    sheetcell::SetName(c.name, 17, QStringLiteral("Odd [1];"));
    c.callId = 4000000;
    c.callType = 3;
    QStringList header;
    QList<QStringList> rows;
    // The rows are looked at first without a workbook, so a wrong cell is told apart from a fault
    // in writing or reading the file.
    TableSheetRows(SheetKind::DmrContacts, *image, Texts(), header, rows);
    EXPECT_EQ(header, (QStringList{"No", "T3207", "T3803", "T3804"}));
    ASSERT_FALSE(rows.isEmpty());
    // The first cell is a running number over the rows in use, not the number of the record, so
    // the last row shows the row count.
    EXPECT_EQ(rows.last(), (QStringList{QString::number(rows.size()), "Odd [1];", "4000000", "T3808"}));
    ASSERT_EQ(ExportTableSheet(SheetKind::DmrContacts, *image, Path("c.xlsx"), Texts()).status,
              SheetStatus::Ok);
    ASSERT_EQ(ImportTableSheet(SheetKind::DmrContacts, *image, Path("c.xlsx"), Texts()).rows,
              int(rows.size()));
    // The import stores the rows from the first record without gaps, so the contact of the last
    // row may come back at another index than 5.
    const DIGITAL_CONTACT_INFO& back = image->m_digitalContacts[rows.size() - 1];
    EXPECT_EQ(Name(back.name, 17), QStringLiteral("Odd [1];"));
    EXPECT_EQ(back.callId, 4000000u);
    EXPECT_EQ(back.callType, 2); // call type 3 has no word that reads back
    // The order table holds record numbers, which count from 1; after an import it simply runs
    // upwards.
    EXPECT_EQ(image->m_digitalContactOrder[rows.size() - 1], rows.size());

    // Pairs of a type word and the stored value. The words are not in the order of the values,
    // T3815 stands for 5, and an empty cell falls back to 2.
    struct Case {
        QString cell;
        uint8_t type;
    } cases[] = {{"T3805", 0}, {"T3806", 1}, {"T3815", 5}, {"T3807", 2}, {"", 2}};
    for (const Case& k : cases) {
        // Each import replaces the whole list, so the result is in the first record every time.
        ImportTableSheetRows(SheetKind::DmrContacts, *image, Texts(), {{"1", "A", "9", k.cell}});
        EXPECT_EQ(image->m_digitalContacts[0].callType, k.type) << k.cell.toStdString();
    }

    QList<QStringList> many;
    for (int i = 0; i < 600; ++i)
        many.append({QString::number(i + 1), QStringLiteral("C%1").arg(i), QString::number(i), "T3806"});
    const SheetResult r = ImportTableSheetRows(SheetKind::DmrContacts, *image, Texts(), many);
    // The table has room for 512 contacts: the first 512 rows are stored in sheet order, which
    // makes C511 the last name, and the other 88 are reported.
    EXPECT_EQ(r.rows, 512);
    EXPECT_EQ(r.dropped, 88);
    EXPECT_EQ(r.status, SheetStatus::RowsDropped);
    EXPECT_EQ(Name(image->m_digitalContacts[511].name, 17), QStringLiteral("C511"));
}

TEST_F(TableSheets, PdtContacts)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    // Marks all records free, default ones included, so the three created next are the whole list.
    std::memset(static_cast<void*>(image->m_pdtContacts), 0xFF, sizeof image->m_pdtContacts);
    for (int n = 1; n <= 3; ++n)
        image->NewPdtContactRecord(n, uint16_t(n));
    // A telephone contact: it is reached by a number in text form instead of an ID, and the sheet
    // shows that text in the ID column.
    PDT_CONTACT_INFO& phone = image->m_pdtContacts[1];
    phone.callType = 0;
    phone.callSubType = 1;
    std::strcpy(phone.phoneNumber, "0571-8888");
    sheetcell::SetName(phone.name, 17, QStringLiteral("Desk"));
    image->m_pdtContacts[2].callId = 1234;
    image->m_pdtContacts[2].keyNumber = 7;
    image->m_pdtDialMode.DialMode = 3;
    // The key sits at index 3 but has number 7, so an export that took the contact's key number
    // for an index would find the wrong name.
    ENCRYPT_KEY_INFO& key = image->m_encryptKeys[3];
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    key.KeyNumber = 7;
    sheetcell::SetName(key.Name, 17, QStringLiteral("Key seven"));

    // Sub-type 0x34 (52): the sheet carries key names, under the T3 name.
    EXPECT_EQ(TableSheetName(SheetKind::PdtContacts, *image, Texts()), QStringLiteral("T3T1474"));
    QStringList header;
    QList<QStringList> rows;
    TableSheetRows(SheetKind::PdtContacts, *image, Texts(), header, rows);
    EXPECT_EQ(header, (QStringList{"No", "ID", "T6618", "T3804", "T4826", "T3207"}));
    ASSERT_EQ(rows.size(), 3);
    // The phone number takes the place of the ID, and a contact without a key shows T90002 in the
    // key column.
    EXPECT_EQ(rows[1], (QStringList{"2", "0571-8888", "T3805", "PSTN", "T90002", "Desk"}));
    // An ID is written with seven digits, so 1234 becomes 0001234, and key 7 appears under its
    // name.
    EXPECT_EQ(rows[2].mid(1, 5), (QStringList{"0001234", "T3806", "T6619", "Key seven", "80020902"}));

    ASSERT_EQ(ExportTableSheet(SheetKind::PdtContacts, *image, Path("p.xlsx"), Texts()).status,
              SheetStatus::Ok);
    // The key is cleared after the export, so the 7 found later must come from looking up the name
    // Key seven in the image.
    image->m_pdtContacts[2].keyNumber = 0;
    ASSERT_EQ(ImportTableSheet(SheetKind::PdtContacts, *image, Path("p.xlsx"), Texts()).rows, 3);
    EXPECT_STREQ(image->m_pdtContacts[1].phoneNumber, "0571-8888");
    // A telephone contact has no ID; the import leaves all bits set there and does not try to read
    // an ID out of 0571-8888.
    EXPECT_EQ(image->m_pdtContacts[1].callId, 0xFFFFFFFFu);
    EXPECT_EQ(image->m_pdtContacts[1].callSubType, 1);
    EXPECT_EQ(image->m_pdtContacts[2].callId, 1234u);
    EXPECT_EQ(image->m_pdtContacts[2].keyNumber, 7);
    EXPECT_EQ(image->m_pdtContacts[2].callType, 1);

    // A key that names none imports as none; other sub-types carry the switch words.
    ImportTableSheetRows(SheetKind::PdtContacts, *image, Texts(),
                         {{"1", "12", "T3806", "T6621", "Nobody", "N"}});
    EXPECT_EQ(image->m_pdtContacts[0].keyNumber, 0);
    EXPECT_EQ(image->m_pdtContacts[0].callSubType, 2);
    // With this sub-type the sheet has another name, and its fifth column fills optionFlag where
    // the other one looked up a key.
    auto other = DefaultImage(QStringLiteral("VR625"), 0x14);
    EXPECT_EQ(TableSheetName(SheetKind::PdtContacts, *other, Texts()), QStringLiteral("PDTT1474"));
    struct Case {
        // Three words and their values: T705 gives 0xFF, T703 gives 1 and T704 gives 0. An unknown
        // word counts as 0 and does not refuse the sheet.
        QString cell;
        uint8_t flag;
    } cases[] = {{"T705", 0xFF}, {"T703", 1}, {"T704", 0}, {"x", 0}};
    for (const Case& k : cases) {
        ImportTableSheetRows(SheetKind::PdtContacts, *other, Texts(),
                             {{"1", "12", "T3806", "T6620", k.cell, "N"}});
        EXPECT_EQ(other->m_pdtContacts[0].optionFlag, k.flag) << k.cell.toStdString();
    }
}

TEST_F(TableSheets, PdtFixedScanRowsGoToTheTableTheirMarkNames)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    // The last cell chooses the table: T6670 sends a row to the extra one, while T6671 and T4205
    // lead to the main one. The fourth row is too short and is passed over, so three are counted.
    const QList<QStringList> rows{
        {"1", "5", "512.05", "502.0125", "4095", "007", "Main 1", "T6671"},
        {"2", "998", "400", "410", "998", "998", "Extra", "T6670"},
        {"3", "6", "351.123456", "0", "1", "1", "Main 2", "T4205"},
        {"4", "short"},
    };
    const SheetResult r = ImportTableSheetRows(SheetKind::PdtFixedScan, *image, Texts(), rows);
    EXPECT_EQ(r.rows, 3);
    const auto& main = image->m_pdtFixedChannels.Entries;
    const auto& extra = image->m_pdtExtraFixedChannels.Entries;
    // State is the position within the table, counted from 1, and 0xFFFF marks a free entry. The
    // two tables fill separately, so the third row of the sheet becomes the second main entry.
    EXPECT_EQ(main[0].State, 1);
    EXPECT_EQ(main[0].Word2, 5);
    EXPECT_EQ(main[0].Freq1, 512050000u); // rounded to the Hz, not cut
    EXPECT_EQ(main[0].Word52, 4095);
    // The text 007 is stored as the number 7; the export below pads it to three digits again.
    EXPECT_EQ(main[0].Word12, 7);
    EXPECT_EQ(main[1].State, 2);
    EXPECT_EQ(main[1].Freq1, 351123456u);
    EXPECT_EQ(main[2].State, 0xFFFF);
    EXPECT_EQ(extra[0].State, 1);
    EXPECT_EQ(Name(extra[0].Name, 16), QStringLiteral("Extra"));
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&extra[0])[48], 0);
    EXPECT_EQ(extra[1].State, 0xFFFF);

    QStringList header;
    QList<QStringList> out;
    TableSheetRows(SheetKind::PdtFixedScan, *image, Texts(), header, out);
    ASSERT_EQ(out.size(), 3);
    // Frequencies come out with six decimals, that is to the single Hz, however they were typed.
    EXPECT_EQ(out[0], (QStringList{"1", "5", "512.050000", "502.012500", "4095", "007", "Main 1", "T6671"}));
    // The export writes the main table first and the extra one after it, so Extra moves from row 2
    // to row 3 and gets a new running number.
    EXPECT_EQ(out[2], (QStringList{"3", "998", "400.000000", "410.000000", "998", "998", "Extra", "T6670"}));
    // The first import may reorder and reformat the rows. From then on import and export must be a
    // fixed point, so the second export equals the first.
    ImportTableSheetRows(SheetKind::PdtFixedScan, *image, Texts(), out);
    QList<QStringList> again;
    TableSheetRows(SheetKind::PdtFixedScan, *image, Texts(), header, again);
    EXPECT_EQ(again, out);
}

TEST_F(TableSheets, PdtExtendedScanBandsAndChannels)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    // One sheet carries two tables: first the bands, then a title row that separates them from the
    // channels. The title row is not counted, so the import below reports 3 rows, not 4.
    const QList<QStringList> rows{
        {"1", "1", "1", "40", "400.012345", "15.00", "T90022", "410.012346", "5"},
        {"2", "2", "41", "80", "400.000004", "6.25", "T90023", "0.000005", "25.00"},
        {"1", "T4883", "T6544", "T6545", "T7015", "T6664", "T6665", "T4801", "3.37"},
        {"1", "3", "401", "411", "12", "012", "Ext", "T6697"},
    };
    ASSERT_EQ(ImportTableSheetRows(SheetKind::PdtExtFixedScan, *image, Texts(), rows).rows, 3);
    // The bands are checked as raw bytes in records of 16, so offset 16 starts the second band and
    // 32 the third.
    const auto* band = reinterpret_cast<const uint8_t*>(&image->m_pdtExtFixedChannels);
    // Band frequencies are rounded to 10 Hz: 400.012345 is stored as 400012350, 400.000004 loses
    // its 4 Hz, and 5 Hz is rounded up to 10.
    struct Case {
        int at;
        uint32_t value;
    } words[] = {{0, 400012350}, {4, 410012350}, {16, 400000000}, {20, 10}};
    for (const Case& k : words)
        EXPECT_EQ(get32(band + k.at), k.value) << k.at;
    EXPECT_EQ(band[8], 1);
    EXPECT_EQ(band[9], 0);
    // The cells 5, 6.25, 15.00 and 25.00 are stored as steps of 1.25 above 5: (15 - 5) / 1.25
    // gives 8 here, and below 25.00 gives 16, 6.25 gives 1 and 5 gives 0.
    EXPECT_EQ(band[10], 8);
    EXPECT_EQ(band[11], 0);
    EXPECT_EQ(band[16 + 9], 1);
    EXPECT_EQ(band[16 + 10], 1);
    EXPECT_EQ(band[16 + 11], 16);
    // The third band was not in the sheet and stays marked as free, where the first one has a 1.
    EXPECT_EQ(band[32 + 8], 0xFF);
    EXPECT_EQ(image->m_pdtExtFixedChannels.Entries[0].State, 1);
    EXPECT_EQ(image->m_pdtExtFixedChannels.Entries[0].Word2, 3);

    QStringList header;
    QList<QStringList> out;
    TableSheetRows(SheetKind::PdtExtFixedScan, *image, Texts(), header, out);
    EXPECT_EQ(header.size(), 9);
    // Two bands, the title row and one channel; the export puts the title row back, though the
    // import did not count it.
    ASSERT_EQ(out.size(), 4);
    EXPECT_EQ(out[0].mid(4, 3), (QStringList{"400.012350", "15.00", "T90022"}));
    EXPECT_EQ(out[2], (QStringList{"No", "T4883", "T6544", "T6545", "T7015", "T6664", "T6665", "T4801"}));
    EXPECT_EQ(out[3], (QStringList{"1", "3", "401.000000", "411.000000", "12", "012", "Ext", "T6697"}));

    // Without channels the sheet has no embedded title row, and its import fills the bands only.
    ImportTableSheetRows(SheetKind::PdtExtFixedScan, *image, Texts(), rows.mid(0, 2));
    // The header and rows of the earlier export are still in the lists, so the size of 2 also
    // shows that they are replaced and not added to.
    TableSheetRows(SheetKind::PdtExtFixedScan, *image, Texts(), header, out);
    EXPECT_EQ(out.size(), 2);
    EXPECT_EQ(image->m_pdtExtFixedChannels.Entries[0].State, 0xFFFF);
}

TEST_F(TableSheets, PdtFlexibleScan)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    const QList<QStringList> rows{
        {"1", "7", "351.0125", "361.0125", "T6692", "4095", "003", "Flex"},
        {"2", "8", "1", "2", "T6693"},
        {"3", "9", "1", "2", "other", "0", "0", "Third"},
    };
    // The second row has five of eight cells and is not counted, which makes two stored rows out
    // of three.
    ASSERT_EQ(ImportTableSheetRows(SheetKind::PdtFlexScan, *image, Texts(), rows).rows, 2);
    const auto& f = image->m_pdtFlexChannels;
    EXPECT_EQ(f[0].Number, 1);
    // The third cell goes to Freq2 and the fourth to Freq1, so the columns and the field numbers
    // run in opposite order.
    EXPECT_EQ(f[0].Freq2, 351012500u);
    EXPECT_EQ(f[0].Freq1, 361012500u);
    EXPECT_EQ(f[0].Byte2, 1);
    EXPECT_EQ(f[1].Number, 0xFFFF); // the short row leaves its record free
    // The third row keeps its place and its number 3 although the second record is free: records
    // here follow the rows of the sheet and do not close up.
    EXPECT_EQ(f[2].Number, 3);
    EXPECT_EQ(f[2].Byte2, 2);
    QStringList header;
    QList<QStringList> out;
    TableSheetRows(SheetKind::PdtFlexScan, *image, Texts(), header, out);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0], (QStringList{"1", "7", "351.012500", "361.012500", "T6692", "4095", "003", "Flex"}));
    // The unknown word of the third row was stored as 2, and 2 is written as T6693, so the word
    // other does not come back.
    EXPECT_EQ(out[1][4], QStringLiteral("T6693"));
}

TEST_F(TableSheets, ItemList)
{
    QStringList items;
    EXPECT_FALSE(ReadXlsItemList(QString(), items));
    // The spaces around a name are cut and a line break inside it is removed. A name of 50
    // characters is the longest that is accepted.
    ASSERT_TRUE(workbook::WriteSheet(Path("i.xlsx"), QStringLiteral("Item"), {"No", "File"},
                                     {{"1", " a.bin "}, {"2", "b\r\n.bin"}, {"3", QString(50, u'x')}}));
    ASSERT_TRUE(ReadXlsItemList(Path("i.xlsx"), items));
    EXPECT_EQ(items, (QStringList{"a.bin", "b.bin", QString(50, u'x')}));
    ASSERT_TRUE(workbook::WriteSheet(Path("long.xlsx"), QStringLiteral("Item"), {"No", "File"},
                                     {{"1", "ok"}, {"2", QString(51, u'y')}, {"3", "after"}}));
    // One character more ends the reading with a failure. The items before that row stay in the
    // list and those after it are not read, so after is missing.
    EXPECT_FALSE(ReadXlsItemList(Path("long.xlsx"), items));
    EXPECT_EQ(items, QStringList{"ok"});
    ASSERT_TRUE(workbook::WriteSheet(Path("other.xlsx"), QStringLiteral("Other"), {"No"}, {{"1"}}));
    // A workbook without a sheet called Item is no failure: the list is emptied and the call
    // succeeds. An Item sheet without the second column fails, as the last lines show.
    EXPECT_TRUE(ReadXlsItemList(Path("other.xlsx"), items));
    EXPECT_TRUE(items.isEmpty());
    ASSERT_TRUE(workbook::WriteSheet(Path("one.xlsx"), QStringLiteral("Item"), {"No"}, {{"1"}}));
    EXPECT_FALSE(ReadXlsItemList(Path("one.xlsx"), items));
}

TEST(SheetCells, NumbersAreLenient)
{
    // The functions read the number at the start of a cell and ignore the rest: -7x gives -7, abc
    // gives 0, and 1e3 gives 1 because exponents are not read. The integer is cut, not rounded, so
    // 3.75 gives 3. The channel sheets are stricter and refuse a cell such as 12x.
    struct Case {
        QString cell;
        long long integer;
        double decimal;
    } cases[] = {
        {"12", 12, 12}, {" -7x", -7, -7}, {"3.75", 3, 3.75}, {"4,5", 4, 4.5}, {"abc", 0, 0},
        {"", 0, 0},     {"+8", 8, 8},     {".5", 0, 0.5},    {"-", 0, 0},     {"1e3", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sheetcell::Integer(c.cell), c.integer) << c.cell.toStdString();
        EXPECT_DOUBLE_EQ(sheetcell::Decimal(c.cell), c.decimal) << c.cell.toStdString();
    }
    EXPECT_EQ(sheetcell::MhzToHz(QStringLiteral("512.05")), 512050000u);
    // A frequency that does not fit an unsigned 32-bit count of Hz becomes 0: negative ones, and
    // those above about 4294.97 MHz such as 99999.
    EXPECT_EQ(sheetcell::MhzToHz(QStringLiteral("-1")), 0u);
    EXPECT_EQ(sheetcell::MhzToHz(QStringLiteral("99999")), 0u);
}

TEST_F(TableSheets, HostileWorkbooksAreRefusedOrReadInTheKindsColumns)
{
    NEED_PYTHON();
    // A one-sheet .xlsx written by hand: the header row in inline texts, then `rows` rows of one
    // cell each at `cell`; shared texts only when asked for.
    const auto write = [&](const char* name, int rows, const char* cell, bool shared) {
        const QString path = Path(name);
        // The sheet is named T4868, the name under which the analog import looks for it. The cells
        // refer to shared text 0, so without the shared texts that reference leads nowhere.
        RunPython(QStringLiteral(
                      "import sys, zipfile\n"
                      "rows, cell, shared = int(sys.argv[2]), sys.argv[3], sys.argv[4] == '1'\n"
                      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                      "z.writestr('xl/workbook.xml', '<workbook xmlns:r=\"http://schemas.openxmlformats.org/"
                      "officeDocument/2006/relationships\"><sheets><sheet name=\"T4868\" r:id=\"rId1\"/>"
                      "</sheets></workbook>')\n"
                      "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships><Relationship Id=\"rId1\" "
                      "Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
                      "head = '<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>No</t></is></c></row>'\n"
                      "body = ''.join('<row r=\"%d\"><c r=\"%s%d\" t=\"s\"><v>0</v></c></row>' % (r, cell, r)"
                      " for r in range(2, rows + 2))\n"
                      "z.writestr('xl/worksheets/sheet1.xml', '<worksheet><sheetData>' + head + body + "
                      "'</sheetData></worksheet>')\n"
                      "if shared:\n"
                      "    z.writestr('xl/sharedStrings.xml', '<sst><si><t>x</t></si></sst>')\n"
                      "z.close()\n"),
                  {path, QString::number(rows), QString::fromLatin1(cell), shared ? "1" : "0"});
        return path;
    };
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    const QByteArray before = SavedBytes(*image);

    // Rows with one cell in column IV only: no row of the analog sheet, so nothing changes.
    const QString far = write("far.xlsx", 3000, "IV", true);
    workbook::Sheet sheet;
    // Column IV is number 256, far beyond the 19 passed as the column limit. Its cells are
    // dropped, and rows left without cells are not returned.
    ASSERT_EQ(workbook::ReadSheet(far, QStringLiteral("T4868"), sheet, 19), workbook::ReadStatus::Ok);
    EXPECT_TRUE(sheet.rows.isEmpty());
    EXPECT_EQ(ImportTableSheet(SheetKind::AnalogChannels, *image, far, Texts()).status, SheetStatus::Ok);
    EXPECT_EQ(SavedBytes(*image), before);

    // Texts in shared strings the workbook does not hold: not read as empty cells.
    const QString noShared = write("noshared.xlsx", 3, "B", false);
    // The whole workbook is refused: read as empty cells, the rows would look like real but blank
    // ones and could replace channels.
    EXPECT_EQ(ImportTableSheet(SheetKind::AnalogChannels, *image, noShared, Texts()).status,
              SheetStatus::NotAWorkbook);

    // A named pipe is refused without waiting for a writer.
    const QString fifo = Path("pipe.xlsx");
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a reader that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ImportTableSheet(SheetKind::AnalogChannels, *image, fifo, Texts()).status,
              SheetStatus::Unreadable);
    QStringList items;
    EXPECT_FALSE(ReadXlsItemList(fifo, items));
    // Compared once more after the refused imports, so none of them may have changed the image on
    // its way to the error.
    EXPECT_EQ(SavedBytes(*image), before);
}
