// The print layout on a recording surface, and the printouts of the list pages from a table.
#include <gtest/gtest.h>

#include <map>

#include "core/exchange/printcontents.h"
#include "core/exchange/printlayout.h"
#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"

namespace {

// One DrawText call with its arguments unchanged, so a test can check the cell, text, font and
// alignment the layout asked for without a printer.
struct Drawn {
    QRect cell;
    QString text;
    PrintFont font;
    int align;
};

// Takes the place of a printer: texts are kept in the order of the calls, which lets the tests
// address them by index. For lines the end points are dropped and the calls counted.
class RecordingSurface : public PrintSurface {
public:
    void DrawText(const QRect& cell, const QString& text, PrintFont font, int align) override
    {
        texts.push_back({cell, text, font, align});
    }
    void DrawLine(const QPoint&, const QPoint&) override { ++lines; }
    std::vector<Drawn> texts;
    int lines = 0;
};

// Builds sections S0, S1 and so on with the same number of entries; entry 2 of section 1 is the
// pair L1.2 and V1.2. The first letters matter: SheetsDrawn takes S for a title and L for a label,
// so the page title and the values must begin with other letters.
PrintDocument Uniform(int sections, int entries)
{
    PrintDocument doc;
    doc.pageTitle = QStringLiteral("Title");
    for (int s = 0; s < sections; ++s) {
        PrintSection sec;
        sec.title = QStringLiteral("S%1").arg(s);
        for (int e = 0; e < entries; ++e)
            sec.entries.emplace_back(QStringLiteral("L%1.%2").arg(s).arg(e),
                                     QStringLiteral("V%1.%2").arg(s).arg(e));
        doc.sections.push_back(sec);
    }
    return doc;
}

// Every section title and entry label drawn, sheet by sheet, until a sheet draws none of them.
int SheetsDrawn(const PrintLayout& layout, const PrintDocument& doc, std::map<QString, int>* where = nullptr)
{
    int sheets = 0;
    // The upper bound ends the loop even if the layout kept putting titles or labels on further
    // sheets.
    for (int p = 1; p < 500; ++p) {
        RecordingSurface s;
        PrintPageInfo info;
        info.curPage = p;
        layout.DrawSections(s, info, doc);
        // Sheet 1 counts even without a title or label, because a document with no sections still
        // takes one sheet. A later sheet must draw one to count.
        bool any = p == 1;
        for (const Drawn& d : s.texts)
            if (d.text.startsWith(u'S') || d.text.startsWith(u'L')) {
                any = true;
                // The text is the key, so titles and labels must differ within a document; Uniform
                // sees to that with its numbering.
                if (where)
                    (*where)[d.text] = p;
            }
        if (!any)
            break;
        sheets = p;
    }
    return sheets;
}

} // namespace

// At 600 dots per inch the 210 mm width of A4 gives 4960.6 dots, cut to 4960. Two margins of 283
// leave 4394, and a quarter of that, again cut, is a column of 1098. The rows add 8 dots to their
// height in millimetres: 9 mm gives 220 and 4.5 mm gives 114.
TEST(PrintLayout, MetricsOfA4)
{
    const PrintMetrics m = PrintMetrics::For(600, 600);
    EXPECT_EQ(m.pageWidth, 4960);
    EXPECT_EQ(m.pageHeight, 7015);
    EXPECT_EQ(m.marginLeft, 283);
    EXPECT_EQ(m.marginTop, 377);
    EXPECT_EQ(m.printableWidth, 4960 - 566);
    EXPECT_EQ(m.columnWidth, (4960 - 566) / 4);
    EXPECT_EQ(m.sectionRow, int(9 * 600 / 25.4 + 8));
    EXPECT_EQ(m.textRow, int(4.5 * 600 / 25.4 + 8));
}

// The count the footer shows is the number of sheets the drawing fills, and every title and entry
// is drawn exactly once.
TEST(PrintLayout, PageCountEqualsTheSheetsDrawn)
{
    // Two resolutions, because row heights and page height are cut to whole dots and the number of
    // rows on a sheet can depend on it.
    for (const double dpi : {300.0, 1200.0}) {
        const PrintLayout layout(PrintMetrics::For(dpi, dpi));
        // Small counts are tried one by one and larger ones in steps: sections 0 to 10, then 17,
        // 24 up to 80; entries 1 to 6, then 19, 32 up to 97.
        for (int n = 0; n <= 80; n += (n < 10 ? 1 : 7))
            for (int e = 1; e <= 100; e += (e < 6 ? 1 : 13)) {
                const PrintDocument doc = Uniform(n, e);
                std::map<QString, int> where;
                const int drawn = SheetsDrawn(layout, doc, &where);
                ASSERT_EQ(layout.PageCountFor(n, e), drawn) << dpi << " dpi, " << n << " x " << e;
                // A section brings one title and e labels, so 3 sections of 5 entries must leave
                // 18 different texts in the map. A smaller number means the drawing lost a row at
                // a sheet break.
                ASSERT_EQ(int(where.size()), n * (e + 1)) << n << " x " << e;
            }
    }
}

