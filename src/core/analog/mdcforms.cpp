#include "core/analog/mdcforms.h"

#include "core/app/ufapp.h"
#include "core/model/machinetables.h"
#include "core/pagekit/pagecontrol.h"

#include <algorithm>

namespace {

using namespace MdcIds;

constexpr int kSystemPrefix = 2807;
constexpr int kNoneText = 90025;

std::vector<FormEntry> textEntries(std::initializer_list<int> texts)
{
    std::vector<FormEntry> out;
    uint32_t data = 0;
    for (int text : texts)
        out.push_back({theUf.LoadLangString(text), data++});
    return out;
}

template <class Rec, size_t N> int lowestInUseOtherThan(const Rec (&records)[N], int number)
{
    for (size_t i = 0; i < N; ++i)
        if (records[i].isUsed() && int(i + 1) != number)
            return int(i + 1);
    return 0;
}

QString hexText(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// An ID typed into its edit, normalised to `digits` hex digits in lo..hi.
QString normaliseId(const QString& text, int digits, int lo, int hi)
{
    const QString cut = QString(QString(digits, u'0') + text).right(digits);
    const int v = Mdc::HexValue(cut);
    if (v < lo)
        return hexText(lo, digits);
    if (v > hi)
        return hexText(hi, digits);
    return cut.toUpper();
}

using S = MDC_SYSTEM_INFO;

FieldBinding<S> check(int id, uint8_t* (*at)(S&), uint8_t (*value)(const S&))
{
    return BindWith<S>(
        id, FieldKind::Check, [value](const S& r) { return int64_t(value(r)); },
        [at](S& r, int64_t v) { *at(r) = uint8_t(v); });
}

// A 0/1 choice over two entries: any set value shows the second and stays as stored until the
// user picks again.
template <class Rec, class Get, class Set> FieldBinding<Rec> twoWay(int id, Get get, Set set)
{
    return BindWith<Rec>(
        id, FieldKind::ListIndex, [get](const Rec& r) { return int64_t(get(r) != 0 ? 1 : 0); },
        [set](Rec& r, int64_t v) { set(r, uint8_t(v)); });
}

// A value kept in units of `unit` and shown multiplied, in lo..hi on step.
FieldBinding<S> scaledUp(int id, uint8_t* (*at)(S&), int unit, double lo, double hi, double step)
{
    auto b = BindWith<S>(
        id, FieldKind::Number, [at, unit](const S& r) { return int64_t(*at(const_cast<S&>(r))) * unit; },
        [at, unit](S& r, int64_t v) { *at(r) = uint8_t(std::clamp<int64_t>(v / unit, 0, 255)); });
    b.lo = lo;
    b.hi = hi;
    b.step = step;
    return b;
}

// A list-spin edit: the off text stands for 0, the others for value x unit; a text the list does
// not offer is off.
FieldBinding<S> listSpin(int id, uint8_t* (*at)(S&), int unit, int count)
{
    auto shown = [at, unit](const S& r) {
        const int v = *at(const_cast<S&>(r));
        return v == 0 ? theUf.LoadLangString(Mdc::kOffText) : QString::number(v * unit);
    };
    return BindText<S>(id, shown, [at, unit, count, shown](S& r, const QString& text) {
        if (text == shown(r))
            return;
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        const bool listed = ok && v >= unit && v <= count * unit && v % unit == 0;
        *at(r) = uint8_t(listed ? v / unit : 0);
    });
}

StripParams entryStrip(int shown)
{
    return {.shown = shown, .keepLastInUse = true, .tabFormat = "MDC %1", .tabs = kStripTabs};
}

const StripParams& systemStrip()
{
    static const StripParams p{
        .shown = MAX_MDC_SYSTEMS, .keepLastInUse = true, .tabFormat = "MDC %1", .tabs = MAX_MDC_SYSTEMS};
    return p;
}

template <class Rec> FieldBinding<Rec> entryText(int id)
{
    return BindText<Rec>(
        id, [](const Rec& r) { return RecordNameText(r.name, 17); },
        [](Rec& r, const QString& text) {
            if (text != RecordNameText(r.name, 17))
                StoreRecordName(r.name, 17, text.left(16));
        });
}

} // namespace

namespace Mdc {

int HexValue(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 16);
    return ok && v >= 0 ? v : 0;
}

QString NormaliseOwnId(const QString& text)
{
    return normaliseId(text, 4, 0x0001, 0xDEEE);
}

QString NormaliseGroupId(const QString& text)
{
    return normaliseId(text, 3, 0x001, 0xEEE);
}

int FirstSystemInUse(const CMachineTables& t)
{
    return lowestInUseOtherThan(t.m_mdcSystems, 0);
}

SystemMoves ReassignSystem(CMachineTables& t, int number)
{
    SystemMoves moves;
    const int to = FirstSystemInUse(t);
    if (to == 0 || to == number)
        return moves;
    auto move = [number, to](auto& records, bool& changed) {
        for (auto& r : records)
            if (r.isUsed() && r.systemNumber == number) {
                r.systemNumber = uint8_t(to);
                changed = true;
            }
    };
    move(t.m_mdcContacts, moves.contacts);
    move(t.m_mdcShortMsgs, moves.messages);
    move(t.m_mdcStatus, moves.status);
    return moves;
}

CallKeyRefs::KeyChanges StatusUseChanged(CMachineTables& t, int number)
{
    return CallKeyRefs::Reassign(t, CALL_MODE_MDC, number, lowestInUseOtherThan(t.m_mdcStatus, number));
}

CallKeyRefs::KeyChanges MessageUseChanged(CMachineTables& t, int number)
{
    const int to = lowestInUseOtherThan(t.m_mdcShortMsgs, number);
    return CallKeyRefs::Reassign(t, CALL_MODE_MDC, kMessageKeyBase + number,
                                 to == 0 ? 0 : kMessageKeyBase + to);
}

bool UsesId(int callType)
{
    return callType == kCallId;
}

bool UsesCodeA(int callType)
{
    return callType == kCallCodes;
}

bool UsesCodeB(int callType)
{
    return callType == kCallCodes || callType == kCallCodeB;
}

void SetCallType(MDC_CONTACT_INFO& c, int callType)
{
    if (c.callType == callType || callType < kCallId || callType > kCallAll)
        return;
    c.callType = uint8_t(callType);
    c.id = 0x1111;
    c.value1 = 0;
    c.value2 = 0;
}

uint16_t ClampContactId(const QString& text)
{
    return uint16_t(std::clamp(HexValue(text.right(4)), 0x0001, 0xDFFF));
}

uint16_t NextDefaultId(const std::vector<std::optional<uint16_t>>& rowIds, int r)
{
    auto held = [&rowIds](int v) {
        return std::any_of(rowIds.begin(), rowIds.end(), [v](const auto& id) { return id && *id == v; });
    };
    if (r >= 2 && r - 2 < int(rowIds.size()) && rowIds[size_t(r - 2)] && *rowIds[size_t(r - 2)] < 0xDFFF) {
        const int v = *rowIds[size_t(r - 2)] + 1;
        if (!held(v))
            return uint16_t(v);
    }
    const int count = int(rowIds.size());
    for (int i = 1; i <= count; ++i)
        if (!held(i))
            return uint16_t(i);
    return uint16_t(std::min(count + 1, 0xDFFF));
}

int FindFreeCallNumber(const std::vector<int>& numbersInUse, const std::vector<QString>& otherNames)
{
    std::vector<qlonglong> taken;
    for (const QString& name : otherNames) {
        if (name.size() <= 5 || !name.startsWith(QLatin1String("Call ")))
            continue;
        const QString digits = name.mid(5);
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        const qlonglong n = digits.toLongLong(&ok);
        if (ok)
            taken.push_back(n);
    }
    std::vector<int> numbers = numbersInUse;
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers)
        if (std::find(taken.begin(), taken.end(), n) == taken.end())
            return n;
    return numbers.empty() ? 1 : numbers.front();
}

