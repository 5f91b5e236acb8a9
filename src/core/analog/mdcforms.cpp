/*
 * Builds the three MDC1200 strip forms (systems, messages, status entries) and the rules that keep
 * their tables consistent. Each form describes its page as a table of controls bound to record
 * fields, and small helpers convert between the stored byte and what a control shows. The
 * functions in Mdc work on plain text or on the machine tables, so the forms and the contact rules
 * share them. When a system changes its use, the records naming it are moved and the touched
 * tables are remembered until TakeMoves collects them. When a message or status entry changes its
 * use, the call keys naming it are moved instead.
 */
#include "core/analog/mdcforms.h"

#include "core/app/ufapp.h"
#include "core/model/machinetables.h"
#include "core/model/recorddefaults.h"
#include "core/pagekit/pagecontrol.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace MdcIds;

// Text put before a system's number in the system list of the message and status pages.
constexpr int kSystemPrefix = 2807;
constexpr int kNoneText = 90025;

// Numbers the entries from 0 in the order given, so an entry's data equals its position. A list
// whose stored values have gaps cannot use this and spells out its data.
std::vector<FormEntry> textEntries(std::initializer_list<int> texts)
{
    std::vector<FormEntry> out;
    uint32_t data = 0;
    for (int text : texts)
        out.push_back({theUf.LoadLangString(text), data++});
    return out;
}

// Pads with zeros up to `digits` but never cuts: 0x1F with 4 gives 001F, while 0x2123 with 3 still
// gives 2123. Callers that need a fixed width cut the result themselves.
QString hexText(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// An ID typed into its edit, normalised to `digits` hex digits in lo..hi.
QString normaliseId(const QString& text, int digits, int lo, int hi)
{
    // Zeros go in front first, so the cut from the right has enough characters even for an empty
    // text. With 4 digits, 1f becomes 001f and 12345 becomes 2345.
    const QString cut = QString(QString(digits, u'0') + text).right(digits);
    const int v = Mdc::HexValue(cut);
    // A text that is no hex number counts as 0 and so ends up at the lower bound as well.
    if (v < lo)
        return hexText(lo, digits);
    if (v > hi)
        return hexText(hi, digits);
    return cut.toUpper();
}

using S = MDC_SYSTEM_INFO;

// A 0/1 choice over two entries: any set value shows the second and stays as stored until the
// user picks again.
template <class Rec, class Get, class Set> FieldBinding<Rec> twoWay(Get get, Set set)
{
    // A stored 5 reads as 1, which selects the second entry.
    return BindWith<Rec>(
        0, FieldKind::ListIndex, [get](const Rec& r) { return int64_t(get(r) != 0 ? 1 : 0); },
        [set](Rec& r, int64_t v) { set(r, uint8_t(v)); });
}

// A value kept in units of `unit` and shown multiplied; its row gives the range and step.
FieldBinding<S> scaledUp(uint8_t* (*at)(S&), int unit)
{
    // Stored 20 with unit 25 shows 500. On the way back the division drops the remainder, so 110
    // is stored as 4 and shows as 100 afterwards. The clamp keeps the result inside the byte. The
    // const_cast is needed because the accessor takes a plain reference; the getter only reads
    // through it.
    return BindWith<S>(
        0, FieldKind::Number, [at, unit](const S& r) { return int64_t(*at(const_cast<S&>(r))) * unit; },
        [at, unit](S& r, int64_t v) { *at(r) = uint8_t(std::clamp<int64_t>(v / unit, 0, 255)); });
}

// A list-spin edit: the off text stands for 0, the others for value x unit; a text the list does
// not offer is off.
FieldBinding<S> listSpin(uint8_t* (*at)(S&), int unit, int count)
{
    // Any nonzero byte is shown as a number, even one beyond the end of the list: 200 with unit 25
    // shows 5000.
    auto shown = [at, unit](const S& r) {
        const int v = *at(const_cast<S&>(r));
        return v == 0 ? theUf.LoadLangString(Mdc::kOffText) : QString::number(v * unit);
    };
    return BindText<S>(0, shown, [at, unit, count, shown](S& r, const QString& text) {
        // Text that still matches the stored value must not be parsed. A stored 200 with unit 25
        // and 180 entries shows 5000, which lies past the list's 4500, so without this return
        // saving an untouched record would turn it off.
        if (text == shown(r))
            return;
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // Only exact multiples within the list count. With unit 25, 125 is stored as 5, while 130
        // leaves a remainder of 5 and becomes 0. The off text does not parse as a number and gives
        // 0 too.
        const bool listed = ok && v >= unit && v <= count * unit && v % unit == 0;
        *at(r) = uint8_t(listed ? v / unit : 0);
    });
}

// The caption comes from a language text or, where `text` is 0, from the literal, as with DOS and
// RTT.
FormItem group(int id, int text, const char* literal = nullptr)
{
    return {.kind = FormItemKind::Group, .id = id, .text = text, .literal = literal};
}

// `shown` is the number of entries in the table, while the number of tabs stays at kStripTabs
// whatever the table's size.
StripParams entryStrip(int shown)
{
    return {.shown = shown, .keepLastInUse = true, .tabFormat = "MDC %1", .tabs = kStripTabs};
}

// There is one tab for each system, so this strip needs no navigation buttons. The object is
// static, which keeps the returned reference valid after the call.
const StripParams& systemStrip()
{
    static const StripParams p{
        .shown = MAX_MDC_SYSTEMS, .keepLastInUse = true, .tabFormat = "MDC %1", .tabs = MAX_MDC_SYSTEMS};
    return p;
}

} // namespace

