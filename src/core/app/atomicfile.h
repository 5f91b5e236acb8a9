#pragma once
// Writing a whole file safely: a temporary file in the same folder, every byte checked,
// flushed to disk, then renamed over the old file. A failure at any step leaves the old file.

#include <QByteArray>
#include <QString>

namespace olvy {

// false on any failure; error (when given) receives the reason.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace olvy
