/*
 * Builds and drives the general-settings pages for audio, microphone, passwords, miscellaneous
 * settings, display and radio language. For a page, a table ties controls to record fields, a
 * set-up step fills the lists and hides what the model does not use, and rule functions enable,
 * correct or preview controls after a load and on user actions. Plain fields travel through the
 * table's bindings; the power pair, the passwords and the gateway texts have controls of their
 * own, which code here loads and saves by hand. For these the form's edited marks decide what is
 * written, so a load must leave the marks clear. Entries have to be in a list before a stored
 * value is looked up in it.
 */
#include "core/general/genpages.h"

#include "core/app/ufapp.h"
#include "core/channels/striprules.h"

#include <algorithm>

namespace {

using G = GenRec;
using A = GEN_AUDIO_INFO;
using Mi = GEN_MIC_INFO;
using X = GEN_MISC_INFO;
using L = GEN_LCD_INFO;

// The text for an empty choice, used as the first entry of the audio zone lists and in a display
// option's list.
constexpr int kNoneText = 90025;
constexpr uint32_t kNoZone = 255;

// A byte of a block shown with an offset: shown = stored - offset.
template <class Block> FieldBinding<G> offsetBinding(Block G::*block, uint8_t Block::*field, int offset)
{
    // With the offset 42 used for levels and gains, a stored 42 reads as 0, a stored 0 as -42 and
    // a stored 62 as 20. The subtraction is done in 64 bits, so a small byte gives a negative
    // number and does not wrap. Writing casts to a byte, so the control's range has to keep v +
    // offset within 0 to 255.
    return BindWith<G>(
        0, FieldKind::Number,
        [block, field, offset](const G& r) { return int64_t((r.*block).*field) - offset; },
        [block, field, offset](G& r, int64_t v) { (r.*block).*field = static_cast<uint8_t>(v + offset); });
}

// A list whose index is the stored value minus one.
template <class Block> FieldBinding<G> minusOne(Block G::*block, uint8_t Block::*field)
{
    // Stored 1 is the first entry, index 0, and stored 9 is index 8. A stored 0 reads as -1, an
    // index no entry has, and -1 would be written back as 0. Lists bound this way must start with
    // the text that belongs to stored 1.
    return BindWith<G>(
        0, FieldKind::ListIndex, [block, field](const G& r) { return int64_t((r.*block).*field) - 1; },
        [block, field](G& r, int64_t v) { (r.*block).*field = static_cast<uint8_t>(v + 1); });
}

template <class Block, class F> FieldBinding<G> in(Block G::*block, F Block::*field)
{
    // Fixes the record type, so that table rows name just a block and a field. The field type is a
    // template parameter because the rows bind fields of different types through it.
    return BindIn<G>(block, field);
}

} // namespace

QString FixedText(const char16_t* field, int units)
{
    // The length is counted in char16_t units, not bytes; callers pass std::size of the array, or
    // less when the last unit is to stay out of the text.
    return RecordNameText(field, units);
}

void StoreFixedText(char16_t* field, int units, const QString& text)
{
    // The units must be the field's real capacity, since a bare pointer carries no size that could
    // be checked here.
    StoreRecordName(field, units, text);
}

std::vector<QString> DecimalEntries(int first, int last, int step)
{
    // The last value is included when the step lands on it: 5 to 60 by 5 gives twelve texts, 5 up
    // to 60. A first above the last gives an empty list. The step must be positive, or the loop
    // would not move towards its end.
    std::vector<QString> texts;
    for (int v = first; v <= last; v += step)
        texts.push_back(QString::number(v));
    return texts;
}

void ShowControls(CFormModel& form, std::initializer_list<int> ids, bool visible)
{
    // A label, its edit and its spin are separate controls, so callers have to list each one; one
    // left out would stay on the page alone.
    for (int id : ids)
        form.Show(id, visible);
}

// ---- audio ----

std::vector<PageControl<G>> GenAudioTable()
{
    using namespace GenAudioIds;
    // The level rows are built from parallel arrays: index i picks the text, the record byte and
    // the control ids, so a change of order has to be made in both arrays here and in the id
    // arrays as well. With the offset of 42, the shown range of -42 to 20 is stored as 0 to 62.
    const int levelText[4] = {893, 894, 1056, 1057};
    uint8_t A::*const levelOf[4] = {&A::L1, &A::L2, &A::L3, &A::L4};
    std::vector<PageControl<G>> rows{::Group<G>(Box, 997)};
    for (int i = 0; i < 4; ++i)
        rows.push_back(
            Number(Level[i], levelText[i], offsetBinding(&G::Audio, levelOf[i], 42),
                   {.label = LevelLabel[i], .spin = LevelSpin[i], .maxLength = 3, .allowed = "-0123456789"},
                   -42, 20));
    // The rows reach into three blocks of the record, Audio, Misc and Time, so saving this page
    // can change bytes outside the audio block. Select1, Select3 and Select4 store the index
    // itself, while Select2 and ExtTone store the index plus one; their entry texts in
    // GenAudioSetUp follow that difference.
    rows.insert(rows.end(),
                {
                    List(Select1, 1110, in(&G::Audio, &A::A1), {.label = 1109}, {}),
                    List(Select2, 935, minusOne(&G::Audio, &A::A2), {.label = 1199}, {}),
                    List(Select3, 936, in(&G::Audio, &A::A4), {.label = 1200}, {}),
                    List(Select4, 897, in(&G::Misc, &X::AudioOptA7), {.label = 1034}, {}),
                    List(ExtTone, 1033, minusOne(&G::Audio, &A::A3), {.label = ExtToneLabel}, {}),
                    DataList(Recording, 1042, in(&G::Audio, &A::A5), {.label = RecordingLabel}),
                    Check(AutoAdjust, 1558, in(&G::Audio, &A::F1)),
                    Check(Broadcast, 7584, in(&G::Time, &GEN_TIME_INFO::T4)),
                    Check(Recognition, 1047, in(&G::Audio, &A::F2)),
                    Check(Environment, 1543, in(&G::Audio, &A::F3)),
                    Check(Option, 1113, in(&G::Misc, &X::AudioFlagF4)),
                    DataList(Zone1, 1111, in(&G::Misc, &X::AudioValueV1), {.label = Zone1Label}),
                    DataList(Zone2, 1112, in(&G::Misc, &X::AudioValueV2), {.label = Zone2Label}),
                    // The speaker box is a column of its own, so the buttons stay below both.
                    Column<G>(),
                    ::Group<G>(SpeakerGroup, 1129),
                    List(Speaker, 1126, in(&G::Misc, &X::AudioOptA8), {.label = SpeakerLabel}, {}),
                    CloseButton<G>(Close),
                    HelpButton<G>(Help),
                });
    return rows;
}

