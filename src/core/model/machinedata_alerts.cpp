// Alerts and alert templates (/2/2), call tones (/16), accessories (/2/3), keys (/2/4) and the
// radio menu (/2/5).

#include <algorithm>
#include <array>
#include <cstring>

#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordtable.h"

namespace {

// Moves the alert, call tone, accessory, key and radio menu settings between the CMachineData
// image and fixed-layout nodes of the file. Most nodes are described by a constant BlockNode that
// joins a path and size to pack, unpack and defaults functions, and the Load and Save methods pass
// these to LoadBlockNode and SaveBlockNode. Accessories run their own table and loops, because one
// child that cannot be read resets the whole group. Groups with children append their parent node
// first and stop at the first failure. Unused slots are skipped when packing, so the buffer must
// arrive filled with 0xFF for them to read back as free.
constexpr int kTemplateSize = 32;
// One call record: mode byte, type byte, then two words for the text message and the call list.
constexpr int kCallKeySize = 6;

// ---- alerts ----

using Alert = ALERT_INFO;
// Byte 0 holds five settings. With the defaults, TalkPermitTone 3 in bits 2-3 gives 0x0C and
// bBatteryWarningTone in bit 5 gives 0x20, so bits 0-5 read 0x2C. Byte 3 of the four-byte node has
// no field.
constexpr RecordField<Alert> kAlertFields[] = {
    RecordField<Alert>::flag(&Alert::bCloseAllTone, 0, 0),
    RecordField<Alert>::flag(&Alert::bEscalertTone, 0, 1),
    RecordField<Alert>::bits(&Alert::TalkPermitTone, 0, 2, 2),
    RecordField<Alert>::flag(&Alert::bChanFreeIndiTone, 0, 4),
    RecordField<Alert>::flag(&Alert::bBatteryWarningTone, 0, 5),
    RecordField<Alert>::byte(&Alert::VolOffset, 1),
    RecordField<Alert>::byte(&Alert::RxLowBatteryInterval, 2),
};

// Sets the plain settings and leaves the templates alone, so it can stand in for a missing child 1
// without touching templates already in the image.
void initAlertFields(CMachineData& m)
{
    Alert& a = m.m_alert;
    a.bCloseAllTone = 0;
    a.bEscalertTone = 0;
    a.TalkPermitTone = 3;
    a.bChanFreeIndiTone = 0;
    a.bBatteryWarningTone = 1;
    a.VolOffset = 0;
    a.RxLowBatteryInterval = 12;
}

// The mark is inverted: TemplateFree is 0xFF for a free slot and 0 for one in use. Loading also
// calls this before it reads each record, so nothing of an earlier template survives.
void freeTemplate(Alert& a, int t)
{
    a.TemplateFree[t] = a.TemplateA[t] = a.TemplateB[t] = 0xFF;
    std::memset(a.TemplateFreq[t], 0xFF, ALERT_TEMPLATE_TONES);
    std::memset(a.TemplateDuration[t], 0xFF, ALERT_TEMPLATE_TONES);
}

// Template 1 is three short beeps; the others are free.
void initAlertTemplates(CMachineData& m)
{
    Alert& a = m.m_alert;
    // Frees all slots first; the lines below then reopen slot 0.
    for (int t = 0; t < ALERT_TEMPLATES; ++t)
        freeTemplate(a, t);
    a.TemplateFree[0] = 0;
    a.TemplateA[0] = 1;
    a.TemplateB[0] = 3;
    // Replaces the 0xFF left by freeTemplate, so the steps after the fifth hold 0 rather than the
    // free value.
    std::memset(a.TemplateFreq[0], 0, ALERT_TEMPLATE_TONES);
    std::memset(a.TemplateDuration[0], 0, ALERT_TEMPLATE_TONES);
    // Even steps sound and odd steps are gaps: the frequencies become 210, 0, 210, 0, 210, each
    // with duration 10. The first step must not be 0xFF, or the template would load back as free.
    for (int i = 0; i < 5; ++i) {
        a.TemplateFreq[0][i] = i % 2 ? 0 : 210;
        a.TemplateDuration[0][i] = 10;
    }
}

// Without child 1 the templates keep what they held; with it the whole area starts free.
const BlockNode kAlertChild{
    .path = "/2/2/1",
    .size = 4,
    .pack = [](const CMachineData& m, uint8_t* out) { PackFields<Alert>(kAlertFields, m.m_alert, out); },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            // Clears the whole struct, templates included, so it has to come before the fields are
            // unpacked and child 1 has to load before child 2.
            fillFree(m.m_alert);
            UnpackFields<Alert>(kAlertFields, m.m_alert, in);
        },
    .defaults = initAlertFields,
};

