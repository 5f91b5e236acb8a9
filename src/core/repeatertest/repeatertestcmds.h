#pragma once
// The repeater test dialog's command set over the repeater link: one builder per keyword, the
// dialog's calibration tables and the parsers of answers, channel checks, BER reports and
// measurement reports. Pure functions over text; the exchanges run in RepeaterTestLink.

#include "core/station/repeatertuning.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

struct DEV_POINT {
    uint16_t value = 0;
    uint16_t second = 0; // DC offset for low deviation, 65535 for high deviation
};

struct TX4FSK_POINT {
    int16_t point = 0;
    uint32_t frequency = 0;
    int32_t error[4] = {}; // symbols +3, +1, -1, -3
    int32_t coefficient = 0;
};

using SQUELCH_TABLE = uint16_t[8][8];

// Working and saved values of every tuning item.
struct RepeaterTestTables {
    uint32_t clock = 0, clockSaved = 0;
    uint32_t clock24 = 0, clock24Saved = 0;
    TUNE_POINT bpf[8], powLow[8], powHigh[8]; // bpf frequencies receive, power ones transmit
    uint16_t bpfSaved[8] = {}, powLowSaved[8] = {}, powHighSaved[8] = {};
    SQUELCH_TABLE squelch = {}, squelchSaved = {};
    DEV_POINT devLow[8], devLowSaved[8], devHigh[8], devHighSaved[8];
    int32_t rssiOffset = 0, rssiSaved = 0;
    TX4FSK_POINT fsk[8];
};

struct CHANNEL_CHECK_INFO {
    int channel = 0;
    int status = 0;
    QByteArray name; // in the program's 8-bit code page
    int kind = 0;    // 1 digital, 2 analog, 3 mixed
    uint32_t rxFreq = 0, txFreq = 0;
    int power = 0, bandwidth = 0, colourCode = 0;
    int rxCssType = 0, rxCtcss = 0, rxCdcss = 0;
    int squelch = 0;
    int txCssType = 0, txCtcss = 0, txCdcss = 0;
};

namespace RepeaterTest {

// ---- lines ----
std::string Clock(int value);
std::string Clock24(int value);
std::string TunePoint(const char* keyword, const TUNE_POINT& point);
std::string Squelch(unsigned on, unsigned bandwidth, unsigned open, unsigned level, unsigned point,
                    uint32_t frequency, unsigned value);
// "DEV_HIGH" when point.second is 65535, else "DEV_LOW".
std::string Deviation(const DEV_POINT& dev, unsigned point, uint32_t frequency);
std::string RssiOffset(unsigned on, uint32_t frequencyF1, int offset);
std::string Tx4FskError(const TX4FSK_POINT& point);
std::string Save(int number);
std::string Param(int a, int b);
std::string Mode(int mode);
std::string Check(int index);
std::string TuneStart();
std::string TuneStop();
std::string Query(const char* keyword);

// ---- items ----
constexpr int kItemCount = 21;
bool IsSquelchItem(int item);
bool IsOpenItem(int item);  // squelch items 4, 6, 11, 13
int SquelchLevel(int item); // 1 or 9
int SquelchRow(int item);   // the item's own row of SQUELCH_TABLE; -1 for others
int SaveNumber(int item);   // -1 for items that are not saved
void ItemRange(int item, int* low, int* high);
int64_t ClampToItem(int item, int64_t value);
// value * a / b in 64 bits, at most 65535; the value itself when a or b is 0.
uint32_t ScaleValue(uint32_t value, uint32_t a, uint32_t b);
// The items queried when tuning starts, in order.
constexpr int kTuningQueries[] = {0, 1, 2, 3, 4, 15, 17, 9, 10, 19, 20};

// ---- parsers; every read stays inside the text ----
// The answer text after "TEST_CHCU_TO_OAM:" into the tables.
void ParseAnswer(std::string_view text, RepeaterTestTables& tables);
// Where an answer to keyword starts in a received block (just after the prefix); npos if none.
size_t FindAnswer(std::string_view block, const char* keyword);
// The text after "CHECK" in an answer; false when there is no "CHECK".
bool ParseChannelCheck(std::string_view text, CHANNEL_CHECK_INFO* info);
// The channel number (1..64) an answer to the check of sentIndex (0..63) is shown with. A
// repeater may echo the index it was sent or the channel number; either reading names the channel
// asked for, so that one is shown. Any other echo is shown as it came.
int CheckedChannelNumber(int sentIndex, int echoed);
// The three numbers after "BER"; false when there is no "BER".
bool ParseBerReport(std::string_view text, uint32_t* total, uint32_t* bitErrors, uint32_t* missed);
// The best of up to 30 reports of the item in a block; false when none was found.
bool ScanReports(std::string_view block, int item, int32_t* best);

// The bit errors of the last three reports.
class BerWindow {
public:
    void Clear() { m_count = 0; }
    void Add(uint16_t value);
    int Count() const { return m_count; }
    // Mean of the window divided by 10; 0 when empty.
    double Mean() const;

private:
    uint16_t m_values[3] = {};
    int m_count = 0;
};

// ---- point frequencies ----
struct Band {
    uint32_t min = 0, max = 0, step = 0;
    uint32_t Middle() const { return uint32_t((uint64_t(min) + max) / 2); }
};
Band BandFromMHz(double minMHz, double maxMHz);
uint32_t DefaultPointFrequency(const Band& band, int point);
// Tuning start: 0 or out of band becomes the point's default.
uint32_t RepairStartFrequency(const Band& band, int point, uint32_t frequency);
// An edit left: out of band or outside the point's VCO half becomes the point's default.
uint32_t RepairEditFrequency(const Band& band, int point, uint32_t frequency);
// One spin step of 12.5 kHz, kept in the band and the point's VCO half.
uint32_t SpinFrequency(const Band& band, int point, uint32_t frequency, bool up);
uint32_t MHzToHz(double mhz);

} // namespace RepeaterTest
