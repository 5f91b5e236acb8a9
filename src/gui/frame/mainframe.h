#pragma once

#include "core/base/asidefile.h"
#include "core/config/systemini.h"
#include "core/link/basesock.h"
#include "core/model/modelstate.h"
#include "core/pagekit/formmodel.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/uiglobals.h"
#include "gui/frame/pagetable.h"
#include "gui/link/netlinkhost.h"
#include "gui/pages/repeater/repeaterchannelhost.h"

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
class QDialog;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QThread;
class QToolBar;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The main window of the program: page windows in an MDI area (one per page class), the
// toolbar with the network address and Connect, the four status panes, the side bar, the
// network link and the two worker threads. Menus, tree contents and pages come with their own
// parts and plug in here.
class CMainFrame : public QMainWindow, public CRepeaterChannelHost, public CNetLinkHost {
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
    static constexpr int ID_FILE_SAVE_AS = 57604;
    static constexpr int ID_FILE_IMPORT = 32975;
    static constexpr int ID_FILE_EXPORT = 32976;
    static constexpr int ID_TEMPLATE_SAVE = 32977;
    static constexpr int ID_TEMPLATE_LOAD = 32978;
    static constexpr int ID_APP_EXIT = 57665;
    static constexpr int ID_APP_ABOUT = 57664;
    static constexpr int ID_MODEL_SETTINGS = 32889;
    static constexpr int ID_TEST_MODE = 32777;
    static constexpr int ID_BATCH_TUNING = 1420;
    static constexpr int ID_FIRMWARE_DOWNLOAD = 32895;
    static constexpr int ID_LANGUAGE_DOWNLOAD = 33847;
    static constexpr int ID_PICTURE_DOWNLOAD = 33848;
    static constexpr int ID_MPT_DOWNLOAD = 33849;
    static constexpr int ID_STRING_DOWNLOAD = 33978;
    static constexpr int ID_ALERT_TONE_DOWNLOAD = 34040;
    static constexpr int ID_BATCH_FIRMWARE_DOWNLOAD = 33968;
    static constexpr int ID_VOICE_TOOL = 33971;
    static constexpr int ID_MES_SYSTEM = 34052;
    static constexpr int ID_LANGUAGE_ENGLISH = 32772;
    static constexpr int ID_LANGUAGE_CHINESE = 32773;
    static constexpr int ID_LANGUAGE_RUSSIAN = 34037;
    static constexpr int ID_NET_MODE = 33735;
    static constexpr int ID_PAGE_USER_DEFINED_ALERT = 32779;
    static constexpr int ID_VIEW_SIDE_BAR = 32828;
    static constexpr int ID_WINDOW_CASCADE = 57650;
    static constexpr int ID_WINDOW_TILE_HORZ = 57651;
    static constexpr int ID_WINDOW_ARRANGE = 57649;
    static constexpr int ID_WINDOW_CLOSE_ALL = 32778;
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
    // The repeater document loaded again from g_strFileName; a file cut short leaves it as it was.
    RepeaterFileLoad ReloadRepeaterDocument();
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
    // Closes the open pages whose kind the image no longer gives (the digital protocol turned
    // under them): a page opened afterwards is of the kind it gives now.
    void CloseOutgrownPages();
    // Before a save: the active page commits its edits into the image.
    void WriteBackActivePage();
    // After a save: the image is the new baseline of every open page.
    void CommitAllPages();

