#pragma once
// CRWDlg: reading the radio data image from a radio and writing it to one over the radio link.
// The conversation runs on a worker thread (RadioTransfer) with a cancel flag; the checks, the
// transfer image and the password prompt are made on the UI thread when the worker asks for them.

#include "core/link/networktransfer.h"
#include "core/link/radiotransfer.h"
#include "gui/app/workerthread.h"

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class BaseSock;
class CMachineData;
struct RepeaterResult;

class CRWDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids (each control's objectName).
    enum : int {
        IDC_USB = 1841,
        IDC_NETWORK = 1842,
        IDC_REPEATER = 1482,
        IDC_EXIT = 1088,
        IDC_PROGRESS = 1481,
        IDC_STATUS = 1486,
        IDC_LOG = 1014,
        IDC_CLEARED = 1989,
        IDC_AUTO_CLOSE = 1760,
        IDC_ID_ADD = 3721,
        IDC_RADIO_ID = 3466,
        IDC_RADIO_ID_LABEL = 1593,
        IDC_ASSISTANT = 3853,
        IDC_DRIVES = 3890,
        IDC_DRIVES_LABEL = 3961,
        IDC_CUT_MARK = 1284,
    };

    // The password prompt: shows g_strInputPassword as its caption; on OK it stores the password in
    // g_strRadioPassword and answers true. The program's own prompt is
    // plugged in here; without one a plain input dialog asks.
    using PasswordPrompt = std::function<bool(QWidget* parent)>;
    static void SetPasswordPrompt(PasswordPrompt prompt) { s_passwordPrompt = std::move(prompt); }
    // Tests answer Yes/No questions here; empty restores the message box.
    static void SetQuestionForTests(std::function<bool(const QString&)> ask) { s_ask = std::move(ask); }

    CRWDlg(bool writeMode, QWidget* parent = nullptr);
    ~CRWDlg() override;

    bool IsWriteMode() const { return m_writeMode; }
    bool IsTransferRunning() const { return m_worker.Running(); }
    bool ReadSucceeded() const { return m_readSuccess; }

    // Button 1841: the transfer with the device of the drive list (the first radio).
    void OnUsbTransfer();
    // Button 1842: the network handheld's read or write over the main frame's link
    // (rwdlg_net.cpp).
    void OnNetworkTransfer();
    // Tests give their own link and waits; by default the main frame's link and the radio's times.
    void SetNetSock(BaseSock* sock) { m_netSock = sock; }
    void SetNetTimingForTests(const NetworkTransfer::Timing& timing) { m_netTiming = timing; }
    // Button 1482: the repeater's configuration read or written over the main frame's link
    // (rwdlg_repeater.cpp).
    void OnRepeaterTransfer();
    // Button 3853: the AT-command assistant, modal.
    void OnAssistant();
    // Button 1088: stops a running transfer, else closes the dialog.
    void OnExit();
    void IncrementRadioId();

Q_SIGNALS:
    // An image read from a radio was loaded: the frame rebuilds the tree and then the menus, and
    // refreshes its title.
    void ImageReadFromRadio();
    // Every transfer's end, whatever its outcome.
    void TransferFinished(TransferStatus status, int text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void SetStatusText(const QString& text);
    void AppendLog(const QString& line);
    void Finish(const TransferResult& result);
    void RestoreIdle();
    // After a read: what the model state took in place of the radio's own sub-type, if anything.
    void SayReadStateTaken();
    // Reading with the tool marker offers the assistant, usable once data came from a radio.
    void OfferAssistant();
    uint32_t RadioIdShown() const; // unsigned: ten-digit trunking IDs reach past 2^31
    bool Ask(int text);
    bool AskText(const QString& question);
    void FinishRepeater(const RepeaterResult& result, const RepeaterResult& reboot, bool rebootAsked,
                        bool resultShown);
    bool AskPassword(int attempt, std::u16string& typed);

    // Runs f on the UI thread for the worker and hands back its answer; while the dialog closes the
    // worker gets whenClosing at once.
    template <typename R, typename F> R OnUiThread(F f, R whenClosing)
    {
        if (m_closing)
            return whenClosing;
        R answer = whenClosing;
        QMetaObject::invokeMethod(
            this, [this, &answer, &f, &whenClosing] { answer = m_closing ? whenClosing : f(); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    // The link's password prompt for a worker: caption 1109 is the first attempt; none when the
    // user gave up or the dialog closes.
    std::optional<QString> AskPasswordOnUi(int caption);
    // commitUnconfirmed: a write's end went out and how it went is unknown.
    void FinishNetwork(int text, bool commitUnconfirmed = false);
    // After a write: the radio took its ID (done) or may hold it (commitUnconfirmed): ID Add 1 moves
    // on, so that no second radio is written with it.
    void AfterWrite(bool done, bool commitUnconfirmed);

    bool m_writeMode;
    bool m_readSuccess = false;
    QString m_saveWhy;      // why the save before a write was refused
    bool m_loopRan = false; // the read or write loop of the last transfer began
    bool m_passwordKind = false;
    bool m_closeAfterTransfer = false; // a termination signal waits for the transfer to end
    bool m_repeaterRunning = false;
    std::atomic<bool> m_cancel = false;
    std::atomic<bool> m_closing = false;
    CWorkerThread m_worker;
    std::unique_ptr<LinkTransport> m_link;
    QTimer* m_waitTimer = nullptr;
    BaseSock* m_netSock = nullptr;
    QString m_netAddress; // of the network transfer under way, for its messages
    NetworkTransfer::Timing m_netTiming;
    static inline PasswordPrompt s_passwordPrompt;
    static inline std::function<bool(const QString&)> s_ask;
    int m_waitDots = 0;

    QPushButton* m_usb = nullptr;
    QPushButton* m_network = nullptr;
    QPushButton* m_repeater = nullptr;
    QPushButton* m_exit = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QLabel* m_cleared = nullptr;
    QCheckBox* m_autoClose = nullptr;
    QCheckBox* m_idAdd = nullptr;
    QLineEdit* m_radioId = nullptr;
    QLabel* m_radioIdLabel = nullptr;
    QPushButton* m_assistant = nullptr;
    QComboBox* m_drives = nullptr;
    QLabel* m_drivesLabel = nullptr;
};
