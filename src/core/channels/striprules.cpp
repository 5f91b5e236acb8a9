/*
 * Does the index arithmetic behind a tab strip, plus the name, ordering and selection helpers of
 * the record pages. The free strip functions and CStripWindow share moveTarget and jumpTarget,
 * which only compute a target and return -1 when there is none. The window changes state in Show
 * and SelectTab alone, so a caller asks for a target first and then shows it. Records are 0-based
 * here and 1-based in texts.
 */
#include "core/channels/striprules.h"

#include "core/app/ufapp.h"

#include <algorithm>

namespace {
int lastFirst(int shown)
{
    // For 128 records this is 127 / 8 * 8 = 120, the strip holding records 121 to 128.
    return StripFirstOf(shown - 1);
}

int moveTarget(int shown, int first, StripMove move)
{
    int next = first;
    switch (move) {
    case StripMove::First:
        next = 0;
        break;
    case StripMove::Previous:
        next = first - kStripTabs;
        break;
    case StripMove::Next:
        next = first + kStripTabs;
        break;
    case StripMove::Last:
        next = lastFirst(shown);
        break;
    }
    // One check serves all moves: Previous from 0 gives -8 and Next from the last strip lands past
    // it, so both return -1.
    return next >= 0 && next <= lastFirst(shown) ? next : -1;
}

int jumpTarget(int shown, const QString& text)
{
    const int n = theUf.LeadingInt(text);
    return n >= 1 && n <= shown ? n - 1 : -1;
}
} // namespace

int StripFirstOf(int index)
{
    // Integer division drops the remainder: index 13 gives 8.
    return index / kStripTabs * kStripTabs;
}

int LastStripFirst(const StripParams& p)
{
    return lastFirst(p.shown);
}

bool CanStripBack(int first)
{
    return first > kStripTabs - 1;
}

bool CanStripForward(const StripParams& p, int first)
{
    return first < p.shown - kStripTabs;
}

int StripMoveTarget(const StripParams& p, int first, StripMove move)
{
    return moveTarget(p.shown, first, move);
}

int JumpTarget(const StripParams& p, const QString& text)
{
    return jumpTarget(p.shown, text);
}

// At least one record and one tab, so the divisions by m_tabs in Show and ShowRecord can't be by
// zero.
CStripWindow::CStripWindow(int shown, int tabs)
    : m_shown(std::max(shown, 1)), m_tabs(std::clamp(tabs, 1, kMaxStripTabs))
{
}

bool CStripWindow::CanBack() const
{
    return CanStripBack(m_first);
}

bool CStripWindow::CanForward() const
{
    return m_first < m_shown - m_tabs;
}

int CStripWindow::RecordAt(int tab) const
{
    const int record = m_first + tab;
    return tab >= 0 && tab < m_tabs && record < m_shown ? record : -1;
}

std::vector<QString> CStripWindow::TabNames(const QString& format) const
{
    std::vector<QString> names;
    for (int t = 0; t < TabCount(); ++t)
        names.push_back(RecordAt(t) >= 0 ? format.arg(m_first + t + 1) : QString());
    return names;
}

int CStripWindow::MoveTarget(StripMove move) const
{
    return moveTarget(m_shown, m_first, move);
}

int CStripWindow::JumpTarget(const QString& text) const
{
    return jumpTarget(m_shown, text);
}

bool CStripWindow::Show(int first, int record)
{
    // Everything is checked before either member changes, so a refusal keeps the old window. With
    // 20 records and 8 tabs, the window from 16 accepts records 16 to 19 only.
    if (first < 0 || first % m_tabs != 0 || record < first || record >= std::min(first + m_tabs, m_shown))
        return false;
    m_first = first;
    m_current = record;
    return true;
}

bool CStripWindow::ShowRecord(int record)
{
    return record >= 0 && Show(record / m_tabs * m_tabs, record);
}

bool CStripWindow::SelectTab(int tab)
{
    const int record = RecordAt(tab);
    if (record < 0)
        return false;
    m_current = record;
    return true;
}

bool OtherRecordInUse(int count, int except, const std::function<bool(int)>& inUse)
{
    for (int i = 0; i < count; ++i)
        if (i != except && inUse(i))
            return true;
    return false;
}

void StoreRecordName(char16_t* field, int units, const QString& name)
{
    // One unit is kept for the terminator, so a longer name is cut; units must be at least 1.
    const int n = std::min<int>(static_cast<int>(name.size()), units - 1);
    for (int i = 0; i < n; ++i)
        field[i] = name.at(i).unicode();
    field[n] = 0;
}

// An equal number goes after the existing one: 7 into 3, 7, 9 gives position 2. Starting from 1
// leaves a fixed entry 0 out of the comparison.
int SortedInsertPos(const std::vector<uint32_t>& numbers, int from, uint32_t number)
{
    for (int i = std::max(from, 0); i < static_cast<int>(numbers.size()); ++i)
        if (numbers[static_cast<size_t>(i)] > number)
            return i;
    return static_cast<int>(numbers.size());
}

int SelectionAfterRemoval(int pos, int remaining)
{
    if (remaining <= 0)
        return -1;
    // Taking out the last of five entries (pos 4, 4 remaining) selects 3.
    return std::min(pos, remaining - 1);
}

// Names are fetched once up front so the pairwise loop does not rebuild them. The lower index of
// the pair decides: for A, B, B, A the result is 3, from the pair 0 and 3, not 2. Unused records
// keep an empty placeholder that is never compared.
int FindDuplicateName(int count, const std::function<bool(int)>& inUse,
                      const std::function<QString(int)>& name)
{
    std::vector<QString> names(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        if (inUse(i))
            names[static_cast<size_t>(i)] = name(i);
    for (int i = 0; i < count; ++i) {
        if (!inUse(i))
            continue;
        for (int j = i + 1; j < count; ++j)
            if (inUse(j) && names[static_cast<size_t>(i)] == names[static_cast<size_t>(j)])
                return j;
    }
    return -1;
}
