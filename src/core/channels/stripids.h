#pragma once
// The control ids strips share: the navigation of every strip that has one, and the filter, add
// and remove buttons of the group pages. A page names only the ids that are its own.

#include "core/channels/recordstripform.h"

namespace StripNav {

// A strip with first, previous, next, last and jump buttons.
constexpr StripIds Navigated(int tabs = 1006)
{
    return {.tabs = tabs,
            .first = 1016,
            .previous = 1338,
            .next = 1337,
            .last = 1011,
            .jump = 1339,
            .inUse = 1015};
}

// A channel-group strip: the navigation, a name, and the lists of available and chosen members.
constexpr StripIds Group(int tabs, int name, int available, int members, int clear)
{
    StripIds ids = Navigated(tabs);
    ids.name = name;
    ids.filter = 1386;
    ids.available = available;
    ids.members = members;
    ids.add = 1053;
    ids.remove = 1005;
    ids.clear = clear;
    return ids;
}

// A channel-group strip whose members keep the user's order, moved by two buttons.
constexpr StripIds Ordered(StripIds ids)
{
    ids.moveUp = 1764;
    ids.moveDown = 1765;
    return ids;
}

} // namespace StripNav
