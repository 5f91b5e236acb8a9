#pragma once
// The node-tree container of data files, templates and transfer images.
// The file is held in memory; callers read it from disk before and write it out after.
// A node handle is the file offset of its header; the root's handle is 20 and any handle
// below 24 means the root. 0 means "no node".

#include "core/model/bytefield.h"

#include <QByteArray>
#include <QList>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

constexpr int NODE_HEADER_SIZE = 24;
constexpr uint32_t ROOT_NODE_HANDLE = 20;
constexpr uint16_t NODE_FLAG_WRITTEN = 0x0001;

// Child filters of RecFileFirstChild / RecFileNextSibling.
constexpr int NODE_FILTER_DELETED = 0;
constexpr int NODE_FILTER_WRITTEN = 1;
constexpr int NODE_FILTER_ANY = 2;

// Link modes of RecFileAppendNode.
constexpr int NODE_LINK_SIBLING = 4;
constexpr int NODE_LINK_CHILD = 8;

constexpr int RECFILE_SEEK_SET = 0;
constexpr int RECFILE_SEEK_CUR = 1;
constexpr int RECFILE_SEEK_END = 2;

struct NODE_HEADER {
    uint16_t id = 0;
    uint16_t flags = 0;
    uint32_t dataLength = 0;
    uint16_t checksum = 0;
    uint16_t childCount = 0;
    uint32_t nextSibling = 0;
    uint32_t firstChild = 0;
    uint32_t reserved = 0;

    void ToBytes(uint8_t out[NODE_HEADER_SIZE]) const;
    static NODE_HEADER FromBytes(const uint8_t in[NODE_HEADER_SIZE]);
};

// The fields lie as in the file, little-endian and unpadded, so on a little-endian machine a
// header is copied whole. Field by field, a header read back at once after being built stalls
// the processor, and loads and saves read every header several times.
static_assert(sizeof(NODE_HEADER) == NODE_HEADER_SIZE && offsetof(NODE_HEADER, checksum) == 8 &&
              offsetof(NODE_HEADER, nextSibling) == 12 && offsetof(NODE_HEADER, reserved) == 20);

inline void NODE_HEADER::ToBytes(uint8_t out[NODE_HEADER_SIZE]) const
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, this, NODE_HEADER_SIZE);
    } else {
        put16(out + 0, id);
        put16(out + 2, flags);
        put32(out + 4, dataLength);
        put16(out + 8, checksum);
        put16(out + 10, childCount);
        put32(out + 12, nextSibling);
        put32(out + 16, firstChild);
        put32(out + 20, reserved);
    }
}

inline NODE_HEADER NODE_HEADER::FromBytes(const uint8_t in[NODE_HEADER_SIZE])
{
    NODE_HEADER h;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&h, in, NODE_HEADER_SIZE);
    } else {
        h.id = get16(in + 0);
        h.flags = get16(in + 2);
        h.dataLength = get32(in + 4);
        h.checksum = get16(in + 8);
        h.childCount = get16(in + 10);
        h.nextSibling = get32(in + 12);
        h.firstChild = get32(in + 16);
        h.reserved = get32(in + 20);
    }
    return h;
}

// What RecFileFindNode was asked while a load ran. A loader gives the records of a node it does
// not find their defaults, so the nodes it missed are checked against the file afterwards.
struct RecFileLookups {
    QList<QByteArray> missed;      // the paths not found, in order, repeated
    std::vector<uint32_t> reached; // every node a lookup passed or found, in no order, repeated
};

// An open container file: its bytes and the current position.
struct RecFile {
    QByteArray bytes;
    int64_t pos = 0;
    // The child last appended and its parent: a save appends a table's records one after the
    // other, and walking the whole sibling chain for each would make a save quadratic. Nodes are
    // never unlinked, so the hint is always on its parent's chain.
    uint32_t appendParent = 0;
    uint32_t appendLastChild = 0;
    RecFileLookups* lookups = nullptr; // while set, RecFileFindNode notes what it is asked
};

int RecFileInit(RecFile* file);
int64_t RecFileRead(RecFile* file, void* buffer, int64_t count);
int64_t RecFileWrite(RecFile* file, const void* buffer, int64_t count);
int RecFileSeek(RecFile* file, int64_t offset, int origin);
int RecFileClose(RecFile* file);

uint32_t RecFileFindNode(RecFile* file, const char* path);
// The id a node path's last part names, as RecFileFindNode reads it ("/20/1/7": 7).
uint16_t RecFilePathId(const char* path);
uint32_t RecFileFirstChild(RecFile* file, uint32_t node, int filter);
uint32_t RecFileNextSibling(RecFile* file, uint32_t node, int filter);
int64_t RecFileDataLength(RecFile* file, uint32_t node);
int RecFileReadData(RecFile* file, uint32_t node, void* buffer, int length);
int RecFileDeleteNode(RecFile* file, uint32_t offset);
uint32_t RecFileAppendNode(RecFile* file, uint32_t reference, int mode, uint16_t id, uint16_t length,
                           uint16_t childCount);
// As RecFileAppendNode, for a caller that fills the node's `length` data bytes at once: they are
// not cleared first (they may hold anything), and data points at them.
uint32_t RecFileAppendNodeData(RecFile* file, uint32_t reference, int mode, uint16_t id, uint16_t length,
                               uint16_t childCount, uint8_t*& data);

// Sets the number of children a node's header announces (a list that counts its children as it
// appends them).
bool RecFileSetChildCount(RecFile* file, uint32_t node, uint16_t childCount);

// Reads the header at the node's offset (a handle below 24 is the root); false past the end.
bool RecFileReadHeader(RecFile* file, uint32_t node, NODE_HEADER& header);

// A walk along a chain of siblings that reads each header once: a load walks every record of the
// file. It ends after as many nodes as the file can hold, so a damaged file whose links form a
// cycle ends it too.
struct RecFileWalk {
    RecFile* file = nullptr;
    uint32_t link = 0;
    int64_t budget = 0;
    // The next node that passes the filter, with its header; 0 at the end of the chain.
    uint32_t Next(int filter, NODE_HEADER& header);
};

// The walk over a node's children; an empty one when the node's header cannot be read.
RecFileWalk RecFileChildren(RecFile* file, uint32_t node);

// Whether the node's chain of children, written or not, is as long as its header announces: a
// damaged sibling link that ends the chain early would drop the records behind it unseen. Both
// counts are put in found and announced.
bool RecFileAllChildrenFound(RecFile* file, uint32_t node, int& found, int& announced);

// Where the node's first `length` bytes of data lie in the file, given its header; null when the
// node holds fewer or the file ends before them.
const uint8_t* RecFileDataAt(const RecFile* file, uint32_t node, const NODE_HEADER& header, int length);
// A record's first `length` bytes: where they lie, or read into pad and filled out with 0xFF when
// the node holds fewer; null when it holds fewer than minLength.
const uint8_t* RecFileRecordData(RecFile* file, uint32_t node, const NODE_HEADER& header, int length,
                                 int minLength, std::vector<uint8_t>& pad);

// True when every node reachable from the root lies inside the file with its data, and no node is
// reached twice (no cycle, no shared child). Loaders check this first: a file cut short or damaged
// would otherwise read as a file with missing nodes.
bool RecFileCheckTree(RecFile* file);
