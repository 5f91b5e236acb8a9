#pragma once
// The repeater configuration as a CSV file: model and band, serial number, work mode and hang
// times, eight network settings and the main fields of every channel. UTF-16LE with a byte-order
// mark, CR LF line ends, every value followed by a comma, no quoting.

#include <QByteArray>
#include <QString>

enum class RepeaterCsvStatus {
    Imported,
    Unreadable, // the file could not be opened
    OtherModel, // the model line names another model
    BadContent, // a block or a channel row is missing or malformed
};

// The file's bytes for the current document.
QByteArray RepeaterCsvBytes();
// Checks the whole text first; only a text found sound changes the document (then its defaults
// are filled). Anything else leaves the document as it was.
RepeaterCsvStatus ImportRepeaterCsvBytes(const QByteArray& bytes);

// Written beside the target and renamed over it; false when that failed.
bool ExportRepeaterCsv(const QString& path);
RepeaterCsvStatus ImportRepeaterCsv(const QString& path);
// The language text number that reports a failed import; 0 for success.
int RepeaterCsvStatusText(RepeaterCsvStatus status);
