#pragma once
// Stand-in for the record tables of the image until the record declarations land; only the
// members the load and save cycle itself touches.

#include <QString>
#include <cstdint>

constexpr int MAX_DIGITAL_CONTACTS = 512;
constexpr int MAX_DMR_STATUS_MSGS = 1024;
constexpr int MAX_ENCRYPT_KEYS = 128;
constexpr int MAX_TWO_TONE_CONTACTS = 512;
constexpr int MAX_FIVE_TONE_CONTACTS = 512;
constexpr int MAX_MDC_CONTACTS = 512;
constexpr int MAX_PDT_CONTACTS = 1024;
constexpr int MAX_DDA_TEMPLATES = 10;

// The two identity-area bytes of the general settings.
struct GEN_IDENT_EXTRA {
    uint8_t Reserved;       // carried unchanged
    uint8_t MonitorChannel; // selection of the monitor-channel page
};

// Index of the DDA template files carried in a data file.
struct DDA_TEMPLATE_INFO {
    uint16_t Count;
    uint16_t Selected;
    uint32_t Heads[MAX_DDA_TEMPLATES];
    uint32_t Lengths[MAX_DDA_TEMPLATES];
    QString Paths[MAX_DDA_TEMPLATES];
};

struct CMachineTables {
    uint16_t m_wDigitalContactOrder[MAX_DIGITAL_CONTACTS];
    uint16_t m_wDmrStatusMsgOrder[MAX_DMR_STATUS_MSGS];
    uint16_t m_wTwoToneContactOrder[MAX_TWO_TONE_CONTACTS];
    uint16_t m_wFiveToneContactOrder[MAX_FIVE_TONE_CONTACTS];
    uint16_t m_wMdcContactOrder[MAX_MDC_CONTACTS];
    uint8_t m_byEncryptKeyOrder[MAX_ENCRYPT_KEYS];
    GEN_IDENT_EXTRA m_genIdentExtra;
    uint16_t m_wPdtContactOrder[MAX_PDT_CONTACTS];
};
