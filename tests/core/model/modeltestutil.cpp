/*
 * Prepares program state and filled images for tests that save, load and compare radio data, and
 * takes saved node files apart again. DefaultImage sets the state and returns an image, the
 * filling functions overwrite its tables in place, and SavedBytes turns it into file bytes. Filled
 * values follow the record index, so a lost or shifted field tends to show up when SameRecords
 * compares two images. The node readers work on bytes, while the layout check also asks globals
 * which nodes to expect, so those must still match the state the file was saved in.
 */
#include "modeltestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/base/clock.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"

// The reset comes first so that the model, the language base and the clock are laid over a clean
// start. The clock then returns one fixed moment, which keeps anything derived from the time equal
// between runs. This function does not put the real clock back.
void SetModelState(const QString& model, uint8_t subType)
{
    resetProgramState();
    ModelState::Chosen(model, subType, 1, 400.5, 470).Restore();
    g_nLangBase = 200000;
    olvy::setClockForTests([] { return QDateTime(QDate(2024, 3, 9), QTime(7, 8, 9)); });
}

// The program state is set before the image is constructed and filled, so defaults that depend on
// the model see the requested one. The caller owns the image.
std::unique_ptr<CMachineData> DefaultImage(const QString& model, uint8_t subType)
{
    SetModelState(model, subType);
    auto image = std::make_unique<CMachineData>();
    image->InitAllDefaults();
    return image;
}

// The check is a non-fatal EXPECT, so after a failed save the test goes on with whatever bytes
// were written so far.
QByteArray SavedBytes(CMachineData& image)
{
    QByteArray bytes;
    EXPECT_TRUE(image.SaveDataBytes(bytes));
    return bytes;
}

// Makes a file holding just a root node, the radio info and what the callback adds, for tests that
// need hand-made content. The callback gets the writer while its file pointer is still set, so it
// can append below the root it is given.
QByteArray BuildFile(const std::function<void(CMachineData& writer, uint32_t root)>& addNodes)
{
    auto writer = std::make_unique<CMachineData>();
    writer->UseModelState(ModelState::Capture());
    writer->InitRadioInfo();
    RecFile file;
    writer->m_pFile = &file;
    const uint32_t root = RecFileAppendNode(&file, 0, 0, 0, 4, 35);
    EXPECT_TRUE(writer->WriteRadioInfo(root));
    // Calling an empty std::function would throw, so a caller may pass none to get the bare file.
    if (addNodes)
        addNodes(*writer, root);
    // The file is a local declared after the writer and is therefore destroyed before it. Clearing
    // the pointer keeps the writer from holding a dangling one during its own destruction.
    writer->m_pFile = nullptr;
    return file.bytes;
}

// Patches text into file bytes, low byte first and terminator included. u"A" at offset 10 writes
// 0x41, 0, 0, 0 to offsets 10 to 13. The array must already be long enough, since the text is
// written over existing bytes and moves nothing.
void PutText16(QByteArray& bytes, int at, const char16_t* text)
{
    for (int i = 0;; ++i) {
        bytes[at + 2 * i] = char(text[i] & 0xFF);
        bytes[at + 2 * i + 1] = char(text[i] >> 8);
        if (!text[i])
            break;
    }
}

// Assigns into a fresh heap object that the caller owns, giving a second image to set beside the
// first in SameRecords.
std::unique_ptr<CMachineData> CopyOf(const CMachineData& image)
{
    auto copy = std::make_unique<CMachineData>();
    *copy = image;
    return copy;
}

// Both sides are cast to the table base class, so its equality decides the result and whatever
// CMachineData adds on top is left out of the comparison.
bool SameRecords(const CMachineData& a, const CMachineData& b)
{
    return static_cast<const CMachineTables&>(a) == static_cast<const CMachineTables&>(b);
}

// Builds one record whose fields all follow from the seed. Seed 5 gives channel 0x0105, mode 5,
// FlagE1 = 1, FlagE2 = 0, FlagE3 = 1 and W = 0x1239. The byte-sized sums wrap, so seed 254 makes
// V4 zero.
EMERGENCY_SYSTEM_INFO EmergencySystem(int number, const char16_t* name, uint8_t seed, bool digital)
{
    EMERGENCY_SYSTEM_INFO s;
    // Fills the padding and each field that is not assigned below with ones. This matters for
    // FlagG2, which is written just for digital records and otherwise keeps this fill.
    std::memset(&s, 0xFF, sizeof s);
    setName(s.Name, name);
    s.EmergencyChannel = uint16_t(0x0100 + seed);
    s.Mode = seed % 8;
    s.FlagE1 = seed & 1;
    s.OptO1 = seed % 4;
    s.FlagE2 = (seed >> 1) & 1;
    s.FlagE3 = (seed >> 2) & 1;
    s.V1 = seed;
    s.V2 = 255;
    s.V3 = uint8_t(seed + 1);
    s.V4 = uint8_t(seed + 2);
    s.V5 = uint8_t(seed + 3);
    s.W = uint16_t(0x1234 + seed);
    s.F1 = s.F3 = s.F5 = s.F7 = 1;
    s.F2 = s.F4 = s.F6 = 0;
    s.V6 = uint8_t(seed + 4);
    s.OptO2 = seed % 3;
    s.FlagG1 = 1;
    if (digital)
        s.FlagG2 = seed & 1;
    s.SystemNumber = uint8_t(number);
    s.FreeMark = 0;
    return s;
}

// Replaces the random source with a counter that runs on across calls, so two requests get
// different but repeatable bytes. Values wrap from 0xFF to 0x00. The callback captures this object
// by address, so the object must stay in place until its destructor removes the callback.
CountingRandomSource::CountingRandomSource()
{
    olvy::setRandomSourceForTests([this](void* buffer, size_t size) {
        auto* b = static_cast<uint8_t*>(buffer);
        for (size_t i = 0; i < size; ++i)
            b[i] = uint8_t(0xA0 + next++);
    });
}

// An empty function takes out the callback that points into this object. The loading flag is
// cleared here as well, whether or not the test set it, so it cannot carry over into the next
// test.
CountingRandomSource::~CountingRandomSource()
{
    olvy::setRandomSourceForTests({});
    g_bLoadingFromRadio = 0;
}

namespace {

// Writes the text and a terminator without a bound, so the field needs room for one unit more than
// the text. Units behind the terminator keep their old content, which is why callers that care
// about them fill the field beforehand.
void SetText16(char16_t* field, const QString& text)
{
    for (int i = 0; i < text.size(); ++i)
        field[i] = text.at(i).unicode();
    field[text.size()] = 0;
}

// Unlike SetText16 this fills the field with 0xFFFF first, so nothing of a longer earlier name
// remains behind the terminator. The length is not checked: a name of sixteen characters needs
// seventeen units.
void setChannelName(CHANNEL_INFO& ch, const char16_t* name)
{
    std::memset(ch.Name, 0xFF, sizeof ch.Name);
    int i = 0;
    for (; name[i]; ++i)
        ch.Name[i] = name[i];
    ch.Name[i] = 0;
}

} // namespace