    // ---- repeater pages and channels (mainframe_repeater.cpp) ----
    // Repeater menu commands.
    static constexpr int ID_PAGE_REPEATER_CHN_INFO = 32774;
    static constexpr int ID_PAGE_COMMON_SET = 33840;
    static constexpr int ID_PAGE_NET_SET = 33841;
    static constexpr int ID_PAGE_DIAL_PLAN = 33843;
    static constexpr int ID_PAGE_FAN_CTRL = 33851;
    static constexpr int ID_PAGE_ACCY_SETTING = 34024;
    static constexpr int ID_PAGE_REPEATER_TONE = 34032;
    static constexpr int ID_REPEATER_ENCRYPT = 34043;
    static constexpr int kRepeaterPageSlots = 32;
    QTreeWidget* EditTree() const { return m_wndEditTree; }
    // Opens the repeater page of the type code, or brings its open window to the front and has it
    // reload. 0 when a page was opened or activated, -1 otherwise (no page for the code, or all
    // slots in use).
    int OpenRepeaterPage(int code, int channelKind);
    // The open window of a type code; null when none.
    QMdiSubWindow* RepeaterPageWindow(int code) const;
    QMdiSubWindow* RepeaterToneFrame() const { return m_pRepeaterToneFrame; }
    // Ends every repeater page window and frees its slot.
    void CloseRepeaterPages();
    // A repeater menu command: the page of its type code.
    void OnRepeaterPageCommand(int commandId);
    // A click on a tree item with this type code (0 for the items of a radio: nothing).
    void OnTreeItemClicked(int code);
    // Channel operations on the tree's items; each does nothing without an item.
    void OnAddRepeaterChannel(int kind, QTreeWidgetItem* item);
    void OnDeleteRepeaterChannel(QTreeWidgetItem* item);
    void OnActivateRepeaterChannel(QTreeWidgetItem* item);
    void AddRepeaterChannel(int kind) override;
    void DeleteRepeaterChannel(int n) override;
    void ActivateRepeaterChannel(int n) override;
    void RepeaterChannelRenamed(int n, const QString& name) override;
    // The end of a label edit: only a channel takes a new name, and only one no other has.
    void OnTreeEndLabelEdit(QTreeWidgetItem* item, const QString& text);
    // A command of the tree's channel menu, on the tree's current item.
    void OnTreeMenuCommand(int commandId);
    // The tree's right click at a viewport position.
    void OnTreeContextMenu(const QPoint& pos);
    // Tests take the channel menu here instead of it being shown; empty restores showing it.
    void SetTreeMenuHookForTests(std::function<void(QMenu*)> hook) { m_treeMenuHook = std::move(hook); }

    // ---- menu bar (mainframe.cpp wiring, menubar.cpp) ----
    // Builds the menu bar afresh for the current model, then the network buttons and mode.
    void RebuildMenu();
    // A command of the menu bar or the toolbar.
    void OnMenuCommand(int id);

    // ---- file commands (mainframe_file.cpp) ----
    // Writes [file] file_path, then asks to save unsaved data. False when the user chose to save
    // and the save did not happen: closing stops. Once a termination signal has come it asks
    // nothing and keeps unsaved data aside.
    bool QuerySaveModified();
    // Why File > Open refuses a file that is no repeater configuration before loading it (its
    // form, or no data file of a model the program reads); empty when it may be loaded.
    static QString DataFileRefusal(const QString& path);
    // What File > Open says of a repeater configuration it loaded or refused; empty for nothing.
    static QString RepeaterLoadMessage(const RepeaterFileLoad& load, const QString& path);
    // The last file that start-up refused: the close leaves it in [file] file_path until a file
    // is opened or saved, so that a refused file changes nothing the next start reads.
    void KeepRefusedLastFile(const QString& path) { m_refusedLastFile = path; }
    // The question before a command replaces the document (New, Open, a read, a model change):
    // unsaved work is asked about and saved when the user says so; false when the command must stop.
    bool AskSaveBeforeDiscard();
    // Saves the image (or the repeater document) to g_strFileName, asking for a name when there
    // is none. False when cancelled or not written.
    bool SaveFile();
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave() { SaveFile(); }
    void OnFileSaveAs();
    void OnImportCsv();
    void OnExportCsv();
    void OnSaveTemplate();
    void OnLoadTemplate();
    // The model state into the repeater document's model section.
    void StoreRepeaterModelInfo();
    // The active repeater page stores its input; false when it refuses.
    bool CommitActiveRepeaterPage();

    // ---- device, tool and language commands (mainframe_tools.cpp) ----
    void OnModelSettings();
    void OnTestMode();
    void OnBatchTuning();
    void OnFirmwareDownload();
    void OnLanguageDownload();
    void OnPictureDownload();
    void OnMptDownload();
    void OnStringDownload();
    void OnAlertToneDownload();
    void OnBatchFirmwareDownload();
    void OnVoiceTool();
    void OnMesSystem();
    void OnLanguageRussian() { SwitchLanguage(3); }
    // Inverts the network mode: the address, the connect button and the Program menu's mark.
    void OnNetMode();
    void OnNetConnect();
    // Runs a tool dialog modally; tests see its name through the same hook instead.
    void RunToolDialog(const QString& name, const std::function<QDialog*()>& make);
    void RunFileLoadDlg(int mode);

