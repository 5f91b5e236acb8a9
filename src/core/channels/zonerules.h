#pragma once
// Zones: which members a stored zone lists, how a zone is written back, the per-model member
// limit, and the general-settings references to a zone or to one of its members.

#include "core/channels/striprules.h"
#include "core/model/machinetables.h"

#include <QString>
#include <cstdint>
#include <vector>

constexpr int kZonesShown = 248;
constexpr uint16_t kT3GroupBase = 0x2000; // a PDT contact n is the member 0x2000 + n

const StripParams& ZoneStrip();

// Members a zone of the model may hold: 16 on the small-zone models, else 128.
int ZoneMemberLimit(const QString& model);

bool IsZoneChannelMember(uint16_t value);
bool IsZoneT3Member(uint16_t value);

// The members a stored zone lists, in stored order: channels whose slot holds that channel, each
// once, and T3 groups. Other values (free slots, repeats, 0, gaps, 0xFFFF) are left out, so
// saving the zone drops them.
std::vector<uint16_t> ZoneListedMembers(const CMachineTables& t, const ZONE_INFO& zone);

// " (A):", " (D):" or " (T):" for a member; empty for a value that names nothing.
QString ZoneKindMark(const CMachineTables& t, uint16_t value);
// The name a member shows: the channel's or the PDT contact's.
QString ZoneMemberName(const CMachineTables& t, uint16_t value);
// "CH <position>" + kind mark + name.
QString ZoneMemberText(const CMachineTables& t, int position, uint16_t value);

// Writes a zone back: free (all 0xFF) unless in use with at least one member.
void StoreZone(ZONE_INFO& zone, int index, bool inUse, const QString& name,
               const std::vector<uint16_t>& members);

// A zone or a member of it goes: the channel-option preset pairs naming (zone, member) - or any
// member of the zone for value 0 - become none; with value 0 the audio zones naming it too.
// Returns true when anything changed.
bool ClearZoneReferences(GENERAL_SETTINGS_INFO& g, int zoneNumber, uint16_t value);
