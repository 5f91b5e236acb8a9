#pragma once
// The record pages with a tab strip (zones, scan lists, roaming lists) share one mechanism: eight
// tabs over consecutive records, strip buttons, a jump edit, an in-use box, a unique name and a
// member list of record numbers. What differs between them is data, kept here per page.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int kStripTabs = 8;

struct StripParams {
    int shown = 0;              // records the page shows and edits (1..shown)
    int total = 0;              // records of the image; the name and in-use tests scan all of them
    int memberLimit = 0;        // entries the member list holds at most, a fixed entry included
    bool fixedEntry = false;    // entry 0 of the member list stands for "the selected channel"
    bool sortedMembers = false; // members kept in ascending record-number order
    bool keepLastInUse = false; // the last record in use cannot be switched off or emptied
    int tabText = 0;            // text number of the tab labels ("<text> n")
    int captionText = 0;        // text number of the page caption
    int nameText = 0;           // text number of a new record's name ("<text> n")
    int duplicateText = 0;      // text number of the duplicate-name message's record word
    int emptyNameText = 0;      // message for an empty name
};

// Strip arithmetic: first is the 0-based index of the strip's first record.
enum class StripMove : uint8_t { First, Previous, Next, Last };
int StripFirstOf(int index);
int LastStripFirst(const StripParams& p);
bool CanStripBack(int first);
bool CanStripForward(const StripParams& p, int first);
// The first record of the strip a button leads to; -1 when it would leave the pages's records.
int StripMoveTarget(const StripParams& p, int first, StripMove move);
// The 0-based record a jump text names (a signed integer 1..shown); -1 for any other text.
int JumpTarget(const StripParams& p, const QString& text);

// A fixed-size UTF-16 name field up to its terminator.
QString RecordNameText(const char16_t* field, int units);
// Writes a name with its terminator; the units behind it stay as they are.
void StoreRecordName(char16_t* field, int units, const QString& name);

// Two records in use with equal names (case-sensitive, whole text): the later one's index, or -1.
// Records are compared pairwise in index order, so the first pair found decides.
int FindDuplicateName(int count, const std::function<bool(int)>& inUse,
                      const std::function<QString(int)>& name);
template <class Rec> int FindDuplicateName(const Rec* records, int count)
{
    return FindDuplicateName(
        count, [&](int i) { return records[i].isUsed(); },
        [&](int i) { return RecordNameText(records[i].Name, sizeof records[i].Name / 2); });
}

// Whether any record but the one at except is in use.
template <class Rec> bool OtherRecordInUse(const Rec* records, int count, int except)
{
    for (int i = 0; i < count; ++i)
        if (i != except && records[i].isUsed())
            return true;
    return false;
}

// Where a member of that number goes in a list kept in ascending order: before the first entry
// from `from` on whose number is greater, else at the end.
int SortedInsertPos(const std::vector<uint32_t>& numbers, int from, uint32_t number);

// The entry selected after one was taken out at pos: the same place, or the new last entry.
int SelectionAfterRemoval(int pos, int remaining);
