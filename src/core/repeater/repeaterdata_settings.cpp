/*
 * Reads and writes the repeater document's common settings, among them the hang times, the device
 * texts and the read/write password. The methods keep no copy: they work directly on the shared
 * g_pRepeaterIni, so a change is in the document at once. A read succeeds with a result of 0 or
 * more, a write only with one above 0. Groups of keys run through everyKey, which checks for the
 * document once so that its steps can use the pointer unchecked.
 */
#include "core/repeater/repeaterdata.h"

#include "core/config/globals.h"
#include "core/config/inilib.h"

namespace {

constexpr char16_t kCommon[] = u"SECTION_COMMON";
constexpr int kHangTimeLimit = 15000;
constexpr int kTextLimit = 63;
// The index of a key here is its index in the caller's array, so reordering the list would mix up
// the times.
const char16_t* const kHangKeys[kRepeaterHangTimes] = {u"group_hangtime", u"prv_hangtime", u"emerg_hangtime",
                                                       u"hangtime",       u"ana_hangtime", u"sit"};
const char16_t* const kDeviceKeys[kRepeaterDeviceTexts] = {
    u"info_sn", u"info_hardware", u"info_linux", u"info_arm", u"info_dsp", u"info_fpag", u"info_mac"};

bool setText(QStringView section, QStringView key, const QString& text)
{
    return IniSetValue(g_pRepeaterIni, section, key, &text, INI_TYPE_STRING) > 0;
}

// Runs step on the keys 0..count-1 of a group, every one even after a failure; true when there is
// a document and every step succeeded.
template <class Step> bool everyKey(int count, Step step)
{
    if (g_pRepeaterIni == nullptr)
        return false;
    bool all = true;
    // step stands left of && so that an earlier failure does not short-circuit the keys after it.
    for (int i = 0; i < count; ++i)
        all = step(i) && all;
    return all;
}

} // namespace

QString RepeaterData::Text(QStringView section, QStringView key) const
{
    QString text;
    if (g_pRepeaterIni == nullptr || IniGetValue(g_pRepeaterIni, section, key, &text, INI_TYPE_STRING) < 0)
        return {};
    return text;
}

bool RepeaterData::GetSerialNumber(QString* text) const
{
    return text != nullptr && g_pRepeaterIni != nullptr &&
           IniGetValue(g_pRepeaterIni, kCommon, u"sn", text, INI_TYPE_STRING) >= 0;
}

bool RepeaterData::SetSerialNumber(const QString& text) const
{
    return g_pRepeaterIni != nullptr && setText(kCommon, u"sn", text.left(kTextLimit));
}

int RepeaterData::GetWorkMode() const
{
    int32_t mode = 0;
    if (g_pRepeaterIni != nullptr)
        IniGetValue(g_pRepeaterIni, kCommon, u"workmode", &mode, INI_TYPE_INT);
    return mode;
}

bool RepeaterData::SetWorkMode(int mode) const
{
    const int32_t value = mode;
    return g_pRepeaterIni != nullptr &&
           IniSetValue(g_pRepeaterIni, kCommon, u"workmode", &value, INI_TYPE_INT) > 0;
}

bool RepeaterData::GetHangTimes(int32_t* times[kRepeaterHangTimes]) const
{
    return everyKey(kRepeaterHangTimes, [&](int i) {
        // A null entry means the caller does not want that time, and it counts as read.
        return times[i] == nullptr ||
               IniGetValue(g_pRepeaterIni, kCommon, kHangKeys[i], times[i], INI_TYPE_INT) >= 0;
    });
}

bool RepeaterData::SetHangTimes(const int32_t times[kRepeaterHangTimes]) const
{
    return everyKey(kRepeaterHangTimes, [&](int i) {
        // A time above the limit is not written but counts as success: 15000 is stored, while
        // 15001 leaves the old value in the document and the result can still be true.
        return times[i] > kHangTimeLimit ||
               IniSetValue(g_pRepeaterIni, kCommon, kHangKeys[i], &times[i], INI_TYPE_INT) > 0;
    });
}

bool RepeaterData::GetDeviceInfo(QString texts[kRepeaterDeviceTexts]) const
{
    return everyKey(kRepeaterDeviceTexts, [&](int i) {
        QString text;
        const bool found = IniGetValue(g_pRepeaterIni, kCommon, kDeviceKeys[i], &text, INI_TYPE_STRING) >= 0;
        if (found)
            texts[i] = text.left(kTextLimit);
        // An empty stored text counts as a failure although it has already replaced the caller's
        // entry; a missing key leaves the entry alone.
        return found && !text.isEmpty();
    });
}

bool RepeaterData::SetDeviceInfo(QString texts[kRepeaterDeviceTexts]) const
{
    return everyKey(kRepeaterDeviceTexts, [&](int i) {
        // This changes the caller's array too. The placeholder keeps GetDeviceInfo from failing on
        // an empty text later.
        if (texts[i].isEmpty())
            texts[i] = QStringLiteral("Unknown");
        return setText(kCommon, kDeviceKeys[i], texts[i].left(kTextLimit));
    });
}

void RepeaterData::SetProgrammingInfo(const QString& time, const QString& version) const
{
    if (g_pRepeaterIni == nullptr)
        return;
    setText(kCommon, u"prog_time", time);
    setText(kCommon, u"prog_cps_ver", version);
}

void RepeaterData::GetRwPassword(uint8_t* enable, QString* password) const
{
    if (g_pRepeaterIni == nullptr)
        return;
    if (enable != nullptr)
        IniGetValue(g_pRepeaterIni, kCommon, u"enable_rw_password", enable, INI_TYPE_BYTE);
    QString text;
    // Read even when password is null, because the text also decides the flag below.
    IniGetValue(g_pRepeaterIni, kCommon, u"password", &text, INI_TYPE_STRING);
    if (password != nullptr)
        *password = text;
    // Must follow the read of the flag: a stored password forces 1 over a stored 0.
    if (enable != nullptr && !text.isEmpty())
        *enable = 1;
}

bool RepeaterData::SetRwPassword(uint8_t enable, const QString& password) const
{
    if (g_pRepeaterIni == nullptr)
        return false;
    IniSetValue(g_pRepeaterIni, kCommon, u"enable_rw_password", &enable, INI_TYPE_BYTE);
    return setText(kCommon, u"password", password.left(kTextLimit));
}
