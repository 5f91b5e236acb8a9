// MPT1327 systems: the working copy the pages edit, the six stored systems, the copy between them,
// and the file form (one root node per system in use: /21, /25../29, one child per block).

#include <QByteArray>
#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/fieldtable.h"
#include "core/model/machinedata.h"
#include "core/model/mptscheme.h"
#include "core/model/trunkband.h"
#include "core/model/trunkgrouplist.h"

namespace {

// Builds default MPT systems and moves them between memory and the record file. The working copy,
// m_mptWork, holds one system at a time: the Init methods fill it and CopyMptSystem moves it to or
// from m_mptSystems. Saving first stores the working copy, then runs a table of savers, each
// taking one block through the stored systems. Loading runs one loader per block and gives
// defaults to systems whose block is absent. Those defaults are built in the working copy too, so
// a load overwrites parts of it and must end by copying the selected system back.
constexpr int kContactSize = 68;
constexpr int kStatusChild = 72;
constexpr int kStatusTextUnits = 35;
// packEntries steps by sizeof(Rec), while the buffers are sized from these literal record sizes.
// The two must agree: a record type grown past 24, 20 or 4 bytes would be packed beyond the end of
// its buffer.
constexpr int kSchemeSize = MPT_SCHEME_ENTRIES * 24;
constexpr int kFlexHuntSize = MPT_FLEX_HUNT_CHANNELS * 20;
constexpr int kControlChannelsSize = MPT_CONTROL_CHANNELS * 4;
constexpr uint8_t kFreeCallType = 100; // call types from here on mark a free contact
constexpr uint16_t kSystemChildren = 30;

// The ids are not contiguous: system 0 gives 21, system 1 gives 25 and system 5 gives 29. Saving
// and loading both go through this function, so a change here makes existing files unreadable.
uint16_t systemNodeId(int system)
{
    return uint16_t(system == 0 ? 21 : 24 + system);
}

// System 2 with child 13 gives "/26/13". The result is a temporary, so its constData() may be used
// inside the calling expression but must not be kept.
QByteArray childPath(int system, int child)
{
    return "/" + QByteArray::number(systemNodeId(system)) + "/" + QByteArray::number(child);
}

// The test is for exactly 1, so a flag holding 0xFF or another filler value counts as not in use
// and gets no node in the file.
bool inUse(const CMachineData& m, int system)
{
    return m.m_mptNetworks.InUse[system] == 1;
}

// ---- the blocks' file forms ----

using Entry1343 = MPT_1343_SCHEME_ENTRY;
// Each row ties a 16-bit field to its byte offset in the file record. FirstNumber at offset 0 puts
// its high byte at byte 1, which LoadMptSchemes examines to tell the two kinds of table apart.
constexpr RecordField<Entry1343> k1343Words[] = {RecordField<Entry1343>::word(&Entry1343::FirstNumber, 0),
                                                 RecordField<Entry1343>::word(&Entry1343::SizeA, 2),
                                                 RecordField<Entry1343>::word(&Entry1343::SizeB, 6),
                                                 RecordField<Entry1343>::word(&Entry1343::Number, 8)};
using EntryCps = MPT_CPS_SCHEME_ENTRY;
constexpr RecordField<EntryCps> kCpsWords[] = {
    RecordField<EntryCps>::word(&EntryCps::FirstIdent1, 2), RecordField<EntryCps>::word(&EntryCps::Size1, 4),
    RecordField<EntryCps>::word(&EntryCps::FirstIdent2, 6), RecordField<EntryCps>::word(&EntryCps::Size2, 8)};
using SystemBlock = MPT_SYSTEM_BLOCK;
// Only the multi-byte fields need rows. Single bytes such as DialScheme and IdentForm travel with
// the rest of the block, and LoadMptSystemBlocks relies on them right after unpacking.
constexpr RecordField<SystemBlock> kSystemWords[] = {
    RecordField<SystemBlock>::dword(&SystemBlock::OwnAddress, 0),
    RecordField<SystemBlock>::dword(&SystemBlock::Dword8, 8)};

template <typename Rec, size_t N>
void packEntries(std::span<const RecordField<Rec>> rows, const Rec (&entries)[N], uint8_t* out)
{
    // Record i starts at i * sizeof(Rec), with no gaps or header between records. With 24-byte
    // records, entry 2 begins at byte 48. The caller provides room for all N records.
    for (size_t i = 0; i < N; ++i)
        PackStoredBlock<Rec>(rows, entries[i], out + i * sizeof(Rec));
}
template <typename Rec, size_t N>
void unpackEntries(std::span<const RecordField<Rec>> rows, Rec (&entries)[N], const uint8_t* in)
{
    for (size_t i = 0; i < N; ++i)
        UnpackStoredBlock<Rec>(rows, entries[i], in + i * sizeof(Rec));
}

// The contacts, hunt parameters A, control channels and flexible hunt channels lie in the file as
// they lie in the image; a contact's tail after its number is kept as its stored bytes (its form
// depends on the call type and the system's dial scheme).
using Contact = MPT_CONTACT_INFO;
// The 16 name units take bytes 0 to 31 and are handled separately by packContact and
// unpackContact, so the number at offset 34 is the one field listed here.
constexpr RecordField<Contact> kContactWords[] = {RecordField<Contact>::word(&Contact::ContactNumber, 34)};
using Hunt = MPT_HUNT_PARAM_INFO;
// Word24 is signed: written by hand.
constexpr RecordField<Hunt> kHuntWords[] = {
    RecordField<Hunt>::dword(&Hunt::LowFreq, 0), RecordField<Hunt>::dword(&Hunt::HighFreq, 4),
    RecordField<Hunt>::word(&Hunt::Word10, 10),  RecordField<Hunt>::word(&Hunt::Word12, 12),
    RecordField<Hunt>::word(&Hunt::Word14, 14),  RecordField<Hunt>::word(&Hunt::Word16, 16),
    RecordField<Hunt>::word(&Hunt::Word20, 20),  RecordField<Hunt>::word(&Hunt::Word22, 22),
    RecordField<Hunt>::dword(&Hunt::Dword28, 28)};
using ControlEntry = MPT_CONTROL_CHANNEL_ENTRY;
constexpr RecordField<ControlEntry> kControlWords[] = {
    RecordField<ControlEntry>::word(&ControlEntry::Channel, 0)};
using FlexEntry = MPT_FLEX_HUNT_ENTRY;
constexpr RecordField<FlexEntry> kFlexWords[] = {
    RecordField<FlexEntry>::word(&FlexEntry::Number, 0), RecordField<FlexEntry>::word(&FlexEntry::Value, 2),
    RecordField<FlexEntry>::dword(&FlexEntry::Freq1, 4), RecordField<FlexEntry>::dword(&FlexEntry::Freq2, 8),
    RecordField<FlexEntry>::word(&FlexEntry::Word16, 16)};

void packContact(const Contact& c, uint8_t* out)
{
    // The block is packed first and the name written over its 32 bytes afterwards, so those bytes
    // end in the form getUnits reads back. unpackContact keeps the same order.
    PackStoredBlock<Contact>(kContactWords, c, out);
    putUnits(out, c.Name, 16);
}

void unpackContact(Contact& c, const uint8_t* in)
{
    UnpackStoredBlock<Contact>(kContactWords, c, in);
    getUnits(c.Name, in, 16);
}

void packHuntA(const Hunt& h, uint8_t* out)
{
    PackStoredBlock<Hunt>(kHuntWords, h, out);
    // The cast keeps the bit pattern, so a negative value survives the trip: -1 is stored as
    // 0xFFFF and unpackHuntA turns it back into -1 through int16_t.
    put16(out + 24, uint16_t(h.Word24));
}

void unpackHuntA(Hunt& h, const uint8_t* in)
{
    UnpackStoredBlock<Hunt>(kHuntWords, h, in);
    h.Word24 = int16_t(get16(in + 24));
}

// The checks of hunt parameters A, on save and on load.
void checkHuntA(MPT_HUNT_PARAM_INFO& h)
{
    // A stored 0xFFFF unpacks as -1 and so becomes 32767. The replacement values in these checks
    // are the ones InitMptHuntParams sets, so a value out of range falls back to its default
    // rather than to the nearest limit.
    if (h.Word24 < 0)
        h.Word24 = 32767;
    if (h.Byte27 > 130)
        h.Byte27 = 40;
    if (h.Dword28 > 360)
        h.Dword28 = 300;
}

void packControlChannels(const MPT_SYSTEM_INFO& s, uint8_t* out)
{
    packEntries<ControlEntry>(kControlWords, s.ControlChannels, out);
}

void unpackControlChannels(MPT_SYSTEM_INFO& s, const uint8_t* in)
{
    unpackEntries<ControlEntry>(kControlWords, s.ControlChannels, in);
}

void packFlexHunt(const MPT_SYSTEM_INFO& s, uint8_t* out)
{
    packEntries<FlexEntry>(kFlexWords, s.FlexHunt, out);
}

void unpackFlexHunt(MPT_SYSTEM_INFO& s, const uint8_t* in)
{
    unpackEntries<FlexEntry>(kFlexWords, s.FlexHunt, in);
}

QString defaultGroupListName(const ImageEnv& env)
{
    return env.Text(90020) + QStringLiteral(" 1");
}

// The defaults of one block for the stored systems a file does not carry, made in the working copy
// once per loader and copied into each: they depend on the model state alone, and a file of one
// system leaves five to them. A loader writes no other part of that block between the systems.
template <auto Block> class BlockDefaults {
public:
    explicit BlockDefaults(void (CMachineData::*init)()) : m_member(init) {}
    // For a block whose defaults take more than the model state.
    explicit BlockDefaults(void (*init)(CMachineData&)) : m_init(init) {}
    // Calling this destroys the block's contents in m_mptWork, since the defaults are made there.
    // A loader run on its own therefore leaves the working copy out of step until
    // CopyMptSystem(..., true) is called.
    void Into(CMachineData& m, int system)
    {
        // The defaults are built on first need, so a load that finds the block in all systems
        // leaves the working copy's block alone. Later calls reuse what the first one built.
        if (!m_made)
            m_member ? (m.*m_member)() : m_init(m);
        m_made = true;
        // This is a raw byte copy of the member, which requires the block types to stay plain data
        // without pointers they own.
        std::memcpy(&(m.m_mptSystems[system].*Block), &(m.m_mptWork.*Block), sizeof(m.m_mptWork.*Block));
    }

private:
    void (CMachineData::*m_member)() = nullptr;
    void (*m_init)(CMachineData&) = nullptr;
    bool m_made = false;
};

// The end of reading one system's numbered list: a number that two records give (twice, 0 when
// none does) is a damaged file and fails the load; a list whose walk stopped takes the defaults.
template <auto Block>
bool finishNumberedList(CMachineData& m, int system, int child, bool read, int twice,
                        BlockDefaults<Block>& defaults, const char* records)
{
    // The path names the system and its list, for example "/25/17" for the group lists of system
    // 1. The record's number goes into both the log text and the user's message.
    if (twice)
        m.NoteLoadFailure(QString::fromLatin1(childPath(system, child)),
                          QStringLiteral("two %1 numbered %2").arg(QLatin1String(records)).arg(twice),
                          CMachineData::kRecordTwiceText, {QString::number(twice)});
    // A walk stopped by a duplicate also arrives here with read false, so the system holds
    // complete defaults instead of half a list even though the load is reported as failed.
    if (!read)
        defaults.Into(m, system);
    return !twice;
}

} // namespace

