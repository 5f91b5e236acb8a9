/*
 * Holds the form rules of two pages: which controls show for a sub-type, which take input as modes
 * and switches change, and how typed text becomes a stored value and back. Visibility comes from
 * tables with one row per control, walked by each ApplyLayout, while the rule functions set
 * enabling from the form's present state. AuthModeRule ends by running TimesRule, because both act
 * on the same time controls. The text conversions keep no state and don't touch the form.
 */
#include "core/pdt/pdtbaseforms.h"

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <cstring>

namespace PdtSecurity {

namespace {

// clang-format off
constexpr Shown kLayout[] = {
    {IDC_STUN, true, false}, {IDC_MAN_DOWN, true, false}, {IDC_LONE_WORKER, true, false},
    {IDC_KEY_LABEL, true, false}, {IDC_KEY, true, false},
    {IDC_TIMES, false, true}, {IDC_LIMIT_B_LABEL, false, true}, {IDC_LIMIT_B, false, true},
    {IDC_LIMIT_B_SPIN, false, true}, {IDC_INTERVAL_LABEL, false, true}, {IDC_INTERVAL, false, true},
    {IDC_INTERVAL_SPIN, false, true}, {IDC_LIMIT_A_LABEL, false, true}, {IDC_LIMIT_A, false, true},
    {IDC_LIMIT_A_SPIN, false, true}, {IDC_FLAG1, false, true}, {IDC_FLAG3, false, true},
    {IDC_LEVEL_LABEL, false, true}, {IDC_LEVEL, false, true},
    {IDC_OPTION, false, false},
};
// clang-format on

constexpr int kAuthT3[] = {0, 1, 3};
// The third mode is 3 in one list and 2 in the other, so the rules must compare item data, not
// list positions.
constexpr int kAuthOther[] = {0, 1, 2};
constexpr int kIdT3[] = {1};
constexpr int kIdOther[] = {0, 1};

// The limits C, D and E with their labels and spins.
constexpr int kTimeControls[] = {IDC_LIMIT_C,      IDC_LIMIT_C_SPIN, IDC_LIMIT_D,
                                 IDC_LIMIT_D_SPIN, IDC_LIMIT_E,      IDC_LIMIT_E_SPIN};
constexpr int kTimeLabels[] = {IDC_LIMIT_C_LABEL, IDC_LIMIT_D_LABEL, IDC_LIMIT_E_LABEL};
// Only the inputs of limits A and B follow the authentication mode; their labels aren't in this
// list.
constexpr int kAbControls[] = {IDC_LIMIT_A, IDC_LIMIT_A_SPIN, IDC_LIMIT_B, IDC_LIMIT_B_SPIN};

void enable(CFormModel& form, std::span<const int> ids, bool on)
{
    for (int id : ids)
        form.Enable(id, on);
}

} // namespace

// The span points at a constant table that lives as long as the program, so a caller may keep it.
std::span<const Shown> Layout()
{
    return kLayout;
}

void ApplyLayout(CFormModel& form, bool t3)
{
    for (const Shown& s : kLayout)
        form.Show(s.id, t3 ? s.t3 : s.other);
    // The wide sub-types keep the switch set (the loader sets it): shown, never changed.
    form.Enable(IDC_FLAG0, !t3);
}

std::span<const int> AuthModes(bool t3)
{
    if (t3)
        return kAuthT3;
    return kAuthOther;
}

std::span<const int> IdentityModes(bool t3)
{
    if (t3)
        return kIdT3;
    return kIdOther;
}

void IdentityModeRule(CFormModel& form)
{
    const uint32_t mode = form.SelData(IDC_ID_MODE);
    // An empty selection is treated like mode 0: the identity takes no input.
    form.Enable(IDC_IDENTITY, mode != 0 && mode != kNoSelection);
}

void Flag1Rule(CFormModel& form)
{
    const bool on = form.IsChecked(IDC_FLAG1);
    form.Enable(IDC_FLAG3, on);
    form.Enable(IDC_LEVEL, on);
}

void Flag0Rule(CFormModel& form)
{
    const bool on = form.IsChecked(IDC_FLAG0);
    form.Enable(IDC_STUN, on);
    form.Enable(IDC_KEY, on);
}

void TimesRule(CFormModel& form, bool t3)
{
    // On the wide sub-types mode 3 opens the time controls whatever the switch says; elsewhere the
    // switch alone decides.
    enable(form, kTimeControls, form.IsChecked(IDC_TIMES) || (t3 && form.SelData(IDC_AUTH_MODE) == 3));
}

// Mode 1 closes limits A and B and opens the times switch. Modes 0 and 2, and an empty selection,
// do the reverse. Mode 3 leaves both as the previous mode set them, so the result there depends on
// what was chosen before.
void AuthModeRule(CFormModel& form, bool t3)
{
    const uint32_t d = form.SelData(IDC_AUTH_MODE);
    if (d == 1) {
        enable(form, kAbControls, false);
        form.Enable(IDC_TIMES, true);
        if (t3) {
            enable(form, kTimeLabels, false);
            enable(form, kTimeControls, false);
        }
    } else if (d == 3) {
        if (t3) {
            enable(form, kTimeLabels, true);
            enable(form, kTimeControls, true);
        }
    } else {
        enable(form, kAbControls, true);
        form.Enable(IDC_TIMES, false);
        if (t3) {
            enable(form, kTimeLabels, false);
            enable(form, kTimeControls, false);
        }
    }
    // The switch must be cleared before TimesRule reads it. After that the time controls are open
    // only in mode 3 on the wide sub-types.
    form.SetChecked(IDC_TIMES, false);
    TimesRule(form, t3);
}

std::optional<uint32_t> ParseIdentity(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    // Ten digits can reach 9999999999, which overflows 32 bits, so the sum is built in 64 bits and
    // compared afterwards: 4294967295 passes and 4294967296 is refused.
    uint64_t v = 0;
    for (QChar c : t) {
        // Compared with the plain digits only, so signs, inner spaces and digits of other scripts
        // are refused.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + uint64_t(c.unicode() - u'0');
    }
    if (v > 0xFFFFFFFFull)
        return std::nullopt;
    return uint32_t(v);
}

// Typing "1a2b" gives 1A2B followed by 28 F digits. Empty text gives 32 of them, and anything past
// 32 characters is cut off.
QString CompleteKey(const QString& typed)
{
    QString key = typed.left(kKeyDigits).toUpper();
    while (key.size() < kKeyDigits)
        key += u'F';
    return key;
}

bool KeyBytes(const QString& hex, uint8_t (&key)[16])
{
    const QString full = CompleteKey(hex);
    // fromHex skips characters that aren't hex digits, which would shift the rest, so each one is
    // checked first. The cast to unsigned char is needed because isxdigit is undefined for
    // negative values other than EOF.
    for (QChar c : full)
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            return false;
    const QByteArray bytes = QByteArray::fromHex(full.toLatin1());
    if (bytes.size() != int(sizeof key))
        return false;
    // The key is written only after both checks, so a refused text leaves the caller's bytes as
    // they were.
    std::memcpy(key, bytes.constData(), sizeof key);
    return true;
}

QString IntervalText(uint16_t stored, const QString& offText)
{
    return stored == 0 ? offText : QString::number(int(stored) * kIntervalStep);
}

uint16_t IntervalValue(const QString& text, const QString& offText)
{
    if (text == offText)
        return 0;
    // The division rounds down: 100 is stored as 3 and shows again as 90. Text that isn't a
    // number, or a value from 1 to 29, ends up as 0, which is off.
    return uint16_t(uint16_t(text.toInt()) / kIntervalStep);
}

} // namespace PdtSecurity