// Entry texts come first, then visibility from the page facts, and the zone lists last, because
// those also need the image's zones and stored numbers.
void GenAudioSetUp(CFormModel& form, const ModelState& model, const CMachineTables& image)
{
    using namespace GenAudioIds;
    const GenPageFacts& f = model.GenPages();
    form.SetEntryTexts(Select1, DecimalEntries(0, 9));
    form.SetEntryTexts(Select3, DecimalEntries(0, 9));
    form.SetEntryTexts(Select4, DecimalEntries(0, 9));
    // These two lists start at 1 because their bindings store the index plus one: choosing "1" is
    // index 0 and stores 1. Starting them at 0 would make each text differ by one from the stored
    // byte.
    form.SetEntryTexts(Select2, DecimalEntries(1, 9));
    form.SetEntryTexts(ExtTone, DecimalEntries(1, 9));
    // The recording list is matched by the data 1 to 3 next to each text, not by position, so its
    // entries could be reordered without changing what is stored.
    form.SetEntries(
        Recording,
        {{theUf.LoadLangString(1043), 1}, {theUf.LoadLangString(1044), 2}, {theUf.LoadLangString(1045), 3}});
    ShowControls(form, {RecordingLabel, Recording, Environment, Zone1Label, Zone1, Zone2Label, Zone2}, false);
    form.Show(Broadcast, f.Is(PAGE_AUDIO_BROADCAST_TIME));
    // One page fact governs levels 3 and 4 and also the ext tone list, so these rows appear and
    // vanish together.
    const bool levels34 = f.Is(PAGE_AUDIO_LEVELS34);
    ShowControls(form, {LevelLabel[2], Level[2], LevelSpin[2], LevelLabel[3], Level[3], LevelSpin[3]},
                 levels34);
    ShowControls(form, {ExtToneLabel, ExtTone}, levels34);
    const bool speaker = f.Is(PAGE_AUDIO_SPEAKER);
    ShowControls(form, {SpeakerGroup, SpeakerLabel, Speaker}, speaker);
    // The speaker entries are filled just for models that show the list. Their order is the stored
    // value: the first text stands for 0, the fourth for 3.
    if (speaker)
        FillEntryTexts(form, Speaker, std::vector<int>{1122, 1123, 1124, 1125});
    form.Show(AutoAdjust, f.Is(PAGE_AUDIO_AUTO_ADJUST));
    form.Show(Option, f.Is(PAGE_AUDIO_OPTION));
    form.Show(Recognition, f.Is(PAGE_AUDIO_RECOGNITION));
    GenAudioFillZones(form, image);
}

void GenAudioFillZones(CFormModel& form, const CMachineTables& image)
{
    using namespace GenAudioIds;
    // The scope keeps the filling and selecting below from counting as user edits. It lasts until
    // the function returns, so it also covers the last selection.
    const CFormModel::LoadScope loading(form);
    // The zones in use, by their numbers; the stored 255 is none.
    std::vector<FormEntry> zones{{theUf.LoadLangString(kNoneText), kNoZone}};
    // Unused zone records are skipped, so an entry's position says nothing about its zone number.
    // The number travels as the entry's data, and the lookup below goes by that data.
    for (const ZONE_INFO& z : image.m_zones)
        if (z.isUsed())
            zones.push_back({FixedText(z.Name, RECORD_NAME_UNITS), z.ZoneNumber});
    const GEN_MISC_INFO& x = image.m_generalSettings.Misc;
    // Both lists offer the same zones but take their selection from different stored values. They
    // are read straight from the image, since the list contents depend on its zone table.
    const std::pair<int, uint16_t> lists[] = {{Zone1, x.AudioValueV1}, {Zone2, x.AudioValueV2}};
    for (const auto& [id, stored] : lists) {
        form.SetEntries(id, zones);
        // The lookup searches the entries just set, so it must follow SetEntries. A stored 255
        // finds the none entry; a number whose zone is no longer in use finds no entry, and the
        // image keeps it.
        form.SetCurSel(id, form.FindData(id, stored));
        form.ClearEdit(id);
    }
}

// ---- microphone ----

std::vector<PageControl<G>> GenMicTable(bool mobile)
{
    using namespace GenMicIds;
    // Index i runs over digital internal, digital external, analog internal and analog external
    // gain, in step with the field pointers and control ids. Changing the order in one array alone
    // would put a caption on the wrong gain.
    const int portableText[4] = {829, 830, 827, 828};
    // 950 and 951 name the time page's timers; the mobile gains have numbers of their own.
    const int mobileText[4] = {99291, 99292, 831, 832};
    uint8_t Mi::*const gainOf[4] = {&Mi::DigiIntMicGain, &Mi::DigiExtMicGain, &Mi::AnaIntMicGain,
                                    &Mi::AnaExtMicGain};
    // Portable and mobile pages bind the same four bytes and differ in range, step and scale. On a
    // portable, a stored 32 shows as -10. On a mobile, a stored 43 gives the binding value 1, one
    // half step, which shows as 0.5.
    std::vector<PageControl<G>> rows{::Group<G>(Box, 999)};
    for (int i = 0; i < 4; ++i) {
        // A mobile's value keeps its decimal ("-21.0"): an edit shorter than that would cut it.
        // The portables' gains are whole steps; the mobiles' half steps may be typed with their point.
        const ControlLayout layout{.label = GainLabel[i],
                                   .spin = GainSpin[i],
                                   .maxLength = mobile ? 5 : 3,
                                   .allowed = "-0123456789",
                                   .decimalPoint = mobile};
        // Mobiles: the binding's value counts half steps above 42, shown with the scale of 2.
        rows.push_back(
            mobile
                ? Number(Gain[i], mobileText[i], offsetBinding(&G::Mic, gainOf[i], 42), layout, 0, 31, 0.5, 2)
                : Number(Gain[i], portableText[i], offsetBinding(&G::Mic, gainOf[i], 42), layout, -42, 20));
    }
    // The index is stored as it is, so the order of the texts given in GenMicSetUp defines the
    // meaning of the stored value.
    PageControl<G> agcLevel =
        List(AgcLevel, 1054, in(&G::Misc, &X::AGCTargetLevel), {.label = AgcLevelLabel}, {});
    // Rows for both kinds of radio are in the table whatever the mobile argument says; GenMicSetUp
    // decides which of them are seen.
    rows.insert(rows.end(), {
                                Check(DeNoise, 1167, in(&G::Mic, &Mi::bDeNoise)),
                                Check(Agc, 1055, in(&G::Misc, &X::Agc)),
                                agcLevel,
                                List(InSource, 0, in(&G::Mic, &Mi::InMicSource), {}, {911, 912}),
                                List(OutSource, 0, in(&G::Mic, &Mi::OutMicSource), {}, {911, 912}),
                                Check(AnaAutoGain, 0, in(&G::Mic, &Mi::bAnaMicAutoGain)),
                                Check(DigiAutoGain, 0, in(&G::Mic, &Mi::bDigiMicAutoGain)),
                                Column<G>(),
                                ::Group<G>(MicGroup, 1130),
                                List(Mic, 1126, in(&G::Misc, &X::IntExtMic), {.label = MicLabel}, {}),
                                CloseButton<G>(Close),
                                HelpButton<G>(Help),
                            });
    return rows;
}