// Fills the contact, group list, text, status, telemetry, phone and personality tables to their
// last entry. Channels are left alone; FillAllChannels writes those.
void FillFullDmrImage(CMachineData& m)
{
    for (int i = 0; i < MAX_DIGITAL_CONTACTS; ++i) {
        DIGITAL_CONTACT_INFO& c = m.m_digitalContacts[i];
        fillFree(c);
        // Names with an even index take just the last digit of the index, so they repeat: contacts
        // 4 and 14 are both "Sixteen chars 4". GiveOwnNames is there for tests that need distinct
        // names.
        SetText16(c.name, i % 2 ? QStringLiteral("Contact %1").arg(i)
                                : QStringLiteral("Sixteen chars %1").arg(i % 10));
        c.callId = uint32_t(1000 + i);
        c.callType = uint8_t(i % 3);
        c.contactNumber = uint16_t(i + 1);
        // The order runs backwards, from the highest contact number down to 1. A load that rebuilt
        // it in plain index order would therefore give a different table.
        m.m_digitalContactOrder[i] = uint16_t(MAX_DIGITAL_CONTACTS - i);
    }
    for (int i = 0; i < MAX_RX_GROUP_LISTS; ++i) {
        RX_GROUP_LIST_INFO& l = m.m_rxGroupLists[i];
        fillFree(l);
        // Zero is the mark of a record in use in these tables, so it has to be written after
        // fillFree has marked the record free.
        l.inUse = 0;
        SetText16(l.name, QStringLiteral("List %1").arg(i + 1));
        // Members are contact numbers counted from 1. List index 2, slot 3 holds 2 * 16 + 3 + 1 =
        // 36.
        for (int k = 0; k < MAX_RX_GROUP_MEMBERS; ++k)
            l.members[k] = uint16_t(i * 16 + k + 1);
        l.memberCount = MAX_RX_GROUP_MEMBERS;
        l.listNumber = uint16_t(i + 1);
    }
    for (int i = 0; i < MAX_QUICK_TEXTS; ++i) {
        // Seventy equal letters, a different letter for each text, plus the terminator: the text
        // field must hold 71 units.
        SetText16(m.m_quickTexts[i].text, QString(70, QChar(u'a' + i)));
        m.m_quickTextNumbers[i] = uint8_t(i + 1);
    }
    for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i) {
        SetText16(m.m_dmrStatusMsgs[i].text, QStringLiteral("Status %1").arg(i));
        // Codes count down from the top of the 16-bit range, so a value cut to fewer bits or read
        // as signed would not compare equal.
        m.m_dmrStatusCodes[i] = uint16_t(65535 - i);
        m.m_dmrStatusNumbers[i] = uint16_t(i + 1);
        m.m_dmrStatusOrder[i] = uint16_t(MAX_DMR_STATUS_MSGS - i);
    }
    for (int k = 0; k < TELEMETRY_ENTRIES; ++k) {
        m.m_telemetry.entries[k].optionB = 2;
        m.m_telemetry.entries[k].contactNumber = uint16_t(500 + k);
        m.m_telemetry.entries[k].channelNumber = uint16_t(1020 + k);
    }
    SIGNAL_DIGITAL_INFO& s = m.m_signalDigital;
    s.radioId = 123456;
    std::strcpy(s.ipAddress, "10.0.0.254");
    s.D4 = 2;
    s.F3 = 1;
    m.m_generalSettings.Misc.DigiMirrorFlag1 = 0xA5; // the digital page sets F3's mirror with it
    s.F6 = 1;
    s.GPSMode = 4;
    s.protocol = PROTOCOL_PDT;
    s.D8 = 55;
    // Four different bytes, so a swapped or dropped byte changes the value.
    s.V1 = 0xCAFEF00D;
    for (int i = 0; i < MAX_PHONE_SYSTEMS; ++i) {
        PHONE_SYSTEM_INFO& p = m.m_phoneSystems[i];
        fillFree(p);
        p.code = uint16_t(100 + i);
        // The cut to eight characters happens before the digit is put in, so the two-character
        // placeholder counts towards it. Index 3 gives "*3#4567", seven characters.
        SetText16(p.accessText, QStringLiteral("*%1#45678").left(8).arg(i % 10));
        SetText16(p.deAccessText, QStringLiteral("#%1").arg(i));
        p.P1 = 1;
        p.P2 = 2;
        p.P3 = 3;
        p.P4 = uint16_t(i);
        p.number = uint8_t(i + 1);
        p.inUse = 0;
    }
    for (int i = 0; i < MAX_PERSONALITIES; ++i) {
        PERSONALITY_INFO& p = m.m_personalities[i];
        fillFree(p);
        // Pointers let one loop fill fields that are not neighbours by name. The loop bounds
        // below, 9 here and 18 for the flags, are written by hand and must follow the lists when a
        // field is added or removed.
        uint8_t* two[] = {&p.A1, &p.A2, &p.B1, &p.B2, &p.B3, &p.B4, &p.B5, &p.B6, &p.A8};
        for (int k = 0; k < 9; ++k)
            *two[k] = uint8_t((i + k) % 4);
        uint8_t* flags[] = {&p.A7, &p.A9, &p.E1,  &p.E2,  &p.E3,  &p.E4,  &p.E5,  &p.E6,  &p.E7,
                            &p.E8, &p.E9, &p.E10, &p.E11, &p.E12, &p.E13, &p.E14, &p.E15, &p.E16};
        // Spreads the low six bits of i * 7 over the flags and repeats them every six entries.
        // Index 1 gives 7, so flags 0 to 2 are set, 3 to 5 are clear, and 6 to 8 are set again.
        for (int k = 0; k < 18; ++k)
            *flags[k] = uint8_t(((i * 7) >> (k % 6)) & 1);
        p.A3 = uint8_t(i);
        p.A4 = uint8_t(200 - i);
        p.C1 = p.C2 = p.C3 = p.C4 = p.C5 = p.C6 = uint8_t(i * 3);
        p.A5 = 5;
        p.A6 = 6;
        p.A10 = uint8_t(i);
        p.inUse = 0;
        p.number = uint8_t(i + 1);
    }
    for (int i = 0; i < MAX_TRUNK_GROUP_LISTS; ++i) {
        TRUNK_GROUP_LIST_INFO& l = m.m_pdtGroupLists[i];
        fillFree(l);
        l.inUse = 0;
        SetText16(l.name, QStringLiteral("PDT %1").arg(i));
        // Neighbouring lists hold the same run of numbers moved on by one: list index 0 starts at
        // 1, index 2 starts at 3.
        for (int k = 0; k < MAX_TRUNK_GROUP_MEMBERS; ++k)
            l.members[k] = uint16_t(k + 1 + i);
        l.memberCount = MAX_TRUNK_GROUP_MEMBERS;
        l.listNumber = uint16_t(i + 1);
    }
}

