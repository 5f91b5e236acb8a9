// DMR contacts, quick texts, status messages, telemetry, the reserved DMR nodes, the RX and PDT
// group lists, and the order-list check shared by every table that keeps an order list.

#include <QByteArray>
#include <algorithm>
#include <cstring>

#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordrefs.h"
#include "core/model/recordtable.h"
#include "core/model/trunkgrouplist.h"

namespace {

// The name takes bytes 0-31, the call id 32-35, the call type 36 and the contact number 38-39,
// which makes 40. Byte 37 belongs to no field in kContactFields.
constexpr int kContactChild = 40;
// 70 UTF-16 units fill bytes 0-139 and the text's number is byte 140; the three bytes after it are
// not set by the pack function.
constexpr int kQuickTextChild = 144;
// 35 units fill bytes 0-69, the code is the word at 70 and the number the word at 72.
constexpr int kStatusMsgChild = 76;
// Five entries of 48 bytes make 240, and the enabled dword at 240 completes the 244.
constexpr int kTelemetrySize = 244;
constexpr int kRxGroupChild = 72;

using ContactField = RecordField<DIGITAL_CONTACT_INFO>;
// The name (bytes 0-31) is written by hand.
constexpr ContactField kContactFields[] = {
    ContactField::dword(&DIGITAL_CONTACT_INFO::callId, 32),
    ContactField::byte(&DIGITAL_CONTACT_INFO::callType, 36),
    ContactField::word(&DIGITAL_CONTACT_INFO::contactNumber, 38),
};

// Bits count from the lowest of each byte: i = 10 sets mask 0x04 in byte 1. It only ever adds
// bits, so the bitmap has to start zeroed.
void setBit(uint8_t* bitmap, int i)
{
    bitmap[i / 8] = uint8_t(bitmap[i / 8] | (1u << (i % 8)));
}

} // namespace

// ---- order lists ----

namespace {

// Entry i holds the 1-based display position of record i. The list is valid when the used records
// hold exactly the positions 1 to their count, each once, and the free ones hold all ones or 0.
// With records used, free, used, the list {2, free, 1} passes and {3, free, 1} fails, because 3
// exceeds the two in use.
template <typename Entry>
bool orderListValid(std::span<const Entry> order, const std::function<bool(int)>& inUse)
{
    // One pass asks each record once whether it is in use: a position past the records in use
    // fails once they are all counted.
    constexpr Entry kFree = Entry(~Entry(0));
    const int n = int(order.size());
    int used = 0, positions = 0, highest = 0;
    // One slot more than there are records, because positions start at 1 and slot 0 stays unused.
    std::vector<bool> seen(size_t(n) + 1, false);
    for (int i = 0; i < n; ++i) {
        const bool recordUsed = inUse(i);
        used += recordUsed ? 1 : 0;
        const Entry v = order[i];
        if (v == kFree)
            continue;
        // This must come before seen[v] is touched: a larger value would index past the vector.
        if (v > n)
            return false;
        highest = std::max(highest, int(v));
        // Zero is no position. On a free record it does no harm; on a used one it leaves positions
        // short of used, and the final test fails.
        if (v == 0)
            continue;
        // A free record may not hold a position, and no two records may share one.
        if (!recordUsed || seen[v])
            return false;
        seen[v] = true;
        ++positions;
    }
    // The positions are distinct by now, so a count equal to the used records and a maximum no
    // higher than that count leave no gap between 1 and used.
    return highest <= used && positions == used;
}

// Positions are handed out in record order, so whatever order the list held before is lost: used,
// free, used gives {1, free, 2}. A byte list can number at most 254 used records, since 255 is the
// free mark.
template <typename Entry> void rebuildOrderList(std::span<Entry> order, const std::function<bool(int)>& inUse)
{
    Entry next = 1;
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = inUse(int(i)) ? next++ : Entry(~Entry(0));
}

// A valid list from firmware 169 on is left untouched; otherwise it is rebuilt whole, not repaired
// entry by entry. Entry is named explicitly in the call to orderListValid because a span of
// mutable entries converts to a span of const ones but cannot be used to deduce them.
template <typename Entry>
void checkOrderList(int firmwareVer, std::span<Entry> order, const std::function<bool(int)>& inUse)
{
    // Files before 1.69 carry no order lists.
    if (firmwareVer < 169 || !orderListValid<Entry>(order, inUse))
        rebuildOrderList(order, inUse);
}

} // namespace