// A template whose first tone reads 0xFF is free, whatever else its record holds.
const BlockNode kTemplateChild{
    .path = "/2/2/2",
    .size = ALERT_TEMPLATES * kTemplateSize,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Alert& a = m.m_alert;
            for (int t = 0; t < ALERT_TEMPLATES; ++t) {
                // A free slot keeps the 0xFF of the buffer, and that is what unpack recognises at
                // byte 2 of the record.
                if (a.TemplateFree[t] != 0)
                    continue;
                uint8_t* r = out + kTemplateSize * t;
                r[0] = a.TemplateA[t];
                r[1] = a.TemplateB[t];
                // Frequencies start at byte 2 and durations at byte 16, so ALERT_TEMPLATE_TONES
                // may be at most 14 before the two rows overlap.
                std::memcpy(r + 2, a.TemplateFreq[t], ALERT_TEMPLATE_TONES);
                std::memcpy(r + 16, a.TemplateDuration[t], ALERT_TEMPLATE_TONES);
            }
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Alert& a = m.m_alert;
            for (int t = 0; t < ALERT_TEMPLATES; ++t) {
                const uint8_t* r = in + kTemplateSize * t;
                freeTemplate(a, t);
                // Byte 2 is the first frequency. The slot was already reset above, so skipping
                // here leaves it completely free.
                if (r[2] == 0xFF)
                    continue;
                a.TemplateFree[t] = 0;
                a.TemplateA[t] = r[0];
                a.TemplateB[t] = r[1];
                std::memcpy(a.TemplateFreq[t], r + 2, ALERT_TEMPLATE_TONES);
                std::memcpy(a.TemplateDuration[t], r + 16, ALERT_TEMPLATE_TONES);
            }
        },
    .defaults = initAlertTemplates,
};

// ---- call tones ----

// The six switches as bits of the kept block: byte, bit.
struct ToneBit {
    // Pointer to the member that holds the switch, which lets one loop serve all the switches on
    // load and on save.
    uint8_t ALERT_SETUP_INFO::*tone;
    int byte;
    int bit;
};
// Bits are active high. With CallingTone (bit 1) and KeypadTone (bit 4) off and the rest on, byte
// 13 is 0xFF without 0x02 and 0x10, which is 0xED.
constexpr ToneBit kToneBits[] = {
    {&ALERT_SETUP_INFO::CallingTone, 13, 1},   {&ALERT_SETUP_INFO::PrivateCallTone, 13, 2},
    {&ALERT_SETUP_INFO::GroupCallTone, 13, 3}, {&ALERT_SETUP_INFO::KeypadTone, 13, 4},
    {&ALERT_SETUP_INFO::MessageTone, 13, 5},   {&ALERT_SETUP_INFO::CallEndTone, 14, 1},
};

// Pack copies Block as it stands and ignores the switches, so SaveAlertSetup has to rebuild Block
// before this node is saved.
const BlockNode kCallToneNode{
    .path = "/16",
    .size = int(sizeof(ALERT_SETUP_INFO::Block)),
    .pack = [](const CMachineData& m,
               uint8_t* out) { std::memcpy(out, m.m_alertSetup.Block, sizeof m.m_alertSetup.Block); },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            ALERT_SETUP_INFO& s = m.m_alertSetup;
            std::memcpy(s.Block, in, sizeof s.Block);
            // Switches become 0 or 1 here, while InitAlertSetup uses 0xFF for on. Code that reads
            // them should test for nonzero, as the save does.
            for (const ToneBit& b : kToneBits)
                s.*b.tone = (s.Block[b.byte] >> b.bit) & 1;
        },
    // A file without the node gets the default switches, not those its 0xFF block would spell.
    .defaults = [](CMachineData& m) { m.InitAlertSetup(); },
};

// ---- accessories ----

