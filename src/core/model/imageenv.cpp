/*
 * Collects the settings outside an image that shape its defaults and saving. FromProgram takes a
 * snapshot of marker files, system.ini and language texts; CMachineData::Env calls it once if no
 * environment was set, so later changes do not reach that image.
 */
#include "core/model/imageenv.h"

#include <cctype>

#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/config/moduleswitches.h"
#include "core/config/systemini.h"

namespace {

constexpr int kPdtKeyBytes = 16;

// The setting's value as 16 bytes; empty when it is not 32 hex digits.
QByteArray keyFromHex(const QString& text)
{
    const QByteArray hex = text.trimmed().toLatin1();
    if (hex.size() != 2 * kPdtKeyBytes)
        return {};
    // QByteArray::fromHex skips characters that are not hex digits, so a mistyped key would come
    // out short instead of being refused.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return QByteArray::fromHex(hex);
}

// The default of system.ini [pdt] security_key, as shipped in res/system.ini.
const char kShippedPdtKey[] = "7E5C9A3F1D8B6E2A4C0F9D7B5E3A1C8F";

} // namespace

const QList<int>& ImageEnv::TextNumbers()
{
    // Text() returns an empty string for a number not listed here, so a new default name needs its
    // number added.
    static const QList<int> numbers = {1462, 1725, 2272, 3902, 3903, 3904, 3905, 3906,  3907,
                                       3908, 4946, 4947, 6311, 6312, 6313, 7544, 90020, 90021};
    return numbers;
}

QByteArray ImageEnv::PdtSecurityKey() const
{
    // The length decides, not just emptiness: a 15-byte key set by a caller also gives way to the
    // default.
    return pdtSecurityKey.size() == kPdtKeyBytes ? pdtSecurityKey
                                                 : keyFromHex(QString::fromLatin1(kShippedPdtKey));
}

ImageEnv ImageEnv::FromProgram()
{
    ImageEnv env;
    env.airProtocol = g_bAirProtocol != 0;
    env.northAmerica = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/NAmerica.txt"));
    env.keypadExtension = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/huxdata.txt"));
    env.mobile50W = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/mobile50w.txt"));
    env.mobile45W = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/mobile45w.txt"));
    env.pdtRegionalNetwork = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/ZheJiang.txt"));
    env.pdtRegionalQuickTexts = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/ZheJiang1.txt"));
    // A missing or malformed setting stays empty here; PdtSecurityKey() substitutes the default
    // when asked.
    env.pdtSecurityKey = keyFromHex(
        olvy::readSystemIniString(g_strStartDir, QStringLiteral("pdt"), QStringLiteral("security_key")));
    env.langBase = g_nLangBase;
    env.ddaFolder = g_strStartDir;
    for (int number : TextNumbers())
        env.texts.insert(number, olvy::langString(number));
    return env;
}
