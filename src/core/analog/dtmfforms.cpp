/*
 * Defines the edit forms for DTMF systems, the DTMF call list, DTMF decode entries and phone
 * systems. Each form describes its controls in a table that binds them to fields of one record
 * type, and the shared strip form they derive from is given that table's records as its source.
 * Lists with fixed content are filled in the constructors, while FillLists builds those that
 * depend on other tables of the image. Rule functions enable or clear controls after a load or a
 * change, and StoreFixed sets the fields no control shows. Record indexes count from 0, the
 * numbers stored in records from 1.
 */
#include "core/analog/dtmfforms.h"

#include "core/analog/signallingrefs.h"
#include "core/analog/tonebindings.h"
#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/model/bytefield.h"
#include "core/model/machinetables.h"
#include "core/model/recorddefaults.h"
#include "core/pagekit/langlist.h"

#include <algorithm>
#include <cstring>

namespace {

// Only the DTMF characters, at most max of them.
QString cleanDigits(const QString& text, int max)
{
    // The range check comes before the narrowing to char, which drops the high byte: U+0141 would
    // otherwise become 0x41 and pass as the letter A.
    QString out;
    for (QChar c : text)
        if (c.unicode() < 128 && std::strchr(kDtmfDigitChars, char(c.unicode())) && out.size() < max)
            out.append(c);
    return out;
}

// The digits, their terminator and 0xFF behind it, as the data model writes a digit field; the
// count where the record keeps one. A field showing its stored text keeps its bytes.
template <class Rec, size_t N>
FieldBinding<Rec> bindDigits(char (Rec::*field)[N], uint8_t Rec::*count, int max)
{
    return BindText<Rec>(
        0, [field](const Rec& r) { return narrowTextOf(r.*field); },
        [field, count, max](Rec& r, const QString& text) {
            // Characters that are not DTMF digits are dropped, not rejected, so "12x3" is stored
            // as "123" with a count of 3. The comparison uses the cleaned text, so a stray
            // character alone does not cause a write.
            const QByteArray digits = cleanDigits(text, max).toLatin1();
            if (QString::fromLatin1(digits) == narrowTextOf(r.*field))
                return;
            setNarrowText(r.*field, digits.constData());
            r.*count = uint8_t(digits.size());
        });
}

// Tabs are named either by a format with the number or by a language text; the call list passes a
// null format and a text number.
StripParams strip(int shown, const char* format, int tabText = 0)
{
    return {.shown = shown, .keepLastInUse = true, .tabText = tabText, .tabFormat = format};
}

// The key codes a DTMF system sends: none, A-D, "*" and "#".
std::vector<FormEntry> keyCodeEntries()
{
    // The value stored is the second item, not the position in the list, so the entries can be
    // reordered without changing what a record means.
    return {{theUf.LoadLangString(5447), 0xFF}, {QStringLiteral("A"), 0x0A}, {QStringLiteral("B"), 0x0B},
            {QStringLiteral("C"), 0x0C},        {QStringLiteral("D"), 0x0D}, {QStringLiteral("*"), 0xA0},
            {QStringLiteral("#"), 0xA1}};
}

} // namespace

// ---- DTMF systems ----

CDtmfSystemForm::CDtmfSystemForm(CFormModel& form, CMachineData& image, bool fiveToneLayout)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_dtmfSystems>>(image),
                         strip(MAX_DTMF_SYSTEMS, "Sys %1"), DtmfIds::kStrip),
      m_fiveToneLayout(fiveToneLayout)
{
    using namespace DtmfIds::System;
    // These lists do not depend on the image, so filling them once is enough.
    m_form.SetEntries(IDC_PTT_ID, LangListEntries(5425, 4));
    m_form.SetEntries(IDC_OPTION_C, LangListEntries(5426, 4));
    // Two controls offer the same text list, 5429, but are bound to separate fields, select1 and
    // select2.
    m_form.SetEntries(IDC_OPTION_A, LangListEntries(5429, 4));
    m_form.SetEntries(IDC_STAR_HASH, LangListEntries(5429, 4));
    m_form.SetEntries(IDC_OPTION_B, LangListEntries(5449, 8));
    m_form.SetEntries(IDC_KEY_CODE, keyCodeEntries());
}

