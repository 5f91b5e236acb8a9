// Kinds 3 and 4: the DMR digital contacts and the PDT contacts.
#include "core/base/codepage.h"
#include "core/exchange/tablesheetkinds.h"
#include "core/model/machinedata.h"

#include <cstring>

namespace sheetkinds {

namespace {

// Turns the two contact tables of the image into sheet rows and reads such rows back. An export
// walks the slots in order and writes one row for each used contact. An import first frees the
// used contacts and then puts row r in slot r - 1, so the sheet replaces the table. Both
// directions compare or write words fetched by text number, so a sheet reads back as it was
// written only with the same texts. PDT contacts also depend on the radio's sub-type, which sets
// the room for a dial text and what the encryption column means, and on the key table already in
// the image.
constexpr int TEXT_PRIVATE_CALL = 3805;
constexpr int TEXT_GROUP_CALL = 3806;
constexpr int TEXT_SPECIAL_CALL = 3815;

bool t3SubType(const CMachineData& image)
{
    // These two sub-types decide both the phone room and whether the encryption column names a key
    // or an option, so export and import must ask the same question.
    const uint8_t sub = image.Model().radioSubType;
    return sub == 50 || sub == 52;
}

// ---- kind 3 ----

QString dmrCallTypeText(uint8_t type, const SheetTexts& texts)
{
    // Type 5 needs its own case because its word lies outside the run that starts at 3805: types 0
    // to 4 give 3805 to 3809, while 5 gives 3815.
    if (type == 5)
        return texts(TEXT_SPECIAL_CALL);
    // Only the call types with a word of their own are looked up; any other byte shows itself.
    return type <= 4 ? texts(TEXT_PRIVATE_CALL + type) : QString::number(type);
}

uint8_t dmrCallType(const QString& cell, const SheetTexts& texts)
{
    if (cell == texts(TEXT_PRIVATE_CALL))
        return 0;
    if (cell == texts(TEXT_GROUP_CALL))
        return 1;
    if (cell == texts(TEXT_SPECIAL_CALL))
        return 5;
    // Any other text, an empty cell or a bare number included, becomes type 2.
    return 2;
}

// ---- kind 4 ----

QString pdtCallTypeText(uint8_t kind, uint8_t type, const SheetTexts& texts)
{
    if (kind == 0) {
        // The empty first word is a filler that keeps the index equal to the type; type 0 is
        // answered before the array is used.
        static const QString words[] = {QString(), QStringLiteral("PSTN"), QStringLiteral("PABX")};
        return type == 0 ? texts(TEXT_PRIVATE_CALL) : type <= 2 ? words[type] : QString();
    }
    // Types 0, 1 and 2 take texts 6619, 6620 and 6621, the same three the import compares with.
    if (kind == 1 && type <= 2)
        return texts(6619 + type);
    return {};
}

bool telephone(const PDT_CONTACT_INFO& c)
{
    // Such a contact is reached by its dial text, not by callId. Both fields must be set before
    // this is asked, which is why the import fills them first.
    return c.callType == 0 && (c.callSubType == 1 || c.callSubType == 2);
}

// The dial text's room: 44 bytes on the T3 sub-types, 32 on the others, the end mark included.
int phoneBytes(const CMachineData& image)
{
    return t3SubType(image) ? 44 : 32;
}

// The room counts the end mark and must not exceed the phoneNumber field, since the copy below
// relies on it.
void setPhone(PDT_CONTACT_INFO& c, const QString& text, int room)
{
    QByteArray bytes = olvy::unicodeToGbk(text);
    // Cut to the room without splitting a two-byte character.
    int n = 0;
    while (n < bytes.size()) {
        // A byte from 0x81 up leads a two-byte GBK character. With a room of 32, 30 bytes taken
        // and a two-byte character next, 30 + 2 is over 31, so the text ends at 30.
        const int width = uint8_t(bytes[n]) >= 0x81 ? 2 : 1;
        if (n + width > room - 1)
            break;
        n += width;
    }
    bytes.truncate(n);
    // Clearing the whole field supplies the end mark and leaves nothing of an earlier, longer
    // number behind the new one.
    std::memset(c.phoneNumber, 0, sizeof c.phoneNumber);
    std::memcpy(c.phoneNumber, bytes.constData(), size_t(bytes.size()));
}

QString phoneText(const PDT_CONTACT_INFO& c)
{
    const char* p = c.phoneNumber;
    // The length is bounded by the field, so a number that fills it without an end mark is still
    // read correctly.
    const qsizetype n = qsizetype(strnlen(p, sizeof c.phoneNumber));
    return olvy::gbkToUnicode(p, n);
}

// The key in use that carries this number, as the import finds it again; null when none does.
const ENCRYPT_KEY_INFO* keyOf(const CMachineData& image, uint8_t keyNumber)
{
    for (const ENCRYPT_KEY_INFO& k : image.m_encryptKeys)
        if (k.isUsed() && k.KeyNumber == keyNumber)
            return &k;
    return nullptr;
}

} // namespace

void ExportContacts(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                    QList<QStringList>& rows)
{
    // Counts the rows written, not the slots: used slots 1, 4 and 7 are numbered 1, 2 and 3.
    int n = 0;
    if (kind == SheetKind::DmrContacts) {
        header = Header(texts, {3207, 3803, 3804});
        for (const DIGITAL_CONTACT_INFO& c : image.m_digitalContacts)
            if (c.isUsed())
                rows.append({QString::number(++n), sheetcell::Name(c.name, 17), QString::number(c.callId),
                             dmrCallTypeText(c.callType, texts)});
        return;
    }
    header = Header(texts, {6618, 3804, 4826, 3207});
    // Index 1 puts this title over the id, the second cell of each row below.
    header.insert(1, QStringLiteral("ID"));
    const uint8_t dialMode = image.m_pdtDialMode.DialMode;
    const bool t3 = t3SubType(image);
    for (const PDT_CONTACT_INFO& c : image.m_pdtContacts) {
        if (!c.isUsed())
            continue;
        // The dial mode sets only the least width of an id: 1234 is written as 0001234 in mode 3,
        // 00001234 in mode 4 and 1234 otherwise. Longer ids are not cut.
        QString id;
        if (telephone(c))
            id = phoneText(c);
        else if (dialMode == 3)
            id = QStringLiteral("%1").arg(c.callId, 7, 10, QLatin1Char('0'));
        else if (dialMode == 4)
            id = QStringLiteral("%1").arg(c.callId, 8, 10, QLatin1Char('0'));
        else
            id = QString::number(c.callId);
        QString encryption;
        if (t3) {
            const ENCRYPT_KEY_INFO* key = keyOf(image, c.keyNumber);
            encryption = key ? sheetcell::Name(key->Name, 17) : texts(90002);
        } else
            encryption = texts(c.optionFlag == 0xFF ? 705 : c.optionFlag == 1 ? 703 : 704);
        rows.append({QString::number(++n), id,
                     c.callType <= 1 ? texts(TEXT_PRIVATE_CALL + c.callType) : QString::number(c.callType),
                     pdtCallTypeText(c.callType, c.callSubType, texts), encryption,
                     sheetcell::Name(c.name, 17)});
    }
}

// Cell counts columns from 1, and the row number in column 1 is not read: the position of the row
// alone decides the slot.
SheetResult ImportContacts(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                           const QList<QStringList>& rows)
{
    SheetResult result;
    if (kind == SheetKind::DmrContacts) {
        for (DIGITAL_CONTACT_INFO& c : image.m_digitalContacts)
            if (c.isUsed())
                fillFree(c);
        for (int r = 1; r <= rows.size(); ++r) {
            // Rows past the table's end are not stored. With three rows too many, the table is
            // filled and Dropped is given 3.
            if (r > MAX_DIGITAL_CONTACTS)
                return Dropped(result, int(rows.size()) - MAX_DIGITAL_CONTACTS);
            // The record is made before the row's length is checked, so a short row still takes
            // its slot and is counted, with the values set here.
            image.NewDigitalContactRecord(r, uint16_t(r));
            DIGITAL_CONTACT_INFO& c = image.m_digitalContacts[r - 1];
            const QStringList& row = rows[r - 1];
            if (row.size() >= 4) {
                // An empty name cell leaves the name as the new record has it.
                const QString name = Cell(row, 2);
                if (!name.isEmpty())
                    sheetcell::SetName(c.name, 17, name);
                c.callId = uint32_t(sheetcell::Integer(Cell(row, 3)));
                c.callType = dmrCallType(Cell(row, 4), texts);
            }
            ++result.rows;
        }
        return result;
    }

    for (PDT_CONTACT_INFO& c : image.m_pdtContacts)
        if (c.isUsed())
            fillFree(c);
    const bool t3 = t3SubType(image);
    const int room = phoneBytes(image);
    for (int r = 1; r <= rows.size(); ++r) {
        if (r > MAX_PDT_CONTACTS)
            return Dropped(result, int(rows.size()) - MAX_PDT_CONTACTS);
        PDT_CONTACT_INFO& c = image.m_pdtContacts[r - 1];
        // The loop above passed over slots not in use, so whatever they held is cleared here
        // before the record is made.
        fillFree(c);
        image.NewPdtContactRecord(r, uint16_t(r));
        const QStringList& row = rows[r - 1];
        ++result.rows;
        if (row.size() < 6)
            continue;
        // Any text other than the private call word gives type 1.
        c.callType = Cell(row, 3) == texts(TEXT_PRIVATE_CALL) ? 0 : 1;
        const QString type = Cell(row, 4);
        // The call type decides how the next column is read. An unknown word falls back to 0 for
        // call type 0 and to 1 for call type 1.
        if (c.callType == 0)
            c.callSubType = type == texts(TEXT_PRIVATE_CALL) ? 0
                            : type == u"PSTN"                ? 1
                            : type == u"PABX"                ? 2
                                                             : 0;
        else
            c.callSubType = type == texts(6619) ? 0 : type == texts(6620) ? 1 : type == texts(6621) ? 2 : 1;
        // Column 2 holds either a dial text or an id, and the two fields just set tell which. The
        // field that does not apply is reset, so a contact never carries both.
        if (telephone(c)) {
            setPhone(c, Cell(row, 2), room);
            c.callId = 0xFFFFFFFF;
        } else {
            std::memset(c.phoneNumber, 0, sizeof c.phoneNumber);
            c.callId = uint32_t(sheetcell::Integer(Cell(row, 2)));
        }
        const QString enc = Cell(row, 5);
        if (t3) {
            // Stays 0 when no used key has the name. Names are compared in the form the export
            // writes them, and the first of several equal names wins.
            c.keyNumber = 0;
            for (const ENCRYPT_KEY_INFO& k : image.m_encryptKeys)
                if (k.isUsed() && sheetcell::Name(k.Name, 17) == enc) {
                    c.keyNumber = k.KeyNumber;
                    break;
                }
        } else
            c.optionFlag = enc == texts(705) ? 0xFF : enc == texts(703) ? 1 : 0;
        const QString name = Cell(row, 6);
        if (!name.isEmpty())
            sheetcell::SetName(c.name, 17, name);
        image.m_pdtContactOrder[r - 1] = uint16_t(r);
    }
    return result;
}

} // namespace sheetkinds
