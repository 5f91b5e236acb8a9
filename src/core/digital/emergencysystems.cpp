/*
 * Drives one emergency system form for four variants: digital, MDC, five-tone and analog.
 * VariantInfo describes how they differ, and the constructor builds a table of control rows from
 * it, from which the field bindings and the list of shown controls are derived. Loading a record
 * fills the lists, then the fields, then lets ApplyRules enable what the type and mode use. Edits
 * go through the On... handlers, which correct the form, and StoreRecord writes the fields back.
 * The lists must be filled before fields are loaded or selected, as a selection needs its entry.
 */
#include "core/digital/emergencysystems.h"

#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recorddefaults.h"
#include "core/model/recordrefs.h"

#include <algorithm>
#include <cstring>

using namespace EmergencyIds;
using S = EMERGENCY_SYSTEM_INFO;

namespace {

constexpr int kNoneText = 4879;
constexpr int kEndlessText = 2250;
constexpr int kTelegramText = 3413;
constexpr int kNoChannelText = 4042;
constexpr int kEmptyNameText = 80029;
constexpr int kSameNameText = 80020;
constexpr int kAnalogShortModes = 3;

constexpr SecondsControls kDigitalSeconds14{1145, 1146, 1144, 4014};
constexpr SecondsControls kFiveToneSeconds15{1148, 1149, 1147, 4047};
// The MDC and analog sets share their first three numbers and differ only in the last one.
constexpr SecondsControls kMdcSeconds14{1997, 1998, 1996, 4045};
constexpr SecondsControls kMdcSeconds15{2000, 2001, 1999, 4046};
constexpr SecondsControls kAnalogSeconds14{1997, 1998, 1996, 4054};
constexpr SecondsControls kAnalogSeconds15{2000, 2001, 1999, 4053};

// The entries of a '|'-separated language list, count of them whatever the language file holds
// (an entry it lacks shows its number), so a stored value never lacks its entry; each entry's
// data is its position.
std::vector<FormEntry> langList(int text, int count, const std::vector<uint32_t>& removed = {})
{
    std::vector<FormEntry> out;
    const QStringList parts = theUf.LoadLangString(text).split(u'|');
    // i counts the positions of the language list before any removal. With {0} removed the first
    // entry has data 1, so list position and data differ; code that wants the stored value must
    // read the data.
    for (int i = 0; i < count; ++i)
        if (std::find(removed.begin(), removed.end(), uint32_t(i)) == removed.end())
            out.push_back(
                {i < parts.size() && !parts[i].isEmpty() ? parts[i] : QString::number(i), uint32_t(i)});
    return out;
}

// Entries of the type, mode and alert lists.
constexpr int kTypes = 5;
constexpr int kAlerts = 2;

QString endlessText()
{
    return theUf.LoadLangString(kEndlessText);
}

// A number edit whose first entry is a word standing for one stored value.
FieldBinding<S> wordOrNumber(uint8_t S::*field, uint8_t wordValue, int lo, int hi)
{
    // Binds a byte to an edit that shows a word for wordValue and digits for any other value. With
    // wordValue 255 and limits 1 to 15, a stored 255 shows the word and a stored 7 shows "7".
    return BindText<S>(
        0,
        [field, wordValue](const S& s) {
            return s.*field == wordValue ? endlessText() : QString::number(s.*field);
        },
        [field, wordValue, lo, hi](S& s, const QString& text) {
            // The word is compared as the current language gives it, the same text the reader
            // above puts into the edit.
            if (text == endlessText()) {
                s.*field = wordValue;
                return;
            }
            const int n = theUf.LeadingInt(text);
            // A number outside the limits falls back to the word's value instead of the nearest
            // limit: with 1 to 15, typing 20 stores 255.
            s.*field = n < lo || n > hi ? wordValue : uint8_t(n);
        });
}

} // namespace

