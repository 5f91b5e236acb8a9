#pragma once
// The MDC1200 tables and the rules of their pages: the 8 systems, the 512 contacts, and the 64
// message and 64 status entries that call keys name. Contacts, messages and status entries belong
// to a system; when a system changes its use they move to the lowest system in use. Call keys and
// shortcut slots in MDC1200 mode name a status entry by its number and a message entry as 128 plus
// its number; when an entry changes its use they move to the lowest other entry in use, or are
// freed. The strips are forms over the form model; the contact grid's rules are pure functions.

#include "core/analog/fivetoneforms.h"
#include "core/app/callkeyrefs.h"
#include "core/model/records_analog.h"

#include <optional>
#include <vector>

namespace MdcIds {
// Systems: one strip of 8 without navigation, on tab control 1002.
constexpr StripIds kSystemStrip{
    .tabs = 1002, .first = 0, .previous = 0, .next = 0, .last = 0, .jump = 0, .inUse = 1015};
namespace System {
enum : int {
    IDC_OWN_ID = 1239,
    IDC_OWN_ID_LABEL = 1260,
    IDC_GROUP_ID = 1240,
    IDC_GROUP_ID_LABEL = 1261,
    IDC_PTT_ID = 1067,
    IDC_PTT_ID_LABEL = 1263,
    IDC_CHOICE10 = 1068,
    IDC_CHOICE10_LABEL = 1264,
    IDC_CHOICE11 = 1069,
    IDC_CHOICE11_LABEL = 1016,
    IDC_CHOICE20 = 1070,
    IDC_CHOICE20_LABEL = 1017,
    IDC_CHOICE27 = 1071,
    IDC_CHOICE27_LABEL = 1025,
    IDC_TONE_FREQ = 1072,
    IDC_TONE_FREQ_LABEL = 1026,
    IDC_DOS_TIME = 1242,
    IDC_DOS_COAST = 1243,
    IDC_RTT_TIME = 1252,
    IDC_RTT_VALUE = 1253,
    IDC_FLAGS_GROUP = 1019,
};
// Flags 4-9 (flags1), 12-19 (flags2 then flags3 1-5), 28 and 30 (flags4 1 and 3).
constexpr int kFlags1[6] = {1284, 1285, 1286, 1287, 1004, 1331};
constexpr int kFlags23[8] = {1290, 1291, 1292, 1294, 1295, 1296, 1297, 1298};
constexpr int kFlag28 = 1299;
constexpr int kFlag30 = 1300;
// The spin-buddy edits of values1 (fields 21-26) and values2 (31-36), with their spins and labels.
constexpr int kValues1[6] = {1244, 1245, 1246, 1247, 1248, 1249};
constexpr int kValues1Spins[6] = {1099, 1100, 1101, 1102, 1103, 1104};
constexpr int kValues1Labels[6] = {1020, 1021, 1038, 1022, 1023, 1024};
constexpr int kValues2[6] = {1029, 1251, 1242, 1243, 1252, 1253};
constexpr int kValues2Spins[6] = {1105, 1106, 1097, 1098, 1107, 1108};
constexpr int kValues2Labels[6] = {1039, 1843, 1030, 1031, 1032, 1033};
// Controls hidden on the models with fewer MDC1200 options (their fields still load and save).
constexpr int kFewOptionsHidden[6] = {1286, 1019, 1294, 1295, 1296, 1297};
} // namespace System

// Messages and status entries: 64 on a strip with navigation.
constexpr StripIds kEntryStrip = StripNav::Navigated();
namespace Message {
enum : int {
    IDC_TEXT = 1045,
    IDC_TEXT_LABEL = 1044,
    IDC_SYSTEM = 1012,
    IDC_SYSTEM_LABEL = 1009,
    IDC_INDEX = 1017,
    IDC_INDEX_LABEL = 1010,
    IDC_FLAG_A = 1014,
    IDC_FLAG_B = 1013,
    IDC_GROUP = 1923,
};
}
namespace Status {
enum : int {
    IDC_TEXT = 1008,
    IDC_TEXT_LABEL = 1007,
    IDC_SYSTEM = 1012,
    IDC_SYSTEM_LABEL = 1009,
    IDC_FLAG_A = 1014,
    IDC_FLAG_B = 1013,
    IDC_GROUP = 1924,
};
}
} // namespace MdcIds

