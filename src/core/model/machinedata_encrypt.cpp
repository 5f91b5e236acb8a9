// Encryption keys: the radio's key table with its order and origin lists (nodes /2/6, /2/8) and the
// repeater's text key list. Key material is secret: nothing here logs it.

#include <QString>
#include <cstring>
#include <vector>

#include "core/base/clock.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"

namespace {

// Four leading bytes, of which only the first carries the header, then one record per slot. Record
// k starts at 4 + 68 * k, so the third one (k = 2) is at 140.
constexpr int kKeyNodeLength = 4 + 68 * MAX_ENCRYPT_KEYS; // 8708
// Key ID, length code and algorithm at 0 to 2, the name at 4 to 35 and the key value from 36 on.
constexpr int kKeyRecordLength = 68;
constexpr int kDefaultKeyBytes = 5; // 40 bits, 10 hex digits
constexpr uint8_t kFreeOrder = 0xFF;

// Bit 0 is the switch, bits 1 to 5 the length flags and bit 7 Flag6, while bit 6 is set in every
// header. With the switch on, only the first length offered and Flag6 clear, the byte is 0x43.
uint8_t packHeader(const ENCRYPT_KEY_HEADER& header)
{
    uint8_t b = uint8_t(header.KeySwitch & 1);
    for (int i = 0; i < 5; ++i)
        b |= uint8_t((header.CapFlags[i] & 1) << (1 + i));
    return uint8_t(b | 0x40 | ((header.Flag6 & 1) << 7));
}

// True when the header came from a file of the older key format (more than one length offered).
bool unpackHeader(ENCRYPT_KEY_HEADER& header, uint8_t b)
{
    header.KeySwitch = b & 1;
    int set = 0;
    for (int i = 0; i < 5; ++i) {
        header.CapFlags[i] = (b >> (1 + i)) & 1;
        set += header.CapFlags[i];
    }
    header.Flag6 = (b >> 7) & 1;
    // A header with one length or none is kept as read. 0x46 has two length flags set, so it is
    // cut down to the first and the caller is told to read short keys.
    if (set <= 1)
        return false;
    header.CapFlags[0] = 1;
    for (int i = 1; i < 5; ++i)
        header.CapFlags[i] = 0;
    return true;
}

// The default header: only the 40-bit length offered.
void initHeader(ENCRYPT_KEY_HEADER& header, uint8_t keySwitch)
{
    std::memset(&header, 0xFF, sizeof header);
    header.KeySwitch = keySwitch;
    header.CapFlags[0] = 1;
    for (int i = 1; i < 5; ++i)
        header.CapFlags[i] = 0;
    header.Flag6 = 0;
}

// A fresh 40-bit key from the cryptographic random source.
void randomDefaultKey(uint8_t (&key)[kDefaultKeyBytes])
{
    olvy::randomBytes(key, sizeof key);
}

} // namespace

void CMachineData::InitEncryptKeys()
{
    initHeader(m_encryptHeader, 0);
    std::memset(m_encryptKeys, 0xFF, sizeof m_encryptKeys);
    std::memset(m_encryptKeyOrder, kFreeOrder, sizeof m_encryptKeyOrder);

    ENCRYPT_KEY_INFO& key = m_encryptKeys[0];
    key.KeyNumber = 1;
    key.KeyId = 1;
    key.LengthCode = 0;
    key.Algorithm = 1;
    setName(key.Name, u"Key 1");
    uint8_t value[kDefaultKeyBytes];
    randomDefaultKey(value);
    // Only the first five bytes are set; the rest of KeyValue keeps the 0xFF fill.
    std::memcpy(key.KeyValue, value, sizeof value);
    std::memset(value, 0, sizeof value);
    m_encryptKeyOrder[0] = 1;
    // Runs last because it asks each slot whether it is used, so key 1 must already be in place.
    InitKeyOrigins();
}

void CMachineData::InitKeyOrigins()
{
    for (int k = 0; k < MAX_ENCRYPT_KEYS; ++k)
        m_encryptKeyOrigin[k] = m_encryptKeys[k].isUsed() ? KEY_ORIGIN_PROGRAM : 0xFF;
}

void CMachineData::InitEnhancedKeys()
{
    initHeader(m_encryptExHeader, 1);
    std::memset(m_encryptKeysEx, 0xFF, sizeof m_encryptKeysEx);

    ENCRYPT_KEY_EX_INFO& key = m_encryptKeysEx[0];
    key.KeyNumber = 1;
    key.KeyLengthBits = 40;
    setName(key.Name, u"Key 1");
    uint8_t value[kDefaultKeyBytes];
    randomDefaultKey(value);
    static const char16_t kHex[] = u"0123456789ABCDEF";
    for (int i = 0; i < kDefaultKeyBytes; ++i) {
        // High digit first: a byte 0x3F becomes the characters 3 and F. Five bytes give ten
        // digits, and the terminator goes to index 10.
        key.KeyText[2 * i] = kHex[value[i] >> 4];
        key.KeyText[2 * i + 1] = kHex[value[i] & 0xF];
    }
    key.KeyText[2 * kDefaultKeyBytes] = 0;
    std::memset(value, 0, sizeof value);
}

