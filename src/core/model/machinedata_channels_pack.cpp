#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/modelstate.h"
#include "core/model/recordrefs.h"

#include <QString>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Models with channel extensions keep the extension switch in the analog child.
bool isVr605(const ModelState& m)
{
    return m.Has(TABLE_CHANNEL_EXT);
}

// The digital option D4 is two bits wide on some models with a trunking sub-type.
bool wideOptD4(const ModelState& m)
{
    return m.radioSubType > 15 && m.Is(TRAIT_WIDE_OPT_D4);
}

// Sub-types 18 and 20 lack flags D11 and D12 and the top value of D13, except on some models.
bool limitedSubType(const ModelState& m)
{
    return (m.radioSubType == 18 || m.radioSubType == 20) && !m.Is(TRAIT_FULL_SUBTYPE_18_20);
}

// Writes value into bits low .. low + count - 1 of *p; the other bits keep their value.
void setBits(uint8_t* p, int low, int count, unsigned value)
{
    const unsigned mask = ((1u << count) - 1u) << low;
    *p = uint8_t((*p & ~mask) | ((value << low) & mask));
}

uint8_t bits(uint8_t byte, int low, int count)
{
    return uint8_t((byte >> low) & ((1u << count) - 1u));
}

uint8_t bit(uint8_t byte, int n)
{
    return bits(byte, n, 1);
}

// A flag stored inverted: the bit is 1 when the flag is off.
unsigned inv(uint8_t flag)
{
    return flag == 0 ? 1u : 0u;
}

