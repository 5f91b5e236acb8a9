/*
 * Builds the control tables of five small settings pages and supplies the list entries and enable
 * rules that go with them. Each table ties control numbers to fields of one settings block, and
 * conversions between stored and shown values sit in the bindings themselves. The set-up functions
 * fill lists or hide controls. The rules read the form's current state and enable the dependent
 * controls to match, without writing to the record. ClearChannelVox stands apart: it works
 * directly on the channel records of the image.
 */
#include "core/general/gensmallforms.h"

#include "core/app/ufapp.h"

namespace {
using M = GEN_MISC_INFO;
using L = MAN_DOWN_INFO;
using V = GEN_VOX_INFO;

// Each number is both the text shown and the data of its list entry, so a change here alters both.
constexpr uint32_t kLockTimes[] = {5, 10, 30, 60};
} // namespace

std::vector<PageControl<M>> KeyLockTable()
{
    using namespace KeyLockIds;
    return {Group<M>(1904, 1454), Check(AutoLock, 933, &M::bKeypadAutoLock).OnChange(KeyLockRule),
            DataList(Time, 934, &M::KeypadAutoLockTime, {.label = TimeLabel}), CloseButton<M>(1894),
            HelpButton<M>()};
}

void KeyLockSetUp(CFormModel& form)
{
    // Emptied first, so that a repeated set-up does not add the four times twice.
    form.ClearEntries(KeyLockIds::Time);
    for (uint32_t t : kLockTimes)
        form.AddEntry(KeyLockIds::Time, QString::number(t), t);
}

void KeyLockRule(CFormModel& form)
{
    using namespace KeyLockIds;
    const bool on = form.IsChecked(AutoLock);
    form.Enable(Time, on);
    form.Enable(TimeLabel, on);
}

std::vector<PageControl<M>> BatterySaveTable()
{
    using namespace BatterySaveIds;
    // The time is shown as five times the stored number: 15 is shown as 75, and 75 is stored as 15
    // again. The division drops any remainder, so 7 would be stored as 1 and shown as 5.
    return {Group<M>(1905, 859),
            DataList(Mode, 994, &M::BatterySaveOpt1, {.label = 1875}).OnChange(BatterySaveRule),
            Number(Time, 995,
                   BindWith<M>(
                       Time, FieldKind::Number, [](const M& m) { return int64_t(m.BatterySaveOpt2) * 5; },
                       [](M& m, int64_t shown) { m.BatterySaveOpt2 = uint8_t(shown / 5); }),
                   {.label = TimeLabel, .spin = TimeSpin, .maxLength = 3}, 5, 75, 5),
            CloseButton<M>(1894), HelpButton<M>()};
}

void BatterySaveSetUp(CFormModel& form)
{
    // One language string holds all mode names, separated by "|"; their order matters, because
    // BatterySaveRule treats position 0 as the mode without a time.
    const QStringList modes = theUf.LoadLangString(996).split(QLatin1Char('|'));
    std::vector<QString> texts(modes.begin(), modes.end());
    form.SetEntryTexts(BatterySaveIds::Mode, texts);
}

void BatterySaveRule(CFormModel& form)
{
    using namespace BatterySaveIds;
    const bool on = form.CurSel(Mode) != 0;
    for (int id : {Time, TimeSpin, TimeLabel})
        form.Enable(id, on);
}

std::vector<PageControl<M>> TemperatureTable()
{
    return {Check(TemperatureIds::Protection, 945, &M::TempProtect), CloseButton<M>(TemperatureIds::Close)};
}

