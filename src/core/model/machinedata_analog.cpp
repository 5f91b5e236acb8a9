// The analog signalling tables: 2-tone (node /5), 5-tone (/6), DTMF (/17), MDC1200 (/4) and the
// analog call index (/18). Selective-call and DTMF digits are texts in the image and one code per
// digit in the file. A numbered table whose records are all free is saved without children and
// loads back empty.

#include <QByteArray>
#include <algorithm>
#include <cstring>

#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recorddefaults.h"
#include "core/model/recordtable.h"
#include "core/model/tonecodes.h"

namespace {

// Converts the analog signalling settings between the CMachineData image and the file. Numbered
// tables are described by RecordTable constants and fixed arrays by BlockNode constants, each with
// its layout, conversions and defaults; the Load and Save methods run them through shared routines
// and stop at the first failure. Simple members go through field tables, while texts, flag groups
// and value rows are converted by small helpers at the top. A free slot is filled with 0xFF, and
// packing skips it. The analog call index is derived from the contact tables at save time, so they
// must be up to date by then.
constexpr int kNameUnits = 16;

// ---- shared helpers ----

// A file name of 16 units as stored (what follows its end is carried, so a file saves back
// unchanged), then a terminator when the name fills all of them.
template <size_t N> void takeUnits(char16_t (&field)[N], const uint8_t* in)
{
    // The field has one unit more than the file stores, and the code below writes that last unit
    // at index 16.
    static_assert(N == kNameUnits + 1);
    getUnits(field, in, kNameUnits);
    // A name that ends within the 16 units gets 0xFFFF here, like the fill of an unused field; a
    // name of full length gets the 0 that ends it.
    field[kNameUnits] = unitsEnd(field, kNameUnits) ? char16_t(0xFFFF) : char16_t(0);
}

// The pack and unpack of a record stored as its name (bytes 0-31) and its field table; a record
// with an in-use mark is in use once unpacked.
template <auto Table, const auto& Fields> void packNamed(const CMachineData& m, int index, uint8_t* out)
{
    // Packing takes a 0-based index, while unpackNamed takes the 1-based record number.
    const auto& record = (m.*Table)[index];
    putUnits(out, record.name, kNameUnits);
    PackFields<Fields>(record, out);
}

// Table and Fields are template arguments, so each use yields a plain function that fits a
// RecordTable slot. The number must be at least 1 and within the table, as it is used as an array
// position directly.
template <auto Table, const auto& Fields> void unpackNamed(CMachineData& m, int number, const uint8_t* in)
{
    auto& record = (m.*Table)[number - 1];
    takeUnits(record.name, in);
    UnpackFields<Fields>(record, in);
    // Contacts without an inUse member compile as well, since the assignment is dropped for them.
    // The value 0 means in use.
    if constexpr (requires { record.inUse; })
        record.inUse = 0;
}

// A text field that may fill its array whole, ended for the converters on the stack: a save
// converts a field of every contact and sequence, and a heap copy for each cost more than the
// conversion.
template <size_t N> struct EndedText {
    // Copies at most N characters and adds the end itself, so a field with no terminator is
    // handled; the extra element in text leaves room for it.
    explicit EndedText(const char (&field)[N])
    {
        const size_t n = strnlen(field, N);
        std::memcpy(text, field, n);
        text[n] = '\0';
    }
    char text[N + 1];
};

// Selective-call symbols into count codes (0xFF after the last).
template <size_t N> void putCallDigits(uint8_t* out, const char (&text)[N], int count)
{
    EndedText t(text);
    // The second argument selects the direction: 1 turns text into codes, and takeCallDigits
    // passes 0 for codes into text.
    ConvertCallDigits(out, 1, 0, t.text, count);
}

// Up to count codes into a text field; only whole symbols that fit the field are taken.
template <size_t N> void takeCallDigits(char (&field)[N], const uint8_t* codes, int count)
{
    // Limits count to 16. The copy is needed because the converter uses this pointer for output in
    // the other direction and cannot take const data.
    uint8_t in[16];
    std::memcpy(in, codes, size_t(count));
    // One symbol may need several characters, so the buffer has four for each code plus the
    // terminator.
    QByteArray text(4 * count + 1, '\0');
    // Starts with the number of symbols found and converts again with one fewer until the text
    // fits. If three symbols are too long for the field and two fit, the third is dropped whole
    // rather than cut in its middle.
    for (int n = ConvertCallDigits(in, 0, 0, text.data(), count); n > 0; --n) {
        ConvertCallDigits(in, 0, 0, text.data(), n);
        if (strlen(text.constData()) < N)
            break;
        // Leaves an empty text if not even one symbol fits.
        text[0] = '\0';
    }
    setNarrowText(field, text.constData());
}

// DTMF digits into size codes (0 after the last; an empty text leaves the 0xFF fill).
template <size_t N> void putDtmfDigits(uint8_t* out, const char (&text)[N], int size)
{
    const EndedText t(text);
    DigitTextToCodes(t.text, out, size);
}

// count codes of at most size into a text field; a stored count beyond the codes is not followed.
template <size_t N> void takeDtmfDigits(char (&field)[N], const uint8_t* codes, int count, int size)
{
    char text[N + 16] = {};
    // The smallest limit wins: a stored count of 255 with 8 codes reads at most 8, and fewer if
    // the field is shorter. The buffer is zeroed, so the text is ended in any case.
    DigitCodesToText(codes, text, std::min(int(count), std::min(size, int(N) - 1)));
    setNarrowText(field, text);
}

// n flags in consecutive bits from bit low of a byte.
void putFlags(uint8_t& byte, int low, const uint8_t* flags, int n)
{
    for (int k = 0; k < n; ++k) {
        const uint8_t mask = uint8_t(1u << (low + k));
        byte = uint8_t(flags[k] ? byte | mask : byte & ~mask);
    }
}

// Reverse of putFlags; each flag becomes exactly 0 or 1.
void takeFlags(uint8_t* flags, uint8_t byte, int low, int n)
{
    for (int k = 0; k < n; ++k)
        flags[k] = uint8_t((byte >> (low + k)) & 1u);
}

// A node of one byte value throughout.
bool appendFilled(CMachineData& m, uint32_t parent, uint16_t id, int size, uint8_t value)
{
    const QByteArray data(size, char(value));
    return m.AppendDataNode(parent, id, data.constData(), uint16_t(size)) != 0;
}

} // namespace

// ---- 2-tone ----

TWO_TONE_CONTACT_INFO DefaultTwoToneContact(int index, int systemNumber)
{
    TWO_TONE_CONTACT_INFO c;
    // Gives every member the free pattern first, so a member not set below does not hold an
    // indeterminate value.
    fillFree(c);
    setName(c.name, QStringLiteral("Call %1").arg(index + 1));
    c.toneA = 5000;
    c.toneB = 10000;
    c.optionA = 0;
    c.optionB = 0;
    c.systemNumber = uint8_t(systemNumber);
    c.contactNumber = uint16_t(index + 1);
    return c;
}

void CMachineData::InitTwoToneContacts()
{
    fillFree(m_twoToneContacts);
    fillFree(m_twoToneContactOrder);
    m_twoToneContacts[0] = DefaultTwoToneContact(0, 1);
    // The order list holds contact numbers, not indexes: 1 refers to element 0. The rest of the
    // list stays at the free value.
    m_twoToneContactOrder[0] = 1;
}

TWO_TONE_SYSTEM_INFO DefaultTwoToneSystem(int index)
{
    TWO_TONE_SYSTEM_INFO s;
    fillFree(s);
    setName(s.name, QStringLiteral("System %1").arg(index + 1));
    s.time1 = 5;
    s.time2 = 10;
    s.time3 = 30;
    s.time4 = 50;
    s.time5 = 10;
    s.count = 10;
    s.mode = 1;
    s.flag1 = 0;
    // Starts at 1 in the image but is cleared for systems in use by prepareSave of
    // kTwoToneSystems.
    s.flag2 = 1;
    s.flag3 = 0;
    s.systemNumber = uint8_t(index + 1);
    s.inUse = 0;
    return s;
}

void CMachineData::InitTwoToneSystems()
{
    fillFree(m_twoToneSystems);
    m_twoToneSystems[0] = DefaultTwoToneSystem(0);
}

