/*
 * Does the pages' shared widget work on widgets the caller passes in, with the texts and most
 * range rules supplied by theUf. User messages from settings, help and printing all run through
 * ShowMessage into showBox, which logs them, hands them to the sink or opens a modal box. The
 * object's own state is four callbacks; the two for grid printing must be installed before
 * PrintGridPage can do anything. Grid inserts and appends share one row helper, and both picture
 * displays share one overlay per target widget.
 */
#include "gui/app/ufui.h"

#include "core/app/dibimage.h"
#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/base/files.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/config/systemini.h"
#include "core/model/modelcatalog.h"
#include "core/model/tonecodes.h"
#include "gui/app/filedialogs.h"
#include "gui/app/termination.h"
#include "gui/app/uiglobals.h"
#include "gui/controls/decimalsep.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "platform/pathnocase.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstring>

// Defined ahead of g_numberFieldHost, whose refusals go through it; objects of one source file are
// constructed in the order they stand.
CUfUi theUi;

namespace {

// Number fields refuse what is no number in the program's own message box, and stay silent while
// it ends.
class NumberFieldHost final : public CNumberFieldHost {
public:
    // Registers itself, so the object has to outlive the number fields that report to it; that is
    // why the one instance is a global.
    NumberFieldHost() { CSubEdit::SetNumberFieldHost(this); }
    bool Ending() const override { return TerminationRequested(); }
    void ShowRefusal(const QString& message) override { theUi.ShowMessage(message); }
};
// Constructed for its side effect alone: nothing refers to it by name, yet without it CSubEdit
// would not get this host.
NumberFieldHost g_numberFieldHost;

constexpr int kNewRowHeight = 22;
// The printout could not be saved as %1: %2.
constexpr int kPrintoutNotSaved = 96080;
constexpr int kPrintoutNotAFile = 96125; // %1 the path

// A PDF ends with its trailer's end mark, at most followed by line ends.
bool isWholePdf(const QByteArray& pdf)
{
    // Looks at the last 64 bytes only, so the end mark may be followed by line ends as long as
    // both fit in that tail. The start is tested too, which makes an empty file fail.
    return pdf.startsWith("%PDF-") && pdf.right(64).trimmed().endsWith("%%EOF");
}

// Adds one numbered row of the new-row height at the end; the caller holds back drawing.
void appendNumberedRow(CFlexGrid* grid, int rows)
{
    // rows must be the grid's present count, row 0 included. The new row then has the index rows
    // and shows that same number: with a count of 5 (rows 0 to 4) it becomes row 5, labelled "5".
    grid->SetRows(rows + 1);
    grid->SetTextMatrix(rows, 0, QString::number(rows));
    grid->SetRowHeight(rows, kNewRowHeight);
}

// The picture a page shows in one of its windows, kept on top of that window's client area.
class PictureOverlay : public QWidget {
public:
    // Being a child of the window, the overlay is deleted with it; nobody else has to keep or free
    // it.
    PictureOverlay(QWidget* parent, QImage image) : QWidget(parent), m_image(std::move(image))
    {
        setObjectName(QStringLiteral("olvyPicture"));
        // The overlay covers what lies under it, so clicks must pass through to the window and its
        // controls.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setImage(QImage image)
    {
        m_image = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Scales the image to the whole overlay. The geometry therefore decides whether a picture
        // is stretched or, when it equals the image size, drawn pixel for pixel.
        p.drawImage(rect(), m_image);
    }

private:
    QImage m_image;
};

// The window's picture, made or replaced, at geometry.
void showPicture(QWidget* target, QImage image, const QRect& geometry)
{
    // PictureOverlay declares no meta-object of its own, so the type alone would match other child
    // widgets as well; the object name singles the overlay out. Looking at direct children only
    // keeps an overlay inside a nested window from being taken for this one.
    auto* overlay =
        target->findChild<PictureOverlay*>(QStringLiteral("olvyPicture"), Qt::FindDirectChildrenOnly);
    if (overlay)
        overlay->setImage(std::move(image));
    else
        overlay = new PictureOverlay(target, std::move(image));
    overlay->setGeometry(geometry);
    overlay->show();
    // Siblings created or raised since the last call would otherwise cover the picture.
    overlay->raise();
}

} // namespace

void CUfUi::ShowMessage(const QString& text)
{
    showBox(false, text);
}

// Goes through the text overload, so a numbered message follows the same route to log, sink or
// box.
void CUfUi::ShowMessage(int textNumber)
{
    ShowMessage(theUf.LoadLangString(textNumber));
}

void CUfUi::ShowInfo(const QString& text)
{
    showBox(true, text);
}

QString CUfUi::BoxTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    // Keeps the caption from being empty when no display name was set.
    return title.isEmpty() ? QStringLiteral("Olvy") : title;
}

