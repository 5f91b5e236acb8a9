#pragma once
// CRepeaterTest: the repeater's test dialog. Its test face checks a channel, runs the test modes,
// keys the transmitter and shows the bit errors; its tuning face reads the calibration tables,
// adjusts them point by point and stores or restores them. Every exchange runs on a worker
// (RepeaterTestLink) so the dialog stays responsive and can be closed at any time.

#include "core/repeatertest/repeatertestcmds.h"
#include "gui/app/jobthread.h"

#include <QDialog>
#include <array>
#include <functional>

class BaseSock;
class CCommProgress;
class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabBar;
class QTimer;
class RepeaterTestLink;

class CRepeaterTest : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 456,
        IDC_LOG = 1014,
        IDC_CLEAR_LOG = 1208,
        IDC_CHANNEL = 15005,
        IDC_CHANNEL_LABEL = 15003,
        IDC_SET = 3352,
        IDC_CHANNEL_INFO = 16022,
        IDC_RX_FREQ = 1446,
        IDC_TX_FREQ = 1447,
        IDC_MODE0 = 3181, // 3181 .. 3187: test modes 0 .. 6
        IDC_TRANSMIT = 1497,
        IDC_BER = 3326,
        IDC_TOTAL = 3328,
        IDC_MISSED = 3327,
        IDC_EXIT = 15001,
        IDC_TOGGLE = 15002,
        IDC_HELP = 1043,
        IDC_ITEMS = 15019,
        IDC_START = 15021,
        IDC_POINTS = 15020,
        IDC_SLIDER = 15040,
        IDC_PROGRESS = 15039,
        IDC_VALUE = 15041,
        IDC_RANGE_LOW = 15037,
        IDC_RANGE_HIGH = 15038,
        IDC_SAVED = 1509,
        IDC_POINT_RX = 15035,
        IDC_POINT_TX = 15036,
        IDC_PTT = 15026,
        IDC_SQUELCH_B_NOTE = 15043, // what confirming a group B squelch item sets
        IDC_CONFIRM = 1048,
        IDC_RESTORE = 1005,
        IDC_DC_OFFSET = 3341,
        IDC_SCALE_A = 1386,
        IDC_SCALE_B = 1880,
        IDC_SCALE = 1883,
        IDC_FSK0 = 3865, // errors +3, +1, -1, -3: 3865, 3868, 3870, 3872; coefficient 3874
        IDC_TUNE_BER = 3860,
        IDC_TUNE_TOTAL = 3654,
        IDC_TUNE_MISSED = 3861,
        IDC_RX_EDIT0 = 3102, // 3102 .. 3109
        IDC_TX_EDIT0 = 3118, // 3118 .. 3125
        IDC_TUNE_GROUP = 3180,
    };

    CRepeaterTest(QWidget* parent, BaseSock* sock);
    ~CRepeaterTest() override;

    // ---- test face ----
    void OnSet();
    void OnTestMode(int mode);
    void OnTransmit();
    // The answer text after the prefix to the check of sentIndex, or none: the placeholder line.
    void ShowChannelCheck(const QByteArray* answer, int sentIndex = -1);

    // ---- tuning face ----
    void OnToggleTuning();
    void EnterTuning();
    void LeaveTuning();
    void SelectItem();
    // Sets up the item selected in the list, as the start button does.
    void OnStartItem();
    void SelectPoint(int point);
    void SendCurrentValue();
    void SetCurrentValue(int64_t value);
    void OnTuningPtt();
    void OnConfirmTuning();
    void OnCancelTuning();
    void OnScale();

    // For tests: state and waiting.
    bool Tuning() const { return m_tuning; }
    bool Keyed() const { return m_keyed; }
    int Item() const { return m_item; }
    int Point() const { return m_point; }
    int64_t CurrentValue() const { return m_value; }
    const RepeaterTestTables& Tables() const { return m_tables; }
    const RepeaterTest::Band& Band() const { return m_band; }
    // Runs the event loop until the worker has nothing left to do (at most timeoutMs).
    bool WaitIdle(int timeoutMs = 10000) { return m_jobs.WaitIdle(timeoutMs); }
    // The pause before TUNE_STOP when closing (1000 ms; tests shorten it).
    void SetClosePauseMs(int ms) { m_closePauseMs = ms; }
    // Selects a list entry by item code.
    bool SelectListItem(int item);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void buildTestFace();
    void buildTuningFace();
    void post(std::function<void(RepeaterTestLink*)> job);
    QTimer* pollTimer(int intervalMs, bool* busy, std::function<void(RepeaterTestLink*)> job);
    void send(const std::string& line);
    bool checkLink();
    void onLinkDown();
    void log(const QByteArray& text, bool received);
    void releaseTransmitter();
    void setTransmitIcon(QPushButton* button, bool keyed);
    void stopMeasurements();
    // The item's measurements and its value and FSK timers stopped: confirm and restore start so.
    void stopItemRun();
    // Confirm (keep the working values) or restore (keep the saved ones) of the squelch item.
    void settleSquelch(bool keepWorking);
    void onAnswered(int item, const QByteArray& text);
    void onTuningRead();
    void onBer(const QByteArray& block);
    void onReports(const QByteArray& block);
    void showBer(const QString& ber, const QString& total, const QString& missed);
    void showFaces();
    void showItemControls(bool shown);
    void showPointFrequencies();
    void loadFrequencyEdits();
    void onFrequencyEdited(int index, bool transmit);
    void onFskEdited();
    void sendFsk();
    void finish();
    void closeProgress();
    QString key(const char* name) const;
    // The bit error rate, total and missed frame counts: read-only fields in a row.
    void addBerFields(QHBoxLayout* row, const std::array<int, 3>& ids, QLineEdit* (&edits)[3]);

    BaseSock* m_sock;
    CJobThread m_jobs;
    RepeaterTestLink* m_link = nullptr; // m_jobs's
    bool m_finished = false;
    int m_closePauseMs = 1000;
    CCommProgress* m_progress = nullptr;

    // test face
    QPlainTextEdit* m_log = nullptr;
    QComboBox* m_channel = nullptr;
    QPushButton* m_set = nullptr;
    QListWidget* m_info = nullptr;
    QLabel* m_rxFreq = nullptr;
    QLabel* m_txFreq = nullptr;
    QGroupBox* m_channelGroup = nullptr;
    QGroupBox* m_modeGroup = nullptr;
    QRadioButton* m_modes[7] = {};
    QPushButton* m_transmit = nullptr;
    QGroupBox* m_berGroup = nullptr;
    QLineEdit* m_berEdits[3] = {};
    QPushButton* m_exit = nullptr;
    QPushButton* m_toggle = nullptr;

    // tuning face
    QGroupBox* m_tuneGroup = nullptr;
    QListWidget* m_items = nullptr;
    QPushButton* m_start = nullptr;
    QTabBar* m_points = nullptr;
    QSlider* m_slider = nullptr;
    QProgressBar* m_bar = nullptr;
    QSpinBox* m_valueEdit = nullptr;
    QLabel* m_rangeLow = nullptr;
    QLabel* m_rangeHigh = nullptr;
    QLabel* m_valueLabel = nullptr;
    QLabel* m_savedLabel = nullptr;
    QLabel* m_saved = nullptr;
    QLabel* m_pointRxLabel = nullptr;
    QLabel* m_pointRx = nullptr;
    QLabel* m_pointTxLabel = nullptr;
    QLabel* m_pointTx = nullptr;
    QLabel* m_squelchBNote = nullptr;
    QPushButton* m_ptt = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_restore = nullptr;
    QWidget* m_dcRow = nullptr;
    QSpinBox* m_dcOffset = nullptr;
    QWidget* m_scaleRow = nullptr;
    QLineEdit* m_scaleA = nullptr;
    QLineEdit* m_scaleB = nullptr;
    QWidget* m_fskRow = nullptr;
    QSpinBox* m_fsk[5] = {};
    QWidget* m_tuneBerRow = nullptr;
    QLineEdit* m_tuneBer[3] = {};
    QWidget* m_freqPanel = nullptr;
    QGroupBox* m_vco[4] = {};
    QDoubleSpinBox* m_rxEdits[8] = {};
    QDoubleSpinBox* m_txEdits[8] = {};

    QTimer* m_berTimer = nullptr;    // 1
    QTimer* m_valueTimer = nullptr;  // 2
    QTimer* m_reportTimer = nullptr; // 3
    QTimer* m_fskTimer = nullptr;    // 4
    bool m_berPolling = false;
    bool m_reportReading = false;

    int m_mode = 0;
    bool m_keyed = false;
    bool m_tuning = false;
    bool m_tuningReady = false;
    int m_item = -1;
    int m_lastItem = -1;
    int m_point = 0;
    int64_t m_value = 0;
    bool m_guard = false;
    bool m_sqlRunning = false;
    bool m_rssiRunning = false;
    RepeaterTestTables m_tables;
    RepeaterTest::Band m_band;
    RepeaterTest::BerWindow m_berWindow;
    uint32_t m_checkRx[8] = {};
    uint32_t m_checkTx[8] = {};
};
