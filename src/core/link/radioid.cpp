/*
 * Splits a radio ID into decimal digit groups A, B and C to decide whether it fits a numbering
 * plan and which valid ID comes next. planOf sets the group widths and the limits of A, cRange
 * gives the C values a B permits, and both the validity check and the search rest on that pair.
 * ApplyStationRadioId and IncrementRadioId choose between the search and a plain counter and
 * change a RadioIdFields, which StoreRadioIdFields then writes to the image. Numbers past the end
 * restart at the low end instead of failing.
 */
#include "core/link/radioid.h"

#include "core/model/machinetables.h"
#include "core/model/recordrefs.h"

#include <optional>

namespace {

constexpr uint32_t kMaxSignallingId = 16776415;

// A numbering system's digit groups: A (three digits), B and C; which C values go with a B.
struct Plan {
    int bDigits = 2;
    int cDigits = 3;
    int aMin = 0, aMax = 0;
    uint8_t numbering = 0;
    bool pdtNumbering = false;

    // The C values allowed after B, or false when no C is.
    bool cRange(int b, int* lo, int* hi) const
    {
        // A is not tested here, so callers check it against aMin and aMax. After false, lo and hi
        // may or may not have been set and must not be used.
        if (numbering == 2) {
            if (b < 2001 || b > 6050)
                return false;
            *lo = pdtNumbering ? 200 : 20;
            *hi = pdtNumbering ? 899 : 89;
            return true;
        }
        if (numbering == 11) {
            *lo = 0;
            *hi = b == 30 ? 19 : 999;
            return b <= 30 || b == 90 || b == 95 || b == 97 || b == 98 || b == 99;
        }
        *lo = 200;
        *hi = b >= 42 ? 549 : 899;
        return b <= 89;
    }
    // One step of B weighs 10 to the power cDigits. With scales 100 and 1000000, 200200120 splits
    // into A 200, B 2001 and C 20.
    uint64_t bScale() const { return uint64_t(cDigits == 2 ? 100 : 1000); }
    uint64_t aScale() const { return bScale() * (bDigits == 4 ? 10000 : 100); }
};

Plan planOf(uint8_t numbering, bool pdtNumbering)
{
    Plan p;
    p.numbering = numbering;
    p.pdtNumbering = pdtNumbering;
    if (numbering == 2) {
        p.bDigits = 4;
        p.cDigits = pdtNumbering ? 3 : 2;
        p.aMin = 200;
        p.aMax = 327;
    } else if (numbering == 11) {
        p.aMin = 570;
        p.aMax = 581;
    } else {
        p.aMin = 328;
        p.aMax = 806;
    }
    return p;
}

// The smallest valid ID from n (of the plan's digit count) up to last.
std::optional<uint32_t> firstValidFrom(const Plan& p, uint64_t n, uint64_t last)
{
    const int a0 = int(n / p.aScale());
    const int b0 = int(n / p.bScale() % (p.aScale() / p.bScale()));
    const int c0 = int(n % p.bScale());
    const int bEnd = p.bDigits == 4 ? 10000 : 100;
    for (int a = std::max(a0, p.aMin); a <= p.aMax; ++a) {
        // When A had to be raised to aMin, the B and C of n no longer bind and the scan starts at
        // B 0.
        const bool atStart = a == a0;
        for (int b = atStart ? b0 : 0; b < bEnd; ++b) {
            int lo = 0, hi = -1;
            if (!p.cRange(b, &lo, &hi))
                continue;
            // The C of n is a floor only within its own B. In the default plan 32820900 has C 900,
            // above the 899 allowed for B 20, so the scan goes on to B 21 and gives 32821200.
            if (atStart && b == b0)
                lo = std::max(lo, c0);
            if (lo > hi)
                continue;
            const uint64_t v = uint64_t(a) * p.aScale() + uint64_t(b) * p.bScale() + uint64_t(lo);
            // Candidates rise, so the first one past last ends the search.
            if (v > last)
                return std::nullopt;
            return uint32_t(v);
        }
    }
    return std::nullopt;
}

uint32_t searchFrom(uint8_t numbering, bool pdtNumbering, uint64_t n)
{
    const RadioIdRange range = RadioIdRangeOf(numbering, pdtNumbering);
    // A number outside the range restarts rather than being clamped: in the default plan 80689550
    // gives 32820200.
    if (n < range.first || n > range.last)
        n = range.first;
    const Plan plan = planOf(numbering, pdtNumbering);
    if (auto v = firstValidFrom(plan, n, range.last))
        return *v;
    return firstValidFrom(plan, range.first, range.last).value_or(range.first);
}

uint32_t raisedSignallingId(uint32_t id)
{
    // The sum is 64-bit so that 0xFFFFFFFF goes above the maximum and becomes 1 instead of
    // wrapping to 0.
    const uint64_t n = uint64_t(id) + 1;
    return n > kMaxSignallingId ? 1 : uint32_t(n);
}

uint32_t withinOneTo(uint64_t n, uint32_t max)
{
    return n == 0 || n > max ? 1 : uint32_t(n);
}

} // namespace

