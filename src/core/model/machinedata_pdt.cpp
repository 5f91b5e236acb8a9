// PDT base settings and network (/20/1, /20/2), scanning (/20/3), dial scheme (/20/4), system
// parameters (/20/6) and Tier III timers (/20/7). Every block lies in the file as it lies in the
// image; the loaders hold each block's own checks.

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/mptscheme.h"
#include "core/model/recordtable.h"
#include "core/model/trunkband.h"

namespace {

// ---- shared helpers ----

// The 7 pattern bytes of a hex text: pairs of digits, an odd text completed with "F".
void setPattern(uint8_t (&pattern)[7], const char* hex)
{
    // A text of fewer than 14 digits leaves the bytes behind it at 0xFF.
    std::memset(pattern, 0xFF, sizeof pattern);
    QByteArray text(hex);
    if (text.size() % 2)
        text.append('F');
    // The digits are taken as hex pairs, not as bits: kPattern gives the bytes 11 01 01 11 10 11
    // 11 (hex). The copy below is bounded by both lengths, so a longer text is cut at seven bytes.
    const QByteArray bytes = QByteArray::fromHex(text);
    std::memcpy(pattern, bytes.constData(), std::min<size_t>(sizeof pattern, size_t(bytes.size())));
}

constexpr char kPattern[] = "11010111101111";
constexpr char kWidePattern[] = "11010000001111";

// One row of a block's word table: the member and the byte offset at which it is stored. The
// offset is written by hand, so it has to follow any change to the struct's layout.
template <typename Rec> constexpr RecordField<Rec> W16(uint16_t Rec::*m, uint16_t at)
{
    return RecordField<Rec>::word(m, at);
}
template <typename Rec> constexpr RecordField<Rec> W32(uint32_t Rec::*m, uint16_t at)
{
    return RecordField<Rec>::dword(m, at);
}

// A block whose every byte lies in the file as in the image.
template <typename Rec> constexpr std::span<const RecordField<Rec>> kNoRows{};

// ---- the base blocks' layouts ----

using Pos = PDT_POSITIONING_INFO;
// Only members wider than a byte get a row here; single bytes need none, since they are carried
// over as they lie. The same holds for the other row tables below.
constexpr RecordField<Pos> kPositioningWords[] = {W32(&Pos::ReportTargetId, 4), W16(&Pos::Word10, 10),
                                                  W16(&Pos::ReportInterval, 12)};

using CallKey = PDT_CALL_KEY_ENTRY;
constexpr RecordField<CallKey> kCallKeyWords[] = {W16(&CallKey::Contact, 0), W16(&CallKey::CallMode, 2),
                                                  W16(&CallKey::Value3, 4)};

using OneTouch = PDT_ONE_TOUCH_ENTRY;
constexpr RecordField<OneTouch> kOneTouchWords[] = {W16(&OneTouch::Contact, 0), W16(&OneTouch::CallMode, 2),
                                                    W16(&OneTouch::Value3, 4), W32(&OneTouch::Dword8, 8)};

using Security = PDT_SECURITY_INFO;
constexpr RecordField<Security> kSecurityWords[] = {W32(&Security::OwnPdtId, 0), W16(&Security::Word8, 8)};

using Network = PDT_NETWORK_INFO;
constexpr RecordField<Network> kNetworkWords[] = {W16(&Network::NetworkType, 0), W16(&Network::Word4, 4),
                                                  W16(&Network::Word6, 6)};

using StatusMsg = PDT_STATUS_MSG_INFO;

// Entries that lie in the file as they lie in the image, each with one UTF-16 text: the stored
// bytes with the words by their rows, and the text's units in its own place.
template <auto Text, typename Entry> size_t textAt(const Entry& e)
{
    // The distance in bytes between the entry and its text member. offsetof wants a member's name,
    // and here the member comes as a template argument, so the offset is taken from the two
    // addresses of a live entry.
    return size_t(reinterpret_cast<const uint8_t*>(&(e.*Text)) - reinterpret_cast<const uint8_t*>(&e));
}

// Text has to be named by the caller, while Entry and N come from the array. The type_identity_t
// keeps the span out of deduction, so that a plain array of rows, or nothing, can be passed for
// it.
template <auto Text, typename Entry, size_t N>
void packTextEntries(const Entry (&entries)[N], uint8_t* out,
                     std::type_identity_t<std::span<const RecordField<Entry>>> words = {})
{
    for (const Entry& e : entries) {
        // The whole entry is written first and the text then laid over its own place. The other
        // way round, the block copy would overwrite the converted units.
        PackStoredBlock<Entry>(words, e, out);
        putUnits(out + textAt<Text>(e), e.*Text, int(std::size(e.*Text)));
        // Entries are packed back to back with the stride of the struct itself, so padding or a
        // new member would change the stored format.
        out += sizeof(Entry);
    }
}

template <auto Text, typename Entry, size_t N>
void unpackTextEntries(Entry (&entries)[N], const uint8_t* in,
                       std::type_identity_t<std::span<const RecordField<Entry>>> words = {})
{
    // The mirror of packTextEntries: block first, then the text from the same offset. The input
    // has to hold N whole entries, as there is no length check here.
    for (Entry& e : entries) {
        UnpackStoredBlock<Entry>(words, e, in);
        getUnits(e.*Text, in + textAt<Text>(e), int(std::size(e.*Text)));
        in += sizeof(Entry);
    }
}

// A node that is one table of such entries.
template <auto Table, auto Text, const auto& Words> void packTextNode(const CMachineData& m, uint8_t* out)
{
    // Having the table, its text and its rows as template arguments makes this a plain function,
    // whose address fits the pack slot of a BlockNode without any captured state.
    packTextEntries<Text>(m.*Table, out, Words);
}
template <auto Table, auto Text, const auto& Words> void unpackTextNode(CMachineData& m, const uint8_t* in)
{
    unpackTextEntries<Text>(m.*Table, in, Words);
}
// Builds the node for a whole table: its size is that of the table member, and pack and unpack are
// made from the same three arguments, so the two directions can't drift apart. Callers give just
// the path, the defaults and, where one applies, the lowest firmware.
template <auto Table, auto Text, const auto& Words>
constexpr BlockNode textTableNode(const char* path, void (*defaults)(CMachineData&), int minFirmware = 0)
{
    return {path,
            int(sizeof(std::declval<const CMachineTables&>().*Table)),
            packTextNode<Table, Text, Words>,
            unpackTextNode<Table, Text, Words>,
            defaults,
            minFirmware};
}

const BlockNode kPositioning{"/20/1/3", int(sizeof(Pos)),
                             PackStoredNode<&CMachineTables::m_pdtPositioning, kPositioningWords>,
                             [](CMachineData& m, const uint8_t* in) {
                                 // The block is unpacked into place first and repaired there, so
                                 // each check below sees the values from the file.
                                 UnpackStoredBlock<Pos>(kPositioningWords, m.m_pdtPositioning, in);
                                 Pos& p = m.m_pdtPositioning;
                                 // Any nonzero value counts as on and is brought to 1.
                                 if (p.Byte3)
                                     p.Byte3 = 1;
                                 // A file whose positioning is on turns the image's GPS flag on (and the
                                 // general settings' mirror of it); the saver writes the switch from it.
                                 if (!m.Model().gpsFlag && p.Switch == 1) {
                                     // The model state is changed on a copy and handed back
                                     // through UseModelState. The mirror in the general settings
                                     // has to be set along with it, or the two would disagree on
                                     // whether GPS is on.
                                     ModelState state = m.Model();
                                     state.gpsFlag = 1;
                                     m.UseModelState(state);
                                     m.m_generalSettings.Gps.GpsOn = 1;
                                 } else {
                                     // On both paths Switch ends up as 1 after a load, so gpsFlag,
                                     // not this byte, tells whether positioning is on. SavePdtBase
                                     // works the stored value out from gpsFlag again.
                                     p.Switch = 1;
                                 }
                                 // From here on, a value out of range falls back to the one
                                 // InitPdtPositioning gives. The limits themselves are still
                                 // accepted: a Word10 of 127 stays, 128 becomes 10.
                                 if (p.Byte8 > 1)
                                     p.Byte8 = 0;
                                 if (p.Byte9 > 1)
                                     p.Byte9 = 0;
                                 if (p.Mode > 2)
                                     p.Mode = 0;
                                 if (p.Word10 > 127)
                                     p.Word10 = 10;
                                 // Only the upper end is checked: 3500 and 0 are both kept, 3501
                                 // becomes 30.
                                 if (p.ReportInterval > 3500)
                                     p.ReportInterval = 30;
                             },
                             [](CMachineData& m) { m.InitPdtPositioning(); }};

const BlockNode kCallKeys{"/20/1/4", int(sizeof(CMachineTables::m_pdtCallKeys)),
                          PackStoredNode<&CMachineTables::m_pdtCallKeys, kCallKeyWords>,
                          UnpackStoredNode<&CMachineTables::m_pdtCallKeys, kCallKeyWords>,
                          [](CMachineData& m) { m.InitPdtCallKeys(); }};

const BlockNode kOneTouchCalls{"/20/1/10", int(sizeof(CMachineTables::m_pdtOneTouchCalls)),
                               PackStoredNode<&CMachineTables::m_pdtOneTouchCalls, kOneTouchWords>,
                               UnpackStoredNode<&CMachineTables::m_pdtOneTouchCalls, kOneTouchWords>,
                               [](CMachineData& m) { m.InitPdtOneTouchCalls(); }};

const BlockNode kKeys{"/20/1/6", int(sizeof(PDT_KEY_INFO)),
                      PackStoredNode<&CMachineTables::m_pdtKeys, kNoRows<PDT_KEY_INFO>>,
                      [](CMachineData& m, const uint8_t* in) {
                          UnpackStoredBlock<PDT_KEY_INFO>(kNoRows<PDT_KEY_INFO>, m.m_pdtKeys, in);
                          // Just these four bytes are checked, each on its own: 25 is kept, 26
                          // becomes 0, and the other key bytes stay as stored.
                          for (int i = 7; i <= 10; ++i)
                              if (m.m_pdtKeys.Bytes[i] > 25)
                                  m.m_pdtKeys.Bytes[i] = 0;
                      },
                      [](CMachineData& m) { m.InitPdtKeys(); }};

// The quick texts, the status messages and the network are read from newer firmware only; an
// older file takes the defaults.
using QuickText = PDT_QUICK_TEXT_INFO;
using QuickTextEx = PDT_QUICK_TEXT_EX_INFO;
// This node and the next share one path but differ in entry layout. Env().pdtRegionalQuickTexts
// picks between them, and loader, saver and defaults must all go by that same flag.
const BlockNode kQuickTexts =
    textTableNode<&CMachineTables::m_pdtQuickTexts, &QuickText::text, kNoRows<QuickText>>(
        "/20/1/7", [](CMachineData& m) { m.InitPdtQuickTexts(); }, 166);
const BlockNode kQuickTextsEx =
    textTableNode<&CMachineTables::m_pdtQuickTextsEx, &QuickTextEx::text, kNoRows<QuickTextEx>>(
        "/20/1/7", [](CMachineData& m) { m.InitPdtQuickTexts(); }, 166);
const BlockNode kStatusMsgs =
    textTableNode<&CMachineTables::m_pdtStatusMsgs, &StatusMsg::text, kNoRows<StatusMsg>>(
        "/20/1/8", [](CMachineData& m) { m.InitPdtStatusMsgs(); }, 163);

// Brings back the values shared by a new block and by a loaded one that fails its check. OwnPdtId,
// Byte7, Word8 and Byte10 are left alone, so after a failed check they still hold what the file
// gave.
void resetSecurity(PDT_SECURITY_INFO& s, const ImageEnv& env)
{
    s.Byte11 = 0;
    s.Byte4 = 1;
    s.Byte5 = 3;
    s.Byte6 = 0;
    s.Byte13 = 1;
    s.Byte14 = 10;
    s.Byte15 = 5;
    // Clears bits 4 and 5 and sets bit 3, keeping the rest: 0xF1 becomes 0xC9. Byte12 therefore
    // needs a meaningful value before this runs.
    s.Byte12 = uint8_t((s.Byte12 & ~0x30) | 0x08);
    const QByteArray key = env.PdtSecurityKey();
    // The field is filled first, so a key shorter than the field is followed by 0xFF bytes; a
    // longer one is cut to the field's size.
    std::memset(s.SecurityKey, 0xFF, sizeof s.SecurityKey);
    std::memcpy(s.SecurityKey, key.constData(), std::min<size_t>(sizeof s.SecurityKey, size_t(key.size())));
}

const BlockNode kSecurity{"/20/1/9", int(sizeof(Security)),
                          PackStoredNode<&CMachineTables::m_pdtSecurity, kSecurityWords>,
                          [](CMachineData& m, const uint8_t* in) {
                              Security& s = m.m_pdtSecurity;
                              UnpackStoredBlock<Security>(kSecurityWords, s, in);
                              // Byte15 stands in for the state of the block: above 60, all the
                              // values that resetSecurity covers are replaced, not just this one.
                              if (s.Byte15 > 60)
                                  resetSecurity(s, m.Env());
                              // Wide sub types have bit 0 set whatever the file held, matching the
                              // 0xC9 that InitPdtSecurity gives them. The reset above doesn't
                              // touch this bit.
                              if (PdtWideSubType(m.Model()))
                                  s.Byte12 |= 0x01;
                          },
                          [](CMachineData& m) { m.InitPdtSecurity(); }};

// Shares its path with kRegionalNetwork below, and both fall back to InitPdtNetwork, which chooses
// the block to fill by the same flag that chooses the node.
const BlockNode kNetwork{
    .path = "/20/2/1",
    .size = int(sizeof(Network)),
    .pack = PackStoredNode<&CMachineTables::m_pdtNetwork, kNetworkWords>,
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            UnpackStoredBlock<Network>(kNetworkWords, m.m_pdtNetwork, in);
            // For wide sub types this byte is forced to 1 on load, the value InitPdtNetwork gives
            // them; for the others the stored byte stands.
            if (PdtWideSubType(m.Model()))
                m.m_pdtNetwork.Byte17 = 1;
        },
    .defaults = [](CMachineData& m) { m.InitPdtNetwork(); },
    .minFirmware = 170,
};
const BlockNode kRegionalNetwork{
    .path = "/20/2/1",
    .size = int(sizeof(PDT_REGIONAL_NETWORK_INFO)),
    .pack = PackStoredNode<&CMachineTables::m_pdtRegionalNetwork, kNoRows<PDT_REGIONAL_NETWORK_INFO>>,
    .unpack = UnpackStoredNode<&CMachineTables::m_pdtRegionalNetwork, kNoRows<PDT_REGIONAL_NETWORK_INFO>>,
    .defaults = [](CMachineData& m) { m.InitPdtNetwork(); },
    .minFirmware = 170,
};

} // namespace

