#include "gui/app/filedialogs.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrintDialog>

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

void PreparePrintDialog(QPrintDialog& dialog)
{
    for (QFileSystemModel* model : dialog.findChildren<QFileSystemModel*>())
        model->setIconProvider(&iconProvider());
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (auto* model = qobject_cast<QFileSystemModel*>(completer->model()))
            model->setIconProvider(&iconProvider());
    // Qt's print dialog names these two in its form.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* browse = dialog.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    if (!name || !browse)
        return;
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, name] {
        const QString path = GetSaveFileName(&dialog, QString(), QStringLiteral("PDF (*.pdf)"),
                                             QFileInfo(name->text()).path(), QStringLiteral("pdf"));
        if (!path.isEmpty())
            name->setText(path);
    });
}

QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter, const QString& dir)
{
    QFileDialog dialog(parent, title, dir, filter);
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