namespace Mdc {

// Failure, a negative number and a value too large for an int all give 0. That lies below the
// lowest permitted ID, so the callers that clamp turn it into their lower bound.
int HexValue(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 16);
    return ok && v >= 0 ? v : 0;
}

// For example dfff exceeds the upper bound and gives DEEE, and 0 gives 0001.
QString NormaliseOwnId(const QString& text)
{
    return normaliseId(text, 4, 0x0001, 0xDEEE);
}

// For example 1abc keeps its last three characters and gives ABC, and fff gives EEE.
QString NormaliseGroupId(const QString& text)
{
    return normaliseId(text, 3, 0x001, 0xEEE);
}

// No number is passed over here, unlike in the message and status lookups, so a system that was
// just put in use can itself be the answer.
int FirstSystemInUse(const CMachineTables& t)
{
    return firstNumberInUse(t.m_mdcSystems);
}

// The table must already show the system's new use when this runs, because the target is looked up
// among the systems in use. With systems 1 and 3 in use, freeing 1 makes 3 the target and every
// used record naming 1 then names 3.
SystemMoves ReassignSystem(CMachineTables& t, int number)
{
    SystemMoves moves;
    const int to = FirstSystemInUse(t);
    // With no system in use there is no target, so the records keep their old number. If the
    // system is its own target, they already name the right one.
    if (to == 0 || to == number)
        return moves;
    // Generic because the three tables hold different record types that share isUsed and
    // systemNumber. Free records are passed over and keep their bytes, and a flag is set only when
    // a record really changed.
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

// The entry itself is left out of the search, so keys leave it both when it is freed and when it
// is put in use. The lookup gives 0 when no other entry is in use, and that 0 is what frees the
// keys.
CallKeyRefs::KeyChanges StatusUseChanged(CMachineTables& t, int number)
{
    return CallKeyRefs::Reassign(t, CALL_MODE_MDC, number, firstNumberInUse(t.m_mdcStatus, number));
}

CallKeyRefs::KeyChanges MessageUseChanged(CMachineTables& t, int number)
{
    const int to = firstNumberInUse(t.m_mdcShortMsgs, number);
    // The base is added only to a real entry number. Moving from message 5 to message 2 turns key
    // value 133 into 130; with no other message the target must stay 0, since 128 would name a
    // message 0 instead of freeing the key.
    return CallKeyRefs::Reassign(t, CALL_MODE_MDC, kMessageKeyBase + number,
                                 to == 0 ? 0 : kMessageKeyBase + to);
}

// These three tests decide which cells of a contact apply to its call type. kCallAll matches none
// of them, so such a contact uses neither an ID nor a code.
bool UsesId(int callType)
{
    return callType == kCallId;
}

bool UsesCodeA(int callType)
{
    return callType == kCallCodes;
}

// Code B applies to two types: together with code A for kCallCodes, and alone for kCallCodeB.
bool UsesCodeB(int callType)
{
    return callType == kCallCodes || callType == kCallCodeB;
}

void SetCallType(MDC_CONTACT_INFO& c, int callType)
{
    // Choosing the same type again must stop here, or the resets below would wipe the contact's ID
    // and codes. A type outside 0 to 3 is ignored as well.
    if (c.callType == callType || callType < kCallId || callType > kCallAll)
        return;
    c.callType = uint8_t(callType);
    // All three fields are reset whichever type was chosen, so nothing entered under the old type
    // carries over. The ID is hexadecimal and reads 1111 in the grid's notation, 4369 in decimal.
    c.id = 0x1111;
    c.value1 = 0;
    c.value2 = 0;
}

// Keeps the last four characters and then clamps the value, so 12345 gives 0x2345, ffff gives
// 0xDFFF and an empty text gives 1. The upper bound is higher than that of a system's own ID,
// which ends at DEEE.
uint16_t ClampContactId(const QString& text)
{
    return uint16_t(std::clamp(HexValue(text.right(4)), 0x0001, 0xDFFF));
}

uint16_t NextDefaultId(const std::vector<std::optional<uint16_t>>& rowIds, int r)
{
    // Rows without an ID never count as holding one.
    auto held = [&rowIds](int v) {
        return std::any_of(rowIds.begin(), rowIds.end(), [v](const auto& id) { return id && *id == v; });
    };
    // `r` counts from 1 and the vector from 0, so the row above is at r - 2, and row 1 has none.
    // For r = 3 and IDs 0x10, 0x11 the row above holds 0x11 and the result is 0x12. The check
    // against 0xDFFF keeps the increment within the ID range.
    if (r >= 2 && r - 2 < int(rowIds.size()) && rowIds[size_t(r - 2)] && *rowIds[size_t(r - 2)] < 0xDFFF) {
        const int v = *rowIds[size_t(r - 2)] + 1;
        if (!held(v))
            return uint16_t(v);
    }
    // If the successor is held, the search starts again from 1: for r = 2 and IDs 5, 6 the
    // successor of 5 is taken, so the result is 1.
    const int count = int(rowIds.size());
    for (int i = 1; i <= count; ++i)
        if (!held(i))
            return uint16_t(i);
    // Reached only when the rows hold exactly the IDs 1 to count, one each. None is left over to
    // hold count + 1, so with three rows holding 1, 2 and 3 the result is 4.
    return uint16_t(std::min(count + 1, 0xDFFF));
}

int FindFreeCallNumber(const std::vector<int>& numbersInUse, const std::vector<QString>& otherNames)
{
    std::vector<qlonglong> taken;
    for (const QString& name : otherNames) {
        // The prefix with its space is five characters long, so a name needs at least one more to
        // carry a number.
        if (name.size() <= 5 || !name.startsWith(QLatin1String("Call ")))
            continue;
        const QString digits = name.mid(5);
        // Only plain ASCII digits count. "Call 7b" and "Call -3" reserve nothing, while "Call 007"
        // reserves 7.
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        bool ok = false;
        // A digit string too long even for 64 bits fails to convert and is skipped, as it cannot
        // equal a record number.
        const qlonglong n = digits.toLongLong(&ok);
        if (ok)
            taken.push_back(n);
    }
    std::vector<int> numbers = numbersInUse;
    // The input order is not relied on; sorting makes the first free number the smallest. With
    // records 4, 1, 2 in use and a contact named "Call 1", the result is 2.
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers)
        if (std::find(taken.begin(), taken.end(), n) == taken.end())
            return n;
    // Reached when no numbers were given or the names take all of them. In the second case the
    // smallest number is used again, so the name may repeat.
    return numbers.empty() ? 1 : numbers.front();
}

