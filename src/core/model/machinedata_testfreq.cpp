// The sixteen test frequencies (/15/1), the fixed test signalling block (/15/2) and the reserved
// block /22/1. Test frequencies 1-8 are digital, 9-16 analog; each is a channel record in a
// channel-child form of its own.

#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/fieldtable.h"
#include "core/model/machinedata.h"
#include "core/model/recordtable.h"
#include "core/model/testpoints.h"
#include "core/model/tonecodes.h"

#include <cstring>

namespace {

// Sixteen slots of 72 bytes make the 1152. Every field offset in the tables below therefore has to
// stay under 72; the last one used is the slot number at bytes 70-71.
constexpr int kTestFreqBytes = MAX_TEST_FREQS * CHANNEL_CHILD_SIZE; // 1152
// m_testFreqStored has rows of TEST_FREQ_SLOT_BYTES, while load and save copy CHANNEL_CHILD_SIZE
// bytes per slot. If the two sizes came apart, those copies would run past a row or leave part of
// it unset.
static_assert(TEST_FREQ_SLOT_BYTES == CHANNEL_CHILD_SIZE);
// Two halves of 32 bytes, filled one after the other by SaveTestSignalling.
constexpr int kTestSignallingBytes = 64;
constexpr int kReserved22Bytes = 448;

using Field = RecordField<CHANNEL_INFO>;
using C = CHANNEL_INFO;

// Both kinds; name, frequencies and the number are done by hand.
constexpr Field kCommonFields[] = {
    Field::byte(&C::Kind, 32),        Field::bits(&C::OptC1, 33, 0, 2), Field::bits(&C::Bandwidth, 33, 2, 2),
    Field::bits(&C::OptC3, 33, 4, 2), Field::flag(&C::FlagC4, 33, 6),   Field::byte(&C::OptB1, 44),
    Field::byte(&C::OptB2, 45),       Field::byte(&C::OptB3, 46),       Field::byte(&C::OptB4, 47),
    Field::word(&C::Word1, 68),
};
// OptD13 is kept as stored: the defaults leave it 0xFF, and a file must save back as it loaded.
constexpr Field kDigitalFields[] = {
    Field::word(&C::TxContact, 48),
    Field::word(&C::RxGroupList, 50),
    Field::bits(&C::ColourCode, 52, 0, 4),
    Field::flag(&C::FlagD1, 52, 4),
    Field::flag(&C::TimeSlot, 52, 5),
    Field::flag(&C::FlagD11, 52, 6),
    Field::flag(&C::FlagD12, 52, 7),
    Field::byte(&C::OptD13, 53),
    Field::byte(&C::OptD9, 54),
    Field::byte(&C::OptD14, 55),
    Field::byte(&C::EmergencySystem, 56),
    Field::flag(&C::FlagE1, 57, 0),
    Field::flag(&C::FlagE2, 57, 1),
    Field::flag(&C::FlagE3, 57, 2),
    Field::byte(&C::ScanList, 58),
    Field::flag(&C::FlagE5, 59, 0),
    Field::flag(&C::FlagE6, 59, 1),
    Field::flag(&C::FlagE7, 59, 2),
    Field::flag(&C::FlagE8, 59, 3),
    Field::flag(&C::FlagE9, 59, 4),
    Field::flag(&C::FlagE10, 59, 5),
    Field::invertedFlag(&C::FlagD10, 59, 6),
    Field::flag(&C::EncryptOn, 60, 0),
    Field::byte(&C::EncryptKey, 61),
};
// Bytes 62-65, which the radio's test mode does not use, kept as stored like the rest.
constexpr Field kDigitalUnreadFields[] = {
    Field::flag(&C::FlagD3, 62, 0), Field::flag(&C::FlagD6, 62, 1), Field::flag(&C::FlagD7, 62, 2),
    Field::flag(&C::FlagD8, 62, 3), Field::byte(&C::OptD2, 63),     Field::byte(&C::RoamList, 64),
    Field::byte(&C::OptD5, 65),
};
// The tones (58-61) are done by hand.
constexpr Field kAnalogFields[] = {
    Field::byte(&C::OptA1, 48),      Field::byte(&C::OptA2, 49),       Field::byte(&C::EmergencySystem, 52),
    Field::flag(&C::FlagE1, 53, 0),  Field::flag(&C::FlagE2, 53, 1),   Field::flag(&C::FlagE3, 53, 2),
    Field::byte(&C::ScanList, 54),   Field::flag(&C::FlagE5, 55, 0),   Field::flag(&C::FlagE6, 55, 1),
    Field::flag(&C::FlagE7, 55, 2),  Field::flag(&C::FlagE8, 55, 3),   Field::flag(&C::FlagE9, 55, 4),
    Field::flag(&C::FlagE10, 55, 5), Field::flag(&C::FlagA3, 55, 6),   Field::flag(&C::FlagA4, 55, 7),
    Field::flag(&C::FlagA5, 56, 0),  Field::flag(&C::FlagA6, 56, 1),   Field::bits(&C::OptA8, 56, 2, 2),
    Field::flag(&C::FlagA7, 56, 4),  Field::byte(&C::Personality, 57), Field::byte(&C::OptA9, 62),
    Field::byte(&C::OptA10, 63),     Field::byte(&C::OptA11, 64),      Field::byte(&C::OptA12, 65),
};

// Slot index of the sixteen; the number written is the slot's own, so that every slot loads back.
void packTestFreq(const CHANNEL_INFO& t, int index, uint8_t* out)
{
    // The name has to end before byte 32, where kCommonFields begins with Kind.
    putUnits(out, t.Name, RECORD_NAME_UNITS - 1);
    PackFields<C>(kCommonFields, t, out);
    // Both the MHz value and the Hz value are handed over, because InitTestFrequencies sets only
    // the MHz one while unpackTestFreq sets both.
    put32(out + 36, ChannelStoredHz(t.RxFreq, t.RxHz));
    put32(out + 40, ChannelStoredHz(t.TxFreq, t.TxHz));
    // From byte 48 on the layout depends on the kind: byte 52, for example, holds the colour code
    // and flags of a digital record but the emergency system of an analog one. Packing with the
    // wrong table would scramble the slot.
    if (t.Kind == CHANNEL_KIND_DIGITAL) {
        PackFields<C>(kDigitalFields, t, out);
        PackFields<C>(kDigitalUnreadFields, t, out);
        // OptD4 sits in bits 1-2, next to EncryptOn in bit 0. The mask 0x06 clears just those two
        // bits, so EncryptOn and the stored bits 3-7 survive. An OptD4 of 1 adds 0x02, a 3 adds
        // 0x06.
        out[60] = uint8_t((out[60] & ~0x06) | ((t.OptD4 & 0x03) << 1));
    } else {
        PackFields<C>(kAnalogFields, t, out);
        // The record holds its tones as text and the slot as 16-bit codes: receive at 58-59,
        // transmit at 60-61. In a digital slot the same bytes hold the scan list, flags and
        // encryption fields.
        put16(out + 58, ChannelToneFieldToCode(t.RxTone));
        put16(out + 60, ChannelToneFieldToCode(t.TxTone));
    }
    // Slot 0 is written as 1 and slot 15 as 16, which is the range LoadTestFrequencies accepts.
    put16(out + 70, uint16_t(index + 1));
}

// Mirror of packTestFreq; a change to an offset in one needs the same change in the other. The
// caller has already freed the record, checked the slot number and set ChannelNumber. Fields
// belonging only to the other kind keep their free value.
void unpackTestFreq(const ModelState& m, CHANNEL_INFO& t, const uint8_t* in)
{
    takeName(t.Name, in);
    UnpackFields<C>(kCommonFields, t, in);
    // The slot holds whole Hz. The MHz value is derived from it, so the two agree after a load:
    // 136050000 Hz goes with 136.05 MHz.
    t.RxHz = get32(in + 36);
    t.TxHz = get32(in + 40);
    t.RxFreq = ChannelHzToFreq(t.RxHz);
    t.TxFreq = ChannelHzToFreq(t.TxHz);
    // Kind was read by the common fields just above, so they have to come first. Any value other
    // than CHANNEL_KIND_DIGITAL is read with the analog layout.
    if (t.Kind == CHANNEL_KIND_DIGITAL) {
        // Kept as stored, values out of range included, so that a file saves back unchanged: no
        // page edits them, and the radio's test mode reads them as it wrote them.
        UnpackFields<C>(kDigitalFields, t, in);
        UnpackFields<C>(kDigitalUnreadFields, t, in);
        // Reverse of the packing: a byte 60 of 0x07 gives EncryptOn set and OptD4 3.
        t.OptD4 = uint8_t((in[60] >> 1) & 0x03);
    } else {
        UnpackFields<C>(kAnalogFields, t, in);
        ChannelToneCodeToField(get16(in + 58), t.RxTone);
        ChannelToneCodeToField(get16(in + 60), t.TxTone);
    }
}

using TestPoint = TestPointMHz;
using TestPoints = TestPoint[8];

constexpr TestPoints kPortable[] = {
    {{136.05, 136},
     {140.05, 140},
     {146.05, 146},
     {152.05, 152},
     {158.05, 158},
     {164.05, 164},
     {170.05, 170},
     {173.95, 174}},
    {{400.05, 400},
     {410.05, 410},
     {421.05, 420},
     {430.05, 430},
     {440.05, 440},
     {450.05, 450},
     {460.05, 460},
     {469.95, 470}},
    {{450.05, 450},
     {460.05, 460},
     {470.05, 470},
     {480.05, 480},
     {490.05, 490},
     {500.05, 500},
     {510.05, 510},
     {519.95, 520}},
    {{350.05, 350},
     {360.05, 360},
     {370.05, 370},
     {380.05, 380},
     {389.95, 390},
     {399.95, 400},
     {400, 400},
     {400, 400}},
    {{400.05, 400},
     {411.55, 411.5},
     {423.05, 423},
     {434.55, 434.5},
     {446.05, 446},
     {457.55, 457.5},
     {469.05, 469},
     {479.95, 480}},
};
// Same band order as kPortable, so one band number indexes either table. The points differ: the
// first band uses offsets of 0.0125 or less, and the middle of a band has two neighbouring points,
// such as 434.95 and 435.05.
constexpr TestPoints kMobile[] = {
    {{136.0125, 136},
     {142.0125, 142},
     {148.0125, 148},
     {154.985, 154.9875},
     {155.025, 155.0125},
     {161.0125, 161},
     {167.0125, 167},
     {173.9875, 174}},
    {{400.05, 400},
     {412.05, 412},
     {424.05, 424},
     {434.95, 434.9},
     {435.05, 435},
     {447.05, 447},
     {459.05, 459},
     {469.95, 470}},
    {{450.05, 450},
     {462.05, 462},
     {474.05, 474},
     {484.95, 484.9},
     {485.05, 485},
     {497.05, 497},
     {509.05, 509},
     {519.95, 520}},
    {{350.05, 350},
     {360.05, 360},
     {370.05, 370},
     {374.975, 374.95},
     {375.05, 375},
     {380.05, 380},
     {390.05, 390},
     {399.95, 400}},
    {{400.05, 400},
     {412.05, 412},
     {424.05, 424},
     {434.95, 434.9},
     {435.05, 435},
     {447.05, 447},
     {459.05, 459},
     {479.95, 480}},
};
// Number of rows in both tables; a band number is checked against it before either is indexed.
constexpr int kBands = 5;
constexpr int kZeroBand = 16;

// The eight points of the model state's kind and band; false leaves the frequencies as they are.
bool testPoints(const ModelState& m, TestPoint (&out)[8])
{
    // This has to come before the range check, which would reject 16. It returns true, so
    // InitTestFrequencies writes zeros instead of leaving the frequencies free.
    if (m.freqNo == kZeroBand) {
        for (TestPoint& p : out)
            p = {0, 0};
        return true;
    }
    if (m.freqNo < 0 || m.freqNo >= kBands)
        return false;
    // Only kind 1 takes the mobile table. Kinds other than 0 and 1 share the portable one, but
    // have no points for band 4.
    const bool mobile = m.radioKind == 1;
    if (!mobile && m.radioKind != 0 && m.freqNo == 4)
        return false;
    // out is a reference to an array of eight, so sizeof gives the size of all eight points. As a
    // plain pointer parameter it would give only the size of the pointer.
    std::memcpy(out, mobile ? kMobile[m.freqNo] : kPortable[m.freqNo], sizeof out);
    // On portable band 0, models with this trait receive the last point at 173.975 instead of
    // 173.95; its transmit frequency stays 174.
    if (m.radioKind == 0 && m.freqNo == 0 && m.Traits().testPoint173975)
        out[7].rx = 173.975;
    return true;
}

void putTone(uint8_t* p, const char* text)
{
    put16(p, ToneTextToCode(QString::fromLatin1(text)));
}

} // namespace