using Acc = ACCESSORY_INFO;
using AccEntry = ACCESSORY_ENTRY;
// The time of day shares this child but is packed by hand, since three members combine into one
// word of seconds.
constexpr RecordField<Acc> kAccTimeFields[] = {RecordField<Acc>::byte(&Acc::OptT, 1)};
constexpr RecordField<Acc> kAccValueFields[] = {
    RecordField<Acc>::byte(&Acc::AccByte, 1),
    RecordField<Acc>::word(&Acc::AccValue, 2),
};
// Entry n (1-based) at 4 + 2 * (n - 1).
constexpr RecordField<AccEntry> kAccEntryFields[] = {
    RecordField<AccEntry>::byte(&AccEntry::Value, 0),
    RecordField<AccEntry>::flag(&AccEntry::FlagA, 1, 0),
    RecordField<AccEntry>::flag(&AccEntry::FlagB, 1, 1),
};
// Bytes 1-3 of a 16-byte child; the other bytes keep the 0xFF that SaveAccessories puts in the
// buffer.
constexpr RecordField<Acc> kAccOptionFields[] = {
    RecordField<Acc>::byte(&Acc::OptP, 1),
    RecordField<Acc>::byte(&Acc::OptQ, 2),
    RecordField<Acc>::byte(&Acc::OptR, 3),
};

// Describes one accessory child. Its functions work on an ACCESSORY_INFO rather than on
// CMachineData, so that loading can fill a scratch copy first.
struct AccessoryChild {
    // Used when saving, while path is used when loading; both must name the same child, as id 2
    // does with /2/3/2.
    uint16_t id;
    const char* path;
    // Must not exceed 64, the size of the buffers in LoadAccessories and SaveAccessories.
    int size;
    void (*pack)(const Acc& a, uint8_t* out);
    void (*unpack)(Acc& a, const uint8_t* in);
};
// Loading and saving both walk this table in order, so a child added here takes part in both.
const AccessoryChild kAccessoryChildren[] = {
    {1, "/2/3/1", 32,
     [](const Acc& a, uint8_t* out) {
         PackFields<Acc>(kAccTimeFields, a, out);
         // Time is stored as seconds: 1:30:05 becomes 3600 + 1800 + 5 = 5405. A word reaches
         // 65535, which is 18:12:15.
         put16(out + 2, uint16_t(a.Hours * 3600 + a.Minutes * 60 + a.Seconds));
     },
     [](Acc& a, const uint8_t* in) {
         UnpackFields<Acc>(kAccTimeFields, a, in);
         // Undoes the sum: 5405 / 3600 is 1, the remaining 1805 / 60 is 30, and 5405 % 60 is 5.
         const int seconds = get16(in + 2);
         a.Hours = uint8_t(seconds / 3600);
         a.Minutes = uint8_t(seconds % 3600 / 60);
         a.Seconds = uint8_t(seconds % 60);
     }},
    {2, "/2/3/2", 64,
     [](const Acc& a, uint8_t* out) {
         PackFields<Acc>(kAccValueFields, a, out);
         // Here n is 0-based, so entry 0 lies at bytes 4-5. The 64-byte child has room for 30
         // entries.
         for (int n = 0; n < ACCESSORY_ENTRIES; ++n)
             PackFields<AccEntry>(kAccEntryFields, a.Entries[n], out, 4 + 2 * n);
     },
     [](Acc& a, const uint8_t* in) {
         UnpackFields<Acc>(kAccValueFields, a, in);
         for (int n = 0; n < ACCESSORY_ENTRIES; ++n)
             UnpackFields<AccEntry>(kAccEntryFields, a.Entries[n], in, 4 + 2 * n);
     }},
    {3, "/2/3/3", 16, [](const Acc& a, uint8_t* out) { PackFields<Acc>(kAccOptionFields, a, out); },
     [](Acc& a, const uint8_t* in) { UnpackFields<Acc>(kAccOptionFields, a, in); }},
};

// ---- keys ----

