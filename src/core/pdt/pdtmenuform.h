#pragma once
// The PDT menu page: which items the radio's PDT menu offers, one byte per item after the menu
// timer (which the page neither shows nor writes). Eleven items are fixed: they show their stored
// value and cannot be changed.

#include "core/model/records_pdt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <array>

namespace PdtMenuPage {

constexpr int kItems = 46;

struct Item {
    int id;    // check box
    int text;  // caption
    int level; // 1 the group's top item, 2 and 3 below it
    bool fixed;
};
// Items 1..46 in block order; item n is byte n of the block.
const std::array<Item, kItems>& Items();

// Rows: six group boxes laid out as the radio's menu tree (items 17 and 18 stand outside any).
std::vector<PageControl<PDT_PAGE_BLOCKS>> Table();
// The fixed items are disabled.
void SetUp(CFormModel& form);

} // namespace PdtMenuPage
