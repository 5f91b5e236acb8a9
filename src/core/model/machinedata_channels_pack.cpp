/*
 * Converts channel and channel extension records between their in-memory form and the fixed-size
 * children of the image, and writes default and new records. Field tables describe the plain
 * fields and serve both directions; the channel's kind picks which tables apply, and code around
 * them handles what they cannot express, such as frequencies, tones and model differences.
 * Unpacking then checks references against the emergency, key, roaming and personality tables, so
 * those have to be filled before the channels are read. Record number n lives in slot n - 1, and a
 * free record is all 0xFF bytes. FinishChannelLoad makes the corrections that need the whole
 * channel table.
 */
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/fieldtable.h"
#include "core/model/modelstate.h"
#include "core/model/recordrefs.h"
#include "core/model/tonecodes.h"

#include <QString>
#include <bit>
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
    return m.radioSubType > 15 && m.Traits().wideOptD4;
}

// Sub-types 18 and 20 lack flags D11 and D12 and the top value of D13, except on some models.
bool limitedSubType(const ModelState& m)
{
    return (m.radioSubType == 18 || m.radioSubType == 20) && !m.Traits().fullSubType18And20;
}

// Writes value into bits low .. low + count - 1 of *p; the other bits keep their value.
void setBits(uint8_t* p, int low, int count, unsigned value)
{
    // The mask confines the write, so excess bits of value are dropped and cannot reach a
    // neighbouring field. With low 1, count 2 and value 1 the mask is 0x06, and a byte of 0xFF
    // becomes 0xFB.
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

// Writes the text, a terminating zero and 0xFF up to the end of the field, cutting the text to
// TONE_TEXT_LEN - 1 characters. An empty text gives a zero followed by 0xFF bytes.
void setTone(char* field, const char* text)
{
    std::memset(field, 0xFF, TONE_TEXT_LEN);
    const size_t n = std::min<size_t>(std::strlen(text), TONE_TEXT_LEN - 1);
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// A tone is empty both as a cleared text and as left by a freed record. The cast matters where
// char is signed, since a byte of 0xFF would then compare as -1.
bool toneEmpty(const char* field)
{
    return field[0] == '\0' || uint8_t(field[0]) == 0xFF;
}

// Word fields of a freed record read as 0xFFFF and its frequencies as NaN. Any field that a later
// step does not set keeps this form, which ChannelFreqToHz and toneEmpty allow for.
void freeChannel(CHANNEL_INFO& ch)
{
    std::memset(static_cast<void*>(&ch), 0xFF, sizeof ch);
}

void freeExt(CHANNEL_EXT_INFO& ext)
{
    std::memset(static_cast<void*>(&ext), 0xFF, sizeof ext);
}

// ---- field tables ----

using ChannelField = RecordField<CHANNEL_INFO>;
using C = CHANNEL_INFO;

// The number, position and kind of every child; the name (bytes 0-31) is written by hand.
constexpr ChannelField kHeaderFields[] = {
    ChannelField::byte(&C::Kind, 32),
    ChannelField::word(&C::ListPosition, 66),
    ChannelField::word(&C::ChannelNumber, 70),
};
// Digital, analog and dual channels; the frequencies (bytes 36-43) are done by hand.
constexpr ChannelField kCommonFields[] = {
    ChannelField::bits(&C::OptC1, 33, 0, 2), ChannelField::bits(&C::OptC3, 33, 4, 2),
    ChannelField::byte(&C::OptB1, 44),       ChannelField::byte(&C::OptB2, 45),
    ChannelField::byte(&C::OptB3, 46),       ChannelField::byte(&C::OptB4, 47),
};
// Digital and analog channels.
constexpr ChannelField kBandwidthFields[] = {
    ChannelField::bits(&C::Bandwidth, 33, 2, 2),
    ChannelField::flag(&C::FlagC4, 33, 6),
    ChannelField::invertedFlag(&C::FlagE4, 33, 7),
};
// The digital block of digital and dual channels. The emergency system is checked on load.
constexpr ChannelField kDigitalBlockFields[] = {
    ChannelField::word(&C::TxContact, 48),
    ChannelField::word(&C::RxGroupList, 50),
    ChannelField::bits(&C::ColourCode, 52, 0, 4),
    ChannelField::byte(&C::EmergencySystem, 56),
};
// Emergency flags, scan list and the E5-E10 flags: at byte 57 in a digital child, 53 in an analog one.
constexpr ChannelField kScanBlockFields[] = {
    ChannelField::flag(&C::FlagE1, 0, 0), ChannelField::flag(&C::FlagE2, 0, 1),
    ChannelField::flag(&C::FlagE3, 0, 2), ChannelField::byte(&C::ScanList, 1),
    ChannelField::flag(&C::FlagE5, 2, 0), ChannelField::flag(&C::FlagE6, 2, 1),
    ChannelField::flag(&C::FlagE7, 2, 2), ChannelField::flag(&C::FlagE8, 2, 3),
    ChannelField::flag(&C::FlagE9, 2, 4), ChannelField::flag(&C::FlagE10, 2, 5),
};
// Added to the offsets in kScanBlockFields: the scan list is byte 58 of a digital child and byte
// 54 of an analog one. Bytes 57 and 59 are shared with D15, D10 and D18 in a digital child, byte
// 55 with A3 and A4 in an analog one.
constexpr int kDigitalScanBlock = 57;
constexpr int kAnalogScanBlock = 53;
// Digital channels. D4 (byte 60 bits 1-2) is done by hand; the key is checked on load.
constexpr ChannelField kDigitalFields[] = {
    ChannelField::byte(&C::OptD20, 35),
    ChannelField::flag(&C::FlagD1, 52, 4),
    ChannelField::flag(&C::TimeSlot, 52, 5),
    ChannelField::flag(&C::FlagD11, 52, 6),
    ChannelField::flag(&C::FlagD12, 52, 7),
    ChannelField::byte(&C::OptD13, 53, 2, 1),
    ChannelField::byte(&C::OptD9, 54, 3, 0),
    ChannelField::byte(&C::OptD14, 55, 2, 0),
    ChannelField::invertedFlag(&C::FlagD15, 57, 3),
    ChannelField::invertedFlag(&C::FlagD10, 59, 6),
    ChannelField::invertedFlag(&C::FlagD18, 59, 7),
    ChannelField::flag(&C::EncryptOn, 60, 0),
    ChannelField::bits(&C::OptD16, 60, 3, 5, 16, 0),
    ChannelField::byte(&C::EncryptKey, 61),
    ChannelField::word(&C::Word1, 68),
};
// Digital fields that files from version 1.97 on carry; the roaming list is checked on load.
constexpr ChannelField kDigitalLateFields[] = {
    ChannelField::flag(&C::FlagD3, 62, 0),
    ChannelField::flag(&C::FlagD6, 62, 1),
    ChannelField::flag(&C::FlagD7, 62, 2),
    ChannelField::flag(&C::FlagD8, 62, 3),
    ChannelField::bits(&C::OptD17, 62, 4, 2, 2, 0),
    ChannelField::invertedFlag(&C::FlagD19, 62, 6),
    ChannelField::byte(&C::OptD2, 63, 2, 0),
    ChannelField::byte(&C::RoamList, 64),
    ChannelField::byte(&C::OptD5, 65),
};
// Analog channels. Byte 34 and the tones (58-61) are done by hand; the emergency system and the
// personality are checked on load.
constexpr ChannelField kAnalogFields[] = {
    ChannelField::byte(&C::OptA1, 48),
    ChannelField::byte(&C::OptA2, 49),
    ChannelField::word(&C::Word2, 50),
    ChannelField::byte(&C::EmergencySystem, 52),
    ChannelField::flag(&C::FlagA3, 55, 6),
    ChannelField::flag(&C::FlagA4, 55, 7),
    ChannelField::flag(&C::FlagA5, 56, 0),
    ChannelField::flag(&C::FlagA6, 56, 1),
    ChannelField::bits(&C::OptA8, 56, 2, 2),
    ChannelField::flag(&C::FlagA7, 56, 4),
    ChannelField::invertedFlag(&C::FlagA13, 56, 5),
    ChannelField::bits(&C::OptA14, 56, 6, 2),
    ChannelField::byte(&C::Personality, 57),
    ChannelField::byte(&C::OptA9, 62),
    ChannelField::byte(&C::OptA10, 63),
    ChannelField::byte(&C::OptA11, 64),
    ChannelField::byte(&C::OptA12, 65),
    ChannelField::word(&C::Word1, 68),
};
// Dual channels: the bandwidth and D1 are read but never written.
constexpr ChannelField kDualFields[] = {
    ChannelField::loadOnly(ChannelField::bits(&C::Bandwidth, 33, 2, 2)),
    ChannelField::loadOnly(ChannelField::flag(&C::FlagD1, 52, 4)),
    ChannelField::byte(&C::OptD13, 53),
    ChannelField::byte(&C::DualOpt1, 58),
    ChannelField::flag(&C::DualFlag1, 62, 0),
    ChannelField::flag(&C::DualFlag2, 62, 1),
    ChannelField::flag(&C::DualFlag3, 62, 2),
    ChannelField::flag(&C::DualFlag4, 62, 3),
};
// PairA and PairB hold channel numbers; the default trunk channel points them at the two default
// dual channels. Bytes 62-65 have other meanings in the other kinds, so these fields must not be
// combined with their blocks.
constexpr ChannelField kTrunkFields[] = {
    ChannelField::flag(&C::PairFlag, 59, 0),
    ChannelField::word(&C::PairA, 62),
    ChannelField::word(&C::PairB, 64),
};

using ExtField = RecordField<CHANNEL_EXT_INFO>;
using X = CHANNEL_EXT_INFO;
// The nibbles are mended on load; the tones (12-27) and the tail (28-31) are done by hand.
constexpr ExtField kExtFields[] = {
    ExtField::word(&X::ChannelNumber, 0), ExtField::byte(&X::ExtOpt1, 2),  ExtField::byte(&X::ExtOpt2, 3),
    ExtField::byte(&X::ExtOpt3, 4),       ExtField::byte(&X::ExtOpt4, 5),  ExtField::byte(&X::ExtNibbles, 6),
    ExtField::byte(&X::ExtOpt5, 7),       ExtField::byte(&X::ExtOpt6, 8),  ExtField::byte(&X::ExtOpt7, 9),
    ExtField::byte(&X::ExtOpt8, 10),      ExtField::byte(&X::ExtOpt9, 11),
};

// The blocks of each kind. Digital children from version 1.97 on also carry kDigitalLateFields.
using ChannelBlock = FieldBlock<CHANNEL_INFO>;
// The late fields stay out of this list because reading them depends on the file version, while
// packOddFields writes them for every digital channel.
constexpr ChannelBlock kDigitalLayout[] = {
    Block<kCommonFields>(),       Block<kBandwidthFields>(),
    Block<kDigitalBlockFields>(), Block<kScanBlockFields>(kDigitalScanBlock),
    Block<kDigitalFields>(),
};
constexpr ChannelBlock kAnalogLayout[] = {
    Block<kCommonFields>(),
    Block<kBandwidthFields>(),
    Block<kScanBlockFields>(kAnalogScanBlock),
    Block<kAnalogFields>(),
};
constexpr ChannelBlock kDualLayout[] = {Block<kCommonFields>(), Block<kDigitalBlockFields>(),
                                        Block<kDualFields>()};
constexpr ChannelBlock kTrunkLayout[] = {Block<kTrunkFields>()};

// An unknown kind is read, listed and written by the analog rules.
std::span<const ChannelBlock> layoutOf(const CHANNEL_INFO& ch)
{
    switch (ChannelKindOf(ch)) {
    case CHANNEL_KIND_DIGITAL:
        return kDigitalLayout;
    case CHANNEL_KIND_DUAL:
        return kDualLayout;
    case CHANNEL_KIND_TRUNK:
        return kTrunkLayout;
    default:
        return kAnalogLayout;
    }
}

// ---- what the blocks leave: frequencies, tones, byte 34, D4 ----

void packOddFields(const ModelState& m, const CHANNEL_INFO& ch, uint8_t* o)
{
    const uint8_t kind = ChannelKindOf(ch);
    // A trunk child has no frequencies, so bytes 36-43 keep the 0xFF that PackChannelRecord filled
    // in.
    if (kind == CHANNEL_KIND_TRUNK)
        return;
    put32(&o[36], ChannelStoredHz(ch.RxFreq, ch.RxHz));
    put32(&o[40], ChannelStoredHz(ch.TxFreq, ch.TxHz));
    const bool vr605 = isVr605(m);
    if (kind == CHANNEL_KIND_DIGITAL) {
        PackFields<kDigitalLateFields>(ch, o);
        o[34] = vr605 ? 0 : 0xFF;
        // The tables have already written bit 0 and bits 3-7 of this byte, so only bits 1-2 may
        // change here.
        setBits(&o[60], 1, 2, ch.OptD4);
    } else if (kind != CHANNEL_KIND_DUAL) {
        o[34] = vr605 ? ch.UseExtension : 0xFF;
        // With the extension in use the word at byte 58 carries ExtCode instead of the receive
        // tone. unpackAnalog makes the same choice from byte 34, so the two have to be changed
        // together.
        put16(&o[58], vr605 && ch.UseExtension == 1 ? ch.ExtCode : ChannelToneFieldToCode(ch.RxTone));
        put16(&o[60], ChannelToneFieldToCode(ch.TxTone));
    }
}

// The raw Hz value is kept beside the MHz value so that ChannelStoredHz can write an unedited
// frequency back exactly as it was read.
void unpackFreqs(CHANNEL_INFO& ch, const uint8_t* in)
{
    ch.RxHz = get32(&in[36]);
    ch.TxHz = get32(&in[40]);
    ch.RxFreq = ChannelHzToFreq(ch.RxHz);
    ch.TxFreq = ChannelHzToFreq(ch.TxHz);
}

// ---- unpacking by kind, with the load checks ----

bool digitalEmergencyUsed(const CMachineTables& t, int n)
{
    // Emergency system numbers start at 1 and 0 means none. The range test comes first and keeps
    // the index n - 1 inside the table.
    return n >= 1 && n <= MAX_EMERGENCY_SYSTEMS && t.m_emergencyDigital[n - 1].isUsed();
}

// Runs after the field tables have filled ch, and goes back to the raw child only for what they
// leave out. The late fields have to be settled before the scan list and D3 rules at the end,
// which read or overwrite them.
void unpackDigital(const ModelState& m, const CMachineTables& t, CHANNEL_INFO& ch, const uint8_t* in)
{
    unpackFreqs(ch, in);
    if (isVr605(m))
        ch.UseExtension = 0;
    // Contact and group list stay as stored: the pages keep them consistent, users resolve them.
    if (limitedSubType(m)) {
        ch.FlagD11 = ch.FlagD12 = 0;
        if (ch.OptD13 == 2)
            ch.OptD13 = 1;
    }
    if (!digitalEmergencyUsed(t, ch.EmergencySystem))
        ch.EmergencySystem = 0;
    if (wideOptD4(m)) {
        // Stored 3 is not a valid wide value and falls back to its low bit, giving 1; 0 to 2 are
        // taken as they are. Other models read only the low bit, so a stored 2 gives 2 here but 0
        // there.
        const uint8_t v = bits(in[60], 1, 2);
        ch.OptD4 = v > 2 ? bit(in[60], 1) : v;
    } else {
        ch.OptD4 = bit(in[60], 1);
    }

    // A key not in use gives way to the first key in use; with none in use it stays as stored.
    if (EncryptKeyIndex(t, ch.EncryptKey) == NO_RECORD) {
        // Encryption goes off even when the loop below finds a replacement key. Key numbers are
        // the slot index plus 1.
        ch.EncryptOn = 0;
        for (int i = 0; i < MAX_ENCRYPT_KEYS; ++i) {
            if (t.m_encryptKeys[i].isUsed()) {
                ch.EncryptKey = uint8_t(i + 1);
                break;
            }
        }
    }

    // 196 stands for version 1.96. For older files the late fields are set to 0, as they would
    // otherwise keep the 0xFF of the freed record.
    if (m.firmwareVer > 196) {
        UnpackFields<kDigitalLateFields>(ch, in);
        if (!ch.FlagD6)
            ch.FlagD7 = 0;
        // Roaming list numbers run from 1 to 32. A number outside that range, or one whose list is
        // not in use, becomes 0 for none.
        const uint8_t roam = ch.RoamList;
        ch.RoamList = roam >= 1 && roam <= 32 && t.m_roamLists[roam - 1].isUsed() ? roam : 0;
    } else {
        ch.FlagD3 = ch.FlagD6 = ch.FlagD7 = ch.FlagD8 = ch.OptD17 = ch.OptD2 = ch.RoamList = ch.OptD5 = 0;
    }
    // A channel has either a scan list or a roaming list, and the scan list wins: scan list 3 with
    // roaming list 2 loads with roaming list 0.
    if (ch.ScanList > 0)
        ch.RoamList = 0;
    // D3 imposes the same limits as a limited sub-type. The test has to wait until here because D3
    // itself is a late field.
    if (ch.FlagD3 == 1) {
        ch.FlagD11 = ch.FlagD12 = 0;
        if (ch.OptD13 == 2)
            ch.OptD13 = 1;
    }
}

// One number covers two ranges. 1 to MAX_EMERGENCY_SYSTEMS selects a five-tone or MDC system,
// depending on the signalling set; the next MAX_EMERGENCY_SYSTEMS numbers select the analog
// systems, so MAX_EMERGENCY_SYSTEMS + 1 is entry 0 of m_emergencyAnalog. Anything else, 0
// included, counts as not in use.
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
    unpackFreqs(ch, in);
    // Only 0 and 1 are valid, so a byte of 0xFF reads as extension off. On models without
    // extensions the field keeps its 0xFF.
    if (vr605)
        ch.UseExtension = in[34] > 1 ? 0 : in[34];
    if (!analogEmergencyUsed(m, t, ch.EmergencySystem))
        ch.EmergencySystem = 0;
    const uint8_t pers = ch.Personality;
    if (!(pers >= 1 && pers <= MAX_PERSONALITIES && t.m_personalities[pers - 1].isUsed()))
        ch.Personality = 0;
    // ExtCode is also turned into the receive tone text, so RxTone is filled in both cases. The
    // transmit tone is read only when the extension is off.
    if (vr605 && ch.UseExtension == 1) {
        ch.ExtCode = get16(&in[58]);
        ChannelToneCodeToField(ch.ExtCode, ch.RxTone);
    } else {
        ChannelToneCodeToField(get16(&in[58]), ch.RxTone);
        ChannelToneCodeToField(get16(&in[60]), ch.TxTone);
    }
    // These two checks depend on the decoded tone and on each other. Without a receive tone, A9
    // may only be 0 or 2; with A9 at 0 or 2, C3 may not be 2. So an empty tone with A9 at 1 and C3
    // at 2 ends with both at 0, which the reverse order would miss.
    if (toneEmpty(ch.RxTone) && ch.OptA9 != 0 && ch.OptA9 != 2)
        ch.OptA9 = 0;
    if ((ch.OptA9 == 0 || ch.OptA9 == 2) && ch.OptC3 == 2)
        ch.OptC3 = 0;
    // D10 is in none of the analog blocks and would otherwise keep the 0xFF of the freed record.
    ch.FlagD10 = 0;
}

void unpackDual(const CMachineTables& t, CHANNEL_INFO& ch, const uint8_t* in)
{
    unpackFreqs(ch, in);
    // Contact and group list stay as stored: the pages keep them consistent, users resolve them.
    if (!digitalEmergencyUsed(t, ch.EmergencySystem))
        ch.EmergencySystem = 0;
}

} // namespace

