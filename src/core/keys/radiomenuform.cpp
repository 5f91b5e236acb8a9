#include "core/keys/radiomenuform.h"

#include "core/model/modelcatalog.h"

#include <algorithm>
#include <initializer_list>

namespace {

// clang-format off
constexpr MenuItemRow kItems[] = {
    {1, 1283, 1601, 1283, 1601},
    {2, 1284, 1602, 1284, 1602},
    {3, 1285, 1603, 1285, 1603},
    {4, 1335, 1604, 1335, 1604},
    {5, 1336, 1605, 1336, 1605},
    {6, 1337, 1606, 1337, 1606},
    {7, 1338, 1607, 1338, 1607},
    {8, 1339, 1608, 1339, 1608},
    {9, 1340, 1609, 1340, 1609},
    {10, 1341, 1610, 1341, 1610},
    {11, 1342, 1611, 1342, 1611},
    {12, 1343, 1612, 1343, 1612},
    {13, 1344, 1613, 1344, 1613},
    {14, 1345, 1614, 1345, 1614},
    {15, 1346, 1615, 1346, 1615},
    {16, 1347, 1616, 1347, 1616},
    {17, 1348, 1617, 1348, 1617},
    {18, 1349, 1618, 1349, 1618},
    {19, 1350, 1619, 1350, 1619},
    {20, 1351, 1620, 1351, 1620},
    {21, 1352, 1717, 1352, 1717},
    {22, 1353, 1622, 1353, 1622},
    {23, 1354, 1623, 1354, 1623},
    {24, 1355, 1624, 1355, 1624},
    {25, 1356, 1625, 1356, 1625},
    {26, 1357, 1626, 1357, 1626},
    {27, 1358, 1627, 1358, 1627},
    {28, 1359, 1628, 1359, 1628},
    {29, 1360, 1629, 1360, 1629},
    {30, 1361, 1630, 1361, 1630},
    {31, 1362, 1631, 1362, 1631},
    {32, 1363, 1632, 1363, 1632},
    {33, 1027, 1633, 1027, 1633},
    {34, 1365, 1634, 1365, 1634},
    {35, 1366, 1635, 1366, 1635},
    {36, 1367, 1636, 1367, 1636},
    {37, 1368, 1637, 1368, 1637},
    {38, 1369, 1638, 1369, 1638},
    {39, 1370, 1639, 1370, 1639},
    {40, 1371, 1640, 1371, 1640},
    {41, 1078, 1648, 1078, 1648},
    {42, 1878, 1697, 1878, 1697},
    {43, 1879, 1698, 1879, 1698},
    {44, 1960, 1706, 1960, 1706},
    {45, 1961, 1707, 1961, 1714},
    {46, 1963, 1712, 1963, 1712},
    {47, 3716, 6181, 3716, 6181},
    {48, 1962, 1708, 1962, 1708},
    {49, 1964, 1709, 1964, 1709},
    {50, 1965, 1710, 1965, 1710},
    {51, 1966, 1711, 1966, 1711},
    {52, 2010, 1713, 2010, 1713},
    {53, 1386, 1718, 1384, 1718},
    {54, 0, 0, 1385, 6200},
    {55, 3729, 1719, 3729, 1719},
    {56, 3772, 1041, 0, 0},
    {57, 3897, 1167, 3897, 1167},
    {58, 1990, 5638, 0, 0},
    {59, 1364, 1546, 0, 0},
    {60, 1385, 95, 0, 0},
    {61, 1387, 94, 0, 0},
    {62, 3835, 90034, 0, 0},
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

bool ShownOnPlain(int item, const MenuInput& in, const KeyFacts& facts, bool mobile)
{
    switch (item) {
    case 1:
    case 8:
    case 9:
    case 16:
    case 17:
    case 19:
    case 24:
    case 25:
    case 28:
    case 30:
    case 32:
    case 34:
    case 37:
    case 38:
    case 39:
    case 40:
    case 51:
    case 56:
        return false;
    case 22:
    case 26:
    case 62:
        return !Pdt(in.subType);
    case 27:
    case 31:
    case 33:
    case 43:
        return !mobile;
    case 46:
        return in.remoteKillMarker;
    case 47:
        return facts.Has(MENU_PRIORITY_LEVEL);
    case 48:
        return in.signalSystem == 2;
    case 53:
        return facts.Has(MENU_SWITCH_53);
    case 55:
        return facts.Has(MENU_BLUETOOTH);
    case 58:
    case 59:
    case 60:
    case 61:
        return T3(in.subType);
    default:
        return true;
    }
}

bool ShownOnGrouped(int item, const MenuInput& in, const KeyFacts& facts, bool mobile)
{
    switch (item) {
    case 1:
    case 8:
    case 9:
    case 10:
    case 25:
    case 28:
    case 30:
    case 34:
    case 37:
    case 38:
    case 39:
    case 40:
    case 51:
    case 52:
        return false;
    case 26:
        return !Pdt(in.subType);
    case 27:
    case 33:
        return !mobile && !facts.Has(MENU_GROUPED_NO_27_33);
    case 31:
    case 43:
        return !mobile;
    case 46:
        return in.remoteKillMarker;
    case 47:
    case 54:
        return !facts.Has(MENU_GROUPED_NO_47_54);
    case 48:
        return in.signalSystem == 2;
    case 55:
        return facts.Has(MENU_BLUETOOTH);
    default:
        return true;
    }
}

bool Fixed(MenuVariant v, int item)
{
    static constexpr int plain[] = {6, 7, 20, 44};
    static constexpr int grouped[] = {2, 5, 6, 7, 17, 20};
    return v == MenuVariant::Plain ? std::ranges::count(plain, item) != 0
                                   : std::ranges::count(grouped, item) != 0;
}

std::vector<int> Items(std::initializer_list<int> items)
{
    return items;
}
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

int MenuControlId(MenuVariant v, int item)
{
    if (item < 1 || item > int(std::size(kItems)))
        return 0;
    const MenuItemRow& r = kItems[item - 1];
    return v == MenuVariant::Plain ? r.plainId : r.groupedId;
}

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
    return !Children(v, item).empty() || item == 20 || (item == 3 && v == MenuVariant::Grouped);
}

void SetUpMenuForm(CFormModel& form, MenuVariant v, const MenuInput& in)
{
    const KeyFacts& facts = KeyFactsOf(in.model);
    const bool mobile = IsMobileModel(in.model);
    for (const MenuItemRow& r : kItems) {
        const int id = MenuControlId(v, r.item);
        if (id == 0)
            continue;
        form.Show(id, v == MenuVariant::Plain ? ShownOnPlain(r.item, in, facts, mobile)
                                              : ShownOnGrouped(r.item, in, facts, mobile));
        if (Fixed(v, r.item))
            form.Enable(id, false);
    }
    if (v == MenuVariant::Grouped)
        for (int id : kInfoDisplay)
            form.Enable(id, false);
}

void MenuMasterRule(CFormModel& form, MenuVariant v, int item)
{
    const int master = MenuControlId(v, item);
    if (master == 0)
        return;
    const bool on = form.IsChecked(master);
    for (int child : Children(v, item)) {
        const int id = MenuControlId(v, child);
        if (id == 0)
            continue;
        form.Enable(id, on && !Fixed(v, child));
        if (!on)
            form.SetChecked(id, false);
        form.Touch(id);
    }
    if (v == MenuVariant::Grouped && item == 3) {
        // The scan switch carries its on/off entry with it.
        const int id = MenuControlId(v, 17);
        form.SetChecked(id, on);
        form.Enable(id, false);
        form.Touch(id);
    }
    if (v == MenuVariant::Grouped && item == 20)
        for (int id : kInfoDisplay)
            form.SetChecked(id, on);
    if (item == 7) {
        MenuMasterRule(form, v, 19);
        MenuMasterRule(form, v, 20);
    }
}

void MenuOpeningRules(CFormModel& form, MenuVariant v)
{
    const std::initializer_list<int> plain = {41, 58, 2, 3, 19, 20, 7, 45};
    const std::initializer_list<int> grouped = {45, 2, 3, 19, 20, 7, 44};
    for (int item : v == MenuVariant::Plain ? plain : grouped)
        MenuMasterRule(form, v, item);
}
