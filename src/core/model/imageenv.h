#pragma once
// What an image's defaults and saver take from the program's surroundings rather than from the
// image: the start directory's markers, the language and the default record names of the language
// files. Read once per image (or set by the caller), never on each save.

#include <QByteArray>
#include <QHash>
#include <QString>

struct ImageEnv {
    bool airProtocol = false;           // a child for every channel record, numbered by the record
    bool northAmerica = false;          // only the narrow bandwidth is allowed
    bool keypadExtension = false;       // the keypad extension fields are stored
    bool mobile50W = false;             // the high-power mobiles default to 50 W on band 0
    bool mobile45W = false;             // ... and to 45 W on the other bands
    int langBase = 0;                   // 100000: the language whose radios default to narrow analog channels
    bool pdtRegionalNetwork = false;    // the regional PDT network block in place of the PDT one
    bool pdtRegionalQuickTexts = false; // the longer PDT quick texts
    // The 16-byte key of the PDT security defaults: a setting, never logged. Empty: the shipped default.
    QByteArray pdtSecurityKey;
    QHash<int, QString> texts; // default record names by text number
    QString ddaFolder;         // where a loaded file's DDA templates are re-created: the start directory

    QString Text(int number) const { return texts.value(number); }
    // The language whose radio display and analog defaults differ.
    bool NarrowLanguage() const { return langBase == 100000; }

    // The PDT security key the defaults write: the setting, or the shipped default.
    QByteArray PdtSecurityKey() const;

    // The text numbers of the default record names.
    static const QList<int>& TextNumbers();
    // From the program: the markers of the start directory, the language and its texts.
    static ImageEnv FromProgram();
};