// The templates are local to this file, so other tables reach them through these pairs of
// overloads: one for word lists, whose free mark is 0xFFFF, and one for byte lists, whose free
// mark is 0xFF.
bool CMachineData::IsOrderListValid(std::span<const uint16_t> order, const std::function<bool(int)>& inUse)
{
    return orderListValid(order, inUse);
}
bool CMachineData::IsOrderListValid(std::span<const uint8_t> order, const std::function<bool(int)>& inUse)
{
    return orderListValid(order, inUse);
}
void CMachineData::RebuildOrderList(std::span<uint16_t> order, const std::function<bool(int)>& inUse)
{
    rebuildOrderList(order, inUse);
}
void CMachineData::RebuildOrderList(std::span<uint8_t> order, const std::function<bool(int)>& inUse)
{
    rebuildOrderList(order, inUse);
}
void CMachineData::CheckOrderList(int firmwareVer, std::span<uint16_t> order,
                                  const std::function<bool(int)>& inUse)
{
    checkOrderList(firmwareVer, order, inUse);
}
void CMachineData::CheckOrderList(int firmwareVer, std::span<uint8_t> order,
                                  const std::function<bool(int)>& inUse)
{
    checkOrderList(firmwareVer, order, inUse);
}

// ---- DMR contacts ----

void CMachineData::InitDmrTables()
{
    // The contact defaults depend on m_signalDigital, so the signalling has to be settled before
    // this call. Telemetry is not part of this reset.
    InitDigitalContacts();
    InitGroupLists();
    InitQuickTexts();
    InitDmrStatusMsgs();
    // Also zeroes m_quickTextBitmap, which InitQuickTexts leaves alone.
    ResetDmrReservedArea();
}

// Drops every contact and leaves two: the all call as number 1 and a group call as number 2. The
// default RX group list names number 2 as its member, so the two sets of defaults have to change
// together.
void CMachineData::InitDigitalContacts()
{
    for (DIGITAL_CONTACT_INFO& c : m_digitalContacts)
        fillFree(c);
    fillFree(m_digitalContactOrder);

    DIGITAL_CONTACT_INFO& all = m_digitalContacts[0];
    // Cut to 16 units, the room the name has in the file.
    setName(all.name, Env().Text(2272).left(16));
    all.callId = DMR_ALL_CALL_ID;
    all.callType = CALL_TYPE_ALL;
    all.contactNumber = 1;
    m_digitalContactOrder[0] = 1;

    DIGITAL_CONTACT_INFO& group = m_digitalContacts[1];
    group.callType = CALL_TYPE_GROUP;
    group.contactNumber = 2;
    m_digitalContactOrder[1] = 2;
    if (!IsPdtProtocol(m_signalDigital)) {
        setName(group.name, QString(Env().Text(1725) + QStringLiteral(" 1")).left(16));
        // The call id is independent of the contact number: this contact is number 2 but calls
        // group 1.
        group.callId = 1;
    } else {
        setName(group.name, QStringLiteral("80020900"));
        group.callId = 80020900;
    }
}

// The index counts from 1, and one out of range is ignored without a report. The caller supplies
// the position: it is stored unchecked and no other entry moves, so it should be one that keeps
// the order list valid, such as the count of used contacts after the addition.
void CMachineData::NewDigitalContactRecord(int index, uint16_t orderValue)
{
    if (index < 1 || index > MAX_DIGITAL_CONTACTS)
        return;
    DIGITAL_CONTACT_INFO& c = m_digitalContacts[index - 1];
    // Clears what an earlier contact left in the record before the new fields are set.
    fillFree(c);
    m_digitalContactOrder[index - 1] = orderValue;
    c.callType = CALL_TYPE_GROUP;
    c.contactNumber = uint16_t(index);
    if (!IsPdtProtocol(m_signalDigital)) {
        c.callId = uint32_t(index);
        setName(c.name, QString(Env().Text(1725) + QString::number(index)).left(16));
    } else {
        // Index 1 gives 80020900, the id of the default PDT group, and index 5 gives 80020904. The
        // name is the same number in digits.
        c.callId = uint32_t(80020899 + index);
        setName(c.name, QString::number(c.callId));
    }
}

