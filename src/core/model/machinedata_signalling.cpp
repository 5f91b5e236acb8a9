// Radio-wide signalling settings (node /3), the DTMF phone-interconnect systems (/3/4) and the
// signalling personalities (/7). Their file forms pack flags into bits over 0xFF-filled buffers.

#include <cstring>

#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/recordtable.h"

namespace {

// Every offset in the field tables must end inside these sizes. The digital block is already full,
// as its last field is a dword at byte 28 that ends at byte 31. The tone blocks use bytes 0-6 and
// 0-10 of their 16, so the rest goes out as the buffer's fill.
constexpr int kDigitalSize = 32;
constexpr int kToneSize = 16;
constexpr int kPhoneChild = 52;
constexpr int kPersonalityChild = 32;

// Counts bits from the least significant one: byte 0x80 with low 6 and count 2 gives 2.
int bits(uint8_t byte, int low, int count)
{
    return (byte >> low) & ((1 << count) - 1);
}
// Replaces a field of a byte that starts out as 0xFF.
void setBits(uint8_t& byte, int low, int count, int value)
{
    // For low 6 and count 2 the mask is 0xC0, so value 1 turns 0xFF into 0x7F. The value is masked
    // after the shift, so one that is too large loses its high bits instead of spilling into
    // neighbouring fields.
    const int mask = ((1 << count) - 1) << low;
    byte = uint8_t((byte & ~mask) | ((value << low) & mask));
}

// Sub-types 18 and 20 are PDT-only radios: they keep the protocol where others keep D8.
bool pdtOnlySubType(const ModelState& m)
{
    return m.radioSubType == 0x12 || m.radioSubType == 0x14;
}

} // namespace

// ---- defaults ----

void CMachineData::InitSignallingSettings()
{
    // The three parts write separate members, so their order is free. Each is also the defaults
    // hook of its own block below, which keeps a full reset and a per-block reset equal.
    InitSignallingDigitalDefaults();
    InitSignalling2Tone();
    InitSignalling5Tone();
}

void CMachineData::InitSignallingDigitalDefaults()
{
    // The sub-type is read at the time of the call, so the model state has to be set before the
    // defaults are made.
    InitSignallingDigital(pdtOnlySubType(m_model) ? PROTOCOL_PDT : PROTOCOL_DMR);
}

void CMachineData::InitSignallingDigital(uint8_t protocol)
{
    SIGNAL_DIGITAL_INFO& s = m_signalDigital;
    // Has to run before the assignments, which it would otherwise wipe. Whatever is not set below
    // keeps the fill.
    fillFree(s);
    s.protocol = protocol;
    // The default ID follows the protocol argument, not the sub-type, so a caller that passes PDT
    // gets the long ID on any radio.
    s.radioId = protocol == PROTOCOL_PDT ? 80020200 : 1;
    // Takes 12 characters and a terminator, 13 of the 16 bytes that the pack step copies to the
    // file. The last three keep the fill.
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
    // The same value that the unpack step falls back to for a mode above 5.
    s.GPSMode = 3;
    // Inside the 14 to 70 that the unpack step accepts, and equal to its fallback, so the default
    // survives a save and reload.
    s.D8 = 37;
}

void CMachineData::InitSignalling2Tone()
{
    SIGNAL_2TONE_INFO& t = m_signal2Tone;
    // No fill is needed first: T1 to T14 are all assigned here, and those are all the fields the
    // two-tone table packs.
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
    // The twelve values are matched to members by declaration order alone, so a reordered or
    // inserted member in the struct shifts the defaults without a compile error.
    m_signal5Tone = SIGNAL_5TONE_INFO{0, 0, 10, 25, 5, 0, 1, 5, 5, 3, 0, 0};
}

void CMachineData::InitPhoneSystems()
{
    // Frees every slot first, so records left from an earlier image do not survive beside the
    // single default one.
    for (PHONE_SYSTEM_INFO& p : m_phoneSystems)
        fillFree(p);
    PHONE_SYSTEM_INFO& p = m_phoneSystems[0];
    p.code = 999;
    setName(p.accessText, u"*");
    setName(p.deAccessText, u"*9");
    p.P1 = 600;
    p.P2 = 300;
    p.P3 = 120;
    p.P4 = 2400;
    // Numbers start at 1 while slots start at 0. The unpack step puts number n in slot n - 1, so
    // slot 0 must carry 1.
    p.number = 1;
    // Zero marks the slot as taken, the same value that the unpack step gives a record it has
    // read.
    p.inUse = 0;
}

