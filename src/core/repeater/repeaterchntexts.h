#pragma once
// Display texts of the repeater channel list and the repeater test dialog, each holding its own.
// Filled from the repeater language texts (a missing key gives an empty text); the group names
// follow which receive tone groups are enabled and are rebuilt whenever those may have changed.

#include <QString>
#include <array>

inline constexpr int kRepeaterRxCssGroups = 16;

struct REPEATER_CHN_TEXTS {
    std::array<QString, 10> power;           // "pow0" .. "pow9"
    std::array<QString, 3> bandwidth;        // kHz: 12.5, 20, 25
    std::array<QString, 4> cssType;          // none, CTCSS, CDCSS, inverted CDCSS
    std::array<QString, 2> rxCssKind;        // carrier squelch, tone squelch
    std::array<QString, 5> signalling;       // carrier, 2-tone, 5-tone, MDC1200, DTMF
    std::array<QString, 9> fiveToneStandard; // ZVEI1 .. EIA, custom
    std::array<QString, 2> squelch;          // sql0, sql1
    std::array<QString, 3> channelKind;      // index = channel type - 1
    std::array<QString, 2> txCssMode;
    // 0 "none"; n = 1..16 "group n" when group n is enabled, else empty.
    std::array<QString, kRepeaterRxCssGroups + 1> rxCssGroup;
};

// Fills every array but the group names from the current language texts.
void FillRepeaterChnTexts(REPEATER_CHN_TEXTS& texts);
// Rebuilds the group names; enabled[n - 1] tells whether group n is enabled.
void BuildRxCssGroupNames(REPEATER_CHN_TEXTS& texts, const std::array<bool, kRepeaterRxCssGroups>& enabled);
