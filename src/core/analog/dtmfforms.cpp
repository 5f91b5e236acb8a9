#include "core/analog/dtmfforms.h"

#include "core/analog/signallingrefs.h"
#include "core/app/ufapp.h"
#include "core/channels/striprules.h"
#include "core/model/machinetables.h"
#include "core/model/recorddefaults.h"
#include "core/pagekit/langlist.h"

#include <algorithm>
#include <cstring>

namespace {

template <size_t N> QString digitText(const char (&field)[N])
{
    return QString::fromLatin1(field, int(strnlen(field, N)));
}

// Only the DTMF characters, at most max of them.
QString cleanDigits(const QString& text, int max)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() < 128 && std::strchr(kDtmfDigitChars, char(c.unicode())) && out.size() < max)
            out.append(c);
    return out;
}

// The digits, their terminator and 0xFF behind it, as the data model writes a digit field; the
// count where the record keeps one. A field showing its stored text keeps its bytes.
template <class Rec, size_t N>
FieldBinding<Rec> bindDigits(int id, char (Rec::*field)[N], uint8_t Rec::*count, int max)
{
    return BindText<Rec>(
        id, [field](const Rec& r) { return digitText(r.*field); },
        [field, count, max](Rec& r, const QString& text) {
            const QByteArray digits = cleanDigits(text, max).toLatin1();
            if (QString::fromLatin1(digits) == digitText(r.*field))
                return;
            std::memset(r.*field, 0xFF, N);
            std::memcpy(r.*field, digits.constData(), size_t(digits.size()));
            (r.*field)[digits.size()] = '\0';
            r.*count = uint8_t(digits.size());
        });
}

template <class Rec, size_t N> void setDigits(Rec& r, char (Rec::*field)[N], const char* text)
{
    std::memset(r.*field, 0xFF, N);
    const size_t n = strnlen(text, N - 1);
    std::memcpy(r.*field, text, n);
    (r.*field)[n] = '\0';
}

// A field kept in units and shown multiplied by them; the edit's check keeps it on its step.
template <class Rec, class F>
FieldBinding<Rec> bindUnits(int id, F Rec::*field, int unit, double lo, double hi, double step)
{
    auto b = BindWith<Rec>(
        id, FieldKind::Number, [field, unit](const Rec& r) { return int64_t(r.*field) * unit; },
        [field, unit](Rec& r, int64_t v) { r.*field = F(v / unit); });
    b.lo = lo;
    b.hi = hi;
    b.step = step;
    return b;
}

template <class Rec, size_t N> int lowestInUse(const Rec (&records)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (records[i].isUsed())
            return int(i) + 1;
    return 0;
}

StripParams strip(int shown, const char* format, int tabText = 0)
{
    return {.shown = shown, .keepLastInUse = true, .tabText = tabText, .tabFormat = format};
}

// The key codes a DTMF system sends: none, A-D, "*" and "#".
std::vector<FormEntry> keyCodeEntries()
{
    return {{theUf.LoadLangString(5447), 0xFF}, {QStringLiteral("A"), 0x0A}, {QStringLiteral("B"), 0x0B},
            {QStringLiteral("C"), 0x0C},        {QStringLiteral("D"), 0x0D}, {QStringLiteral("*"), 0xA0},
            {QStringLiteral("#"), 0xA1}};
}

} // namespace

// ---- DTMF systems ----

CDtmfSystemForm::CDtmfSystemForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_dtmfSystems>>(image),
                         strip(MAX_DTMF_SYSTEMS, "Sys %1"), DtmfIds::kStrip)
{
    using namespace DtmfIds::System;
    m_form.SetEntries(IDC_PTT_ID, LangListEntries(5425, 4));
    m_form.SetEntries(IDC_OPTION_C, LangListEntries(5426, 4));
    m_form.SetEntries(IDC_OPTION_A, LangListEntries(5429, 4));
    m_form.SetEntries(IDC_STAR_HASH, LangListEntries(5429, 4));
    m_form.SetEntries(IDC_OPTION_B, LangListEntries(5449, 8));
    m_form.SetEntries(IDC_KEY_CODE, keyCodeEntries());
}