bool IsValidRadioId(uint32_t id, uint8_t numbering, bool pdtNumbering)
{
    const Plan p = planOf(numbering, pdtNumbering);
    const QString text = QString::number(id);
    // The text has no leading zeros, so its length must match exactly before the digits are cut
    // into groups.
    if (text.size() != 3 + p.bDigits + p.cDigits)
        return false;
    const int a = text.left(3).toInt();
    const int b = text.mid(3, p.bDigits).toInt();
    const int c = text.mid(3 + p.bDigits).toInt();
    int lo = 0, hi = -1;
    return a >= p.aMin && a <= p.aMax && p.cRange(b, &lo, &hi) && c >= lo && c <= hi;
}

RadioIdRange RadioIdRangeOf(uint8_t numbering, bool pdtNumbering)
{
    // 57000000 passes IsValidRadioId, but the search starts one higher and does not return it.
    if (numbering == 11)
        return {57000001, 58199999};
    if (numbering == 2)
        return pdtNumbering ? RadioIdRange{2002001200u, 3276050899u} : RadioIdRange{200200120, 327605089};
    return {32820200, 80689549};
}

uint32_t NextValidRadioId(uint32_t id, uint8_t numbering, bool pdtNumbering)
{
    if (IsValidRadioId(id, numbering, pdtNumbering))
        return id;
    return searchFrom(numbering, pdtNumbering, uint64_t(id) + 1);
}

bool StationUsesPdtNumbering(uint8_t subType)
{
    return subType == 18 || subType == 20;
}

RadioIdFields RadioIdFieldsOf(const CMachineTables& image)
{
    return {image.m_signalDigital.radioId, IsPdtProtocol(image.m_signalDigital), image.m_pdtDialMode.BaseId,
            image.m_pdtDialMode.DialMode};
}

void StoreRadioIdFields(const RadioIdFields& fields, CMachineTables& image)
{
    image.m_signalDigital.radioId = fields.radioId;
    image.m_pdtDialMode.BaseId = fields.pdtNumber;
}

uint32_t ApplyStationRadioId(uint32_t id, uint8_t subType, bool pdtNumbering, RadioIdFields& fields)
{
    if (StationUsesPdtNumbering(subType)) {
        id = NextValidRadioId(id, fields.numbering, pdtNumbering);
        fields.pdtNumber = id;
        // Without the PDT protocol the signalling ID counts on from its own former value,
        // independent of id.
        fields.radioId = fields.pdtProtocol ? id : raisedSignallingId(fields.radioId);
        return id;
    }
    const uint32_t max = fields.numbering == 3   ? 9999999
                         : fields.numbering == 4 ? 16777215
                                                 : kMaxSignallingId;
    id = withinOneTo(id, max);
    fields.radioId = id;
    return id;
}

uint32_t IncrementRadioId(uint32_t shown, uint8_t subType, bool pdtNumbering, RadioIdFields& fields)
{
    const uint64_t n = uint64_t(shown) + 1;
    // The limit is 16 here, not the station's pair of sub-types: sub-type 17 can reach the plan
    // search below, while ApplyStationRadioId gives it a plain signalling ID.
    if (subType < 16 || fields.numbering == 3 || fields.numbering == 4) {
        if (fields.numbering == 3 || fields.numbering == 4) {
            const uint32_t id = withinOneTo(n, fields.numbering == 3 ? 9999999 : 16777215);
            fields.pdtNumber = id;
            // In systems 3 and 4 the signalling ID counts separately even under the PDT protocol.
            fields.radioId = raisedSignallingId(fields.radioId);
            return id;
        }
        fields.radioId = withinOneTo(n, kMaxSignallingId);
        return fields.radioId;
    }
    const uint32_t id = searchFrom(fields.numbering, pdtNumbering, n);
    fields.pdtNumber = id;
    fields.radioId = fields.pdtProtocol ? id : raisedSignallingId(fields.radioId);
    return id;
}

uint32_t RadioIdFromText(const QString& text)
{
    uint64_t value = 0;
    for (QChar ch : text.trimmed()) {
        if (ch < u'0' || ch > u'9')
            break;
        // Capping at every digit keeps the product within 64 bits however long the text is;
        // 4294967296 gives 4294967295.
        value = std::min<uint64_t>(value * 10 + uint64_t(ch.unicode() - u'0'), 0xFFFFFFFFull);
    }
    return uint32_t(value);
}
