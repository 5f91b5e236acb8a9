#pragma once
// The rules of the receive tone group page: one group shown as eight entries, each a tone type
// with its tone; a group is enabled while any entry has a type. A group is written only when what
// the page shows differs from what the document holds, so leaving a page never moves or rewrites
// a group the user did not change.

#include "core/repeater/repeaterchntexts.h"
#include "core/repeater/repeaterdata.h"

#include <QString>
#include <optional>

inline constexpr int kToneGroupsPerPage = 8;
inline constexpr uint32_t kDefaultDcsCode = 023;

// The group as the document holds it; an absent section reads as all zero.
REPEATER_RXCSS_GROUP_INFO LoadToneGroup(const RepeaterData& data, int index);
// Entry row (0..7) gets the type and that type's first tone (67.0 Hz, code 023, none).
void SetToneGroupEntryType(REPEATER_RXCSS_GROUP_INFO& group, int row, int type);
// The enable flag follows the entries, values of entries without a type are 0. When that differs
// from the document, the section goes and, for an enabled group, is written anew. True when the
// document changed.
bool StoreToneGroup(const RepeaterData& data, int index, REPEATER_RXCSS_GROUP_INFO group);
// A DCS code typed: a text with a character other than a digit becomes 023, else the digits 8 and
// 9 are dropped and the rest read as octal (023 when nothing is left).
uint32_t ToneGroupDcsFromText(const QString& text);
// The group number typed into the jump field: its index 0..15, nothing outside 1..16.
std::optional<int> ToneGroupJumpIndex(const QString& text);
// The first group index of the tab page showing the group.
inline int ToneGroupPageOf(int index)
{
    return index / kToneGroupsPerPage * kToneGroupsPerPage;
}