void InitContact(CMachineTables& t, int slot, uint16_t id, int callNumber)
{
    MDC_CONTACT_INFO& c = t.m_mdcContacts[slot];
    fillFree(c);
    StoreRecordName(c.name, 17, QStringLiteral("Call %1").arg(callNumber));
    // The lowest system in use; system 1 when none is, as in a new image.
    c.systemNumber = uint8_t(std::max(FirstSystemInUse(t), 1));
    c.flag1 = 0;
    c.flag2 = 0;
    c.callType = kCallId;
    c.id = id;
    c.id2 = 0xFFFF;
    c.value1 = 0;
    c.value2 = 0;
    c.contactNumber = uint16_t(slot + 1);
}

} // namespace Mdc

// ---- systems ----

CMdcSystemForm::CMdcSystemForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_mdcSystems>>(image),
                         systemStrip(), kSystemStrip)
{
    using namespace MdcIds::System;
    m_form.SetEntries(IDC_PTT_ID, textEntries({kNoneText, 2216, 2217, 2218}));
    m_form.SetEntries(IDC_CHOICE10, {{theUf.LoadLangString(kNoneText), 0},
                                     {theUf.LoadLangString(2210), 2},
                                     {theUf.LoadLangString(2211), 3}});
    m_form.SetEntries(IDC_CHOICE11, textEntries({2212, 2213, 2214, 2215}));
    m_form.SetEntries(IDC_CHOICE20, textEntries({2212, 2229}));
    m_form.SetEntries(IDC_CHOICE27, textEntries({2237, 2238, 2239, 2240}));
    m_form.SetEntries(IDC_TONE_FREQ,
                      {{QStringLiteral("1200Hz & 1800Hz"), 0}, {QStringLiteral("1200Hz | 1800Hz"), 1}});
}

