/*
 * Checks dialled numbers, sorts them into group and individual, and finds free numbers and names
 * for new contacts, all by the plan's dial mode. CheckEntryForm looks at the form of an entry,
 * while Classify looks at the digit ranges. The numbering functions begin at StartNumber or at the
 * last group row and step on until no row shows the same text. CheckBatch tests a whole run of
 * numbers before it returns any. Nothing is kept between calls: plan and rows come in as
 * arguments, so results hold only for the rows passed.
 */
#include "core/pdt/pdtnumbers.h"

#include <algorithm>
#include <functional>

namespace PdtNumbers {

namespace {

// No numbering walks further than this: a table of 1024 contacts leaves a free number long before.
constexpr int kMaxSteps = 4096;

bool groupFleetMode0(int f)
{
    return f == 90 || f == 97 || f == 98 || f == 99;
}

bool groupMiddleOther(int m)
{
    return m == 90 || m == 95 || m == 97 || m == 98 || m == 99;
}

// Fleet and ident of dial mode 0 (8 and 5 digits alike).
Class classifyFleetIdent(int f, int i)
{
    // Groups are tested first. Individual idents run 200..549 for fleets 20..89, and 550..899 is
    // open to fleets 20..41 alone: fleet 41 with ident 600 is individual, fleet 42 with 600 is
    // invalid.
    if (groupFleetMode0(f) || (InRange(f, 20, 89) && InRange(i, 900, 999)))
        return Class::Group;
    if ((InRange(f, 20, 89) && InRange(i, 200, 549)) || (InRange(f, 20, 41) && InRange(i, 550, 899)))
        return Class::Individual;
    return Class::Invalid;
}

bool anyRow(const std::vector<Row>& rows, int skip, const std::function<bool(const Row&)>& test)
{
    // A skip of -1 matches no index, so all rows are tested. Any other value leaves out that row,
    // so a contact does not clash with itself.
    for (size_t i = 0; i < rows.size(); ++i)
        if (int(i) != skip && test(rows[i]))
            return true;
    return false;
}

} // namespace

// Accepts the characters 0 to 9 alone and refuses an empty text, so callers can convert the result
// without handling signs or spaces.
bool AllDigits(const QString& t)
{
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int DigitsAt(const QString& t, int from, int len)
{
    // Positions count from 1: in 32820200, from 4 with length 2 gives 20. A part that lies beyond
    // the end converts to 0.
    return t.mid(from - 1, len).toInt();
}

// Modes 3 and 4 pad with zeros, so 42 becomes 0000042 in mode 3. The searches below compare
// numbers as texts, so both sides must come through this function to match.
QString Format(const Plan& plan, uint32_t number)
{
    if (plan.dialMode == 3)
        return QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0'));
    if (plan.dialMode == 4)
        return QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
    return QString::number(number);
}

QString NumberText(const Plan& plan, const Row& row)
{
    return row.DialsPhone() ? row.phone : Format(plan, row.number);
}

int EntryLength(const Plan& plan, bool dialsPhone)
{
    // The phone flag changes the length only in the default branch; modes 2, 3 and 4 have one
    // fixed length.
    switch (plan.dialMode) {
    case 2:
        return plan.threeDigit ? 10 : 9;
    case 3:
        return 7;
    case 4:
        return 8;
    default:
        return dialsPhone ? 31 : 8;
    }
}

int StartLength(const Plan& plan)
{
    return EntryLength(plan, false);
}

// Returns 0 for an acceptable form, otherwise the id of a message. In modes 3 and 4 it also
// rewrites the text with leading zeros, so the caller has to use the text after the call.
int CheckEntryForm(const Plan& plan, QString& text, bool dialsPhone)
{
    const int n = int(text.size());
    switch (plan.dialMode) {
    case 2:
        return AllDigits(text) && n == (plan.threeDigit ? 10 : 9) ? 0 : kTextEntryForm;
    case 3:
    case 4: {
        const uint32_t max = plan.dialMode == 3 ? 9999999u : 16777215u;
        // Letters, an empty text and more than 10 digits all become 0 and are refused by the same
        // test as a typed zero.
        const qulonglong v = AllDigits(text) && n <= 10 ? text.toULongLong() : 0;
        if (v < 1 || v > max)
            return kTextEntryForm;
        text = Format(plan, uint32_t(v));
        return 0;
    }
    default:
        if (dialsPhone)
            return 0;
        if (!AllDigits(text))
            return kTextEntryForm;
        if (plan.dialMode == 0)
            return n == 3 || n == 5 || n == 6 || n == 8 ? 0 : kTextEntryForm;
        return n <= 5 || n == 8 ? 0 : kTextEntryForm;
    }
}

Class Classify(const Plan& plan, const QString& t)
{
    if (!AllDigits(t))
        return Class::Invalid;
    const int n = int(t.size());
    switch (plan.dialMode) {
    case 0: {
        if (n == 8)
            return InRange(DigitsAt(t, 1, 3), 328, 806)
                       ? classifyFleetIdent(DigitsAt(t, 4, 2), DigitsAt(t, 6, 3))
                       : Class::Invalid;
        if (n == 5)
            return classifyFleetIdent(DigitsAt(t, 1, 2), DigitsAt(t, 3, 3));
        if (n == 3) {
            const int i = t.toInt();
            if (InRange(i, 900, 999))
                return Class::Group;
            if (InRange(i, 200, 549) || InRange(i, 100, 129))
                return Class::Individual;
            // Idents 550..899 exist only in fleets 20..41, and a 3-digit number names no fleet.
            // The fleet is therefore taken from digits 4 and 5 of the plan's own number, provided
            // that has 8 digits.
            const QString own = QString::number(plan.own);
            if (InRange(i, 550, 899) && own.size() == 8 && InRange(DigitsAt(own, 4, 2), 20, 41))
                return Class::Individual;
            return Class::Invalid;
        }
        if (n == 6)
            return InRange(DigitsAt(t, 1, 3), 328, 806) && InRange(DigitsAt(t, 4, 3), 100, 129)
                       ? Class::Individual
                       : Class::Invalid;
        return Class::Invalid;
    }
    case 2: {
        if (plan.threeDigit) {
            if (n != 10)
                return Class::Invalid;
            // The last digits alone decide here; prefix and block are left to CheckBatch.
            const int i = DigitsAt(t, 8, 3);
            return InRange(i, 900, 999)   ? Class::Group
                   : InRange(i, 200, 899) ? Class::Individual
                                          : Class::Invalid;
        }
        if (n != 9)
            return Class::Invalid;
        const int i = DigitsAt(t, 8, 2);
        return InRange(i, 90, 99) ? Class::Group : InRange(i, 20, 89) ? Class::Individual : Class::Invalid;
    }
    case 3:
    case 4:
        // These modes do not tell groups from individuals by digits, so any digit text is
        // individual.
        return Class::Individual;
    default:
        if (n == 8) {
            if (!InRange(DigitsAt(t, 1, 3), 328, 806))
                return Class::Invalid;
            // The group test has to come before the limit on the last five digits, because a
            // middle of 90 or more would exceed 32767 and be called invalid.
            if (groupMiddleOther(DigitsAt(t, 4, 2)))
                return Class::Group;
            return DigitsAt(t, 4, 5) <= 32767 ? Class::Individual : Class::Invalid;
        }
        if (n == 5) {
            if (groupMiddleOther(DigitsAt(t, 1, 2)))
                return Class::Group;
            return t.toInt() <= 32767 ? Class::Individual : Class::Invalid;
        }
        return n <= 4 ? Class::Individual : Class::Invalid;
    }
}

// The values are built from prefix, middle and ident: 2002001200 is 200, 2001, 200, and 32820200
// is 328, 20, 200.
uint32_t StartNumber(const Plan& plan, uint8_t callType)
{
    const bool group = callType == kGroup;
    switch (plan.dialMode) {
    case 2:
        if (plan.threeDigit)
            return group ? 2005501900u : 2002001200u;
        return group ? 200235190u : 200200120u;
    case 3:
    case 4:
        return 1;
    default:
        return group ? 80020900u : 32820200u;
    }
}

// Works like an odometer with three wheels, where ident turns fastest and a full wheel moves the
// next one on. With the three-digit counters of mode 2, 2002001999 goes to 2002002900, and
// 3276050999 wraps on all three wheels to 2002001900.
uint64_t NextOnCounters(uint64_t number, const GroupCounters& c)
{
    uint64_t ident = number % c.identSpan;
    uint64_t middle = number / c.identSpan % c.middleSpan;
    uint64_t prefix = number / c.identSpan / c.middleSpan;
    if (ident < c.identSpan - 1) {
        // An ident below the floor is raised to it before the step, so 850 with a floor of 900
        // gives 901.
        ident = std::max(ident, c.identFloor) + 1;
    } else {
        ident = c.identFloor;
        if (++middle > c.middleLast) {
            middle = c.middleFirst;
            if (++prefix > c.prefixLast)
                prefix = c.prefixFirst;
        }
    }
    return (prefix * c.middleSpan + middle) * c.identSpan + ident;
}

uint32_t NextGroupAfter(const Plan& plan, const QString& base)
{
    switch (plan.dialMode) {
    case 2: {
        const GroupCounters counters = plan.threeDigit ? GroupCounters{1000, 900, 10000, 2001, 6050, 200, 327}
                                                       : GroupCounters{100, 90, 10000, 2001, 6050, 200, 327};
        const uint64_t r = NextOnCounters(base.toULongLong(), counters);
        if (!plan.threeDigit && r > 999999999)
            return 200235190u;
        return uint32_t(std::min<uint64_t>(r, 0xFFFFFFFEu));
    }
    case 3:
    case 4: {
        const int digits = plan.dialMode == 3 ? 7 : 8;
        const uint32_t max = plan.dialMode == 3 ? 9999999u : 16777215u;
        // A text shorter than a full number counts as 1, so the result is 2; going past the
        // maximum starts again at 1.
        const uint64_t v = base.size() < digits ? 1 : base.toULongLong();
        return v + 1 > max ? 1 : uint32_t(v + 1);
    }
    default: {
        // A short text, such as a 5-digit number, has no prefix to count on from, so a full number
        // stands in for it.
        const uint64_t v = base.size() < 8 ? 32820900u : base.toULongLong();
        const uint64_t r = NextOnCounters(v, kPdtGroupCounters);
        return r > 99999999 ? 80020900u : uint32_t(r);
    }
    }
}

uint32_t NextGroupNumber(const Plan& plan, const std::vector<Row>& rows)
{
    // Searches from the end, so numbering goes on from the group that comes last in the table, not
    // from the highest one.
    auto lastGroup =
        std::find_if(rows.rbegin(), rows.rend(), [](const Row& r) { return r.callType == kGroup; });
    if (lastGroup == rows.rend())
        return StartNumber(plan, kGroup);
    uint32_t n = NextGroupAfter(plan, NumberText(plan, *lastGroup));
    for (int step = 0; step < kMaxSteps; ++step) {
        const QString text = Format(plan, n);
        if (!anyRow(rows, -1, [&](const Row& r) { return NumberText(plan, r) == text; }))
            break;
        // Each step starts from the candidate just refused. If the step limit runs out, the last
        // candidate is returned.
        n = NextGroupAfter(plan, text);
    }
    return n;
}

// Starts from the number's own text and walks the same sequence, but compares names. The name can
// therefore end up different from the number it is given for.
QString NextGroupName(const Plan& plan, const std::vector<Row>& rows, uint32_t number)
{
    QString name = Format(plan, number);
    for (int step = 0; step < kMaxSteps; ++step) {
        if (!anyRow(rows, -1, [&](const Row& r) { return r.name == name; }))
            break;
        name = Format(plan, NextGroupAfter(plan, name));
    }
    return name;
}

uint32_t FirstFreeNumber(const Plan& plan, uint8_t callType, const std::vector<Row>& rows, int skip)
{
    uint32_t n = StartNumber(plan, callType);
    for (int step = 0; step < kMaxSteps; ++step) {
        const QString text = Format(plan, n);
        if (!anyRow(rows, skip, [&](const Row& r) { return NumberText(plan, r) == text; }))
            break;
        // Goes up by one without the ident and middle wrapping of NextGroupAfter: with 32820200
        // and 32820201 taken, the result is 32820202.
        ++n;
    }
    return n;
}

QString FreeNameFor(const Plan& plan, uint8_t callType, const std::vector<Row>& rows, int skip,
                    uint32_t number)
{
    const QString text = Format(plan, number);
    auto taken = [&](const QString& name) {
        return anyRow(rows, skip, [&](const Row& r) { return r.name == name; });
    };
    // The number itself is the preferred name, but only if no other row uses that text as a name
    // or as its number. Otherwise the walk starts again at StartNumber and looks at names alone.
    if (!taken(text) && !anyRow(rows, skip, [&](const Row& r) { return NumberText(plan, r) == text; }))
        return text;
    uint32_t n = StartNumber(plan, callType);
    for (int step = 0; step < kMaxSteps && taken(Format(plan, n)); ++step)
        ++n;
    return Format(plan, n);
}

// Returns either the numbers with their names or a fault id with both lists empty. The tests run
// in a fixed order, so the first one to fail decides the message the user gets.
Batch CheckBatch(const Plan& plan, const QString& start, const QString& countText, uint8_t callType,
                 const std::vector<Row>& rows)
{
    Batch b;
    const bool group = callType == kGroup;
    // A count that is empty, not numeric or too large for int becomes 0 and is reported as a wrong
    // count.
    const int count = AllDigits(countText) ? countText.toInt() : 0;
    const int n = int(start.size());
    auto fail = [&](int text) {
        // Clears whatever was collected, because the last two checks fail after the lists are
        // filled.
        b = Batch();
        b.fault = text;
        return b;
    };
    switch (plan.dialMode) {
    case 2: {
        const bool three = plan.threeDigit;
        if (!AllDigits(start) || n != (three ? 10 : 9))
            return fail(kTextBatchForm);
        const int prefix = DigitsAt(start, 1, 3), block = DigitsAt(start, 4, 4);
        const int ident = DigitsAt(start, 8, three ? 3 : 2);
        const int groupFloor = three ? 900 : 90, indLo = three ? 200 : 20, indHi = three ? 899 : 89;
        const int identMax = three ? 999 : 99;
        if (!InRange(prefix, 200, 327) || !InRange(block, 2001, 6050) ||
            (group ? ident < groupFloor : !InRange(ident, indLo, indHi)))
            return fail(kTextBatchRange);
        if (count == 0)
            return fail(kTextBatchCount);
        // The last number must keep the same block: a two-digit group start with ident 95 allows 5
        // numbers, up to 99, while a sixth would need ident 100.
        if (count - 1 + ident > (group ? identMax : indHi))
            return fail(kTextBatchRun);
        break;
    }
    case 3:
    case 4: {
        const int digits = plan.dialMode == 3 ? 7 : 8;
        if (!AllDigits(start) || n != digits)
            return fail(kTextBatchForm);
        const qulonglong v = start.toULongLong();
        // Seven digits stay below this limit, so it matters in mode 4 alone.
        if (v == 0 || v > 16777215)
            return fail(kTextBatchRange);
        if (count == 0)
            return fail(kTextBatchCount);
        // A run may not carry out of the last three digits: from 0000998 two numbers fit, three do
        // not.
        if (count - 1 + DigitsAt(start, digits - 2, 3) > 999)
            return fail(kTextBatchRun);
        break;
    }
    case 0: {
        if (!AllDigits(start) || n != 8)
            return fail(kTextBatchForm);
        const int fleet = DigitsAt(start, 4, 2), ident = DigitsAt(start, 6, 3);
        if (!InRange(DigitsAt(start, 1, 3), 328, 806))
            return fail(kTextBatchRange);
        if (count == 0)
            return fail(kTextBatchCount);
        if (fleet < 20)
            return fail(kTextBatchRange);
        if (group) {
            if (!groupFleetMode0(fleet) && !(InRange(fleet, 20, 89) && ident >= 900))
                return fail(kTextBatchRange);
            if (count - 1 + ident > 999)
                return fail(kTextBatchRun);
        } else {
            // Fleets 20..41 reach ident 899 and the others 549; the start and the end of the run
            // are both held to that limit.
            const bool wide = InRange(fleet, 20, 41);
            if (fleet >= 90 || !InRange(ident, 200, wide ? 899 : 549))
                return fail(kTextBatchRange);
            if (count - 1 + ident > (wide ? 899 : 549))
                return fail(kTextBatchRun);
        }
        break;
    }
    default: {
        if (!AllDigits(start) || n != 8)
            return fail(kTextBatchForm);
        if (!InRange(DigitsAt(start, 1, 3), 328, 806))
            return fail(kTextBatchRange);
        if (count == 0)
            return fail(kTextBatchCount);
        if (group || DigitsAt(start, 4, 5) > 32767)
            return fail(kTextBatchRange);
        const int fleet = DigitsAt(start, 4, 2), ident = DigitsAt(start, 6, 3);
        // In fleet 32 the limit of 32767 falls at ident 767: starting from 32832760, 8 numbers fit
        // and a ninth is refused.
        if (count - 1 + ident > (fleet == 32 ? 767 : 999))
            return fail(kTextBatchRun);
        break;
    }
    }
    if (int(rows.size()) + count > 1024)
        return fail(kTextBatchFull);
    const uint32_t first = uint32_t(start.toULongLong());
    for (int k = 0; k < count; ++k) {
        b.numbers.push_back(first + uint32_t(k));
        // Names are padded to the length of the start text, so a run from 0000998 keeps its
        // leading zeros.
        b.names.push_back(QStringLiteral("%1").arg(first + uint32_t(k), n, 10, QLatin1Char('0')));
    }
    // A number clashes only with rows of the same call type that do not dial a phone, whereas the
    // name check below covers every row.
    for (const Row& r : rows)
        if (r.callType == callType && !r.DialsPhone() &&
            std::find(b.numbers.begin(), b.numbers.end(), r.number) != b.numbers.end())
            return fail(kTextNumberUsed);
    for (const Row& r : rows)
        if (std::find(b.names.begin(), b.names.end(), r.name) != b.names.end())
            return fail(kTextNameAsNumber);
    return b;
}

} // namespace PdtNumbers
