/*
 * Holds the rules of the channel list that need no window: which cells are grey, which icon a row
 * gets, and how values turn into text and back. The parsers return no value for text they cannot
 * read, and most pull a readable number into range instead of refusing it. Typed decimals pass
 * through Number, which accepts both comma and point.
 */
#include "core/repeaterpages/repeaterchnlist.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"

#include <algorithm>
#include <cmath>

namespace {

std::optional<double> Number(QString text)
{
    text = text.trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

bool RepeaterListCellGrey(const REPEATER_CHANNEL_INFO& channel, int column, bool northAmerica)
{
    const bool digital = channel.type == 1;
    switch (column) {
    case kRlBandwidth:
        return digital || northAmerica;
    case kRlColourCode:
        return channel.type == 2;
    case kRlSquelch:
        return channel.type != 2 && channel.type != 3;
    case kRlCssTypeTx:
    case kRlRxCssKind:
        return digital;
    // The CTCSS cell is open for tone type 1 only and the CDCSS cell for types 2 and 3, so type 0
    // greys both.
    case kRlCtcssTx:
        return channel.css_type_tx == 0 || channel.css_type_tx == 2 || channel.css_type_tx == 3;
    case kRlCdcssTx:
        return channel.css_type_tx == 0 || channel.css_type_tx == 1;
    case kRlRxCssGroup:
    case kRlTxCssMode:
        return digital || channel.ctc_dcs_type_rx == 0;
    default:
        return false;
    }
}

int RepeaterChannelIconIndex(int type, bool active)
{
    // Icons come in two runs of three, the active ones last: type 3 gives 2, or 5 when active.
    const int kind = type == 1 ? 1 : type == 3 ? 2 : 0;
    return kind + (active ? 3 : 0);
}

QString RepeaterFreqText(uint32_t hz, const QString& decimalSeparator)
{
    QString text = QString::asprintf("%3.06f", hz / 1000000.0);
    if (decimalSeparator != QLatin1String("."))
        text.replace(u'.', decimalSeparator);
    return text;
}

std::optional<uint32_t> RepeaterFreqFromText(const QString& text, double minMhz, double maxMhz)
{
    const std::optional<double> mhz = Number(text);
    if (!mhz)
        return std::nullopt;
    // Sorting the limits first lets them arrive in either order; std::clamp needs the lower one
    // first.
    const double held = std::clamp(*mhz, std::min(minMhz, maxMhz), std::max(minMhz, maxMhz));
    // The cast cuts off decimals, so half a hertz is added first; otherwise a product just below a
    // whole number would lose 1 Hz.
    return uint32_t((held + 0.0000005) * 1000000);
}

QString ClampTypedFreq(const QString& text, double maxMhz, const QString& decimalSeparator)
{
    const std::optional<double> mhz = Number(text);
    // Only the upper limit is applied, and unreadable text comes back as typed, so half-entered
    // input is not disturbed.
    if (!mhz || *mhz <= maxMhz)
        return text;
    QString top = QString::asprintf("%.6f", maxMhz);
    if (decimalSeparator != QLatin1String("."))
        top.replace(u'.', decimalSeparator);
    return top;
}

QString RepeaterCtcssText(int tenths, const QString& decimalSeparator)
{
    QString text = QString::asprintf("%.01f", tenths / 10.0);
    if (decimalSeparator != QLatin1String("."))
        text.replace(u'.', decimalSeparator);
    return text;
}

std::optional<uint16_t> RepeaterCtcssFromText(const QString& text)
{
    const std::optional<double> hz = Number(text);
    if (!hz)
        return std::nullopt;
    // Tenths counted from the rounded value: 88.5 must not become 884.
    const int tenths = int(std::lround(*hz * 10));
    return uint16_t(std::clamp(tenths, kCtcssMinTenths, kCtcssMaxTenths));
}

QString RepeaterCdcssText(int code)
{
    // Codes are shown in octal: 19 gives "023", as 2 * 8 + 3 is 19.
    return QString::asprintf("%03o", unsigned(code));
}

std::optional<uint16_t> RepeaterCdcssFromText(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 3)
        return std::nullopt;
    bool ok = false;
    // Base 8 refuses the digits 8 and 9, and three digits reach at most 511, which fits the
    // result.
    const uint value = digits.toUInt(&ok, 8);
    return ok ? std::optional<uint16_t>(uint16_t(value)) : std::nullopt;
}

std::optional<uint8_t> RepeaterColourCodeFromText(const QString& text)
{
    const QString digits = text.trimmed();
    // Ten digits always fit the 64-bit value, so a large number such as 99 ends up as 15 without
    // overflowing.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return uint8_t(std::min<qulonglong>(value, 15));
}

ToneList LoadToneList(DcsCodes codes)
{
    return ParseToneList(theUf.LoadLangString(kToneListText), g_strDecimalSep, codes);
}
