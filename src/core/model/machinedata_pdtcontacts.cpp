// PDT contacts with their order list, the group-list selection, the common contacts and the monitor
// group lists: the children of /20/5 beside the PDT group lists.

#include <QString>
#include <algorithm>
#include <cstring>

#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/recordtable.h"
#include "core/model/trunkband.h"
#include "core/model/trunkgrouplist.h"

namespace {

// Converts four PDT lists between the arrays of CMachineData and the bytes of the image. Contacts
// and monitor lists are described as RecordTables with one child per record, the selection and the
// common contacts as BlockNodes of fixed size. Each description carries its own pack, unpack and
// defaults routines, and other code reaches it through ImageTables. The Init methods at the end
// fill the same arrays with default content and set m_pdtContactOrder together with the contacts.
constexpr int kContactChild = 96;
constexpr int kGroupListSelSize = 32;
// The pack and unpack loops step through this block 8 bytes at a time, so
// sizeof(PDT_COMMON_CONTACT) has to stay 8 or size and offsets would disagree.
constexpr int kCommonContactsSize = MAX_PDT_COMMON_CONTACTS * int(sizeof(PDT_COMMON_CONTACT));
constexpr uint8_t kMaxKeyNumber = 128;
constexpr uint8_t kWideMark = 0x5A; // "Z": the record has the wide layout

// The phone text starts at byte 48 of the child: 44 bytes end at byte 91 and 32 bytes at byte 79,
// both short of the mark in byte 95.
int phoneBytes(const ModelState& m)
{
    return PdtWideSubType(m) ? 44 : 32;
}

using Contact = PDT_CONTACT_INFO;
constexpr RecordField<Contact> kContactFields[] = {
    RecordField<Contact>::dword(&Contact::callId, 32),     RecordField<Contact>::byte(&Contact::callType, 36),
    RecordField<Contact>::byte(&Contact::callSubType, 37), RecordField<Contact>::word(&Contact::number, 38),
    RecordField<Contact>::byte(&Contact::optionFlag, 43),
};

void packContact(const CMachineData& m, int i, uint8_t* buf)
{
    const Contact& c = m.m_pdtContacts[i];
    const bool wide = PdtWideSubType(m.Model());
    for (int u = 0; u < 16; ++u)
        put16(buf + 2 * u, c.name[u]);
    PackFields<Contact>(kContactFields, c, buf);
    // Copied after the fields, so reserved may take three bytes at most; a longer one would
    // overwrite optionFlag in byte 43.
    std::memcpy(buf + 40, c.reserved, sizeof c.reserved);
    // Without the wide layout the key number is not stored: the byte is 0 whatever the record
    // holds.
    buf[44] = wide ? c.keyNumber : 0;
    std::memcpy(buf + 48, c.phoneNumber, size_t(phoneBytes(m.Model())));
    if (wide)
        buf[95] = kWideMark;
}

// Record numbers count from 1, so child 5 fills slot 4. The mark in byte 95 is not consulted; the
// model state alone decides how many phone bytes are taken.
void unpackContact(CMachineData& m, int number, const uint8_t* d)
{
    Contact& c = m.m_pdtContacts[number - 1];
    takeText(c.name, int(std::size(c.name)), d, 16);
    UnpackFields<Contact>(kContactFields, c, d);
    // Cleared instead of read, so what an image holds in these bytes is not carried into the next
    // save.
    std::memset(c.reserved, 0, sizeof c.reserved);
    // 128 is the last number kept; 129 to 255 become 0.
    c.keyNumber = d[44] > kMaxKeyNumber ? 0 : d[44];
    std::memcpy(c.phoneNumber, d + 48, size_t(phoneBytes(m.Model())));
}

// Leaves no contact at all, while the table's defaults routine leaves contact 1. The order list is
// not touched here.
void freeContacts(CMachineData& m)
{
    fillFree(m.m_pdtContacts);
}

// Every record has its child, a free one a deleted placeholder, so that child id = record number.
const RecordTable kPdtContacts{
    .path = "/20/5/1",
    .childSize = kContactChild,
    .maxRecords = MAX_PDT_CONTACTS,
    .minFirmware = 0,
    .number = NumberWordAt<38>,
    .inUse = RecordInUse<&CMachineTables::m_pdtContacts>,
    .pack = packContact,
    .unpack = unpackContact,
    .defaults = [](CMachineData& m) { m.InitPdtContacts(0); },
    .clear = freeContacts,
    .everyRecord = EveryRecordAlways,
    .orderList = [](CMachineData& m) { return std::span<uint16_t>(m.m_pdtContactOrder); },
    .bitmapId = 4,
    .bitmapBytes = MAX_PDT_CONTACTS / 8,
    // Only placeholders: every contact was free when the file was saved, so the table is empty.
    .noChildren =
        [](CMachineData& m) {
            // The order list has to go with the contacts, or its entries could still name records
            // that are now free.
            fillFree(m.m_pdtContactOrder);
            return true;
        },
};

void freeMonitorLists(CMachineData& m)
{
    fillFree(m.m_pdtMonitorGroupLists);
}

constexpr uint8_t kMemberListKind = 1; // the only kind that keeps members

// One child per list in use, ids 1, 2, 3 ...; no child at all is an empty table.
const RecordTable kMonitorGroupLists{
    .path = "/20/5/6",
    .childSize = TRUNK_GROUP_CHILD_SIZE,
    .maxRecords = MAX_TRUNK_GROUP_LISTS,
    .minFirmware = 0,
    .number = NumberWordAt<1058>,
    .inUse = RecordInUse<&CMachineTables::m_pdtMonitorGroupLists>,
    .pack =
        [](const CMachineData& m, int i, uint8_t* buf) {
            const TRUNK_GROUP_LIST_INFO& l = m.m_pdtMonitorGroupLists[i];
            PackTrunkGroupList(l, buf, l.listKind == kMemberListKind);
            // The kind is stored for every list, with or without members, because unpack needs it
            // to decide whether members follow.
            buf[TRUNK_GROUP_KIND_AT] = l.listKind;
        },
    .unpack =
        [](CMachineData& m, int number, const uint8_t* d) {
            TRUNK_GROUP_LIST_INFO& l = m.m_pdtMonitorGroupLists[number - 1];
            // Has to be read before the call below, whose last argument depends on it.
            l.listKind = d[TRUNK_GROUP_KIND_AT];
            UnpackTrunkGroupList(l, number, d, l.listKind == kMemberListKind);
        },
    .defaults = freeMonitorLists,
    .clear = freeMonitorLists,
};

const BlockNode kGroupListSel{
    "/20/5/3", kGroupListSelSize,
    [](const CMachineData& m, uint8_t* out) { std::memcpy(out, m.m_pdtGroupListSel, kGroupListSelSize); },
    [](CMachineData& m, const uint8_t* in) { std::memcpy(m.m_pdtGroupListSel, in, kGroupListSelSize); },
    [](CMachineData& m) { m.InitPdtGroupListSel(); }};

const BlockNode kCommonContacts{"/20/5/5", kCommonContactsSize,
                                [](const CMachineData& m, uint8_t* out) {
                                    for (int i = 0; i < MAX_PDT_COMMON_CONTACTS; ++i) {
                                        const PDT_COMMON_CONTACT& e = m.m_pdtCommonContacts[i];
                                        // Entry i starts at byte 8 * i: for i = 3 the contact goes
                                        // to bytes 24 and 25 and the kept bytes start at 26.
                                        put16(out + 8 * i, e.contact);
                                        std::memcpy(out + 8 * i + 2, e.kept, sizeof e.kept);
                                    }
                                },
                                [](CMachineData& m, const uint8_t* in) {
                                    for (int i = 0; i < MAX_PDT_COMMON_CONTACTS; ++i) {
                                        PDT_COMMON_CONTACT& e = m.m_pdtCommonContacts[i];
                                        e.contact = get16(in + 8 * i);
                                        std::memcpy(e.kept, in + 8 * i + 2, sizeof e.kept);
                                    }
                                },
                                [](CMachineData& m) { m.InitPdtCommonContacts(); }};

// A new individual call contact: number `number` (from 1), calling callId under name.
void setNewContact(Contact& c, uint32_t callId, const QString& name, int number)
{
    c.callId = callId;
    setName(c.name, name);
    c.phoneNumber[0] = 0;
    c.callType = 1;
    c.callSubType = 0;
    // Packed into bytes 38 and 39 of the child, the place from which the table takes the record
    // number.
    c.number = uint16_t(number);
    std::memset(c.reserved, 0, sizeof c.reserved);
    c.keyNumber = 0;
    c.optionFlag = 0xFF;
}

} // namespace