// ---- defaults of the working copy ----

void CMachineData::InitMptSystems()
{
    // The model state must be set before this runs, because the hunt parameters take their band
    // from it and the flexible hunt entry its frequency.
    InitMptReserved();
    InitMptControlChannels();
    InitMptTimers();
    InitMptCounters();
    InitMptContacts();
    InitMptStatusMsgs();
    InitMptHuntParams();
    InitMptSystemBlock();
    InitMpt1343Scheme();
    InitMptCpsScheme(0);
    InitMptHuntParamsB();
    InitMptGroupListSel();
    InitMptGroupLists();
    InitMptKeys();
    InitMptFlexHunt();
    // All systems start as identical copies of the working copy, which itself keeps the same
    // defaults.
    for (int i = 0; i < MPT_SYSTEMS; ++i)
        CopyMptSystem(i, false);
}

void CMachineData::InitMptReserved()
{
    // This array is a member of CMachineData and not of the system record, so there is one for all
    // systems and CopyMptSystem does not touch it.
    fillFree(m_mptReserved);
    put16(m_mptReserved, 1);
    m_mptReserved[4] = 0;
    m_mptReserved[10] = 0;
}

void CMachineData::InitMptControlChannels()
{
    fillFree(m_mptWork.ControlChannels);
    m_mptWork.ControlChannels[0] = {1, 0, 0xFF};
}

