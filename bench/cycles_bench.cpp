// Memory the everyday cycle leaves behind in one program left running: a channel name typed on the
// Digital Channels page, File > Save, Program > Write to Radio and Read from Radio against the
// simulated radio (radiosim, a process of its own), on the frame as start-up makes it. A row after
// cycles 1, 10, 25 and every 50th gives the live heap (malloc's bytes in use), malloc's arena and
// the resident size, so growth that levels off shows as rows that stop climbing. After the warm-up
// cycles (caches fill once), what a cycle keeps is the difference shared out over the cycles, with
// Qt's pixmap cache and without it. On the display DISPLAY names, else on Qt's offscreen platform.
//   cycles_bench [CYCLES [WARM-UP]]   env: OLVY_START_DIR (a laid-out start directory, required),
//   CYCLES_PIXMAP_CACHE_KB (Qt's pixmap cache limit), CYCLES_ABANDON (ends without clean-up, for a
//   heap profiler's list of what is left), CYCLES_DEBUG (each cycle and window on standard error)
#include "core/config/globals.h"
#include "core/digital/digigrid.h"
#include "core/link/linkdevice.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/frame/mainframe.h"
#include "gui/frame/olvyapp.h"
#include "gui/link/rwdlg.h"
#include "gui/pages/channels/chanlistbase.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kDigitalChannels = 32934;

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

// A user at the program: answers each modal window as it comes, from its own event loop (a window
// that opens inside another's answer is answered too). A question takes Yes, a message OK, the file
// dialog the file to save, and the read/write dialog has its transfer pressed once and is closed
// when the transfer has ended.
class User : public QObject {
public:
    explicit User(QString file) : m_file(std::move(file))
    {
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, &User::look);
        m_poll.start();
    }
    int transfers = 0;
    int questions = 0;

private:
    void look()
    {
        QWidget* front = QApplication::activeModalWidget();
        if (qEnvironmentVariableIsSet("CYCLES_DEBUG") && front && !m_answered.contains(front))
            std::fprintf(stderr, "modal: %s %s\n", front->metaObject()->className(),
                         qPrintable(front->windowTitle()));
        if (!front || m_answered.contains(front))
            return;
        m_answered.insert(front);
        QPointer<QWidget> window(front);
        if (auto* dialog = qobject_cast<CRWDlg*>(front)) {
            connect(dialog, &CRWDlg::TransferFinished, dialog, [this, dialog] {
                ++transfers;
                QTimer::singleShot(0, dialog, &QDialog::reject);
            });
            if (auto* button = dialog->findChild<QPushButton*>(QStringLiteral("1841")))
                QTimer::singleShot(0, button, &QPushButton::click);
        } else if (auto* box = qobject_cast<QMessageBox*>(front)) {
            ++questions;
            QAbstractButton* answer = box->button(QMessageBox::Yes);
            if (!answer)
                answer = box->button(QMessageBox::Ok);
            if (!answer)
                answer = box->defaultButton();
            if (answer)
                QTimer::singleShot(0, answer, &QAbstractButton::click);
        } else if (auto* files = qobject_cast<QFileDialog*>(front)) {
            // Typed as a user types it: Qt does not change a name field that has the focus.
            QTimer::singleShot(0, files, [files, file = m_file] {
                if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(file);
                static_cast<QDialog*>(files)->accept();
            });
        } else if (auto* dialog = qobject_cast<QDialog*>(front)) {
            QTimer::singleShot(0, dialog, &QDialog::accept);
        }
        // A window closed and a new one made at its address is another window.
        connect(front, &QObject::destroyed, this, [this, front] { m_answered.remove(front); });
    }

    QString m_file;
    QTimer m_poll;
    QSet<QWidget*> m_answered;
};