namespace {

// Older firmware of most models could not keep PDT contacts: such a file goes back to DMR.
bool finishDigitalContacts(CMachineData& m)
{
    const ModelState& model = m.Model();
    // All three conditions must hold; a file of firmware 227 or later keeps its PDT contacts on
    // every model.
    if (!model.Traits().pdtOldFirmware && model.firmwareVer < 227 && IsPdtProtocol(m.m_signalDigital)) {
        // The protocol changes first because InitDigitalContacts picks DMR or PDT defaults by the
        // signalling in force. The contacts read from the file are replaced, not converted.
        m.InitSignallingDigital(PROTOCOL_DMR);
        m.InitDigitalContacts();
    }
    // Going back to DMR does not count as a failed load.
    return true;
}

// Every record has its child, a free one as a deleted placeholder, so that child id = number.
// A table whose records are all free is saved as placeholders only: it loads as an empty table.
const RecordTable kDigitalContacts{
    .path = "/8/1",
    .childSize = kContactChild,
    .maxRecords = MAX_DIGITAL_CONTACTS,
    .minFirmware = 0,
    .number = NumberWordAt<38>,
    .inUse = RecordInUse<&CMachineTables::m_digitalContacts>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const DIGITAL_CONTACT_INFO& c = m.m_digitalContacts[i];
            putUnits(buf, c.name, 16);
            PackFields<kContactFields>(c, buf);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            DIGITAL_CONTACT_INFO& c = m.m_digitalContacts[number - 1];
            takeText(c.name, std::size(c.name), d, 16);
            UnpackFields<kContactFields>(c, d);
        },
    .defaults = [](CMachineData& m) { m.InitDigitalContacts(); },
    .clear = FreeRecords<&CMachineTables::m_digitalContacts>,
    .everyRecord = EveryRecordAlways,
    .orderList = [](CMachineData& m) { return std::span<uint16_t>(m.m_digitalContactOrder); },
    .bitmapId = 11,
    .bitmapBytes = MAX_DIGITAL_CONTACTS / 8,
    .finish = finishDigitalContacts,
};

} // namespace

const RecordTable& ImageTables::DigitalContacts()
{
    return kDigitalContacts;
}

// ---- quick texts ----

void CMachineData::InitQuickTexts()
{
    // A text is free by its number, not by being empty, hence the 0xFF fill of the numbers beside
    // the zeroed texts.
    std::memset(m_quickTexts, 0, sizeof m_quickTexts);
    std::memset(m_quickTextNumbers, 0xFF, sizeof m_quickTextNumbers);
    // The five defaults come from texts 3902 to 3906 and each is numbered as its own record.
    for (int i = 0; i < 5; ++i) {
        putZeroedText(m_quickTexts[i].text, Env().Text(3902 + i), 70);
        m_quickTextNumbers[i] = uint8_t(i + 1);
    }
}

// A load puts each text into the record its number names, so two texts with one number would land
// in the same record. If any number repeats, every used text gets its record's number: {1, 1,
// free, 2} becomes {1, 2, free, 4} and the result is {2, 4}. Numbers that are merely out of order,
// such as {2, 1}, stay as they are and the result is empty.
QList<int> CMachineData::NumberRepeatedQuickTextsByRecord()
{
    bool given[MAX_QUICK_TEXTS + 1] = {};
    bool repeated = false;
    for (const uint8_t number : m_quickTextNumbers)
        if (number >= 1 && number <= MAX_QUICK_TEXTS) {
            // Numbers out of range mark free texts and are not counted, so many free records are
            // no repetition.
            repeated = repeated || given[number];
            given[number] = true;
        }
    QList<int> changed;
    if (!repeated)
        return changed;
    for (int i = 0; i < MAX_QUICK_TEXTS; ++i) {
        uint8_t& number = m_quickTextNumbers[i];
        // Renumbering all used texts, not just the repeated ones, is what rules out new clashes,
        // as record numbers are unique.
        if (number >= 1 && number <= MAX_QUICK_TEXTS && number != i + 1) {
            number = uint8_t(i + 1);
            changed.append(i + 1);
        }
    }
    return changed;
}

