#pragma once
// INI documents in memory: a chain of sections, each with a chain of keys, read from files or
// text, read and written with typed values, written back to a file or a text buffer.
// Lookups compare names exactly (case matters) and take the first section and the first key
// of a name. No exception leaves these functions; failures are reported by their results.
// A document is not guarded against concurrent use.

#include "core/base/eightbittext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace olvy {
struct SaveError;
}

// Field sizes in UTF-16 units, terminator included. Longer names and comments are cut (never
// in the middle of a surrogate pair); values have no limit.
constexpr int INI_NAME_SIZE = 32;
constexpr int INI_COMMENT_SIZE = 64;
constexpr int INI_FILE_NAME_SIZE = 128;

// What a document may hold when it is read: nothing legitimate comes near. A larger file or
// text, or one with more lines, is refused (logged) and gives an empty document, so memory stays
// a small multiple of what is read.
constexpr qint64 INI_MAX_FILE_BYTES = 4 * 1024 * 1024;
constexpr int INI_MAX_LINES = 128 * 1024;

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

// An entry's texts share one heap block sized to them (pText; null when all are empty); the
// pointers are never null, an empty text points at a shared empty string.
struct INI_KEY {
    const char16_t* szName = u""; // empty: a comment line or a blank line
    const char16_t* szValue = u"";
    const char16_t* szComment = u""; // without the leading ';'
    // The line as it was read (without its line end), written back as it stands until the value
    // is set: what the reader does not keep (blanks, a comment's marker, quotes) is the user's.
    const char16_t* szLine = u"";
    bool bLineKept = false; // szLine holds the line (a blank line's is empty)
    INI_KEY* pNext = nullptr;
    char16_t* pText = nullptr;
};

struct INI_SECTION {
    const char16_t* szName = u"";
    const char16_t* szComment = u"";
    // A name the program cannot hold (too long, or holding a ';') leaves szName empty, so no
    // lookup finds the section; the text between the brackets is kept here, so the section is
    // named as the file gives it and written back as it was.
    const char16_t* szGivenName = u"";
    // The section line as it was read, written back as it stands; for the first section, from
    // the start of its line.
    const char16_t* szLine = u"";
    bool bLineKept = false;
    INI_KEY* pFirstKey = nullptr;
    INI_SECTION* pNext = nullptr;
    char16_t* pText = nullptr;
};

struct INI_CFG {
    char16_t szFileName[INI_FILE_NAME_SIZE]; // where IniSaveFile writes; empty: nowhere
    INI_SECTION* pFirstSection;
    int32_t bModified; // set by every successful IniSetValue*, cleared by IniSaveFile
    // The lines before the first section that the reader passes over (comments, blank lines),
    // each ending in LF, written back before the sections; null when there are none. Shared by a
    // copy of the record, released with the nodes.
    char16_t* pPreamble;
};

// How the text of a file read ends: a file cut short shows in one of these; and whether its
// 8-bit text is GBK throughout.
struct IniFileForm {
    bool oddUtf16 = false;     // UTF-16 with an odd number of bytes: the last is half a character
    bool openLastLine = false; // text after the last line end
    int notGbkLine = 0;        // from 1: the first line holding bytes that are no GBK text (read as '?')
    bool utf8 = false;         // the bytes are UTF-8 throughout and hold more than ASCII, GBK or not
    bool utf8Mark = false;     // 8-bit text that begins with the UTF-8 byte-order mark
    olvy::EightBitReading reading; // how text that is GBK and UTF-8 throughout reads
};

// 8-bit text as a file's reader takes it: GBK up to the first NUL byte; form (when given) tells
// the first line that is no GBK text, whether the text is UTF-8 throughout, which reading is the
// plausible one where it is both, and whether it begins with the UTF-8 mark. Bytes from another
// source (a peer) read by the same rule.
QString IniDecode8Bit(QByteArrayView bytes, IniFileForm* form);

// A line a checked read leaves out, as the document could not hold it as the text gives it.
struct IniLineFault {
    enum Kind {
        NoSectionLine, // opens with '[' but is no section line; the lines after it up to the next
                       // section line are left out with it
        LongKeyName,   // a key name longer than a name field holds: the key is left out
        LongComment,   // a comment longer than a comment field holds: left out, the key kept
    };
    Kind kind = NoSectionLine;
    int line = 0; // from 1, in the whole text
    QString text; // the line, without the blanks at its ends
};

