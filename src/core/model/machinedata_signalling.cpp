// Radio-wide signalling settings (node /3), the DTMF phone-interconnect systems (/3/4) and the
// signalling personalities (/7). Their file forms pack flags into bits over 0xFF-filled buffers.

#include <cstring>

#include "core/model/bytefield.h"
#include "core/model/machinedata.h"

namespace {

constexpr int kDigitalSize = 32;
constexpr int kToneSize = 16;
constexpr int kPhoneChild = 52;
constexpr int kPersonalityChild = 32;

int bits(uint8_t byte, int low, int count)
{
    return (byte >> low) & ((1 << count) - 1);
}
// Replaces a field of a byte that starts out as 0xFF.
void setBits(uint8_t& byte, int low, int count, int value)
{
    const int mask = ((1 << count) - 1) << low;
    byte = uint8_t((byte & ~mask) | ((value << low) & mask));
}

// Sub-types 18 and 20 are PDT-only radios: they keep the protocol where others keep D8.
bool pdtOnlySubType(const ModelState& m)
{
    return m.radioSubType == 0x12 || m.radioSubType == 0x14;
}

void putText8Units(uint8_t* p, const char16_t* field)
{
    for (int i = 0; i < 8; ++i)
        put16(p + 2 * i, field[i]);
}
// The 8 units of a file text field as they are, then the terminator.
void takeText8Units(char16_t* field, const uint8_t* p)
{
    bool ended = false;
    for (int i = 0; i < 8; ++i) {
        field[i] = get16(p + 2 * i);
        ended = ended || field[i] == 0 || field[i] == 0xFFFF;
    }
    if (!ended)
        field[8] = 0;
}
void setText(char16_t* field, const char16_t* text)
{
    int n = 0;
    for (; text[n] && n < 8; ++n)
        field[n] = text[n];
    field[n] = 0;
}

} // namespace

// ---- defaults ----

void CMachineData::InitSignallingSettings()
{
    InitSignallingDigitalDefaults();
    InitSignalling2Tone();
    InitSignalling5Tone();
}

void CMachineData::InitSignallingDigitalDefaults()
{
    InitSignallingDigital(pdtOnlySubType(m_model) ? PROTOCOL_PDT : PROTOCOL_DMR);
}

void CMachineData::InitSignallingDigital(uint8_t protocol)
{
    SIGNAL_DIGITAL_INFO& s = m_signalDigital;
    fillFree(s);
    s.protocol = protocol;
    s.radioId = protocol == PROTOCOL_PDT ? 80020200 : 1;
    std::strcpy(s.ipAddress, "192.168.10.1");
    s.D1 = 1;
    s.D2 = 6;
    s.D3 = 8;
    s.F1 = 1;
    s.F2 = 1;
    s.F3 = 0;
    s.F4 = 0;
    s.F5 = 1;
    s.F6 = 0;
    s.D4 = 0;
    s.F7 = 0;
    s.D5 = 1;
    s.D6 = 8;
    s.V1 = 0;
    s.F8 = 0;
    s.GPSMode = 3;
    s.D8 = 37;
}

void CMachineData::InitSignalling2Tone()
{
    SIGNAL_2TONE_INFO& t = m_signal2Tone;
    t.T1 = t.T2 = t.T3 = t.T4 = t.T5 = t.T6 = t.T7 = t.T8 = 1;
    t.T9 = 0;
    t.T10 = 0;
    t.T11 = 10;
    t.T12 = 0;
    t.T13 = 0;
    t.T14 = 0;
}

void CMachineData::InitSignalling5Tone()
{
    m_signal5Tone = SIGNAL_5TONE_INFO{0, 0, 10, 25, 5, 0, 1, 5, 5, 3, 0, 0};
}

void CMachineData::InitPhoneSystems()
{
    for (PHONE_SYSTEM_INFO& p : m_phoneSystems)
        fillFree(p);
    PHONE_SYSTEM_INFO& p = m_phoneSystems[0];
    p.code = 999;
    setText(p.accessText, u"*");
    setText(p.deAccessText, u"*9");
    p.P1 = 600;
    p.P2 = 300;
    p.P3 = 120;
    p.P4 = 2400;
    p.number = 1;
    p.inUse = 0;
}

