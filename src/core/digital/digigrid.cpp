/*
 * Turns one stored channel record into the texts, silver state and list entries of its grid cells,
 * and writes an edited cell back. CellText, CellSilver, Choices and ChoiceValue read the record at
 * a zero-based slot; CommitChoice and CommitFrequency change it in place. Some commits reach past
 * the channel: a new contact or receive-only setting may repair digital emergency systems, and
 * equal frequencies take the channel out of the roaming lists. Those repairs take the one-based
 * number, slot + 1. Slots are not range-checked here, so the caller must pass a valid one.
 */
#include "core/digital/digigrid.h"

#include "core/analog/analoggrid.h"
#include "core/channels/channelrefs.h"
#include "core/channels/digitalchannelrules.h"
#include "core/digital/digichanfields.h"
#include "core/digital/digichanform.h"
#include "core/digital/digichanrules.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/recordrefs.h"
#include "core/pagekit/pagesnapshot.h"

namespace F = DigiField;
using namespace DigiCol;

namespace {

// Indexed by the DigiCol constants, so the order must follow them. The zeros fall on Option4815
// and Number, which stay columns with texts although they are hidden.
constexpr int kWidths[DigiCol::Count] = {600, 1100, 1100, 700,  850,  2150, 1400,
                                         750, 0,    1600, 1100, 1750, 350,  0};

bool equalHz(const CHANNEL_INFO& ch)
{
    // Compares truncated hertz, not the stored doubles, so tiny floating-point differences do not
    // make a simplex channel look like a duplex one.
    return TruncatedHz(ch.RxFreq) == TruncatedHz(ch.TxFreq);
}

} // namespace

int DigiColumnHeader(int col, uint8_t radioSubType)
{
    // The 0 at ScanRoam is a placeholder: that header depends on the radio subtype and is chosen
    // before the table is read.
    static constexpr int kHeaders[DigiCol::Count] = {90030, 4806, 4807, 4906, 4805, 4885, 4886,
                                                     4887,  4888, 0,    4889, 4800, 0,    0};
    if (col == ScanRoam)
        return radioSubType < 16 ? 5909 : 4890;
    return col >= 0 && col < DigiCol::Count ? kHeaders[col] : 0;
}

int DigiColumnWidth(int col)
{
    return col >= 0 && col < DigiCol::Count ? kWidths[col] : 0;
}

void RepairEmergencyAfterContactChange(CMachineTables& t, uint16_t channel, unsigned newContact,
                                       unsigned oldContact)
{
    // A channel that had no contact before has nothing to repair here.
    if (oldContact == 0)
        return;
    // The index is tested for NO_RECORD before it is used: contact 0, or a number that matches no
    // contact, goes on to the repair just as a contact that is no group call does.
    const int index = DigitalContactIndex(t, newContact);
    if (newContact != 0 && index != NO_RECORD && t.m_digitalContacts[index].callType == CALL_TYPE_GROUP)
        return;
    RepairDigitalEmergencySystems(t, channel);
}

void RepairEmergencyForRxOnly(CMachineTables& t, uint16_t channel)
{
    RepairDigitalEmergencySystems(t, channel, true);
}

int FindGridRow(const std::vector<int>& numbersByRow, int number)
{
    const int rows = int(numbersByRow.size());
    // Channel n usually sits in row n when no earlier number is missing, so this guess often saves
    // the scan. Row 0 is the header, hence the lower bound of 1.
    if (number >= 1 && number < rows && numbersByRow[size_t(number)] == number)
        return number;
    // Covers one missing number before the channel: with channel 3 absent, channel 5 is in row 4.
    // The test number > 1 keeps the guess off the header row.
    if (number > 1 && number - 1 < rows && numbersByRow[size_t(number - 1)] == number)
        return number - 1;
    for (int r = 1; r < rows; ++r)
        if (numbersByRow[size_t(r)] == number)
            return r;
    // Row 0 is the header, so it cannot be mistaken for a channel's row.
    return 0;
}

// Keeps references to the table and its machine tables, so both must outlive this object.
DigiGridRules::DigiGridRules(ChannelTable& table, ChannelTable::TextSource texts)
    : m_table(table), m_t(table.Tables()), m_texts(std::move(texts))
{
}

QString DigiGridRules::Text(int number) const
{
    // An empty text source falls back to the texts of the channel table.
    return m_texts ? m_texts(number) : m_table.Text(number);
}

QString DigiGridRules::ContactName(unsigned number) const
{
    const int i = DigitalContactIndex(m_t, number);
    return i == NO_RECORD ? Text(TEXT_LIST_NONE) : ChannelNameText(m_t.m_digitalContacts[i].name, 18);
}

QString DigiGridRules::GroupListName(unsigned number) const
{
    const int i = RxGroupListIndex(m_t, number);
    return i == NO_RECORD ? Text(TEXT_LIST_NONE) : ChannelNameText(m_t.m_rxGroupLists[i].name);
}

