// The station's configuration folder: MONO.ini and the server's folder names mapped to local ones.
#include "core/mes/monooptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(MonoOptions, ServerFolderToLocal)
{
    // Entries are parted by semicolons, each a server folder, an equals sign and a local one. The
    // second has spaces around it and a backslash at the end of its server folder, yet must still
    // turn d:\LINE\7 into /data/line/7; the last has no equals sign and must not disturb the
    // others.
    const QString map = QStringLiteral("\\\\srv\\Config=/mnt/cfg; D:\\line\\=/data/line ;bad");
    struct Case {
        const char* server;
        const char* local;
    };
    // The folder is matched without case and with either slash, but the rest of the path keeps its
    // own case. A path that matches no entry only has its backslashes turned.
    const Case cases[] = {
        {"\\\\srv\\Config\\A1", "/mnt/cfg/A1"},
        {"\\\\SRV\\config\\a1\\", "/mnt/cfg/a1"},
        {"//srv/config/x", "/mnt/cfg/x"},
        {"\\\\srv\\Config", "/mnt/cfg"},
        {"\\\\srv\\Configs\\x", "//srv/Configs/x"}, // a whole folder name only
        {"d:\\LINE\\7", "/data/line/7"},
        {"/opt/mes/7", "/opt/mes/7"},
        {"rel\\dir", "rel/dir"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapServerPath(QString::fromUtf8(c.server), map), QString::fromUtf8(c.local)) << c.server;
}

TEST(MonoOptions, ReadFromTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Pics")));
    EXPECT_TRUE(FindMonoIni(dir.path()).isEmpty());
    MonoOptions o;
    EXPECT_FALSE(LoadMonoOptions(dir.path(), &o));
    QFile ini(dir.filePath(QStringLiteral("Mono.Ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Switches are read as numbers: " 1 ", 007 and -3 are on, 0 and abc are off.
    ini.write(
        "[OPTION]\r\nWrite_Frequency= 1 \r\nFreq_Data_File=radio.dat\r\nWrite_SN=0\r\nWrite_ESN=abc\r\n"
        "Write_PowerOnPic=007\r\nPowerOnPic_File=pics\\Logo.bmp\r\nHard_Version=HV-2\r\nVerify_ESN=-3\r\n");
    ini.close();
    // Opening for writing creates the empty file, and the temporary object closes it at once.
    // Folder and file differ in case from the name in the ini.
    QFile(dir.filePath(QStringLiteral("Pics/LOGO.bmp"))).open(QIODevice::WriteOnly);

    EXPECT_EQ(FindMonoIni(dir.path()), dir.filePath(QStringLiteral("Mono.Ini")));
    EXPECT_EQ(ReadMonoIni(dir.path(), QStringLiteral("option"), QStringLiteral("hard_version")), "HV-2");
    ASSERT_TRUE(LoadMonoOptions(dir.path(), &o));
    EXPECT_TRUE(o.writeFrequency);
    // No radio.dat exists here: the path is still built from the folder and the name.
    EXPECT_EQ(o.freqDataFile, dir.filePath(QStringLiteral("radio.dat")));
    EXPECT_FALSE(o.writeSn);
    EXPECT_FALSE(o.writeEsn) << "a text without digits is off";
    EXPECT_TRUE(o.writePowerOnPic);
    EXPECT_EQ(o.powerOnPicFile, dir.filePath(QStringLiteral("Pics/LOGO.bmp")))
        << "names matched without case";
    EXPECT_EQ(o.hardVersion, "HV-2");
    EXPECT_FALSE(o.writeVoice);
    EXPECT_EQ(o.voiceFile, dir.path() + u'/') << "a missing key is the folder itself";
    EXPECT_TRUE(o.verify[7]);
    EXPECT_FALSE(o.verify[0]);
}
