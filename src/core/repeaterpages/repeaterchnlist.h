#pragma once
// The rules of the repeater channel list: which cells a channel leaves grey, which icon its row
// shows, and the texts of the values the list edits as typed text, both ways. Values of the lists
// go by their index, never by their text: equal or missing language texts cannot mix them up.

#include "core/repeater/repeaterdata.h"
#include "core/repeater/tonelist.h"

#include <QString>
#include <optional>

// Grid columns of the list, 1..13 (0 is the row label).
enum RepeaterListColumn {
    kRlName = 1,
    kRlSendFreq,
    kRlRecvFreq,
    kRlPower,
    kRlBandwidth,
    kRlColourCode,
    kRlCssTypeTx,
    kRlCtcssTx,
    kRlCdcssTx,
    kRlRxCssKind,
    kRlRxCssGroup,
    kRlTxCssMode,
    kRlSquelch,
    kRlColumns = kRlSquelch
};

inline constexpr int kRepeaterChannelNameChars = 16;
inline constexpr int kCtcssMinTenths = 670;
inline constexpr int kCtcssMaxTenths = 2541;

// True when the cell is grey (closed to editing) for that channel. northAmerica: the region whose
// bandwidth is fixed.
bool RepeaterListCellGrey(const REPEATER_CHANNEL_INFO& channel, int column, bool northAmerica);
// 0 analog, 1 digital, 2 mixed (type 1 digital, 3 mixed, any other analog); 3 more when active.
int RepeaterChannelIconIndex(int type, bool active);

// Frequencies: Hz shown as MHz with six decimals; typed text read with either separator, kept in
// the band, rounded to the hertz. Nothing for a text that is no number.
QString RepeaterFreqText(uint32_t hz, const QString& decimalSeparator);
std::optional<uint32_t> RepeaterFreqFromText(const QString& text, double minMhz, double maxMhz);
// The typing limit: a typed frequency above the band is replaced by the band's top at once.
QString ClampTypedFreq(const QString& text, double maxMhz, const QString& decimalSeparator);
// CTCSS in tenths of a hertz, "%.1f"; typed text held in 67.0..254.1.
QString RepeaterCtcssText(int tenths, const QString& decimalSeparator);
std::optional<uint16_t> RepeaterCtcssFromText(const QString& text);
// DCS codes as three octal digits; typed text read as octal (digits 8 and 9 are no part of it).
QString RepeaterCdcssText(int code);
std::optional<uint16_t> RepeaterCdcssFromText(const QString& text);
// The colour code typed: digits only, held in 0..15.
std::optional<uint8_t> RepeaterColourCodeFromText(const QString& text);

// The shipped tone list (a text of the language files) in the user's decimal separator.
ToneList LoadToneList(DcsCodes codes);