// Returns references to static tables, which stay valid for the whole run. The digital entry sets
// no seconds15, so the constructor makes no row for it, and the analog entry removes no type,
// which leaves type 0 selectable there.
const EmergencyVariantInfo& VariantInfo(EmergencyVariant v)
{
    static const EmergencyVariantInfo kDigital{.table = &CMachineTables::m_emergencyDigital,
                                               .tabFormat = "Sys %1",
                                               .keepLastInUse = false,
                                               .typesRemoved = {0},
                                               .modeText = 4007,
                                               .modes = 3,
                                               .seconds14 = kDigitalSeconds14};
    static const EmergencyVariantInfo kMdc{.table = &CMachineTables::m_emergencyMdc,
                                           .tabFormat = "Sys %1",
                                           .keepLastInUse = true,
                                           .typesRemoved = {0, 1},
                                           .modeText = 4007,
                                           .modes = 3,
                                           .seconds14 = kMdcSeconds14,
                                           .seconds15 = kMdcSeconds15};
    // Uses the digital controls for its first seconds field. One mode is removed, so positions in
    // its mode list do not match the stored values throughout.
    static const EmergencyVariantInfo kFiveTone{.table = &CMachineTables::m_emergencyFiveTone,
                                                .tabFormat = "Sys %1",
                                                .keepLastInUse = true,
                                                .typesRemoved = {0, 4},
                                                .modeText = 4044,
                                                .modes = 4,
                                                .modesRemoved = {2},
                                                .seconds14 = kDigitalSeconds14,
                                                .seconds15 = kFiveToneSeconds15};
    static const EmergencyVariantInfo kAnalog{.table = &CMachineTables::m_emergencyAnalog,
                                              .tabFormat = "Te %1",
                                              .keepLastInUse = true,
                                              .modeText = 4052,
                                              .modes = 8,
                                              .seconds14 = kAnalogSeconds14,
                                              .seconds15 = kAnalogSeconds15};
    switch (v) {
    case EmergencyVariant::Digital:
        return kDigital;
    case EmergencyVariant::Mdc:
        return kMdc;
    case EmergencyVariant::FiveTone:
        return kFiveTone;
    case EmergencyVariant::Analog:
        // Analog is returned after the switch, which also gives a value outside the enumeration a
        // table.
        break;
    }
    return kAnalog;
}

namespace {

StripParams stripOf(const EmergencyVariantInfo& info)
{
    return {.shown = MAX_EMERGENCY_SYSTEMS, .keepLastInUse = info.keepLastInUse, .tabFormat = info.tabFormat};
}

// The table member is a template argument, so each variant's source is a type of its own;
// sourceFor picks among them at run time.
template <auto Member> std::unique_ptr<CRecordSource> sourceOf(CMachineData& image)
{
    return std::make_unique<CArraySource<Member>>(image);
}

std::unique_ptr<CRecordSource> sourceFor(EmergencyVariant v, CMachineData& image)
{
    switch (v) {
    case EmergencyVariant::Digital:
        return sourceOf<&CMachineTables::m_emergencyDigital>(image);
    case EmergencyVariant::Mdc:
        return sourceOf<&CMachineTables::m_emergencyMdc>(image);
    case EmergencyVariant::FiveTone:
        return sourceOf<&CMachineTables::m_emergencyFiveTone>(image);
    case EmergencyVariant::Analog:
        break;
    }
    return sourceOf<&CMachineTables::m_emergencyAnalog>(image);
}

} // namespace