void CMachineData::InitMptTimers()
{
    const uint8_t timers[16] = {50, 20, 7, 5, 60, 60, 2, 5, 60, 2, 60, 60, 0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(m_mptWork.Timers, timers, sizeof timers);
}

void CMachineData::InitMptCounters()
{
    const uint8_t counters[16] = {40, 30, 1, 10, 10, 1, 2, 103, 4, 4, 3, 3, 2, 4, 1, 1};
    std::memcpy(m_mptWork.Counters, counters, sizeof counters);
}

namespace {

void setDefaultContact(MPT_SYSTEM_INFO& work, bool mpt1343, bool longIdent)
{
    // Clearing the whole table first leaves the first contact as the sole one in use. The name
    // copy includes its terminator, and the name units behind it keep the free filler.
    fillFree(work.Contacts);
    MPT_CONTACT_INFO& c = work.Contacts[0];
    const char16_t name[] = u"Group 1";
    std::copy(std::begin(name), std::end(name), c.Name);
    c.CallType = 0;
    c.ContactNumber = 1;
    c.Tail.Fields.Word36 = 200;
    // The address part of the tail has one layout per dial scheme, so only the fields of the
    // chosen one may be set. In the 1343 form the ident form also decides the value: 900 for the
    // long ident, 90 otherwise.
    if (mpt1343) {
        c.Tail.Fields.Address.Mpt1343.Dialled = 2001;
        c.Tail.Fields.Address.Mpt1343.Option = 0;
        c.Tail.Fields.Address.Mpt1343.Value = longIdent ? 900 : 90;
    } else {
        c.Tail.Fields.Address.Cps.Prefix = 20;
        c.Tail.Fields.Address.Cps.Option = 0;
        c.Tail.Fields.Address.Cps.Ident = 900;
    }
}

} // namespace

void CMachineData::InitMptContacts()
{
    // The fixed arguments match the defaults of InitMptSystemBlock, which sets DialScheme to 0 and
    // IdentForm to 1. If those defaults change, these arguments must follow.
    setDefaultContact(m_mptWork, false, true);
}

void CMachineData::ResetMptContacts()
{
    // Unlike InitMptContacts, this follows the scheme and ident form now set in the working copy,
    // so the remaining contact has an address in the layout that scheme uses. All other contacts
    // are dropped.
    setDefaultContact(m_mptWork, m_mptWork.System.DialScheme == 1, m_mptWork.System.IdentForm == 1);
}

void CMachineData::InitMptStatusMsgs()
{
    MPT_STATUS_MSG_BLOCK& s = m_mptWork.StatusMsgs;
    std::memset(s.Texts, 0, sizeof s.Texts);
    // A number of 0xFF lies outside 1 to MPT_STATUS_MSGS, which is how statusUsed recognises a
    // free slot. Texts and codes play no part in that test.
    std::memset(s.Codes, 0xFF, sizeof s.Codes);
    std::memset(s.Numbers, 0xFF, sizeof s.Numbers);
    putZeroedText(s.Texts[0], Env().Text(3908), kStatusTextUnits);
    s.Codes[0] = 0;
    s.Numbers[0] = 1;
    // The order list belongs to CMachineData, so it is not carried by CopyMptSystem. It is reset
    // here to match the single message left in the block.
    fillFree(m_mptStatusOrder);
    m_mptStatusOrder[0] = 1;
}

void CMachineData::InitMptHuntParams()
{
    static const uint32_t kBands[][2] = {
        {136000000, 146000000}, {400000000, 410000000}, {450000000, 460000000}, {348000000, 358000000}};
    MPT_HUNT_PARAM_INFO& h = m_mptWork.HuntA;
    // TrunkBandOf indexes the table directly, so its result must stay within 0 to 3, and a new
    // band needs a new row here in the same position. The limits are in Hz: row 0 spans 136 to 146
    // MHz.
    const uint32_t* band = kBands[TrunkBandOf(m_model)];
    h.LowFreq = band[0];
    h.HighFreq = band[1];
    h.Byte8 = 240;
    h.Flag9 = 1;
    h.Word10 = 10000;
    h.Word12 = 1;
    h.Word14 = 1023;
    h.Word16 = 200;
    h.Byte18 = 20;
    h.Byte19 = 20;
    h.Word20 = 200;
    h.Word22 = 0;
    h.Word24 = 32767;
    h.Unused26 = 0xFF;
    h.Byte27 = 40;
    h.Dword28 = 300;
}

void CMachineData::InitMptSystemBlock()
{
    SystemBlock& s = m_mptWork.System;
    fillFree(s);
    s.OwnAddress = 2008170;
    s.IdentForm = 1;
    s.DialScheme = 0;
    s.Dword8 = 2002001201;
    std::memset(s.CpsIdentLen, 10, sizeof s.CpsIdentLen);
    // The ident form is held in the model state as well as in the block, and both are set here to
    // the same value.
    m_model.mptIdentForm = 1;
}

void CMachineData::InitMptHuntParamsB()
{
    uint8_t* b = m_mptWork.HuntB;
    b[0] = 1;
    b[1] = 4;
    // The values for bytes 2 and 3 lie inside the ranges LoadMptHuntParamsB enforces, 4 to 7 and 0
    // to 1, so its checks leave the defaults unchanged.
    b[2] = 4;
    b[3] = 0;
    std::memset(b + 8, 0, 4);
    b[12] = 120;
    b[13] = 0;
    b[14] = 0;
    b[15] = 3;
    b[16] = 18;
    b[17] = 5;
}

void CMachineData::InitMptGroupListSel()
{
    fillFree(m_mptWork.GroupListSel);
    m_mptWork.GroupListSel[0] = 1;
}

void CMachineData::InitMptGroupLists()
{
    for (TRUNK_GROUP_LIST_INFO& l : m_mptWork.GroupLists)
        fillFree(l);
    TRUNK_GROUP_LIST_INFO& l = m_mptWork.GroupLists[0];
    // For group lists 0 means in use; LoadMptGroupLists sets and tests the same value. Number 1
    // belongs at index 0, because the loader places a list at its number minus one.
    l.inUse = 0;
    setName(l.name, defaultGroupListName(Env()));
    l.members[0] = 1;
    l.memberCount = 1;
    l.listNumber = 1;
}

void CMachineData::InitMptKeys()
{
    SetTrunkKeyDefaults(m_mptWork.Keys, 8);
}

void CMachineData::InitMptFlexHunt()
{
    fillFree(m_mptWork.FlexHunt);
    MPT_FLEX_HUNT_ENTRY& e = m_mptWork.FlexHunt[0];
    e.Number = 1;
    e.Value = 3;
    // Both frequencies start at the model's lowest receive frequency, converted to Hz, so the
    // entry depends on the model chosen beforehand.
    e.Freq1 = e.Freq2 = ChannelFreqToHz(m_model.minRxFreq);
    const uint8_t bytes[4] = {4, 1, 4, 1};
    std::memcpy(e.Bytes12, bytes, sizeof bytes);
    e.Word16 = 670;
    e.Bytes18[0] = 1;
    e.Bytes18[1] = 0xFF;
}

void CMachineData::CopyMptSystem(int index, bool toWorkingCopy)
{
    // An index out of range leaves both sides untouched and reports nothing. The copy takes in the
    // whole system record, so edits in the working copy that were not stored are lost when copying
    // towards it.
    if (index < 0 || index >= MPT_SYSTEMS)
        return;
    if (toWorkingCopy)
        m_mptWork = m_mptSystems[index];
    else
        m_mptSystems[index] = m_mptWork;
}

int CMachineData::MptSystemIndex() const
{
    // A selected index at or beyond the table falls back to system 0, so callers can use the
    // result as a subscript without a check of their own.
    return m_model.mptSystemIndex < MPT_SYSTEMS ? m_model.mptSystemIndex : 0;
}

// ---- saving ----

namespace {

using SystemNodes = uint32_t[MPT_SYSTEMS];

bool appendTable(CMachineData& m, uint32_t parent, uint16_t id, uint16_t count, const uint8_t* data, int size)
{
    // The parent announces count children before they are added, so both must come from the same
    // value. Every child carries the same data, with ids from 1 to count, and a returned node of 0
    // means the append failed.
    const uint32_t node = RecFileAppendNode(m.m_pFile, parent, NODE_LINK_CHILD, id, 0, count);
    if (!node)
        return false;
    for (uint16_t i = 0; i < count; ++i)
        if (!m.AppendDataNode(node, uint16_t(i + 1), data, uint16_t(size)))
            return false;
    return true;
}

// Children 9 to 12: constant content the radio expects in every system.
bool savePlaceholders(CMachineData& m, uint32_t node)
{
    const uint8_t zeros[12] = {};
    // One 120-byte filler serves all sixty children: twenty under each of nodes 10, 11 and 12.
    std::vector<uint8_t> ff(120, 0xFF);
    if (!m.AppendDataNode(node, 9, zeros, sizeof zeros))
        return false;
    for (uint16_t id : {10, 11, 12})
        if (!appendTable(m, node, id, 20, ff.data(), 120))
            return false;
    return true;
}

bool saveContacts(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    uint8_t bitmap[MAX_MPT_CONTACTS / 8] = {};
    for (int k = 0; k < MAX_MPT_CONTACTS; ++k)
        if (s.Contacts[k].CallType < kFreeCallType) {
            // The number is forced to the slot's position, so the contact in slot 4 is saved as
            // number 5 whatever it held. This changes the stored system itself, not just the
            // buffer.
            s.Contacts[k].ContactNumber = uint16_t(k + 1);
            // Slot 9 sets bit 1 of byte 1. The bitmap has MAX_MPT_CONTACTS / 8 bytes, so the table
            // size must stay a multiple of 8 for the last contacts to have a bit.
            bitmap[k / 8] = uint8_t(bitmap[k / 8] | (1u << (k % 8)));
        }
    // The list node's own data area stays zero and unwritten.
    const uint32_t list =
        RecFileAppendNode(m.m_pFile, node, NODE_LINK_CHILD, 3, kContactSize, MAX_MPT_CONTACTS);
    if (!list)
        return false;
    uint8_t buf[kContactSize];
    // Free contacts are written as well. LoadMptContacts places records by their order, so leaving
    // out a free slot would shift the contacts behind it.
    for (int k = 0; k < MAX_MPT_CONTACTS; ++k) {
        packContact(s.Contacts[k], buf);
        if (!m.AppendDataNode(list, uint16_t(k + 1), buf, kContactSize))
            return false;
    }
    return m.AppendDataNode(node, 20, bitmap, sizeof bitmap) != 0;
}

bool statusUsed(const MPT_STATUS_MSG_BLOCK& s, int slot)
{
    // The slot's own number decides, not its index: slot 0 may hold message 5 and still count as
    // used.
    return s.Numbers[slot] >= 1 && s.Numbers[slot] <= MPT_STATUS_MSGS;
}

bool saveStatusMsgs(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    const MPT_STATUS_MSG_BLOCK& b = s.StatusMsgs;
    uint8_t bitmap[4] = {};
    uint16_t used = 0;
    // The messages are counted in a first pass because the list node has to announce its number of
    // children when it is created.
    for (int i = 0; i < MPT_STATUS_MSGS; ++i)
        if (statusUsed(b, i)) {
            ++used;
            bitmap[i / 8] = uint8_t(bitmap[i / 8] | (1u << (i % 8)));
        }
    const uint32_t list = RecFileAppendNode(m.m_pFile, node, NODE_LINK_CHILD, 6, 0, used);
    if (!list)
        return false;
    uint16_t id = 0;
    bool numbered[MPT_STATUS_MSGS + 1] = {};
    for (int i = 0; i < MPT_STATUS_MSGS; ++i) {
        if (!statusUsed(b, i))
            continue;
        // exchange sets the mark and returns the earlier one, so the second message with a number
        // is reported. Saving goes on, but LoadMptStatusMsgs would refuse the file. The index is
        // found by subtracting the array's start, so s must be an element of m_mptSystems and not
        // the working copy.
        if (std::exchange(numbered[b.Numbers[i]], true))
            m.NoteUnloadable(QString::fromLatin1(childPath(int(&s - m.m_mptSystems), 6)),
                             QStringLiteral("two messages numbered %1").arg(b.Numbers[i]));
        uint8_t buf[kStatusChild];
        putUnits(buf, b.Texts[i], kStatusTextUnits);
        buf[70] = b.Codes[i];
        buf[71] = b.Numbers[i];
        // Child ids run without gaps while the bitmap keeps slot positions. Slots 0 and 2 in use
        // give children 1 and 2 and a first bitmap byte of 0x05.
        if (!m.AppendDataNode(list, ++id, buf, kStatusChild))
            return false;
    }
    return m.AppendDataNode(node, 7, bitmap, sizeof bitmap) != 0;
}

bool saveScheme(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    uint8_t buf[kSchemeSize];
    // Child 15 has room for one table, so the one the dial scheme does not use is left out of the
    // file and comes back as defaults after a load.
    if (s.System.DialScheme == 1)
        packEntries<Entry1343>(k1343Words, s.Scheme1343, buf);
    else
        packEntries<EntryCps>(kCpsWords, s.SchemeCps, buf);
    return m.AppendDataNode(node, 15, buf, kSchemeSize) != 0;
}

bool saveSystemBlock(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    uint8_t buf[sizeof(SystemBlock)];
    PackStoredBlock<SystemBlock>(kSystemWords, s.System, buf);
    return m.AppendDataNode(node, 13, buf, sizeof buf) != 0;
}

// A block the file keeps byte for byte.
template <uint16_t Child, auto Block> bool saveWhole(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    // The node's length is the member's size in memory, and loadWhole derives its expected size
    // from the same member. Resizing a member therefore changes the file form, and nodes written
    // earlier no longer match.
    return m.AppendDataNode(node, Child, &(s.*Block), sizeof(s.*Block)) != 0;
}

bool saveHuntA(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    checkHuntA(s.HuntA);
    uint8_t buf[sizeof(MPT_HUNT_PARAM_INFO)];
    packHuntA(s.HuntA, buf);
    return m.AppendDataNode(node, 8, buf, sizeof buf) != 0;
}

constexpr auto saveCounters = saveWhole<5, &MPT_SYSTEM_INFO::Counters>;
constexpr auto saveTimers = saveWhole<4, &MPT_SYSTEM_INFO::Timers>;
constexpr auto saveHuntB = saveWhole<16, &MPT_SYSTEM_INFO::HuntB>;
constexpr auto saveGroupListSel = saveWhole<18, &MPT_SYSTEM_INFO::GroupListSel>;

bool saveControlChannels(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    uint8_t buf[kControlChannelsSize];
    packControlChannels(s, buf);
    return m.AppendDataNode(node, 2, buf, sizeof buf) != 0;
}

// Every list has its child; a free list's is all 0xFF.
bool saveGroupLists(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    const uint32_t list = RecFileAppendNode(m.m_pFile, node, NODE_LINK_CHILD, 17, 0, MAX_TRUNK_GROUP_LISTS);
    if (!list)
        return false;
    std::vector<uint8_t> buf(TRUNK_GROUP_CHILD_SIZE);
    // Numbers start at 1, so the array has one more element than the table and index 0 stays
    // unused.
    bool numbered[MAX_TRUNK_GROUP_LISTS + 1] = {};
    for (int i = 0; i < MAX_TRUNK_GROUP_LISTS; ++i) {
        const TRUNK_GROUP_LIST_INFO& l = s.GroupLists[i];
        // The buffer is shared by all lists, so it is refilled each time. Otherwise a free list
        // would be written with the data and number of the list before it.
        std::fill(buf.begin(), buf.end(), uint8_t(0xFF));
        if (l.isUsed())
            PackTrunkGroupList(l, buf.data());
        // A number outside the table reads as a free list's child; one given twice refuses the load.
        if (const uint16_t number = get16(buf.data() + 1058);
            number >= 1 && number <= MAX_TRUNK_GROUP_LISTS && std::exchange(numbered[number], true))
            m.NoteUnloadable(QString::fromLatin1(childPath(int(&s - m.m_mptSystems), 17)),
                             QStringLiteral("two group lists numbered %1").arg(number));
        if (!m.AppendDataNode(list, uint16_t(i + 1), buf.data(), TRUNK_GROUP_CHILD_SIZE))
            return false;
    }
    return true;
}

bool saveKeys(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    // Two key bytes are fixed at save time whatever was stored in them. The change is made in the
    // stored system after the working copy was copied there, so the working copy may still show
    // other values.
    s.Keys[1] = 3;
    s.Keys[2] = 4;
    return saveWhole<19, &MPT_SYSTEM_INFO::Keys>(m, s, node);
}

bool saveFlexHunt(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node)
{
    uint8_t buf[kFlexHuntSize];
    packFlexHunt(s, buf);
    return m.AppendDataNode(node, 21, buf, sizeof buf) != 0;
}

using BlockSaver = bool (*)(CMachineData& m, MPT_SYSTEM_INFO& s, uint32_t node);
// In file order: each saver runs for every system before the next one.
constexpr BlockSaver kSavers[] = {saveContacts, saveStatusMsgs,   saveScheme,     saveSystemBlock,
                                  saveHuntA,    saveCounters,     saveTimers,     saveControlChannels,
                                  saveHuntB,    saveGroupListSel, saveGroupLists, saveKeys,
                                  saveFlexHunt};
// A template carries what a fleet shares: no status messages, schemes, counters, timers, keys or
// placeholders. The flexible hunt block, last, only for the wide models.
constexpr BlockSaver kTemplateSavers[] = {saveContacts,        saveSystemBlock, saveHuntA,
                                          saveControlChannels, saveHuntB,       saveGroupLists,
                                          saveGroupListSel,    saveFlexHunt};

// A node for each system in use, then the blocks. A block that cannot be written fails the save:
// the file would lack it.
bool saveSystems(CMachineData& m, uint32_t root, std::span<const BlockSaver> savers, bool placeholders)
{
    // Edits live in the working copy until this point. Without this step the selected system would
    // be saved in its state from the last copy.
    m.CopyMptSystem(m.MptSystemIndex(), false);
    SystemNodes nodes = {};
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        if (!inUse(m, i))
            continue;
        nodes[i] = RecFileAppendNode(m.m_pFile, root, NODE_LINK_CHILD, systemNodeId(i), 0, kSystemChildren);
        // The system's own node must exist before its blocks, and the placeholders come first
        // among its children. A system not in use keeps node 0, which the loop below takes as the
        // sign to skip it.
        if (!nodes[i] || (placeholders && !savePlaceholders(m, nodes[i])))
            return false;
    }
    for (BlockSaver save : savers)
        for (int i = 0; i < MPT_SYSTEMS; ++i)
            if (nodes[i] && !save(m, m.m_mptSystems[i], nodes[i]))
                return false;
    return true;
}

} // namespace