using Keys = KEY_FUNC_INFO;
// ACCP1Short to ACCP2Long have no place in the file.
constexpr RecordField<Keys> kKeyFields[] = {
    RecordField<Keys>::byte(&Keys::LPressDuration, 0),
    RecordField<Keys>::byte(&Keys::LPressDurationEmer, 1),
    RecordField<Keys>::byte(&Keys::TKShort, 2),
    RecordField<Keys>::byte(&Keys::TkLong, 3),
    RecordField<Keys>::byte(&Keys::SK1Short, 4),
    RecordField<Keys>::byte(&Keys::SK1Long, 5),
    RecordField<Keys>::byte(&Keys::SK2Short, 6),
    RecordField<Keys>::byte(&Keys::SK2Long, 7),
    RecordField<Keys>::byte(&Keys::SK3Short, 8),
    RecordField<Keys>::byte(&Keys::SK3Long, 9),
    RecordField<Keys>::byte(&Keys::P1Short, 10),
    RecordField<Keys>::byte(&Keys::P1Long, 11),
    RecordField<Keys>::byte(&Keys::P2Short, 12),
    RecordField<Keys>::byte(&Keys::P2Long, 13),
    RecordField<Keys>::byte(&Keys::P3Short, 14),
    RecordField<Keys>::byte(&Keys::P3Long, 15),
    RecordField<Keys>::byte(&Keys::P4Short, 16),
    RecordField<Keys>::byte(&Keys::P4Long, 17),
    RecordField<Keys>::byte(&Keys::P5Short, 18),
    RecordField<Keys>::byte(&Keys::P5Long, 19),
    RecordField<Keys>::byte(&Keys::P6Short, 20),
    RecordField<Keys>::byte(&Keys::P6Long, 21),
    RecordField<Keys>::byte(&Keys::Up, 22),
    RecordField<Keys>::byte(&Keys::Down, 23),
    RecordField<Keys>::byte(&Keys::Left, 24),
    RecordField<Keys>::byte(&Keys::Right, 25),
    RecordField<Keys>::byte(&Keys::ACCTKShort, 26),
    RecordField<Keys>::byte(&Keys::ACCTkLong, 27),
    RecordField<Keys>::word(&Keys::DesignSk1Chan, 28),
    RecordField<Keys>::word(&Keys::DesignSk2Chan, 30),
    RecordField<Keys>::byte(&Keys::DefaultNumericKey, 32),
    RecordField<Keys>::byte(&Keys::EnableAccessory, 34, 1, 0),
};

// The top key's functions on a mobile radio are fixed.
constexpr uint8_t kTopKeyShort = 13;
// Both constants are the general defaults as well, but on a mobile radio they also replace what
// the file says.
constexpr uint8_t kTopKeyLong = 12;

// Starts from zero rather than from the 0xFF fill, so a key that gets no value below ends up with
// function 0.
void initKeyFunctions(CMachineData& m)
{
    Keys& k = m.m_keyFunc;
    std::memset(&k, 0, sizeof k);
    k.LPressDuration = 3;
    k.LPressDurationEmer = 3;
    k.TKShort = kTopKeyShort;
    k.TkLong = kTopKeyLong;
    k.DesignSk1Chan = 1;
    k.DesignSk2Chan = 1;
    // Models with this trait get functions on the short presses of the side keys; their long
    // presses stay 0.
    if (m.Model().General().Is(GEN_PRESET_SIDE_KEYS)) {
        k.SK1Short = 70;
        k.SK2Short = 71;
        k.SK3Short = 64;
    }
}

// Call keys and shortcuts share one 6-byte record form over their parallel arrays.
template <typename Table> void initCallRecords(Table& t)
{
    // The record count comes from the table's own array, so the same code serves call keys and
    // shortcuts. The four arrays need the same length.
    for (size_t i = 0; i < std::size(t.CallMode); ++i) {
        t.CallMode[i] = 1;
        t.CallType[i] = 2;
        t.TextMsg[i] = 0;
        t.CallList[i] = 2;
    }
}
// Writes every record, since these tables have no free mark. The caller's block must hold 6 bytes
// for each array element.
template <typename Table> void packCallRecords(const Table& t, uint8_t* out)
{
    for (size_t i = 0; i < std::size(t.CallMode); ++i) {
        uint8_t* r = out + kCallKeySize * i;
        r[0] = t.CallMode[i];
        // The type fills the low nibble and the high nibble is set to 0xF: type 2 is stored as
        // 0xF2.
        r[1] = uint8_t(0xF0 | (t.CallType[i] & 0x0F));
        put16(r + 2, t.TextMsg[i]);
        put16(r + 4, t.CallList[i]);
    }
}
template <typename Table> void unpackCallRecords(Table& t, const uint8_t* in)
{
    for (size_t i = 0; i < std::size(t.CallMode); ++i) {
        const uint8_t* r = in + kCallKeySize * i;
        t.CallMode[i] = r[0];
        // Drops the high nibble that packing added, so 0xF2 gives 2 again.
        t.CallType[i] = r[1] & 0x0F;
        t.TextMsg[i] = get16(r + 2);
        t.CallList[i] = get16(r + 4);
    }
}

