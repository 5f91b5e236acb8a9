#include "servedfolder.h"

#include "core/loader/tftpserver.h"

#include <QDir>
#include <QFileInfo>

namespace tftpserve {

namespace {

// The folder's real path; empty when the name is no plain name of a folder.
QString folderFor(const QString& root, const QString& name)
{
    return olvy::isSafeTftpName(name) ? QDir(root).canonicalPath() : QString();
}

} // namespace

QString servedFile(const QString& root, const QString& name)
{
    const QString folder = folderFor(root, name);
    if (folder.isEmpty())
        return {};
    // A link may point anywhere: only where it ends counts.
    const QFileInfo target(QDir(folder).filePath(name));
    const QString real = target.canonicalFilePath();
    if (real.isEmpty() || !real.startsWith(folder + QLatin1Char('/')) || !QFileInfo(real).isFile())
        return {};
    return real;
}

QString uploadFile(const QString& root, const QString& name)
{
    const QString folder = folderFor(root, name);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    const QFileInfo target(path);
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return {};
    return path;
}

} // namespace tftpserve