void GenMicSetUp(CFormModel& form, bool mobile)
{
    using namespace GenMicIds;
    // The whole second column and the AGC rows belong to mobiles. The same flag must be given here
    // and to GenMicTable, or the gains would have the scale of one kind and the page the controls
    // of the other.
    ShowControls(form, {MicGroup, MicLabel, Mic, Agc, AgcLevelLabel, AgcLevel}, mobile);
    if (mobile)
        FillEntryTexts(form, Mic, std::vector<int>{1122, 1031, 1032});
    // The texts stand in stored order: a stored 0 is -5, a stored 2 is -10 and a stored 7 is -24.
    // A new value can go in only at the end without changing the meaning of records already saved.
    form.SetEntryTexts(AgcLevel, {u" -5"_qs, u" -8"_qs, u" -10"_qs, u" -12"_qs, u" -14"_qs, u" -17"_qs,
                                  u" -20"_qs, u" -24"_qs});
    // These four are hidden on portables and mobiles alike, though their table rows still bind
    // them to the record.
    ShowControls(form, {InSource, OutSource, AnaAutoGain, DigiAutoGain}, false);
}

void GenMicAgcRule(CFormModel& form)
{
    // The check box alone decides, so the rule has to run after a load as well as after a click.
    // It changes neither the check nor the chosen level.
    const bool on = form.IsChecked(GenMicIds::Agc);
    form.Enable(GenMicIds::AgcLevelLabel, on);
    form.Enable(GenMicIds::AgcLevel, on);
}

// ---- passwords ----

QString PasswordCharacters()
{
    // The same character set limits the password and confirmation edits, so text describing what
    // may be typed agrees with what they accept.
    return QString::fromLatin1(kPasswordChars);
}

// The search order is fixed and is not the order of the group numbers: when both the active and
// the radio password fail, the active one is returned. The array must be indexed by the group
// constants. A group that is off never fails, whatever its texts hold, and two empty texts count
// as equal. No failure gives -1.
int FirstFailingPasswordGroup(const PasswordEntry (&groups)[4])
{
    using namespace GenPasswordIds;
    for (int g : {ReadWrite, Active, Radio, ChannelEdit})
        if (groups[g].on && groups[g].password != groups[g].confirmation)
            return g;
    return -1;
}

CGenPasswordForm::CGenPasswordForm(CFormModel& form, GenRec& record, GenMessage message)
    : m_form(form), m_record(record), m_message(std::move(message))
{
}

std::vector<PageControl<G>> CGenPasswordForm::Table()
{
    using namespace GenPasswordIds;
    // The texts are indexed by group number, as kGroups is, so both must keep the same order.
    const int checkText[4] = {834, 833, 835, 1721};
    std::vector<PageControl<G>> rows;
    for (int g = 0; g < 4; ++g) {
        // Two groups a column; the buttons go below both.
        if (g == 2)
            rows.push_back(Column<G>());
        const PasswordGroup& c = kGroups[g];
        rows.push_back(::Group<G>(c.box, 0));
        // Check, password and confirmation are controls without a binding. Their contents reach
        // the record only through SaveToImage, after RunTest has compared the two texts.
        rows.push_back(OwnCheck<G>(c.check, checkText[g]));
        // One character set for both entries, so every password that can be typed can be confirmed.
        rows.push_back(OwnEdit<G>(c.edit, 0, {.maxLength = 8, .allowed = kPasswordChars}));
        rows.push_back(
            OwnEdit<G>(c.confirm, 836, {.label = c.label, .maxLength = 8, .allowed = kPasswordChars}));
    }
    rows.push_back(CloseButton<G>(Close));
    rows.push_back(HelpButton<G>(Help));
    return rows;
}

void CGenPasswordForm::SetControlTexts(const ModelState& model)
{
    using namespace GenPasswordIds;
    // The facts are tried in turn and the first that holds wins. When none holds, the four groups
    // stay as they are. Hiding a group does not take it out of the load, the test or the save: it
    // is loaded with equal texts and no edited marks, so it passes the test and is not written.
    const GenPageFacts& f = model.GenPages();
    auto hideGroup = [this](int g) {
        const PasswordGroup& c = kGroups[g];
        ShowControls(m_form, {c.box, c.check, c.edit, c.label, c.confirm}, false);
    };
    if (f.Is(PAGE_PASSWORD_RW_ONLY)) {
        for (int g : {Radio, Active, ChannelEdit})
            hideGroup(g);
    } else if (f.Is(PAGE_PASSWORD_NO_ACTIVE)) {
        for (int g : {Active, ChannelEdit})
            hideGroup(g);
    } else if (f.Is(PAGE_PASSWORD_ACTIVE_AS_RADIO)) {
        // The active password takes the radio password's place; the radio password stays as stored.
        for (int g : {Radio, ChannelEdit})
            hideGroup(g);
    }
}

CGenPasswordForm::Stored CGenPasswordForm::stored(int group)
{
    // The result refers to the record itself and is no copy: SaveToImage writes through it, even
    // though it holds it as const. The channel-edit password lies in the Misc block, unlike the
    // other three, and is the default case, so a group number outside the four would land there
    // too.
    GEN_PASSWORD_INFO& p = m_record.Password;
    switch (group) {
    case GenPasswordIds::ReadWrite:
        return {p.bPasEnableRW, p.PasRW};
    case GenPasswordIds::Radio:
        return {p.bPasEnableRadio, p.PasRadio};
    case GenPasswordIds::Active:
        return {p.bPasEnableActive, p.PasActive};
    default:
        return {m_record.Misc.ChannelEditEnable, m_record.Misc.PasChanEdit};
    }
}

void CGenPasswordForm::resetGroup(int group)
{
    const GenPasswordIds::PasswordGroup& c = GenPasswordIds::kGroups[group];
    const Stored g = stored(group);
    // One unit less than the field is read, the same length that SaveToImage keeps when it cuts
    // the text.
    const QString text = FixedText(g.text, PASSWORD_UNITS - 1);
    m_form.SetChecked(c.check, g.on != 0);
    m_form.SetText(c.edit, text);
    // Both edits get the same stored text, so a group the user leaves alone cannot fail the
    // comparison in RunTest.
    m_form.SetText(c.confirm, text);
    // The marks are cleared here and not left to a load scope, because RunTest also calls this,
    // outside any scope, to throw away a failed entry.
    for (int id : {c.check, c.edit, c.confirm})
        m_form.ClearEdit(id);
    UpdateGroupEnable(group);
}

void CGenPasswordForm::LoadFromImage()
{
    // Hidden groups are loaded too, since RunTest and SaveToImage go through the four groups
    // without asking which are visible.
    const CFormModel::LoadScope loading(m_form);
    for (int g = 0; g < 4; ++g)
        resetGroup(g);
}

void CGenPasswordForm::UpdateGroupEnable(int group)
{
    // The check box itself stays usable. Any code that sets the check has to call this afterwards,
    // as resetGroup and RunTest do.
    const GenPasswordIds::PasswordGroup& c = GenPasswordIds::kGroups[group];
    const bool on = m_form.IsChecked(c.check);
    for (int id : {c.edit, c.label, c.confirm})
        m_form.Enable(id, on);
}