// The last mapped field is in byte 34, so byte 35 of the node is not covered by the table.
const BlockNode kKeyChild{
    .path = "/2/4/1",
    .size = 36,
    .pack = [](const CMachineData& m, uint8_t* out) { PackFields<Keys>(kKeyFields, m.m_keyFunc, out); },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Keys& k = m.m_keyFunc;
            UnpackFields<Keys>(kKeyFields, k, in);
            // Must follow UnpackFields, which has just put the file's own values for these two
            // keys into the image.
            if (m.Model().Mobile()) {
                k.TKShort = kTopKeyShort;
                k.TkLong = kTopKeyLong;
            }
        },
    .defaults = initKeyFunctions,
};

// Files before 1.72 carry no call keys or shortcuts the radio reads back.
const BlockNode kCallKeyChild{
    .path = "/2/4/2",
    .size = CALL_KEYS * kCallKeySize,
    .pack = [](const CMachineData& m, uint8_t* out) { packCallRecords(m.m_callKeys, out); },
    .unpack = [](CMachineData& m, const uint8_t* in) { unpackCallRecords(m.m_callKeys, in); },
    .defaults = [](CMachineData& m) { m.InitCallKeys(); },
    .minFirmware = 172,
};

// Sixty bytes make room for ten 6-byte records, so the arrays of m_shortcutKeys may not be longer
// than ten.
const BlockNode kShortcutChild{
    .path = "/2/4/3",
    .size = 60,
    .pack = [](const CMachineData& m, uint8_t* out) { packCallRecords(m.m_shortcutKeys, out); },
    .unpack = [](CMachineData& m, const uint8_t* in) { unpackCallRecords(m.m_shortcutKeys, in); },
    .defaults = [](CMachineData& m) { m.InitShortcutKeys(); },
    .minFirmware = 172,
};

// ---- radio menu ----

// Where each switch M1..M62 lives: byte and bit.
struct MenuBit {
    // Position in the M array. Index 0 is a whole byte of its own and is not listed in the table.
    uint8_t index;
    uint8_t byte;
    uint8_t bit;
};
// Built at compile time from runs of neighbouring switches. The counts of the runs add up to 62
// and cover M1 to M62 once each; a switch left out would leave an empty entry pointing at index 0,
// byte 0, bit 0.
constexpr auto kMenuBits = [] {
    std::array<MenuBit, MENU_SWITCHES - 1> bits{};
    size_t n = 0;
    // A run of switches first .. first + count - 1 on bits low .. of one byte.
    auto run = [&](int first, int count, int byte, int low) {
        for (int i = 0; i < count; ++i)
            bits[n++] = {uint8_t(first + i), uint8_t(byte), uint8_t(low + i)};
    };
    // Runs are listed in file order, not by switch number. For example, byte 10 holds M37 to M40
    // in bits 0-3 and M42 to M45 in bits 4-7, while M41 sits in byte 3.
    run(1, 1, 1, 0);
    run(2, 8, 2, 0);
    run(10, 1, 3, 0);
    run(41, 1, 3, 1);
    run(11, 6, 4, 0);
    run(17, 2, 5, 0);
    run(52, 1, 5, 2);
    run(19, 2, 6, 0);
    run(21, 8, 8, 0);
    run(29, 8, 9, 0);
    run(37, 4, 10, 0);
    run(42, 4, 10, 4);
    run(48, 4, 11, 0);
    run(46, 2, 11, 4);
    run(58, 5, 12, 0);
    run(53, 5, 16, 0);
    return bits;
}();

// Switches 58 to 61 are available only to these subtypes; loading and the defaults both turn them
// off elsewhere.
bool fullTrunkSubType(const ModelState& s)
{
    return s.radioSubType == 50 || s.radioSubType == 52;
}
// For these subtypes switch 62 is off, both in the defaults and after a load.
bool pdtOnlySubType(const ModelState& s)
{
    return s.radioSubType == 18 || s.radioSubType == 20;
}