// The order of the tests matters: an ending program logs even when a sink is installed, and a sink
// keeps the modal box from opening.
void CUfUi::showBox(bool information, const QString& text)
{
    // Once the program is ending nobody would read it: the log keeps it.
    if (TerminationRequested()) {
        qCWarning(lcOlvy).noquote() << "the program is ending: not shown:" << text;
        return;
    }
    // The sink gets the text alone; whether it was a warning or an information is not passed on.
    if (m_messageSink) {
        m_messageSink(text);
        return;
    }
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::Warning, BoxTitle(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // A message carries names a user or a file gave (a channel, a path): never markup.
    box.setTextFormat(Qt::PlainText);
    // Blocks the caller until the box is closed, while a nested event loop goes on serving timers
    // and other events.
    box.exec();
}

bool CUfUi::StoreSettings(const QString& section, const QList<std::pair<QString, QString>>& values, int text,
                          const QStringList& more)
{
    return StoreSettings(olvy::systemIniValues(section, values), text, more);
}

bool CUfUi::StoreSettings(const QList<olvy::SystemIniValue>& values, int text, const QStringList& more,
                          const QString& saidCopy)
{
    QString why;
    olvy::CutShortCopy kept;
    // On failure the writer fills why for the message and kept with the copy it left, which is
    // compared with saidCopy next.
    if (theUf.WriteIniValues(values, &why, &kept))
        return true;
    // With the default empty saidCopy this test does not hold, so the failure is shown. Both ways
    // return false: the caller still learns that nothing may be taken as stored.
    if (!saidCopy.isEmpty() && kept.copy == saidCopy)
        return false; // logged by the writer

    // The system.ini path and the reason come first, so the first entry of more lands on %3.
    ShowMessage(olvy::withArgs(theUf.LoadLangString(text),
                               QStringList{olvy::systemIniPath(g_strStartDir), why} + more));
    return false;
}

bool CUfUi::StoreSetting(const QString& section, const QString& key, const QString& value, int text)
{
    return StoreSettings(section, {{key, value}}, text);
}

void CUfUi::ShowInfo(int textNumber)
{
    ShowInfo(theUf.LoadLangString(textNumber));
}

// A value that is not found selects the first item instead, so the returned index does not tell
// whether there was a match. An empty combo gives -1.
int CUfUi::SelectComboByData(QComboBox* combo, int value)
{
    if (!combo)
        return -1;
    int index = combo->findData(value);
    if (index < 0)
        index = combo->count() > 0 ? 0 : -1;
    combo->setCurrentIndex(index);
    return index;
}

int CUfUi::GetComboSelData(QComboBox* combo)
{
    if (!combo || combo->currentIndex() < 0)
        return -1;
    // Item data that is missing or no number reads as 0, the same as an item whose data is 0.
    return combo->currentData().toInt();
}

// Removes the first match only and returns how many items are left, whether or not one was
// removed.
int CUfUi::DeleteComboItemByData(QComboBox* combo, int value)
{
    if (!combo)
        return 0;
    const int index = combo->findData(value);
    if (index >= 0)
        combo->removeItem(index);
    return combo->count();
}

int CUfUi::DeleteListItemByData(QListWidget* list, int value)
{
    if (!list)
        return 0;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toInt() == value) {
            // takeItem hands the item over to the caller, so it must be deleted here. The loop
            // ends at once because the following items have moved up by one.
            delete list->takeItem(i);
            break;
        }
    }
    return list->count();
}