const RecordTable& ImageTables::PdtContacts()
{
    return kPdtContacts;
}

void CMachineData::InitPdtContactDefaults()
{
    InitPdtContacts(0);
}

// Leaves exactly one contact, record 1, at the head of the order list. Dial modes without a case
// keep 80020900, the same id that NewPdtContactRecord gives to index 1.
void CMachineData::InitPdtContacts(uint8_t dialMode)
{
    fillFree(m_pdtContacts);
    fillFree(m_pdtContactOrder);
    uint32_t id = 80020900;
    QString name;
    switch (dialMode) {
    case 2: // MPT 1343
        id = m_model.pdtNumbering == 1 ? 2005501900u : 200235190u;
        break;
    case 3: // DMR Flat: seven digits
        id = 1;
        // Set by hand because QString::number(1) would give "1" without the leading zeros.
        name = QStringLiteral("0000001");
        break;
    case 4: // DMR Air: eight digits
        id = 1;
        name = QStringLiteral("00000001");
        break;
    default:
        break;
    }
    if (name.isEmpty())
        name = QString::number(id);
    setNewContact(m_pdtContacts[0], id, name, 1);
    m_pdtContactOrder[0] = 1;
}

// Fills slot index - 1 of both the contacts and the order list; an index out of range changes
// nothing. Index 5, for example, gets id 80020904, which is also its name.
void CMachineData::NewPdtContactRecord(int index, uint16_t orderValue)
{
    if (index < 1 || index > MAX_PDT_CONTACTS)
        return;
    const uint32_t id = uint32_t(80020899 + index);
    setNewContact(m_pdtContacts[index - 1], id, QString::number(id), index);
    m_pdtContactOrder[index - 1] = orderValue;
}

void CMachineData::InitPdtCommonContacts()
{
    fillFree(m_pdtCommonContacts);
}

void CMachineData::ClearPdtMonitorGroupLists()
{
    fillFree(m_pdtMonitorGroupLists);
}

void CMachineData::InitPdtGroupListSel()
{
    fillFree(m_pdtGroupListSel);
    m_pdtGroupListSel[0] = 1;
}

const BlockNode& ImageTables::PdtGroupListSel = kGroupListSel;
const BlockNode& ImageTables::PdtCommonContacts = kCommonContacts;
const RecordTable& ImageTables::PdtMonitorGroupLists = kMonitorGroupLists;