// ---- base settings ----

void CMachineData::InitPdtBase()
{
    InitPdtPositioning();
    InitPdtCallKeys();
    InitPdtOneTouchCalls();
    InitPdtKeys();
    InitPdtQuickTexts();
    InitPdtStatusMsgs();
    InitPdtSecurity();
}

// Nothing is filled beforehand here, unlike in the other defaults: bytes not named below keep what
// they held, and of Byte15 the top bit survives.
void CMachineData::InitPdtPositioning()
{
    Pos& p = m_pdtPositioning;
    p.Switch = 0;
    p.ValueA = 20;
    p.ValueB = 20;
    p.Byte3 = 0;
    p.ReportTargetId = 32820200;
    p.Byte8 = 0;
    p.Byte9 = 0;
    p.Word10 = 10;
    p.ReportInterval = 30;
    p.Mode = 0;
    p.Byte15 &= 0x80;
    p.Byte16 = 1;
    p.Byte17 = 0;
}

// fillFree comes before the assignments, since it would otherwise undo them. The same order is
// needed in the defaults that follow.
void CMachineData::InitPdtCallKeys()
{
    for (CallKey& k : m_pdtCallKeys) {
        fillFree(k);
        k.Contact = k.CallMode = k.Value3 = 0;
    }
}

void CMachineData::InitPdtOneTouchCalls()
{
    for (OneTouch& k : m_pdtOneTouchCalls) {
        fillFree(k);
        k.Contact = k.CallMode = k.Value3 = 0;
        k.Dword8 = 0;
    }
}