const std::vector<FieldBinding<DTMF_SYSTEM_INFO>>& CDtmfSystemForm::Fields() const
{
    using namespace DtmfIds::System;
    using S = DTMF_SYSTEM_INFO;
    static const std::vector<FieldBinding<S>> fields = {
        BindNumber(IDC_TIME1, &S::value1, 30, 2540, 10),
        BindNumber(IDC_TIME2, &S::value2, 30, 2540, 10),
        BindNumber(IDC_TIME3, &S::value3, 100, 1000, 50),
        BindField(IDC_OPTION_A, FieldKind::ListData, &S::select1),
        BindField(IDC_STAR_HASH, FieldKind::ListData, &S::select2),
        BindField(IDC_OPTION_B, FieldKind::ListData, &S::select3),
        bindUnits(IDC_LONG_TIME, &S::value4, 500, 0, 16000, 500),
        BindCheck(IDC_FLAG1, &S::flag1),
        BindCheck(IDC_FLAG2, &S::flag2),
        BindField(IDC_PTT_ID, FieldKind::ListData, &S::select4),
        BindCheck(IDC_FLAG3, &S::flag3),
        BindWith<S>(
            IDC_KEY_CODE, FieldKind::ListData, [](const S& r) { return int64_t(r.values[0]); },
            [](S& r, int64_t v) { r.values[0] = uint8_t(v); }),
        [] {
            auto b = BindWith<S>(
                IDC_COUNT, FieldKind::Number, [](const S& r) { return int64_t(r.values[5]); },
                [](S& r, int64_t v) { r.values[5] = uint8_t(v); });
            b.lo = 1;
            b.hi = 255;
            return b;
        }(),
        BindField(IDC_OPTION_C, FieldKind::ListData, &S::select5),
        bindUnits(IDC_TIME4, &S::value5, 100, 200, 2550, 100),
        bindDigits(IDC_CODE1, &S::code1, &S::codeLength1, 8),
        bindDigits(IDC_CODE2, &S::code2, &S::codeLength2, 8),
    };
    return fields;
}

DTMF_SYSTEM_INFO CDtmfSystemForm::Defaults(int index)
{
    return DefaultDtmfSystem(index);
}

std::vector<int> CDtmfSystemForm::RecordControls() const
{
    using namespace DtmfIds::System;
    return {IDC_TIME1,          IDC_TIME1_SPIN,     IDC_TIME1_LABEL,     IDC_TIME2,       IDC_TIME2_SPIN,
            IDC_TIME2_LABEL,    IDC_TIME3,          IDC_TIME3_SPIN,      IDC_TIME3_LABEL, IDC_OPTION_A,
            IDC_OPTION_A_LABEL, IDC_STAR_HASH,      IDC_STAR_HASH_LABEL, IDC_OPTION_B,    IDC_OPTION_B_LABEL,
            IDC_LONG_TIME,      IDC_LONG_TIME_SPIN, IDC_LONG_TIME_LABEL, IDC_FLAG1,       IDC_FLAG2,
            IDC_PTT_ID,         IDC_PTT_ID_LABEL,   IDC_FLAG3,           IDC_KEY_CODE,    IDC_KEY_CODE_LABEL,
            IDC_COUNT,          IDC_COUNT_SPIN,     IDC_COUNT_LABEL,     IDC_OPTION_C,    IDC_OPTION_C_LABEL,
            IDC_TIME4,          IDC_TIME4_SPIN,     IDC_TIME4_LABEL,     IDC_CODE1,       IDC_CODE1_LABEL,
            IDC_CODE2,          IDC_CODE2_LABEL};
}

void CDtmfSystemForm::ShowDefaults()
{
    using namespace DtmfIds::System;
    CFiveToneStripForm::ShowDefaults();
    PttIdRule(m_form);
}

void CDtmfSystemForm::PttIdRule(CFormModel& form)
{
    using namespace DtmfIds::System;
    const int mode = form.CurSel(IDC_PTT_ID);
    for (int id : {IDC_CODE1, IDC_CODE1_LABEL})
        form.Enable(id, mode == 1 || mode == 3);
    for (int id : {IDC_CODE2, IDC_CODE2_LABEL})
        form.Enable(id, mode == 2 || mode == 3);
}

