#pragma once
// The steps a save is made of that the writer (atomicfile.cpp) and the copy a save in place keeps
// (keptcopy.cpp) share.

#include "core/base/atomicfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace olvy {

namespace savesteps {

// The letters and digits that end a temporary file's name: random ones, then their mark.
constexpr int kTemplateXs = 6;

QString errnoText(int err);
// The faults tests set, as they stand now.
SaveFaults currentFaults();
// Removes the temporaries of a target (prefix: temporaryFilePrefix) in dir that no running save holds.
void removeStaleTemporaries(const QByteArray& dir, const QByteArray& prefix);
// A locked temporary file for the target; -1 with errno set when none can be made.
int createTemporary(const QByteArray& dir, const QByteArray& prefix, const SaveFaults& faults,
                    QByteArray* tempPath);
// A list of names or a value of one extended attribute, of the file at path (fd < 0) or of fd.
bool readAttribute(const QByteArray& path, int fd, const char* name, QByteArray* out);
// Gives the file of fd the extended attributes of the file at from; the names of those it cannot
// be given, with the reason.
QStringList copyAttributes(const QByteArray& from, int to, const SaveFaults& faults);
// Flushes the file of fd (or a folder) to disk, as a flush of that kind: -1 with errno set when it fails.
int flushToDisk(SaveFaults::Sync what, int fd);
// The SHA-256 of the file of fd, read from its start, as hex, and its size.
bool hashOf(int fd, QByteArray* hex, qint64* size);
// Where a save of path writes: path, or for a symbolic link the file it leads to, existing or
// not (the link stays). Empty, with errno set, for links in a loop.
QByteArray linkTarget(const QByteArray& path);
// The bytes of path made absolute, a relative one from the working folder as the system names it:
// a folder named in bytes that are no UTF-8 (GBK) has no name Qt can give.
QByteArray absolutePath(const QString& path);

} // namespace savesteps
} // namespace olvy
