/*
 * Checks the texts shown for channel settings: most come from the language file, while fixed terms
 * such as 12.5 or MDC1200 are literals.
 */
#include "core/repeater/repeaterchntexts.h"
#include "repeaterfixture.h"

using RepeaterChnTexts = RepeaterDocumentTest;

TEST_F(RepeaterChnTexts, FilledFromLanguageTextsWithLiteralsKept)
{
    REPEATER_CHN_TEXTS texts;
    FillRepeaterChnTexts(texts);
    EXPECT_EQ(texts.channelKind[1], GetLangTextBuffer("analogchn"));
    EXPECT_FALSE(texts.channelKind[1].isEmpty());
    EXPECT_EQ(texts.bandwidth[0], QStringLiteral("12.5"));
    EXPECT_EQ(texts.signalling[3], QStringLiteral("MDC1200"));
    EXPECT_EQ(texts.fiveToneStandard[7], QStringLiteral("EIA"));
    // A key the language file lacks gives an empty text, never the key's name.
    EXPECT_EQ(texts.power[9], GetLangTextBuffer("pow9"));
}

TEST_F(RepeaterChnTexts, GroupNamesFollowEnabledGroups)
{
    REPEATER_CHN_TEXTS texts;
    std::array<bool, kRepeaterRxCssGroups> enabled{};
    // Group indexes start at 0 but entry 0 of the names is not a group, so enabled[15] fills
    // rxCssGroup[16] as group 16.
    enabled[0] = enabled[15] = true;
    BuildRxCssGroupNames(texts, enabled);
    EXPECT_EQ(texts.rxCssGroup[1], GetLangTextBuffer("group") + QStringLiteral(" 1"));
    EXPECT_EQ(texts.rxCssGroup[16], GetLangTextBuffer("group") + QStringLiteral(" 16"));
    EXPECT_TRUE(texts.rxCssGroup[2].isEmpty());
    enabled[0] = false;
    // The same texts are built again, so the name left from the first run must be cleared, not
    // just skipped.
    BuildRxCssGroupNames(texts, enabled);
    EXPECT_TRUE(texts.rxCssGroup[1].isEmpty());
}
