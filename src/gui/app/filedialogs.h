#pragma once
// The program's file dialogs. They list folders by name and kind only and never read a file's
// contents: telling a file's type from its bytes, while listing or completing a typed name,
// would hang on a file that never ends or never answers (a kernel file under /proc, a pipe).

#include <QString>
#include <functional>

class QFileDialog;
class QPrintDialog;
class QWidget;

// An open dialog for an existing file; empty when cancelled. filter as QFileDialog takes it.
QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                        const QString& dir = QString());
// A save dialog that asks before replacing a file; defaultSuffix is added to a name without one.
QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                        const QString& dir = QString(), const QString& defaultSuffix = QString());
QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& dir);
// The set-up every dialog of the program gets, for callers that build their own QFileDialog.
void PrepareFileDialog(QFileDialog& dialog);
// The same for the print dialog's output file: its name completion lists by name and kind only,
// and its browse button opens the program's own save dialog. An output file that is neither a
// regular file nor a new name (a named pipe, a device, a folder, a link to nothing) is handed to
// refuse, without being opened, and the dialog stays open; a relative name is shown as the path
// in the home folder that the printout goes to.
void PreparePrintDialog(QPrintDialog& dialog, std::function<void(const QString& path)> refuse);
