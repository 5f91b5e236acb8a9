// The radio ID after a write with "ID Add 1".
#include "core/link/radioid.h"

#include <gtest/gtest.h>

TEST(RadioId, NextNumber)
{
    struct Case {
        const char* name;
        int64_t shown;
        uint8_t subType;
        RadioIdFields before;
        int64_t next;
        uint32_t radioId, pdtNumber;
    };
    const Case cases[] = {
        {"conventional", 100, 2, {100, false, 7, 0}, 101, 101, 7},
        {"conventional at the top wraps", 16776415, 4, {16776415, false, 7, 0}, 1, 1, 7},
        {"system 3", 9999999, 18, {16776415, false, 9999999, 3}, 1, 1, 1},
        {"system 3 counts on", 41, 18, {5, false, 41, 3}, 42, 6, 42},
        {"system 4", 16777215, 2, {9, false, 16777215, 4}, 1, 10, 1},
        {"system 11 below its range", 5, 20, {1, true, 5, 11}, 57000001, 57000001, 57000001},
        {"system 2, not PDT", 200200120, 50, {77, false, 200200120, 2}, 200200121, 78, 200200121},
        {"other system at the top", 80689549, 18, {3, true, 80689549, 0}, 32820200, 32820200, 32820200},
    };
    for (const Case& c : cases) {
        RadioIdFields fields = c.before;
        EXPECT_EQ(IncrementRadioId(c.shown, c.subType, fields, [](int64_t) { return true; }), c.next)
            << c.name;
        EXPECT_EQ(fields.radioId, c.radioId) << c.name;
        EXPECT_EQ(fields.pdtNumber, c.pdtNumber) << c.name;
    }
}

TEST(RadioId, SkipsNumbersTheSystemRejects)
{
    RadioIdFields fields{1, true, 57000001, 11};
    EXPECT_EQ(IncrementRadioId(57000001, 18, fields, [](int64_t n) { return n % 10 == 5; }), 57000005);
    EXPECT_EQ(fields.radioId, 57000005u);
    RadioIdFields none{1, true, 57000001, 11};
    EXPECT_EQ(IncrementRadioId(57000001, 18, none, [](int64_t) { return false; }), 57000002)
        << "a system that accepts nothing ends after one sweep";
}
