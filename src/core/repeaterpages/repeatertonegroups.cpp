/*
 * Edits and stores one receive tone group and reads the texts typed for it, a DCS code or a group
 * number. The page works on a loaded copy; nothing reaches the document until StoreToneGroup
 * compares that copy with it.
 */
#include "core/repeaterpages/repeatertonegroups.h"

REPEATER_RXCSS_GROUP_INFO LoadToneGroup(const RepeaterData& data, int index)
{
    REPEATER_RXCSS_GROUP_INFO group;
    data.GetRxCssGroup(RepeaterData::RxCssGroupSectionName(index), &group);
    return group;
}

void SetToneGroupEntryType(REPEATER_RXCSS_GROUP_INFO& group, int row, int type)
{
    if (row < 0 || row >= kRepeaterRxCssEntries)
        return;
    group.type[row] = uint32_t(type);
    // Tones count in tenths of a hertz, so 670 is 67.0 Hz; types 2 and 3 share the default DCS
    // code.
    group.value[row] = type == 1 ? 670 : type == 2 || type == 3 ? kDefaultDcsCode : 0;
}

bool StoreToneGroup(const RepeaterData& data, int index, REPEATER_RXCSS_GROUP_INFO group)
{
    // The flag the caller passed is ignored and rebuilt from the entries; the group came by value,
    // so the caller's copy stays as it was.
    group.enable = 0;
    for (int i = 0; i < kRepeaterRxCssEntries; ++i) {
        if (group.type[i] == 0)
            group.value[i] = 0;
        else
            group.enable = 1;
    }
    const QString section = RepeaterData::RxCssGroupSectionName(index);
    REPEATER_RXCSS_GROUP_INFO stored;
    const bool present = data.GetRxCssGroup(section, &stored);
    uint32_t storedEnable = 0;
    const bool hasFlag = data.GetRxCssGroupEnable(section, &storedEnable);
    // A disabled group has no section; an enabled one reads back as shown.
    if (group.enable == 0 ? !hasFlag || storedEnable == 0 : present && stored == group)
        return false;
    data.DeleteRxCssGroup(section);
    if (group.enable != 0)
        data.SetRxCssGroup(section, &group);
    return true;
}

uint32_t ToneGroupDcsFromText(const QString& text)
{
    QString digits;
    for (const QChar c : text.trimmed()) {
        if (c < u'0' || c > u'9')
            return kDefaultDcsCode;
        if (c != u'8' && c != u'9')
            digits += c;
    }
    bool ok = false;
    // Only the first three digits left count: "7654" reads as octal 765, which is 501. An empty
    // rest fails the conversion.
    const uint value = digits.left(3).toUInt(&ok, 8);
    return ok ? value : kDefaultDcsCode;
}

std::optional<int> ToneGroupJumpIndex(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < 1 || number > kRepeaterRxCssGroups)
        return std::nullopt;
    return number - 1;
}
