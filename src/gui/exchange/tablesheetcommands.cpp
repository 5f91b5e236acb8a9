/*
 * Lets the user pick a workbook, then exports a table of the machine data to it or imports one
 * from it, and tells the outcome. Both commands hand their work to onPickedSheet, which runs it
 * under the busy cursor and returns its result, or nothing after a cancelled pick. A picker set
 * through SetFilePicker stands in for the file dialogs of both commands.
 */
#include "gui/exchange/tablesheetcommands.h"

#include "core/app/ufapp.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "gui/app/filedialogs.h"
#include "gui/app/ufui.h"
#include "gui/app/waitcursor.h"

#include <QFileDialog>
#include <optional>

namespace tablesheetui {

namespace {

constexpr int TEXT_SHEET_FILES = 7995; // the filter's name for workbooks

std::function<QString(bool, SheetKind)>& picker()
{
    // Created on first use and shared by later calls. While it is empty, pick uses the file
    // dialogs, so setting an empty function brings them back.
    static std::function<QString(bool, SheetKind)> p;
    return p;
}

QString pick(QWidget* parent, bool save, SheetKind kind)
{
    if (picker())
        return picker()(save, kind);
    const QString name = theUf.LoadLangString(TEXT_SHEET_FILES);
    if (save)
        return GetSaveFileName(parent, theUf.LoadLangString(TEXT_EXPORT_SHEET),
                               name + QStringLiteral(" (*.xlsx)"), QString(), QStringLiteral("xlsx"));
    return GetOpenFileName(parent, theUf.LoadLangString(TEXT_IMPORT_SHEET),
                           name + QStringLiteral(" (*.xlsx *.xls *.XLSX *.XLS)"));
}

void tell(const SheetResult& r)
{
    // A result without a message is passed over in silence.
    const QString message = SheetResultMessage(r);
    if (!message.isEmpty())
        theUi.ShowMessage(message);
}

// The work on the sheet the user picks, under the busy cursor, and its outcome told; none when no
// file was picked.
std::optional<SheetResult> onPickedSheet(QWidget* parent, bool save, SheetKind kind,
                                         const std::function<SheetResult(const QString& path)>& work)
{
    const QString path = pick(parent, save, kind);
    if (path.isEmpty())
        return std::nullopt;
    SheetResult r;
    {
        // The inner block ends the busy cursor before the outcome is shown, so the user does not
        // answer a message under it.
        WaitCursor busy;
        r = work(path);
    }
    tell(r);
    return r;
}

} // namespace

void SetFilePicker(std::function<QString(bool, SheetKind)> p)
{
    picker() = std::move(p);
}

bool ExportCommand(QWidget* parent, SheetKind kind, const CMachineData& image)
{
    // Capturing the image by reference is enough, as the work runs before onPickedSheet returns.
    const auto r = onPickedSheet(parent, true, kind, [kind, &image](const QString& path) {
        SheetResult result = ExportTableSheet(kind, image, path);
        if (result.status != SheetStatus::Ok)
            qCWarning(lcOlvy) << "table sheet export to" << path << "failed:" << result.error.text();
        return result;
    });
    // False covers both a cancelled pick and a failed export.
    return r && r->status == SheetStatus::Ok;
}

bool ImportCommand(QWidget* parent, SheetKind kind, CMachineData& image)
{
    const auto r = onPickedSheet(parent, false, kind, [kind, &image](const QString& path) {
        return ImportTableSheet(kind, image, path);
    });
    // An import that dropped rows still counts as done; a cancelled pick or any other status gives
    // false.
    return r && (r->status == SheetStatus::Ok || r->status == SheetStatus::RowsDropped);
}

} // namespace tablesheetui
