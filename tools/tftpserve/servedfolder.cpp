#include "servedfolder.h"

#include "core/loader/tftpserver.h"

#include <QDir>
#include <QFileInfo>

namespace tftpserve {

QString servedFile(const QString& root, const QString& name)
{
    if (!olvy::isSafeTftpName(name))
        return {};
    const QString folder = QDir(root).canonicalPath();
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
    if (!olvy::isSafeTftpName(name))
        return {};
    const QString folder = QDir(root).canonicalPath();
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    const QFileInfo target(path);
    if (target.isSymLink() || (target.exists() && !target.isFile()))
        return {};
    return path;
}

} // namespace tftpserve
