#pragma once
// The rules of the DTMF record pages and the phone-interconnect systems page on their form
// models: DTMF systems (one field table for both layouts; a layout only hides controls, which
// load and save like shown ones), the DTMF call list, the DTMF decode entries and the phone
// systems. Taking a record into or out of use runs the upkeep of SignallingRefs.

#include "core/analog/fivetoneforms.h"
#include "core/model/records_signalling.h"

namespace DtmfIds {
constexpr StripIds kStrip = FiveToneIds::kStrip;

namespace System {
enum : int {
    IDC_GROUP = 1926,
    IDC_TIME1 = 1705,
    IDC_TIME1_SPIN = 1706,
    IDC_TIME1_LABEL = 1704,
    IDC_TIME2 = 1708,
    IDC_TIME2_SPIN = 1709,
    IDC_TIME2_LABEL = 1707,
    IDC_TIME3 = 1711,
    IDC_TIME3_SPIN = 1712,
    IDC_TIME3_LABEL = 1710,
    IDC_OPTION_A = 1725,
    IDC_OPTION_A_LABEL = 1724,
    IDC_STAR_HASH = 1727,
    IDC_STAR_HASH_LABEL = 1726,
    IDC_OPTION_B = 1840,
    IDC_OPTION_B_LABEL = 1713,
    IDC_LONG_TIME = 1741,
    IDC_LONG_TIME_SPIN = 1742,
    IDC_LONG_TIME_LABEL = 1740,
    IDC_FLAG1 = 1283,
    IDC_FLAG2 = 1284,
    IDC_PTT_ID = 1729,
    IDC_PTT_ID_LABEL = 1728,
    IDC_FLAG3 = 1723,
    IDC_KEY_CODE = 1731,
    IDC_KEY_CODE_LABEL = 1730,
    IDC_COUNT = 1028,
    IDC_COUNT_SPIN = 1029,
    IDC_COUNT_LABEL = 1027,
    IDC_OPTION_C = 1428,
    IDC_OPTION_C_LABEL = 1462,
    IDC_TIME4 = 1717,
    IDC_TIME4_SPIN = 1718,
    IDC_TIME4_LABEL = 1716,
    IDC_CODE1 = 1720,
    IDC_CODE1_LABEL = 1719,
    IDC_CODE2 = 1722,
    IDC_CODE2_LABEL = 1721,
};
} // namespace System
namespace CallList {
enum : int {
    IDC_GROUP = 1929,
    IDC_SYSTEM = 1616,
    IDC_SYSTEM_LABEL = 1615,
    IDC_FLAG = 1744,
    IDC_CHANNEL = 1126,
    IDC_CHANNEL_LABEL = 1125,
    IDC_DIGITS = 1743,
    IDC_DIGITS_LABEL = 1742,
    IDC_NAME = 1741,
    IDC_NAME_LABEL = 1740,
};
}
namespace Decode {
enum : int {
    IDC_DIGITS = 1743,
    IDC_DIGITS_LABEL = 1742,
    IDC_KIND = 1753,
    IDC_KIND_LABEL = 1752,
    IDC_OPTION = 1755,
    IDC_OPTION_LABEL = 1754,
    IDC_CALL_LIST = 1748,
    IDC_CALL_LIST_LABEL = 1747,
    IDC_TIME = 1750,
    IDC_TIME_SPIN = 1756,
    IDC_TIME_LABEL = 1749,
    IDC_FLAG1 = 1285,
    IDC_FLAG2 = 1609,
    IDC_FLAG3 = 1751,
};
}
namespace Phone {
enum : int {
    IDC_GROUP = 3798,
    IDC_GATEWAY = 3796,
    IDC_GATEWAY_SPIN = 3797,
    IDC_GATEWAY_LABEL = 3795,
    IDC_VISIT = 1192,
    IDC_VISIT_LABEL = 1179,
    IDC_BREAK = 1193,
    IDC_BREAK_LABEL = 1180,
    IDC_DELAY = 3800,
    IDC_DELAY_SPIN = 3801,
    IDC_DELAY_LABEL = 3799,
    IDC_DURATION = 1188,
    IDC_DURATION_SPIN = 1189,
    IDC_DURATION_LABEL = 1176,
    IDC_INTERVAL = 3803,
    IDC_INTERVAL_SPIN = 3804,
    IDC_INTERVAL_LABEL = 3802,
    IDC_PAUSE = 1190,
    IDC_PAUSE_SPIN = 1191,
    IDC_PAUSE_LABEL = 1178,
    IDC_CLOSE = 1894,
};
}
} // namespace DtmfIds

