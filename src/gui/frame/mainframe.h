#pragma once

#include "core/link/basesock.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class CIPAddressCtrl;
class CPageView;
class DriveScanThread;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QThread;
class QToolBar;
class QTreeWidget;

// Private window messages the frame sends or receives; a receiver gets them as events of type
// QEvent::User + number.
constexpr int WM_DEVICE_LIST_CHANGED = 0x52C;
constexpr int WM_DRIVE_LIST_CHANGED = 0x52D;

// The main window of the program: page windows in an MDI area (one per page class), the
// toolbar with the network address and Connect, the four status panes, the side bar, the
// network link and the two worker threads. Menus, tree contents and pages come with their own
// parts and plug in here.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Status-bar pane ids.
    static constexpr int kPaneFile = 137;
    static constexpr int kPaneVersion = 55557;
    static constexpr int kPaneLink = 136;
    static constexpr int kPaneClock = 55556;
    // Command ids of the toolbar.
    static constexpr int ID_FILE_NEW = 57600;
    static constexpr int ID_FILE_OPEN = 57601;
    static constexpr int ID_FILE_SAVE = 57603;
    static constexpr int ID_RADIO_READ = 32775;
    static constexpr int ID_RADIO_WRITE = 32776;
    static constexpr int ID_HELP_TOPICS = 32781;
    static constexpr int ID_NET_ADDRESS = 33733;
    static constexpr int ID_NET_CONNECT = 33846;
    static constexpr int kNetAddressCtrlId = 31002;
    static constexpr int kEditBarId = 123;
    static constexpr uint16_t kNetPort = 2301;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The sysfs tree the drive scan reads; set before Create (tests give a tree of their own).
    void SetSysfsRoot(const QString& root) { m_strSysfsRoot = root; }
    // The creation steps: documents, bars, timer 1, worker threads. False when a bar cannot be
    // created; start-up then ends.
    bool Create();

    // Key name of module.ini [module]; 0 when the document is not loaded or the name is empty.
    int GetModuleSwitch(const QString& name) const;
    void InitRepeaterLangIndex();
    int RepeaterLangIndex() const { return m_nRepeaterLangIndex; }
    // [LOCAL_SOFT] device_ip in host order; 255.255.255.255 when it does not parse.
    static uint32_t ReadDeviceIp();
    // The repeater document loaded again from g_strFileName. Returns 1.
    int ReloadRepeaterDocument();
    // The model state from the repeater document; false when it had no model section.
    bool ApplyRepeaterModelInfo();

    // Composes the title from the version, the band and the link state, whatever was set before.
    void OnSetText();
    // The drive scan reported a change: the title follows, and an open read/write or batch
    // download dialog hears of it (WM_DEVICE_LIST_CHANGED).
    void OnDeviceListChanged();
    // The dialogs that receive WM_DEVICE_LIST_CHANGED while they run; null when none.
    void SetRWDlg(QWidget* dialog) { m_pRWDlg = dialog; }
    QWidget* RWDlg() const { return m_pRWDlg; }
    void SetMulProgramDlg(QWidget* dialog) { m_pMulProgramDlg = dialog; }
    void OnHelpTopics();
    // Program > Read / Write: the read/write dialog, modal, in read or write mode.
    void OnReadRadio();
    void OnWriteRadio();
    // WM_AT_REPLY: signals g_hFrameEvent.
    void OnAtReply();
    // Tool-tip text of a toolbar command or control id; empty when it has none.
    QString ToolTipOf(int id) const { return m_toolTips.value(id); }

    // ---- page windows: one slot per page class id ----
    QMdiArea* PageArea() const { return m_pPageArea; }
    // The open page window of the slot, or null.
    QMdiSubWindow* PageWindow(int slot) const;
    // Activates the slot's window, or opens one around the page that make() builds.
    QMdiSubWindow* OpenPage(int slot, const std::function<QWidget*()>& make);
    // The navigation tree and then the menu bar follow the model of the image; both builders
    // plug in here.
    void RebuildTreeAndMenu();
    // A page command from the tree or a menu: opens or activates the window of its page class.
    // Returns the window; null for a command that is no page command.
    QMdiSubWindow* OnPageCommand(int commandId);
    // Closes every page window; pages store their controls while they close.
    void OnWindowCloseAll();
    // Before a save: the active page commits its edits into the image.
    void WriteBackActivePage();
    // After a save: the image is the new baseline of every open page.
    void CommitAllPages();

    // ---- file state on closing ----
    // Writes [file] file_path, then asks to save unsaved data. False when the user chose to save
    // and the save did not happen: closing stops.
    bool QuerySaveModified();
    // Saves the image (or the repeater document) to g_strFileName, asking for a name when there
    // is none. False when cancelled or not written.
    bool SaveFile();

    // ---- network link ----
    BaseSock& Sock() { return m_sock; }
    int NetMode() const { return m_bNetMode; }
    void SetNetMode(int on);
    CIPAddressCtrl* NetAddress() const { return m_wndNetAddress; }
    QAction* NetConnectAction() const { return m_actNetConnect; }
    // Tests reach their own server on another port.
    void SetNetPortForTests(uint16_t port) { m_nNetPort = port; }

    // Language commands (32772 English, 32773 Chinese): after a Yes to text 240 the window
    // closes, [language] is written and the program restarts on exit.
    void OnLanguageEnglish() { SwitchLanguage(true); }
    void OnLanguageChinese() { SwitchLanguage(false); }
    // Tests answer the Yes/No questions here; empty restores the message box.
    void SetQuestionForTests(std::function<bool(const QString&)> ask) { m_askYesNo = std::move(ask); }
    // Tests choose the file name the save dialog would give; empty restores the dialog.
    void SetSavePathForTests(std::function<QString()> pick) { m_pickSavePath = std::move(pick); }

    // Wakes the worker threads so they see g_bExiting at once, and waits for them to end; false
    // when one still runs after the time.
    bool WaitWorkerThreads(int timeoutMs);
    // Tests watch shut-down from inside a worker: each worker thread runs the hook as its last act.
    void SetWorkerEndHookForTests(std::function<void()> hook);
    bool IsDriveScanRunning() const;
    bool IsNetworkLinkRunning() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool CreateToolBar();
    void CreateStatusPanes();
    void CreateEditBar();
    void SetToolbarTips();
    void UpdateFilePane();
    void UpdateLinkTarget();
    void RunRWDlg(bool write);
    // An image read from a radio replaced the open one.
    void OnImageReadFromRadio();
    void RebuildTree();
    void OnPageWindowActivated(QMdiSubWindow* window);
    bool AskYesNo(const QString& question, const QString& caption);
    void SwitchLanguage(bool english);
    void ReleaseDocuments();
    void WakeWorkerThreads();
    void NetworkLinkThread();
    void NetworkLinkPass();
    void ShowNetBusy();
    QLabel* Pane(int id) const;

    bool m_bCreated = false;
    bool m_bComposingTitle = false;
    int m_nRepeaterLangIndex = 0;
    int m_nTimer1 = 0;
    int m_bNetMode = 0;
    uint16_t m_nNetPort = kNetPort;
    QString m_strSysfsRoot = QStringLiteral("/sys");
    std::function<bool(const QString&)> m_askYesNo;
    std::function<QString()> m_pickSavePath;
    QHash<int, QString> m_toolTips;
    QHash<int, QPointer<QMdiSubWindow>> m_pageWindows;
    QPointer<CPageView> m_activePage;
    QPointer<QWidget> m_pRWDlg;
    QPointer<QWidget> m_pMulProgramDlg;

    QMdiArea* m_pPageArea = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QDockWidget* m_wndEditBar = nullptr;
    QTreeWidget* m_wndEditTree = nullptr;
    CIPAddressCtrl* m_wndNetAddress = nullptr;
    QAction* m_actNetConnect = nullptr;

    // What the network link thread reads of the UI, published by the UI thread.
    enum LinkTarget { kNoTarget, kRepeaterTarget, kHandheldTarget };
    std::atomic<int> m_nLinkTarget{kNoTarget};
    std::atomic<bool> m_bConnectChecked{false};
    std::atomic<uint32_t> m_dwNetAddress{0};
    std::atomic<bool> m_bBusyMessageOpen{false};
    BaseSock m_sock;

    bool m_bWindowGone = false;    // guarded by m_workerMutex
    bool m_bWakeRequested = false; // guarded by m_workerMutex
    std::mutex m_workerMutex;
    std::condition_variable m_workerWake;
    std::unique_ptr<DriveScanThread> m_driveScanThread;
    std::unique_ptr<QThread> m_networkLinkThread;
    std::function<void()> m_workerEndHook; // guarded by m_workerMutex
};
