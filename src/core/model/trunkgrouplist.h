#pragma once
// The child of a trunking group list, alike in the PDT group lists, the monitor lists and the
// MPT1327 group lists: the name (bytes 0-31), the members (32-1055), their count (1056), the list
// number (1058) and, in the tables that keep one, the list kind (1060).

#include "core/model/bytefield.h"
#include "core/model/records.h"

constexpr int TRUNK_GROUP_CHILD_SIZE = 1064;
constexpr int TRUNK_GROUP_KIND_AT = 1060;

// members false leaves the members and their count as the fill holds them.
inline void PackTrunkGroupList(const TRUNK_GROUP_LIST_INFO& l, uint8_t* out, bool members = true)
{
    putUnits(out, l.name, 16);
    if (members) {
        putWords(out + 32, l.members);
        put16(out + 1056, l.memberCount);
    }
    put16(out + 1058, l.listNumber);
}

// The child as list number, in use; members false leaves the record's members and count as they are.
inline void UnpackTrunkGroupList(TRUNK_GROUP_LIST_INFO& l, int number, const uint8_t* in, bool members = true)
{
    takeText(l.name, RECORD_NAME_UNITS, in, 16);
    if (members) {
        takeWords(l.members, in + 32);
        l.memberCount = get16(in + 1056);
    }
    l.listNumber = uint16_t(number);
    l.inUse = 0;
}
