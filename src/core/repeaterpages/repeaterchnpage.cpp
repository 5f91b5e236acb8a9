#include "core/repeaterpages/repeaterchnpage.h"

#include "core/repeaterpages/repeaterchnlist.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QString kCwIdSet =
    QStringLiteral("\"0123456789qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM.:,;?='/!-_()@+$& ");

bool DigitOrSeparator(QChar c, QChar separator)
{
    return (c >= u'0' && c <= u'9') || c == separator;
}

} // namespace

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
    return std::clamp(mhz, std::min(minMhz, maxMhz), std::max(minMhz, maxMhz));
}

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

QString FilterCtcssTyping(const QString& text, QChar decimalSeparator)
{
    QString kept;
    for (QChar c : text)
        if (DigitOrSeparator(c, decimalSeparator) && kept.size() < 5)
            kept += c;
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
    kept.remove(u'8');
    kept.remove(u'9');
    return kept;
}

QString FilterCwIdText(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (kCwIdSet.contains(c) && kept.size() < kCwIdChars)
            kept += c;
    return kept;
}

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

bool ChnPageEdits::Empty() const
{
    return !sendHz && !recvHz && !power && !bandwidth && !colourCode && !squelch && !cssTypeTx && !ctcssTx &&
           !cdcssTx && !rxKind && !rxGroup && !txMode && !key1 && !key2 && !cwIdEnable && !cwIdFreq &&
           !cwIdRate && !cwIdInterval && !cwIdOption && !cwId;
}

namespace {

// An edit the user made replaces the field, through convert and in the field's type.
template <class Field, class Value, class Convert = std::identity>
void applyEdit(Field& field, const std::optional<Value>& edit, Convert convert = {})
{
    if (edit)
        field = Field(convert(*edit));
}

} // namespace

REPEATER_CHANNEL_INFO ApplyChnPageEdits(REPEATER_CHANNEL_INFO r, const ChnPageEdits& e)
{
    applyEdit(r.send_freq, e.sendHz);
    applyEdit(r.recv_freq, e.recvHz);
    applyEdit(r.pow_level, e.power);
    applyEdit(r.band_width, e.bandwidth);
    applyEdit(r.cc, e.colourCode, [](int v) { return std::clamp(v, 0, 15); });
    applyEdit(r.sql, e.squelch);
    applyEdit(r.css_type_tx, e.cssTypeTx);
    applyEdit(r.ctcss_freq_tx, e.ctcssTx,
              [](int v) { return std::clamp(v, kCtcssMinTenths, kCtcssMaxTenths); });
    applyEdit(r.cdcss_code_tx, e.cdcssTx);
    if (e.rxKind) {
        r.ctc_dcs_type_rx = uint8_t(*e.rxKind);
        // Without a receive tone check neither a group nor a mode applies.
        if (*e.rxKind == 0) {
            r.rxcss_group_id = 0;
            r.txcss_mode = 0;
        }
    }
    if (r.ctc_dcs_type_rx == 1) {
        applyEdit(r.rxcss_group_id, e.rxGroup);
        applyEdit(r.txcss_mode, e.txMode);
    }
    applyEdit(r.digital_encrypt_key_id_1, e.key1);
    applyEdit(r.digital_encrypt_key_id_2, e.key2);
    applyEdit(r.cwid_en, e.cwIdEnable);
    if (e.cwId) {
        const QString text = FilterCwIdText(*e.cwId);
        std::fill(std::begin(r.cwid), std::end(r.cwid), u'\0');
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), r.cwid);
    }
    applyEdit(r.cwid_freq, e.cwIdFreq, CwIdFreqOfItem);
    applyEdit(r.cwid_dot, e.cwIdRate);
    applyEdit(r.cwid_int, e.cwIdInterval, CwIdIntervalSeconds);
    applyEdit(r.cwid_opt, e.cwIdOption, [](int v) { return v + 1; });
    return r;
}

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
