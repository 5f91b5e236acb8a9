#pragma once
// COlvyApp: start-up and shut-down of the program. Start-up is a function of system.ini, the
// marker files and the start directory; shut-down writes the model state back.

#include <QString>
#include <functional>
#include <memory>

class CMachineData;
class CMainFrame;
class QDialog;

// Termination signals (SIGTERM, SIGINT, SIGHUP). Until CloseOnTerminationSignals they end the
// program at once: start-up has nothing to write back yet, and nothing it waits on may keep the
// program alive.
void InstallTerminationHandlers();
// From now on a termination signal closes the windows through the event loop, so shut-down runs
// and writes the state back as after File > Exit. Needs the application object.
void CloseOnTerminationSignals();
// True while a termination signal closes the windows.
bool ClosingForTermination();
// A dialog whose transfer still runs when asked to close, and that stops it: during a termination
// close it marks itself (closeAfterTransfer) to close once the transfer has ended, and the program's
// close waits for that. True when the mark was set now.
bool HoldCloseForTermination(bool& closeAfterTransfer);
// After the transfer ended: a marked dialog closes (without its result message, which the caller
// leaves out) and the program closes as after File > Exit. False, with nothing done, when unmarked.
bool CloseAfterHeldTransfer(QDialog& dialog, bool& closeAfterTransfer);

class COlvyApp {
public:
    // Starts the program again: the program's path and the directory it starts in.
    using Restarter = std::function<bool(const QString& program, const QString& startDir)>;

    COlvyApp();
    virtual ~COlvyApp();
    COlvyApp(const COlvyApp&) = delete;
    COlvyApp& operator=(const COlvyApp&) = delete;

    // Start-up in the current directory. False ends the program (ExitInstance still runs).
    bool InitInstance();
    // Start-up with startDir as the start directory (made the current directory).
    bool InitInstance(const QString& startDir);
    // Shut-down; returns exitCode. Runs once; later calls only return.
    int ExitInstance(int exitCode = 0);

    // The about box (ID_APP_ABOUT).
    void OnAppAbout();

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    // Tests watch the restart here; empty restores the real one (a detached process, no shell).
    void SetRestarter(Restarter restarter);

protected:
    // The one image; null when memory is exhausted.
    virtual CMachineData* AllocateImage();

private:
    // Everything before the main frame: program state, image, system.ini, markers, appearance.
    bool InitProgramState(const QString& startDir);
    bool CreateMainFrame();
    // Reopens [file] file_path, or builds the model's defaults.
    void OpenLastFile();
    void OpenLastRepeaterFile(const QString& path);
    void OpenLastDataFile(const QString& path);
    void ShowMainFrame();
    void SayWhenTheBandIsNotOffered();

    std::unique_ptr<CMainFrame> m_pMainWnd;
    // Until system.ini has been read, shut-down must not overwrite its model keys.
    bool m_bModelStateRead = false;
    bool m_bExited = false;
    Restarter m_restart;
};