void CMachineData::InitPdtKeys()
{
    SetTrunkKeyDefaults(m_pdtKeys.Bytes, 14);
}

void CMachineData::InitPdtQuickTexts()
{
    // The two quick-text tables have different entry types, so a generic lambda serves both. The
    // first two entries get the texts 6312 and 6313 and the numbers 1 and 2; the rest stay as
    // fillFree leaves them.
    const auto init = [this](auto& texts) {
        fillFree(texts);
        for (int i = 0; i < 2; ++i) {
            setName(texts[i].text, Env().Text(6312 + i));
            texts[i].number = uint8_t(i + 1);
        }
    };
    // Only the table in use is filled; the other one keeps its contents.
    if (Env().pdtRegionalQuickTexts)
        init(m_pdtQuickTextsEx);
    else
        init(m_pdtQuickTexts);
}

void CMachineData::InitPdtStatusMsgs()
{
    fillFree(m_pdtStatusMsgs);
    // One message is set up, numbered 1 in both cases. A wide sub type gives it code 2 and a name
    // ending in 2, the others code 0x20 and a name ending in 1.
    const bool wide = PdtWideSubType(m_model);
    PDT_STATUS_MSG_INFO& msg = m_pdtStatusMsgs[0];
    msg.number = 1;
    msg.code = wide ? 2 : 0x20;
    setName(msg.text, Env().Text(6311) + (wide ? QStringLiteral(" 2") : QStringLiteral(" 1")));
}

