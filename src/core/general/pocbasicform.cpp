/*
 * Builds the rows for four servers and the login, and converts the servers' 32-bit numbers to and
 * from text. Each address or port row goes through textField, which pairs a field with its two
 * converters. On writing, it compares the text with what the record would show and parses only a
 * text that differs.
 */
#include "core/general/pocbasicform.h"

#include "core/config/inilib.h"

#include <QStringList>
#include <algorithm>
#include <limits>

using namespace PocBasicIds;

namespace {
using P = POC_DEVICE_INFO;

// Both arrays share the index n with the id arrays in PocBasicTable; a change of order in just one
// would pair a server's address with another's port.
uint32_t P::*const kAddresses[4] = {&P::BusinessIP, &P::NetworkIP, &P::RemoveIP, &P::LogIP};
uint32_t P::*const kPorts[4] = {&P::BusinessPort, &P::NetworkPort, &P::RemovePort, &P::LogPort};

template <class Shown, class Stored>
FieldBinding<P> textField(int id, uint32_t P::*field, Shown shown, Stored stored)
{
    return BindText<P>(
        id, [field, shown](const P& p) { return shown(p.*field); },
        [field, shown, stored](P& p, const QString& text) {
            // A text that still shows the stored value keeps it.
            if (text != shown(p.*field))
                p.*field = stored(text);
        });
}
} // namespace

QString PocAddressText(uint32_t address)
{
    return address == 0 ? QString() : IniFormatIPv4(address);
}

uint32_t PocAddressValue(const QString& text)
{
    const QStringList fields = text.trimmed().split(u'.');
    uint32_t address = 0;
    for (int i = 0; i < 4; ++i)
        address = (address << 8) | std::min(255u, fields.value(i).trimmed().left(3).toUInt());
    return address;
}

QString PocPortText(uint32_t stored)
{
    // The stored bits are read as signed, so 0xFFFFFFFF shows as -1.
    return QString::number(int32_t(stored));
}

uint32_t PocPortValue(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = (t.startsWith(u'-') || t.startsWith(u'+')) ? 1 : 0;
    const qsizetype digitsFrom = end;
    while (end < t.size() && t.at(end).unicode() >= '0' && t.at(end).unicode() <= '9')
        ++end;
    // A sign with no digit after it, like empty text, gives 0.
    if (end == digitsFrom)
        return 0;
    bool ok = false;
    // At most 12 characters are converted, which always fits 64 bits; 14 nines are cut to 12 and
    // then clamped to 2147483647.
    const qlonglong v = t.left(std::min<qsizetype>(end, 12)).toLongLong(&ok);
    if (!ok)
        return 0;
    const qlonglong clamped =
        std::clamp<qlonglong>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    // Going through int32_t keeps a negative port's bit pattern, which PocPortText turns back into
    // the same number.
    return uint32_t(int32_t(clamped));
}

std::vector<PageControl<P>> PocBasicTable()
{
    std::vector<PageControl<P>> rows;
    for (int n = 0; n < 4; ++n) {
        rows.push_back(TextEdit(Address[n], 8079 + n,
                                textField(Address[n], kAddresses[n], PocAddressText, PocAddressValue),
                                {.label = AddressLabel[n], .maxLength = 15}));
        // A port is a number: what is no number is named as the field is left, never read up to
        // its first stray character.
        rows.push_back(TextEdit(Port[n], 8083, textField(Port[n], kPorts[n], PocPortText, PocPortValue),
                                {.label = PortLabel[n],
                                 .allowed = "0123456789+-",
                                 .lo = double(std::numeric_limits<int32_t>::min()),
                                 .hi = double(std::numeric_limits<int32_t>::max()),
                                 .step = 1}));
    }
    rows.push_back(TextEdit(
        Account, 8084,
        BindText<P>(
            Account, [](const P& p) { return p.Account; }, [](P& p, const QString& t) { p.Account = t; }),
        {.label = AccountLabel}));
    rows.push_back(TextEdit(
        Password, 8085,
        BindText<P>(
            Password, [](const P& p) { return p.Password; }, [](P& p, const QString& t) { p.Password = t; }),
        {.label = PasswordLabel}));
    rows.push_back(CloseButton<P>(Close));
    return rows;
}
