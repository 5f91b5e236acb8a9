/*
 * Describes the accessories page as rows bound to one ACCESSORY_INFO record and fills the lists
 * those rows show. AccessoryTable repeats the same rows for each pin, told apart by the pin index
 * its bindings capture, while AccessorySetUp cuts each function list out of one shared code table.
 * The repeat count is edited as text, so two converters carry it between the stored byte and the
 * edit.
 */
#include "core/general/accessoriesform.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/moduleswitches.h"

#include <algorithm>

using namespace AccessoryIds;

namespace {
using A = ACCESSORY_INFO;

// AccessorySetUp walks this table and keeps the codes a pin offers, so a code offered by
// PinFunctionsOffered but absent here would be dropped without notice.
constexpr PinFunctionCode kCodes[] = {{0, 5612},  {1, 5613},   {2, 5622},   {8, 5630},   {9, 5631},
                                      {10, 5632}, {129, 5616}, {144, 5619}, {145, 5620}, {147, 5621},
                                      {24, 5651}, {25, 5652},  {26, 5653},  {27, 5654},  {28, 5655}};
constexpr int kEndlessText = 2250;
constexpr int kLongestRepeat = 32;

// Binds one field of one pin's entry. F is deduced from the member pointer, so the cast on writing
// narrows to the field's own type. Pin and field are captured by value because the binding
// outlives the loop that makes it.
template <class F> FieldBinding<A> pinField(int id, FieldKind kind, int pin, F ACCESSORY_ENTRY::*field)
{
    return BindWith<A>(
        id, kind, [pin, field](const A& a) { return int64_t(a.Entries[pin].*field); },
        [pin, field](A& a, int64_t v) { a.Entries[pin].*field = static_cast<F>(v); });
}

void fillFromLangList(CFormModel& form, int id, int text)
{
    // Empty parts between bars are kept, so the later items hold their places.
    const QStringList items = theUf.LoadLangString(text).split(QLatin1Char('|'));
    form.SetEntryTexts(id, std::vector<QString>(items.begin(), items.end()));
}
} // namespace

std::span<const PinFunctionCode> PinFunctionCodes()
{
    return kCodes;
}

std::vector<uint8_t> PinFunctionsOffered(int pin, bool telemetry)
{
    if (pin == 0)
        return {0, 8, 9, 10, 129};
    if (pin == ACCESSORY_ENTRIES - 1)
        return {0, 1, 2, 8, 9, 10};
    // The first and last pin have returned by now, so the marker cannot widen their lists. A pin
    // between them gets five codes, or ten with telemetry.
    std::vector<uint8_t> codes = {0, 8, 9, 10, 129};
    if (telemetry)
        codes.insert(codes.end(), {24, 25, 26, 27, 28});
    return codes;
}

bool TelemetryMarkerPresent()
{
    return olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/Telemtry.txt"));
}

QString RepeatCountText(uint8_t count)
{
    return count == 0 ? theUf.LoadLangString(kEndlessText) : QString::number(count);
}

uint8_t RepeatCountValue(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the scan to ASCII.
    while (digits < t.size() && t.at(digits).isDigit() && t.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0)
        return 0;
    // Four digits are enough to exceed the limit and cannot overflow: "99999" is read as 9999 and
    // stored as 32. Converting the whole of a very long number would fail and give 0, which means
    // endless.
    const int n = t.left(std::min<qsizetype>(digits, 4)).toInt();
    return n == 0 ? 0 : uint8_t(std::clamp(n, 1, kLongestRepeat));
}

QStringList RepeatCountTexts()
{
    // The endless text comes first, so a text's place in the list equals its count.
    QStringList texts = {RepeatCountText(0)};
    for (int n = 1; n <= kLongestRepeat; ++n)
        texts.push_back(QString::number(n));
    return texts;
}

std::vector<PageControl<A>> AccessoryTable()
{
    std::vector<PageControl<A>> rows = {
        Number(Value, 5600, &A::AccValue, {.label = 1772, .spin = ValueSpin, .maxLength = 3}, 0, 700),
    };
    for (int pin = 0; pin < ACCESSORY_ENTRIES; ++pin) {
        if (pin == 4)
            rows.push_back(Column<A>());
        rows.push_back(Group<A>(PinGroup[pin], 5604 + pin));
        rows.push_back(DataList(Function[pin], 5601,
                                pinField(Function[pin], FieldKind::ListData, pin, &ACCESSORY_ENTRY::Value),
                                {.label = FunctionLabel[pin]}));
        rows.push_back(DataList(Option[pin], 5602,
                                pinField(Option[pin], FieldKind::ListData, pin, &ACCESSORY_ENTRY::FlagB),
                                {.label = OptionLabel[pin]}));
        rows.push_back(
            Check(Flag[pin], 5603, pinField(Flag[pin], FieldKind::Check, pin, &ACCESSORY_ENTRY::FlagA)));
    }
    rows.push_back(Group<A>(2022, 0));
    rows.push_back(DataList(ChoiceA, 5615, &A::OptP, {.label = 1798}));
    rows.push_back(TextEdit(
        RepeatCount, 5611,
        BindText<A>(
            RepeatCount, [](const A& a) { return RepeatCountText(a.OptQ); },
            [](A& a, const QString& text) {
                // Text that still shows the stored count writes nothing. A stored 40 is shown as
                // "40" and stays 40, where parsing it would cut it to 32.
                if (text != RepeatCountText(a.OptQ))
                    a.OptQ = RepeatCountValue(text);
            }),
        {.label = 1799, .spin = RepeatSpin, .maxLength = 2, .mode = 1, .spinTexts = RepeatCountTexts()}));
    rows.push_back(Number(Level, 5617, &A::OptR, {.label = 1800, .spin = 1791, .maxLength = 2}, 0, 15));
    rows.push_back(DataList(ChoiceB, 5625, &A::OptT, {.label = 1802}));
    rows.push_back(Number(Hours, 5627, &A::Hours, {.label = 1803, .spin = 1794, .maxLength = 2}, 0, 60));
    rows.push_back(Number(Minutes, 5628, &A::Minutes, {.label = 1804, .spin = 1796, .maxLength = 2}, 0, 60));
    rows.push_back(Number(Seconds, 5624, &A::Seconds, {.label = 1807, .spin = 1808, .maxLength = 2}, 0, 60));
    rows.push_back(CloseButton<A>(1066));
    rows.push_back(CloseButton<A>(1088, 90001));
    rows.push_back(HelpButton<A>());
    return rows;
}

void AccessorySetUp(CFormModel& form, bool telemetry)
{
    for (int pin = 0; pin < ACCESSORY_ENTRIES; ++pin) {
        const std::vector<uint8_t> offered = PinFunctionsOffered(pin, telemetry);
        std::vector<FormEntry> entries;
        // The code goes in as the entry's data, so the same function has the same value in lists
        // of different lengths.
        for (const PinFunctionCode& c : kCodes)
            if (std::find(offered.begin(), offered.end(), c.code) != offered.end())
                entries.push_back({theUf.LoadLangString(c.text), c.code});
        form.SetEntries(Function[pin], std::move(entries));
        fillFromLangList(form, Option[pin], 5618);
    }
    fillFromLangList(form, ChoiceB, 5626);
    fillFromLangList(form, ChoiceA, 5614);
}
