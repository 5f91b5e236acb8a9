#pragma once
// The printout of a list page on A4 portrait sheets: page metrics in device units, the running
// header and footer, and a document of sections (a title row, then label/value entries two to a
// row) laid out over as many sheets as it needs. Drawing goes through PrintSurface, so the layout
// is tested on a recording surface and printed through QPainter.
//
// One walk over the document places every row on its sheet; drawing a sheet, finding where a sheet
// starts and counting sheets all read that walk, so the footer's total is the number of sheets
// that are drawn.

#include <QRect>
#include <QString>
#include <utility>
#include <vector>

enum class PrintFont : uint8_t { Title, Section, Text }; // 16 pt bold, 12 pt bold, 10 pt

// Alignment of a text in its cell.
enum PrintAlign : int { AlignLeft = 1, AlignRight = 2, AlignHCenter = 4, AlignTop = 8, AlignVCenter = 16 };

class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // Single line, cut at the cell's edges (no wrapping).
    virtual void DrawText(const QRect& cell, const QString& text, PrintFont font, int align) = 0;
    virtual void DrawLine(const QPoint& from, const QPoint& to) = 0;
};

struct PrintMetrics {
    double unitsPerMmX = 0, unitsPerMmY = 0;
    int pageWidth = 0, pageHeight = 0;
    int marginLeft = 0, marginTop = 0; // right and bottom margins alike
    int printableWidth = 0, printableHeight = 0;
    int columnWidth = 0; // printable width / 4
    int titleBand = 0;   // 18 mm: the page title on sheet 1
    int sectionRow = 0;  // 9 mm + 8 units
    int textRow = 0;     // 4.5 mm + 8 units

    // A4 portrait for a device of these dots per inch.
    static PrintMetrics For(double dpiX, double dpiY);
};

constexpr int PRINT_MAX_ENTRIES = 100;

struct PrintSection {
    QString title;
    std::vector<std::pair<QString, QString>> entries; // label, value; at most 100 are printed
};

struct PrintDocument {
    QString pageTitle;
    std::vector<PrintSection> sections;
    int widths[4] = {0, 0, 0, 0}; // left label, left value, right label, right value; 0: column width
};

// What every sheet's header and footer show.
struct PrintPageInfo {
    int curPage = 1;
    int totalPages = 1;
    QString headerText; // model and band
    QString dateTime;   // "%Y-%m-%d %H:%M:%S" of the moment
    bool chinese = false;
};

class PrintLayout {
public:
    explicit PrintLayout(const PrintMetrics& metrics) : m_m(metrics) {}
    const PrintMetrics& Metrics() const { return m_m; }

    // Sheets the document fills; 1 for a document without sections.
    int CountPages(const PrintDocument& doc) const;
    // Where sheet pageIndex + 1 starts: the section and its first entry there, -1 when it starts
    // with the section's title. (0, 0) for a sheet beyond the printout.
    std::pair<int, int> FindPageStart(int pageIndex, const PrintDocument& doc) const;
    // Sheets of `sections` sections of `entries` entries each.
    int PageCountFor(int sections, int entries) const;

    void DrawHeaderFooter(PrintSurface& surface, const PrintPageInfo& page) const;
    // Header, footer, on sheet 1 the page title, and the rows of sheet page.curPage.
    void DrawSections(PrintSurface& surface, const PrintPageInfo& page, const PrintDocument& doc) const;

    static QString FooterText(const PrintPageInfo& page);

private:
    struct Placed {
        int sheet;
        int section;
        int entry; // -1: the section's title; else the first entry of the row
        int y;     // from the top margin
    };
    std::vector<Placed> walk(const PrintDocument& doc) const;

    PrintMetrics m_m;
};