bool CMachineData::LoadEncryptKeys()
{
    // Up to this firmware the node is not even looked for: the default key replaces the table and
    // the load counts as successful.
    if (m_model.firmwareVer <= 175) {
        InitEncryptKeys();
        return true;
    }
    std::memset(&m_encryptHeader, 0xFF, sizeof m_encryptHeader);
    std::memset(m_encryptKeys, 0xFF, sizeof m_encryptKeys);

    QByteArray buffer(kKeyNodeLength, char(0xFF));
    const int read = ReadNodeAt("/2/6", buffer.data(), kKeyNodeLength);
    if (read < 0) {
        InitEncryptKeys();
        // Channels cannot keep encryption on when the file brought no keys for them.
        for (CHANNEL_INFO& channel : m_channels)
            if (channel.isUsed() && channel.Kind == CHANNEL_KIND_DIGITAL && channel.EncryptOn)
                channel.EncryptOn = 0;
        return true;
    }
    if (read != kKeyNodeLength)
        return false;

    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.constData());
    const bool olderFormat = unpackHeader(m_encryptHeader, bytes[0]);
    if (m_fromRadio)
        std::memset(m_encryptKeyOrigin, 0xFF, sizeof m_encryptKeyOrigin);

    for (int k = 0; k < MAX_ENCRYPT_KEYS; ++k) {
        const uint8_t* rec = bytes + 4 + kKeyRecordLength * k;
        // Marks a free slot: the saver leaves unused records filled with 0xFF, which is above the
        // accepted codes 0 to 3. The slot then keeps the 0xFF set before reading.
        if (rec[2] >= 4)
            continue;
        ENCRYPT_KEY_INFO& key = m_encryptKeys[k];
        // The number is not stored; it follows from the record's position.
        key.KeyNumber = uint8_t(k + 1);
        key.KeyId = rec[0];
        key.Algorithm = rec[2];
        takeName(key.Name, rec + 4);
        if (olderFormat) {
            // Matches the header, which unpackHeader has just reduced to the first length.
            key.LengthCode = 0;
            std::memcpy(key.KeyValue, rec + 36, 5);
        } else {
            key.LengthCode = rec[1];
            std::memcpy(key.KeyValue, rec + 36, ENCRYPT_KEY_BYTES);
        }
        if (m_fromRadio)
            m_encryptKeyOrigin[k] = KEY_ORIGIN_RADIO;
    }
    buffer.fill(char(0xFF));

    // Needs the keys loaded first, because the check asks for each slot whether it is used.
    CheckOrderList(m_model.firmwareVer, std::span<uint8_t>(m_encryptKeyOrder),
                   [this](int k) { return m_encryptKeys[k].isUsed(); });
    return true;
}

// Must run after LoadEncryptKeys, since the fallback looks at which slots are used. A node of the
// wrong length fails before the image's origins are touched.
bool CMachineData::LoadKeyOrigins()
{
    // An image read from a radio keeps the origins its key loader gave it.
    if (m_fromRadio)
        return true;
    uint8_t buffer[MAX_ENCRYPT_KEYS];
    const int read = ReadNodeAt("/2/8", buffer, sizeof buffer);
    if (read < 0) {
        // A file without origins predates them: its keys came from a radio.
        for (int k = 0; k < MAX_ENCRYPT_KEYS; ++k)
            m_encryptKeyOrigin[k] = m_encryptKeys[k].isUsed() ? KEY_ORIGIN_RADIO : 0xFF;
        return true;
    }
    if (read != int(sizeof buffer))
        return false;
    std::memcpy(m_encryptKeyOrigin, buffer, sizeof buffer);
    return true;
}

bool CMachineData::SaveEncryptKeys(uint32_t parent)
{
    QByteArray buffer(kKeyNodeLength, char(0xFF));
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    bytes[0] = packHeader(m_encryptHeader);
    for (int k = 0; k < MAX_ENCRYPT_KEYS; ++k) {
        const ENCRYPT_KEY_INFO& key = m_encryptKeys[k];
        if (!key.isUsed())
            continue;
        uint8_t* rec = bytes + 4 + kKeyRecordLength * k;
        rec[0] = key.KeyId;
        rec[1] = key.LengthCode;
        rec[2] = key.Algorithm;
        putUnits(rec + 4, key.Name, 16);
        std::memcpy(rec + 36, key.KeyValue, ENCRYPT_KEY_BYTES);
    }
    const bool ok = AppendDataNode(parent, 6, bytes, kKeyNodeLength) != 0;
    // The result is held in ok so that the key bytes are overwritten whether or not the node could
    // be added.
    buffer.fill(char(0xFF));
    return ok;
}

bool CMachineData::SaveKeyOrigins(uint32_t parent)
{
    return AppendDataNode(parent, 8, m_encryptKeyOrigin, sizeof m_encryptKeyOrigin) != 0;
}

// True when all used slots share one origin, and also when none has an origin. The first origin
// met becomes the reference; -1 cannot equal a stored byte, so it marks that none was seen yet.
bool CMachineData::IsKeyListUniform() const
{
    int seen = -1;
    for (uint8_t origin : m_encryptKeyOrigin) {
        if (origin == 0xFF)
            continue;
        if (seen >= 0 && origin != seen)
            return false;
        seen = origin;
    }
    return true;
}