bool CGenPasswordForm::RunTest()
{
    using namespace GenPasswordIds;
    // The entries are copied before anything is corrected, so the search for the first failing
    // group sees what the user typed and not the texts put back below.
    PasswordEntry entries[4];
    for (int g = 0; g < 4; ++g) {
        const PasswordGroup& c = kGroups[g];
        entries[g] = {m_form.IsChecked(c.check), m_form.Text(c.edit), m_form.Text(c.confirm)};
    }
    const int first = FirstFailingPasswordGroup(entries);
    bool switchedOff = false;
    for (int g = 0; g < 4; ++g) {
        const PasswordGroup& c = kGroups[g];
        if (!entries[g].on)
            continue;
        // Each mismatched group returns to its stored state, but just one message follows, that of
        // the group first in the search order. With "1234" against "1243" for read-write, the
        // group is reset, its message is shown and the result is false.
        if (entries[g].password != entries[g].confirmation) {
            resetGroup(g);
        } else if (entries[g].password.isEmpty() &&
                   (m_form.IsEdited(c.check) || m_form.IsEdited(c.edit) || m_form.IsEdited(c.confirm))) {
            // Switched on without a password: off, as the radio would have no password to ask.
            m_form.SetChecked(c.check, false);
            // A check set by code has to be marked as edited, or SaveToImage would skip it and
            // leave the group switched on in the record. A group that was stored on with an empty
            // password and not touched never gets here, so it is kept as stored.
            m_form.Touch(c.check);
            UpdateGroupEnable(g);
            switchedOff = true;
        }
    }
    // The callback may be empty, so it is tested before each call. Both messages can follow one
    // another when one group has a mismatch and another is empty.
    if (first >= 0 && m_message)
        m_message(kGroups[first].message);
    if (switchedOff && m_message)
        m_message(kEmptyPasswordText);
    // An empty password that was switched off does not count as a failure, so the save goes on
    // with the corrected check.
    return first < 0;
}

bool CGenPasswordForm::SaveToImage()
{
    // The test comes before any write, so a mismatch in one group leaves the record unchanged for
    // the four of them. It may also reset or uncheck groups, which is why the loop reads the form
    // again.
    if (!RunTest())
        return false;
    for (int g = 0; g < 4; ++g) {
        const GenPasswordIds::PasswordGroup& c = GenPasswordIds::kGroups[g];
        const Stored to = stored(g);
        const bool on = m_form.IsChecked(c.check);
        // The byte is written only when its on or off state changes. A stored 2 with the box
        // unchecked and then checked again stays 2 and does not become 1.
        if (m_form.IsEdited(c.check) && (to.on != 0) != on)
            to.on = on ? 1 : 0;
        // Only a confirmed password goes in; an unchecked group keeps what it stored.
        if (on && (m_form.IsEdited(c.edit) || m_form.IsEdited(c.confirm)))
            StoreFixedText(to.text, PASSWORD_UNITS, m_form.Text(c.edit).left(PASSWORD_UNITS - 1));
    }
    return true;
}

// ---- miscellaneous ----

const PortablePower kPortablePowers[9] = {
    {"1.0", 3, false},  {"1.5", 5, false},  {"2.0", 7, false}, {"2.5", 9, false}, {"3.0", 11, false},
    {"3.5", 13, false}, {"4.0", 15, false}, {"4.5", 17, true}, {"5.0", 19, true},
};

bool PortablePowerValid(int code, int freqNo)
{
    // The codes rise by 4 per unit of the shown value: "1.0" is 3, "1.5" is 5 and "5.0" is 19.
    // Codes 17 and 19 pass only when freqNo is 0, and a code not in the table, such as 4, fails
    // for any freqNo.
    return std::any_of(std::begin(kPortablePowers), std::end(kPortablePowers), [&](const PortablePower& p) {
        return p.code == code && (freqNo == 0 || !p.band0Only);
    });
}

int MobilePowerLimit(PowerClass power, int freqNo, bool mobile50W, bool mobile45W)
{
    // With freqNo 0 only mobile50W counts, giving 50 or 45; with any other freqNo only mobile45W
    // counts, giving 45 or 40. The plain mobile class takes 25 whatever the flags. The 0 for other
    // classes is no usable limit: std::clamp from 1 up to a limit, as the power edits use it,
    // needs a limit of at least 1.
    switch (power) {
    case PowerClass::Mobile:
        return 25;
    case PowerClass::MobileHigh:
        if (freqNo == 0)
            return mobile50W ? 50 : 45;
        return mobile45W ? 45 : 40;
    default:
        return 0;
    }
}

bool EarlyRevisionTakesPower(int watts)
{
    // So 5, 10, 20 and 25 pass, while 12 and 15 do not. 0 passes as well, so an emptied edit,
    // which reads as 0, raises no warning.
    return watts % 5 == 0 && watts != 15;
}

CGenMiscForm::CGenMiscForm(CFormModel& form, const CMachineTables& image, const ModelState& model,
                           int powerLimit, GenMessage message)
    : m_form(form), m_image(image), m_model(model), m_powerLimit(powerLimit), m_message(std::move(message))
{
}

