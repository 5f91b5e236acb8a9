/*
 * Edits the fan record: three temperatures, a standing wave limit and the fan mode. The
 * temperatures depend on each other, so they are put in order after an edit and again before a
 * validated store. The standing wave text is checked before a store, and the mode list is filled
 * and selected by the rules.
 */
#include "gui/pages/repeater/repeaterfanpage.h"

#include "core/config/langtexts.h"
#include "core/repeaterpages/repeaterdevices.h"
#include "gui/app/ufui.h"
#include <algorithm>

namespace {

using Fan = REPEATER_FAN_INFO;
// Each pair is a label and its edit. SetUpRules() uses both; CheckBeforeStore() looks only at the
// edit.
constexpr int kTemperatureLabels[][2] = {{3471, kFanStartEdit}, {3472, kFanStopEdit}, {3470, kFanAmpEdit}};
constexpr char kDigits[] = "0123456789";
const QString kDefaultSwr = QStringLiteral("3.0");

} // namespace

CFanCtrl::CFanCtrl(const RepeaterPageContext& context) : CRepeaterDocPage(context) {}

std::vector<RepeaterRow<Fan>> CFanCtrl::Rows() const
{
    // The temperature limits are staggered by one, which leaves room for stop < start < amplifier
    // at both ends: 0, 1, 2 at the bottom and 98, 99, 100 at the top. The standing wave value is
    // kept in tenths, so 3.0 is stored as 30.
    return {
        {Number<Fan>(kFanStartEdit, 0, &Fan::fantemp,
                     {.label = 3471, .spin = 3491, .maxLength = 3, .allowed = kDigits}, 1, 99),
         "fantemp"},
        {Number<Fan>(kFanStopEdit, 0, &Fan::fantempstop,
                     {.label = 3472, .spin = 3492, .maxLength = 3, .allowed = kDigits}, 0, 98),
         "fantempstop"},
        {Number<Fan>(kFanAmpEdit, 0, &Fan::powamp,
                     {.label = 3470, .spin = 3490, .maxLength = 3, .allowed = kDigits}, 2, 100),
         "powamp"},
        {Number<Fan>(kFanSwrEdit, 0, &Fan::swr,
                     {.label = 3473, .spin = 3493, .maxLength = 4, .allowed = "0123456789."}, 0, 100, 0.1,
                     10),
         "swr"},
        {DataList<Fan>(kFanModeList, 0, &Fan::fanmode, {.label = 3474}), "fanmode"},
    };
}

void CFanCtrl::SetUpRules()
{
    // The temperature labels carry their unit.
    for (const auto& [label, edit] : kTemperatureLabels) {
        // The unit is appended to the label's present text, so this may run only once per form.
        Form().SetText(label, Form().Text(label) + QStringLiteral(" (%1C)").arg(QChar(0x00B0)));
        On(edit, [this, id = edit] {
            if (Form().IsEdited(id))
                ApplyFanOrder(Form(), id);
            // Stored after the ordering, so that the corrected temperatures are what reaches the
            // record.
            StoreNow();
        });
    }
    FillFanModes(Form());
}

void CFanCtrl::RulesAfterLoad(const Fan& rec)
{
    ShowFanMode(Form(), rec.fanmode);
}

bool CFanCtrl::CheckBeforeStore(bool validating)
{
    // Checked whether or not the store validates. The bad text is replaced by the default, yet
    // this store is still refused, so the user sees the new value before it is kept.
    if (!IsSwrText(Form().Text(kFanSwrEdit))) {
        theUi.ShowMessage(GetLangTextBuffer("invalid"));
        Form().SetText(kFanSwrEdit, kDefaultSwr);
        return false;
    }
    // Stored temperatures the user left alone stay as stored, even out of order.
    if (validating && std::any_of(std::begin(kTemperatureLabels), std::end(kTemperatureLabels),
                                  [this](const auto& row) { return Form().IsEdited(row[1]); }))
        ApplyFanOrder(Form(), kFanStartEdit);
    return true;
}
