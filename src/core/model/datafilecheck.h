#pragma once
// Whether a file can be a data file, told before it is loaded: File > Open and the datfile tool
// refuse a file for the same reasons, and say which.

#include <QString>

// No data file of any model comes near this; a larger file is not one of ours.
inline constexpr qint64 DATA_FILE_LIMIT = 64 * 1024 * 1024;

enum class DataFileCheck {
    Ok,
    CannotOpen,   // missing, not readable, or a read error
    NotRegular,   // a folder, a pipe or a device
    Empty,        // no bytes at all
    TooLarge,     // more than DATA_FILE_LIMIT
    NotDataFile,  // no identity block where a data file has it, or a damaged node tree
    UnknownModel, // the identity block names a model without a data-file code
    // The identity block names a model with a data-file code but no settings layout: loaded, it
    // would leave a model that nothing can be saved as.
    UnreadableModel,
    // A clone template (its marker where the model name is), saved under any name: it is loaded
    // through the template command, onto the open model.
    CloneTemplate,
    // Being written over in place by a save of the program, longer than a reader waits.
    BeingSaved,
};

// The check of the file at path; model receives the model name its identity block holds, if any.
DataFileCheck CheckDataFile(const QString& path, QString* model = nullptr);
// The same check of a file's bytes.
DataFileCheck CheckDataBytes(const QByteArray& bytes, QString* model = nullptr);
// The language text that tells the user what is wrong (%1 the model, where it names one); 0 for Ok.
int DataFileCheckText(DataFileCheck check);
// The same in English words after the file's name, for the command line and the log.
QString DataFileCheckReason(DataFileCheck check, const QString& model = QString());