// Gives the plain table row, without the zero band and the 173.975 exception that testPoints
// applies. For a band outside 0-4 it returns false and leaves out untouched.
bool StandardTestPoints(bool mobile, int band, TestPointMHz (&out)[8])
{
    if (band < 0 || band >= kBands)
        return false;
    std::memcpy(out, mobile ? kMobile[band] : kPortable[band], sizeof out);
    return true;
}

// Fills all sixteen records with defaults for the current model. LoadTestFrequencies falls back on
// it when the file has no /15/1 node.
void CMachineData::InitTestFrequencies()
{
    TestPoint points[8];
    const bool setFreqs = testPoints(m_model, points);
    // With no slot loaded, the bytes that no field covers, such as 34-35 and 66-67, save as 0xFF.
    std::memset(m_testFreqStored, 0xFF, sizeof m_testFreqStored);
    for (int i = 0; i < MAX_TEST_FREQS; ++i) {
        CHANNEL_INFO& t = m_testFreqs[i];
        // Has to run before the assignments. Fields not named below, such as OptD13, FlagD11 and
        // the Hz values, keep what it leaves.
        fillFree(t);
        const int k = i + 1;
        setName(t.Name, QStringLiteral("Channel %1").arg(k));
        t.ChannelNumber = uint16_t(k);
        const bool digital = k <= 8;
        t.Kind = digital ? CHANNEL_KIND_DIGITAL : CHANNEL_KIND_ANALOG;
        t.Bandwidth = digital ? 0 : 2;
        t.OptC1 = t.OptC3 = t.FlagC4 = 0;
        t.OptB1 = 12;
        t.OptB2 = t.OptB3 = t.OptB4 = 0;
        t.TxContact = t.RxGroupList = 0;
        t.ColourCode = 1;
        t.OptD4 = t.EncryptKey = t.FlagA3 = 1;
        t.Personality = m_model.FiveToneSet() ? 0 : 1;
        std::memset(t.RxTone, 0, sizeof t.RxTone);
        std::memset(t.TxTone, 0, sizeof t.TxTone);
        t.FlagD1 = t.TimeSlot = t.OptD2 = t.FlagD3 = t.OptA1 = t.OptA2 = t.EmergencySystem = 0;
        t.FlagE1 = t.FlagE2 = t.FlagE3 = t.ScanList = 0;
        t.FlagE5 = t.FlagE6 = t.FlagE7 = t.FlagE8 = t.FlagE9 = t.FlagE10 = 0;
        t.EncryptOn = t.FlagA4 = t.FlagA5 = t.FlagA6 = t.FlagA7 = t.OptA8 = 0;
        t.OptA9 = t.OptA10 = t.OptA11 = t.OptA12 = 0;
        t.Word1 = 0;
        t.OptD5 = t.FlagD6 = t.FlagD7 = t.RoamList = t.FlagD8 = t.OptD9 = t.FlagD10 = t.OptD14 = 0;
        t.FlagD15 = t.OptD17 = 0;
        if (setFreqs) {
            // Digital and analog halves share the eight points: i = 0 and i = 8, Channel 1 and
            // Channel 9, both take points[0].
            t.RxFreq = points[i % 8].rx;
            t.TxFreq = points[i % 8].tx;
        }
    }
}