void CMachineData::InitPdtSecurity()
{
    Security& s = m_pdtSecurity;
    fillFree(s);
    s.OwnPdtId = 80020900;
    s.Byte7 = 0;
    s.Word8 = 20;
    s.Byte10 |= 0x01;
    // Assigned before the reset because resetSecurity only masks this byte. Both values already
    // have bit 3 set and bits 4 and 5 clear, so they come through unchanged.
    s.Byte12 = PdtWideSubType(m_model) ? 0xC9 : 0xC8;
    // The reset gives the remaining bytes and the key.
    resetSecurity(s, Env());
}

void CMachineData::InitPdtNetwork()
{
    // The regional variant fills its own block and leaves early. Byte18 exists for both variants
    // in m_pdtNetwork alone, which is why it is cleared here too.
    if (Env().pdtRegionalNetwork) {
        PDT_REGIONAL_NETWORK_INFO& r = m_pdtRegionalNetwork;
        fillFree(r);
        r.Byte0 = 3;
        r.Byte1 = 1;
        r.Byte2 = 1;
        r.Byte3 = 14;
        setPattern(r.Pattern, kPattern);
        r.Byte11 = 15;
        r.Byte12 = 1;
        r.Byte13 = 5;
        r.Byte14 = 0;
        m_pdtNetwork.Byte18 = 0;
        return;
    }
    // Wide sub types differ in four places: NetworkType, Word6, the pattern and Byte17. The other
    // values are common.
    const bool wide = PdtWideSubType(m_model);
    Network& n = m_pdtNetwork;
    fillFree(n);
    n.NetworkType = wide ? 1 : 2;
    n.Byte2 = 3;
    n.Byte3 = 1;
    n.Word4 = 16;
    n.Word6 = wide ? 15 : 16;
    setPattern(n.Pattern, wide ? kWidePattern : kPattern);
    n.Byte15 = 5;
    n.Byte16 = 1;
    n.Byte17 = wide ? 1 : 0;
    n.Byte18 = 0;
    std::memset(n.Values20, 0, sizeof n.Values20);
}

// The chain stops at the first block that fails, and the blocks after it then keep what they held
// before the call.
bool CMachineData::LoadPdtBase()
{
    return LoadBlockNode(*this, kPositioning) && LoadBlockNode(*this, kCallKeys) &&
           LoadBlockNode(*this, kOneTouchCalls) && LoadBlockNode(*this, kKeys) &&
           LoadBlockNode(*this, Env().pdtRegionalQuickTexts ? kQuickTextsEx : kQuickTexts) &&
           LoadBlockNode(*this, kStatusMsgs) && LoadBlockNode(*this, kSecurity);
}

bool CMachineData::SavePdtBase(uint32_t parent)
{
    // Must come before the positioning block is written. The byte in memory is no guide, as
    // loading leaves it at 1; gpsFlag decides.
    m_pdtPositioning.Switch = Model().gpsFlag ? 1 : 0;
    return SaveBlockNode(*this, parent, kPositioning) && SaveBlockNode(*this, parent, kCallKeys) &&
           SaveBlockNode(*this, parent, kOneTouchCalls) && SaveBlockNode(*this, parent, kKeys) &&
           SaveBlockNode(*this, parent, Env().pdtRegionalQuickTexts ? kQuickTextsEx : kQuickTexts) &&
           SaveBlockNode(*this, parent, kStatusMsgs) && SaveBlockNode(*this, parent, kSecurity);
}

bool CMachineData::LoadPdtNetwork()
{
    if (!LoadBlockNode(*this, Env().pdtRegionalNetwork ? kRegionalNetwork : kNetwork))
        return false;
    // Checked here and not in the node's unpack, so that it also covers the regional variant,
    // whose node never writes m_pdtNetwork.
    if (m_pdtNetwork.Byte18 > 1)
        m_pdtNetwork.Byte18 = 0;
    return true;
}

// The zero bytes are replaced in the image itself, not only in the file, and in both network
// blocks whichever of them is saved.
bool CMachineData::SavePdtNetwork(uint32_t parent)
{
    // The radio takes 0 here as no value at all.
    if (m_pdtRegionalNetwork.Byte12 == 0)
        m_pdtRegionalNetwork.Byte12 = 1;
    if (m_pdtNetwork.Byte16 == 0)
        m_pdtNetwork.Byte16 = 1;
    return SaveBlockNode(*this, parent, Env().pdtRegionalNetwork ? kRegionalNetwork : kNetwork);
}

// ---- scanning ----

