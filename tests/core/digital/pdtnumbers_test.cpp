/*
 * Runs the PdtNumbers rules on tables of worked numbers. A Plan carries the dial mode, a
 * three-digit flag and an own number; the rules take it first and judge a typed text or a vector
 * of Rows under it. The order of the rows counts, because the next group number is sought from the
 * last group row. Single texts come first, then the search for free numbers and names, then whole
 * runs.
 */
#include <gtest/gtest.h>

#include "core/pdt/pdtnumbers.h"

using namespace PdtNumbers;

namespace {

Plan mode(int dialMode, bool threeDigit = true, uint32_t own = 0)
{
    return {dialMode, threeDigit, own};
}

Row row(uint32_t n, uint8_t type, const QString& name)
{
    Row r;
    r.number = n;
    r.callType = type;
    // An unnamed row is named after its number, so it takes that text from the free names too:
    // group(32820905) also holds the name "32820905".
    r.name = name.isEmpty() ? QString::number(n) : name;
    return r;
}

Row group(uint32_t n, const QString& name = {})
{
    return row(n, kGroup, name);
}

Row individual(uint32_t n)
{
    return row(n, kIndividual, {});
}

} // namespace

TEST(PdtNumbers, EntryFormByDialMode)
{
    struct Case {
        Plan plan;
        QString typed;
        bool phone;
        int fault;
        QString stored;
    } cases[] = {
        {mode(3), "42", false, 0, "0000042"},
        {mode(3), "0", false, kTextEntryForm, "0"},
        {mode(4), "16777215", false, 0, "16777215"},
        {mode(4), "16777216", false, kTextEntryForm, "16777216"},
        {mode(2, false), "20020012", false, kTextEntryForm, "20020012"},
        {mode(2, false), "200200125", false, 0, "200200125"},
        {mode(2, true), "2002001200", false, 0, "2002001200"},
        {mode(0), "1234", false, kTextEntryForm, "1234"},
        {mode(0), "328", false, 0, "328"},
        {mode(0), "32820", false, 0, "32820"},
        {mode(0), "1234567", false, kTextEntryForm, "1234567"},
        {mode(0), "12a", false, kTextEntryForm, "12a"},
        {mode(0), "0571-8888", true, 0, "0571-8888"}, // a telephone number is not checked
        {mode(11), "1234", false, 0, "1234"},
        {mode(11), "123456", false, kTextEntryForm, "123456"},
    };
    for (Case& c : cases) {
        // CheckEntryForm gets a copy because it may rewrite the text: in mode 3 "42" comes back
        // padded to "0000042", while a refused text stays as typed.
        QString t = c.typed;
        EXPECT_EQ(CheckEntryForm(c.plan, t, c.phone), c.fault) << c.typed.toStdString();
        EXPECT_EQ(t, c.stored) << c.typed.toStdString();
    }
}

TEST(PdtNumbers, ClassifiesByDialMode)
{
    // In modes 0 and 11 eight digits split into prefix, two-digit fleet and three-digit ident:
    // 32820950 is a group by its ident 950, 32890001 by its fleet 90. A short ident is judged with
    // the fleet of the own number: 650 passes with fleet 30 and fails with fleet 50. In mode 2 the
    // flag sets whether the last two or three digits decide, so endings 95 and 950 are both
    // groups.
    struct Case {
        Plan plan;
        const char* number;
        Class expected;
    } cases[] = {
        {mode(0), "32820950", Class::Group},
        {mode(0), "32820200", Class::Individual},
        {mode(0), "32842600", Class::Invalid}, // fleet 42 ident 600
        {mode(0), "32841600", Class::Individual},
        {mode(0), "32890001", Class::Group},
        {mode(0), "32720200", Class::Invalid}, // prefix below 328
        {mode(0), "20950", Class::Group},
        {mode(0), "950", Class::Group},
        {mode(0), "120", Class::Individual},
        {mode(0), "650", Class::Invalid},
        {mode(0, true, 32830200), "650", Class::Individual},
        {mode(0, true, 32850200), "650", Class::Invalid},
        {mode(0), "328120", Class::Individual},
        {mode(0), "328200", Class::Invalid},
        {mode(2, false), "200200195", Class::Group},
        {mode(2, false), "200200125", Class::Individual},
        {mode(2, false), "200200115", Class::Invalid},
        {mode(2, true), "2002001950", Class::Group},
        {mode(2, true), "2002001899", Class::Individual},
        {mode(11), "32895000", Class::Group},
        {mode(11), "32832767", Class::Individual},
        {mode(11), "32832768", Class::Invalid},
        {mode(11), "97000", Class::Group},
        {mode(11), "40000", Class::Invalid},
        {mode(11), "7", Class::Individual},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Classify(c.plan, QString::fromLatin1(c.number)), c.expected) << c.number;
}