// ---- frequencies and tones ----

uint32_t ChannelFreqToHz(double mhz)
{
    constexpr double kMax = 4294967290.0; // the largest multiple of 10 in 32 bits
    // The frequency of a freed record is NaN and is stored as four 0xFF bytes.
    if (std::isnan(mhz))
        return 0xFFFFFFFFu;
    // Rounds to the nearest 10 Hz: 145.123456 MHz becomes 145123460. This also mends a product
    // that falls just short, as 411824999 becomes 411825000.
    const double hz = std::trunc(mhz * 1000000.0);
    const double rounded = std::trunc(hz / 10.0 + 0.5) * 10.0;
    if (rounded <= 0)
        return 0;
    // The limit is applied before the cast, because converting a double that does not fit into 32
    // bits is undefined.
    return rounded >= kMax ? uint32_t(kMax) : uint32_t(rounded);
}

// Cuts to whole Hz without rounding to 10 Hz. The negated comparison also catches NaN, which gives
// 0 here but 0xFFFFFFFF in ChannelFreqToHz.
uint32_t TruncatedHz(double mhz)
{
    const double hz = std::trunc(mhz * 1000000.0);
    if (!(hz > 0))
        return 0;
    return hz >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(hz);
}

// The same Hz value gives the same bits each time, and ChannelStoredHz relies on that to recognise
// an unedited frequency.
double ChannelHzToFreq(uint32_t hz)
{
    return double(hz) / 1000000.0;
}