bool CMachineData::SaveMptSystems(uint32_t root)
{
    return saveSystems(*this, root, kSavers, true);
}

bool CMachineData::SaveMptTemplateSystems(uint32_t root)
{
    // LoadMptTemplateSystems makes the same test, and the two must agree. A loader expecting child
    // 21 where none was saved would replace the flexible hunt block of every system with defaults.
    const bool wide = m_model.radioSubType == 50 || m_model.radioSubType == 52;
    return saveSystems(*this, root,
                       std::span(kTemplateSavers).first(std::size(kTemplateSavers) - (wide ? 0 : 1)), false);
}

bool CMachineData::LoadMptTemplateSystems()
{
    const bool wide = m_model.radioSubType == 50 || m_model.radioSubType == 52;
    bool ok = true;
    for (bool (CMachineData::*load)() :
         {&CMachineData::LoadMptContacts, &CMachineData::LoadMptSystemBlocks,
          &CMachineData::LoadMptHuntParams, &CMachineData::LoadMptControlChannels,
          &CMachineData::LoadMptHuntParamsB, &CMachineData::LoadMptGroupLists,
          &CMachineData::LoadMptGroupListSel, &CMachineData::LoadMptFlexHunt}) {
        // For the other models the loader is skipped rather than run on absent nodes, so their
        // stored flexible hunt blocks stay as they are instead of being reset.
        if (load == &CMachineData::LoadMptFlexHunt && !wide)
            continue;
        // The loader stands on the left of the && so that it still runs after an earlier one
        // failed. Swapping the operands would skip the rest after the first failure.
        ok = (this->*load)() && ok;
    }
    CopyMptSystem(MptSystemIndex(), true);
    return ok;
}