QStringList CMdcSystemForm::RttTimeTexts()
{
    return OffThenNumbers(Mdc::kOffText, 25, 4500, 25);
}

QStringList CMdcSystemForm::RttValueTexts()
{
    return OffThenNumbers(Mdc::kOffText, 1, 255);
}

const std::vector<FieldBinding<MDC_SYSTEM_INFO>>& CMdcSystemForm::Fields() const
{
    using namespace MdcIds::System;
    static const std::vector<FieldBinding<S>> fields = [] {
        std::vector<FieldBinding<S>> f;
        f.push_back(BindText<S>(
            IDC_OWN_ID, [](const S& r) { return hexText(r.ownId, 4); },
            [](S& r, const QString& text) {
                const QString id = Mdc::NormaliseOwnId(text);
                if (id != hexText(r.ownId, 4))
                    r.ownId = uint16_t(Mdc::HexValue(id));
            }));
        // Three digits are shown; a stored value above them keeps its top digit until edited.
        f.push_back(BindText<S>(
            IDC_GROUP_ID, [](const S& r) { return hexText(r.groupId, 4).right(3); },
            [](S& r, const QString& text) {
                const QString id = Mdc::NormaliseGroupId(text);
                if (id != hexText(r.groupId, 4).right(3))
                    r.groupId = uint16_t(Mdc::HexValue(id));
            }));
        f.push_back(BindField(IDC_PTT_ID, FieldKind::ListIndex, &S::select1));
        for (int k = 0; k < 6; ++k)
            f.push_back(BindWith<S>(
                kFlags1[k], FieldKind::Check, [k](const S& r) { return int64_t(r.flags1[k]); },
                [k](S& r, int64_t v) { r.flags1[k] = uint8_t(v); }));
        f.push_back(BindField(IDC_CHOICE10, FieldKind::ListData, &S::select2));
        f.push_back(BindField(IDC_CHOICE11, FieldKind::ListIndex, &S::select3));
        for (int k = 0; k < 8; ++k)
            f.push_back(BindWith<S>(
                kFlags23[k], FieldKind::Check,
                [k](const S& r) { return int64_t(k < 3 ? r.flags2[k] : r.flags3[k - 3]); },
                [k](S& r, int64_t v) { (k < 3 ? r.flags2[k] : r.flags3[k - 3]) = uint8_t(v); }));
        f.push_back(twoWay<S>(
            IDC_CHOICE20, [](const S& r) { return r.flags3[5]; }, [](S& r, uint8_t v) { r.flags3[5] = v; }));
        using At = uint8_t* (*)(S&);
        const At v1[6] = {[](S& r) { return &r.values1[0]; }, [](S& r) { return &r.values1[1]; },
                          [](S& r) { return &r.values1[2]; }, [](S& r) { return &r.values1[3]; },
                          [](S& r) { return &r.values1[4]; }, [](S& r) { return &r.values1[5]; }};
        const At v2[6] = {[](S& r) { return &r.values2[0]; }, [](S& r) { return &r.values2[1]; },
                          [](S& r) { return &r.values2[2]; }, [](S& r) { return &r.values2[3]; },
                          [](S& r) { return &r.values2[4]; }, [](S& r) { return &r.values2[5]; }};
        for (int k : {0, 2, 3, 4})
            f.push_back(scaledUp(kValues1[k], v1[k], 25, 0, 4500, 25));
        f.push_back(scaledUp(kValues1[1], v1[1], 1, 0, 96, 1));
        // Seconds with one decimal, stored in tenths (truncated).
        {
            auto b = BindWith<S>(
                kValues1[5], FieldKind::Number, [](const S& r) { return int64_t(r.values1[5]); },
                [](S& r, int64_t v) { r.values1[5] = uint8_t(std::clamp<int64_t>(v, 0, 170)); });
            b.lo = 0;
            b.hi = 17;
            b.step = 0.1;
            b.scale = 10;
            f.push_back(b);
        }
        f.push_back(BindField(IDC_CHOICE27, FieldKind::ListIndex, &S::select4));
        f.push_back(check(
            kFlag28, [](S& r) { return &r.flags4[0]; }, [](const S& r) { return r.flags4[0]; }));
        f.push_back(twoWay<S>(
            IDC_TONE_FREQ, [](const S& r) { return r.flags4[1]; }, [](S& r, uint8_t v) { r.flags4[1] = v; }));
        f.push_back(check(
            kFlag30, [](S& r) { return &r.flags4[2]; }, [](const S& r) { return r.flags4[2]; }));
        f.push_back(scaledUp(kValues2[0], v2[0], 10, 10, 120, 10));
        f.push_back(scaledUp(kValues2[1], v2[1], 10, 10, 120, 10));
        f.push_back(scaledUp(kValues2[2], v2[2], 25, 0, 4500, 25));
        f.push_back(scaledUp(kValues2[3], v2[3], 25, 0, 500, 25));
        f.push_back(listSpin(kValues2[4], v2[4], 25, 180));
        f.push_back(listSpin(kValues2[5], v2[5], 1, 255));
        return f;
    }();
    return fields;
}

