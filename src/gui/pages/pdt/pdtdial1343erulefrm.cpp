/*
 * Builds the form's rows from a table: a label with the not-saved text, one number field for each
 * entry of Dial1343eRules, a group ahead of each run of five, and a close button last.
 */
#include "gui/pages/pdt/pdtdial1343erulefrm.h"

#include "core/pdt/pdtdial1343e.h"

namespace {

using B = PDT_PAGE_BLOCKS;
constexpr int kNotSavedText = 99396;
constexpr int kNotSavedLabel = 1983;
constexpr int kGroups[] = {1979, 1980, 1981};
constexpr int kGroupTexts[] = {6559, 6565, 6571};
// Label texts of rules 1..15 (each group's box text sits before its five).
constexpr int kRuleTexts[] = {6560, 6561, 6562, 6563, 6564, 6566, 6567, 6568,
                              6569, 6570, 6572, 6573, 6574, 6575, 6576};

FieldBinding<B> rule(int index)
{
    // The index is captured by value, since the binding is used after this function has returned.
    return BindWith<B>(
        0, FieldKind::Number, [index](const B& b) { return int64_t(b.Dial1343eRules[index]); },
        [index](B& b, int64_t v) { b.Dial1343eRules[index] = uint16_t(v); });
}

} // namespace

std::vector<PageControl<B>> CPdtDial1343eRuleFrm::Table() const
{
    std::vector<PageControl<B>> rows;
    rows.push_back(Item<B>(FormItemKind::Label, kNotSavedLabel, kNotSavedText));
    for (int n = 0; n < Dial1343e::kRules; ++n) {
        if (n % 5 == 0)
            rows.push_back(Group<B>(kGroups[n / 5], kGroupTexts[n / 5]));
        // A rule takes three ids in a row: n = 2 gives label 1940, edit 1941 and spin 1942.
        const int edit = kFirstEdit + 3 * n;
        rows.push_back(Number(edit, kRuleTexts[n], rule(n),
                              {.label = edit - 1, .spin = edit + 1, .maxLength = 4}, 0, Dial1343e::kRuleMax));
    }
    rows.push_back(CloseButton<B>(1148));
    return rows;
}