// ---- loading ----

bool CMachineData::LoadMptSystems()
{
    // Every loader reads all six systems, whatever an earlier one found.
    bool ok = true;
    for (bool (CMachineData::*load)() :
         {&CMachineData::LoadMptContacts, &CMachineData::LoadMptStatusMsgs,
          &CMachineData::LoadMptSystemBlocks, &CMachineData::LoadMptHuntParams, &CMachineData::LoadMptSchemes,
          &CMachineData::LoadMptCounters, &CMachineData::LoadMptTimers, &CMachineData::LoadMptControlChannels,
          &CMachineData::LoadMptHuntParamsB, &CMachineData::LoadMptGroupLists,
          &CMachineData::LoadMptGroupListSel, &CMachineData::LoadMptKeys, &CMachineData::LoadMptFlexHunt})
        ok = (this->*load)() && ok;
    // Loaders that needed defaults built them in the working copy, so it may now be a mix of
    // blocks. This replaces it with the selected system, and is done after a failed load too.
    CopyMptSystem(MptSystemIndex(), true);
    return ok;
}

bool CMachineData::LoadMptContacts()
{
    BlockDefaults<&MPT_SYSTEM_INFO::Contacts> defaults(&CMachineData::InitMptContacts);
    bool ok = true;
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        MPT_SYSTEM_INFO& s = m_mptSystems[i];
        const uint32_t node = RecFileFindNode(m_pFile, childPath(i, 3).constData());
        // A list node with no written child is treated like a missing one, so the system gets the
        // default contact rather than an empty table.
        bool read = node && RecFileFirstChild(m_pFile, node, NODE_FILTER_WRITTEN);
        if (read) {
            fillFree(s.Contacts);
            // The contacts are placed by their order, an unwritten child keeping its place as a free
            // record: a child more than the table holds, a short one or a chain shorter than the
            // node announces would move or drop every contact behind it, so such a file is refused.
            const QString path = QString::fromLatin1(childPath(i, 3));
            int k = 0, found = 0, announced = 0;
            RecFileWalk children = RecFileChildren(m_pFile, node);
            NODE_HEADER header;
            for (uint32_t child = children.Next(NODE_FILTER_ANY, header); child && ok;
                 child = children.Next(NODE_FILTER_ANY, header), ++k) {
                if (k == MAX_MPT_CONTACTS) {
                    NoteLoadFailure(path, QStringLiteral("more than %1 contacts").arg(MAX_MPT_CONTACTS),
                                    kTooManyRecordsText, {QString::number(MAX_MPT_CONTACTS)});
                    ok = false;
                } else if (header.flags & NODE_FLAG_WRITTEN) {
                    uint8_t d[kContactSize];
                    if (RecFileReadData(m_pFile, child, d, kContactSize) < kContactSize) {
                        NoteLoadFailure(path,
                                        QStringLiteral("contact %1 is shorter than %2 bytes")
                                            .arg(k + 1)
                                            .arg(kContactSize),
                                        kRecordShortText, {QString::number(kContactSize)});
                        ok = false;
                    } else {
                        unpackContact(s.Contacts[k], d);
                    }
                }
            }
            // The walk can end early on a broken chain without any error of its own. Comparing the
            // children found with the number announced is what reveals it.
            if (ok && !RecFileAllChildrenFound(m_pFile, node, found, announced)) {
                NoteLoadFailure(path,
                                QStringLiteral("%1 contacts announced, %2 found").arg(announced).arg(found),
                                kMissingRecordsText, {QString::number(announced), QString::number(found)});
                ok = false;
            }
            if (!ok)
                continue;
        }
        if (!read) {
            defaults.Into(*this, i);
            continue;
        }
        // For firmware below 226 the stored numbers are not used: a contact takes its position
        // plus one, and one with call type 255 takes 0xFFFF. Systems that were given defaults have
        // already left the loop.
        if (m_model.firmwareVer < 226)
            for (int k = 0; k < MAX_MPT_CONTACTS; ++k)
                s.Contacts[k].ContactNumber = s.Contacts[k].CallType < 255 ? uint16_t(k + 1) : 0xFFFF;
    }
    return ok;
}

