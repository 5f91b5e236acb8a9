/*
 * Checks how the receive tone groups of the repeater document are named, stored, read and edited,
 * and how a tone list text is split into CTCSS and DCS items. A group is an enable flag and rows
 * of a type and a value, kept in a section whose name comes from the group index. LoadToneGroup,
 * SetToneGroupEntryType and StoreToneGroup form the editing path on top of the section functions
 * of g_RepeaterData. The parser tests need no document, since ParseToneList works on its arguments
 * alone.
 */
#include "core/repeater/tonelist.h"
#include "core/repeaterpages/repeaterchnlist.h"
#include "repeaterfixture.h"

using RepeaterToneGroups = RepeaterDocumentTest;

TEST_F(RepeaterToneGroups, SectionNamesUseTheLowByteAndEndAtSixteen)
{
    // The index is cut to its low byte, then held at 15, then counted from 1: 256 becomes 0 and
    // names group 1, while 20 and 255 both end at group 16.
    const std::pair<int, const char*> cases[] = {{0, "SECTION_RXCSSGROUP1"},    {14, "SECTION_RXCSSGROUP15"},
                                                 {15, "SECTION_RXCSSGROUP16"},  {20, "SECTION_RXCSSGROUP16"},
                                                 {255, "SECTION_RXCSSGROUP16"}, {256, "SECTION_RXCSSGROUP1"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(RepeaterData::RxCssGroupSectionName(index), QLatin1String(name)) << index;
}

TEST_F(RepeaterToneGroups, ValuesGoUnderTheKeyTheirTypeSelects)
{
    Load(QStringLiteral("[SECTION_MODEL]\n"));
    REPEATER_RXCSS_GROUP_INFO group;
    group.enable = 1;
    group.type[0] = 1;
    group.value[0] = 885;
    group.type[1] = 2;
    group.value[1] = 19;
    group.type[2] = 3;
    // Octal 0754 is 7*64 + 5*8 + 4 = 492, and the document holds the code as that decimal text.
    // The 19 above is octal 023 in the same way.
    group.value[2] = 0754;
    group.value[3] = 99; // type 0: not stored
    const QString section = RepeaterData::RxCssGroupSectionName(4);
    g_RepeaterData.SetRxCssGroup(section, &group);
    EXPECT_EQ(Value(section, "RxCSS1Freq"), "885");
    EXPECT_EQ(Value(section, "RxCSS2Code"), "19");
    EXPECT_EQ(Value(section, "RxCSS3Code"), "492");
    // The type key is written for an unused row too; only its value key is left out.
    EXPECT_EQ(Value(section, "RxCSS4Type"), "0");
    EXPECT_EQ(Value(section, "RxCSS4Freq"), "<missing>");
    EXPECT_EQ(Value(section, "RxCSS4Code"), "<missing>");

    REPEATER_RXCSS_GROUP_INFO read;
    EXPECT_TRUE(g_RepeaterData.GetRxCssGroup(section, &read));
    // The 99 never reached the document, so it has to go before the two structs can match.
    group.value[3] = 0;
    EXPECT_EQ(read, group);
    EXPECT_TRUE(g_RepeaterData.IsRxCssGroupEnabled(4));
    EXPECT_FALSE(g_RepeaterData.IsRxCssGroupEnabled(5));
    EXPECT_TRUE(g_RepeaterData.DeleteRxCssGroup(section));
    EXPECT_FALSE(g_RepeaterData.GetRxCssGroup(section, &read));
    // A failed read resets the struct, so nothing of the earlier successful read is left in it.
    EXPECT_EQ(read, REPEATER_RXCSS_GROUP_INFO());
}

TEST_F(RepeaterToneGroups, AValueKeyOfAnotherTypeIsNotRead)
{
    // Row 1 has a frequency but type 0, row 2 has type 1 but only a code, and row 3 has the code
    // that its type 2 asks for. Only row 3 yields a value.
    Load(QStringLiteral("[SECTION_RXCSSGROUP2]\nRxCSSGroupEnable=1\nRxCSS1Type=0\nRxCSS1Freq=670\n"
                        "RxCSS2Type=1\nRxCSS2Code=23\nRxCSS3Type=2\nRxCSS3Code=23\n"));
    REPEATER_RXCSS_GROUP_INFO read;
    // Types 4..8 and the frequency of entry 2 are missing.
    EXPECT_FALSE(g_RepeaterData.GetRxCssGroup(QStringLiteral("SECTION_RXCSSGROUP2"), &read));
    EXPECT_EQ(read.enable, 1u);
    EXPECT_EQ(read.value[0], 0u);
    EXPECT_EQ(read.value[1], 0u);
    EXPECT_EQ(read.value[2], 23u);
    // The preset of 7 shows that a missing section sets the output to 0 as well as returning
    // false.
    uint32_t enable = 7;
    EXPECT_FALSE(g_RepeaterData.GetRxCssGroupEnable(QStringLiteral("SECTION_RXCSSGROUP3"), &enable));
    EXPECT_EQ(enable, 0u);
}

TEST_F(RepeaterToneGroups, TypeNamesRoundTripAndAnUnknownTextIsNone)
{
    for (int type = 0; type <= 3; ++type)
        EXPECT_EQ(RepeaterData::ParseCssTypeName(RepeaterData::CssTypeName(type)), type);
    // A number outside 0 to 3 is shown with the text for none, and an unknown text goes back to
    // type 0, so neither direction can fail.
    EXPECT_EQ(RepeaterData::CssTypeName(9), GetLangTextBuffer("none"));
    EXPECT_EQ(RepeaterData::ParseCssTypeName(QStringLiteral("x")), 0);
    EXPECT_EQ(RepeaterData::ParseCssTypeName(QString()), 0);
}

TEST(ToneListParser, PartsVariantsSeparatorAndUnclosedItems)
{
    // The first item is skipped whatever it says. Items before the first "D" are CTCSS tones;
    // after that the "D" and the closing "N" or "I" are dropped. Digits keeps both variants, so
    // 023 appears twice, while NormalOnly ends at D023I. The separator replaces the point in the
    // tones only.
    const QString text = QStringLiteral("Off|67.0|71.9|D023N|D754N|D023I|D754I|");
    struct Case {
        DcsCodes codes;
        QString separator;
        QStringList ctcss, dcs;
    } cases[] = {
        {DcsCodes::Digits, ".", {"67.0", "71.9"}, {"023", "754", "023", "754"}},
        {DcsCodes::NormalOnly, ".", {"67.0", "71.9"}, {"023", "754"}},
        {DcsCodes::NormalOnly, ",", {"67,0", "71,9"}, {"023", "754"}},
    };
    for (const Case& c : cases) {
        const ToneList list = ParseToneList(text, c.separator, c.codes);
        EXPECT_EQ(list.ctcss, c.ctcss);
        EXPECT_EQ(list.dcs, c.dcs);
    }
    // The last item is taken only when a "|" closes it; no "|" at all is an empty list.
    EXPECT_EQ(ParseToneList("x|67.0|D023N|D025N", ".", DcsCodes::Digits).dcs, QStringList{"023"});
    EXPECT_TRUE(ParseToneList("67.0", ".", DcsCodes::Digits).ctcss.isEmpty());
    // An "I" only as the first character does not end the normal codes.
    EXPECT_EQ(ParseToneList("x|D023N|I25|D026I|", ".", DcsCodes::NormalOnly).dcs,
              (QStringList{"023", "I25"}));
}

TEST(ToneListParser, EachPartHoldsAtMost1001Items)
{
    // The "x" takes the skipped first place, so tone 0 is the first one counted. Both parts exceed
    // the limit, which shows that a full CTCSS part does not keep the DCS part from being read.
    QString text = QStringLiteral("x|");
    for (int i = 0; i < 1200; ++i)
        text += QStringLiteral("%1|").arg(i);
    for (int i = 0; i < 1200; ++i)
        text += QStringLiteral("D%1N|").arg(i);
    const ToneList list = ParseToneList(text, ".", DcsCodes::Digits);
    EXPECT_EQ(list.ctcss.size(), kToneListMaxItems);
    EXPECT_EQ(list.dcs.size(), kToneListMaxItems);
    // Counting starts at 0, so the 1001st item is "1000".
    EXPECT_EQ(list.ctcss.last(), "1000");
}

TEST_F(RepeaterToneGroups, ShippedListHoldsTheStandardTones)
{
    const ToneList normal = LoadToneList(DcsCodes::NormalOnly);
    EXPECT_EQ(normal.ctcss.size(), 50);
    EXPECT_EQ(normal.ctcss.first(), "67.0");
    EXPECT_EQ(normal.ctcss.last(), "254.1");
    EXPECT_EQ(normal.dcs.size(), 104);
    EXPECT_EQ(normal.dcs.first(), "023");
    // Each of the 104 codes is listed once normal and once inverted.
    EXPECT_EQ(LoadToneList(DcsCodes::Digits).dcs.size(), 208);
}

#include "core/repeaterpages/repeatertonegroups.h"

TEST_F(RepeaterToneGroups, OnlyAChangedGroupIsWrittenAndAnEmptyOneHasNoSection)
{
    const QString text =
        QStringLiteral("[SECTION_MODEL]\n[SECTION_RXCSSGROUP3]\nRxCSSGroupEnable=1\nRxCSS1Type=1\n"
                       "RxCSS1Freq=885\nRxCSS2Type=0\nRxCSS3Type=0\nRxCSS4Type=0\nRxCSS5Type=0\n"
                       "RxCSS6Type=0\nRxCSS7Type=0\nRxCSS8Type=0\n[SECTION_CHN]\n");
    Load(text);
    // Index 2 is SECTION_RXCSSGROUP3, as the section name counts from 1.
    REPEATER_RXCSS_GROUP_INFO group = LoadToneGroup(g_RepeaterData, 2);
    EXPECT_FALSE(StoreToneGroup(g_RepeaterData, 2, group));
    // An empty group that has no section is no change either, so none is created.
    EXPECT_FALSE(StoreToneGroup(g_RepeaterData, 5, REPEATER_RXCSS_GROUP_INFO()));
    // The lambda loads the source text again, so the steps below work on a freshly loaded
    // document.
    EXPECT_EQ(DocumentText(), [&] {
        Load(text);
        return DocumentText();
    }());

    // A new type also gives the row a starting value, here octal 023, which is stored as "19".
    SetToneGroupEntryType(group, 2, 3);
    EXPECT_EQ(group.value[2], kDefaultDcsCode);
    EXPECT_TRUE(StoreToneGroup(g_RepeaterData, 2, group));
    EXPECT_EQ(Value("SECTION_RXCSSGROUP3", "RxCSS3Code"), "19");
    // All entries back to no type: the section goes.
    for (int row = 0; row < kRepeaterRxCssEntries; ++row)
        SetToneGroupEntryType(group, row, 0);
    // Removing the section counts as a change, hence true.
    EXPECT_TRUE(StoreToneGroup(g_RepeaterData, 2, group));
    EXPECT_EQ(Value("SECTION_RXCSSGROUP3", "RxCSSGroupEnable"), "<missing>");
}

TEST(ToneGroupRules, DcsTextAndJumpNumbers)
{
    // Digits are read as octal up to the first one that is not: "0289" gives 02. "99" has no octal
    // digit at all and, like "12x" and the empty text, falls back to 023.
    const std::pair<const char*, uint32_t> codes[] = {
        {"754", 0754}, {"0289", 02}, {"12x", 023}, {"99", 023}, {"", 023}};
    for (const auto& [text, code] : codes)
        EXPECT_EQ(ToneGroupDcsFromText(text), code) << text;
    // The user types 1 to 16 and gets the index 0 to 15; anything else gives no index instead of
    // the nearest one.
    const std::pair<const char*, std::optional<int>> jumps[] = {
        {"12", 11}, {"1", 0}, {"16", 15}, {"0", std::nullopt}, {"17", std::nullopt}, {"", std::nullopt}};
    for (const auto& [text, index] : jumps)
        EXPECT_EQ(ToneGroupJumpIndex(text), index) << text;
    // The result is the first index of the page that holds index 11.
    EXPECT_EQ(ToneGroupPageOf(11), 8);
}
