// Radio ID numbering: the validity of an ID, the next valid one, and how the station and the
// read/write dialog's "ID Add 1" apply it.
#include "core/link/radioid.h"
#include "core/model/machinetables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

// Checks the ID rules with tables of worked cases: which IDs are valid, which valid one comes
// next, and how setting or adding one changes the stored fields. The validity table comes first
// because the search test uses the same validity function as its yardstick. The last two tests
// cover moving the fields between an image and the rules, and reading an ID from text.
TEST(RadioId, Validity)
{
    struct Case {
        uint32_t id;
        uint8_t numbering;
        // Chooses the 10-digit form of system 2. The same number cannot pass in both forms:
        // 200200120 is valid without it and refused with it, where 2002001200 is the valid
        // counterpart.
        bool pdtNumbering;
        bool valid;
    };
    const Case cases[] = {
        {200200120, 2, false, true},   {200200119, 2, false, false}, {327605089, 2, false, true},
        {327605090, 2, false, false},  {200200020, 2, false, false}, {199999989, 2, false, false},
        {2002001200, 2, true, true},   {2002001199, 2, true, false}, {2202001200, 2, true, true},
        {3276050899, 2, true, true},   {3276050900, 2, true, false}, {200200120, 2, true, false},
        {57030019, 11, false, true},   {57030020, 11, false, false}, {57090123, 11, false, true},
        {57091000, 11, false, false},  {57096000, 11, false, false}, {58129999, 11, false, true},
        {56929999, 11, false, false},  {57000000, 11, false, true},  {32842200, 0, false, true},
        {32842550, 0, false, false},   {32841899, 0, false, true},   {32890200, 0, false, false},
        {80789549, 7, false, false},   {3284220, 0, false, false},   {328422000, 0, false, false},
        {4294967295u, 2, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidRadioId(c.id, c.numbering, c.pdtNumbering), c.valid)
            << c.id << " in system " << int(c.numbering) << (c.pdtNumbering ? " (10 digits)" : "");
}

TEST(RadioId, NextValidMatchesOneByOneSearch)
{
    // The digit-group search against the plain walk, from every start in windows around the
    // groups' edges and the ends of each range.
    struct System {
        uint8_t numbering;
        bool pdtNumbering;
    };
    const System systems[] = {{2, false}, {2, true}, {11, false}, {0, false}};
    for (const System& s : systems) {
        const RadioIdRange range = RadioIdRangeOf(s.numbering, s.pdtNumbering);
        // The slow reference answer: a valid start is its own result, otherwise it steps by one
        // and goes to the first ID on leaving the range. The 64-bit counter keeps the step after
        // 4294967295 from wrapping to 0. It ends only because each range holds a valid ID.
        auto walk = [&](uint32_t id) {
            uint64_t n = id;
            while (!IsValidRadioId(uint32_t(n), s.numbering, s.pdtNumbering)) {
                ++n;
                if (n < range.first || n > range.last)
                    n = range.first;
            }
            return uint32_t(n);
        };
        // Some centres depend on the system. For system 2 the fifth lies 99700 above the first ID,
        // or 999700 in the 10-digit form, and the last, 32842190, lies below its whole range,
        // which tests starts from outside.
        for (uint32_t centre :
             {range.first, range.last, range.last - 1500, range.first + 2000,
              s.numbering == 2 ? range.first + 100000 * (s.pdtNumbering ? 10 : 1) - 300 : 57030010,
              s.numbering == 11 ? 57089990u : 32842190u}) {
            // Downwards, each start's answer is its own or that of the ID after it.
            uint32_t id = centre + 600;
            // The full walk runs once per window. The 1200 starts that follow derive their answers
            // from it, which keeps the test fast.
            uint32_t expected = walk(id);
            for (; id > centre - 600; --id) {
                if (IsValidRadioId(id, s.numbering, s.pdtNumbering))
                    expected = id;
                else if (uint64_t(id) + 1 < range.first || uint64_t(id) + 1 > range.last)
                    expected = range.first;
                ASSERT_EQ(NextValidRadioId(id, s.numbering, s.pdtNumbering), expected)
                    << id << " in system " << int(s.numbering);
            }
        }
    }
}

TEST(RadioId, StationApplies)
{
    struct Case {
        const char* name;
        uint32_t id;
        uint8_t subType;
        bool pdtNumbering;
        RadioIdFields before;
        // With the PDT protocol on, all three become the same ID. With it off, sub-type 18 puts
        // the ID in pdtNumber and moves radioId on by one from its old value, 5 to 6 or 16776415
        // back to 1. The sub-type 2 rows set radioId and leave pdtNumber at 7.
        uint32_t shown, radioId, pdtNumber;
    };
    const Case cases[] = {
        {"after the end of system 2", 327605090, 18, false, {5, true, 1, 2}, 200200120, 200200120, 200200120},
        {"10-digit ID above 2^31 stays",
         2202001200u,
         20,
         true,
         {5, true, 1, 2},
         2202001200u,
         2202001200u,
         2202001200u},
        {"10-digit advance", 2202001300u, 20, true, {5, true, 1, 2}, 2202001300u, 2202001300u, 2202001300u},
        {"10-digit past C", 2202001900u, 20, true, {5, true, 1, 2}, 2202002200u, 2202002200u, 2202002200u},
        {"end of the 10-digit range",
         3276050900u,
         20,
         true,
         {5, true, 1, 2},
         2002001200u,
         2002001200u,
         2002001200u},
        {"system 11 past B 30", 57030020, 18, false, {5, false, 1, 11}, 57090000, 6, 57090000},
        {"system 11 top", 58200000, 18, false, {16776415, false, 1, 11}, 57000001, 1, 57000001},
        {"other system past C", 32842550, 18, false, {0, false, 1, 0}, 32843200, 1, 32843200},
        {"other system past B 89", 32890000, 18, false, {9, true, 1, 0}, 32900200, 32900200, 32900200},
        {"other system after its end", 80689550, 20, false, {9, true, 1, 0}, 32820200, 32820200, 32820200},
        {"system 4 at its top", 16777216, 2, false, {9, false, 7, 4}, 1, 1, 7},
        {"system 4 keeps 16777215", 16777215, 2, false, {9, false, 7, 4}, 16777215, 16777215, 7},
        {"conventional above its top", 16776416, 2, false, {9, false, 7, 0}, 1, 1, 7},
        {"system 3", 10000000, 2, false, {9, false, 7, 3}, 1, 1, 7},
        {"0 becomes 1", 0, 2, false, {9, false, 7, 0}, 1, 1, 7},
    };
    for (const Case& c : cases) {
        // A copy, because the call changes the fields in place and the table is const.
        RadioIdFields fields = c.before;
        EXPECT_EQ(ApplyStationRadioId(c.id, c.subType, c.pdtNumbering, fields), c.shown) << c.name;
        EXPECT_EQ(fields.radioId, c.radioId) << c.name;
        EXPECT_EQ(fields.pdtNumber, c.pdtNumber) << c.name;
    }
}

TEST(RadioId, AddOneFollowsTheSameRules)
{
    struct Case {
        const char* name;
        uint32_t shown;
        uint8_t subType;
        bool pdtNumbering;
        RadioIdFields before;
        // Again all three agree when the PDT protocol is on. With it off, the conventional rows
        // store the new ID in radioId and keep pdtNumber. The numbered systems store it in
        // pdtNumber and step radioId separately: in "system 4" the ID wraps to 1 while radioId
        // goes from 9 to 10.
        uint32_t next, radioId, pdtNumber;
    };
    const Case cases[] = {
        {"conventional", 100, 2, false, {100, false, 7, 0}, 101, 101, 7},
        {"conventional at the top wraps", 16776415, 4, false, {16776415, false, 7, 0}, 1, 1, 7},
        {"system 3", 9999999, 18, false, {16776415, false, 9999999, 3}, 1, 1, 1},
        {"system 3 counts on", 41, 18, false, {5, false, 41, 3}, 42, 6, 42},
        {"system 4", 16777215, 2, false, {9, false, 16777215, 4}, 1, 10, 1},
        {"system 11 below its range", 5, 20, false, {1, true, 5, 11}, 57000001, 57000001, 57000001},
        {"system 11 skips B 31 to 89", 57030019, 20, false, {1, true, 5, 11}, 57090000, 57090000, 57090000},
        {"system 2, not PDT", 200200120, 50, false, {77, false, 200200120, 2}, 200200121, 78, 200200121},
        {"system 2 skips C 90 to 99",
         200200189,
         50,
         false,
         {77, false, 200200120, 2},
         200200220,
         78,
         200200220},
        {"system 2, 10 digits, above 2^31",
         2202001200u,
         50,
         true,
         {77, true, 1, 2},
         2202001201u,
         2202001201u,
         2202001201u},
        {"other system at the top",
         80689549,
         18,
         false,
         {3, true, 80689549, 0},
         32820200,
         32820200,
         32820200},
    };
    for (const Case& c : cases) {
        RadioIdFields fields = c.before;
        // Adding one is only the start of the search: 200200189 would give 200200190, which is not
        // valid, so the result is 200200220.
        EXPECT_EQ(IncrementRadioId(c.shown, c.subType, c.pdtNumbering, fields), c.next) << c.name;
        EXPECT_EQ(fields.radioId, c.radioId) << c.name;
        EXPECT_EQ(fields.pdtNumber, c.pdtNumber) << c.name;
    }
}

// The fields come from the image's digital signalling and PDT dial-mode blocks; storing them back
// writes the two IDs and nothing else.
TEST(RadioId, FieldsOfAnImageAndBack)
{
    auto image = std::make_unique<CMachineTables>();
    // Clears padding as well as members, so the byte comparison at the end has no undefined bytes
    // in it.
    std::memset(static_cast<void*>(image.get()), 0, sizeof(CMachineTables));
    image->m_signalDigital.radioId = 1234567;
    image->m_signalDigital.protocol = PROTOCOL_PDT;
    image->m_pdtDialMode.BaseId = 80020200;
    image->m_pdtDialMode.DialMode = 2;
    RadioIdFields fields = RadioIdFieldsOf(*image);
    EXPECT_EQ(fields.radioId, 1234567u);
    EXPECT_TRUE(fields.pdtProtocol);
    EXPECT_EQ(fields.pdtNumber, 80020200u);
    EXPECT_EQ(fields.numbering, 2);

    auto before = std::make_unique<CMachineTables>();
    std::memcpy(static_cast<void*>(before.get()), image.get(), sizeof(CMachineTables));
    // The protocol flag and the numbering are changed too, although storing must ignore them: the
    // image has to keep PROTOCOL_PDT and dial mode 2.
    fields = {7, false, 8, 11};
    StoreRadioIdFields(fields, *image);
    EXPECT_EQ(image->m_signalDigital.radioId, 7u);
    EXPECT_EQ(image->m_pdtDialMode.BaseId, 8u);
    // Makes the two expected changes by hand in the earlier copy. Any other byte that storing
    // touched then makes memcmp differ.
    before->m_signalDigital.radioId = 7;
    before->m_pdtDialMode.BaseId = 8;
    EXPECT_EQ(std::memcmp(before.get(), image.get(), sizeof(CMachineTables)), 0) << "only the IDs change";
}

// Blanks around the number are ignored, reading stops at the first character that is not a digit,
// and text without leading digits gives 0. A number too large for 32 bits becomes 4294967295
// instead of wrapping to some smaller ID that might look valid.
TEST(RadioId, FromText)
{
    EXPECT_EQ(RadioIdFromText(" 2202001200 "), 2202001200u);
    EXPECT_EQ(RadioIdFromText("abc"), 0u);
    EXPECT_EQ(RadioIdFromText("12ab"), 12u);
    EXPECT_EQ(RadioIdFromText("99999999999"), 4294967295u);
}