// Passes v to the base class instead of m_variant, because the base is constructed before this
// class's members.
CEmergencySystemForm::CEmergencySystemForm(CFormModel& form, CMachineData& image, const ModelState& model,
                                           EmergencyVariant v)
    : CRecordStripForm(form, image, sourceFor(v, image), stripOf(VariantInfo(v)), kStrip), m_model(model),
      m_variant(v), m_info(VariantInfo(v))
{
    using F = CEmergencySystemForm;
    const bool digital = v == EmergencyVariant::Digital;
    const bool mdc = v == EmergencyVariant::Mdc;
    const bool fiveTone = v == EmergencyVariant::FiveTone;
    const bool analog = v == EmergencyVariant::Analog;
    // Only the fields the variant shows have rows.
    const auto row = [this](StripControl<S> control) { m_table.push_back(std::move(control)); };
    // Adds a row whose edit or selection also calls a member function of the form, for fields that
    // influence other controls or need correcting.
    const auto acting = [&row](PageControl<S> control, void (F::*rule)()) {
        row(Acting<F>(StripControl<S>(std::move(control)), rule));
    };
    // The name needs both focus handlers: gaining focus remembers the old name, and losing it
    // checks the new one and may put the old one back.
    if (digital || analog)
        row(OnFocus<F>(
            Acting<F>(
                StripControl<S>(TextEdit<S>(
                    IDC_NAME, 4000,
                    BindText<S>(
                        0, [](const S& s) { return RecordNameText(s.Name, RECORD_NAME_UNITS); },
                        [](S& s, const QString& name) { StoreRecordName(s.Name, RECORD_NAME_UNITS, name); }),
                    {.label = IDC_NAME_LABEL, .maxLength = 16})),
                &F::OnSystemNameFocusLost),
            &F::OnSystemNameFocus));
    // The five-tone form has no channel row, so FillLists and the rules must ask Shows before they
    // touch it.
    if (!fiveTone)
        row(DataList<S>(IDC_CHANNEL, 4001, &S::EmergencyChannel, {.label = IDC_CHANNEL_LABEL}));
    // The type list is stored in S::Mode, while the mode list below is stored in S::OptO1. Reading
    // S::Mode as the mode would mix them up.
    acting(DataList<S>(IDC_TYPE, 4003, &S::Mode, {.label = IDC_TYPE_LABEL}), &F::OnTypeSelected);
    acting(DataList<S>(IDC_MODE, 4006, &S::OptO1, {.label = IDC_MODE_LABEL}), &F::OnModeSelected);
    if (mdc && m_model.Mobile())
        row(DataList<S>(IDC_CHOICE4008, 4008, &S::FlagE2, {.label = IDC_CHOICE4008_LABEL}));
    if (fiveTone)
        row(DataList<S>(IDC_TELEGRAM, 4024, &S::V6, {.label = IDC_TELEGRAM_LABEL}));
    // The digital page takes 0 in its mode 1; its mode rule keeps 1..15 in the others.
    if (digital || mdc)
        acting(Number<S>(IDC_COUNT, 4011, &S::V1,
                         {.label = IDC_COUNT_LABEL, .spin = IDC_COUNT_SPIN, .maxLength = 2}, digital ? 0 : 1,
                         15),
               &F::OnCountEdited);
    // Shared by the MDC and analog rows of the same control; the analog one copies it and adds its
    // word entry.
    const ControlLayout value{.label = IDC_VALUE4013_LABEL, .spin = IDC_VALUE4013_SPIN, .maxLength = 3};
    if (mdc) {
        // Here 255 stands for the word, with 1 to 15 as numbers. The analog field below uses 0 for
        // the same word.
        row(TextEdit<S>(IDC_REPEAT, 4012, wordOrNumber(&S::V2, 255, 1, 15),
                        {.label = IDC_REPEAT_LABEL,
                         .spin = IDC_REPEAT_SPIN,
                         .maxLength = 2,
                         .mode = 1,
                         .spinTexts = OffThenNumbers(kEndlessText, 1, 15)}));
        row(Number<S>(IDC_VALUE4013, 4013, &S::V3, value, 1, 255));
    }
    if (analog) {
        ControlLayout words = value;
        words.mode = 1;
        words.spinTexts = OffThenNumbers(kEndlessText, 1, 255);
        row(TextEdit<S>(IDC_VALUE4013, 4013, wordOrNumber(&S::V3, 0, 1, 255), words));
    }
    // A variant without this seconds field has edit 0 and gets no row. The limits are 10 and 120.
    const auto seconds = [&row](const SecondsControls& c, uint8_t S::*field) {
        if (c.edit != 0)
            row(Number<S>(c.edit, c.text, field, {.label = c.label, .spin = c.spin, .maxLength = 3}, 10, 120,
                          10));
    };
    seconds(m_info.seconds14, &S::V4);
    seconds(m_info.seconds15, &S::V5);
    // The PTT ID: three hex digits 001..EEE, shown in upper case as they are typed.
    if (mdc)
        acting(TextEdit<S>(IDC_PTT_ID, 4016,
                           BindText<S>(
                               0, [](const S& s) { return PttIdText(s.W); },
                               [](S& s, const QString& text) { s.W = PttIdValue(text); }),
                           {.label = IDC_PTT_ID_LABEL,
                            .maxLength = 3,
                            .allowed = "0123456789ABCDEFabcdef",
                            .hexMin = "001",
                            .hexMax = "EEE",
                            .upper = true}),
               &F::OnPttIdEdited);
    if (mdc || fiveTone)
        row(Check<S>(IDC_OPTION4018, 4018, &S::F2));
    if (fiveTone)
        row(Check<S>(IDC_OPTION4019, 4019, &S::F3));
    // Depends on the model as well as the variant, so the monitor flag may have no row even on the
    // digital form.
    if (digital && !DigitalFactsOf(m_model.modelName).noEmergencyMonitor)
        row(Check<S>(IDC_MONITOR, 1711, &S::FlagG2));
    // Both lists are derived from m_table, so a row added after this point would be neither
    // loaded, saved nor enabled.
    m_fields = StripBindings(m_table);
    m_controls = StripRecordControls(m_table);

    std::vector<FormEntry> types = langList(4004, kTypes, m_info.typesRemoved);
    m_form.SetEntries(IDC_TYPE, std::move(types));
    m_form.SetEntries(IDC_CHOICE4008, langList(4009, kAlerts));
    // The full list is enough here; for analog, LoadOwnFields replaces it once the record's type
    // is known.
    FillModeList(true);
}