TEST(PrintLayout, SheetsBreakBetweenRowsNeverInsideOne)
{
    const PrintLayout layout(PrintMetrics::For(300, 300));
    // An odd count on purpose: 41 entries make 20 full rows and a last row with one entry, so
    // sections do not end on a full row.
    const PrintDocument doc = Uniform(30, 41);
    std::map<QString, int> where;
    SheetsDrawn(layout, doc, &where);
    bool titleAlone = false;
    for (int s = 0; s < 30; ++s) {
        // A row's two entries on one sheet; an odd last entry alone on the left.
        for (int e = 0; e + 1 < 41; e += 2)
            EXPECT_EQ(where[QStringLiteral("L%1.%2").arg(s).arg(e)],
                      where[QStringLiteral("L%1.%2").arg(s).arg(e + 1)]);
        const int titleSheet = where[QStringLiteral("S%1").arg(s)];
        const int firstSheet = where[QStringLiteral("L%1.0").arg(s)];
        // A title may be the last row of a sheet with its entries starting on the next one, but no
        // sheet may lie between them.
        EXPECT_LE(firstSheet - titleSheet, 1);
        titleAlone = titleAlone || firstSheet != titleSheet;
        // Where a sheet starts is where its first row was drawn.
        const auto [section, entry] = layout.FindPageStart(firstSheet - 1, doc);
        // FindPageStart counts sheets from 0, hence the minus one above. If the title stayed on
        // the sheet before, this sheet must start with entry 0 of the same section.
        if (firstSheet != titleSheet) {
            EXPECT_EQ(section, s);
            EXPECT_EQ(entry, 0);
        }
    }
    // Entry -1 means that the sheet starts with the section's title row. An index past the last
    // sheet gives entry 0 of section 0, which differs from the answer for the first sheet.
    EXPECT_EQ(layout.FindPageStart(0, doc), std::make_pair(0, -1));
    EXPECT_EQ(layout.FindPageStart(999, doc), std::make_pair(0, 0));
    (void)titleAlone;
}

TEST(PrintLayout, HeaderFooterTitleAndCells)
{
    const PrintLayout layout(PrintMetrics::For(300, 300));
    const PrintMetrics& m = layout.Metrics();
    PrintDocument doc;
    doc.pageTitle = QStringLiteral("Digital Channels");
    PrintPageInfo info;
    info.totalPages = 1;
    info.headerText = QStringLiteral("Model: VR625[400-470MHz]");
    info.dateTime = QStringLiteral("2024-03-09 07:08:09");
    RecordingSurface empty;
    layout.DrawSections(empty, info, doc);
    // Without sections a sheet still has four texts: header, a right-aligned one, footer and page
    // title. They come before the section texts, so section texts start at index 4 below.
    ASSERT_EQ(empty.texts.size(), 4u);
    EXPECT_EQ(empty.lines, 2);
    EXPECT_EQ(empty.texts[0].text, info.headerText);
    EXPECT_EQ(empty.texts[1].align & AlignRight, AlignRight);
    // The current page was not set, so this also relies on PrintPageInfo starting at page 1.
    EXPECT_EQ(empty.texts[2].text, QStringLiteral("Page 1/Total 1"));
    EXPECT_EQ(empty.texts[3].text, doc.pageTitle);
    EXPECT_EQ(empty.texts[3].font, PrintFont::Title);
    EXPECT_EQ(layout.CountPages(doc), 1);

    info.chinese = true;
    info.curPage = 2;
    info.totalPages = 7;
    EXPECT_EQ(PrintLayout::FooterText(info), QStringLiteral("第 2 页/共 7 页"));

    // Three entries: a full row, then the third alone on the left; right half after the left one.
    doc.sections.push_back({QStringLiteral("No 1"), {{"a", "1"}, {"b", "2"}, {"c", "3"}}});
    RecordingSurface s;
    // Back to the first sheet: the footer check above moved the page to 2, where this short
    // document draws no entries.
    info.curPage = 1;
    layout.DrawSections(s, info, doc);
    // Index 4 is the section title; then labels and values alternate: 5 and 6 for a, 7 and 8 for
    // b, 9 and 10 for c, eleven texts in all.
    ASSERT_EQ(s.texts.size(), 4u + 1 + 6);
    const Drawn& a = s.texts[5];
    const Drawn& b = s.texts[7];
    const Drawn& c = s.texts[9];
    EXPECT_EQ(a.cell.left(), m.marginLeft);
    // The four columns hold label, value, label, value, so the second entry of a row starts two
    // columns to the right.
    EXPECT_EQ(b.cell.left(), m.marginLeft + 2 * m.columnWidth);
    EXPECT_EQ(a.cell.top(), b.cell.top());
    EXPECT_EQ(c.cell.left(), m.marginLeft);
    EXPECT_EQ(c.cell.top(), a.cell.top() + m.textRow);
    EXPECT_EQ(s.texts[6].cell.width(), m.columnWidth);
}

