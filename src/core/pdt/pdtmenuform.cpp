/*
 * Turns one item table into the page's rows and its disabled controls. Table walks the items in
 * block order, starts a column or group box where kGroups says so, and binds each check box to the
 * byte of its item number. SetUp goes over the same table and disables the items marked fixed.
 */
#include "core/pdt/pdtmenuform.h"

#include "core/pdt/pdtpageonlynote.h"

namespace PdtMenuPage {

namespace {

using B = PDT_PAGE_BLOCKS;

// The position carries meaning: index 0 is item 1 and is kept in Menu[1]. Moving an entry makes
// its check box read and write another byte and shifts what kGroups counts.
constexpr std::array<Item, kItems> kItemTable = {{
    {1974, 6152, 1, true},  {1975, 6153, 2, true},  {1976, 6154, 2, false}, {1977, 6155, 1, true},
    {1978, 6156, 2, false}, {1979, 6157, 2, false}, {1980, 6158, 2, true},  {1285, 6198, 1, false},
    {1981, 6159, 2, false}, {1982, 6160, 3, false}, {1983, 6161, 3, false}, {1984, 6162, 3, false},
    {1985, 6163, 3, false}, {1986, 6164, 2, false}, {1987, 6165, 2, false}, {1988, 6166, 2, false},
    {1989, 6167, 1, true},  {1990, 6168, 1, true},  {1991, 6169, 1, true},  {1992, 6170, 2, true},
    {1354, 6171, 3, false}, {1993, 6172, 3, false}, {1366, 6173, 3, false}, {1994, 6174, 3, false},
    {1995, 6175, 3, false}, {1996, 6176, 3, false}, {1997, 6177, 3, false}, {1358, 6178, 3, false},
    {1999, 6179, 3, false}, {2000, 6180, 3, false}, {2001, 6181, 3, false}, {2002, 6182, 3, false},
    {2003, 6183, 3, false}, {2004, 6184, 2, true},  {2005, 6185, 1, false}, {1078, 6186, 2, false},
    {2006, 6187, 3, false}, {2007, 6188, 3, false}, {2008, 6189, 1, true},  {2009, 6190, 2, false},
    {2010, 6191, 2, false}, {2011, 6192, 2, true},  {2012, 6193, 3, false}, {2013, 6194, 3, false},
    {2014, 6195, 2, false}, {2015, 6196, 2, false},
}};

// The group box each item opens: its id and the item whose caption it carries.
struct GroupStart {
    int firstItem; // 1-based
    int id;        // 0: the items that follow stand outside any group
};
// The entry with id 0 is needed although it opens no box: Table makes the column break at item 17
// inside the match on a group start.
constexpr GroupStart kGroups[] = {{1, 1966},  {4, 1967},  {8, 1968}, {17, 0},
                                  {19, 1969}, {35, 1970}, {39, 1971}};

} // namespace

const std::array<Item, kItems>& Items()
{
    return kItemTable;
}

std::vector<PageControl<B>> Table()
{
    std::vector<PageControl<B>> rows{PdtPageOnly::Note<B>()};
    for (int n = 1; n <= kItems; ++n) {
        for (const GroupStart& g : kGroups) {
            if (g.firstItem != n)
                continue;
            // Three columns: items 1..16, 17..34, 35..46.
            if (n == 17 || n == 35)
                rows.push_back(Column<B>());
            // The box takes the text of its first item, so group 1967 shows 6155, the caption of
            // item 4.
            if (g.id != 0)
                rows.push_back(Group<B>(g.id, kItemTable[size_t(n - 1)].text));
        }
        const Item& item = kItemTable[size_t(n - 1)];
        // n is captured by value because the bindings leave with the rows and outlive the loop
        // variable.
        rows.push_back(Check<B>(item.id, item.text,
                                BindWith<B>(
                                    item.id, FieldKind::Check, [n](const B& b) { return int64_t(b.Menu[n]); },
                                    [n](B& b, int64_t v) { b.Menu[n] = uint8_t(v); })));
    }
    rows.push_back(CloseButton<B>(1148));
    rows.push_back(HelpButton<B>(1040));
    return rows;
}

void SetUp(CFormModel& form)
{
    for (const Item& item : kItemTable)
        if (item.fixed)
            form.Enable(item.id, false);
}

} // namespace PdtMenuPage
