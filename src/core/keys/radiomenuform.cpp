/*
 * Drives the radio menu page in its plain and grouped variants from one table of items.
 * SetUpMenuForm decides which boxes are visible and which are locked for good; MenuMasterRule then
 * makes dependent boxes follow their master, clearing and locking them when it is off.
 * MenuOpeningRules applies that rule to the variant's masters and reads their checks, so the
 * form's values have to be loaded before it runs. Control id 0 means the variant has no such item,
 * and the functions skip it.
 */
#include "core/keys/radiomenuform.h"

#include "core/model/modelcatalog.h"

#include <algorithm>
#include <initializer_list>

namespace {

// clang-format off
using S = MenuShow;
// item, plain id and text, grouped id and text, when each variant shows it
constexpr MenuItemRow kItems[] = {
    {1, 1283, 1601, 1283, 1601, S::Never, S::Never},
    {2, 1284, 1602, 1284, 1602, S::Always, S::Fixed},
    {3, 1285, 1603, 1285, 1603, S::Always, S::Always},
    {4, 1335, 1604, 1335, 1604, S::Always, S::Always},
    {5, 1336, 1605, 1336, 1605, S::Always, S::Fixed},
    {6, 1337, 1606, 1337, 1606, S::Fixed, S::Fixed},
    {7, 1338, 1607, 1338, 1607, S::Fixed, S::Fixed},
    {8, 1339, 1608, 1339, 1608, S::Never, S::Never},
    {9, 1340, 1609, 1340, 1609, S::Never, S::Never},
    {10, 1341, 1610, 1341, 1610, S::Always, S::Never},
    {11, 1342, 1611, 1342, 1611, S::Always, S::Always},
    {12, 1343, 1612, 1343, 1612, S::Always, S::Always},
    {13, 1344, 1613, 1344, 1613, S::Always, S::Always},
    {14, 1345, 1614, 1345, 1614, S::Always, S::Always},
    {15, 1346, 1615, 1346, 1615, S::Always, S::Always},
    {16, 1347, 1616, 1347, 1616, S::Never, S::Always},
    {17, 1348, 1617, 1348, 1617, S::Never, S::Fixed},
    {18, 1349, 1618, 1349, 1618, S::Always, S::Always},
    {19, 1350, 1619, 1350, 1619, S::Never, S::Always},
    {20, 1351, 1620, 1351, 1620, S::Fixed, S::Fixed},
    {21, 1352, 1717, 1352, 1717, S::Always, S::Always},
    {22, 1353, 1622, 1353, 1622, S::NotPdt, S::Always},
    {23, 1354, 1623, 1354, 1623, S::Always, S::Always},
    {24, 1355, 1624, 1355, 1624, S::Never, S::Always},
    {25, 1356, 1625, 1356, 1625, S::Never, S::Never},
    {26, 1357, 1626, 1357, 1626, S::NotPdt, S::NotPdt},
    {27, 1358, 1627, 1358, 1627, S::NotMobile, S::NotMobileNorShort},
    {28, 1359, 1628, 1359, 1628, S::Never, S::Never},
    {29, 1360, 1629, 1360, 1629, S::Always, S::Always},
    {30, 1361, 1630, 1361, 1630, S::Never, S::Never},
    {31, 1362, 1631, 1362, 1631, S::NotMobile, S::NotMobile},
    {32, 1363, 1632, 1363, 1632, S::Never, S::Always},
    {33, 1027, 1633, 1027, 1633, S::NotMobile, S::NotMobileNorShort},
    {34, 1365, 1634, 1365, 1634, S::Never, S::Never},
    {35, 1366, 1635, 1366, 1635, S::Always, S::Always},
    {36, 1367, 1636, 1367, 1636, S::Always, S::Always},
    {37, 1368, 1637, 1368, 1637, S::Never, S::Never},
    {38, 1369, 1638, 1369, 1638, S::Never, S::Never},
    {39, 1370, 1639, 1370, 1639, S::Never, S::Never},
    {40, 1371, 1640, 1371, 1640, S::Never, S::Never},
    {41, 1078, 1648, 1078, 1648, S::Always, S::Always},
    {42, 1878, 1697, 1878, 1697, S::Always, S::Always},
    {43, 1879, 1698, 1879, 1698, S::NotMobile, S::NotMobile},
    {44, 1960, 1706, 1960, 1706, S::Fixed, S::Always},
    {45, 1961, 1707, 1961, 1714, S::Always, S::Always},
    {46, 1963, 1712, 1963, 1712, S::RemoteKill, S::RemoteKill},
    {47, 3716, 6181, 3716, 6181, S::PriorityLevel, S::GroupedExtras},
    {48, 1962, 1708, 1962, 1708, S::FiveToneSet, S::FiveToneSet},
    {49, 1964, 1709, 1964, 1709, S::Always, S::Always},
    {50, 1965, 1710, 1965, 1710, S::Always, S::Always},
    {51, 1966, 1711, 1966, 1711, S::Never, S::Never},
    {52, 2010, 1713, 2010, 1713, S::Always, S::Never},
    {53, 1386, 1718, 1384, 1718, S::Switch53, S::Always},
    {54, 0, 0, 1385, 6200, S::Never, S::GroupedExtras},
    {55, 3729, 1719, 3729, 1719, S::Bluetooth, S::Bluetooth},
    {56, 3772, 1041, 0, 0, S::Never, S::Never},
    {57, 3897, 1167, 3897, 1167, S::Always, S::Always},
    {58, 1990, 5638, 0, 0, S::T3, S::Never},
    {59, 1364, 1546, 0, 0, S::T3, S::Never},
    {60, 1385, 95, 0, 0, S::T3, S::Never},
    {61, 1387, 94, 0, 0, S::T3, S::Never},
    {62, 3835, 90034, 0, 0, S::NotPdt, S::Never},
};
// clang-format on

constexpr int kInfoDisplay[] = {1372, 1373, 1374, 1375, 1376, 2012};

bool Pdt(uint8_t s)
{
    return s == 18 || s == 20;
}
bool T3(uint8_t s)
{
    return s == 50 || s == 52;
}

// Turns a table entry into visibility for one model and input. Always and Fixed give the same
// answer here; they differ only in that SetUpMenuForm locks the Fixed ones.
bool Shown(MenuShow show, const RadioMenuInput& in, const KeyFacts& facts, bool mobile)
{
    switch (show) {
    case S::Never:
        return false;
    case S::Always:
    case S::Fixed:
        return true;
    case S::NotPdt:
        return !Pdt(in.subType);
    case S::NotMobile:
        return !mobile;
    case S::NotMobileNorShort:
        // Stricter than NotMobile: a portable model can still lack the item through its own fact.
        // The grouped variant uses this for items 27 and 33.
        return !mobile && !facts.Has(MENU_GROUPED_NO_27_33);
    case S::RemoteKill:
        return in.remoteKillMarker;
    case S::PriorityLevel:
        return facts.Has(MENU_PRIORITY_LEVEL);
    case S::FiveToneSet:
        return in.signalSystem == 2;
    case S::Switch53:
        return facts.Has(MENU_SWITCH_53);
    case S::Bluetooth:
        return facts.Has(MENU_BLUETOOTH);
    case S::T3:
        return T3(in.subType);
    case S::GroupedExtras:
        return !facts.Has(MENU_GROUPED_NO_47_54);
    }
    return false;
}

// The item number is the table position plus one, so item 22 is read at index 21. Rows must stay
// in item order without gaps, and item must be within the table, as there is no range check here.
MenuShow ShowOf(MenuVariant v, int item)
{
    const MenuItemRow& r = kItems[item - 1];
    return v == MenuVariant::Plain ? r.plainShow : r.groupedShow;
}

bool Fixed(MenuVariant v, int item)
{
    return ShowOf(v, item) == S::Fixed;
}

// Gives a braced list a type, since such a list cannot stand as an operand of the conditional
// operator in Children.
std::vector<int> Items(std::initializer_list<int> items)
{
    return items;
}
// Both ends are included and the extras follow: 21 to 40 with 42 and 43 gives 22 items and leaves
// out 41.
std::vector<int> ItemRange(int from, int to, std::initializer_list<int> more = {})
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i)
        r.push_back(i);
    r.insert(r.end(), more);
    return r;
}

