#pragma once
// COlvyApp: start-up and shut-down of the program. Start-up is a function of system.ini, the
// marker files and the start directory; shut-down writes the model state back.

#include "gui/app/termination.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class CMachineData;
class CMainFrame;
class QWidget;

// A window asked to be maximised that kept a smaller size (no window manager maximised it) takes
// its screen's free area.
void TakeScreenUnlessMaximised(QWidget* window);
// The frame's restored rectangle on a screen's free area: its own size, centred a little above the
// middle, or the area's width or height where the screen is smaller.
QRect RestoredFrameRect(const QRect& area);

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
    // The one image; null when memory is exhausted. Released by ReleaseImage.
    virtual CMachineData* AllocateImage();
    virtual void ReleaseImage(CMachineData* image);

private:
    // Everything before the main frame: program state, image, system.ini, markers, appearance.
    bool InitProgramState(const QString& startDir);
    bool CreateMainFrame();
    // Reopens [file] file_path, or builds the model's defaults.
    void OpenLastFile();
    // False when the file was refused (RefuseLastFile) and nothing of it taken.
    bool OpenLastRepeaterFile(const QString& path);
    bool OpenLastDataFile(const QString& path);
    void RefuseLastFile(const QString& path, const QString& why);
    void OpenModelDefaults();
    // The model state as system.ini holds it, before the model check.
    struct StoredModelState {
        QString kindText; // radio_kind as it stands
        int kind = 0;     // the kind the check was given
        QString model;
        QString subTypeText; // radio_SubType as it stands
        uint8_t subType = 0;
        int freqNo = 0;
        double minRx = 0, maxRx = 0;
        QString lastFile;
    };
    // What start-up corrected in the model state that system.ini holds, and what it dropped with
    // it, to be said.
    void NoteStartupModelCorrection(const StoredModelState& stored);
    // The sub-type of system.ini replaced by one of the signalling set the model runs.
    void NoteSignalSetTaken();
    // system.ini read as GBK though its bytes read another way too, or neither way well.
    void NoteSystemIniReading();
    // A save of system.ini cut short while it wrote the file over: said once, at start.
    void NoteSystemIniCutShort();
    void ShowMainFrame();
    void SayWhenTheBandIsNotOffered();
    // The model state and the network settings into system.ini, once; what cannot be stored is said.
    void StoreModelState();

    std::unique_ptr<CMainFrame> m_pMainWnd;
    // Until system.ini has been read, shut-down must not overwrite its model keys.
    bool m_bModelStateRead = false;
    bool m_bExited = false;
    StoredModelState m_storedModelState;
    bool m_bModelStateStored = false;
    // What start-up has to tell the user once the main window is up, in turn.
    QStringList m_startupSaid;
    // The copy of system.ini a save cut short left, as start-up told it: the settings written at
    // close write nothing over the torn file and say nothing more of it.
    QString m_systemIniCutSaid;
    Restarter m_restart;
    // The image's own mapping (AllocateImage), or null when it came from the heap.
    void* m_imageMap = nullptr;
};