namespace {

// A grid of headers and rows, as a list page shows it.
class FakeTable : public PrintPageTable {
public:
    QString Title() const override { return QStringLiteral("Page"); }
    int Rows() const override { return int(rows.size()); }
    // A row shorter than the header reads as empty text past its end, so tests may leave out
    // trailing cells.
    QString Text(int row, int column) const override { return rows[size_t(row)].value(column); }
    // Keyed by table row, with the header as row 0. A row without a number answers 0, which is no
    // channel number.
    int ChannelNumber(int row) const override { return numbers.count(row) ? numbers.at(row) : 0; }
    std::vector<QStringList> rows;
    std::map<int, int> numbers;
};

QString T(int n)
{
    return QStringLiteral("T%1").arg(n);
}

} // namespace

TEST(PrintContents, ChannelListsAddTheirRecordAndSkipEmptyRows)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    FakeTable table;
    table.rows.push_back(
        {"No", "H1", "H2", "H3", "H4", "H5", "H6", "H7", "H8", "H9", "H10", "H11", "H12", "H13"});
    table.rows.push_back({"1", "A", "", "", "", "", "", "", "skip", "", "", "", ">>", ""});
    table.rows.push_back({"2", "", "", "", "", "", "", "", "", "", "", "", "", ""});
    table.rows.push_back({"3", "C"});
    int slot = -1;
    // Finds the first used digital record; the loop ends as soon as slot is no longer negative.
    // Slots count from 0 and channel numbers from 1, hence slot + 1 below.
    for (int i = 0; i < MAX_CHANNELS && slot < 0; ++i)
        if (image->m_channels[i].isUsed() && image->m_channels[i].Kind == CHANNEL_KIND_DIGITAL)
            slot = i;
    ASSERT_GE(slot, 0);
    CHANNEL_INFO& ch = image->m_channels[slot];
    ch.Word1 = 1500;     // no channel
    ch.EncryptKey = 200; // no key
    ch.OptD2 = 9;        // past its words
    ch.OptB1 = 6;        // 30 s
    table.numbers[1] = slot + 1;
    table.numbers[3] = 5000; // a bad number: grid entries only, the sheet still prints

    const PrintDocument doc = BuildListPrintout(PrintKind::DigitalChannels, table, *image, T);
    // Row 2 has a number and no other text, so it gives no section, and the titles keep the
    // numbers of the rows: No 1, then No 3.
    ASSERT_EQ(doc.sections.size(), 2u);
    EXPECT_EQ(doc.sections[0].title, QStringLiteral("No 1"));
    EXPECT_EQ(doc.sections[1].title, QStringLiteral("No 3"));
    const int entries = EntriesPerSection(PrintKind::DigitalChannels, *image);
    EXPECT_EQ(int(doc.sections[0].entries.size()), entries);
    EXPECT_GE(entries, 41);
    EXPECT_LE(entries, 43);
    EXPECT_EQ(doc.sections[1].entries.size(), 10u);
    std::map<QString, QString> values;
    for (const auto& [label, value] : doc.sections[0].entries)
        values[label] = value;
    EXPECT_EQ(values.count(QStringLiteral("H8")), 0u); // column 8 is not printed
    // The time-out is stored in steps of 5 seconds, so 6 prints as 30. The values that name
    // nothing must still come out as words instead of being used as indexes.
    EXPECT_EQ(values[T(4808)], QStringLiteral("30"));
    EXPECT_EQ(values[T(4878)], T(90025));
    EXPECT_EQ(values[T(4828)], T(90025));
    EXPECT_EQ(values[T(4894)], T(4898));
    EXPECT_EQ(doc.sections[0].entries[10].first, T(4808)); // record entries follow the grid's ten

    // The page count of any model's channel printout is the sheets its sections fill.
    const PrintLayout layout(PrintMetrics::For(600, 600));
    // The second section has ten entries where the right-hand count assumes full sections; the two
    // results must agree all the same.
    EXPECT_EQ(layout.CountPages(doc), layout.PageCountFor(2, entries));
}

