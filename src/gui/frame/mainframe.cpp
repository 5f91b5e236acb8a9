#include "gui/frame/mainframe.h"

#include "core/app/documentstate.h"
#include "core/app/menutree.h"
#include "core/app/modelrules.h"
#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/link/drivescan.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/aboutdlg.h"
#include "gui/app/askyesno.h"
#include "gui/app/langtext.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/app/uiglobals.h"
#include "gui/frame/ipaddressctrl.h"
#include "gui/frame/menubar.h"
#include "gui/frame/navtreeview.h"
#include "gui/frame/pagetable.h"
#include "gui/link/pasinputdlg.h"
#include "gui/link/rwdlg.h"
#include "gui/link/saveassistdlg.h"
#include "gui/pages/pagefactory.h"
#include "gui/pages/pagemessage.h"
#include "gui/pages/pageview.h"
#include "gui/pages/placeholderpage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>

namespace {

constexpr auto kWorkerPeriod = std::chrono::milliseconds(1000);
constexpr int kConnectTimeoutMs = 3000;
// Marks the Window menu's entries that list the open pages.
constexpr const char* kWindowListProperty = "olvyWindowList";

QString markerPath(const char* name)
{
    return g_strStartDir + QLatin1Char('/') + QLatin1String(name);
}

// A band limit as the title shows it: cut to a whole number, taken as 16 bits. A value no int
// holds (a damaged system.ini) shows as the processor's conversion gives it, 0x80000000 -> 0.
uint16_t titleLimit(double mhz)
{
    if (!std::isfinite(mhz) || mhz <= double(INT_MIN) - 1.0 || mhz >= double(INT_MAX) + 1.0)
        return 0;
    return uint16_t(int(mhz));
}

// The radio drawn for the read and write buttons, with the arrow of the transfer's direction.
QIcon radioIcon(bool toRadio)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 9), QPointF(9, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(55, 60, 68));
    p.drawRoundedRect(QRectF(5, 8, 13, 22), 3, 3);
    p.setBrush(QColor(120, 190, 230));
    p.drawRect(QRectF(7.5, 11, 8, 5));
    p.setBrush(QColor(150, 150, 150));
    for (int row = 0; row < 3; ++row)
        p.drawRect(QRectF(7.5, 19 + row * 3, 8, 1.5));
    const QColor arrow = toRadio ? QColor(214, 92, 20) : QColor(30, 140, 60);
    p.setPen(QPen(arrow, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    if (toRadio) { // from the computer side into the radio
        path.moveTo(30, 19);
        path.lineTo(21, 19);
        path.moveTo(25, 15);
        path.lineTo(21, 19);
        path.lineTo(25, 23);
    } else {
        path.moveTo(21, 19);
        path.lineTo(30, 19);
        path.moveTo(26, 15);
        path.lineTo(30, 19);
        path.lineTo(26, 23);
    }
    p.drawPath(path);
    return QIcon(pixmap);
}

// The side bar's width as the user left it; none until the program has been closed once.
const QString kSideBarSection = QStringLiteral("LOCAL_SOFT");
const QString kSideBarWidthKey = QStringLiteral("side_bar_width");
constexpr int kSideBarDefaultWidth = 210;
constexpr int kSideBarMaxWidth = 480; // a label longer than this is elided rather than crowd the pages

// A side bar wide enough for every label of the tree, expanded or not.
int sideBarWidthForLabels(const QTreeWidget* tree)
{
    const int step = tree->indentation();
    const int icon = tree->iconSize().width();
    int widest = 0;
    const std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item,
                                                                      int depth) {
        const int text = QFontMetrics(item->font(0)).horizontalAdvance(item->text(0));
        // Branch indicator and indentation, icon, and the item's margins on either side of both.
        widest = std::max(widest, depth * step + icon + text + 16);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), tree->rootIsDecorated() ? 1 : 0);
    const int chrome = 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    return std::clamp(widest + chrome, kSideBarDefaultWidth, kSideBarMaxWidth);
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
    qApp->removeEventFilter(this);
    ClearWorkKeeper(this);
    {
        std::lock_guard lock(m_workerMutex);
        m_bWindowGone = true;
    }
    m_workerWake.notify_all();
    if (m_driveScanThread) {
        m_driveScanThread->Stop();
        m_driveScanThread->wait();
    }
    if (m_networkLinkThread)
        m_networkLinkThread->wait();
    ReleaseDocuments();
    // Page windows die with the base class, after the slot table: they must not reach it then.
    // Nor may the area's activation reports, nor a page's state changes.
    if (m_pPageArea) {
        disconnect(m_pPageArea, nullptr, this, nullptr);
        for (QMdiSubWindow* window : m_pPageArea->findChildren<QMdiSubWindow*>())
            disconnect(window, nullptr, this, nullptr);
    }
    CMainFrame* self = this;
    if (g_pMainFrame.compare_exchange_strong(self, nullptr))
        olvy::setModuleSwitchesActive(false);
}

