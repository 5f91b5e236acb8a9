/*
 * Keeps the encryption key table consistent: a used slot has a record, an origin byte and an order
 * byte, and other tables name its key by slot + 1. Creating and resizing a key set its value,
 * length code and algorithm together, while creating and deleting make the order bytes dense again
 * from the rows as shown. Deleting a key or switching encryption off also updates the digital
 * channels and PDT contacts that refer to keys.
 */
#include "core/digital/encryptkeys.h"

#include "core/base/clock.h"
#include "core/channels/striprules.h"
#include "core/model/recordrefs.h"
#include "core/pagekit/gridorder.h"

#include <algorithm>
#include <cstring>

namespace EncryptKeys {

namespace {
// The index is the length code, so code 2 means 32 digits, or 16 value bytes.
constexpr int kDigits[] = {10, 16, 32, 48, 64};
constexpr uint8_t kFreeByte = 0xFF;

int usedCount(const CMachineTables& t)
{
    return int(std::count_if(std::begin(t.m_encryptKeys), std::end(t.m_encryptKeys),
                             [](const ENCRYPT_KEY_INFO& k) { return k.isUsed(); }));
}
} // namespace

int DigitsFromLengthCode(int code)
{
    return code >= 0 && code < 5 ? kDigits[code] : 0;
}

int LengthCodeFromDigits(int digits)
{
    // A count outside the table gives 0, which is also the code of 10 digits, so a caller must
    // pass one of the five counts.
    const auto it = std::find(std::begin(kDigits), std::end(kDigits), digits);
    return it == std::end(kDigits) ? 0 : int(it - std::begin(kDigits));
}

uint8_t AlgorithmForDigits(int digits)
{
    return digits == 10 ? 1 : digits == 16 ? 2 : 3;
}

QString AlgorithmText(uint8_t algorithm)
{
    return algorithm == 1   ? QStringLiteral("ARC")
           : algorithm == 3 ? QStringLiteral("AES")
                            : QStringLiteral("DES");
}

int MaxDigits(const ENCRYPT_KEY_HEADER& h)
{
    for (int i = 0; i < 5; ++i)
        if (h.CapFlags[i] == 1)
            return kDigits[i];
    return kDigits[0];
}

QString ValueText(const ENCRYPT_KEY_INFO& key)
{
    const int digits = DigitsFromLengthCode(key.LengthCode);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(key.KeyValue), digits / 2).toHex())
        .toUpper();
}

void StoreValue(ENCRYPT_KEY_INFO& key, const QString& digits)
{
    const QByteArray bytes = QByteArray::fromHex(digits.left(2 * ENCRYPT_KEY_BYTES).toLatin1());
    std::memcpy(key.KeyValue, bytes.constData(),
                size_t(std::min<qsizetype>(bytes.size(), ENCRYPT_KEY_BYTES)));
}

QString FitValue(const QString& text, int digits)
{
    QString v = text.left(digits).toUpper();
    // The cut above keeps the count from going negative: "ab1" at 10 digits becomes "AB1FFFFFFF".
    return v + QString(digits - v.size(), u'F');
}

QString RandomDigits(int digits)
{
    QByteArray bytes((digits + 1) / 2, '\0');
    olvy::randomBytes(bytes.data(), size_t(bytes.size()));
    const QString text = QString::fromLatin1(bytes.toHex()).toUpper().left(digits);
    bytes.fill('\0');
    return text;
}

std::optional<uint8_t> KeyIdFromText(const QString& text)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    // toInt would also take a sign or blanks, so the characters are checked first; "007" gives 7.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int v = text.toInt();
    if (v > 255)
        return std::nullopt;
    return uint8_t(v);
}

bool Masked(uint8_t origin, bool showValuesMarker)
{
    return origin == KEY_ORIGIN_RADIO && !showValuesMarker;
}

int FindFreeKeyNameNumber(const CMachineTables& t)
{
    const auto named = [&t](int n) {
        for (const ENCRYPT_KEY_INFO& k : t.m_encryptKeys) {
            if (!k.isUsed())
                continue;
            const QString name = RecordNameText(k.Name, 17);
            if (name.size() <= 4 || !name.startsWith(QLatin1String("Key ")))
                continue;
            // "Key 007" counts as 7; a number too long for int reads as 0 and matches no n.
            const QStringView digits = QStringView(name).mid(4);
            if (std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
                digits.toInt() == n)
                return true;
        }
        return false;
    };
    for (int n = 1; n <= MAX_ENCRYPT_KEYS; ++n)
        if (!named(n))
            return n;
    return MAX_ENCRYPT_KEYS;
}

// Slots are visited in ascending order, so the lower slot wins a contested row. With used slots 0,
// 4 and 7 holding orders 2, 2 and 9, slot 0 takes row 2, the others wait, and filling the gaps
// gives 4, 0, 7. There are as many used slots as rows, so no -1 remains.
std::vector<int> RowSlots(const CMachineTables& t)
{
    const int count = usedCount(t);
    std::vector<int> rows(size_t(count), -1);
    std::vector<int> unplaced;
    for (int s = 0; s < MAX_ENCRYPT_KEYS; ++s) {
        if (!t.m_encryptKeys[s].isUsed())
            continue;
        const int order = t.m_encryptKeyOrder[s];
        // An order byte of 0, past the count or taken already is no row.
        if (order >= 1 && order <= count && rows[size_t(order - 1)] < 0)
            rows[size_t(order - 1)] = s;
        else
            unplaced.push_back(s);
    }
    size_t next = 0;
    for (int& r : rows)
        if (r < 0 && next < unplaced.size())
            r = unplaced[next++];
    return rows;
}