TEST(PrintContents, AnalogAndContactLists)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    EXPECT_EQ(EntriesPerSection(PrintKind::AnalogChannels, *image), 35);
    // The dial mode decides the columns of this list: mode 3 leaves out column 3 and prints four,
    // mode 0 prints five.
    image->m_pdtDialMode.DialMode = 3;
    EXPECT_EQ(PrintedColumns(PrintKind::PdtContacts, *image), (std::vector<int>{1, 2, 4, 5}));
    image->m_pdtDialMode.DialMode = 0;
    EXPECT_EQ(EntriesPerSection(PrintKind::PdtContacts, *image), 5);
    EXPECT_EQ(EntriesPerSection(PrintKind::MptContacts, *image), 6);
    EXPECT_EQ(EntriesPerSection(PrintKind::DigitalContacts, *image), 3);

    // A page is recognised by its class name; the last two show that a page without a printout
    // must give None.
    struct Case {
        const char* page;
        PrintKind kind;
    } pages[] = {{"CDigiChanInfoFrm", PrintKind::DigitalChannels},
                 {"CAnaChanInfoFrm", PrintKind::AnalogChannels},
                 {"CDigitalPdtContactFrm", PrintKind::DigitalContacts},
                 {"CZoneSettingFrm", PrintKind::Zone},
                 {"CDualChanInfoFrm", PrintKind::None},
                 {"CTrunkChanInfoFrm", PrintKind::None}};
    for (const Case& c : pages)
        EXPECT_EQ(PrintKindOfPage(QLatin1String(c.page)), c.kind) << c.page;
}

TEST(PrintContents, ZonePrintsEveryMember)
{
    QStringList items{QStringLiteral("CH 1 (D): North"), QStringLiteral("plain")};
    for (int i = 0; i < 126; ++i)
        items.append(QStringLiteral("CH %1 (A): C%1").arg(i + 3));
    // The 128 members are spread over two sections. An item is split at its colon and the space
    // after it stays in the value; an item without a colon becomes a value with an empty label.
    const PrintDocument doc = BuildZonePrintout(QStringLiteral("Zone 1"), items);
    ASSERT_EQ(doc.sections.size(), 2u);
    EXPECT_EQ(doc.sections[0].entries[0],
              std::make_pair(QStringLiteral("CH 1 (D)"), QStringLiteral(" North")));
    EXPECT_EQ(doc.sections[0].entries[1], std::make_pair(QString(), QStringLiteral("plain")));
    EXPECT_EQ(doc.sections[0].entries.size() + doc.sections[1].entries.size(), 128u);
    const PrintLayout layout(PrintMetrics::For(300, 300));
    QStringList drawn;
    PrintPageInfo info;
    info.totalPages = layout.CountPages(doc);
    // The page info is its own loop counter, so the texts of all counted sheets are collected
    // before the last member, CH 128, is looked up.
    for (info.curPage = 1; info.curPage <= info.totalPages; ++info.curPage) {
        RecordingSurface s;
        layout.DrawSections(s, info, doc);
        for (const Drawn& d : s.texts)
            drawn.append(d.text);
    }
    EXPECT_GE(info.totalPages, 2);
    EXPECT_TRUE(drawn.contains(QStringLiteral("CH 128 (A)")));
    EXPECT_TRUE(drawn.contains(QStringLiteral(" C128")));

    const PrintMetrics m = PrintMetrics::For(600, 600);
    // Four widths cut to whole dots lose less than 4 dots together, which is why the sum may fall
    // short of the printable width by up to 3.
    const PrintDocument sig = BuildSignallingPrintout(QStringLiteral("Sig"), {{"a", "b"}}, m);
    // The labels and values keep their proportions and end within the printable width.
    EXPECT_LT(sig.widths[0], sig.widths[1]);
    EXPECT_GT(sig.widths[2], sig.widths[3]);
    EXPECT_LE(sig.widths[0] + sig.widths[1] + sig.widths[2] + sig.widths[3], m.printableWidth);
    EXPECT_GT(sig.widths[0] + sig.widths[1] + sig.widths[2] + sig.widths[3], m.printableWidth - 4);
}

TEST(PrintContents, HeaderNamesTheModelAndBand)
{
    auto image = DefaultImage(QStringLiteral("VR625"), 0x34);
    // The text source answers the same word for any number, so the rest of the line, the space
    // included, comes from PrintHeaderText and the image.
    EXPECT_EQ(PrintHeaderText(*image, [](int) { return QStringLiteral("Model:"); }),
              QStringLiteral("Model: VR625[400-470MHz]"));
}