std::vector<StripControl<DTMF_SYSTEM_INFO>> CDtmfSystemForm::Table() const
{
    using namespace DtmfIds::System;
    using S = DTMF_SYSTEM_INFO;
    using F = CDtmfSystemForm;
    using Row = StripControl<S>;
    const auto timed = [](int label, int spin, int maxLength) {
        return ControlLayout{.label = label, .spin = spin, .maxLength = maxLength};
    };
    const ControlLayout digits{.maxLength = 8, .allowed = kDtmfDigitChars};
    // Builds the edit for one of the two codes, taking the shared digit layout and adding the
    // label. The limit of 8 is given to the control and to the binding, so text that gets past the
    // control is still cut when it is stored.
    const auto code = [&digits](int id, int text, int label, char(S::*field)[DTMF_DIGITS_BYTES],
                                uint8_t S::*count) {
        ControlLayout layout = digits;
        layout.label = label;
        return TextEdit<S>(id, text, bindDigits(field, count, 8), layout);
    };
    // These rows are built apart from the others because the two layouts place them differently.
    // The last numbers are the lowest value, the highest value and the step.
    const Row time1 =
        Number<S>(IDC_TIME1, 5404, &S::value1, timed(IDC_TIME1_LABEL, IDC_TIME1_SPIN, 4), 30, 2540, 10);
    const Row time2 =
        Number<S>(IDC_TIME2, 5405, &S::value2, timed(IDC_TIME2_LABEL, IDC_TIME2_SPIN, 4), 30, 2540, 10);
    const Row longTime = Number<S>(IDC_LONG_TIME, 5410, bindScaledUp(&S::value4, 500),
                                   timed(IDC_LONG_TIME_LABEL, IDC_LONG_TIME_SPIN, 5), 0, 16000, 500);
    const Row starHash = DataList<S>(IDC_STAR_HASH, 5408, &S::select2, {.label = IDC_STAR_HASH_LABEL});
    // The order is relied on below, where the first three rows are picked by index and the rest is
    // appended from index 3; a row inserted near the front has to be matched there. The key code
    // and the count are elements of the values array, which a member pointer cannot name, so they
    // are bound by functions.
    std::vector<Row> others = {
        Number<S>(IDC_TIME3, 5406, &S::value3, timed(IDC_TIME3_LABEL, IDC_TIME3_SPIN, 4), 100, 1000, 50),
        DataList<S>(IDC_OPTION_A, 5407, &S::select1, {.label = IDC_OPTION_A_LABEL}),
        DataList<S>(IDC_OPTION_B, 5409, &S::select3, {.label = IDC_OPTION_B_LABEL}),
        Check<S>(IDC_FLAG1, 5411, &S::flag1),
        FormItem{.kind = FormItemKind::Column},
        DataList<S>(IDC_PTT_ID, 2203, &S::select4, {.label = IDC_PTT_ID_LABEL}).OnChange(&F::PttIdRule),
        code(IDC_CODE1, 5423, IDC_CODE1_LABEL, &S::code1, &S::codeLength1),
        code(IDC_CODE2, 5424, IDC_CODE2_LABEL, &S::code2, &S::codeLength2),
        Acting<F>(Row(DataList<S>(IDC_KEY_CODE, 5415,
                                  BindWith<S>(
                                      0, FieldKind::ListData, [](const S& r) { return int64_t(r.values[0]); },
                                      [](S& r, int64_t v) { r.values[0] = uint8_t(v); }),
                                  {.label = IDC_KEY_CODE_LABEL})),
                  &F::OnKeyCodeChange),
        Number<S>(IDC_COUNT, 5420,
                  BindWith<S>(
                      0, FieldKind::Number, [](const S& r) { return int64_t(r.values[5]); },
                      [](S& r, int64_t v) { r.values[5] = uint8_t(v); }),
                  timed(IDC_COUNT_LABEL, IDC_COUNT_SPIN, 3), 1, 255),
        DataList<S>(IDC_OPTION_C, 5421, &S::select5, {.label = IDC_OPTION_C_LABEL}),
        Number<S>(IDC_TIME4, 5422, bindScaledUp(&S::value5, 100), timed(IDC_TIME4_LABEL, IDC_TIME4_SPIN, 4),
                  200, 2550, 100),
    };
    // Flags 2 and 3 show in neither layout; every field loads and saves in both.
    const Row hidden[] = {NotLaidOut(Check<S>(IDC_FLAG2, 0, &S::flag2)),
                          NotLaidOut(Check<S>(IDC_FLAG3, 0, &S::flag3))};
    // The five-tone layout shows four rows. The others are still returned, marked as not laid out,
    // so their fields load and save; the column break is dropped, as it has no field.
    if (m_fiveToneLayout) {
        std::vector<Row> rows = {time1, time2, longTime, starHash};
        for (Row& row : others)
            if (row.item.kind != FormItemKind::Column)
                rows.push_back(NotLaidOut(std::move(row)));
        rows.insert(rows.end(), std::begin(hidden), std::end(hidden));
        return rows;
    }
    // The full layout puts the star/hash list between options A and B, and the long time after
    // option B. Appending from index 3 then continues with the first flag and the column break.
    std::vector<Row> rows = {time1, time2, others[0], others[1], starHash, others[2], longTime};
    rows.insert(rows.end(), others.begin() + 3, others.end());
    rows.insert(rows.end(), std::begin(hidden), std::end(hidden));
    return rows;
}