namespace {

using ScanParams = PDT_SCAN_PARAM_INFO;
// The scan values of a new block, and of a loaded one whose first value is out of range.
constexpr uint8_t kScanValues[6] = {6, 6, 10, 45, 2, 35};
constexpr RecordField<ScanParams> kScanWords[] = {W16(&ScanParams::Word2, 2), W16(&ScanParams::Word4, 4),
                                                  W16(&ScanParams::Word10, 10)};

using FixedEntry = PDT_FIXED_CHANNEL_ENTRY;
// The rows leave a gap between 16 and 52: that stretch is not made of words, and the name is
// handled apart by the text packing.
constexpr RecordField<FixedEntry> kFixedEntryWords[] = {
    W16(&FixedEntry::State, 0),   W16(&FixedEntry::Word2, 2),     W32(&FixedEntry::Freq1, 4),
    W32(&FixedEntry::Freq2, 8),   W16(&FixedEntry::Word12, 12),   W16(&FixedEntry::Unused14, 14),
    W16(&FixedEntry::Word52, 52), W16(&FixedEntry::Unused54, 54),
};

using FlexEntry = PDT_FLEX_CHANNEL_ENTRY;
constexpr RecordField<FlexEntry> kFlexEntryWords[] = {
    W16(&FlexEntry::State, 0),   W32(&FlexEntry::Freq1, 4),   W32(&FlexEntry::Freq2, 8),
    W16(&FlexEntry::Word12, 12), W16(&FlexEntry::Word14, 14), W16(&FlexEntry::Number, 48),
};

using FixedChannels = PDT_FIXED_CHANNELS_INFO;
constexpr RecordField<FixedChannels> kFixedHeadWords[] = {W32(&FixedChannels::Freq1, 0),
                                                          W32(&FixedChannels::Freq2, 4)};
using ExtFixedChannels = PDT_EXT_FIXED_CHANNELS_INFO;
constexpr RecordField<ExtFixedChannels> kExtFixedHeadWords[] = {
    W32(&ExtFixedChannels::Freq1, 0), W32(&ExtFixedChannels::Freq2, 4), W16(&ExtFixedChannels::Word12, 12),
    W16(&ExtFixedChannels::Word14, 14)};

// A block of fixed channels: its head as it lies, with the head's words by their rows, then the entries.
template <auto Block, const auto& HeadWords> void packFixedBlock(const CMachineData& m, uint8_t* out)
{
    // The head is everything in front of Entries, so its length follows the struct and one
    // template serves heads of different sizes. The raw copy comes first and PackFields then
    // writes the words over it; the entries start right behind the head.
    const auto& f = m.*Block;
    constexpr size_t head = offsetof(std::remove_cvref_t<decltype(f)>, Entries);
    std::memcpy(out, &f, head);
    PackFields<HeadWords>(f, out);
    packTextEntries<&FixedEntry::Name>(f.Entries, out + head, kFixedEntryWords);
}

template <auto Block, const auto& HeadWords> void unpackFixedBlock(CMachineData& m, const uint8_t* in)
{
    // Undoes packFixedBlock in the same order: raw head, words, entries. Copying the head after
    // UnpackFields would put the unconverted words back.
    auto& f = m.*Block;
    constexpr size_t head = offsetof(std::remove_cvref_t<decltype(f)>, Entries);
    std::memcpy(&f, in, head);
    UnpackFields<HeadWords>(f, in);
    unpackTextEntries<&FixedEntry::Name>(f.Entries, in + head, kFixedEntryWords);
}

const BlockNode kScanParams{"/20/3/1", int(sizeof(ScanParams)),
                            PackStoredNode<&CMachineTables::m_pdtScanParams, kScanWords>,
                            [](CMachineData& m, const uint8_t* in) {
                                ScanParams& s = m.m_pdtScanParams;
                                UnpackStoredBlock<ScanParams>(kScanWords, s, in);
                                // The first value vouches for all six: outside 5 to 30, the whole
                                // set is replaced and bit 3 of Flags cleared. If it is in range,
                                // the other five are taken unchecked. The replacement starts with
                                // 6, which passes this check on the next load.
                                if (s.Values20[0] < 5 || s.Values20[0] > 30) {
                                    s.Flags &= uint8_t(~0x08);
                                    std::memcpy(s.Values20, kScanValues, sizeof kScanValues);
                                }
                                // Time and Level are checked singly, ends included: a Time of 5 or
                                // 30 stays, while 4 or 31 becomes 6.
                                if (s.Time < 5 || s.Time > 30)
                                    s.Time = 6;
                                if (s.Mode > 2)
                                    s.Mode = 0;
                                if (s.Level < 30 || s.Level > 90)
                                    s.Level = 55;
                            },
                            [](CMachineData& m) { m.InitPdtScanParams(); }};

const BlockNode kFixedChannels{"/20/3/2", int(sizeof(FixedChannels)),
                               packFixedBlock<&CMachineTables::m_pdtFixedChannels, kFixedHeadWords>,
                               unpackFixedBlock<&CMachineTables::m_pdtFixedChannels, kFixedHeadWords>,
                               [](CMachineData& m) { m.InitPdtFixedChannels(); }};

// This block has no head, so the entries begin at offset 0 and the plain text packing is enough.
const BlockNode kExtraFixedChannels{
    "/20/3/5", int(sizeof(PDT_EXTRA_FIXED_CHANNELS_INFO)),
    [](const CMachineData& m, uint8_t* out) {
        packTextEntries<&FixedEntry::Name>(m.m_pdtExtraFixedChannels.Entries, out, kFixedEntryWords);
    },
    [](CMachineData& m, const uint8_t* in) {
        unpackTextEntries<&FixedEntry::Name>(m.m_pdtExtraFixedChannels.Entries, in, kFixedEntryWords);
    },
    [](CMachineData& m) { m.InitPdtExtraFixedChannels(); }};

const BlockNode kExtFixedChannels{
    "/20/3/6", int(sizeof(ExtFixedChannels)),
    packFixedBlock<&CMachineTables::m_pdtExtFixedChannels, kExtFixedHeadWords>,
    unpackFixedBlock<&CMachineTables::m_pdtExtFixedChannels, kExtFixedHeadWords>,
    [](CMachineData& m) { m.InitPdtExtFixedChannels(); }};

const BlockNode kFlexChannels =
    textTableNode<&CMachineTables::m_pdtFlexChannels, &FlexEntry::Name, kFlexEntryWords>(
        "/20/3/3", [](CMachineData& m) { m.InitPdtFlexChannels(); });

// Band rows: fixed-channel head, additional fixed channel 1 (first, second frequency, Hz).
struct BandFreqs {
    uint32_t head1, head2, extra1, extra2;
};
// TrunkBandOf gives the index into this table, so the row order must follow the band constants. In
// each row the second frequency lies 10 MHz below the first, and the extra pair lies 12.475 MHz
// above the head pair.
constexpr BandFreqs kBandFreqs[] = {
    {146000000, 136000000, 158475000, 148475000}, // TRUNK_BAND_136_174
    {410000000, 400000000, 422475000, 412475000}, // TRUNK_BAND_400_480
    {460000000, 450000000, 472475000, 462475000}, // TRUNK_BAND_450_520
    {358000000, 348000000, 370475000, 360475000}, // TRUNK_BAND_OTHER
};
// In Hz. Channel n lies n steps above the head: channel 1 of the 400 band is at 410.0125 MHz, and
// 998 steps of 12500 make the 12.475 MHz by which the extra pair is offset.
constexpr uint32_t kFirstChannelStep = 12500;

// Stores the channel value in three places, Word2, Word12 and Word52, and marks the entry with
// State 1. Fields it doesn't name keep their contents, so callers run fillFree on the block first.
void setFixedEntry(FixedEntry& e, uint16_t value, uint32_t freq1, uint32_t freq2, const QString& name)
{
    e.State = 1;
    e.Word2 = value;
    e.Freq1 = freq1;
    e.Freq2 = freq2;
    e.Word12 = value;
    setName(e.Name, name);
    e.Word52 = value;
}

} // namespace