// Returns storedHz while mhz is still the value that was derived from it, so loading and saving
// does not round a frequency that is off the 10 Hz grid. A loaded 145123456 is saved as 145123456;
// after an edit ChannelFreqToHz decides. A stored 0xFFFFFFFF survives in the same way, where
// rounding would turn it into 4294967290.
uint32_t ChannelStoredHz(double mhz, uint32_t storedHz)
{
    if (std::bit_cast<uint64_t>(mhz) == std::bit_cast<uint64_t>(ChannelHzToFreq(storedHz)))
        return storedHz;
    return ChannelFreqToHz(mhz);
}

uint16_t ChannelToneFieldToCode(const char* field)
{
    // The field may fill all its bytes without a terminator, so the text is copied into a zeroed
    // buffer that is one longer. Copying stops at a zero or at the 0xFF padding.
    char text[TONE_TEXT_LEN + 1] = {};
    for (int i = 0; i < TONE_TEXT_LEN && field[i] != '\0' && uint8_t(field[i]) != 0xFF; ++i)
        text[i] = field[i];
    // Preset so that the result is defined even if the conversion does not set a code.
    uint16_t code = 0xFFFF;
    ToneTextToCode(text, &code);
    return code;
}

void ChannelToneCodeToField(uint16_t code, char* field)
{
    ToneCodeToText(&code, field);
}

