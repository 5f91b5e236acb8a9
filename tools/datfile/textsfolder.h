#pragma once
// Where the tool finds the language files that give its messages and new records' names words.

#include <QString>

// dir when it holds the language files, else the shipped ones of the source tree the tool was
// built from, which the CMakeCache.txt of the nearest build tree above the tool names; empty when
// neither has them.
QString textsFolder(const QString& dir);