// Every table an image needs for its channels to keep all their references.
void MarkReferencedRecordsUsed(CMachineData& image)
{
    // Every referenced record is put in use as a copy of a valid default record, so the other
    // sections round-trip too and the load keeps every reference.
    auto fillTable = [](EMERGENCY_SYSTEM_INFO(&table)[MAX_EMERGENCY_SYSTEMS], EMERGENCY_SYSTEM_INFO model) {
        // The model record is a by-value parameter. Callers pass the first record of the very
        // table being filled, and the copy stays unchanged while that table is overwritten.
        for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i) {
            table[i] = model;
            table[i].SystemNumber = uint8_t(i + 1);
        }
    };
    // The digital table is built from the first MDC record, with FlagG2 cleared. Here and below,
    // record 0 of a table serves as the pattern, so the image must already hold valid defaults at
    // those places.
    EMERGENCY_SYSTEM_INFO digital = image.m_emergencyMdc[0];
    digital.FlagG2 = 0;
    fillTable(image.m_emergencyDigital, digital);
    fillTable(image.m_emergencyMdc, image.m_emergencyMdc[0]);
    fillTable(image.m_emergencyFiveTone, image.m_emergencyFiveTone[0]);
    fillTable(image.m_emergencyAnalog, image.m_emergencyAnalog[0]);

    // Key numbers, key IDs and the order list all run from 1 in step with the index, so each key
    // reference of 1 or more up to the table size finds its record.
    const ENCRYPT_KEY_INFO key = image.m_encryptKeys[0];
    for (int i = 0; i < MAX_ENCRYPT_KEYS; ++i) {
        image.m_encryptKeys[i] = key;
        image.m_encryptKeys[i].KeyNumber = uint8_t(i + 1);
        image.m_encryptKeys[i].KeyId = uint8_t(i + 1);
        image.m_encryptKeyOrder[i] = uint8_t(i + 1);
        image.m_encryptKeyOrigin[i] = image.m_encryptKeyOrigin[0];
    }
    image.m_encryptHeader.KeySwitch = 1;
    // Thirty-two lists match the roam list numbers 1 to 32 that FillAllChannels hands out. They
    // are in use but have no members, so they bring in no further references.
    for (int i = 0; i < 32; ++i) {
        ROAM_LIST_INFO& roam = image.m_roamLists[i];
        fillFree(roam);
        roam.InUse = 0;
        SetText16(roam.Name, QStringLiteral("Roam %1").arg(i + 1));
        roam.R1 = roam.R2 = 0;
        roam.R3 = 0;
        roam.ListNumber = uint16_t(i + 1);
        roam.MemberCount = 0;
    }
    // Replaces each personality with a copy of the first, including the varied ones
    // FillFullDmrImage writes. Where that variety matters, FillFullDmrImage has to run after this
    // function.
    for (int i = 0; i < MAX_PERSONALITIES; ++i) {
        image.m_personalities[i] = image.m_personalities[0];
        image.m_personalities[i].number = uint8_t(i + 1);
    }
}

// 1024 channels in use, the four kinds in turn, with values in every stored field.
void GiveOwnNames(CMachineData& image)
{
    // Keeps at most twelve characters and adds a four-digit index, so the result fits in sixteen
    // and is unique within a table. "Ch" at index 5 becomes "Ch0005", and "ABCDEFGHIJKLMNOP" at
    // index 7 becomes "ABCDEFGHIJKL0007".
    const auto own = [](const QString& name, int i) -> QString {
        return name.left(12) + QString::asprintf("%04d", i);
    };
    // Works from the names already present, so it belongs after the functions that fill channels
    // and contacts, which would overwrite its result.
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        CHANNEL_INFO& ch = image.m_channels[i];
        const QString name = own(RecordNameText(ch.Name, 16), i);
        setChannelName(ch, reinterpret_cast<const char16_t*>(name.utf16()));
    }
    for (int i = 0; i < MAX_DIGITAL_CONTACTS; ++i) {
        DIGITAL_CONTACT_INFO& c = image.m_digitalContacts[i];
        const QString name = own(RecordNameText(c.name, 16), i);
        // SetText16 leaves the units behind the terminator alone, so the old name is wiped first.
        // The new name was computed above, before this destroys its source.
        std::fill(std::begin(c.name), std::end(c.name), char16_t(0xFFFF));
        SetText16(c.name, name);
    }
}

// Creates each channel through the image's own record makers and then overrides fields with values
// that follow the index. The references to emergency systems, roam lists, keys and personalities
// need the records that MarkReferencedRecordsUsed puts in use.
void FillAllChannels(CMachineData& image)
{
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        CHANNEL_INFO& ch = image.m_channels[i];
        const int kind = i % 4;
        if (kind == CHANNEL_KIND_ANALOG)
            image.NewAnalogChannelRecord(i + 1, i);
        else
            image.NewChannelRecord(i + 1, i);
        // Three of the four kinds come out of the same maker, so the kind is written here, after
        // the record has been made.
        ch.Kind = uint8_t(kind);
        // Each seventh channel gets a full sixteen-character name. Since 7 and 4 share no factor,
        // the long names fall on all four kinds in turn.
        setChannelName(ch, i % 7 == 0 ? u"ABCDEFGHIJKLMNOP" : u"Ch");
        ch.RxFreq = 400 + i * 0.0125;
        ch.TxFreq = 410 + i * 0.00625;
        ch.OptC1 = uint8_t(i % 4);
        // Changes once per round of four channels, so each kind occurs with both values. OptC1
        // above, by contrast, moves in step with the kind.
        ch.OptC3 = uint8_t((i / 4) % 2);
        ch.ColourCode = uint8_t(i % 16);
        ch.EmergencySystem = uint8_t(1 + i % 32);
        ch.ScanList = uint8_t(i % 3);
        // Exactly one of the scan list and the roam list is non-zero. Index 3 has no scan list and
        // roam list 4; index 4 has scan list 1 and no roam list.
        ch.RoamList = ch.ScanList ? 0 : uint8_t(1 + i % 32);
        ch.EncryptKey = uint8_t(1 + i % 128);
        ch.Personality = uint8_t(1 + i % 64);
        ch.OptD16 = uint8_t(i % 17);
        ch.OptA9 = 2;
        // The pair names the next two channels by number and wraps at the end: index 0 points to 2
        // and 3, the last index to 1 and 2. The references thus stay within the table and do not
        // point back at the channel itself.
        ch.PairA = uint16_t(1 + (i + 1) % MAX_CHANNELS);
        ch.PairB = uint16_t(1 + (i + 2) % MAX_CHANNELS);
        ch.PairFlag = uint8_t(i % 2);
        ch.DualOpt1 = uint8_t(i);
        ch.DualFlag1 = ch.DualFlag2 = ch.DualFlag3 = ch.DualFlag4 = uint8_t(i % 2);
        std::strcpy(ch.RxTone, i % 2 ? "67.0" : "D023N");
        // Empty for each third channel. As the receive tone alternates by twos, all four
        // combinations of the two texts occur.
        std::strcpy(ch.TxTone, i % 3 ? "D754I" : "");
        ch.Word1 = uint16_t(i * 7);
    }
}

