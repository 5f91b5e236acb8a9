#include "gui/app/filedialogs.h"

#include <QAbstractButton>
#include <QCompleter>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QTreeView>
#include <algorithm>
#include <sys/stat.h>

namespace {

// Icons and type names from the kind of entry alone; the base class would look into the file.
// Its icons fall back to the style's where the system has no icon theme.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override
    {
        // Qt's own words for the two kinds, as its dialogs show them. The translations shipped
        // with the system may hold them under the file dialog's name rather than the provider's.
        const char* word = info.isDir() ? "Folder" : "File";
        const QString own =
            QGuiApplication::translate("QAbstractFileIconProvider", word, "All other platforms");
        return own != QLatin1String(word) ? own : QGuiApplication::translate("QFileDialog", word);
    }
};

NameOnlyIconProvider& iconProvider()
{
    static NameOnlyIconProvider provider;
    return provider;
}

// The detail view's columns as wide as what they show in the language of the interface: Qt sizes
// them for English words and an English date.
void fitDetailColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model())
        return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const QFontMetrics headerMetrics(header->font());
    const QDateTime sample(QDate(2028, 12, 28), QTime(23, 58, 58));
    // The column's widest cell: a size, the word for a folder, a date as the system writes it.
    const int cells[] = {
        0,
        metrics.horizontalAdvance(QStringLiteral("1023.99 KiB")),
        metrics.horizontalAdvance(iconProvider().type(QFileInfo(QDir::rootPath()))),
        std::max(metrics.horizontalAdvance(QLocale::system().toString(sample, QLocale::ShortFormat)),
                 metrics.horizontalAdvance(QLocale().toString(sample, QLocale::ShortFormat))),
    };
    constexpr int kPadding = 24; // the cell's margins and the header's sort indicator
    int others = 0;
    for (int column = 1; column < header->count() && column < 4; ++column) {
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        const int wanted = std::max(headerMetrics.horizontalAdvance(title), cells[column]) + kPadding;
        if (header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
        others += header->sectionSize(column);
    }
    // The name takes the room the others leave, so the date is never scrolled out of sight; the
    // dialog is made wide enough to leave the name a fair share.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    constexpr int kNameRoom = 220, kPlacesAndMargins = 200;
    dialog.resize(std::max(dialog.width(), others + kNameRoom + kPlacesAndMargins), dialog.height());
}

// Whether a print to the file at path may go ahead: a regular file (or a link to one) or a name
// not taken yet. Told from the file's kind alone, since opening a named pipe or a device may wait
// for ever; a name that cannot be reached is left to the open, which fails at once.
bool printableOutput(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return true;
    // A link to nothing would be created at its target.
    if (S_ISLNK(info.st_mode) && ::stat(name.constData(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode);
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
    fitDetailColumns(dialog);
}

void PreparePrintDialog(QPrintDialog& dialog, std::function<void(const QString& path)> refuse)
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
    // Qt checks the output file by opening it for writing, and that open waits for ever on a named
    // pipe or a device, holding the program: the file's kind is checked first, and Qt's check of
    // the form (its question before a file is replaced) runs only after it.
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    if (!buttons)
        return;
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name, refuse] {
        if (name->isEnabled() && !name->text().isEmpty()) {
            // Qt prints a relative name into the home folder, but would check it in the current one.
            if (QDir::isRelativePath(name->text()))
                name->setText(QDir::home().absoluteFilePath(name->text()));
            if (!printableOutput(name->text())) {
                if (refuse)
                    refuse(name->text());
                return;
            }
        }
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields"))
            dialog.accept();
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