const BlockNode kMenuNode{
    .path = "/2/5",
    .size = 24,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            // Index 0 is copied as a full byte, while the others contribute just their lowest bit.
            // Bits without a switch keep what the buffer held.
            const uint8_t* sw = m.m_radioMenu.M;
            out[0] = sw[0];
            for (const MenuBit& b : kMenuBits)
                out[b.byte] = uint8_t((out[b.byte] & ~(1u << b.bit)) | ((sw[b.index] & 1u) << b.bit));
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            uint8_t* sw = m.m_radioMenu.M;
            sw[0] = in[0];
            for (const MenuBit& b : kMenuBits)
                sw[b.index] = (in[b.byte] >> b.bit) & 1;
            // The end of std::fill is exclusive, so this clears 58 to 61 and leaves 62 to the next
            // test.
            if (!fullTrunkSubType(m.Model()))
                std::fill(sw + 58, sw + 62, uint8_t(0));
            if (pdtOnlySubType(m.Model()))
                sw[62] = 0;
        },
    .defaults = [](CMachineData& m) { m.InitRadioMenu(); },
};

} // namespace

// ---- alerts and call tones ----

void CMachineData::InitAlerts()
{
    // Comes first because it overwrites the whole struct, including what the next two calls set.
    fillFree(m_alert);
    initAlertFields(*this);
    initAlertTemplates(*this);
}

// Child 1 has to be loaded first: its unpack frees all templates, and in the other order it would
// erase those just read.
bool CMachineData::LoadAlerts()
{
    return LoadBlockNode(*this, kAlertChild) && LoadBlockNode(*this, kTemplateChild);
}

bool CMachineData::SaveAlerts(uint32_t parent)
{
    // Creates child 2 of parent, so parent has to be node /2 for the result to be found at /2/2. A
    // result of 0 means failure and ends the save.
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 2, 0, 9);
    return node && SaveBlockNode(*this, node, kAlertChild) && SaveBlockNode(*this, node, kTemplateChild);
}

// Sets the switches without spelling them into Block, which stays at 0xFF until SaveAlertSetup
// rebuilds it.
void CMachineData::InitAlertSetup()
{
    ALERT_SETUP_INFO& s = m_alertSetup;
    std::memset(s.Block, 0xFF, sizeof s.Block);
    s.CallingTone = 0;
    s.KeypadTone = 0;
    s.PrivateCallTone = s.GroupCallTone = s.MessageTone = s.CallEndTone = 0xFF;
}

bool CMachineData::LoadAlertSetup()
{
    return LoadBlockNode(*this, kCallToneNode);
}

// The block is rebuilt from the switches each time, so the radio gets only what they say.
bool CMachineData::SaveAlertSetup(uint32_t parent)
{
    ALERT_SETUP_INFO& s = m_alertSetup;
    // Starting from all ones means that just the switches that are off need work, and that other
    // bytes from a loaded block are not carried along.
    std::memset(s.Block, 0xFF, sizeof s.Block);
    for (const ToneBit& b : kToneBits)
        if (!(s.*b.tone))
            s.Block[b.byte] = uint8_t(s.Block[b.byte] & ~(1u << b.bit));
    return SaveBlockNode(*this, parent, kCallToneNode);
}

// ---- accessories ----

void CMachineData::InitAccessories()
{
    Acc& a = m_accessory;
    fillFree(a);
    a.AccValue = 100;
    a.AccByte = 0;
    // Order is Value, FlagA, FlagB if the struct declares them so; the initialiser is positional
    // and depends on that declaration order.
    for (AccEntry& e : a.Entries)
        e = {0, 0, 1};
    a.OptP = 0;
    a.OptQ = 5;
    a.OptR = 7;
    a.OptT = 3;
    a.Hours = a.Minutes = a.Seconds = 0;
}

// All three children or the defaults; a child cut short counts as missing, as this never fails.
bool CMachineData::LoadAccessories()
{
    // Works on a copy, so a failure at a later child cannot leave the image half loaded. Members
    // that no child covers keep their present value.
    Acc read = m_accessory;
    for (const AccessoryChild& c : kAccessoryChildren) {
        uint8_t buffer[64];
        std::memset(buffer, 0xFF, sizeof buffer);
        // A negative result and a short read are treated alike.
        if (ReadNodeAt(c.path, buffer, c.size) != c.size) {
            InitAccessories();
            return true;
        }
        c.unpack(read, buffer);
    }
    // Reached only after all children were read at full size.
    m_accessory = read;
    return true;
}