namespace {

// Items 1..count, each its number behind prefix, after the first text where addFirst asks for it.
void fillNumbers(QComboBox* combo, int firstTextNumber, bool addFirst, const QString& prefix, int count,
                 int dataOffset)
{
    if (!combo)
        return;
    combo->clear();
    if (addFirst)
        combo->addItem(theUf.LoadLangString(firstTextNumber), 0);
    // count() is read before the item is added, so it is the new item's index. With the first
    // text, item "1" has index 1 and data 1 + dataOffset; without it, index 0 and data 0 +
    // dataOffset. A caller without the first text who wants data equal to the number passes 1.
    for (int i = 1; i <= count; ++i)
        combo->addItem(prefix + QString::number(i), combo->count() + dataOffset);
}

} // namespace

void CUfUi::FillNumberCombo(QComboBox* combo, int firstTextNumber, bool addFirst, int count, int dataOffset)
{
    fillNumbers(combo, firstTextNumber, addFirst, QString(), count, dataOffset);
}

void CUfUi::FillNumberedTextCombo(QComboBox* combo, int firstTextNumber, bool addFirst, int itemTextNumber,
                                  int count, int dataOffset)
{
    // The space belongs to the prefix, so a text "Zone" gives "Zone 1", "Zone 2" and so on.
    fillNumbers(combo, firstTextNumber, addFirst, theUf.LoadLangString(itemTextNumber) + u' ', count,
                dataOffset);
}

void CUfUi::FillComboFromLangList(QComboBox* combo, int textNumber)
{
    if (!combo)
        return;
    // Item data is the position in the list, so reordering the language text changes what a stored
    // index means.
    const QStringList items = SplitLangList(theUf.LoadLangString(textNumber), DecimalSep());
    combo->clear();
    for (int i = 0; i < items.size(); ++i)
        combo->addItem(items.at(i), i);
}

void CUfUi::FillToneCombo(QComboBox* combo, int mode)
{
    if (!combo)
        return;
    const QStringList items = ToneChoiceList(mode, theUf.LoadLangString(90025));
    combo->clear();
    for (int i = 0; i < items.size(); ++i)
        combo->addItem(items.at(i), i);
}

QString CUfUi::GetCheckStateText(int checkState)
{
    // Only 1 gives the first text; Qt::Checked, which is 2, gives the second.
    return checkState == 1 ? theUf.LoadLangString(90003) : theUf.LoadLangString(90004);
}

QStringList CUfUi::SplitLangList(const QString& list, QChar sep) const
{
    QStringList items;
    QString rest = list;
    // Each round cuts one item off the front. "12.5|25.0|" with a comma as separator gives "12,5"
    // and "25,0"; a text without a bar gives an empty list, and two bars in a row give an empty
    // item.
    while (!rest.isEmpty() && rest.contains(u'|')) {
        const qsizetype bar = rest.indexOf(u'|');
        QString item = rest.left(bar);
        item.replace(u'.', sep);
        items.append(item);
        rest = rest.mid(bar + 1);
    }
    return items;
}

int CUfUi::SystemLangId()
{
    const QLocale sys = QLocale::system();
    // Chinese counts only together with the territory China; Chinese of another territory gets
    // 1033 like the other languages.
    return sys.language() == QLocale::Chinese && sys.territory() == QLocale::China ? 2052 : 1033;
}

