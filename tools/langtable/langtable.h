#pragma once
// Builds the shipped language files from the two UTF-8 text tables in res/, so that texts are
// added in one place. Output is deterministic: UTF-16LE with a byte-order mark, CR LF line ends.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace langtable {

// Relative path under res/ -> file bytes. error (optional) names the first bad table line;
// the result is then empty.
QMap<QString, QByteArray> generate(const QByteArray& numberedTsv, const QByteArray& namedTsv,
                                   QString* error = nullptr);

} // namespace langtable
