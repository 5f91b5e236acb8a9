#pragma once
// `datfile convert`: between a data file (.dat), a clone template (.tat) and a JSON data file
// (.json), chosen by the extensions, through the program's own loaders and savers.

#include <QString>
#include <string>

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

// False with the reason when a file cannot be read, is not what its extension says, or the output
// cannot be written.
bool convertFile(const QString& in, const QString& out, const ConvertOptions& options, std::string* error);
