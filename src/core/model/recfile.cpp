#include "core/model/recfile.h"
#include "core/model/bytefield.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Byte offsets of the link fields inside a header.
constexpr int kNextSiblingField = offsetof(NODE_HEADER, nextSibling);
constexpr int kFirstChildField = offsetof(NODE_HEADER, firstChild);

uint32_t nodeOffset(uint32_t handle)
{
    return handle < NODE_HEADER_SIZE ? 0 : handle;
}
uint32_t handleOf(uint32_t offset)
{
    return offset < NODE_HEADER_SIZE ? ROOT_NODE_HANDLE : offset;
}

// Headers are read where they lie, leaving the position as a read of them would: loads and saves
// go through every header several times.
bool readHeaderAt(RecFile* file, uint32_t offset, NODE_HEADER& header)
{
    if (!file || int64_t(offset) + NODE_HEADER_SIZE > file->bytes.size())
        return false;
    header = NODE_HEADER::FromBytes(reinterpret_cast<const uint8_t*>(file->bytes.constData()) + offset);
    file->pos = int64_t(offset) + NODE_HEADER_SIZE;
    return true;
}

// A corrupt file can link its nodes into a cycle; no walk may visit more headers than the file holds.
int64_t walkLimit(const RecFile* file)
{
    return file->bytes.size() / NODE_HEADER_SIZE + 1;
}

uint32_t firstPassing(RecFile* file, uint32_t link, int filter)
{
    NODE_HEADER header;
    return RecFileWalk{file, link, walkLimit(file)}.Next(filter, header);
}

} // namespace

int RecFileInit(RecFile*)
{
    return 0;
}

int64_t RecFileRead(RecFile* file, void* buffer, int64_t count)
{
    if (!file || !buffer || count <= 0 || file->pos >= file->bytes.size())
        return 0;
    const int64_t n = std::min<int64_t>(count, file->bytes.size() - file->pos);
    std::memcpy(buffer, file->bytes.constData() + file->pos, size_t(n));
    file->pos += n;
    return n;
}

int64_t RecFileWrite(RecFile* file, const void* buffer, int64_t count)
{
    if (!file || !buffer || count <= 0)
        return 0;
    const int64_t end = file->pos + count;
    if (end > INT32_MAX)
        return 0;
    if (end > file->bytes.size())
        file->bytes.resize(qsizetype(end), '\0'); // a gap behind the old end reads as zeros, as in stdio
    std::memcpy(file->bytes.data() + file->pos, buffer, size_t(count));
    file->pos = end;
    return count;
}

int RecFileSeek(RecFile* file, int64_t offset, int origin)
{
    if (!file)
        return -1;
    int64_t base = 0;
    if (origin == RECFILE_SEEK_CUR)
        base = file->pos;
    else if (origin == RECFILE_SEEK_END)
        base = file->bytes.size();
    else if (origin != RECFILE_SEEK_SET)
        return -1;
    if (base + offset < 0)
        return -1;
    file->pos = base + offset;
    return 0;
}

int RecFileClose(RecFile* file)
{
    if (!file)
        return -1;
    file->pos = 0;
    return 0;
}

bool RecFileReadHeader(RecFile* file, uint32_t node, NODE_HEADER& header)
{
    return file && readHeaderAt(file, nodeOffset(node), header);
}

uint32_t RecFileWalk::Next(int filter, NODE_HEADER& header)
{
    while (link != 0) {
        const uint32_t at = link;
        if (--budget < 0 || !readHeaderAt(file, at, header)) {
            link = 0;
            return 0;
        }
        link = header.nextSibling;
        if (filter == NODE_FILTER_ANY || filter == (header.flags & NODE_FLAG_WRITTEN))
            return handleOf(at);
    }
    return 0;
}

RecFileWalk RecFileChildren(RecFile* file, uint32_t node)
{
    NODE_HEADER header;
    if (!RecFileReadHeader(file, node, header))
        return {file, 0, 0};
    return {file, header.firstChild, walkLimit(file)};
}

bool RecFileAllChildrenFound(RecFile* file, uint32_t node, int& found, int& announced)
{
    found = announced = 0;
    NODE_HEADER header;
    if (!RecFileReadHeader(file, node, header))
        return false;
    announced = header.childCount;
    RecFileWalk children{file, header.firstChild, walkLimit(file)};
    for (NODE_HEADER child; children.Next(NODE_FILTER_ANY, child);)
        ++found;
    return found >= announced;
}

const uint8_t* RecFileDataAt(const RecFile* file, uint32_t node, const NODE_HEADER& header, int length)
{
    const int64_t data = int64_t(nodeOffset(node)) + NODE_HEADER_SIZE;
    if (!file || length < 0 || header.dataLength < uint32_t(length) || data + length > file->bytes.size())
        return nullptr;
    return reinterpret_cast<const uint8_t*>(file->bytes.constData()) + data;
}

