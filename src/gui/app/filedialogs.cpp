#include "gui/app/filedialogs.h"

#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// Icons and type names from the kind of entry alone; the base class would look into the file.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        // Qt's own words for the two kinds, as its dialogs show them.
        return QGuiApplication::translate("QAbstractFileIconProvider", info.isDir() ? "Folder" : "File");
    }
};

NameOnlyIconProvider& iconProvider()
{
    static NameOnlyIconProvider provider;
    return provider;
}

QString run(QFileDialog& dialog)
{
    PrepareFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

void PrepareFileDialog(QFileDialog& dialog)
{
    // The platform's own dialog would list with its own rules; this one follows ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&iconProvider());
}

QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& dir,
                        const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    return run(dialog);
}

QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& dir)
{
    QFileDialog dialog(parent, title, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}