bool CMainFrame::Create()
{
    g_pMainFrame = this;
    olvy::setModuleSwitchesActive(true);
    m_bCreated = true;
    SetWorkKeeper(
        this, [this](bool displayGone) { KeepWorkAtTermination(displayGone); },
        UnsavedWorkSeenFromAnotherThread);

    InitRepeaterLangIndex();
    SetDefaultLangList();
    // The radio's password is asked by the program's own prompt.
    CRWDlg::SetPasswordPrompt([](QWidget* parent) {
        CPasInputDlg prompt(parent);
        return prompt.exec() == QDialog::Accepted;
    });
    LoadLangFile(m_nRepeaterLangIndex);
    LoadModuleIni();

    // Page windows open in here, one per page class.
    m_pPageArea = new QMdiArea(this);
    connect(m_pPageArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnPageWindowActivated);
    m_pPageArea->setObjectName(QStringLiteral("59648"));
    m_pPageArea->setBackground(QColor(0xAB, 0xAB, 0xAB));
    m_pPageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pPageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pPageArea);
    // Whatever the user's input wrote, on a page or in a dialog, the other pages in sight follow.
    qApp->installEventFilter(this);

    if (!CreateToolBar())
        return false;
    CreateStatusPanes();
    CreateEditBar();
    SetToolbarTips();

    m_nTimer1 = startTimer(kWorkerPeriod);
    if (QLabel* pane = Pane(kPaneClock))
        pane->setText(olvy::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    m_wndNetAddress->SetAddress(ReadDeviceIp());
    SetNetMode(theUf.GetIniInt(QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network")));
    UpdateLinkTarget();
    UpdateFilePane();

    g_bExiting = 0;
    m_networkLinkThread.reset(QThread::create([this] { NetworkLinkThread(); }));
    m_networkLinkThread->setObjectName(QStringLiteral("NetworkLinkThread"));
    m_networkLinkThread->start();
    m_driveScanThread = std::make_unique<DriveScanThread>(m_strSysfsRoot);
    connect(m_driveScanThread.get(), &DriveScanThread::driveListChanged, this,
            &CMainFrame::OnDeviceListChanged, Qt::QueuedConnection);
    // Each worker's last act is the test hook, so shut-down order can be observed.
    connect(
        m_driveScanThread.get(), &QThread::finished, this,
        [this] {
            std::lock_guard lock(m_workerMutex);
            if (m_workerEndHook)
                m_workerEndHook();
        },
        Qt::DirectConnection);
    m_driveScanThread->start();
    return true;
}

bool CMainFrame::CreateToolBar()
{
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("59392"));
    m_wndToolBar->setWindowTitle(theUf.LoadLangString(97006));
    m_wndToolBar->setAccessibleName(m_wndToolBar->windowTitle());
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setIconSize(QSize(32, 32));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    const QStyle* s = style();
    struct Button {
        int id;
        QIcon icon;
    };
    const Button buttons[] = {
        {ID_FILE_NEW, s->standardIcon(QStyle::SP_FileIcon)},
        {ID_FILE_OPEN, s->standardIcon(QStyle::SP_DirOpenIcon)},
        {ID_FILE_SAVE, s->standardIcon(QStyle::SP_DialogSaveButton)},
        {ID_RADIO_READ, radioIcon(false)},
        {ID_RADIO_WRITE, radioIcon(true)},
        {ID_PAGE_USER_DEFINED_ALERT, s->standardIcon(QStyle::SP_MediaVolume)},
        {ID_HELP_TOPICS, s->standardIcon(QStyle::SP_DialogHelpButton)},
    };
    for (const Button& b : buttons) {
        QAction* action = m_wndToolBar->addAction(b.icon, QString());
        action->setObjectName(QString::number(b.id));
        action->setData(b.id);
        // Commands come with their parts; until a part handles one its button stays disabled.
        action->setEnabled(false);
    }
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_PAGE_USER_DEFINED_ALERT})
        if (QAction* file = m_wndToolBar->findChild<QAction*>(QString::number(id))) {
            file->setEnabled(true);
            connect(file, &QAction::triggered, this, [this, id] { OnMenuCommand(id); });
        }
    if (QAction* help = m_wndToolBar->findChild<QAction*>(QString::number(ID_HELP_TOPICS))) {
        help->setEnabled(true);
        connect(help, &QAction::triggered, this, &CMainFrame::OnHelpTopics);
    }
    if (QAction* read = m_wndToolBar->findChild<QAction*>(QString::number(ID_RADIO_READ))) {
        read->setEnabled(true);
        connect(read, &QAction::triggered, this, &CMainFrame::OnReadRadio);
    }
    if (QAction* write = m_wndToolBar->findChild<QAction*>(QString::number(ID_RADIO_WRITE))) {
        write->setEnabled(true);
        connect(write, &QAction::triggered, this, &CMainFrame::OnWriteRadio);
    }
    m_wndToolBar->addSeparator();

    // The address slot: 150 pixels, the control 3 pixels in on either side.
    auto* slot = new QWidget(m_wndToolBar);
    slot->setObjectName(QString::number(ID_NET_ADDRESS));
    slot->setFixedWidth(150);
    auto* layout = new QHBoxLayout(slot);
    layout->setContentsMargins(3, 0, 3, 0);
    m_wndNetAddress = new CIPAddressCtrl(slot);
    m_wndNetAddress->setObjectName(QString::number(kNetAddressCtrlId));
    m_wndNetAddress->setFixedHeight(28);
    layout->addWidget(m_wndNetAddress);
    m_wndToolBar->addWidget(slot);
    connect(m_wndNetAddress, &CIPAddressCtrl::addressChanged, this,
            [this](uint32_t a) { m_dwNetAddress = a; });

    m_actNetConnect = m_wndToolBar->addAction(s->standardIcon(QStyle::SP_DriveNetIcon), QString());
    m_actNetConnect->setObjectName(QString::number(ID_NET_CONNECT));
    m_actNetConnect->setData(ID_NET_CONNECT);
    m_actNetConnect->setCheckable(true);
    connect(m_actNetConnect, &QAction::toggled, this, [this](bool on) {
        m_bConnectChecked = on;
        if (on)
            ++m_nConnectPresses;
        WakeWorkerThreads();
    });
    connect(m_actNetConnect, &QAction::triggered, this, &CMainFrame::OnNetConnect);
    return true;
}

