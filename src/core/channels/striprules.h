#pragma once
// Every record page with a tab strip shares one mechanism: eight tabs over consecutive records,
// strip buttons and a jump edit for tables of more than eight, and an in-use box that never lets
// go of the last record in use. The channel-group pages (zones, scan lists, roaming lists) add a
// unique name and a member list of record numbers. What differs between pages is data.

#include "core/base/codepage.h" // RecordNameText

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

constexpr int kStripTabs = 8;
// A table small enough shows every record on one strip of up to this many tabs.
constexpr int kMaxStripTabs = 16;

struct StripParams {
    int shown = 0;                   // records the page shows and edits (1..shown); the name and in-use
                                     // tests scan every record of the table
    int memberLimit = 0;             // entries the member list holds at most, a fixed entry included
    bool fixedEntry = false;         // entry 0 of the member list stands for "the selected channel"
    bool sortedMembers = false;      // members kept in ascending record-number order
    bool keepLastInUse = false;      // the last record in use cannot be switched off or emptied
    int tabText = 0;                 // text number of the tab labels ("<text> n")
    const char* tabFormat = nullptr; // tab labels kept as the resource has them ("%1": the number)
    int captionText = 0;             // text number of the page caption
    int nameText = 0;                // text number of a new record's name ("<text> n")
    int duplicateText = 0;           // text number of the duplicate-name message's record word
    int emptyNameText = 0;           // message for an empty name
    int tabs = kStripTabs;           // tabs on the strip; a table of no more records needs no navigation
    bool inUseBox = true;            // false: every record always exists, and the tabs carry no marks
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

// The window of eight tabs over the records a page shows: which record each tab stands for, the
// record shown, and where the strip buttons and the jump edit lead. A window starts at a multiple
// of eight, so a record keeps its tab whichever way it was reached.
class CStripWindow {
public:
    explicit CStripWindow(int shown, int tabs = kStripTabs);

    int Shown() const { return m_shown; }
    int First() const { return m_first; }
    int Current() const { return m_current; }
    int CurrentTab() const { return m_current - m_first; }
    // Tabs of the strip: eight, or fewer for a smaller table.
    int TabCount() const { return m_shown < m_tabs ? m_shown : m_tabs; }
    bool HasNavigation() const { return m_shown > m_tabs; }
    bool CanBack() const;
    bool CanForward() const;
    // The record a tab stands for; -1 past the last record.
    int RecordAt(int tab) const;
    // The tab captions: the names format ("%1") applied to each 1-based record number, empty past
    // the last record.
    std::vector<QString> TabNames(const QString& format) const;
    // The first record of the window a button leads to; -1 when it would leave the records.
    int MoveTarget(StripMove move) const;
    // The 0-based record a jump text names; -1 for any other text.
    int JumpTarget(const QString& text) const;

    // The window from first with record selected; false, and nothing changes, when first does not
    // start a window or record is not in it.
    bool Show(int first, int record);
    // The window that holds record, with record selected.
    bool ShowRecord(int record);
    // The record of a tab of the window selected; false past the last record.
    bool SelectTab(int tab);

private:
    int m_shown;
    int m_tabs;
    int m_first = 0;
    int m_current = 0;
};

// Whether any record but the one at except is in use: the last record in use stays in use.
bool OtherRecordInUse(int count, int except, const std::function<bool(int)>& inUse);

// Writes a name with its terminator; the units behind it stay as they are.
void StoreRecordName(char16_t* field, int units, const QString& name);

// A list record in use with its name, number and members as a save writes them: the units behind
// the name and the places behind the last member free.
template <class List>
void StoreListGroup(List& list, int index, const QString& name, const std::vector<uint16_t>& members,
                    size_t limit)
{
    std::fill(std::begin(list.Name), std::end(list.Name), char16_t(0xFFFF));
    StoreRecordName(list.Name, static_cast<int>(std::size(list.Name)), name);
    list.ListNumber = static_cast<uint16_t>(index + 1);
    std::fill(std::begin(list.Members), std::end(list.Members), uint16_t(0xFFFF));
    const size_t n = std::min(members.size(), limit);
    std::copy_n(members.begin(), n, list.Members);
    list.MemberCount = static_cast<uint16_t>(n);
    list.InUse = 0;
}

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
    return OtherRecordInUse(count, except, [&](int i) { return records[i].isUsed(); });
}

// Where a member of that number goes in a list kept in ascending order: before the first entry
// from `from` on whose number is greater, else at the end.
int SortedInsertPos(const std::vector<uint32_t>& numbers, int from, uint32_t number);

// The entry selected after one was taken out at pos: the same place, or the new last entry.
int SelectionAfterRemoval(int pos, int remaining);