QString DigiGridRules::ScanListName(unsigned number) const
{
    // Scan lists are found by position, number - 1. The range test must come first, because the
    // used test already indexes the array.
    if (number < 1 || number > MAX_SCAN_LISTS || !m_t.m_scanLists[number - 1].isUsed())
        return Text(TEXT_LIST_NONE);
    return ChannelNameText(m_t.m_scanLists[number - 1].Name);
}

QString DigiGridRules::RoamListName(unsigned number) const
{
    if (number < 1 || number > MAX_ROAM_LISTS || !m_t.m_roamLists[number - 1].isUsed())
        return Text(TEXT_LIST_NONE);
    return ChannelNameText(m_t.m_roamLists[number - 1].Name);
}

QString DigiGridRules::CellText(int slot, int col) const
{
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    switch (col) {
    case Row:
        return QString::number(ch.ListPosition);
    case RxFreq:
        return FormatChannelFreq(ch.RxFreq);
    case TxFreq:
        return FormatChannelFreq(ch.TxFreq);
    case Power:
        // A level past the texts shows as the highest, as a save of the row reads it.
        return Text(TEXT_POWER_BASE + std::min<int>(F::PowerLevel(ch), 2));
    case OnlyRx:
        return Text(F::OnlyRx(ch) ? TEXT_YES_FLAG : TEXT_NO_FLAG);
    case Contact:
        return ContactName(ch.TxContact);
    case GroupList:
        return GroupListName(ch.RxGroupList);
    case ColorCode:
        return QString::number(ch.ColourCode);
    case Option4815:
        return Text(F::Option4815(ch) ? TEXT_YES_FLAG : TEXT_NO_FLAG);
    case ScanRoam:
        // The two lists share one column and the scan list wins when both are set; ChoiceValue
        // tests them in the same order, so the text and the selected entry agree.
        if (ch.ScanList != 0)
            return ScanListName(ch.ScanList);
        return ch.RoamList != 0 ? RoamListName(ch.RoamList) : Text(TEXT_LIST_NONE);
    case TimeSlot:
        // Stored from 0 and shown from 1: a stored 1 reads "2".
        return QString::number(int(ch.TimeSlot) + 1);
    case Name:
        return ChannelNameText(ch.Name);
    case Edit:
        return QStringLiteral(">>");
    case Number:
        return QString::number(ch.ChannelNumber);
    default:
        return {};
    }
}

void DigiGridRules::WatchNamedTables(int col, CPageSnapshot& parts) const
{
    switch (col) {
    case Contact:
        parts.Watch(m_t.m_digitalContacts);
        break;
    case GroupList:
        parts.Watch(m_t.m_rxGroupLists);
        break;
    case ScanRoam:
        // Which of the two tables gives the name depends on each channel, so the column needs
        // both.
        parts.Watch(m_t.m_scanLists);
        parts.Watch(m_t.m_roamLists);
        break;
    default:
        break;
    }
}

bool DigiGridRules::CellSilver(int slot, int col) const
{
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    const bool sfr = F::SingleFreqRepeater(ch) != 0;
    // These cells are closed whatever the receive-only flag and the frequencies say, so this test
    // comes first.
    if (sfr && (col == OnlyRx || col == Contact || col == ScanRoam || col == TimeSlot))
        return true;
    if (F::OnlyRx(ch) && (col == TxFreq || col == Power || col == Contact || col == Option4815))
        return true;
    // With equal frequencies the time slot is open only when TdmaMode is set and Option4894 is not
    // 2; with different frequencies it is closed only when Option4894 is 2.
    if (col == TimeSlot)
        return equalHz(ch) ? !(F::TdmaMode(ch) && F::Option4894(ch) != 2) : F::Option4894(ch) == 2;
    return false;
}

std::vector<DigiChoice> DigiGridRules::PowerChoices() const
{
    // The item data is the stored level, not the position: the second entry stores 2 and takes
    // text 4857.
    return {{Text(TEXT_POWER_BASE), 0}, {Text(TEXT_POWER_BASE + 2), 2}};
}

namespace {

// The dialogs' entries as the grid's choices.
std::vector<DigiChoice> choicesOf(const std::vector<FormEntry>& entries)
{
    std::vector<DigiChoice> out;
    for (const FormEntry& e : entries)
        out.emplace_back(e.text, int(e.data));
    return out;
}

} // namespace

std::vector<DigiChoice> DigiGridRules::ContactChoices() const
{
    return choicesOf(DigiContactEntries(m_t, Text(TEXT_LIST_NONE)));
}

std::vector<DigiChoice> DigiGridRules::GroupListChoices() const
{
    return choicesOf(DigiGroupListEntries(m_t, Text(TEXT_LIST_NONE)));
}

std::vector<DigiChoice> DigiGridRules::ColourCodeChoices() const
{
    return choicesOf(ColourCodeEntries());
}

std::vector<DigiChoice> DigiGridRules::Choices(int slot, int col) const
{
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    switch (col) {
    case Power:
        return PowerChoices();
    case OnlyRx:
    case Option4815:
        return {{Text(TEXT_YES_FLAG), 1}, {Text(TEXT_NO_FLAG), 0}};
    case Contact:
        return ContactChoices();
    case GroupList:
        return GroupListChoices();
    case ColorCode:
        return ColourCodeChoices();
    case ScanRoam:
        // The one list whose entries depend on the channel itself, through its roaming flag.
        return choicesOf(DigiScanListEntries(m_t, Text(TEXT_LIST_NONE), F::RoamEnable(ch)));
    case TimeSlot:
        return {{QStringLiteral("1"), 0}, {QStringLiteral("2"), 1}};
    default:
        return {};
    }
}