void CMachineData::InitTwoToneDecode()
{
    // Only entry 0 is made usable; it gets entry number 1 and the in-use mark 0, and the others
    // stay free.
    fillFree(m_twoToneDecodes);
    TWO_TONE_DECODE_INFO& d = m_twoToneDecodes[0];
    d.toneA = 5000;
    d.toneB = 10000;
    d.mode = 2;
    std::memset(d.flags, 0, sizeof d.flags);
    d.alertTemplate = 0;
    d.value = 0;
    d.entryNumber = 1;
    d.inUse = 0;
}

// Covers systems and decode entries, the same pair that LoadTwoToneTables reads. Contacts have
// their own InitTwoToneContacts.
void CMachineData::InitTwoToneTables()
{
    InitTwoToneSystems();
    InitTwoToneDecode();
}

namespace {

using TwoToneContactField = RecordField<TWO_TONE_CONTACT_INFO>;
using TC = TWO_TONE_CONTACT_INFO;
// Offsets start at 32, behind the 16 two-byte units of the name. The number at bytes 38-39 ends
// the 40-byte record.
constexpr TwoToneContactField kTwoToneContactFields[] = {
    TwoToneContactField::word(&TC::toneA, 32),        TwoToneContactField::word(&TC::toneB, 34),
    TwoToneContactField::flag(&TC::optionA, 36, 0),   TwoToneContactField::flag(&TC::optionB, 36, 1),
    TwoToneContactField::byte(&TC::systemNumber, 37), TwoToneContactField::word(&TC::contactNumber, 38),
};

using TwoToneSystemField = RecordField<TWO_TONE_SYSTEM_INFO>;
using TS = TWO_TONE_SYSTEM_INFO;
// Byte 38 gives two bits to mode and byte 39 three bits to flags. Bytes 41-43 of the 44-byte
// record have no field.
constexpr TwoToneSystemField kTwoToneSystemFields[] = {
    TwoToneSystemField::byte(&TS::time1, 32),        TwoToneSystemField::byte(&TS::time2, 33),
    TwoToneSystemField::byte(&TS::time3, 34),        TwoToneSystemField::byte(&TS::time4, 35),
    TwoToneSystemField::byte(&TS::time5, 36),        TwoToneSystemField::byte(&TS::count, 37),
    TwoToneSystemField::bits(&TS::mode, 38, 0, 2),   TwoToneSystemField::flag(&TS::flag1, 39, 0),
    TwoToneSystemField::flag(&TS::flag2, 39, 1),     TwoToneSystemField::flag(&TS::flag3, 39, 2),
    TwoToneSystemField::byte(&TS::systemNumber, 40),
};

using TwoToneDecodeField = RecordField<TWO_TONE_DECODE_INFO>;
using TD = TWO_TONE_DECODE_INFO;
// The six flags (byte 4, bits 2-7) are done by hand.
constexpr TwoToneDecodeField kTwoToneDecodeFields[] = {
    TwoToneDecodeField::word(&TD::toneA, 0),      TwoToneDecodeField::word(&TD::toneB, 2),
    TwoToneDecodeField::bits(&TD::mode, 4, 0, 2), TwoToneDecodeField::bits(&TD::alertTemplate, 5, 0, 4),
    TwoToneDecodeField::byte(&TD::value, 6),      TwoToneDecodeField::byte(&TD::entryNumber, 7),
};

// The word that number reads at byte 38 is the contactNumber of the field table; the two offsets
// have to change together. The division for bitmapBytes suits a table size that is a multiple of
// 8.
const RecordTable kTwoToneContacts{
    .path = "/5/2",
    .childSize = 40,
    .maxRecords = MAX_TWO_TONE_CONTACTS,
    .minFirmware = 0,
    .number = NumberWordAt<38>,
    .inUse = RecordInUse<&CMachineTables::m_twoToneContacts>,
    .pack = packNamed<&CMachineTables::m_twoToneContacts, kTwoToneContactFields>,
    .unpack = unpackNamed<&CMachineTables::m_twoToneContacts, kTwoToneContactFields>,
    .defaults = [](CMachineData& m) { m.InitTwoToneContacts(); },
    .clear = FreeRecords<&CMachineTables::m_twoToneContacts>,
    .orderList = [](CMachineData& m) { return std::span<uint16_t>(m.m_twoToneContactOrder); },
    .bitmapId = 3,
    .bitmapBytes = MAX_TWO_TONE_CONTACTS / 8,
};

// Number is read from byte 40, where the field table writes systemNumber.
const RecordTable kTwoToneSystems{
    .path = "/5/1",
    .childSize = 44,
    .maxRecords = MAX_TWO_TONE_SYSTEMS,
    .minFirmware = 0,
    .number = NumberByteAt<40>,
    .inUse = RecordInUse<&CMachineTables::m_twoToneSystems>,
    .pack = packNamed<&CMachineTables::m_twoToneSystems, kTwoToneSystemFields>,
    .unpack = unpackNamed<&CMachineTables::m_twoToneSystems, kTwoToneSystemFields>,
    .defaults = [](CMachineData& m) { m.InitTwoToneSystems(); },
    .clear = FreeRecords<&CMachineTables::m_twoToneSystems>,
    // The radio keeps this flag off: the image follows what it is sent.
    .prepareSave =
        [](CMachineData& m) {
            // Runs over the image before the save and leaves free records alone, so their fill
            // pattern is not disturbed.
            for (TWO_TONE_SYSTEM_INFO& s : m.m_twoToneSystems)
                if (s.isUsed())
                    s.flag2 = 0;
        },
};

// These records have no name, so they cannot use packNamed; the remaining flags share a byte with
// mode and are added after the field table.
const RecordTable kTwoToneDecode{
    .path = "/5/4",
    .childSize = 8,
    .maxRecords = MAX_TWO_TONE_DECODES,
    .minFirmware = 165,
    .number = NumberByteAt<7>,
    .inUse = RecordInUse<&CMachineTables::m_twoToneDecodes>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const TWO_TONE_DECODE_INFO& d = m.m_twoToneDecodes[i];
            PackFields<TD>(kTwoToneDecodeFields, d, buf);
            // Bits 2-7 of byte 4; mode keeps bits 0-1 because putFlags changes just the bits it is
            // given.
            putFlags(buf[4], 2, d.flags, 6);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* in) {
            // Number comes from byte 7 of the record, so an entry returns to the slot it was saved
            // from when entryNumber is its index plus 1.
            TWO_TONE_DECODE_INFO& d = m.m_twoToneDecodes[number - 1];
            UnpackFields<TD>(kTwoToneDecodeFields, d, in);
            takeFlags(d.flags, in[4], 2, 6);
            // The in-use mark is not stored in the file and has to be set for each record read.
            d.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitTwoToneDecode(); },
    .clear = FreeRecords<&CMachineTables::m_twoToneDecodes>,
    .listBytes = 8,
};

} // namespace

const RecordTable& ImageTables::TwoToneContacts()
{
    return kTwoToneContacts;
}

const RecordTable& ImageTables::TwoToneDecodes()
{
    return kTwoToneDecode;
}

// If the systems fail, the decode table is not read. A table loaded before a later failure stays
// in the image.
bool CMachineData::LoadTwoToneTables()
{
    return LoadRecordTable(*this, kTwoToneSystems) && LoadRecordTable(*this, kTwoToneDecode);
}

bool CMachineData::SaveTwoToneTables(uint32_t parent)
{
    return SaveRecordTable(*this, parent, kTwoToneSystems) && SaveRecordTable(*this, parent, kTwoToneDecode);
}

// ---- 5-tone defaults ----

FIVE_TONE_SEQUENCE_INFO DefaultFiveToneSequence(int systemIndex)
{
    FIVE_TONE_SEQUENCE_INFO s;
    fillFree(s);
    setNarrowText(s.digits, "12345");
    setNarrowText(s.dialText, "");
    s.dialLength = 0;
    s.systemIndex = uint8_t(systemIndex);
    s.option1 = 14;
    s.option2 = 0;
    s.dialForm = 0;
    // Here the member is called free, yet 0 still marks the sequence as in use.
    s.free = 0;
    return s;
}

void CMachineData::InitFiveToneSequences()
{
    fillFree(m_fiveToneSequences);
    m_fiveToneSequences[0] = DefaultFiveToneSequence(0);
}

void CMachineData::InitFiveToneTelegrams()
{
    fillFree(m_fiveToneTelegrams);
    // A positional initialiser, so the numbers follow the declaration order of the struct; moving
    // a member would silently shift them.
    m_fiveToneTelegrams[0] = FIVE_TONE_TELEGRAM_INFO{1, 0, 0, 10, 0, 0, 0, 1, 0};
}

