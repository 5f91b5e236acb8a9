#pragma once
// A text shown to the user, by its number, in the language the user chose.

#include "core/app/ufapp.h"
#include "core/config/langtexts.h"

#include <QString>

inline QString LangText(int number)
{
    return theUf.LoadLangString(number);
}

// A text of the repeater language document by its key, at most 63 characters as its
// 64-character buffer holds.
inline QString KeyedLangText(const char* key)
{
    return GetLangTextBuffer(key).left(63);
}
