/*
 * Adapts the shared side key page to the working MPT system: the base gets an accessor for the
 * record and the limits of the long-press time, and the overrides draw presses, function texts and
 * picture from MptKeys.
 */
#include "gui/pages/mpt/mptbasekeyfrm.h"

#include "core/model/modelstate.h"
#include "core/mpt/mptkeys.h"

CMptBaseKeyFrm::CMptBaseKeyFrm(const PageContext& context)
    : CSideKeyPage(
          context, [](CMachineData& m) -> MPT_SYSTEM_INFO& { return m.m_mptWork; }, MptKeys::kLongPressLo,
          MptKeys::kLongPressHi),
      m_model(context.model)
{
}

void CMptBaseKeyFrm::DeclareParts(CPageSnapshot& parts)
{
    // The snapshot covers the key settings alone, not the rest of the system record.
    parts.Add(Record().Keys);
}

std::vector<SideKeyPress> CMptBaseKeyFrm::Presses() const
{
    // With two side keys each press shows its twoKeyText instead of its text. Whether a press is
    // shown and which codes it offers is asked of the model separately for each press.
    const bool twoKeys = MptKeys::TwoSideKeys(m_model);
    std::vector<SideKeyPress> presses;
    for (const MptKeys::Press& p : MptKeys::Presses())
        presses.push_back({p.byte, p.list, p.label, twoKeys ? p.twoKeyText : p.text,
                           MptKeys::PressShown(p, m_model), MptKeys::OfferedCodes(p, m_model)});
    return presses;
}

int CMptBaseKeyFrm::FunctionText(int code) const
{
    return FunctionTextOf(MptKeys::Functions(), code);
}

const char* CMptBaseKeyFrm::PictureName() const
{
    return MptKeys::PictureName(m_model);
}
