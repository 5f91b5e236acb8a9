/*
 * Keeps receive tone groups in numbered sections and translates tone types to and from display
 * text. A group is an enable flag and a fixed number of entries, where an entry's type decides
 * whether its value sits under a Freq key, a Code key or nowhere. Reading and writing therefore
 * handle the type first and derive the value's key from it.
 */
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/repeater/repeaterdata.h"

namespace {

// Entries count from 0 in the code but from 1 in the keys: entry 0 with "Type" gives RxCSS1Type.
QString EntryKey(int entry, const char* what)
{
    return QStringLiteral("RxCSS%1%2").arg(entry + 1).arg(QLatin1String(what));
}

// Type 1 stores a frequency, types 2 and above a code, type 0 nothing.
const char* ValueKind(uint32_t type)
{
    return type == 0 ? nullptr : type == 1 ? "Freq" : "Code";
}

constexpr const char* kTypeKeys[] = {"none", "ctcss", "cdcss", "rcdcss"};

} // namespace

QString RepeaterData::RxCssGroupSectionName(int index)
{
    // Only the low byte counts, and 15 and above share section 16: 0 gives 1, 14 gives 15, 200
    // gives 16 and 256 gives 1 again.
    const int low = index & 0xFF;
    return QStringLiteral("SECTION_RXCSSGROUP%1").arg(low < 15 ? low + 1 : 16);
}

bool RepeaterData::GetRxCssGroup(const QString& section, REPEATER_RXCSS_GROUP_INFO* group) const
{
    *group = REPEATER_RXCSS_GROUP_INFO();
    // Without the enable key the group counts as absent and stays as reset above.
    if (IniGetValue(g_pRepeaterIni, section, u"RxCSSGroupEnable", &group->enable, INI_TYPE_UINT) < 0)
        return false;
    bool all = true;
    for (int i = 0; i < kRepeaterRxCssEntries; ++i) {
        all &= IniGetValue(g_pRepeaterIni, section, EntryKey(i, "Type"), &group->type[i], INI_TYPE_UINT) >= 0;
        if (const char* kind = ValueKind(group->type[i]))
            all &=
                IniGetValue(g_pRepeaterIni, section, EntryKey(i, kind), &group->value[i], INI_TYPE_UINT) >= 0;
    }
    return all;
}

bool RepeaterData::GetRxCssGroupEnable(const QString& section, uint32_t* enable) const
{
    *enable = 0;
    return IniGetValue(g_pRepeaterIni, section, u"RxCSSGroupEnable", enable, INI_TYPE_UINT) >= 0;
}

void RepeaterData::SetRxCssGroup(const QString& section, const REPEATER_RXCSS_GROUP_INFO* group) const
{
    IniSetValue(g_pRepeaterIni, section, u"RxCSSGroupEnable", &group->enable, INI_TYPE_UINT);
    for (int i = 0; i < kRepeaterRxCssEntries; ++i) {
        IniSetValue(g_pRepeaterIni, section, EntryKey(i, "Type"), &group->type[i], INI_TYPE_UINT);
        // The value key of an earlier type is not removed; reading ignores it, since the type
        // picks the key.
        if (const char* kind = ValueKind(group->type[i]))
            IniSetValue(g_pRepeaterIni, section, EntryKey(i, kind), &group->value[i], INI_TYPE_UINT);
    }
}

bool RepeaterData::DeleteRxCssGroup(const QString& section) const
{
    return g_pRepeaterIni != nullptr && IniDeleteSection(g_pRepeaterIni, section) == 1;
}

bool RepeaterData::IsRxCssGroupEnabled(int index) const
{
    uint32_t enable = 0;
    GetRxCssGroupEnable(RxCssGroupSectionName(index), &enable);
    return enable == 1;
}

QString RepeaterData::CssTypeName(int type)
{
    return GetLangTextBuffer(kTypeKeys[type >= 1 && type <= 3 ? type : 0]);
}

int RepeaterData::ParseCssTypeName(const QString& text)
{
    // Compares with the same language texts that CssTypeName returns. The empty check keeps an
    // empty input from matching a language text that is itself empty.
    for (int type = 1; type <= 3; ++type)
        if (!text.isEmpty() && text == GetLangTextBuffer(kTypeKeys[type]))
            return type;
    return 0;
}
