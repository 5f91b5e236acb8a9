#pragma once
// Rules of the repeater's general settings page on its form model: the module switches that show
// or enable rows, the work-mode list each switch offers, the password and time-sync boxes, and
// the time-zone list. Time zones are named by their Windows ids, so documents stay interchangeable
// with repeaters set up elsewhere.

#include <QString>
#include <cstdint>
#include <vector>

class CFormModel;

inline constexpr int kCommonDeviceIdEdit = 3000;
inline constexpr int kCommonAliasEdit = 3245;
inline constexpr int kCommonWorkModeList = 3006;
inline constexpr int kCommonVocoderList = 3007;
inline constexpr int kCommonCallHangEdit = 3005;
inline constexpr int kCommonFskEdit = 3265;
inline constexpr int kCommonPasswordCheck = 1034;
inline constexpr int kCommonPasswordEdit = 1035;
inline constexpr int kCommonTimeSyncCheck = 3606;
inline constexpr int kCommonPeriodEdit = 3609;
inline constexpr int kCommonTimeZoneList = 3611;
inline constexpr int kCallHangMin = 500;

struct CommonSwitches {
    bool addpdt = false;   // work modes DMR/PDT over type_of_repeater, vocoder row shown
    bool t3 = false;       // work-mode list enabled
    bool idlimit = false;  // radio-id range rows shown
    bool fskFmDev = false; // FSK deviation row shown and stored
    bool timeSync = false; // time synchronisation rows shown
};
// The switches of module.ini (a missing one is off).
CommonSwitches ReadCommonSwitches();
// Rows shown or hidden and the work-mode list enabled by the switches; the layout closes gaps.
void ApplyCommonSwitches(CFormModel& form, const CommonSwitches& switches);
// "dmr"/"pdt" with addpdt, else "asrepeater"/"astxrx"; the vocoder list.
void FillCommonLists(CFormModel& form, const CommonSwitches& switches);
// The password edit is usable while its box is ticked; clearing the box empties it.
void ApplyPasswordBox(CFormModel& form);
// Period and time zone usable while time synchronisation is ticked.
void ApplyTimeSyncBox(CFormModel& form);

struct RepeaterTimeZone {
    int32_t key = 0; // 1440 minus the standard offset from UTC in minutes
    QString name;    // Windows id, stored as tz_stand_name
    QString display; // "(UTC+08:00) China Standard Time"
};
// Every Windows time zone the system knows, westernmost first (descending key), then by name.
std::vector<RepeaterTimeZone> RepeaterTimeZones();
void SortTimeZones(std::vector<RepeaterTimeZone>& zones);
// The zone a document names: exactly that name, or UTC (key 1440) for an empty name; -1 when none.
int FindTimeZone(const std::vector<RepeaterTimeZone>& zones, const QString& name);
