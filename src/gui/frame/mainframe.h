#pragma once

#include <QMainWindow>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QLabel;
class QThread;

// The main window of the program. So far it holds what start-up and shut-down need: the
// language documents of the repeater pages, module.ini, the toolbar, the status panes, the
// title, timer 1 and the two worker threads. Menus, tree and pages come with the frame proper.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Status-bar pane ids.
    static constexpr int kPaneFile = 137;
    static constexpr int kPaneVersion = 55557;
    static constexpr int kPaneLink = 136;
    static constexpr int kPaneClock = 55556;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The creation steps: documents, bars, timer 1, worker threads. False when a bar cannot be
    // created; start-up then ends.
    bool Create();

    // Key name of module.ini [module]; 0 when the document is not loaded or the name is empty.
    int GetModuleSwitch(const QString& name) const;
    // The repeater document loaded again from g_strFileName. Returns 1.
    int ReloadRepeaterDocument();
    // The model state from the repeater document; false when it had no model section.
    bool ApplyRepeaterModelInfo();
    // Composes the title from the version, the band and the link state, whatever was set before.
    void OnSetText();
    int RepeaterLangIndex() const { return m_nRepeaterLangIndex; }

    // Language commands (32772 English, 32773 Chinese): after a Yes to text 240 the window
    // closes, [language] is written and the program restarts on exit.
    void OnLanguageEnglish() { SwitchLanguage(true); }
    void OnLanguageChinese() { SwitchLanguage(false); }
    // Tests answer the Yes/No question here; empty restores the message box.
    void SetQuestionForTests(std::function<bool(const QString&)> ask) { m_askYesNo = std::move(ask); }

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

private:
    void SwitchLanguage(bool english);
    void ReleaseDocuments();
    void WakeWorkerThreads();
    void DriveScanThread();
    void NetworkLinkThread();
    QLabel* Pane(int id) const;

    bool m_bCreated = false;
    int m_nRepeaterLangIndex = 0;
    int m_nTimer1 = 0;
    int m_bNetMode = 0;
    bool m_bUsbConnected = false; // set by the drive scan once it finds radios
    bool m_bWindowGone = false;   // guarded by m_workerMutex
    std::function<bool(const QString&)> m_askYesNo;

    std::mutex m_workerMutex;
    std::condition_variable m_workerWake;
    std::unique_ptr<QThread> m_driveScanThread;
    std::unique_ptr<QThread> m_networkLinkThread;
    std::function<void()> m_workerEndHook; // guarded by m_workerMutex
};
