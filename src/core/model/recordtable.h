#pragma once
// The record-table kit. A table of the image that the data file keeps as numbered children of one
// node is a declaration: its node, child size, record count, firmware gate, how a child names its
// record, pack, unpack and defaults, plus only the rules that are its own as hooks. One loader and
// one saver hold what every such table shares.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <type_traits>

#include "core/model/fieldtable.h"
#include "core/model/records.h"

class CMachineData;

struct RecordTable {
    const char* path; // the list node; its last number is the id the saver gives it
    int childSize;    // data bytes of a child
    int maxRecords;   // records of the table, and the most children a load reads
    int minFirmware;  // files of older versions take the defaults (0: every version)
    // The record number a child names; anything outside 1..maxRecords fails the load.
    int (*number)(const uint8_t* child);
    bool (*inUse)(const CMachineData& m, int index);
    // Packs record index into out, which the saver fills with 0xFF first.
    void (*pack)(const CMachineData& m, int index, uint8_t* out);
    // Unpacks a child into record number - 1 (number already checked).
    void (*unpack)(CMachineData& m, int number, const uint8_t* child);
    // A missing node, or a file older than minFirmware.
    void (*defaults)(CMachineData& m);
    // Frees the table before its children are read.
    void (*clear)(CMachineData& m);

    // True: every record has a child whose id is its number, a free one a deleted placeholder, so
    // that a radio finds record n at child n. Null: one child per record in use, ids 1, 2, 3 ...
    bool (*everyRecord)(const CMachineData& m) = nullptr;
    // True: a node without a written child loads as an empty table (all records freed), so a table
    // saved with every record free reopens; false: such a node fails the load. noChildren, when set,
    // decides instead.
    bool childlessLoads = true;
    // The order list kept beside the table, checked after a load against inUse.
    std::span<uint16_t> (*orderList)(CMachineData& m) = nullptr;
    // A bit per record in use (by index), appended after the list node as this sibling.
    uint16_t bitmapId = 0;
    int bitmapBytes = 0;

    // Hooks for a table's own rules.
    // A node without a written child: replaces the walk and finish (the table is already cleared).
    bool (*noChildren)(CMachineData& m) = nullptr;
    // After the children, before the order-list check; false fails the load.
    bool (*finish)(CMachineData& m) = nullptr;
    // Before the children are written.
    void (*prepareSave)(CMachineData& m) = nullptr;
    // The bitmap as written, for a table that keeps a copy of it.
    void (*keepBitmap)(CMachineData& m, const uint8_t* bitmap) = nullptr;
    // A record that needs more room than childSize: its child is this many bytes (0: childSize), and
    // the loader reads a child up to the longest size a record can take.
    int (*packedSize)(const CMachineData& m, int index) = nullptr;
    int longestChild = 0;
    // Data bytes the list node itself announces; never written, so they stay zero.
    uint16_t listBytes = 0;
};

// Loads a table: defaults for a missing node or a file older than the gate; otherwise the table
// freed, its written children (at most maxRecords) unpacked into the records they name, then the
// table's finish and its order-list check. False when a child is short or names no record.
bool LoadRecordTable(CMachineData& m, const RecordTable& table);
// Appends the table's node under parent with its children, then its bitmap node.
bool SaveRecordTable(CMachineData& m, uint32_t parent, const RecordTable& table);

// A node of one fixed-size block: missing, it takes the defaults; shorter, it fails the load.
struct BlockNode {
    const char* path; // its last number is the id the saver gives it
    int size;
    void (*pack)(const CMachineData& m, uint8_t* out); // out filled with 0xFF first
    void (*unpack)(CMachineData& m, const uint8_t* in);
    void (*defaults)(CMachineData& m);
    int minFirmware = 0; // files of older versions take the defaults, node or not
};

bool LoadBlockNode(CMachineData& m, const BlockNode& block);
bool SaveBlockNode(CMachineData& m, uint32_t parent, const BlockNode& block);

// The pack and unpack of a block node kept as it lies in the image: Member is one stored block, or
// an array of them one after the other; Rows write its 16- and 32-bit fields.
template <auto Member, const auto& Rows> void PackStoredNode(const CMachineData& m, uint8_t* out)
{
    using Rec = typename std::remove_cvref_t<decltype(Rows[0])>::Record;
    const auto& stored = m.*Member;
    if constexpr (std::is_array_v<std::remove_cvref_t<decltype(stored)>>) {
        for (size_t i = 0; i < std::size(stored); ++i)
            PackStoredBlock<Rec>(Rows, stored[i], out + i * sizeof(Rec));
    } else {
        PackStoredBlock<Rec>(Rows, stored, out);
    }
}

template <auto Member, const auto& Rows> void UnpackStoredNode(CMachineData& m, const uint8_t* in)
{
    using Rec = typename std::remove_cvref_t<decltype(Rows[0])>::Record;
    auto& stored = m.*Member;
    if constexpr (std::is_array_v<std::remove_cvref_t<decltype(stored)>>) {
        for (size_t i = 0; i < std::size(stored); ++i)
            UnpackStoredBlock<Rec>(Rows, stored[i], in + i * sizeof(Rec));
    } else {
        UnpackStoredBlock<Rec>(Rows, stored, in);
    }
}

// The record number a child names: the byte at At, or the 16-bit word at At.
template <int At> int NumberByteAt(const uint8_t* child)
{
    return int(child[At]);
}

template <int At> int NumberWordAt(const uint8_t* child)
{
    return int(get16(child + At));
}

inline bool EveryRecordAlways(const CMachineData&)
{
    return true;
}

// For a table whose records say themselves whether they are in use: Table is the image's array.
template <auto Table> bool RecordInUse(const CMachineData& m, int index)
{
    return (m.*Table)[index].isUsed();
}

template <auto Table> void FreeRecords(CMachineData& m)
{
    for (auto& record : m.*Table)
        fillFree(record);
}