void CMainFrame::CreateStatusPanes()
{
    struct PaneSpec {
        int id;
        int width; // 0: the rest of the bar
    };
    for (const PaneSpec& p : {PaneSpec{kPaneFile, 0}, PaneSpec{kPaneVersion, 80}, PaneSpec{kPaneLink, 80},
                              PaneSpec{kPaneClock, 120}}) {
        auto* pane = new QLabel(statusBar());
        pane->setObjectName(QString::number(p.id));
        if (p.width == 0) {
            statusBar()->addWidget(pane, 1);
        } else {
            pane->setMinimumWidth(p.width);
            pane->setFrameShape(QFrame::StyledPanel);
            pane->setFrameShadow(QFrame::Sunken);
            statusBar()->addPermanentWidget(pane);
        }
    }
    statusBar()->setObjectName(QStringLiteral("59393"));
    // Without its text (an empty language file) the pane shows the version alone.
    const QString version = theUf.LoadLangString(97004);
    Pane(kPaneVersion)
        ->setText(version.contains(QLatin1String("%1")) ? version.arg(g_strVersionText) : g_strVersionText);
}

void CMainFrame::CreateEditBar()
{
    m_wndEditBar = new QDockWidget(theUf.LoadLangString(97003), this);
    m_wndEditBar->setObjectName(QString::number(kEditBarId));
    m_wndEditBar->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_wndEditBar->setMinimumWidth(210);
    // The navigation tree; its contents follow the model.
    m_wndEditTree = new CEditTree(m_wndEditBar);
    m_wndEditTree->setObjectName(QStringLiteral("EditTree"));
    m_wndEditTree->setAccessibleName(theUf.LoadLangString(97005));
    m_wndEditTree->setHeaderHidden(true);
    m_wndEditTree->setRootIsDecorated(true);
    m_wndEditTree->setIconSize(QSize(20, 20));
    connect(m_wndEditTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnPageCommand(item->data(0, kNavCommandRole).toInt()); });
    SetUpTreeEvents();
    m_wndEditBar->setWidget(m_wndEditTree);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndEditBar);
    // Until the user has a width of their own, the tree's labels choose it (RebuildTree).
    const int stored = theUf.GetIniInt(kSideBarSection, kSideBarWidthKey);
    resizeDocks({m_wndEditBar}, {stored > 0 ? stored : kSideBarDefaultWidth}, Qt::Horizontal);
}

void CMainFrame::SetToolbarTips()
{
    // The tips of the buttons this toolbar holds; the address tip is chosen once, here.
    const int addressTip = g_nRadioKind == 2 ? 97 : 96;
    const std::pair<int, int> tips[] = {
        {ID_FILE_NEW, 2},
        {ID_FILE_OPEN, 3},
        {ID_FILE_SAVE, 4},
        {ID_RADIO_READ, 8},
        {ID_RADIO_WRITE, 9},
        {ID_PAGE_USER_DEFINED_ALERT, 5437},
        {ID_HELP_TOPICS, 13},
        {ID_NET_CONNECT, 98},
        {ID_NET_ADDRESS, addressTip},
        {kNetAddressCtrlId, addressTip},
    };
    for (const auto& [id, number] : tips) {
        const QString text = theUf.LoadLangString(number);
        m_toolTips.insert(id, text);
        if (QAction* action = m_wndToolBar->findChild<QAction*>(QString::number(id))) {
            // The text names the icon-only button for screen readers; the tip shows it.
            action->setText(text);
            action->setToolTip(text);
        } else if (QWidget* widget = m_wndToolBar->findChild<QWidget*>(QString::number(id))) {
            widget->setToolTip(text);
            widget->setAccessibleName(text);
        }
    }
}

int CMainFrame::GetModuleSwitch(const QString& name) const
{
    return ::GetModuleSwitch(name);
}

void CMainFrame::InitRepeaterLangIndex()
{
    m_nRepeaterLangIndex = g_nLangBase != 100000 ? 1 : 0;
}

