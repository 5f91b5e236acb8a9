/*
 * Holds independent helpers for the small radio-wide pages: they turn fixed-size record fields
 * into text, parse typed addresses, and limit the display languages. IpAddressTyping judges text
 * while it is typed, and ParseIpAddress later makes four bytes of it.
 */
#include "core/general/radiosettings.h"

#include "core/base/codepage.h"

#include <QStringList>
#include <algorithm>

QString IpAddressText(const uint8_t (&address)[4])
{
    return QStringLiteral("%1.%2.%3.%4").arg(address[0]).arg(address[1]).arg(address[2]).arg(address[3]);
}

void ParseIpAddress(const QString& text, uint8_t (&address)[4])
{
    const QStringList fields = text.split(u'.');
    for (int i = 0; i < 4; ++i) {
        const QString f = i < fields.size() ? fields[i].trimmed() : QString();
        int v = 0;
        for (QChar c : f) {
            if (c < u'0' || c > u'9')
                break;
            // The cap at 256 stops long input from overflowing and still marks it as too large:
            // 999 runs 9, 99, 256 and is stored as 255.
            v = std::min(256, v * 10 + (c.unicode() - u'0'));
        }
        address[i] = uint8_t(std::min(v, 255));
    }
}

// Empty fields pass, so a half-typed 10. is accepted; so is 999, which ParseIpAddress lowers to
// 255.
bool IpAddressTyping(const QString& text)
{
    const QStringList fields = text.split(u'.');
    if (fields.size() > 4)
        return false;
    return std::all_of(fields.begin(), fields.end(), [](const QString& f) {
        return f.size() <= 3 &&
               std::all_of(f.begin(), f.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    });
}

std::vector<int> ManDownProportions()
{
    std::vector<int> out;
    for (int p = 10; p <= 60; p += 5)
        out.push_back(p);
    return out;
}

QString IdentFieldText(const char16_t* field, size_t units)
{
    return RecordNameText(field, int(units));
}

QString ProgrammingTimeText(const char (&time)[16])
{
    // The cast matters where char is signed, since the byte would otherwise compare as -1.
    if (static_cast<uint8_t>(time[0]) == 0xFF)
        return {};
    size_t n = 0;
    while (n < sizeof time && time[n] != 0)
        ++n;
    return olvy::gbkToUnicode(time, int(n));
}

bool HoldsTwoLanguagesOnly(const ModelState& model)
{
    return model.Traits().twoLanguages || model.radioSubType == 18 || model.radioSubType == 20;
}

bool KeepTwoLanguages(RADIO_IDENT_INFO& ident)
{
    bool changed = false;
    for (size_t i = 2; i < std::size(ident.EnableFlags); ++i) {
        // The flag has to be looked at before the next line clears it.
        changed = changed || ident.EnableFlags[i] != 0;
        ident.EnableFlags[i] = 0;
    }
    return changed;
}