namespace {

// A byte pattern over a block: every stored byte set, none left as the defaults put it.
template <typename T> void FillPattern(T& block, uint8_t seed)
{
    // Bytes step by 7 from the seed and wrap at 256, so seed 1 gives 1, 8, 15 and so on. The whole
    // block is overwritten, so fields that need a particular value must be set after this call,
    // and T must be plain data without pointers.
    auto* b = reinterpret_cast<uint8_t*>(&block);
    for (size_t i = 0; i < sizeof block; ++i)
        b[i] = uint8_t(seed + i * 7);
}

template <size_t N> void setAnalogName(char16_t (&field)[N], const QString& text)
{
    std::memset(field, 0xFF, sizeof field);
    // The array length is deduced from the field, so a name that is too long is cut to leave room
    // for the terminator rather than running over.
    const int n = int(std::min<qsizetype>(text.size(), qsizetype(N - 1)));
    for (int i = 0; i < n; ++i)
        field[i] = text.at(i).unicode();
    field[n] = 0;
}

template <size_t N> void setAnalogDigits(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0xFF, N);
    // There is no bound here, unlike for names: the text must be shorter than the field. An empty
    // text leaves a terminator followed by 0xFF bytes.
    std::memcpy(field, text.constData(), size_t(text.size()));
    field[text.size()] = '\0';
}

// i-th selective-call text of at most `symbols` symbols, bracketed ones among them when allowed.
QByteArray callDigits(int i, int symbols, bool brackets)
{
    static const char* const kSymbols[] = {"0", "1", "2",    "3",    "4",    "5",    "6",    "7",
                                           "8", "9", "A",    "B",    "C",    "D",    "E",    "F",
                                           "G", "R", "(T1)", "(T2)", "(A1)", "(A8)", "(S1)", "(S3)"};
    // Without brackets the choice ends at "F", so one symbol is one byte. With them a symbol may
    // take four bytes, and a field for 16 symbols needs more than 17 bytes.
    const int alphabet = brackets ? 24 : 16;
    QByteArray text;
    // Lengths cycle from 1 to the limit. For i = 2 and a limit of 16, three symbols are taken at
    // 14, 19 and 24: with brackets that gives "E(T2)0", without them "E38".
    const int n = 1 + i % symbols;
    for (int k = 0; k < n; ++k)
        text += kSymbols[(i * 7 + k * 5) % alphabet];
    return text;
}

// Lengths cycle from 0 to the limit, so empty texts occur too. i = 4 with a limit of 8 picks keys
// 4, 7, 10 and 1, giving "47*1"; i = 9 gives an empty text.
QByteArray dtmfDigits(int i, int most)
{
    static const char kKeys[] = "0123456789*#";
    QByteArray text;
    for (int k = 0; k < i % (most + 1); ++k)
        text += kKeys[(i + 3 * k) % 12];
    return text;
}

} // namespace

void FillFullPdtImage(CMachineData& m)
{
    // Two radio subtypes allow longer phone numbers, contact key numbers and different values in
    // the security and network blocks. The subtype comes from the image's own model, so that must
    // be set before filling.
    const bool wide = m.Model().radioSubType == 0x32 || m.Model().radioSubType == 0x34;
    for (int i = 0; i < MAX_PDT_CONTACTS; ++i) {
        PDT_CONTACT_INFO& c = m.m_pdtContacts[i];
        fillFree(c);
        SetText16(c.name, i % 3 ? QStringLiteral("PDT contact %1").arg(i)
                                : QStringLiteral("Sixteen chars %1").arg(i % 10));
        c.callId = uint32_t(80020900 + i);
        c.callType = uint8_t(i % 2);
        c.callSubType = uint8_t(i % 3);
        c.number = uint16_t(i + 1);
        std::memset(c.reserved, 0, sizeof c.reserved);
        // Runs through three values: indices 0, 1 and 2 give 0, 1 and 0xFF, then 3 and 4 give 1
        // and 0.
        c.optionFlag = uint8_t(i % 3 == 2 ? 0xFF : i % 2);
        c.keyNumber = wide ? uint8_t(i % 129) : 0;
        // The number is too large for a 32-bit int, hence the LL suffix. Its eleven digits stay
        // below both length limits.
        const QByteArray phone = QByteArray::number(13800000000LL + i).left(wide ? 43 : 31);
        std::memcpy(c.phoneNumber, phone.constData(), size_t(phone.size()));
        c.phoneNumber[phone.size()] = 0; // the rest stays 0xFF, as a load leaves what no file keeps
        m.m_pdtContactOrder[i] = uint16_t(MAX_PDT_CONTACTS - i);
    }
    for (int i = 0; i < MAX_PDT_COMMON_CONTACTS; ++i) {
        m.m_pdtCommonContacts[i].contact = uint16_t(1 + (i * 5) % MAX_PDT_CONTACTS);
        for (int k = 0; k < 6; ++k)
            m.m_pdtCommonContacts[i].kept[k] = uint8_t(i + k);
    }
    for (int i = 0; i < 32; ++i)
        m.m_pdtGroupListSel[i] = uint8_t(32 - i);
    for (int i = 0; i < MAX_TRUNK_GROUP_LISTS; ++i) {
        TRUNK_GROUP_LIST_INFO& l = m.m_pdtMonitorGroupLists[i];
        fillFree(l);
        l.inUse = 0;
        SetText16(l.name, QStringLiteral("Monitor %1").arg(i));
        l.listKind = uint8_t(1 + i % 2); // only kind 1 keeps members
        // Lists at odd indices have kind 2, and their members and count stay as fillFree left
        // them.
        if (l.listKind == 1) {
            for (int k = 0; k < MAX_TRUNK_GROUP_MEMBERS; ++k)
                l.members[k] = uint16_t(1 + (k + i) % MAX_PDT_CONTACTS);
            l.memberCount = MAX_TRUNK_GROUP_MEMBERS;
        }
        l.listNumber = uint16_t(i + 1);
    }
    for (int i = 0; i < MAX_PDT_STATUS_MSGS; ++i) {
        PDT_STATUS_MSG_INFO& s = m.m_pdtStatusMsgs[i];
        // The pattern goes in before the number, since it covers the whole record and would wipe a
        // number set earlier. The same order holds for the other patterned blocks below.
        FillPattern(s, uint8_t(i));
        s.number = uint8_t(i + 1);
    }
    for (int i = 0; i < PDT_QUICK_TEXTS; ++i) {
        FillPattern(m.m_pdtQuickTexts[i], uint8_t(i));
        SetText16(m.m_pdtQuickTexts[i].text, QString(69, QChar(u'A' + i)));
        m.m_pdtQuickTexts[i].number = uint8_t(i + 1);
    }
    // Each block gets its own seed, so a block loaded into the place of another would not compare
    // equal.
    FillPattern(m.m_pdtCallKeys, 1);
    FillPattern(m.m_pdtOneTouchCalls, 2);
    FillPattern(m.m_pdtFixedChannels, 3);
    FillPattern(m.m_pdtExtraFixedChannels, 4);
    FillPattern(m.m_pdtExtFixedChannels, 5);
    FillPattern(m.m_pdtFlexChannels, 6);
    FillPattern(m.m_tier3Timers, 7);
    for (int i = 0; i < PDT_1343_SCHEME_ENTRIES; ++i) {
        PDT_1343_SCHEME_ENTRY& e = m.m_pdt1343Scheme[i];
        FillPattern(e, uint8_t(i));
        e.FirstNumber = uint16_t(2001 + 10 * i);
        e.Number = uint16_t(i + 1);
        // This value has to agree with the first number: index 3 has 2031, which gives 2031 * 2 -
        // 4000 = 62. A first number below 2000 would wrap around in 16 bits.
        e.Derived = uint16_t(e.FirstNumber * 2 - 4000);
    }
    // The checked blocks keep values their loaders take as they are.
    PDT_POSITIONING_INFO& p = m.m_pdtPositioning;
    FillPattern(p, 8);
    // Follows the GPS setting of the same image, so the general settings must be final before this
    // call. Changing GpsOn later would leave the two apart.
    p.Switch = m.m_generalSettings.Gps.GpsOn ? 1 : 0;
    p.Byte3 = 1;
    p.Byte8 = p.Byte9 = 1;
    p.Word10 = 127;
    p.ReportInterval = 3500;
    p.Mode = 2;
    FillPattern(m.m_pdtKeys, 9);
    // Sets bytes 7 to 10 to 22, 23, 24 and 25 in place of their pattern values.
    for (int i = 7; i <= 10; ++i)
        m.m_pdtKeys.Bytes[i] = uint8_t(15 + i);
    PDT_SECURITY_INFO& sec = m.m_pdtSecurity;
    FillPattern(sec, 10);
    sec.Byte15 = 60;
    sec.Byte12 = uint8_t(wide ? 0xF9 : 0xF8);
    PDT_NETWORK_INFO& n = m.m_pdtNetwork;
    FillPattern(n, 11);
    n.Byte16 = 7;
    n.Byte17 = wide ? 1 : 0;
    n.Byte18 = 1;
    PDT_SCAN_PARAM_INFO& sp = m.m_pdtScanParams;
    FillPattern(sp, 12);
    sp.Values20[0] = 30;
    sp.Time = 5;
    sp.Mode = 1;
    sp.Level = 90;
    PDT_SYSTEM_PARAM_INFO& sys = m.m_pdtSystemParams;
    FillPattern(sys, 13);
    sys.Byte8 = 0x70;
    sys.Mode = 3;
    sys.ModelCode = 101;
    sys.Word14 = 999;
    sys.Byte16 = 10;
    sys.Byte17 = 3;
    sys.Word22 = 1000;
    PDT_DIAL_MODE_INFO& d = m.m_pdtDialMode;
    FillPattern(d, 14);
    d.Prefix1 = 806;
    d.Prefix2 = 0;
    d.NumberingForm = 0;
}