uint32_t CMainFrame::ReadDeviceIp()
{
    const QByteArray text =
        theUf.GetIniString(QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip")).left(30).toLatin1();
    return ntohl(::inet_addr(text.constData()));
}

RepeaterFileLoad CMainFrame::ReloadRepeaterDocument()
{
    return g_RepeaterData.ReloadDocument(g_strFileName);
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
    title += QStringLiteral("(%1-%2MHz)").arg(titleLimit(g_dMinRxFreq)).arg(titleLimit(g_dMaxRxFreq));
    if (m_bNetMode) {
        const QString state = NetLinkStateText(&m_sock);
        if (!state.isEmpty())
            title += u' ' + state;
    } else if (g_bScsiTransport) {
        const bool ipConfig = theUf.FileExists(markerPath("IPconfig.txt"));
        const bool usb = g_bUsbConnected != 0;
        const QString state = ipConfig ? (usb ? QStringLiteral(" [Net ok]") : QStringLiteral(" [Net xx]"))
                                       : (usb ? QStringLiteral(" [USB OK]") : QStringLiteral(" [USB XX]"));
        title += state;
        if (QLabel* pane = Pane(kPaneLink))
            pane->setText(state);
    }
    // A maximised page names itself in the title, whichever mode the frame is in.
    if (m_pPageArea) {
        const QMdiSubWindow* page = m_pPageArea->activeSubWindow();
        if (page && page->isMaximized() && !page->windowTitle().isEmpty())
            title += QStringLiteral(" - [%1]").arg(page->windowTitle());
    }
    UpdateLinkTarget();
    UpdateFilePane();
    m_bComposingTitle = true;
    setWindowTitle(title);
    m_bComposingTitle = false;
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Whoever sets the frame's text gets the composed title instead.
    if (event->type() == QEvent::WindowTitleChange && !m_bComposingTitle && m_bCreated)
        OnSetText();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        // Every page window's close passes here, whoever closes it: a page closed, not made again
        // for another region, takes the picks set aside for its other regions with it.
        if (!m_settingPicksAside)
            for (auto it = m_pageWindows.cbegin(); it != m_pageWindows.cend(); ++it)
                if (it.value() == watched) {
                    m_regionPicks.remove(it.key());
                    break;
                }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // Once the input has been handled and what it wrote is in the image.
        if (!m_followPending) {
            m_followPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_followPending = false;
                    FollowShownPages();
                },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::FollowShownPages()
{
    const QList<QMdiSubWindow*> windows = m_pPageArea->subWindowList();
    // A maximised window hides the others: they follow when they are shown again. The active page
    // is the writer, and syncs when it is left.
    if (g_bNoWriteBack || std::any_of(windows.begin(), windows.end(),
                                      [](auto* w) { return w->isVisible() && w->isMaximized(); }))
        return;
    for (QMdiSubWindow* window : windows)
        if (window->isVisible() && !window->isMinimized())
            if (auto* page = qobject_cast<CPageView*>(window->widget()))
                page->FollowImage();
}

void CMainFrame::OnDeviceListChanged()
{
    OnSetText();
    for (QWidget* dialog : {m_pMulProgramDlg.data(), m_pRWDlg.data()})
        if (dialog)
            QCoreApplication::postEvent(dialog,
                                        new QEvent(QEvent::Type(QEvent::User + WM_DEVICE_LIST_CHANGED)));
}

void CMainFrame::OnHelpTopics()
{
    theUi.ShowHelpTopic(theUf.LoadLangString(92049));
}

void CMainFrame::OnReadRadio()
{
    // Every page window writes back and closes first, so none shows the image the read replaces
    // (for the repeater its own command; for the radios the dialog's set-up asks the same); what
    // they leave unsaved is asked about before a read can replace it.
    OnWindowCloseAll();
    if (!AskSaveBeforeDiscard())
        return;
    m_stateBeforeRead = ModelState::Capture();
    RunRWDlg(false);
}

void CMainFrame::OnWriteRadio()
{
    if (IsRepeaterModel(g_strModelName)) {
        if (!m_sock.IsConnected()) {
            theUi.ShowMessage(KeyedLangText("checkcon"));
            return;
        }
        if (g_pRepeaterIni && !CommitActiveRepeaterPage())
            return;
    } else {
        // A USB radio is not written in network mode; the network handheld only in it.
        if (m_bNetMode && !ModelTraitsOf(g_strModelName).networkLink)
            return;
        // Edits of open pages reach the image before it is saved for the radio.
        OnWindowCloseAll();
    }
    RunRWDlg(true);
}

void CMainFrame::RunRWDlg(bool write)
{
    CRWDlg dlg(write, this);
    connect(&dlg, &CRWDlg::ImageReadFromRadio, this, &CMainFrame::OnImageReadFromRadio);
    // Any read that ran its loop has cleared the file name, loaded or not.
    connect(&dlg, &CRWDlg::TransferFinished, this, &CMainFrame::UpdateFilePane);
    SetRWDlg(&dlg);
    const PageAside aside(*this);
    dlg.exec();
    SetRWDlg(nullptr);
}

void CMainFrame::OnImageReadFromRadio()
{
    // The image was just loaded: what was edited before belongs to the image it replaced.
    SetDocumentModified(false);
    RebuildTreeAndMenu();
    OnSetText();
    // Another set of the same model changes the pages, the tree and what a write sends: said, as
    // an open says it. A second read in the same dialog is weighed against the first.
    const ModelState read = ModelState::Capture();
    const QString changed = SignalSetChangedMessage(std::exchange(m_stateBeforeRead, read), read, QString());
    if (!changed.isEmpty() && !TerminationRequested())
        theUi.ShowMessage(changed);
}

void CMainFrame::RebuildTreeAndMenu()
{
    RebuildTree();
    RebuildMenu();
}

void CMainFrame::RebuildMenu()
{
    const MenuBarModel model = BuildMenuBar(MenuInputOfProgram());
    RenderMenuBar(menuBar(), model, [this](int id) { OnMenuCommand(id); });
    SetUpWindowMenu();
    // The network mode ends on for the repeater and off for the radios, whatever it was; the
    // network handheld keeps the mode its user chose, so a read from it does not drop the link.
    const bool handheld = ModelTraitsOf(g_strModelName).networkLink;
    const bool keep = handheld && m_nLinkTarget == kHandheldTarget; // the link's target until now
    m_bNetMode = (keep ? m_bNetMode != 0 : model.netModeOn) ? 0 : 1;
    OnNetMode();
    // The network handheld is reached only through the toolbar's address and Connect.
    const bool netButtons = model.showNetButtons || handheld;
    ShowNetButtons(netButtons);
    if (netButtons) {
        const QString tip = theUf.LoadLangString(98);
        m_toolTips.insert(ID_NET_CONNECT, tip);
        m_actNetConnect->setText(tip);
        m_actNetConnect->setToolTip(tip);
    }
    if (model.enableNetAddress)
        m_wndNetAddress->setEnabled(true);
    // The alert tones are a radio's: the repeater has none.
    if (QAction* alerts = m_wndToolBar->findChild<QAction*>(QString::number(ID_PAGE_USER_DEFINED_ALERT)))
        alerts->setVisible(!model.repeater);
}

void CMainFrame::ShowNetButtons(bool shown)
{
    for (QAction* action : m_wndToolBar->actions()) {
        const QWidget* widget = m_wndToolBar->widgetForAction(action);
        int id = action->data().toInt();
        if (id == 0 && widget)
            id = widget->objectName().toInt();
        if (id == ID_NET_CONNECT || id == ID_NET_ADDRESS)
            action->setVisible(shown);
    }
}

void CMainFrame::OnMenuCommand(int id)
{
    // The list pages with table sheets take File > Import and File > Export themselves.
    if ((id == ID_FILE_IMPORT || id == ID_FILE_EXPORT) && m_activePage &&
        m_activePage->HandleFrameCommand(id))
        return;
    switch (id) {
    case ID_FILE_NEW:
        OnFileNew();
        break;
    case ID_FILE_OPEN:
        OnFileOpen();
        break;
    case ID_FILE_SAVE:
        OnFileSave();
        break;
    case ID_FILE_SAVE_AS:
        OnFileSaveAs();
        break;
    case ID_FILE_IMPORT:
        OnImportCsv();
        break;
    case ID_FILE_EXPORT:
        OnExportCsv();
        break;
    case ID_TEMPLATE_SAVE:
        OnSaveTemplate();
        break;
    case ID_TEMPLATE_LOAD:
        OnLoadTemplate();
        break;
    case ID_APP_EXIT:
        close();
        break;
    case ID_MODEL_SETTINGS:
        OnModelSettings();
        break;
    case ID_RADIO_READ:
        OnReadRadio();
        break;
    case ID_RADIO_WRITE:
        OnWriteRadio();
        break;
    case ID_TEST_MODE:
        OnTestMode();
        break;
    case ID_BATCH_TUNING:
        OnBatchTuning();
        break;
    case ID_FIRMWARE_DOWNLOAD:
        OnFirmwareDownload();
        break;
    case ID_LANGUAGE_DOWNLOAD:
        OnLanguageDownload();
        break;
    case ID_PICTURE_DOWNLOAD:
        OnPictureDownload();
        break;
    case ID_MPT_DOWNLOAD:
        OnMptDownload();
        break;
    case ID_STRING_DOWNLOAD:
        OnStringDownload();
        break;
    case ID_ALERT_TONE_DOWNLOAD:
        OnAlertToneDownload();
        break;
    case ID_BATCH_FIRMWARE_DOWNLOAD:
        OnBatchFirmwareDownload();
        break;
    case ID_VOICE_TOOL:
        OnVoiceTool();
        break;
    case ID_MES_SYSTEM:
        OnMesSystem();
        break;
    case ID_LANGUAGE_ENGLISH:
        OnLanguageEnglish();
        break;
    case ID_LANGUAGE_CHINESE:
        OnLanguageChinese();
        break;
    case ID_LANGUAGE_RUSSIAN:
        OnLanguageRussian();
        break;
    case ID_NET_MODE:
        OnNetMode();
        break;
    case ID_VIEW_SIDE_BAR:
        m_wndEditBar->setVisible(!m_wndEditBar->isVisible());
        break;
    case ID_WINDOW_CASCADE:
        m_pPageArea->cascadeSubWindows();
        break;
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
        m_pPageArea->tileSubWindows();
        break;
    case ID_WINDOW_CLOSE_ALL:
        OnWindowCloseAll();
        break;
    case ID_HELP_TOPICS:
        OnHelpTopics();
        break;
    case ID_APP_ABOUT: {
        CAboutDlg about(this);
        about.exec();
        break;
    }
    default:
        OnPageCommand(id);
        break;
    }
}

void CMainFrame::RebuildTree()
{
    // The model globals: they follow the open image, and the repeater document too.
    if (IsRepeaterModel(g_strModelName))
        CloseRepeaterPages();
    FillNavTree(m_wndEditTree, BuildNavTree(NavTreeInputOf(ModelState::Capture())));
    if (theUf.GetIniInt(kSideBarSection, kSideBarWidthKey) <= 0)
        resizeDocks({m_wndEditBar}, {sideBarWidthForLabels(m_wndEditTree)}, Qt::Horizontal);
}

void CMainFrame::OnAtReply()
{
    g_hFrameEvent.Set();
}

void CMainFrame::UpdateFilePane()
{
    if (QLabel* pane = Pane(kPaneFile))
        pane->setText(theUf.LoadLangString(213) + QStringLiteral(": ") +
                      (g_strFileName.isEmpty() ? theUf.LoadLangString(90007) : g_strFileName));
}

void CMainFrame::UpdateLinkTarget()
{
    if (g_nRadioKind == 2)
        m_nLinkTarget = kRepeaterTarget;
    else
        m_nLinkTarget = ModelTraitsOf(g_strModelName).networkLink ? kHandheldTarget : kNoTarget;
}

void CMainFrame::SetNetMode(int on)
{
    m_bNetMode = on;
    m_wndNetAddress->setEnabled(on != 0);
    m_actNetConnect->setEnabled(on != 0);
    if (!on)
        m_actNetConnect->setChecked(false); // no link outside the network mode
}

// ---- page windows ----

QMdiSubWindow* CMainFrame::PageWindow(int slot) const
{
    return m_pageWindows.value(slot).data();
}

QMdiSubWindow* CMainFrame::OpenPage(int slot, const std::function<QWidget*()>& make)
{
    if (QMdiSubWindow* open = PageWindow(slot)) {
        m_pPageArea->setActiveSubWindow(open);
        return open;
    }
    // The page losing the focus writes back before the new one loads the image.
    WriteBackActivePage();
    QWidget* page = make ? make() : nullptr;
    if (page == nullptr)
        return nullptr;
    QMdiSubWindow* window = m_pPageArea->addSubWindow(page);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QString::number(slot));
    m_pageWindows.insert(slot, window);
    if (auto* view = qobject_cast<CPageView*>(page)) {
        view->InitialUpdate();
        connect(view, &CPageView::ImageRewritten, this, &CMainFrame::CloseOutgrownPages);
    }
    // The slot empties when its window goes, however it goes: looked at once the window is gone,
    // as while it is being destroyed it is no longer a QMdiSubWindow to compare. A window closed
    // earlier may go after a new one took its slot: that one stays.
    connect(window, &QObject::destroyed, this, [this, slot] {
        QMetaObject::invokeMethod(
            this,
            [this, slot] {
                const auto it = m_pageWindows.find(slot);
                if (it != m_pageWindows.end() && it->isNull())
                    m_pageWindows.erase(it);
            },
            Qt::QueuedConnection);
    });
    window->show();
    return window;
}

QMdiSubWindow* CMainFrame::OnPageCommand(int commandId)
{
    const PageTarget target = PageForCommand(commandId, PageChoiceInputOfImage());
    if (target.slot < 0)
        return nullptr;
    // A command that selects another region opens its page anew on that region. On the region it
    // shows, the page is shown again as by any other way back to it: it keeps the user's picks.
    // The picks made on a region wait for the page made again for it, as if it had stayed open.
    if (target.region >= 0 && m_pageRegions.value(target.slot, -1) != target.region) {
        if (QMdiSubWindow* open = PageWindow(target.slot)) {
            // What the page shows belongs to the region still selected.
            if (auto* page = dynamic_cast<CRegionSelectionPage*>(open->widget()))
                page->SaveRegionSelection();
            auto* view = qobject_cast<CPageView*>(open->widget());
            const PagePicks picks = view ? view->Picks() : PagePicks{};
            const QScopedValueRollback<bool> aside(m_settingPicksAside, true);
            if (open->close()) {
                m_pageWindows.remove(target.slot);
                m_regionPicks[target.slot].insert(m_pageRegions.value(target.slot, -1), picks);
            }
        }
    }
    bool made = false;
    QMdiSubWindow* window = OpenPage(target.slot, [&]() -> QWidget* {
        made = true;
        m_pageMadeFor.insert(target.slot, PageChoiceInputOfImage());
        m_pageRegions.insert(target.slot, target.region);
        if (g_pMachineData != nullptr)
            if (QWidget* page = CreatePage(target.pageClass, *g_pMachineData, target.region))
                return page;
        return new CPlaceholderPage(target.pageClass, PageCaptionOf(target.pageClass, commandId),
                                    target.region);
    });
    if (const auto aside = m_regionPicks.find(target.slot);
        made && window && aside != m_regionPicks.end() && aside->contains(target.region))
        if (auto* view = qobject_cast<CPageView*>(window->widget()))
            view->RestorePicks(aside->take(target.region));
    if (window)
        window->showMaximized();
    return window;
}

void CMainFrame::OnPageWindowActivated(QMdiSubWindow* window)
{
    if (window)
        connect(window, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::OnSetText,
                Qt::UniqueConnection);
    OnSetText();
    CPageView* page = window ? qobject_cast<CPageView*>(window->widget()) : nullptr;
    if (page == m_activePage)
        return;
    // The page losing the focus writes back before the next one shows the image.
    if (m_activePage)
        m_activePage->Activate(false);
    m_activePage = page;
    if (page)
        page->Activate(true);
}

CMainFrame::PageAside::PageAside(CMainFrame& frame) : m_frame(frame)
{
    if (m_frame.m_dialogDepth++ == 0 && m_frame.m_activePage) {
        m_page = m_frame.m_activePage;
        m_page->Activate(false);
    }
}

CMainFrame::PageAside::~PageAside()
{
    --m_frame.m_dialogDepth;
    if (m_frame.m_dialogDepth == 0)
        m_frame.CloseOutgrownPages();
    // A page the dialog closed, or one another window replaced meanwhile, stays as it is.
    if (m_page && m_page == m_frame.m_activePage)
        m_page->Activate(true);
}

void CMainFrame::WriteBackActivePage()
{
    if (m_activePage && !g_bNoWriteBack)
        m_activePage->SyncWithImage();
}

void CMainFrame::CommitAllPages()
{
    for (CPageView* page : CPageView::OpenPages())
        if (page->IsInitialised())
            page->TakeSnapshot();
}

void CMainFrame::OnWindowCloseAll()
{
    g_bNoWriteBack = 0;
    // A closed window leaves its slot at once; it is deleted later.
    for (auto it = m_pageWindows.begin(); it != m_pageWindows.end();) {
        if (!it.value() || it.value()->close()) {
            it = m_pageWindows.erase(it);
        } else {
            ++it;
        }
    }
    m_pPageArea->closeAllSubWindows();
    g_bNoWriteBack = 0;
}

void CMainFrame::CloseOutgrownPages()
{
    const PageChoiceInput now = PageChoiceInputOfImage();
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (auto it = m_pageWindows.begin(); it != m_pageWindows.end();) {
        const auto madeFor = m_pageMadeFor.constFind(it.key());
        const bool outgrown = it.value() && it.key() >= 0 && it.key() < int(rows.size()) &&
                              madeFor != m_pageMadeFor.cend() &&
                              !PageKindHolds(rows[size_t(it.key())], *madeFor, now);
        // As close-all does: the page writes back and runs its close check, and its slot is free at once.
        if (outgrown && it.value()->close()) {
            it = m_pageWindows.erase(it);
        } else {
            ++it;
        }
    }
}

void CMainFrame::SetUpWindowMenu()
{
    QMenu* menu = menuBar()->findChild<QMenu*>(QStringLiteral("Window"), Qt::FindDirectChildrenOnly);
    if (menu == nullptr)
        return;
    if (QAction* sideBar = FindMenuAction(menuBar(), ID_VIEW_SIDE_BAR)) {
        sideBar->setCheckable(true);
        sideBar->setChecked(m_wndEditBar->isVisible());
        connect(menu, &QMenu::aboutToShow, sideBar,
                [this, sideBar] { sideBar->setChecked(m_wndEditBar->isVisible()); });
    }
    // The open pages follow the menu's own entries, numbered, the active one marked, as they are
    // when the menu opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(menu); });
}

void CMainFrame::FillWindowList(QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (action->property(kWindowListProperty).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    const QList<QMdiSubWindow*> windows = m_pPageArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kWindowListProperty, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        // The first nine get their digit as mnemonic.
        const QString label = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle())
                                          : QStringLiteral("%1 %2").arg(number).arg(window->windowTitle());
        QAction* action = menu->addAction(label);
        action->setProperty(kWindowListProperty, true);
        action->setCheckable(true);
        action->setChecked(window == m_pPageArea->activeSubWindow());
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target)
                m_pPageArea->setActiveSubWindow(target);
        });
    }
}

