/*
 * Decides which 16-bit values in a zone record count as members, how they are shown, and how a
 * zone is written back. A value is either a channel number or a PDT contact number raised by
 * kT3GroupBase, and the two range tests guard the table lookups. The last function resets the
 * general settings that point at a zone or member about to go.
 */
#include "core/channels/zonerules.h"

#include "core/model/modelcatalog.h"
#include "core/model/recordrefs.h"

#include <algorithm>

const StripParams& ZoneStrip()
{
    static const StripParams p{.shown = kZonesShown,
                               .memberLimit = MAX_ZONE_CHANNELS,
                               .fixedEntry = false,
                               .sortedMembers = false,
                               .keepLastInUse = true,
                               .tabText = 90021,
                               .captionText = 4600,
                               .nameText = 90021,
                               .duplicateText = 90021,
                               .emptyNameText = 80029};
    return p;
}

int ZoneMemberLimit(const QString& model)
{
    return ModelTraitsOf(model).zone16 ? 16 : MAX_ZONE_CHANNELS;
}

bool IsZoneChannelMember(uint16_t value)
{
    return value >= 1 && value <= MAX_CHANNELS;
}

bool IsZoneT3Member(uint16_t value)
{
    // The base itself is no member, because contact numbers start at 1: 0x2001 is contact 1.
    return value > kT3GroupBase && value <= kT3GroupBase + MAX_PDT_CONTACTS;
}

std::vector<uint16_t> ZoneListedMembers(const CMachineTables& t, const ZONE_INFO& zone)
{
    std::vector<uint16_t> listed;
    // Indexed by the channel number itself, hence one entry more than there are channels.
    std::vector<bool> seen(MAX_CHANNELS + 1, false);
    for (int k = 0; k < zone.channelCount(); ++k) {
        const uint16_t v = zone.Channels[k];
        if (IsZoneChannelMember(v)) {
            if (ChannelIndex(t, v) == NO_RECORD || seen[v])
                continue;
            seen[v] = true;
            listed.push_back(v);
        } else if (IsZoneT3Member(v)) {
            listed.push_back(v);
        }
    }
    return listed;
}

QString ZoneKindMark(const CMachineTables& t, uint16_t value)
{
    if (IsZoneT3Member(value))
        return QStringLiteral(" (T):");
    // Must come before the lookup below, where value 0 would give index -1.
    if (!IsZoneChannelMember(value))
        return {};
    return t.m_channels[value - 1].Kind != CHANNEL_KIND_DIGITAL ? QStringLiteral(" (A):")
                                                                : QStringLiteral(" (D):");
}

QString ZoneMemberName(const CMachineTables& t, uint16_t value)
{
    if (IsZoneChannelMember(value))
        return RecordNameText(t.m_channels[value - 1].Name, RECORD_NAME_UNITS);
    if (IsZoneT3Member(value)) {
        // 0x2001 - 0x2000 - 1 = 0, the first record of the table.
        const PDT_CONTACT_INFO& c = t.m_pdtContacts[value - kT3GroupBase - 1];
        return RecordNameText(c.name, sizeof c.name / 2);
    }
    return {};
}

QString ZoneMemberText(const CMachineTables& t, int position, uint16_t value)
{
    return QStringLiteral("CH %1").arg(position) + ZoneKindMark(t, value) + ZoneMemberName(t, value);
}

void StoreZone(ZONE_INFO& zone, int index, bool inUse, const QString& name,
               const std::vector<uint16_t>& members)
{
    // Cleared first, so that a shorter list leaves no old members behind its end.
    fillFree(zone);
    if (!inUse || members.empty())
        return;
    StoreRecordName(zone.Name, RECORD_NAME_UNITS, name);
    zone.ZoneNumber = static_cast<uint16_t>(index + 1);
    // Bounds the copy to the record's array; the smaller limit of some models is not applied here.
    const size_t n = std::min<size_t>(members.size(), MAX_ZONE_CHANNELS);
    zone.ChannelCount = static_cast<uint16_t>(n);
    std::copy_n(members.begin(), n, zone.Channels);
    // 0 marks the record as used; a free one keeps the fill value.
    zone.InUse = 0;
}

bool ClearZoneReferences(GENERAL_SETTINGS_INFO& g, int zoneNumber, uint16_t value)
{
    bool changed = false;
    for (GEN_CHAN_SELECTION& s : g.Chan.Selections) {
        // For zone 3, value 7 matches only the pair (3, 7), while value 0 matches each pair of
        // zone 3.
        if (s.Zone != zoneNumber || (value != 0 && s.Channel != value))
            continue;
        s = {255, 0xFFFF};
        changed = true;
    }
    if (value == 0) {
        for (uint16_t* audio : {&g.Misc.AudioValueV1, &g.Misc.AudioValueV2})
            if (*audio == zoneNumber) {
                *audio = 255;
                changed = true;
            }
    }
    return changed;
}
