/*
 * Keeps the three fan temperatures in order and checks or converts what is typed on the fan and
 * accessory pages. The fan edits are read into a struct, corrected there starting from the edit
 * that changed, and written back where the text differs. The edit that changed wins, and its
 * neighbours give way.
 */
#include "core/repeaterpages/repeaterdevices.h"

#include "core/config/langtexts.h"
#include "core/pagekit/formmodel.h"

#include <algorithm>
#include <deque>

namespace {

struct Limits {
    int32_t REPEATER_FAN_INFO::*field;
    int lo, hi;
};

// The ranges are staggered by one degree, so a neighbour set just below or above a value within
// its limits also stays within its own.
Limits limitsOf(int id)
{
    switch (id) {
    case kFanStartEdit:
        return {&REPEATER_FAN_INFO::fantemp, 1, 99};
    case kFanStopEdit:
        return {&REPEATER_FAN_INFO::fantempstop, 0, 98};
    default:
        return {&REPEATER_FAN_INFO::powamp, 2, 100};
    }
}

} // namespace

// With stop 40, start 50 and the amplifier changed to 30, start falls to 29 and is queued, then
// stop falls to 28; the last round finds nothing to move. A corrected value is queued because it
// may now collide with its other neighbour.
void OrderFanTemperatures(REPEATER_FAN_INFO& fan, int changedId)
{
    std::deque<int> pending{changedId};
    // Each correction moves a value towards its neighbour's side; a handful of rounds settle it.
    for (int round = 0; round < 16 && !pending.empty(); ++round) {
        const int id = pending.front();
        pending.pop_front();
        const Limits own = limitsOf(id);
        fan.*own.field = std::clamp(fan.*own.field, own.lo, own.hi);
        if (id == kFanStartEdit) {
            if (fan.fantempstop >= fan.fantemp) {
                fan.fantempstop = fan.fantemp - 1;
                pending.push_back(kFanStopEdit);
            }
            if (fan.fantemp >= fan.powamp) {
                fan.powamp = fan.fantemp + 1;
                pending.push_back(kFanAmpEdit);
            }
        } else if (id == kFanStopEdit) {
            if (fan.fantempstop >= fan.fantemp) {
                fan.fantemp = fan.fantempstop + 1;
                pending.push_back(kFanStartEdit);
            }
        } else if (fan.fantemp >= fan.powamp) {
            fan.fantemp = fan.powamp - 1;
            pending.push_back(kFanStartEdit);
        }
    }
}

void ApplyFanOrder(CFormModel& form, int changedId)
{
    static constexpr int kEdits[] = {kFanStartEdit, kFanStopEdit, kFanAmpEdit};
    REPEATER_FAN_INFO fan;
    // A text that is no number reads as 0. If it is the changed start edit, it is raised to 1 and
    // pushes a higher stop value down to 0.
    for (int id : kEdits)
        fan.*limitsOf(id).field = form.Text(id).trimmed().toInt();
    OrderFanTemperatures(fan, changedId);
    for (int id : kEdits) {
        // The comparison uses the untrimmed text, so "50 " is rewritten as "50" while an unchanged
        // edit is not touched.
        const QString text = QString::number(fan.*limitsOf(id).field);
        if (form.Text(id) != text)
            form.SetText(id, text);
    }
}

bool IsSwrText(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u'.'; });
}

void FillFanModes(CFormModel& form)
{
    std::vector<FormEntry> entries = {{GetLangTextBuffer("always_on"), kFanAlwaysOn},
                                      {GetLangTextBuffer("tmper_ctrl"), kFanByTemperature}};
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FormEntry& a, const FormEntry& b) { return a.text < b.text; });
    form.SetEntries(kFanModeList, std::move(entries));
}

void ShowFanMode(CFormModel& form, int32_t stored)
{
    if (stored != int32_t(kFanAlwaysOn) && stored != int32_t(kFanByTemperature)) {
        const CFormModel::LoadScope loading(form);
        form.SetCurSel(kFanModeList, form.FindData(kFanModeList, kFanByTemperature));
    }
}

// The limits apply before the value is narrowed to a byte: -42 is stored as 0, 0 as 42, and
// anything from 20 up as 62.
uint8_t StoredGain(int64_t shownDb)
{
    return uint8_t(std::clamp<int64_t>(shownDb, kGainMin, kGainMax) - kGainMin);
}

bool ParseDottedQuad(QStringView text, uint32_t* address)
{
    const auto parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return false;
    uint32_t value = 0;
    for (QStringView part : parts) {
        bool ok = false;
        const uint part8 = part.toUInt(&ok);
        // The digit test refuses a sign or blanks that the number conversion alone would accept,
        // and the length test refuses "0001".
        if (!ok || part.isEmpty() || part.size() > 3 || part8 > 255 ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); }))
            return false;
        value = value << 8 | part8;
    }
    *address = value;
    return true;
}