TEST(PdtNumbers, NextGroupNumberWraps)
{
    // A step past ident 999 carries into the fleet and then the prefix: 32820999 gives 32821900,
    // and in mode 11 32899999 gives 32920900. The last number wraps to the first. A base below the
    // group idents or shorter than the full form counts as a first group number and one is added:
    // 32820100 and 950 both give 32820901, and 42 without its seven digits gives 2, not 43.
    struct Case {
        Plan plan;
        const char* base;
        uint32_t next;
    } cases[] = {
        {mode(0), "32820999", 32821900},
        {mode(0), "32820950", 32820951},
        {mode(0), "32820100", 32820901},
        {mode(0), "80699999", 32820900},
        {mode(0), "950", 32820901},
        {mode(11), "32899999", 32920900},
        {mode(3), "0000042", 43},
        {mode(3), "9999999", 1},
        {mode(3), "42", 2},
        {mode(4), "16777215", 1},
        {mode(2, true), "2005501999", 2005502900},
        {mode(2, true), "3276050999", 2002001900},
        {mode(2, false), "200235199", 200235290},
        {mode(2, false), "327605099", 200200190},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextGroupAfter(c.plan, QString::fromLatin1(c.base)), c.next) << c.base;
}

TEST(PdtNumbers, NewGroupContactNumberAndName)
{
    const Plan p = mode(0);
    // Only group rows give a base. With none the number starts at 80020900, not at the 32820900
    // that the wrap in NextGroupAfter leads to.
    EXPECT_EQ(NextGroupNumber(p, {}), 80020900u);
    EXPECT_EQ(NextGroupNumber(p, {individual(32820200)}), 80020900u);
    // After the last group row, skipping numbers other rows hold.
    EXPECT_EQ(NextGroupNumber(p, {group(32820950), individual(32820951), group(32820905)}), 32820906u);
    EXPECT_EQ(NextGroupNumber(p, {group(32820905), group(32820906)}), 32820907u);
    // The last row decides, not the highest number: the base is 32820906, its successor 907 is
    // held by row 0, so the result ends in 908.
    EXPECT_EQ(NextGroupNumber(p, {group(32820907), group(32820906)}), 32820908u);
    // A name taken by another row moves the name on: number and name differ.
    const std::vector<Row> rows = {group(32820950, "32820951")};
    const uint32_t n = NextGroupNumber(p, rows);
    EXPECT_EQ(n, 32820951u);
    EXPECT_EQ(NextGroupName(p, rows, n), "32820952");
    EXPECT_EQ(NextGroupName(mode(3), {}, 42), "0000042");
}

TEST(PdtNumbers, FirstFreeNumberAndName)
{
    const Plan p = mode(0);
    // Row 2 holds 32820202 only as its name. That blocks it in the name search but not in the
    // number search, so below it is the free number and still not a free name.
    const std::vector<Row> rows = {individual(32820200), individual(32820201), group(80020900, "32820202")};
    EXPECT_EQ(FirstFreeNumber(p, kIndividual, rows, -1), 32820202u);
    // Row 0 asks for itself: its own number is free for it.
    EXPECT_EQ(FirstFreeNumber(p, kIndividual, rows, 0), 32820200u);
    // The number's text is another row's name: the name is the first free all-digit name.
    EXPECT_EQ(FreeNameFor(p, kIndividual, rows, -1, 32820202), "32820203");
    EXPECT_EQ(FreeNameFor(p, kIndividual, rows, -1, 32820210), "32820210");
    // Mode 3 starts at 1, since 0 is refused there; 1 and 2 are held, so 3 is left.
    EXPECT_EQ(FirstFreeNumber(mode(3), kGroup, {group(1, "a"), group(2, "b")}, -1), 3u);
}

