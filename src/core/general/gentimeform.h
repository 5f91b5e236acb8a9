#pragma once
// The time page's table and rules: how the radio shows the time and the date, and four timers,
// each with a switch, a time of day, a mode, an option, an alert tone and a name.

#include "core/model/records_general.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <vector>

namespace GenTimeIds {
constexpr int ShowTime = 1136;
constexpr int TimeFormat = 1017;
constexpr int TimeFormatLabel = 1018;
constexpr int ShowDate = 1137;
constexpr int DateFormat = 1135;
constexpr int DateFormatLabel = 1134;
constexpr int Enable[4] = {1031, 1032, 1033, 1034};
constexpr int Option[4] = {1567, 1359, 1360, 1361};
constexpr int Mode[4] = {1535, 1543, 1551, 1559};
constexpr int ModeLabel[4] = {1536, 1544, 1552, 1560};
constexpr int Hour[4] = {1386, 1387, 1388, 1389};
constexpr int HourSpin[4] = {1577, 1578, 1573, 1575};
constexpr int HourLabel[4] = {1540, 1548, 1556, 1564};
constexpr int Minute[4] = {1542, 1550, 1558, 1566};
constexpr int MinuteSpin[4] = {1570, 1572, 1574, 1576};
constexpr int MinuteLabel[4] = {1541, 1549, 1557, 1565};
constexpr int Alert[4] = {1537, 1545, 1553, 1561};
constexpr int AlertLabel[4] = {1538, 1546, 1554, 1562};
constexpr int Name[4] = {1332, 1006, 1007, 1008};
constexpr int NameLabel[4] = {1568, 1487, 1488, 1489};
} // namespace GenTimeIds

// A timer's alert refers to a fixed tone (0, 1) or to user-defined alert template a as 8 + a.
constexpr uint8_t kFirstUserAlert = 8;

std::vector<PageControl<GEN_TIME_INFO>> TimeTable();
// The alert lists: the two fixed tones, then the user-defined templates in use; each list keeps
// its timer's stored alert selected, and a stored alert the list does not offer selects nothing
// (the byte is kept).
void FillTimerAlertLists(CFormModel& form, const GEN_TIME_INFO& time, const ALERT_INFO& alerts);
// The format lists and their labels follow their show switches.
void TimeShowRules(CFormModel& form);
// A timer's value controls follow its switch; a timer the user switched off (reset) shows and
// stores hour 0, minute 0, no name and the first mode and alert.
void EnableTimerControls(CFormModel& form, int timer, bool on, bool reset);
// The hour range of the chosen time format (11 or 23). In the 12-hour format every hour above
// 11 becomes the same hour of the afternoon's count (13 -> 1), within 0..11.
int ApplyHourRange(CFormModel& form);
