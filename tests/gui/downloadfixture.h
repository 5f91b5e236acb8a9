#pragma once
// Shared set-up of the download dialogs' tests: the shipped language texts, messages collected
// instead of shown, small file builders, and simulated radios in this process or in their own.
#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "langfixture.h"
#include "simlink.h"

#include "testpaths.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>
#include <thread>

// A link to an in-process simulated radio that waits a little before each block it writes, so a
// download lasts long enough to be stopped.
class SlowSimLink : public SimLinkTransport {
public:
    SlowSimLink(RadioSim& sim, int delayUs) : SimLinkTransport(sim), m_delayUs(delayUs) { retryDelayMs = 1; }
    int writeBlock(const uint8_t* block, size_t length) override
    {
        if (m_delayUs > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(m_delayUs));
        return SimLinkTransport::writeBlock(block, length);
    }

private:
    int m_delayUs;
};

class DownloadFixture : public ShippedTextsFixture {
protected:
    void TearDown() override
    {
        for (auto& process : m_sims) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(1000);
        }
        m_sims.clear();
        ShippedTextsFixture::TearDown();
    }

    QString text(int number) { return theUf.LoadLangString(number); }

    // Runs the event loop until done() holds (bounded).
    bool waitFor(const std::function<bool()>& done, int ms = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray pattern(int size, int seed = 1)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 13 + seed + (i >> 9));
        return bytes;
    }

    static QByteArray wave(int size, uint16_t rate = 8000)
    {
        QByteArray h = pattern(size);
        std::memcpy(h.data(), "RIFF", 4);
        std::memcpy(h.data() + 8, "WAVE", 4);
        h[24] = char(rate & 0xFF);
        h[25] = char(rate >> 8);
        h[34] = 16;
        h[35] = 0;
        return h;
    }

    // A bottom-up bitmap whose pixel (x, y) (y counted from the top) is (r, g, b) = (x, y, x ^ y).
    static QByteArray bitmap(int width, int height, int bits = 24)
    {
        const int stride = (bits * width / 8 + 3) / 4 * 4;
        QByteArray b(54 + stride * height, '\0');
        auto put32 = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = char(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, uint32_t(b.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, uint32_t(width));
        put32(22, uint32_t(height));
        b[26] = 1;
        b[28] = char(bits);
        put32(34, uint32_t(stride * height));
        for (int y = 0; y < height; ++y) {
            const int row = 54 + (height - 1 - y) * stride;
            for (int x = 0; x < width; ++x) {
                const int at = row + x * bits / 8;
                b[at] = char(x ^ y);
                b[at + 1] = char(y);
                b[at + 2] = char(x);
            }
        }
        return b;
    }

    // radiosim in a process of its own, listening on a socket of the test directory; its device
    // path.
    QString startSim(const QString& name, const QStringList& options)
    {
        const QString socket = m_dir.filePath(name + QStringLiteral(".sock"));
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(TestTool("radiosim"), QStringList{QStringLiteral("--socket"), socket} + options);
        EXPECT_TRUE(process->waitForStarted(kChildStateMs));
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(socket) && timer.elapsed() < kChildStateMs)
            QThread::msleep(10);
        EXPECT_TRUE(QFileInfo::exists(socket));
        m_sims.push_back(std::move(process));
        return QStringLiteral("unix:") + socket;
    }

    std::vector<std::unique_ptr<QProcess>> m_sims;
};