// `slot` is the index into the contact table and must be within it. `callNumber` is used only for
// the name and need not match the slot.
void InitContact(CMachineTables& t, int slot, uint16_t id, int callNumber)
{
    MDC_CONTACT_INFO& c = t.m_mdcContacts[slot];
    // The lowest system in use; system 1 when none is, as in a new image.
    c = DefaultMdcContact(slot, std::max(FirstSystemInUse(t), 1), id);
    // The name is stored last, because the assignment above replaces the whole record and would
    // overwrite it.
    StoreRecordName(c.name, 17, QStringLiteral("Call %1").arg(callNumber));
}

} // namespace Mdc

// ---- systems ----

CMdcSystemForm::CMdcSystemForm(CFormModel& form, CMachineData& image)
    : CFiveToneStripForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_mdcSystems>>(image),
                         systemStrip(), kSystemStrip)
{
    using namespace MdcIds::System;
    // The fixed lists are filled once here, as their entries do not depend on the image.
    m_form.SetEntries(IDC_PTT_ID, textEntries({kNoneText, 2216, 2217, 2218}));
    // The stored values are 0, 2 and 3, so position and value differ. Table() therefore binds this
    // list by its data and not by its index.
    m_form.SetEntries(IDC_CHOICE10, {{theUf.LoadLangString(kNoneText), 0},
                                     {theUf.LoadLangString(2210), 2},
                                     {theUf.LoadLangString(2211), 3}});
    m_form.SetEntries(IDC_CHOICE11, textEntries({2212, 2213, 2214, 2215}));
    m_form.SetEntries(IDC_CHOICE20, textEntries({2212, 2229}));
    m_form.SetEntries(IDC_CHOICE27, textEntries({2237, 2238, 2239, 2240}));
    m_form.SetEntries(IDC_TONE_FREQ,
                      {{QStringLiteral("1200Hz & 1800Hz"), 0}, {QStringLiteral("1200Hz | 1800Hz"), 1}});
}