void CDtmfSystemForm::OnKeyCodeChange()
{
    using namespace DtmfIds::System;
    if (RecordInUse(ShownRecord()) && m_form.SelData(IDC_KEY_CODE) != kNoSelection)
        m_image.m_dtmfSystems[ShownRecord()].values[0] = uint8_t(m_form.SelData(IDC_KEY_CODE));
}

void CDtmfSystemForm::StoreFixed(int index, DTMF_SYSTEM_INFO& r)
{
    r.systemNumber = uint8_t(index + 1);
    r.inUse = 0;
}

FiveToneRefs::Changes CDtmfSystemForm::UseUpkeep(int number, bool)
{
    SignallingRefs::DtmfSystemUseChanged(m_image, number - 1);
    return {};
}

// ---- DTMF call list ----

CDtmfCallListForm::CDtmfCallListForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_dtmfContacts>>(image),
                         strip(MAX_DTMF_CONTACTS, nullptr, 90020), DtmfIds::kStrip)
{
}

const std::vector<FieldBinding<DTMF_CONTACT_INFO>>& CDtmfCallListForm::Fields() const
{
    using namespace DtmfIds::CallList;
    using C = DTMF_CONTACT_INFO;
    static const std::vector<FieldBinding<C>> fields = {
        BindField(IDC_SYSTEM, FieldKind::ListData, &C::systemNumber),
        BindCheck(IDC_FLAG, &C::flag),
        BindField(IDC_CHANNEL, FieldKind::ListData, &C::value),
        bindDigits(IDC_DIGITS, &C::digits, &C::digitCount, 16),
        BindText<C>(
            IDC_NAME, [](const C& r) { return RecordNameText(r.name, 17); },
            [](C& r, const QString& text) {
                if (text != RecordNameText(r.name, 17))
                    StoreRecordName(r.name, 17, text.left(16));
            }),
    };
    return fields;
}

DTMF_CONTACT_INFO CDtmfCallListForm::Defaults(int index) const
{
    DTMF_CONTACT_INFO c;
    fillFree(c);
    c.systemNumber = uint8_t(lowestInUse(m_image.m_dtmfSystems));
    c.flag = 0;
    c.value = 0;
    setDigits(c, &DTMF_CONTACT_INFO::digits, "12345");
    c.digitCount = 5;
    StoreRecordName(c.name, 17, QStringLiteral("Call List%1").arg(index + 1));
    c.contactNumber = uint16_t(index + 1);
    c.inUse = 0;
    return c;
}

std::vector<int> CDtmfCallListForm::RecordControls() const
{
    using namespace DtmfIds::CallList;
    return {IDC_SYSTEM, IDC_SYSTEM_LABEL, IDC_FLAG, IDC_CHANNEL,   IDC_CHANNEL_LABEL,
            IDC_DIGITS, IDC_DIGITS_LABEL, IDC_NAME, IDC_NAME_LABEL};
}

void CDtmfCallListForm::FillLists()
{
    using namespace DtmfIds::CallList;
    std::vector<FormEntry> systems;
    const QString prefix = theUf.LoadLangString(5430);
    for (int i = 0; i < MAX_DTMF_SYSTEMS; ++i)
        if (m_image.m_dtmfSystems[i].isUsed())
            systems.push_back({prefix + QStringLiteral(" %1").arg(i + 1), uint32_t(i + 1)});
    m_form.SetEntries(IDC_SYSTEM, std::move(systems));
    std::vector<FormEntry> channels{{theUf.LoadLangString(4879), 0}};
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& c = m_image.m_channels[i];
        if (c.isUsed() && c.Kind == CHANNEL_KIND_ANALOG)
            channels.push_back({RecordNameText(c.Name, RECORD_NAME_UNITS), uint32_t(i + 1)});
    }
    m_form.SetEntries(IDC_CHANNEL, std::move(channels));
}

