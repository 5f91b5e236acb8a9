#include "core/channels/channelfreq.h"
#include "core/config/globals.h"
#include "shippedenglish.h"
#include "testpaths.h"

#include <gtest/gtest.h>

namespace {

using ChannelFreq = ShippedEnglishTexts;

// A typed frequency outside the band 400..470 MHz is taken at its edge, one finer than the 10 Hz
// a channel is stored in as stored; both are said, with the value typed, the band and the value
// taken. An empty text and one that is no number take nothing, named beside what shows again.
TEST_F(ChannelFreq, WhatATypedFrequencyBecomesIsSaid)
{
    const QString band = QStringLiteral(" is outside the band of 400.000000 to 470.000000 MHz, so ");
    const struct {
        const char* typed;
        QChar sep;
        const char* taken; // none: nothing taken
        QString said;
    } cases[] = {
        {"430", u'.', "430.000000", {}},
        {"430.12345", u'.', "430.123450", {}},
        {"450,5", u',', "450.500000", {}},
        {"450,5", u'.', "450.500000", {}}, // a decimal comma where the point is shown
        {"480", u'.', "470.000000", u"480 MHz"_qs + band + u"470.000000 MHz was taken."_qs},
        {"399.9", u'.', "400.000000", u"399.9 MHz"_qs + band + u"400.000000 MHz was taken."_qs},
        {"-0", u'.', "400.000000", u"-0 MHz"_qs + band + u"400.000000 MHz was taken."_qs},
        {"999999999999", u'.', "470.000000", u"999999999999 MHz"_qs + band + u"470.000000 MHz was taken."_qs},
        {"430.1234567", u'.', "430.123460",
         u"430.1234567 MHz is finer than the 10 Hz steps a channel frequency is stored in, so 430.123460 MHz "
         u"was taken."_qs},
        {"430.123456", u'.', "430.123460",
         u"430.123456 MHz is finer than the 10 Hz steps a channel frequency is stored in, so 430.123460 MHz "
         u"was taken."_qs},
        {"", u'.', nullptr,
         u"The field was left empty, so nothing was taken: it shows \"431.000000\" again. Type a value."_qs},
        {"42O.5", u'.', nullptr,
         u"\"42O.5\" is not a number, so it was not taken: the field shows \"431.000000\" again. Type "
         u"digits, "
         u"with one decimal separator at most."_qs},
        {"1e3", u'.', nullptr,
         u"\"1e3\" is not a number, so it was not taken: the field shows \"431.000000\" again. Type digits, "
         u"with one decimal separator at most."_qs},
    };
    for (const auto& c : cases) {
        const TakenValue t = ChannelFreqTyped(QLatin1String(c.typed), u"431.000000"_qs, 400, 470, c.sep);
        EXPECT_EQ(t.text, c.taken ? std::optional<QString>(QLatin1String(c.taken)) : std::nullopt) << c.typed;
        EXPECT_EQ(t.note, c.said) << c.typed;
        if (t.text) {
            EXPECT_EQ(ChannelFreqTyped(*t.text, {}, 400, 470).note, QString())
                << "what is taken is taken again";
        }
    }
    // Worked out (a frequency and an offset): the same way, the sum named.
    const TakenValue copied = ChannelFreqWorkedOut(470 + 10, 400, 470);
    EXPECT_EQ(copied.text, u"470.000000"_qs);
    EXPECT_EQ(copied.note, u"480.000000 MHz"_qs + band + u"470.000000 MHz was taken."_qs);
    EXPECT_EQ(ChannelFreqWorkedOut(430 + 10, 400, 470).note, QString());
    EXPECT_DOUBLE_EQ(ChannelFreqOfText(u"430.123460"_qs), 430.12346);
}

} // namespace