// The list holds 181 texts: off and the 180 multiples of 25 up to 4500. The binding takes its
// limit from this size, so changing the range here also changes which values are accepted.
QStringList CMdcSystemForm::RttTimeTexts()
{
    return OffThenNumbers(Mdc::kOffText, 25, 4500, 25);
}

// The last number is the largest a byte can hold, as these values are stored unscaled.
QStringList CMdcSystemForm::RttValueTexts()
{
    return OffThenNumbers(Mdc::kOffText, 1, 255);
}

// The local helpers below pair each control with its label, spin and binding; the list returned at
// the end puts them in page order. The helpers live only during this call, so whatever a binding
// needs later is copied into it.
std::vector<StripControl<MDC_SYSTEM_INFO>> CMdcSystemForm::Table() const
{
    using namespace MdcIds::System;
    using F = CMdcSystemForm;
    using Row = StripControl<S>;
    // The own and group IDs: hex digits kept in their range, in upper case.
    const auto id = [](int id, int text, int label, FieldBinding<S> binding, const char* allowed,
                       const char* min, const char* max) {
        // The length limit follows from the upper bound: DEEE allows four characters and EEE
        // three. The action runs OnIdEdited, so the edit shows the same normalised text that the
        // binding stores.
        return Acting<F>(Row(TextEdit<S>(id, text, std::move(binding),
                                         {.label = label,
                                          .maxLength = int(std::strlen(max)),
                                          .allowed = allowed,
                                          .hexMin = min,
                                          .hexMax = max,
                                          .upper = true})),
                         [id](F& f) { f.OnIdEdited(id); });
    };
    const auto flag = [](int id, int text, uint8_t* (*at)(S&)) {
        return Check<S>(id, text,
                        BindWith<S>(
                            0, FieldKind::Check, [at](const S& r) { return int64_t(*at(const_cast<S&>(r))); },
                            [at](S& r, int64_t v) { *at(r) = uint8_t(v); }));
    };
    using At = uint8_t* (*)(S&);
    // A pointer to member cannot name a single array element, so each element gets a small
    // accessor. The lambdas capture nothing and can therefore be held as plain function pointers.
    const At f1[6] = {[](S& r) { return &r.flags1[0]; }, [](S& r) { return &r.flags1[1]; },
                      [](S& r) { return &r.flags1[2]; }, [](S& r) { return &r.flags1[3]; },
                      [](S& r) { return &r.flags1[4]; }, [](S& r) { return &r.flags1[5]; }};
    // Flags 0-2 of the second block, then flags 0-4 of the third.
    const At f23[8] = {[](S& r) { return &r.flags2[0]; }, [](S& r) { return &r.flags2[1]; },
                       [](S& r) { return &r.flags2[2]; }, [](S& r) { return &r.flags3[0]; },
                       [](S& r) { return &r.flags3[1]; }, [](S& r) { return &r.flags3[2]; },
                       [](S& r) { return &r.flags3[3]; }, [](S& r) { return &r.flags3[4]; }};
    // One index k picks the accessor here as well as the edit, label and spin from the ID arrays,
    // so all of these must keep the same order.
    const At v1[6] = {[](S& r) { return &r.values1[0]; }, [](S& r) { return &r.values1[1]; },
                      [](S& r) { return &r.values1[2]; }, [](S& r) { return &r.values1[3]; },
                      [](S& r) { return &r.values1[4]; }, [](S& r) { return &r.values1[5]; }};
    const At v2[6] = {[](S& r) { return &r.values2[0]; }, [](S& r) { return &r.values2[1]; },
                      [](S& r) { return &r.values2[2]; }, [](S& r) { return &r.values2[3]; },
                      [](S& r) { return &r.values2[4]; }, [](S& r) { return &r.values2[5]; }};
    // Capturing v1 by reference works because this helper runs only inside Table(); the binding
    // itself receives the function pointer by value.
    const auto value1 = [&v1](int k, int text, int maxLength, int unit, double lo, double hi, double step) {
        return Number<S>(kValues1[k], text, scaledUp(v1[k], unit),
                         {.label = kValues1Labels[k], .spin = kValues1Spins[k], .maxLength = maxLength}, lo,
                         hi, step);
    };
    const auto value2 = [&v2](int k, int text, int unit, double lo, double hi, double step) {
        return Number<S>(kValues2[k], text, scaledUp(v2[k], unit),
                         {.label = kValues2Labels[k], .spin = kValues2Spins[k], .maxLength = 4}, lo, hi,
                         step);
    };
    // The list spins' first entry is a word: no limit that would cut it.
    const auto words = [&v2](int k, int text, int unit, const QStringList& texts) {
        // The off text is not a number, so the highest stored value is one less than the number of
        // texts: 181 texts give 180.
        return TextEdit<S>(
            kValues2[k], text, listSpin(v2[k], unit, int(texts.size()) - 1),
            {.label = kValues2Labels[k], .spin = kValues2Spins[k], .mode = 1, .spinTexts = texts});
    };
    // Seconds with one decimal, stored in tenths (truncated).
    const auto tenths = BindWith<S>(
        0, FieldKind::Number, [](const S& r) { return int64_t(r.values1[5]); },
        [](S& r, int64_t v) { r.values1[5] = uint8_t(std::clamp<int64_t>(v, 0, 170)); });
    // Three digits are shown; a stored value above them keeps its top digit until edited.
    const auto ownId = BindText<S>(
        0, [](const S& r) { return hexText(r.ownId, 4); },
        [](S& r, const QString& text) {
            // Both sides are compared as four upper-case digits, so typing 1f over a stored 001F
            // counts as no change.
            const QString id = Mdc::NormaliseOwnId(text);
            if (id != hexText(r.ownId, 4))
                r.ownId = uint16_t(Mdc::HexValue(id));
        });
    const auto groupId = BindText<S>(
        0, [](const S& r) { return hexText(r.groupId, 4).right(3); },
        [](S& r, const QString& text) {
            // Only the three visible digits are compared. A stored 0x2123 shows 123 and stays
            // 0x2123 while that text is kept; typing 124 stores 0x0124, without the top digit.
            const QString id = Mdc::NormaliseGroupId(text);
            if (id != hexText(r.groupId, 4).right(3))
                r.groupId = uint16_t(Mdc::HexValue(id));
        });
    // The fields the template kept below its form join the groups they belong with.
    return {
        group(34057, 2282),
        id(IDC_OWN_ID, 2201, IDC_OWN_ID_LABEL, ownId, "0123456789ABCDEabcde", "0001", "DEEE"),
        id(IDC_GROUP_ID, 2202, IDC_GROUP_ID_LABEL, groupId, "0123456789ABCDEFabcdef", "001", "EEE"),
        List<S>(IDC_PTT_ID, 2203, &S::select1, {.label = IDC_PTT_ID_LABEL}, {}),
        flag(kFlags1[0], 2204, f1[0]),
        flag(kFlags1[1], 2205, f1[1]),
        flag(kFlags1[2], 2206, f1[2]),
        flag(kFlags1[3], 2207, f1[3]),
        flag(kFlags1[4], 2208, f1[4]),
        flag(kFlags1[5], 2209, f1[5]),
        group(IDC_FLAGS_GROUP, 2222),
        flag(kFlags23[3], 2223, f23[3]),
        flag(kFlags23[4], 2224, f23[4]),
        flag(kFlags23[5], 2225, f23[5]),
        flag(kFlags23[6], 2226, f23[6]),
        group(1018, 2280),
        DataList<S>(IDC_CHOICE10, 2210, &S::select2, {.label = IDC_CHOICE10_LABEL}),
        List<S>(IDC_CHOICE11, 2281, &S::select3, {.label = IDC_CHOICE11_LABEL}, {}),
        List<S>(IDC_CHOICE20, 2228,
                twoWay<S>([](const S& r) { return r.flags3[5]; }, [](S& r, uint8_t v) { r.flags3[5] = v; }),
                {.label = IDC_CHOICE20_LABEL}),
        flag(kFlags23[0], 2219, f23[0]),
        flag(kFlags23[1], 2220, f23[1]),
        flag(kFlags23[2], 2221, f23[2]),
        flag(kFlags23[7], 2227, f23[7]),
        group(1036, 2284),
        List<S>(IDC_CHOICE27, 2236, &S::select4, {.label = IDC_CHOICE27_LABEL}, {}),
        List<S>(IDC_TONE_FREQ, 2242,
                twoWay<S>([](const S& r) { return r.flags4[1]; }, [](S& r, uint8_t v) { r.flags4[1] = v; }),
                {.label = IDC_TONE_FREQ_LABEL}),
        value2(0, 2244, 10, 10, 120, 10),
        value2(1, 2245, 10, 10, 120, 10),
        flag(kFlag28, 2241, [](S& r) { return &r.flags4[0]; }),
        flag(kFlag30, 2243, [](S& r) { return &r.flags4[2]; }),
        group(1037, 2283),
        value1(0, 2230, 4, 25, 0, 4500, 25),
        value1(1, 2231, 2, 1, 0, 96, 1),
        value1(2, 2232, 4, 25, 0, 4500, 25),
        value1(3, 2233, 4, 25, 0, 4500, 25),
        value1(4, 2234, 4, 25, 0, 4500, 25),
        Number<S>(kValues1[5], 2235, tenths,
                  {.label = kValues1Labels[5], .spin = kValues1Spins[5], .maxLength = 4}, 0, 17, 0.1, 10),
        group(1034, 0, "DOS"),
        value2(2, 2246, 25, 0, 4500, 25),
        value2(3, 2247, 25, 0, 500, 25),
        group(1035, 0, "RTT"),
        words(4, 2248, 25, RttTimeTexts()),
        words(5, 2249, 1, RttValueTexts()),
    };
}

