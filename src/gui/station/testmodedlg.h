#pragma once
// CTestModeDlg: the radio test mode. It keys the transmitter, chooses channel mode, point and test
// signal, shows measurements (bit error rate with its log, RSSI, supply voltage) and tunes the
// radio's factory values item by item. One worker thread owns the radio link and runs every
// exchange in order; the UI queues requests and timers skip a poll while one is outstanding.
// Closing the dialog by any means releases the transmitter, ends tuning and leaves test mode.

#include "core/station/berstats.h"
#include "core/station/testcommands.h"
#include "core/station/testsession.h"
#include "core/station/tuneitems.h"
#include "gui/app/jobthread.h"
#include "gui/link/downloadlink.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QLineEdit;
class QTabBar;
class QTimer;
class QGroupBox;
class TestModeWorker;

class CTestModeDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 15000,
        IDC_EXIT = 15001,
        IDC_TUNING = 15002,
        IDC_MODE = 1500,
        IDC_POINT = 15005,
        IDC_SIGNAL = 15006,
        IDC_SET114 = 1498,
        IDC_SET108 = 1493,
        IDC_SET109 = 1069,
        IDC_RX_FREQ = 1446,
        IDC_TX_FREQ = 1447,
        IDC_PTT = 1497,
        IDC_AUTO_PTT = 1283,
        IDC_MEASURE_LABEL = 1502,
        IDC_MEASURE = 1508,
        IDC_AVERAGE_LABEL = 1503,
        IDC_AVERAGE = 1510,
        IDC_RATIO_LABEL = 1504,
        IDC_RATIO = 1511,
        IDC_FAILS_LABEL = 1513,
        IDC_FAILS = 1514,
        IDC_COUNT_LABEL = 1521,
        IDC_COUNT = 1522,
        IDC_BEGIN = 1505,
        IDC_END = 1512,
        IDC_LOG = 1014,
        IDC_CLEAR_LOG = 1208,
        IDC_ITEMS = 15019,
        IDC_SELECT = 15021,
        IDC_TABS = 15020,
        IDC_VALUE = 15041,
        IDC_SPIN = 15042,
        IDC_SLIDER = 15040,
        IDC_BAR = 15039,
        IDC_MIN = 15037,
        IDC_MAX = 15038,
        IDC_REPORTED = 1509,
        IDC_POINT_RX = 15035,
        IDC_POINT_TX = 15036,
        IDC_POINT8_RX = 1518,
        IDC_POINT8_TX = 1520,
        IDC_TUNE_PTT = 15026,
        IDC_POLL = 15057,
        IDC_PROCEDURE = 1516,
        IDC_BUSY = 1515,
        IDC_SAVE = 1048,
        IDC_UNDO = 1005,
        IDC_WANTED = 1386,
        IDC_MEASURED = 1880,
        IDC_CORRECT = 1883,
    };
    enum class Measure { None, BerReady, BerRecording, Rssi, VoltageReady, VoltageRunning };

    // factory: the link to the radio (tests); by default the attached radio's.
    explicit CTestModeDlg(QWidget* parent = nullptr, DownloadLinkFactory factory = {});
    ~CTestModeDlg() override;

    // Opens the link and starts test mode; false (the dialog then ends) when it fails.
    bool Start();
    // Waits until every queued exchange has been answered (tests, and the close).
    void WaitIdle() { m_jobs.WaitIdle(); }
    // Where the BER log goes (the program folder by default).
    void SetBerFolder(const QString& folder) { m_berFolder = folder; }

    bool Tuning() const { return m_tuning; }
    bool TestPttKeyed() const { return m_testPtt; }
    bool TunePttKeyed() const { return m_tunePtt; }
    Measure MeasureState() const { return m_measure; }
    const BerStats& Ber() const { return m_ber; }
    int SelectedItem() const { return m_item; }
    QString LogText() const;

    // Timer periods (ms), shortened by tests.
    struct Periods {
        int ber = 360, rssi = 400, voltage = 1000, poll = 300, send = 400, blink = 300;
    };
    void SetPeriodsForTests(const Periods& p);

    // The actions behind the controls (the controls call them; tests may too).
    void OnModeChanged(int index);
    void OnPointChanged(int index);
    void OnSignalChanged(int index);
    void OnSet114Changed(int index);
    void OnTestPtt();
    void OnBegin();
    void OnEnd();
    void OnTuningToggle();
    void OnSelectItem();
    void OnTabChanged(int tab);
    void OnValueEditDone(bool send);
    void OnSpin(int step);
    void OnSliderMoved(int position);
    void OnCorrect();
    void OnPollToggle();
    void OnProcedure();
    void OnSaveItem(bool keep);
    void OnExit();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Done = std::function<void(const TestReply&)>;
    // Queues one exchange; done runs on the UI thread with the reply. A failure shows 427 when
    // showFailure is set, after the tuning area was left if the failure ended tuning.
    void Send(uint16_t command, std::vector<uint8_t> data, bool showFailure, Done done = {});
    void Send(uint16_t command, uint8_t byte, bool showFailure, Done done = {})
    {
        Send(command, std::vector<uint8_t>{byte}, showFailure, std::move(done));
    }
    void ShowFailure();
    void AppendLog(const QString& line);
    void Shutdown();

    void BuildControls();
    void InitTestControls();
    void FillSignalList();
    void RefillPoints(int signal, bool analog);
    void FillPointList(bool fixed);
    bool FixedPointsWanted(int signal, bool analog) const;
    void ShowPointFrequency();
    void EnterMeasure(Measure state);
    void StopMeasure();
    void UpdateMeasureForSignal();
    // The read-outs before a new recording: no value, no failures, no average yet.
    void ClearBer();
    void ShowBer();
    // Ends a BER run, saying why its log could not be written.
    void EndBer();
    void ApplyModeLayout();
    void ShowTuningArea(bool shown);
    void SetValueShown(int64_t v);
    void RestartSendTimer();
    void SendItemValue();
    void SetPolling(bool on);
    void LeaveTuningAfterFailure();
    void ReleaseTunePtt(const std::function<void()>& then);
    void KeyTunePttIfAuto(bool itemQualifies);
    const TuneItem* CurrentItem() const;
    int64_t Value() const;

    DownloadLinkFactory m_factory;
    CJobThread m_jobs;
    TestModeWorker* m_worker = nullptr; // m_jobs's
    bool m_closing = false;
    bool m_failureShown = false;
    QString m_berFolder;
    Periods m_periods;

    std::vector<uint8_t> m_tuningTable;
    std::vector<uint8_t> m_toneBlock;
    TestPointTable m_points{};
    BerStats m_ber;
    Measure m_measure = Measure::None;
    bool m_tuning = false;
    bool m_testPtt = false;
    bool m_tunePtt = false;
    bool m_polling = false;
    bool m_autoPtt = false;
    bool m_procedureBusy = false;
    bool m_blink = false;
    int m_item = -1;
    int64_t m_maximum = 0;
    std::array<int32_t, 8> m_itemValues{};
    bool m_fixedModel = false;

    QTimer* m_berTimer = nullptr;
    QTimer* m_rssiTimer = nullptr;
    QTimer* m_voltageTimer = nullptr;
    QTimer* m_pollTimer = nullptr;
    QTimer* m_sendTimer = nullptr;
    QTimer* m_blinkTimer = nullptr;

    QGroupBox* m_testArea = nullptr;
    QGroupBox* m_measureArea = nullptr;
    QGroupBox* m_itemArea = nullptr;
    QGroupBox* m_tuneArea = nullptr;
    QPushButton* m_exit = nullptr;
    QPushButton* m_tuningButton = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_point = nullptr;
    QComboBox* m_signal = nullptr;
    QComboBox* m_set114 = nullptr;
    QComboBox* m_set108 = nullptr;
    QComboBox* m_set109 = nullptr;
    QLabel* m_rxFreq = nullptr;
    QLabel* m_txFreq = nullptr;
    QPushButton* m_ptt = nullptr;
    QCheckBox* m_autoPttBox = nullptr;
    QLabel* m_measureLabel = nullptr;
    QLabel* m_measureValue = nullptr;
    QLabel* m_averageLabel = nullptr;
    QLabel* m_average = nullptr;
    QLabel* m_ratioLabel = nullptr;
    QLabel* m_ratio = nullptr;
    QLabel* m_failsLabel = nullptr;
    QLabel* m_fails = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_begin = nullptr;
    QPushButton* m_end = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QListWidget* m_items = nullptr;
    QPushButton* m_select = nullptr;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_value = nullptr;
    QWidget* m_spin = nullptr;
    QSlider* m_slider = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_min = nullptr;
    QLabel* m_max = nullptr;
    QLabel* m_reported = nullptr;
    QLabel* m_pointRxLabel = nullptr;
    QLabel* m_pointTxLabel = nullptr;
    QLabel* m_pointRx = nullptr;
    QLabel* m_pointTx = nullptr;
    QLabel* m_point8Rx = nullptr;
    QLabel* m_point8Tx = nullptr;
    QWidget* m_point8Row = nullptr;
    QPushButton* m_poll = nullptr;
    QPushButton* m_procedure = nullptr;
    QLabel* m_busy = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_undo = nullptr;
    QWidget* m_ratioRow = nullptr;
    QLineEdit* m_wanted = nullptr;
    QLineEdit* m_measured = nullptr;
    QPushButton* m_correct = nullptr;
};