// ---- channel children ----

void PackChannelRecord(const ModelState& m, const CHANNEL_INFO& ch, uint8_t out[CHANNEL_CHILD_SIZE])
{
    // The fill has to come first: bytes that the channel's kind does not use are left at 0xFF, and
    // the later steps write over the rest.
    std::memset(out, 0xFF, CHANNEL_CHILD_SIZE);
    putUnits(out, ch.Name, 16);
    PackFields<kHeaderFields>(ch, out);
    PackBlocks<C>(layoutOf(ch), ch, out);
    packOddFields(m, ch, out);
}

// Returns the record number, or 0 with nothing changed when the stored number is out of range. The
// number picks the slot, not the order of the children, so a second child with the same number
// replaces the first.
int UnpackChannelRecord(const ModelState& m, CMachineTables& t, const uint8_t in[CHANNEL_CHILD_SIZE])
{
    const int number = get16(&in[70]);
    if (number < 1 || number > MAX_CHANNELS)
        return 0;
    CHANNEL_INFO& ch = t.m_channels[number - 1];
    freeChannel(ch);
    takeName(ch.Name, in);
    // An unknown kind is kept as stored.
    UnpackFields<kHeaderFields>(ch, in);
    // The layout follows from the kind, so the header fields have to be read before this line.
    UnpackBlocks<C>(layoutOf(ch), ch, in);
    switch (ChannelKindOf(ch)) {
    case CHANNEL_KIND_DIGITAL:
        unpackDigital(m, t, ch, in);
        break;
    case CHANNEL_KIND_DUAL:
        unpackDual(t, ch, in);
        break;
    case CHANNEL_KIND_TRUNK:
        break;
    default:
        unpackAnalog(m, t, ch, in);
        break;
    }
    // Keeps the list index in step with the record. It has to follow the header fields, because
    // the list is worked out from the loaded record.
    t.m_channelKinds[number - 1] = ChannelListOf(ch);
    return number;
}