// Fills each system with its own seeds, so the systems differ from each other in the same field.
void FillFullMptImage(CMachineData& m)
{
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        SetText16(m.m_mptNetworks.Names[i], QStringLiteral("Net %1").arg(i + 1));
        // Here 1 marks the system as used, the reverse of the inUse = 0 in the record tables.
        m.m_mptNetworks.InUse[i] = 1;
        MPT_SYSTEM_INFO& s = m.m_mptSystems[i];
        FillPattern(s.ControlChannels, uint8_t(i));
        for (int k = 0; k < MAX_MPT_CONTACTS; ++k) {
            MPT_CONTACT_INFO& c = s.Contacts[k];
            FillPattern(c, uint8_t(k + i));
            c.CallType = uint8_t((k + i) % 7);
            c.ContactNumber = uint16_t(k + 1);
        }
        FillPattern(s.Timers, uint8_t(20 + i));
        FillPattern(s.Counters, uint8_t(30 + i));
        for (int k = 0; k < MPT_STATUS_MSGS; ++k) {
            // Fills the text to its very end with one letter and no terminator, so a reader has to
            // go by the field length.
            std::fill(std::begin(s.StatusMsgs.Texts[k]), std::end(s.StatusMsgs.Texts[k]), char16_t(u'a' + k));
            s.StatusMsgs.Texts[k][35] = 0xFFFF; // beyond what the file keeps, as a load leaves it
            s.StatusMsgs.Codes[k] = uint8_t(k * 3);
            s.StatusMsgs.Numbers[k] = uint8_t(k + 1);
        }
        FillPattern(s.HuntA, uint8_t(40 + i));
        s.HuntA.Flag9 = 1;
        s.HuntA.Word24 = 1000;
        s.HuntA.Byte27 = 130;
        s.HuntA.Dword28 = 360;
        FillPattern(s.System, uint8_t(50 + i));
        s.System.IdentForm = uint8_t(i % 2);
        // Moves together with the ident form: even systems have form 0 with scheme 2, odd ones
        // form 1 with scheme 1.
        s.System.DialScheme = i % 2 ? 1 : 2;
        for (int k = 0; k < MPT_SCHEME_ENTRIES; ++k) {
            FillPattern(s.Scheme1343[k], uint8_t(k));
            s.Scheme1343[k].FirstNumber = uint16_t(2001 + k);
            s.Scheme1343[k].Number = uint16_t(k + 1);
            FillPattern(s.SchemeCps[k], uint8_t(k + 1));
            s.SchemeCps[k].Prefix = uint8_t(k);
            s.SchemeCps[k].Unused1 = 0xFF;
        }
        FillPattern(s.HuntB, uint8_t(60 + i));
        s.HuntB[2] = 7;
        s.HuntB[3] = 1;
        for (int k = 0; k < MAX_TRUNK_GROUP_LISTS; ++k) {
            TRUNK_GROUP_LIST_INFO& l = s.GroupLists[k];
            fillFree(l);
            l.inUse = 0;
            SetText16(l.name, QStringLiteral("MPT list %1").arg(k));
            // The remainder keeps the numbers between 1 and the size of the contact table, however
            // many lists there are.
            for (int n = 0; n < MAX_TRUNK_GROUP_MEMBERS; ++n)
                l.members[n] = uint16_t(1 + (n + k) % MAX_MPT_CONTACTS);
            l.memberCount = MAX_TRUNK_GROUP_MEMBERS;
            l.listNumber = uint16_t(k + 1);
        }
        for (int k = 0; k < 32; ++k)
            s.GroupListSel[k] = uint8_t(k + 1);
        FillPattern(s.Keys, uint8_t(70 + i));
        s.Keys[1] = 3;
        s.Keys[2] = 4;
        FillPattern(s.FlexHunt, uint8_t(80 + i));
    }
    // Has to come after the loop, when system 0 holds its final content.
    m.CopyMptSystem(0, true);
}

// Combines the PDT and MPT tables. The PDT group lists in m_pdtGroupLists are not among them;
// FillFullDmrImage fills those.
void FillFullTrunkImage(CMachineData& image)
{
    FillFullPdtImage(image);
    FillFullMptImage(image);
}

