#pragma once
// The page-independent rules of the digital channel grid: the cell texts of a channel, which
// cells do not apply (silver, closed to the editors), the entries a cell's list offers by item
// data, and what a committed cell does to its channel and to the tables that depend on it.
// References are shown through guards: a value that names no record in use shows as none and is
// never used as an index.

#include "core/channels/channeltable.h"

#include <QString>
#include <utility>
#include <vector>

class CPageSnapshot;

namespace DigiCol {
constexpr int Row = 0;
constexpr int RxFreq = 1;
constexpr int TxFreq = 2;
constexpr int Power = 3;
constexpr int OnlyRx = 4;
constexpr int Contact = 5;
constexpr int GroupList = 6;
constexpr int ColorCode = 7;
constexpr int Option4815 = 8;
constexpr int ScanRoam = 9;
constexpr int TimeSlot = 10;
constexpr int Name = 11;
constexpr int Edit = 12;
constexpr int Number = 13;
constexpr int Count = 14;
} // namespace DigiCol

constexpr int TEXT_YES_FLAG = 90003;
constexpr int TEXT_NO_FLAG = 90004;
constexpr int TEXT_POWER_BASE = 4855; // + power level

using DigiChoice = std::pair<QString, int>; // text, item data

// Header text number and width (twips) of a digital grid column; width 0 hides it.
int DigiColumnHeader(int col, uint8_t radioSubType);
int DigiColumnWidth(int col);

class DigiGridRules {
public:
    DigiGridRules(ChannelTable& table, ChannelTable::TextSource texts = {});

    QString Text(int number) const;
    QString CellText(int slot, int col) const;
    // The tables whose names a column's cells show (the lists and contacts they name): a page
    // showing the column watches them.
    void WatchNamedTables(int col, CPageSnapshot& parts) const;
    // The cell does not apply to the channel: painted silver and a click opens nothing.
    bool CellSilver(int slot, int col) const;

    // Entries of a list cell (item data = the value stored) and the channel's value among them.
    std::vector<DigiChoice> Choices(int slot, int col) const;
    int ChoiceValue(int slot, int col) const;

    // A frequency cell's value (as the cell took it: ChannelFreqTyped), stored with the frequency
    // rules.
    void CommitFrequency(int slot, int col, double mhz);
    // A list cell chosen by item data, with the repairs the choice brings.
    void CommitChoice(int slot, int col, int data);

    // After a frequency change: talkaround and TDMA by equal or different frequencies; a simplex
    // channel leaves its roaming lists (a list left empty is freed). True when other channels
    // lost a roaming list, so their rows must be drawn again.
    bool ApplyFrequencyRules(int slot, double rxMhz, double txMhz);

    // Lists and names by number, never by name: two records may share a name.
    QString ContactName(unsigned number) const;
    QString GroupListName(unsigned number) const;
    QString ScanListName(unsigned number) const;
    QString RoamListName(unsigned number) const;
    std::vector<DigiChoice> ContactChoices() const;
    std::vector<DigiChoice> GroupListChoices() const;
    std::vector<DigiChoice> PowerChoices() const;
    std::vector<DigiChoice> ColourCodeChoices() const;

private:
    ChannelTable& m_table;
    CMachineTables& m_t;
    ChannelTable::TextSource m_texts;
};

// Channel `channel` lost or changed its transmit contact (contact numbers, 0 none): when it had
// one and the new one is no group call, the digital emergency systems on the channel move to the
// first other channel with a group-call contact, or are freed when there is none (a system on no
// channel is freed then too).
void RepairEmergencyAfterContactChange(CMachineTables& t, uint16_t channel, unsigned newContact,
                                       unsigned oldContact);
// Channel `channel` became receive only: the digital emergency systems on it or on no channel
// move to the first other channel with a group-call contact, or are freed.
void RepairEmergencyForRxOnly(CMachineTables& t, uint16_t channel);

// The grid row whose channel is number among rows (the numbers column by row, row 0 the header):
// tries row number, then number - 1, then every row; 0 when none.
int FindGridRow(const std::vector<int>& numbersByRow, int number);
