#pragma once
// The menu, indication and accessory blocks have no node in the data file: their pages say so in
// one line at the top.

#include "core/pagekit/pagecontrol.h"

namespace PdtPageOnly {
constexpr int IDC_NOTE = 19410;
constexpr int kNoteText = 99410;

template <class Rec> PageControl<Rec> Note()
{
    return Item<Rec>(FormItemKind::Label, IDC_NOTE, kNoteText);
}
} // namespace PdtPageOnly
