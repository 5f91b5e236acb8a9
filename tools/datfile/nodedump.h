#pragma once
// The node listing of `datfile dump`.

#include <QByteArray>
#include <QString>
#include <functional>
#include <string>

#include "core/model/recfile.h"

// No data file comes near this; the tool reads nothing larger.
constexpr qint64 kDumpMaxFileBytes = 64 * 1024 * 1024;

// The file's bytes when it is a regular file of at most kDumpMaxFileBytes; never waits on a pipe
// or a device. False with the reason otherwise.
bool readFileForDump(const QString& path, QByteArray* bytes, std::string* error);

// One line per node reachable from the root, in file order (a node, its children, then its next
// sibling), and a line for each link back to a node already listed (that chain stops there). The
// walk keeps its own stack, so a tree nested as deep as the file allows is listed like any other.
// Paths deeper than a few levels show their first and last ids and their depth.
void dumpNodes(RecFile& file, const std::function<void(const std::string& line)>& emit);