std::vector<PageControl<L>> LoneWorkerTable()
{
    using namespace LoneWorkerIds;
    return {Group<L>(1907, 4028),
            Check(Backup, 4029, &L::bLoneWorkerBackup),
            Check(PreAlert, 4030, &L::bLoneWorkerPreAlert).OnChange(LoneWorkerRule),
            Number(ResponseTime, 4031, &L::LoneWorkerResponseTime,
                   {.label = 1175, .spin = 1184, .maxLength = 3}, 1, 255),
            Number(ReminderTime, 4032, &L::LoneWorkerReminderTime,
                   {.label = ReminderLabel, .spin = ReminderSpin, .maxLength = 3}, 1, 255),
            Number(InquireTime, 4033, &L::ScurityInquirePreAlertTime,
                   {.label = InquireLabel, .spin = InquireSpin, .maxLength = 3}, 0, 255),
            CloseButton<L>(1894),
            HelpButton<L>()};
}

void LoneWorkerSetUp(CFormModel& form)
{
    using namespace LoneWorkerIds;
    // Kept in the record, never offered.
    for (int id : {InquireTime, InquireSpin, InquireLabel}) {
        form.Show(id, false);
        form.Enable(id, false);
    }
}

void LoneWorkerRule(CFormModel& form)
{
    using namespace LoneWorkerIds;
    // Only the enabled state changes; the reminder time keeps its value while the pre-alert is
    // off.
    const bool on = form.IsChecked(PreAlert);
    for (int id : {ReminderTime, ReminderSpin, ReminderLabel})
        form.Enable(id, on);
}

std::vector<PageControl<V>> VoxTable()
{
    using namespace VoxIds;
    // Built ahead of the list because its caption is a literal, set here, with 0 passed as the
    // text number.
    PageControl<V> group = Group<V>(1903, 0);
    group.item.literal = "VOX";
    // The gain level counts from 1 and the list from 0: level 1 selects index 0, and index 9 is
    // stored as 10. A stored 0 gives index -1, which is no entry.
    return {std::move(group),
            Check(Vox, 1104, &V::bVox),
            Check(Cancel, 864, &V::bCancel),
            Check(ProceedTone, 865, &V::bVoxProceedTone),
            Check(NoVoxWhenRx, 866, &V::bNoVoxWhenRx),
            List(GainLevel, 867,
                 BindWith<V>(
                     GainLevel, FieldKind::ListIndex, [](const V& v) { return int64_t(v.VoxGainLevel) - 1; },
                     [](V& v, int64_t index) { v.VoxGainLevel = uint8_t(index + 1); }),
                 {.label = GainLabel}),
            Number(KeepTime, 868, &V::VoxKeepTime, {.label = KeepLabel, .spin = KeepSpin, .maxLength = 4},
                   0.1, 25.5, 0.1, 10),
            CloseButton<V>(1894),
            HelpButton<V>()};
}

void VoxSetUp(CFormModel& form)
{
    std::vector<QString> levels;
    // Ten entries in rising order, matching the index plus 1 that VoxTable stores.
    for (int level = 1; level <= 10; ++level)
        levels.push_back(QString::number(level));
    form.SetEntryTexts(VoxIds::GainLevel, levels);
}

// VoxTable does not attach this rule to its switch, unlike the other tables with their rules, so
// the caller has to run it and say whether the user clicked.
void VoxRule(CFormModel& form, bool userClick)
{
    using namespace VoxIds;
    const bool on = form.IsChecked(Vox);
    // Limited to a click, since doing this on a load would overwrite a stored choice to allow VOX
    // while receiving. Switching VOX off leaves the tick as it is.
    if (on && userClick) {
        form.SetChecked(NoVoxWhenRx, true);
        form.Touch(NoVoxWhenRx);
    }
    for (int id : {Cancel, ProceedTone, NoVoxWhenRx, GainLevel, GainLabel, KeepTime, KeepSpin, KeepLabel})
        form.Enable(id, on);
}

// Does not look at the radio-wide switch itself; the caller decides when to clear. A second call
// in a row returns 0, because only flags that were set are counted.
int ClearChannelVox(CMachineTables& image)
{
    int cleared = 0;
    for (CHANNEL_INFO& ch : image.m_channels)
        if (ch.isUsed() && ch.FlagE4 != 0) {
            ch.FlagE4 = 0;
            ++cleared;
        }
    return cleared;
}
