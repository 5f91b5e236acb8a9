#include "gui/exchange/tablesheetcommands.h"

#include "core/app/ufapp.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "gui/app/filedialogs.h"
#include "gui/app/ufui.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>

namespace tablesheetui {

namespace {

constexpr int TEXT_SHEET_FILES = 7995; // the filter's name for workbooks

std::function<QString(bool, SheetKind)>& picker()
{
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

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

void tell(const SheetResult& r)
{
    const QString message = SheetResultMessage(r);
    if (!message.isEmpty())
        theUi.ShowMessage(message);
}

} // namespace

void SetFilePicker(std::function<QString(bool, SheetKind)> p)
{
    picker() = std::move(p);
}

bool ExportCommand(QWidget* parent, SheetKind kind, const CMachineData& image)
{
    const QString path = pick(parent, true, kind);
    if (path.isEmpty())
        return false;
    SheetResult r;
    {
        BusyCursor busy;
        r = ExportTableSheet(kind, image, path);
    }
    if (r.status != SheetStatus::Ok)
        qCWarning(lcOlvy) << "table sheet export to" << path << "failed:" << r.error;
    tell(r);
    return r.status == SheetStatus::Ok;
}

bool ImportCommand(QWidget* parent, SheetKind kind, CMachineData& image)
{
    const QString path = pick(parent, false, kind);
    if (path.isEmpty())
        return false;
    SheetResult r;
    {
        BusyCursor busy;
        r = ImportTableSheet(kind, image, path);
    }
    tell(r);
    return r.status == SheetStatus::Ok || r.status == SheetStatus::RowsDropped;
}

} // namespace tablesheetui
