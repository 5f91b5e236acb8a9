// Every model and sub-type: the default image (with order lists, keys and emergency systems in use)
// is built and saved once and loaded back over three starting images; each section's checks run
// on the saved file and on every loaded image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/base/clock.h"
#include "core/config/globals.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/modelcatalog.h"
#include "modeltestutil.h"

namespace {

// Low digit 2 brings the 5-tone tables and 4 the MDC ones, while 0x32 and 0x34 are needed to reach
// the wide PDT nodes (see WidePdt). Dropping a value here removes those layouts from the test
// without any failure.
const uint8_t kSubTypes[] = {0x02, 0x04, 0x10, 0x12, 0x14, 0x32, 0x34};

// Each sub-type without and with the air-protocol marker, which numbers a child for every channel
// and zone record.
struct Variant {
    uint8_t subType;
    bool airProtocol;
};
// Seven sub-types times two marker settings give 14 variants per model, less those the test skips.
const std::vector<Variant> kVariants = [] {
    std::vector<Variant> v;
    for (uint8_t sub : kSubTypes)
        for (bool air : {false, true})
            v.push_back({sub, air});
    return v;
}();

// ---- the image under test ----

void FillOrderLists(CMachineData& image)
{
    // Every order list is checked by its table's loader against the records in use and rebuilt,
    // the PDT contacts' among them: the full-table fillers set valid ones.
    (void)image;
}

// Keys and emergency systems that use every field, the way the pages leave them.
void FillKeysAndEmergency(CMachineData& image)
{
    image.m_encryptHeader.KeySwitch = 1;
    image.m_encryptHeader.CapFlags[0] = 0;
    image.m_encryptHeader.CapFlags[3] = 1;
    image.m_encryptHeader.Flag6 = 1;
    // Scattered slots, the last one among them, so a loader that stops early or packs the keys
    // together is noticed.
    for (int k : {4, 9, 127}) {
        ENCRYPT_KEY_INFO& key = image.m_encryptKeys[k];
        // Starts from all ones, so that bytes not assigned below hold a definite value when the
        // keys are compared byte by byte.
        std::memset(&key, 0xFF, sizeof key);
        // The stored number is the slot plus one: slot 127 holds key 128.
        key.KeyNumber = uint8_t(k + 1);
        // Wraps in one byte for the last slot: 200 + 127 is 327, stored as 71.
        key.KeyId = uint8_t(200 + k);
        key.LengthCode = uint8_t(k % 5);
        key.Algorithm = uint8_t(k % 4);
        setName(key.Name, k == 9 ? u"ABCDEFGHIJKLMNOP" : u"Key");
        // A different start for each key tells the values apart. Slot 127 starts at 889, which is
        // 121 in a byte.
        for (int i = 0; i < ENCRYPT_KEY_BYTES; ++i)
            key.KeyValue[i] = uint8_t(k * 7 + i);
        image.m_encryptKeyOrigin[k] = KEY_ORIGIN_RADIO;
    }
    int pos = 0;
    // With the three keys above in use, slots 4, 9 and 127 get 4, 3 and 2, and an unused slot gets
    // 0xFF. The order runs backwards on purpose of comparison: a list renumbered in slot order
    // would not match it.
    for (int k = 0; k < MAX_ENCRYPT_KEYS; ++k)
        image.m_encryptKeyOrder[k] = image.m_encryptKeys[k].isUsed() ? uint8_t(5 - ++pos) : 0xFF;

    // The first argument is the slot plus one, as for the keys. Slot 31 checks a high entry of the
    // table besides one in the middle.
    image.m_emergencyDigital[2] = EmergencySystem(3, u"Digital three", 3, true);
    image.m_emergencyDigital[31] = EmergencySystem(32, u"Last", 6, true);
    image.m_emergencyMdc[1] = EmergencySystem(2, u"MDC", 5, false);
    image.m_emergencyFiveTone[9] = EmergencySystem(10, u"Five", 7, false);
    // The analog system starts as a common one and then gets options of its own, which the
    // comparison after a load must find again.
    EMERGENCY_SYSTEM_INFO analog = EmergencySystem(5, u"Analog", 5, false);
    analog.OptO1 = 6;
    analog.OptO2 = 1;
    analog.FlagE2 = 0;
    image.m_emergencyAnalog[4] = analog;
    image.m_manDown = {1, 0, 1, 20, 30, 40, 50, 60, 45, 1, 70, 80, 1};
}

// General settings, alerts, keys, menu, accessories and the network list away from their defaults,
// with values the loaders keep.
void FillGeneralSettings(CMachineData& image)
{
    GENERAL_SETTINGS_INFO& g = image.m_generalSettings;
    image.m_identExtra = {0x5C, 3};
    g.Lcd.DisplayTime = 60;
    // Sixteen characters, a longer text than the defaults need, to catch one cut short by a save
    // or load.
    setName(g.Lcd.WelcomeText, u"Sixteen chars!!!");
    g.Lcd.F4 = 0;
    g.Time.Entries[1].ByteA = 5;
    g.Time.Entries[1].Flag = 1;
    g.Time.Entries[1].AlertTemplate = 2;
    setName(g.Time.Entries[1].Text, u"Alarm");
    g.Password.bPasEnableRadio = 1;
    // Eight 16-bit characters and the terminator make 9 * 2 = 18 bytes. A byte count is needed
    // here, not a character count.
    std::memcpy(g.Password.PasRadio, u"12345678", 18);
    g.Chan.Selections[0] = {3, 17};
    g.Chan.Selections[2] = {254, 1024};
    g.DateRange.Start.Year = 2031;
    g.DateRange.End.Year = 2255;
    g.Audio.L3 = 62;
    g.Audio.F1 = 1;
    g.Vox.VoxKeepTime = 200;
    g.Gps.bGpsDataSave = 1;
    g.Gps.bPTTLooseReport = 1;
    g.Gps.DestinationID = 0x00ABCDEF;
    g.Gps.GpsDataSaveInterval = 120;
    g.Vibrate.bEmergencyReceive = 1;
    g.Misc.KeypadAutoLockTime = 63;
    g.Misc.BatterySaveOpt1 = 14;
    g.Misc.PowerLevelHigh = 10;
    g.Misc.IdValue1 = 16776415;
    g.Misc.ContactRef2 = 512;
    g.Misc.ChannelEditEnable = 1;
    std::memcpy(g.Misc.PasChanEdit, u"87654321", 18);
    g.Misc.MiscFlag7 = 1;
    g.Misc.MiscValue5 = 2400;
    // A pattern that differs from byte to byte, up to 189, shows a shifted block where a constant
    // fill would not.
    for (int i = 0; i < 64; ++i)
        g.Ip.Kept[i] = uint8_t(i * 3);
    // The cast wraps after 255, so byte 256 is 0 again; 660 is the full size of node /2/1/22.
    for (int i = 0; i < 660; ++i)
        g.Reserved22.Data[i] = uint8_t(i);

    ALERT_INFO& a = image.m_alert;
    a.TalkPermitTone = 1;
    a.TemplateFree[7] = 0;
    a.TemplateA[7] = 9;
    a.TemplateB[7] = 8;
    // Frequencies run 0, 10, 20 and durations 1, 2, 3, so swapped arrays or tones in the wrong
    // order do not compare equal.
    for (int i = 0; i < ALERT_TEMPLATE_TONES; ++i) {
        a.TemplateFreq[7][i] = uint8_t(i * 10); // a pause first
        a.TemplateDuration[7][i] = uint8_t(i + 1);
    }
    image.m_alertSetup.CallingTone = 1;
    image.m_alertSetup.CallEndTone = 0;
    ACCESSORY_INFO& acc = image.m_accessory;
    // 18 * 3600 + 12 * 60 + 15 is 64800 + 720 + 15 = 65535, the largest number of seconds that 16
    // bits can hold.
    acc.Hours = 18;
    acc.Minutes = 12;
    acc.Seconds = 15; // 65535 s
    acc.Entries[6] = {200, 1, 0};
    acc.AccValue = 0xBEEF;
    image.m_keyFunc.P6Long = 77;
    image.m_keyFunc.DesignSk2Chan = 1024;
    image.m_keyFunc.EnableAccessory = 1;
    image.m_callKeys.CallType[5] = 15;
    image.m_callKeys.CallList[5] = 0xFFFF;
    image.m_shortcutKeys.CallMode[8] = 3;
    image.m_shortcutKeys.TextMsg[8] = 10;
    image.m_radioMenu.M[0] = 20;
    image.m_radioMenu.M[37] = 0;
    image.m_radioMenu.M[56] = 1;
    // Twenty characters here and a single one in Text4 try a long and a short text in the same
    // block.
    setName(image.m_mobileTexts.Text1, u"Twenty characters!!!");
    setName(image.m_mobileTexts.Text4, u"X");
    setName(image.m_mptNetworks.Names[4], u"Net five");
    // A non-zero fill makes it visible if these bytes are dropped or cleared on the way through
    // the file.
    std::memset(image.m_mptNetworks.Kept, 0x3C, sizeof image.m_mptNetworks.Kept);
}

// ---- reading the saved file ----

struct NodeInfo {
    // Stays false both for a path that is not there and for a header that cannot be read.
    bool found = false;
    NODE_HEADER header;
};

// Returns a copy of the header, so the result remains usable after the local RecFile is gone.
NodeInfo Node(const QByteArray& bytes, const char* path)
{
    RecFile f;
    f.bytes = bytes;
    NodeInfo info;
    const uint32_t handle = RecFileFindNode(&f, path);
    // The handle is tested first, so no header read is tried with handle 0.
    info.found = handle && RecFileReadHeader(&f, handle, info.header);
    return info;
}

// ---- node layout of the signalling, DMR and trunking sections ----

bool TwoToneSet()
{
    // Like the predicates below, this reads the globals and not an image, so it answers for the
    // saved file only until a load replaces the model state. A name the catalog does not know
    // gives false.
    const ModelInfo* model = FindModel(g_strModelName);
    return g_nSignalSystem != 2 && model && model->Has(TABLE_TWO_TONE);
}
bool WidePdt()
{
    // Both conditions count: sub-type 0x34 on a model without trunking gives no wide nodes.
    return Trunking() && (g_byRadioSubType == 0x32 || g_byRadioSubType == 0x34);
}
bool Pdt1343Scheme()
{
    // Either the wide sub-types or the model's own table flag is enough, but trunking is needed
    // both ways.
    return WidePdt() || (Trunking() && ModelHas(g_strModelName, TABLE_PDT_1343_SCHEME));
}
bool PdtMonitorSaved()
{
    return Trunking() && ModelHas(g_strModelName, TABLE_PDT_MONITOR_SAVED);
}

// Columns are the node's own size, the child size or -1, the announced children, and the
// condition. /20/5/1, for example, has no data of its own and 1024 contacts of 96 bytes.
const NodeSize kPdtNodeSizes[] = {
    {"/20/1/3", 48, -1, 0, Trunking},        {"/20/1/4", 240, -1, 0, Trunking},
    {"/20/1/10", 720, -1, 0, Trunking},      {"/20/1/6", 48, -1, 0, Trunking},
    {"/20/1/7", 1440, -1, 0, Trunking},      {"/20/1/8", 6080, -1, 0, Trunking},
    {"/20/1/9", 48, -1, 0, Trunking},        {"/20/2/1", 64, -1, 0, Trunking},
    {"/20/3/1", 48, -1, 0, Trunking},        {"/20/3/2", 11216, -1, 0, Trunking},
    {"/20/3/3", 10400, -1, 0, WidePdt},      {"/20/3/6", 11520, -1, 0, WidePdt},
    {"/20/3/5", 560, -1, 0, Trunking},       {"/20/4/1", 16, -1, 0, Trunking},
    {"/20/4/2", 2400, -1, 0, Pdt1343Scheme}, {"/20/5/1", 0, 96, 1024, Trunking},
    {"/20/5/4", 128, -1, 0, Trunking},       {"/20/5/3", 32, -1, 0, Trunking},
    {"/20/5/5", 8192, -1, 0, Trunking},      {"/20/5/6", 0, 1064, -1, PdtMonitorSaved},
    {"/20/6/1", 48, -1, 0, Trunking},        {"/20/7/1", 128, -1, 0, Trunking},
};

// ---- node layout of the channel groupings, test frequencies, DDA templates and priority call ----

struct GroupNode {
    const char* path;
    int size;      // the node's own data
    int childSize; // -1: no children
    int announced; // announced children; -1: as many as written
    // When set, the node has to be missing on other models, not merely unchecked.
    bool vr605Only;
};

// A parent such as /11 has -1 as child size although it has children, because theirs differ: /11/1
// and /11/2 have rows of their own. The announced count is a fixed number there, while for /10,
// /13, /11/1 it follows the records in use.
const GroupNode kGroupNodes[] = {
    {"/10", 0, 314, -1, false},    {"/13", 0, 296, -1, false},  {"/11", 0, -1, 2, false},
    {"/11/1", 0, 292, -1, false},  {"/11/2", 32, -1, 0, false}, {"/15", 0, -1, 2, false},
    {"/15/1", 1152, -1, 0, false}, {"/15/2", 64, -1, 0, false}, {"/22", 0, -1, 6, false},
    {"/22/1", 448, -1, 0, false},  {"/24", 0, -1, 2, false},    {"/24/1", 84, -1, 0, false},
    {"/30", 48, -1, 0, true},
};

// The analog signalling tables as the full-table filler leaves them.
const NodeSize kAnalogNodeSizes[] = {
    {"/4/1", 0, 24, 8, MdcSet},          {"/4/2", 0, 40, 512, MdcSet},
    {"/4/3", 64, -1, 0, MdcSet},         {"/4/4", 0, 40, 64, MdcSet},
    {"/4/5", 8, -1, 0, MdcSet},          {"/4/6", 0, 36, 64, MdcSet},
    {"/4/7", 8, -1, 0, MdcSet},          {"/4/8", 240, -1, 0, MdcSet},
    {"/4/9", 80, -1, 0, MdcSet},         {"/4/10", 160, -1, 0, MdcSet},
    {"/4/11", 12, -1, 0, MdcSet},        {"/18", 6144, -1, 0, MdcSet},
    {"/5/2", 0, 40, 512, TwoToneSet},    {"/5/3", 64, -1, 0, TwoToneSet},
    {"/5/1", 0, 44, 8, TwoToneSet},      {"/5/4", 8, 8, 16, TwoToneSet},
    {"/17/1", 0, 36, 8, MdcSet},         {"/17/2", 0, 56, 512, MdcSet},
    {"/17/5", 64, -1, 0, MdcSet},        {"/17/3", 512, -1, 0, MdcSet},
    {"/6/1", 2560, -1, 0, FiveToneSet},  {"/6/2", 1024, -1, 0, FiveToneSet},
    {"/6/3", 1088, -1, 0, FiveToneSet},  {"/6/5", 0, 24, 8, FiveToneSet},
    {"/6/6", 0, 40, 2, FiveToneSet},     {"/6/4", 128, -1, 0, FiveToneSet},
    {"/6/7", 0, 44, 512, FiveToneSet},   {"/6/8", 64, -1, 0, FiveToneSet},
    {"/6/9", 0, 40, 64, FiveToneSet},    {"/6/10", 8, -1, 0, FiveToneSet},
    {"/6/11", 1680, -1, 0, FiveToneSet}, {"/6/12", 1680, -1, 0, FiveToneSet},
    {"/6/13", 8, -1, 0, FiveToneSet},    {"/23/2", 1024, -1, 0, MdcSet},
    {"/23/3", 1024, -1, 0, MdcSet},      {"/23/5", 1024, -1, 0, FiveToneSet},
};

struct Container {
    const char* path;
    int announced;
    // A function rather than a stored bool, because the answer changes with the model state of the
    // variant being checked.
    bool (*when)();
};
// The counts are what the header announces, not what is written: /17 announces 6, while the table
// above lists four nodes for it.
const Container kAnalogContainers[] = {
    {"/4", 11, MdcSet},
    {"/5", 4, TwoToneSet},
    {"/17", 6, MdcSet},
    {"/6", 13, FiveToneSet},
};

// ---- the table of section checks ----

// A container node: its announced child count, then its children in file order with their sizes.
struct ChildSize {
    uint16_t id;
    uint32_t size;
};
// Announced count and children are passed apart because they differ in real files: /2/4 announces
// 2 and holds three, /2/1 announces 25 and holds fewer.
void ExpectContainer(const QByteArray& file, const char* path, uint16_t announced,
                     const std::vector<ChildSize>& children)
{
    SCOPED_TRACE(path);
    const NodeInfo node = Node(file, path);
    // Leaves this helper only; the calling check goes on with its next container.
    ASSERT_TRUE(node.found);
    EXPECT_EQ(node.header.dataLength, 0u);
    EXPECT_EQ(node.header.childCount, announced);
    const std::vector<ChildNode> found = ChildNodes(file, path);
    // Has to stop here on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(found.size(), children.size());
    for (size_t i = 0; i < found.size(); ++i) {
        // Compared position by position, so the order of the children in the file is part of the
        // layout.
        EXPECT_EQ(found[i].id, children[i].id);
        EXPECT_EQ(found[i].length, children[i].size) << "child " << found[i].id;
    }
}

// The part of the miscellaneous block a file carries (without the keypad extension marker).
GEN_MISC_INFO StoredMisc(GEN_MISC_INFO m)
{
    // Works on a copy. Applied to both sides of a comparison, it takes these fields out and leaves
    // the rest of the block compared.
    m.DigiOpt5 = m.KeypadExtK1 = m.KeypadExtK2 = m.KeypadExtK3 = 0;
    m.DigiOpt6 = m.KeypadExtK4 = m.KeypadExtK5 = 0;
    return m;
}

// What a check sees: the image as built, its saved file, and the model state it was saved under
// (a load replaces the model state, so the checks do not read it from the globals).
struct Saved {
    // References, not copies: the image and its bytes must outlive this struct, and the image must
    // not change while the loaded ones are compared with it.
    const CMachineData& image;
    const QByteArray& file;
    bool vr605;
    bool qj205f;
    // Kept as a value because the signal system global may hold another model's set by the time a
    // loaded image is checked.
    bool fiveToneSet;
    bool airProtocol;
};

// Taking the arrays by reference keeps their size, so sizeof covers the whole table. The
// comparison is of raw bytes, including any between fields.
template <typename T, size_t N> bool SameBytes(const T (&a)[N], const T (&b)[N])
{
    return std::memcmp(a, b, sizeof a) == 0;
}

// Plain function pointers, so the checks cannot capture anything and must get all they need from
// Saved. A null second pointer means that the section relies on the byte comparison of the second
// save.
struct SectionChecks {
    const char* name;
    // The saved file's nodes, checked once under the image's model state.
    void (*file)(const Saved& s);
    // A loaded image against the one that was saved.
    void (*loaded)(const Saved& s, const CMachineData& loaded);
};

// For each variant the file checks run once, before the first load, as some of them read the model
// state globals. The load checks then run after each load and compare just the tables that the
// saved model state writes.
const SectionChecks kSections[] = {
    {"channels /12",
     [](const Saved& s) {
         // With the air-protocol marker a child can be numbered without a record, so the size is
         // asked only of children that were written.
         for (const ChildNode& c : ChildNodes(s.file, "/12/1"))
             if (c.written) {
                 EXPECT_EQ(c.length, uint32_t(CHANNEL_CHILD_SIZE));
             }
         const NodeInfo table = Node(s.file, "/12/1");
         EXPECT_TRUE(table.found);
         EXPECT_EQ(table.header.dataLength, 0u);
         const NodeInfo bitmap = Node(s.file, "/12/2");
         EXPECT_TRUE(bitmap.found);
         EXPECT_EQ(bitmap.header.dataLength, uint32_t(CHANNEL_BITMAP_SIZE));
         if (s.vr605) {
             // Comes before the loop because a loop over no children would pass without checking
             // anything.
             EXPECT_FALSE(ChildNodes(s.file, "/12/3").empty());
             for (const ChildNode& c : ChildNodes(s.file, "/12/3"))
                 EXPECT_EQ(c.length, uint32_t(CHANNEL_EXT_CHILD_SIZE));
         } else {
             EXPECT_FALSE(Node(s.file, "/12/3").found);
         }
     },
     [](const Saved& s, const CMachineData& loaded) {
         // Compares the channel kinds directly; the channel records themselves are covered by
         // comparing the bytes of the second save.
         EXPECT_TRUE(SameBytes(loaded.m_channelKinds, s.image.m_channelKinds));
     }},
    {"encryption keys /2/6 /2/8",
     [](const Saved& s) {
         const NodeInfo keys = Node(s.file, "/2/6"), origins = Node(s.file, "/2/8");
         ASSERT_TRUE(keys.found && origins.found);
         EXPECT_EQ(keys.header.dataLength, 8708u);
         // One byte per key for 128 keys.
         EXPECT_EQ(origins.header.dataLength, 128u);
     },
     [](const Saved& s, const CMachineData& loaded) {
         EXPECT_TRUE(SameBytes(loaded.m_encryptKeys, s.image.m_encryptKeys));
         EXPECT_EQ(loaded.m_encryptHeader, s.image.m_encryptHeader);
         // The order set in FillKeysAndEmergency runs backwards, so this fails if the loader
         // rejects and rebuilds it.
         EXPECT_TRUE(SameBytes(loaded.m_encryptKeyOrder, s.image.m_encryptKeyOrder));
         EXPECT_TRUE(SameBytes(loaded.m_encryptKeyOrigin, s.image.m_encryptKeyOrigin));
     }},
    {"emergency systems and lone worker /9",
     [](const Saved& s) {
         const NodeInfo manDown = Node(s.file, "/9/4");
         ASSERT_TRUE(manDown.found);
         EXPECT_EQ(manDown.header.dataLength, 12u);
         // The two tables exclude each other: a 5-tone file has /9/2, and the others have /9/3.
         EXPECT_EQ(Node(s.file, "/9/2").found, s.fiveToneSet);
         EXPECT_EQ(Node(s.file, "/9/3").found, !s.fiveToneSet);
         // The table goes with the models whose menu offers its page.
         EXPECT_EQ(Node(s.file, "/9/5").found, s.qj205f || s.image.Model().Mobile());
         // The count stays 4 whether or not /9/5 is written, so it cannot be used to tell which
         // tables are there.
         EXPECT_EQ(Node(s.file, "/9").header.childCount, 4);
         // A table this variant does not write yields no children and passes; its absence was
         // checked above.
         for (const char* table : {"/9/1", "/9/2", "/9/3", "/9/5"})
             for (const ChildNode& c : ChildNodes(s.file, table))
                 EXPECT_EQ(c.length, 48u) << table;
     },
     [](const Saved& s, const CMachineData& loaded) {
         EXPECT_TRUE(SameBytes(loaded.m_emergencyDigital, s.image.m_emergencyDigital));
         // Only the running set's table is in the file. The other one was filled in the image too,
         // and would differ after a load.
         if (s.fiveToneSet) {
             EXPECT_TRUE(SameBytes(loaded.m_emergencyFiveTone, s.image.m_emergencyFiveTone));
         } else {
             EXPECT_TRUE(SameBytes(loaded.m_emergencyMdc, s.image.m_emergencyMdc));
         }
         // The /9/4 node is expected in all files, but its values are compared for this model
         // alone.
         if (s.qj205f)
             EXPECT_EQ(loaded.m_manDown, s.image.m_manDown);
         if (s.qj205f || s.image.Model().Mobile())
             EXPECT_TRUE(SameBytes(loaded.m_emergencyAnalog, s.image.m_emergencyAnalog));
     }},
    {"zones, scan and roaming lists, test frequencies, DDA templates, priority call /10 /11 /13 /15 /22 /24 "
     "/30",
     [](const Saved& s) {
         for (const GroupNode& n : kGroupNodes) {
             SCOPED_TRACE(n.path);
             const NodeInfo node = Node(s.file, n.path);
             // Checks presence and absence in one step: /30 must be there on VR605 and must be
             // missing elsewhere.
             ASSERT_EQ(node.found, !n.vr605Only || s.vr605);
             if (!node.found)
                 continue;
             EXPECT_EQ(node.header.dataLength, uint32_t(n.size));
             int count = 0;
             for (const ChildNode& c : ChildNodes(s.file, n.path)) {
                 if (n.childSize >= 0) {
                     EXPECT_EQ(c.length, uint32_t(n.childSize));
                     // Children must be numbered 1, 2, 3 without gaps. The counter moves only in
                     // rows that give a child size.
                     EXPECT_EQ(c.id, ++count);
                 }
             }
             // For -1 the header must match what was counted: with one scan list in use, /10
             // announces 1.
             EXPECT_EQ(node.header.childCount, n.announced >= 0 ? n.announced : count);
         }
         // The defaults: one zone and one scan list, no roaming list; the air-protocol marker
         // writes a child for every zone.
         EXPECT_EQ(ChildNodes(s.file, "/11/1").size(), s.airProtocol ? size_t(MAX_ZONES) : 1u);
         EXPECT_EQ(ChildNodes(s.file, "/10").size(), 1u);
         EXPECT_TRUE(ChildNodes(s.file, "/13").empty());
     },
     [](const Saved& s, const CMachineData& loaded) {
         EXPECT_TRUE(SameBytes(loaded.m_zones, s.image.m_zones));
         EXPECT_TRUE(SameBytes(loaded.m_scanLists, s.image.m_scanLists));
         EXPECT_TRUE(SameBytes(loaded.m_roamLists, s.image.m_roamLists));
         // The templates have their own equality and are not compared as raw bytes, unlike the
         // tables above.
         EXPECT_EQ(loaded.m_ddaTemplates, s.image.m_ddaTemplates);
         if (s.vr605) {
             EXPECT_EQ(loaded.m_priorityCall, s.image.m_priorityCall);
         }
     }},
    {"signalling, personalities, DMR and trunking tables /3 /7 /8 /20/5",
     [](const Saved& s) { ExpectNodeSizes(s.file, DmrNodeSizes()); }, nullptr},
    {"analog signalling tables /4 /5 /6 /17 /18 and their order lists",
     [](const Saved& s) {
         ExpectNodeSizes(s.file, kAnalogNodeSizes);
         for (const Container& c : kAnalogContainers) {
             SCOPED_TRACE(c.path);
             const NodeInfo node = Node(s.file, c.path);
             // Evaluated under the state the file was saved with, so this must run before any
             // load.
             ASSERT_EQ(node.found, c.when());
             if (node.found) {
                 EXPECT_EQ(node.header.childCount, c.announced);
             }
         }
     },
     [](const Saved& s, const CMachineData& loaded) {
         const CMachineData& a = s.image;
         if (s.fiveToneSet) {
             EXPECT_TRUE(SameTable(loaded.m_fiveToneSequences, a.m_fiveToneSequences));
             EXPECT_TRUE(SameTable(loaded.m_fiveToneTelegrams, a.m_fiveToneTelegrams));
             EXPECT_TRUE(SameTable(loaded.m_fiveToneDecodeDefs, a.m_fiveToneDecodeDefs));
             EXPECT_TRUE(SameTable(loaded.m_fiveToneSystems, a.m_fiveToneSystems));
             EXPECT_TRUE(SameTable(loaded.m_userFiveToneSystems, a.m_userFiveToneSystems));
             EXPECT_TRUE(SameTable(loaded.m_fiveToneAutoAcks, a.m_fiveToneAutoAcks));
             EXPECT_TRUE(SameTable(loaded.m_fiveToneContacts, a.m_fiveToneContacts));
             EXPECT_TRUE(SameTable(loaded.m_fiveToneContactOrder, a.m_fiveToneContactOrder));
             EXPECT_TRUE(SameTable(loaded.m_fiveToneStatus, a.m_fiveToneStatus));
             // The MDC, DTMF and two-tone tables are not in a 5-tone file, so comparing them below
             // would fail on records that were never saved.
             return;
         }
         EXPECT_TRUE(SameTable(loaded.m_mdcStatus, a.m_mdcStatus));
         EXPECT_TRUE(SameTable(loaded.m_mdcSystems, a.m_mdcSystems));
         EXPECT_TRUE(SameTable(loaded.m_mdcShortMsgs, a.m_mdcShortMsgs));
         EXPECT_TRUE(SameTable(loaded.m_mdcContacts, a.m_mdcContacts));
         EXPECT_TRUE(SameTable(loaded.m_mdcContactOrder, a.m_mdcContactOrder));
         EXPECT_TRUE(SameTable(loaded.m_dtmfSystems, a.m_dtmfSystems));
         EXPECT_TRUE(SameTable(loaded.m_dtmfContacts, a.m_dtmfContacts));
         EXPECT_TRUE(SameTable(loaded.m_dtmfDecodes, a.m_dtmfDecodes));
         // QJ205F runs the MDC set without two-tone, so its file has no /5 to bring these tables
         // back.
         if (!s.qj205f) {
             EXPECT_TRUE(SameTable(loaded.m_twoToneContacts, a.m_twoToneContacts));
             EXPECT_TRUE(SameTable(loaded.m_twoToneContactOrder, a.m_twoToneContactOrder));
             EXPECT_TRUE(SameTable(loaded.m_twoToneSystems, a.m_twoToneSystems));
             EXPECT_TRUE(SameTable(loaded.m_twoToneDecodes, a.m_twoToneDecodes));
         }
     }},
    {"general settings, alerts, accessories, keys, menu, call tones, network list /2 /16",
     [](const Saved& s) {
         const ModelState& m = s.image.Model();
         // Children of /2/1 in file order, with gaps in the numbers. The optional 21 and 23 are
         // added after 22, so their place in this list matters as much as their size.
         std::vector<ChildSize> general = {{1, 40}, {2, 154}, {3, 8},   {4, 52},   {5, 10},  {6, 4},
                                           {7, 12}, {8, 4},   {10, 8},  {11, 2},   {12, 4},  {14, 32},
                                           {15, 8}, {17, 16}, {19, 32}, {20, 256}, {22, 660}};
         if (m.General().Is(GEN_IP_SETTINGS))
             general.push_back({21, 76});
         if (m.Mobile())
             general.push_back({23, 180});
         ExpectContainer(s.file, "/2/1", 25, general);
         ExpectContainer(s.file, "/2/2", 9, {{1, 4}, {2, 256}});
         if (m.Mobile())
             ExpectContainer(s.file, "/2/3", 4, {{1, 32}, {2, 64}, {3, 16}});
         EXPECT_EQ(Node(s.file, "/2/3").found, m.Mobile());
         // Announces 2 although three children follow.
         ExpectContainer(s.file, "/2/4", 2, {{1, 36}, {2, 36}, {3, 60}});
         // Size 0 marks children that are containers themselves and carry no data of their own.
         std::vector<ChildSize> two = {{1, 0}, {2, 0}};
         // Added before the fixed rest so that 3 lands between 2 and 4; the comparison goes by
         // position.
         if (m.Mobile())
             two.push_back({3, 0});
         two.insert(two.end(), {{4, 0}, {5, 24}, {6, 8708}, {8, 128}});
         // 7 comes after 8 in the file, hence the push at the end.
         if (m.Trunking())
             two.push_back({7, 240});
         ExpectContainer(s.file, "/2", 8, two);
         EXPECT_TRUE(ChildNodes(s.file, "/2/5").empty());
         const NodeInfo callTones = Node(s.file, "/16");
         ASSERT_TRUE(callTones.found);
         EXPECT_EQ(callTones.header.dataLength, 128u);
     },
     [](const Saved& s, const CMachineData& loaded) {
         // a is the saved image and b the loaded one.
         const GENERAL_SETTINGS_INFO &a = s.image.m_generalSettings, &b = loaded.m_generalSettings;
         EXPECT_EQ(b.Lcd, a.Lcd);
         EXPECT_EQ(b.Time, a.Time);
         EXPECT_EQ(b.Mic, a.Mic);
         EXPECT_EQ(b.Password, a.Password);
         EXPECT_EQ(b.Chan, a.Chan);
         EXPECT_EQ(b.DateRange, a.DateRange);
         EXPECT_EQ(b.Reserved8, a.Reserved8);
         EXPECT_EQ(b.Audio, a.Audio);
         EXPECT_EQ(b.Reserved11, a.Reserved11);
         EXPECT_EQ(b.Vox, a.Vox);
         EXPECT_EQ(b.Gps, a.Gps);
         EXPECT_EQ(b.Vibrate, a.Vibrate);
         // Fields that a file does not carry are cleared on both sides, as they cannot come back
         // from a load.
         EXPECT_EQ(StoredMisc(b.Misc), StoredMisc(a.Misc));
         EXPECT_EQ(b.Reserved22, a.Reserved22);
         EXPECT_EQ(loaded.m_identExtra, s.image.m_identExtra);
         EXPECT_EQ(loaded.m_alert, s.image.m_alert);
         EXPECT_EQ(loaded.m_keyFunc, s.image.m_keyFunc);
         EXPECT_EQ(loaded.m_callKeys, s.image.m_callKeys);
         EXPECT_EQ(loaded.m_shortcutKeys, s.image.m_shortcutKeys);
         EXPECT_EQ(loaded.m_radioMenu, s.image.m_radioMenu);
         const ALERT_SETUP_INFO &t = s.image.m_alertSetup, &u = loaded.m_alertSetup;
         EXPECT_TRUE(SameBytes(u.Block, t.Block));
         // Compared as on or off: a load may return another non-zero value for a tone that is
         // switched on.
         EXPECT_EQ(u.CallingTone != 0, t.CallingTone != 0);
         EXPECT_EQ(u.CallEndTone != 0, t.CallEndTone != 0);
         EXPECT_EQ(u.KeypadTone != 0, t.KeypadTone != 0);
         const ModelState& m = s.image.Model();
         if (m.Mobile()) {
             EXPECT_EQ(loaded.m_accessory, s.image.m_accessory);
             EXPECT_EQ(loaded.m_mobileTexts, s.image.m_mobileTexts);
         }
         // Blocks in these conditions are in the file only for models that have them; elsewhere a
         // load cannot restore what the filler set.
         if (m.General().Is(GEN_IP_SETTINGS)) {
             EXPECT_EQ(b.Ip, a.Ip);
         }
         if (m.Trunking()) {
             EXPECT_EQ(loaded.m_mptNetworks, s.image.m_mptNetworks);
         }
     }},
    {"PDT tables /20 and their order list /23/12",
     [](const Saved& s) {
         ExpectNodeSizes(s.file, kPdtNodeSizes);
         // Without trunking the whole branch must be gone, and the checks below would have nothing
         // to read.
         if (!s.image.Model().Trunking()) {
             EXPECT_FALSE(Node(s.file, "/20").found);
             return;
         }
         const struct {
             const char* path;
             int announced;
         } containers[] = {{"/20", 8},   {"/20/1", 12}, {"/20/2", 2}, {"/20/3", 6},
                           {"/20/4", 6}, {"/20/5", 6},  {"/20/6", 2}, {"/20/7", 2}};
         for (const auto& c : containers)
             EXPECT_EQ(Node(s.file, c.path).header.childCount, c.announced) << c.path;
         // Every contact is in use: no free entry, and no 0 standing for one.
         RecFile f;
         f.bytes = s.file;
         uint8_t order[2 * MAX_PDT_CONTACTS];
         // The full 2048 bytes must be read before the comparison; a shorter node would leave the
         // rest of the buffer unset.
         ASSERT_EQ(RecFileReadData(&f, RecFileFindNode(&f, "/23/12"), order, sizeof order),
                   int(sizeof order));
         for (int i = 0; i < MAX_PDT_CONTACTS; ++i)
             EXPECT_EQ(get16(order + 2 * i), s.image.m_pdtContactOrder[i]) << i;
     },
     [](const Saved& s, const CMachineData& loaded) {
         if (!s.image.Model().Trunking())
             return;
         EXPECT_TRUE(SameBytes(loaded.m_pdtContacts, s.image.m_pdtContacts));
         EXPECT_TRUE(SameBytes(loaded.m_pdtContactOrder, s.image.m_pdtContactOrder));
         EXPECT_TRUE(SameBytes(loaded.m_pdtCommonContacts, s.image.m_pdtCommonContacts));
         EXPECT_TRUE(SameBytes(loaded.m_pdtGroupListSel, s.image.m_pdtGroupListSel));
         EXPECT_TRUE(SameBytes(loaded.m_pdtStatusMsgs, s.image.m_pdtStatusMsgs));
         // Group lists of the monitor are written only with this table flag, as PdtMonitorSaved
         // asks for node /20/5/6.
         if (ModelHas(s.image.Model().modelName, TABLE_PDT_MONITOR_SAVED)) {
             EXPECT_TRUE(SameBytes(loaded.m_pdtMonitorGroupLists, s.image.m_pdtMonitorGroupLists));
         }
         EXPECT_EQ(loaded.m_pdtFixedChannels, s.image.m_pdtFixedChannels);
         EXPECT_EQ(loaded.m_pdtSystemParams, s.image.m_pdtSystemParams);
         EXPECT_EQ(loaded.m_tier3Timers, s.image.m_tier3Timers);
     }},
    {"MPT1327 systems /21 /25-/29",
     [](const Saved& s) {
         const bool written = s.image.Model().Trunking() && s.image.Model().Has(TABLE_MPT);
         for (int i = 0; i < MPT_SYSTEMS; ++i) {
             // The first system is at /21 and the rest follow from /25: index 1 gives 24 + 1,
             // index 5 gives /29.
             const std::string root = "/" + std::to_string(i == 0 ? 21 : 24 + i);
             SCOPED_TRACE(root);
             const NodeInfo system = Node(s.file, root.c_str());
             // A system needs both a model with the table and its in-use flag; a system that is
             // not in use must have no node at all.
             ASSERT_EQ(system.found, written && s.image.m_mptNetworks.InUse[i] == 1);
             if (!system.found)
                 continue;
             // 30 is announced, while 19 blocks are listed and checked below.
             EXPECT_EQ(system.header.childCount, 30);
             const struct {
                 int child, size, childSize, children;
             } blocks[] = {{9, 12, -1, 0},    {10, 0, 120, 20}, {11, 0, 120, 20}, {12, 0, 120, 20},
                           {3, 68, 68, 512},  {20, 64, -1, 0},  {6, 0, 72, 32},   {7, 4, -1, 0},
                           {15, 4800, -1, 0}, {13, 48, -1, 0},  {8, 32, -1, 0},   {5, 16, -1, 0},
                           {4, 16, -1, 0},    {2, 512, -1, 0},  {16, 84, -1, 0},  {18, 32, -1, 0},
                           {17, 0, 1064, 32}, {19, 48, -1, 0},  {21, 400, -1, 0}};
             // Block 3 has both kinds of content, 68 bytes of its own and 512 children of 68;
             // where no children are expected, the child size of -1 is not used.
             for (const auto& b : blocks) {
                 const std::string path = root + "/" + std::to_string(b.child);
                 const NodeInfo node = Node(s.file, path.c_str());
                 ASSERT_TRUE(node.found) << path;
                 EXPECT_EQ(node.header.dataLength, uint32_t(b.size)) << path;
                 const std::vector<ChildNode> children = ChildNodes(s.file, path.c_str());
                 EXPECT_EQ(int(children.size()), b.children) << path;
                 EXPECT_EQ(node.header.childCount, b.children) << path;
                 for (const ChildNode& c : children)
                     EXPECT_EQ(c.length, uint32_t(b.childSize)) << path;
             }
         }
     },
     [](const Saved& s, const CMachineData& loaded) {
         if (!s.image.Model().Trunking() || !s.image.Model().Has(TABLE_MPT))
             return;
         // No in-use test here: systems without a node in the file are compared as well, so a load
         // has to leave them equal to the saved image's.
         for (int i = 0; i < MPT_SYSTEMS; ++i) {
             const MPT_SYSTEM_INFO &a = s.image.m_mptSystems[i], &b = loaded.m_mptSystems[i];
             EXPECT_TRUE(SameBytes(a.Contacts, b.Contacts)) << i;
             EXPECT_TRUE(SameBytes(a.GroupLists, b.GroupLists)) << i;
             EXPECT_EQ(a.System, b.System) << i;
             // Just the table of the chosen dial scheme is compared, Scheme1343 for 1 and
             // SchemeCps for other values.
             EXPECT_TRUE(a.System.DialScheme == 1 ? SameBytes(a.Scheme1343, b.Scheme1343)
                                                  : SameBytes(a.SchemeCps, b.SchemeCps))
                 << i;
             EXPECT_TRUE(SameBytes(a.FlexHunt, b.FlexHunt)) << i;
         }
     }},
};

// The random source is a member, so it exists from before the test body until after its last save
// and load.
class ModelMatrix : public ::testing::TestWithParam<std::string> {
    CountingRandomSource random;
};

std::vector<std::string> ModelNames()
{
    std::vector<std::string> names;
    for (const QString& model : KnownModels())
        names.push_back(model.toStdString());
    return names;
}

} // namespace

