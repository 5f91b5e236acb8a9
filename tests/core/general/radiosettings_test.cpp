// The small radio-wide pages' rules: dotted addresses, identity texts read within their fields,
// and the display languages of radios that hold only two.

#include <gtest/gtest.h>

#include "core/general/radiosettings.h"

#include <cstring>

namespace {

TEST(IpAddress, DottedTextRoundTripsAndBlankFieldsAreZero)
{
    const struct {
        const char16_t* text;
        uint8_t bytes[4];
    } cases[] = {
        {u"192.168.1.100", {192, 168, 1, 100}}, {u"", {0, 0, 0, 0}},    {u"10..3.", {10, 0, 3, 0}},
        {u"300.1.2.3", {255, 1, 2, 3}},         {u"1.2", {1, 2, 0, 0}}, {u" 7 . 8 .9.10", {7, 8, 9, 10}},
    };
    for (const auto& c : cases) {
        // The bytes start at 9 so that a blank or missing field has to be written as 0, not
        // skipped. Values above 255 become 255, and spaces around a number are ignored.
        uint8_t a[4] = {9, 9, 9, 9};
        ParseIpAddress(QString::fromUtf16(c.text), a);
        EXPECT_EQ(std::memcmp(a, c.bytes, 4), 0) << QString::fromUtf16(c.text).toStdString();
    }
    const uint8_t mask[4] = {255, 255, 255, 254};
    EXPECT_EQ(IpAddressText(mask), u"255.255.255.254"_qs);
    // The check accepts unfinished text: an empty or half-typed address passes, while a fifth
    // field, a fourth digit in a field or a letter does not.
    EXPECT_TRUE(IpAddressTyping(u"192.168."_qs));
    EXPECT_TRUE(IpAddressTyping(QString()));
    EXPECT_FALSE(IpAddressTyping(u"1.2.3.4.5"_qs));
    EXPECT_FALSE(IpAddressTyping(u"1234"_qs));
    EXPECT_FALSE(IpAddressTyping(u"1a"_qs));
}

TEST(IdentityTexts, AreReadWithinTheirFields)
{
    char16_t full[4] = {u'A', u'B', u'C', u'D'}; // no terminator
    EXPECT_EQ(IdentFieldText(full), u"ABCD"_qs);
    // 0xFFFF ends the text just as a terminator would.
    char16_t erased[4] = {u'A', 0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_EQ(IdentFieldText(erased), u"A"_qs);

    char time[16];
    std::memset(time, '9', sizeof time); // no 0 byte anywhere
    EXPECT_EQ(ProgrammingTimeText(time), QString(16, u'9'));
    // The 15 bytes are the 14 digits and their 0 byte; the 9 left in the last byte must not show.
    std::memcpy(time, "20240309070809", 15);
    EXPECT_EQ(ProgrammingTimeText(time), u"20240309070809"_qs);
    // A first byte of 0xFF means no time is stored, whatever follows it.
    time[0] = char(0xFF);
    EXPECT_EQ(ProgrammingTimeText(time), QString());
}

TEST(DisplayLanguages, RadiosWithTwoKeepTheFirstTwo)
{
    EXPECT_TRUE(HoldsTwoLanguagesOnly(ModelState::Chosen(u"VR605"_qs, 0x04, 1, 400, 470)));
    EXPECT_TRUE(HoldsTwoLanguagesOnly(ModelState::Chosen(u"VR615"_qs, 18, 1, 400, 470)));
    EXPECT_TRUE(HoldsTwoLanguagesOnly(ModelState::Chosen(u"VR615"_qs, 20, 1, 400, 470)));
    EXPECT_FALSE(HoldsTwoLanguagesOnly(ModelState::Chosen(u"VR615"_qs, 0x04, 1, 400, 470)));
    RADIO_IDENT_INFO ident{};
    // With all flags on, the first call clears those from index 2 and reports a change; the second
    // finds nothing to clear and returns false.
    std::fill(std::begin(ident.EnableFlags), std::end(ident.EnableFlags), uint8_t(1));
    EXPECT_TRUE(KeepTwoLanguages(ident));
    EXPECT_EQ(ident.EnableFlags[0], 1);
    EXPECT_EQ(ident.EnableFlags[1], 1);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(ident.EnableFlags[i], 0);
    EXPECT_FALSE(KeepTwoLanguages(ident));
}

} // namespace
