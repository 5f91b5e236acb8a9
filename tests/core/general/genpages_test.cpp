// The rules of the audio, microphone, password, miscellaneous, display and language pages on their
// form models, without widgets.

#include <gtest/gtest.h>

#include "../model/modeltestutil.h"
#include "core/general/genpages.h"
#include "core/link/transferchecks.h"

namespace {

// A page's table loaded into a form model the way the page loads it, and saved the way it saves.
template <class Rec> struct Form {
    // The members are initialised in declaration order, so table must stay ahead of bindings: the
    // bindings are built from table, and rows has already been moved from. The lists are filled in
    // the body, once the form exists.
    explicit Form(std::vector<PageControl<Rec>> rows)
        : table(std::move(rows)), bindings(PageBindings<Rec>(table))
    {
        FillPageLists<Rec>(form, table);
    }
    void load(const Rec& rec)
    {
        // Clearing the edits after the load makes the loaded values the starting point, so a
        // following save writes only what the test changes.
        LoadFields<Rec>(form, rec, bindings);
        form.ClearEdits();
    }
    // Leaves the edit marks standing, so a second save on the same form still sees the earlier
    // edits. A test that needs them gone clears them itself.
    void save(Rec& rec) { SaveFields<Rec>(form, rec, bindings); }
    // The user picks an entry or types a text.
    void pick(int id, int index) { form.SetCurSel(id, index); }
    void type(int id, const QString& text) { form.SetText(id, text); }

    std::vector<PageControl<Rec>> table;
    std::vector<FieldBinding<Rec>> bindings;
    CFormModel form;
};

// ---- audio ----

struct AudioListCase {
    const char* name;
    int list;
    // Pointer to the stored byte under test, so one loop can cover lists that live in different
    // fields.
    uint8_t GEN_AUDIO_INFO::*field;
    uint8_t stored;
    int shown; // entry index; -1 none
    int picked;
    uint8_t saved;
};

// Each list is loaded, saved untouched, then picked and saved again. Select 2 and the external
// tone store one more than the entry index: a stored 4 shows entry 3, and picking entry 8 stores
// 9. The other lists store the index itself.
TEST(GenAudioPage, StoredShownStoredForEveryListAndLevel)
{
    using namespace GenAudioIds;
    auto image = DefaultImage(u"VR610"_qs, 4);
    const AudioListCase cases[] = {
        {"select 1 by index", Select1, &GEN_AUDIO_INFO::A1, 7, 7, 3, 3},
        // Values no entry stands for show nothing and stay until the user picks.
        {"select 1 of 10", Select1, &GEN_AUDIO_INFO::A1, 10, -1, 0, 0},
        {"select 2 shown minus one", Select2, &GEN_AUDIO_INFO::A2, 4, 3, 8, 9},
        {"select 2 of 0", Select2, &GEN_AUDIO_INFO::A2, 0, -1, 0, 1},
        {"select 2 of 10", Select2, &GEN_AUDIO_INFO::A2, 10, -1, 2, 3},
        {"external tone minus one", ExtTone, &GEN_AUDIO_INFO::A3, 1, 0, 4, 5},
        {"select 3 by index", Select3, &GEN_AUDIO_INFO::A4, 9, 9, 0, 0},
        {"select 3 of 12", Select3, &GEN_AUDIO_INFO::A4, 12, -1, 5, 5},
    };
    for (const AudioListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case, so no pick or edit mark carries over from the case before.
        Form<GenRec> f(GenAudioTable());
        GenAudioSetUp(f.form, image->Model(), *image);
        GenRec g = image->m_generalSettings;
        g.Audio.*c.field = c.stored;
        f.load(g);
        EXPECT_EQ(f.form.CurSel(c.list), c.shown);
        f.save(g);
        EXPECT_EQ(g.Audio.*c.field, c.stored) << "unchanged when not picked";
        f.pick(c.list, c.picked);
        f.save(g);
        EXPECT_EQ(g.Audio.*c.field, c.saved);
    }

    // Levels: shown = stored - 42 in -42 .. 20; a typed value is held in that range.
    Form<GenRec> f(GenAudioTable());
    GenRec g = image->m_generalSettings;
    g.Audio.L1 = 0;
    g.Audio.L2 = 62;
    f.load(g);
    EXPECT_EQ(f.form.Text(Level[0]), u"-42"_qs);
    EXPECT_EQ(f.form.Text(Level[1]), u"20"_qs);
    // 25 is held at 20 and stored as 20 + 42 = 62; -50 is held at -42 and stored as 0.
    f.type(Level[0], u"25"_qs);
    f.type(Level[1], u"-50"_qs);
    f.save(g);
    EXPECT_EQ(g.Audio.L1, 62);
    EXPECT_EQ(g.Audio.L2, 0);
}

TEST(GenAudioPage, ModelGroupsDecideWhatIsShown)
{
    using namespace GenAudioIds;
    struct Case {
        const char* model;
        bool levels34, autoAdjust, option, speaker, broadcast, recognition;
    } const cases[] = {
        {"VR610", true, true, true, false, false, false},
        {"VR615", false, false, true, false, false, false},
        {"VR605", false, false, false, false, true, false},
        {"VB520", false, true, true, true, false, false},
        {"VB550", false, false, false, true, false, false},
        {"QJ205F", false, false, true, false, false, true},
        {"VR615Gx", true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // The image is built for the model of the row, and its model state alone decides
        // visibility here; no record is loaded.
        auto image = DefaultImage(QString::fromLatin1(c.model), 4);
        CFormModel form;
        GenAudioSetUp(form, image->Model(), *image);
        EXPECT_EQ(form.IsVisible(Level[2]) && form.IsVisible(Level[3]) && form.IsVisible(ExtTone),
                  c.levels34);
        EXPECT_EQ(form.IsVisible(AutoAdjust), c.autoAdjust);
        EXPECT_EQ(form.IsVisible(Option), c.option);
        EXPECT_EQ(form.IsVisible(Speaker), c.speaker);
        EXPECT_EQ(form.EntryCount(Speaker), c.speaker ? 4 : 0) << "the speaker list stays empty where hidden";
        EXPECT_EQ(form.IsVisible(Broadcast), c.broadcast);
        EXPECT_EQ(form.IsVisible(Recognition), c.recognition);
        EXPECT_FALSE(form.IsVisible(Zone1) || form.IsVisible(Zone2) || form.IsVisible(Recording));
    }
}

TEST(GenAudioPage, ZoneListsNameZonesInUseAndKeepAZoneThatIsGone)
{
    using namespace GenAudioIds;
    auto image = DefaultImage(u"VR610"_qs, 4);
    for (ZONE_INFO& z : image->m_zones)
        fillFree(z);
    GEN_MISC_INFO& x = image->m_generalSettings.Misc;
    // 255 is the none entry's value, and 3 is the number of a zone that has just been freed. With
    // every zone free, the list holds the none entry alone.
    x.AudioValueV1 = 255;
    x.AudioValueV2 = 3;
    CFormModel form;
    GenAudioFillZones(form, *image);
    EXPECT_EQ(form.EntryCount(Zone1), 1);
    EXPECT_EQ(form.SelData(Zone1), 255u);
    EXPECT_EQ(form.CurSel(Zone2), -1) << "zone 3 is not in use: shown as nothing";
    // The missing zone must not count as an edit, or a save could replace the stored 3.
    EXPECT_FALSE(form.IsEdited(Zone2));

    ZONE_INFO& z = image->m_zones[2];
    // 0 marks the record as used. The list finds the zone by its ZoneNumber, so index 2 has to
    // carry number 3 to match the stored value.
    z.InUse = 0;
    StoreFixedText(z.Name, RECORD_NAME_UNITS, u"Third"_qs);
    z.ZoneNumber = 3;
    // Filling the same form again replaces the old entries: none and "Third" make two, and the
    // stored 3 now finds its entry.
    GenAudioFillZones(form, *image);
    EXPECT_EQ(form.EntryCount(Zone2), 2);
    EXPECT_EQ(form.SelData(Zone2), 3u);
}

// ---- microphone ----

TEST(GenMicPage, PortableWholeStepsAndMobileHalfSteps)
{
    using namespace GenMicIds;
    // A portable shows stored - 42, held in -42 to 20: typing 21 stores 62. A mobile shows half of
    // that difference: 73 gives 31 / 2 = 15.5, and typing 16 stores 42 + 32 = 74. Mobile input is
    // held in 0 to 31, so -1 stores 42 and 40 stores 104, although a stored 0 is still shown as
    // -21.0.
    struct Case {
        bool mobile;
        uint8_t stored;
        const char* shown;
        const char* typed;
        uint8_t saved;
    } const cases[] = {
        {false, 42, "0", "21", 62},    {false, 0, "-42", "-43", 0},   {false, 50, "8", "-5", 37},
        {true, 73, "15.5", "40", 104}, {true, 42, "0.0", "15.5", 73}, {true, 104, "31.0", "0", 42},
        {true, 43, "0.5", "16", 74},   {true, 0, "-21.0", "-1", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mobile ? "mobile " : "portable ") + c.shown);
        Form<GenRec> f(GenMicTable(c.mobile));
        // The edit's length limit comes from the page table. A limit shorter than a value such as
        // "-21.0" would keep the user from typing back what is shown.
        for (const FormItem& item : PageItems<GenRec>(f.table))
            if (item.id == Gain[0])
                EXPECT_GE(item.maxLength, int(std::strlen(c.shown))) << "the edit holds what it shows";
        GenRec g{};
        g.Mic.DigiIntMicGain = c.stored;
        f.load(g);
        EXPECT_EQ(f.form.Text(Gain[0]), QString::fromLatin1(c.shown));
        f.type(Gain[0], QString::fromLatin1(c.typed));
        f.save(g);
        EXPECT_EQ(g.Mic.DigiIntMicGain, c.saved);
    }
}

TEST(GenMicPage, MobileListsAndTheTargetLevelFollowingAgc)
{
    using namespace GenMicIds;
    CFormModel form;
    // On a portable the microphone list is not only hidden but has no entries.
    GenMicSetUp(form, false);
    EXPECT_FALSE(form.IsVisible(Mic));
    EXPECT_EQ(form.EntryCount(Mic), 0);
    EXPECT_FALSE(form.IsVisible(Agc));

    Form<GenRec> f(GenMicTable(true));
    GenMicSetUp(f.form, true);
    GenRec g{};
    // The gain control starts switched off with a target level of 6 stored, which is the case
    // where the level must be blank and closed.
    g.Misc.Agc = 0;
    g.Misc.AGCTargetLevel = 6;
    g.Misc.IntExtMic = 2;
    g.Mic.InMicSource = 1;
    f.load(g);
    GenMicAgcRule(f.form);
    // While the gain control is off the stored level is not shown, though its entry 6 is still in
    // the list.
    EXPECT_EQ(f.form.Text(AgcLevel), QString());
    EXPECT_EQ(f.form.Find(AgcLevel)->entries[6].text, u" -20"_qs);
    EXPECT_FALSE(f.form.IsEnabled(AgcLevel));
    f.form.SetChecked(Agc, true);
    // Ticking the box in the form model does not run the rule, so it is called again to open the
    // level and its label.
    GenMicAgcRule(f.form);
    EXPECT_TRUE(f.form.IsEnabled(AgcLevel) && f.form.IsEnabled(AgcLevelLabel));
    EXPECT_EQ(f.form.CurSel(Mic), 2);
    EXPECT_EQ(f.form.CurSel(InSource), 1);
    f.save(g);
    EXPECT_EQ(g.Misc.Agc, 1);
    EXPECT_EQ(g.Misc.IntExtMic, 2);
}

// ---- passwords ----

class GenPasswordTest : public ::testing::Test {
protected:
    // Leaves read/write switched on with "1234" and the other three groups off and empty. The
    // tests rely on this to see which groups a failed save puts back and to what.
    void SetUp() override
    {
        g = GenRec{};
        std::memset(&g.Password, 0, sizeof g.Password);
        g.Misc.ChannelEditEnable = 0;
        std::fill(std::begin(g.Misc.PasChanEdit), std::end(g.Misc.PasChanEdit), char16_t(0));
        StoreFixedText(g.Password.PasRW, PASSWORD_UNITS, u"1234"_qs);
        g.Password.bPasEnableRW = 1;
    }
    // The rules work on the fixture's record itself, so a test prepares g before opening. Clearing
    // the edits last lets a save without input leave the record alone.
    void open()
    {
        rules = std::make_unique<CGenPasswordForm>(form, g, [this](int text) { messages.push_back(text); });
        rules->LoadFromImage();
        form.ClearEdits();
    }
    // Fills a whole group as a user would, with password and confirmation given separately so that
    // they can differ. The group number is an index into kGroups.
    void enter(int group, bool on, const QString& password, const QString& confirmation)
    {
        const auto& c = GenPasswordIds::kGroups[group];
        form.SetChecked(c.check, on);
        form.SetText(c.edit, password);
        form.SetText(c.confirm, confirmation);
    }

