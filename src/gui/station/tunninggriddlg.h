#pragma once
// CTunningGridDlg: a device's whole tuning table as one editable grid. For a radio the table is
// read and written over the radio link (on a worker; a wait text moves meanwhile); for the
// repeater it is queried and set line by line over the main frame's link, on a worker with the
// progress window. Defaults, and dump files that keep a table offline.

#include "core/station/radiotuning.h"
#include "core/station/repeatertuning.h"
#include "gui/app/workerthread.h"
#include "gui/link/downloadlink.h"

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>

class BaseSock;
class CCommProgress;
class CFlexGrid;
class CSubEdit;
class QCheckBox;
class QLabel;
class QMargins;
class QPushButton;
class QTimer;

class CTunningGridDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 189,
        IDC_MAIN_GRID = 1189,
        IDC_FREQ_GRID = 1899,
        IDC_MAIN_EDIT = 1047,
        IDC_FREQ_EDIT = 1048,
        IDC_OPEN = 1521,
        IDC_SAVE = 1522,
        IDC_READ = 1523,
        IDC_WRITE = 1524,
        IDC_DEFAULTS = 1582,
        IDC_EXIT = 1148,
        IDC_EDIT_FREQS = 1283,
        IDC_EDIT_MAIN = 1284,
        IDC_WAIT = 1940,
    };

    // sock: the main frame's repeater link (the repeater kind); factory: the radio link (tests).
    CTunningGridDlg(QWidget* parent, BaseSock* sock, DownloadLinkFactory factory = {});
    ~CTunningGridDlg() override;

    bool IsRepeater() const { return m_repeater; }
    CFlexGrid* MainGrid() const { return m_main; }
    CFlexGrid* FrequencyGrid() const { return m_freq; }
    bool Busy() const { return m_worker.Running(); }
    // Runs the event loop until the device operation ends (tests).
    void WaitIdle();
    QString WaitText() const;

    void OnRead();
    void OnWrite();
    void OnDefaults();
    void OnOpenFile();
    void OnSaveFile();
    // The file parts of Open and Save, without the dialogs; false when the file cannot be used.
    // Either says what went wrong, and Open says how much of the table a short file gave.
    bool OpenFile(const QString& path);
    bool SaveFile(const QString& path);
    // Tests answer the file dialogs: the path, or empty for Cancel.
    static void SetFilePromptForTests(std::function<QString(bool save)> prompt)
    {
        s_filePrompt = std::move(prompt);
    }
    // Pauses of the repeater write scaled for tests (1 = as the repeater needs them).
    void SetRepeaterPauseScale(double scale) { m_pauseScale = scale; }

    // In-place editing: opens the editor over a cell (as a click does); the text typed is taken
    // when it lets go.
    void OnMainGridClick();
    void OnFrequencyGridClick();
    void CommitMainEditor();
    void CommitFrequencyEditor();
    CSubEdit* MainEditor() const { return m_mainEdit; }
    CSubEdit* FrequencyEditor() const { return m_freqEdit; }
    void SetPointHeadings(int row);

    const RadioTuningTable& RadioTable() const { return m_table; }
    const REPEATER_TUNING_BLOCK& RepeaterBlock() const { return m_block; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void BuildMainGrid(int rows);
    void InitFrequencyGrid();
    // Calls visit for every cell of the main grid that holds a tuning value.
    void ForEachValueCell(const std::function<void(int row, int col)>& visit) const;
    void ShowTable();
    void ShowPointRows();
    void ShowTestFrequencies(bool fromImage, bool fromIdentity);
    void GridToTable();
    void SetTestPoints(int band, const QString& model);
    bool CellLocked(int row, int col) const;
    // The in-place edit over the grid's current cell; row and col remember the cell it edits.
    void OpenCellEditor(CFlexGrid* grid, CSubEdit* edit, const QMargins& inset, int& row, int& col);
    // False, and the user told to check the connection, while the repeater is not connected.
    bool RepeaterLinkUp() const;
    void StartWait(int text);
    void StopWait();
    void UpdateTitle();
    void RunWorker(std::function<void()> work, std::function<void()> done);
    void SetButtonsEnabled(bool on);

    bool m_repeater;
    BaseSock* m_sock;
    DownloadLinkFactory m_factory;
    static inline std::function<QString(bool save)> s_filePrompt;
    QString m_caption;
    double m_pauseScale = 1.0;

    RadioTuningTable m_table;
    RadioTestPoints m_testPoints;
    bool m_haveTestPoints = false;
    REPEATER_TUNING_BLOCK m_block;

    CFlexGrid* m_main = nullptr;
    CFlexGrid* m_freq = nullptr;
    CSubEdit* m_mainEdit = nullptr;
    CSubEdit* m_freqEdit = nullptr;
    int m_mainRow = -1, m_mainCol = -1;
    int m_freqRow = -1, m_freqCol = -1;
    QCheckBox* m_editFreqs = nullptr;
    QCheckBox* m_editMain = nullptr;
    QLabel* m_wait = nullptr;
    QTimer* m_waitTimer = nullptr;
    QTimer* m_titleTimer = nullptr;
    QString m_waitText;
    int m_dots = 0;
    CCommProgress* m_progress = nullptr;
    CWorkerThread m_worker;
    QList<QPushButton*> m_buttons;
    bool m_closeAfterTransfer = false; // a termination signal's close waits for the exchange
    // Set by a termination signal: the repeater's exchange ends at its next line.
    std::shared_ptr<std::atomic<bool>> m_givenUp = std::make_shared<std::atomic<bool>>(false);
};