// Clears the records and their list index together, as the two have to agree.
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
        // Analog channels are counted on their own and all other kinds together, in order of
        // channel number. Channels 1 digital, 2 analog and 3 digital get positions 1, 1 and 2;
        // unused ones get 0xFFFF.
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
    // The general key switch overrides the channels: at 0, every digital channel loads with
    // encryption off. The encryption header has to be loaded by now.
    if (t.m_encryptHeader.KeySwitch == 0)
        for (CHANNEL_INFO& ch : t.m_channels)
            if (ch.isUsed() && ch.Kind == CHANNEL_KIND_DIGITAL)
                ch.EncryptOn = 0;
}

// Channel n is bit (n - 1) % 8 of byte (n - 1) / 8, so channel 10 is bit 1 of byte 1. The index
// comes from the record's own ChannelNumber and not from its slot, so every used record must hold
// a number from 1 to MAX_CHANNELS.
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
    PackFields<kExtFields>(ext, out);
    // Two bytes for each tone, from byte 12 for the first to bytes 26-27 for the eighth.
    for (int i = 0; i < 8; ++i)
        put16(&out[12 + 2 * i], ChannelToneFieldToCode(ext.ExtTone[i]));
    std::memcpy(&out[28], ext.ExtTail, sizeof ext.ExtTail);
}

