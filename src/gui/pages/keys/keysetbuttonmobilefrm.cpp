/*
 * Lays out the mobile key page in a single column: two long-press times with the same upper limit,
 * then one list per entry of MobileKeyRows in that order, each bound directly to its record field.
 */
#include "gui/pages/keys/keysetbuttonmobilefrm.h"

using K = KEY_FUNC_INFO;
using namespace KeyPageIds;

std::vector<PageControl<K>> CKeySetButtonMobileFrm::Table() const
{
    std::vector<PageControl<K>> table = {
        Group<K>(IDC_GROUP, 1500),
        LongPress(IDC_LONG_PRESS, 1530, IDC_LONG_PRESS_LABEL, IDC_LONG_PRESS_SPIN, &K::LPressDuration,
                  kLongPressHi),
        LongPress(IDC_EMER_PRESS, 1531, IDC_EMER_PRESS_LABEL, IDC_EMER_PRESS_SPIN, &K::LPressDurationEmer,
                  kLongPressHi),
    };
    for (const KeyPressRow& row : MobileKeyRows())
        table.push_back(KeyRow(row));
    table.push_back(CloseButton<K>(IDC_CLOSE));
    table.push_back(HelpButton<K>());
    return table;
}