void CDtmfCallListForm::ShowDefaults()
{
    using namespace DtmfIds::CallList;
    CFiveToneStripForm::ShowDefaults();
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

const std::vector<FieldBinding<DTMF_DECODE_INFO>>& CDtmfDecodeForm::Fields() const
{
    using namespace DtmfIds::Decode;
    using D = DTMF_DECODE_INFO;
    static const std::vector<FieldBinding<D>> fields = {
        bindDigits(IDC_DIGITS, &D::digits, &D::digitCount, 16),
        BindField(IDC_KIND, FieldKind::ListData, &D::value1),
        BindField(IDC_OPTION, FieldKind::ListData, &D::value2),
        BindField(IDC_CALL_LIST, FieldKind::ListData, &D::callListEntry),
        BindText<D>(
            IDC_TIME,
            [](const D& r) {
                return r.value3 == 0 ? NoneText() : QString::number(int(r.value3) * kTimeStep);
            },
            [](D& r, const QString& text) {
                const QString shown = r.value3 == 0 ? NoneText() : QString::number(int(r.value3) * kTimeStep);
                if (text == shown)
                    return;
                const int v = text == NoneText() ? 0 : theUf.LeadingInt(text) / kTimeStep;
                r.value3 = uint8_t(std::clamp(v, 0, 255));
            }),
        BindCheck(IDC_FLAG1, &D::flag1),
        BindCheck(IDC_FLAG2, &D::flag2),
        BindCheck(IDC_FLAG3, &D::flag3),
    };
    return fields;
}

DTMF_DECODE_INFO CDtmfDecodeForm::Defaults()
{
    DTMF_DECODE_INFO d;
    fillFree(d);
    d.digitCount = 5;
    setDigits(d, &DTMF_DECODE_INFO::digits, "12345");
    d.value1 = 2;
    d.value2 = 0;
    d.callListEntry = 0;
    d.value3 = 0;
    d.flag1 = d.flag2 = d.flag3 = 0;
    d.inUse = 0;
    return d;
}

std::vector<int> CDtmfDecodeForm::RecordControls() const
{
    using namespace DtmfIds::Decode;
    return {IDC_DIGITS, IDC_DIGITS_LABEL, IDC_KIND,       IDC_KIND_LABEL,
            IDC_OPTION, IDC_OPTION_LABEL, IDC_CALL_LIST,  IDC_CALL_LIST_LABEL,
            IDC_TIME,   IDC_TIME_SPIN,    IDC_TIME_LABEL, IDC_FLAG1,
            IDC_FLAG2,  IDC_FLAG3};
}

void CDtmfDecodeForm::FillLists()
{
    using namespace DtmfIds::Decode;
    std::vector<FormEntry> entries{{NoneText(), 0}};
    const QString prefix = theUf.LoadLangString(90020);
    for (int i = 0; i < MAX_DTMF_CONTACTS; ++i)
        if (m_image.m_dtmfContacts[i].isUsed())
            entries.push_back({prefix + QStringLiteral(" %1").arg(i + 1), uint32_t(i + 1)});
    m_form.SetEntries(IDC_CALL_LIST, std::move(entries));
}

void CDtmfDecodeForm::ShowDefaults()
{
    using namespace DtmfIds::Decode;
    LoadFields<DTMF_DECODE_INFO>(m_form, Defaults(), Fields());
    m_form.SetChecked(IDC_FLAG2, true);
    KindRule(m_form);
    CallListRule(m_form);
}

void CDtmfDecodeForm::RulesAfterLoad()
{
    KindRule(m_form);
    CallListRule(m_form);
}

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
    for (int id : {IDC_OPTION, IDC_OPTION_LABEL, IDC_FLAG1})
        form.Enable(id, true);
    OptionRule(form);
}

void CDtmfDecodeForm::OptionRule(CFormModel& form)
{
    using namespace DtmfIds::Decode;
    const int kind = form.CurSel(IDC_KIND);
    const bool on = form.CurSel(IDC_OPTION) == 1 && (kind == 0 || kind == 2);
    form.Enable(IDC_FLAG2, on);
    if (!on)
        form.SetChecked(IDC_FLAG2, false);
}

void CDtmfDecodeForm::CallListRule(CFormModel& form)
{
    using namespace DtmfIds::Decode;
    const bool on = form.CurSel(IDC_CALL_LIST) != 0;
    for (int id : {IDC_TIME, IDC_TIME_SPIN, IDC_TIME_LABEL, IDC_FLAG3})
        form.Enable(id, on);
    if (!on)
        form.SetChecked(IDC_FLAG3, false);
}

