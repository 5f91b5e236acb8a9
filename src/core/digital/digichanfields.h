#pragma once
// The digital, relay and dual-network meanings of the generic CHANNEL_INFO fields, so the rules
// read as the options they are. A record keeps its generic layout; these only name its parts.
//
// Relay channels (frequencies F1/F2 and a network 0 or 1) are stored with CHANNEL_KIND_DUAL and
// listed as CHANNEL_LIST_DUAL; dual-network channels, which pair one relay channel of each
// network, are stored with CHANNEL_KIND_TRUNK and listed as CHANNEL_LIST_TRUNK.

#include "core/model/records_channels.h"

constexpr uint8_t RELAY_CHANNEL_KIND = CHANNEL_KIND_DUAL;
constexpr uint8_t RELAY_CHANNEL_LIST = CHANNEL_LIST_DUAL;
constexpr uint8_t NETWORK_PAIR_KIND = CHANNEL_KIND_TRUNK;
constexpr uint8_t NETWORK_PAIR_LIST = CHANNEL_LIST_TRUNK;

namespace DigiField {
// Shared by digital and relay channels.
inline uint8_t& PowerLevel(CHANNEL_INFO& c)
{
    return c.OptC1;
}
inline uint8_t& AdmitCriteria(CHANNEL_INFO& c)
{
    return c.OptC3;
}
inline uint8_t& TxTimeOut(CHANNEL_INFO& c)
{
    return c.OptB1;
} // units of 5 s, 0 off
inline uint8_t& TotPreAlert(CHANNEL_INFO& c)
{
    return c.OptB2;
}
inline uint8_t& TotReKey(CHANNEL_INFO& c)
{
    return c.OptB3;
}
inline uint8_t& TotReset(CHANNEL_INFO& c)
{
    return c.OptB4;
}
inline uint8_t& Option4912(CHANNEL_INFO& c)
{
    return c.OptD13;
}

// Digital channels.
inline uint8_t& OnlyRx(CHANNEL_INFO& c)
{
    return c.FlagC4;
}
inline uint8_t& Option4815(CHANNEL_INFO& c)
{
    return c.FlagD1;
}
inline uint8_t& Option4894(CHANNEL_INFO& c)
{
    return c.OptD2;
}
inline uint8_t& Option4897(CHANNEL_INFO& c)
{
    return c.FlagD3;
}
inline uint8_t& EmerAlarmIndi(CHANNEL_INFO& c)
{
    return c.FlagE1;
}
inline uint8_t& EmerAlarmAck(CHANNEL_INFO& c)
{
    return c.FlagE2;
}
inline uint8_t& EmerCallIndi(CHANNEL_INFO& c)
{
    return c.FlagE3;
}
inline uint8_t& Vox(CHANNEL_INFO& c)
{
    return c.FlagE4;
}
inline uint8_t& AutoStartScan(CHANNEL_INFO& c)
{
    return c.FlagE5;
}
inline uint8_t& TalkAround(CHANNEL_INFO& c)
{
    return c.FlagE6;
}
inline uint8_t& InhibitTalkAround(CHANNEL_INFO& c)
{
    return c.FlagE7;
}
inline uint8_t& LoneWork(CHANNEL_INFO& c)
{
    return c.FlagE8;
}
inline uint8_t& Whisper(CHANNEL_INFO& c)
{
    return c.FlagE9;
}
inline uint8_t& BeatShift(CHANNEL_INFO& c)
{
    return c.FlagE10;
}
inline uint8_t& EncryptType(CHANNEL_INFO& c)
{
    return c.OptD4;
}
inline uint16_t& GpsRevertChannel(CHANNEL_INFO& c)
{
    return c.Word1;
}
inline uint8_t& Option4909(CHANNEL_INFO& c)
{
    return c.FlagD11;
}
inline uint8_t& Option4910(CHANNEL_INFO& c)
{
    return c.FlagD12;
}
inline uint8_t& Value5906(CHANNEL_INFO& c)
{
    return c.OptD5;
}
inline uint8_t& RoamEnable(CHANNEL_INFO& c)
{
    return c.FlagD6;
}
inline uint8_t& Option5908(CHANNEL_INFO& c)
{
    return c.FlagD7;
}
inline uint8_t& TdmaMode(CHANNEL_INFO& c)
{
    return c.FlagD8;
}
inline uint8_t& Option4920(CHANNEL_INFO& c)
{
    return c.OptD9;
}
inline uint8_t& SingleFreqRepeater(CHANNEL_INFO& c)
{
    return c.FlagD10;
}
inline uint8_t& CallType(CHANNEL_INFO& c)
{
    return c.OptD14;
}
inline uint8_t& JobInterruptionEmergency(CHANNEL_INFO& c)
{
    return c.FlagD15;
}
inline uint8_t& PhoneSystem(CHANNEL_INFO& c)
{
    return c.OptD16;
}
inline uint8_t& PrivateCallType(CHANNEL_INFO& c)
{
    return c.OptD17;
}
inline uint8_t& SelfOrganizingMode(CHANNEL_INFO& c)
{
    return c.FlagD18;
}
inline uint8_t& ExtendedDirectMode(CHANNEL_INFO& c)
{
    return c.FlagD19;
}
inline uint8_t& ColorCodeDown(CHANNEL_INFO& c)
{
    return c.OptD20;
}

// Relay channels.
inline uint8_t& RelayNetwork(CHANNEL_INFO& c)
{
    return c.DualOpt1;
}
inline uint8_t& Option4939(CHANNEL_INFO& c)
{
    return c.DualFlag1;
}
inline uint8_t& Option4940(CHANNEL_INFO& c)
{
    return c.DualFlag2;
}
inline uint8_t& Option4944(CHANNEL_INFO& c)
{
    return c.DualFlag3;
}
inline uint8_t& PeerPriorityInterrupt(CHANNEL_INFO& c)
{
    return c.DualFlag4;
}

// Dual-network channels.
inline uint16_t& RelayChannelNet0(CHANNEL_INFO& c)
{
    return c.PairA;
}
inline uint16_t& RelayChannelNet1(CHANNEL_INFO& c)
{
    return c.PairB;
}
inline uint8_t& DualFlag(CHANNEL_INFO& c)
{
    return c.PairFlag;
}

} // namespace DigiField