// All five blocks get defaults whatever the sub type, including the two that only wide sub types
// load and save.
void CMachineData::InitPdtScan()
{
    InitPdtScanParams();
    InitPdtFixedChannels();
    InitPdtExtFixedChannels();
    InitPdtFlexChannels();
    InitPdtExtraFixedChannels();
}

// The values given here lie inside the ranges the loader checks, so a new block that is saved and
// read again comes back without repairs.
void CMachineData::InitPdtScanParams()
{
    ScanParams& s = m_pdtScanParams;
    fillFree(s);
    s.Byte0 = 0;
    s.Word2 = 1;
    s.Word4 = 1023;
    s.Byte6 = 55;
    s.Byte7 = 3;
    s.Byte8 = 50;
    s.Mode = 0;
    s.Word10 = 5;
    s.Byte12 = 50;
    s.Byte13 = 3;
    s.Time = 6;
    s.Level = 55;
    // Clears the low four bits and keeps the upper four as fillFree left them.
    s.Flags &= 0xF0;
    std::memcpy(s.Values20, kScanValues, sizeof kScanValues);
}

void CMachineData::InitPdtFixedChannels()
{
    const BandFreqs& band = kBandFreqs[TrunkBandOf(m_model)];
    PDT_FIXED_CHANNELS_INFO& f = m_pdtFixedChannels;
    fillFree(f);
    f.Freq1 = band.head1;
    f.Freq2 = band.head2;
    f.Byte8 = f.Byte9 = 0;
    // The head holds the base of the band and the entry lies one step above it, 146.0125 and
    // 136.0125 MHz in the 136-174 band.
    setFixedEntry(f.Entries[0], 1, band.head1 + kFirstChannelStep, band.head2 + kFirstChannelStep, {});
}

void CMachineData::InitPdtExtraFixedChannels()
{
    // The extra pair from the band table is used as it stands, with no step added: it already is
    // the place of channel 998.
    const BandFreqs& band = kBandFreqs[TrunkBandOf(m_model)];
    fillFree(m_pdtExtraFixedChannels);
    setFixedEntry(m_pdtExtraFixedChannels.Entries[0], 998, band.extra1, band.extra2, QStringLiteral("998"));
}

void CMachineData::InitPdtExtFixedChannels()
{
    const BandFreqs& band = kBandFreqs[TrunkBandOf(m_model)];
    PDT_EXT_FIXED_CHANNELS_INFO& f = m_pdtExtFixedChannels;
    fillFree(f);
    // Unlike in the fixed-channel block, this head already includes the step, so the first entry
    // takes the same two frequencies without adding it again.
    f.Freq1 = band.head1 + kFirstChannelStep;
    f.Freq2 = band.head2 + kFirstChannelStep;
    f.Byte8 = 1;
    f.Byte9 = 1;
    f.Byte10 = 4;
    f.Byte11 = 4;
    f.Word12 = 1;
    f.Word14 = 2;
    setFixedEntry(f.Entries[0], 1, f.Freq1, f.Freq2, {});
}

void CMachineData::InitPdtFlexChannels()
{
    fillFree(m_pdtFlexChannels);
    FlexEntry& e = m_pdtFlexChannels[0];
    e.State = 1;
    e.Byte2 = 0;
    // Worked out from the model's lower receive limit, not from the band table. With a limit of
    // 400 the pair is 400.025 and 410.025 MHz.
    e.Freq1 = TruncatedHz(m_model.minRxFreq + 0.025);
    e.Freq2 = TruncatedHz(m_model.minRxFreq + 10.025);
    e.Word12 = 1;
    e.Word14 = 1;
    setName(e.Name, QString());
    e.Number = 1;
}

bool CMachineData::LoadPdtScan()
{
    if (!LoadBlockNode(*this, kScanParams) || !LoadBlockNode(*this, kFixedChannels))
        return false;
    // Only wide sub types have these two nodes. The flexible channels fall back to defaults when
    // their load fails, while a failure of the extended block fails the whole load.
    if (PdtWideSubType(m_model)) {
        // A short flexible-channel node is taken as none.
        if (!LoadBlockNode(*this, kFlexChannels))
            InitPdtFlexChannels();
        if (!LoadBlockNode(*this, kExtFixedChannels))
            return false;
    }
    return LoadBlockNode(*this, kExtraFixedChannels);
}

