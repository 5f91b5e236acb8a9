/*
 * Reads a work order's switches and file paths from MONO.ini, and separately maps server folder
 * names to local ones. Both readers locate the file through FindMonoIni and load it afresh on each
 * call, so no state is kept between calls. The paths named in the file go through the same case
 * matching as the file's own name.
 */
#include "core/mes/monooptions.h"

#include "core/config/profilefile.h"

#include <QDir>
#include <QFileInfo>

// A key's position is its index in MonoOptions::verify, so reordering changes which flag it sets.
const std::array<const char*, 9> MonoOptions::kVerifyKeys = {
    "Verify_RadioName", "Verify_FreqRange",   "Verify_SubModel", "Verify_SerialNumber", "Verify_McuVersion",
    "Verify_PCVersion", "Verify_HardVersion", "Verify_ESN",      "Verify_FlashType"};

namespace {

// The value of the leading decimal number of a text, as the C library reads it.
bool flagOn(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // One nonzero digit settles it, so no number is built and a long one cannot overflow: "007"
    // and "-1" are on, "-0", "0.5" and "yes" are off.
    for (; i < t.size() && t[i].isDigit(); ++i)
        if (t[i] != u'0')
            return true;
    return false;
}

QString joined(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

QString unifySlashes(QString path)
{
    return path.replace(u'\\', u'/');
}

} // namespace

// Walks down one name at a time: for "/cfg/A1/mono.ini" with "a1" and "MONO.INI" on disk, built
// grows from "/" to "/cfg", "/cfg/a1" and "/cfg/a1/MONO.INI".
QString ResolvePathCase(const QString& path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(u'/');
    QString built = path.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& name = parts[i];
        if (name.isEmpty())
            continue;
        QString candidate = joined(built, name);
        // An exact name wins; the folder is listed only when there is none, and the first entry
        // differing just in case is taken.
        if (!QFileInfo::exists(candidate)) {
            const QDir dir(built.isEmpty() ? QStringLiteral(".") : built);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString& entry : entries) {
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    candidate = joined(built, entry);
                    found = true;
                    break;
                }
            }
            if (!found)
                return path;
        }
        built = candidate;
    }
    return built;
}

QString FindMonoIni(const QString& directory)
{
    if (directory.isEmpty())
        return {};
    const QString path = ResolvePathCase(QDir(directory).filePath(QStringLiteral("MONO.ini")));
    // ResolvePathCase returns its input when nothing matches, so this check turns a missing file,
    // or a folder of that name, into an empty result.
    return QFileInfo(path).isFile() ? path : QString();
}

QString ReadMonoIni(const QString& directory, const QString& section, const QString& key)
{
    const QString path = FindMonoIni(directory);
    if (path.isEmpty())
        return {};
    ProfileFile file;
    file.load(path);
    return file.value(section, key).left(1024);
}

bool LoadMonoOptions(const QString& directory, MonoOptions* o)
{
    const QString path = FindMonoIni(directory);
    // Returns before the options are reset, so on false the caller's values stay as they were.
    if (path.isEmpty())
        return false;
    ProfileFile file;
    file.load(path);
    const QString section = QStringLiteral("option");
    auto text = [&](const char* key) { return file.value(section, QLatin1String(key)).left(1024); };
    auto flag = [&](const char* key) { return flagOn(text(key)); };
    auto file_ = [&](const char* key) {
        return ResolvePathCase(QDir::cleanPath(directory) + u'/' + unifySlashes(text(key)));
    };
    *o = MonoOptions();
    o->writeFrequency = flag("Write_Frequency");
    o->freqDataFile = file_("Freq_Data_File");
    o->writeSn = flag("Write_SN");
    o->writeEsn = flag("Write_ESN");
    o->writeVoice = flag("Write_Voice");
    o->voiceFile = file_("Voice_File");
    o->writeAdjust = flag("Write_Adjust");
    o->adjustDataFile = file_("Adjust_Data_File");
    o->testVco = flag("Test_VCO");
    o->writeHardVersion = flag("Write_Hard_Version");
    o->writePowerOnPic = flag("Write_PowerOnPic");
    o->powerOnPicFile = file_("PowerOnPic_File");
    o->writeMulLanguage = flag("Write_Mul_Language");
    o->mulLanguageFile = file_("Mul_Language_File");
    o->hardVersion = text("Hard_Version").toUtf8();
    for (size_t i = 0; i < o->verify.size(); ++i)
        o->verify[i] = flag(MonoOptions::kVerifyKeys[i]);
    return true;
}

QString MapServerPath(const QString& serverPath, const QString& prefixMap)
{
    const QString path = unifySlashes(serverPath.trimmed());
    // The first matching pair wins, so a longer prefix must stand before a shorter one that also
    // covers it.
    for (const QString& pair : prefixMap.split(u';', Qt::SkipEmptyParts)) {
        const int eq = int(pair.indexOf(u'='));
        if (eq <= 0)
            continue;
        QString prefix = unifySlashes(pair.left(eq).trimmed());
        // "D:\" becomes "D:", so "D:\x" leaves the rest "/x"; a lone "/" is kept.
        while (prefix.size() > 1 && prefix.endsWith(u'/'))
            prefix.chop(1);
        const QString local = pair.mid(eq + 1).trimmed();
        if (!path.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = path.mid(prefix.size());
        // With the prefix "//srv/share", the path "//srv/share2" leaves "2" and is passed over,
        // while "//srv/share/a" leaves "/a".
        if (!rest.isEmpty() && !rest.startsWith(u'/') && !prefix.endsWith(u'/'))
            continue; // only whole folder names
        // The rest may bring its own slash; cleanPath turns "/mnt/share//a" into "/mnt/share/a".
        return QDir::cleanPath(local + u'/' + rest);
    }
    return path;
}