// Fills the two-tone, five-tone, DTMF and MDC tables. References to systems run from 1 to 8 in
// turn, to match system numbers that are the index plus one.
void FillFullAnalogImage(CMachineData& m)
{
    for (int i = 0; i < MAX_TWO_TONE_CONTACTS; ++i) {
        TWO_TONE_CONTACT_INFO& c = m.m_twoToneContacts[i];
        setAnalogName(c.name, i % 5 ? QStringLiteral("Two %1").arg(i) : QStringLiteral("ABCDEFGHIJKLMNOP"));
        c.toneA = uint16_t(3000 + i);
        c.toneB = uint16_t(30000 - i);
        c.optionA = uint8_t(i % 2);
        c.optionB = uint8_t((i / 2) % 2);
        c.systemNumber = uint8_t(1 + i % 8);
        c.contactNumber = uint16_t(i + 1);
        m.m_twoToneContactOrder[i] = uint16_t(MAX_TWO_TONE_CONTACTS - i);
    }
    for (int i = 0; i < MAX_TWO_TONE_SYSTEMS; ++i) {
        TWO_TONE_SYSTEM_INFO& s = m.m_twoToneSystems[i];
        setAnalogName(s.name, QStringLiteral("System %1").arg(i + 1));
        s.time1 = uint8_t(i);
        s.time2 = uint8_t(10 + i);
        s.time3 = uint8_t(20 + i);
        s.time4 = uint8_t(30 + i);
        s.time5 = uint8_t(255 - i);
        s.count = uint8_t(i * 3);
        s.mode = uint8_t(i % 4);
        s.flag1 = uint8_t(i % 2);
        s.flag2 = 0; // every save clears it
        s.flag3 = uint8_t((i / 2) % 2);
        s.systemNumber = uint8_t(i + 1);
        s.inUse = 0;
    }
    for (int i = 0; i < MAX_TWO_TONE_DECODES; ++i) {
        TWO_TONE_DECODE_INFO& d = m.m_twoToneDecodes[i];
        d.toneA = uint16_t(1000 * i);
        d.toneB = uint16_t(65535 - i);
        d.mode = uint8_t(i % 4);
        // The flags show the low four bits of the index, and the last two repeat the first two.
        // Index 5 gives 1, 0, 1, 0, 1, 0.
        for (int k = 0; k < 6; ++k)
            d.flags[k] = uint8_t((i >> (k % 4)) & 1);
        d.alertTemplate = uint8_t(i % 9);
        d.value = uint8_t(200 + i);
        d.entryNumber = uint8_t(i + 1);
        d.inUse = 0;
    }

    // Every fifth sequence a DTMF sequence, stored in dial form (texts whose bytes no symbols give).
    static const char* const kDial[] = {"312*#", "39876543210*#9876543", "32", "345#", "3*0"};
    for (int i = 0; i < MAX_FIVE_TONE_SEQUENCES; ++i) {
        FIVE_TONE_SEQUENCE_INFO& s = m.m_fiveToneSequences[i];
        fillFree(s);
        // Picks indices 4, 9, 14 and so on, which take the dial texts in order. A sequence has
        // either digits or dial text, the other being empty, and the length and form fields are
        // set to agree.
        const bool dial = i % 5 == 4;
        const QByteArray text = dial ? QByteArray(kDial[(i / 5) % 5]) : QByteArray();
        setAnalogDigits(s.digits, dial ? QByteArray() : callDigits(i, 16, true));
        setAnalogDigits(s.dialText, text);
        s.dialLength = uint8_t(text.size());
        s.systemIndex = uint8_t(i % 8);
        s.option1 = uint8_t(i);
        s.option2 = uint8_t(255 - i);
        s.dialForm = dial ? 1 : 0;
        s.free = 0;
    }
    for (int i = 0; i < MAX_FIVE_TONE_TELEGRAMS; ++i)
        m.m_fiveToneTelegrams[i] = FIVE_TONE_TELEGRAM_INFO{uint8_t(1 + i), uint8_t(i % 129),   uint8_t(i % 7),
                                                           uint8_t(i),     uint8_t(i % 4),     uint8_t(i % 2),
                                                           uint8_t(i * 2), uint8_t(1 + i % 8), 0};
    for (int i = 0; i < MAX_FIVE_TONE_DECODE_DEFS; ++i) {
        FIVE_TONE_DECODE_DEF_INFO& d = m.m_fiveToneDecodeDefs[i];
        d.value0 = uint8_t(i);
        d.mode = uint8_t(i % 4);
        for (int k = 0; k < 9; ++k)
            d.flags1[k] = uint8_t((i + k) % 2);
        for (int k = 0; k < 5; ++k)
            d.values[k] = uint8_t(i + k);
        d.systemIndex = uint8_t(i % 8);
        // The offset of 15 makes the first definition start with the longest text, 16 symbols,
        // while digitsB starts with a single one.
        setAnalogDigits(d.digitsA, callDigits(i + 15, 16, true));
        setAnalogDigits(d.digitsB, callDigits(i, 16, true));
        setAnalogDigits(d.digitsC, i % 3 ? callDigits(i * 3, 4, true) : QByteArray());
        for (int k = 0; k < 16; ++k) {
            d.flagsA[k] = uint8_t((i + k) % 2);
            d.flagsB[k] = uint8_t(k % 3 == 0);
            // Sets just the position equal to the record's index, so a shift by one place is
            // visible.
            d.flagsC[k] = uint8_t(k == i);
        }
        d.inUse = 0;
    }
    for (int i = 0; i < MAX_FIVE_TONE_SYSTEMS; ++i) {
        FIVE_TONE_SYSTEM_INFO& s = m.m_fiveToneSystems[i];
        s.value0 = uint8_t(i);
        // For indices 0 to 7 both values stay within 0 to 15 and so fit in four bits.
        s.nibbleA = uint8_t(15 - i);
        s.nibbleB = uint8_t(i * 2);
        s.flag1 = uint8_t(i % 2);
        s.flag2 = uint8_t(1 - i % 2);
        for (int k = 0; k < 4; ++k) {
            s.tone1[k] = uint16_t(100 * i + k);
            s.tone2[k] = uint16_t(60000 + i + k);
        }
        s.systemNumber = uint8_t(i + 1);
        s.inUse = 0;
    }
    for (int k = 0; k < MAX_USER_5TONE_SYSTEMS; ++k) {
        USER_5TONE_SYSTEM_INFO& u = m.m_userFiveToneSystems[k];
        for (int j = 0; j < 3; ++j)
            u.params[j] = uint16_t(500 * k + 37 * j);
        // Carries on the series begun in params: system 1 has 500, 537 and 574 there and starts
        // here at 611. A value stored one place off would therefore be noticed across the border
        // of the two arrays.
        for (int j = 0; j < 16; ++j)
            u.digitFreqs[j] = uint16_t(500 * k + 37 * (j + 3));
    }
    for (int i = 0; i < MAX_FIVE_TONE_AUTO_ACKS; ++i)
        m.m_fiveToneAutoAcks[i] = FIVE_TONE_AUTO_ACK_INFO{
            uint8_t(1 + i * 8),   uint8_t(i), uint8_t(i * 9), uint8_t(i % 2), uint8_t((i / 2) % 2),
            uint8_t((i / 4) % 2), 0};
    for (int i = 0; i < MAX_FIVE_TONE_CONTACTS; ++i) {
        FIVE_TONE_CONTACT_INFO& c = m.m_fiveToneContacts[i];
        setAnalogName(c.name, QStringLiteral("Five %1").arg(i));
        setAnalogDigits(c.digits, callDigits(i, 8, false));
        c.telegramNumber = uint8_t(1 + i % 128);
        c.contactNumber = uint16_t(i + 1);
        // The list is the plain order rotated by 100 places, so each contact still appears exactly
        // once.
        m.m_fiveToneContactOrder[i] = uint16_t(1 + (i + 100) % MAX_FIVE_TONE_CONTACTS);
    }
    for (int i = 0; i < MAX_FIVE_TONE_STATUS; ++i) {
        FIVE_TONE_STATUS_INFO& s = m.m_fiveToneStatus[i];
        s.inUse = 0;
        setAnalogName(s.name, QStringLiteral("Status %1").arg(i + 1));
        setAnalogDigits(s.digits, callDigits(i, 3, true));
        s.statusNumber = uint8_t(i + 1);
    }

    for (int i = 0; i < MAX_DTMF_SYSTEMS; ++i) {
        DTMF_SYSTEM_INFO& s = m.m_dtmfSystems[i];
        s.value1 = uint16_t(i);
        s.value2 = uint16_t(1000 + i);
        s.value3 = uint16_t(65000 + i);
        s.select1 = uint8_t(i % 4);
        s.select2 = uint8_t(3 - i % 4);
        s.select3 = uint8_t(i);
        s.value4 = uint8_t(i * 11);
        s.flag1 = uint8_t(i % 2);
        s.flag2 = 0; // every save clears it
        s.select4 = uint8_t((i + 1) % 4);
        s.flag3 = uint8_t((i / 2) % 2);
        // Different steps give the two codes different lengths, empty ones included: system index
        // 2 has 3 and 6 digits, index 3 has 4 and none. The stored lengths are taken from the
        // texts, so they cannot disagree.
        const QByteArray code1 = dtmfDigits(i + 1, 8), code2 = dtmfDigits(i * 3, 8);
        setAnalogDigits(s.code1, code1);
        setAnalogDigits(s.code2, code2);
        s.codeLength1 = uint8_t(code1.size());
        s.codeLength2 = uint8_t(code2.size());
        for (int k = 0; k < 6; ++k)
            s.values[k] = uint8_t(i * 6 + k);
        s.select5 = uint8_t(i % 4);
        s.value5 = uint8_t(250 - i);
        s.systemNumber = uint8_t(i + 1);
        s.inUse = 0;
    }
    for (int i = 0; i < MAX_DTMF_CONTACTS; ++i) {
        DTMF_CONTACT_INFO& c = m.m_dtmfContacts[i];
        c.systemNumber = uint8_t(1 + i % 8);
        c.flag = uint8_t(i % 2);
        c.value = uint16_t(i * 100);
        const QByteArray digits = dtmfDigits(i, 16);
        setAnalogDigits(c.digits, digits);
        c.digitCount = uint8_t(digits.size());
        setAnalogName(c.name, QStringLiteral("DTMF %1").arg(i));
        c.contactNumber = uint16_t(i + 1);
        c.inUse = 0;
    }
    for (int i = 0; i < MAX_DTMF_DECODES; ++i) {
        DTMF_DECODE_INFO& d = m.m_dtmfDecodes[i];
        // The index is moved on by one so that the first decode entry has a digit rather than an
        // empty text.
        const QByteArray digits = dtmfDigits(i + 1, 16);
        d.digitCount = uint8_t(digits.size());
        setAnalogDigits(d.digits, digits);
        d.value1 = uint8_t(i * 3);
        d.value2 = uint8_t(i % 9);
        d.callListEntry = uint16_t(i * 30);
        d.value3 = uint8_t(i);
        d.flag1 = uint8_t(i % 2);
        d.flag2 = uint8_t((i / 2) % 2);
        d.flag3 = uint8_t((i / 4) % 2);
        d.inUse = 0;
    }

    for (int i = 0; i < MAX_MDC_STATUS; ++i) {
        MDC_STATUS_INFO& s = m.m_mdcStatus[i];
        setAnalogName(s.name, QStringLiteral("MDC status %1").arg(i));
        s.systemNumber = uint8_t(1 + i % 8);
        s.flag1 = uint8_t(i % 2);
        s.flag2 = uint8_t((i / 2) % 2);
        s.statusNumber = uint8_t(i + 1);
        s.inUse = 0;
    }
    for (int i = 0; i < MAX_MDC_SYSTEMS; ++i) {
        MDC_SYSTEM_INFO& s = m.m_mdcSystems[i];
        s.ownId = uint16_t(0x1000 + i);
        s.groupId = uint16_t(0xF000 - i);
        // The four selections are the same cycle started at different points, so within one system
        // they all differ: index 1 has 1, 2, 3 and 0.
        s.select1 = uint8_t(i % 4);
        s.select2 = uint8_t((i + 1) % 4);
        s.select3 = uint8_t((i + 2) % 4);
        s.select4 = uint8_t((i + 3) % 4);
        for (int k = 0; k < 6; ++k) {
            s.flags1[k] = uint8_t((i + k) % 2);
            s.flags3[k] = uint8_t((i + k) % 3 == 0);
            s.values1[k] = uint8_t(i * 10 + k);
            s.values2[k] = uint8_t(250 - i - k);
        }
        for (int k = 0; k < 3; ++k) {
            s.flags2[k] = uint8_t((i >> k) & 1);
            s.flags4[k] = uint8_t(((i + 1) >> k) & 1);
        }
        s.systemNumber = uint8_t(i + 1);
        s.inUse = 0;
    }
    for (int i = 0; i < MAX_MDC_SHORT_MSGS; ++i) {
        MDC_SHORT_MSG_INFO& s = m.m_mdcShortMsgs[i];
        setAnalogName(s.name, QStringLiteral("Message %1").arg(i + 1));
        s.systemNumber = uint8_t(1 + i % 8);
        s.value = uint8_t(i * 4);
        s.flag1 = uint8_t(i % 2);
        s.flag2 = uint8_t((i / 2) % 2);
        s.messageNumber = uint8_t(i + 1);
        s.inUse = 0;
    }
    for (int i = 0; i < MAX_MDC_CONTACTS; ++i) {
        MDC_CONTACT_INFO& c = m.m_mdcContacts[i];
        setAnalogName(c.name, QStringLiteral("MDC %1").arg(i));
        c.systemNumber = uint8_t(1 + i % 8);
        c.flag1 = uint8_t(i % 2);
        c.flag2 = uint8_t((i / 2) % 2);
        c.callType = uint8_t(i % 4);
        // The ID the call type does not use reads back as these.
        c.id = c.callType == 3 ? 0x1111 : uint16_t(0x2000 + i);
        // Call type 3 uses the second ID and the others use the first. Contact index 3 has 0x1111
        // and 0x3003; index 4 has 0x2004 and 0xFFFF.
        c.id2 = c.callType == 3 ? uint16_t(0x3000 + i) : 0xFFFF;
        c.value1 = uint8_t(i);
        // Complements value1: index 300 gives 44 there and 211 here, adding up to 255.
        c.value2 = uint8_t(255 - i % 256);
        c.contactNumber = uint16_t(i + 1);
        // Steps by three, giving 1, 4, 7 and so on. This names each contact once as long as the
        // table size is not a multiple of three.
        m.m_mdcContactOrder[i] = uint16_t(1 + (i * 3) % MAX_MDC_CONTACTS);
    }
}

