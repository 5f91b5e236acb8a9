#pragma once
// Whole files read and written at once. Writers go through a temporary file in the same folder
// (atomicfile.h), so a failed write keeps the old file. Readers read regular files only and
// never write past the caller's capacity.

#include <QByteArray>
#include <QString>

class QFile;

namespace olvy {

// Opens the file's path for reading when it is a regular file; a folder, a device or a pipe is
// "cannot be opened", and opening never waits for a pipe's writer.
bool openRegularFile(QFile& file);

// FF FE and the text as UTF-16LE, no terminator. false when the file cannot be written.
bool writeUnicodeTextFile(const QString& path, const QString& text);
// size, or -1 when the file cannot be written.
int writeBinaryFile(const QString& path, const void* data, int size);
// Bytes placed in the buffer (at most capacity), or -1 when the file cannot be opened.
int readBinaryFile(const QString& path, void* buffer, int capacity);
// The whole file (at most maxBytes) of a settings file that reads as empty when it cannot be read:
// false with bytes empty. A missing file is expected; any other failure is logged under what.
bool readSettingsFile(const QString& path, qint64 maxBytes, const char* what, QByteArray* bytes);
// The file size, or -1 (hex then empty). Hex is upper case, two digits per byte.
int readFileAsHexText(const QString& path, QString& hex);

// Why a writer that does not report its own failed writes (a library's) left path short: the
// error a further write to it meets ("No space left on device", "File too large"), or empty when
// that write goes through. For a file of the caller's own making only: what the probe adds is cut
// off again, and a file it had to make to ask is removed.
QString writeFailureOf(const QString& path);

// True when the path ('\' or '/' separated) names a readable regular file. Names are matched
// without regard to case: below startDir element by element, elsewhere the last element in its
// folder. A folder, a pipe or a device of that name does not count, and testing never waits.
bool regularFileExistsNoCase(const QString& path, const QString& startDir);

} // namespace olvy
