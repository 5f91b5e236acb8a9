/*
 * Fills a CMachineData image with records that tests can rely on. EmptyTables frees the record
 * tables, AddChannel and UseRecord then take single records into use, and FillFullGroups derives
 * zones, scan lists and roaming lists from the channels present. Channels therefore have to be
 * added before FillFullGroups runs, and at least one must be eligible for scanning, because list
 * members are picked modulo the number of candidates.
 */
#pragma once
// A channel table built by hand: every record free, then the channels a test names.

#include "core/channels/roamlistrules.h"
#include "core/channels/scanlistrules.h"
#include "core/channels/striprules.h"
#include "core/channels/zonerules.h"
#include "core/model/machinedata.h"

#include <QString>
#include <memory>
#include <vector>

inline std::unique_ptr<CMachineData> EmptyTables()
{
    auto t = std::make_unique<CMachineData>();
    for (CHANNEL_INFO& ch : t->m_channels)
        fillFree(ch);
    for (ZONE_INFO& z : t->m_zones)
        fillFree(z);
    for (SCAN_LIST_INFO& s : t->m_scanLists)
        fillFree(s);
    for (ROAM_LIST_INFO& r : t->m_roamLists)
        fillFree(r);
    for (PDT_CONTACT_INFO& c : t->m_pdtContacts)
        fillFree(c);
    fillFree(t->m_generalSettings);
    return t;
}

// The number counts from 1, so channel 1 is record 0; it must lie within the table, as nothing
// checks it here. Fields not set below keep the free pattern, and the returned reference lets a
// test set them.
inline CHANNEL_INFO& AddChannel(CMachineTables& t, int number, uint8_t kind, const QString& name)
{
    CHANNEL_INFO& ch = t.m_channels[number - 1];
    fillFree(ch);
    ch.ChannelNumber = static_cast<uint16_t>(number);
    ch.Kind = kind;
    StoreRecordName(ch.Name, RECORD_NAME_UNITS, name);
    ch.FlagD6 = 0;  // roaming off
    ch.FlagD10 = 0; // no single-frequency repeater
    ch.UseExtension = 0;
    ch.ScanList = 0;
    ch.RoamList = 0;
    return ch;
}

template <class Rec> void UseRecord(Rec& rec, const QString& name)
{
    rec.InUse = 0;
    StoreRecordName(rec.Name, RECORD_NAME_UNITS, name);
}

// Every zone, scan list and roaming list in use and full, with values the pages can show, over
// the channels the tables hold (roaming switched on for every digital channel).
inline void FillFullGroups(CMachineTables& t)
{
    // The flag is set before the roaming candidates are collected below, so they are chosen from
    // the switched-on state.
    for (CHANNEL_INFO& ch : t.m_channels)
        if (ch.isUsed() && ch.Kind == CHANNEL_KIND_DIGITAL)
            ch.FlagD6 = 1;
    std::vector<uint16_t> used;
    for (int i = 0; i < MAX_CHANNELS; ++i)
        if (t.m_channels[i].isUsed())
            used.push_back(uint16_t(i + 1));
    const std::vector<uint16_t> scan = ScanEligibleChannels(t, false);
    const std::vector<uint16_t> roam = RoamEligibleChannels(t);
    for (int i = 0; i < MAX_ZONES; ++i) {
        std::vector<uint16_t> members;
        // Each zone starts 7 places further on and wraps: with 20 used channels, zone index 3
        // starts at 21 % 20 = 1. Stopping at used.size() keeps a channel from entering a zone
        // twice.
        for (size_t k = 0; k < MAX_ZONE_CHANNELS && k < used.size(); ++k)
            members.push_back(used[(size_t(i) * 7 + k) % used.size()]);
        StoreZone(t.m_zones[i], i, true, QStringLiteral("Zone %1").arg(i + 1), members);
    }
    for (int i = 0; i < MAX_SCAN_LISTS; ++i) {
        SCAN_LIST_INFO& s = t.m_scanLists[i];
        fillFree(s);
        StoreRecordName(s.Name, RECORD_NAME_UNITS, QStringLiteral("Scan %1").arg(i + 1));
        s.MemberCount = uint16_t(std::min<size_t>(15, scan.size()));
        // With 20 candidates, list 0 takes places 0, 13, 6, 19 and so on. Members stay distinct
        // while the candidate count is no multiple of 13.
        for (int k = 0; k < s.MemberCount; ++k)
            s.Members[k] = scan[size_t(i + k * 13) % scan.size()];
        s.S1 = PriorityMember;
        s.W2 = s.Members[s.MemberCount / 2];
        s.S2 = PrioritySelected;
        s.W3 = 0xFFFF;
        s.S3 = uint8_t(i % 4);
        s.S4 = uint8_t((i + 1) % 4);
        s.S5 = 1;
        s.W1 = scan[size_t(i) % scan.size()];
        // The remainders bound the values: S6 to 2..30, S7 to 2..255, which still fits its byte,
        // S8 to 1..20 and S9 to 0..40.
        s.S6 = uint8_t(2 + i % 29);
        s.S7 = uint8_t(2 + i % 254);
        s.S8 = uint8_t(1 + i % 20);
        s.S9 = uint8_t(i % 41);
        s.F1 = s.F3 = s.F5 = s.F7 = s.F9 = 1;
        s.F2 = s.F4 = s.F6 = s.F8 = s.F10 = 0;
        s.ListNumber = uint16_t(i + 1);
        s.InUse = 0;
    }
    for (int i = 0; i < MAX_ROAM_LISTS; ++i) {
        std::vector<uint16_t> members(roam.begin(),
                                      roam.begin() + std::min<ptrdiff_t>(127, ptrdiff_t(roam.size())));
        // The first value stays within -120..-80 and the second within -80..-60, so the first is
        // never above the second.
        StoreRoamList(t.m_roamLists[i], i, true, QStringLiteral("Roam %1").arg(i + 1),
                      {-120 + i % 41, -80 + i % 21, 10 + i}, members);
    }
}