TEST(PdtNumbers, BatchChecksInTheirOrder)
{
    // Where two checks would fail, the expected fault shows which runs first: form, prefix, count,
    // then fleet and ident of the start, then the end of the run. A run must stay within the
    // idents of its fleet: 32820898 x 5 would reach 902, past 899, and 32842540 x 11 would reach
    // 550. In mode 2, 2002001200 x 701 would end on 900, one past the last individual ident.
    struct Case {
        Plan plan;
        const char* start;
        const char* count;
        uint8_t type;
        int fault;
    } cases[] = {
        {mode(0), "32820200", "3", kIndividual, 0},
        {mode(0), "3282020", "3", kIndividual, kTextBatchForm},
        {mode(0), "32720200", "0", kIndividual, kTextBatchRange}, // prefix before the count
        {mode(0), "32820200", "0", kIndividual, kTextBatchCount},
        {mode(0), "32819200", "0", kIndividual, kTextBatchCount}, // fleet after the count
        {mode(0), "32819200", "1", kIndividual, kTextBatchRange},
        {mode(0), "32820898", "5", kIndividual, kTextBatchRun},
        {mode(0), "32842540", "11", kIndividual, kTextBatchRun},
        {mode(0), "32842600", "1", kIndividual, kTextBatchRange},
        {mode(0), "32890200", "1", kIndividual, kTextBatchRange},
        {mode(0), "32890000", "5", kGroup, 0},
        {mode(0), "32820800", "5", kGroup, kTextBatchRange},
        {mode(0), "32820995", "6", kGroup, kTextBatchRun},
        {mode(11), "32820200", "2", kGroup, kTextBatchRange},
        {mode(11), "32832760", "10", kIndividual, kTextBatchRun}, // fleet 32 stops at ident 767
        {mode(11), "32832760", "8", kIndividual, 0},
        {mode(3), "0000000", "1", kGroup, kTextBatchRange},
        {mode(3), "0000998", "3", kGroup, kTextBatchRun},
        {mode(4), "00000001", "", kGroup, kTextBatchCount},
        {mode(2, true), "2002001200", "701", kIndividual, kTextBatchRun},
        {mode(2, true), "2002001900", "100", kGroup, 0},
        {mode(2, false), "200200190", "1", kIndividual, kTextBatchRange},
        {mode(2, false), "200200120", "70", kIndividual, 0},
    };
    // The table is empty here, so a fault can only come from the start, the count or the run, not
    // from a clash with a row.
    for (const Case& c : cases)
        EXPECT_EQ(
            CheckBatch(c.plan, QString::fromLatin1(c.start), QString::fromLatin1(c.count), c.type, {}).fault,
            c.fault)
            << c.start << " x" << c.count;
}

TEST(PdtNumbers, BatchAgainstTheTable)
{
    const Plan p = mode(0);
    const Batch b = CheckBatch(p, "32820200", "3", kIndividual, {group(80020900)});
    ASSERT_EQ(b.fault, 0);
    EXPECT_EQ(b.numbers, (std::vector<uint32_t>{32820200, 32820201, 32820202}));
    EXPECT_EQ(b.names, (std::vector<QString>{"32820200", "32820201", "32820202"}));
    // The same number as a group does not clash with an individual run; as a name it does.
    EXPECT_EQ(CheckBatch(p, "32820200", "3", kIndividual, {group(32820201, "x")}).fault, 0);
    EXPECT_EQ(CheckBatch(p, "32820200", "3", kIndividual, {individual(32820202)}).fault, kTextNumberUsed);
    EXPECT_EQ(CheckBatch(p, "32820200", "3", kIndividual, {group(80020900, "32820201")}).fault,
              kTextNameAsNumber);
    // These rows repeat one group number, which clashes with nothing in an individual run, so only
    // the table's size can fail. 1022 rows and 3 new ones make 1025 and are refused; with one row
    // less they make 1024 and fit.
    std::vector<Row> full(1022, group(80020900));
    EXPECT_EQ(CheckBatch(p, "32820200", "3", kIndividual, full).fault, kTextBatchFull);
    full.pop_back();
    EXPECT_EQ(CheckBatch(p, "32820200", "3", kIndividual, full).fault, 0);
    // Mode 3 keeps the start's seven digits in the names.
    EXPECT_EQ(CheckBatch(mode(3), "0000042", "2", kGroup, {}).names,
              (std::vector<QString>{"0000042", "0000043"}));
}