// ---- closing ----

bool CMainFrame::AskYesNo(const QString& question, const QString& caption)
{
    return AskYesNoOver(this, caption, question, m_askYesNo);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_bCreated) {
        event->accept();
        return;
    }
    OnWindowCloseAll();
    if (!QuerySaveModified()) {
        event->ignore();
        return;
    }
    NoteNetSettings();
    StoreSideBarWidth();
    ReleaseDocuments();
    g_bNoWriteBack = 1;
    // What the close left is what the user chose: nothing is kept aside after it.
    ClearWorkKeeper(this);
    event->accept();
}

void CMainFrame::StoreSideBarWidth()
{
    theUf.WriteIniInt(kSideBarSection, kSideBarWidthKey, m_wndEditBar->width());
}

void CMainFrame::NoteNetSettings()
{
    // Stored with the model state in the program's one write at its end, and named with it when
    // that write fails.
    m_netSettingsAtClose = {
        {QStringLiteral("LOCAL_SOFT"), QStringLiteral("device_ip"),
         CIPAddressCtrl::AddressText(m_wndNetAddress->GetAddress())},
        {QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"), QString::number(int(m_bNetMode))}};
    // Those the next start reads anyway are no loss to name when the write fails.
    m_netSettingsChanged =
        m_wndNetAddress->GetAddress() != ReadDeviceIp() ||
        int(m_bNetMode) != theUf.GetIniInt(QStringLiteral("LOCAL_SOFT"), QStringLiteral("use_network"));
    m_modelShownAtClose = ModelShownName(g_strModelName, g_nSignalSystem);
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimer1) {
        QMainWindow::timerEvent(event);
        return;
    }
    if (QLabel* pane = Pane(kPaneClock))
        pane->setText(olvy::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (m_bNetMode) {
        if (QLabel* pane = Pane(kPaneLink))
            pane->setText(NetLinkStateText(&m_sock));
        OnSetText();
    }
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

// ---- worker threads ----

void CMainFrame::WakeWorkerThreads()
{
    {
        std::lock_guard lock(m_workerMutex);
        m_bWakeRequested = true;
    }
    m_workerWake.notify_all();
}

bool CMainFrame::WaitWorkerThreads(int timeoutMs)
{
    WakeWorkerThreads();
    QDeadlineTimer deadline(timeoutMs);
    bool ended = true;
    if (m_driveScanThread) {
        if (g_bExiting)
            m_driveScanThread->Stop();
        ended = m_driveScanThread->wait(deadline) && ended;
    }
    if (m_networkLinkThread)
        ended = m_networkLinkThread->wait(deadline) && ended;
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

void CMainFrame::NetworkLinkThread()
{
    std::unique_lock lock(m_workerMutex);
    auto gone = [this] { return g_bExiting || m_bWindowGone; };
    for (;;) {
        // A wake that came before the wait still counts.
        m_workerWake.wait_for(lock, kWorkerPeriod, [&] { return m_bWakeRequested || gone(); });
        m_bWakeRequested = false;
        if (gone())
            break;
        lock.unlock();
        NetworkLinkPass();
        lock.lock();
    }
    if (m_workerEndHook)
        m_workerEndHook();
}

void CMainFrame::NetworkLinkPass()
{
    // The repeater and the network handheld are reached alike: in network mode, while Connect is
    // pressed (switching the mode off releases it), at the address in the toolbar.
    const unsigned presses = m_nConnectPresses.load();
    if (!NetLinkWanted()) {
        if (m_sock.State() != BaseSock::kClosed)
            m_sock.Close();
        m_bLinkWasUp = false;
        m_nConnectPressesDone = presses;
        return;
    }
    const QString address = CIPAddressCtrl::AddressText(m_dwNetAddress.load());
    // Connect pressed again: the link is made anew, whatever became of the one there.
    if (presses != m_nConnectPressesServed) {
        m_nConnectPressesServed = presses;
        if (m_sock.State() != BaseSock::kClosed)
            m_sock.Close();
        m_bLinkWasUp = false;
    }
    // A peer that ended its side answers nothing more (a handheld restarting after a write): the
    // link is made anew in this pass, not left standing until the heartbeats give up.
    if (m_sock.State() == BaseSock::kConnected && m_sock.NoticePeerClose())
        m_sock.Close();
    const bool lost = m_bLinkWasUp && m_sock.State() == BaseSock::kClosed;
    switch (m_sock.State()) {
    case BaseSock::kClosed:
        if (!m_sock.HasSocket() && !m_sock.Create(false))
            break;
        m_sock.Connect(address, m_nNetPort, kConnectTimeoutMs);
        break;
    case BaseSock::kCreated:
        if (m_sock.HasSocket())
            m_sock.Connect(address, m_nNetPort, kConnectTimeoutMs);
        break;
    case BaseSock::kBusy:
        // The message is the UI's to show; this thread goes on.
        if (!m_bBusyMessageOpen.exchange(true))
            QMetaObject::invokeMethod(this, &CMainFrame::ShowNetBusy, Qt::QueuedConnection);
        break;
    default:
        if (address != m_sock.GetHost())
            m_sock.Close(); // the user changed the address: reconnect in the next pass
        else
            m_sock.SendHeartbeat();
        break;
    }
    // A handheld's link lost and not made again at once is said when it happens, not by the next
    // command that finds it down. (The repeater's link drops by design when a write reboots it.)
    if (lost && !m_sock.IsConnected() && m_nLinkTarget == kHandheldTarget &&
        !m_bLostMessageOpen.exchange(true))
        QMetaObject::invokeMethod(this, &CMainFrame::ShowNetLost, Qt::QueuedConnection);
    m_bLinkWasUp = m_sock.IsConnected() && address == m_sock.GetHost();
    m_nConnectPressesDone = presses;
}

void CMainFrame::ShowNetLost()
{
    // A transfer under way says how its link ended; a link made again meanwhile is not lost.
    const auto* rw = qobject_cast<const CRWDlg*>(m_pRWDlg.data());
    if (!(rw && rw->IsTransferRunning()) && NetLinkWanted() && !m_sock.IsConnected() &&
        !TerminationRequested())
        theUi.ShowMessage(LangText(NetworkTransfer::kTextLinkLost).arg(NetDeviceAddress()));
    m_bLostMessageOpen = false;
}

void CMainFrame::ShowNetBusy()
{
    theUi.ShowMessage(KeyedLangText("netbusy"));
    if (m_nLinkTarget == kRepeaterTarget)
        m_actNetConnect->setChecked(false); // the next pass closes the link
    else
        m_sock.Close(); // the handheld has no button to release
    m_bBusyMessageOpen = false;
}