// The characters a DTMF code or digit string takes.
inline constexpr const char* kDtmfDigitChars = "0123456789*#";

class CDtmfSystemForm : public CFiveToneStripForm<DTMF_SYSTEM_INFO> {
public:
    // The five-tone models' page lays out only the timings and the star-hash choice.
    CDtmfSystemForm(CFormModel& form, CMachineData& image, bool fiveToneLayout = false);
    std::vector<StripControl<DTMF_SYSTEM_INFO>> Table() const override;
    static DTMF_SYSTEM_INFO Defaults(int index);
    // The PTT ID mode enables code 1 (entries 1 and 3) and code 2 (entries 2 and 3).
    static void PttIdRule(CFormModel& form);
    // A key code chosen reaches the system shown at once.
    void OnKeyCodeChange();

protected:
    DTMF_SYSTEM_INFO& RecordAt(int index) override { return m_image.m_dtmfSystems[index]; }
    DTMF_SYSTEM_INFO NewRecord(int index) const override { return Defaults(index); }
    void ShowDefaults() override;
    void RulesAfterLoad() override { PttIdRule(m_form); }
    void StoreFixed(int index, DTMF_SYSTEM_INFO& r) override;
    FiveToneRefs::Changes UseUpkeep(int number, bool taken) override;

private:
    bool m_fiveToneLayout;
};

class CDtmfCallListForm : public CFiveToneStripForm<DTMF_CONTACT_INFO> {
public:
    CDtmfCallListForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<DTMF_CONTACT_INFO>> Table() const override;
    DTMF_CONTACT_INFO Defaults(int index) const;

protected:
    DTMF_CONTACT_INFO& RecordAt(int index) override { return m_image.m_dtmfContacts[index]; }
    DTMF_CONTACT_INFO NewRecord(int index) const override { return Defaults(index); }
    void ShowDefaults() override;
    void FillLists() override;
    void StoreFixed(int index, DTMF_CONTACT_INFO& r) override;
    FiveToneRefs::Changes UseUpkeep(int number, bool taken) override;
};

class CDtmfDecodeForm : public CFiveToneStripForm<DTMF_DECODE_INFO> {
public:
    CDtmfDecodeForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<DTMF_DECODE_INFO>> Table() const override;
    static DTMF_DECODE_INFO Defaults();
    static QString NoneText();
    static constexpr int kNoneText = 5447;
    static constexpr int kTimeStep = 50;

    // The enabling rules; they go by the list positions of the decode kind and the option. A
    // decode kind at position 3 or 4 takes the option and flags 1 and 2 away.
    static void KindRule(CFormModel& form);
    // Flag 2 only with the option's entry 1 and the decode kind at position 0 or 2.
    static void OptionRule(CFormModel& form);
    // The time and flag 3 only with a call-list entry chosen.
    static void CallListRule(CFormModel& form);

protected:
    DTMF_DECODE_INFO& RecordAt(int index) override { return m_image.m_dtmfDecodes[index]; }
    DTMF_DECODE_INFO NewRecord(int) const override { return Defaults(); }
    void ShowDefaults() override;
    void RulesAfterLoad() override;
    void FillLists() override;
    void StoreRecord(int index, bool inUse, const QString& name,
                     const std::vector<uint16_t>& members) override;
    void StoreFixed(int index, DTMF_DECODE_INFO& r) override;
};

class CPhoneSystemForm : public CFiveToneStripForm<PHONE_SYSTEM_INFO> {
public:
    CPhoneSystemForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<PHONE_SYSTEM_INFO>> Table() const override;
    static PHONE_SYSTEM_INFO Defaults(int index);

protected:
    PHONE_SYSTEM_INFO& RecordAt(int index) override { return m_image.m_phoneSystems[index]; }
    PHONE_SYSTEM_INFO NewRecord(int index) const override { return Defaults(index); }
    void StoreRecord(int index, bool inUse, const QString& name,
                     const std::vector<uint16_t>& members) override;
    void StoreFixed(int index, PHONE_SYSTEM_INFO& r) override;
    void OnRecordFreed(int number) override;
};