void CMachineData::InitPersonalities()
{
    for (PERSONALITY_INFO& p : m_personalities)
        fillFree(p);
    PERSONALITY_INFO& p = m_personalities[0];
    p.inUse = 0;
    p.number = 1;
    for (uint8_t* e : {&p.E1, &p.E2, &p.E3, &p.E4, &p.E5, &p.E6, &p.E7, &p.E8, &p.E9, &p.E10, &p.E11, &p.E12,
                       &p.E13, &p.E14, &p.E15, &p.E16})
        *e = 0;
    if (m_model.FiveToneSet()) {
        p.A1 = 0;
        p.A2 = 0;
        p.A3 = 1;
        p.A4 = 0;
        p.B1 = p.B2 = p.B3 = p.B4 = p.B5 = p.B6 = 0;
        p.C1 = p.C2 = p.C3 = p.C4 = p.C5 = p.C6 = 1;
        p.A5 = 0;
        p.A6 = 0;
        p.A7 = 0;
        p.A8 = 0;
        p.A9 = 0;
    } else {
        p.A10 = 1;
    }
}

// ---- /3/1 digital signalling ----

bool CMachineData::SaveSignallingDigital(uint32_t parent)
{
    const SIGNAL_DIGITAL_INFO& s = m_signalDigital;
    uint8_t buf[kDigitalSize];
    std::memset(buf, 0xFF, sizeof buf);
    put32(buf, s.radioId);
    std::memcpy(buf + 4, s.ipAddress, 16);
    buf[20] = s.D1;
    buf[21] = s.D2;
    buf[22] = s.D3;
    buf[23] = s.D6;
    setBits(buf[24], 0, 1, s.F1);
    setBits(buf[24], 1, 1, s.F2);
    setBits(buf[24], 2, 1, s.F3);
    setBits(buf[24], 3, 1, s.F4);
    setBits(buf[24], 4, 1, s.F5);
    setBits(buf[24], 5, 2, s.D4);
    setBits(buf[24], 7, 1, s.F6);
    buf[25] = s.D5;
    // Bits 4-5 stay 1, as do bits 6-7 on the PDT-only sub-types.
    setBits(buf[26], 0, 1, s.F8);
    setBits(buf[26], 1, 3, s.GPSMode);
    if (pdtOnlySubType(m_model)) {
        buf[27] = s.protocol;
    } else {
        setBits(buf[26], 6, 2, s.protocol);
        buf[27] = s.D8;
    }
    put32(buf + 28, s.V1);
    return AppendDataNode(parent, 1, buf, kDigitalSize) != 0;
}

bool CMachineData::LoadSignallingDigital()
{
    uint8_t buf[kDigitalSize];
    const int n = ReadNodeAt("/3/1", buf, kDigitalSize);
    if (n < 0) {
        InitSignallingDigitalDefaults();
        return true;
    }
    if (n < kDigitalSize)
        return false;
    SIGNAL_DIGITAL_INFO& s = m_signalDigital;
    s.radioId = get32(buf);
    std::memcpy(s.ipAddress, buf + 4, 16);
    s.D1 = buf[20];
    s.D2 = buf[21];
    s.D3 = buf[22];
    s.D6 = buf[23];
    s.F1 = uint8_t(bits(buf[24], 0, 1));
    s.F2 = uint8_t(bits(buf[24], 1, 1));
    s.F3 = uint8_t(bits(buf[24], 2, 1));
    s.F4 = uint8_t(bits(buf[24], 3, 1));
    s.F5 = uint8_t(bits(buf[24], 4, 1));
    s.D4 = m_model.firmwareVer < 164 ? 0 : uint8_t(bits(buf[24], 5, 2));
    s.F6 = uint8_t(bits(buf[24], 7, 1));
    s.D5 = buf[25];
    s.F8 = uint8_t(bits(buf[26], 0, 1));
    int gps = bits(buf[26], 1, 3);
    if (gps > 5)
        gps = 3;
    else if (gps == 5 && m_model.firmwareVer < 242)
        gps = 1;
    s.GPSMode = uint8_t(gps);
    if (pdtOnlySubType(m_model)) {
        s.protocol = buf[27] > 1 ? PROTOCOL_DMR : buf[27];
    } else {
        // Kept as stored, 2 and 3 included: users go through IsPdtProtocol.
        s.protocol = uint8_t(bits(buf[26], 6, 2));
        s.D8 = buf[27] < 14 || buf[27] > 70 ? 37 : buf[27];
    }
    s.V1 = get32(buf + 28);
    return true;
}

// ---- /3/2 and /3/3 ----

bool CMachineData::SaveSignalling2Tone(uint32_t parent)
{
    const SIGNAL_2TONE_INFO& t = m_signal2Tone;
    uint8_t buf[kToneSize];
    std::memset(buf, 0xFF, sizeof buf);
    const uint8_t flags[8] = {t.T1, t.T2, t.T3, t.T4, t.T5, t.T6, t.T7, t.T8};
    for (int i = 0; i < 8; ++i)
        setBits(buf[0], i, 1, flags[i]);
    setBits(buf[1], 0, 1, t.T9);
    buf[2] = t.T10;
    buf[3] = t.T11;
    buf[4] = t.T12;
    buf[5] = t.T13;
    buf[6] = t.T14;
    return AppendDataNode(parent, 2, buf, kToneSize) != 0;
}