// The children a master clears and locks when it is off.
std::vector<int> Children(MenuVariant v, int item)
{
    // The two variants divide the items differently. Items 13..15 follow 45 in the plain variant
    // but 2 in the grouped one, and 36..38 follow 19 in the plain variant but 44 in the grouped
    // one. Within a variant no item has two masters here, so one rule does not undo another.
    const bool plain = v == MenuVariant::Plain;
    switch (item) {
    case 2:
        return plain ? Items({11, 12}) : ItemRange(11, 16);
    case 3:
        return plain ? Items({17, 18, 52}) : Items({18, 52});
    case 7:
        return {19};
    case 19:
        return plain ? ItemRange(21, 40, {42, 43}) : ItemRange(21, 35, {39, 40, 42, 43});
    case 41:
        return plain ? Items({53}) : Items({});
    case 44:
        return plain ? Items({}) : Items({36, 37, 38});
    case 45:
        return plain ? Items({13, 14, 15, 46, 49, 50, 51}) : Items({49, 50});
    case 58:
        return plain ? Items({59, 60, 61}) : Items({});
    default:
        return {};
    }
}

} // namespace

std::span<const MenuItemRow> MenuItemRows()
{
    return kItems;
}

// Returns 0 for an item outside the table and for one the variant lacks, such as 54 in the plain
// variant or 58 in the grouped one. Callers test for 0 before touching the form.
int MenuControlId(MenuVariant v, int item)
{
    if (item < 1 || item > int(std::size(kItems)))
        return 0;
    const MenuItemRow& r = kItems[item - 1];
    return v == MenuVariant::Plain ? r.plainId : r.groupedId;
}

