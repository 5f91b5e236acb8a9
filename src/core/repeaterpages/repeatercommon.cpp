/*
 * Brings the general settings page into the state its module switches and check boxes call for,
 * and builds the time-zone list. One set of switches drives both the visible rows and the
 * work-mode names, so the same values should go to both functions. The two box functions read
 * their check box afresh and must run after it changes. Time zones are collected without
 * duplicates, given a sort key, sorted, and later found by position from the name a document
 * stores.
 */
#include "core/repeaterpages/repeatercommon.h"

#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/pagekit/formmodel.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <set>

namespace {

constexpr int kVocoderRow[] = {3244, kCommonVocoderList};
constexpr int kRadioIdRows[] = {3601, 3602, 3603, 1006};
constexpr int kFskRow[] = {3257, kCommonFskEdit, 3256};
constexpr int kTimeSyncRows[] = {kCommonTimeSyncCheck, 3607, 3608,
                                 kCommonPeriodEdit,    3610, kCommonTimeZoneList};
constexpr int kUtcKey = 1440;

template <std::size_t N> void show(CFormModel& form, const int (&ids)[N], bool visible)
{
    for (int id : ids)
        form.Show(id, visible);
}

// The sign is written separately and the minutes are taken from the absolute value, so -12600
// seconds gives 210 minutes and "(UTC-03:30)".
QString offsetText(int seconds)
{
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("(UTC%1%2:%3)")
        .arg(seconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CommonSwitches ReadCommonSwitches()
{
    return {GetModuleSwitch(QStringLiteral("addpdt")) != 0, GetModuleSwitch(QStringLiteral("t3")) != 0,
            GetModuleSwitch(QStringLiteral("idlimit")) != 0,
            GetModuleSwitch(QStringLiteral("fsk_fm_dev")) != 0,
            GetModuleSwitch(QStringLiteral("timesync")) != 0};
}

void ApplyCommonSwitches(CFormModel& form, const CommonSwitches& switches)
{
    show(form, kVocoderRow, switches.addpdt);
    // Either switch opens the list, since addpdt also brings its own pair of modes to choose from.
    form.Enable(kCommonWorkModeList, switches.t3 || switches.addpdt);
    show(form, kRadioIdRows, switches.idlimit);
    show(form, kFskRow, switches.fskFmDev);
    show(form, kTimeSyncRows, switches.timeSync);
}

void FillCommonLists(CFormModel& form, const CommonSwitches& switches)
{
    const char* const modes[2][2] = {{"asrepeater", "astxrx"}, {"dmr", "pdt"}};
    const auto& names = modes[switches.addpdt ? 1 : 0];
    form.SetEntryTexts(kCommonWorkModeList, {GetLangTextBuffer(names[0]), GetLangTextBuffer(names[1])});
    form.SetEntryTexts(kCommonVocoderList, {GetLangTextBuffer("ambe3000"), GetLangTextBuffer("coder712")});
}

void ApplyPasswordBox(CFormModel& form)
{
    const bool on = form.IsChecked(kCommonPasswordCheck);
    form.Enable(kCommonPasswordEdit, on);
    // An edit that is already empty is left alone rather than written again.
    if (!on && !form.Text(kCommonPasswordEdit).isEmpty())
        form.SetText(kCommonPasswordEdit, QString());
}

void ApplyTimeSyncBox(CFormModel& form)
{
    const bool on = form.IsChecked(kCommonTimeSyncCheck);
    form.Enable(kCommonPeriodEdit, on);
    form.Enable(3607, on);
    form.Enable(kCommonTimeZoneList, on);
}

std::vector<RepeaterTimeZone> RepeaterTimeZones()
{
    // Many IANA zones map to one Windows id, so the set keeps each id once. Zones without a
    // Windows counterpart give an empty id and are left out.
    std::set<QString> windowsIds;
    for (const QByteArray& iana : QTimeZone::availableTimeZoneIds()) {
        const QByteArray id = QTimeZone::ianaIdToWindowsId(iana);
        if (!id.isEmpty())
            windowsIds.insert(QString::fromLatin1(id));
    }
    // One moment serves all zones, because a zone's standard offset can differ from one date to
    // another.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<RepeaterTimeZone> zones;
    for (const QString& id : windowsIds) {
        // Names of 32 characters or more do not fit the document's key.
        const QTimeZone zone(QTimeZone::windowsIdToDefaultIanaId(id.toLatin1()));
        if (id.size() > 31 || !zone.isValid())
            continue;
        // The standard offset leaves daylight saving out, so key and label do not shift with the
        // season.
        const int offset = zone.standardTimeOffset(now);
        // The stored name stays the zone's identifier; a Chinese user reads the zone's Chinese name.
        QString shown = id;
        if (g_nLangBase == 100000) {
            const QString chinese = zone.displayName(QTimeZone::StandardTime, QTimeZone::LongName,
                                                     QLocale(QLocale::Chinese, QLocale::China));
            if (!chinese.isEmpty())
                shown = chinese;
        }
        // UTC+08:00 is 28800 seconds and gets key 1440 - 480 = 960; UTC-05:00 gets 1740 and
        // therefore comes earlier in the list.
        zones.push_back({kUtcKey - offset / 60, id, offsetText(offset) + u' ' + shown});
    }
    SortTimeZones(zones);
    return zones;
}

void SortTimeZones(std::vector<RepeaterTimeZone>& zones)
{
    // Ties are broken by the Windows id and not by the displayed text, so the order is the same in
    // every language.
    std::stable_sort(zones.begin(), zones.end(), [](const RepeaterTimeZone& a, const RepeaterTimeZone& b) {
        return a.key != b.key ? a.key > b.key : a.name < b.name;
    });
}

// The inner call passes a name that is not empty, so it goes only one level deep.
int FindTimeZone(const std::vector<RepeaterTimeZone>& zones, const QString& name)
{
    // Of the zones at UTC's offset, UTC itself is the one an empty name means.
    if (name.isEmpty())
        if (const int utc = FindTimeZone(zones, QStringLiteral("UTC")); utc >= 0)
            return utc;
    // An empty name arrives here only if the list has no zone called UTC; the first one with key
    // 1440 then takes its place. Other names must match exactly, including case.
    for (size_t i = 0; i < zones.size(); ++i)
        if (name.isEmpty() ? zones[i].key == kUtcKey : zones[i].name == name)
            return int(i);
    return -1;
}