FIVE_TONE_DECODE_DEF_INFO DefaultFiveToneDecodeDef(int systemIndex)
{
    FIVE_TONE_DECODE_DEF_INFO d;
    fillFree(d);
    d.value0 = 0;
    d.mode = 0;
    // All flags of this group start on, while the three later groups start off.
    std::memset(d.flags1, 1, sizeof d.flags1);
    std::memset(d.values, 0, sizeof d.values);
    d.systemIndex = uint8_t(systemIndex);
    setNarrowText(d.digitsA, "12345");
    setNarrowText(d.digitsB, "");
    setNarrowText(d.digitsC, "");
    std::memset(d.flagsA, 0, sizeof d.flagsA);
    std::memset(d.flagsB, 0, sizeof d.flagsB);
    std::memset(d.flagsC, 0, sizeof d.flagsC);
    d.inUse = 0;
    return d;
}

void CMachineData::InitFiveToneDecodeDefs()
{
    fillFree(m_fiveToneDecodeDefs);
    m_fiveToneDecodeDefs[0] = DefaultFiveToneDecodeDef(0);
}

FIVE_TONE_SYSTEM_INFO DefaultFiveToneSystem(int index)
{
    // Starts from zeros instead of the free pattern; the members set below include the in-use
    // mark.
    FIVE_TONE_SYSTEM_INFO s{};
    s.value0 = 0;
    s.nibbleA = 14;
    s.nibbleB = 10;
    s.flag1 = 0;
    s.flag2 = 0;
    // Both tone blocks get the same four words.
    for (uint16_t* tone : {s.tone1, s.tone2}) {
        tone[0] = 1;
        tone[1] = 12;
        tone[2] = 2700;
        tone[3] = 10;
    }
    s.systemNumber = uint8_t(index + 1);
    s.inUse = 0;
    return s;
}

// Frees the table first, so later systems stay free until they are added.
void CMachineData::InitFiveToneSystems()
{
    fillFree(m_fiveToneSystems);
    m_fiveToneSystems[0] = DefaultFiveToneSystem(0);
}

void CMachineData::InitUserFiveToneSystems()
{
    // Every system gets the same three parameters and one frequency for each of the sixteen
    // digits. These records have no free mark and therefore always carry a full set of values.
    for (USER_5TONE_SYSTEM_INFO& s : m_userFiveToneSystems)
        s = USER_5TONE_SYSTEM_INFO{
            {7, 1, 12},
            {815, 882, 954, 1032, 1117, 1209, 1308, 1415, 1531, 1657, 1939, 2270, 2098, 2457, 1792, 2750}};
}

void CMachineData::InitFiveToneAutoAck()
{
    fillFree(m_fiveToneAutoAcks);
    // Positional like the telegram default: the last 0 is the in-use mark only while inUse is the
    // last member declared.
    m_fiveToneAutoAcks[0] = FIVE_TONE_AUTO_ACK_INFO{1, 0, 0, 0, 1, 1, 0};
}

// Resets contacts and their order list together, because the list refers to contacts by number.
void CMachineData::InitFiveToneContacts()
{
    fillFree(m_fiveToneContacts);
    fillFree(m_fiveToneContactOrder);
    FIVE_TONE_CONTACT_INFO& c = m_fiveToneContacts[0];
    setName(c.name, u"Contact 1");
    setNarrowText(c.digits, "12345");
    c.telegramNumber = 1;
    c.contactNumber = 1;
    m_fiveToneContactOrder[0] = 1;
}

// Builds the name and the number from the same index, so index 0 is "Status 1" with status number
// 1.
FIVE_TONE_STATUS_INFO DefaultFiveToneStatus(int index)
{
    FIVE_TONE_STATUS_INFO s;
    fillFree(s);
    s.inUse = 0;
    setName(s.name, QStringLiteral("Status %1").arg(index + 1));
    setNarrowText(s.digits, "123");
    s.statusNumber = uint8_t(index + 1);
    return s;
}

void CMachineData::InitFiveToneStatus()
{
    fillFree(m_fiveToneStatus);
    m_fiveToneStatus[0] = DefaultFiveToneStatus(0);
}

// Resets the tables that LoadFiveToneTables reads; InitFiveToneLists does the same for
// LoadFiveToneLists.
void CMachineData::InitFiveToneTables()
{
    InitFiveToneSequences();
    InitFiveToneTelegrams();
    InitFiveToneDecodeDefs();
    InitFiveToneSystems();
}

void CMachineData::InitFiveToneLists()
{
    InitFiveToneAutoAck();
    InitFiveToneContacts();
    InitFiveToneStatus();
}

// ---- 5-tone file forms ----

namespace {

// Bytes 0-15 hold the digits in either form, 16-18 the settings, and 19 a constant.
constexpr int kSequenceSize = 20;
// The most digits in the dial form. At two a byte they take bytes 1-10, behind the count in byte
// 0.
constexpr int kDialDigits = 20;

// A sequence in use: its symbols (normal form) or, for a DTMF sequence, the digit count and the
// dial text as packed decimal (dial form).
void packSequence(const FIVE_TONE_SEQUENCE_INFO& s, uint8_t* p)
{
    if (s.dialForm == 1) {
        p[0] = s.dialLength;
        const EndedText dial(s.dialText);
        DialTextToBcd(dial.text, p + 1, kDialDigits);
    } else {
        putCallDigits(p, s.digits, 16);
    }
    // From here on both forms are alike. Byte 16 must not be 0xFF for a sequence in use, because
    // loading takes that as free.
    p[16] = s.systemIndex;
    p[17] = s.option1;
    p[18] = s.option2;
    p[19] = 0xFE;
}

// Nothing in an entry says which form it has. Bytes 0-15 are taken in the form that writes them
// back exactly as stored, the normal form first; bytes that fit neither are read as symbols.
void unpackSequenceDigits(FIVE_TONE_SEQUENCE_INFO& s, const uint8_t* p)
{
    // Packs a candidate into a fresh 0xFF buffer and compares the digit bytes alone, as bytes
    // 16-19 do not depend on the form.
    auto writes = [p](const FIVE_TONE_SEQUENCE_INFO& candidate) {
        uint8_t again[kSequenceSize];
        std::memset(again, 0xFF, sizeof again);
        packSequence(candidate, again);
        return std::memcmp(again, p, 16) == 0;
    };
    // Copies s, so the caller must already have set the system index, the options and the free
    // mark.
    FIVE_TONE_SEQUENCE_INFO normal = s;
    takeCallDigits(normal.digits, p, 16);
    setNarrowText(normal.dialText, "");
    normal.dialLength = 0;
    normal.dialForm = 0;
    // An entry that both forms could write ends here as symbols.
    if (writes(normal)) {
        s = normal;
        return;
    }
    // The dial digits: two a byte, low nibble first, up to the 0xFF filler.
    QByteArray nibbles;
    // A byte 0x21 gives "12". Nibble 0xE becomes an asterisk and 0xF a hash sign; 0xA to 0xD have
    // no dial digit and become a question mark, which rules the dial form out below.
    for (int i = 1; i <= kDialDigits / 2 && p[i] != 0xFF; ++i)
        for (int v : {p[i] & 0x0F, p[i] >> 4})
            nibbles.append(v <= 9 ? char('0' + v) : v == 0xE ? '*' : v == 0xF ? '#' : '?');
    if (!nibbles.contains('?')) {
        FIVE_TONE_SEQUENCE_INFO dial = s;
        setNarrowText(dial.digits, "");
        dial.dialLength = p[0];
        dial.dialForm = 1;
        // An odd count was padded with a 0 digit: the count tells whether the last one is text.
        for (const QByteArray& text : {nibbles.left(p[0]), nibbles}) {
            setNarrowText(dial.dialText, text.constData());
            if (writes(dial)) {
                s = dial;
                return;
            }
        }
    }
    // Neither form reproduces the bytes, so the symbols that could be read are kept and a later
    // save may write different digit bytes.
    s = normal;
}

// The whole table is one block; a sequence is found by its position, not by a stored number.
const BlockNode kFiveToneSequences{
    .path = "/6/1",
    .size = MAX_FIVE_TONE_SEQUENCES * kSequenceSize,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            for (int i = 0; i < MAX_FIVE_TONE_SEQUENCES; ++i)
                if (m.m_fiveToneSequences[i].isUsed())
                    packSequence(m.m_fiveToneSequences[i], out + kSequenceSize * i);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            for (int i = 0; i < MAX_FIVE_TONE_SEQUENCES; ++i) {
                FIVE_TONE_SEQUENCE_INFO& s = m.m_fiveToneSequences[i];
                const uint8_t* p = in + kSequenceSize * i;
                fillFree(s);
                // The system index doubles as the mark of a free entry. The record was reset just
                // before, so skipping is enough.
                if (p[16] == 0xFF)
                    continue;
                s.systemIndex = p[16];
                s.option1 = p[17];
                s.option2 = p[18];
                s.free = 0;
                // Has to come last, since it builds its candidates from s and then copies one of
                // them back over it.
                unpackSequenceDigits(s, p);
            }
        },
    .defaults = [](CMachineData& m) { m.InitFiveToneSequences(); },
};