DTMF_SYSTEM_INFO CDtmfSystemForm::Defaults(int index)
{
    return DefaultDtmfSystem(index);
}

void CDtmfSystemForm::ShowDefaults()
{
    using namespace DtmfIds::System;
    // The defaults have to be in the controls first, because the rule reads the selected PTT ID
    // mode from them.
    CFiveToneStripForm::ShowDefaults();
    PttIdRule(m_form);
}

// Mode 1 enables the first code, mode 2 the second, mode 3 both, and mode 0 neither. The codes are
// just enabled or disabled, so their texts stay when the mode changes.
void CDtmfSystemForm::PttIdRule(CFormModel& form)
{
    using namespace DtmfIds::System;
    const int mode = form.CurSel(IDC_PTT_ID);
    for (int id : {IDC_CODE1, IDC_CODE1_LABEL})
        form.Enable(id, mode == 1 || mode == 3);
    for (int id : {IDC_CODE2, IDC_CODE2_LABEL})
        form.Enable(id, mode == 2 || mode == 3);
}

// Writes the chosen key code straight into the image instead of waiting for the record to be
// stored. Nothing is written while the shown record is free or the list has no selection.
void CDtmfSystemForm::OnKeyCodeChange()
{
    using namespace DtmfIds::System;
    if (RecordInUse(ShownRecord()) && m_form.SelData(IDC_KEY_CODE) != kNoSelection)
        m_image.m_dtmfSystems[ShownRecord()].values[0] = uint8_t(m_form.SelData(IDC_KEY_CODE));
}

void CDtmfSystemForm::StoreFixed(int index, DTMF_SYSTEM_INFO& r)
{
    // The number follows from the position, so index 0 stores 1. In inUse, 0 is the mark of a
    // record in use.
    r.systemNumber = uint8_t(index + 1);
    r.inUse = 0;
}

FiveToneRefs::Changes CDtmfSystemForm::UseUpkeep(int number, bool)
{
    // The number arrives counting from 1 and the callee is given the index, hence the subtraction;
    // the call list's upkeep below passes its number on unchanged.
    SignallingRefs::DtmfSystemUseChanged(m_image, number - 1);
    return {};
}

// ---- DTMF call list ----

CDtmfCallListForm::CDtmfCallListForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_dtmfContacts>>(image),
                         strip(MAX_DTMF_CONTACTS, nullptr, 90020), DtmfIds::kStrip)
{
}

std::vector<StripControl<DTMF_CONTACT_INFO>> CDtmfCallListForm::Table() const
{
    using namespace DtmfIds::CallList;
    using C = DTMF_CONTACT_INFO;
    return {
        TextEdit<C>(IDC_NAME, 5434, RecordNameField<C>(), {.label = IDC_NAME_LABEL, .maxLength = 16}),
        DataList<C>(IDC_SYSTEM, 5400, &C::systemNumber, {.label = IDC_SYSTEM_LABEL}),
        TextEdit<C>(IDC_DIGITS, 5433, bindDigits(&C::digits, &C::digitCount, 16),
                    {.label = IDC_DIGITS_LABEL, .maxLength = 16, .allowed = kDtmfDigitChars}),
        // The flag and the channel show in no layout; they load and save like the others.
        NotLaidOut(Check<C>(IDC_FLAG, 0, &C::flag)),
        NotLaidOut(DataList<C>(IDC_CHANNEL, 0, &C::value, {.label = IDC_CHANNEL_LABEL})),
    };
}

DTMF_CONTACT_INFO CDtmfCallListForm::Defaults(int index) const
{
    // A new entry points at the first DTMF system in use. Record indexes count from 0 and system
    // numbers from 1, so index 2 is stored as 3.
    DTMF_CONTACT_INFO c = DefaultDtmfContact(index, firstInUse(m_image.m_dtmfSystems) + 1);
    // The field takes 17 units: the 16 characters the edit allows and a terminator. The name is
    // built from a fixed text, so index 0 gives "Call List1" in whatever language is loaded.
    StoreRecordName(c.name, 17, QStringLiteral("Call List%1").arg(index + 1));
    return c;
}