bool CEmergencySystemForm::Shows(int id) const
{
    // Relies on m_controls, which the constructor fills near its end; before that the answer is
    // false for each id.
    return std::find(m_controls.begin(), m_controls.end(), id) != m_controls.end();
}

std::vector<StripRow> CEmergencySystemForm::Rows() const
{
    return {m_table.begin(), m_table.end()};
}

EMERGENCY_SYSTEM_INFO CEmergencySystemForm::NewSystem(int index) const
{
    S s = DefaultEmergencySystem(index, m_variant == EmergencyVariant::Mdc ? 0 : 1,
                                 m_variant == EmergencyVariant::Analog,
                                 m_variant == EmergencyVariant::FiveTone);
    // Only the digital form stores the monitor flag; the others keep what the free record held.
    if (m_variant == EmergencyVariant::Digital) {
        // The index counts from 0 and the name from 1: the first system is called DigiSys1.
        setName(s.Name, QStringLiteral("DigiSys%1").arg(index + 1));
        s.FlagG2 = 1;
    }
    return s;
}

std::vector<FormEntry> CEmergencySystemForm::DigitalChannelEntries(const CMachineTables& t,
                                                                   const QString& noneText)
{
    // True only when the number finds a contact and that contact is a group call; a number without
    // a record gives false.
    const auto groupContact = [&t](uint16_t number) {
        const int c = DigitalContactIndex(t, number);
        return c != NO_RECORD && t.m_digitalContacts[c].callType == CALL_TYPE_GROUP;
    };
    // Not the plain opposite of groupContact: it needs a used contact that is no group call. A
    // number that matches no contact is neither, so such a channel is not listed but does not
    // clear everyGroup either.
    const auto otherContact = [&t](uint16_t number) {
        for (const DIGITAL_CONTACT_INFO& c : t.m_digitalContacts)
            if (c.isUsed() && c.contactNumber == number && c.callType != CALL_TYPE_GROUP)
                return true;
        return false;
    };
    std::vector<FormEntry> channels;
    int digitalCount = 0;
    bool everyGroup = true;
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = t.m_channels[i];
        if (!ch.isUsed() || ChannelKindOf(ch) != CHANNEL_KIND_DIGITAL)
            continue;
        ++digitalCount;
        // One digital channel with FlagC4 set, without a contact, or with a contact that is no
        // group call is enough to withhold the none entry.
        if (ch.FlagC4 != 0 || ch.TxContact == 0 || otherContact(ch.TxContact))
            everyGroup = false;
        // The item data is the one-based channel number, leaving 0 free for the none entry.
        if (ch.FlagC4 == 0 && groupContact(ch.TxContact))
            channels.push_back({RecordNameText(ch.Name, RECORD_NAME_UNITS), uint32_t(i + 1)});
    }
    // With two digital channels that both have group contacts the list is none plus the two. If
    // one has contact 0, only the other is listed, without none. With no digital channel the list
    // stays empty.
    if (digitalCount > 0 && everyGroup)
        channels.insert(channels.begin(), FormEntry{noneText, 0});
    return channels;
}

QString CEmergencySystemForm::PttIdText(uint16_t value)
{
    // Keeps the low twelve bits, three hex digits, and pads with zeros: 0x5 shows as "005".
    return QStringLiteral("%1").arg(value & 0xFFF, 3, 16, QLatin1Char('0')).toUpper();
}

uint16_t CEmergencySystemForm::PttIdValue(const QString& text)
{
    bool ok = false;
    // Padding in front and keeping the last three characters completes short input: "A" becomes
    // "00A", and empty text becomes "000", which the next test turns into 1.
    const QString padded = QStringLiteral("000") + text.trimmed();
    const int v = padded.right(3).toInt(&ok, 16);
    if (!ok || v < 1)
        return 1;
    // The cap applies to the whole value and not to each digit: FFF becomes EEE, while 1FF stays.
    return uint16_t(std::min(v, 0xEEE));
}

