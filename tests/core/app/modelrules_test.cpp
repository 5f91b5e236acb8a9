/*
 * Checks the rules behind the model dialog: which signalling sub-types and bands a model name
 * offers, which one is preselected, and when a choice differs from the current model. Two helpers
 * flatten a returned list into one string, so a whole list and its preselection compare in a
 * single expectation. The tests then cover the dialog's own models, names it does not list, bands
 * altered by markers, change detection, and the mapping from a stored sub-type to a list entry.
 */
#include "core/app/modelrules.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Gives the bands in list order with the preselected band, not its position, in brackets: VR446
// yields "0 2 3 4 (4)", where band 4 sits at position 3. The position starts at -1, so if
// BandChoices left it unset, at() would throw and the test would fail.
QString Bands(const QString& model, int kind, const BandMarkers& markers = {})
{
    int position = -1;
    const std::vector<int> bands = BandChoices(model, kind, markers, &position);
    QStringList out;
    for (int b : bands)
        out << QString::number(b);
    return out.join(u' ') + QStringLiteral(" (%1)").arg(bands.at(size_t(position)));
}

// Without a position the bracket is left out, which suits SignalChoicesOnOpen, called here without
// a preselection. In the catalogue test a preselection still at -1 therefore shows up as a missing
// bracket.
QString Signals(const std::vector<SignalChoice>& list, int position = -1)
{
    QStringList out;
    for (const SignalChoice& c : list)
        out << QString::number(c.subType);
    QString text = out.join(u' ');
    if (position >= 0)
        text += QStringLiteral(" (%1)").arg(list.at(size_t(position)).subType);
    return text;
}

} // namespace

TEST(ModelRules, CatalogueOfTheDialog)
{
    struct Row {
        int kind;
        const char* base;
        const char* signals; // with the preselected value
        const char* bands;   // with the preselected band
        bool battery;
    };
    // Kind 0 rows are the portables, kind 1 the mobiles and kind 2 the repeater. The brackets hold
    // values: "2 4 18 20 50 52 (20)" means that the fourth entry is preselected.
    const Row rows[] = {
        {0, "QM48", "2 4 18 20 50 52 (4)", "0 1 2 3 4 (1)", true},
        {0, "VR305", "2 4 18 20 50 52 (20)", "0 1 2 3 (3)", true},
        {0, "VR405", "2 4 50 52 (4)", "0 1 2 (1)", false},
        {0, "VR415", "18 20 (18)", "3 (3)", false},
        {0, "VR445", "2 4 18 20 50 52 (4)", "0 1 2 3 4 (3)", false},
        {0, "VR446", "2 4 18 20 50 52 (4)", "0 2 3 4 (4)", false},
        {0, "VR610", "2 4 50 52 (4)", "0 1 2 3 (1)", true},
        {0, "VR612", "2 4 50 52 (4)", "0 1 2 (1)", true},
        {0, "VR615", "2 4 18 20 50 52 (20)", "0 1 2 3 (3)", true},
        {0, "VR616", "2 4 18 20 50 52 (20)", "0 1 2 3 4 (3)", true},
        {0, "VR620", "2 4 18 20 50 52 (20)", "0 1 2 3 4 (3)", true},
        {0, "VR625", "2 4 18 20 50 52 (4)", "0 1 2 3 4 (1)", true},
        {0, "VR625Max", "2 4 18 20 50 52 (4)", "0 1 2 3 4 (1)", true},
        {0, "VR630", "2 4 18 20 50 52 (4)", "0 1 2 3 4 (1)", true},
        {0, "QJ205F", "4 20 (4)", "0 1 3 (3)", false},
        {1, "VB520", "2 4 18 20 50 52 (4)", "0 1 2 (1)", false},
        {1, "VB520K", "2 4 18 20 50 52 (4)", "0 1 2 (1)", false},
        {1, "WB510", "2 4 50 52 (4)", "0 1 2 (1)", false},
        {1, "WB510K", "2 4 50 52 (4)", "0 1 2 (1)", false},
        {1, "VB550", "18 20 (18)", "3 (3)", false},
        {1, "VB550(Z)", "18 20 (18)", "3 (3)", false},
        {1, "VS300", "2 4 50 52 (4)", "0 1 2 3 (3)", false},
        {2, "RQT6210", "2 4 (2)", "0 1 2 3 (1)", false},
    };
    // QStringList equality depends on order, so moving a model within the dialog fails here just
    // as adding or dropping one does.
    QStringList portables, mobiles;
    for (const ModelEntry& e : ModelDialogEntries(0))
        portables << e.baseModel;
    for (const ModelEntry& e : ModelDialogEntries(1))
        mobiles << e.baseModel;
    EXPECT_EQ(portables, QStringList({"QM48", "VR305", "VR405", "VR415", "VR445", "VR446", "VR610", "VR612",
                                      "VR615", "VR616", "VR620", "VR625", "VR625Max", "VR630", "QJ205F"}));
    EXPECT_EQ(mobiles, QStringList({"VB520", "VB520K", "WB510", "WB510K", "VB550", "VB550(Z)", "VS300"}));
    for (const Row& r : rows) {
        const QString base = QLatin1String(r.base);
        int preselect = -1;
        const std::vector<SignalChoice> list = SignalChoicesForModel(base, &preselect);
        EXPECT_EQ(Signals(list, preselect), QLatin1String(r.signals)) << r.base;
        EXPECT_EQ(Bands(base, r.kind), QLatin1String(r.bands)) << r.base;
        EXPECT_EQ(BatteryTypeShown(base), r.battery) << r.base;
    }
    // An entry's shown text can differ from its base model: VB520 appears as the literal "VB520N",
    // while VR615, at index 8 of the portables, takes text number 677. A kind past the known ones
    // gives an empty list.
    EXPECT_EQ(ModelDialogEntries(1)[0].literal, QStringLiteral("VB520N"));
    EXPECT_EQ(ModelDialogEntries(0)[8].textNo, 677);
    EXPECT_EQ(ModelDialogEntries(2).size(), 3u);
    EXPECT_TRUE(ModelDialogEntries(3).empty());
}