bool CMachineData::LoadSignalling2Tone()
{
    uint8_t buf[kToneSize];
    const int n = ReadNodeAt("/3/2", buf, kToneSize);
    if (n < 0) {
        InitSignalling2Tone();
        return true;
    }
    if (n < kToneSize)
        return false;
    SIGNAL_2TONE_INFO& t = m_signal2Tone;
    uint8_t* flags[8] = {&t.T1, &t.T2, &t.T3, &t.T4, &t.T5, &t.T6, &t.T7, &t.T8};
    for (int i = 0; i < 8; ++i)
        *flags[i] = uint8_t(bits(buf[0], i, 1));
    t.T9 = uint8_t(bits(buf[1], 0, 1));
    t.T10 = buf[2];
    t.T11 = buf[3];
    t.T12 = buf[4];
    t.T13 = buf[5];
    t.T14 = buf[6];
    return true;
}

bool CMachineData::SaveSignalling5Tone(uint32_t parent)
{
    const SIGNAL_5TONE_INFO& s = m_signal5Tone;
    uint8_t buf[kToneSize];
    std::memset(buf, 0xFF, sizeof buf);
    setBits(buf[0], 0, 1, s.S1);
    const uint8_t values[9] = {s.S2, s.S3, s.S4, s.S5, s.S6, s.S7, s.S8, s.S9, s.S10};
    std::memcpy(buf + 1, values, sizeof values);
    setBits(buf[10], 0, 1, s.S11);
    setBits(buf[10], 1, 1, s.S12);
    return AppendDataNode(parent, 3, buf, kToneSize) != 0;
}

bool CMachineData::LoadSignalling5Tone()
{
    uint8_t buf[kToneSize];
    const int n = ReadNodeAt("/3/3", buf, kToneSize);
    if (n < 0) {
        InitSignalling5Tone();
        return true;
    }
    if (n < kToneSize)
        return false;
    SIGNAL_5TONE_INFO& s = m_signal5Tone;
    s.S1 = uint8_t(bits(buf[0], 0, 1));
    uint8_t* values[9] = {&s.S2, &s.S3, &s.S4, &s.S5, &s.S6, &s.S7, &s.S8, &s.S9, &s.S10};
    for (int i = 0; i < 9; ++i)
        *values[i] = buf[1 + i];
    s.S11 = uint8_t(bits(buf[10], 0, 1));
    s.S12 = uint8_t(bits(buf[10], 1, 1));
    return true;
}

// ---- /3/4 phone-interconnect systems ----

bool CMachineData::SavePhoneSystems(uint32_t parent)
{
    uint16_t used = 0;
    for (const PHONE_SYSTEM_INFO& p : m_phoneSystems)
        used += p.isUsed() ? 1 : 0;
    const uint32_t list = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 4, 0, used);
    if (!list)
        return false;
    uint16_t id = 0;
    for (const PHONE_SYSTEM_INFO& p : m_phoneSystems) {
        if (!p.isUsed())
            continue;
        uint8_t buf[kPhoneChild];
        std::memset(buf, 0xFF, sizeof buf);
        put16(buf, p.code);
        putText8Units(buf + 2, p.accessText);
        putText8Units(buf + 18, p.deAccessText);
        put16(buf + 34, p.P1);
        put16(buf + 36, p.P2);
        put16(buf + 38, p.P3);
        put16(buf + 40, p.P4);
        buf[42] = p.number;
        if (!AppendDataNode(list, ++id, buf, kPhoneChild))
            return false;
    }
    return true;
}

bool CMachineData::LoadPhoneSystems()
{
    const uint32_t list = RecFileFindNode(m_pFile, "/3/4");
    if (!list) {
        InitPhoneSystems();
        return true;
    }
    // Without a written child every system was free when the file was saved: an empty table.
    for (PHONE_SYSTEM_INFO& p : m_phoneSystems)
        fillFree(p);
    return ForEachRecordChild(list, kPhoneChild, MAX_PHONE_SYSTEMS, [this](const uint8_t* d) {
        const uint8_t number = d[42];
        if (number < 1 || number > MAX_PHONE_SYSTEMS)
            return false;
        PHONE_SYSTEM_INFO& p = m_phoneSystems[number - 1];
        p.code = get16(d);
        takeText8Units(p.accessText, d + 2);
        takeText8Units(p.deAccessText, d + 18);
        p.P1 = get16(d + 34);
        p.P2 = get16(d + 36);
        p.P3 = get16(d + 38);
        p.P4 = get16(d + 40);
        p.number = number;
        p.inUse = 0;
        return true;
    });
}

