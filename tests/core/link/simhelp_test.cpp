// The simulated peers and the TFTP server as the README starts them: --help answers with the
// options it points the user at, and an option they do not know stops them.
#include "testpaths.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(SimHelp, HelpListsTheOptionsAndUnknownOptionsStop)
{
    struct Case {
        const char* program; // below the build tree's tools/
        QStringList options; // what the help must name
    };
    const Case cases[] = {
        {"radiosim/radiosim", {"--socket", "--subtype", "--image"}},
        {"radiosim/handheldsim", {"--folder", "--port", "--model", "--mode"}},
        {"radiosim/repeatersim", {"--port", "--telnet-port", "--document", "--model", "--band", "--fault"}},
        // The loader's settings that reach the board are told there too.
        {"boardsim/boardsim", {"--telnet-port", "--tftp-port", "--silent", "telnetport=2323", "tftpport="}},
        {"tftpserve/tftpserve", {"--root", "--port", "--uploads"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const QString path = TestBuildDir() + QStringLiteral("/tools/") + QLatin1String(c.program);
        const ToolResult help = RunTestProgram(path, {QStringLiteral("--help")});
        EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
        for (const QString& option : c.options)
            EXPECT_TRUE(help.out.contains(option)) << option.toStdString() << " missing from:\n"
                                                   << help.out.toStdString();
        const ToolResult unknown = RunTestProgram(path, {QStringLiteral("--no-such-option")});
        EXPECT_GT(unknown.exitCode, 0) << "a program that started would have been killed";
        EXPECT_FALSE(unknown.err.isEmpty());
    }
}