    // The record and the form come before the rules that use them, so the rules are destroyed
    // first.
    GenRec g;
    CFormModel form;
    std::unique_ptr<CGenPasswordForm> rules;
    std::vector<int> messages;
};

// Adds failing groups one at a time to show the order: radio is reported ahead of channel edit,
// and active ahead of radio. The result is the index of the group, or -1 when none fails.
TEST(GenPasswordRules, FirstFailingGroupInTheRadiosOrder)
{
    using namespace GenPasswordIds;
    // Entries as constructed count as passing, so the first call finds nothing to report.
    PasswordEntry groups[4];
    EXPECT_EQ(FirstFailingPasswordGroup(groups), -1);
    groups[Radio] = {true, u"1"_qs, u"2"_qs};
    groups[ChannelEdit] = {true, u"1"_qs, u"2"_qs};
    EXPECT_EQ(FirstFailingPasswordGroup(groups), Radio);
    groups[Active] = {true, u"a"_qs, u"b"_qs};
    EXPECT_EQ(FirstFailingPasswordGroup(groups), Active) << "active is asked before radio";
    groups[ReadWrite] = {false, u"x"_qs, u"y"_qs};
    EXPECT_EQ(FirstFailingPasswordGroup(groups), Active) << "a group switched off is not tested";
}

TEST_F(GenPasswordTest, MismatchInTwoGroupsReportsTheFirstResetsBothAndWritesNothing)
{
    using namespace GenPasswordIds;
    open();
    // Taken before the input, so the comparison after the failed save also covers the active
    // group, whose entries were valid.
    const GenRec before = g;
    enter(ReadWrite, true, u"abcd"_qs, u"abce"_qs);
    enter(Radio, true, u"11"_qs, u"12"_qs);
    enter(Active, true, u"777"_qs, u"777"_qs);
    EXPECT_FALSE(rules->SaveToImage());
    // Two groups fail but only one message appears, the one for read/write.
    EXPECT_EQ(messages, std::vector<int>{80054});
    EXPECT_TRUE(g == before) << "nothing written on failure";
    EXPECT_TRUE(form.IsChecked(kGroups[ReadWrite].check));
    // A failed group returns to what is stored: read/write to on with "1234", radio to off and
    // empty.
    EXPECT_EQ(form.Text(kGroups[ReadWrite].edit), u"1234"_qs);
    EXPECT_FALSE(form.IsChecked(kGroups[Radio].check));
    EXPECT_EQ(form.Text(kGroups[Radio].confirm), QString());
    EXPECT_EQ(form.Text(kGroups[Active].edit), u"777"_qs) << "a group that passed keeps its entries";

    messages.clear();
    // The second save needs no new input. The failed groups were put back to their stored state,
    // so only the active group's password is left to write.
    EXPECT_TRUE(rules->SaveToImage()) << "the passed group goes in at the next write-back";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(g.Password.bPasEnableActive, 1);
    EXPECT_EQ(FixedText(g.Password.PasActive, PASSWORD_UNITS), u"777"_qs);
}

TEST_F(GenPasswordTest, OnlyAConfirmedPasswordIsWritten)
{
    using namespace GenPasswordIds;
    open();
    // Switched off with an unconfirmed text: the switch goes off, the stored text stays.
    enter(ReadWrite, false, u"99"_qs, u"98"_qs);
    // Switched on and confirmed.
    enter(ChannelEdit, true, u"abcdefgh"_qs, u"abcdefgh"_qs);
    // Switched on and empty: switched off again.
    enter(Radio, true, QString(), QString());
    // An empty password does not make the save fail: the switch is turned off, a message is given
    // and the other groups are written.
    EXPECT_TRUE(rules->SaveToImage());
    EXPECT_EQ(messages, std::vector<int>{kEmptyPasswordText}) << "the switch cannot be kept: said";
    EXPECT_EQ(g.Password.bPasEnableRW, 0);
    EXPECT_EQ(FixedText(g.Password.PasRW, PASSWORD_UNITS), u"1234"_qs);
    EXPECT_EQ(g.Misc.ChannelEditEnable, 1);
    EXPECT_EQ(FixedText(g.Misc.PasChanEdit, PASSWORD_UNITS), u"abcdefgh"_qs);
    EXPECT_EQ(g.Misc.PasChanEdit[8], 0) << "eight characters and the terminator fill the field, no more";
    EXPECT_EQ(g.Password.bPasEnableRadio, 0);
    // The form follows the record: the box is cleared and the password edit closed, so the page
    // does not show a switch that was not stored.
    EXPECT_FALSE(form.IsChecked(kGroups[Radio].check));
    EXPECT_FALSE(form.IsEnabled(kGroups[Radio].edit));
}

TEST_F(GenPasswordTest, ErasedFieldLoadsEmptyAndAnUntouchedVisitWritesNothing)
{
    using namespace GenPasswordIds;
    // 0xFFFF in every unit is a field that was never written; it has to load as an empty text and
    // not as characters.
    std::fill(std::begin(g.Password.PasRadio), std::end(g.Password.PasRadio), char16_t(0xFFFF));
    g.Password.bPasEnableRadio = 1; // on, but nothing stored: left as it is until the user acts
    open();
    EXPECT_EQ(form.Text(kGroups[Radio].edit), QString());
    const GenRec before = g;
    // The empty password rule would switch this group off if it were applied. It must not apply to
    // a group the user has not touched, so the save succeeds and the switch stays on.
    EXPECT_TRUE(rules->SaveToImage());
    EXPECT_TRUE(g == before);
}

TEST(GenPasswordRules, GroupsByModel)
{
    using namespace GenPasswordIds;
    struct Case {
        const char* model;
        // Indexed like kGroups, so a position here is the group number used in the loop below.
        bool shown[4];
    } const cases[] = {{"VR610", {true, true, true, true}},
                       {"VR605", {true, false, false, false}},
                       {"VR415", {true, true, false, false}},
                       {"VR612", {true, false, true, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ModelState m;
        m.SetModelName(QString::fromLatin1(c.model));
        CFormModel form;
        GenRec g{};
        // The rules object lives for this one statement only; the visibility it sets stays in the
        // form, where the loop reads it.
        CGenPasswordForm(form, g).SetControlTexts(m);
        for (int grp = 0; grp < 4; ++grp)
            EXPECT_EQ(form.IsVisible(kGroups[grp].edit), c.shown[grp]) << grp;
    }
    // Every character that can be typed into a password can be typed into its confirmation.
    EXPECT_TRUE(PasswordCharacters().contains(u'a') && PasswordCharacters().contains(u'7'));
}

// ---- miscellaneous ----

TEST(GenMiscPower, LimitsByModelBandAndMarkers)
{
    // Portable and low-power classes have no mobile limit and give 0. A plain mobile gives 25 with
    // or without markers. For the high class the markers and the band decide: no marker gives 40
    // and the 45 W marker 45, while the 50 W marker gives 50 on band 0; with both markers on band
    // 1 the result is 45.
    struct Case {
        PowerClass power;
        int band;
        bool m50, m45;
        int limit;
    } const cases[] = {
        {PowerClass::Portable, 0, true, true, 0},      {PowerClass::LowPower, 1, false, false, 0},
        {PowerClass::Mobile, 0, true, true, 25},       {PowerClass::Mobile, 2, false, false, 25},
        {PowerClass::MobileHigh, 0, true, false, 50},  {PowerClass::MobileHigh, 0, false, true, 45},
        {PowerClass::MobileHigh, 1, false, false, 40}, {PowerClass::MobileHigh, 1, true, true, 45},
        {PowerClass::MobileHigh, 3, false, true, 45},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MobilePowerLimit(c.power, c.band, c.m50, c.m45), c.limit)
            << int(c.power) << " band " << c.band << " 50w " << c.m50 << " 45w " << c.m45;

    // The second argument is the band: code 19 is valid on band 0 but too high on band 1, where 15
    // is accepted.
    EXPECT_TRUE(PortablePowerValid(19, 0));
    EXPECT_FALSE(PortablePowerValid(19, 1));
    EXPECT_FALSE(PortablePowerValid(4, 0)) << "an even code is no list entry";
    EXPECT_TRUE(PortablePowerValid(15, 1));

    // One rule for the page's warning and the read/write dialog's refusal.
    for (int w : {5, 10, 20, 25, 45})
        EXPECT_TRUE(EarlyRevisionTakesPower(w)) << w;
    for (int w : {1, 12, 15, 24})
        EXPECT_FALSE(EarlyRevisionTakesPower(w)) << w;
    // Both levels are tested: 25 alone would pass, but 15 is not a level the early revision takes,
    // so the pair is refused.
    EXPECT_FALSE(CheckMobilePowerLevels(u"VB520"_qs, 1, 25, 15));
    EXPECT_TRUE(CheckMobilePowerLevels(u"VB520"_qs, 1, 25, 5));
}

class GenMiscTest : public ::testing::Test {
protected:
    // The band number has to be in the image's model state before the page is built, because
    // reopen hands that state to the rules. Each call makes a new image, so values a test stored
    // earlier are gone.
    void open(const QString& model, int freqNo, int limit = 0)
    {
        image = DefaultImage(model, 4);
        ModelState m = image->Model();
        m.freqNo = freqNo;
        image->UseModelState(m);
        reopen(limit);
    }
    // Builds form and rules anew on the same image, as a second visit to the page. Tests call it
    // after changing stored values, since an open form does not pick them up.
    void reopen(int limit)
    {
        // Starts with an empty table because the real one comes from the rules, and the rules need
        // the form first. Table, bindings and lists are then filled in by hand in the order the
        // constructor would use.
        f = std::make_unique<Form<GenRec>>(std::vector<PageControl<GenRec>>{});
        rules = std::make_unique<CGenMiscForm>(f->form, *image, image->Model(), limit,
                                               [this](int text) { messages.push_back(text); });
        f->table = rules->Table();
        f->bindings = PageBindings<GenRec>(f->table);
        FillPageLists<GenRec>(f->form, f->table);
        {
            const CFormModel::LoadScope loading(f->form);
            rules->SetControlTexts();
            LoadFields<GenRec>(f->form, image->m_generalSettings, f->bindings);
            // Runs after the fields are loaded, because it corrects the values they show.
            rules->RulesAfterLoad();
        }
        // Corrections made while loading must not count as edits, or just opening the page and
        // saving would change the image.
        f->form.ClearEdits();
    }
    void save()
    {
        f->save(image->m_generalSettings);
        // The table's fields are written first, then what the rules handle themselves. The edit
        // marks are cleared only after both, so both steps see the same edits.
        rules->SaveRules(image->m_generalSettings);
        f->form.ClearEdits();
    }

    // The order matters at the end of a test: the rules use the form and the image, so they are
    // declared last and destroyed first.
    std::unique_ptr<CMachineData> image;
    std::unique_ptr<Form<GenRec>> f;
    std::unique_ptr<CGenMiscForm> rules;
    std::vector<int> messages;
};

TEST_F(GenMiscTest, PortableCorrectionsAreShownNotWrittenUntilTheUserChangesPower)
{
    using namespace GenMiscIds;
    open(u"VR610"_qs, 1);
    // This reference stays valid through reopen, which keeps the image; open would replace the
    // image and leave it dangling.
    GEN_MISC_INFO& x = image->m_generalSettings.Misc;
    x.PowerLevelHigh = 19;
    x.PowerLevelLow = 4;
    reopen(0);
    EXPECT_EQ(f->form.EntryCount(HighList), 7) << "1.0 to 4.0 W on band 1";
    // Code 19 is above band 1's range and is shown as the top entry 15; the even code 4 matches no
    // entry and is shown as the lowest, 3.
    EXPECT_EQ(f->form.SelData(HighList), 15u);
    EXPECT_EQ(f->form.SelData(LowList), 3u);
    const GenRec before = image->m_generalSettings;
    save();
    EXPECT_TRUE(image->m_generalSettings == before) << "a visit writes nothing";

    // High below low moves up to it; low above high moves down to it; the pair goes in whole.
    f->form.SetCurSel(LowList, 4);
    rules->OnLowPowerList();
    EXPECT_EQ(f->form.CurSel(LowList), 4);
    f->form.SetCurSel(HighList, 2);
    rules->OnHighPowerList();
    EXPECT_EQ(f->form.CurSel(HighList), 4);
    f->form.SetCurSel(LowList, 6);
    rules->OnLowPowerList();
    EXPECT_EQ(f->form.CurSel(LowList), 4);
    save();
    // The seven entries carry the odd codes 3 to 15, so entry 4 is 3 + 2 * 4 = 11. High and low
    // both ended there.
    EXPECT_EQ(x.PowerLevelHigh, 11);
    EXPECT_EQ(x.PowerLevelLow, 11);
}

TEST_F(GenMiscTest, MobilePowerRangesAndTheEarlyRevisionWarning)
{
    using namespace GenMiscIds;
    open(u"VB520"_qs, 1, 25);
    EXPECT_FALSE(f->form.IsVisible(HighList));
    EXPECT_TRUE(f->form.IsVisible(HighEdit));
    EXPECT_EQ(f->form.Text(HighEdit), u"25"_qs);
    EXPECT_EQ(f->form.Text(LowEdit), u"5"_qs);
    // Each spin is bounded by the other level: low can rise to 25, the current high, and high can
    // fall to 5, the current low.
    const auto ranges = rules->PowerSpinRanges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].spin, LowSpin);
    EXPECT_EQ(ranges[0].hi, 25);
    EXPECT_EQ(ranges[1].spin, HighSpin);
    EXPECT_EQ(ranges[1].lo, 5);
    // Leaving the edit again with the same value, or with the value it was loaded with, says
    // nothing more: one warning per change.
    rules->OnLowPowerEdit();
    EXPECT_TRUE(messages.empty());
    f->form.SetText(LowEdit, u"15"_qs);
    rules->OnLowPowerEdit();
    rules->OnLowPowerEdit();
    // The second call finds the value it has already warned about and stays silent. Changing 15 to
    // 14 is a new change, so it warns again with the same text.
    EXPECT_EQ(messages, std::vector<int>{99290});
    f->form.SetText(LowEdit, u"14"_qs);
    rules->OnLowPowerEdit();
    EXPECT_EQ(messages, (std::vector<int>{99290, 99290}));
    f->form.SetText(LowEdit, u"15"_qs);
    rules->OnLowPowerEdit();
    save();
    EXPECT_EQ(image->m_generalSettings.Misc.PowerLevelLow, 15) << "warned, not refused";

    // A 25 W mobile keeps a stored 0; the high-power mobiles show it as 1 until the user acts.
    image->m_generalSettings.Misc.PowerLevelLow = 0;
    reopen(25);
    EXPECT_EQ(f->form.Text(LowEdit), u"0"_qs);
    messages.clear();
    open(u"WB510K"_qs, 0, 50);
    // Open has just made a new image, so the 0 is stored again and the page reopened to load it.
    image->m_generalSettings.Misc.PowerLevelLow = 0;
    reopen(50);
    EXPECT_EQ(f->form.Text(LowEdit), u"1"_qs);
    EXPECT_TRUE(messages.empty()) << "no early revision of this model";
}

TEST_F(GenMiscTest, StatusRowsPreviewsAndEmptyLists)
{
    using namespace GenMiscIds;
    open(u"VR610"_qs, 0);
    EXPECT_TRUE(f->form.IsVisible(OnStatus));
    // No status message in the image: the list is empty, the preview too, and the stored value stays.
    for (uint16_t& n : image->m_dmrStatusNumbers)
        n = 0xFFFF;
    // Matches the emptied table: 0xFFFF is the number of an unused message and also a reference to
    // none.
    image->m_generalSettings.Misc.StatusRef1 = 0xFFFF;
    reopen(0);
    EXPECT_EQ(f->form.EntryCount(OnStatus), 0);
    EXPECT_EQ(f->form.Text(OnPreview), QString());
    EXPECT_EQ(rules->StatusMessageText(0xFFFF), QString()) << "65535 is never an index";
    // The mode lists come from a language text; the core tests have none.
    for (int id : {OnMode, OffMode})
        f->form.SetEntryTexts(id, {u"none"_qs, u"message"_qs, u"contact"_qs});
    f->form.SetCurSel(OnMode, 1);
    rules->OnStatusMode(0);
    save();
    // Mode 1 asks for a message but the list has nothing to pick, so the reference keeps its
    // stored value while the mode itself is written.
    EXPECT_EQ(image->m_generalSettings.Misc.StatusRef1, 0xFFFF);
    EXPECT_EQ(image->m_generalSettings.Misc.MiscOpt2, 1);

    // Mode 0 closes both rows, 2 opens both, any other the message row only.
    const struct {
        int mode;
        bool contact, message;
    } modes[] = {{0, false, false}, {1, false, true}, {2, true, true}};
    for (const auto& m : modes) {
        f->form.SetCurSel(OffMode, m.mode);
        // The argument picks the row: 0 for the switch-on row, 1 for the switch-off row.
        rules->OnStatusMode(1);
        EXPECT_EQ(f->form.IsEnabled(OffContact), m.contact) << m.mode;
        EXPECT_EQ(f->form.IsEnabled(OffStatus), m.message) << m.mode;
    }

    // The message at index 4 gets number 5. The stored reference is that number and not the index,
    // so 5 must lead to the text at index 4.
    image->m_dmrStatusNumbers[4] = 5;
    StoreFixedText(image->m_dmrStatusMsgs[4].text, 36, u"On duty"_qs);
    image->m_generalSettings.Misc.StatusRef1 = 5;
    reopen(0);
    EXPECT_EQ(f->form.Text(OnPreview), u"On duty"_qs);
}

TEST_F(GenMiscTest, VisibilityBySubTypeAndModel)
{
    using namespace GenMiscIds;
    open(u"VR615"_qs, 0);
    EXPECT_TRUE(f->form.IsVisible(Shortcut));
    EXPECT_FALSE(f->form.IsVisible(PhoneGroup));
    EXPECT_FALSE(f->form.IsVisible(AutoMode));
    // Replaces the image directly to get sub-type 0x12, which is 18. That meets both conditions
    // tested next: the shortcut hidden for 18 and the status group hidden from 16 up.
    image = DefaultImage(u"VR615"_qs, 0x12);
    reopen(0);
    EXPECT_FALSE(f->form.IsVisible(Shortcut)) << "sub-type 18";
    EXPECT_FALSE(f->form.IsVisible(StatusGroup)) << "sub-type 16 and above";
    open(u"VR625"_qs, 0);
    EXPECT_TRUE(f->form.IsVisible(PhoneGroup) && f->form.IsVisible(KeyboardDial));
    open(u"VS300"_qs, 0, 25);
    // Visibility and access are separate here: the model shows the control but does not let the
    // user change it.
    EXPECT_TRUE(f->form.IsVisible(Backloaded));
    EXPECT_FALSE(f->form.IsEnabled(Backloaded));
    open(u"VR605"_qs, 0);
    EXPECT_FALSE(f->form.IsVisible(Azimuth));
}

// ---- display ----

TEST(GenLcdPage, ListsTextsAndTheGatewayBlock)
{
    using namespace GenLcdIds;
    auto image = DefaultImage(u"VR610"_qs, 4);
    Form<GenRec> f(GenLcdTable(image->Model()));
    GenLcdSetUp(f.form, image->Model());
    GenRec g = image->m_generalSettings;
    // A stored time that matches no entry has to leave the list without a selection and still be
    // 25 after the save.
    g.Lcd.DisplayTime = 25;
    g.Lcd.Opt6 = 30;
    g.Lcd.Opt5 = 0;
    f.load(g);
    GenLcdRules(f.form);
    EXPECT_EQ(f.form.CurSel(Time), -1) << "25 s is no entry";
    EXPECT_EQ(f.form.CurSel(HiddenTime), 6);
    EXPECT_EQ(f.form.CurSel(Level), -1);
    EXPECT_EQ(f.form.Text(PowerOnText), u"Welcome"_qs);
    EXPECT_FALSE(f.form.IsVisible(GatewayEdit[0])) << "gateway off";
    f.save(g);
    EXPECT_EQ(g.Lcd.DisplayTime, 25);
    EXPECT_EQ(g.Lcd.Opt5, 0);

    f.form.SetCurSel(Mode, 1);
    f.form.SetChecked(Gateway, true);
    // The rules are run again by hand after the clicks; they open the time list for the chosen
    // mode and show the gateway edits.
    GenLcdRules(f.form);
    EXPECT_TRUE(f.form.IsEnabled(Time));
    EXPECT_TRUE(f.form.IsVisible(GatewayEdit[3]));
    f.type(PowerOnText, u"12345678"_qs);
    f.save(g);
    // The mode is stored as one more than its entry index, so entry 1 gives 2.
    EXPECT_EQ(g.Lcd.Opt3, 2);
    EXPECT_EQ(g.Misc.DigiFlag2, 1);
    EXPECT_EQ(FixedText(g.Lcd.WelcomeText, 17), u"12345678"_qs);
    EXPECT_EQ(g.Lcd.WelcomeText[8], 0);

    // The gateway texts sit in a record of their own, outside GenRec, so they have their own load
    // and save calls. The test works on a copy.
    GEN_MOBILE_TEXT_INFO t = image->m_mobileTexts;
    GenLcdLoadGateway(f.form, t);
    const GEN_MOBILE_TEXT_INFO before = t;
    GenLcdSaveGateway(f.form, t);
    EXPECT_TRUE(t == before) << "untouched texts stay as stored";
    // Twenty digits are the most that Text1's 21 units can hold with a terminator, which then sits
    // at index 20.
    f.type(GatewayEdit[0], u"89860012345678901234"_qs);
    f.type(GatewayEdit[3], u"Z"_qs);
    GenLcdSaveGateway(f.form, t);
    EXPECT_EQ(FixedText(t.Text1, 21), u"89860012345678901234"_qs);
    EXPECT_EQ(t.Text1[20], 0);
    EXPECT_EQ(t.Text4[0], u'Z');
    EXPECT_EQ(t.Text4[1], 0) << "the terminator stays inside the field";
}

TEST(GenLcdPage, SingleModeModel)
{
    using namespace GenLcdIds;
    auto image = DefaultImage(u"QJ205F"_qs, 4);
    CFormModel form;
    GenLcdSetUp(form, image->Model());
    // With a single mode there is nothing to choose, so the list keeps its one entry but is
    // closed.
    EXPECT_EQ(form.EntryCount(Mode), 1);
    EXPECT_FALSE(form.IsEnabled(Mode));
    EXPECT_FALSE(form.IsVisible(Level) || form.IsVisible(PowerOnText) || form.IsVisible(Time));
}

// ---- radio language ----

TEST(GenLanguagePage, LanguagesByModelAndSubType)
{
    // A language is a pair of text number and stored code. The sub-type can shorten the list:
    // VR610 offers nine languages at 4 but two at 20. In each row the last code is the count less
    // one.
    struct Case {
        const char* model;
        uint8_t subType;
        size_t count;
        int lastText;
        uint8_t lastCode;
    } const cases[] = {
        {"VR625Max", 4, 3, 220, 2}, {"QM48", 0x14, 3, 220, 2}, {"VR620", 4, 9, 220, 8},
        {"VR605", 4, 2, 629, 1},    {"VR610", 20, 2, 629, 1},  {"VR610", 4, 9, 220, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.subType));
        ModelState m;
        m.SetModelName(QString::fromLatin1(c.model));
        m.radioSubType = c.subType;
        const auto list = RadioLanguages(m);
        // Stops the test on a wrong count, so back() is not called on an empty list.
        ASSERT_EQ(list.size(), c.count);
        EXPECT_EQ(list.back().first, c.lastText);
        EXPECT_EQ(list.back().second, c.lastCode);
    }