void CDtmfCallListForm::FillLists()
{
    using namespace DtmfIds::CallList;
    // Both lists name records of other tables, so they are built from the image here and not in
    // the constructor.
    m_form.SetEntries(IDC_SYSTEM, inUseEntries(m_image.m_dtmfSystems, theUf.LoadLangString(5430), false));
    m_form.SetEntries(IDC_CHANNEL, analogChannelEntries(m_image));
}

void CDtmfCallListForm::ShowDefaults()
{
    using namespace DtmfIds::CallList;
    CFiveToneStripForm::ShowDefaults();
    // Runs after the base has loaded the defaults, so the first system in the list replaces
    // whatever selection they brought.
    m_form.SetCurSel(IDC_SYSTEM, 0);
}

void CDtmfCallListForm::StoreFixed(int index, DTMF_CONTACT_INFO& r)
{
    r.contactNumber = uint16_t(index + 1);
    r.inUse = 0;
}

FiveToneRefs::Changes CDtmfCallListForm::UseUpkeep(int number, bool taken)
{
    SignallingRefs::DtmfCallListUseChanged(m_image, number, taken);
    return {};
}

// ---- DTMF decode ----

CDtmfDecodeForm::CDtmfDecodeForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_dtmfDecodes>>(image),
                         strip(MAX_DTMF_DECODES, "Dec. %1"), DtmfIds::kStrip)
{
    using namespace DtmfIds::Decode;
    // Four kinds of the list are never offered; the others keep their index as their value.
    std::vector<FormEntry> kinds = LangListEntries(5443, 8);
    // Erasing from the back keeps the remaining positions valid. Of the values 0 to 7, this leaves
    // 1, 2, 3 and 5 at positions 0 to 3. The size check covers a text list with fewer entries.
    for (int position : {7, 6, 4, 0})
        if (position < int(kinds.size()))
            kinds.erase(kinds.begin() + position);
    m_form.SetEntries(IDC_KIND, std::move(kinds));
    m_form.SetEntries(IDC_OPTION, {{theUf.LoadLangString(2266), 0}, {theUf.LoadLangString(2267), 1}});
}

QString CDtmfDecodeForm::NoneText()
{
    return theUf.LoadLangString(kNoneText);
}

std::vector<StripControl<DTMF_DECODE_INFO>> CDtmfDecodeForm::Table() const
{
    using namespace DtmfIds::Decode;
    using D = DTMF_DECODE_INFO;
    using F = CDtmfDecodeForm;
    // The time spin offers the none text and then kTimeStep to 255 * kTimeStep. The binding gets
    // the same step and the same none text, so the three have to be changed together.
    return {
        TextEdit<D>(IDC_DIGITS, 5433, bindDigits(&D::digits, &D::digitCount, 16),
                    {.label = IDC_DIGITS_LABEL, .maxLength = 16, .allowed = kDtmfDigitChars}),
        DataList<D>(IDC_KIND, 5435, &D::value1, {.label = IDC_KIND_LABEL}).OnChange(&F::KindRule),
        DataList<D>(IDC_OPTION, 5437, &D::value2, {.label = IDC_OPTION_LABEL}).OnChange(&F::OptionRule),
        DataList<D>(IDC_CALL_LIST, 5438, &D::callListEntry, {.label = IDC_CALL_LIST_LABEL})
            .OnChange(&F::CallListRule),
        TextEdit<D>(IDC_TIME, 5439, bindListSpin(&D::value3, kTimeStep, &NoneText),
                    {.label = IDC_TIME_LABEL,
                     .spin = IDC_TIME_SPIN,
                     .maxLength = 5,
                     .mode = 1,
                     .spinTexts = OffThenNumbers(kNoneText, kTimeStep, 255 * kTimeStep, kTimeStep)}),
        Check<D>(IDC_FLAG1, 5440, &D::flag1),
        Check<D>(IDC_FLAG2, 5441, &D::flag2),
        Check<D>(IDC_FLAG3, 5442, &D::flag3),
    };
}

DTMF_DECODE_INFO CDtmfDecodeForm::Defaults()
{
    return DefaultDtmfDecode(false);
}

