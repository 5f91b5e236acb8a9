#pragma once
// The lines that say what became of the user's work as the program ends go to the program's log
// (standard error) and are added to a log file, which a closed terminal leaves readable.

#include <QString>
#include <functional>

namespace olvy {

// Where the lines are added, asked at each line (an empty name: nowhere).
void setEndingLogFile(std::function<QString()> file);
// The line to the program's log, and added to the log file.
void logEndingLine(const QString& line);

} // namespace olvy
