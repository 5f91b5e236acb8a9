#pragma once
// A channel table built by hand: every record free, then the channels a test names.

#include "core/channels/striprules.h"
#include "core/model/machinetables.h"

#include <QString>
#include <memory>

inline std::unique_ptr<CMachineTables> EmptyTables()
{
    auto t = std::make_unique<CMachineTables>();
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