const uint8_t* RecFileRecordData(RecFile* file, uint32_t node, const NODE_HEADER& header, int length,
                                 int minLength, std::vector<uint8_t>& pad)
{
    if (const uint8_t* data = RecFileDataAt(file, node, header, length))
        return data;
    pad.assign(size_t(std::max(length, 0)), 0xFF);
    return RecFileReadData(file, node, pad.data(), length) < minLength ? nullptr : pad.data();
}

uint32_t RecFileFindNode(RecFile* file, const char* path)
{
    if (!file || !path || path[0] != '/')
        return 0;
    NODE_HEADER current;
    uint32_t currentOffset = 0;
    if (!readHeaderAt(file, 0, current))
        return 0;
    if (std::strcmp(path, "/") == 0)
        return ROOT_NODE_HANDLE;
    const auto missed = [file, path]() -> uint32_t {
        if (file->lookups)
            file->lookups->missed.append(QByteArray(path));
        return 0;
    };

    int64_t budget = walkLimit(file);
    for (const char* p = path; *p; ++p) {
        if (*p != '/')
            continue;
        if (current.firstChild == 0)
            return missed();
        const uint16_t wanted = uint16_t(std::strtol(p + 1, nullptr, 10));
        if (wanted == 0)
            return 0;
        uint32_t link = current.firstChild;
        for (;;) {
            if (link == 0 || --budget < 0 || !readHeaderAt(file, link, current))
                return missed();
            if (current.id == wanted)
                break;
            link = current.nextSibling;
        }
        currentOffset = link;
        if (file->lookups)
            file->lookups->reached.push_back(link);
    }
    return handleOf(currentOffset);
}

uint16_t RecFilePathId(const char* path)
{
    const char* last = std::strrchr(path, '/');
    return uint16_t(std::strtol(last ? last + 1 : path, nullptr, 10));
}

uint32_t RecFileFirstChild(RecFile* file, uint32_t node, int filter)
{
    NODE_HEADER header;
    if (!RecFileReadHeader(file, node, header))
        return 0;
    return firstPassing(file, header.firstChild, filter);
}

uint32_t RecFileNextSibling(RecFile* file, uint32_t node, int filter)
{
    NODE_HEADER header;
    if (!RecFileReadHeader(file, node, header))
        return 0;
    return firstPassing(file, header.nextSibling, filter);
}

int64_t RecFileDataLength(RecFile* file, uint32_t node)
{
    NODE_HEADER header;
    if (!node || !RecFileReadHeader(file, node, header))
        return -1;
    return header.dataLength;
}

int RecFileReadData(RecFile* file, uint32_t node, void* buffer, int length)
{
    NODE_HEADER header;
    if (!node || !buffer || !RecFileReadHeader(file, node, header))
        return -1;
    if (length <= 0)
        return 0;
    const int64_t want = std::min<int64_t>(length, header.dataLength);
    if (RecFileSeek(file, int64_t(nodeOffset(node)) + NODE_HEADER_SIZE, RECFILE_SEEK_SET) != 0)
        return -1;
    return int(RecFileRead(file, buffer, want));
}

int RecFileDeleteNode(RecFile* file, uint32_t offset)
{
    NODE_HEADER header;
    if (!file || !readHeaderAt(file, offset, header))
        return -1;
    header.flags &= uint16_t(~NODE_FLAG_WRITTEN);
    const int64_t padded = (int64_t(header.dataLength) + 3) / 4 * 4;
    // Only a node's own data area is cleared; a corrupt length reaching past the end is refused.
    if (int64_t(offset) + NODE_HEADER_SIZE + padded > file->bytes.size())
        return -1;
    auto* raw = reinterpret_cast<uint8_t*>(file->bytes.data()) + offset;
    header.ToBytes(raw);
    std::memset(raw + NODE_HEADER_SIZE, 0, size_t(padded));
    file->pos = int64_t(offset) + NODE_HEADER_SIZE + padded;
    return 0;
}

uint32_t RecFileAppendNode(RecFile* file, uint32_t reference, int mode, uint16_t id, uint16_t length,
                           uint16_t childCount)
{
    uint8_t* data = nullptr;
    const uint32_t node = RecFileAppendNodeData(file, reference, mode, id, length, childCount, data);
    if (node)
        std::memset(data, 0, length);
    return node;
}

