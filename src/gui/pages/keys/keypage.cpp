/*
 * Supplies the derived key pages with rows for their tables and, through ListInput, with the facts
 * their set-up passes on to the key form. Both long-press times go through one custom binding,
 * because the stored byte is offset by one from the value shown.
 */
#include "gui/pages/keys/keypage.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"

CKeyPageBase::CKeyPageBase(const PageContext& context)
    : CRecordFormPage<KEY_FUNC_INFO>(context, [](CMachineData& d) -> KEY_FUNC_INFO& { return d.m_keyFunc; }),
      m_model(context.model)
{
}

KeyListInput CKeyPageBase::ListInput() const
{
    KeyListInput in;
    in.model = m_model.modelName;
    in.subType = m_model.radioSubType;
    in.signalSystem = m_model.signalSystem;
    in.freqNo = m_model.freqNo;
    // Only the existence of the file counts, and it is looked up again on each call.
    in.audioTestMarker = theUf.FileExists(g_strStartDir + u"/Audio_Test.txt"_qs);
    in.ddaMarker = theUf.FileExists(g_strStartDir + u"/DDA.txt"_qs);
    return in;
}

// A stored 3 is read as 4 and shows as 2.0 s; entering 2.5 s gives 5 and stores 4. A value of 0
// would wrap to 255 in the byte, so the lower limit has to stay above it.
PageControl<KEY_FUNC_INFO> CKeyPageBase::LongPress(int id, int text, int label, int spin,
                                                   uint8_t KEY_FUNC_INFO::*field, double hi)
{
    // Shown as (stored + 1) / 2 with the kit's scale: the stored value is one below the half seconds.
    auto binding = BindWith<KEY_FUNC_INFO>(
        id, FieldKind::Number, [field](const KEY_FUNC_INFO& k) { return int64_t(k.*field) + 1; },
        [field](KEY_FUNC_INFO& k, int64_t v) { k.*field = uint8_t(v - 1); });
    binding.lo = kLongPressLo;
    binding.hi = hi;
    binding.step = 0.5;
    binding.scale = 2;
    return {
        {.kind = FormItemKind::Edit, .id = id, .text = text, .label = label, .spin = spin, .maxLength = 3},
        std::move(binding),
        {}};
}

PageControl<KEY_FUNC_INFO> CKeyPageBase::KeyRow(const KeyPressRow& row)
{
    return DataList(row.list, row.text, row.field, {.label = row.label});
}
