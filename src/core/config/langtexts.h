#pragma once
// Named texts of the repeater pages and menu: the language list ./language/lang_info.ini
// (g_pLangInfoIni) and the text file of the current language (g_pLangTextIni), both named
// relative to the current directory and found without regard to case.

#include <QString>

// Loads the language list again and adds the two default languages where they are missing.
void SetDefaultLangList();
// Loads the text file of the list's section at position index (the first section when index is
// out of range). False, keeping the current texts, when the list or the file is missing.
bool LoadLangFile(int index);
// Key name of section SECTION_LANG. False (text untouched) without texts or key.
bool GetLangText(const char* name, QString* text);
// The text, or the empty text when missing.
QString GetLangTextBuffer(const char* name);
// Texts the repeater menu asks for by command number; false for a number without a name or
// an empty text.
bool GetLangTextById(int number, QString* text);
// The display name (key lang) of the list's section at position index: 0 without a list or
// section there, 0xFFFF when the key is missing, else the length of the name.
int GetLangName(int index, QString* name);
int GetLangCount();
// Releases both documents (shut-down).
void FreeLangDocuments();
