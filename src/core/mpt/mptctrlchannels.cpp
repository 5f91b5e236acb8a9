/*
 * Checks and stores the edits of the control channel rows and finds the highest channel among
 * them. Check limits a number by the hunting block's highest channel, while HighestChannel gives
 * the lower bound for that same limit, so the two values hold each other in step.
 */
#include "core/mpt/mptctrlchannels.h"

#include "core/app/ufapp.h"
#include "core/base/cnumber.h"

#include <algorithm>

namespace MptCtrl {

int HighestChannel(const MPT_SYSTEM_INFO& system)
{
    int m = 0;
    for (const MPT_CONTROL_CHANNEL_ENTRY& e : system.ControlChannels)
        if (e.Channel <= CMptCtrlChannels::kShownMax)
            m = std::max(m, int(e.Channel));
    return m;
}

} // namespace MptCtrl

QString CMptCtrlChannels::Text(int slot, Column column) const
{
    const MPT_CONTROL_CHANNEL_ENTRY& e = Entry(slot);
    if (!Shown(slot))
        return {};
    if (column == ChannelNo)
        return QString::number(e.Channel);
    return e.Value <= 1 ? theUf.LoadLangString(kKindTexts[e.Value]) : QString();
}

int CMptCtrlChannels::Check(const QString& text) const
{
    if (text.trimmed().isEmpty())
        return 0;
    const int v = olvy::leadingInt(text);
    return v < 0 || v > std::min(Limit(), kShownMax) ? kRefusedText : 0;
}

void CMptCtrlChannels::CommitNumber(int slot, const QString& text) const
{
    MPT_CONTROL_CHANNEL_ENTRY& e = Entry(slot);
    // Has to come before Check, which also passes an empty text; 0xFFFF lies above kShownMax, so
    // the row then shows as empty.
    if (text.trimmed().isEmpty()) {
        e = {0xFFFF, 0xFF, 0xFF};
        return;
    }
    if (Check(text) != 0)
        return;
    e.Channel = uint16_t(olvy::leadingInt(text));
    e.Value = 0;
}

void CMptCtrlChannels::CommitKind(int slot, int kind) const
{
    // An empty row takes no kind, so its 0xFF filling stays.
    if (Shown(slot) && (kind == 0 || kind == 1))
        Entry(slot).Value = uint8_t(kind);
}