MDC_SYSTEM_INFO CMdcSystemForm::Defaults(int index)
{
    S s;
    // Gives every byte a defined value first, so anything not set below holds the free filling and
    // not whatever was in memory.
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
    // These are stored units, not shown values: 20 x 25 shows as 500, the 5 is unscaled and the
    // last one is in tenths of a second.
    const uint8_t values1[6] = {20, 5, 20, 20, 20, 0};
    std::copy(std::begin(values1), std::end(values1), s.values1);
    s.select4 = 0;
    std::fill(std::begin(s.flags4), std::end(s.flags4), uint8_t(0));
    // Shown as 10 and 10 (unit 10), 200 and 500 (unit 25), off, and 10 (unit 1).
    const uint8_t values2[6] = {1, 1, 8, 20, 0, 10};
    std::copy(std::begin(values2), std::end(values2), s.values2);
    // Records count from 0 and system numbers from 1. An inUse of 0 marks the record as in use.
    s.systemNumber = uint8_t(index + 1);
    s.inUse = 0;
    return s;
}

// No control in Table() is bound to these two fields, so they are set from the record's place in
// the table.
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
    // The edit is written only when its text really changes, for example from 1f to 001F.
    if (normal != text)
        m_form.SetText(id, normal);
}

// Reading clears the flags, so a second call reports nothing. The caller has to act on the result
// it gets.
Mdc::SystemMoves CMdcSystemForm::TakeMoves()
{
    const Mdc::SystemMoves moves = m_moves;
    m_moves = {};
    return moves;
}

