#include "core/link/radioid.h"

namespace {

constexpr int64_t kMaxRadioId = 16776415;

int64_t within(int64_t n, int64_t first, int64_t last)
{
    return n < first || n > last ? first : n;
}

uint32_t raised(uint32_t id)
{
    return uint32_t(within(int64_t(id) + 1, 1, kMaxRadioId));
}

} // namespace

int64_t IncrementRadioId(int64_t shown, uint8_t subType, RadioIdFields& fields,
                         const std::function<bool(int64_t)>& isValid)
{
    int64_t n = shown + 1;
    if (subType < 16 || fields.numbering == 3 || fields.numbering == 4) {
        if (fields.numbering == 3 || fields.numbering == 4) {
            n = within(n, 1, fields.numbering == 3 ? 9999999 : 16777215);
            fields.pdtNumber = uint32_t(n);
            fields.radioId = raised(fields.radioId);
        } else {
            n = within(n, 1, kMaxRadioId);
            fields.radioId = uint32_t(n);
        }
        return n;
    }
    int64_t first = 32820200, last = 80689549;
    if (fields.numbering == 11) {
        first = 57000001;
        last = 58199999;
    } else if (fields.numbering == 2) {
        first = 200200120;
        last = 327605089;
    }
    n = within(n, first, last);
    // One sweep of the range at most: a system that accepts no number leaves the first candidate.
    const int64_t start = n;
    for (int64_t tries = 0; isValid && !isValid(n) && tries <= last - first; ++tries)
        n = within(n + 1, first, last);
    if (isValid && !isValid(n))
        n = start;
    fields.pdtNumber = uint32_t(n);
    fields.radioId = fields.pdtProtocol ? uint32_t(n) : raised(fields.radioId);
    return n;
}