bool CMachineData::LoadMptStatusMsgs()
{
    BlockDefaults<&MPT_SYSTEM_INFO::StatusMsgs> defaults(&CMachineData::InitMptStatusMsgs);
    bool ok = true;
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        MPT_STATUS_MSG_BLOCK& b = m_mptSystems[i].StatusMsgs;
        const uint32_t node = RecFileFindNode(m_pFile, childPath(i, 6).constData());
        // A missing node and an empty one differ here: the missing one gives the default message,
        // the empty one a system without messages.
        if (!node) {
            defaults.Into(*this, i);
            continue;
        }
        // A node without children was saved with every message free: it stays so.
        fillFree(b);
        int twice = 0;
        const bool read = ForEachRecordChild(node, kStatusChild, INT_MAX, [&](const uint8_t* d) {
            // The number picks the slot, so a message saved from slot 0 with number 5 returns in
            // slot 4. A number outside the table stops the walk and the system takes the defaults,
            // but that alone does not fail the load.
            const uint8_t number = d[71];
            if (number < 1 || number > MPT_STATUS_MSGS)
                return false;
            if (statusUsed(b, number - 1)) {
                twice = number;
                return false;
            }
            getUnits(b.Texts[number - 1], d, kStatusTextUnits);
            b.Codes[number - 1] = d[70];
            b.Numbers[number - 1] = number;
            return true;
        });
        ok = finishNumberedList<&MPT_SYSTEM_INFO::StatusMsgs>(*this, i, 6, read, twice, defaults,
                                                              "messages") &&
             ok;
    }
    return ok;
}