void setTone(char* field, const char* text)
{
    std::memset(field, 0xFF, TONE_TEXT_LEN);
    const size_t n = std::min<size_t>(std::strlen(text), TONE_TEXT_LEN - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

bool toneEmpty(const char* field)
{
    return field[0] == '\0' || uint8_t(field[0]) == 0xFF;
}

void freeChannel(CHANNEL_INFO& ch)
{
    std::memset(static_cast<void*>(&ch), 0xFF, sizeof ch);
}

void freeExt(CHANNEL_EXT_INFO& ext)
{
    std::memset(static_cast<void*>(&ext), 0xFF, sizeof ext);
}

// ---- packing by kind ----

void packCommonOptions(const CHANNEL_INFO& ch, uint8_t* o)
{
    setBits(&o[33], 0, 2, ch.OptC1);
    setBits(&o[33], 2, 2, ch.Bandwidth);
    setBits(&o[33], 4, 2, ch.OptC3);
    setBits(&o[33], 6, 1, ch.FlagC4);
    setBits(&o[33], 7, 1, inv(ch.FlagE4));
}

void packFreqsAndBytes(const CHANNEL_INFO& ch, uint8_t* o)
{
    put32(&o[36], ChannelFreqToHz(ch.RxFreq));
    put32(&o[40], ChannelFreqToHz(ch.TxFreq));
    o[44] = ch.OptB1;
    o[45] = ch.OptB2;
    o[46] = ch.OptB3;
    o[47] = ch.OptB4;
}

void packDigital(const ModelState& m, const CHANNEL_INFO& ch, uint8_t* o)
{
    packCommonOptions(ch, o);
    o[34] = isVr605(m) ? 0 : 0xFF;
    o[35] = ch.OptD20;
    packFreqsAndBytes(ch, o);
    put16(&o[48], ch.TxContact);
    put16(&o[50], ch.RxGroupList);
    setBits(&o[52], 0, 4, ch.ColourCode);
    setBits(&o[52], 4, 1, ch.FlagD1);
    setBits(&o[52], 5, 1, ch.TimeSlot);
    setBits(&o[52], 6, 1, ch.FlagD11);
    setBits(&o[52], 7, 1, ch.FlagD12);
    o[53] = ch.OptD13;
    o[54] = ch.OptD9;
    o[55] = ch.OptD14;
    o[56] = ch.EmergencySystem;
    setBits(&o[57], 0, 1, ch.FlagE1);
    setBits(&o[57], 1, 1, ch.FlagE2);
    setBits(&o[57], 2, 1, ch.FlagE3);
    setBits(&o[57], 3, 1, inv(ch.FlagD15));
    o[58] = ch.ScanList;
    const uint8_t e[6] = {ch.FlagE5, ch.FlagE6, ch.FlagE7, ch.FlagE8, ch.FlagE9, ch.FlagE10};
    for (int i = 0; i < 6; ++i)
        setBits(&o[59], i, 1, e[i]);
    setBits(&o[59], 6, 1, inv(ch.FlagD10));
    setBits(&o[59], 7, 1, inv(ch.FlagD18));
    setBits(&o[60], 0, 1, ch.EncryptOn);
    setBits(&o[60], 1, 2, ch.OptD4);
    setBits(&o[60], 3, 5, ch.OptD16);
    o[61] = ch.EncryptKey;
    setBits(&o[62], 0, 1, ch.FlagD3);
    setBits(&o[62], 1, 1, ch.FlagD6);
    setBits(&o[62], 2, 1, ch.FlagD7);
    setBits(&o[62], 3, 1, ch.FlagD8);
    setBits(&o[62], 4, 2, ch.OptD17);
    setBits(&o[62], 6, 1, inv(ch.FlagD19));
    o[63] = ch.OptD2;
    o[64] = ch.RoamList;
    o[65] = ch.OptD5;
    put16(&o[68], ch.Word1);
}

void packAnalog(const ModelState& m, const CHANNEL_INFO& ch, uint8_t* o)
{
    const bool vr605 = isVr605(m);
    packCommonOptions(ch, o);
    o[34] = vr605 ? ch.UseExtension : 0xFF;
    packFreqsAndBytes(ch, o);
    o[48] = ch.OptA1;
    o[49] = ch.OptA2;
    put16(&o[50], ch.Word2);
    o[52] = ch.EmergencySystem;
    setBits(&o[53], 0, 1, ch.FlagE1);
    setBits(&o[53], 1, 1, ch.FlagE2);
    setBits(&o[53], 2, 1, ch.FlagE3);
    o[54] = ch.ScanList;
    const uint8_t e[6] = {ch.FlagE5, ch.FlagE6, ch.FlagE7, ch.FlagE8, ch.FlagE9, ch.FlagE10};
    for (int i = 0; i < 6; ++i)
        setBits(&o[55], i, 1, e[i]);
    setBits(&o[55], 6, 1, ch.FlagA3);
    setBits(&o[55], 7, 1, ch.FlagA4);
    setBits(&o[56], 0, 1, ch.FlagA5);
    setBits(&o[56], 1, 1, ch.FlagA6);
    setBits(&o[56], 2, 2, ch.OptA8);
    setBits(&o[56], 4, 1, ch.FlagA7);
    setBits(&o[56], 5, 1, inv(ch.FlagA13));
    setBits(&o[56], 6, 2, ch.OptA14);
    o[57] = ch.Personality;
    put16(&o[58], vr605 && ch.UseExtension == 1 ? ch.ExtCode : ChannelToneFieldToCode(ch.RxTone));
    put16(&o[60], ChannelToneFieldToCode(ch.TxTone));
    o[62] = ch.OptA9;
    o[63] = ch.OptA10;
    o[64] = ch.OptA11;
    o[65] = ch.OptA12;
    put16(&o[68], ch.Word1);
}

void packDual(const CHANNEL_INFO& ch, uint8_t* o)
{
    setBits(&o[33], 0, 2, ch.OptC1);
    setBits(&o[33], 4, 2, ch.OptC3);
    packFreqsAndBytes(ch, o);
    put16(&o[48], ch.TxContact);
    put16(&o[50], ch.RxGroupList);
    setBits(&o[52], 0, 4, ch.ColourCode);
    o[53] = ch.OptD13;
    o[56] = ch.EmergencySystem;
    o[58] = ch.DualOpt1;
    const uint8_t f[4] = {ch.DualFlag1, ch.DualFlag2, ch.DualFlag3, ch.DualFlag4};
    for (int i = 0; i < 4; ++i)
        setBits(&o[62], i, 1, f[i]);
}

void packTrunk(const CHANNEL_INFO& ch, uint8_t* o)
{
    setBits(&o[59], 0, 1, ch.PairFlag);
    put16(&o[62], ch.PairA);
    put16(&o[64], ch.PairB);
}

// ---- unpacking by kind, with the load checks ----

bool digitalEmergencyUsed(const ModelState& m, const CMachineTables& t, int n)
{
    return n >= 1 && n <= MAX_EMERGENCY_SYSTEMS && t.m_emergencyDigital[n - 1].isUsed();
}

void unpackCommonOptions(CHANNEL_INFO& ch, const uint8_t* in)
{
    ch.OptC1 = bits(in[33], 0, 2);
    ch.Bandwidth = bits(in[33], 2, 2);
    ch.OptC3 = bits(in[33], 4, 2);
    ch.FlagC4 = bit(in[33], 6);
    ch.FlagE4 = uint8_t(inv(bit(in[33], 7)));
}

void unpackFreqsAndBytes(CHANNEL_INFO& ch, const uint8_t* in)
{
    ch.RxFreq = ChannelHzToFreq(get32(&in[36]));
    ch.TxFreq = ChannelHzToFreq(get32(&in[40]));
    ch.OptB1 = in[44];
    ch.OptB2 = in[45];
    ch.OptB3 = in[46];
    ch.OptB4 = in[47];
}

void unpackDigital(const ModelState& m, const CMachineTables& t, CHANNEL_INFO& ch, const uint8_t* in)
{
    unpackCommonOptions(ch, in);
    if (isVr605(m))
        ch.UseExtension = 0;
    ch.OptD20 = in[35];
    unpackFreqsAndBytes(ch, in);
    // Contact and group list stay as stored: the pages keep them consistent, users resolve them.
    ch.TxContact = get16(&in[48]);
    ch.RxGroupList = get16(&in[50]);
    ch.ColourCode = bits(in[52], 0, 4);
    ch.FlagD1 = bit(in[52], 4);
    ch.TimeSlot = bit(in[52], 5);
    ch.FlagD11 = bit(in[52], 6);
    ch.FlagD12 = bit(in[52], 7);
    ch.OptD13 = in[53] > 2 ? 1 : in[53];
    if (limitedSubType(m)) {
        ch.FlagD11 = ch.FlagD12 = 0;
        if (ch.OptD13 == 2)
            ch.OptD13 = 1;
    }
    ch.OptD9 = in[54] > 3 ? 0 : in[54];
    ch.OptD14 = in[55] > 2 ? 0 : in[55];
    ch.EmergencySystem = digitalEmergencyUsed(m, t, in[56]) ? in[56] : 0;
    ch.FlagE1 = bit(in[57], 0);
    ch.FlagE2 = bit(in[57], 1);
    ch.FlagE3 = bit(in[57], 2);
    ch.FlagD15 = uint8_t(inv(bit(in[57], 3)));
    ch.ScanList = in[58];
    uint8_t* e[6] = {&ch.FlagE5, &ch.FlagE6, &ch.FlagE7, &ch.FlagE8, &ch.FlagE9, &ch.FlagE10};
    for (int i = 0; i < 6; ++i)
        *e[i] = bit(in[59], i);
    ch.FlagD10 = uint8_t(inv(bit(in[59], 6)));
    ch.FlagD18 = uint8_t(inv(bit(in[59], 7)));
    ch.EncryptOn = bit(in[60], 0);
    if (wideOptD4(m)) {
        const uint8_t v = bits(in[60], 1, 2);
        ch.OptD4 = v > 2 ? bit(in[60], 1) : v;
    } else {
        ch.OptD4 = bit(in[60], 1);
    }
    ch.OptD16 = bits(in[60], 3, 5) > 16 ? 0 : bits(in[60], 3, 5);

    // A key not in use gives way to the first key in use; with none in use it stays as stored.
    ch.EncryptKey = in[61];
    if (EncryptKeyIndex(t, ch.EncryptKey) == NO_RECORD) {
        ch.EncryptOn = 0;
        for (int i = 0; i < MAX_ENCRYPT_KEYS; ++i) {
            if (t.m_encryptKeys[i].isUsed()) {
                ch.EncryptKey = uint8_t(i + 1);
                break;
            }
        }
    }

    if (m.firmwareVer > 196) {
        ch.FlagD3 = bit(in[62], 0);
        ch.FlagD6 = bit(in[62], 1);
        ch.FlagD7 = ch.FlagD6 ? bit(in[62], 2) : 0;
        ch.FlagD8 = bit(in[62], 3);
        ch.OptD17 = bits(in[62], 4, 2) > 2 ? 0 : bits(in[62], 4, 2);
        ch.FlagD19 = uint8_t(inv(bit(in[62], 6)));
        ch.OptD2 = in[63] > 2 ? 0 : in[63];
        const uint8_t roam = in[64];
        ch.RoamList = roam >= 1 && roam <= 32 && t.m_roamLists[roam - 1].isUsed() ? roam : 0;
        ch.OptD5 = in[65];
    } else {
        ch.FlagD3 = ch.FlagD6 = ch.FlagD7 = ch.FlagD8 = ch.OptD17 = ch.OptD2 = ch.RoamList = ch.OptD5 = 0;
    }
    if (ch.ScanList > 0)
        ch.RoamList = 0;
    if (ch.FlagD3 == 1) {
        ch.FlagD11 = ch.FlagD12 = 0;
        if (ch.OptD13 == 2)
            ch.OptD13 = 1;
    }
    ch.Word1 = get16(&in[68]);
}

bool analogEmergencyUsed(const ModelState& m, const CMachineTables& t, int n)
{
    if (n >= 1 && n <= MAX_EMERGENCY_SYSTEMS)
        return m.FiveToneSet() ? t.m_emergencyFiveTone[n - 1].isUsed() : t.m_emergencyMdc[n - 1].isUsed();
    // The analog emergency systems do not depend on the signalling set.
    if (n > MAX_EMERGENCY_SYSTEMS && n <= 2 * MAX_EMERGENCY_SYSTEMS)
        return t.m_emergencyAnalog[n - MAX_EMERGENCY_SYSTEMS - 1].isUsed();
    return false;
}

void unpackAnalog(const ModelState& m, const CMachineTables& t, CHANNEL_INFO& ch, const uint8_t* in)
{
    const bool vr605 = isVr605(m);
    unpackCommonOptions(ch, in);
    if (vr605)
        ch.UseExtension = in[34] > 1 ? 0 : in[34];
    unpackFreqsAndBytes(ch, in);
    ch.OptA1 = in[48];
    ch.OptA2 = in[49];
    ch.Word2 = get16(&in[50]);
    ch.EmergencySystem = analogEmergencyUsed(m, t, in[52]) ? in[52] : 0;
    ch.FlagE1 = bit(in[53], 0);
    ch.FlagE2 = bit(in[53], 1);
    ch.FlagE3 = bit(in[53], 2);
    ch.ScanList = in[54];
    uint8_t* e[6] = {&ch.FlagE5, &ch.FlagE6, &ch.FlagE7, &ch.FlagE8, &ch.FlagE9, &ch.FlagE10};
    for (int i = 0; i < 6; ++i)
        *e[i] = bit(in[55], i);
    ch.FlagA3 = bit(in[55], 6);
    ch.FlagA4 = bit(in[55], 7);
    ch.FlagA5 = bit(in[56], 0);
    ch.FlagA6 = bit(in[56], 1);
    ch.OptA8 = bits(in[56], 2, 2);
    ch.FlagA7 = bit(in[56], 4);
    ch.FlagA13 = uint8_t(inv(bit(in[56], 5)));
    ch.OptA14 = bits(in[56], 6, 2);
    const uint8_t pers = in[57];
    ch.Personality =
        pers >= 1 && pers <= MAX_PERSONALITIES && t.m_personalities[pers - 1].isUsed() ? pers : 0;
    if (vr605 && ch.UseExtension == 1) {
        ch.ExtCode = get16(&in[58]);
        ChannelToneCodeToField(ch.ExtCode, ch.RxTone);
    } else {
        ChannelToneCodeToField(get16(&in[58]), ch.RxTone);
        ChannelToneCodeToField(get16(&in[60]), ch.TxTone);
    }
    ch.OptA9 = in[62];
    ch.OptA10 = in[63];
    ch.OptA11 = in[64];
    ch.OptA12 = in[65];
    if (toneEmpty(ch.RxTone) && ch.OptA9 != 0 && ch.OptA9 != 2)
        ch.OptA9 = 0;
    if ((ch.OptA9 == 0 || ch.OptA9 == 2) && ch.OptC3 == 2)
        ch.OptC3 = 0;
    ch.FlagD10 = 0;
    ch.Word1 = get16(&in[68]);
}

void unpackDual(const ModelState& m, const CMachineTables& t, CHANNEL_INFO& ch, const uint8_t* in)
{
    ch.OptC1 = bits(in[33], 0, 2);
    ch.Bandwidth = bits(in[33], 2, 2);
    ch.OptC3 = bits(in[33], 4, 2);
    unpackFreqsAndBytes(ch, in);
    // Contact and group list stay as stored: the pages keep them consistent, users resolve them.
    ch.TxContact = get16(&in[48]);
    ch.RxGroupList = get16(&in[50]);
    ch.ColourCode = bits(in[52], 0, 4);
    ch.FlagD1 = bit(in[52], 4);
    ch.OptD13 = in[53];
    ch.EmergencySystem = digitalEmergencyUsed(m, t, in[56]) ? in[56] : 0;
    ch.DualOpt1 = in[58];
    ch.DualFlag1 = bit(in[62], 0);
    ch.DualFlag2 = bit(in[62], 1);
    ch.DualFlag3 = bit(in[62], 2);
    ch.DualFlag4 = bit(in[62], 3);
}

void unpackTrunk(CHANNEL_INFO& ch, const uint8_t* in)
{
    ch.PairFlag = bit(in[59], 0);
    ch.PairA = get16(&in[62]);
    ch.PairB = get16(&in[64]);
}

} // namespace

// ---- frequencies and tones ----

uint32_t ChannelFreqToHz(double mhz)
{
    constexpr double kMax = 4294967290.0; // the largest multiple of 10 in 32 bits
    if (std::isnan(mhz))
        return 0xFFFFFFFFu;
    const double hz = std::trunc(mhz * 1000000.0);
    const double rounded = std::trunc(hz / 10.0 + 0.5) * 10.0;
    if (rounded <= 0)
        return 0;
    return rounded >= kMax ? uint32_t(kMax) : uint32_t(rounded);
}

double ChannelHzToFreq(uint32_t hz)
{
    return double(hz) / 1000000.0;
}

uint16_t ChannelToneFieldToCode(const char* field)
{
    char text[TONE_TEXT_LEN + 1] = {};
    for (int i = 0; i < TONE_TEXT_LEN && field[i] != '\0' && uint8_t(field[i]) != 0xFF; ++i)
        text[i] = field[i];
    uint16_t code = 0xFFFF;
    theUf.ToneTextToCode(text, &code);
    return code;
}

void ChannelToneCodeToField(uint16_t code, char* field)
{
    theUf.ToneCodeToText(&code, field);
}

// ---- channel children ----

void PackChannelRecord(const ModelState& m, const CHANNEL_INFO& ch, uint8_t out[CHANNEL_CHILD_SIZE])
{
    std::memset(out, 0xFF, CHANNEL_CHILD_SIZE);
    for (int i = 0; i < 16; ++i)
        put16(&out[2 * i], ch.Name[i]);
    out[32] = ch.Kind;
    put16(&out[66], ch.ListPosition);
    put16(&out[70], ch.ChannelNumber);
    switch (ChannelKindOf(ch)) {
    case CHANNEL_KIND_DIGITAL:
        packDigital(m, ch, out);
        break;
    case CHANNEL_KIND_DUAL:
        packDual(ch, out);
        break;
    case CHANNEL_KIND_TRUNK:
        packTrunk(ch, out);
        break;
    default:
        packAnalog(m, ch, out);
        break;
    }
}

int UnpackChannelRecord(const ModelState& m, CMachineTables& t, const uint8_t in[CHANNEL_CHILD_SIZE])
{
    const int number = get16(&in[70]);
    if (number < 1 || number > MAX_CHANNELS)
        return 0;
    CHANNEL_INFO& ch = t.m_channels[number - 1];
    freeChannel(ch);
    ch.ChannelNumber = uint16_t(number);
    ch.ListPosition = get16(&in[66]);
    int len = 0;
    for (; len < 16; ++len) {
        const char16_t unit = get16(&in[2 * len]);
        if (unit == 0 || unit == 0xFFFF)
            break;
        ch.Name[len] = unit;
    }
    ch.Name[len] = 0;

    // An unknown kind is read, listed and written by the analog rules but kept as stored.
    ch.Kind = in[32];
    switch (ChannelKindOf(ch)) {
    case CHANNEL_KIND_DIGITAL:
        unpackDigital(m, t, ch, in);
        break;
    case CHANNEL_KIND_DUAL:
        unpackDual(m, t, ch, in);
        break;
    case CHANNEL_KIND_TRUNK:
        unpackTrunk(ch, in);
        break;
    default:
        unpackAnalog(m, t, ch, in);
        break;
    }
    t.m_channelKinds[number - 1] = ChannelListOf(ch);
    return number;
}

void ClearChannelTable(CMachineTables& t)
{
    for (CHANNEL_INFO& ch : t.m_channels)
        freeChannel(ch);
    std::memset(t.m_channelKinds, CHANNEL_LIST_NONE, sizeof t.m_channelKinds);
}

void FinishChannelLoad(const ModelState& m, CMachineTables& t)
{
    // Files of versions below 1.69 numbered the list positions across all lists.
    if (m.firmwareVer < 169) {
        uint16_t analog = 0;
        uint16_t other = 0;
        for (CHANNEL_INFO& ch : t.m_channels) {
            if (!ch.isUsed())
                ch.ListPosition = 0xFFFF;
            else if (ChannelListOf(ch) == CHANNEL_LIST_ANALOG)
                ch.ListPosition = ++analog;
            else
                ch.ListPosition = ++other;
        }
    }
    if (t.m_encryptHeader.KeySwitch == 0)
        for (CHANNEL_INFO& ch : t.m_channels)
            if (ch.isUsed() && ch.Kind == CHANNEL_KIND_DIGITAL)
                ch.EncryptOn = 0;
}

void PackChannelBitmap(const CMachineTables& t, uint8_t out[CHANNEL_BITMAP_SIZE])
{
    std::memset(out, 0, CHANNEL_BITMAP_SIZE);
    for (const CHANNEL_INFO& ch : t.m_channels)
        if (ch.isUsed())
            out[(ch.ChannelNumber - 1) / 8] |= uint8_t(1u << ((ch.ChannelNumber - 1) % 8));
}

// ---- extension children ----

void PackChannelExtRecord(const CHANNEL_EXT_INFO& ext, uint8_t out[CHANNEL_EXT_CHILD_SIZE])
{
    std::memset(out, 0xFF, CHANNEL_EXT_CHILD_SIZE);
    put16(&out[0], ext.ChannelNumber);
    const uint8_t b[10] = {ext.ExtOpt1, ext.ExtOpt2, ext.ExtOpt3, ext.ExtOpt4, ext.ExtNibbles,
                           ext.ExtOpt5, ext.ExtOpt6, ext.ExtOpt7, ext.ExtOpt8, ext.ExtOpt9};
    std::memcpy(&out[2], b, sizeof b);
    for (int i = 0; i < 8; ++i)
        put16(&out[12 + 2 * i], ChannelToneFieldToCode(ext.ExtTone[i]));
    std::memcpy(&out[28], ext.ExtTail, sizeof ext.ExtTail);
}

int UnpackChannelExtRecord(CMachineTables& t, const uint8_t in[CHANNEL_EXT_CHILD_SIZE])
{
    const int number = get16(&in[0]);
    if (number < 1 || number > MAX_CHANNELS)
        return 0;
    CHANNEL_EXT_INFO& ext = t.m_channelExt[number - 1];
    freeExt(ext);
    ext.ChannelNumber = uint16_t(number);
    uint8_t* b[10] = {&ext.ExtOpt1, &ext.ExtOpt2, &ext.ExtOpt3, &ext.ExtOpt4, &ext.ExtNibbles,
                      &ext.ExtOpt5, &ext.ExtOpt6, &ext.ExtOpt7, &ext.ExtOpt8, &ext.ExtOpt9};
    for (int i = 0; i < 10; ++i)
        *b[i] = in[2 + i];
    uint8_t low = ext.ExtNibbles & 0x0F;
    uint8_t high = ext.ExtNibbles >> 4;
    if (low > 1)
        low = 0;
    if (high > 1)
        high = 1;
    ext.ExtNibbles = uint8_t(high << 4 | low);
    for (int i = 0; i < 8; ++i)
        ChannelToneCodeToField(get16(&in[12 + 2 * i]), ext.ExtTone[i]);
    std::memcpy(ext.ExtTail, &in[28], sizeof ext.ExtTail);
    return number;
}

// ---- defaults ----

namespace {

const double kBand0[] = {141.825, 143.375, 155.825, 157.375, 162.375, 166.825,
                         140.825, 142.375, 154.825, 156.375, 162.725, 166.375};
const double kBand1[] = {411.825, 416.375, 421.375, 410.825, 415.375, 420.375};
const double kBand2[] = {481.825, 486.375, 491.675, 480.825, 485.375, 490.675};
const double kBand3[] = {354.825, 358.375, 360.625, 353.825, 355.375, 359.625};

// A negative band number gets the six pairs of band 0, whose frequencies it then has.
const double* defaultFrequencies(const ModelState& m)
{
    switch (m.freqNo) {
    case 2:
        return kBand2;
    case 3:
        return kBand3;
    default:
        return m.freqNo <= 0 ? kBand0 : kBand1;
    }
}

uint8_t defaultPersonality(const ModelState& m)
{
    return m.FiveToneSet() ? 0 : 1;
}

// The fields that the digital and analog defaults share.
void writeDefaultBase(const ModelState& m, CHANNEL_INFO& ch, int number, int listPosition, double freq)
{
    freeChannel(ch);
    ch.RxFreq = ch.TxFreq = freq;
    ch.OptC1 = ch.Bandwidth = ch.OptC3 = ch.FlagC4 = 0;
    ch.OptB1 = 12;
    ch.OptB2 = ch.OptB3 = ch.OptB4 = 0;
    ch.ColourCode = 1;
    // FlagD1 .. OptD9 in record order, then the later digital fields.
    ch.FlagD1 = ch.TimeSlot = ch.OptD2 = ch.FlagD3 = ch.OptA1 = ch.OptA2 = 0;
    ch.EmergencySystem = ch.FlagE1 = ch.FlagE2 = ch.FlagE3 = ch.FlagE4 = ch.ScanList = 0;
    ch.FlagE5 = ch.FlagE7 = ch.FlagE8 = ch.FlagE9 = ch.FlagE10 = ch.EncryptOn = 0;
    ch.FlagE6 = ch.OptD4 = ch.EncryptKey = ch.FlagA3 = ch.FlagA7 = 1;
    ch.FlagA4 = ch.FlagA5 = ch.FlagA6 = ch.OptA8 = 0;
    ch.Personality = defaultPersonality(m);
    std::memset(ch.RxTone, 0, sizeof ch.RxTone);
    std::memset(ch.TxTone, 0, sizeof ch.TxTone);
    ch.OptA9 = ch.OptA10 = ch.OptA11 = ch.OptA12 = 0;
    ch.Word1 = 0;
    ch.FlagD11 = ch.FlagD12 = 0;
    ch.OptD13 = 1;
    ch.ChannelNumber = uint16_t(number);
    ch.ListPosition = uint16_t(listPosition);
    ch.OptD5 = ch.FlagD6 = ch.FlagD7 = ch.RoamList = ch.FlagD8 = ch.OptD9 = 0;
    ch.FlagD10 = ch.OptD14 = ch.FlagD15 = ch.OptD16 = ch.OptD17 = ch.FlagD18 = ch.FlagD19 = 0;
    ch.ExtCode = 0;
}

void writeDefaultDigital(const ModelState& m, CHANNEL_INFO& ch, int i, double freq)
{
    writeDefaultBase(m, ch, i + 1, i + 1, freq);
    ch.Kind = CHANNEL_KIND_DIGITAL;
    ch.TxContact = 2;
    ch.RxGroupList = 1;
    ch.OptD20 = 1;
    setName(ch.Name, QString::asprintf("D%.3f", freq));
}

void writeDefaultAnalog(const ModelState& m, const ImageEnv& env, CHANNEL_INFO& ch, int n, int i, double freq)
{
    const bool vr605 = isVr605(m);
    writeDefaultBase(m, ch, n + i + 1, i + 1, freq);
    ch.Kind = CHANNEL_KIND_ANALOG;
    ch.Bandwidth = env.NarrowLanguage() || m.Is(TRAIT_NARROW_ANALOG) ? 2 : 0;
    ch.OptB3 = m.Is(TRAIT_ANALOG_OPT_B3) ? 1 : 0;
    ch.TxContact = 0;
    ch.RxGroupList = 0;
    ch.Word2 = 1;
    ch.FlagA13 = ch.OptA14 = 0;
    std::memset(ch.RxTone, 0xFF, sizeof ch.RxTone);
    std::memset(ch.TxTone, 0xFF, sizeof ch.TxTone);
    ch.RxTone[0] = ch.TxTone[0] = '\0';
    ch.FlagD18 = ch.FlagD19 = 0xFF;
    if (vr605) {
        ch.UseExtension = 1;
        ch.ExtCode = 0;
        setName(ch.Name, env.Text(7544) + QString::asprintf(" %d", i + 1));
    } else {
        ch.ExtCode = 0xFFFF;
        setName(ch.Name, QString::asprintf("A%.3f", freq));
    }
}

bool hasDualDefaults(const ModelState& m)
{
    return m.Has(TABLE_DUAL_TRUNK_DEFAULTS);
}

} // namespace

int DefaultChannelPairs(const ModelState& m)
{
    return m.freqNo <= 0 ? 6 : 3;
}

void WriteDefaultChannels(const ModelState& m, const ImageEnv& env, CMachineTables& t)
{
    const int n = DefaultChannelPairs(m);
    const double* freqs = defaultFrequencies(m);
    for (int i = 0; i < n; ++i) {
        writeDefaultDigital(m, t.m_channels[i], i, freqs[i]);
        writeDefaultAnalog(m, env, t.m_channels[n + i], n, i, freqs[n + i]);
    }
    if (!hasDualDefaults(m))
        return;
    for (int j = 0; j < 2; ++j) {
        const int k = 2 * n + j;
        CHANNEL_INFO& ch = t.m_channels[k];
        freeChannel(ch);
        ch.Kind = CHANNEL_KIND_DUAL;
        ch.RxFreq = m.minRxFreq + 0.025 * k;
        ch.TxFreq = ch.RxFreq + 0.1;
        setName(ch.Name, env.Text(4946) + QString::number(j + 1));
        ch.ListPosition = uint16_t(j + 1);
        ch.DualOpt1 = uint8_t(j);
        ch.OptC1 = ch.OptC3 = 0;
        ch.OptB1 = 12;
        ch.OptB2 = ch.OptB3 = ch.OptB4 = 0;
        ch.TxContact = 2;
        ch.RxGroupList = 1;
        ch.ColourCode = 1;
        ch.EmergencySystem = 0;
        ch.OptD13 = 1;
        ch.DualFlag1 = ch.DualFlag2 = ch.DualFlag3 = 0;
        ch.DualFlag4 = 1;
        ch.ChannelNumber = uint16_t(k + 1);
    }
    CHANNEL_INFO& trunk = t.m_channels[2 * n + 2];
    freeChannel(trunk);
    trunk.Kind = CHANNEL_KIND_TRUNK;
    setName(trunk.Name, env.Text(4947) + QStringLiteral("1"));
    trunk.ListPosition = 1;
    trunk.PairA = uint16_t(2 * n + 1);
    trunk.PairB = uint16_t(2 * n + 2);
    trunk.PairFlag = 0;
    trunk.ChannelNumber = uint16_t(2 * n + 3);
}

ChannelListCounts InitChannelSection(const ModelState& m, const ImageEnv& env, CMachineTables& t)
{
    for (CHANNEL_INFO& ch : t.m_channels)
        freeChannel(ch);
    WriteDefaultChannels(m, env, t);
    const int n = DefaultChannelPairs(m);
    std::memset(t.m_channelKinds, CHANNEL_LIST_NONE, sizeof t.m_channelKinds);
    std::memset(t.m_channelKinds, CHANNEL_LIST_DIGITAL, size_t(n));
    std::memset(t.m_channelKinds + n, CHANNEL_LIST_ANALOG, size_t(n));
    if (!hasDualDefaults(m))
        return {n, n, 0, 0};
    t.m_channelKinds[2 * n] = t.m_channelKinds[2 * n + 1] = CHANNEL_LIST_DUAL;
    t.m_channelKinds[2 * n + 2] = CHANNEL_LIST_TRUNK;
    return {n, n, 2, 1};
}

void WriteDefaultChannelExtensions(const ModelState& m, CMachineTables& t)
{
    static const char* const kTones[8] = {"123.0", "", "114.8", "", "131.8", "", "186.2", "114.8"};
    for (CHANNEL_EXT_INFO& ext : t.m_channelExt)
        freeExt(ext);
    const int n = DefaultChannelPairs(m);
    for (int index = n; index < 2 * n; ++index) {
        CHANNEL_EXT_INFO& ext = t.m_channelExt[index];
        ext.ChannelNumber = uint16_t(index + 1);
        ext.ExtOpt1 = 1;
        ext.ExtOpt2 = 8;
        ext.ExtOpt3 = 1;
        ext.ExtNibbles = 0x10;
        ext.ExtOpt5 = 0;
        ext.ExtOpt6 = 1;
        ext.ExtOpt7 = 2;
        ext.ExtOpt8 = 3;
        ext.ExtOpt9 = 135;
        for (int i = 0; i < 8; ++i)
            setTone(ext.ExtTone[i], kTones[i]);
    }
}

// ---- new records ----

bool WriteNewChannelRecord(const ModelState& m, CMachineTables& t, int number, int position)
{
    if (number < 1 || number > MAX_CHANNELS)
        return false;
    CHANNEL_INFO& ch = t.m_channels[number - 1];
    // Every field is 0 but those a digital channel does not use, which stay as a free record has them.
    std::memset(static_cast<void*>(&ch), 0, sizeof ch);
    ch.UseExtension = ch.FlagD18 = ch.FlagA13 = ch.OptA14 = ch.FlagD19 = ch.OptD20 = 0xFF;
    ch.Word2 = 0xFFFF;
    ch.DualOpt1 = ch.DualFlag1 = ch.DualFlag2 = ch.DualFlag3 = ch.DualFlag4 = ch.PairFlag = 0xFF;
    ch.PairA = ch.PairB = 0xFFFF;
    std::memset(ch.RxTone + 1, 0xFF, sizeof ch.RxTone - 1);
    std::memset(ch.TxTone + 1, 0xFF, sizeof ch.TxTone - 1);

    // Empty, with the rest of the field as a loaded name has it, so the record saves as it reloads.
    setName(ch.Name, QString());
    ch.Kind = CHANNEL_KIND_DIGITAL;
    ch.OptB1 = 12;
    ch.TxContact = 0xFFFF;
    for (const DIGITAL_CONTACT_INFO& c : t.m_digitalContacts) {
        if (c.callType == CALL_TYPE_GROUP && c.isUsed()) {
            ch.TxContact = c.contactNumber;
            break;
        }
    }
    ch.RxGroupList = 0xFFFF;
    for (int i = 0; i < MAX_RX_GROUP_LISTS; ++i) {
        if (t.m_rxGroupLists[i].isUsed()) {
            ch.RxGroupList = uint16_t(i + 1);
            break;
        }
    }
    ch.ColourCode = 1;
    ch.FlagE6 = ch.OptD4 = ch.EncryptKey = ch.FlagA3 = ch.FlagA7 = ch.OptD13 = ch.OptD9 = 1;
    ch.Personality = defaultPersonality(m);
    ch.ChannelNumber = uint16_t(number);
    ch.ListPosition = uint16_t(position + 1);
    return true;
}

bool WriteNewAnalogChannelRecord(const ModelState& m, CMachineTables& t, int number, int position)
{
    if (number < 1 || number > MAX_CHANNELS)
        return false;
    CHANNEL_INFO& ch = t.m_channels[number - 1];
    freeChannel(ch);
    ch.Name[0] = 0; // the caller names it; the frequencies stay unset as well
    ch.Kind = CHANNEL_KIND_ANALOG;
    ch.OptC1 = ch.Bandwidth = ch.OptC3 = ch.FlagC4 = 0;
    ch.OptB1 = 12;
    ch.OptB2 = ch.OptB4 = 0;
    ch.OptB3 = m.Is(TRAIT_ANALOG_OPT_B3) ? 1 : 0;
    ch.TxContact = ch.RxGroupList = 0;
    ch.ColourCode = 1;
    ch.FlagD1 = ch.TimeSlot = ch.OptA1 = ch.OptA2 = ch.EmergencySystem = 0;
    ch.FlagE1 = ch.FlagE2 = ch.FlagE3 = ch.FlagE4 = ch.FlagE5 = ch.ScanList = 0;
    ch.FlagE7 = ch.FlagE8 = ch.FlagE9 = ch.FlagE10 = ch.EncryptOn = 0;
    ch.FlagA4 = ch.FlagA5 = ch.FlagA6 = ch.OptA8 = 0;
    ch.FlagE6 = ch.OptD4 = ch.EncryptKey = ch.FlagA3 = ch.FlagA7 = ch.OptD13 = 1;
    ch.Personality = defaultPersonality(m);
    std::memset(ch.RxTone, 0, sizeof ch.RxTone);
    std::memset(ch.TxTone, 0, sizeof ch.TxTone);
    ch.OptA9 = ch.OptA10 = ch.OptA11 = ch.OptA12 = 0;
    ch.Word1 = 0;
    ch.FlagD11 = ch.FlagD12 = 0;
    ch.UseExtension = ch.FlagD10 = ch.OptD16 = 0;
    ch.ExtCode = 0;
    ch.ChannelNumber = uint16_t(number);
    ch.ListPosition = uint16_t(position + 1);
    freeExt(t.m_channelExt[number - 1]);
    return true;
}

uint16_t FindChannelWithCallType(const CMachineTables& t, uint16_t skip, uint8_t callType)
{
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = t.m_channels[i];
        if (i + 1 == skip)
            continue;
        if (ch.TxContact >= 1 && ch.TxContact <= MAX_DIGITAL_CONTACTS &&
            t.m_digitalContacts[ch.TxContact - 1].callType == callType)
            return uint16_t(i + 1);
    }
    return 0xFFFF;
}