void CMdcSystemForm::OnRecordFreed(int number)
{
    // The flags are added to those already held, so several systems changed in a row are reported
    // together by the next TakeMoves.
    const Mdc::SystemMoves moves = Mdc::ReassignSystem(m_image, number);
    m_moves.contacts |= moves.contacts;
    m_moves.messages |= moves.messages;
    m_moves.status |= moves.status;
}

// Taking a system needs the same upkeep. Records may still name it from a time when no system was
// in use: taking 4 while 2 is in use moves them to 2, and if 4 is now the lowest they stay.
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

// Serves both entry types; the member pointer selects the field that holds the entry's own number.
// Index 2 of the message table gives the name "Message 3" and number 3.
template <class Rec> Rec CMdcEntryForm<Rec>::NewRecord(int index) const
{
    Rec r;
    fillFree(r);
    StoreRecordName(r.name, 17, QString::fromLatin1(m_name) + u' ' + QString::number(index + 1));
    // System 1 stands in when none is in use, because 0 is no valid system number.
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

template <class Rec> std::vector<int> CMdcEntryForm<Rec>::RecordControls() const
{
    // The labels stay enabled.
    std::vector<int> ids;
    // Only controls bound to a field are collected, so groups do not appear in the result.
    for (const FieldBinding<Rec>& b : this->Fields())
        ids.push_back(b.id);
    return ids;
}

// Each entry's data is the system's number and not its position. With systems 2 and 5 in use the
// list has two entries with data 2 and 5, and a record of system 5 selects the second.
template <class Rec> void CMdcEntryForm<Rec>::FillLists()
{
    // The systems in use; a stored system not among them shows none and stays as stored.
    std::vector<FormEntry> systems;
    const QString prefix = theUf.LoadLangString(kSystemPrefix);
    for (int i = 0; i < MAX_MDC_SYSTEMS; ++i)
        if (this->m_image.m_mdcSystems[i].isUsed())
            systems.push_back({prefix + u' ' + QString::number(i + 1), uint32_t(i + 1)});
    // The message and status pages use the same ID, 1012, for this list, so one name serves both.
    // If either ID changed, that page's list would no longer be filled.
    this->m_form.SetEntries(Message::IDC_SYSTEM, std::move(systems));
}

// The template's members are defined in this source, so they are instantiated here for other
// sources to link against. A further record type needs its own line.
template class CMdcEntryForm<MDC_SHORT_MSG_INFO>;
template class CMdcEntryForm<MDC_STATUS_INFO>;

CMdcMessageForm::CMdcMessageForm(CFormModel& form, CMachineData& image)
    : CMdcEntryForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_mdcShortMsgs>>(image),
                    entryStrip(MAX_MDC_SHORT_MSGS), &MDC_SHORT_MSG_INFO::messageNumber, "Message")
{
    std::vector<FormEntry> index;
    // The data runs from 1 to 8 and is stored as it is; there is no entry for 0.
    for (uint32_t n = 1; n <= 8; ++n)
        index.push_back({QString::number(n), n});
    m_form.SetEntries(Message::IDC_INDEX, std::move(index));
}

