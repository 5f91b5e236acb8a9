#include "core/channels/striprules.h"

#include "core/app/ufapp.h"

#include <algorithm>

int StripFirstOf(int index)
{
    return index / kStripTabs * kStripTabs;
}

int LastStripFirst(const StripParams& p)
{
    return StripFirstOf(p.shown - 1);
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
        next = LastStripFirst(p);
        break;
    }
    return next >= 0 && next <= LastStripFirst(p) ? next : -1;
}

int JumpTarget(const StripParams& p, const QString& text)
{
    const int n = theUf.LeadingInt(text);
    return n >= 1 && n <= p.shown ? n - 1 : -1;
}

QString RecordNameText(const char16_t* field, int units)
{
    int n = 0;
    while (n < units && field[n] != 0 && field[n] != 0xFFFF)
        ++n;
    return QString::fromUtf16(field, n);
}

void StoreRecordName(char16_t* field, int units, const QString& name)
{
    const int n = std::min<int>(static_cast<int>(name.size()), units - 1);
    for (int i = 0; i < n; ++i)
        field[i] = name.at(i).unicode();
    field[n] = 0;
}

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
    return std::min(pos, remaining - 1);
}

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
