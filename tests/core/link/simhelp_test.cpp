// The simulated peers and the TFTP server as the README starts them: --help answers with the
// options it points the user at, and an option they do not know stops them.
#include "testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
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

// A file-size limit that the radio's data file does not fit fails its write, with the reason; the
// limit's signal does not end the simulated handheld, which answers on.
TEST(SimHelp, AFileSizeLimitDoesNotEndTheHandheld)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        // What the program leaves for the radio, which the radio leaves back at the end of a read.
        QFile data(folder.filePath(QStringLiteral("QM48RCCPDataFile.dat")));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly) && data.write(QByteArray(4096, 'd')) == 4096);
    }
    QProcess sim;
    LimitFileSize(sim, 1024);
    sim.start(TestBuildDir() + QStringLiteral("/tools/radiosim/handheldsim"),
              {QStringLiteral("--folder"), folder.path(), QStringLiteral("--port"), QStringLiteral("0")});
    const auto cleanUp = qScopeGuard([&sim] {
        sim.kill();
        sim.waitForFinished(5000);
    });
    QByteArray said;
    QElapsedTimer timer;
    timer.start();
    while (!said.contains('\n') && timer.elapsed() < kChildStateMs && sim.state() != QProcess::NotRunning) {
        sim.waitForReadyRead(50);
        said += sim.readAllStandardOutput();
    }
    const quint16 port = quint16(said.mid(said.lastIndexOf(':') + 1).trimmed().toUInt());
    ASSERT_NE(port, 0) << said.toStdString();

    QTcpSocket radio;
    radio.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(radio.waitForConnected(kChildStateMs));
    QByteArray answers;
    const auto answered = [&](const QByteArray& request, const QByteArray& answer) {
        if (!request.isEmpty())
            radio.write(request);
        timer.restart();
        while (!answers.contains(answer) && timer.elapsed() < kChildStateMs &&
               radio.state() == QAbstractSocket::ConnectedState) {
            radio.waitForReadyRead(50);
            answers += radio.readAll();
        }
        return answers.contains(answer);
    };
    ASSERT_TRUE(answered({}, "HANDHELD READY"));
    ASSERT_TRUE(answered("CMD_PC_TO_ANDROID_END", "CMD_PC_TO_ANDROID_END_RESP")) << answers.toStdString();
    EXPECT_TRUE(answered("CMD_ANDROID_TO_PC_END", "CMD_ANDROID_TO_PC_END_RESP")) << answers.toStdString();
    EXPECT_EQ(sim.state(), QProcess::Running) << "ended by the file-size limit's signal";
    QString err;
    timer.restart();
    while (!err.contains(u'\n') && timer.elapsed() < kChildStateMs && sim.state() == QProcess::Running) {
        sim.waitForReadyRead(50);
        err += QString::fromLocal8Bit(sim.readAllStandardError());
    }
    EXPECT_TRUE(err.contains(QStringLiteral("handheldsim: cannot write ")) &&
                err.contains(QStringLiteral("large")))
        << err.toStdString();
}
