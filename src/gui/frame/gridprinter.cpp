/*
 * Turns the active page into a printed document and paints it sheet by sheet. The page's class
 * picks a print kind; DocumentOf reads the page's grid, list or controls into a PrintDocument, and
 * PrintDocumentTo lays that out and draws it through a QPainter. Install gives theUi both the
 * refusal check and the print call. Content is read from the widgets and the global image as they
 * stand, so both must stay alive during the call.
 */
#include "gui/frame/gridprinter.h"

#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>

namespace gridprint {

namespace {

constexpr int TEXT_NO_PRINTOUT = 7996;
// The print job could not start (the printer or the output file refused it), or a sheet could not
// be added.
constexpr int TEXT_PRINT_NOT_STARTED = 95103;
constexpr int TEXT_PRINT_PAGE_FAILED = 95104;

// The grid of a list page, as the printout reads it.
class GridTable : public PrintPageTable {
public:
    GridTable(const CGridPage& page, QString title, bool channels)
        : m_page(page), m_title(std::move(title)), m_channels(channels)
    {
    }
    QString Title() const override { return m_title; }
    int Rows() const override { return m_page.Grid()->GetRows(); }
    QString Text(int row, int column) const override { return m_page.Grid()->GetTextMatrix(row, column); }
    int ChannelNumber(int row) const override
    {
        // Slots count from 0 and printed numbers from 1: slot 0 gives 1, slot 15 gives 16. A row
        // without a slot (negative) and every row of the contact lists give 0.
        const int slot = m_page.SlotOfRow(row);
        return m_channels && slot >= 0 ? slot + 1 : 0;
    }

private:
    // Only a reference, so the adapter must not outlive the page; DocumentOf uses it as a
    // temporary within one build call.
    const CGridPage& m_page;
    QString m_title;
    bool m_channels;
};

// The caption of the page's window, as its title bar shows it.
QString pageTitle(const CPageView& page)
{
    // Climbs from the page itself towards the frame and stops at the first widget with a title, or
    // at the MDI window even when its title is empty, so a page inside one never prints the
    // frame's title.
    for (const QWidget* w = &page; w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w) || !w->windowTitle().isEmpty())
            return w->windowTitle();
    return {};
}

QWidget* control(const CPageView& page, int id)
{
    // Controls carry their number as object name. The search covers nested children and gives null
    // when the page has no such control, which the callers below accept.
    return page.findChild<QWidget*>(QString::number(id));
}

// A control's text as the screen shows it.
QString shownText(const QWidget* w)
{
    if (!w)
        return {};
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    return {};
}

// The label/value pairs of the digital signalling page, as it shows them: every pair the page
// shows for this model, then its check boxes with their state.
std::vector<std::pair<QString, QString>> signallingEntries(const CPageView& page)
{
    static const int pairs[][2] = {{1392, 1027}, {1397, 1030}, {1393, 1026}, {1402, 1035},
                                   {1394, 1096}, {1526, 1386}, {1396, 1029}, {1395, 1028},
                                   {2002, 2003}, {3492, 2005}, {1400, 1033}, {3491, 2004},
                                   {1403, 1036}, {1401, 1034}, {2007, 2006}, {3669, 3670}};
    static const int checks[] = {1008, 1005, 1004, 1006, 1007, 1003, 3855};
    std::vector<std::pair<QString, QString>> out;
    // What the page hides for the model is not printed: the page decides per model already.
    for (const auto& [label, value] : pairs) {
        // isHidden() is true only for a control hidden explicitly; isVisible() would also drop
        // every control while the page itself is not on the screen.
        const QWidget* v = control(page, value);
        if (v && !v->isHidden())
            out.emplace_back(shownText(control(page, label)), shownText(v));
    }
    for (const int id : checks) {
        const auto* box = qobject_cast<const QAbstractButton*>(control(page, id));
        if (box && !box->isHidden())
            out.emplace_back(box->text(), theUi.GetCheckStateText(box->isChecked() ? 1 : 0));
    }
    return out;
}

class PainterSurface : public PrintSurface {
public:
    PainterSurface(QPainter& painter, const QString& family) : m_p(painter)
    {
        const struct {
            double points;
            bool bold;
        } kinds[] = {{16, true}, {12, true}, {10, false}};
        // DrawText indexes m_fonts with the PrintFont value, so the order of kinds must follow
        // that enum. Sizes are in points, so the painter scales them to the printer's resolution.
        for (int i = 0; i < 3; ++i) {
            m_fonts[i] = QFont(family);
            m_fonts[i].setPointSizeF(kinds[i].points);
            m_fonts[i].setBold(kinds[i].bold);
            m_fonts[i].setStyleHint(QFont::SansSerif);
        }
    }
    void DrawText(const QRect& cell, const QString& text, PrintFont font, int align) override
    {
        if (text.isEmpty())
            return;
        // Right wins over centre, and left is the fallback; vertically it is top or else centred.
        // AlignRight alone thus draws right-aligned and vertically centred.
        int flags = Qt::TextSingleLine;
        flags |= align & AlignRight     ? Qt::AlignRight
                 : align & AlignHCenter ? Qt::AlignHCenter
                                        : Qt::AlignLeft;
        flags |= align & AlignTop ? Qt::AlignTop : Qt::AlignVCenter;
        // save() and restore() keep this cell's font and clip from reaching the next cell or
        // DrawLine, whose lines would otherwise be cut at the cell.
        m_p.save();
        m_p.setFont(m_fonts[int(font)]);
        // Cut at the cell's edges, never wrapped.
        m_p.setClipRect(cell);
        m_p.drawText(cell, flags, text);
        m_p.restore();
    }
    void DrawLine(const QPoint& from, const QPoint& to) override { m_p.drawLine(from, to); }

private:
    QPainter& m_p;
    QFont m_fonts[3];
};

} // namespace