namespace {

bool quickTextInUse(const CMachineData& m, int i)
{
    // Both 0 and 0xFF count as free, as does anything above the maximum.
    return m.m_quickTextNumbers[i] >= 1 && m.m_quickTextNumbers[i] <= MAX_QUICK_TEXTS;
}

const RecordTable kQuickTexts{
    .path = "/8/6",
    .childSize = kQuickTextChild,
    .maxRecords = MAX_QUICK_TEXTS,
    .minFirmware = 165,
    .number = NumberByteAt<140>,
    .inUse = quickTextInUse,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            putUnits(buf, m.m_quickTexts[i].text, 70);
            buf[140] = m.m_quickTextNumbers[i];
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            takeText(m.m_quickTexts[number - 1].text, std::size(m.m_quickTexts[number - 1].text), d, 70);
            // The text sits in the record of its number, so after a load number and record agree
            // even if they differed when it was saved.
            m.m_quickTextNumbers[number - 1] = uint8_t(number);
        },
    .defaults = [](CMachineData& m) { m.InitQuickTexts(); },
    .clear =
        [](CMachineData& m) {
            std::memset(m.m_quickTexts, 0, sizeof m.m_quickTexts);
            std::memset(m.m_quickTextNumbers, 0xFF, sizeof m.m_quickTextNumbers);
        },
    .bitmapId = 13,
    .bitmapBytes = sizeof(CMachineTables::m_quickTextBitmap),
    // No written child: every text was free when the file was saved.
    .noChildren =
        [](CMachineData& m) {
            // Clears the bitmap together with the table, so that no bits of an earlier image
            // remain.
            std::memset(m.m_quickTextBitmap, 0, sizeof m.m_quickTextBitmap);
            return true;
        },
    .finish =
        [](CMachineData& m) {
            // The bitmap is read back from the node that bitmapId 13 names under /8; a node that
            // does not yield its full size fails the load.
            return m.ReadNodeAt("/8/13", m.m_quickTextBitmap, sizeof m.m_quickTextBitmap) ==
                   int(sizeof m.m_quickTextBitmap);
        },
    .keepBitmap =
        [](CMachineData& m, const uint8_t* bitmap) {
            std::memcpy(m.m_quickTextBitmap, bitmap, sizeof m.m_quickTextBitmap);
        },
};

// Without a written child every message was free when the file was saved: an empty table.
const RecordTable kDmrStatusMsgs{
    .path = "/8/14",
    .childSize = kStatusMsgChild,
    .maxRecords = MAX_DMR_STATUS_MSGS,
    .minFirmware = 163,
    .number = NumberWordAt<72>,
    .inUse =
        [](const CMachineData& m, int i) {
            // The number alone decides, which is why clear can free the numbers and leave old
            // texts and codes in place.
            return m.m_dmrStatusNumbers[i] >= 1 && m.m_dmrStatusNumbers[i] <= MAX_DMR_STATUS_MSGS;
        },
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            putUnits(buf, m.m_dmrStatusMsgs[i].text, 35);
            put16(buf + 70, m.m_dmrStatusCodes[i]);
            put16(buf + 72, m.m_dmrStatusNumbers[i]);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            DMR_STATUS_MSG_INFO& msg = m.m_dmrStatusMsgs[number - 1];
            takeText(msg.text, std::size(msg.text), d, 35);
            // The code is the file's own value and need not match the number, which is the
            // record's place in the table.
            m.m_dmrStatusCodes[number - 1] = get16(d + 70);
            m.m_dmrStatusNumbers[number - 1] = uint16_t(number);
        },
    .defaults = [](CMachineData& m) { m.InitDmrStatusMsgs(); },
    .clear = [](CMachineData& m) { fillFree(m.m_dmrStatusNumbers); },
    .orderList = [](CMachineData& m) { return std::span<uint16_t>(m.m_dmrStatusOrder); },
    .bitmapId = 15,
    .bitmapBytes = MAX_DMR_STATUS_MSGS / 8,
};

} // namespace

const RecordTable& ImageTables::QuickTexts = kQuickTexts;

// ---- status messages ----