namespace {
// The order bytes dense again, following the rows as shown.
void renumber(CMachineTables& t)
{
    // Worked out in full before a byte is written, because RowSlots reads the same order bytes.
    const std::vector<int> rows = RowSlots(t);
    for (size_t r = 0; r < rows.size(); ++r)
        t.m_encryptKeyOrder[rows[r]] = uint8_t(r + 1);
}
} // namespace

int CreateKey(CMachineTables& t)
{
    const int slot =
        GridOrder::FirstFreeSlot(MAX_ENCRYPT_KEYS, [&](int s) { return t.m_encryptKeys[s].isUsed(); });
    if (slot < 0)
        return -1;
    // Done while the new slot is still free, so the existing keys hold 1..count and the new one
    // takes count + 1.
    renumber(t);
    const int count = usedCount(t);
    ENCRYPT_KEY_INFO& k = t.m_encryptKeys[slot];
    std::memset(&k, kFreeByte, sizeof k);
    StoreRecordName(k.Name, 17, QStringLiteral("Key %1").arg(FindFreeKeyNameNumber(t)));
    const int digits = MaxDigits(t.m_encryptHeader);
    k.LengthCode = uint8_t(LengthCodeFromDigits(digits));
    k.Algorithm = AlgorithmForDigits(digits);
    StoreValue(k, RandomDigits(digits));
    k.KeyId = uint8_t(slot + 1);
    k.KeyNumber = uint8_t(slot + 1);
    t.m_encryptKeyOrder[slot] = uint8_t(count + 1);
    t.m_encryptKeyOrigin[slot] = KEY_ORIGIN_PROGRAM;
    return slot;
}

bool DeleteKey(CMachineTables& t, int slot)
{
    if (slot < 0 || slot >= MAX_ENCRYPT_KEYS || !t.m_encryptKeys[slot].isUsed() || usedCount(t) <= 1)
        return false;
    std::memset(&t.m_encryptKeys[slot], kFreeByte, sizeof t.m_encryptKeys[slot]);
    t.m_encryptKeyOrigin[slot] = kFreeByte;
    t.m_encryptKeyOrder[slot] = kFreeByte;
    // Must follow the freeing above: the rows then close up over the slot, and firstInUse below
    // cannot pick it.
    renumber(t);
    const unsigned number = unsigned(slot + 1);
    for (PDT_CONTACT_INFO& c : t.m_pdtContacts)
        if (c.keyNumber == number)
            c.keyNumber = 0;
    const int first = firstInUse(t.m_encryptKeys);
    for (CHANNEL_INFO& ch : t.m_channels)
        if (ch.isUsed() && ChannelKindOf(ch) == CHANNEL_KIND_DIGITAL && ch.EncryptKey == number) {
            // With slot 2 deleted and slot 0 the first left, a channel on key 3 moves to key 1.
            ch.EncryptKey = uint8_t(first + 1);
            ch.EncryptOn = 0;
        }
    return true;
}

void SetKeyLength(CMachineTables& t, int slot, int digits)
{
    ENCRYPT_KEY_INFO& k = t.m_encryptKeys[slot];
    if (!k.isUsed() || DigitsFromLengthCode(k.LengthCode) == digits)
        return;
    // Read before LengthCode changes, since ValueText takes its digit count from it. Going from 10
    // to 16 digits keeps the ten and adds six random ones; 64 to 32 keeps the first 32.
    QString value = ValueText(k);
    if (value.size() < digits)
        value += RandomDigits(digits - int(value.size()));
    StoreValue(k, value.left(digits));
    k.LengthCode = uint8_t(LengthCodeFromDigits(digits));
    k.Algorithm = AlgorithmForDigits(digits);
}

void ClampToMaxLength(CMachineTables& t, int digits)
{
    // A key with an unknown length code counts as 0 digits and is left alone.
    for (int s = 0; s < MAX_ENCRYPT_KEYS; ++s)
        if (t.m_encryptKeys[s].isUsed() && DigitsFromLengthCode(t.m_encryptKeys[s].LengthCode) > digits)
            SetKeyLength(t, s, digits);
}

// Channels keep their key number and lose only the on flag, whereas contacts lose the number
// itself.
void SwitchOff(CMachineTables& t)
{
    for (CHANNEL_INFO& ch : t.m_channels)
        if (ch.isUsed() && ChannelKindOf(ch) == CHANNEL_KIND_DIGITAL)
            ch.EncryptOn = 0;
    for (PDT_CONTACT_INFO& c : t.m_pdtContacts)
        if (c.keyNumber >= 1 && c.keyNumber <= MAX_ENCRYPT_KEYS)
            c.keyNumber = 0;
}

} // namespace EncryptKeys