using TelegramField = RecordField<FIVE_TONE_TELEGRAM_INFO>;
using TT = FIVE_TONE_TELEGRAM_INFO;
// Byte 4 combines value5 in bits 0-1 with value6 in bit 2. Byte 7 of each 8-byte entry has no
// field.
constexpr TelegramField kTelegramFields[] = {
    TelegramField::byte(&TT::value1, 0),       TelegramField::byte(&TT::value2, 1),
    TelegramField::byte(&TT::value3, 2),       TelegramField::byte(&TT::value4, 3),
    TelegramField::bits(&TT::value5, 4, 0, 2), TelegramField::flag(&TT::value6, 4, 2),
    TelegramField::byte(&TT::value7, 5),       TelegramField::byte(&TT::value8, 6),
};

// Entries are recognised by their first byte, so value1 of a telegram in use must not be 0xFF.
const BlockNode kFiveToneTelegrams{
    .path = "/6/2",
    .size = MAX_FIVE_TONE_TELEGRAMS * 8,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            // Free telegrams are left out, and their eight bytes keep the fill of the buffer.
            for (int i = 0; i < MAX_FIVE_TONE_TELEGRAMS; ++i)
                if (m.m_fiveToneTelegrams[i].isUsed())
                    PackFields<TT>(kTelegramFields, m.m_fiveToneTelegrams[i], out, 8 * i);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            for (int i = 0; i < MAX_FIVE_TONE_TELEGRAMS; ++i) {
                FIVE_TONE_TELEGRAM_INFO& t = m.m_fiveToneTelegrams[i];
                fillFree(t);
                if (in[8 * i] == 0xFF)
                    continue;
                UnpackFields<TT>(kTelegramFields, t, in, 8 * i);
                t.inUse = 0;
            }
        },
    .defaults = [](CMachineData& m) { m.InitFiveToneTelegrams(); },
};

// Bytes 0-8 hold settings, 12-59 three texts of 16 codes and 60-65 three flag groups; bytes 9-11
// and 66-67 are not written.
constexpr int kDecodeDefSize = 68;

// Flag 0 is bit 0 of the first byte and flag 8 is bit 0 of the second, so flag 9 lands in bit 1 of
// p[1].
void packFlags16(uint8_t* p, const uint8_t (&flags)[16])
{
    putFlags(p[0], 0, flags, 8);
    putFlags(p[1], 0, flags + 8, 8);
}

void takeFlags16(uint8_t (&flags)[16], const uint8_t* p)
{
    takeFlags(flags, p[0], 0, 8);
    takeFlags(flags + 8, p[1], 0, 8);
}

// An array of 68-byte entries placed by position. Byte 8, the system index, tells whether an entry
// is in use.
const BlockNode kFiveToneDecodeDefs{
    .path = "/6/3",
    .size = MAX_FIVE_TONE_DECODE_DEFS * kDecodeDefSize,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            for (int i = 0; i < MAX_FIVE_TONE_DECODE_DEFS; ++i) {
                const FIVE_TONE_DECODE_DEF_INFO& d = m.m_fiveToneDecodeDefs[i];
                if (!d.isUsed())
                    continue;
                uint8_t* p = out + kDecodeDefSize * i;
                p[0] = d.value0;
                // Mode replaces bits 0-1 and the rest of the byte is kept for the flags that
                // follow.
                p[1] = uint8_t((p[1] & ~0x03) | (d.mode & 0x03));
                // Nine flags are split over two bytes: the first six in bits 2-7 of byte 1, the
                // last three in bits 0-2 of byte 2.
                putFlags(p[1], 2, d.flags1, 6);
                putFlags(p[2], 0, d.flags1 + 6, 3);
                std::memcpy(p + 3, d.values, 5);
                p[8] = d.systemIndex;
                putCallDigits(p + 12, d.digitsA, 16);
                putCallDigits(p + 28, d.digitsB, 16);
                putCallDigits(p + 44, d.digitsC, 16);
                packFlags16(p + 60, d.flagsA);
                packFlags16(p + 62, d.flagsB);
                packFlags16(p + 64, d.flagsC);
            }
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            for (int i = 0; i < MAX_FIVE_TONE_DECODE_DEFS; ++i) {
                FIVE_TONE_DECODE_DEF_INFO& d = m.m_fiveToneDecodeDefs[i];
                const uint8_t* p = in + kDecodeDefSize * i;
                fillFree(d);
                // This test matches the skipped entry in pack, where byte 8 keeps its 0xFF.
                if (p[8] == 0xFF)
                    continue;
                d.value0 = p[0];
                d.mode = p[1] & 0x03;
                takeFlags(d.flags1, p[1], 2, 6);
                takeFlags(d.flags1 + 6, p[2], 0, 3);
                std::memcpy(d.values, p + 3, 5);
                d.systemIndex = p[8];
                // Each text has 16 codes; takeCallDigits shortens it by whole symbols if the field
                // is smaller.
                takeCallDigits(d.digitsA, p + 12, 16);
                takeCallDigits(d.digitsB, p + 28, 16);
                takeCallDigits(d.digitsC, p + 44, 16);
                takeFlags16(d.flagsA, p + 60);
                takeFlags16(d.flagsB, p + 62);
                takeFlags16(d.flagsC, p + 64);
                d.inUse = 0;
            }
        },
    .defaults = [](CMachineData& m) { m.InitFiveToneDecodeDefs(); },
};

using AutoAckField = RecordField<FIVE_TONE_AUTO_ACK_INFO>;
using AA = FIVE_TONE_AUTO_ACK_INFO;
// The three flags are read from byte 4. Byte 3 is not in this table because it is written by hand
// and not read.
constexpr AutoAckField kAutoAckFields[] = {
    AutoAckField::byte(&AA::telegramNumber, 0), AutoAckField::byte(&AA::value1, 1),
    AutoAckField::byte(&AA::value2, 2),         AutoAckField::flag(&AA::flag1, 4, 0),
    AutoAckField::flag(&AA::flag2, 4, 1),       AutoAckField::flag(&AA::flag3, 4, 2),
};

// An entry names any of the 128 telegrams; only a free entry starts with 0xFF.
const BlockNode kFiveToneAutoAcks{
    .path = "/6/4",
    .size = MAX_FIVE_TONE_AUTO_ACKS * 8,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            for (int i = 0; i < MAX_FIVE_TONE_AUTO_ACKS; ++i) {
                const FIVE_TONE_AUTO_ACK_INFO& a = m.m_fiveToneAutoAcks[i];
                if (!a.isUsed())
                    continue;
                PackFields<AA>(kAutoAckFields, a, out, 8 * i);
                // Stores flag1 a second time as a whole byte, next to its bit in byte 4. Loading
                // takes the bit, so a change to byte 3 alone has no effect on the image.
                out[8 * i + 3] = a.flag1;
            }
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            for (int i = 0; i < MAX_FIVE_TONE_AUTO_ACKS; ++i) {
                FIVE_TONE_AUTO_ACK_INFO& a = m.m_fiveToneAutoAcks[i];
                fillFree(a);
                // The telegram number serves as the free mark, so 0xFF cannot be used as a
                // telegram number.
                if (in[8 * i] == 0xFF)
                    continue;
                UnpackFields<AA>(kAutoAckFields, a, in, 8 * i);
                a.inUse = 0;
            }
        },
    .defaults = [](CMachineData& m) { m.InitFiveToneAutoAck(); },
};

using FiveToneSystemField = RecordField<FIVE_TONE_SYSTEM_INFO>;
using FS = FIVE_TONE_SYSTEM_INFO;
// The two tone blocks (bytes 4-19) are done by hand.
constexpr FiveToneSystemField kFiveToneSystemFields[] = {
    FiveToneSystemField::byte(&FS::value0, 0),        FiveToneSystemField::bits(&FS::nibbleA, 1, 0, 4),
    FiveToneSystemField::bits(&FS::nibbleB, 1, 4, 4), FiveToneSystemField::flag(&FS::flag1, 2, 0),
    FiveToneSystemField::flag(&FS::flag2, 2, 1),      FiveToneSystemField::byte(&FS::systemNumber, 20),
};