std::vector<PageControl<G>> CGenMiscForm::Table() const
{
    using namespace GenMiscIds;
    constexpr const char* kDigits = "0123456789";
    // List and edit forms of the power pair are both in the table with the same captions, and
    // SetControlTexts shows one form. The contact, status and user type rows are matched by entry
    // data, the mode and tone rows by index. The two previews have no binding and are filled by
    // OnStatusMessage.
    return {
        ::Group<G>(PowerGroup, 1114),
        // The power pair is the rules' own: lists on a portable, whole watts on a mobile.
        OwnList<G>(HighList, 1115, {.label = HighLabel}),
        OwnList<G>(LowList, 1116, {.label = LowLabel}),
        OwnEdit<G>(HighEdit, 1115,
                   {.label = HighEditLabel, .spin = HighSpin, .maxLength = 2, .allowed = kDigits}),
        OwnEdit<G>(LowEdit, 1116,
                   {.label = LowEditLabel, .spin = LowSpin, .maxLength = 2, .allowed = kDigits}),
        ::Group<G>(MiscGroup, 1028),
        Check(MiscCheck, 1028, in(&G::Misc, &X::MiscFlag1)),
        Check(Shortcut, 2065, in(&G::Misc, &X::MiscFlag2)),
        Check(KeyboardDial, 1722, in(&G::Misc, &X::MiscFlag3)),
        Check(Dispatcher, 1046, in(&G::Misc, &X::MiscFlag4)),
        Check(Backloaded, 615, in(&G::Misc, &X::MiscFlag5)),
        ::Group<G>(AzimuthGroup, 2068),
        Check(Azimuth, 2068, in(&G::Misc, &X::MiscFlag7)),
        ::Group<G>(ToneGroup, 1034),
        List(Tone1, 1035, in(&G::Misc, &X::MiscOpt4), {.label = Tone1Label}, {}),
        List(Tone2, 1036, in(&G::Misc, &X::MiscOpt5), {.label = Tone2Label}, {}),
        Column<G>(),
        ::Group<G>(StatusGroup, 3240),
        List(OnMode, 3241, in(&G::Misc, &X::MiscOpt2), {.label = OnModeLabel}, {}),
        DataList(OnContact, 3243, in(&G::Misc, &X::ContactRef1), {.label = OnContactLabel}),
        DataList(OnStatus, 3245, in(&G::Misc, &X::StatusRef1), {.label = OnStatusLabel}),
        OwnEdit<G>(OnPreview, 0, {}),
        List(OffMode, 3242, in(&G::Misc, &X::MiscOpt3), {.label = OffModeLabel}, {}),
        DataList(OffContact, 3243, in(&G::Misc, &X::ContactRef2), {.label = OffContactLabel}),
        DataList(OffStatus, 3246, in(&G::Misc, &X::StatusRef2), {.label = OffStatusLabel}),
        OwnEdit<G>(OffPreview, 0, {}),
        ::Group<G>(ModeGroup, 5638),
        Check(AutoMode, 1070, in(&G::Misc, &X::MiscFlag6)),
        Number(DetectTime, 1071, in(&G::Misc, &X::MiscValue5),
               {.label = DetectLabel, .spin = DetectSpin, .maxLength = 4, .allowed = kDigits}, 10, 2400, 10),
        ::Group<G>(PhoneGroup, 7700),
        Number(DestId, 7708, in(&G::Misc, &X::MiscValue4),
               {.label = DestLabel, .spin = DestSpin, .maxLength = 4, .allowed = kDigits}, 1, 1024),
        Number(Online, 5423, in(&G::Misc, &X::MiscValue2),
               {.label = OnlineLabel, .spin = OnlineSpin, .maxLength = 5, .allowed = kDigits}, 1, 65535),
        Number(Offline, 5424, in(&G::Misc, &X::MiscValue3),
               {.label = OfflineLabel, .spin = OfflineSpin, .maxLength = 5, .allowed = kDigits}, 1, 65535),
        // Never shown; stored back as they came.
        List(Pei, 1118, in(&G::Misc, &X::MiscOpt1), {.label = PeiLabel}, {1029, 1030}),
        Number(HiddenTime, 2063, in(&G::Misc, &X::MiscValue1),
               {.label = HiddenTimeLabel, .spin = HiddenTimeSpin, .maxLength = 4, .allowed = kDigits}, 1,
               3600),
        DataList(UserType, 1040, in(&G::Misc, &X::MiscOpt6), {.label = UserTypeLabel}),
        Number(Period, 1048, in(&G::Misc, &X::MiscOpt7),
               {.label = PeriodLabel, .spin = PeriodSpin, .maxLength = 3, .allowed = kDigits}, 5, 120),
        Number(PreTime, 1049, in(&G::Misc, &X::MiscOpt8),
               {.label = PreTimeLabel, .spin = PreTimeSpin, .maxLength = 3, .allowed = kDigits}, 3, 118),
        Number(ReportId, 1050, in(&G::Misc, &X::MiscId),
               {.label = ReportIdLabel, .spin = ReportIdSpin, .maxLength = 8, .allowed = kDigits}, 1,
               16776415),
        CloseButton<G>(Close),
        HelpButton<G>(Help),
    };
}

void CGenMiscForm::SetControlTexts()
{
    using namespace GenMiscIds;
    // Visibility rests partly on page facts and partly on the radio subtype, so a new subtype has
    // to be checked against the comparisons below as well as against the facts.
    const GenPageFacts& f = m_model.GenPages();
    const uint8_t sub = m_model.radioSubType;
    ShowControls(m_form,
                 {PhoneGroup, DestLabel, DestId, DestSpin, OnlineLabel, Online, OnlineSpin, OfflineLabel,
                  Offline, OfflineSpin},
                 f.Is(PAGE_MISC_PHONE_CODES));
    ShowControls(m_form,
                 {UserTypeLabel, UserType, PeriodLabel, Period, PeriodSpin, PreTimeLabel, PreTime,
                  PreTimeSpin, ReportIdLabel, ReportId, ReportIdSpin, PeiLabel, Pei, HiddenTimeLabel,
                  HiddenTime, HiddenTimeSpin},
                 false);
    // The data 16 to 18 is what the record stores, but OnUserType goes by the position in this
    // list, so the order of the entries matters too.
    m_form.SetEntries(UserType, {{theUf.LoadLangString(1039), 16},
                                 {theUf.LoadLangString(1037), 17},
                                 {theUf.LoadLangString(1038), 18}});
    // The first fact shows the check on its own; the second does so except for subtypes 18 and 20.
    m_form.Show(Shortcut,
                f.Is(PAGE_MISC_SHORTCUT) || (f.Is(PAGE_MISC_SHORTCUT_CONV) && sub != 18 && sub != 20));
    m_form.Show(Dispatcher, f.Is(PAGE_MISC_DISPATCHER));
    ShowControls(m_form, {AzimuthGroup, Azimuth}, !f.Is(PAGE_MISC_NO_AZIMUTH));
    // One text holds the mode names, parted by bars, and a name's position is the stored mode. A
    // translation must keep the number and order of the parts, because OnStatusMode gives index 0
    // and index 2 special meanings.
    const QStringList modes = theUf.LoadLangString(3244).split(u'|');
    for (int id : {OnMode, OffMode})
        m_form.SetEntryTexts(id, std::vector<QString>(modes.begin(), modes.end()));
    for (int id : {Tone1, Tone2})
        m_form.SetEntryTexts(id, {u"700Hz"_qs, u"1000Hz"_qs, u"1400Hz"_qs, u"2100Hz"_qs});
    m_form.Show(KeyboardDial, f.Is(PAGE_MISC_KEYBOARD_DIAL));
    ShowControls(m_form,
                 {StatusGroup, OnModeLabel, OnMode, OnContactLabel, OnContact, OnStatusLabel, OnStatus,
                  OnPreview, OffModeLabel, OffMode, OffContactLabel, OffContact, OffStatusLabel, OffStatus,
                  OffPreview},
                 f.Is(PAGE_MISC_STATUS_MESSAGES) && sub < 16);
    m_form.Enable(OnPreview, false);
    m_form.Enable(OffPreview, false);
    ShowControls(m_form, {ModeGroup, AutoMode, DetectLabel, DetectTime, DetectSpin}, sub == 50 || sub == 52);
    // This check is shown for information and cannot be clicked, so the user cannot change its
    // flag on this page.
    m_form.Enable(Backloaded, false);
    m_form.Show(Backloaded, f.Is(PAGE_MISC_BACKLOADED));
    ShowControls(m_form, {HighLabel, HighList, LowLabel, LowList}, !mobile());
    ShowControls(m_form, {HighEditLabel, HighEdit, HighSpin, LowEditLabel, LowEdit, LowSpin}, mobile());
    if (!mobile()) {
        // Both lists get identical entries in rising order. OnHighPowerList and OnLowPowerList
        // compare positions instead of powers and depend on this.
        std::vector<FormEntry> powers;
        for (const PortablePower& p : kPortablePowers)
            if (m_model.freqNo == 0 || !p.band0Only)
                powers.push_back({QString::fromLatin1(p.text), p.code});
        // The first list takes a copy and the second the vector itself; the other way round, the
        // first move would leave nothing to copy.
        m_form.SetEntries(HighList, powers);
        m_form.SetEntries(LowList, std::move(powers));
    }
    fillContactStatusLists();
}

