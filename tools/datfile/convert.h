#pragma once
// `datfile convert`: between a data file (.dat), a clone template (.tat) and a JSON data file
// (.json), chosen by the extensions, through the program's own loaders and savers. `datfile
// export` and `datfile import`: a data file's table exchange file, through the program's own
// writer and import.

#include "core/base/atomicfile.h"

#include <QString>
#include <string>

#include "core/model/modelstate.h"

struct ConvertOptions {
    // A template or JSON file carries part of an image: it is pasted over this data file, or else
    // over the defaults of model and subType.
    QString base;
    QString model;
    int subType = -1;
    bool airProtocol = false; // the start directory's AirProtocol marker
    // Where a loaded file's DDA templates are re-created (the tool passes its current folder);
    // empty: the program's start directory.
    QString ddaFolder = {};
};

// Says on stderr where a save of the file at path was cut short while it wrote it over, with the
// copy of what it held: every command that reads a data file says it first. True when it said so.
bool sayKeptCopy(const QString& path);

// The state of a model and sub-type given on the command line, band 1, as the program's start rule
// takes it (ModelState::TakeSignalSet), saying on stderr where it takes another sub-type.
ModelState ChosenModelState(const QString& model, uint8_t subType);

// False with the reason when a file cannot be read, is not what its extension says, or the output
// cannot be written. notice (when given) receives which network settings the document beside a
// data file lacked, now with their defaults.
bool convertFile(const QString& in, const QString& out, const ConvertOptions& options, std::string* error,
                 std::string* notice = nullptr);

// The table exchange file of the data file at data, written to out.
bool exportExchangeFile(const QString& data, const QString& out, std::string* error);
// The data file at data with the table exchange file imported, saved to out; nothing is written
// when the import refuses the file (the reason, with the line and column where it went wrong, in
// error). notice receives what the import left out, and the network settings the data file's
// document lacked, if anything.
bool importExchangeFile(const QString& data, const QString& exchange, const QString& out, std::string* error,
                        std::string* notice = nullptr);

// Why a save of path failed ("cannot write PATH: why", or the program's words for a file a cut save
// left a copy of), and how to go on where it was refused as its copy would be unseen.
QString saveFailureText(const QString& path, const olvy::SaveError& reason);
