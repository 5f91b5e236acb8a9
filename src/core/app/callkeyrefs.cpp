/*
 * Moves or frees every call key and shortcut slot that names a given record, and reports for each
 * table whether anything changed.
 */
#include "core/app/callkeyrefs.h"

#include "core/model/machinetables.h"

#include <iterator>

namespace {

template <class Table> bool reassign(Table& keys, uint8_t callMode, int number, int replacement)
{
    bool changed = false;
    for (size_t i = 0; i < std::size(keys.CallMode); ++i) {
        // A replacement equal to the number counts as no change. With mode 4, number 3 and
        // replacement 2, only slots holding both 4 and 3 are rewritten; the same number under
        // another mode names another table and stays.
        if (keys.CallMode[i] != callMode || keys.CallList[i] != number || replacement == number)
            continue;
        changed = true;
        if (replacement > 0) {
            keys.CallList[i] = uint16_t(replacement);
        } else {
            keys.CallMode[i] = 0;
            keys.CallType[i] = 0xFF;
            keys.TextMsg[i] = 0x00FF;
            keys.CallList[i] = 0xFFFF;
        }
    }
    return changed;
}

} // namespace

namespace CallKeyRefs {

KeyChanges Reassign(CMachineTables& tables, uint8_t callMode, int number, int replacement)
{
    KeyChanges changes;
    changes.callKeys = reassign(tables.m_callKeys, callMode, number, replacement);
    changes.shortcuts = reassign(tables.m_shortcutKeys, callMode, number, replacement);
    return changes;
}

} // namespace CallKeyRefs