void CMachineData::InitDmrStatusMsgs()
{
    std::memset(m_dmrStatusMsgs, 0, sizeof m_dmrStatusMsgs);
    fillFree(m_dmrStatusCodes);
    fillFree(m_dmrStatusNumbers);
    fillFree(m_dmrStatusOrder);
    putZeroedText(m_dmrStatusMsgs[0].text, Env().Text(3907), 35);
    // Zero is a real code here; an unused code is left at the free value by fillFree.
    m_dmrStatusCodes[0] = 0;
    m_dmrStatusNumbers[0] = 1;
    m_dmrStatusOrder[0] = 1;
}

const RecordTable& ImageTables::DmrStatusMsgs = kDmrStatusMsgs;

// ---- telemetry ----

void CMachineData::InitTelemetry()
{
    // Gives the reserved bytes their free value too; they are saved with the entry, so they must
    // be defined before the fields are set.
    fillFree(m_telemetry);
    for (int k = 0; k < TELEMETRY_ENTRIES; ++k) {
        TELEMETRY_ENTRY& e = m_telemetry.entries[k];
        // The codes run on from 24, one per entry: 24, 25, 26 and so forth.
        e.code = uint8_t(24 + k);
        e.optionA = 0;
        e.optionB = 0;
        e.contactNumber = 0;
        e.channelNumber = 0;
    }
    m_telemetry.enabled = 1;
}

namespace {

using TelemetryField = RecordField<TELEMETRY_ENTRY>;
using TE = TELEMETRY_ENTRY;
// An entry every 48 bytes; its reserved bytes (1-3, 16-47) are carried as they are.
constexpr int kTelemetryEntry = 48;
constexpr TelemetryField kTelemetryFields[] = {
    TelemetryField::byte(&TE::code, 0),           TelemetryField::dword(&TE::optionA, 4),
    TelemetryField::dword(&TE::optionB, 8),       TelemetryField::word(&TE::contactNumber, 12),
    TelemetryField::word(&TE::channelNumber, 14),
};

} // namespace

bool CMachineData::SaveTelemetry(uint32_t parent)
{
    // The buffer is not cleared because every byte gets written: the fields cover byte 0 and bytes
    // 4-15 of an entry, the reserved copies bytes 1-3 and 16-47, and the enabled dword the last
    // four. A change to the entry layout or count has to keep it so.
    uint8_t buf[kTelemetrySize];
    for (int k = 0; k < TELEMETRY_ENTRIES; ++k) {
        const TELEMETRY_ENTRY& e = m_telemetry.entries[k];
        uint8_t* p = buf + kTelemetryEntry * k;
        PackFields<kTelemetryFields>(e, p);
        std::memcpy(p + 1, e.reserved1, 3);
        std::memcpy(p + 16, e.reserved2, 32);
    }
    put32(buf + 240, m_telemetry.enabled);
    return AppendDataNode(parent, 10, buf, kTelemetrySize) != 0;
}

// A node that is missing or does not yield 244 bytes is no error: telemetry falls back to its
// defaults and the load goes on.
bool CMachineData::LoadTelemetry()
{
    uint8_t buf[kTelemetrySize];
    if (ReadNodeAt("/8/10", buf, kTelemetrySize) != kTelemetrySize) {
        InitTelemetry();
        return true;
    }
    // Contact and channel stay as stored; users resolve them (DigitalContactIndex, ChannelIndex).
    for (int k = 0; k < TELEMETRY_ENTRIES; ++k) {
        TELEMETRY_ENTRY& e = m_telemetry.entries[k];
        const uint8_t* p = buf + kTelemetryEntry * k;
        UnpackFields<kTelemetryFields>(e, p);
        std::memcpy(e.reserved1, p + 1, 3);
        std::memcpy(e.reserved2, p + 16, 32);
    }
    m_telemetry.enabled = get32(buf + 240);
    return true;
}

// ---- reserved DMR nodes ----

void CMachineData::ResetDmrReservedArea()
{
    // Everything takes the free value except the header, which is zeroed afterwards; the order
    // matters because the header is part of the area.
    fillFree(m_dmrReserved);
    std::memset(m_dmrReserved.header, 0, sizeof m_dmrReserved.header);
    std::memset(m_quickTextBitmap, 0, sizeof m_quickTextBitmap);
}