// A numbered table: byte 20 of each 24-byte child says which slot it belongs to, so free systems
// between used ones need no child of their own.
const RecordTable kFiveToneSystems{
    .path = "/6/5",
    .childSize = 24,
    .maxRecords = MAX_FIVE_TONE_SYSTEMS,
    .minFirmware = 0,
    .number = NumberByteAt<20>,
    .inUse = RecordInUse<&CMachineTables::m_fiveToneSystems>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const FIVE_TONE_SYSTEM_INFO& s = m.m_fiveToneSystems[i];
            PackFields<FS>(kFiveToneSystemFields, s, buf);
            // Four words each, at bytes 4-11 and 12-19, which leaves byte 20 for the system
            // number.
            putWords(buf + 4, s.tone1);
            putWords(buf + 12, s.tone2);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            FIVE_TONE_SYSTEM_INFO& s = m.m_fiveToneSystems[number - 1];
            UnpackFields<FS>(kFiveToneSystemFields, s, d);
            takeWords(s.tone1, d + 4);
            takeWords(s.tone2, d + 12);
            s.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitFiveToneSystems(); },
    .clear = FreeRecords<&CMachineTables::m_fiveToneSystems>,
};

// Converted by hand throughout, because the digits need a conversion between text and codes. Bytes
// 0-31 hold the name, 32-39 eight codes, 40 the telegram and 42-43 the contact number.
const RecordTable kFiveToneContacts{
    .path = "/6/7",
    .childSize = 44,
    .maxRecords = MAX_FIVE_TONE_CONTACTS,
    .minFirmware = 0,
    .number = NumberWordAt<42>,
    .inUse = RecordInUse<&CMachineTables::m_fiveToneContacts>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const FIVE_TONE_CONTACT_INFO& c = m.m_fiveToneContacts[i];
            putUnits(buf, c.name, kNameUnits);
            putCallDigits(buf + 32, c.digits, 8);
            buf[40] = c.telegramNumber;
            put16(buf + 42, c.contactNumber);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            FIVE_TONE_CONTACT_INFO& c = m.m_fiveToneContacts[number - 1];
            takeUnits(c.name, d);
            takeCallDigits(c.digits, d + 32, 8);
            c.telegramNumber = d[40];
            // Taken from the number that chose the slot, so the member and the position agree
            // after a load.
            c.contactNumber = uint16_t(number);
        },
    .defaults = [](CMachineData& m) { m.InitFiveToneContacts(); },
    .clear = FreeRecords<&CMachineTables::m_fiveToneContacts>,
    .orderList = [](CMachineData& m) { return std::span<uint16_t>(m.m_fiveToneContactOrder); },
    .bitmapId = 8,
    .bitmapBytes = MAX_FIVE_TONE_CONTACTS / 8,
};

// Same layout idea as the contacts with three codes at bytes 32-34; the number follows in byte 35,
// where NumberByteAt looks for it.
const RecordTable kFiveToneStatus{
    .path = "/6/9",
    .childSize = 40,
    .maxRecords = MAX_FIVE_TONE_STATUS,
    .minFirmware = 0,
    .number = NumberByteAt<35>,
    .inUse = RecordInUse<&CMachineTables::m_fiveToneStatus>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const FIVE_TONE_STATUS_INFO& s = m.m_fiveToneStatus[i];
            putUnits(buf, s.name, kNameUnits);
            // Three codes at most; a longer text must not be expected to survive a save.
            putCallDigits(buf + 32, s.digits, 3);
            buf[35] = s.statusNumber;
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            FIVE_TONE_STATUS_INFO& s = m.m_fiveToneStatus[number - 1];
            takeUnits(s.name, d);
            takeCallDigits(s.digits, d + 32, 3);
            s.statusNumber = uint8_t(number);
            s.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitFiveToneStatus(); },
    .clear = FreeRecords<&CMachineTables::m_fiveToneStatus>,
    .bitmapId = 10,
    .bitmapBytes = MAX_FIVE_TONE_STATUS / 8,
};

constexpr int kUserSystemSize = 40;

// Three parameter words, a filler word at byte 6 and sixteen frequencies from byte 8 make exactly
// 40 bytes, so the buffer needs no fill beforehand.
void packUserSystem(const USER_5TONE_SYSTEM_INFO& s, uint8_t* p)
{
    putWords(p, s.params);
    put16(p + 6, 0xFFFF);
    putWords(p + 8, s.digitFreqs);
}

} // namespace

// Gives other code the description of the table; the records themselves stay in CMachineData.
const RecordTable& ImageTables::FiveToneSystems()
{
    return kFiveToneSystems;
}

const RecordTable& ImageTables::FiveToneContacts()
{
    return kFiveToneContacts;
}

const RecordTable& ImageTables::FiveToneStatus()
{
    return kFiveToneStatus;
}

// Stops at the first table that fails; those before it have already been loaded.
bool CMachineData::LoadFiveToneTables()
{
    return LoadBlockNode(*this, kFiveToneSequences) && LoadBlockNode(*this, kFiveToneTelegrams) &&
           LoadBlockNode(*this, kFiveToneDecodeDefs) && LoadRecordTable(*this, kFiveToneSystems);
}

bool CMachineData::SaveFiveToneTables(uint32_t parent)
{
    return SaveBlockNode(*this, parent, kFiveToneSequences) &&
           SaveBlockNode(*this, parent, kFiveToneTelegrams) &&
           SaveBlockNode(*this, parent, kFiveToneDecodeDefs) &&
           SaveRecordTable(*this, parent, kFiveToneSystems);
}

// Complements LoadFiveToneTables with the auto-acknowledge entries, contacts and status messages.
bool CMachineData::LoadFiveToneLists()
{
    return LoadBlockNode(*this, kFiveToneAutoAcks) && LoadRecordTable(*this, kFiveToneContacts) &&
           LoadRecordTable(*this, kFiveToneStatus);
}

// Creates the list nodes under parent, which has to be node /6, since the paths used for loading
// start there.
bool CMachineData::SaveFiveToneLists(uint32_t parent)
{
    // /6/11 to /6/13 are reserved for the radio: constant, never read back.
    return SaveBlockNode(*this, parent, kFiveToneAutoAcks) &&
           SaveRecordTable(*this, parent, kFiveToneContacts) &&
           SaveRecordTable(*this, parent, kFiveToneStatus) && appendFilled(*this, parent, 11, 1680, 0xFF) &&
           appendFilled(*this, parent, 12, 1680, 0xFF) && appendFilled(*this, parent, 13, 8, 0);
}

// Three outcomes: systems read, defaults when a node is missing, or false when a node has the
// wrong size. In the last case the image is unchanged.
bool CMachineData::LoadUserFiveToneSystems()
{
    // All nodes are collected here first, so a problem with a later one cannot leave a mix of old
    // and new systems.
    uint8_t data[MAX_USER_5TONE_SYSTEMS][kUserSystemSize];
    for (int k = 0; k < MAX_USER_5TONE_SYSTEMS; ++k) {
        const QByteArray path = "/6/6/" + QByteArray::number(k + 1);
        const int read = ReadNodeAt(path.constData(), data[k], kUserSystemSize);
        if (read < 0) {
            // The two systems go together: one missing gives both their defaults.
            InitUserFiveToneSystems();
            return true;
        }
        if (read != kUserSystemSize)
            return false;
    }
    for (int k = 0; k < MAX_USER_5TONE_SYSTEMS; ++k) {
        // The filler word at byte 6 is skipped: parameters take bytes 0-5 and frequencies start at
        // byte 8.
        takeWords(m_userFiveToneSystems[k].params, data[k]);
        takeWords(m_userFiveToneSystems[k].digitFreqs, data[k] + 8);
    }
    return true;
}

bool CMachineData::SaveUserFiveToneSystems(uint32_t parent)
{
    // The container gets id 6 and its children the ids from 1 up, which matches the paths that
    // loading builds.
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 6, 0, MAX_USER_5TONE_SYSTEMS);
    if (!node)
        return false;
    for (int k = 0; k < MAX_USER_5TONE_SYSTEMS; ++k) {
        uint8_t data[kUserSystemSize];
        packUserSystem(m_userFiveToneSystems[k], data);
        if (!AppendDataNode(node, uint16_t(k + 1), data, kUserSystemSize))
            return false;
    }
    return true;
}

// ---- DTMF ----

