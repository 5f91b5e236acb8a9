/*
 * Looks up a path whose letter case differs from the disk: a full match returns the stored
 * spelling, while a missing file returns the path as asked, even for the folder that does exist.
 */
#include "platform/pathnocase.h"

TEST(PathNoCase, FindsEachElementWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Language")));
    QFile f(dir.path() + QStringLiteral("/Language/Lang_EN.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_EQ(platform::resolvePathNoCase(dir.path(), QStringLiteral("language/lang_en.txt")),
              dir.path() + QStringLiteral("/Language/Lang_EN.txt"));
    // Missing: the asked-for name comes back, so a writer creates it as asked.
    EXPECT_EQ(platform::resolvePathNoCase(dir.path(), QStringLiteral("language/none.txt")),
              dir.path() + QStringLiteral("/language/none.txt"));
}
