#pragma once
// The tone list of the repeater pages, one text of the language files: a skipped first item, the
// CTCSS tones, then the DCS codes, the first of which begins with "D" ("D023N" normal, "D023I"
// inverted), every item closed by "|". An item not closed by "|" is not taken, and each part
// holds at most 1001 items.

#include <QString>
#include <QStringList>

enum class DcsCodes {
    // Every code, both polarities, reduced to its digits (the channel list).
    Digits,
    // The normal codes only: the list ends at the first item with an "I" after its first
    // character (the channel page and the tone groups).
    NormalOnly,
};

struct ToneList {
    QStringList ctcss;
    QStringList dcs;
};

inline constexpr int kToneListMaxItems = 1001;
inline constexpr int kToneListText = 947;

// decimalSeparator replaces every "." of the text when it is not ".".
ToneList ParseToneList(const QString& text, const QString& decimalSeparator, DcsCodes codes);
