#pragma once
// The keys of the repeater configuration document outside the channel sections: section, key,
// value type, the default that filling a document adds when the key is missing, and the
// capacity of a text value. Listed in the order in which a document gets its defaults.

#include <QStringView>
#include <span>

struct RepeaterKey {
    const char16_t* section;
    const char16_t* key;
    int type;             // the INI type code the key is read with
    const char* fallback; // text added when missing; null: only an explicit write creates it
    int capacity = 0;     // text keys: at most this many characters (0: no limit)
};

// Every key in filling order. The channel table is loaded after the SECTION_CHN entries.
std::span<const RepeaterKey> RepeaterKeys();
// The entry of section/key, or null.
const RepeaterKey* FindRepeaterKey(QStringView section, QStringView key);