void CGenMiscForm::fillContactStatusLists()
{
    using namespace GenMiscIds;
    std::vector<FormEntry> contacts;
    // Entries carry the contact number as data, because skipped unused records make the list
    // position differ from the number.
    for (const DIGITAL_CONTACT_INFO& c : m_image.m_digitalContacts)
        if (c.isUsed())
            contacts.push_back({FixedText(c.name, int(std::size(c.name))), c.contactNumber});
    std::vector<FormEntry> messages;
    const QString prefix = theUf.LoadLangString(1522);
    for (int p = 0; p < MAX_DMR_STATUS_MSGS; ++p) {
        const uint16_t n = m_image.m_dmrStatusNumbers[p];
        // Slots whose stored number lies outside 1 to MAX_DMR_STATUS_MSGS are left out. The
        // caption counts from the slot, the data is the stored number: slot 0 holding 1 gives the
        // prefix with 1 and the data 1.
        if (n >= 1 && n <= MAX_DMR_STATUS_MSGS)
            messages.push_back({prefix + u' ' + QString::number(p + 1), n});
    }
    const CFormModel::LoadScope loading(m_form);
    // Setting the entries can disturb the current selection, so RulesAfterLoad selects the stored
    // numbers again after this call.
    m_form.SetEntries(OnContact, contacts);
    m_form.SetEntries(OffContact, std::move(contacts));
    m_form.SetEntries(OnStatus, messages);
    m_form.SetEntries(OffStatus, std::move(messages));
}

QString CGenMiscForm::StatusMessageText(uint32_t number) const
{
    // Numbers start at 1 and the arrays at 0, so message 5 is read from index 4. The test must
    // come before the lookup: for 0, the unsigned number - 1 would wrap to a huge index. A number
    // out of range, or one whose slot is not in use, gives an empty text.
    if (number < 1 || number > MAX_DMR_STATUS_MSGS)
        return {};
    const uint16_t stored = m_image.m_dmrStatusNumbers[number - 1];
    if (stored < 1 || stored > MAX_DMR_STATUS_MSGS)
        return {};
    const DMR_STATUS_MSG_INFO& m = m_image.m_dmrStatusMsgs[number - 1];
    return FixedText(m.text, int(std::size(m.text)));
}

std::vector<CGenMiscForm::Range> CGenMiscForm::PowerSpinRanges() const
{
    using namespace GenMiscIds;
    if (!mobile())
        return {};
    // Each value bounds the other's spin. With a limit of 25, high 20 and low 5, the low spin runs
    // from 1 to 20 and the high spin from 5 to 25. An empty edit reads as 0 and is lifted to 1, so
    // that neither range starts above its end.
    const int high = m_form.Text(HighEdit).toInt();
    const int low = m_form.Text(LowEdit).toInt();
    return {{LowSpin, 1, std::clamp(high, 1, m_powerLimit)},
            {HighSpin, std::clamp(low, 1, m_powerLimit), m_powerLimit}};
}

void CGenMiscForm::RulesAfterLoad()
{
    using namespace GenMiscIds;
    // The table's fields must be loaded first, because the calls at the end read the mode, user
    // type and check controls.
    const CFormModel::LoadScope loading(m_form);
    const GEN_MISC_INFO& x = m_image.m_generalSettings.Misc;
    int high = x.PowerLevelHigh;
    int low = x.PowerLevelLow;
    // What the radio would take is shown; the image keeps its bytes until the user changes power.
    if (!mobile()) {
        // Code 15 is the highest power allowed for any freqNo and 3 is the lowest of the table, so
        // both replacements are entries the lists have. With freqNo 1, a stored high of 19 and low
        // of 17 become 15 and 3.
        if (!PortablePowerValid(high, m_model.freqNo))
            high = 15;
        if (!PortablePowerValid(low, m_model.freqNo))
            low = 3;
        // The codes rise with the power, so comparing them compares the powers. It has to follow
        // the replacements: a valid pair of high 5 and low 9 shows 5 for both.
        low = std::min(low, high);
        m_form.SelectByData(HighList, uint32_t(high));
        m_form.SelectByData(LowList, uint32_t(low));
    } else {
        // For this class a stored 0 is shown as 1; the other mobile class may still show 0 until
        // the user edits the pair.
        if (m_model.General().power == PowerClass::MobileHigh) {
            high = std::max(high, 1);
            low = std::max(low, 1);
        }
        // High is capped before low is measured against it. With a limit of 25, a stored 30 and 28
        // become 25 and 25; in the other order low would stay at 28, above high.
        high = std::min(high, m_powerLimit);
        low = std::min(low, high);
        m_form.SetText(HighEdit, QString::number(high));
        m_form.SetText(LowEdit, QString::number(low));
        // The shown values count as already checked, so opening the page gives no warning about a
        // power the user did not enter.
        m_checkedHigh = high;
        m_checkedLow = low;
    }
    // The lists are filled again here, so that contacts and messages changed since the page was
    // set up are found by the lookups below.
    fillContactStatusLists();
    // A stored number no entry stands for (65535 of an empty list among them) shows nothing.
    const std::pair<int, uint16_t> refs[] = {{OnContact, x.ContactRef1},
                                             {OffContact, x.ContactRef2},
                                             {OnStatus, x.StatusRef1},
                                             {OffStatus, x.StatusRef2}};
    for (const auto& [id, stored] : refs) {
        m_form.SetCurSel(id, m_form.FindData(id, stored));
        m_form.ClearEdit(id);
    }
    // These four calls set the enabled states and previews from what has just been loaded. They
    // come after the selections because the previews read the selected status messages.
    OnStatusMode(0);
    OnStatusMode(1);
    OnUserType();
    OnAutoModeSwitch();
}

void CGenMiscForm::SaveRules(GenRec& record)
{
    using namespace GenMiscIds;
    GEN_MISC_INFO& x = record.Misc;
    // A pair the user changed goes in whole, the corrections shown with it.
    const bool listEdited = m_form.IsEdited(HighList) || m_form.IsEdited(LowList);
    // An edit of either half is enough to write both, so a low value corrected on display is
    // stored with the high one it was fitted to. With neither edited, the stored bytes stay, even
    // where the page shows corrected values.
    const bool editEdited = m_form.IsEdited(HighEdit) || m_form.IsEdited(LowEdit);
    if (!mobile() && listEdited) {
        // An empty selection is kept out of the record, as the cast would turn its marker into a
        // byte that looks like a power code.
        if (m_form.SelData(HighList) != kNoSelection)
            x.PowerLevelHigh = uint8_t(m_form.SelData(HighList));
        if (m_form.SelData(LowList) != kNoSelection)
            x.PowerLevelLow = uint8_t(m_form.SelData(LowList));
    } else if (mobile() && editEdited) {
        // The edits' range check already holds them in 1 .. limit and low .. high.
        const int high = std::clamp(m_form.Text(HighEdit).toInt(), 1, m_powerLimit);
        // The low value is clamped against the high one just computed, so the stored pair always
        // has low at or below high. With a limit of 25, edits of 20 and 25 give 20 and 20, and two
        // empty edits give 1 and 1.
        x.PowerLevelHigh = uint8_t(high);
        x.PowerLevelLow = uint8_t(std::clamp(m_form.Text(LowEdit).toInt(), 1, high));
    }
}

