#include "core/config/langfile.h"

#include "core/base/files.h"
#include "core/config/globals.h"
#include "core/config/profilefile.h"
#include "platform/pathnocase.h"

#include <QFile>
#include <QHash>
#include <mutex>
#include <sys/stat.h>
#include <time.h>

namespace {

// The file is parsed once and parsed again only when it changes, so every lookup gives what the
// file holds now. A change shows in the file's status (another file, inode, size or times) only
// where its times can tell it from the read: until they can, what the file holds is compared.
struct LangFileCache {
    std::mutex mutex;
    QString path;
    bool present = false;
    struct stat info {};
    QByteArray bytes; // what the file held when it was read
    // A change since the read would show in the file's status.
    bool changeShows = false;
    // Keyed by the number a key names, so a lookup builds no string; first occurrence wins.
    QHash<qint64, QString> texts;
    std::function<void(int)> observer;
};

LangFileCache& langCache()
{
    // Never destroyed: what the program says as it ends from exit() (its display connection broke)
    // is looked up after the statics made since start-up are gone.
    static auto* cache = new LangFileCache;
    return *cache;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The clock the system stamps files with, before it is cut to what a file system keeps.
timespec fileClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

// Whether any change of the file after readAt would show in its status: every change stamps its
// change time with the clock at least at readAt, cut to what the file system keeps. A file system
// that keeps whole seconds (no fraction in the time) is given two, as some keep every other.
bool changeWouldShow(const struct stat& info, const timespec& readAt)
{
    const timespec& changed = info.st_ctim;
    if (changed.tv_nsec == 0)
        return changed.tv_sec + 2 <= readAt.tv_sec;
    return changed.tv_sec < readAt.tv_sec ||
           (changed.tv_sec == readAt.tv_sec && changed.tv_nsec < readAt.tv_nsec);
}

constexpr int kLangTextMax = 4095;

// The number a key names when it is written the way a lookup writes the number (optional minus,
// no leading zeros, nothing else): only such keys were ever found, so only they are kept.
bool keyNumber(QStringView key, qint64* number)
{
    const bool negative = key.startsWith(u'-');
    qsizetype at = negative ? 1 : 0;
    const qsizetype digits = key.size() - at;
    if (digits < 1 || digits > 18 || (key[at] == u'0' && (digits > 1 || negative)))
        return false;
    qint64 value = 0;
    for (; at < key.size(); ++at) {
        const char16_t c = key[at].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    *number = negative ? -value : value;
    return true;
}

} // namespace

namespace olvy {

QString loadLangString(const QString& startDir, int langBase, int number)
{
    const QString path = platform::resolvePathNoCase(startDir, QStringLiteral("language(405).sys"));
    struct stat info {};
    const bool present = ::stat(QFile::encodeName(path).constData(), &info) == 0;

    LangFileCache& cache = langCache();
    std::lock_guard lock(cache.mutex);
    if (cache.observer)
        cache.observer(number);
    const bool known =
        path == cache.path && present == cache.present && (!present || sameFile(info, cache.info));
    if (known && (!present || cache.changeShows))
        return cache.texts.value(qint64(number) + langBase);
    // Stamped before the read: a change after it shows once the file's times are older.
    const timespec readAt = fileClockNow();
    QByteArray bytes; // none where it cannot be read
    if (present)
        olvy::readSettingsFile(path, ProfileFile::kMaxFileBytes, "language file", &bytes);
    cache.changeShows = present && changeWouldShow(info, readAt);
    if (known && bytes == cache.bytes)
        return cache.texts.value(qint64(number) + langBase);
    cache.path = path;
    cache.present = present;
    cache.info = info;
    cache.bytes = bytes;
    cache.texts.clear();
    ProfileFile profile;
    profile.parse(bytes);
    profile.forEachEntry(QStringLiteral("language"), [&cache](QStringView key, QStringView text) {
        qint64 n = 0;
        if (keyNumber(key, &n) && !cache.texts.contains(n))
            cache.texts.insert(n, text.left(kLangTextMax).toString());
    });
    return cache.texts.value(qint64(number) + langBase);
}

void setLangNumberObserver(std::function<void(int number)> observer)
{
    LangFileCache& cache = langCache();
    std::lock_guard lock(cache.mutex);
    cache.observer = std::move(observer);
}

QString langString(int number)
{
    return loadLangString(g_strStartDir, g_nLangBase, number);
}

QString withArgs(const QString& text, const QStringList& args)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = text[i] == u'%' && i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (n >= 1 && n <= args.size()) {
            out += args[n - 1];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString joinSentences(const QStringList& sentences)
{
    QString out;
    for (const QString& sentence : sentences) {
        if (sentence.isEmpty())
            continue;
        if (!out.isEmpty() && out.back().unicode() < 0x3000)
            out += u' ';
        out += sentence;
    }
    return out;
}

QString joinWords(const QStringList& words)
{
    const auto unspaced = [](char32_t c) {
        switch (QChar::script(c)) {
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
            return true;
        default:
            return false;
        }
    };
    QString out;
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        if (!out.isEmpty()) {
            const QList<uint> before = QStringView(out).right(2).toUcs4(),
                              after = QStringView(word).left(2).toUcs4();
            if (!(unspaced(before.back()) && unspaced(after.front())))
                out += u' ';
        }
        out += word;
    }
    return out;
}

} // namespace olvy
