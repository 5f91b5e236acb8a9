#pragma once
// CBase: the utility routines every caller reaches through theUf. They keep no state.
// The conversions are its own (base_convert.cpp); files, system.ini, markers and language texts
// forward to core/base and core/config (base.cpp).

#include "core/config/systemini.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

namespace olvy {
struct CutShortCopy;
}

class CBase {
public:
    virtual ~CBase() = default;

    // ---- configuration files and marker files (config/systemini, config/moduleswitches) ----
    // system.ini in g_strStartDir, read on every call; missing file, section or key reads as
    // the empty text (0, 0.0). Values are cut to 1023 characters; numbers follow the C library
    // in the C locale.
    QString GetIniString(const QString& section, const QString& key) const;
    int GetIniInt(const QString& section, const QString& key) const;
    double GetIniDouble(const QString& section, const QString& key) const;
    // False when system.ini cannot be written, logged, with the reason in why (when given); the
    // file keeps its encoding.
    bool WriteIniString(const QString& section, const QString& key, const QString& value,
                        QString* why = nullptr) const;
    bool WriteIniInt(const QString& section, const QString& key, int value, QString* why = nullptr) const;
    // The keys and values of one section in one write: all stored, or none (logged, why given).
    bool WriteIniStrings(const QString& section, const QList<std::pair<QString, QString>>& values,
                         QString* why = nullptr) const;
    // The same for keys of several sections. A system.ini a save cut short while writing it over
    // is not written: why is then what its open says of it, and *kept (when given) the copy.
    bool WriteIniValues(const QList<olvy::SystemIniValue>& values, QString* why = nullptr,
                        olvy::CutShortCopy* kept = nullptr) const;
    // The file opens for reading. A path ending in ".txt" is a marker: while the main frame has
    // the module switches active, a nonzero switch of its lower-cased base name in module.ini
    // [module] counts too.
    bool FileExists(const QString& path) const;

    // ---- language texts (config/langfile) ----
    // Text number + g_nLangBase in section [language] of language(405).sys in g_strStartDir;
    // the empty text when missing. At most 4095 characters.
    QString LoadLangString(int number) const;
    // Tests see every text number asked for (found or not) through this observer; none in the
    // program. It runs under the lookup's lock: it must not look texts up itself.
    static void SetLangNumberObserver(std::function<void(int number)> observer);

    // ---- bits, numbers and texts (base_convert.cpp) ----
    // Bit 0 is the least significant bit; a field (low, count) covers bits low .. low + count - 1.
    // Hex texts are upper case, two digits per byte; binary texts are most significant bit first.
    // Invalid input gives 0 or the empty text; nothing here reports an error.

    int GetBit(uint8_t value, int bit) const;
    int GetByteBit(uint8_t value, int bit) const;
    uint8_t* SetBit(uint8_t* byte, int bit, int on) const;
    int GetBits(const uint8_t* byte, int low, int count) const;
    void SetBits(uint8_t* byte, int low, int count, int value) const;
    QString GetBitsText(uint8_t value, int low, int count) const;
    // The field of the number written in hex (as many bits as 4 x digits).
    QString GetBitFieldText(const QString& hex, int low, int count) const;
    // The number with its field replaced by the last count digits of bin, in as many hex digits.
    QString SetBitFieldText(const QString& hex, int low, int count, const QString& bin) const;

    int HexCharToValue(QChar c) const;
    // strtoul rules with a 32-bit unsigned long.
    uint32_t HexTextToInt(const QString& text) const;
    uint32_t BinTextToInt(const QString& text) const;
    QString IntToHexText(int value) const;
    // value taken as unsigned 32 bits.
    QString IntToHexTextWidth(int value, int bytes) const;
    QString IntToBinText(int value, int width) const;
    QString HexTextToBinText(const QString& hex) const;
    QString BinTextToHexText(const QString& bin) const;
    // Writes at most capacity bytes; *count receives the number written.
    void HexTextToBytes(const QString& hex, uint8_t* buffer, int capacity, int* count) const;
    // The pair at text position i goes to buffer[offset + i / 2]; bytes outside the buffer are skipped.
    void HexTextToBytesAt(uint8_t* buffer, int capacity, int offset, const QString& hex) const;
    QString BytesToHexText(const uint8_t* bytes, int length) const;
    bool IsNumberText(const QString& text) const;
    bool HasOnlyDigits(const QString& text) const;
    QString TrimText(const QString& text) const;
    QString RepeatText(const QString& unit, int length) const;
    QString UniqueChars(const QString& text) const;
    // Field n (from 1) of a comma-separated line.
    QString GetCsvField(const QString& line, int n) const;

    // 8-bit text is the program's code page (codepage.h).
    QString AnsiToWide(const QByteArray& text) const;
    QByteArray WideToAnsi(const QString& text) const;
    // Fixed text fields end at their first 0 or all-ones unit/byte.
    QString WideFieldToString(const char16_t* field, int sizeBytes) const;
    // Drops a double-byte character cut off at the end of the field.
    QByteArray AnsiFieldToString(const uint8_t* field, int size) const;
    QByteArray AnsiFieldToString(const char* field, int size) const
    {
        return AnsiFieldToString(reinterpret_cast<const uint8_t*>(field), size);
    }
    // Fill the field with 0xFF, then the text; no terminator when it fills the field. A text that
    // does not fit is cut before the character that would be split.
    void AnsiToWideBuffer(char16_t* field, int sizeBytes, const QByteArray& text) const;
    void AnsiToByteBuffer(uint8_t* field, int size, const QByteArray& text) const;
    void AnsiToByteBuffer(char* field, int size, const QByteArray& text) const
    {
        AnsiToByteBuffer(reinterpret_cast<uint8_t*>(field), size, text);
    }
    // Numbers are shown and parsed in the C locale: always '.'.
    QChar GetDecimalSeparator() const;
    // The old Windows version code; there is no Windows here, so 0 ("other version").
    int GetOsVersionCode() const;

    // ---- files (base/files) ----
    // Writers go through a temporary file in the same folder, so a failed write keeps the old
    // file. Readers read regular files only and never write past the caller's capacity.

    // FF FE and the text as UTF-16LE, no terminator. false when the file cannot be written.
    bool WriteUnicodeTextFile(const QString& path, const QString& text) const;
    // size, or -1 when the file cannot be written.
    int WriteBinaryFile(const QString& path, const void* data, int size) const;
    // Bytes placed in the buffer (at most capacity), or -1 when the file cannot be opened.
    int ReadBinaryFile(const QString& path, void* buffer, int capacity) const;
    // The file size, or -1 (hex then empty).
    int ReadFileAsHexText(const QString& path, QString& hex) const;
};
