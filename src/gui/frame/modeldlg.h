#pragma once
// CRadioModelDlg: the user chooses the radio kind, model, signalling and trunking set, band and
// battery type. OK rebuilds the image for the chosen model, with the title, tree and menus.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

class CRadioModelDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 191;
    static constexpr int IDC_KIND = 1331;
    static constexpr int IDC_MODEL = 1328;
    static constexpr int IDC_SIGNAL = 1329;
    static constexpr int IDC_BAND = 1330;
    static constexpr int IDC_BATTERY = 1069;
    static constexpr int IDC_BATTERY_LABEL = 1877;
    static constexpr int IDC_CONFIRM = 1066;
    static constexpr int IDC_CANCEL = 1005;

    explicit CRadioModelDlg(QWidget* parent = nullptr);

    // Tests answer the question whether to change the model here; empty restores the box.
    static void SetQuestionForTests(std::function<bool(const QString&)> ask) { s_ask = std::move(ask); }

    void OnKindChange();
    void OnModelChange();
    void OnSignalChange();
    // Applies the choice (after a question when the model settings command opened the dialog).
    void OnConfirm();
    // Cancel leaves the model state as it was before the dialog opened.
    void reject() override;

    QComboBox* KindList() const { return m_kind; }
    QComboBox* ModelList() const { return m_model; }
    QComboBox* SignalList() const { return m_signal; }
    QComboBox* BandList() const { return m_band; }
    QComboBox* BatteryList() const { return m_battery; }

private:
    void InitControls();
    void InitSelections();
    void FillModelList();
    void FillBandList();
    void ShowBattery(bool shown);
    QString SelectedBaseModel() const;

    QComboBox* m_kind = nullptr;
    QComboBox* m_model = nullptr;
    QComboBox* m_signal = nullptr;
    QComboBox* m_band = nullptr;
    QComboBox* m_battery = nullptr;
    QLabel* m_batteryLabel = nullptr;
    // The identity the dialog opened with.
    int m_copyKind = 0;
    int m_copySignal = 0;
    int m_copyBand = 0;
    QString m_copyModel;
    int m_openSignalSystem = 0;
    int m_openFreqNo = 0;
    bool m_applied = false;
    static inline std::function<bool(const QString&)> s_ask;
};
