#pragma once
// One repeater channel: frequencies, power, bandwidth, colour code, tones, key slots and CW
// identification, the rows shown by the channel's kind. Each change the user makes is stored in
// the channel at once; values the user leaves alone stay as stored.

#include "core/repeaterpages/repeaterchnpage.h"
#include "gui/pages/repeater/repeatersettingspage.h"

#include <optional>

class CChnFrq : public CRepeaterRecordPage<REPEATER_CHANNEL_INFO> {
    Q_OBJECT
public:
    static constexpr int kTitleId = kChnTitle;
    static constexpr int kPowerId = kChnPower;
    static constexpr int kBandwidthId = kChnBandwidth;
    static constexpr int kColourCodeId = kChnColourCode;
    static constexpr int kSendId = kChnSend;
    static constexpr int kRecvId = kChnRecv;
    static constexpr int kOffsetId = kChnOffset;
    static constexpr int kCopyTxId = kChnCopyTx;
    static constexpr int kCopyRxId = kChnCopyRx;
    static constexpr int kSquelchId = kChnSquelch;
    static constexpr int kCssTypeId = kChnCssType;
    static constexpr int kCtcssId = kChnCtcss;
    static constexpr int kCdcssId = kChnCdcss;
    static constexpr int kRxKindId = kChnRxKind;
    static constexpr int kRxGroupId = kChnRxGroup;
    static constexpr int kTxModeId = kChnTxMode;
    static constexpr int kKey1Id = kChnKey1;
    static constexpr int kKey2Id = kChnKey2;
    static constexpr int kCwIdEnableId = kChnCwIdEnable;
    static constexpr int kCwIdId = kChnCwId;
    static constexpr int kCwIdFreqId = kChnCwIdFreq;
    static constexpr int kCwIdRateId = kChnCwIdRate;
    static constexpr int kCwIdIntervalId = kChnCwIdInterval;
    static constexpr int kCwIdOptionId = kChnCwIdOption;

    explicit CChnFrq(const RepeaterPageContext& context);

    int ChannelIndex() const { return m_index; }
    int ChannelKind() const { return m_kind; }

protected:
    std::vector<RepeaterRow<REPEATER_CHANNEL_INFO>> Rows() const override;
    void Read(REPEATER_CHANNEL_INFO& rec) const override;
    void Write(const REPEATER_CHANNEL_INFO& rec, const REPEATER_CHANNEL_INFO& before) const override;
    void OnInitialUpdate() override;
    void SetUpRules() override;
    void FillDocumentLists() override;
    void RulesAfterLoad(const REPEATER_CHANNEL_INFO& rec) override;
    // The frame's store before a save or a write checks the typed frequencies (one that is no
    // number is named as typed) and tone ("invalid", cut at the first bad character); no channel
    // stores nothing.
    bool CheckBeforeStore(bool validating) override;
    void SaveRules(REPEATER_CHANNEL_INFO& rec) override;
    // A store leaves the controls as the user typed them.
    void ShowStored(const REPEATER_CHANNEL_INFO& rec) override;
    bool event(QEvent* event) override;

private:
    void ShowChannel();
    void ShowFrequencies();
    // The frequency typed into the edit, read whole; nothing for a text that is no number.
    std::optional<double> TypedMhz(int id) const;
    void FrequencyTyped(bool send);
    void FrequencyLeft(bool send);
    void CopyFrequency(bool toReceive);
    void ToneTyped(int id);

    RepeaterData& m_data;
    int m_index = 0;
    int m_kind = 0;
    const bool m_northAmerica;
    const bool m_fiftyWatt;
    const bool m_shortIntervals;
    // The frequencies as shown, and those to store; a frequency typed since it was shown.
    double m_send = 0;
    double m_recv = 0;
    double m_offset = 10;
    std::optional<uint32_t> m_sendHz, m_recvHz;
    bool m_typed[2] = {};
};
