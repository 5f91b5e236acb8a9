#pragma once
// The rules of the 5-tone record pages on their form models: systems, user tone sets, encode
// sequences and telegrams, decode definitions, auto-acknowledge entries and status entries. Each
// page is a strip over one table; its rows lay out and bind its fields, and a record taken into use
// starts from the table's defaults. Taking a record into or out of use runs the reference upkeep
// of FiveToneRefs; the changes it made wait in TakeChanges() for the page to refresh the others.

#include "core/analog/fivetonerefs.h"
#include "core/channels/stripids.h"
#include "core/model/records_analog.h"
#include "core/pagekit/fieldbinding.h"
#include "core/pagekit/pagecontrol.h"

#include <vector>

namespace FiveToneIds {
constexpr StripIds kStrip = StripNav::Navigated();

namespace System {
enum : int {
    IDC_STANDARD = 1599,
    IDC_STANDARD_LABEL = 1594,
    IDC_SPECIAL1 = 1616,
    IDC_SPECIAL1_LABEL = 1615,
    IDC_SPECIAL2 = 1069,
    IDC_SPECIAL2_LABEL = 1617,
};
}
namespace UserSystem {
enum : int {
    IDC_DURATION1 = 1386,
    IDC_DURATION1_SPIN = 2054,
    IDC_DURATION1_LABEL = 2055,
    IDC_DURATION2 = 1387,
    IDC_DURATION2_SPIN = 2057,
    IDC_DURATION2_LABEL = 2056,
    IDC_DURATION3 = 1388,
    IDC_DURATION3_SPIN = 2059,
    IDC_DURATION3_LABEL = 2058,
};
// The digit frequency edits and their spins, digits 0-F.
constexpr int kDigitEdits[16] = {2018, 2020, 2023, 2025, 2028, 2030, 2032, 2034,
                                 2037, 2039, 2041, 2043, 2046, 2048, 2050, 2052};
constexpr int kDigitSpins[16] = {2019, 2021, 2024, 2026, 2029, 2031, 2033, 2035,
                                 2038, 2040, 2042, 2044, 2047, 2049, 2051, 2053};
// The digits' fixed labels "0" to "F" have no id of their own.
constexpr int kDigitLabelBase = 60000;
} // namespace UserSystem
namespace Sequence {
enum : int {
    IDC_DIGITS = 1598,
    IDC_DIGITS_LABEL = 1593,
    IDC_SYSTEM = 1599,
    IDC_SYSTEM_LABEL = 1594,
    IDC_DURATION = 1585,
    IDC_DURATION_SPIN = 1584,
    IDC_DURATION_LABEL = 1582,
    IDC_SECOND = 1601,
    IDC_SECOND_SPIN = 1602,
    IDC_SECOND_LABEL = 1600,
};
}
namespace Telegram {
enum : int {
    IDC_SEQ1 = 1608,
    IDC_SEQ1_LABEL = 1605,
    IDC_SEQ2 = 1609,
    IDC_SEQ2_LABEL = 1606,
    IDC_SEQ3 = 1604,
    IDC_SEQ3_LABEL = 1607,
    IDC_TIME = 1611,
    IDC_TIME_SPIN = 1612,
    IDC_TIME_LABEL = 1610,
    IDC_OPTION = 1614,
    IDC_OPTION_LABEL = 1613,
    IDC_FLAG = 1283,
};
}
namespace Decode {
enum : int {
    IDC_TYPE = 1614,
    IDC_TYPE_LABEL = 1605,
    IDC_ID_COUNT = 1624,
    IDC_ID_COUNT_LABEL = 1623,
    IDC_ACK1 = 1643,
    IDC_ACK1_LABEL = 1642,
    IDC_ACK2 = 1645,
    IDC_ACK2_LABEL = 1644,
    IDC_SYSTEM = 1626,
    IDC_SYSTEM_LABEL = 1625,
    IDC_MARKS_LABEL = 1627,
};
// Options 1-4 and 7-9 (options 5 and 6 have no control and keep their stored values).
constexpr int kOptionIds[7] = {1634, 1635, 1636, 1637, 1639, 1640, 1641};
constexpr int kOptionIndex[7] = {0, 1, 2, 3, 6, 7, 8};
constexpr int kStringIds[3] = {1650, 1007, 1008};
constexpr int kStringLabels[3] = {1628, 1630, 1632};
constexpr int kMarkLabels[3] = {1627, 1629, 1631};
// Mark p (0-based) of row r is check box kFirstMark + 16 r + p.
constexpr int kFirstMark = 1283;
constexpr int Mark(int row, int position)
{
    return kFirstMark + 16 * row + position;
}
} // namespace Decode
namespace AutoAck {
enum : int {
    IDC_TELEGRAM = 1886,
    IDC_TELEGRAM_LABEL = 1885,
    IDC_DELAY = 1888,
    IDC_DELAY_SPIN = 1892,
    IDC_DELAY_LABEL = 1887,
    IDC_CHANNEL = 1126,
    IDC_CHANNEL_LABEL = 1125,
    IDC_OPTION1 = 1889,
    IDC_OPTION2 = 1890,
    IDC_OPTION3 = 1101,
};
}
namespace Status {
enum : int {
    IDC_NAME = 1194,
    IDC_NAME_LABEL = 1061,
    IDC_CODE = 1010,
    IDC_CODE_LABEL = 1891,
};
}
} // namespace FiveToneIds