// Follows the same contract as UnpackChannelRecord, with the number in the first word of the
// child.
int UnpackChannelExtRecord(CMachineTables& t, const uint8_t in[CHANNEL_EXT_CHILD_SIZE])
{
    const int number = get16(&in[0]);
    if (number < 1 || number > MAX_CHANNELS)
        return 0;
    CHANNEL_EXT_INFO& ext = t.m_channelExt[number - 1];
    freeExt(ext);
    UnpackFields<kExtFields>(ext, in);
    // The two halves fall back differently: a low nibble above 1 becomes 0, a high one above 1
    // becomes 1. A stored 0xFF therefore loads as 0x10, the value that WriteNewTrainRecord also
    // sets.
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

// The first half of each table is for the digital channels, the second half for the analog ones.
// The halves must be as long as DefaultChannelPairs says: six here, three in the other bands.
const double kBand0[] = {141.825, 143.375, 155.825, 157.375, 162.375, 166.825,
                         140.825, 142.375, 154.825, 156.375, 162.725, 166.375};
const double kBand1[] = {411.825, 416.375, 421.375, 410.825, 415.375, 420.375};
const double kBand2[] = {481.825, 486.375, 491.675, 480.825, 485.375, 490.675};
const double kBand3[] = {354.825, 358.375, 360.625, 353.825, 355.375, 359.625};

// A negative band number gets the six pairs of band 0, whose frequencies it then has.
const double* defaultFrequencies(const ModelState& m)
{
    // Numbers of 0 and below use band 0; 1 and everything above 3 use band 1.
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

// A free record with the fields that every default and new channel shares; the rest stay free.
void writeCommonDefaults(const ModelState& m, CHANNEL_INFO& ch, int number, int listPosition)
{
    // The kind and the frequencies are among the fields left free, so each caller has to set the
    // kind itself.
    freeChannel(ch);
    ch.OptC1 = ch.Bandwidth = ch.OptC3 = ch.FlagC4 = 0;
    ch.OptB1 = 12;
    ch.OptB2 = ch.OptB4 = 0;
    ch.ColourCode = 1;
    ch.FlagD1 = ch.TimeSlot = ch.OptA1 = ch.OptA2 = 0;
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
    ch.FlagD10 = ch.OptD16 = 0;
    ch.ExtCode = 0;
}

// The fields that the digital and analog defaults share.
void writeDefaultBase(const ModelState& m, CHANNEL_INFO& ch, int number, int listPosition, double freq)
{
    writeCommonDefaults(m, ch, number, listPosition);
    // RxHz and TxHz keep their free value, which does not match this frequency, so saving converts
    // the MHz value.
    ch.RxFreq = ch.TxFreq = freq;
    ch.OptB3 = 0;
    ch.OptD2 = ch.FlagD3 = 0;
    ch.OptD5 = ch.FlagD6 = ch.FlagD7 = ch.RoamList = ch.FlagD8 = ch.OptD9 = 0;
    ch.OptD14 = ch.FlagD15 = ch.OptD17 = ch.FlagD18 = ch.FlagD19 = 0;
}

// The digital channels come first, so channel number and list position are the same. With band 1
// and i at 0 this is channel 1, named D411.825.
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
    // The analog channels follow the n digital ones but have positions of their own: with n at 3
    // and i at 0 this is channel 4 at position 1.
    writeDefaultBase(m, ch, n + i + 1, i + 1, freq);
    ch.Kind = CHANNEL_KIND_ANALOG;
    // The condition groups as (language or trait) ? 2 : 0, since || binds tighter than the
    // conditional operator.
    ch.Bandwidth = env.NarrowLanguage() || m.Traits().narrowAnalog ? 2 : 0;
    ch.OptB3 = m.Traits().analogOptB3 ? 1 : 0;
    ch.TxContact = 0;
    ch.RxGroupList = 0;
    ch.Word2 = 1;
    ch.FlagA13 = ch.OptA14 = 0;
    // Replaces the zeroed tones of the common defaults with the form that setTone gives an empty
    // text.
    std::memset(ch.RxTone, 0xFF, sizeof ch.RxTone);
    std::memset(ch.TxTone, 0xFF, sizeof ch.TxTone);
    ch.RxTone[0] = ch.TxTone[0] = '\0';
    ch.FlagD18 = ch.FlagD19 = 0xFF;
    // The extension is on from the start, which fits the extension records that
    // WriteDefaultChannelExtensions writes for these same channel numbers.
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

// A pair is one digital and one analog channel. The result has to match the table from
// defaultFrequencies, which is read up to index 2 * n - 1.
int DefaultChannelPairs(const ModelState& m)
{
    return m.freqNo <= 0 ? 6 : 3;
}

// Writes over the first records only, leaving the other records and m_channelKinds as they are;
// InitChannelSection takes care of both. With three pairs, channels 1-3 are digital and 4-6
// analog, and on models with dual defaults 7-8 are dual and 9 is the trunk channel.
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
        // Spaced by 25 kHz from the lowest receive frequency, using the slot index: with three
        // pairs the offsets are 0.150 and 0.175 MHz. Transmit lies 100 kHz higher.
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
    // The numbers of the two dual channels written above, 7 and 8 when there are three pairs.
    trunk.PairA = uint16_t(2 * n + 1);
    trunk.PairB = uint16_t(2 * n + 2);
    trunk.PairFlag = 0;
    trunk.ChannelNumber = uint16_t(2 * n + 3);
}

ChannelListCounts InitChannelSection(const ModelState& m, const ImageEnv& env, CMachineTables& t)
{
    // WriteDefaultChannels does not clear the table, so old records beyond the defaults would
    // survive without this.
    for (CHANNEL_INFO& ch : t.m_channels)
        freeChannel(ch);
    WriteDefaultChannels(m, env, t);
    const int n = DefaultChannelPairs(m);
    std::memset(t.m_channelKinds, CHANNEL_LIST_NONE, sizeof t.m_channelKinds);
    // Must match the order in which WriteDefaultChannels lays out the records. The lengths are in
    // bytes, which relies on one byte for each channel.
    std::memset(t.m_channelKinds, CHANNEL_LIST_DIGITAL, size_t(n));
    std::memset(t.m_channelKinds + n, CHANNEL_LIST_ANALOG, size_t(n));
    if (!hasDualDefaults(m))
        return {n, n, 0, 0};
    t.m_channelKinds[2 * n] = t.m_channelKinds[2 * n + 1] = CHANNEL_LIST_DUAL;
    t.m_channelKinds[2 * n + 2] = CHANNEL_LIST_TRUNK;
    return {n, n, 2, 1};
}

void WriteNewTrainRecord(CHANNEL_EXT_INFO& ext, int number)
{
    static const char* const kTones[8] = {"123.0", "", "114.8", "", "131.8", "", "186.2", "114.8"};
    // ExtOpt4 and the tail are not set below and keep their 0xFF.
    freeExt(ext);
    ext.ChannelNumber = uint16_t(number);
    ext.ExtOpt1 = 1;       // frequency point
    ext.ExtOpt2 = 8;       // hold time
    ext.ExtOpt3 = 1;       // recall tone
    ext.ExtNibbles = 0x10; // home scan 0, communication scan 1
    ext.ExtOpt5 = 0;
    ext.ExtOpt6 = 1;
    ext.ExtOpt7 = 2;
    ext.ExtOpt8 = 3;
    ext.ExtOpt9 = 0x87;
    for (int i = 0; i < 8; ++i)
        setTone(ext.ExtTone[i], kTones[i]);
}

void WriteDefaultChannelExtensions(const ModelState& m, CMachineTables& t)
{
    for (CHANNEL_EXT_INFO& ext : t.m_channelExt)
        freeExt(ext);
    const int n = DefaultChannelPairs(m);
    // Only the analog defaults get an extension record; with three pairs these are channels 4 to
    // 6, in slots 3 to 5.
    for (int index = n; index < 2 * n; ++index)
        WriteNewTrainRecord(t.m_channelExt[index], index + 1);
}

// ---- new records ----

bool WriteNewChannelRecord(const ModelState& m, CMachineTables& t, int number, int position)
{
    if (number < 1 || number > MAX_CHANNELS)
        return false;
    // position counts from 0 and is stored plus 1. m_channelKinds is not touched here, so listing
    // the new channel is left to the caller.
    CHANNEL_INFO& ch = t.m_channels[number - 1];
    // Every field is 0 but those a digital channel does not use, which stay as a free record has them.
    std::memset(static_cast<void*>(&ch), 0, sizeof ch);
    ch.UseExtension = ch.FlagD18 = ch.FlagA13 = ch.OptA14 = ch.FlagD19 = ch.OptD20 = 0xFF;
    ch.Word2 = 0xFFFF;
    ch.DualOpt1 = ch.DualFlag1 = ch.DualFlag2 = ch.DualFlag3 = ch.DualFlag4 = ch.PairFlag = 0xFF;
    ch.PairA = ch.PairB = 0xFFFF;
    // Byte 0 stays zero, so both tones are empty with 0xFF padding, as setTone would write them.
    std::memset(ch.RxTone + 1, 0xFF, sizeof ch.RxTone - 1);
    std::memset(ch.TxTone + 1, 0xFF, sizeof ch.TxTone - 1);

    // Empty, with the rest of the field as a loaded name has it, so the record saves as it reloads.
    setName(ch.Name, QString());
    ch.Kind = CHANNEL_KIND_DIGITAL;
    ch.OptB1 = 12;
    ch.TxContact = 0xFFFF;
    // The first group contact in use becomes the transmit contact; without one the field stays
    // 0xFFFF. The receive group list below is chosen in the same way.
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
    writeCommonDefaults(m, ch, number, position + 1);
    ch.Name[0] = 0; // the caller names it; the frequencies stay unset as well
    ch.Kind = CHANNEL_KIND_ANALOG;
    ch.OptB3 = m.Traits().analogOptB3 ? 1 : 0;
    ch.TxContact = ch.RxGroupList = 0;
    ch.UseExtension = 0;
    // The new channel starts with its extension off, so a record left in this slot by an earlier
    // channel is dropped.
    freeExt(t.m_channelExt[number - 1]);
    return true;
}

// skip is a channel number counted from 1, so 0 leaves no channel out. The result is the lowest
// matching channel number, or 0xFFFF if there is none.
uint16_t FindChannelWithCallType(const CMachineTables& t, uint16_t skip, uint8_t callType)
{
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        const CHANNEL_INFO& ch = t.m_channels[i];
        if (i + 1 == skip)
            continue;
        // The range test keeps the index valid and passes over channels whose contact is 0 for
        // none.
        if (ch.TxContact >= 1 && ch.TxContact <= MAX_DIGITAL_CONTACTS &&
            t.m_digitalContacts[ch.TxContact - 1].callType == callType)
            return uint16_t(i + 1);
    }
    return 0xFFFF;
}
