#pragma once
// The span edit row: a number in lo..hi by step, or tenths shown with one decimal, whose arrows
// wrap past the ends through a value shown as a word ("Infinity"). The row's value is what the
// edit shows (in tenths for tenths rows); the page's accessors turn it into what is stored.
//
//     Span<T>(IDC_TIMER, 0, getShown, setShown, 5, 150, 5, {.arrows = IDC_TIMER + 1, .chars = 3,
//             .specialText = "Infinity", .special = 155, .literal = "T_PACKET_TIMER(s)"}),

#include "core/pagekit/pagecontrol.h"
#include "core/pagekit/spanvalue.h"

#include <algorithm>
#include <cstring>

struct SpanLayout {
    int label = 0;  // the id of its caption's label; none when 0
    int arrows = 0; // the id of its up and down arrows; none when 0
    int chars = 0;  // the digits typing takes; the word and the tenths' point get room of their own
    bool tenths = false;
    const char* specialText = nullptr; // none when null
    int special = 0;
    const char* literal = nullptr; // a caption that is no text number (kept as it stands)
};

// The rule a span row's edit and its save share.
SpanRule SpanRuleOf(const FormItem& item);

template <class Rec>
PageControl<Rec> Span(int id, int text, std::function<int(const Rec&)> get,
                      std::function<void(Rec&, int)> set, int lo, int hi, int step, const SpanLayout& layout)
{
    const int chars = layout.specialText != nullptr ? std::max(layout.chars, int(strlen(layout.specialText)))
                      : layout.tenths               ? layout.chars + 2
                                                    : layout.chars;
    FormItem item{.kind = FormItemKind::Span,
                  .id = id,
                  .text = text,
                  .label = layout.label,
                  .spin = layout.arrows,
                  .maxLength = chars,
                  .literal = layout.literal,
                  .lo = double(lo),
                  .hi = double(hi),
                  .step = double(step)};
    item.tenths = layout.tenths;
    item.specialText = layout.specialText;
    item.special = layout.special;
    const SpanRule rule = SpanRuleOf(item);
    // Saved only when the user changed it, so a stored value out of range passes a visit.
    FieldBinding<Rec> binding = BindText<Rec>(
        id, [rule, get](const Rec& r) { return SpanText(rule, get(r)); },
        [rule, set](Rec& r, const QString& shown) { set(r, SpanStep(rule, shown, 0)); });
    return {std::move(item), std::move(binding), {}};
}