// Each sub-type of the model: save, load, save gives the same bytes, whether the load starts from
// an empty image or from another model's defaults, and the file brings its own model state.
TEST_P(ModelMatrix, EverySubTypeRoundTripsWithTheLayoutOfEachSection)
{
    const QString model = QString::fromStdString(GetParam());
    // A 5-tone sub-type of another model, so its tables and state differ from most variants and
    // leftovers of it would show.
    const auto otherModel = DefaultImage(QStringLiteral("VR405"), 0x02);
    const auto empty = std::make_unique<CMachineData>();
    // The images a load starts from are assigned anew for each variant rather than allocated:
    // the same states, without mapping and clearing megabytes per image under the sanitizers.
    const auto ownDefaults = std::make_unique<CMachineData>();
    // from names the starting contents and image receives them. ownDefaults is still empty at this
    // point; the reference stays valid while the loop assigns new contents to it.
    const struct {
        const char* what;
        const CMachineData& from;
        std::unique_ptr<CMachineData> image;
    } targets[] = {
        {"loaded into an empty image", *empty, std::make_unique<CMachineData>()},
        {"loaded over another model's defaults", *otherModel, std::make_unique<CMachineData>()},
        {"loaded over its own defaults", *ownDefaults, std::make_unique<CMachineData>()},
    };
    for (const auto& [sub, airProtocol] : kVariants) {
        // A sub-type whose signalling set the model does not run is no state of it: a load takes
        // another (IdentityBlock.AModelOfTheMdcSetAloneTakesItFromASubTypeOfTheFiveToneSet).
        if (ModelState::Chosen(model, sub, 1, 400, 470).TakeSignalSet())
            continue;
        SCOPED_TRACE(GetParam() + " sub-type " + std::to_string(sub) +
                     (airProtocol ? " with the air-protocol marker" : ""));
        auto image = DefaultImage(model, sub);
        // The marker is set before ownDefaults is copied from the image, so both carry the same
        // environment.
        ImageEnv env = image->Env();
        env.airProtocol = airProtocol;
        image->SetEnv(env);
        *ownDefaults = *image;
        // From here on the image moves away from the defaults just copied, so a load over them has
        // real differences to bring in.
        FillOrderLists(*image);
        FillKeysAndEmergency(*image);
        FillFullAnalogImage(*image);
        FillGeneralSettings(*image);
        if (image->Model().Trunking())
            FillFullTrunkImage(*image);
        // Both the save and the file checks depend on the state that DefaultImage put in force;
        // nothing may load in between.
        const QByteArray first = SavedBytes(*image);
        // The file has to hold more than its identity, which is what a model without any sections
        // would leave.
        ASSERT_GT(first.size(), 28 + NODE_HEADER_SIZE + IDENT_NODE_SIZE);
        const Saved saved{*image,
                          first,
                          model == QLatin1String("VR605"),
                          model == QLatin1String("QJ205F"),
                          g_nSignalSystem == 2,
                          airProtocol};
        for (const SectionChecks& c : kSections) {
            SCOPED_TRACE(c.name);
            c.file(saved);
        }

        // The image a load starts from, and the model state in force when it starts.
        for (const auto& target : targets) {
            SCOPED_TRACE(target.what);
            // Compares addresses, not contents, to tell the third target from the other two.
            const bool own = &target.from == ownDefaults.get();
            // The empty and the foreign target start under VR405 with 0x02, so a load that went by
            // the old state instead of the file's would use the wrong layout.
            SetModelState(own ? model : QStringLiteral("VR405"), own ? sub : uint8_t(0x02));
            CMachineData* loaded = target.image.get();
            *loaded = target.from;
            // The assignment above also replaced the environment, so the marker is set again;
            // without it the second save would number other children.
            loaded->SetEnv(env);
            // Until the six-network block /2/7 is read by its own section, the target holds the
            // block the file was saved with, so the MPT1327 systems' in-use flags agree.
            if (!CMachineData::SectionInfo(MachineSection::MptNetworkList).load)
                loaded->m_mptNetworks = image->m_mptNetworks;
            ASSERT_TRUE(loaded->LoadDataBytes(first));
            EXPECT_EQ(g_nFirmwareVer, 337);
            // Proves that the sub-type came from the file, since two of the three loads start
            // under 0x02.
            EXPECT_EQ(g_byRadioSubType, sub);
            // The strongest check: it covers stored bytes that no section compares. The save runs
            // under the state that the load has just brought in.
            EXPECT_EQ(SavedBytes(*loaded), first);
            for (const SectionChecks& c : kSections)
                if (c.loaded) {
                    SCOPED_TRACE(c.name);
                    c.loaded(saved, *loaded);
                }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelMatrix, ::testing::ValuesIn(ModelNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // gtest allows letters, digits and underscores in the names of
                             // parameterized tests, so other characters of a model name are
                             // replaced.
                             std::string name = info.param;
                             // The cast matters: isalnum is undefined for negative values, which a
                             // plain char can hold.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