namespace PdtGps {

namespace {

// clang-format off
constexpr Shown kLayout[] = {
    // id                    50/52  18/20  others
    {IDC_SWITCH,             false, true,  true},
    {IDC_SHORT_LABEL,        true,  false, false},
    {IDC_SHORT,              true,  false, false},
    {IDC_SHORT_SPIN,         true,  false, false},
    {IDC_FORMAT_LABEL,       true,  false, false},
    {IDC_FORMAT,             true,  false, false},
    {IDC_INTERVAL_LABEL,     false, true,  true},
    {IDC_INTERVAL,           false, true,  true},
    {IDC_INTERVAL_SPIN,      false, true,  true},
    {IDC_INTERVAL_VALUE,     false, true,  true},
    {IDC_DISTANCE_LABEL,     false, true,  true},
    {IDC_DISTANCE,           false, true,  true},
    {IDC_CONDITION_LABEL,    false, true,  true},
    {IDC_CONDITION,          false, true,  true},
    {IDC_MODE_LABEL,         false, true,  true},
    {IDC_MODE,               false, true,  true},
    {IDC_SLOW,               true,  false, true},
    {IDC_PTT_REPORT,         true,  false, true},
    {IDC_CALL_REPORT,        true,  false, true},
    {IDC_EMERGENCY_REPORT,   true,  false, true},
    {IDC_LOSE_REPORT,        true,  false, true},
    {IDC_REGISTER_REPORT,    true,  false, true},
    {IDC_VOICE_REPORT,       true,  true,  true},
    {IDC_SLOW_FREQ_LABEL,    true,  false, true},
    {IDC_SLOW_FREQ,          true,  false, true},
    {IDC_SLOW_FREQ_SPIN,     true,  false, true},
    {IDC_SLOW_DIST_LABEL,    true,  false, true},
    {IDC_SLOW_DIST,          true,  false, true},
    {IDC_SLOW_DIST_SPIN,     true,  false, true},
};
// clang-format on

constexpr int kSwitches[] = {IDC_SLOW,        IDC_PTT_REPORT,      IDC_CALL_REPORT, IDC_EMERGENCY_REPORT,
                             IDC_LOSE_REPORT, IDC_REGISTER_REPORT, IDC_VOICE_REPORT};
constexpr int kDistances[] = {5, 10, 30, 60, 120, 220, 350, 500, 700, 1000, 1300, 1700, 2200, 2800, 3500};

} // namespace

// A sub-type not named here gets the Other column.
Layout LayoutOf(uint8_t subType)
{
    if (subType == 50 || subType == 52)
        return Layout::T3;
    if (subType == 18 || subType == 20)
        return Layout::Pdt;
    return Layout::Other;
}

std::span<const Shown> LayoutTable()
{
    return kLayout;
}

void ApplyLayout(CFormModel& form, Layout layout)
{
    for (const Shown& s : kLayout)
        form.Show(s.id, layout == Layout::T3 ? s.t3 : layout == Layout::Pdt ? s.pdt : s.other);
}

std::span<const int> ReportSwitches()
{
    return kSwitches;
}

std::span<const int> Distances()
{
    return kDistances;
}

// Only the edits and their spins follow the switch; the labels keep their state.
void SlowReportRule(CFormModel& form)
{
    const bool on = form.IsChecked(IDC_SLOW);
    for (int id : {IDC_SLOW_FREQ, IDC_SLOW_FREQ_SPIN, IDC_SLOW_DIST, IDC_SLOW_DIST_SPIN})
        form.Enable(id, on);
}

// The factor grows with the code's range: 30 gives 30, 31 gives 62, 51 gives 153, 81 gives 405,
// 101 gives 1010 and 111 gives 3330. Codes 126 and 127 are fixed values outside the pattern, and
// larger codes read like 127.
QString IntervalText(int code, const QString& offText, const QString& unitText)
{
    if (code <= 0)
        return offText;
    int value = 0;
    if (code <= 30)
        value = code;
    else if (code <= 50)
        value = 2 * code;
    else if (code <= 80)
        value = 3 * code;
    else if (code <= 100)
        value = 5 * code;
    else if (code <= 110)
        value = 10 * code;
    else if (code <= 125)
        value = 30 * code;
    else if (code == 126)
        value = 7200;
    else
        value = 10800;
    return QStringLiteral("%1 %2").arg(value).arg(unitText);
}

int IntervalCode(const QString& text, const QString& offText)
{
    if (text == offText)
        return 0;
    // The edit holds the code, not the value shown beside it: typing 31 returns 31, which
    // IntervalText shows as 62. Unreadable text gives 0, and 200 is held at 127.
    return std::clamp(text.toInt(), 0, kIntervalMax);
}

} // namespace PdtGps
