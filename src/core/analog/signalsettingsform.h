#pragma once
// The 2-tone and 5-tone signalling settings pages: their rows over the image, its signalling
// settings and, on the 5-tone page, two bytes of the general miscellaneous settings. Both pages
// compare the whole signalling settings block and the general-settings area on close. On the
// 5-tone page an edit and a list hold the ids 1043 and 1066; its OK and Help are 1067 and 1068.

#include "core/model/machinetables.h"
#include "core/pagekit/pagecontrol.h"
#include "core/pagekit/pagesnapshot.h"

namespace SignalSettings {

using Rows = std::vector<PageControl<CMachineTables>>;

Rows TwoToneTable();
Rows FiveToneTable();
// The lists whose entries come from '|'-separated texts and the number lists.
void FillTwoToneLists(CFormModel& form);
void FillFiveToneLists(CFormModel& form);
void DeclareParts(CPageSnapshot& parts, const CMachineTables& t);

} // namespace SignalSettings