// Writes the same set of blocks that LoadPdtScan reads, under the same sub-type test; a change to
// one has to be made in the other.
bool CMachineData::SavePdtScan(uint32_t parent)
{
    if (!SaveBlockNode(*this, parent, kScanParams) || !SaveBlockNode(*this, parent, kFixedChannels))
        return false;
    if (PdtWideSubType(m_model) &&
        (!SaveBlockNode(*this, parent, kFlexChannels) || !SaveBlockNode(*this, parent, kExtFixedChannels)))
        return false;
    return SaveBlockNode(*this, parent, kExtraFixedChannels);
}

// ---- system parameters and Tier III timers ----

namespace {

using SystemParams = PDT_SYSTEM_PARAM_INFO;
constexpr RecordField<SystemParams> kSystemWords[] = {
    W16(&SystemParams::Word2, 2), W16(&SystemParams::Word4, 4), W16(&SystemParams::Word14, 14),
    W16(&SystemParams::Word22, 22)};
constexpr uint8_t kModelCodeE = 101; // "e"
constexpr uint8_t kModelCodeV = 86;  // "V"

const BlockNode kSystemParams{"/20/6/1", int(sizeof(SystemParams)),
                              PackStoredNode<&CMachineTables::m_pdtSystemParams, kSystemWords>,
                              [](CMachineData& m, const uint8_t* in) {
                                  SystemParams& s = m.m_pdtSystemParams;
                                  UnpackStoredBlock<SystemParams>(kSystemWords, s, in);
                                  // Each check repairs a single field here, except the one on
                                  // Mode. The limit is still accepted: 999 stays, 1000 becomes 30.
                                  if (s.Word14 > 999)
                                      s.Word14 = 30;
                                  // 0 is the page's "none": only a value no list offers is repaired.
                                  if ((s.Word22 > 0 && s.Word22 < 10) || s.Word22 > 1000)
                                      s.Word22 = 100;
                                  if (s.Byte16 > 10)
                                      s.Byte16 = 2;
                                  // A Mode above 3 makes Byte9 to Byte11 doubtful as well, so all
                                  // four are replaced together.
                                  if (s.Mode > 3) {
                                      s.Byte9 = 0xC0;
                                      s.Byte10 = 0;
                                      s.Byte11 = 5;
                                      s.Mode = 2;
                                  }
                                  // The two top bits may not be set together. If they are, bit 6
                                  // stays and bit 7 goes: 0xF0 becomes 0x70.
                                  if ((s.Byte8 & 0xC0) == 0xC0)
                                      s.Byte8 &= uint8_t(~0x80);
                                  // Anything but the two known codes becomes "V"; the file's own
                                  // "e" is kept even if the model's traits would choose otherwise.
                                  if (s.ModelCode != kModelCodeE)
                                      s.ModelCode = kModelCodeV;
                                  if (s.Byte17 >= 4)
                                      s.Byte17 = 3;
                              },
                              [](CMachineData& m) { m.InitPdtSystemParams(); }};

const BlockNode kTier3Timers{"/20/7/1", int(sizeof(TIER3_TIMER_INFO)),
                             PackStoredNode<&CMachineTables::m_tier3Timers, kNoRows<TIER3_TIMER_INFO>>,
                             UnpackStoredNode<&CMachineTables::m_tier3Timers, kNoRows<TIER3_TIMER_INFO>>,
                             [](CMachineData& m) { m.InitTier3Timers(); }};

} // namespace

void CMachineData::InitPdtSystemParams()
{
    SystemParams& s = m_pdtSystemParams;
    fillFree(s);
    s.Byte0 = 0;
    s.Byte1 = 0;
    s.Word2 = 30;
    s.Word4 = 30;
    s.Byte6 = 60;
    s.Byte7 = 5;
    s.Byte8 = 0x30;
    s.Byte9 = 0x40;
    s.Byte10 = 0;
    s.Byte11 = 5;
    s.Mode = 2;
    // The code of a new block comes from the model's traits, not from a stored value.
    s.ModelCode = m_model.Traits().pdtCodeE ? kModelCodeE : kModelCodeV;
    s.Word14 = 30;
    s.Byte16 = 2;
    s.Byte17 = 3;
    // Sets bit 0, clears bits 1 to 3 and keeps the upper four: 0xFF would become 0xF1.
    s.Byte18 = uint8_t((s.Byte18 | 0x01) & ~0x0E);
    s.Byte19 = 0;
    s.Byte20 = 0;
    s.Byte21 = 8;
    s.Word22 = 30;
}

// A reference, not a copy: it gives code outside this file the same node, though kSystemParams
// itself has internal linkage.
const BlockNode& ImageTables::PdtSystem = kSystemParams;

void CMachineData::InitTier3Timers()
{
    uint8_t* t = m_tier3Timers.Bytes;
    // Offset and value pairs. Offsets in neither table, such as 5, 21 and 28 to 63, are left as
    // they were, since nothing fills the block beforehand.
    const struct {
        uint8_t at;
        uint8_t value;
    } bytes[] = {{0, 10},  {1, 3},   {4, 10}, {10, 10}, {11, 10}, {14, 15}, {15, 60}, {16, 7},
                 {17, 1},  {18, 60}, {19, 2}, {20, 5},  {26, 10}, {27, 10}, {64, 5},  {65, 6},
                 {66, 10}, {67, 4},  {74, 0}, {75, 3},  {76, 5},  {77, 5}};
    for (const auto& b : bytes)
        t[b.at] = b.value;
    // Two-byte values, as 400 wouldn't fit in one. Each takes its offset and the next, so 2 covers
    // bytes 2 and 3; none overlaps the byte table, and the two loops could run in either order.
    const struct {
        uint8_t at;
        uint16_t value;
    } words[] = {{2, 400}, {6, 400},  {8, 400},  {12, 100}, {22, 100},
                 {24, 8},  {68, 100}, {70, 400}, {72, 400}};
    for (const auto& w : words)
        put16(t + w.at, w.value);
}