bool CMachineData::LoadMptSystemBlocks()
{
    BlockDefaults<&MPT_SYSTEM_INFO::System> defaults(&CMachineData::InitMptSystemBlock);
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        SystemBlock& s = m_mptSystems[i].System;
        uint8_t buf[sizeof(SystemBlock)];
        // Anything but a full block counts as absent. The buffer is unpacked after this check, so
        // a partial read cannot reach the stored system.
        if (ReadNodeAt(childPath(i, 13).constData(), buf, sizeof buf) != int(sizeof buf)) {
            defaults.Into(*this, i);
            continue;
        }
        UnpackStoredBlock<SystemBlock>(kSystemWords, s, buf);
        if (m_model.firmwareVer >= 227)
            continue;
        // Older files kept the CPS ident lengths as a preset number in the scheme byte.
        static const uint8_t kLengths[][3] = {
            {10, 10, 10}, {10, 10, 10}, {4, 6, 10}, {4, 10, 10}, {3, 8, 10}};
        // A scheme byte of 3 gives lengths 4, 10, 10 and then becomes scheme 0, while 1 keeps its
        // meaning with lengths of 10. A value above 4 is taken as preset 0. The lengths must be
        // copied before the byte is reduced, since it is the index.
        const uint8_t preset = s.DialScheme <= 4 ? s.DialScheme : 0;
        std::memcpy(s.CpsIdentLen, kLengths[preset], 3);
        if (s.DialScheme != 1)
            s.DialScheme = 0;
    }
    return true;
}

bool CMachineData::LoadMptHuntParams()
{
    BlockDefaults<&MPT_SYSTEM_INFO::HuntA> defaults(&CMachineData::InitMptHuntParams);
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        MPT_HUNT_PARAM_INFO& h = m_mptSystems[i].HuntA;
        uint8_t buf[sizeof(MPT_HUNT_PARAM_INFO)];
        if (ReadNodeAt(childPath(i, 8).constData(), buf, sizeof buf) != int(sizeof buf))
            defaults.Into(*this, i);
        else
            unpackHuntA(h, buf);
        // The checks run on both paths; defaults pass through them unchanged.
        checkHuntA(h);
        if (h.Flag9 > 1)
            h.Flag9 = 1;
    }
    return true;
}

bool CMachineData::LoadMptSchemes()
{
    BlockDefaults<&MPT_SYSTEM_INFO::Scheme1343> defaults(&CMachineData::InitMpt1343Scheme);
    // InitMptCpsScheme takes an argument, so it cannot be given as a plain member pointer and is
    // wrapped in a function.
    BlockDefaults<&MPT_SYSTEM_INFO::SchemeCps> cpsDefaults([](CMachineData& m) { m.InitMptCpsScheme(0); });
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        MPT_SYSTEM_INFO& s = m_mptSystems[i];
        uint8_t buf[kSchemeSize];
        // The buffer is not initialised, so the tests that follow look at its byte 1 only after a
        // full read succeeded.
        const bool read = ReadNodeAt(childPath(i, 15).constData(), buf, kSchemeSize) == kSchemeSize;
        // A CPS table never uses its byte 1; in a 1343 table it is the high byte of a number.
        const bool cps = read && buf[1] == 0xFF;
        const bool table1343 = read && !cps;
        if (cps) {
            unpackEntries<EntryCps>(kCpsWords, s.SchemeCps, buf);
        } else {
            // Both tables end up filled in every case: the one in the file is unpacked, the other
            // takes its defaults, and if child 15 is absent both do.
            cpsDefaults.Into(*this, i);
        }
        if (table1343)
            unpackEntries<Entry1343>(k1343Words, s.Scheme1343, buf);
        else
            defaults.Into(*this, i);
    }
    return true;
}