void CDtmfDecodeForm::FillLists()
{
    using namespace DtmfIds::Decode;
    // The none entry with value 0 goes in first, ahead of the contacts in use. CallListRule
    // depends on it being at position 0.
    std::vector<FormEntry> entries{{NoneText(), 0}};
    for (const FormEntry& e : inUseEntries(m_image.m_dtmfContacts, theUf.LoadLangString(90020), false))
        entries.push_back(e);
    m_form.SetEntries(IDC_CALL_LIST, std::move(entries));
}

void CDtmfDecodeForm::ShowDefaults()
{
    using namespace DtmfIds::Decode;
    // Loads the fields directly instead of through the base. The rules run last because they judge
    // the loaded selections and may take back the tick set just before.
    LoadFields<DTMF_DECODE_INFO>(m_form, Defaults(), Fields());
    m_form.SetChecked(IDC_FLAG2, true);
    KindRule(m_form);
    CallListRule(m_form);
}

void CDtmfDecodeForm::RulesAfterLoad()
{
    // OptionRule is not missing here: KindRule either calls it or, for the kinds without options,
    // disables and clears the same controls itself.
    KindRule(m_form);
    CallListRule(m_form);
}

// Works on the position in the shortened list, not on the stored value: position 3 is the kind
// stored as 5. For such a kind the option goes back to the first entry and both flags are cleared,
// so disabled controls do not carry old settings.
void CDtmfDecodeForm::KindRule(CFormModel& form)
{
    using namespace DtmfIds::Decode;
    const int kind = form.CurSel(IDC_KIND);
    if (kind == 3 || kind == 4) {
        for (int id : {IDC_OPTION, IDC_OPTION_LABEL, IDC_FLAG1, IDC_FLAG2})
            form.Enable(id, false);
        form.SetCurSel(IDC_OPTION, 0);
        form.SetChecked(IDC_FLAG1, false);
        form.SetChecked(IDC_FLAG2, false);
        return;
    }
    // The second flag is left out of this loop because it also depends on the option, which
    // OptionRule checks next.
    for (int id : {IDC_OPTION, IDC_OPTION_LABEL, IDC_FLAG1})
        form.Enable(id, true);
    OptionRule(form);
}

void CDtmfDecodeForm::OptionRule(CFormModel& form)
{
    using namespace DtmfIds::Decode;
    const int kind = form.CurSel(IDC_KIND);
    // The flag needs option 1 and a kind at position 0 or 2, stored as 1 or 3. With option 1 and
    // the kind at position 1 it stays disabled.
    const bool on = form.CurSel(IDC_OPTION) == 1 && (kind == 0 || kind == 2);
    form.EnableCheck(IDC_FLAG2, on);
}

void CDtmfDecodeForm::CallListRule(CFormModel& form)
{
    using namespace DtmfIds::Decode;
    // Position 0 is the none entry. With it selected, the time is disabled but keeps its text,
    // while the third flag goes through EnableCheck like the other dependent flags.
    const bool on = form.CurSel(IDC_CALL_LIST) != 0;
    for (int id : {IDC_TIME, IDC_TIME_SPIN, IDC_TIME_LABEL})
        form.Enable(id, on);
    form.EnableCheck(IDC_FLAG3, on);
}

void CDtmfDecodeForm::StoreRecord(int index, bool inUse, const QString& name,
                                  const std::vector<uint16_t>& members)
{
    using namespace DtmfIds::Decode;
    // What the rules corrected when the entry was shown stays in the form until the user changes
    // the entry; then the entry is stored as it shows.
    const auto& fields = Fields();
    // One edited field is enough to mark the four controls the rules may have changed. An entry
    // that was just looked at has no edited field, so its corrected values are not marked. The
    // marking has to happen before the base stores the record.
    if (inUse && std::any_of(fields.begin(), fields.end(), [this](const FieldBinding<DTMF_DECODE_INFO>& b) {
            return m_form.IsEdited(b.id);
        }))
        for (int id : {IDC_OPTION, IDC_FLAG1, IDC_FLAG2, IDC_FLAG3})
            m_form.Touch(id);
    CFiveToneStripForm::StoreRecord(index, inUse, name, members);
}

void CDtmfDecodeForm::StoreFixed(int, DTMF_DECODE_INFO& r)
{
    // The index is not used, as a decode entry gets no number of its own here; just the in-use
    // mark is set.
    r.inUse = 0;
}

// ---- phone-interconnect systems ----

CPhoneSystemForm::CPhoneSystemForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_phoneSystems>>(image),
                         strip(MAX_PHONE_SYSTEMS, "Sys %1"), DtmfIds::kStrip)
{
}