// Rebuilds the lists that depend on other tables, so that a load sees channels and telegrams as
// they are now.
void CEmergencySystemForm::FillLists()
{
    const QString none = theUf.LoadLangString(kNoneText);
    if (m_variant == EmergencyVariant::Digital) {
        m_form.SetEntries(IDC_CHANNEL, DigitalChannelEntries(m_image, none));
    } else if (Shows(IDC_CHANNEL)) {
        // Unlike the digital list, this one offers none in each case and takes analog channels
        // whatever their contacts.
        std::vector<FormEntry> channels{{none, 0}};
        for (int i = 0; i < MAX_CHANNELS; ++i) {
            const CHANNEL_INFO& ch = m_image.m_channels[i];
            if (ch.isUsed() && ChannelKindOf(ch) == CHANNEL_KIND_ANALOG)
                channels.push_back({RecordNameText(ch.Name, RECORD_NAME_UNITS), uint32_t(i + 1)});
        }
        m_form.SetEntries(IDC_CHANNEL, std::move(channels));
    }
    if (Shows(IDC_TELEGRAM)) {
        std::vector<FormEntry> telegrams;
        const QString word = theUf.LoadLangString(kTelegramText);
        // Only used telegrams are offered, so the data n, and not the position, identifies the
        // telegram.
        for (int n = 1; n <= MAX_FIVE_TONE_TELEGRAMS; ++n)
            if (m_image.m_fiveToneTelegrams[n - 1].isUsed())
                telegrams.push_back({word + QStringLiteral(" %1").arg(n), uint32_t(n)});
        m_form.SetEntries(IDC_TELEGRAM, std::move(telegrams));
    }
}

void CEmergencySystemForm::FillModeList(bool full)
{
    std::vector<FormEntry> modes = langList(m_info.modeText, m_info.modes, m_info.modesRemoved);
    // Cutting from the end keeps the remaining positions and data unchanged. Only analog asks for
    // the short list, which reduces its eight modes to the first three.
    if (!full && modes.size() > size_t(kAnalogShortModes))
        modes.resize(kAnalogShortModes);
    m_form.SetEntries(IDC_MODE, std::move(modes));
}

// Enables the fields the selected mode uses. With correct set it may also change a count the mode
// does not accept; loading passes false, so a stored value is shown as it is.
void CEmergencySystemForm::ModeRule(bool correct)
{
    const int pos = m_form.CurSel(IDC_MODE);
    const SecondsControls& s14 = m_info.seconds14;
    const SecondsControls& s15 = m_info.seconds15;
    // The id lists below may name controls that this form does not have; Shows filters them out.
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids)
            if (Shows(id))
                m_form.Enable(id, on);
    };
    switch (m_variant) {
    case EmergencyVariant::Digital: {
        // With no mode selected the controls stay as they are.
        if (pos < 0 || pos > 2)
            return;
        enable({s14.edit, s14.spin, s14.label}, pos == 2);
        enable({IDC_COUNT, IDC_COUNT_SPIN, IDC_COUNT_LABEL}, pos != 2);
        // Position 1 is the one that accepts 0. Moving from it to position 0 with a count of 0
        // turns the count into 1.
        if (correct && pos != 1 && m_form.Text(IDC_COUNT).trimmed() == QLatin1String("0"))
            m_form.SetText(IDC_COUNT, QStringLiteral("1"));
        return;
    }
    case EmergencyVariant::Mdc: {
        // The timed fields and the count and repeat fields exclude each other: exactly one group
        // is enabled.
        const bool timed = pos == 2;
        enable({s15.edit, s15.spin, s15.label, IDC_VALUE4013, IDC_VALUE4013_SPIN, IDC_VALUE4013_LABEL,
                s14.edit, s14.spin, s14.label},
               timed);
        enable({IDC_COUNT, IDC_COUNT_SPIN, IDC_COUNT_LABEL, IDC_REPEAT, IDC_REPEAT_SPIN, IDC_REPEAT_LABEL},
               !timed);
        return;
    }
    case EmergencyVariant::FiveTone:
        return; // it governs only fields this page does not show
    case EmergencyVariant::Analog: {
        // Positions 2 to 6 use the timed fields. In the short list only its last entry, position
        // 2, does.
        const bool timed = pos >= 2 && pos <= 6;
        enable({s15.edit, s15.spin, s15.label, s14.edit, s14.spin, s14.label, IDC_VALUE4013,
                IDC_VALUE4013_SPIN, IDC_VALUE4013_LABEL},
               timed);
        return;
    }
    }
}