namespace {

// One block of each stored system: a missing or short node takes the block's defaults; a short one
// also fails the load when shortFails is set, after every system is read. unpack null: stored whole.
template <auto Block>
bool loadEachSystem(CMachineData& m, int child, int size, void (*unpack)(MPT_SYSTEM_INFO&, const uint8_t*),
                    void (CMachineData::*init)(), bool shortFails)
{
    bool ok = true;
    std::vector<uint8_t> buf(static_cast<size_t>(size));
    BlockDefaults<Block> defaults(init);
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        const int read = m.ReadNodeAt(childPath(i, child).constData(), buf.data(), size);
        if (read == size) {
            if (unpack)
                unpack(m.m_mptSystems[i], buf.data());
            else
                std::memcpy(&(m.m_mptSystems[i].*Block), buf.data(), buf.size());
            continue;
        }
        // A negative result stands for a missing node, which is normal for a system not in use.
        // Zero up to size - 1 means the node exists but is short, and that can count as damage.
        if (read >= 0 && shortFails)
            ok = false;
        defaults.Into(m, i);
    }
    return ok;
}

// A block the file keeps byte for byte.
template <auto Block>
bool loadWhole(CMachineData& m, int child, void (CMachineData::*init)(), bool shortFails)
{
    // declval serves only to name the member inside sizeof; nothing is evaluated. Passing a null
    // unpack makes loadEachSystem copy the bytes straight into the block.
    return loadEachSystem<Block>(m, child, int(sizeof(std::declval<MPT_SYSTEM_INFO&>().*Block)), nullptr,
                                 init, shortFails);
}

} // namespace

bool CMachineData::LoadMptCounters()
{
    return loadWhole<&MPT_SYSTEM_INFO::Counters>(*this, 5, &CMachineData::InitMptCounters, false);
}

bool CMachineData::LoadMptTimers()
{
    return loadWhole<&MPT_SYSTEM_INFO::Timers>(*this, 4, &CMachineData::InitMptTimers, false);
}

// A short node is a damaged file: the load fails, but every system is read first.
bool CMachineData::LoadMptControlChannels()
{
    return loadEachSystem<&MPT_SYSTEM_INFO::ControlChannels>(
        *this, 2, kControlChannelsSize, unpackControlChannels, &CMachineData::InitMptControlChannels, true);
}

bool CMachineData::LoadMptHuntParamsB()
{
    const bool ok = loadWhole<&MPT_SYSTEM_INFO::HuntB>(*this, 16, &CMachineData::InitMptHuntParamsB, true);
    for (MPT_SYSTEM_INFO& s : m_mptSystems) {
        // The ranges are enforced for every system, read or defaulted. An invalid value returns to
        // the default, so 9 in byte 2 becomes 4, not 7.
        if (s.HuntB[2] < 4 || s.HuntB[2] > 7)
            s.HuntB[2] = 4;
        if (s.HuntB[3] > 1)
            s.HuntB[3] = 0;
    }
    return ok;
}

bool CMachineData::LoadMptGroupLists()
{
    BlockDefaults<&MPT_SYSTEM_INFO::GroupLists> defaults(&CMachineData::InitMptGroupLists);
    bool ok = true;
    for (int i = 0; i < MPT_SYSTEMS; ++i) {
        TRUNK_GROUP_LIST_INFO(&lists)[MAX_TRUNK_GROUP_LISTS] = m_mptSystems[i].GroupLists;
        const uint32_t node = RecFileFindNode(m_pFile, childPath(i, 17).constData());
        if (!node || !RecFileFirstChild(m_pFile, node, NODE_FILTER_WRITTEN)) {
            defaults.Into(*this, i);
            continue;
        }
        // Lists that were all free when the file was saved stay free.
        for (TRUNK_GROUP_LIST_INFO& l : lists)
            fillFree(l);
        int twice = 0;
        const bool read = ForEachRecordChild(node, TRUNK_GROUP_CHILD_SIZE, INT_MAX, [&](const uint8_t* d) {
            // The child's layout is the name in bytes 0 to 31, the members from 32, their count at
            // 1056 and the list number at 1058. Free children are all 0xFF, so their number reads
            // as 65535 and they are passed over without stopping the walk.
            const uint16_t number = get16(d + 1058);
            if (number < 1 || number > MAX_TRUNK_GROUP_LISTS)
                return true; // a free list's child
            TRUNK_GROUP_LIST_INFO& l = lists[number - 1];
            // All lists were cleared before the walk, so a slot already marked in use must have
            // been filled by an earlier child with the same number.
            if (l.inUse == 0) {
                twice = number;
                return false;
            }
            getUnits(l.name, d, 16);
            takeWords(l.members, d + 32);
            l.memberCount = get16(d + 1056);
            l.listNumber = number;
            l.inUse = 0;
            return true;
        });
        ok = finishNumberedList<&MPT_SYSTEM_INFO::GroupLists>(*this, i, 17, read, twice, defaults,
                                                              "group lists") &&
             ok;
    }
    return ok;
}

bool CMachineData::LoadMptGroupListSel()
{
    return loadWhole<&MPT_SYSTEM_INFO::GroupListSel>(*this, 18, &CMachineData::InitMptGroupListSel, true);
}

bool CMachineData::LoadMptKeys()
{
    // The size follows the Keys member. A short node fails the load after the remaining systems
    // have been read, and the system concerned takes the default keys.
    return loadWhole<&MPT_SYSTEM_INFO::Keys>(*this, 19, &CMachineData::InitMptKeys, true);
}

bool CMachineData::LoadMptFlexHunt()
{
    // The entries are unpacked field by field because they hold 16-bit and 32-bit values at fixed
    // file offsets; packFlexHunt uses the same rows, so the two directions cannot drift apart.
    return loadEachSystem<&MPT_SYSTEM_INFO::FlexHunt>(*this, 21, kFlexHuntSize, unpackFlexHunt,
                                                      &CMachineData::InitMptFlexHunt, true);
}