// A name typed into the first row's name cell of Digital Channels, and Enter.
bool typeChannelName(CMainFrame& frame, const QString& name)
{
    QMdiSubWindow* window = frame.OnPageCommand(kDigitalChannels);
    auto* page = window ? qobject_cast<CChanListBase*>(window->widget()) : nullptr;
    if (!page)
        return false;
    CFlexGrid* grid = page->Grid();
    grid->ShowCell(1, DigiCol::Name);
    const QRect cell = grid->visualRect(grid->model()->index(0, DigiCol::Name - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    if (!page->CellEdit()->isVisible())
        return false;
    QTest::keyClick(page->CellEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->CellEdit(), name);
    QTest::keyClick(page->CellEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

struct Memory {
    long long heap = 0;     // bytes malloc holds in use
    long long arena = 0;    // bytes malloc holds from the system, in use or free
    long long resident = 0; // KiB
};

Memory takeMemory()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    Memory m;
    const struct mallinfo2 info = mallinfo2();
    m.heap = static_cast<long long>(info.uordblks);
    m.arena = static_cast<long long>(info.arena + info.hblkhd);
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                m.resident = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 40;
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString laidOut = qEnvironmentVariable("OLVY_START_DIR");
    if (laidOut.isEmpty() || cycles <= 0 || warmUp < 0) {
        std::fprintf(stderr, "usage: cycles_bench [CYCLES [WARM-UP]] with OLVY_START_DIR set\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("CYCLES_PIXMAP_CACHE_KB"))
        QPixmapCache::setCacheLimit(qEnvironmentVariableIntValue("CYCLES_PIXMAP_CACHE_KB"));
    QTemporaryDir work;
    const QString start = work.filePath(QStringLiteral("start"));
    if (!work.isValid() || !copyTree(laidOut, start)) {
        std::fprintf(stderr, "cycles_bench: cannot lay out a start directory from %s\n", qPrintable(laidOut));
        return 1;
    }
    const QString socket = work.filePath(QStringLiteral("radio.sock"));
    QProcess radio;
    radio.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/radiosim/radiosim"),
                {QStringLiteral("--socket"), socket, QStringLiteral("--subtype"), QStringLiteral("4")});
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socket) && waited.elapsed() < 10000 && radio.state() != QProcess::NotRunning)
        QThread::msleep(10);
    if (!QFileInfo::exists(socket)) {
        std::fprintf(
            stderr,
            "cycles_bench: the simulated radio did not start (bash scripts/build.sh main radiosim)\n");
        return 1;
    }
    qputenv(RADIO_ENV_VARIABLE, ("unix:" + socket).toLocal8Bit());
    int failed = 0;
    Memory before, after, uncached;
    {
        COlvyApp olvy;
        if (!olvy.InitInstance(start)) {
            std::fprintf(stderr, "cycles_bench: the program did not start\n");
            return 1;
        }
        CMainFrame& frame = *olvy.MainFrame();
        const QString saved = QDir(start).filePath(QStringLiteral("cycle.dat"));
        User user(saved);
        for (int cycle = 0; cycle < warmUp + cycles; ++cycle) {
            if (cycle == warmUp)
                before = takeMemory();
            const int transfers = user.transfers;
            const bool typed = typeChannelName(frame, QStringLiteral("Cycle %1").arg(cycle % 1000));
            frame.OnMenuCommand(CMainFrame::ID_FILE_SAVE);
            const bool saveDone = g_strFileName == saved && g_bModified == 0;
            frame.OnWriteRadio();
            frame.OnReadRadio();
            failed += typed && saveDone && user.transfers == transfers + 2 ? 0 : 1;
            if (qEnvironmentVariableIsSet("CYCLES_DEBUG"))
                std::fprintf(stderr, "cycle %d: typed %d saved %d transfers %d\n", cycle, typed, saveDone,
                             user.transfers - transfers);
            // The course over the run: growth that levels off shows here as rows that stop climbing.
            const int done = cycle + 1;
            if (done == 1 || done == 10 || done == 25 || done % 50 == 0) {
                const Memory now = takeMemory();
                std::printf(
                    "after cycle %4d: live heap %6lld KiB, malloc's arena %6lld KiB, resident %6lld KiB\n",
                    done, now.heap / 1024, now.arena / 1024, now.resident);
                std::fflush(stdout);
            }
        }
        after = takeMemory();
        if (qEnvironmentVariableIsSet("CYCLES_ABANDON")) {
            std::printf("abandoned: live heap %lld -> %lld\n", before.heap, after.heap);
            std::fflush(stdout);
            radio.terminate();
            radio.waitForFinished(3000);
            // Without exit's clean-up, so that a heap profiler sees what the cycles left live.
            ::_exit(0);
        }
        // Qt's pixmap cache holds what icons drew, up to its limit, under keys made of each pixmap's
        // serial number (a file dialog's list header makes a new one at each paint): what the
        // cycles kept besides shows once it is emptied.
        QPixmapCache::clear();
        uncached = takeMemory();
        olvy.ExitInstance();
    }
    radio.terminate();
    radio.waitForFinished(3000);
    std::printf("cycles: %d measured after %d to warm up (%d failed)\n", cycles, warmUp, failed);
    std::printf("live heap: %lld -> %lld bytes, %.1f KiB a cycle\n", before.heap, after.heap,
                double(after.heap - before.heap) / 1024.0 / cycles);
    std::printf("live heap with Qt's pixmap cache emptied: %lld bytes, %.1f KiB a cycle\n", uncached.heap,
                double(uncached.heap - before.heap) / 1024.0 / cycles);
    std::printf("resident:  %lld -> %lld KiB, %.1f KiB a cycle\n", before.resident, after.resident,
                double(after.resident - before.resident) / cycles);
    return failed == 0 ? 0 : 1;
}