// The common part of the 5-tone strips: bound rows over one record, and the reference upkeep of
// a record taken into or out of use.
template <class Rec> class CFiveToneStripForm : public CBoundStripForm<Rec> {
public:
    using CBoundStripForm<Rec>::CBoundStripForm;

    // The tables the last actions changed through the reference upkeep; then none.
    FiveToneRefs::Changes TakeChanges()
    {
        FiveToneRefs::Changes c = m_changes;
        m_changes = {};
        return c;
    }

protected:
    void Upkeep(const FiveToneRefs::Changes& c)
    {
        m_changes.sequences |= c.sequences;
        m_changes.decodeDefs |= c.decodeDefs;
        m_changes.telegrams |= c.telegrams;
        m_changes.personalities |= c.personalities;
        m_changes.emergencies |= c.emergencies;
        m_changes.contacts |= c.contacts;
        m_changes.autoAcks |= c.autoAcks;
        m_changes.keys.callKeys |= c.keys.callKeys;
        m_changes.keys.shortcuts |= c.keys.shortcuts;
    }

    // The reference upkeep of a record that went into (taken) or out of use, number 1-based: the
    // tables it changed. None by default.
    virtual FiveToneRefs::Changes UseUpkeep(int /*number*/, bool /*taken*/) { return {}; }
    void OnRecordFreed(int number) override { Upkeep(UseUpkeep(number, false)); }
    void OnRecordTaken(int number) override { Upkeep(UseUpkeep(number, true)); }

private:
    FiveToneRefs::Changes m_changes;
};

class CFiveToneSystemForm : public CFiveToneStripForm<FIVE_TONE_SYSTEM_INFO> {
public:
    CFiveToneSystemForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<FIVE_TONE_SYSTEM_INFO>> Table() const override;
    static FIVE_TONE_SYSTEM_INFO Defaults(int index);
    // A special digit chosen: refused (the stored one shown again) when it equals the other one,
    // otherwise stored at once.
    void OnSpecialDigit(int id);

protected:
    FIVE_TONE_SYSTEM_INFO& RecordAt(int index) override { return m_image.m_fiveToneSystems[index]; }
    FIVE_TONE_SYSTEM_INFO NewRecord(int index) const override { return Defaults(index); }
    void ShowDefaults() override;
    void StoreFixed(int index, FIVE_TONE_SYSTEM_INFO& r) override;
    FiveToneRefs::Changes UseUpkeep(int number, bool taken) override;
};

class CUserFiveToneForm : public CFiveToneStripForm<USER_5TONE_SYSTEM_INFO> {
public:
    CUserFiveToneForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<USER_5TONE_SYSTEM_INFO>> Table() const override;
    // Range and step of a duration (index 0-2) and of the digit frequencies, as shown.
    static constexpr int kDurationLo[3] = {20, 10, 10};
    static constexpr int kDurationHi = 6000, kDurationStep = 10;
    static constexpr int kFreqLo = 300, kFreqHi = 3000;

protected:
    USER_5TONE_SYSTEM_INFO& RecordAt(int index) override { return m_image.m_userFiveToneSystems[index]; }
    std::vector<int> RecordControls() const override;
    USER_5TONE_SYSTEM_INFO NewRecord(int index) const override
    {
        return m_image.m_userFiveToneSystems[index];
    }
    void ShowDefaults() override {}
};

class CFiveToneSequenceForm : public CFiveToneStripForm<FIVE_TONE_SEQUENCE_INFO> {
public:
    CFiveToneSequenceForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<FIVE_TONE_SEQUENCE_INFO>> Table() const override;
    FIVE_TONE_SEQUENCE_INFO Defaults() const;
    // The kind of the sequence shown: 0 tone digits, 1 DTMF digits (its syntax and length).
    int ShownKind() const { return m_kind; }
    // The digit edit let go: the text brought into the syntax and length of the kind shown.
    void OnDigitsEdited();
    static QString SecondNoneText();
    static constexpr int kSecondNoneText = 2808;
    static constexpr int kDtmfChars = 20;

protected:
    FIVE_TONE_SEQUENCE_INFO& RecordAt(int index) override { return m_image.m_fiveToneSequences[index]; }
    FIVE_TONE_SEQUENCE_INFO NewRecord(int) const override { return Defaults(); }
    void ShowDefaults() override;
    void RulesAfterLoad() override;
    void FillLists() override;
    void StoreFixed(int index, FIVE_TONE_SEQUENCE_INFO& r) override;
    FiveToneRefs::Changes UseUpkeep(int number, bool taken) override;

private:
    int m_kind = 0;
};

