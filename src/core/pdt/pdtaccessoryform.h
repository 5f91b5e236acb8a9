#pragma once
// The PDT accessories page: the accessory pin's time (shown in steps of 50, stored / 50), its
// function, a level and a switch, bytes 0..3 of the block. Function 6 leaves the other three
// without effect, so they are disabled (their values are still kept and saved).

#include "core/model/records_pdt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

namespace PdtAccessory {

enum : int {
    IDC_TIME = 1954,
    IDC_TIME_SPIN = 1948,
    IDC_TIME_LABEL = 1953,
    IDC_FUNCTION = 1958,
    IDC_FUNCTION_LABEL = 1955,
    IDC_LEVEL = 1951,
    IDC_LEVEL_LABEL = 1950,
    IDC_SWITCH = 1957,
    IDC_GROUP = 1947,
};
constexpr int kFunctionOwnsPin = 6;
constexpr int kTimeStep = 50;
constexpr int kTimeMax = 750;

std::vector<PageControl<PDT_PAGE_BLOCKS>> Table();
// The function's rule: after a load and on every choice of function.
void UpdateEnables(CFormModel& form);

} // namespace PdtAccessory
