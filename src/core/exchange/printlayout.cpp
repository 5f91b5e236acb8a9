/*
 * Places and draws a printout of titled sections. PrintMetrics::For turns a device's resolution
 * into whole-unit sizes; the private walk steps through the document with them and yields the
 * title and entry rows in print order, each with its sheet and height. Counting, finding a sheet's
 * start and drawing run that walk afresh, so they agree as long as they get the same document and
 * metrics. A caller counts first, puts the total into PrintPageInfo, then calls DrawSections once
 * per sheet with curPage counting from 1.
 */
#include "core/exchange/printlayout.h"

#include <algorithm>

namespace {

// The walk and the drawing both take their bound here, so an entry past the cap gets neither a row
// nor a cell.
int entriesOf(const PrintSection& s)
{
    return std::min<int>(int(s.entries.size()), PRINT_MAX_ENTRIES);
}

} // namespace

PrintMetrics PrintMetrics::For(double dpiX, double dpiY)
{
    PrintMetrics m;
    // An inch is 25.4 mm, so 254 dpi gives exactly 10 units per mm. The sizes below are cut to
    // whole units; at that resolution the sheet is 2100 x 2970 and its printable area 1860 x 2650.
    m.unitsPerMmX = dpiX * 10 / 254;
    m.unitsPerMmY = dpiY * 10 / 254;
    m.pageWidth = int(210 * m.unitsPerMmX);
    m.pageHeight = int(297 * m.unitsPerMmY);
    m.marginLeft = int(12 * m.unitsPerMmX);
    m.marginTop = int(16 * m.unitsPerMmY);
    m.printableWidth = m.pageWidth - 2 * m.marginLeft;
    m.printableHeight = m.pageHeight - 2 * m.marginTop;
    m.columnWidth = m.printableWidth / 4;
    m.titleBand = int(18 * m.unitsPerMmY);
    // The 8 is in device units and does not grow with the resolution: at 254 dpi a title row is 98
    // units and a text row 53.
    m.sectionRow = int(9 * m.unitsPerMmY + 8);
    m.textRow = int(4.5 * m.unitsPerMmY + 8);
    return m;
}

std::vector<PrintLayout::Placed> PrintLayout::walk(const PrintDocument& doc) const
{
    std::vector<Placed> out;
    int sheet = 1;
    // Sheet 1 keeps the title band free even when the document has no page title; later sheets
    // start at 0.
    int y = m_m.titleBand;
    const int height = m_m.printableHeight;
    for (int s = 0; s < int(doc.sections.size()); ++s) {
        // A title stands only where its whole row fits; its entries may go on the next sheet.
        if (y + m_m.sectionRow > height) {
            ++sheet;
            y = 0;
        }
        out.push_back({sheet, s, -1, y});
        y += m_m.sectionRow;
        // A row of two entries is never split.
        for (int e = 0; e < entriesOf(doc.sections[size_t(s)]); e += 2) {
            // A row that ends exactly at the limit still fits. At 254 dpi one section of 100
            // entries starts its rows at 180 + 98 = 278, so 44 rows end at 2610 and the 45th,
            // entry 88, opens sheet 2.
            if (y + m_m.textRow > height) {
                ++sheet;
                y = 0;
            }
            out.push_back({sheet, s, e, y});
            y += m_m.textRow;
        }
    }
    return out;
}

int PrintLayout::CountPages(const PrintDocument& doc) const
{
    const std::vector<Placed> rows = walk(doc);
    // Sheet numbers only grow along the walk, so the last row carries the total.
    return rows.empty() ? 1 : rows.back().sheet;
}

std::pair<int, int> PrintLayout::FindPageStart(int pageIndex, const PrintDocument& doc) const
{
    if (pageIndex <= 0)
        return {0, -1};
    // Rows come in print order, so the first match is the top row of that sheet.
    for (const Placed& p : walk(doc))
        if (p.sheet == pageIndex + 1)
            return {p.section, p.entry};
    return {0, 0};
}

