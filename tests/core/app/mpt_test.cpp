/*
 * Checks the MPT 1343 number ranges: a key and a selector look up a range text, and that text is
 * expanded into a list of 16-bit numbers. Further tests cover the searches on such lists, where a
 * 0 entry ends the list early, and range texts with malformed or oversized parts.
 */
#include "core/app/ufapp.h"

namespace {

// The last number is included, so numbers(20, 38, 2) ends with 38.
std::vector<uint16_t> numbers(int first, int last, int step = 1)
{
    std::vector<uint16_t> list;
    for (int n = first; n <= last; n += step)
        list.push_back(uint16_t(n));
    return list;
}

std::vector<uint16_t> concat(std::initializer_list<std::vector<uint16_t>> parts)
{
    std::vector<uint16_t> list;
    for (const auto& part : parts)
        list.insert(list.end(), part.begin(), part.end());
    return list;
}

} // namespace

TEST(Mpt1343, LookupAndExpansion)
{
    struct Case {
        const char* key;
        const char* selector;
        const char* ranges;
        std::vector<uint16_t> expanded;
    };
    // Selectors "0s" and "0g" join four fields with commas and keep the empty ones, hence
    // ",,,20-79". A leading "e" takes every second number: "e20-38" expands to 20, 22 and so on up
    // to 38. An unknown key or selector gives an empty text.
    const Case cases[] = {
        {"000", "0s", ",,,20-79", numbers(20, 79)},
        {"000", "0g", ",,,20-79", numbers(20, 79)},
        {"123", "0s", "e20,22-23,26-28,38-79",
         concat({{20}, numbers(22, 23), numbers(26, 28), numbers(38, 79)})},
        {"123", "0g", "20-21,22-23,26-28,38-79", concat({numbers(20, 23), numbers(26, 28), numbers(38, 79)})},
        {"10", "0s", "e20-38,,,", numbers(20, 38, 2)},
        {"10", "0g", "20-39,,,", numbers(20, 39)},
        {"010", "0s", ",20-39,,", numbers(20, 39)},
        {"010", "0g", ",20-39,,", numbers(20, 39)},
        {"01010", "0s", "", {}}, // (0, 10, 10) written out in full is no key
        {"123", "1s", "e20", {20}},
        {"910", "1g", "20-37", numbers(20, 37)},
        {"123", "4", "38-79", numbers(38, 79)},
        {"123", "x", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.selector);
        const QString ranges = theUf.LookupMpt1343Ranges(QLatin1String(c.key), QLatin1String(c.selector));
        EXPECT_EQ(ranges, QLatin1String(c.ranges));
        // The list starts filled to show that expansion replaces old content, even when the text
        // is empty.
        std::vector<uint16_t> list{1, 2, 3};
        theUf.ExpandRangeList(ranges, list);
        EXPECT_EQ(list, c.expanded);
    }
}

TEST(Mpt1343, TableRowsFollowTheRule)
{
    // Each listed row, field by field, through the single-field selectors.
    struct Row {
        const char* key;
        const char* fields[5];
    };
    // The fields stand in the order of the selectors array below, and the shared index f pairs
    // them, so the two must be changed together.
    const Row rows[] = {
        {"000", {"", "", "", "", "20-79"}},
        {"001", {"", "", "", "20-22", "26-79"}},
        {"0010", {"", "", "", "20-49", ""}},
        {"111", {"e20", "20-21", "", "", "26-79"}},
        {"910", {"e20-36", "20-37", "38-39", "", ""}},
        {"10", {"e20-38", "20-39", "", "", ""}},
    };
    const char* selectors[] = {"1s", "1g", "2", "3", "4"};
    for (const Row& row : rows)
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(theUf.LookupMpt1343Ranges(QLatin1String(row.key), QLatin1String(selectors[f])),
                      QLatin1String(row.fields[f]))
                << row.key << " " << selectors[f];
}

TEST(Mpt1343, WordListRoutines)
{
    const std::vector<uint16_t> list{20, 22, 23, 26, 27, 28, 38};
    struct Floor {
        int value, result;
    };
    // The result is the largest entry not above the value, so 24 gives 23. A value below the first
    // entry gives that entry instead: 10 gives 20.
    for (const Floor& f : {Floor{30, 28}, Floor{10, 20}, Floor{90, 38}, Floor{24, 23}})
        EXPECT_EQ(theUf.FloorInWordList(f.value, list), f.result) << f.value;
    EXPECT_EQ(theUf.FloorInWordList(5, {}), 0);
    EXPECT_EQ(theUf.FloorInWordList(50, {20, 30, 0, 90}), 30); // 0 ends the list

    EXPECT_TRUE(theUf.WordListContains(23, list));
    EXPECT_FALSE(theUf.WordListContains(24, list));
    // Since 0 is the end mark, it never counts as contained, and neither does a number behind it.
    EXPECT_FALSE(theUf.WordListContains(0, list));
    EXPECT_FALSE(theUf.WordListContains(0, {20, 0, 0}));
    EXPECT_FALSE(theUf.WordListContains(30, {20, 0, 30}));

    // An empty vector gives -1, whereas one that begins with the end mark gives 0.
    EXPECT_EQ(theUf.GetWordListLast({}), -1);
    EXPECT_EQ(theUf.GetWordListLast({7}), 7);
    EXPECT_EQ(theUf.GetWordListLast(list), 38);
    EXPECT_EQ(theUf.GetWordListLast({20, 30, 0, 0}), 30);
    EXPECT_EQ(theUf.GetWordListLast({0, 0}), 0);
}

TEST(Mpt1343, RangeListsOutsideTheTableStayBounded)
{
    std::vector<uint16_t> list;
    // Reversed, non-numeric and too large parts add nothing. The last range is cut at 65535, where
    // a 16-bit counter would otherwise wrap round to 0.
    theUf.ExpandRangeList(QStringLiteral("5-3,x,70000-70001,65534-99999"), list);
    EXPECT_EQ(list, (std::vector<uint16_t>{65534, 65535}));
}