void CGenMiscForm::OnHighPowerList()
{
    using namespace GenMiscIds;
    // Positions can stand for powers because both lists hold the same rising entries. With low at
    // "3.0", choosing "2.0" as high moves high back up to "3.0"; the list just used gives way, not
    // the other one.
    if (m_form.CurSel(HighList) < m_form.CurSel(LowList))
        m_form.SetCurSel(HighList, m_form.CurSel(LowList));
    // Marks the partner as edited as well, so the pair counts as changed together.
    m_form.Touch(LowList);
}

void CGenMiscForm::OnLowPowerList()
{
    using namespace GenMiscIds;
    // The mirror of OnHighPowerList: a low value chosen above high drops back to high, and high
    // itself does not move.
    if (m_form.CurSel(LowList) > m_form.CurSel(HighList))
        m_form.SetCurSel(LowList, m_form.CurSel(HighList));
    m_form.Touch(HighList);
}

void CGenMiscForm::warnEarlyRevision(int watts, int& last)
{
    // A value is judged once until it changes: going from 10 to 15 warns, a further call with 15
    // is silent, and leaving 15 and coming back warns again. The value is remembered before the
    // message is shown, so a call for the same value made while it is open returns at once.
    if (watts == last)
        return;
    last = watts;
    if (m_model.Traits().oldHardwareCheck && !EarlyRevisionTakesPower(watts) && m_message)
        m_message(99290);
}

void CGenMiscForm::OnHighPowerEdit()
{
    // High and low keep separate last-checked values, so a change of one never repeats the warning
    // for the other.
    m_form.Touch(GenMiscIds::LowEdit);
    warnEarlyRevision(m_form.Text(GenMiscIds::HighEdit).toInt(), m_checkedHigh);
}

void CGenMiscForm::OnLowPowerEdit()
{
    m_form.Touch(GenMiscIds::HighEdit);
    warnEarlyRevision(m_form.Text(GenMiscIds::LowEdit).toInt(), m_checkedLow);
}

void CGenMiscForm::OnStatusMode(int which)
{
    using namespace GenMiscIds;
    // The argument must be 0 for the on side or 1 for the off side, since it also indexes the two
    // arrays. Mode 0 closes both rows, mode 1 opens the message row alone and mode 2 opens the
    // message and contact rows.
    const int mode = m_form.CurSel(which == 0 ? OnMode : OffMode);
    const bool contact = mode == 2;
    const bool message = mode != 0;
    const int contactRow[2][2] = {{OnContactLabel, OnContact}, {OffContactLabel, OffContact}};
    const int messageRow[2][2] = {{OnStatusLabel, OnStatus}, {OffStatusLabel, OffStatus}};
    for (int id : contactRow[which])
        m_form.Enable(id, contact);
    for (int id : messageRow[which])
        m_form.Enable(id, message);
    // The preview is refreshed on a mode change too, which is how RulesAfterLoad gets both
    // previews filled.
    OnStatusMessage(which);
}

void CGenMiscForm::OnStatusMessage(int which)
{
    using namespace GenMiscIds;
    // The text comes from the selected message, whether or not its row is enabled.
    const CFormModel::LoadScope showing(m_form); // a preview is no edit
    m_form.SetText(which == 0 ? OnPreview : OffPreview,
                   StatusMessageText(m_form.SelData(which == 0 ? OnStatus : OffStatus)));
}

void CGenMiscForm::OnUserType()
{
    using namespace GenMiscIds;
    // This is the list position, not the stored number. Position 1, stored as 17, opens the period
    // and the report id; position 2, stored as 18, opens the period and the pre-time; position 0,
    // stored as 16, closes the three of them.
    const int type = m_form.CurSel(UserType);
    for (int id : {Period, PeriodSpin})
        m_form.Enable(id, type == 1 || type == 2);
    for (int id : {PreTime, PreTimeSpin})
        m_form.Enable(id, type == 2);
    for (int id : {ReportId, ReportIdSpin})
        m_form.Enable(id, type == 1);
}

void CGenMiscForm::OnAutoModeSwitch()
{
    using namespace GenMiscIds;
    // The detect time keeps its value while disabled; its label is left as it is.
    const bool on = m_form.IsChecked(AutoMode);
    m_form.Enable(DetectTime, on);
    m_form.Enable(DetectSpin, on);
}

// ---- display ----

namespace {
FieldBinding<G> lcdMinusOne(uint8_t L::*field)
{
    // Names the Lcd block once for the display rows whose stored values start at 1.
    return minusOne(&G::Lcd, field);
}
} // namespace

std::vector<PageControl<G>> GenLcdTable(const ModelState& model)
{
    using namespace GenLcdIds;
    // Subtypes 18 and 20 have another caption for the power-on text; the check and the edit below
    // share it.
    const int textText = model.radioSubType == 18 || model.radioSubType == 20 ? 6026 : 816;
    std::vector<PageControl<G>> rows{
        ::Group<G>(Box, 1100),
        List(Mode, 811, lcdMinusOne(&L::Opt3), {.label = ModeLabel}, {}),
        DataList(Time, 814, in(&G::Lcd, &L::DisplayTime), {.label = TimeLabel}),
        List(Level, 813, lcdMinusOne(&L::Opt5), {.label = LevelLabel}, {}),
        Check(PowerOnChar, textText, in(&G::Lcd, &L::F4)),
        TextEdit(PowerOnText, textText, BindGenText(&G::Lcd, &L::WelcomeText),
                 {.label = TextLabel, .maxLength = 8}),
        Check(LcdOption, 991, in(&G::Lcd, &L::F3)),
        Check(Gateway, 1026, in(&G::Misc, &X::DigiFlag2)),
    };
    // Lengths, fixed captions and text numbers run parallel to the four gateway edits. The first
    // three are captioned by literals and have the text number 0; the fourth has no literal and
    // takes text 1053.
    const int units[4] = {20, 14, 15, 1};
    const char* literal[4] = {"ICCID", "MEID", "IMEI", nullptr};
    for (int i = 0; i < 4; ++i) {
        PageControl<G> row =
            OwnEdit<G>(GatewayEdit[i], i == 3 ? 1053 : 0, {.label = GatewayLabel[i], .maxLength = units[i]});
        row.item.literal = literal[i];
        rows.push_back(std::move(row));
    }
    // Gateway edits have no binding here: GenLcdLoadGateway and GenLcdSaveGateway carry them,
    // because they belong to a separate text block and not to the general-settings record.
    rows.insert(rows.end(),
                {
                    // Never shown; stored back as they came.
                    List(FirstByte, 809, in(&G::Lcd, &L::Opt1), {.label = FirstByteLabel}, {}),
                    List(Option1, 810, in(&G::Lcd, &L::Opt2), {.label = Option1Label}, {kNoneText, 900, 904}),
                    List(Option2, 812, in(&G::Lcd, &L::Opt4), {.label = Option2Label}, {901, 903, 905}),
                    List(HiddenTime, 815,
                         BindWith<G>(
                             0, FieldKind::ListIndex, [](const G& r) { return int64_t(r.Lcd.Opt6 / 5); },
                             [](G& r, int64_t v) { r.Lcd.Opt6 = uint8_t(5 * v); }),
                         {.label = HiddenTimeLabel}, {}),
                    Check(CustomScreen, 817, in(&G::Lcd, &L::F1)),
                    Check(Bitmap, 818, in(&G::Lcd, &L::F2)),
                    CloseButton<G>(Close),
                    HelpButton<G>(Help),
                });
    return rows;
}

