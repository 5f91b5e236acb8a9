/*
 * Decides which rows a channel kind shows, corrects what is typed and converts between stored
 * values and list items. The form functions read one control, or the channel kind, and then show,
 * enable or reset others, so they have to run again whenever that choice changes. The number
 * functions keep no state: typed text becomes MHz, and whole hertz serve as the common measure
 * when two frequencies are compared or rounded. The typing filters take the whole text of a field
 * and return what may stay in it.
 */
#include "core/repeaterpages/repeaterchnpage.h"

#include "core/app/ufapp.h"
#include "core/pagekit/formmodel.h"
#include "core/repeaterpages/repeaterchnlist.h"

#include <algorithm>
#include <cmath>

namespace {

bool DigitOrSeparator(QChar c, QChar separator)
{
    return (c >= u'0' && c <= u'9') || c == separator;
}

} // namespace

// A mixed channel gets the colour code and the tone rows, but neither the key slots of a digital
// channel nor the CW ID of an analog one.
ChnPageRows ChnPageRowsOf(int kind, bool northAmerica)
{
    ChnPageRows rows;
    rows.colourCode = kind == 1 || kind == 3;
    rows.squelch = kind == 2 || kind == 3;
    rows.toneRows = kind == 2 || kind == 3;
    rows.keySlots = kind == 1;
    rows.cwId = kind == 2;
    rows.bandwidthEnabled = kind != 1 && !northAmerica;
    return rows;
}

void ShowChnPageKind(CFormModel& form, int kind, bool northAmerica)
{
    const ChnPageRows rows = ChnPageRowsOf(kind, northAmerica);
    form.Show(kChnColourCode, rows.colourCode);
    form.Show(kChnSquelch, rows.squelch);
    for (const int id : {kChnCssType, kChnCtcss, kChnCdcss, kChnRxKind, kChnRxGroup, kChnTxMode})
        form.Show(id, rows.toneRows);
    form.Show(kChnKey1, rows.keySlots);
    form.Show(kChnKey2, rows.keySlots);
    form.Show(kChnCwIdBox, rows.cwId);
    form.Enable(kChnBandwidth, rows.bandwidthEnabled);
}

// Type 1 opens the CTCSS list and types 2 and 3 share the CDCSS list; with any other selection
// both are grey.
void EnableChnToneLists(CFormModel& form)
{
    const int type = form.CurSel(kChnCssType);
    form.Enable(kChnCtcss, type == 1);
    form.Enable(kChnCdcss, type == 2 || type == 3);
}

void EnableChnRxGroupRows(CFormModel& form)
{
    const int kind = form.CurSel(kChnRxKind);
    form.Enable(kChnRxGroup, kind == 1);
    form.Enable(kChnTxMode, kind == 1);
    if (kind == 0) {
        form.SetCurSel(kChnRxGroup, 0);
        form.SetCurSel(kChnTxMode, 0);
    }
}

void EnableChnCwId(CFormModel& form)
{
    const bool on = form.IsChecked(kChnCwIdEnable);
    for (const int id : {kChnCwId, kChnCwIdFreq, kChnCwIdRate, kChnCwIdInterval, kChnCwIdOption}) {
        form.Enable(id, on);
        form.Enable(ChnLabel(id), on);
    }
}

// Half a hertz is added before the fraction is cut, so 446.00625 gives 446006250 even if the
// double lies slightly below it. NaN fails the comparison and gives 0, as negative values do, and
// the upper limit keeps the conversion inside uint32_t.
uint32_t ChnMhzToHz(double mhz)
{
    if (!(mhz > 0))
        return 0;
    return uint32_t(std::min((mhz + 0.0000005) * 1000000, 4294967295.0));
}

double ChnRoundToHertz(double mhz)
{
    return ChnMhzToHz(mhz) / 1000000.0;
}

double ChnClampToBand(double mhz, double minMhz, double maxMhz)
{
    // The limits are put in order first because std::clamp is undefined when the lower one exceeds
    // the upper.
    return std::clamp(mhz, std::min(minMhz, maxMhz), std::max(minMhz, maxMhz));
}