bool CMachineData::SaveAccessories(uint32_t parent)
{
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 3, 0, 4);
    if (!node)
        return false;
    for (const AccessoryChild& c : kAccessoryChildren) {
        uint8_t buffer[64];
        // Refilled for each child, so bytes that a pack function does not write are saved as 0xFF
        // and not as leftovers of the previous child.
        std::memset(buffer, 0xFF, sizeof buffer);
        c.pack(m_accessory, buffer);
        // A failure ends the save with false; children appended before it are not removed here.
        if (!AppendDataNode(node, c.id, buffer, uint16_t(c.size)))
            return false;
    }
    return true;
}

// ---- keys ----

void CMachineData::InitKeys()
{
    fillFree(m_keyFunc);
    fillFree(m_callKeys);
    fillFree(m_shortcutKeys);
    // Must come after the fill, since it gives the key functions their real values.
    initKeyFunctions(*this);
    InitCallKeys();
    InitShortcutKeys();
}

void CMachineData::InitCallKeys()
{
    initCallRecords(m_callKeys);
}

void CMachineData::InitShortcutKeys()
{
    initCallRecords(m_shortcutKeys);
}

// Each part falls under its own node, so call keys and shortcuts can take their defaults while the
// key functions come from the file.
bool CMachineData::LoadKeys()
{
    return LoadBlockNode(*this, kKeyChild) && LoadBlockNode(*this, kCallKeyChild) &&
           LoadBlockNode(*this, kShortcutChild);
}

bool CMachineData::SaveKeys(uint32_t parent)
{
    // Id 4 under node /2 gives the /2/4 path that the three children are loaded from.
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 4, 0, 2);
    return node && SaveBlockNode(*this, node, kKeyChild) && SaveBlockNode(*this, node, kCallKeyChild) &&
           SaveBlockNode(*this, node, kShortcutChild);
}

// ---- radio menu ----

void CMachineData::InitRadioMenu()
{
    uint8_t* sw = m_radioMenu.M;
    // The assignments below cover indexes 0 to 62, so the fill shows through only in elements
    // beyond those.
    std::memset(sw, 0xFF, sizeof m_radioMenu.M);
    const ModelState& s = m_model;
    // Switches that default to on for a portable radio and to off for a mobile one. SaveRadioMenu
    // forces the same three off again on a mobile.
    const uint8_t mobileOff = s.Mobile() ? 0 : 1;
    // Switches first .. last to value.
    auto set = [&](int first, int last, uint8_t value) { std::fill(sw + first, sw + last + 1, value); };
    // A byte value and not a switch; it is stored whole in byte 0.
    sw[0] = 10;
    sw[1] = 0;
    set(2, 9, 1);
    sw[10] = 0;
    set(11, 12, 1);
    set(13, 15, 0);
    set(16, 26, 1);
    sw[27] = sw[31] = sw[33] = mobileOff;
    set(28, 30, 1);
    sw[32] = 1;
    set(34, 38, 1);
    set(39, 40, 0);
    set(41, 42, 1);
    sw[43] = 0;
    sw[44] = s.General().Is(GEN_MENU_M44_HIDDEN) ? 0 : 1;
    set(45, 47, 0);
    // Follows the model: without a 5-tone set the switch starts off, and saving keeps it off.
    sw[48] = s.FiveToneSet() ? 1 : 0;
    set(49, 51, 0);
    set(52, 55, 1);
    set(56, 57, 0);
    set(58, 61, fullTrunkSubType(s) ? 1 : 0);
    sw[62] = pdtOnlySubType(s) ? 0 : 1;
}

// Unpacking applies just the subtype rules. The model rules in SaveRadioMenu take effect when the
// menu is saved.
bool CMachineData::LoadRadioMenu()
{
    return LoadBlockNode(*this, kMenuNode);
}

// Corrects the image itself before packing, so after a save the program shows the same switches
// that were written.
bool CMachineData::SaveRadioMenu(uint32_t parent)
{
    uint8_t* sw = m_radioMenu.M;
    const ModelState& s = m_model;
    if (s.Mobile())
        sw[27] = sw[31] = sw[33] = sw[43] = 0;
    if (s.General().Is(GEN_MENU_M17_SHOWN))
        sw[17] = 1;
    // Turned off for all models at each save, even though InitRadioMenu starts switch 38 at 1.
    sw[38] = sw[51] = 0;
    if (!s.FiveToneSet())
        sw[48] = 0;
    return SaveBlockNode(*this, parent, kMenuNode);
}
