// Zones (/11/1 with the bitmap /11/2), scan lists (/10) and roaming lists (/13): tables that group
// channels by channel number. Every list starts free, so that a channel's reference to a list that
// nothing put in use is dropped on load.

#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"
#include "core/model/recordtable.h"

#include <algorithm>

namespace {

constexpr int kZoneChild = 292;
// The radio's node table gives a scan list 314 bytes: 127 member places behind the
// selected-channel entry. A 128th member has no place in the file.
constexpr int kScanChild = 314;
constexpr int kRoamChild = 296;
constexpr int kZoneBitmapBytes = 32;
constexpr int kNameUnits = RECORD_NAME_UNITS - 1;

// ---- zones ----

using ZoneField = RecordField<ZONE_INFO>;
constexpr ZoneField kZoneFields[] = {
    ZoneField::word(&ZONE_INFO::ChannelCount, 34),
};

bool zoneEntryValid(const CMachineTables& t, uint16_t number)
{
    const int index = ChannelIndex(t, number);
    return index != NO_RECORD && t.m_channels[index].ChannelNumber == number;
}

// Entries that name no channel in use are removed, the ones behind moving up; a zone left without
// a channel is freed.
void dropMissingChannels(CMachineTables& t, ZONE_INFO& zone)
{
    int count = zone.channelCount();
    for (int k = 0; k < count;) {
        if (zoneEntryValid(t, zone.Channels[k])) {
            ++k;
            continue;
        }
        std::copy(zone.Channels + k + 1, zone.Channels + MAX_ZONE_CHANNELS, zone.Channels + k);
        zone.Channels[MAX_ZONE_CHANNELS - 1] = 0xFFFF;
        --count;
    }
    zone.ChannelCount = uint16_t(count);
    if (count == 0)
        fillFree(zone);
}

const RecordTable kZones{
    .path = "/11/1",
    .childSize = kZoneChild,
    .maxRecords = MAX_ZONES,
    .minFirmware = 165,
    .number = NumberWordAt<32>,
    .inUse = RecordInUse<&CMachineTables::m_zones>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* out) {
            const ZONE_INFO& z = m.m_zones[i];
            putUnits(out, z.Name, kNameUnits);
            // The record's own number: the loader places a zone by it.
            put16(out + 32, uint16_t(i + 1));
            PackFields<ZONE_INFO>(kZoneFields, z, out);
            putWords(out + 36, z.Channels);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            ZONE_INFO& z = m.m_zones[number - 1];
            z.InUse = 0;
            takeName(z.Name, d);
            z.ZoneNumber = uint16_t(number);
            UnpackFields<ZONE_INFO>(kZoneFields, z, d);
            takeWords(z.Channels, d + 36);
        },
    .defaults = [](CMachineData& m) { m.InitZones(); },
    .clear = FreeRecords<&CMachineTables::m_zones>,
    .everyRecord = [](const CMachineData& m) { return m.Env().airProtocol; },
    .bitmapId = 2,
    .bitmapBytes = kZoneBitmapBytes,
    .finish =
        [](CMachineData& m) {
            for (ZONE_INFO& zone : m.m_zones)
                if (zone.isUsed())
                    dropMissingChannels(m, zone);
            return true;
        },
};

// ---- scan lists ----

using ScanField = RecordField<SCAN_LIST_INFO>;
using S = SCAN_LIST_INFO;
constexpr ScanField kScanFields[] = {
    ScanField::bits(&S::S1, 32, 0, 2), ScanField::bits(&S::S2, 32, 2, 2), ScanField::bits(&S::S3, 32, 4, 2),
    ScanField::bits(&S::S4, 32, 6, 2), ScanField::byte(&S::S5, 33),       ScanField::word(&S::W1, 34),
    ScanField::word(&S::W2, 36),       ScanField::word(&S::W3, 38),       ScanField::byte(&S::S6, 40),
    ScanField::byte(&S::S7, 41),       ScanField::byte(&S::S8, 42),       ScanField::byte(&S::S9, 43),
    ScanField::flag(&S::F1, 44, 0),    ScanField::flag(&S::F2, 44, 1),    ScanField::flag(&S::F3, 44, 2),
    ScanField::flag(&S::F4, 44, 3),    ScanField::flag(&S::F5, 44, 4),    ScanField::flag(&S::F6, 44, 5),
    ScanField::flag(&S::F7, 44, 6),    ScanField::flag(&S::F8, 44, 7),    ScanField::flag(&S::F9, 45, 0),
    ScanField::flag(&S::F10, 45, 1),
};
// Places behind the selected-channel entry.
constexpr int kScanPlaces = (kScanChild - 60) / 2;