// Writes the nodes that sit between the live DMR tables with constant content. The first failed
// append ends it with false, and nodes already appended are not removed here.
bool CMachineData::SaveDmrReservedNodes(uint32_t parent)
{
    // What is written does not depend on what the area held before. The reset also empties
    // m_quickTextBitmap, so a bitmap kept before this call is gone after it.
    ResetDmrReservedArea();
    const DMR_RESERVED_AREA& r = m_dmrReserved;
    // stride 0: every child from the same bytes.
    auto table = [this, parent](uint16_t id, uint16_t count, const uint8_t* entries, int size, int stride) {
        // The parent node has no data of its own, only the count of children; these get ids from
        // 1.
        const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, id, 0, count);
        if (!node)
            return false;
        for (uint16_t i = 0; i < count; ++i)
            if (!AppendDataNode(node, uint16_t(i + 1), entries + size_t(i) * stride, uint16_t(size)))
                return false;
        return true;
    };
    if (!AppendDataNode(parent, 12, r.header, sizeof r.header))
        return false;
    // Nodes 2, 3 and 4, each with 32 children of 48 bytes.
    for (int t = 0; t < 3; ++t)
        if (!table(uint16_t(2 + t), 32, &r.tables48[t][0][0], 48, 48))
            return false;
    // Nodes 7, 8 and 9, each with 20 children of 688 bytes.
    for (int t = 0; t < 3; ++t)
        if (!table(uint16_t(7 + t), 20, &r.tables688[t][0][0], 688, 688))
            return false;

    // Models without trunking end here and get none of the nodes 16 to 29.
    if (!m_model.Trunking())
        return true;

    // The trunking half has constant content of its own; only its sizes matter.
    const QByteArray ff(10088, char(0xFF));
    // As long as the largest child, those of node 28. With stride 0 each child reads from the
    // start, so the filler never has to hold a whole table.
    const auto* filler = reinterpret_cast<const uint8_t*>(ff.constData());
    for (uint16_t id : {23, 27})
        if (!AppendDataNode(parent, id, r.header, sizeof r.header))
            return false;
    // Nodes are appended in the order listed, which is not the order of their ids.
    for (uint16_t id : {20, 24, 21, 25, 22, 26})
        if (!table(id, 32, filler, 48, 0))
            return false;
    for (uint16_t id : {16, 17, 18})
        if (!table(id, 20, filler, 1088, 0))
            return false;
    // Unlike its neighbours this node follows live data: bit i is set when PDT quick text i has a
    // number from 1 to 10. The 16 bytes have room for 128 texts.
    uint8_t pdtBitmap[16] = {};
    for (int i = 0; i < PDT_QUICK_TEXTS; ++i)
        if (m_pdtQuickTexts[i].number >= 1 && m_pdtQuickTexts[i].number <= 10)
            setBit(pdtBitmap, i);
    if (!AppendDataNode(parent, 19, pdtBitmap, sizeof pdtBitmap) || !table(28, 15, filler, 10088, 0))
        return false;
    const uint8_t zero[4] = {};
    return AppendDataNode(parent, 29, zero, sizeof zero) != 0;
}

// ---- group lists ----

namespace {

QString defaultGroupListName(const ImageEnv& env)
{
    return env.Text(90020) + QStringLiteral(" 1");
}

// List 1 in use with its one member, the rest free: the defaults of the RX and PDT group lists.
template <typename List, size_t N> void initGroupLists(List (&lists)[N], const QString& name, uint16_t member)
{
    // Frees all lists first, so the in-use flag of the others is the free value; a list is in use
    // when its flag is 0, not when it is 1.
    fillFree(lists);
    List& first = lists[0];
    first.inUse = 0;
    setName(first.name, name.left(16));
    first.members[0] = member;
    first.memberCount = 1;
    first.listNumber = 1;
}

// The RX list holds the default group contact.
void initRxGroupLists(RX_GROUP_LIST_INFO (&lists)[MAX_RX_GROUP_LISTS], const QString& name)
{
    // 2 is the contact number InitDigitalContacts gives its group call; it is a number, not an
    // array index.
    initGroupLists(lists, name, 2);
}

void initPdtGroupLists(TRUNK_GROUP_LIST_INFO (&lists)[MAX_TRUNK_GROUP_LISTS], const QString& name)
{
    initGroupLists(lists, name, 1);
}

} // namespace

