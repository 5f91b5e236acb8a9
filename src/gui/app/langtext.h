#pragma once
// A text shown to the user, by its number, in the language the user chose.

#include "core/app/ufapp.h"

#include <QString>

inline QString LangText(int number)
{
    return theUf.LoadLangString(number);
}