// The variant matters because ids are reused: 1385 is item 60 in the plain variant and item 54 in
// the grouped one. Id 0 is refused, as it would otherwise match the first item the variant lacks.
int MenuItemOfControl(MenuVariant v, int id)
{
    for (const MenuItemRow& r : kItems)
        if (id != 0 && id == (v == MenuVariant::Plain ? r.plainId : r.groupedId))
            return r.item;
    return 0;
}

std::span<const int> MenuInfoDisplayIds()
{
    return kInfoDisplay;
}

bool IsMenuMaster(MenuVariant v, int item)
{
    // Item 20 has no entry in Children, yet it counts as a master because in the grouped variant
    // it sets the info display boxes.
    return !Children(v, item).empty() || item == 20 || (item == 3 && v == MenuVariant::Grouped);
}

void SetUpMenuForm(CFormModel& form, MenuVariant v, const RadioMenuInput& in)
{
    const KeyFacts& facts = KeyFactsOf(in.model);
    const bool mobile = IsMobileModel(in.model);
    for (const MenuItemRow& r : kItems) {
        const int id = MenuControlId(v, r.item);
        if (id == 0)
            continue;
        form.Show(id, Shown(ShowOf(v, r.item), in, facts, mobile));
        // Locks only. Boxes that are not Fixed keep their enabled state here, and the master rules
        // settle it for the children.
        if (Fixed(v, r.item))
            form.Enable(id, false);
    }
    // These boxes are locked for good in the grouped variant; their checks come from item 20
    // through MenuMasterRule.
    if (v == MenuVariant::Grouped)
        for (int id : kInfoDisplay)
            form.Enable(id, false);
}

void MenuMasterRule(CFormModel& form, MenuVariant v, int item)
{
    const int master = MenuControlId(v, item);
    if (master == 0)
        return;
    // The master's check is read once, before any child changes, and decides everything below for
    // this item.
    const bool on = form.IsChecked(master);
    for (int child : Children(v, item)) {
        const int id = MenuControlId(v, child);
        if (id == 0)
            continue;
        // A Fixed item stays locked whatever its master says. Turning the master off also clears
        // the child's check, and turning it on again only unlocks the child: the earlier check
        // does not come back.
        form.Enable(id, on && !Fixed(v, child));
        if (!on)
            form.SetChecked(id, false);
        form.Touch(id);
    }
    if (v == MenuVariant::Grouped && item == 3) {
        // The scan switch carries its on/off entry with it.
        const int id = MenuControlId(v, 17);
        // Item 17 is Fixed in the grouped variant, so it is not in the child list of 3, where it
        // would only be cleared. Here it copies the master both ways, on and off, and stays
        // locked.
        form.SetChecked(id, on);
        form.Enable(id, false);
        form.Touch(id);
    }
    // The boxes mirror item 20 in both directions and are not unlocked.
    if (v == MenuVariant::Grouped && item == 20)
        for (int id : kInfoDisplay)
            form.SetChecked(id, on);
    // Item 19 is both a child of 7 and a master. When 7 is off, the loop above has just cleared
    // 19, so running its rule now also clears 21 and the rest of its children. This has to follow
    // the loop, or 19 would still be read as checked. Item 20 is not cleared by 7; its rule is run
    // again from its current check.
    if (item == 7) {
        MenuMasterRule(form, v, 19);
        MenuMasterRule(form, v, 20);
    }
}

// Brings the dependent boxes in line with the loaded checks. Of the masters listed, only 19 is
// itself a child of another, and the rule of 7 runs 19 again, so an off 7 still reaches the
// children of 19 although 19 stands earlier in the list.
void MenuOpeningRules(CFormModel& form, MenuVariant v)
{
    // Masters 41 and 58 have children only in the plain variant and 44 only in the grouped one,
    // hence the two lists. A master added to Children needs an entry here too, or its children
    // keep their loaded state until its rule is run.
    const std::initializer_list<int> plain = {41, 58, 2, 3, 19, 20, 7, 45};
    const std::initializer_list<int> grouped = {45, 2, 3, 19, 20, 7, 44};
    for (int item : v == MenuVariant::Plain ? plain : grouped)
        MenuMasterRule(form, v, item);
}