    // ---- network link ----
    BaseSock& Sock() { return m_sock; }
    BaseSock& NetSock() override;
    QString NetDeviceAddress() const override;
    bool NetLinkWanted() const override;
    bool AwaitNetLink(int ms, const std::atomic<bool>* cancel) override;
    int NetMode() const { return m_bNetMode; }
    void SetNetMode(int on);
    CIPAddressCtrl* NetAddress() const { return m_wndNetAddress; }
    // The network address and mode as the close the user accepted left them, for the program's end
    // to store with the model state; none before that close.
    const QList<olvy::SystemIniValue>& NetSettingsAtClose() const { return m_netSettingsAtClose; }
    // Takes the network settings the frame holds, and the model as it is shown, as those of its close.
    void NoteNetSettings();
    // The side bar's width as the user left it, for the next start.
    void StoreSideBarWidth();
    bool m_netSettingsChanged = false;
    // Whether those differ from what the next start reads from system.ini.
    bool NetSettingsChangedAtClose() const { return m_netSettingsChanged; }
    // The model as the user saw it when the close was accepted (the repeater's names go with the
    // close's documents); empty before that close.
    const QString& ModelShownAtClose() const { return m_modelShownAtClose; }
    QAction* NetConnectAction() const { return m_actNetConnect; }
    // Tests reach their own server on another port.
    void SetNetPortForTests(uint16_t port) { m_nNetPort = port; }

    // Language commands (32772 English, 32773 Chinese, 34037 Russian): after a Yes to text 240
    // the window closes as it always does (asking about unsaved data), [language] is written and
    // the program restarts on exit.
    void OnLanguageEnglish() { SwitchLanguage(1); }
    void OnLanguageChinese() { SwitchLanguage(0); }
    // Tests answer the Yes/No questions here; empty restores the message box.
    void SetQuestionForTests(std::function<bool(const QString&)> ask) { m_askYesNo = std::move(ask); }
    // Tests choose the file name the save dialog would give; empty restores the dialog.
    void SetSavePathForTests(std::function<QString()> pick) { m_pickSavePath = std::move(pick); }
    // Tests choose what every other file dialog gives (save or open, extension); empty restores them.
    void SetFileDialogForTests(std::function<QString(bool save, const QString& ext)> pick)
    {
        m_pickFile = std::move(pick);
    }
    // Tests run the model dialog here (its result); empty restores the dialog.
    void SetModelDialogForTests(std::function<int()> run) { m_runModelDlg = std::move(run); }
    // Tests see the tool dialogs and those not built yet open here; empty restores them.
    void SetPlaceholderHookForTests(std::function<void(const QString&)> hook)
    {
        m_placeholderHook = std::move(hook);
    }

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // While a dialog the frame runs is open, the active page is deactivated: it writes the user's
    // edits before the dialog and shows what the dialog changed after it. Dialogs within dialogs
    // leave it to the outermost.
    class PageAside {
    public:
        explicit PageAside(CMainFrame& frame);
        ~PageAside();
        PageAside(const PageAside&) = delete;
        PageAside& operator=(const PageAside&) = delete;