QString CUfUi::GetUiFontName(int langId) const
{
    return langId == 2052 ? QStringLiteral("宋体") : QStringLiteral("Arial");
}

double CUfUi::GetUiFontSize(int fontKind, int langId) const
{
    // The font kind matters for 2052 alone: kind 2 gets 8 points there, the others 9.
    if (langId != 2052)
        return 8.5;
    return fontKind == 2 ? 8 : 9;
}

void CUfUi::ApplyUiFont(QWidget* parent)
{
    if (!parent)
        return;
    // Takes in nested children but not parent itself. Widgets created later keep their font until
    // this is called again, so call it once the page is built, with g_fontUi already set.
    const auto children = parent->findChildren<QWidget*>();
    for (QWidget* w : children)
        w->setFont(g_fontUi);
}

QString CUfUi::HelpBook() const
{
    // The book follows the program's chosen language, not the system language that the font
    // routines use.
    const bool chinese = g_nLangBase == 100000;
    if (IsRepeaterModel(g_strModelName))
        return chinese ? QStringLiteral("RepeaterCn") : QStringLiteral("RepeaterEn");
    return chinese ? QStringLiteral("HelpCn") : QStringLiteral("HelpEn");
}

bool CUfUi::ShowHelpTopic(const QString& topic)
{
    // Topics are relative paths inside the book; one that climbs out of it is no topic.
    const QString clean = QDir::cleanPath(QString(topic).replace(u'\\', u'/'));
    const QString book = QStringLiteral("help/") + HelpBook();
    QString page;
    // cleanPath has already folded inner steps, so a path that climbs out starts with "..":
    // "a/../../b" becomes "../b" and is turned down here. page then stays empty and the index is
    // tried.
    if (!clean.isEmpty() && !clean.startsWith(QStringLiteral("..")) && !QDir::isAbsolutePath(clean))
        page = platform::resolvePathNoCase(g_strStartDir, book + u'/' + clean);
    // An unknown topic falls back to the book's index page; only when that is missing too is the
    // help reported as not installed.
    if (page.isEmpty() || !QFileInfo(page).isFile())
        page = platform::resolvePathNoCase(g_strStartDir, book + QStringLiteral("/index.html"));
    if (!QFileInfo(page).isFile()) {
        ShowMessage(theUf.LoadLangString(99001));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(page);
    // An installed opener replaces the desktop's, and its answer becomes the result.
    return m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
}

bool CUfUi::PrintGridPage()
{
    // Both callbacks are needed, as the refusal is asked before the printer is used. Their absence
    // is only logged, since it is a matter of set-up the user cannot act on.
    if (!m_gridPrinter || !m_gridRefusal) {
        qCWarning(lcOlvy) << "print: no grid page layout is installed";
        return false;
    }
    // A page without a printout says so before any dialog.
    if (const int refusal = m_gridRefusal()) {
        ShowMessage(theUf.LoadLangString(refusal));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Printing to a PDF file is how a machine without a printer keeps a printout.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // The callback receives the path for the message text; it captures this and runs while the
    // dialog lives within this call.
    PreparePrintDialog(dialog, [this](const QString& path) {
        ShowMessage(theUf.LoadLangString(kPrintoutNotAFile).arg(path));
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!printer.isValid()) {
        ShowMessage(theUf.LoadLangString(225));
        return false;
    }
    // The printer the user picked, with A4 portrait whatever the dialog left.
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The dialog may have changed both settings on the printer object, so they are set again after
    // it closes and before the layout draws.
    printer.setPageOrientation(QPageLayout::Portrait);
    // A printout to a file is made aside and saved as every file is: a pipe or a device of the
    // chosen name is refused, and a failed save keeps the file that was there.
    const QString target =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    // The folder and its contents are removed when this function returns, so the printout has to
    // be read and saved before that.
    QTemporaryDir aside;
    const QString made = aside.filePath(QStringLiteral("printout.pdf"));
    if (!target.isEmpty()) {
        if (!aside.isValid()) {
            ShowMessage(theUf.LoadLangString(kPrintoutNotSaved).arg(target, aside.errorString()));
            return false;
        }
        // From here the layout draws into the temporary file; the chosen target is untouched until
        // the atomic write at the end.
        printer.setOutputFileName(made);
    }
    // The layout must have finished painting when it returns, because the file's tail is examined
    // right after.
    m_gridPrinter(&printer);
    // An empty target means output to a printer, which leaves no file to check or save.
    if (target.isEmpty())
        return true;
    // A printout that did not start or was dropped has said so already.
    if (printer.printerState() == QPrinter::Aborted || printer.printerState() == QPrinter::Error)
        return false;
    // The PDF engine does not check its own writes: a full temporary folder or a file-size limit
    // leaves the printout empty or cut with no error. Its tail is written last, so a printout
    // without it was not made whole, and a further write tells why.
    QFile file(made);
    // Each failing branch below fills in the reason, and all of them meet at the one message at
    // the end; only the successful atomic write returns early.
    olvy::SaveError failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure.reason = file.errorString();
    } else if (const QByteArray pdf = file.readAll(); pdf.size() != file.size()) {
        // readAll returns what it got without a failure result of its own, so a short read shows
        // only in the length. The device may have no error to name, hence the fixed text.
        failure.reason = file.error() != QFileDevice::NoError
                             ? file.errorString()
                             : QStringLiteral("the printout could not be read whole");
    } else if (!isWholePdf(pdf)) {
        const QString why = olvy::writeFailureOf(made);
        // When the further write succeeds there is no system reason to give. Otherwise the
        // temporary folder is named, as the trouble lies there and not at the target the user
        // chose.
        failure.reason = why.isEmpty()
                             ? QStringLiteral("the printout was not made whole")
                             : QStringLiteral("%1 (the printout is made in the temporary folder %2 first)")
                                   .arg(why, QDir::toNativeSeparators(QDir::tempPath()));
    } else if (olvy::writeFileAtomically(target, pdf, &failure)) {
        return true;
    }
    ShowMessage(SaveFailureMessage(target, failure, kPrintoutNotSaved));
    return false;
}

namespace {

QWidget* ancestorAt(QWidget* w, int level)
{
    // Levels 1 and 2 climb that many parents and every other value climbs 3. The climb stops early
    // at a widget without a parent, so the result is not null and mapTo gets the grid itself or
    // one of its ancestors.
    const int steps = level == 1 ? 1 : level == 2 ? 2 : 3;
    QWidget* a = w;
    for (int i = 0; i < steps && a->parentWidget(); ++i)
        a = a->parentWidget();
    return a;
}

} // namespace

int CUfUi::GetGridCellLeft(CFlexGrid* grid, int, int level)
{
    if (!grid)
        return 0;
    // The current cell's corner, converted from grid coordinates to those of the chosen ancestor,
    // as needed to place a control that is a child of that ancestor over the cell.
    return grid->mapTo(ancestorAt(grid, level), grid->GetCellRect().topLeft()).x();
}

int CUfUi::GetGridCellTop(CFlexGrid* grid, int, int level)
{
    if (!grid)
        return 0;
    return grid->mapTo(ancestorAt(grid, level), grid->GetCellRect().topLeft()).y() + 1;
}

bool CUfUi::GridAppendRow(CFlexGrid* grid, int rowLimit)
{
    if (!grid)
        return false;
    const int rows = grid->GetRows();
    // The count includes row 0, so rowLimit is the number of numbered rows allowed: with a limit
    // of 10, a count of 10 (rows 0 to 9) may grow and a count of 11 may not.
    if (rows > rowLimit) {
        // Drawing is switched on even on refusal, so a caller that had turned it off gets a live
        // grid back either way.
        grid->SetRedraw(true);
        return false;
    }
    grid->SetRedraw(false);
    appendNumberedRow(grid, rows);
    grid->SetRedraw(true);
    return true;
}

// Makes room by appending a row at the end and moving the texts down one by one, so the row
// numbers in column 0 stay right without renumbering. Only cell texts move.
bool CUfUi::gridInsert(CFlexGrid* grid, int rowLimit, int row, bool select)
{
    if (!grid)
        return false;
    const int rows = grid->GetRows();
    // Row 0 cannot be pushed down, so 1 is the lowest place. row equal to the count is allowed and
    // amounts to appending.
    if (rows > rowLimit || row < 1 || row > rows) {
        grid->SetRedraw(true);
        return false;
    }
    grid->SetRedraw(false);
    appendNumberedRow(grid, rows);
    const int cols = grid->GetCols();
    // Runs from the bottom up, because each step overwrites the row below; from the top down the
    // first text would be copied into every row. With a count of 5 and row 2 it copies 4 to 5, 3
    // to 4 and 2 to 3, after which row 2 is emptied.
    for (int r = rows - 1; r >= row; --r)
        for (int c = 1; c < cols; ++c)
            grid->SetTextMatrix(r + 1, c, grid->GetTextMatrix(r, c));
    for (int c = 1; c < cols; ++c)
        grid->SetTextMatrix(row, c, QString());
    if (select)
        grid->SelectRow(row, true);
    grid->SetRedraw(true);
    return true;
}

bool CUfUi::GridInsertRowAt(CFlexGrid* grid, int rowLimit, int row)
{
    return gridInsert(grid, rowLimit, row, true);
}

bool CUfUi::GridInsertRowAtCurrent(CFlexGrid* grid, int rowLimit)
{
    // A current row of 0 or less is refused by gridInsert. Unlike GridInsertRowAt this does not
    // select the new row.
    return grid && gridInsert(grid, rowLimit, grid->GetRow(), false);
}

// Prepares the numbers for a deletion and removes nothing itself, so it must run before the
// current row is taken out. With rows 1 to 5 and row 3 current the labels become 1, 2, 3, 3, 4,
// and dropping row 3 leaves 1 to 4.
void CUfUi::GridRenumberForDelete(CFlexGrid* grid)
{
    if (!grid)
        return;
    grid->SetRedraw(false);
    const int row = grid->GetRow();
    const int rows = grid->GetRows();
    if (row != 0 && rows > 1)
        for (int i = row + 1; i < rows; ++i)
            grid->SetTextMatrix(i, 0, QString::number(i - 1));
    grid->SetRedraw(true);
}

// Tries base, base + 1 and so on, one candidate for each numbered row, and returns the first that
// the column does not hold. With base 1 and a column of 1, 3 and an empty cell, the result is 2.
// It gives -1 when the grid has no numbered rows or all candidates are taken.
int CUfUi::GridFindFreeNumber(CFlexGrid* grid, int column, int base)
{
    if (!grid || grid->GetRows() <= 1)
        return -1;
    const int rows = grid->GetRows();
    for (int k = 1; k < rows; ++k) {
        const int candidate = base + k - 1;
        bool taken = false;
        for (int r = 1; r < rows; ++r) {
            const QString text = grid->GetTextMatrix(r, column).trimmed();
            // The first empty cell ends the search, so rows below a gap do not count as taken.
            if (text.isEmpty())
                break;
            if (theUf.LeadingInt(text) == candidate) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return candidate;
    }
    return -1;
}

QChar CUfUi::DecimalSep() const
{
    return ShownDecimalSep();
}

QColor CUfUi::PageBackColor() const
{
    return QColor::fromRgb(g_crPageBack);
}

void CUfUi::CheckEditRange(QLineEdit* edit, CSubSpin* spin, int mode)
{
    if (!edit || !spin)
        return;
    const QString checked = CheckedRangeText(edit->text(), spin, mode);
    // setText moves the cursor and clears the undo history, so a list text that is already right
    // is left alone. A numeric field is written back each time.
    if (spin->IsNumeric() || checked != edit->text())
        edit->setText(checked);
}

QString CUfUi::CheckedRangeText(const QString& text, const CSubSpin* spin, int mode) const
{
    // spin must not be null here; CheckEditRange tests it before calling. A numeric spin checks
    // against its limits and step, another one against its list of strings, and only the latter
    // uses mode.
    if (spin->IsNumeric())
        return theUf.CheckFloatRangeText(text, spin->GetMin(), spin->GetMax(), spin->GetStep(), DecimalSep());
    return theUf.CheckListRangeText(text, spin->GetStrings(), mode, DecimalSep());
}

void CUfUi::CheckFloatEditRange(QLineEdit* edit, double minimum, double maximum, double step)
{
    if (edit)
        edit->setText(theUf.CheckFloatRangeText(edit->text(), minimum, maximum, step, DecimalSep()));
}

void CUfUi::ClampEditValue(QLineEdit* edit, int minimum, int maximum, int step)
{
    if (edit)
        edit->setText(theUf.ClampValueText(edit->text(), minimum, maximum, step));
}

void CUfUi::ClampEditToSpin(QLineEdit* edit, QSpinBox* spin)
{
    // Only the spin is tested here; ClampEditValue does the same for a null edit.
    if (spin)
        ClampEditValue(edit, spin->minimum(), spin->maximum(), spin->singleStep());
}

bool CUfUi::ShowPictureFile(QWidget* target, const QString& path, int x, int y)
{
    if (!target)
        return false;
    QImageReader reader(path);
    // The format is found from the file's content, so a picture with the wrong extension can still
    // be read.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Reached only after a successful read, so a bad file leaves the earlier picture standing. The
    // size is taken now and does not follow a later resize of the target.
    showPicture(target, std::move(image), QRect(x, y, target->width(), target->height()));
    return true;
}

QImage CUfUi::DibImageToQImage(const CDibImage& image)
{
    const int w = image.Width(), h = image.Height(), stride = image.Stride();
    // Only 24-bit pictures are converted. The size test keeps the row copies below inside the
    // buffer, and the widening to qsizetype keeps the product from overflowing int.
    if (!image.IsLoaded() || image.BitsPerPixel() != 24 || w <= 0 || h <= 0 ||
        image.Bits().size() < qsizetype(stride) * h)
        return QImage();
    // A 24-bit DIB stores blue, green, red, which is this format's byte order, so rows can be
    // copied without swapping channels.
    QImage out(w, h, QImage::Format_BGR888);
    if (out.isNull())
        return out;
    const char* bits = image.Bits().constData();
    // Only the pixel bytes are copied, since source and destination may pad their rows
    // differently: 5 pixels are 15 bytes in a row that may be 16 long. With h = 128, output row 0
    // comes from stored row 127.
    for (int y = 0; y < h; ++y) // the file's rows run bottom to top
        std::memcpy(out.scanLine(y), bits + qsizetype(h - 1 - y) * stride, size_t(w) * 3);
    return out;
}

bool CUfUi::DrawDibImage(QPainter* painter, const CDibImage& image, int x, int y)
{
    const QImage picture = DibImageToQImage(image);
    if (!painter || picture.isNull())
        return false;
    painter->drawImage(x, y, picture);
    return true;
}

bool CUfUi::ShowDibImage(QWidget* target, const CDibImage& image, int x, int y)
{
    QImage picture = DibImageToQImage(image);
    // Tested before the overlay is touched, so a failed call keeps the picture shown before.
    if (!target || picture.isNull())
        return false;
    // Read before the move below, since the order in which the arguments are evaluated is not
    // fixed and picture may already be empty.
    const QSize size = picture.size();
    showPicture(target, std::move(picture), QRect(QPoint(x, y), size)); // its own size: drawn unscaled
    return true;
}