// ---- reading saved files ----

int NodeDataAt(const QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    const uint32_t node = RecFileFindNode(&f, path);
    // Returns the offset of the first data byte, just past the node header, in the caller's own
    // array, so a test can patch the bytes there. Zero from the search means not found and becomes
    // -1.
    return node ? int(node) + NODE_HEADER_SIZE : -1;
}

// Returns a copy of the node's data. An absent node and a node without data both give an empty
// array; NodeDataAt tells the two apart.
QByteArray NodeData(const QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    const uint32_t node = RecFileFindNode(&f, path);
    if (!node)
        return {};
    QByteArray data(int(RecFileDataLength(&f, node)), char(0));
    RecFileReadData(&f, node, data.data(), int(data.size()));
    return data;
}

// Lists the direct children in sibling order, without going deeper. A path that is not found gives
// an empty list, because the walk then starts at 0.
std::vector<ChildNode> ChildNodes(const QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    std::vector<ChildNode> out;
    const uint32_t node = RecFileFindNode(&f, path);
    for (uint32_t c = node ? RecFileFirstChild(&f, node, NODE_FILTER_ANY) : 0; c;
         c = RecFileNextSibling(&f, c, NODE_FILTER_ANY)) {
        NODE_HEADER h;
        EXPECT_TRUE(RecFileReadHeader(&f, c, h)) << path;
        QByteArray data(int(h.dataLength), char(0));
        RecFileReadData(&f, c, data.data(), int(data.size()));
        out.push_back({h.id, (h.flags & NODE_FLAG_WRITTEN) != 0, h.dataLength, data});
    }
    return out;
}

