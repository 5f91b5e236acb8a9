#pragma once
// Every record table of the radio data image, in the image's member order. CMachineData derives
// from it and adds the file of the operation in progress and the import table.
//
// The object is several megabytes: always allocate it on the heap (one per program), never on the
// stack. The copy constructor is deleted so that no copy can land on the stack by accident.

#include "core/model/records.h"

#include <cstdint>

struct CMachineTables {
    CMachineTables() = default;
    CMachineTables(const CMachineTables&) = delete;
    CMachineTables& operator=(const CMachineTables&) = default;
    // Field by field; defined out of line, as inline it would be compiled again in every file
    // that compares images.
    bool operator==(const CMachineTables&) const;

    // ---- channels ----
    CHANNEL_INFO m_channels[MAX_CHANNELS];
    CHANNEL_INFO m_channelsRef[MAX_CHANNELS]; // the channel pages compare against it
    uint8_t m_channelKinds[MAX_CHANNELS];     // CHANNEL_LIST_*

    // ---- test frequencies ----
    CHANNEL_INFO m_testFreqs[MAX_TEST_FREQS];
    // Each test frequency's slot as loaded (0xFF when made), under the fields: bytes and bits no
    // field covers save as they were.
    uint8_t m_testFreqStored[MAX_TEST_FREQS][TEST_FREQ_SLOT_BYTES];

    // ---- alerts, keys, menu, accessories ----
    ALERT_INFO m_alert;
    KEY_FUNC_INFO m_keyFunc;
    CALL_KEY_INFO m_callKeys;
    SHORTCUT_KEY_INFO m_shortcutKeys;
    RADIO_MENU_INFO m_radioMenu;
    ACCESSORY_INFO m_accessory;

    // ---- DMR records ----
    DIGITAL_CONTACT_INFO m_digitalContacts[MAX_DIGITAL_CONTACTS];
    uint16_t m_digitalContactOrder[MAX_DIGITAL_CONTACTS];
    RX_GROUP_LIST_INFO m_rxGroupLists[MAX_RX_GROUP_LISTS];
    QUICK_TEXT_INFO m_quickTexts[MAX_QUICK_TEXTS];
    uint8_t m_quickTextNumbers[MAX_QUICK_TEXTS]; // index + 1 in use, 0xFF free
    uint8_t m_quickTextBitmap[16];
    DMR_STATUS_MSG_INFO m_dmrStatusMsgs[MAX_DMR_STATUS_MSGS];
    uint16_t m_dmrStatusCodes[MAX_DMR_STATUS_MSGS];
    uint16_t m_dmrStatusNumbers[MAX_DMR_STATUS_MSGS]; // index + 1 in use, 0xFFFF free
    uint16_t m_dmrStatusOrder[MAX_DMR_STATUS_MSGS];
    DMR_RESERVED_AREA m_dmrReserved;

    // ---- call tones and emergency ----
    ALERT_SETUP_INFO m_alertSetup;
    EMERGENCY_SYSTEM_INFO m_emergencyDigital[MAX_EMERGENCY_SYSTEMS];
    EMERGENCY_SYSTEM_INFO m_emergencyMdc[MAX_EMERGENCY_SYSTEMS];
    EMERGENCY_SYSTEM_INFO m_emergencyFiveTone[MAX_EMERGENCY_SYSTEMS];
    EMERGENCY_SYSTEM_INFO m_emergencyAnalog[MAX_EMERGENCY_SYSTEMS];
    MAN_DOWN_INFO m_manDown;

    // ---- network device settings ----
    POC_DEVICE_INFO m_pocDevice;

    // ---- analog signalling ----
    TWO_TONE_CONTACT_INFO m_twoToneContacts[MAX_TWO_TONE_CONTACTS];
    uint16_t m_twoToneContactOrder[MAX_TWO_TONE_CONTACTS];
    TWO_TONE_SYSTEM_INFO m_twoToneSystems[MAX_TWO_TONE_SYSTEMS];
    TWO_TONE_DECODE_INFO m_twoToneDecodes[MAX_TWO_TONE_DECODES];
    FIVE_TONE_CONTACT_INFO m_fiveToneContacts[MAX_FIVE_TONE_CONTACTS];
    uint16_t m_fiveToneContactOrder[MAX_FIVE_TONE_CONTACTS];
    FIVE_TONE_SYSTEM_INFO m_fiveToneSystems[MAX_FIVE_TONE_SYSTEMS];
    FIVE_TONE_STATUS_INFO m_fiveToneStatus[MAX_FIVE_TONE_STATUS];
    FIVE_TONE_SEQUENCE_INFO m_fiveToneSequences[MAX_FIVE_TONE_SEQUENCES];
    FIVE_TONE_TELEGRAM_INFO m_fiveToneTelegrams[MAX_FIVE_TONE_TELEGRAMS];
    FIVE_TONE_DECODE_DEF_INFO m_fiveToneDecodeDefs[MAX_FIVE_TONE_DECODE_DEFS];
    FIVE_TONE_AUTO_ACK_INFO m_fiveToneAutoAcks[MAX_FIVE_TONE_AUTO_ACKS];
    USER_5TONE_SYSTEM_INFO m_userFiveToneSystems[MAX_USER_5TONE_SYSTEMS];
    DTMF_SYSTEM_INFO m_dtmfSystems[MAX_DTMF_SYSTEMS];
    DTMF_CONTACT_INFO m_dtmfContacts[MAX_DTMF_CONTACTS];
    DTMF_DECODE_INFO m_dtmfDecodes[MAX_DTMF_DECODES];
    MDC_STATUS_INFO m_mdcStatus[MAX_MDC_STATUS];
    MDC_SYSTEM_INFO m_mdcSystems[MAX_MDC_SYSTEMS];
    MDC_SHORT_MSG_INFO m_mdcShortMsgs[MAX_MDC_SHORT_MSGS];
    MDC_CONTACT_INFO m_mdcContacts[MAX_MDC_CONTACTS];
    uint16_t m_mdcContactOrder[MAX_MDC_CONTACTS];