int DigiGridRules::ChoiceValue(int slot, int col) const
{
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    switch (col) {
    case Power:
        return F::PowerLevel(ch);
    case OnlyRx:
        return F::OnlyRx(ch) ? 1 : 0;
    case Option4815:
        return F::Option4815(ch) ? 1 : 0;
    case Contact:
        return ch.TxContact;
    case GroupList:
        return ch.RxGroupList;
    case ColorCode:
        return ch.ColourCode;
    case ScanRoam:
        // Scan and roaming lists share one number space: a scan list is its own number, roaming
        // list 3 is ROAM_LIST_DATA_BASE + 3, and 0 is none. CommitChoice undoes the same offset.
        return ch.ScanList != 0 ? ch.ScanList : ch.RoamList != 0 ? int(ROAM_LIST_DATA_BASE) + ch.RoamList : 0;
    case TimeSlot:
        return ch.TimeSlot;
    default:
        return -1;
    }
}

// The data must come from the entries Choices offers: it is narrowed to the field's size without a
// range check.
void DigiGridRules::CommitChoice(int slot, int col, int data)
{
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    const auto number = uint16_t(slot + 1);
    switch (col) {
    case Power:
        F::PowerLevel(ch) = uint8_t(data);
        break;
    case OnlyRx:
        F::OnlyRx(ch) = data != 0;
        // Only switching the flag on needs the repair; clearing it leaves the emergency systems
        // alone.
        if (data != 0)
            RepairEmergencyForRxOnly(m_t, number);
        break;
    case Option4815:
        F::Option4815(ch) = data != 0;
        break;
    case Contact: {
        // Read before the field is overwritten, because the repair depends on whether the channel
        // had a contact.
        const unsigned old = ch.TxContact;
        ch.TxContact = uint16_t(data);
        // A stored reference that named nothing counts as none.
        RepairEmergencyAfterContactChange(m_t, number, unsigned(data),
                                          DigitalContactIndex(m_t, old) == NO_RECORD ? 0 : old);
        break;
    }
    case GroupList:
        ch.RxGroupList = uint16_t(data);
        break;
    case ColorCode:
        ch.ColourCode = uint8_t(data);
        break;
    case ScanRoam:
        // Choosing one kind of list clears the other, so at most one stays set. Data 0 takes the
        // second branch and clears both.
        if (data > int(ROAM_LIST_DATA_BASE)) {
            ch.RoamList = uint8_t(data - int(ROAM_LIST_DATA_BASE));
            ch.ScanList = 0;
        } else {
            ch.ScanList = uint8_t(data);
            ch.RoamList = 0;
        }
        break;
    case TimeSlot:
        ch.TimeSlot = uint8_t(data);
        break;
    default:
        break;
    }
}

void DigiGridRules::CommitFrequency(int slot, int col, double mhz)
{
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    if (col == RxFreq)
        ch.RxFreq = mhz;
    else if (col == TxFreq)
        ch.TxFreq = mhz;
    else
        return;
    // Runs after the new value is stored, with both frequencies, since the rules depend on the
    // pair and not on the cell that changed.
    ApplyFrequencyRules(slot, ch.RxFreq, ch.TxFreq);
}

// Uses the frequencies only for the comparison and does not store them; the caller does that.
bool DigiGridRules::ApplyFrequencyRules(int slot, double rxMhz, double txMhz)
{
    CHANNEL_INFO& ch = m_t.m_channels[slot];
    // Duplex: the flags that belong to equal frequencies are dropped. No roaming list is touched,
    // so no other channel can have changed.
    if (TruncatedHz(rxMhz) != TruncatedHz(txMhz)) {
        F::TalkAround(ch) = 0;
        F::InhibitTalkAround(ch) = 0;
        F::TdmaMode(ch) = 0;
        return false;
    }
    F::TalkAround(ch) = 1;
    F::InhibitTalkAround(ch) = 0;
    F::RoamEnable(ch) = 0;
    F::Option5908(ch) = 0;
    // Roaming is off for simplex. The scan list is cleared along with a set roaming list; a
    // channel with only a scan list keeps it.
    if (ch.RoamList != 0)
        ch.ScanList = ch.RoamList = 0;
    const bool othersChanged = !RemoveChannelFromRoamLists(m_t, uint16_t(slot + 1)).empty();
    // Without TDMA the slot cell is silver, so the slot goes back to 0, shown as "1". As the
    // duplex branch clears TdmaMode, a channel going from duplex to simplex loses its slot, while
    // a simplex TDMA channel keeps it.
    if (!F::TdmaMode(ch)) {
        F::Option4897(ch) = 0;
        F::Option4894(ch) = 0;
        ch.TimeSlot = 0;
    }
    return othersChanged;
}
