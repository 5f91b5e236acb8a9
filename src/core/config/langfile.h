#pragma once
// Numbered texts of the language file language(405).sys in the start directory: the key is the
// text number plus the language base, in section [language]. The file is parsed once and again
// only when it changes, so every lookup gives what the file holds now.

#include <QString>
#include <QStringList>
#include <functional>

namespace olvy {

// The empty text when the file, the section or the key is missing. At most 4095 characters.
QString loadLangString(const QString& startDir, int langBase, int number);
// The text in the program's language (g_nLangBase) from the start directory's file.
QString langString(int number);
// Tests see every text number asked for (found or not) through this observer; none in the
// program. It runs under the lookup's lock: it must not look texts up itself.
void setLangNumberObserver(std::function<void(int number)> observer);
// %1 .. %9 of a text by the arguments, in one pass: an argument (a name a user gave) may hold a
// % sign of its own, which a later argument must not take.
QString withArgs(const QString& text, const QStringList& args);
// Sentences of a message one after another, the empty ones left out: a space after a sentence
// ends in a Latin stop, none after a full-width one, as Chinese is written.
QString joinSentences(const QStringList& sentences);
// Words of a caption one after another: a space between two words, none where both sides are of a
// script written without spaces between words (hanzi, kana), as Chinese and Japanese are.
QString joinWords(const QStringList& words);

} // namespace olvy