int PrintLayout::PageCountFor(int sections, int entries) const
{
    PrintDocument doc;
    PrintSection s;
    // Blank entries are enough, as the placing looks at counts and not at texts. A negative count
    // must become 0 before the cast, which would turn it into a huge size.
    s.entries.resize(size_t(std::clamp(entries, 0, PRINT_MAX_ENTRIES)));
    doc.sections.assign(size_t(std::max(sections, 0)), s);
    return CountPages(doc);
}

QString PrintLayout::FooterText(const PrintPageInfo& page)
{
    if (page.chinese)
        return QStringLiteral("第 %1 页/共 %2 页").arg(page.curPage).arg(page.totalPages);
    return QStringLiteral("Page %1/Total %2").arg(page.curPage).arg(page.totalPages);
}

void PrintLayout::DrawHeaderFooter(PrintSurface& surface, const PrintPageInfo& page) const
{
    const PrintMetrics& m = m_m;
    // QRect built from two points includes both corners, hence the - 1 on the right and bottom
    // edges.
    const QRect header(QPoint(m.marginLeft, m.marginTop - m.textRow),
                       QPoint(m.pageWidth - m.marginLeft - 1, m.marginTop - 1));
    surface.DrawText(header, page.headerText, PrintFont::Text, AlignLeft | AlignTop);
    surface.DrawText(header, page.dateTime, PrintFont::Text, AlignRight | AlignTop);
    surface.DrawLine({m.marginLeft, m.marginTop}, {m.pageWidth - m.marginLeft, m.marginTop});
    // This equals the top margin plus the printable height, the limit the walk checks rows
    // against.
    const int bottom = m.pageHeight - m.marginTop;
    surface.DrawLine({m.marginLeft, bottom}, {m.pageWidth - m.marginLeft, bottom});
    const QRect footer(QPoint(m.marginLeft, bottom),
                       QPoint(m.pageWidth - m.marginLeft - 1, bottom + m.textRow - 1));
    surface.DrawText(footer, FooterText(page), PrintFont::Text, AlignRight | AlignVCenter);
}

void PrintLayout::DrawSections(PrintSurface& surface, const PrintPageInfo& page,
                               const PrintDocument& doc) const
{
    const PrintMetrics& m = m_m;
    DrawHeaderFooter(surface, page);
    if (page.curPage == 1 && !doc.pageTitle.isEmpty())
        surface.DrawText(QRect(0, m.marginTop, m.pageWidth, m.titleBand), doc.pageTitle, PrintFont::Title,
                         AlignHCenter | AlignVCenter);
    int w[4];
    // Each width falls back on its own, so a document may set some columns and leave the others at
    // 0.
    for (int i = 0; i < 4; ++i)
        w[i] = doc.widths[i] > 0 ? doc.widths[i] : m.columnWidth;
    for (const Placed& p : walk(doc)) {
        if (p.sheet != page.curPage)
            continue;
        const PrintSection& s = doc.sections[size_t(p.section)];
        const int y = m.marginTop + p.y;
        if (p.entry < 0) {
            surface.DrawText(QRect(m.marginLeft, y, m.printableWidth, m.sectionRow), s.title,
                             PrintFont::Section, AlignLeft | AlignVCenter);
            continue;
        }
        // An odd last entry stands alone: with 5 entries the row of entry 4 draws its left half
        // only.
        for (int e = p.entry; e < std::min(p.entry + 2, entriesOf(s)); ++e) {
            // Rows start at even entries, so the parity tells the half of the row.
            const bool left = e % 2 == 0;
            const int x = left ? m.marginLeft : m.marginLeft + w[0] + w[1];
            const int lw = left ? w[0] : w[2];
            const int vw = left ? w[1] : w[3];
            const auto& [label, value] = s.entries[size_t(e)];
            surface.DrawText(QRect(x, y, lw, m.textRow), label, PrintFont::Text, AlignLeft | AlignVCenter);
            surface.DrawText(QRect(x + lw, y, vw, m.textRow), value, PrintFont::Text,
                             AlignLeft | AlignVCenter);
        }
    }
}