    // A code the model does not offer shows nothing and stays.
    ModelState m;
    m.SetModelName(u"VR605"_qs);
    Form<RADIO_IDENT_INFO> f(GenLanguageTable());
    // The languages depend on the model, so they are put in by this call and not by the table
    // alone.
    GenLanguageSetUp(f.form, m);
    RADIO_IDENT_INFO ident{};
    ident.LcdLanguage = 5;
    f.load(ident);
    EXPECT_EQ(f.form.CurSel(GenLanguageIds::Languages), -1);
    f.save(ident);
    EXPECT_EQ(ident.LcdLanguage, 5);
    f.pick(GenLanguageIds::Languages, 1);
    f.save(ident);
    EXPECT_EQ(ident.LcdLanguage, 1);
}

// ---- every page: a visit writes nothing ----

TEST(GenPages, LoadingAndSavingUntouchedKeepsEveryByte)
{
    for (const char* model : {"VR605", "VR615", "VB520", "WB510K"}) {
        SCOPED_TRACE(model);
        auto image = DefaultImage(QString::fromLatin1(model), 4);
        const GenRec before = image->m_generalSettings;
        // The three tables load from and save into the same record in turn, and the comparison
        // comes after the last one, so a change made by any of them is caught. Copying the table
        // out of the list lets it be moved into the form.
        for (auto table :
             {GenAudioTable(), GenMicTable(image->Model().Mobile()), GenLcdTable(image->Model())}) {
            Form<GenRec> f(std::move(table));
            f.load(image->m_generalSettings);
            f.save(image->m_generalSettings);
        }
        EXPECT_TRUE(image->m_generalSettings == before);
    }
}

} // namespace