void CMachineData::InitGroupLists()
{
    initRxGroupLists(m_rxGroupLists, defaultGroupListName(Env()));
    initPdtGroupLists(m_pdtGroupLists, defaultGroupListName(Env()));
}

// These four wrappers select the table by kind: 1 for the RX lists under /8/5, 2 for the PDT lists
// under /20/5/2.
bool CMachineData::SaveRxGroupLists(uint32_t parent)
{
    return SaveGroupLists(parent, 1);
}
bool CMachineData::SavePdtGroupLists(uint32_t parent)
{
    return SaveGroupLists(parent, 2);
}
bool CMachineData::LoadRxGroupLists()
{
    return LoadGroupLists(1);
}
bool CMachineData::LoadPdtGroupLists()
{
    return LoadGroupLists(2);
}

namespace {

// Members and count stay as stored; users resolve them (RxGroupMemberIndex).
const RecordTable kRxGroupLists{
    .path = "/8/5",
    .childSize = kRxGroupChild,
    .maxRecords = MAX_RX_GROUP_LISTS,
    .minFirmware = 0,
    .number = NumberByteAt<65>,
    .inUse = RecordInUse<&CMachineTables::m_rxGroupLists>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const RX_GROUP_LIST_INFO& l = m.m_rxGroupLists[i];
            putUnits(buf, l.name, 16);
            putWords(buf + 32, l.members);
            // Count and number share one word's space as single bytes, at 64 and 65, right after
            // the member words.
            buf[64] = uint8_t(l.memberCount);
            buf[65] = uint8_t(l.listNumber);
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            RX_GROUP_LIST_INFO& l = m.m_rxGroupLists[number - 1];
            takeText(l.name, RECORD_NAME_UNITS, d, 16);
            takeWords(l.members, d + 32);
            l.memberCount = d[64];
            l.listNumber = uint16_t(number);
            // The free value from a clear would keep the list unused, so a list that was read is
            // marked in use here.
            l.inUse = 0;
        },
    // A missing node resets only its own table: the other one may already hold the file's lists.
    .defaults = [](CMachineData& m) { initRxGroupLists(m.m_rxGroupLists, defaultGroupListName(m.Env())); },
    .clear = FreeRecords<&CMachineTables::m_rxGroupLists>,
    .everyRecord = EveryRecordAlways,
};

} // namespace

const RecordTable& ImageTables::RxGroupLists()
{
    return kRxGroupLists;
}

namespace {

const RecordTable kPdtGroupLists{
    .path = "/20/5/2",
    .childSize = TRUNK_GROUP_CHILD_SIZE,
    .maxRecords = MAX_TRUNK_GROUP_LISTS,
    .minFirmware = 0,
    .number =
        [](const uint8_t* d) {
            // A stored 0xFFFF, the free value, is read as list 1; other numbers pass through
            // unchanged.
            const uint16_t number = get16(d + 1058);
            return number == 0xFFFF ? 1 : int(number);
        },
    .inUse = RecordInUse<&CMachineTables::m_pdtGroupLists>,
    .pack = [](const CMachineData& m, int i, uint8_t* buf) { PackTrunkGroupList(m.m_pdtGroupLists[i], buf); },
    .unpack = [](CMachineData& m, int number,
                 const uint8_t* d) { UnpackTrunkGroupList(m.m_pdtGroupLists[number - 1], number, d); },
    .defaults = [](CMachineData& m) { initPdtGroupLists(m.m_pdtGroupLists, defaultGroupListName(m.Env())); },
    .clear = FreeRecords<&CMachineTables::m_pdtGroupLists>,
    .everyRecord = EveryRecordAlways,
};

} // namespace

// Any kind other than 1 means the PDT lists, here and in LoadGroupLists, so both must agree on the
// meaning of kind.
bool CMachineData::SaveGroupLists(uint32_t parent, int kind)
{
    return SaveRecordTable(*this, parent, kind == 1 ? kRxGroupLists : kPdtGroupLists);
}

bool CMachineData::LoadGroupLists(int kind)
{
    return LoadRecordTable(*this, kind == 1 ? kRxGroupLists : kPdtGroupLists);
}
