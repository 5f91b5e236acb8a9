#pragma once
// The loader's image files: versioned names, which files of a folder fill which row (the newest
// of each kind), which extensions a row accepts, and the command lines of the boot-loader flash
// tool.

#include "core/loader/installsequence.h"

#include <QString>
#include <QStringList>
#include <array>

namespace olvy {

// Version of a versioned image name of kind 0 to 7, or -1.
int parseImageVersion(int kind, const QString& name);
// The folder scan's extension rule for kind 0 to 8.
bool checkImageExtension(int kind, const QString& name);
// The file picker's rule: rows 2 and 5 check the extension of the file's own name.
bool pickerAcceptsFile(int row, const QString& fileName);
// Name prefix of the files of a kind in a folder scan.
QString imagePrefix(int kind);

// The newest file of each kind in a folder (rows 0 to 8), empty where none; row 9 stays empty.
std::array<QString, kImageCount> scanImageFolder(const QString& folder);

// The flash tool for a U-Boot file: true for the small-flash tool (u-boot_R<n> with n odd and at
// most 4), false for the tool of the larger flashes.
bool useSmallFlashTool(const QString& ubootName);
// Arguments of the flash tool for the checked rows; empty when neither is checked.
QStringList flashToolArguments(const QString& ublPath, bool ubl, const QString& ubootPath, bool uboot,
                               const QString& port);
QStringList eraseToolArguments(const QString& port);

} // namespace olvy
