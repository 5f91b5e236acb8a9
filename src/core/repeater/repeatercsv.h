#pragma once
// The repeater configuration as a CSV file: model and band, serial number, work mode and hang
// times, eight network settings and the main fields of every channel. UTF-16LE with a byte-order
// mark, CR LF line ends, every value followed by a comma, no quoting.

#include "core/base/tabletext.h"

#include <QByteArray>
#include <QString>

namespace olvy {
struct SaveError;
}

enum class RepeaterCsvStatus {
    Imported,
    Unreadable,  // the file could not be opened
    AskReading,  // 8-bit text that reads both as GBK and as UTF-8: which is meant (read says)
    NotText,     // neither UTF-16 with its mark nor UTF-8 or GBK text (read names the line)
    OtherModel,  // the model line names another model
    BadContent,  // a block or a channel row is missing or malformed
    BadValue,    // a number its field cannot hold (the line is named)
    OtherBand,   // the model line's band number does not name its limits
    OutsideBand, // a channel's frequency lies outside the band (the line is named)
    Repeated,    // a block, or a channel's name, given twice (the line of each is named)
};

// What a Repeated import gave twice; the line given is the later one.
struct RepeaterCsvRepeat {
    QString given; // the block's keyword (COMMON_BEGIN …), or the channel's name
    bool channel = false;
    int firstLine = 0;   // the line that gave it first; 0 when a channel the import keeps has it
    int keptChannel = 0; // that channel's place in the channel list, from 1
};

// The file's bytes for the current document.
QByteArray RepeaterCsvBytes();
// Checks the whole text first; only a text found sound changes the document (then its defaults
// are filled, and a band of the file becomes the program's model state whole). Anything else
// leaves the document as it was; badLine (from 1) names the line of a refused value or repeat.
// The bytes are read as every text table is (DecodeTableText): what Export writes, or the same
// saved as UTF-8 or GBK; a tie of 8-bit text is asked (AskReading) or taken as tie says.
RepeaterCsvStatus ImportRepeaterCsvBytes(const QByteArray& bytes, int* badLine = nullptr,
                                         RepeaterCsvRepeat* repeat = nullptr,
                                         EightBitTie tie = EightBitTie::Gbk, TableTextRead* read = nullptr);

// Written beside the target and renamed over it; false when that failed, the reason in error
// when given.
bool ExportRepeaterCsv(const QString& path, olvy::SaveError* error = nullptr);
RepeaterCsvStatus ImportRepeaterCsv(const QString& path, int* badLine = nullptr,
                                    RepeaterCsvRepeat* repeat = nullptr, EightBitTie tie = EightBitTie::Gbk,
                                    TableTextRead* read = nullptr);
// The language text number that reports a failed import; 0 for success.
int RepeaterCsvStatusText(RepeaterCsvStatus status);
// That text, naming the line where it has a place for it, and what was given twice.
QString RepeaterCsvStatusMessage(RepeaterCsvStatus status, int line, const RepeaterCsvRepeat& repeat = {});