const RecordTable kScanLists{
    .path = "/10",
    .childSize = kScanChild,
    .maxRecords = MAX_SCAN_LISTS,
    .minFirmware = 0,
    .number = NumberWordAt<54>,
    .inUse = RecordInUse<&CMachineTables::m_scanLists>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* out) {
            const SCAN_LIST_INFO& s = m.m_scanLists[i];
            putUnits(out, s.Name, kNameUnits);
            PackFields<SCAN_LIST_INFO>(kScanFields, s, out);
            put16(out + 54, uint16_t(i + 1));
            // The radio's list starts with the selected channel (0), then the members.
            put16(out + 56, uint16_t(s.MemberCount + 1));
            put16(out + 58, 0);
            for (int k = 0; k < kScanPlaces; ++k)
                put16(out + 60 + 2 * k, s.Members[k]);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            SCAN_LIST_INFO& s = m.m_scanLists[number - 1];
            takeName(s.Name, d);
            UnpackFields<SCAN_LIST_INFO>(kScanFields, s, d);
            s.ListNumber = uint16_t(number);
            s.MemberCount = uint16_t(get16(d + 56) - 1);
            // The places as stored; the 128th, which the child has no room for, stays free.
            for (int k = 0; k < kScanPlaces; ++k)
                s.Members[k] = get16(d + 60 + 2 * k);
            s.Members[kScanPlaces] = 0xFFFF;
            s.InUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitScanLists(); },
    // A file saved with every list deleted keeps none: only a missing node takes the defaults.
    .clear = FreeRecords<&CMachineTables::m_scanLists>,
};

// ---- roaming lists ----

using RoamField = RecordField<ROAM_LIST_INFO>;
constexpr RoamField kRoamFields[] = {
    RoamField::byte(&ROAM_LIST_INFO::R1, 32),
    RoamField::byte(&ROAM_LIST_INFO::R2, 33),
    RoamField::word(&ROAM_LIST_INFO::R3, 34),
    RoamField::word(&ROAM_LIST_INFO::MemberCount, 38),
};

// Members are not checked against the channels.
const RecordTable kRoamLists{
    .path = "/13",
    .childSize = kRoamChild,
    .maxRecords = MAX_ROAM_LISTS,
    .minFirmware = 196,
    .number = NumberWordAt<36>,
    .inUse = RecordInUse<&CMachineTables::m_roamLists>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* out) {
            const ROAM_LIST_INFO& r = m.m_roamLists[i];
            putUnits(out, r.Name, kNameUnits);
            PackFields<ROAM_LIST_INFO>(kRoamFields, r, out);
            put16(out + 36, uint16_t(i + 1));
            putWords(out + 40, r.Members);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            ROAM_LIST_INFO& r = m.m_roamLists[number - 1];
            r.InUse = 0;
            takeName(r.Name, d);
            UnpackFields<ROAM_LIST_INFO>(kRoamFields, r, d);
            r.ListNumber = uint16_t(number);
            takeWords(r.Members, d + 40);
        },
    .defaults = [](CMachineData& m) { m.InitRoamLists(); },
    .clear = FreeRecords<&CMachineTables::m_roamLists>,
};

} // namespace

const RecordTable& ImageTables::Zones()
{
    return kZones;
}

const RecordTable& ImageTables::ScanLists()
{
    return kScanLists;
}

const RecordTable& ImageTables::RoamLists()
{
    return kRoamLists;
}

void CMachineData::InitZones()
{
    fillFree(m_zones);
    ZONE_INFO& zone = m_zones[0];
    zone.InUse = 0;
    setName(zone.Name, Env().Text(90021) + QStringLiteral(" 1"));
    zone.ZoneNumber = 1;
    // The default channels: digital first, then as many analog.
    const int half = DefaultChannelPairs(m_model);
    const int n = 2 * half;
    zone.ChannelCount = uint16_t(n);
    const bool analogFirst = m_model.Traits().analogFirstZone;
    for (int k = 0; k < n; ++k)
        zone.Channels[k] = uint16_t(analogFirst ? (k + half) % n + 1 : k + 1);
}

void CMachineData::InitScanLists()
{
    fillFree(m_scanLists);
    SCAN_LIST_INFO& s = m_scanLists[0];
    setName(s.Name, Env().Text(1462) + QStringLiteral(" 1"));
    SetScanListOptionDefaults(s);
    s.ListNumber = 1;
    s.MemberCount = 2;
    s.Members[0] = 1;
    s.Members[1] = 2;
    s.InUse = 0;
}

void CMachineData::InitRoamLists()
{
    fillFree(m_roamLists);
}
