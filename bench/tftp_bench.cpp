// TFTP server throughput on loopback: tftp-hpa (when installed) and the simulated board's client
// fetching one file; bytes per second in the counters.
#include "core/loader/tftpserver.h"

#include "boardsim.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Keeps the served file and its server together for one benchmark run. The server is declared
// after the directory, so it is destroyed first, while the directory still exists. The resolver
// captures this, so the object has to stay where it was built.
struct Served {
    QTemporaryDir dir;
    olvy::TftpServer server;
    QString file;
    Served(qint64 size)
    {
        file = dir.filePath(QStringLiteral("image.bin"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(int(size), 'x'));
        f.close();
        server.setReadResolver([this](const QString& name, const QHostAddress&) {
            return name == QLatin1String("image.bin") ? file : QString();
        });
        olvy::TftpServer::Options o;
        // Port 0 lets the system pick a free port; the benchmarks read the real one back from
        // server.port().
        o.port = 0;
        server.start(o);
    }
};

void BM_TftpHpa(benchmark::State& state)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("tftp"));
    if (exe.isEmpty()) {
        state.SkipWithError("tftp-hpa not installed");
        return;
    }
    Served served(state.range(0));
    const QString local = served.dir.filePath(QStringLiteral("got"));
    for (auto _ : state) {
        QProcess p;
        p.start(exe, {QStringLiteral("-m"), QStringLiteral("binary"), QStringLiteral("127.0.0.1"),
                      QString::number(served.server.port()), QStringLiteral("-c"), QStringLiteral("get"),
                      QStringLiteral("image.bin"), local});
        // Waiting blocks this thread without running its event loop, so events queued here are
        // delivered by processEvents once the client has ended or 120 seconds have passed.
        p.waitForFinished(120000);
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// Real time is measured because the client works in a process of its own, whose CPU time the
// benchmark thread does not see. The argument is the file size in bytes, 4 << 20 being 4194304.
BENCHMARK(BM_TftpHpa)->Arg(4 << 20)->Arg(33600000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoardClient(benchmark::State& state)
{
    Served served(state.range(0));
    for (auto _ : state) {
        QByteArray data;
        QString error;
        boardsim::tftpGet(QHostAddress::LocalHost, served.server.port(), QStringLiteral("image.bin"), &data,
                          &error);
        benchmark::DoNotOptimize(data);
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BoardClient)->Arg(4 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