// A missing node gives the defaults and counts as success; a node of another length, a number out
// of range or a repeated number fails the load. Records placed before the failure stay filled.
bool CMachineData::LoadTestFrequencies()
{
    uint8_t data[kTestFreqBytes];
    const int read = ReadNodeAt("/15/1", data, kTestFreqBytes);
    if (read < 0) {
        InitTestFrequencies();
        return true;
    }
    if (read != kTestFreqBytes)
        return false;
    // The duplicate test below relies on isUsed, so records left from an earlier image have to be
    // freed first or they would count as repeats.
    for (CHANNEL_INFO& t : m_testFreqs)
        fillFree(t);
    std::memset(m_testFreqStored, 0xFF, sizeof m_testFreqStored);
    for (int slot = 0; slot < MAX_TEST_FREQS; ++slot) {
        const uint8_t* in = data + slot * CHANNEL_CHILD_SIZE;
        // A slot is placed by the number it carries, not by its position. The range check also
        // protects the index number - 1.
        const int number = get16(in + 70);
        if (number < 1 || number > MAX_TEST_FREQS)
            return false;
        CHANNEL_INFO& t = m_testFreqs[number - 1];
        // Two slots of one number would leave a test frequency free without a word.
        if (t.isUsed()) {
            NoteLoadFailure(QStringLiteral("/15/1"),
                            QStringLiteral("two test frequencies numbered %1").arg(number), kRecordTwiceText,
                            {QString::number(number)});
            return false;
        }
        t.ChannelNumber = uint16_t(number);
        unpackTestFreq(m_model, t, in);
        // Kept under the same index as the record, so that saving puts the fields over their own
        // bytes. A slot numbered 3 that comes first in the file lands at index 2 and is saved as
        // the third slot.
        std::memcpy(m_testFreqStored[number - 1], in, CHANNEL_CHILD_SIZE);
    }
    return true;
}