namespace Mdc {

// The text of the RTT lists' first entry: off (stored 0).
constexpr int kOffText = 2250;
// A key in MDC1200 mode names message entry n as this plus n.
constexpr int kMessageKeyBase = 128;

// An own ID as typed, brought to four hex digits in 0001..DEEE: a longer text keeps its last
// four characters; a text that is no hex number counts as 0.
QString NormaliseOwnId(const QString& text);
// A group ID as typed, brought to three hex digits in 001..EEE.
QString NormaliseGroupId(const QString& text);
// The value of a hex text; 0 for a text that is none.
int HexValue(const QString& text);

// The lowest-numbered system in use (1-8); 0 when none is.
int FirstSystemInUse(const CMachineTables& t);

struct SystemMoves {
    bool contacts = false;
    bool messages = false;
    bool status = false;
};
// System `number` changed its use: every contact, message and status entry in use that names it
// moves to the lowest system in use (which may be this one, after it was put in use). Nothing
// moves while no system is in use.
SystemMoves ReassignSystem(CMachineTables& t, int number);

// Status entry `number` (1-64) changed its use: keys in MDC1200 mode that name it move to the
// lowest other status entry in use, or are freed when there is none.
CallKeyRefs::KeyChanges StatusUseChanged(CMachineTables& t, int number);
// The same for message entry `number` (1-64), which the keys name as 128 + number.
CallKeyRefs::KeyChanges MessageUseChanged(CMachineTables& t, int number);

// ---- contacts ----

// The call types: what the ID and code cells of a contact hold.
enum CallType : uint8_t { kCallId = 0, kCallCodes = 1, kCallCodeB = 2, kCallAll = 3 };
constexpr int kCallTypeTexts[4] = {2270, 2271, 2288, 2272};
bool UsesId(int callType);
bool UsesCodeA(int callType);
bool UsesCodeB(int callType);
// The call type chosen: the fields the new type shows start from their defaults (ID 1111,
// codes 0); choosing the type the contact has changes nothing. A stored second ID stays.
void SetCallType(MDC_CONTACT_INFO& c, int callType);
// A typed ID into 0001..DFFF (a text that is no hex number counts as 0).
uint16_t ClampContactId(const QString& text);

// The default ID of a new contact at row r (1-based) among rowIds, the IDs the grid's other rows
// show in row order (none for a row whose call type shows no ID): the ID of the row above + 1
// when no row holds it (and the row above holds one below DFFF); else the smallest ID from 1 up
// that no row holds.
uint16_t NextDefaultId(const std::vector<std::optional<uint16_t>>& rowIds, int r);
// The number n of "Call n" for a new contact: the smallest record number in use (the new one
// included) that no other contact's name "Call <digits>" takes.
int FindFreeCallNumber(const std::vector<int>& numbersInUse, const std::vector<QString>& otherNames);
// A contact newly in use: name, system, flags and call type as a new contact has them.
void InitContact(CMachineTables& t, int slot, uint16_t id, int callNumber);

} // namespace Mdc

// The 8 MDC1200 systems: own and group ID, the PTT ID mode, flags, choices and timings.
class CMdcSystemForm : public CFiveToneStripForm<MDC_SYSTEM_INFO> {
public:
    CMdcSystemForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<MDC_SYSTEM_INFO>> Table() const override;
    // A system put in use by the user, as the page's defaults make it.
    static MDC_SYSTEM_INFO Defaults(int index);
    // The RTT list texts: off, then 25 to 4500 ms; off, then 1 to 255.
    static QStringList RttTimeTexts();
    static QStringList RttValueTexts();
    // An ID edit let go: its text normalised.
    void OnIdEdited(int id);
    // The tables the system upkeep changed since last asked; then none.
    Mdc::SystemMoves TakeMoves();

protected:
    MDC_SYSTEM_INFO& RecordAt(int index) override { return m_image.m_mdcSystems[index]; }
    MDC_SYSTEM_INFO NewRecord(int index) const override { return Defaults(index); }
    void StoreFixed(int index, MDC_SYSTEM_INFO& r) override;
    void OnRecordFreed(int number) override;
    void OnRecordTaken(int number) override;

private:
    Mdc::SystemMoves m_moves;
};

// Message and status entries: a text, the system (of those in use), flags; messages add a
// choice 1-8. Taking one into or out of use moves the keys that name it.
template <class Rec> class CMdcEntryForm : public CFiveToneStripForm<Rec> {
public:
    // number: the field that keeps an entry's own number; name: what a new entry is called.
    CMdcEntryForm(CFormModel& form, CMachineData& image, std::unique_ptr<CRecordSource> records,
                  const StripParams& params, uint8_t Rec::*number, const char* name);
    // The keys the upkeep moved since last asked; then none.
    CallKeyRefs::KeyChanges TakeKeyChanges() { return this->TakeChanges().keys; }

protected:
    std::vector<int> RecordControls() const override;
    void FillLists() override;
    // A new entry: "<name> n", of the lowest system in use, flags off, numbered by its place.
    Rec NewRecord(int index) const override;
    void StoreFixed(int index, Rec& r) override;
    FiveToneRefs::Changes UseUpkeep(int number, bool) override
    {
        FiveToneRefs::Changes c;
        c.keys = UseChanged(number);
        return c;
    }
    virtual CallKeyRefs::KeyChanges UseChanged(int number) = 0;

private:
    uint8_t Rec::*m_number;
    const char* m_name;
};

class CMdcMessageForm : public CMdcEntryForm<MDC_SHORT_MSG_INFO> {
public:
    CMdcMessageForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<MDC_SHORT_MSG_INFO>> Table() const override;

protected:
    MDC_SHORT_MSG_INFO& RecordAt(int index) override { return m_image.m_mdcShortMsgs[index]; }
    MDC_SHORT_MSG_INFO NewRecord(int index) const override;
    CallKeyRefs::KeyChanges UseChanged(int number) override;
};

class CMdcStatusForm : public CMdcEntryForm<MDC_STATUS_INFO> {
public:
    CMdcStatusForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<MDC_STATUS_INFO>> Table() const override;

protected:
    MDC_STATUS_INFO& RecordAt(int index) override { return m_image.m_mdcStatus[index]; }
    CallKeyRefs::KeyChanges UseChanged(int number) override;
};