DTMF_SYSTEM_INFO DefaultDtmfSystem(int index)
{
    DTMF_SYSTEM_INFO s;
    fillFree(s);
    s.value1 = 30;
    s.value2 = 30;
    s.value3 = 100;
    s.select1 = 1;
    s.select2 = 1;
    s.select3 = 4;
    s.value4 = 1;
    s.flag1 = 1;
    // Already off, which is also the state that prepareSave of kDtmfSystems enforces for systems
    // in use.
    s.flag2 = 0;
    s.select4 = 0;
    s.flag3 = 0;
    s.codeLength1 = 0;
    s.codeLength2 = 0;
    const uint8_t values[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 10};
    // Copies as many bytes as the local array has, so s.values must hold at least six.
    std::memcpy(s.values, values, sizeof values);
    s.select5 = 1;
    s.value5 = 15;
    setNarrowText(s.code1, "");
    setNarrowText(s.code2, "");
    s.systemNumber = uint8_t(index + 1);
    s.inUse = 0;
    return s;
}

void CMachineData::InitDtmfSystems()
{
    fillFree(m_dtmfSystems);
    m_dtmfSystems[0] = DefaultDtmfSystem(0);
}

// Leaves the name free, so the caller has to set one, as InitDtmfContacts does.
DTMF_CONTACT_INFO DefaultDtmfContact(int index, int systemNumber)
{
    DTMF_CONTACT_INFO c;
    fillFree(c);
    c.systemNumber = uint8_t(systemNumber);
    c.flag = 0;
    c.value = 0;
    setNarrowText(c.digits, "12345");
    // Must match the length of digits: loading reads as many codes as this count says.
    c.digitCount = 5;
    c.contactNumber = uint16_t(index + 1);
    c.inUse = 0;
    return c;
}

void CMachineData::InitDtmfContacts()
{
    fillFree(m_dtmfContacts);
    DTMF_CONTACT_INFO& c = m_dtmfContacts[0];
    c = DefaultDtmfContact(0, 1);
    // Set after the assignment above, which replaces the whole record including its name. The word
    // comes from the environment's text table and is followed by the number.
    setName(c.name, Env().Text(90020) + QStringLiteral(" 1"));
}

// The parameter decides flag2 alone; InitDtmfDecode passes true for the first entry.
DTMF_DECODE_INFO DefaultDtmfDecode(bool flag2)
{
    DTMF_DECODE_INFO d;
    fillFree(d);
    d.digitCount = 5;
    setNarrowText(d.digits, "12345");
    d.value1 = 2;
    d.value2 = 0;
    d.callListEntry = 0;
    d.value3 = 0;
    d.flag1 = 0;
    d.flag2 = flag2 ? 1 : 0;
    d.flag3 = 0;
    d.inUse = 0;
    return d;
}

void CMachineData::InitDtmfDecode()
{
    fillFree(m_dtmfDecodes);
    m_dtmfDecodes[0] = DefaultDtmfDecode(true);
}

// Resets the three tables that LoadDtmfTables reads.
void CMachineData::InitDtmfTables()
{
    InitDtmfSystems();
    InitDtmfContacts();
    InitDtmfDecode();
}

namespace {

using DtmfSystemField = RecordField<DTMF_SYSTEM_INFO>;
using DS = DTMF_SYSTEM_INFO;
// The six values and the two codes are done by hand.
constexpr DtmfSystemField kDtmfSystemFields[] = {
    DtmfSystemField::word(&DS::value1, 0),        DtmfSystemField::word(&DS::value2, 2),
    DtmfSystemField::word(&DS::value3, 4),        DtmfSystemField::bits(&DS::select1, 6, 0, 2),
    DtmfSystemField::bits(&DS::select2, 6, 2, 2), DtmfSystemField::bits(&DS::select3, 6, 4, 3),
    DtmfSystemField::byte(&DS::value4, 7),        DtmfSystemField::flag(&DS::flag1, 8, 0),
    DtmfSystemField::flag(&DS::flag2, 8, 1),      DtmfSystemField::bits(&DS::select4, 8, 2, 2),
    DtmfSystemField::flag(&DS::flag3, 8, 4),      DtmfSystemField::byte(&DS::codeLength1, 9),
    DtmfSystemField::byte(&DS::codeLength2, 10),  DtmfSystemField::bits(&DS::select5, 17, 0, 2),
    DtmfSystemField::byte(&DS::value5, 18),       DtmfSystemField::byte(&DS::systemNumber, 35),
};

// Together with the parts done by hand, the layout uses all 36 bytes, so a new member has no spare
// byte here.
const RecordTable kDtmfSystems{
    .path = "/17/1",
    .childSize = 36,
    .maxRecords = MAX_DTMF_SYSTEMS,
    .minFirmware = 165,
    .number = NumberByteAt<35>,
    .inUse = RecordInUse<&CMachineTables::m_dtmfSystems>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const DTMF_SYSTEM_INFO& s = m.m_dtmfSystems[i];
            PackFields<DS>(kDtmfSystemFields, s, buf);
            std::memcpy(buf + 11, s.values, sizeof s.values);
            // Eight codes each at bytes 19-26 and 27-34. An empty code writes nothing, and the
            // bytes keep their fill.
            putDtmfDigits(buf + 19, s.code1, 8);
            putDtmfDigits(buf + 27, s.code2, 8);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            DTMF_SYSTEM_INFO& s = m.m_dtmfSystems[number - 1];
            // Runs first because the code lengths it reads are needed by the two takeDtmfDigits
            // calls.
            UnpackFields<DS>(kDtmfSystemFields, s, d);
            std::memcpy(s.values, d + 11, sizeof s.values);
            takeDtmfDigits(s.code1, d + 19, s.codeLength1, 8);
            takeDtmfDigits(s.code2, d + 27, s.codeLength2, 8);
            s.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitDtmfSystems(); },
    .clear = FreeRecords<&CMachineTables::m_dtmfSystems>,
    // The radio keeps this flag off: the image follows what it is sent.
    .prepareSave =
        [](CMachineData& m) {
            // Changes the image and not just the file, so the flag also reads 0 in the program
            // after saving.
            for (DTMF_SYSTEM_INFO& s : m.m_dtmfSystems)
                if (s.isUsed())
                    s.flag2 = 0;
        },
};

using DtmfContactField = RecordField<DTMF_CONTACT_INFO>;
using DC = DTMF_CONTACT_INFO;
// Bit 4 of byte 0 stays set: the radio's mark of an entry in use.
constexpr DtmfContactField kDtmfContactFields[] = {
    DtmfContactField::bits(&DC::systemNumber, 0, 0, 4),
    DtmfContactField::flag(&DC::flag, 0, 5),
    DtmfContactField::word(&DC::value, 2),
    DtmfContactField::byte(&DC::digitCount, 20),
    DtmfContactField::word(&DC::contactNumber, 22),
};

// Here the name lies at the end of the record instead of the start, so packNamed does not fit.
const RecordTable kDtmfContacts{
    .path = "/17/2",
    .childSize = 56,
    .maxRecords = MAX_DTMF_CONTACTS,
    .minFirmware = 165,
    .number = NumberWordAt<22>,
    .inUse = RecordInUse<&CMachineTables::m_dtmfContacts>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const DTMF_CONTACT_INFO& c = m.m_dtmfContacts[i];
            PackFields<DC>(kDtmfContactFields, c, buf);
            // Writes from the text, while digitCount is saved as the member holds it. If the count
            // is smaller than the text, the remaining digits are lost at the next load.
            putDtmfDigits(buf + 4, c.digits, 16);
            putUnits(buf + 24, c.name, kNameUnits);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            DTMF_CONTACT_INFO& c = m.m_dtmfContacts[number - 1];
            UnpackFields<DC>(kDtmfContactFields, c, d);
            // Needs digitCount, so it follows UnpackFields.
            takeDtmfDigits(c.digits, d + 4, c.digitCount, 16);
            takeUnits(c.name, d + 24);
            c.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitDtmfContacts(); },
    .clear = FreeRecords<&CMachineTables::m_dtmfContacts>,
    .bitmapId = 5,
    .bitmapBytes = MAX_DTMF_CONTACTS / 8,
};

// Bytes 16-31 hold the digits; of the first sixteen, the ones without a member keep the fill of
// the buffer.
constexpr int kDtmfDecodeSize = 32;