TEST(ModelRules, ModelsTheListDoesNotOfferFollowTheRules)
{
    // Loaded from a file or read from a radio: the lists still follow the model's rules.
    EXPECT_EQ(Signals(SignalChoicesOnOpen(QStringLiteral("VR615Gx"))), QStringLiteral("2 4 50 52"));
    EXPECT_TRUE(BatteryTypeShown(QStringLiteral("VR620Gx")));
    EXPECT_EQ(ModelEntryIndex(0, QStringLiteral("VR615Gx")), -1);
    // No selection: the row for every other name.
    EXPECT_EQ(Bands(QString(), 0), QStringLiteral("0 1 2 (1)"));
    EXPECT_EQ(Signals(SignalChoicesOnOpen(QStringLiteral("VR605"))), QStringLiteral("2 4"));
    // QJ205F has fixed texts when a document is opened but numbered texts 679 and 680 once the
    // model is changed in the dialog. The size assertion comes first because the next lines index
    // the list. The preselection pointer may be null.
    const std::vector<SignalChoice> fixed = SignalChoicesOnOpen(QStringLiteral("QJ205F"));
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[0].literal, QStringLiteral("DMR/MDC1200/DTMF"));
    EXPECT_EQ(fixed[1].literal, QStringLiteral("PDT/MDC1200/DTMF"));
    const std::vector<SignalChoice> changed = SignalChoicesForModel(QStringLiteral("QJ205F"), nullptr);
    EXPECT_EQ(changed[0].textNo, 679);
    EXPECT_EQ(changed[1].textNo, 680);
}

TEST(ModelRules, FreeBandRangeAndBandOneMarkers)
{
    // The free range widens the lists from the catalogue: VR446 gains band 1 and its preselection
    // moves from 4 to 1, VR415 grows from "3" to "0 1 2 3" but keeps 3, and VR405 gains band 3 and
    // keeps 1.
    BandMarkers range;
    range.freqRange = true;
    EXPECT_EQ(Bands(QStringLiteral("VR446"), 0, range), QStringLiteral("0 1 2 3 4 (1)"));
    EXPECT_EQ(Bands(QStringLiteral("VR415"), 0, range), QStringLiteral("0 1 2 3 (3)"));
    EXPECT_EQ(Bands(QStringLiteral("VR405"), 0, range), QStringLiteral("0 1 2 3 (1)"));

    struct Case {
        bool m480, m527;
        const char* text;
        double high;
    };
    // The markers raise the upper end of band 1 from 470 to 480 or 527 MHz, and 480 wins when both
    // are set. Text and limits are checked against the same row because they must agree.
    for (const Case& c :
         {Case{false, false, "400 - 470 MHz", 470.0}, Case{true, false, "400 - 480 MHz", 480.0},
          Case{false, true, "400 - 527 MHz", 527.0}, Case{true, true, "400 - 480 MHz", 480.0}}) {
        BandMarkers m;
        m.mhz480 = c.m480;
        m.mhz527 = c.m527;
        double low = 0, high = 0;
        EXPECT_EQ(BandText(1, m), QLatin1String(c.text));
        ASSERT_TRUE(BandLimits(1, m, &low, &high));
        EXPECT_EQ(low, 400.0);
        EXPECT_EQ(high, c.high);
    }
    // A band without limits returns false and leaves the output alone, so the -1 put in beforehand
    // must survive.
    double low = -1, high = -1;
    EXPECT_FALSE(BandLimits(16, {}, &low, &high));
    EXPECT_EQ(low, -1);
    EXPECT_EQ(BandLimitHz(400.0), 400000000u);
    EXPECT_EQ(BandLimitHz(470.0), 470000000u);
    // 136.0125 has no exact binary form, so this value catches a conversion that ends up one hertz
    // short.
    EXPECT_EQ(BandLimitHz(136.0125), 136012500u);
}