std::vector<StripControl<MDC_SHORT_MSG_INFO>> CMdcMessageForm::Table() const
{
    using namespace MdcIds::Message;
    using M = MDC_SHORT_MSG_INFO;
    return {
        group(IDC_GROUP, 2278),
        TextEdit<M>(IDC_TEXT, 2286, RecordNameField<M>(), {.label = IDC_TEXT_LABEL, .maxLength = 16}),
        DataList<M>(IDC_SYSTEM, 2262, &M::systemNumber, {.label = IDC_SYSTEM_LABEL}),
        DataList<M>(IDC_INDEX, 2287, &M::value, {.label = IDC_INDEX_LABEL}),
        Check<M>(IDC_FLAG_A, 2263, &M::flag1),
        Check<M>(IDC_FLAG_B, 2264, &M::flag2),
    };
}

MDC_SHORT_MSG_INFO CMdcMessageForm::NewRecord(int index) const
{
    MDC_SHORT_MSG_INFO m = CMdcEntryForm::NewRecord(index);
    // The base leaves this field with its free filling, so it gets the list's first value here.
    m.value = 1;
    return m;
}

// Messages occupy key values 129 to 192 and status entries 1 to 64, so moving keys of one kind
// cannot touch the other.
CallKeyRefs::KeyChanges CMdcMessageForm::UseChanged(int number)
{
    return Mdc::MessageUseChanged(m_image, number);
}

CMdcStatusForm::CMdcStatusForm(CFormModel& form, CMachineData& image)
    : CMdcEntryForm(form, image, std::make_unique<CArraySource<&CMachineTables::m_mdcStatus>>(image),
                    entryStrip(MAX_MDC_STATUS), &MDC_STATUS_INFO::statusNumber, "Status")
{
}

// There is no choice from 1 to 8 on this page, so the base's new record needs no addition.
std::vector<StripControl<MDC_STATUS_INFO>> CMdcStatusForm::Table() const
{
    using namespace MdcIds::Status;
    using T = MDC_STATUS_INFO;
    return {
        group(IDC_GROUP, 2279),
        TextEdit<T>(IDC_TEXT, 2279, RecordNameField<T>(), {.label = IDC_TEXT_LABEL, .maxLength = 16}),
        DataList<T>(IDC_SYSTEM, 2262, &T::systemNumber, {.label = IDC_SYSTEM_LABEL}),
        Check<T>(IDC_FLAG_A, 2263, &T::flag1),
        Check<T>(IDC_FLAG_B, 2264, &T::flag2),
    };
}

CallKeyRefs::KeyChanges CMdcStatusForm::UseChanged(int number)
{
    return Mdc::StatusUseChanged(m_image, number);
}
