#pragma once
// One repeater channel: frequencies, power, bandwidth, colour code, tones, key slots and CW
// identification, the rows shown by the channel's kind. Each change the user makes is stored in
// the channel at once; values the user leaves alone stay as stored.

#include "core/repeaterpages/repeaterchnpage.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class CChnFrq : public CPageView {
    Q_OBJECT
public:
    static constexpr int kTitleId = 3041;
    static constexpr int kPowerId = 3013;
    static constexpr int kBandwidthId = 3014;
    static constexpr int kColourCodeId = 3021;
    static constexpr int kSendId = 3011;
    static constexpr int kRecvId = 3012;
    static constexpr int kOffsetId = 3251;
    static constexpr int kCopyTxId = 3252;
    static constexpr int kCopyRxId = 3253;
    static constexpr int kSquelchId = 3264;
    static constexpr int kCssTypeId = 3018;
    static constexpr int kCtcssId = 3063;
    static constexpr int kCdcssId = 3064;
    static constexpr int kRxKindId = 3019;
    static constexpr int kRxGroupId = 3066;
    static constexpr int kTxModeId = 3062;
    static constexpr int kKey1Id = 3778;
    static constexpr int kKey2Id = 3779;
    static constexpr int kCwIdEnableId = 3825;
    static constexpr int kCwIdId = 3070;
    static constexpr int kCwIdFreqId = 3818;
    static constexpr int kCwIdRateId = 3820;
    static constexpr int kCwIdIntervalId = 3822;
    static constexpr int kCwIdOptionId = 3824;

    explicit CChnFrq(const RepeaterPageContext& context);

    int ChannelIndex() const { return m_index; }
    int ChannelKind() const { return m_kind; }
    // The frame's store before a save or a write: the typed texts checked ("invalid" and cut at
    // the first bad character), the frequencies and tone held in range. False when a check fails
    // or no channel is used.
    bool ValidatingStore();
    // The changes not stored yet into the channel; false when there is no such channel.
    bool StoreChannel();
    void LoadControls();
    void SpinColourCode(bool up);
    void CopyFrequency(bool toReceive);

protected:
    void OnInitialUpdate() override;
    void WriteBack() override { StoreChannel(); }
    void Reload() override { LoadControls(); }
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void ConnectControls();
    void ApplyKind();
    void FillToneLists();
    void ShowFrequencies();
    void FrequencyTyped(bool send);
    void FrequencyLeft(bool send);
    void EnableToneLists();
    void EnableRxGroupRows();
    void EnableCwId();
    void Changed();
    double TypedMhz(const QLineEdit* edit) const;

    RepeaterData& m_data;
    int m_index = 0;
    int m_kind = 0;
    bool m_northAmerica = false;
    ChnPageEdits m_edits;
    double m_send = 0;
    double m_recv = 0;
    double m_offset = 0;

    QLabel* m_title = nullptr;
    QComboBox* m_power = nullptr;
    QComboBox* m_bandwidth = nullptr;
    QWidget* m_colourRow = nullptr;
    QLineEdit* m_colourCode = nullptr;
    QToolButton* m_spinUp = nullptr;
    QToolButton* m_spinDown = nullptr;
    QLineEdit* m_sendEdit = nullptr;
    QLineEdit* m_recvEdit = nullptr;
    QLineEdit* m_offsetEdit = nullptr;
    QWidget* m_squelchRow = nullptr;
    QComboBox* m_squelch = nullptr;
    QWidget* m_toneRows = nullptr;
    QComboBox* m_cssType = nullptr;
    QComboBox* m_ctcss = nullptr;
    QComboBox* m_cdcss = nullptr;
    QComboBox* m_rxKind = nullptr;
    QComboBox* m_rxGroup = nullptr;
    QComboBox* m_txMode = nullptr;
    QWidget* m_keyRow = nullptr;
    QComboBox* m_key1 = nullptr;
    QComboBox* m_key2 = nullptr;
    QGroupBox* m_cwIdBox = nullptr;
    QCheckBox* m_cwIdEnable = nullptr;
    QLineEdit* m_cwId = nullptr;
    QComboBox* m_cwIdFreq = nullptr;
    QComboBox* m_cwIdRate = nullptr;
    QComboBox* m_cwIdInterval = nullptr;
    QComboBox* m_cwIdOption = nullptr;
};