// ---- node layout ----

bool Always()
{
    return true;
}
// Together with MdcSet this splits one condition in two, so exactly one of the nodes "/3/2" and
// "/3/3" is expected. The global is read when the check runs, not when the table is built.
bool FiveToneSet()
{
    return g_nSignalSystem == 2;
}
bool MdcSet()
{
    return g_nSignalSystem != 2;
}
bool ExtendedDigital()
{
    return IsExtendedDigitalModel(g_strModelName);
}
// Both parts are needed: a trunk model with a subtype below 16 is expected to have none of the
// trunking nodes.
bool Trunking()
{
    return IsTrunkModel(g_strModelName) && g_byRadioSubType >= 16;
}
namespace {

// Each row gives the path, the data size of the node, the data size of each child, the number of
// children and the condition for the node to exist. A child count of -1 leaves the number open,
// and a child size of -1 goes with nodes that have no children.
const NodeSize kDmrNodeSizes[] = {
    {"/3/1", 32, -1, 0, Always},        {"/3/2", 16, -1, 0, MdcSet},
    {"/3/3", 16, -1, 0, FiveToneSet},   {"/3/4", 0, 52, -1, ExtendedDigital},
    {"/7", 0, 32, -1, Always},          {"/8/1", 0, 40, 512, Always},
    {"/8/11", 64, -1, 0, Always},       {"/8/5", 0, 72, 32, Always},
    {"/8/6", 0, 144, -1, Always},       {"/8/13", 16, -1, 0, Always},
    {"/8/14", 0, 76, -1, Always},       {"/8/15", 128, -1, 0, Always},
    {"/8/12", 12, -1, 0, Always},       {"/8/2", 0, 48, 32, Always},
    {"/8/3", 0, 48, 32, Always},        {"/8/4", 0, 48, 32, Always},
    {"/8/7", 0, 688, 20, Always},       {"/8/8", 0, 688, 20, Always},
    {"/8/9", 0, 688, 20, Always},       {"/8/23", 12, -1, 0, Trunking},
    {"/8/27", 12, -1, 0, Trunking},     {"/8/20", 0, 48, 32, Trunking},
    {"/8/24", 0, 48, 32, Trunking},     {"/8/21", 0, 48, 32, Trunking},
    {"/8/25", 0, 48, 32, Trunking},     {"/8/22", 0, 48, 32, Trunking},
    {"/8/26", 0, 48, 32, Trunking},     {"/8/16", 0, 1088, 20, Trunking},
    {"/8/17", 0, 1088, 20, Trunking},   {"/8/18", 0, 1088, 20, Trunking},
    {"/8/19", 16, -1, 0, Trunking},     {"/8/28", 0, 10088, 15, Trunking},
    {"/8/29", 4, -1, 0, Trunking},      {"/8/10", 244, -1, 0, Always},
    {"/20/5/2", 0, 1064, 32, Trunking},
};

} // namespace

std::span<const NodeSize> DmrNodeSizes()
{
    return kDmrNodeSizes;
}

// Checks a saved file against the table row by row. Nodes that the table does not name go
// unnoticed.
void ExpectNodeSizes(const QByteArray& file, std::span<const NodeSize> sizes)
{
    RecFile f;
    f.bytes = file;
    for (const NodeSize& n : sizes) {
        SCOPED_TRACE(n.path);
        const uint32_t node = RecFileFindNode(&f, n.path);
        // Works both ways: a node that is missing although expected fails, and so does one that is
        // present although its condition is false. An ASSERT leaves the function, so later rows
        // are then not checked.
        ASSERT_EQ(node != 0, n.when());
        if (!node)
            continue;
        NODE_HEADER h;
        ASSERT_TRUE(RecFileReadHeader(&f, node, h));
        EXPECT_EQ(h.dataLength, uint32_t(n.size));
        int count = 0;
        for (uint32_t c = RecFileFirstChild(&f, node, NODE_FILTER_ANY); c;
             c = RecFileNextSibling(&f, c, NODE_FILTER_ANY)) {
            NODE_HEADER ch;
            ASSERT_TRUE(RecFileReadHeader(&f, c, ch));
            EXPECT_EQ(ch.dataLength, uint32_t(n.childSize));
            // Counts the child and also requires IDs of 1, 2, 3 and so on in sibling order,
            // without gaps.
            EXPECT_EQ(ch.id, ++count);
        }
        if (n.childCount >= 0) {
            EXPECT_EQ(count, n.childCount);
        }
        // The number in the node's header must match the children actually walked, even in rows
        // that leave the count open.
        EXPECT_EQ(h.childCount, count) << "announced children";
    }
}
