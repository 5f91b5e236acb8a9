#pragma once
// The table-sheet export and import commands of the list pages: the user picks the workbook, the
// table goes out or comes in, and a failure is told in a message box. The pages reload their grid
// after an import that changed the image.

#include "core/exchange/tablesheets.h"

#include <functional>

class CMachineData;
class QWidget;

namespace tablesheetui {

// The captions of the pages' buttons for the two commands (and the titles of their file dialogs).
constexpr int TEXT_EXPORT_SHEET = 95105;
constexpr int TEXT_IMPORT_SHEET = 95106;

// Tests answer the file dialogs: (save, kind) -> path; empty cancels. Empty restores the dialogs.
void SetFilePicker(std::function<QString(bool save, SheetKind kind)> picker);

// Asks for a new .xlsx name and writes the kind's sheet there. True when it was written.
bool ExportCommand(QWidget* parent, SheetKind kind, const CMachineData& image);
// Asks for an .xlsx or .xls workbook and replaces the kind's table with its sheet. True when the
// image changed (also when some rows had no room, which the user is told).
bool ImportCommand(QWidget* parent, SheetKind kind, CMachineData& image);

} // namespace tablesheetui