// A new document (null only when memory is exhausted). A file that is missing, not a regular
// file, shorter than 3 bytes or refused by the limits above gives an empty document that keeps
// the file name; so does memory exhaustion while reading. A path that does not fit the file name
// field is not kept (the document then cannot be saved). The form, when asked for, tells how the
// text read ended.
// With faults, the read is checked: what a field would cut, and a line that opens with '[' yet is
// no section line (otherwise read as a comment, the keys after it joining the section before), are
// left out and listed there.
INI_CFG* IniLoadFile(const QString& path, IniFileForm* form = nullptr, QList<IniLineFault>* faults = nullptr);
// As IniLoadFile, from the file's bytes as read (empty where it could not be read).
INI_CFG* IniLoadBytes(const QString& path, QByteArray bytes, IniFileForm* form = nullptr,
                      QList<IniLineFault>* faults = nullptr);
// As IniLoadFile, from text (the same limits, counted in characters).
INI_CFG* IniLoadText(const QString& name, QStringView text, QList<IniLineFault>* faults = nullptr);
// Releases the sections, keys and long values; the record stays with its owner.
void IniFreeNodes(INI_CFG* cfg);
// IniFreeNodes and the record itself.
void IniDelete(INI_CFG* cfg);

// The key's value text.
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

// A section or key given again after the first of its name, which is the one every lookup reads;
// or a section whose name could not be read, which no lookup reads.
struct IniRepeat {
    QString section; // for an unnamed section, its name as the file gives it
    QString key;     // empty: the whole section
    QString value;   // the key's value given again
    bool unnamed = false;
};
// Every repeat and unnamed section of cfg in document order; the keys of a section given again or
// unnamed are not listed apart. Comments and blank lines are none.
QList<IniRepeat> IniFindRepeats(const INI_CFG* cfg);
// Removes every repeat and unnamed section with its keys, so that the document holds what lookups
// read: the first section and the first key of each name. The number of sections and keys removed.
int IniDropRepeats(INI_CFG* cfg);

// Removes entry position (comment entries included) of the section. 1 when removed.
int IniDeleteKeyAt(INI_CFG* cfg, QStringView section, int position);
// Removes the first section of the name with its keys: 1; a section without keys stays: 0.
int IniDeleteSection(INI_CFG* cfg, QStringView section);
int IniCountSections(const INI_CFG* cfg);
// 1 when an empty section was linked in after the first section named after.
int IniInsertSectionAfter(INI_CFG* cfg, QStringView name, QStringView after);
// Inserts an empty section at the head unless the first section has that name. Always 0.
int IniInsertSectionFirst(INI_CFG* cfg, QStringView name);
// Moves the first section of the name, with its keys, to the head: 1; 0 when there is none or it
// is first already.
int IniMoveSectionFirst(INI_CFG* cfg, QStringView name);

// Writes UTF-16LE with byte-order mark and CR LF through a temporary file in the same folder,
// then clears the modified flag: 1. Failures are logged and return 0, the reason in error when
// given.
// Line breaks and TABs in values are written as the escapes \r\n and \t that reading undoes.
int IniSaveFile(INI_CFG* cfg, olvy::SaveError* error = nullptr);
// The bytes IniSaveFile writes.
QByteArray IniFileBytes(const INI_CFG* cfg);
// Characters IniWriteText produces (U+FEFF included).
int IniGetTextLength(const INI_CFG* cfg);
// U+FEFF and the lines with LF ends; a line that does not fit is cut and capacity returned.
// Lines read are written as they were read (see INI_KEY); a value set is written as
// name=value;comment, a value that a pair of double quotes would enclose inside a further pair, so
// that it reads back as it is.
int IniWriteText(const INI_CFG* cfg, char16_t* buffer, int capacity);

// True when a file or folder matches the path; the last element may hold * and ?.
bool PathExists(const QString& path);

// Dotted IPv4 text (as inet_addr: 1 to 4 parts, decimal, octal or 0x hex) to a number with the
// first octet most significant; 0xFFFFFFFF when it cannot be parsed.
uint32_t IniParseIPv4(QStringView text);
QString IniFormatIPv4(uint32_t address);
