#pragma once
// Work the program must keep when it cannot ask where (it ends on a termination signal): written
// as new files of their own, never over a file that exists.

#include <QByteArray>
#include <QString>
#include <vector>

namespace olvy {

// A file that goes with the main one, named after it with nameSuffix added (".json").
struct AsidePart {
    QString nameSuffix;
    QByteArray bytes;
};

// Writes bytes through the checked writer as a new file in folder, named
// STEM-unsaved-YYYYMMDD-HHMMSS.SUFFIX ("-2", "-3" … before the suffix while a name is taken), and
// each part beside it. The path of the main file; empty, with nothing left written and the reason
// in error, when the files cannot be written.
QString writeAsideFile(const QString& folder, const QString& stem, const QString& suffix,
                       const QByteArray& bytes, const std::vector<AsidePart>& parts = {},
                       QString* error = nullptr);

// The log line that says what became of the work (what: "the data read from the radio"): the new
// file it went to, or, when path is empty, that it is lost and why.
void logAsideFile(const QString& what, const QString& path, const QString& folder, const QString& error);

} // namespace olvy