TEST(ModelRules, WhatCountsAsAChange)
{
    const CurrentModel current{0, QStringLiteral("VR615"), 20, 3};
    ModelChoice same{0, QStringLiteral("VR615"), 8, 20, 3};
    EXPECT_TRUE(ChoiceChangesNothing(same, current));
    // The unary plus turns each lambda into a plain function pointer. Without it every lambda has
    // its own type and the braced list has no common element type.
    for (auto change : {+[](ModelChoice& c) { c.band = 1; }, +[](ModelChoice& c) { c.subType = 18; },
                        +[](ModelChoice& c) { c.baseModel = QStringLiteral("VR616"); },
                        +[](ModelChoice& c) { c.kind = 1; }}) {
        // Each edit starts from a fresh copy, so one differing field alone must be enough to count
        // as a change.
        ModelChoice other = same;
        change(other);
        EXPECT_FALSE(ChoiceChangesNothing(other, current));
    }
    // The repeater's variant is its sub-type and signalling set, whatever its disabled signalling
    // list holds: another variant alone is a change, the same one is none.
    const CurrentModel repeater{2, QStringLiteral("RQT6210"), 0, 1};
    // The third field is the position in the dialog's list, and for the repeater it decides the
    // sub-type. With current sub-type 0, position 2 is a change and position 0 is none, although
    // the fourth field is 2 both times.
    ModelChoice variant{2, QStringLiteral("RQT6210"), 2, 2, 1};
    EXPECT_FALSE(ChoiceChangesNothing(variant, repeater));
    EXPECT_TRUE(ChoiceChangesNothing({2, QStringLiteral("RQT6210"), 0, 2, 1}, repeater));
    EXPECT_EQ(ChosenSubType(variant), 2);
    EXPECT_EQ(ChosenSignalSystem(variant), 2);
    EXPECT_EQ(ChosenSubType(same), 20);
    EXPECT_EQ(ChosenSignalSystem(same), 4);
    EXPECT_EQ(ChosenModelName(variant), QStringLiteral("RQT6210"));
}

// The set a document runs, as a load takes it from the sub-type, names the entry of the
// signalling list; a list that lacks it gets it in its place, and choosing it is no change.
TEST(ModelRules, TheSetADocumentRunsNamesItsEntry)
{
    struct Case {
        const char* model;
        int subType;
        int run;
    };
    // A sub-type without an entry of its own runs a listed one: for VR615, 0 gives 4 while 19 and
    // 51 give 20. The result depends on the model too, since 50 stays 50 there but becomes 52 for
    // QJ205F.
    const Case cases[] = {
        {"VR615", 0, 4},    {"VR615", 2, 2},    {"VR615", 19, 20}, {"VR615", 18, 18},
        {"VR615", 50, 50},  {"VR615", 52, 52},  {"VR615", 51, 20}, {"QJ205F", 2, 4},
        {"QJ205F", 50, 52}, {"QJ205F", 52, 52}, {"VR605", 20, 4},  {"RQT6210", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + ' ' + std::to_string(c.subType));
        EXPECT_EQ(SignalChoiceRun(QLatin1String(c.model), uint8_t(c.subType)), c.run);
    }
    // The set being run is inserted in ascending order if the model's list lacks it: VR612 with
    // sub-type 19 runs 20, which lands between 4 and 50. VR615 already lists 20, so its list stays
    // as it was.
    EXPECT_EQ(Signals(SignalChoicesOnOpen(QStringLiteral("QJ205F"), 52)), QStringLiteral("4 20 52"));
    EXPECT_EQ(Signals(SignalChoicesOnOpen(QStringLiteral("VR612"), 19)), QStringLiteral("2 4 20 50 52"));
    EXPECT_EQ(Signals(SignalChoicesOnOpen(QStringLiteral("VR615"), 19)), QStringLiteral("2 4 18 20 50 52"));
    // Sub-type 0 already runs set 4, so picking 4 changes nothing although the numbers differ.
    // From sub-type 52 the same pick is a change.
    EXPECT_TRUE(
        ChoiceChangesNothing({0, QStringLiteral("QJ205F"), 14, 4, 1}, {0, QStringLiteral("QJ205F"), 0, 1}));
    EXPECT_FALSE(
        ChoiceChangesNothing({0, QStringLiteral("QJ205F"), 14, 4, 1}, {0, QStringLiteral("QJ205F"), 52, 1}));
}
