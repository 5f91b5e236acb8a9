#pragma once
// The Print command of the list pages: the printout of the active page (chosen by the page's
// class), laid out on A4 portrait sheets and drawn with QPainter on the printer the user picked in
// the print dialog (a PDF file among them). Pages without a printout say so instead of sending an
// empty job.

#include "core/exchange/printcontents.h"

class CPageView;
class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace gridprint {

// Installs the print hook of theUi (done once at start-up).
void Install();

// The text number telling why the active page cannot be printed; 0 when it can.
int PrintRefusal();

// The document of an open page; kind None when it has no printout.
PrintKind DocumentOf(const CPageView& page, const PrintMetrics& metrics, PrintDocument& doc);

// Draws the whole document, every sheet, on the printer; returns the sheets sent.
int PrintDocumentTo(QPrinter& printer, const PrintDocument& doc);

// The active page's printout on the printer; 0 when the active page has none.
int PrintActivePage(QPrinter& printer);

} // namespace gridprint
