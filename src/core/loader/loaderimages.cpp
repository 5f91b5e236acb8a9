/*
 * Turns file names into choices for the loader's image rows and builds argument lists for the
 * flash tool. The folder scan matches a name's prefix, then its extension, then compares the
 * version number read from fixed positions in the name, and keeps one name per row. The file
 * picker has its own, looser extension rule, and the flash tool choice reads the U-Boot number
 * separately. Nothing is kept between calls, and file contents are never opened. The kind numbers
 * 0 to 8 are the LoaderImage rows, so the tables here must stay in that enum's order.
 */
#include "core/loader/loaderimages.h"

#include <QDir>
#include <QFileInfo>

namespace olvy {

namespace {

// The configuration prefix stops before "_R", so a plain chcu_config.ini fills its row too, though
// it has no version.
const char* const kPrefixes[9] = {"ubl_R",     "u-boot_R", "Linux_uImage_R", "fpga_R",      "jffs2_R",
                                  "arm_app_R", "dsp_R",    "chcu_config",    "tools.tar.gz"};

// n decimal digits at pos, or -1.
int digits(const QString& s, int pos, int n)
{
    if (pos < 0 || pos + n > s.size())
        return -1;
    int v = 0;
    for (int i = pos; i < pos + n; ++i) {
        if (!s.at(i).isDigit())
            return -1;
        v = v * 10 + s.at(i).digitValue();
    }
    return v;
}

// A dot at position 0 starts a hidden file's name, not an extension, so such a name yields an
// empty string.
QString extensionOf(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// True for an empty string as well, so an application file without an extension passes both
// extension rules.
bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// Empty outside 0 to 8. Every name starts with an empty string, so a caller that matches by prefix
// must stay in that range.
QString imagePrefix(int kind)
{
    return kind >= 0 && kind < 9 ? QString::fromLatin1(kPrefixes[kind]) : QString();
}

int parseImageVersion(int kind, const QString& name)
{
    static const int lengths[8] = {12, 15, 20, 18, 19, 17, 17, 20};
    static const char* const prefixes[8] = {"ubl_R",   "u-boot_R",  "Linux_uImage_R", "fpga_R",
                                            "jffs2_R", "arm_app_R", "dsp_R",          "chcu_config_R"};
    // The exact length guarantees that the fixed positions read below exist. The characters
    // between the digit groups are not checked.
    if (kind < 0 || kind > 7 || name.size() != lengths[kind] ||
        !name.startsWith(QLatin1String(prefixes[kind]), Qt::CaseInsensitive))
        return -1;
    // One digit counts thousands and three digits the rest: fpga_R2_00_015.rbf gives 2 and 015, so
    // 2015.
    auto major = [&](int at, int minorAt) {
        const int a = digits(name, at, 1);
        const int b = digits(name, minorAt, 3);
        return a < 0 || b < 0 ? -1 : 1000 * a + b;
    };
    switch (kind) {
    case 0:
        return digits(name, 5, 3);
    case 1:
        return digits(name, 8, 3);
    case 2: {
        const int a = digits(name, 14, 1);
        const int b = digits(name, 16, 1);
        if (a < 0 || b < 0)
            return -1;
        int v = (10 * a + b) * 100;
        // The last two digits count only from 1000 up: Linux_uImage_R1_2_03 gives 1200 + 3 = 1203,
        // while R0_9 gives 900 whatever follows.
        if (v >= 1000) {
            const int c = digits(name, 18, 2);
            if (c < 0)
                return -1;
            v += c;
        }
        return v;
    }
    case 3:
        return major(6, 11);
    case 4:
        return major(7, 12);
    case 5:
        return major(9, 14);
    case 6:
        return major(5, 10);
    case 7:
        return digits(name, 13, 3);
    default:
        return -1;
    }
}

bool checkImageExtension(int kind, const QString& name)
{
    const QString ext = extensionOf(name);
    switch (kind) {
    case 0:
    case 1:
        return ext == QLatin1String("bin");
    case 2:
        return ext.isEmpty();
    case 3:
        return ext == QLatin1String("rbf");
    case 4:
        return ext == QLatin1String("img");
    case 5:
        return allDigits(ext);
    case 6:
        return ext == QLatin1String("out");
    case 7:
        return ext == QLatin1String("ini");
    case 8:
        return ext == QLatin1String("gz");
    default:
        return false;
    }
}

bool pickerAcceptsFile(int row, const QString& fileName)
{
    // The extension comes from the name itself: a dot in a folder name does not count.
    const QString ext = extensionOf(QFileInfo(fileName).fileName());
    if (row == kImageKernel)
        return ext.isEmpty() || ext == QLatin1String("bin") || ext == QLatin1String("img");
    if (row == kImageArmApp)
        return ext == QLatin1String("bin") || ext == QLatin1String("img") || allDigits(ext);
    return true;
}

std::array<QString, kImageCount> scanImageFolder(const QString& folder)
{
    std::array<QString, kImageCount> kept;
    std::array<int, kImageCount> versions;
    versions.fill(-1);
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        for (int k = 0; k < 9; ++k) {
            if (!name.startsWith(imagePrefix(k), Qt::CaseInsensitive))
                continue;
            if (checkImageExtension(k, name)) {
                const int v = parseImageVersion(k, name);
                // An empty row takes the first acceptable file even at version -1, which is all
                // that tools.tar.gz can ever get. After that only a higher version replaces it, so
                // on a tie the first in name order stays.
                if (kept[size_t(k)].isEmpty() || v > versions[size_t(k)]) {
                    kept[size_t(k)] = name;
                    versions[size_t(k)] = v;
                }
            }
            break; // the first matching prefix decides the kind
        }
    }
    return kept;
}

bool useSmallFlashTool(const QString& ubootName)
{
    if (!ubootName.startsWith(QLatin1String("u-boot_R")))
        return false;
    int i = 8;
    int n = 0;
    bool any = false;
    // Stopping at index 17 reads at most nine digits, which keeps n within an int.
    while (i < ubootName.size() && ubootName.at(i).isDigit() && i < 17) {
        n = n * 10 + ubootName.at(i).digitValue();
        any = true;
        ++i;
    }
    // Only 1 and 3 qualify: u-boot_R003.bin gives true, R002 and R005 give false.
    return any && n % 2 == 1 && n <= 4;
}

QStringList flashToolArguments(const QString& ublPath, bool ubl, const QString& ubootPath, bool uboot,
                               const QString& port)
{
    const QStringList tail = {QStringLiteral("-P"),
                              port,
                              QStringLiteral("-appStartAddr"),
                              QStringLiteral("0xC3080000"),
                              QStringLiteral("-appLoadAddr"),
                              QStringLiteral("0xC3080000")};
    const QStringList target = {QStringLiteral("-targetType"), QStringLiteral("OMAPL138"),
                                QStringLiteral("-flashType"), QStringLiteral("NAND")};
    // Both rows must be tested first, since either single test would also match and drop the other
    // file. The UBL path goes before the U-Boot path.
    if (ubl && uboot)
        return QStringList{QStringLiteral("-flash")} + target + QStringList{ublPath, ubootPath} + tail;
    if (ubl)
        return QStringList{QStringLiteral("-flash_armubl")} + target + QStringList{ublPath} + tail;
    if (uboot)
        return QStringList{QStringLiteral("-flash_uboot")} + target + QStringList{ubootPath} + tail;
    return {};
}

QStringList eraseToolArguments(const QString& port)
{
    return {QStringLiteral("-erase"),
            QStringLiteral("-targetType"),
            QStringLiteral("OMAPL138"),
            QStringLiteral("-flashType"),
            QStringLiteral("NAND"),
            QStringLiteral("-P"),
            port};
}

} // namespace olvy