// Turns the fields that depend on the type on or off together. The type list is never among them,
// so the user can still choose another type.
void CEmergencySystemForm::TypeRule(bool enable)
{
    const int pos = m_form.CurSel(IDC_MODE);
    const SecondsControls& s14 = m_info.seconds14;
    const SecondsControls& s15 = m_info.seconds15;
    std::vector<int> ids;
    switch (m_variant) {
    case EmergencyVariant::Digital:
        ids = {IDC_CHANNEL, IDC_CHANNEL_LABEL, IDC_MODE, IDC_MODE_LABEL, IDC_MONITOR};
        // The digital mode rule runs before this one, so the count and seconds fields are included
        // by mode; enabling both would undo what ModeRule just turned off.
        if (pos != 2)
            ids.insert(ids.end(), {IDC_COUNT, IDC_COUNT_SPIN, IDC_COUNT_LABEL});
        if (pos >= 2)
            ids.insert(ids.end(), {s14.edit, s14.spin, s14.label});
        break;
    case EmergencyVariant::Mdc:
    case EmergencyVariant::FiveTone:
        // Every field control but the type list; the mode rule then settles its own fields.
        for (int id : m_controls)
            if (id != IDC_TYPE && id != IDC_TYPE_LABEL)
                ids.push_back(id);
        break;
    case EmergencyVariant::Analog:
        ids = {IDC_CHANNEL, IDC_CHANNEL_LABEL, IDC_MODE, IDC_MODE_LABEL, s14.edit,
               s14.spin,    s14.label,         s15.edit, s15.spin,       s15.label};
        // Leaves the field to ModeRule in the modes that use it. For analog that rule runs after
        // this one and settles it when the type is enabled.
        if (pos < 2 || pos > 6)
            ids.insert(ids.end(), {IDC_VALUE4013, IDC_VALUE4013_SPIN, IDC_VALUE4013_LABEL});
        break;
    }
    for (int id : ids)
        if (Shows(id))
            m_form.Enable(id, enable);
}

void CEmergencySystemForm::ApplyRules(bool correct)
{
    // Type 1 switches the dependent fields off; any other type, or no selection, leaves them on.
    const bool enable = m_form.SelData(IDC_TYPE) != 1;
    // The order differs by variant: analog needs the mode rule last, because TypeRule enables its
    // seconds fields without looking at the mode.
    if (m_variant == EmergencyVariant::Analog) {
        TypeRule(enable);
        if (enable)
            ModeRule(correct);
        return;
    }
    if (enable || m_variant == EmergencyVariant::Mdc)
        ModeRule(correct);
    TypeRule(enable);
    // TypeRule has just set the MDC controls all alike, so the mode rule runs again to turn off
    // those the mode does not use, such as the seconds fields at position 0.
    if (m_variant == EmergencyVariant::Mdc)
        ModeRule(correct);
}

void CEmergencySystemForm::LoadOwnFields(int index)
{
    const CFormModel::LoadScope loading(m_form);
    // The entries must be there before LoadFields selects among them.
    FillLists();
    if (m_variant == EmergencyVariant::Analog) {
        // Remembered so that a refused change to type 0 can put this type back. It also decides
        // the length of the mode list, which must be settled before the mode is loaded.
        m_lastType = System(index).Mode;
        FillModeList(m_lastType == 2);
    }
    LoadFields<S>(m_form, System(index), m_fields);
    // False keeps stored values as they are: opening a record must not change its count.
    ApplyRules(false);
}