class CFiveToneTelegramForm : public CFiveToneStripForm<FIVE_TONE_TELEGRAM_INFO> {
public:
    CFiveToneTelegramForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<FIVE_TONE_TELEGRAM_INFO>> Table() const override;
    FIVE_TONE_TELEGRAM_INFO Defaults() const;

protected:
    FIVE_TONE_TELEGRAM_INFO& RecordAt(int index) override { return m_image.m_fiveToneTelegrams[index]; }
    FIVE_TONE_TELEGRAM_INFO NewRecord(int) const override { return Defaults(); }
    void ShowDefaults() override;
    void FillLists() override;
    void StoreFixed(int index, FIVE_TONE_TELEGRAM_INFO& r) override;
    FiveToneRefs::Changes UseUpkeep(int number, bool taken) override;
};

class CFiveToneDecodeForm : public CFiveToneStripForm<FIVE_TONE_DECODE_DEF_INFO> {
public:
    CFiveToneDecodeForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<FIVE_TONE_DECODE_DEF_INFO>> Table() const override;
    FIVE_TONE_DECODE_DEF_INFO Defaults() const;
    static QString NoneText();

    // Marks of a row enabled up to the digit count of its string (a bracket group is one digit);
    // the others disabled and cleared.
    static void UpdateDigitMarks(CFormModel& form, int row);
    // The rows the ID count uses enabled, then the marks.
    static void UpdateIdRows(CFormModel& form);
    // The user chose another ID count: marks cleared, the strings used reset to "12345".
    void OnIdCountChanged();
    // A digit string edited: its text kept within the syntax, then its marks.
    void OnStringEdited(int row);

protected:
    FIVE_TONE_DECODE_DEF_INFO& RecordAt(int index) override { return m_image.m_fiveToneDecodeDefs[index]; }
    FIVE_TONE_DECODE_DEF_INFO NewRecord(int) const override { return Defaults(); }
    void ShowDefaults() override;
    void RulesAfterLoad() override { UpdateIdRows(m_form); }
    void FillLists() override;
    void StoreFixed(int index, FIVE_TONE_DECODE_DEF_INFO& r) override;
};

class CFiveToneAutoAckForm : public CFiveToneStripForm<FIVE_TONE_AUTO_ACK_INFO> {
public:
    CFiveToneAutoAckForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<FIVE_TONE_AUTO_ACK_INFO>> Table() const override;
    FIVE_TONE_AUTO_ACK_INFO Defaults() const;
    static QString DelayOffText();
    static constexpr int kDelayOffText = 90029;
    static constexpr int kDelayStep = 20;

protected:
    FIVE_TONE_AUTO_ACK_INFO& RecordAt(int index) override { return m_image.m_fiveToneAutoAcks[index]; }
    std::vector<int> RecordControls() const override;
    FIVE_TONE_AUTO_ACK_INFO NewRecord(int) const override { return Defaults(); }
    void ShowDefaults() override;
    void RulesAfterLoad() override;
    void FillLists() override;
    void StoreFixed(int index, FIVE_TONE_AUTO_ACK_INFO& r) override;
    FiveToneRefs::Changes UseUpkeep(int number, bool taken) override;
};

class CFiveToneStatusForm : public CFiveToneStripForm<FIVE_TONE_STATUS_INFO> {
public:
    CFiveToneStatusForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<FIVE_TONE_STATUS_INFO>> Table() const override;
    static FIVE_TONE_STATUS_INFO Defaults(int index);
    // A typed code: 0-9 and A-F only, upper case, at most 3.
    static QString CleanCode(const QString& text);

protected:
    FIVE_TONE_STATUS_INFO& RecordAt(int index) override { return m_image.m_fiveToneStatus[index]; }
    FIVE_TONE_STATUS_INFO NewRecord(int index) const override { return Defaults(index); }
    void ShowDefaults() override;
    void StoreFixed(int index, FIVE_TONE_STATUS_INFO& r) override;
};

namespace FiveToneContact {
// The characters of a call code.
inline constexpr char kCodeChars[] = "0123456789ABCDEFGR";
// A typed call code: the characters 0-9, A-G and R, upper case, at most 8.
QString CleanCode(const QString& text);
// A contact taken into use in slot: "Contact n", code "12345", the first telegram in use.
void InitRecord(CMachineTables& t, int slot);
} // namespace FiveToneContact
