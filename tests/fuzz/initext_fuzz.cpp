// Feeds arbitrary UTF-16 text to the INI parser (the repeater's configuration arrives over the
// network through it). Besides crashes it checks that the text length the writer announces is
// the length it writes.

#include <QString>
#include <cstdlib>
#include <vector>

#include "core/config/inilib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char16_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    const QString text = QString::fromUtf16(units.data(), qsizetype(units.size()));

    INI_CFG* cfg = IniLoadText(QStringLiteral("fuzz.ini"), text);
    if (!cfg)
        return 0;
    const int length = IniGetTextLength(cfg);
    std::vector<char16_t> out(size_t(length) + 1, 0);
    if (IniWriteText(cfg, out.data(), length) != length)
        std::abort();
    for (int s = 0; s < IniCountSections(cfg); ++s) {
        QString value;
        IniGetValueByIndex(cfg, s, u"key", &value, INI_TYPE_STRING);
        uint32_t address = 0;
        IniGetValueByIndex(cfg, s, u"ip", &address, INI_TYPE_IPV4);
    }
    IniDelete(cfg);
    return 0;
}
