#pragma once
// MesSystemDlg: the production station. The worker picks the station kind, fetches the work
// orders from the production server, chooses one, loads the configuration folder it names and
// then scans each radio's bar code to start a run. Server requests run on a worker thread while
// the dialog keeps painting; their banners are shown here. A run (the steps and the verification
// of StationRun) and the sample read go on a worker thread too; its banners come back queued, and
// closing the dialog stops it and waits a little for it: a step that does not end is let go, with
// everything it works on, and reports to nobody. The hooks default to the station run's handlers;
// tests may replace them.

#include "core/mes/meshttpapi.h"
#include "core/mes/monooptions.h"
#include "core/mes/stationfolderlock.h"
#include "core/mes/stationrun.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class CXLabel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QThread;
class CMachineData;
struct RadioIdFields;
struct StationWork;

class MesSystemDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 544,
        IDC_STATION = 3870,
        IDC_COMPUTER = 3654,
        IDC_GET_ORDERS = 3880,
        IDC_SEARCH_LABEL = 1957,
        IDC_SEARCH = 1388,
        IDC_ORDERS = 3881,
        IDC_SELECT = 3850,
        IDC_CURRENT = 3871,
        IDC_SONO = 1386,
        IDC_PRODUCT_CODE = 3884,
        IDC_PRODUCT_NAME = 1387,
        IDC_CREATE_DATE = 3887,
        IDC_FILE_PATH = 3889,
        IDC_GET_CONFIG = 3900,
        IDC_GET_SAMPLE = 1087,
        IDC_PLANNED_SERIAL = 1088,
        IDC_BARCODE = 3875,
        IDC_LAST_ID = 3467,
        IDC_RADIO_ID = 3466,
        IDC_MODIFY_ID = 3896,
        IDC_PROGRESS = 1481,
        IDC_RESULT = 3892,
        IDC_EXECUTE = 3897,
        IDC_CLEAR_BARCODE = 3898,
        IDC_LEAVE = 3666,
    };
    static constexpr std::array<int, 9> kSampleIds = {1042, 1056, 1051, 1046, 1047, 1045, 1086, 1113, 1115};
    static constexpr std::array<int, 9> kVerifyIds = {1288, 1289, 1290, 1283, 1284, 1285, 1286, 1291, 1293};
    // Banner kinds.
    enum : int { kFailed = 0, kPassed = 1, kProgress = 2, kClear = 255 };

    // Texts of the station.
    static constexpr int kTextNoFolder = 94806;
    static constexpr int kTextNoMonoIni = 94807;
    static constexpr int kTextNotSetUp = 94808;
    static constexpr int kTextNoPlannedSerial = 96020;
    static constexpr int kTextNoPlannedEsn = 96021;
    static constexpr int kTextMoveRetry = 96030;
    static constexpr int kTextMoveDiscard = 96031;
    static constexpr int kTextRunDiscard = 96040;
    static constexpr int kTextFolderHeld = 96041;
    static constexpr int kTextFolderUnusable = 96140; // %1 the lock file, %2 why
    static constexpr int kTextLockIsLink = 96141;
    static constexpr int kTextMoveRetryLost = 96142;
    static constexpr int kTextMoveDiscardLost = 96340;
    static constexpr int kTextIdNotStored = 96300;     // %1 the ID, %2 the counter's file, %3 why
    static constexpr int kTextCounterCopyKept = 96304; // %3 the copy, %4 who, %5 when, %6 cp
    static constexpr int kTextCounterNoId = 96301;     // %1 the counter's file, %2 what it holds
    static constexpr int kTextCounterShared = 96302;   // %1 the process, %2 the counter's file
    static constexpr int kTextCounterHardLink = 96303; // %1 the counter's file
    static constexpr int kTextHoldLost = 96700;        // %1 the lock file
    static constexpr int kTextCounterMoved = 96701;    // %1 the counter's file
    static constexpr int kTextCounterChanged = 96702;  // %1 the counter's file, %2 what it holds, %3 the ID
    static constexpr int kTextLockHoldsMore = 96703;   // %1 the lock file, %2 the counter's file
    static constexpr int kTextCounterIsALock =
        96704; // %1 the counter's file, %2 the counter it is the lock of
    static constexpr int kTextTestRunUnrecorded = 96705; // %1 the record, %2 why
    static constexpr int kTextFolderHeldBy = 96706;      // %1 the process, %2 its user
    static constexpr int kTextCounterSharedBy = 96707;   // %1 the process, %2 its user, %3 the counter's file
    static constexpr int kTextLockUnreadable =
        96708; // %1 the lock file, %2 the counter's file, %3 its owner, %4 why
    static constexpr int kTextLockNeedsWriting =
        96709; // %1 the lock file, %2 the counter's file, %3 its owner, %4 why
    static constexpr int kTextLockNeedsGroup = 96931; // as kTextLockNeedsWriting, %5 the group it needs
    static constexpr int kTextLockNeedsGrant = 96719; // as kTextLockNeedsWriting, %5 the command
    static constexpr int kTextStoreCutUntold = 96932; // %1 the ID, %2 the counter's file, %3 why
    static constexpr int kTextCounterRecordUnreadable =
        96933; // as kTextCounterCopyKept, %3 who, %4 when, %5 the record, %6 why
    static constexpr int kTextCounterWentBack =
        96930; // %1 the counter's file, %2 what it holds, %3 the highest seen, %4 the lock file

    explicit MesSystemDlg(QWidget* parent = nullptr);
    ~MesSystemDlg() override;

    // The server settings: system.ini [mes_server] host, port, sign_key, path_map.
    static MesHttpApi::Settings ServerSettings();

    void ShowResult(int kind, const QString& text);
    void OnGetOrders();
    void OnChangeSearch();
    void OnSelectOrder();
    void OnGetConfig();
    void OnModifyRadioId();
    void AdvanceRadioId(const RadioIdCounter& left);
    void OnClearBarcode();
    void OnLeave();

    // Hooks of the station run. Each returns false when it failed (it shows its own banner).
    std::function<bool(const QString& path)> loadCodeplug;
    std::function<bool(const QString& path)> loadPowerOnPicture;
    std::function<void()> execute;    // a run; it clears the busy flag when it ends
    std::function<void()> secondScan; // a bar code while a second scan is pending
    std::function<void()> getSampleInfo;
    // Asks the worker a yes/no question; by default a message box.
    std::function<bool(const QString& question)> confirm;

    // The radio, its presence and the clock the run uses; by default the radio the drive scan
    // found (or OLVY_RADIO names) and the wall clock.
    StationIo& RunIo() { return m_io; }
    // The test program's command and its shared Config.ini: system.ini [mes] test_program and
    // test_config, by default AutoTester/AutoTester and AutoTester/Config.ini in the start folder.
    static QString TestProgramCommand();
    static QString TestProgramConfig();
    // The start folder's record of the test program run going on, for the next station there.
    static constexpr const char* kTestRunRecord = "mes_test_program.run";
    // A worker (run, sample read or test program) is under way.
    bool WorkerRunning() const { return m_thread != nullptr; }
    // Asks the worker to stop (the radio gets its abort) and waits for it, at most kStopWaitMs.
    void StopRun();
    static constexpr int kStopWaitMs = 3000;
    // How long closing waits for the answer to a pass-station move that is out: it says whether
    // the server took the report. Any other request is given up at once.
    static constexpr int kMoveAnswerWaitMs = 2000;
    const StationVerifyState& VerifyState() const { return m_verifyState; }

    bool LoadCodeplugFile(const QString& path);
    bool LoadPowerOnPicture(const QString& path);
    void OnExecute();
    void CheckSecondScan();
    void OnGetSampleInfo();
    // Sends the pass-station move of a written radio whose report the server has not taken yet
    // (Run and Enter do this while one is pending).
    void ReportPendingMove();
    // A run, unless a move waits to be reported first; busy until the run ends.
    void StartExecute();
    bool MovePending() const { return m_movePending; }

    MesHttpApi& Api() { return *m_api; }
    const MonoOptions& Options() const { return m_options; }
    bool Busy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    bool SecondScanPending() const { return m_secondScanPending; }
    void SetSecondScanPending(bool pending) { m_secondScanPending = pending; }
    uint32_t RadioId() const { return m_radioId; }
    uint32_t SignallingId() const { return m_signallingId; }
    // The image the station writes from (null until a codeplug loads).
    const CMachineData* StationImage() const { return m_codeplugImage.get(); }
    int CurrentOrder() const { return m_currentOrder; }
    QString ConfigDirectory() const { return m_configDir; }

    void done(int result) override;
    // The close box: a radio in its run, or a report not yet sent, is dropped only when the worker
    // agrees (a termination signal does not ask); a dropped one is logged.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // Runs a server call on a worker thread; the dialog keeps painting and takes no other
    // command meanwhile. False when another call is still running.
    bool request(const std::function<MesOutcome()>& call, MesOutcome* outcome);
    void showOutcome(const MesOutcome& outcome);
    bool getToken();
    // Empties the order's fields and drops its configuration (dropConfig).
    void dropOrder();
    // Forgets the loaded configuration and locks the run until one loads.
    void dropConfig();
    // Numbers the next radio from request (the ID asked for, which the numbering may move on or
    // start again from) and shows it.
    void applyRadioId(uint64_t request);
    // What the numbering gives for request, with the fields it would store.
    uint32_t numbered(uint64_t request, RadioIdFields* fields) const;
    // Before a run that gives a radio its ID: numbering goes on after a counter raised by hand, and
    // a counter that is no ID or cannot be written stops the run (the banner says why).
    bool radioIdReady();
    // Tells once that a test program runs without its record, and why.
    void tellUnrecorded(const QString& record, const QString& why);
    // Drops an unsent report after the worker agreed; false when the worker keeps it.
    bool discardPendingMove();
    // The log's words for a report dropped unreported, as its moves went: refused, or with an
    // answer lost (the server may hold it), or never sent.
    QString droppedReport() const;
    // The same for a radio whose run is under way (steps, second scan or test program).
    bool dropRunningRadio();
    void onEnterInBarcode();
    // Runs work on the worker thread with its share; then() follows on this thread when it has
    // ended, with the verification state it left taken over.
    void startWorker(std::function<void(StationWork&)> work, std::function<void()> then);
    // The run's hooks: the radio a test set, else the one found now; banners and the radio ID's
    // advance reach the UI thread through the worker's share.
    StationIo stationIo(const std::shared_ptr<StationWork>& work);
    // A worker's share: the state it works on, and the way back to this dialog.
    std::shared_ptr<StationWork> newWork();
    void onRunEnded(StationEnd end);
    void startTestProgram(bool announce);
    void endFailed();
    void endPassed();
    // While a radio runs or the sample is read, neither Run nor Leave, nor anything the run reads:
    // the station kind, the order and its configuration, the radio ID and the verification switches.
    void lockForRun(bool locked);
    // A run takes its station kind from the list its order was chosen from.
    bool assemblyList() const { return m_listStation == 0; }
    void startProgress();
    void stopProgress();
    // The plan of a run, pointing into the worker's share.
    StationPlan makePlan(StationWork& work) const;

    StationIo m_io;
    QThread* m_thread = nullptr;         // the worker under way
    std::shared_ptr<StationWork> m_work; // its share
    QTimer m_progressTimer;
    int m_progressStep = 0;
    std::shared_ptr<CMachineData> m_codeplugImage;
    CodeplugBuffer m_codeplug;
    QByteArray m_picture;
    bool m_pictureBad = false;
    StationVerifyState m_verifyState;
    QString m_scanned;
    QByteArray m_plannedSerial;
    QByteArray m_runResult;
    bool m_radioRunning = false;   // a run from its first step to its end, second scan and test included
    bool m_movePending = false;    // a written radio the server has not taken yet
    bool m_moveInFlight = false;   // its pass-station move is out, the answer awaited
    bool m_moveAnswerLost = false; // a move of it went out whole and its answer was lost
    QString m_moveRefusal;         // the server's last refusal of its move
    QString m_moveBarcode;
    QByteArray m_moveResult;
    MesLot m_runLot;  // the station and order the running radio was checked under
    MesLot m_moveLot; // those of the pending report

    std::unique_ptr<MesHttpApi> m_api;
    QString m_pathMap;
    MonoOptions m_options;
    QString m_configDir;
    int m_currentOrder = -1;
    int m_listStation = 1;        // the station kind (1 packing) the order list was fetched for
    uint32_t m_radioId = 0;       // the ID shown: the PDT number for PDT sub-types
    uint32_t m_signallingId = 0;  // what the radio's digital signalling settings get
    uint64_t m_requested = 0;     // the number the shown ID was numbered from
    QString m_shownText;          // what the numbering last put in the radio-ID edit
    RadioIdCounter m_counterSeen; // the counter as this station last read it
    bool m_busy = false;
    bool m_secondScanPending = false;
    bool m_requestRunning = false;
    bool m_requestFailureShown = false; // the banner holds a failed request's text
    bool m_started = false;
    bool m_closing = false; // closed; a request that was out when it closed ends here
    // Held from the first showing to the close, and the one writer of the radio-ID counter; a worker
    // let go while it may still give a radio its ID keeps it until it ends.
    std::shared_ptr<StationFolderLock> m_folder = std::make_shared<StationFolderLock>();
    bool m_workerLetGo = false;
    bool m_unrecordedTold = false; // a test program run without a record was told once

    QComboBox* m_station = nullptr;
    QLineEdit* m_computer = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_orders = nullptr;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_sono = nullptr;
    QLineEdit* m_productCode = nullptr;
    QLineEdit* m_productName = nullptr;
    QLineEdit* m_createDate = nullptr;
    QLineEdit* m_filePath = nullptr;
    QPushButton* m_getConfig = nullptr;
    std::array<QLineEdit*, 9> m_sample{};
    QLineEdit* m_plannedSerialEdit = nullptr;
    std::array<QCheckBox*, 9> m_verify{};
    QLineEdit* m_barcode = nullptr;
    QLineEdit* m_lastId = nullptr;
    QLineEdit* m_radioIdEdit = nullptr;
    QCheckBox* m_modifyId = nullptr;
    QProgressBar* m_progress = nullptr;
    CXLabel* m_result = nullptr;
    QPushButton* m_execute = nullptr;
    QPushButton* m_leave = nullptr;
    std::vector<QWidget*> m_runInputs; // what lockForRun locks beside Run and Leave
};
