#pragma once
// The PDT security and positioning pages' rules on the form model: which controls each sub-type
// shows (a table per page), what the switches enable, the security key and identity as the user
// types them, and the text beside the report interval. Nothing here knows a widget.

#include "core/pagekit/formmodel.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace PdtSecurity {

enum Id : int {
    IDC_GROUP = 2007,
    IDC_GROUP2 = 1992,
    IDC_IDENTITY = 2011,
    IDC_IDENTITY_LABEL = 2008,
    IDC_ID_MODE = 1129,
    IDC_ID_MODE_LABEL = 1130,
    IDC_LIMIT_A = 2014,
    IDC_LIMIT_A_SPIN = 2015,
    IDC_LIMIT_A_LABEL = 2016,
    IDC_LIMIT_B = 2023,
    IDC_LIMIT_B_SPIN = 2024,
    IDC_LIMIT_B_LABEL = 2025,
    IDC_AUTH_MODE = 1128,
    IDC_AUTH_MODE_LABEL = 1127,
    IDC_INTERVAL = 2012,
    IDC_INTERVAL_SPIN = 2013,
    IDC_INTERVAL_LABEL = 2009,
    IDC_OPTION = 3858,
    IDC_LEVEL = 1131,
    IDC_LEVEL_LABEL = 1132,
    IDC_FLAG0 = 1029,
    IDC_FLAG1 = 1339,
    IDC_FLAG3 = 1341,
    IDC_TIMES = 1340,
    IDC_STUN = 3755,
    IDC_MAN_DOWN = 1879,
    IDC_LONE_WORKER = 1164,
    IDC_LIMIT_C = 2017,
    IDC_LIMIT_C_SPIN = 2018,
    IDC_LIMIT_C_LABEL = 2019,
    IDC_LIMIT_D = 2020,
    IDC_LIMIT_D_SPIN = 2021,
    IDC_LIMIT_D_LABEL = 2022,
    IDC_LIMIT_E = 2026,
    IDC_LIMIT_E_SPIN = 2027,
    IDC_LIMIT_E_LABEL = 2028,
    IDC_KEY = 3757,
    IDC_KEY_LABEL = 3756,
    IDC_CLOSE = 1148,
    IDC_HELP = 1043,
};

constexpr int kTextIntervalOff = 4882;
constexpr int kTextIdentityRange = 6337;
constexpr int kKeyDigits = 32;
constexpr int kIntervalStep = 30;
constexpr int kIntervalMax = 15300;

// A control shown on sub-types 50 and 52 (t3) and on the others.
struct Shown {
    int id;
    bool t3;
    bool other;
};
std::span<const Shown> Layout();
void ApplyLayout(CFormModel& form, bool t3);

// The authentication modes by item data: 0, 1, then 3 on sub-types 50 and 52, 2 on the others.
std::span<const int> AuthModes(bool t3);
// The identity modes: both on the other sub-types, only 1 on 50 and 52.
std::span<const int> IdentityModes(bool t3);

// The enable rules.
void IdentityModeRule(CFormModel& form);
void Flag1Rule(CFormModel& form);
void Flag0Rule(CFormModel& form);
void TimesRule(CFormModel& form, bool t3);
// A changed authentication mode: what it enables; the times switch cleared.
void AuthModeRule(CFormModel& form, bool t3);

// A typed identity: up to 10 digits and at most 4294967295; none otherwise.
std::optional<uint32_t> ParseIdentity(const QString& text);
// The key as typed, completed with F digits to 32; the 16 bytes it stands for.
QString CompleteKey(const QString& typed);
bool KeyBytes(const QString& hex, uint8_t (&key)[16]);

// The interval shown: seconds (stored x 30), or the off text for 0.
QString IntervalText(uint16_t stored, const QString& offText);
// The stored interval of an edit text: 0 for the off text, else the seconds / 30 in 16 bits.
uint16_t IntervalValue(const QString& text, const QString& offText);

} // namespace PdtSecurity

namespace PdtGps {

enum Id : int {
    IDC_GROUP = 1910,
    IDC_TIME_ZONE = 1963,
    IDC_TIME_ZONE_LABEL = 1961,
    IDC_SHORT = 1964,
    IDC_SHORT_SPIN = 1960,
    IDC_SHORT_LABEL = 1962,
    IDC_SWITCH = 1948,
    IDC_NUMBER = 2057,
    IDC_NUMBER_LABEL = 2056,
    IDC_FORMAT = 1977,
    IDC_FORMAT_LABEL = 1978,
    IDC_CONDITION = 3740,
    IDC_CONDITION_LABEL = 3746,
    IDC_INTERVAL = 3743,
    IDC_INTERVAL_SPIN = 3744,
    IDC_INTERVAL_VALUE = 3747,
    IDC_INTERVAL_LABEL = 3742,
    IDC_DISTANCE = 3741,
    IDC_DISTANCE_LABEL = 1449,
    IDC_MODE = 2004,
    IDC_MODE_LABEL = 3491,
    IDC_SLOW = 3830,
    IDC_PTT_REPORT = 3716,
    IDC_CALL_REPORT = 3826,
    IDC_EMERGENCY_REPORT = 3827,
    IDC_LOSE_REPORT = 3828,
    IDC_REGISTER_REPORT = 3829,
    IDC_VOICE_REPORT = 3885,
    IDC_SLOW_FREQ = 3832,
    IDC_SLOW_FREQ_SPIN = 3650,
    IDC_SLOW_FREQ_LABEL = 3831,
    IDC_SLOW_DIST = 1386,
    IDC_SLOW_DIST_SPIN = 3664,
    IDC_SLOW_DIST_LABEL = 3833,
    IDC_CLOSE = 1148,
    IDC_HELP = 1040,
};

constexpr int kTextOff = 6092;
constexpr int kTextSeconds = 6093;
constexpr int kShortMax = 250;
constexpr int kIntervalMax = 127;

enum class Layout : uint8_t { T3, Pdt, Other };
Layout LayoutOf(uint8_t subType);

struct Shown {
    int id;
    bool t3;
    bool pdt;
    bool other;
};
std::span<const Shown> LayoutTable();
void ApplyLayout(CFormModel& form, Layout layout);

// The report switches, bit 0 to 6.
std::span<const int> ReportSwitches();
// The distances the list offers beside off (0).
std::span<const int> Distances();

// The slowed-down reporting's values take input while its switch is on.
void SlowReportRule(CFormModel& form);

// What the report interval code stands for, shown beside it: the off text alone for 0, else a
// number followed by the unit text.
QString IntervalText(int code, const QString& offText, const QString& unitText);
// The code of an interval edit's text: 0 for the off text, else its number in 0..127.
int IntervalCode(const QString& text, const QString& offText);

} // namespace PdtGps