// ---- /7 personalities ----

bool CMachineData::SavePersonalities(uint32_t parent)
{
    uint16_t used = 0;
    for (const PERSONALITY_INFO& p : m_personalities)
        used += p.isUsed() ? 1 : 0;
    const uint32_t list = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 7, 0, used);
    if (!list)
        return false;
    uint16_t id = 0;
    for (int i = 0; i < MAX_PERSONALITIES; ++i) {
        const PERSONALITY_INFO& p = m_personalities[i];
        if (!p.isUsed())
            continue;
        uint8_t buf[kPersonalityChild];
        std::memset(buf, 0xFF, sizeof buf);
        setBits(buf[0], 0, 2, p.A1);
        setBits(buf[0], 2, 2, p.A2);
        buf[1] = p.A3;
        buf[2] = p.A4;
        const uint8_t b[6] = {p.B1, p.B2, p.B3, p.B4, p.B5, p.B6};
        const uint8_t c[6] = {p.C1, p.C2, p.C3, p.C4, p.C5, p.C6};
        for (int k = 0; k < 6; ++k) {
            setBits(buf[4 + 2 * k], 0, 2, b[k]);
            buf[5 + 2 * k] = c[k];
        }
        buf[16] = p.A5;
        buf[17] = p.A6;
        setBits(buf[18], 0, 1, p.A7);
        buf[19] = uint8_t(i + 1);
        const uint8_t e[16] = {p.E1, p.E2,  p.E3,  p.E4,  p.E5,  p.E6,  p.E7,  p.E8,
                               p.E9, p.E10, p.E11, p.E12, p.E13, p.E14, p.E15, p.E16};
        for (int k = 0; k < 16; ++k)
            setBits(buf[20 + k / 8], k % 8, 1, e[k]);
        setBits(buf[22], 0, 2, p.A8);
        setBits(buf[22], 2, 1, p.A9);
        buf[23] = p.number;
        // Not only for set 4: every set but 2 reopens as set 4 (the identity block makes it so),
        // whose loader reads A10 back, so a default image of another set keeps its A10.
        if (!m_model.FiveToneSet())
            buf[24] = p.A10;
        if (!AppendDataNode(list, ++id, buf, kPersonalityChild))
            return false;
    }
    return true;
}

bool CMachineData::LoadPersonalities()
{
    const uint32_t list = RecFileFindNode(m_pFile, "/7");
    if (!list) {
        InitPersonalities();
        return true;
    }
    // Without a written child every record was free when the file was saved: an empty table.
    for (PERSONALITY_INFO& p : m_personalities)
        fillFree(p);
    return ForEachRecordChild(list, kPersonalityChild, MAX_PERSONALITIES, [this](const uint8_t* d) {
        const uint8_t number = d[23];
        if (number < 1 || number > MAX_PERSONALITIES)
            return false;
        PERSONALITY_INFO& p = m_personalities[number - 1];
        p.A1 = uint8_t(bits(d[0], 0, 2));
        p.A2 = uint8_t(bits(d[0], 2, 2));
        p.A3 = d[1];
        p.A4 = d[2];
        uint8_t* b[6] = {&p.B1, &p.B2, &p.B3, &p.B4, &p.B5, &p.B6};
        uint8_t* c[6] = {&p.C1, &p.C2, &p.C3, &p.C4, &p.C5, &p.C6};
        for (int k = 0; k < 6; ++k) {
            *b[k] = uint8_t(bits(d[4 + 2 * k], 0, 2));
            *c[k] = d[5 + 2 * k];
        }
        p.A5 = d[16];
        p.A6 = d[17];
        p.A7 = uint8_t(bits(d[18], 0, 1));
        uint8_t* e[16] = {&p.E1, &p.E2,  &p.E3,  &p.E4,  &p.E5,  &p.E6,  &p.E7,  &p.E8,
                          &p.E9, &p.E10, &p.E11, &p.E12, &p.E13, &p.E14, &p.E15, &p.E16};
        for (int k = 0; k < 16; ++k)
            *e[k] = uint8_t(bits(d[20 + k / 8], k % 8, 1));
        p.A8 = uint8_t(bits(d[22], 0, 2));
        p.A9 = uint8_t(bits(d[22], 2, 1));
        if (!m_model.FiveToneSet())
            p.A10 = d[24];
        p.number = number;
        p.inUse = 0;
        return true;
    });
}