void CMachineData::InitPersonalities()
{
    for (PERSONALITY_INFO& p : m_personalities)
        fillFree(p);
    PERSONALITY_INFO& p = m_personalities[0];
    p.inUse = 0;
    p.number = 1;
    // These are the sixteen flags that the field table spreads over bytes 20 and 21, E1 to E8 in
    // the first and E9 to E16 in the second.
    for (uint8_t* e : {&p.E1, &p.E2, &p.E3, &p.E4, &p.E5, &p.E6, &p.E7, &p.E8, &p.E9, &p.E10, &p.E11, &p.E12,
                       &p.E13, &p.E14, &p.E15, &p.E16})
        *e = 0;
    // Each branch sets only the fields of its own set, and the others keep the fill. A10 is
    // therefore left filled in the 5-tone set, where it is neither packed nor read.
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

// ---- file forms ----

namespace {

using DigitalField = RecordField<SIGNAL_DIGITAL_INFO>;
using SD = SIGNAL_DIGITAL_INFO;
// The address (bytes 4-19), the protocol and D8 are done by hand; D4 and GPSMode are mended on load.
constexpr DigitalField kDigitalFields[] = {
    DigitalField::dword(&SD::radioId, 0),
    DigitalField::byte(&SD::D1, 20),
    DigitalField::byte(&SD::D2, 21),
    DigitalField::byte(&SD::D3, 22),
    DigitalField::byte(&SD::D6, 23),
    DigitalField::flag(&SD::F1, 24, 0),
    DigitalField::flag(&SD::F2, 24, 1),
    DigitalField::flag(&SD::F3, 24, 2),
    DigitalField::flag(&SD::F4, 24, 3),
    DigitalField::flag(&SD::F5, 24, 4),
    DigitalField::bits(&SD::D4, 24, 5, 2),
    DigitalField::flag(&SD::F6, 24, 7),
    DigitalField::byte(&SD::D5, 25),
    DigitalField::flag(&SD::F8, 26, 0),
    DigitalField::bits(&SD::GPSMode, 26, 1, 3),
    DigitalField::dword(&SD::V1, 28),
};

using TwoToneField = RecordField<SIGNAL_2TONE_INFO>;
using T2 = SIGNAL_2TONE_INFO;
// One table drives both packing and unpacking, so a changed offset or bit also changes how
// existing files are read. T1 to T8 share byte 0, and T9 sits alone in bit 0 of byte 1.
constexpr TwoToneField kTwoToneFields[] = {
    TwoToneField::flag(&T2::T1, 0, 0), TwoToneField::flag(&T2::T2, 0, 1), TwoToneField::flag(&T2::T3, 0, 2),
    TwoToneField::flag(&T2::T4, 0, 3), TwoToneField::flag(&T2::T5, 0, 4), TwoToneField::flag(&T2::T6, 0, 5),
    TwoToneField::flag(&T2::T7, 0, 6), TwoToneField::flag(&T2::T8, 0, 7), TwoToneField::flag(&T2::T9, 1, 0),
    TwoToneField::byte(&T2::T10, 2),   TwoToneField::byte(&T2::T11, 3),   TwoToneField::byte(&T2::T12, 4),
    TwoToneField::byte(&T2::T13, 5),   TwoToneField::byte(&T2::T14, 6),
};

using FiveToneField = RecordField<SIGNAL_5TONE_INFO>;
using T5 = SIGNAL_5TONE_INFO;
// S2 to S10 take a whole byte each, at the offset one below their number. S11 and S12 share byte
// 10.
constexpr FiveToneField kFiveToneFields[] = {
    FiveToneField::flag(&T5::S1, 0, 0),   FiveToneField::byte(&T5::S2, 1),
    FiveToneField::byte(&T5::S3, 2),      FiveToneField::byte(&T5::S4, 3),
    FiveToneField::byte(&T5::S5, 4),      FiveToneField::byte(&T5::S6, 5),
    FiveToneField::byte(&T5::S7, 6),      FiveToneField::byte(&T5::S8, 7),
    FiveToneField::byte(&T5::S9, 8),      FiveToneField::byte(&T5::S10, 9),
    FiveToneField::flag(&T5::S11, 10, 0), FiveToneField::flag(&T5::S12, 10, 1),
};

using PhoneField = RecordField<PHONE_SYSTEM_INFO>;
using PS = PHONE_SYSTEM_INFO;
// The access texts (bytes 2-33) are done by hand.
constexpr PhoneField kPhoneFields[] = {
    PhoneField::word(&PS::code, 0), PhoneField::word(&PS::P1, 34), PhoneField::word(&PS::P2, 36),
    PhoneField::word(&PS::P3, 38),  PhoneField::word(&PS::P4, 40), PhoneField::byte(&PS::number, 42),
};

using PersonalityField = RecordField<PERSONALITY_INFO>;
using P = PERSONALITY_INFO;
// Byte 19 (the slot) and A10 (byte 24, not in the 5-tone set) are done by hand.
constexpr PersonalityField kPersonalityFields[] = {
    PersonalityField::bits(&P::A1, 0, 0, 2),  PersonalityField::bits(&P::A2, 0, 2, 2),
    PersonalityField::byte(&P::A3, 1),        PersonalityField::byte(&P::A4, 2),
    PersonalityField::bits(&P::B1, 4, 0, 2),  PersonalityField::byte(&P::C1, 5),
    PersonalityField::bits(&P::B2, 6, 0, 2),  PersonalityField::byte(&P::C2, 7),
    PersonalityField::bits(&P::B3, 8, 0, 2),  PersonalityField::byte(&P::C3, 9),
    PersonalityField::bits(&P::B4, 10, 0, 2), PersonalityField::byte(&P::C4, 11),
    PersonalityField::bits(&P::B5, 12, 0, 2), PersonalityField::byte(&P::C5, 13),
    PersonalityField::bits(&P::B6, 14, 0, 2), PersonalityField::byte(&P::C6, 15),
    PersonalityField::byte(&P::A5, 16),       PersonalityField::byte(&P::A6, 17),
    PersonalityField::flag(&P::A7, 18, 0),    PersonalityField::flag(&P::E1, 20, 0),
    PersonalityField::flag(&P::E2, 20, 1),    PersonalityField::flag(&P::E3, 20, 2),
    PersonalityField::flag(&P::E4, 20, 3),    PersonalityField::flag(&P::E5, 20, 4),
    PersonalityField::flag(&P::E6, 20, 5),    PersonalityField::flag(&P::E7, 20, 6),
    PersonalityField::flag(&P::E8, 20, 7),    PersonalityField::flag(&P::E9, 21, 0),
    PersonalityField::flag(&P::E10, 21, 1),   PersonalityField::flag(&P::E11, 21, 2),
    PersonalityField::flag(&P::E12, 21, 3),   PersonalityField::flag(&P::E13, 21, 4),
    PersonalityField::flag(&P::E14, 21, 5),   PersonalityField::flag(&P::E15, 21, 6),
    PersonalityField::flag(&P::E16, 21, 7),   PersonalityField::bits(&P::A8, 22, 0, 2),
    PersonalityField::flag(&P::A9, 22, 2),    PersonalityField::byte(&P::number, 23),
};

const BlockNode kDigitalBlock{
    .path = "/3/1",
    .size = kDigitalSize,
    .pack =
        [](const CMachineData& m, uint8_t* buf) {
            const SIGNAL_DIGITAL_INFO& s = m.m_signalDigital;
            PackFields<kDigitalFields>(s, buf);
            std::memcpy(buf + 4, s.ipAddress, 16);
            // Bits 4-5 of byte 26 stay 1, as do bits 6-7 on the PDT-only sub-types.
            if (pdtOnlySubType(m.Model())) {
                // On these sub-types byte 27 holds the protocol, so D8 has no place in the file
                // and is not saved.
                buf[27] = s.protocol;
            } else {
                setBits(buf[26], 6, 2, s.protocol);
                buf[27] = s.D8;
            }
        },
    .unpack =
        [](CMachineData& m, const uint8_t* buf) {
            SIGNAL_DIGITAL_INFO& s = m.m_signalDigital;
            // Comes before the corrections below, which work on the decoded values and would be
            // overwritten by it.
            UnpackFields<kDigitalFields>(s, buf);
            std::memcpy(s.ipAddress, buf + 4, 16);
            // Below firmware 164 bits 5-6 of byte 24 are ignored, whatever the file holds.
            if (m.Model().firmwareVer < 164)
                s.D4 = 0;
            // Three bits can hold 0 to 7. Values 6 and 7 become 3, so a byte left at 0xFF, which
            // decodes as 7, loads as 3. Value 5 is kept from firmware 242 on and becomes 1 before
            // it.
            if (s.GPSMode > 5)
                s.GPSMode = 3;
            else if (s.GPSMode == 5 && m.Model().firmwareVer < 242)
                s.GPSMode = 1;
            if (pdtOnlySubType(m.Model())) {
                // Only 0 and 1 are taken as stored. An unwritten 0xFF loads as DMR.
                s.protocol = buf[27] > 1 ? PROTOCOL_DMR : buf[27];
            } else {
                // Kept as stored, 2 and 3 included: users go through IsPdtProtocol.
                s.protocol = uint8_t(bits(buf[26], 6, 2));
                // Both limits are valid: 14 and 70 are kept, while 13, 71 and an unwritten 0xFF
                // become 37.
                s.D8 = buf[27] < 14 || buf[27] > 70 ? 37 : buf[27];
            }
        },
    .defaults = [](CMachineData& m) { m.InitSignallingDigitalDefaults(); },
};

const BlockNode kTwoToneBlock{
    .path = "/3/2",
    .size = kToneSize,
    .pack = [](const CMachineData& m, uint8_t* buf) { PackFields<kTwoToneFields>(m.m_signal2Tone, buf); },
    .unpack = [](CMachineData& m, const uint8_t* buf) { UnpackFields<kTwoToneFields>(m.m_signal2Tone, buf); },
    .defaults = [](CMachineData& m) { m.InitSignalling2Tone(); },
};

const BlockNode kFiveToneBlock{
    .path = "/3/3",
    .size = kToneSize,
    .pack = [](const CMachineData& m, uint8_t* buf) { PackFields<kFiveToneFields>(m.m_signal5Tone, buf); },
    .unpack = [](CMachineData& m,
                 const uint8_t* buf) { UnpackFields<kFiveToneFields>(m.m_signal5Tone, buf); },
    .defaults = [](CMachineData& m) { m.InitSignalling5Tone(); },
};

// Without a written child every system was free when the file was saved: an empty table.
const RecordTable kPhoneSystems{
    .path = "/3/4",
    .childSize = kPhoneChild,
    .maxRecords = MAX_PHONE_SYSTEMS,
    .minFirmware = 0,
    .number = NumberByteAt<42>,
    .inUse = RecordInUse<&CMachineTables::m_phoneSystems>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const PHONE_SYSTEM_INFO& p = m.m_phoneSystems[i];
            PackFields<kPhoneFields>(p, buf);
            // Eight 16-bit units fill bytes 2-17 and the next eight bytes 18-33, right up to P1 at
            // byte 34.
            putUnits(buf + 2, p.accessText, 8);
            putUnits(buf + 18, p.deAccessText, 8);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            // The number counts from 1 and must lie within the table: number 3 goes to slot 2, and
            // 0 would index before the array.
            PHONE_SYSTEM_INFO& p = m.m_phoneSystems[number - 1];
            UnpackFields<kPhoneFields>(p, d);
            // 8 units in the file, their terminator in the record.
            takeText(p.accessText, 9, d + 2, 8);
            takeText(p.deAccessText, 9, d + 18, 8);
            // The flag is not in the field table. A child's presence in the file is what marks the
            // system as used, so it is set here by hand.
            p.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitPhoneSystems(); },
    .clear = FreeRecords<&CMachineTables::m_phoneSystems>,
};

// Without a written child every record was free when the file was saved: an empty table.
const RecordTable kPersonalities{
    .path = "/7",
    .childSize = kPersonalityChild,
    .maxRecords = MAX_PERSONALITIES,
    .minFirmware = 0,
    .number = NumberByteAt<23>,
    .inUse = RecordInUse<&CMachineTables::m_personalities>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const PERSONALITY_INFO& p = m.m_personalities[i];
            PackFields<kPersonalityFields>(p, buf);
            // Written from the slot index, while the number in byte 23 comes from the record.
            // Loading goes by byte 23 and does not read this one back.
            buf[19] = uint8_t(i + 1);
            // Not only for set 4: every set but 2 reopens as set 4 (the identity block makes it so),
            // whose loader reads A10 back, so a default image of another set keeps its A10.
            if (!m.Model().FiveToneSet())
                buf[24] = p.A10;
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            PERSONALITY_INFO& p = m.m_personalities[number - 1];
            UnpackFields<kPersonalityFields>(p, d);
            // In the 5-tone set byte 24 is skipped, and A10 keeps what the slot held before the
            // load.
            if (!m.Model().FiveToneSet())
                p.A10 = d[24];
            p.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitPersonalities(); },
    .clear = FreeRecords<&CMachineTables::m_personalities>,
};

} // namespace

// The tables above are local to this source file, so other code reaches them through these
// references. They bind to objects with static lifetime and stay valid until the program ends.
const BlockNode& ImageTables::SignallingDigital = kDigitalBlock;
const BlockNode& ImageTables::Signalling2Tone = kTwoToneBlock;
const BlockNode& ImageTables::Signalling5Tone = kFiveToneBlock;
const RecordTable& ImageTables::PhoneSystems = kPhoneSystems;
const RecordTable& ImageTables::Personalities = kPersonalities;