void CEmergencySystemForm::SetOwnDefaults()
{
    FillLists();
    const SecondsControls& s14 = m_info.seconds14;
    const SecondsControls& s15 = m_info.seconds15;
    // Only a source for the texts shown; the table itself is written later, by StoreRecord.
    const S d = NewSystem(ShownRecord());
    // Only the controls the variant shows: the others are no controls of its form.
    const auto text = [this](int id, const QString& value) {
        if (Shows(id))
            m_form.SetText(id, value);
    };
    const auto pick = [this](int id, int index) {
        if (Shows(id))
            m_form.SetCurSel(id, index);
    };
    const auto tick = [this](int id, bool on) {
        if (Shows(id))
            m_form.SetChecked(id, on);
    };
    text(IDC_NAME, RecordNameText(d.Name, RECORD_NAME_UNITS));
    pick(IDC_CHANNEL, 0);
    // Selected by data, since removed types shift the positions. Data 2 is in the type list of
    // each variant.
    m_form.SelectByData(IDC_TYPE, 2);
    m_lastType = 2;
    // Type 2 goes with the full mode list, so m_lastType and the list are set together.
    FillModeList(true);
    m_form.SetCurSel(IDC_MODE, 0);
    pick(IDC_CHOICE4008, 0);
    pick(IDC_TELEGRAM, 0);
    text(IDC_COUNT, QString::number(d.V1));
    text(IDC_REPEAT, QString::number(d.V2));
    // The analog edit shows the word for this default, where the MDC edit shows the number.
    text(IDC_VALUE4013, m_variant == EmergencyVariant::Analog ? endlessText() : QString::number(d.V3));
    text(s14.edit, QString::number(d.V4));
    text(s15.edit, QString::number(d.V5));
    text(IDC_PTT_ID, PttIdText(d.W));
    tick(IDC_OPTION4018, d.F2 != 0);
    tick(IDC_OPTION4019, d.F3 != 0);
    tick(IDC_MONITOR, true);
    // Runs once type, mode and count are set, because the rules read all three from the form.
    ApplyRules(true);
    // Taken into use by the user: the defaults are written whole.
    for (const FieldBinding<S>& b : m_fields)
        m_form.Touch(b.id);
}

void CEmergencySystemForm::EnableOwnControls(bool enable)
{
    // Enabling turns on each shown control, including those the mode does not use, so ApplyRules
    // has to run afterwards to settle them.
    for (int id : m_controls)
        m_form.Enable(id, enable);
    if (enable)
        return;
    ClearFields<S>(m_form, m_fields);
}

void CEmergencySystemForm::StoreRecord(int index, bool inUse, const QString&, const std::vector<uint16_t>&)
{
    S& s = System(index);
    // Freeing a used system fills its whole record with 0xFF, so nothing of its old contents
    // remains.
    if (!inUse) {
        // A system already free keeps its bytes, whatever they are.
        if (s.isUsed())
            std::memset(&s, 0xFF, sizeof s);
        return;
    }
    // A system taken into use starts numbered; one in use keeps its bytes but what was edited
    // (the file gives every system the number of its slot anyway).
    if (!s.isUsed())
        s = NewSystem(index);
    // Writes the form's fields over the record. For a system just taken into use, fields without a
    // row keep what NewSystem gave them; the rest were marked as edited by SetOwnDefaults and so
    // are written too.
    SaveFields<S>(m_form, s, m_fields);
}

// A digital system needs a channel to sit on, so taking one into use is refused with a message
// when no digital channel with a group contact can be offered.
bool CEmergencySystemForm::MayTakeIntoUse()
{
    if (m_variant != EmergencyVariant::Digital)
        return true;
    const std::vector<FormEntry> channels = DigitalChannelEntries(m_image, QString());
    // The none entry has data 0 and does not count as a channel. Its text is not read, so an empty
    // one is passed above.
    if (std::any_of(channels.begin(), channels.end(), [](const FormEntry& e) { return e.data != 0; }))
        return true;
    Message(theUf.LoadLangString(kNoChannelText));
    return false;
}

void CEmergencySystemForm::ClearChannelMarks(int number)
{
    // Analog channels number the other kinds' systems with the same byte: they keep theirs.
    if (m_variant != EmergencyVariant::Digital)
        return;
    // Dual channels are cleared as well as digital ones, although the channel list offers only
    // digital channels.
    for (CHANNEL_INFO& ch : m_image.m_channels) {
        const uint8_t kind = ChannelKindOf(ch);
        if (ch.isUsed() && (kind == CHANNEL_KIND_DIGITAL || kind == CHANNEL_KIND_DUAL) &&
            ch.EmergencySystem == number)
            ch.EmergencySystem = 0;
    }
}