// With send 440.000 and receive 440.010 the gap is 10000 Hz: an edited send moves to 440.025, an
// edited receive to 439.985, and 15 kHz remain either way. A gap below 12.5 kHz always ends above
// it after a 25 kHz step, whichever direction is taken.
ChnSplit CheckChnSplit(double send, double recv, bool sendEdited, double minMhz, double maxMhz)
{
    ChnSplit result{false, send, recv};
    if (ChnMhzToHz(std::fabs(send - recv)) >= kChnMinSplitHz)
        return result;
    result.tooClose = true;
    if (sendEdited)
        result.send = send + kChnSplitStepMhz > maxMhz ? send - kChnSplitStepMhz : send + kChnSplitStepMhz;
    else
        result.recv = recv - kChnSplitStepMhz < minMhz ? recv + kChnSplitStepMhz : recv - kChnSplitStepMhz;
    // A sum such as 440 + 0.025 may not be exact in a double, so both results are brought back to
    // whole hertz.
    result.send = ChnRoundToHertz(result.send);
    result.recv = ChnRoundToHertz(result.recv);
    return result;
}

std::optional<double> CopiedChnFrequency(double from, double offset, double minMhz, double maxMhz)
{
    const double to = from + offset;
    if (to < minMhz || to > maxMhz)
        return std::nullopt;
    return to;
}

int StepColourCode(int value, bool up)
{
    const int next = value + (up ? 1 : -1);
    return next > 15 ? 0 : next < 0 ? 15 : next;
}

ChnDigitText FilterChnDigitText(const QString& text, QChar decimalSeparator)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!DigitOrSeparator(text[i], decimalSeparator))
            return {text.left(i), false};
    return {text, true};
}

std::optional<double> ChnMhzFromText(const QString& text, QChar decimalSeparator)
{
    return theUf.TypedNumber(text, decimalSeparator);
}

QString FilterCtcssTyping(const QString& text, QChar decimalSeparator)
{
    // A decimal comma where the point is shown (or the other way) is the separator still.
    QString kept;
    // Five characters are just enough for the longest valid tone, such as "254.1".
    for (QChar c : text)
        if ((DigitOrSeparator(c, decimalSeparator) || c == u'.' || c == u',') && kept.size() < 5)
            kept += c >= u'0' && c <= u'9' ? c : decimalSeparator;
    return kept;
}

QString ClampCtcssText(const QString& text, QChar decimalSeparator)
{
    const std::optional<uint16_t> tenths = RepeaterCtcssFromText(text);
    return RepeaterCtcssText(tenths ? *tenths : kCtcssMinTenths, QString(decimalSeparator));
}

QString FilterCdcssTyping(const QString& text, QChar decimalSeparator, bool* invalid)
{
    *invalid = !FilterChnDigitText(text, decimalSeparator).ok;
    if (*invalid)
        return QStringLiteral("023");
    QString kept = text;
    // The digits 8 and 9 pass the check above and are only dropped here, so "0283" becomes "023"
    // without being reported as invalid.
    kept.remove(u'8');
    kept.remove(u'9');
    return kept;
}

QString FilterCwIdText(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (QLatin1String(kCwIdCharSet).contains(c) && kept.size() < kCwIdChars)
            kept += c;
    return kept;
}

// 800 gives item 0 and 1200 item 4, while 850 has no item.
std::optional<int> CwIdFreqItem(uint16_t hz)
{
    if (hz < 800 || hz > 1200 || hz % 100 != 0)
        return std::nullopt;
    return hz / 100 - 8;
}

uint16_t CwIdFreqOfItem(int item)
{
    return uint16_t((item + 8) * 100);
}

namespace {
// The position in this table is the item's data, so reordering it would change what each item
// means; the bounds in the two functions below follow its length.
constexpr uint16_t kIntervals[] = {10, 30, 900, 1800, 2700, 3600};
}

std::optional<int> CwIdIntervalData(uint16_t seconds)
{
    for (int data = 0; data < 6; ++data)
        if (kIntervals[data] == seconds)
            return data;
    return std::nullopt;
}

uint16_t CwIdIntervalSeconds(int data)
{
    return kIntervals[std::clamp(data, 0, 5)];
}

// The sections count from 0 but the number comes from the section's own id, which must lie in
// 1..128. Sections with a missing or unreadable id are skipped, and two sections with the same id
// both appear.
std::vector<ChnKeyName> RepeaterKeyNames(const RepeaterData& data)
{
    std::vector<ChnKeyName> names;
    for (int i = 0; i < 128; ++i) {
        const QString section = QStringLiteral("SECTION_ENCRYPT%1").arg(i);
        bool ok = false;
        const int number = data.Text(section, u"id").trimmed().toInt(&ok);
        if (ok && number >= 1 && number <= 128)
            names.push_back({number, data.Text(section, u"alias")});
    }
    return names;
}