MDC_SYSTEM_INFO CMdcSystemForm::Defaults(int index)
{
    S s;
    fillFree(s);
    s.ownId = 1;
    s.groupId = 1;
    s.select1 = 0;
    const uint8_t flags1[6] = {0, 1, 1, 1, 0, 0};
    std::copy(std::begin(flags1), std::end(flags1), s.flags1);
    s.select2 = 0;
    s.select3 = 0;
    std::fill(std::begin(s.flags2), std::end(s.flags2), uint8_t(0));
    std::fill(std::begin(s.flags3), std::end(s.flags3), uint8_t(0));
    const uint8_t values1[6] = {20, 5, 20, 20, 20, 0};
    std::copy(std::begin(values1), std::end(values1), s.values1);
    s.select4 = 0;
    std::fill(std::begin(s.flags4), std::end(s.flags4), uint8_t(0));
    const uint8_t values2[6] = {1, 1, 8, 20, 0, 10};
    std::copy(std::begin(values2), std::end(values2), s.values2);
    s.systemNumber = uint8_t(index + 1);
    s.inUse = 0;
    return s;
}

std::vector<int> CMdcSystemForm::RecordControls() const
{
    using namespace MdcIds::System;
    std::vector<int> ids;
    for (const auto& b : Fields())
        ids.push_back(b.id);
    const int others[] = {IDC_OWN_ID_LABEL,   IDC_GROUP_ID_LABEL, IDC_PTT_ID_LABEL,   IDC_CHOICE10_LABEL,
                          IDC_CHOICE11_LABEL, IDC_CHOICE20_LABEL, IDC_CHOICE27_LABEL, IDC_TONE_FREQ_LABEL};
    ids.insert(ids.end(), std::begin(others), std::end(others));
    for (int k = 0; k < 6; ++k)
        ids.insert(ids.end(), {kValues1Spins[k], kValues1Labels[k], kValues2Spins[k], kValues2Labels[k]});
    return ids;
}

void CMdcSystemForm::StoreFixed(int index, MDC_SYSTEM_INFO& r)
{
    r.systemNumber = uint8_t(index + 1);
    r.inUse = 0;
}

void CMdcSystemForm::OnIdEdited(int id)
{
    using namespace MdcIds::System;
    const QString text = m_form.Text(id);
    const QString normal = id == IDC_OWN_ID ? Mdc::NormaliseOwnId(text) : Mdc::NormaliseGroupId(text);
    if (normal != text)
        m_form.SetText(id, normal);
}

Mdc::SystemMoves CMdcSystemForm::TakeMoves()
{
    const Mdc::SystemMoves moves = m_moves;
    m_moves = {};
    return moves;
}

void CMdcSystemForm::OnRecordFreed(int number)
{
    const Mdc::SystemMoves moves = Mdc::ReassignSystem(m_image, number);
    m_moves.contacts |= moves.contacts;
    m_moves.messages |= moves.messages;
    m_moves.status |= moves.status;
}

void CMdcSystemForm::OnRecordTaken(int number)
{
    OnRecordFreed(number);
}

// ---- messages and status entries ----

template <class Rec>
CMdcEntryForm<Rec>::CMdcEntryForm(CFormModel& form, CMachineData& image,
                                  std::unique_ptr<CRecordSource> records, const StripParams& params,
                                  uint8_t Rec::*number, const char* name)
    : CFiveToneStripForm<Rec>(form, image, std::move(records), params, kEntryStrip), m_number(number),
      m_name(name)
{
}

