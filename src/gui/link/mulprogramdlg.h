#pragma once
// CMulProgramDlg: one firmware file to up to ten radios at once. Each radio drive of the drive
// list keeps a slot (a row) for as long as the dialog is open; each started slot has its own link,
// worker thread and progress bar, and shares nothing with the others but the read-only image.

#include "core/link/firmwarecheck.h"
#include "core/link/linktransport.h"
#include "gui/app/workerthread.h"

#include <QDialog>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class CMulProgramDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 473,
        IDC_BROWSE = 1487,
        IDC_PATH = 3502,
        IDC_START_ALL = 3504,
        IDC_CLOSE = 1005,
        IDC_NOTE = 3507,
        IDC_AUTO = 3888,
        IDC_TARGET_LABEL = 3889,
        IDC_TARGET = 1386,
    };
    static constexpr int SLOTS = 10;
    // Per row: status static, start button, progress bar.
    static constexpr std::array<int, SLOTS> STATUS_IDS = {3503, 3506, 3508, 3510, 3512,
                                                          3514, 3516, 3518, 3520, 3522};
    static constexpr std::array<int, SLOTS> BUTTON_IDS = {3505, 1758, 3509, 3511, 3513,
                                                          3515, 3517, 3519, 3521, 3523};
    static constexpr std::array<int, SLOTS> PROGRESS_IDS = {1481, 1482, 1483, 1484, 1485,
                                                            1486, 1488, 1489, 1490, 1491};

    enum SlotState : int { SLOT_IDLE = 0, SLOT_BUSY = 1, SLOT_FAILED = 2, SLOT_FINISHED = 3 };

    explicit CMulProgramDlg(QWidget* parent = nullptr);
    ~CMulProgramDlg() override;

    // Button 1487: the file dialog, then LoadFirmwareFile. Running slots are stopped first.
    void OnBrowse();
    bool LoadFirmwareFile(const QString& path);
    void OnStartAll();
    void OnStartSlotButton(int slot); // 1 .. 10
    void OnAutoCheck();
    // The drive list changed: rescan, refresh, start the ready slots.
    void OnDeviceListChanged();

    // Slot n (1 .. 10).
    QString SlotPath(int slot) const;
    bool SlotConnected(int slot) const;
    int SlotState(int slot) const;
    QString SlotText(int slot) const;
    int RunningSlots() const;

    // Tests open each slot's link their own way (a device path is opened otherwise).
    using LinkFactory = std::function<std::unique_ptr<LinkTransport>(const QString& path)>;
    static void SetLinkFactoryForTests(LinkFactory factory) { s_linkFactory = std::move(factory); }
    // Tests answer the question before Close stops running slots; empty restores the message box.
    static void SetQuestionForTests(std::function<bool(const QString&)> ask) { s_ask = std::move(ask); }

Q_SIGNALS:
    // A slot's worker has ended; its state and text are set.
    void SlotFinished(int slot);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The frame's WM_DEVICE_LIST_CHANGED.
    void customEvent(QEvent* event) override;
    void done(int result) override;

private:
    struct Slot {
        QString path;
        bool connected = false;
        int state = SLOT_IDLE;
        std::unique_ptr<LinkTransport> link;
        CWorkerThread worker;
        QLabel* status = nullptr;
        QPushButton* start = nullptr;
        QProgressBar* progress = nullptr;
    };

    void BuildControls();
    void InitSlots();
    void RescanDevices();
    void UpdateSlotControls();
    bool StartSlot(int slot);
    void SetSlotText(int slot, int textNumber);
    // All running slots stop together; a stopped slot reports no end, it is idle.
    void StopAllSlots();
    // Close with slots running asks first; true when the dialog may close (no slot runs any more).
    bool StopSlotsToClose();
    Slot& SlotAt(int slot);
    const Slot& SlotAt(int slot) const;

    std::array<Slot, SLOTS> m_slots;
    int m_assigned = 0;
    std::shared_ptr<const std::vector<uint8_t>> m_image;
    FirmwareFileValues m_file;
    QString m_targetVersion;
    std::atomic<bool> m_cancel = false;
    static inline LinkFactory s_linkFactory;
    static inline std::function<bool(const QString&)> s_ask;

    QPushButton* m_browse = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_startAll = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_auto = nullptr;
    QLabel* m_targetLabel = nullptr;
    QLineEdit* m_target = nullptr;
};
