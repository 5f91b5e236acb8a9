#pragma once
// Work the program must keep when it cannot ask where (it ends on a termination signal, or its
// display is gone): written as new files of their own, never over a file that exists.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace olvy {

// A file that goes with the main one, named after it with nameSuffix added (".json").
struct AsidePart {
    QString nameSuffix;
    QByteArray bytes;
};

// Where work is kept, in the order tried: the start folder, the folder of the file the user had
// (userFile, when there is one), then the home folder; each once.
QStringList asideFolders(const QString& startFolder, const QString& userFile = QString());

// Writes bytes as a new file in the first of folders that takes it, named
// STEM-unsaved-YYYYMMDD-HHMMSS.SUFFIX (STEM cut to what the folder's names can hold; "-2", "-3" …
// before the suffix while a name is taken), and each part beside it. A name holds its whole file
// or nothing, also when the program is killed or the disk stalls while it is written. The path of
// the main file; empty, with nothing left written, when no folder takes the files. refusals
// receives "FOLDER: reason" for each folder that did not take them.
// The files one writeAsideFile wrote, as they were written (taken from the files themselves, not
// from their names): a later file of the same work replaces them, and a file put under one of
// their names since is not theirs.
struct KeptAsideFiles {
    struct File {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    std::vector<File> files;
};

// written receives the files written; named runs with the main file's path as soon as the last of
// them has its name (the work is kept from then on, whatever the file system does after).
QString writeAsideFile(const QStringList& folders, const QString& stem, const QString& suffix,
                       const QByteArray& bytes, const std::vector<AsidePart>& parts = {},
                       QStringList* refusals = nullptr, KeptAsideFiles* written = nullptr,
                       const std::function<void(const QString& path)>& named = {});

// What removing the files of an earlier aside did with each of them.
struct AsideRemoval {
    QStringList removed;
    QStringList replaced; // another file holds the name now: left as it is
    QStringList failed;   // still there: "PATH: reason"
};
// Removes those of the files that are still the ones written.
AsideRemoval removeKeptAsideFiles(const KeptAsideFiles& kept);

// For tests: a file system without unnamed files (O_TMPFILE) or without a rename that keeps an
// existing name, as some file systems are; and a step run as a written file is about to take its
// name (another writer taking it first). A default-made value is the real file system.
struct AsideFileSystemForTests {
    bool noUnnamedFiles = false;
    bool noRenameWithoutReplace = false;
    std::function<void(const QString& path)> beforeNaming;
    // Run as a written file has just taken its name.
    std::function<void(const QString& path)> afterNaming;
};
void setAsideFileSystemForTests(const AsideFileSystemForTests& fileSystem);

// Why the work went aside, as its log lines say.
enum class AsideOccasion { TerminationSignal, DisplayGone };

// The log lines that say what became of the work (what: "the data read from the radio"): each
// folder that did not take it and why, then the new file it went to, or, when path is empty, that
// it is lost.
void logAsideFile(const QString& what, const QString& path, const QStringList& refusals,
                  AsideOccasion occasion = AsideOccasion::TerminationSignal);

} // namespace olvy
