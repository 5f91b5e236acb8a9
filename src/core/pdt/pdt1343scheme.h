#pragma once
// The MPT 1343 fleet numbering scheme as its grid shows it: blocks of short numbers, each a first
// fleet number, a count and a call type, packed in ascending fleet order inside 2001..6050 (a
// block spans count / 2 fleet numbers). The rules work on the rows alone, so the PDT scheme and
// the MPT1327 systems' schemes share them; the change of the PDT fleet-size form resets the
// contact tables built on the numbering.

#include "core/model/machinedata.h"
#include "core/pagekit/gridorder.h"
#include "core/pdt/pdtdialmode.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace Scheme1343 {

constexpr uint8_t kIndividual = 0;
constexpr uint8_t kGroup = 1;
constexpr int kFirstFleet = 2001;
constexpr int kLastFleet = 6050;
constexpr int kMaxBlocks = 50;
// Grid columns.
constexpr int kFleetColumn = 1;
constexpr int kShortNumberColumn = 2;
constexpr int kCountColumn = 3;
constexpr int kTypeColumn = 4;

struct Block {
    uint16_t fleet = 0;
    uint16_t count = 0;
    uint8_t type = kGroup;
    bool operator==(const Block&) const = default;
};

// The largest count of a block: individual 70 or 700, group 10 or 100 (three-digit form).
int CountLimit(uint8_t type, bool threeDigit);
// The first short number of a block: 20/200 individual, 90/900 group.
uint16_t FirstShortNumber(uint8_t type, bool threeDigit);

// A typed value for a cell of row (0-based). True: the value may be stored as typed. False: it is
// refused; the row may have been repaired instead (its fleet and count set so that it fits).
bool ValidateCell(std::vector<Block>& rows, int row, int column, int value, bool threeDigit);
// A new type for the block: a group's count is cut to its limit.
void ChangeType(Block& block, uint8_t type, bool threeDigit);
// A group block after the last block's end; false when the table is full or it would not fit.
bool AppendBlock(std::vector<Block>& rows, bool threeDigit);
// Row 0 and the only row stay; false when nothing was removed.
bool RemoveBlock(std::vector<Block>& rows, int row);

// The blocks of a scheme table in row order: the records in use (record number 1..size), ordered
// by their record numbers.
template <class Entry, size_t N> std::vector<Block> ReadBlocks(const Entry (&table)[N])
{
    std::vector<uint16_t> order(N);
    std::vector<bool> used(N);
    for (size_t i = 0; i < N; ++i) {
        order[i] = table[i].Number;
        used[i] = table[i].Number >= 1 && table[i].Number <= N;
    }
    std::vector<Block> rows;
    for (int slot : GridOrder::DisplaySlots(order, used))
        rows.push_back({table[slot].FirstNumber, table[slot].SizeA, table[slot].Type});
    return rows;
}

// The table rewritten from the rows: record i is row i, numbered i + 1; the rest free.
template <class Entry, size_t N>
void WriteBlocks(Entry (&table)[N], const std::vector<Block>& rows, bool threeDigit)
{
    for (Entry& e : table)
        fillFree(e);
    for (size_t i = 0; i < rows.size() && i < N; ++i) {
        Entry& e = table[i];
        e.FirstNumber = rows[i].fleet;
        e.SizeA = rows[i].count;
        e.Type = rows[i].type;
        e.Value = 0;
        e.SizeB = FirstShortNumber(rows[i].type, threeDigit);
        e.Number = uint16_t(i + 1);
        if constexpr (requires { e.Derived; })
            e.Derived = uint16_t(2 * (e.FirstNumber - 2000));
    }
}

// Whether the stored table is as WriteBlocks would write the rows (no store needed).
template <class Entry, size_t N> bool IsPacked(const Entry (&table)[N], bool threeDigit)
{
    Entry copy[N];
    std::copy(std::begin(table), std::end(table), copy);
    WriteBlocks(copy, ReadBlocks(table), threeDigit);
    return std::equal(std::begin(table), std::end(table), copy);
}

// The PDT fleet-size form changed (false when it is the stored one): the scheme and the fleet
// group number start again from the form's defaults, the PDT contacts, group lists, monitor lists
// and the group-list selection are reset, and in dial mode 2 the own number takes the form's.
bool ChangeFleetSize(CMachineData& image, bool threeDigit, const PdtDialMode::BeforeReset& before);

} // namespace Scheme1343
