#include "gui/frame/mainframe.h"

#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/model/machinedata.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/uiglobals.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <chrono>

namespace {

constexpr auto kWorkerPeriod = std::chrono::milliseconds(1000);

QString markerPath(const char* name)
{
    return g_strStartDir + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("128"));
    resize(1024, 740);
    // Nothing runs between construction and creation, so the frame is reachable from here on.
    g_pMainFrame = this;
    olvy::setModuleSwitchesActive(true);
}

CMainFrame::~CMainFrame()
{
    {
        std::lock_guard lock(m_workerMutex);
        m_bWindowGone = true;
    }
    m_workerWake.notify_all();
    if (m_driveScanThread)
        m_driveScanThread->wait();
    if (m_networkLinkThread)
        m_networkLinkThread->wait();
    ReleaseDocuments();
    CMainFrame* self = this;
    if (g_pMainFrame.compare_exchange_strong(self, nullptr))
        olvy::setModuleSwitchesActive(false);
}

bool CMainFrame::Create()
{
    g_pMainFrame = this;
    olvy::setModuleSwitchesActive(true);
    m_bCreated = true;

    m_nRepeaterLangIndex = g_nLangBase == 100000 ? 0 : 1;
    SetDefaultLangList();
    LoadLangFile(m_nRepeaterLangIndex);
    LoadModuleIni();

    // Page windows open in here.
    auto* pages = new QMdiArea(this);
    pages->setObjectName(QStringLiteral("59648"));
    setCentralWidget(pages);

    QToolBar* toolBar = addToolBar(QString());
    toolBar->setObjectName(QStringLiteral("59392"));
    toolBar->setMovable(true);

    for (int id : {kPaneFile, kPaneVersion, kPaneLink, kPaneClock}) {
        auto* pane = new QLabel(statusBar());
        pane->setObjectName(QString::number(id));
        if (id == kPaneFile)
            statusBar()->addWidget(pane, 1);
        else
            statusBar()->addPermanentWidget(pane);
    }
    Pane(kPaneVersion)->setText(QStringLiteral("Version:") + g_strVersionText);

    // The navigation tree moves in with the tree bar; the bar is docked already.
    auto* editBar = new QDockWidget(QStringLiteral("Side Menu"), this);
    editBar->setObjectName(QStringLiteral("123"));
    editBar->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    editBar->setMinimumWidth(210);
    addDockWidget(Qt::LeftDockWidgetArea, editBar);

    m_nTimer1 = startTimer(kWorkerPeriod);
    m_bNetMode = theUf.GetIniInt(QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"));

    g_bExiting = 0;
    m_networkLinkThread.reset(QThread::create([this] { NetworkLinkThread(); }));
    m_networkLinkThread->setObjectName(QStringLiteral("NetworkLinkThread"));
    m_networkLinkThread->start();
    m_driveScanThread.reset(QThread::create([this] { DriveScanThread(); }));
    m_driveScanThread->setObjectName(QStringLiteral("DriveScanThread"));
    m_driveScanThread->start();
    return true;
}

int CMainFrame::GetModuleSwitch(const QString& name) const
{
    return ::GetModuleSwitch(name);
}

int CMainFrame::ReloadRepeaterDocument()
{
    g_RepeaterData.ReloadDocument(g_strFileName);
    return 1;
}

bool CMainFrame::ApplyRepeaterModelInfo()
{
    return g_RepeaterData.ApplyModelInfo();
}

void CMainFrame::OnSetText()
{
    QString title = QString::fromUtf16(PROGRAM_VERSION_TEXT);
    if (theUf.FileExists(markerPath("NAmerica.txt")))
        title.prepend(QStringLiteral("Olvy(NA)_"));
    title.prepend(QStringLiteral("Olvy_"));
    title += QStringLiteral("(%1-%2MHz)").arg(uint16_t(int(g_dMinRxFreq))).arg(uint16_t(int(g_dMaxRxFreq)));
    if (m_bNetMode) {
        // The network link reports its connection once it exists.
        const QString state = GetLangTextBuffer("netxx");
        if (!state.isEmpty())
            title += u' ' + state;
    } else if (g_bScsiTransport) {
        const bool ipConfig = theUf.FileExists(markerPath("IPconfig.txt"));
        const QString state =
            ipConfig ? (m_bUsbConnected ? QStringLiteral(" [Net ok]") : QStringLiteral(" [Net xx]"))
                     : (m_bUsbConnected ? QStringLiteral(" [USB OK]") : QStringLiteral(" [USB XX]"));
        title += state;
        if (QLabel* pane = Pane(kPaneLink))
            pane->setText(state);
    }
    setWindowTitle(title);
}

void CMainFrame::SwitchLanguage(bool english)
{
    const QString question = theUf.LoadLangString(240);
    const bool yes = m_askYesNo
                         ? m_askYesNo(question)
                         : QMessageBox::question(this, windowTitle(), question,
                                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes)
        return;
    // Through the ordinary close, so whatever closing asks first (unsaved data) is asked here too.
    if (!close())
        return;
    theUf.WriteIniInt(QStringLiteral("language"), QStringLiteral("language"), english ? 1 : 0);
    g_bRestartOnExit = 1;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bCreated)
        theUf.WriteIniInt(QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"), m_bNetMode);
    ReleaseDocuments();
    g_bNoWriteBack = 1;
    event->accept();
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimer1) {
        QMainWindow::timerEvent(event);
        return;
    }
    if (QLabel* pane = Pane(kPaneClock))
        pane->setText(olvy::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (m_bNetMode)
        OnSetText();
}

void CMainFrame::ReleaseDocuments()
{
    FreeLangDocuments();
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = nullptr;
    FreeModuleIni();
}

QLabel* CMainFrame::Pane(int id) const
{
    return statusBar()->findChild<QLabel*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CMainFrame::WakeWorkerThreads()
{
    // Taking the lock orders the wake after a thread's test of the flags.
    {
        std::lock_guard lock(m_workerMutex);
    }
    m_workerWake.notify_all();
}

bool CMainFrame::WaitWorkerThreads(int timeoutMs)
{
    WakeWorkerThreads();
    QDeadlineTimer deadline(timeoutMs);
    bool ended = true;
    for (QThread* thread : {m_driveScanThread.get(), m_networkLinkThread.get()})
        if (thread)
            ended = thread->wait(deadline) && ended;
    return ended;
}

void CMainFrame::SetWorkerEndHookForTests(std::function<void()> hook)
{
    std::lock_guard lock(m_workerMutex);
    m_workerEndHook = std::move(hook);
}

bool CMainFrame::IsDriveScanRunning() const
{
    return m_driveScanThread && m_driveScanThread->isRunning();
}

bool CMainFrame::IsNetworkLinkRunning() const
{
    return m_networkLinkThread && m_networkLinkThread->isRunning();
}

void CMainFrame::DriveScanThread()
{
    std::unique_lock lock(m_workerMutex);
    while (!g_bExiting && !m_bWindowGone) {
        // The scan of removable drives for radios comes with the radio link.
        m_workerWake.wait_for(lock, kWorkerPeriod);
    }
    if (m_workerEndHook)
        m_workerEndHook();
}

void CMainFrame::NetworkLinkThread()
{
    std::unique_lock lock(m_workerMutex);
    while (!g_bExiting && !m_bWindowGone) {
        // The heartbeat of the network link comes with the link.
        m_workerWake.wait_for(lock, kWorkerPeriod);
    }
    if (m_workerEndHook)
        m_workerEndHook();
}
