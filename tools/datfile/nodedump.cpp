/*
 * Lists the node tree of a data file held in memory, one line per node, parents before children.
 * The walk keeps its own stack of pending siblings instead of recursing, and hands each line to
 * the caller's callback. A bad link ends only the sibling list it stands in, so the rest of a
 * damaged tree is still listed.
 */
#include "nodedump.h"

#include "core/model/machinedata.h"
#include "platform/regularfile.h"

#include <QSet>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t kPathEnds = 4; // ids shown at each end of a deep path

std::string pathText(const std::vector<uint16_t>& ids)
{
    if (ids.empty())
        return "/";
    std::string path;
    // Nine ids are shown whole; ten become the first four, an ellipsis and the last four, with i
    // set to 5 below and raised to 6 by the loop.
    const bool elide = ids.size() > 2 * kPathEnds + 1;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (elide && i == kPathEnds) {
            path += "/...";
            i = ids.size() - kPathEnds - 1;
            continue;
        }
        path += '/' + std::to_string(ids[i]);
    }
    if (elide)
        path += " (depth " + std::to_string(ids.size()) + ")";
    return path;
}

std::string nodeLine(RecFile& file, uint32_t handle, const NODE_HEADER& h, const std::string& path)
{
    // A handle below the header size falls inside the first header, so it stands for the node at
    // 0.
    const uint32_t offset = handle < NODE_HEADER_SIZE ? 0 : handle;
    const int64_t available = std::max<int64_t>(0, file.bytes.size() - offset);
    // Cut to the bytes the file holds, so that a damaged length cannot take the checksum past the
    // buffer.
    const int count = int(std::min<int64_t>(NODE_HEADER_SIZE + int64_t(h.dataLength), available));
    const uint16_t recomputed = CMachineData::CalcBlockChecksum(
        reinterpret_cast<const uint8_t*>(file.bytes.constData()) + offset, count);
    char line[512];
    std::snprintf(
        line, sizeof line,
        "%-14s offset %7u id %5u flags %04x length %6u children %4u checksum %04x recomputed %04x%s",
        path.c_str(), offset, h.id, h.flags, h.dataLength, h.childCount, h.checksum, recomputed,
        h.flags & NODE_FLAG_WRITTEN ? "" : " (no data written)");
    return line;
}

} // namespace

bool readFileForDump(const QString& path, QByteArray* bytes, std::string* error)
{
    const platform::FileRead result = platform::readRegularFile(path, kDumpMaxFileBytes, bytes);
    if (result == platform::FileRead::Ok)
        return true;
    if (error)
        *error = platform::fileReadText(result);
    return false;
}

void dumpNodes(RecFile& file, const std::function<void(const std::string& line)>& emit)
{
    NODE_HEADER root;
    if (!RecFileReadHeader(&file, ROOT_NODE_HANDLE, root))
        return;
    emit(nodeLine(file, ROOT_NODE_HANDLE, root, "/"));

    QSet<uint32_t> seen{ROOT_NODE_HANDLE};
    std::vector<uint16_t> ids;     // the path of the node being listed
    std::vector<uint32_t> pending; // per level: the next node to list there, 0 when done
    pending.push_back(RecFileFirstChild(&file, ROOT_NODE_HANDLE, NODE_FILTER_ANY));
    while (!pending.empty()) {
        const uint32_t node = pending.back();
        if (node == 0) {
            pending.pop_back();
            continue;
        }
        // Drops the ids of finished siblings and their descendants, leaving the parent's path.
        ids.resize(pending.size() - 1);
        if (seen.contains(node)) {
            emit(pathText(ids) + ": link back to offset " + std::to_string(node) + ", stopping");
            pending.back() = 0;
            continue;
        }
        seen.insert(node);
        NODE_HEADER h;
        if (!RecFileReadHeader(&file, node, h)) {
            emit(pathText(ids) + ": a link points past the end of the file (offset " + std::to_string(node) +
                 "), stopping");
            pending.back() = 0;
            continue;
        }
        // Stored before the child level is pushed, so the walk resumes here after the children: if
        // /1 holds 7 and /2 follows, the lines run /1, /1/7, /2.
        pending.back() = RecFileNextSibling(&file, node, NODE_FILTER_ANY);
        ids.push_back(h.id);
        emit(nodeLine(file, node, h, pathText(ids)));
        pending.push_back(RecFileFirstChild(&file, node, NODE_FILTER_ANY));
    }
}