    // ---- signalling settings and personalities ----
    SIGNAL_DIGITAL_INFO m_signalDigital;
    SIGNAL_2TONE_INFO m_signal2Tone;
    SIGNAL_5TONE_INFO m_signal5Tone;
    PHONE_SYSTEM_INFO m_phoneSystems[MAX_PHONE_SYSTEMS];
    PERSONALITY_INFO m_personalities[MAX_PERSONALITIES];

    // ---- scan lists ----
    SCAN_LIST_INFO m_scanLists[MAX_SCAN_LISTS];

    // ---- general settings ----
    GENERAL_SETTINGS_INFO m_generalSettings;
    GEN_IDENT_EXTRA m_identExtra;

    // ---- identity ----
    RADIO_IDENT_INFO m_radioIdent;

    // ---- zones and roaming ----
    ZONE_INFO m_zones[MAX_ZONES];
    ROAM_LIST_INFO m_roamLists[MAX_ROAM_LISTS];

    // ---- encryption ----
    ENCRYPT_KEY_HEADER m_encryptHeader;
    ENCRYPT_KEY_INFO m_encryptKeys[MAX_ENCRYPT_KEYS];
    ENCRYPT_KEY_HEADER m_encryptExHeader;
    ENCRYPT_KEY_EX_INFO m_encryptKeysEx[MAX_ENCRYPT_KEYS];
    uint8_t m_encryptKeyOrder[MAX_ENCRYPT_KEYS];  // 1-based display position, 0xFF free
    uint8_t m_encryptKeyOrigin[MAX_ENCRYPT_KEYS]; // KEY_ORIGIN_*, 0xFF no key

    // ---- telemetry, DDA templates, channel extensions, priority call ----
    TELEMETRY_INFO m_telemetry;
    DDA_TEMPLATE_INFO m_ddaTemplates;
    CHANNEL_EXT_INFO m_channelExt[MAX_CHANNELS]; // VR605 only
    PRIORITY_CALL_INFO m_priorityCall;           // VR605 only

    // ---- PDT trunking ----
    PDT_CONTACT_INFO m_pdtContacts[MAX_PDT_CONTACTS];
    uint16_t m_pdtContactOrder[MAX_PDT_CONTACTS];
    TRUNK_GROUP_LIST_INFO m_pdtGroupLists[MAX_TRUNK_GROUP_LISTS];
    TRUNK_GROUP_LIST_INFO m_pdtMonitorGroupLists[MAX_TRUNK_GROUP_LISTS];
    PDT_STATUS_MSG_INFO m_pdtStatusMsgs[MAX_PDT_STATUS_MSGS];
    uint8_t m_pdtGroupListSel[32]; // group-list numbers 1..32, rest 0xFF
    PDT_COMMON_CONTACT m_pdtCommonContacts[MAX_PDT_COMMON_CONTACTS];
    PDT_POSITIONING_INFO m_pdtPositioning;
    PDT_CALL_KEY_ENTRY m_pdtCallKeys[PDT_CALL_KEYS];
    PDT_ONE_TOUCH_ENTRY m_pdtOneTouchCalls[PDT_ONE_TOUCH_CALLS];
    PDT_KEY_INFO m_pdtKeys;
    PDT_QUICK_TEXT_INFO m_pdtQuickTexts[PDT_QUICK_TEXTS];
    PDT_QUICK_TEXT_EX_INFO m_pdtQuickTextsEx[PDT_QUICK_TEXTS];
    PDT_SECURITY_INFO m_pdtSecurity;
    PDT_NETWORK_INFO m_pdtNetwork;
    PDT_REGIONAL_NETWORK_INFO m_pdtRegionalNetwork;
    PDT_SCAN_PARAM_INFO m_pdtScanParams;
    PDT_FIXED_CHANNELS_INFO m_pdtFixedChannels;
    PDT_FLEX_CHANNEL_ENTRY m_pdtFlexChannels[PDT_FLEX_CHANNELS];
    PDT_EXTRA_FIXED_CHANNELS_INFO m_pdtExtraFixedChannels;
    PDT_EXT_FIXED_CHANNELS_INFO m_pdtExtFixedChannels;
    PDT_SYSTEM_PARAM_INFO m_pdtSystemParams;
    TIER3_TIMER_INFO m_tier3Timers;
    PDT_DIAL_MODE_INFO m_pdtDialMode;
    PDT_1343_SCHEME_ENTRY m_pdt1343Scheme[PDT_1343_SCHEME_ENTRIES];
    PDT_PAGE_BLOCKS m_pdtPageBlocks;

    // ---- MPT1327 ----
    MPT_SYSTEM_INFO m_mptWork; // the system g_nMptSystemIndex names, as the pages edit it
    uint16_t m_mptStatusOrder[MPT_STATUS_MSGS];
    uint8_t m_mptReserved[16384];
    MPT_SYSTEM_INFO m_mptSystems[MPT_SYSTEMS];
    MPT_NETWORK_LIST_INFO m_mptNetworks;
    uint32_t m_mptSystemNodes[MPT_SYSTEMS]; // node handles of the last save

    // ---- mobile display texts ----
    GEN_MOBILE_TEXT_INFO m_mobileTexts;
};