// One block with fixed positions, unlike the numbered DTMF tables above, so entries need no number
// of their own.
const BlockNode kDtmfDecodes{
    .path = "/17/3",
    .size = MAX_DTMF_DECODES * kDtmfDecodeSize,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            for (int i = 0; i < MAX_DTMF_DECODES; ++i) {
                const DTMF_DECODE_INFO& d = m.m_dtmfDecodes[i];
                if (!d.isUsed())
                    continue;
                uint8_t* p = out + kDtmfDecodeSize * i;
                p[0] = d.digitCount;
                p[7] = d.value1;
                p[9] = d.value2;
                put16(p + 10, d.callListEntry);
                p[12] = d.value3;
                // The flags are separate members, so they are gathered into an array for putFlags
                // and spread out again on load.
                const uint8_t flags[3] = {d.flag1, d.flag2, d.flag3};
                putFlags(p[13], 0, flags, 3);
                putDtmfDigits(p + 16, d.digits, 16);
            }
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            for (int i = 0; i < MAX_DTMF_DECODES; ++i) {
                DTMF_DECODE_INFO& d = m.m_dtmfDecodes[i];
                const uint8_t* p = in + kDtmfDecodeSize * i;
                fillFree(d);
                // Byte 9 is value2 and also tells free from used. An untouched slot holds 255 and
                // is skipped; an entry in use must keep value2 within 0 to 8 to be loaded again.
                if (p[9] > 8)
                    continue;
                d.digitCount = p[0];
                d.value1 = p[7];
                d.value2 = p[9];
                // Files before 1.71 have no call-list reference here.
                d.callListEntry = m.Model().firmwareVer < 171 ? 0 : get16(p + 10);
                d.value3 = p[12];
                uint8_t flags[3];
                takeFlags(flags, p[13], 0, 3);
                d.flag1 = flags[0];
                d.flag2 = flags[1];
                d.flag3 = flags[2];
                // The stored count may be larger than 16; takeDtmfDigits limits it to the codes
                // present.
                takeDtmfDigits(d.digits, p + 16, d.digitCount, 16);
                d.inUse = 0;
            }
        },
    .defaults = [](CMachineData& m) { m.InitDtmfDecode(); },
};

} // namespace

// Systems and contacts must load before the decode entries are considered; a failure of either
// ends the load and leaves the decode table as it was.
bool CMachineData::LoadDtmfTables()
{
    if (!LoadRecordTable(*this, kDtmfSystems) || !LoadRecordTable(*this, kDtmfContacts))
        return false;
    // Files before 1.55 keep no decode table.
    if (m_model.firmwareVer < 155) {
        InitDtmfDecode();
        return true;
    }
    return LoadBlockNode(*this, kDtmfDecodes);
}

// Writes the decode table for all firmware versions; the version test applies to loading.
bool CMachineData::SaveDtmfTables(uint32_t parent)
{
    return SaveRecordTable(*this, parent, kDtmfSystems) && SaveRecordTable(*this, parent, kDtmfContacts) &&
           SaveBlockNode(*this, parent, kDtmfDecodes);
}

// ---- MDC1200 ----

void CMachineData::InitMdcStatus()
{
    fillFree(m_mdcStatus);
    MDC_STATUS_INFO& s = m_mdcStatus[0];
    setName(s.name, u"Status 1");
    s.systemNumber = 1;
    s.flag1 = 0;
    s.flag2 = 0;
    s.statusNumber = 1;
    s.inUse = 0;
}

// Fills the table and sets up system 1. The local arrays give each flag or value its own default
// by position.
void CMachineData::InitMdcSystems()
{
    fillFree(m_mdcSystems);
    MDC_SYSTEM_INFO& s = m_mdcSystems[0];
    s.ownId = 1;
    s.groupId = 1;
    s.select1 = 0;
    const uint8_t flags1[6] = {0, 1, 1, 1, 1, 0};
    std::memcpy(s.flags1, flags1, sizeof flags1);
    s.select2 = 2;
    s.select3 = 0;
    std::memset(s.flags2, 0, sizeof s.flags2);
    std::memset(s.flags3, 0, sizeof s.flags3);
    const uint8_t values1[6] = {20, 5, 20, 20, 20, 0};
    std::memcpy(s.values1, values1, sizeof values1);
    s.select4 = 0;
    std::memset(s.flags4, 0, sizeof s.flags4);
    const uint8_t values2[6] = {1, 1, 8, 20, 0, 10};
    std::memcpy(s.values2, values2, sizeof values2);
    s.systemNumber = 1;
    s.inUse = 0;
}

void CMachineData::InitMdcShortMsgs()
{
    fillFree(m_mdcShortMsgs);
    MDC_SHORT_MSG_INFO& s = m_mdcShortMsgs[0];
    setName(s.name, u"Message 1");
    s.systemNumber = 1;
    s.value = 1;
    s.flag1 = 0;
    s.flag2 = 0;
    s.messageNumber = 1;
    s.inUse = 0;
}

// Sets up a call by ID and leaves the name free for the caller. The second ID stays 0xFFFF, as it
// also does when such a contact is loaded.
MDC_CONTACT_INFO DefaultMdcContact(int index, int systemNumber, uint16_t id)
{
    MDC_CONTACT_INFO c;
    fillFree(c);
    c.systemNumber = uint8_t(systemNumber);
    c.flag1 = 0;
    c.flag2 = 0;
    c.callType = 0; // by ID
    c.id = id;
    c.id2 = 0xFFFF;
    c.value1 = 0;
    c.value2 = 0;
    c.contactNumber = uint16_t(index + 1);
    return c;
}

void CMachineData::InitMdcContacts()
{
    fillFree(m_mdcContacts);
    fillFree(m_mdcContactOrder);
    MDC_CONTACT_INFO& c = m_mdcContacts[0];
    // Replaces the record as a whole, so the name has to be set after it.
    c = DefaultMdcContact(0, 1, 0x1111);
    setName(c.name, u"Call 1");
    m_mdcContactOrder[0] = 1;
}

// Resets all four MDC tables; their order does not matter, since each call touches its own
// members.
void CMachineData::InitMdcTables()
{
    InitMdcStatus();
    InitMdcSystems();
    InitMdcShortMsgs();
    InitMdcContacts();
}

namespace {

// With this call type bytes 34-35 of a contact carry id2; with the others they carry id.
constexpr uint8_t kMdcCallTypeSecondId = 3;

using MdcSystemField = RecordField<MDC_SYSTEM_INFO>;
using MS = MDC_SYSTEM_INFO;
// The flag groups and the two value rows are done by hand.
constexpr MdcSystemField kMdcSystemFields[] = {
    MdcSystemField::word(&MS::ownId, 0),         MdcSystemField::word(&MS::groupId, 2),
    MdcSystemField::bits(&MS::select1, 4, 0, 2), MdcSystemField::bits(&MS::select2, 5, 0, 2),
    MdcSystemField::bits(&MS::select3, 5, 2, 2), MdcSystemField::bits(&MS::select4, 13, 0, 2),
    MdcSystemField::byte(&MS::systemNumber, 20),
};

// Bytes 0-20 are all in use, with the number last; bytes 21-23 are not written.
const RecordTable kMdcSystems{
    .path = "/4/1",
    .childSize = 24,
    .maxRecords = MAX_MDC_SYSTEMS,
    .minFirmware = 165,
    .number = NumberByteAt<20>,
    .inUse = RecordInUse<&CMachineTables::m_mdcSystems>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const MDC_SYSTEM_INFO& s = m.m_mdcSystems[i];
            PackFields<MS>(kMdcSystemFields, s, buf);
            // With select1 at 0 and the default flags 0, 1, 1, 1, 1, 0 in bits 2-7, byte 4 becomes
            // 0x78.
            putFlags(buf[4], 2, s.flags1, 6);
            // Bits 4-6 of byte 5, above select2 in bits 0-1 and select3 in bits 2-3.
            putFlags(buf[5], 4, s.flags2, 3);
            putFlags(buf[6], 0, s.flags3, 6);
            std::memcpy(buf + 7, s.values1, sizeof s.values1);
            putFlags(buf[13], 2, s.flags4, 3);
            std::memcpy(buf + 14, s.values2, sizeof s.values2);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            MDC_SYSTEM_INFO& s = m.m_mdcSystems[number - 1];
            UnpackFields<MS>(kMdcSystemFields, s, d);
            takeFlags(s.flags1, d[4], 2, 6);
            takeFlags(s.flags2, d[5], 4, 3);
            takeFlags(s.flags3, d[6], 0, 6);
            std::memcpy(s.values1, d + 7, sizeof s.values1);
            takeFlags(s.flags4, d[13], 2, 3);
            std::memcpy(s.values2, d + 14, sizeof s.values2);
            s.inUse = 0;
        },
    .defaults = [](CMachineData& m) { m.InitMdcSystems(); },
    .clear = FreeRecords<&CMachineTables::m_mdcSystems>,
};

