#pragma once
// The rules of the repeater channel page: which rows a channel kind shows, the frequency split and
// band guards, the copy buttons, the typing filters of the tone and CW ID fields, and the store of
// what the user changed. A value the user did not touch is kept as stored, even one the page's
// lists do not offer.

#include "core/repeater/repeaterdata.h"

#include <QString>
#include <optional>

class CFormModel;

// The page's controls; a control's label is ChnLabel(id).
inline constexpr int kChnTitle = 3041;
inline constexpr int kChnPower = 3013;
inline constexpr int kChnBandwidth = 3014;
inline constexpr int kChnColourCode = 3021;
inline constexpr int kChnColourArrows = 3049;
inline constexpr int kChnSendBox = 3901;
inline constexpr int kChnSend = 3011;
inline constexpr int kChnRecvBox = 3902;
inline constexpr int kChnRecv = 3012;
inline constexpr int kChnOffset = 3251;
inline constexpr int kChnCopyTx = 3252;
inline constexpr int kChnCopyRx = 3253;
inline constexpr int kChnSquelch = 3264;
inline constexpr int kChnCssType = 3018;
inline constexpr int kChnCtcss = 3063;
inline constexpr int kChnCdcss = 3064;
inline constexpr int kChnRxKind = 3019;
inline constexpr int kChnRxGroup = 3066;
inline constexpr int kChnTxMode = 3062;
inline constexpr int kChnKey1 = 3778;
inline constexpr int kChnKey2 = 3779;
inline constexpr int kChnCwIdBox = 3903;
inline constexpr int kChnCwIdEnable = 3825;
inline constexpr int kChnCwId = 3070;
inline constexpr int kChnCwIdFreq = 3818;
inline constexpr int kChnCwIdRate = 3820;
inline constexpr int kChnCwIdInterval = 3822;
inline constexpr int kChnCwIdOption = 3824;
constexpr int ChnLabel(int id)
{
    return id + 20000;
}

// The rows a channel kind (1 digital, 2 analog, 3 mixed) shows.
struct ChnPageRows {
    bool colourCode = false;
    bool squelch = false;
    bool toneRows = false;
    bool keySlots = false;
    bool cwId = false;
    bool bandwidthEnabled = false;
};
ChnPageRows ChnPageRowsOf(int kind, bool northAmerica);
// Those rows shown on the form, the others hidden; the bandwidth list enabled by them.
void ShowChnPageKind(CFormModel& form, int kind, bool northAmerica);
// The TX tone lists follow the tone type.
void EnableChnToneLists(CFormModel& form);
// The RX group and TX mode follow the RX kind; without a tone check both go to their first entry.
void EnableChnRxGroupRows(CFormModel& form);
// The CW ID fields and their labels follow the enable box.
void EnableChnCwId(CFormModel& form);

inline constexpr double kChnSplitStepMhz = 0.025;
inline constexpr uint32_t kChnMinSplitHz = 12500;
inline constexpr int kCwIdChars = 20;
// The characters a CW ID message takes.
inline constexpr char kCwIdCharSet[] =
    "\"0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM.:,;?='/!-_()@+$& ";

// MHz to whole hertz, rounded as the document stores them.
uint32_t ChnMhzToHz(double mhz);
double ChnRoundToHertz(double mhz);
double ChnClampToBand(double mhz, double minMhz, double maxMhz);

// The split check after the user left one frequency: when the two lie closer than 12.5 kHz the
// edited one moves 25 kHz (send up, receive down, the other way at the band's edge).
struct ChnSplit {
    bool tooClose = false;
    double send = 0;
    double recv = 0;
};
ChnSplit CheckChnSplit(double send, double recv, bool sendEdited, double minMhz, double maxMhz);
// The copy buttons: from + offset, or nothing when that leaves the band.
std::optional<double> CopiedChnFrequency(double from, double offset, double minMhz, double maxMhz);

// The colour code's spin wraps within 0..15; a typed code is held in it.
int StepColourCode(int value, bool up);

// The text up to the first character that is no digit or decimal separator; ok when nothing was cut.
struct ChnDigitText {
    QString kept;
    bool ok = true;
};
ChnDigitText FilterChnDigitText(const QString& text, QChar decimalSeparator);
// A number of MHz read whole: a sign, digits and at most one decimal separator (the shown one,
// '.' or ','), blanks around; nothing when the text holds anything else or no digit.
std::optional<double> ChnMhzFromText(const QString& text, QChar decimalSeparator);
// The characters the offset takes as it is typed.
inline constexpr char kChnOffsetChars[] = "+-0123456789";
// Typing into the TX CTCSS list: only digits and the separator ('.' and ',' typed give it), at
// most 5 characters.
QString FilterCtcssTyping(const QString& text, QChar decimalSeparator);
// Leaving the list: the text held in 67.0..254.1 ("67.0" for no number).
QString ClampCtcssText(const QString& text, QChar decimalSeparator);
// Typing into the TX CDCSS list: "023" after a character that is no digit (invalid set), else
// the text without the digits 8 and 9.
QString FilterCdcssTyping(const QString& text, QChar decimalSeparator, bool* invalid);
// The CW ID message: only characters of its set, at most 20.
QString FilterCwIdText(const QString& text);

// CW ID lists: the item of a stored value, nothing when no item offers it.
std::optional<int> CwIdFreqItem(uint16_t hz);
uint16_t CwIdFreqOfItem(int item);
std::optional<int> CwIdIntervalData(uint16_t seconds);
uint16_t CwIdIntervalSeconds(int data);

// The repeater document's key names for the slot lists: number (1..128) and name, in table order.
struct ChnKeyName {
    int number = 0;
    QString name;
};
std::vector<ChnKeyName> RepeaterKeyNames(const RepeaterData& data);
