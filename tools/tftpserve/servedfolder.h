#pragma once
// Which file of the served folder a requested name stands for.

#include <QString>

namespace tftpserve {

// The path of the regular file `name` in `root`, or empty: the name must be plain, and the file,
// its symbolic links resolved, must lie inside the folder.
QString servedFile(const QString& root, const QString& name);
// Where an upload of `name` is stored in `root`, or empty: the name must be plain and name no
// symbolic link (a save would write through it) and nothing but a regular file.
QString uploadFile(const QString& root, const QString& name);

} // namespace tftpserve
