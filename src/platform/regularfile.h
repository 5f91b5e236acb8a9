#pragma once
// Reading files that must be regular files. A named pipe, a device or a folder where a file is
// expected is refused, and opening never blocks: a pipe without a writer or a terminal cannot hang
// the caller. The size is checked before anything is allocated.

#include <QByteArray>
#include <QString>

namespace platform {

enum class FileRead {
    Ok,
    CannotOpen, // missing or not readable
    NotRegular, // a folder, a pipe, a device or a socket
    TooLarge,   // more than the caller's limit
    Failed,     // a read error, or no memory for the contents
};

// A read-only descriptor of the path when it is a regular file, else -1. Never blocks.
int openRegularFile(const QString& path);
// True when the path is a regular file that can be opened for reading.
bool isReadableRegularFile(const QString& path);
// The whole file when it holds at most maxBytes.
FileRead readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes);
// At most the first maxBytes of the file, whatever its size.
FileRead readRegularFileHead(const QString& path, qint64 maxBytes, QByteArray* bytes);
// The outcome in words, for diagnostics.
const char* fileReadText(FileRead result);

} // namespace platform
