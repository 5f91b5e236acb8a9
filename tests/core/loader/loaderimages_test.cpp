/*
 * Checks the rules that take firmware images from a file name to a flash command. A version is
 * read from the name for a given kind, a folder scan keeps the newest file of a kind, and a picker
 * judges one path by its extension. The U-Boot name then decides between two flash tools, and the
 * chosen images decide the arguments. Nothing is flashed: the tests compare returned values, and
 * the scan test works on empty files in a temporary folder.
 */
#include "core/loader/loaderimages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace olvy;

TEST(LoaderImages, VersionsOfVersionedNames)
{
    // An expected -1 means that no version could be read for that kind: ubl_R03 has two digits
    // where ubl_R003 has three, and fpga_Rx has a letter for a digit. The parts join into one
    // comparable number, so R1.00.002 gives 1002.
    struct Case {
        int kind;
        const char* name;
        int version;
    } cases[] = {
        {0, "ubl_R003.bin", 3},           {1, "u-boot_R005.bin", 5},
        {1, "U-BOOT_R004.bin", 4},        {2, "Linux_uImage_R1_2_07", 1207},
        {2, "Linux_uImage_R0_9_07", 900}, {3, "fpga_R1.00.002.rbf", 1002},
        {4, "jffs2_R1.00.003.img", 1003}, {5, "arm_app_R1.00.045", 1045},
        {6, "dsp_R1.00.012.out", 1012},   {7, "chcu_config_R001.ini", 1},
        {0, "ubl_R03.bin", -1},           {3, "fpga_Rx.00.002.rbf", -1},
        {8, "tools.tar.gz", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseImageVersion(c.kind, QString::fromLatin1(c.name)), c.version) << c.name;
}

TEST(LoaderImages, FolderScanKeepsTheNewestOfEachKind)
{
    QTemporaryDir dir;
    for (const char* name : {"U-BOOT_R004.bin", "u-boot_R005.bin", "u-boot_R003.bin", "Linux_uImage_R1.2.07",
                             "Linux_uImage_R1_2_07", "Linux_uImage_R1_1_09", "arm_app_R1.00.045",
                             "arm_app_R1.00.051", "fpga_R1.00.002.txt", "tools.tar.gz", "readme.txt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The name alone would make this a ubl image of version 9, so an empty result shows that the
    // scan looks at the entry's type too.
    QDir(dir.path()).mkdir(QStringLiteral("ubl_R009.bin"));
    const auto kept = scanImageFolder(dir.path());
    EXPECT_EQ(kept[kImageUbl], QString()) << "folders do not count";
    EXPECT_EQ(kept[kImageUBoot], QStringLiteral("u-boot_R005.bin"));
    EXPECT_EQ(kept[kImageKernel], QStringLiteral("Linux_uImage_R1_2_07")) << "R1.2.07 has an extension";
    EXPECT_EQ(kept[kImageFpga], QString());
    EXPECT_EQ(kept[kImageArmApp], QStringLiteral("arm_app_R1.00.051"));
    EXPECT_EQ(kept[kImageTools], QStringLiteral("tools.tar.gz"));
}

TEST(LoaderImages, PickerChecksTheFileNamesOwnExtension)
{
    // Dots in the folder part must not count: /x.y/ and /v1.2/ have them, yet the files inside
    // have no extension.
    struct Case {
        int row;
        const char* path;
        bool ok;
    } cases[] = {
        {kImageKernel, "/x/Linux_uImage_R1_2_07", true},
        {kImageKernel, "/x.y/Linux_uImage_R1_2_07", true},
        {kImageKernel, "/x/Linux_uImage_R1.2.07", false},
        {kImageKernel, "/x/k.img", true},
        {kImageArmApp, "/v1.2/arm_app", true},
        {kImageArmApp, "/x/arm_app_R1.00.045", true},
        {kImageArmApp, "/x/arm_app.txt", false},
        {kImageDsp, "/x/anything.out", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickerAcceptsFile(c.row, QString::fromLatin1(c.path)), c.ok) << c.path;
}

TEST(LoaderImages, FlashToolChoiceAndArguments)
{
    EXPECT_TRUE(useSmallFlashTool(QStringLiteral("u-boot_R003.bin")));
    for (const char* name : {"u-boot_R004.bin", "u-boot_R007.bin", "u-boot.bin", ""})
        EXPECT_FALSE(useSmallFlashTool(QString::fromLatin1(name))) << name;
    const QString ubl = QStringLiteral("/a b/ubl_R003.bin");
    const QString ub = QStringLiteral("/c/u-boot_R003.bin");
    const QString port = QStringLiteral("/dev/ttyUSB0");
    // Joining with a bar checks the order in one comparison and shows that a path with a space
    // stays one argument.
    EXPECT_EQ(
        flashToolArguments(ubl, true, ub, true, port).join(QLatin1Char('|')),
        QStringLiteral("-flash|-targetType|OMAPL138|-flashType|NAND|/a b/ubl_R003.bin|/c/u-boot_R003.bin|-P|"
                       "/dev/ttyUSB0|-appStartAddr|0xC3080000|-appLoadAddr|0xC3080000"));
    EXPECT_EQ(flashToolArguments(ubl, false, ub, true, port).value(0), QStringLiteral("-flash_uboot"));
    EXPECT_EQ(flashToolArguments(ubl, true, ub, false, port).value(0), QStringLiteral("-flash_armubl"));
    EXPECT_TRUE(flashToolArguments(ubl, false, ub, false, port).isEmpty());
}