using MdcContactField = RecordField<MDC_CONTACT_INFO>;
using MC = MDC_CONTACT_INFO;
// The ID (bytes 34-35) goes with the call type and is done by hand.
constexpr MdcContactField kMdcContactFields[] = {
    MdcContactField::byte(&MC::systemNumber, 32),  MdcContactField::flag(&MC::flag1, 33, 0),
    MdcContactField::flag(&MC::flag2, 33, 1),      MdcContactField::bits(&MC::callType, 33, 2, 2),
    MdcContactField::byte(&MC::value2, 36),        MdcContactField::byte(&MC::value1, 37),
    MdcContactField::word(&MC::contactNumber, 38),
};

// The file has a single place for the ID of a contact, and callType in byte 33 says which member
// it belongs to.
const RecordTable kMdcContacts{
    .path = "/4/2",
    .childSize = 40,
    .maxRecords = MAX_MDC_CONTACTS,
    .minFirmware = 0,
    .number = NumberWordAt<38>,
    .inUse = RecordInUse<&CMachineTables::m_mdcContacts>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const MDC_CONTACT_INFO& c = m.m_mdcContacts[i];
            putUnits(buf, c.name, kNameUnits);
            PackFields<MC>(kMdcContactFields, c, buf);
            // The ID that does not belong to the call type is not saved and returns as its default
            // after a load.
            put16(buf + 34, c.callType == kMdcCallTypeSecondId ? c.id2 : c.id);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            MDC_CONTACT_INFO& c = m.m_mdcContacts[number - 1];
            takeUnits(c.name, d);
            UnpackFields<MC>(kMdcContactFields, c, d);
            // Relies on callType, which UnpackFields has just read. Both IDs are set in either
            // branch, so nothing from the former contact remains.
            if (c.callType == kMdcCallTypeSecondId) {
                c.id2 = get16(d + 34);
                c.id = 0x1111;
            } else {
                c.id = get16(d + 34);
                c.id2 = 0xFFFF;
            }
        },
    .defaults = [](CMachineData& m) { m.InitMdcContacts(); },
    .clear = FreeRecords<&CMachineTables::m_mdcContacts>,
    .orderList = [](CMachineData& m) { return std::span<uint16_t>(m.m_mdcContactOrder); },
    .bitmapId = 3,
    .bitmapBytes = MAX_MDC_CONTACTS / 8,
};

using MdcMsgField = RecordField<MDC_SHORT_MSG_INFO>;
using MM = MDC_SHORT_MSG_INFO;
// Bytes 0-31 are the name, handled by packNamed; messageNumber in byte 35 is what the table's
// number function reads.
constexpr MdcMsgField kMdcMsgFields[] = {
    MdcMsgField::byte(&MM::systemNumber, 32),  MdcMsgField::byte(&MM::value, 33),
    MdcMsgField::flag(&MM::flag1, 34, 0),      MdcMsgField::flag(&MM::flag2, 34, 1),
    MdcMsgField::byte(&MM::messageNumber, 35),
};

// Uses the generic name-and-fields conversion, as no member needs special treatment.
const RecordTable kMdcShortMsgs{
    .path = "/4/4",
    .childSize = 40,
    .maxRecords = MAX_MDC_SHORT_MSGS,
    .minFirmware = 0,
    .number = NumberByteAt<35>,
    .inUse = RecordInUse<&CMachineTables::m_mdcShortMsgs>,
    .pack = packNamed<&CMachineTables::m_mdcShortMsgs, kMdcMsgFields>,
    .unpack = unpackNamed<&CMachineTables::m_mdcShortMsgs, kMdcMsgFields>,
    .defaults = [](CMachineData& m) { m.InitMdcShortMsgs(); },
    .clear = FreeRecords<&CMachineTables::m_mdcShortMsgs>,
    .bitmapId = 5,
    .bitmapBytes = MAX_MDC_SHORT_MSGS / 8,
};

using MdcStatusField = RecordField<MDC_STATUS_INFO>;
using MT = MDC_STATUS_INFO;
// Byte 34 is both the statusNumber and the record number of kMdcStatus, so its offset has to stay
// the same in both places.
constexpr MdcStatusField kMdcStatusFields[] = {
    MdcStatusField::byte(&MT::systemNumber, 32),
    MdcStatusField::flag(&MT::flag1, 33, 0),
    MdcStatusField::flag(&MT::flag2, 33, 1),
    MdcStatusField::byte(&MT::statusNumber, 34),
};

// A status message is in use only with its number in range too.
const RecordTable kMdcStatus{
    .path = "/4/6",
    .childSize = 36,
    .maxRecords = MAX_MDC_STATUS,
    .minFirmware = 0,
    .number = NumberByteAt<34>,
    .inUse = RecordInUse<&CMachineTables::m_mdcStatus>,
    .pack = packNamed<&CMachineTables::m_mdcStatus, kMdcStatusFields>,
    .unpack = unpackNamed<&CMachineTables::m_mdcStatus, kMdcStatusFields>,
    .defaults = [](CMachineData& m) { m.InitMdcStatus(); },
    .clear = FreeRecords<&CMachineTables::m_mdcStatus>,
    .bitmapId = 7,
    .bitmapBytes = MAX_MDC_STATUS / 8,
};

} // namespace

const RecordTable& ImageTables::MdcContacts()
{
    return kMdcContacts;
}

// Each table has its own path, so the order of loading need not match the order in which
// SaveMdcTables writes.
bool CMachineData::LoadMdcTables()
{
    return LoadRecordTable(*this, kMdcSystems) && LoadRecordTable(*this, kMdcContacts) &&
           LoadRecordTable(*this, kMdcStatus) && LoadRecordTable(*this, kMdcShortMsgs);
}

// Parent has to be node /4. The calls are chained, so after a failure the later tables and the
// reserved nodes are not written.
bool CMachineData::SaveMdcTables(uint32_t parent)
{
    // /4/8 to /4/11 are reserved for the radio: constant, never read back.
    return SaveRecordTable(*this, parent, kMdcSystems) && SaveRecordTable(*this, parent, kMdcContacts) &&
           SaveRecordTable(*this, parent, kMdcShortMsgs) && SaveRecordTable(*this, parent, kMdcStatus) &&
           appendFilled(*this, parent, 8, 240, 0xFF) && appendFilled(*this, parent, 9, 80, 0xFF) &&
           appendFilled(*this, parent, 10, 160, 0xFF) && appendFilled(*this, parent, 11, 12, 0);
}

// ---- analog call index ----

bool CMachineData::SaveAnalogCallIndex(uint32_t root)
{
    // Room for all three tables when full. At 4 bytes an entry, the total has to fit the 16-bit
    // length given to AppendDataNode.
    constexpr int kEntries = MAX_MDC_CONTACTS + MAX_TWO_TONE_CONTACTS + MAX_DTMF_CONTACTS;
    // Entries that are not filled stay at 0xFF, and so does byte 1 of those that are.
    QByteArray data(kEntries * 4, char(0xFF));
    auto* out = reinterpret_cast<uint8_t*>(data.data());
    int n = 0;
    // Appends without gaps, whatever slots are free. The MDC contact at index 2 becomes kind 3
    // with number 3, even if it is the first entry of the list.
    auto add = [&](uint8_t kind, int index) {
        out[4 * n] = kind;
        put16(out + 4 * n + 2, uint16_t(index + 1));
        ++n;
    };
    // MDC contacts come first, then 2-tone, then DTMF; the kind codes 3, 1 and 2 do not follow
    // that order.
    for (int i = 0; i < MAX_MDC_CONTACTS; ++i)
        if (m_mdcContacts[i].isUsed())
            add(3, i);
    // A model without 2-tone tables has no 2-tone contact to call.
    if (m_model.Has(TABLE_TWO_TONE))
        for (int i = 0; i < MAX_TWO_TONE_CONTACTS; ++i)
            if (m_twoToneContacts[i].isUsed())
                add(1, i);
    // The number is the array position plus 1, not the contactNumber member, so the two have to
    // agree for the index to point at the right contact.
    for (int i = 0; i < MAX_DTMF_CONTACTS; ++i)
        if (m_dtmfContacts[i].isUsed())
            add(2, i);
    return AppendDataNode(root, 18, data.constData(), uint16_t(data.size())) != 0;
}
