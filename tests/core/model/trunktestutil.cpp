/*
 * Edits and inspects a saved file as raw bytes, so that tests can build files the writer itself
 * would not produce. Look-ups go through a RecFile filled from the bytes, while edits are made
 * directly in the caller's array. A path is resolved again on each call, so no handle has to be
 * kept between edits. A node must be edited before it is hidden, because its path leads nowhere
 * afterwards.
 */
#include "trunktestutil.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "modeltestutil.h"

namespace {

// Returns 0 when no node has this path; HasNode and the checks below rest on that.
uint32_t Node(const QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    return RecFileFindNode(&f, path);
}

} // namespace

bool HasNode(const QByteArray& bytes, const char* path)
{
    return Node(bytes, path) != 0;
}

int ChildCount(const QByteArray& bytes, const char* path, bool writtenOnly)
{
    RecFile f;
    f.bytes = bytes;
    const int filter = writtenOnly ? NODE_FILTER_WRITTEN : NODE_FILTER_ANY;
    const uint32_t node = RecFileFindNode(&f, path);
    int n = 0;
    // A missing path counts as 0 children. First and next must use the same filter, or the walk
    // would count a mix.
    for (uint32_t c = node ? RecFileFirstChild(&f, node, filter) : 0; c;
         c = RecFileNextSibling(&f, c, filter))
        ++n;
    return n;
}

// The checksum is over the header as it stood when the node was written, before a later sibling
// was linked in.
void Patch(QByteArray& bytes, const char* path, int at, std::initializer_list<uint8_t> values)
{
    const uint32_t node = Node(bytes, path);
    ASSERT_NE(node, 0u) << path;
    auto* raw = reinterpret_cast<uint8_t*>(bytes.data()) + node;
    int i = 0;
    for (uint8_t v : values)
        raw[NODE_HEADER_SIZE + at + i++] = v;
    NODE_HEADER h = NODE_HEADER::FromBytes(raw);
    const NODE_HEADER linked = h;
    h.checksum = 0;
    h.nextSibling = 0;
    uint8_t asWritten[NODE_HEADER_SIZE];
    h.ToBytes(asWritten);
    // Brings back the sibling link that was zeroed for the checksum; without it the later siblings
    // would be cut off.
    h = linked;
    h.checksum = CMachineData::NodeChecksum(raw + NODE_HEADER_SIZE, int(h.dataLength), asWritten);
    h.ToBytes(raw);
}

void Patch16(QByteArray& bytes, const char* path, int at, uint16_t v)
{
    Patch(bytes, path, at, {uint8_t(v), uint8_t(v >> 8)});
}

// Uses EXPECT because ASSERT can only return from a void function. A missing node reads as 0.
uint8_t At(const QByteArray& bytes, const char* path, int at)
{
    const uint32_t node = Node(bytes, path);
    EXPECT_NE(node, 0u) << path;
    return node ? uint8_t(bytes[qsizetype(node) + NODE_HEADER_SIZE + at]) : 0;
}

uint16_t At16(const QByteArray& bytes, const char* path, int at)
{
    return uint16_t(At(bytes, path, at) | At(bytes, path, at + 1) << 8);
}

// Rewrites only the length at header offset 4, low byte first; the data and the checksum stay as
// written.
void Shorten(QByteArray& bytes, const char* path, uint32_t length)
{
    const uint32_t node = Node(bytes, path);
    ASSERT_NE(node, 0u) << path;
    for (int i = 0; i < 4; ++i)
        bytes[qsizetype(node) + 4 + i] = char(length >> (8 * i));
}

void Hide(QByteArray& bytes, const char* path)
{
    RecFile file;
    file.bytes = bytes;
    const uint32_t node = RecFileFindNode(&file, path);
    ASSERT_NE(node, 0u) << path;
    const QByteArray p(path);
    // The parent of /10/2 is /10; for /10 itself the max keeps the leading slash.
    const uint32_t parent =
        RecFileFindNode(&file, p.left(std::max<qsizetype>(1, p.lastIndexOf('/'))).constData());
    NODE_HEADER header;
    RecFileReadHeader(&file, node, header);
    // The link that leads to the node, in its parent or its previous sibling, passes it by.
    uint32_t at = parent < NODE_HEADER_SIZE ? 0 : parent;
    int field = offsetof(NODE_HEADER, firstChild);
    for (uint32_t c = RecFileFirstChild(&file, parent, NODE_FILTER_ANY); c != node;
         c = RecFileNextSibling(&file, c, NODE_FILTER_ANY)) {
        at = c;
        field = offsetof(NODE_HEADER, nextSibling);
    }
    // With children A, B and C, hiding B makes A lead to C, and hiding C writes 0 into B. The
    // parent's childCount keeps its old value.
    for (int i = 0; i < 4; ++i)
        bytes[qsizetype(at) + field + i] = char(header.nextSibling >> (8 * i));
}

void SetVersion(QByteArray& bytes, const char16_t* version)
{
    PutText16(bytes, IDENT_DATA + 80, version);
}

void KeepNetworkList(const CMachineData& saved, CMachineData& target)
{
    if (!CMachineData::SectionInfo(MachineSection::MptNetworkList).load)
        target.m_mptNetworks = saved.m_mptNetworks;
}