void CEmergencySystemForm::OnTypeSelected()
{
    const uint32_t type = m_form.SelData(IDC_TYPE);
    if (type == kNoSelection)
        return;
    if (m_variant == EmergencyVariant::Analog) {
        // Read before FillModeList replaces the entries, so that the position can be kept if it
        // still exists.
        const int pos = m_form.CurSel(IDC_MODE);
        if (type == 0) {
            // The first type frees the system; the last one in use stays, with its type.
            m_form.SetChecked(Ids().inUse, false);
            // Runs the same path as a click on the in-use box. If the box is checked again
            // afterwards, the system was kept, and the type list goes back to the last type.
            OnInUseClicked();
            if (m_form.IsChecked(Ids().inUse))
                m_form.SelectByData(IDC_TYPE, m_lastType);
            return;
        }
        FillModeList(type == 2);
        // Going from type 2 to type 3 shortens the list to three entries: position 1 stays, while
        // position 5 falls back to 0.
        m_form.SetCurSel(IDC_MODE, pos >= 0 && pos < m_form.EntryCount(IDC_MODE) ? pos : 0);
        // The mode may have changed without the user touching it; marking it as edited gets it
        // saved with the type.
        m_form.Touch(IDC_MODE);
        m_lastType = type;
    }
    ApplyRules(true);
}

void CEmergencySystemForm::OnModeSelected()
{
    // A mode change leaves the type alone, so the mode rule by itself is enough.
    ModeRule(true);
}

// Applies the same correction as ModeRule, but when the count is edited and not the mode: typing 0
// at mode position 0 gives 1.
void CEmergencySystemForm::OnCountEdited()
{
    // The digital page's mode 1 alone takes 0.
    if (m_variant == EmergencyVariant::Digital && m_form.CurSel(IDC_MODE) != 1 &&
        m_form.Text(IDC_COUNT).trimmed() == QLatin1String("0"))
        m_form.SetText(IDC_COUNT, QStringLiteral("1"));
}

void CEmergencySystemForm::OnSystemNameFocus()
{
    // The record is kept along with the name, so that OnSystemNameFocusLost can tell whether the
    // form has moved to another record meanwhile.
    m_nameRecord = ShownRecord();
    m_nameBefore = m_form.Text(IDC_NAME);
}

// Returns false when the name was refused and the old one put back, true otherwise. Names of other
// variants and of systems not in use pass unchecked.
bool CEmergencySystemForm::OnSystemNameFocusLost()
{
    if (m_variant != EmergencyVariant::Digital || !RecordInUse(ShownRecord()))
        return true;
    const QString name = m_form.Text(IDC_NAME);
    // Trimming serves only this test; a name with outer spaces is kept and compared as typed.
    if (name.trimmed().isEmpty()) {
        m_form.SetText(IDC_NAME, m_nameBefore);
        Message(theUf.LoadLangString(kEmptyNameText));
        return false;
    }
    // A remembered name of another record says nothing about this one, and an unchanged name needs
    // no check.
    if (m_nameRecord != ShownRecord() || name == m_nameBefore)
        return true;
    // Stores the form first, new name included, so a duplicate found below must be undone in the
    // record as well as in the edit.
    SaveCurrent();
    // Only the edited name is checked: two equal names stored already do not block other edits.
    for (int other = 0; other < MAX_EMERGENCY_SYSTEMS; ++other) {
        if (other == m_nameRecord || !System(other).isUsed() ||
            RecordNameText(System(other).Name, RECORD_NAME_UNITS) != name)
            continue;
        // Undoes the name in three places: the record, the edit, and the edit's mark, so that the
        // restored text does not count as a change by the user.
        StoreRecordName(System(m_nameRecord).Name, RECORD_NAME_UNITS, m_nameBefore);
        m_form.SetText(IDC_NAME, m_nameBefore);
        m_form.ClearEdit(IDC_NAME);
        // Names the system that already has the name by its tab: index 2 gives "Sys 3".
        Message(QString::fromUtf8(m_info.tabFormat).arg(other + 1) + u' ' +
                theUf.LoadLangString(kSameNameText));
        return false;
    }
    // The accepted name becomes the one to compare with and to restore if focus is lost again
    // without a new focus event.
    m_nameBefore = name;
    return true;
}

void CEmergencySystemForm::OnPttIdEdited()
{
    // Going to the value and back gives the form that will be stored: "a5" becomes "0A5" and empty
    // text becomes "001". The text is set only when it differs, which leaves an edit already in
    // that form untouched.
    const QString shown = PttIdText(PttIdValue(m_form.Text(IDC_PTT_ID)));
    if (shown != m_form.Text(IDC_PTT_ID))
        m_form.SetText(IDC_PTT_ID, shown);
}