template <class Rec> Rec CMdcEntryForm<Rec>::NewRecord(int index) const
{
    Rec r;
    fillFree(r);
    StoreRecordName(r.name, 17, QString::fromLatin1(m_name) + u' ' + QString::number(index + 1));
    r.systemNumber = uint8_t(std::max(Mdc::FirstSystemInUse(this->m_image), 1));
    r.flag1 = 0;
    r.flag2 = 0;
    r.*m_number = uint8_t(index + 1);
    r.inUse = 0;
    return r;
}

template <class Rec> void CMdcEntryForm<Rec>::StoreFixed(int index, Rec& r)
{
    r.*m_number = uint8_t(index + 1);
    r.inUse = 0;
}

template <class Rec> void CMdcEntryForm<Rec>::FillLists()
{
    // The systems in use; a stored system not among them shows none and stays as stored.
    std::vector<FormEntry> systems;
    const QString prefix = theUf.LoadLangString(kSystemPrefix);
    for (int i = 0; i < MAX_MDC_SYSTEMS; ++i)
        if (this->m_image.m_mdcSystems[i].isUsed())
            systems.push_back({prefix + u' ' + QString::number(i + 1), uint32_t(i + 1)});
    this->m_form.SetEntries(Message::IDC_SYSTEM, std::move(systems));
}

template class CMdcEntryForm<MDC_SHORT_MSG_INFO>;
template class CMdcEntryForm<MDC_STATUS_INFO>;

CMdcMessageForm::CMdcMessageForm(CFormModel& form, CMachineData& image)
    : CMdcEntryForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_mdcShortMsgs>>(image),
                    entryStrip(MAX_MDC_SHORT_MSGS), &MDC_SHORT_MSG_INFO::messageNumber, "Message")
{
    std::vector<FormEntry> index;
    for (uint32_t n = 1; n <= 8; ++n)
        index.push_back({QString::number(n), n});
    m_form.SetEntries(Message::IDC_INDEX, std::move(index));
}

const std::vector<FieldBinding<MDC_SHORT_MSG_INFO>>& CMdcMessageForm::Fields() const
{
    using namespace MdcIds::Message;
    using M = MDC_SHORT_MSG_INFO;
    static const std::vector<FieldBinding<M>> fields = {
        entryText<M>(IDC_TEXT),
        BindField(IDC_SYSTEM, FieldKind::ListData, &M::systemNumber),
        BindField(IDC_INDEX, FieldKind::ListData, &M::value),
        BindCheck(IDC_FLAG_A, &M::flag1),
        BindCheck(IDC_FLAG_B, &M::flag2),
    };
    return fields;
}

std::vector<int> CMdcMessageForm::RecordControls() const
{
    using namespace MdcIds::Message;
    return {IDC_TEXT, IDC_SYSTEM, IDC_INDEX, IDC_FLAG_A, IDC_FLAG_B};
}

MDC_SHORT_MSG_INFO CMdcMessageForm::NewRecord(int index) const
{
    MDC_SHORT_MSG_INFO m = CMdcEntryForm::NewRecord(index);
    m.value = 1;
    return m;
}

CallKeyRefs::KeyChanges CMdcMessageForm::UseChanged(int number)
{
    return Mdc::MessageUseChanged(m_image, number);
}

CMdcStatusForm::CMdcStatusForm(CFormModel& form, CMachineData& image)
    : CMdcEntryForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_mdcStatus>>(image),
                    entryStrip(MAX_MDC_STATUS), &MDC_STATUS_INFO::statusNumber, "Status")
{
}

const std::vector<FieldBinding<MDC_STATUS_INFO>>& CMdcStatusForm::Fields() const
{
    using namespace MdcIds::Status;
    using T = MDC_STATUS_INFO;
    static const std::vector<FieldBinding<T>> fields = {
        entryText<T>(IDC_TEXT),
        BindField(IDC_SYSTEM, FieldKind::ListData, &T::systemNumber),
        BindCheck(IDC_FLAG_A, &T::flag1),
        BindCheck(IDC_FLAG_B, &T::flag2),
    };
    return fields;
}

std::vector<int> CMdcStatusForm::RecordControls() const
{
    using namespace MdcIds::Status;
    return {IDC_TEXT, IDC_SYSTEM, IDC_FLAG_A, IDC_FLAG_B};
}

CallKeyRefs::KeyChanges CMdcStatusForm::UseChanged(int number)
{
    return Mdc::StatusUseChanged(m_image, number);
}
