#pragma once
// Work the program must keep when it cannot ask where (it ends on a termination signal, or its
// display is gone): written as new files of their own, never over a file that exists.

#include <QByteArray>
#include <QString>
#include <QStringList>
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
QString writeAsideFile(const QStringList& folders, const QString& stem, const QString& suffix,
                       const QByteArray& bytes, const std::vector<AsidePart>& parts = {},
                       QStringList* refusals = nullptr);

// Why the work went aside, as its log lines say.
enum class AsideOccasion { TerminationSignal, DisplayGone };

// The log lines that say what became of the work (what: "the data read from the radio"): each
// folder that did not take it and why, then the new file it went to, or, when path is empty, that
// it is lost.
void logAsideFile(const QString& what, const QString& path, const QStringList& refusals,
                  AsideOccasion occasion = AsideOccasion::TerminationSignal);

} // namespace olvy