// Writes /15/1 and then /15/2; if the first fails, the second is not attempted.
bool CMachineData::SaveTestFrequencyNodes(uint32_t parent)
{
    return SaveTestFrequencies(parent) && SaveTestSignalling(parent);
}

bool CMachineData::SaveTestFrequencies(uint32_t parent)
{
    uint8_t data[kTestFreqBytes];
    for (int i = 0; i < MAX_TEST_FREQS; ++i) {
        uint8_t* slot = data + i * CHANNEL_CHILD_SIZE;
        // The stored bytes go down first and the fields over them. The other way round, every edit
        // would be overwritten by the slot as loaded.
        std::memcpy(slot, m_testFreqStored[i], CHANNEL_CHILD_SIZE);
        packTestFreq(m_testFreqs[i], i, slot);
    }
    return AppendDataNode(parent, 1, data, kTestFreqBytes) != 0;
}

// Nothing here comes from the records: the block is constant apart from two tones chosen by the
// lowTestTones trait. The halves are alike except for the word at offset 24 of the second, byte 56
// of the block. Bytes not written stay 0xFF.
bool CMachineData::SaveTestSignalling(uint32_t parent)
{
    const bool low = m_model.Traits().lowTestTones;
    uint8_t data[kTestSignallingBytes];
    std::memset(data, 0xFF, sizeof data);
    for (int half = 0; half < 2; ++half) {
        uint8_t* p = data + 32 * half;
        putTone(p + 2, "67.0");
        putTone(p + 4, low ? "114.8" : "151.4");
        putTone(p + 6, low ? "186.2" : "254.1");
        putTone(p + 8, "D023N");
        putTone(p + 10, "D454N");
        putTone(p + 12, "D754I");
        put16(p + 14, 1000);
        const uint8_t sequence[] = {0x01, 0x05, 0x09, 0x0D};
        std::memcpy(p + 16, sequence, sizeof sequence);
        if (half == 1)
            put16(p + 24, 0x5555);
    }
    return AppendDataNode(parent, 2, data, kTestSignallingBytes) != 0;
}

bool CMachineData::SaveReservedBlock22(uint32_t parent)
{
    uint8_t data[kReserved22Bytes];
    std::memset(data, 0xFF, sizeof data);
    return AppendDataNode(parent, 1, data, kReserved22Bytes) != 0;
}