void CDtmfDecodeForm::StoreRecord(int index, bool inUse, const QString& name,
                                  const std::vector<uint16_t>& members)
{
    using namespace DtmfIds::Decode;
    // What the rules corrected when the entry was shown stays in the form until the user changes
    // the entry; then the entry is stored as it shows.
    const auto& fields = Fields();
    if (inUse && std::any_of(fields.begin(), fields.end(), [this](const FieldBinding<DTMF_DECODE_INFO>& b) {
            return m_form.IsEdited(b.id);
        }))
        for (int id : {IDC_OPTION, IDC_FLAG1, IDC_FLAG2, IDC_FLAG3})
            m_form.Touch(id);
    CFiveToneStripForm::StoreRecord(index, inUse, name, members);
}

void CDtmfDecodeForm::StoreFixed(int, DTMF_DECODE_INFO& r)
{
    r.inUse = 0;
}

// ---- phone-interconnect systems ----

CPhoneSystemForm::CPhoneSystemForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_phoneSystems>>(image),
                         strip(MAX_PHONE_SYSTEMS, "Sys %1"), DtmfIds::kStrip)
{
}

const std::vector<FieldBinding<PHONE_SYSTEM_INFO>>& CPhoneSystemForm::Fields() const
{
    using namespace DtmfIds::Phone;
    using P = PHONE_SYSTEM_INFO;
    auto code = [](int id, char16_t(P::*field)[9]) {
        return BindText<P>(
            id, [field](const P& r) { return RecordNameText(r.*field, 9); },
            [field](P& r, const QString& text) {
                const QString kept = cleanDigits(text, 8);
                if (kept != RecordNameText(r.*field, 9))
                    StoreRecordName(r.*field, 9, kept);
            });
    };
    static const std::vector<FieldBinding<P>> fields = {
        BindNumber(IDC_GATEWAY, &P::code, 1, 1024),
        code(IDC_VISIT, &P::accessText),
        code(IDC_BREAK, &P::deAccessText),
        BindNumber(IDC_DELAY, &P::P1, 120, 1200, 60),
        BindNumber(IDC_DURATION, &P::P2, 60, 6000, 60),
        BindNumber(IDC_INTERVAL, &P::P3, 60, 6000, 60),
        BindNumber(IDC_PAUSE, &P::P4, 60, 6000, 60),
    };
    return fields;
}

PHONE_SYSTEM_INFO CPhoneSystemForm::Defaults(int index)
{
    PHONE_SYSTEM_INFO p;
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

std::vector<int> CPhoneSystemForm::RecordControls() const
{
    using namespace DtmfIds::Phone;
    return {IDC_GATEWAY,        IDC_GATEWAY_SPIN,  IDC_GATEWAY_LABEL,  IDC_VISIT,      IDC_VISIT_LABEL,
            IDC_BREAK,          IDC_BREAK_LABEL,   IDC_DELAY,          IDC_DELAY_SPIN, IDC_DELAY_LABEL,
            IDC_DURATION,       IDC_DURATION_SPIN, IDC_DURATION_LABEL, IDC_INTERVAL,   IDC_INTERVAL_SPIN,
            IDC_INTERVAL_LABEL, IDC_PAUSE,         IDC_PAUSE_SPIN,     IDC_PAUSE_LABEL};
}

void CPhoneSystemForm::StoreRecord(int index, bool inUse, const QString& name,
                                   const std::vector<uint16_t>& members)
{
    // A model without phone systems keeps whatever its image holds (zeros read as in use): a
    // system only shown is not written, so its number is not rewritten either.
    const auto& fields = Fields();
    if (inUse && RecordInUse(index) &&
        std::none_of(fields.begin(), fields.end(),
                     [this](const FieldBinding<PHONE_SYSTEM_INFO>& b) { return m_form.IsEdited(b.id); }))
        return;
    CFiveToneStripForm::StoreRecord(index, inUse, name, members);
}

void CPhoneSystemForm::StoreFixed(int index, PHONE_SYSTEM_INFO& r)
{
    r.number = uint8_t(index + 1);
    r.inUse = 0;
}

void CPhoneSystemForm::OnRecordFreed(int number)
{
    SignallingRefs::PhoneSystemFreed(m_image, number);
}
