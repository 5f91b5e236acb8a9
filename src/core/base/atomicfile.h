#pragma once
// Writing a whole file safely: a temporary file in the same folder, every byte checked,
// flushed to disk, then renamed over the old file. A failure at any step leaves the old file.
//
// The temporary file of target NAME is ".NAME.tmp-XXXXXX" (X: random letters and digits). A save
// holds a lock on its temporary file while it runs, so a save removes the temporaries of the
// same target that no running save holds: those a killed save left behind.
// When no temporary file can be made in the folder (a read-only folder holding a writable file),
// an existing regular file is written in place instead, and that is logged.

#include <QByteArray>
#include <QString>

namespace olvy {

// false on any failure; error (when given) receives the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// As writeFileAtomically, but a symbolic link at path is replaced by the file, never followed
// (nor written through in place): for a name a peer chose.
bool replaceFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The prefix of the temporary files of a target's name: ".NAME.tmp-".
QString temporaryFilePrefix(const QString& fileName);
// False when the folder cannot hold the temporary file's name of path (too long a name).
bool temporaryNameFits(const QString& path);

// Writes all of bytes to fd, again after an interrupted call; false (with the cause in error)
// when the descriptor takes no more.
bool writeAll(int fd, const QByteArray& bytes, QString* error = nullptr);

} // namespace olvy