PrintKind DocumentOf(const CPageView& page, const PrintMetrics& metrics, PrintDocument& doc)
{
    const PrintKind kind = PrintKindOfPage(page.PageClass());
    // Cleared first, so a caller that gets None is left with an empty document and not an earlier
    // page's.
    doc = {};
    const CMachineData* image = g_pMachineData;
    switch (kind) {
    case PrintKind::DigitalChannels:
    case PrintKind::AnalogChannels:
    case PrintKind::PdtContacts:
    case PrintKind::MptContacts:
    case PrintKind::DigitalContacts: {
        const auto* grid = qobject_cast<const CGridPage*>(&page);
        if (!grid || !image)
            return PrintKind::None;
        const bool channels = kind == PrintKind::DigitalChannels || kind == PrintKind::AnalogChannels;
        doc = BuildListPrintout(kind, GridTable(*grid, pageTitle(page), channels), *image);
        return kind;
    }
    case PrintKind::DigitalSignalling:
        doc = BuildSignallingPrintout(pageTitle(page), signallingEntries(page), metrics);
        return kind;
    case PrintKind::Zone: {
        QStringList items;
        if (const auto* list = qobject_cast<const QListWidget*>(control(page, 1388)))
            for (int i = 0; i < list->count(); ++i)
                items.append(list->item(i)->text());
        doc = BuildZonePrintout(shownText(control(page, 1390)), items);
        return kind;
    }
    case PrintKind::None:
        break;
    }
    return PrintKind::None;
}

int PrintDocumentTo(QPrinter& printer, const PrintDocument& doc)
{
    // Our margins on the whole sheet: the layout measures from the paper's corner.
    printer.setFullPage(true);
    const PrintLayout layout(PrintMetrics::For(printer.logicalDpiX(), printer.logicalDpiY()));
    PrintPageInfo page;
    page.totalPages = layout.CountPages(doc);
    page.headerText = g_pMachineData ? PrintHeaderText(*g_pMachineData) : QString();
    page.dateTime = olvy::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    page.chinese = g_nLangBase == 100000;
    QPainter painter;
    if (!painter.begin(&printer)) {
        theUi.ShowMessage(TEXT_PRINT_NOT_STARTED);
        return 0;
    }
    const QString family = g_strUiFontName.isEmpty() ? theUi.GetUiFontName() : g_strUiFontName;
    PainterSurface surface(painter, family);
    // begin() already opened the first sheet, so newPage() comes only before the later ones: three
    // sheets take two calls. Calling it for sheet 1 too would put a blank sheet in front.
    for (int p = 1; p <= page.totalPages; ++p) {
        if (p > 1 && !printer.newPage()) {
            // Half a printout is no printout: the job is dropped, not finished.
            printer.abort();
            painter.end();
            theUi.ShowMessage(TEXT_PRINT_PAGE_FAILED);
            return 0;
        }
        page.curPage = p;
        layout.DrawSections(surface, page, doc);
    }
    painter.end();
    return page.totalPages;
}

int PrintActivePage(QPrinter& printer)
{
    for (CPageView* page : CPageView::OpenPages()) {
        if (!page->IsActivePage())
            continue;
        printer.setFullPage(true);
        PrintDocument doc;
        // The signalling document is built with these metrics, and PrintDocumentTo derives its own
        // from the same printer, so the resolution must not change between the two calls.
        const PrintMetrics metrics = PrintMetrics::For(printer.logicalDpiX(), printer.logicalDpiY());
        if (DocumentOf(*page, metrics, doc) == PrintKind::None)
            return 0;
        return PrintDocumentTo(printer, doc);
    }
    return 0;
}

void Install()
{
    theUi.SetGridPagePrinter(PrintRefusal, [](QPrinter* printer) {
        if (printer)
            PrintActivePage(*printer);
    });
}

// Judges by the active page's class alone, without building the document. A 0 therefore does not
// promise a sheet: with no image loaded DocumentOf still gives None for the list pages.
int PrintRefusal()
{
    for (CPageView* page : CPageView::OpenPages())
        if (page->IsActivePage())
            return PrintKindOfPage(page->PageClass()) == PrintKind::None ? TEXT_NO_PRINTOUT : 0;
    return TEXT_NO_PRINTOUT;
}

} // namespace gridprint