std::vector<StripControl<PHONE_SYSTEM_INFO>> CPhoneSystemForm::Table() const
{
    using namespace DtmfIds::Phone;
    using P = PHONE_SYSTEM_INFO;
    // Phone codes are wide text of 9 units, 8 digits and a terminator, with no separate count, so
    // bindDigits does not fit them. As there, the text is cleaned first and written only when it
    // differs from what is stored.
    const auto code = [](int id, int text, int label, char16_t(P::*field)[9]) {
        return TextEdit<P>(id, text,
                           BindText<P>(
                               0, [field](const P& r) { return RecordNameText(r.*field, 9); },
                               [field](P& r, const QString& text) {
                                   const QString kept = cleanDigits(text, 8);
                                   if (kept != RecordNameText(r.*field, 9))
                                       StoreRecordName(r.*field, 9, kept);
                               }),
                           {.label = label, .maxLength = 8, .allowed = kDtmfDigitChars});
    };
    const auto number = [](int label, int spin) {
        return ControlLayout{.label = label, .spin = spin, .maxLength = 4, .allowed = "0123456789"};
    };
    // The last numbers of a row are the lowest value, the highest value and the step, where one is
    // given: the delay runs from 120 to 1200 in steps of 60.
    return {
        Number<P>(IDC_GATEWAY, 7701, &P::code, number(IDC_GATEWAY_LABEL, IDC_GATEWAY_SPIN), 1, 1024),
        code(IDC_VISIT, 7702, IDC_VISIT_LABEL, &P::accessText),
        code(IDC_BREAK, 7703, IDC_BREAK_LABEL, &P::deAccessText),
        Number<P>(IDC_DELAY, 7704, &P::P1, number(IDC_DELAY_LABEL, IDC_DELAY_SPIN), 120, 1200, 60),
        Number<P>(IDC_DURATION, 7705, &P::P2, number(IDC_DURATION_LABEL, IDC_DURATION_SPIN), 60, 6000, 60),
        Number<P>(IDC_INTERVAL, 7706, &P::P3, number(IDC_INTERVAL_LABEL, IDC_INTERVAL_SPIN), 60, 6000, 60),
        Number<P>(IDC_PAUSE, 7707, &P::P4, number(IDC_PAUSE_LABEL, IDC_PAUSE_SPIN), 60, 6000, 60),
    };
}

PHONE_SYSTEM_INFO CPhoneSystemForm::Defaults(int index)
{
    PHONE_SYSTEM_INFO p;
    // Starts from a record filled as free, so fields not set below keep that filling. The in-use
    // mark at the end turns it into a used record.
    fillFree(p);
    p.code = 999;
    StoreRecordName(p.accessText, 9, QStringLiteral("*"));
    StoreRecordName(p.deAccessText, 9, QStringLiteral("*9"));
    // Off the spins' steps, as a new system has always had them; the edits' check rounds them
    // onto the step only when the user leaves them.
    p.P1 = 500;
    p.P2 = 300;
    p.P3 = 100;
    p.P4 = 2000;
    p.number = uint8_t(index + 1);
    p.inUse = 0;
    return p;
}

void CPhoneSystemForm::StoreRecord(int index, bool inUse, const QString& name,
                                   const std::vector<uint16_t>& members)
{
    // A model without phone systems keeps whatever its image holds (zeros read as in use): a
    // system only shown is not written, so its number is not rewritten either.
    const auto& fields = Fields();
    // The store is skipped only when the record is already in use, is to stay in use and has no
    // edited field. Freeing a system or taking a new one always reaches the base, even without an
    // edit.
    if (inUse && RecordInUse(index) &&
        std::none_of(fields.begin(), fields.end(),
                     [this](const FieldBinding<PHONE_SYSTEM_INFO>& b) { return m_form.IsEdited(b.id); }))
        return;
    CFiveToneStripForm::StoreRecord(index, inUse, name, members);
}

void CPhoneSystemForm::StoreFixed(int index, PHONE_SYSTEM_INFO& r)
{
    // Rewriting the number is harmless for a system stored here before, as it follows from the
    // index: index 4 gives 5.
    r.number = uint8_t(index + 1);
    r.inUse = 0;
}

void CPhoneSystemForm::OnRecordFreed(int number)
{
    // Phone systems react to being freed only, while the DTMF system and call list forms handle
    // both taking and freeing in UseUpkeep.
    SignallingRefs::PhoneSystemFreed(m_image, number);
}