    private:
        CMainFrame& m_frame;
        QPointer<CPageView> m_page;
    };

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
    // The pages shown beside the active one (windows cascaded or tiled) show what the user's last
    // input wrote into the image, as they would once activated.
    void FollowShownPages();
    void SetUpTreeEvents();
    // The Window menu: the side bar's mark and the list of open pages.
    void SetUpWindowMenu();
    void FillWindowList(QMenu* menu);
    bool AskYesNo(const QString& question, const QString& caption);
    // Value 1 English, 0 Chinese, 3 Russian.
    void SwitchLanguage(int language);
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome SaveFileOutcome();
    // The question about unsaved data (read from a radio or changed) and the save it may run.
    // Ending: a termination signal came, before or while asking; the data is not saved.
    enum class SaveAnswer { NothingUnsaved, No, Saved, Cancelled, Failed, Ending };
    SaveAnswer AskToSave();
    // Unsaved data as the program ends on a termination signal (or its display is gone): written
    // aside as a new data file in the start folder (else beside the user's file, else at home),
    // and the log says where (or why it could not be). The same work is kept once.
    void KeepUnsavedAside(olvy::AsideOccasion occasion = olvy::AsideOccasion::TerminationSignal);
    // Data read from a radio, changed, or a changed repeater document.
    bool HasUnsavedWork() const;
    // Whether the image holds unsaved changes, for the termination watchdog's thread.
    static int UnsavedWorkSeenFromAnotherThread();
    // At the first termination signal, before any window is asked to close (or when the display
    // is gone, touching no widget): what the pages hold goes into the image, and unsaved work is
    // kept aside before anything can keep the program from its close.
    void KeepWorkAtTermination(bool displayGone);
    QString PickFile(bool save, const QString& ext, int filterText, int titleText);
    int RunModelDialog();
    void ShowNetButtons(bool shown);
    void ReleaseDocuments();
    void WakeWorkerThreads();
    void NetworkLinkThread();
    void NetworkLinkPass();
    void ShowNetBusy();
    void ShowNetLost();
    QLabel* Pane(int id) const;

    bool m_bCreated = false;
    bool m_bComposingTitle = false;
    // The file the work came from while Save As has cleared its name (started, or cancelled): the
    // work kept aside is named after it.
    QString m_lastFileName;
    QString m_refusedLastFile;
    // The model state before the read under way, which the read's own is weighed against.
    ModelState m_stateBeforeRead;
    // The work last tried aside, so that the close after a termination signal tries it once, and
    // the files it went to, which a later aside of changed work replaces.
    QByteArray m_keptAside;
    olvy::KeptAsideFiles m_keptAsideFiles;
    int m_nRepeaterLangIndex = 0;
    int m_nTimer1 = 0;
    std::atomic<int> m_bNetMode{0}; // read by the network link thread
    QList<olvy::SystemIniValue> m_netSettingsAtClose;
    QString m_modelShownAtClose;
    uint16_t m_nNetPort = kNetPort;
    QString m_strSysfsRoot = QStringLiteral("/sys");
    std::function<bool(const QString&)> m_askYesNo;
    std::function<QString()> m_pickSavePath;
    std::function<QString(bool, const QString&)> m_pickFile;
    std::function<int()> m_runModelDlg;
    std::function<void(const QString&)> m_placeholderHook;
    QHash<int, QString> m_toolTips;
    QHash<int, QPointer<QMdiSubWindow>> m_pageWindows;
    QHash<int, PageChoiceInput> m_pageMadeFor; // the choices each open page was made under
    QHash<int, int> m_pageRegions;             // the region each open page was made on
    // Per open page made for one region of several: what the user picked on each other region it
    // showed, for the page made again for that region.
    QHash<int, QHash<int, PagePicks>> m_regionPicks;
    QPointer<CPageView> m_activePage;
    int m_dialogDepth = 0;
    bool m_followPending = false;
    bool m_settingPicksAside = false; // a page closes to be made again for another region
    struct REPEATER_PAGE_SLOT {
        QPointer<QMdiSubWindow> window;
        int code = 0; // 0: free
    };
    REPEATER_PAGE_SLOT m_aRepeaterPages[kRepeaterPageSlots];
    QPointer<QMdiSubWindow> m_pRepeaterToneFrame;
    std::function<void(QMenu*)> m_treeMenuHook;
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
    // Presses of Connect: each asks the link thread for a fresh link, even one it never saw
    // released (pressed again within one pass).
    std::atomic<unsigned> m_nConnectPresses{0};
    unsigned m_nConnectPressesServed = 0; // the link thread's own
    // The last press whose pass has ended, its connect made or failed (AwaitNetLink waits for it).
    std::atomic<unsigned> m_nConnectPressesDone{0};
    // The link was up at the end of the last pass (the link thread's own): one found down in the
    // next without the user's doing was lost.
    bool m_bLinkWasUp = false;
    std::atomic<bool> m_bLostMessageOpen{false};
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