uint32_t RecFileAppendNodeData(RecFile* file, uint32_t reference, int mode, uint16_t id, uint16_t length,
                               uint16_t childCount, uint8_t*& data)
{
    if (!file)
        return 0;
    const int64_t size = file->bytes.size();
    if (size > INT32_MAX)
        return 0;
    const uint32_t newOffset = uint32_t(size);

    if (reference == 0) {
        if (size != 0)
            return 0;
    } else {
        if (mode != NODE_LINK_SIBLING && mode != NODE_LINK_CHILD)
            return 0;
        // Only the link fields are read and the one that changes is written: an append touches
        // one earlier header, and a save appends every node of the file.
        const auto linkAt = [file](uint32_t offset, int field, uint32_t& value) {
            if (int64_t(offset) + NODE_HEADER_SIZE > file->bytes.size())
                return false;
            value = get32(reinterpret_cast<const uint8_t*>(file->bytes.constData()) + offset + field);
            return true;
        };
        const uint32_t refOffset = nodeOffset(reference);
        uint32_t lastOffset = file->appendLastChild;
        uint32_t link = 0;
        int field = kNextSiblingField;
        if (mode == NODE_LINK_CHILD && file->appendParent == refOffset && lastOffset != 0 &&
            linkAt(lastOffset, kNextSiblingField, link)) {
            // The next record of a table: the walk starts at the child appended last, and the
            // parent's header, far behind in the file, is not read again.
        } else {
            lastOffset = refOffset;
            field = mode == NODE_LINK_SIBLING ? kNextSiblingField : kFirstChildField;
            if (!linkAt(refOffset, field, link))
                return 0;
        }
        int64_t budget = walkLimit(file);
        while (link != 0) {
            if (--budget < 0)
                return 0;
            lastOffset = link;
            field = kNextSiblingField;
            if (!linkAt(lastOffset, field, link))
                return 0;
        }
        put32(reinterpret_cast<uint8_t*>(file->bytes.data()) + lastOffset + field, newOffset);
    }

    // The new node's header and zeroed data go at the end in one step.
    const int64_t padded = (int64_t(length) + 3) / 4 * 4;
    const int64_t end = int64_t(newOffset) + NODE_HEADER_SIZE + padded;
    if (end > INT32_MAX)
        return 0;
    file->bytes.resize(qsizetype(end));
    auto* raw = reinterpret_cast<uint8_t*>(file->bytes.data()) + newOffset;
    // Written word by word from registers: a header assembled in memory from its small fields and
    // copied whole stalls the wide load that copies it, once for every node of a save.
    put32(raw + 0, id);                         // flags 0
    put32(raw + 4, length);                     // dataLength
    put32(raw + 8, uint32_t(childCount) << 16); // checksum 0
    put32(raw + 12, 0);                         // nextSibling
    put32(raw + 16, 0);                         // firstChild
    put32(raw + 20, 0);                         // reserved
    data = raw + NODE_HEADER_SIZE;
    // The pad is at most three bytes: the last word is cleared whole, before the data is filled.
    if (padded != length)
        put32(data + padded - 4, 0);
    file->pos = end;
    if (mode == NODE_LINK_CHILD && reference != 0) {
        file->appendParent = nodeOffset(reference);
        file->appendLastChild = newOffset;
    }
    return handleOf(newOffset);
}

bool RecFileSetChildCount(RecFile* file, uint32_t node, uint16_t childCount)
{
    const int64_t at = int64_t(nodeOffset(node)) + int64_t(offsetof(NODE_HEADER, childCount));
    if (!file || at + 2 > file->bytes.size())
        return false;
    put16(reinterpret_cast<uint8_t*>(file->bytes.data()) + at, childCount);
    return true;
}

bool RecFileCheckTree(RecFile* file)
{
    if (!file)
        return false;
    const int64_t size = file->bytes.size();
    NODE_HEADER root;
    if (!readHeaderAt(file, 0, root) || NODE_HEADER_SIZE + int64_t(root.dataLength) > size)
        return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file->bytes.constData());
    // A bit per 24-byte slot: the marks of a full image fit in the first-level cache.
    std::vector<uint64_t> seen(size_t(size / NODE_HEADER_SIZE / 64 + 1), 0);
    std::vector<uint32_t> pending;
    if (root.firstChild)
        pending.push_back(root.firstChild);
    // Several sibling chains are walked side by side: each step of one chain waits for the header
    // it links to, and a full image has thousands of nodes in a few long chains. The answer does
    // not depend on the order in which the nodes are reached.
    constexpr int kChains = 8;
    uint32_t chains[kChains] = {};
    int active = 0;
    for (;;) {
        while (active < kChains && !pending.empty()) {
            chains[active++] = pending.back();
            pending.pop_back();
        }
        if (active == 0)
            return true;
        for (int c = 0; c < active;) {
            const uint32_t link = chains[c];
            // Nodes start on 4-byte boundaries behind the root; anything else is a damaged link.
            if (link < NODE_HEADER_SIZE || link % 4 != 0 || int64_t(link) + NODE_HEADER_SIZE > size)
                return false;
            const NODE_HEADER header = NODE_HEADER::FromBytes(bytes + link);
            if (int64_t(link) + NODE_HEADER_SIZE + (int64_t(header.dataLength) + 3) / 4 * 4 > size)
                return false;
            const uint32_t slot = link / NODE_HEADER_SIZE;
            uint64_t& marks = seen[slot / 64];
            const uint64_t mark = uint64_t(1) << (slot % 64);
            // Two headers cannot share one 24-byte slot, so a slot seen twice means a node reached twice.
            if (marks & mark)
                return false;
            marks |= mark;
            if (header.firstChild)
                pending.push_back(header.firstChild);
            if (header.nextSibling) {
                chains[c++] = header.nextSibling;
            } else {
                chains[c] = chains[--active];
            }
        }
    }
}
