#pragma once
// INI documents in memory: a chain of sections, each with a chain of keys, read from files or
// text, read and written with typed values, written back to a file or a text buffer.
// Lookups compare names exactly (case matters) and take the first section and the first key
// of a name. No exception leaves these functions; failures are reported by their results.
// A document is not guarded against concurrent use.

#include <QString>
#include <QStringView>
#include <cstdint>

// Field sizes in UTF-16 units, terminator included. Longer names and comments are cut (never
// in the middle of a surrogate pair); values of INI_VALUE_SIZE characters or more live in a
// heap block of their own.
constexpr int INI_NAME_SIZE = 32;
constexpr int INI_VALUE_SIZE = 68;
constexpr int INI_COMMENT_SIZE = 64;
constexpr int INI_FILE_NAME_SIZE = 128;

// Type codes of typed reads and writes, with the caller's variable:
enum : int {
    INI_TYPE_BOOL = 1, // int32_t, decimal
    INI_TYPE_INT,      // int32_t, decimal
    INI_TYPE_BYTE,     // uint8_t, decimal (low 8 bits of what is read)
    INI_TYPE_SHORT,    // int16_t, decimal (low 16 bits)
    INI_TYPE_USHORT,   // uint16_t, decimal (low 16 bits)
    INI_TYPE_UINT,     // uint32_t, decimal
    INI_TYPE_STRING,   // QString (reads with a code outside 1-10 also fill a QString)
    INI_TYPE_HEX,      // uint32_t, hexadecimal digits both ways
    INI_TYPE_FLOAT,    // float, "%f" in the C locale
    INI_TYPE_IPV4,     // uint32_t, first octet most significant; dotted decimal
};

struct INI_KEY {
    char16_t szName[INI_NAME_SIZE]; // empty: a comment line or a blank line
    char16_t szValue[INI_VALUE_SIZE];
    char16_t szComment[INI_COMMENT_SIZE]; // without the leading ';'
    INI_KEY* pNext;
    char16_t* pLongValue; // the value when it has INI_VALUE_SIZE characters or more, else null
};

struct INI_SECTION {
    char16_t szName[INI_NAME_SIZE];
    char16_t szComment[INI_COMMENT_SIZE];
    INI_KEY* pFirstKey;
    INI_SECTION* pNext;
};

struct INI_CFG {
    char16_t szFileName[INI_FILE_NAME_SIZE]; // where IniSaveFile writes; empty: nowhere
    INI_SECTION* pFirstSection;
    int32_t bModified; // set by every successful IniSetValue*, cleared by IniSaveFile
};

// A new document (null only when memory is exhausted). A file that is missing, not a regular
// file or shorter than 3 bytes gives an empty document that keeps the file name. A path that
// does not fit the file name field is not kept (the document then cannot be saved).
INI_CFG* IniLoadFile(const QString& path);
INI_CFG* IniLoadText(const QString& name, QStringView text);
// Releases the sections, keys and long values; the record stays with its owner.
void IniFreeNodes(INI_CFG* cfg);
// IniFreeNodes and the record itself.
void IniDelete(INI_CFG* cfg);

// The key's value text (inline or long).
QStringView IniKeyValue(const INI_KEY* key);

// Bytes written (text: its length), or -1 when the key is missing (out is then untouched).
int IniGetValue(INI_CFG* cfg, QStringView section, QStringView key, void* out, int type);
int IniGetValueW(INI_CFG* cfg, const QString& section, const QString& key, void* out, int type);
int IniGetValueA(INI_CFG* cfg, const char* section, const char* key, void* out, int type);
int IniGetValueCS(INI_CFG* cfg, const QString& section, const char* key, void* out, int type);
// The section by position (0 = first); the last key of the name in it. 0xFFFF when missing.
uint16_t IniGetValueByIndex(INI_CFG* cfg, int section, QStringView key, void* out, int type);
uint16_t IniGetValueByIndexW(INI_CFG* cfg, int section, const QString& key, void* out, int type);
uint16_t IniGetValueByIndexA(INI_CFG* cfg, int section, const char* key, void* out, int type);
// 0 when missing.
int IniGetInt(INI_CFG* cfg, QStringView section, QStringView key);
// A per-thread buffer of 1024 characters (longer values are cut), overwritten by the next call;
// null when the key is missing.
const char16_t* IniGetString(INI_CFG* cfg, QStringView section, QStringView key);
const char16_t* IniGetStringA(INI_CFG* cfg, const char* section, const char* key);

// Stores the formatted value into the key, creating the key and the section as needed, and
// sets the modified flag. 1, or 0 (nothing changed) for a null document, an empty or too long
// name, a name the file form cannot hold, a null value or a type code outside 1-10.
int IniSetValue(INI_CFG* cfg, QStringView section, QStringView key, const void* value, int type);
int IniSetValueW(INI_CFG* cfg, const QString& section, const QString& key, const void* value, int type);
int IniSetValueA(INI_CFG* cfg, const char* section, const char* key, const void* value, int type);
int IniSetValueCS(INI_CFG* cfg, const QString& section, const char* key, const void* value, int type);
// IniSetValue only when the key does not exist yet; else 0.
int IniSetDefault(INI_CFG* cfg, QStringView section, QStringView key, const void* value, int type);
// As IniSetDefault; for INI_TYPE_STRING the value is 8-bit text (const char*).
int IniSetDefaultA(INI_CFG* cfg, const char* section, const char* key, const void* value, int type);

// Removes entry position (comment entries included) of the section. 1 when removed.
int IniDeleteKeyAt(INI_CFG* cfg, QStringView section, int position);
// Removes the first section of the name with its keys: 1; a section without keys stays: 0.
int IniDeleteSection(INI_CFG* cfg, QStringView section);
int IniCountSections(const INI_CFG* cfg);
// 1 when an empty section was linked in after the first section named after.
int IniInsertSectionAfter(INI_CFG* cfg, QStringView name, QStringView after);
// Inserts an empty section at the head unless the first section has that name. Always 0.
int IniInsertSectionFirst(INI_CFG* cfg, QStringView name);

// Writes UTF-16LE with byte-order mark and CR LF through a temporary file in the same folder,
// then clears the modified flag: 1. Failures are logged and return 0; the old file stays.
// Line breaks and TABs in values are written as the escapes \r\n and \t that reading undoes.
int IniSaveFile(INI_CFG* cfg);
// Characters IniWriteText produces (U+FEFF included).
int IniGetTextLength(const INI_CFG* cfg);
// U+FEFF and the lines with LF ends; a line that does not fit is cut and capacity returned.
int IniWriteText(const INI_CFG* cfg, char16_t* buffer, int capacity);

// True when a file or folder matches the path; the last element may hold * and ?.
bool PathExists(const QString& path);

// Dotted IPv4 text (as inet_addr: 1 to 4 parts, decimal, octal or 0x hex) to a number with the
// first octet most significant; 0xFFFFFFFF when it cannot be parsed.
uint32_t IniParseIPv4(QStringView text);
QString IniFormatIPv4(uint32_t address);