const BlockNode& ImageTables::PdtTimers = kTier3Timers;

// ---- dial scheme ----

namespace {

using DialMode = PDT_DIAL_MODE_INFO;
constexpr RecordField<DialMode> kDialModeWords[] = {W32(&DialMode::BaseId, 0), W16(&DialMode::Prefix1, 4),
                                                    W16(&DialMode::Prefix2, 6), W16(&DialMode::Word14, 14)};

using SchemeEntry = PDT_1343_SCHEME_ENTRY;
constexpr RecordField<SchemeEntry> kSchemeWords[] = {
    W16(&SchemeEntry::FirstNumber, 0), W16(&SchemeEntry::SizeA, 2),    W16(&SchemeEntry::SizeB, 6),
    W16(&SchemeEntry::Number, 8),      W16(&SchemeEntry::Derived, 10),
};

// The highest prefix that is saved as it is. A larger one is replaced by the default and not cut
// to the limit.
constexpr uint16_t kPrefixMax = 806;
constexpr uint16_t kPrefixDefault = 800;
constexpr uint16_t kFleetGroupDefault = 5501;

const BlockNode kDialMode{"/20/4/1", int(sizeof(DialMode)),
                          PackStoredNode<&CMachineTables::m_pdtDialMode, kDialModeWords>,
                          UnpackStoredNode<&CMachineTables::m_pdtDialMode, kDialModeWords>,
                          [](CMachineData& m) { m.InitPdtDialMode(); }};

// When the defaults are taken through this node, the long form is used, as in InitPdtDialScheme.
const BlockNode kPdt1343Scheme{"/20/4/2", int(sizeof(CMachineTables::m_pdt1343Scheme)),
                               PackStoredNode<&CMachineTables::m_pdt1343Scheme, kSchemeWords>,
                               UnpackStoredNode<&CMachineTables::m_pdt1343Scheme, kSchemeWords>,
                               [](CMachineData& m) { m.InitPdt1343Scheme(true); }};

// Only entries whose Number is from 1 to the table's length count as used; the others keep their
// Derived value. A FirstNumber of 2001 gives 2, and 2351 gives 702.
void updateDerived(SchemeEntry (&scheme)[PDT_1343_SCHEME_ENTRIES])
{
    for (SchemeEntry& e : scheme)
        if (e.Number >= 1 && e.Number <= PDT_1343_SCHEME_ENTRIES)
            e.Derived = uint16_t(e.FirstNumber * 2 - 4000);
}

// The scheme is present if the model's table list names it or the sub type is wide. Load and save
// both ask here, so they agree on whether the node belongs in the file.
bool hasPdt1343Scheme(const ModelState& m)
{
    return m.Has(TABLE_PDT_1343_SCHEME) || PdtWideSubType(m);
}

} // namespace

void CMachineData::InitPdtDialScheme()
{
    InitPdtDialMode();
    InitPdt1343Scheme(true);
}

void CMachineData::InitPdtDialMode()
{
    DialMode& d = m_pdtDialMode;
    fillFree(d);
    d.BaseId = 80020200;
    d.Prefix1 = kPrefixDefault;
    d.Prefix2 = kPrefixDefault;
    d.DialMode = 0;
    d.NumberingForm = 1;
    d.Word14 = kFleetGroupDefault;
    // The running copy in the model state must match NumberingForm, which is 1 here as well.
    m_model.pdtNumbering = 1;
}

void CMachineData::InitPdt1343Scheme(bool longForm)
{
    fillFree(m_pdt1343Scheme);
    // The fill has to precede this and updateDerived has to follow, because it reads the Number
    // and FirstNumber set here.
    SetPlain1343Scheme(m_pdt1343Scheme, longForm);
    updateDerived(m_pdt1343Scheme);
}

bool CMachineData::LoadPdtDialScheme()
{
    if (!LoadBlockNode(*this, kDialMode))
        return false;
    DialMode& d = m_pdtDialMode;
    // Forms 0 and 1 are accepted. With any other value Word14 is replaced too, as it can't be
    // relied on under an unknown form. This has to happen before the form is copied to the model
    // state.
    if (d.NumberingForm > 1) {
        d.NumberingForm = 1;
        d.Word14 = kFleetGroupDefault;
    }
    // The running copy follows the file: the numbering rules read it, not the byte.
    m_model.pdtNumbering = d.NumberingForm;
    // A model without the scheme succeeds here without looking for the node.
    return !hasPdt1343Scheme(m_model) || LoadBlockNode(*this, kPdt1343Scheme);
}

bool CMachineData::SavePdtDialScheme(uint32_t parent)
{
    DialMode& d = m_pdtDialMode;
    // The prefixes are checked on saving, not on loading, and corrected in the image too: 806 is
    // written as it is, 807 becomes 800.
    if (d.Prefix1 > kPrefixMax)
        d.Prefix1 = kPrefixDefault;
    if (d.Prefix2 > kPrefixMax)
        d.Prefix2 = kPrefixDefault;
    if (!SaveBlockNode(*this, parent, kDialMode))
        return false;
    if (!hasPdt1343Scheme(m_model))
        return true;
    // Derived is worked out again just before writing, so the file holds values that match the
    // current FirstNumber even if the table was changed since it was loaded.
    updateDerived(m_pdt1343Scheme);
    return SaveBlockNode(*this, parent, kPdt1343Scheme);
}
