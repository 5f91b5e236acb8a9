/*
 * Builds the control table of a page bound to the first four accessory bytes of a block, and
 * disables the controls that the chosen function makes idle. Each value control reads and writes
 * its byte through a binding, and the function list passes its changes to the enable rule.
 */
#include "core/pdt/pdtaccessoryform.h"

#include "core/pdt/pdtpageonlynote.h"

namespace PdtAccessory {

namespace {

using B = PDT_PAGE_BLOCKS;

// With unit 50 a stored 3 reads as 150, and writing 170 divides down to 3.
FieldBinding<B> byteAt(int at, FieldKind kind, int64_t unit = 1)
{
    return BindWith<B>(
        0, kind, [at, unit](const B& b) { return int64_t(b.Accessories[at]) * unit; },
        [at, unit](B& b, int64_t v) { b.Accessories[at] = uint8_t(v / unit); });
}

} // namespace

std::vector<PageControl<B>> Table()
{
    return {
        PdtPageOnly::Note<B>(),
        Group<B>(IDC_GROUP, 6052),
        Number<B>(IDC_TIME, 6053, byteAt(0, FieldKind::Number, kTimeStep),
                  {.label = IDC_TIME_LABEL, .spin = IDC_TIME_SPIN, .maxLength = 5, .allowed = "0123456789"},
                  0, kTimeMax, kTimeStep),
        List<B>(IDC_FUNCTION, 6054, byteAt(1, FieldKind::ListIndex), {.label = IDC_FUNCTION_LABEL},
                {6056, 6057, 6058, 6059, 6060, 6061, 6062, 6063})
            .OnChange(UpdateEnables),
        List<B>(IDC_LEVEL, 6064, byteAt(2, FieldKind::ListIndex), {.label = IDC_LEVEL_LABEL}, {6065, 6066}),
        Check<B>(IDC_SWITCH, 6067, byteAt(3, FieldKind::Check)),
        CloseButton<B>(1148),
        HelpButton<B>(1040),
    };
}

void UpdateEnables(CFormModel& form)
{
    // The function list itself is left alone, so another choice can enable the rest again.
    const bool free = form.CurSel(IDC_FUNCTION) != kFunctionOwnsPin;
    for (int id : {int(IDC_TIME), int(IDC_TIME_SPIN), int(IDC_LEVEL), int(IDC_SWITCH)})
        form.Enable(id, free);
}

} // namespace PdtAccessory