void GenLcdSetUp(CFormModel& form, const ModelState& model)
{
    using namespace GenLcdIds;
    const bool single = model.GenPages().Is(PAGE_LCD_SINGLE_MODE);
    // With a single mode the list has one entry and is disabled, so the user cannot reach the
    // second mode, the one that opens the time list in GenLcdRules.
    form.SetEntryTexts(Mode,
                       single ? std::vector<QString>{theUf.LoadLangString(823)}
                              : std::vector<QString>{theUf.LoadLangString(823), theUf.LoadLangString(824)});
    form.Enable(Mode, !single);
    // Starts at 1 because the level is stored as index plus one: the text "1" is stored as 1 and
    // "9" as 9.
    form.SetEntryTexts(Level, DecimalEntries(1, 9));
    // The time is matched by data, so the record holds 5, 10, 30 or 60 itself and not a position.
    form.SetEntries(Time, {{u"5"_qs, 5}, {u"10"_qs, 10}, {u"30"_qs, 30}, {u"60"_qs, 60}});
    form.SetEntryTexts(HiddenTime, DecimalEntries(5, 60, 5));
    ShowControls(form, {LcdOption, LevelLabel, Level, PowerOnChar, TextLabel, PowerOnText, Time, TimeLabel},
                 !single);
    ShowControls(form,
                 {FirstByte, FirstByteLabel, Option1, Option1Label, Option2, Option2Label, HiddenTime,
                  HiddenTimeLabel, CustomScreen, Bitmap},
                 false);
}

void GenLcdLoadGateway(CFormModel& form, const GEN_MOBILE_TEXT_INFO& t)
{
    using namespace GenLcdIds;
    // The scope and the cleared marks together make sure that GenLcdSaveGateway later finds only
    // what the user typed.
    const CFormModel::LoadScope loading(form);
    form.SetText(GatewayEdit[0], FixedText(t.Text1, int(std::size(t.Text1))));
    form.SetText(GatewayEdit[1], FixedText(t.Text2, int(std::size(t.Text2))));
    form.SetText(GatewayEdit[2], FixedText(t.Text3, int(std::size(t.Text3))));
    form.SetText(GatewayEdit[3], FixedText(t.Text4, int(std::size(t.Text4))));
    for (int id : GatewayEdit)
        form.ClearEdit(id);
}

void GenLcdSaveGateway(const CFormModel& form, GEN_MOBILE_TEXT_INFO& t)
{
    using namespace GenLcdIds;
    char16_t* fields[4] = {t.Text1, t.Text2, t.Text3, t.Text4};
    const int units[4] = {int(std::size(t.Text1)), int(std::size(t.Text2)), int(std::size(t.Text3)),
                          int(std::size(t.Text4))};
    // An edit the user left alone is not written, so its field keeps its content exactly,
    // including anything the edit could not show. The order of the fields must match the one in
    // GenLcdLoadGateway.
    for (int i = 0; i < 4; ++i)
        if (form.IsEdited(GatewayEdit[i]))
            StoreFixedText(fields[i], units[i], form.Text(GatewayEdit[i]));
}

void GenLcdRules(CFormModel& form)
{
    using namespace GenLcdIds;
    // Index 1 is the second display mode, stored as 2. These states depend on the mode list and
    // two check boxes, so the function has to run after a load and after a change to any of them.
    form.Enable(Time, form.CurSel(Mode) == 1);
    form.Enable(PowerOnText, form.IsChecked(PowerOnChar));
    const bool gateway = form.IsChecked(Gateway);
    // The gateway edits are hidden, not cleared, when the check goes off, so their texts and
    // edited marks remain.
    for (int i = 0; i < 4; ++i) {
        form.Show(GatewayLabel[i], gateway);
        form.Show(GatewayEdit[i], gateway);
    }
}

// ---- radio language ----

std::vector<std::pair<int, uint8_t>> RadioLanguages(const ModelState& model)
{
    // Each pair is a text number and the code the radio stores. Codes 0 and 1 are in each model's
    // list.
    std::vector<std::pair<int, uint8_t>> list{{628, 0}, {629, 1}};
    const GenPageFacts& f = model.GenPages();
    // This fact is tested first, so it wins over the two-language fact and over subtypes 18 and
    // 20. Text 220 has code 2 here but code 8 in the full list below, so a stored code can be read
    // only together with the model.
    if (f.Is(PAGE_LANGUAGE_THREE)) {
        list.push_back({220, 2});
        return list;
    }
    if (f.Is(PAGE_LANGUAGE_TWO) || model.radioSubType == 18 || model.radioSubType == 20)
        return list;
    const int texts[] = {651, 652, 653, 654, 655, 656, 220};
    // Texts 651 to 656 get the codes 2 to 7 and text 220 gets 8. The code comes from the position,
    // so an entry inserted in the middle would shift the codes after it.
    for (uint8_t i = 0; i < 7; ++i)
        list.push_back({texts[i], uint8_t(i + 2)});
    return list;
}

std::vector<PageControl<RADIO_IDENT_INFO>> GenLanguageTable()
{
    using namespace GenLanguageIds;
    using R = RADIO_IDENT_INFO;
    // This page is bound to the radio identity record, not to the general settings the other
    // tables use. The language is matched by its code as entry data.
    return {
        ::Group<R>(Box, 635),
        DataList(Languages, 635, &R::LcdLanguage, {.label = Label}),
        Item<R>(FormItemKind::Button, Strings, 90061),
        CloseButton<R>(Close),
        HelpButton<R>(Help),
    };
}

void GenLanguageSetUp(CFormModel& form, const ModelState& model)
{
    using namespace GenLanguageIds;
    std::vector<FormEntry> entries;
    // The code goes in as data, which lets the binding find a stored language whatever the length
    // of the model's list. A code the model does not offer has no entry.
    for (const auto& [text, code] : RadioLanguages(model))
        entries.push_back({theUf.LoadLangString(text), code});
    form.SetEntries(Languages, std::move(entries));
    form.Show(Strings, !model.GenPages().Is(PAGE_LANGUAGE_NO_STRINGS));
}
