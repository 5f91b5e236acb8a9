// The PDT network and system blocks end to end: edited, saved, listed by `datfile dump`, written
// to the simulated radio and read back unchanged, and loaded again with the hang time "none".
#include "core/model/machinedata.h"
#include "core/model/modeltestutil.h"
#include "core/pdt/pdtnetcode.h"
#include "testpaths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

} // namespace

// Takes the PDT network and system blocks through the real tools: an image is edited and saved,
// the dump tool lists it, and the file is written to a simulated radio process and read back over
// a Unix socket. Both blocks must return byte for byte, and a fresh image loaded from the result
// must hold the same settings. The radio has to keep running between the write and the read,
// because it holds the data in between.
TEST(PdtNetLink, BlocksThroughDumpAndSimulatedRadio)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(TestResDir() + QStringLiteral("/language(405).sys"),
                            dir.filePath(QStringLiteral("language(405).sys"))));
    auto image = DefaultImage(QStringLiteral("VR615"), 0x14);
    PDT_NETWORK_INFO& n = image->m_pdtNetwork;
    n.NetworkType = 5;
    n.Byte2 = 2;
    n.Byte15 = 4;
    n.Word4 = 3;
    n.Word6 = 7;
    // The pattern is built from the same numbers as the fields above, so a change to one of them
    // must be made here too.
    PdtNetCode::PackCode(PdtNetCode::BuildCheckedSystemCode(2, 5, 4, 3, 7, {false}), n.Pattern);
    // Twenty different values, 1 to 20, so a shifted or swapped byte cannot go unseen.
    for (int i = 0; i < 20; ++i)
        n.Values20[i] = uint8_t(i + 1);
    image->m_pdtSystemParams.Word22 = 0; // hang time "none"
    image->m_pdtSystemParams.Word2 = 4094;
    const QByteArray saved = SavedBytes(*image);
    const QString file = dir.filePath(QStringLiteral("net.dat"));
    {
        // The inner scope closes the file, which flushes it before another process opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(saved);
    }

    const ToolResult dump = RunTestTool("datfile", {QStringLiteral("dump"), file});
    ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
    EXPECT_TRUE(DumpLine(dump.out, QStringLiteral("/20/2/1")).contains(QStringLiteral("length 64 ")))
        << dump.out.toStdString();
    EXPECT_TRUE(DumpLine(dump.out, QStringLiteral("/20/6/1")).contains(QStringLiteral("length 48 ")));

    const QString socket = dir.filePath(QStringLiteral("radio.sock"));
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(TestTool("radiosim"), {QStringLiteral("--socket"), socket});
    ASSERT_TRUE(sim.waitForStarted(kChildStateMs));
    QElapsedTimer timer;
    timer.start();
    // A started process has not necessarily opened its socket yet, so wait for the path to appear,
    // but not for ever.
    while (!QFileInfo::exists(socket) && timer.elapsed() < kChildStateMs)
        QThread::msleep(10);
    const QString device = QStringLiteral("unix:") + socket;
    const QString back = dir.filePath(QStringLiteral("back.dat"));
    const ToolResult write = RunTestTool(
        "datfile", {QStringLiteral("write"), device, file, QStringLiteral("--start-dir"), dir.path()});
    const ToolResult read =
        RunTestTool("datfile", {QStringLiteral("read"), device, back, QStringLiteral("--start-dir"), dir.path()});
    // Stopped before the results are asserted, since a failed ASSERT leaves the test at once.
    sim.terminate();
    if (!sim.waitForFinished(3000))
        sim.kill();
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();

    QFile got(back);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    const QByteArray readBack = got.readAll();
    for (const char* node : {"/20/2/1", "/20/6/1"}) {
        // Two empty results would compare equal, so each node must first be shown to have data.
        EXPECT_FALSE(NodeData(saved, node).isEmpty()) << node;
        EXPECT_EQ(NodeData(readBack, node), NodeData(saved, node)) << node;
    }
    auto loaded = DefaultImage(QStringLiteral("VR615"), 0x14);
    ASSERT_TRUE(loaded->LoadDataBytes(readBack));
    EXPECT_EQ(loaded->m_pdtSystemParams.Word22, 0) << "the hang time's none survives a load";
    EXPECT_TRUE(loaded->m_pdtNetwork == n);
}
