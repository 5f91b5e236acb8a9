#pragma once
// The rules of a train channel's own settings: frequency point, hold time, recall tone, the home
// and communication scan groups and the eight tones, as values the train dialog shows and stores.

#include "core/model/records_channels.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

constexpr int TEXT_HOLD_TIME_OFF = 4861;
constexpr int TEXT_COMM_SCAN_OFF = 7588;
constexpr int TRAIN_FREQ_POINTS = 8;
constexpr int TRAIN_TONES = 8;
constexpr int HOLD_TIME_MIN = 3;
constexpr int HOLD_TIME_MAX = 15;

// The home-scan entries ("F1-F4", "F2,F4"); the communication-scan entries that go with one
// (the first entry of home scan 1 is a UI text, passed in) and the entry then selected.
QStringList HomeScanEntries();
QStringList CommScanEntries(int homeScan, const QString& offText);
int CommScanDefault(int homeScan);

// The communication-scan list as the home-scan choice keeps it: rebuilt (and its default
// selected) only when the home scan changed or a rebuild is forced.
class TrainScanGroups {
public:
    // Returns true when the list was rebuilt.
    bool SelectHomeScan(int homeScan, bool force = false);
    int HomeScan() const { return m_home; }
    int CommScan() const { return m_comm; }
    void SelectCommScan(int index) { m_comm = index; }

private:
    int m_home = -1;
    int m_comm = -1;
};

// What the train dialog holds of a train channel.
struct TrainChannelValues {
    uint8_t freqPoint = 1; // 1..8
    uint8_t holdTime = 0;  // 0 off, else 3..15
    bool recallTone = false;
    int homeScan = 0; // index, -1 none
    int commScan = 0; // index, -1 none
    bool decodeTone = false;
    QByteArray tones[TRAIN_TONES]; // empty = none

    bool operator==(const TrainChannelValues&) const = default;
};

// A stored frequency point outside 1..8 shows (and so stores) point 1; any decode tone but 0
// shows the tone.
TrainChannelValues LoadTrainValues(const CHANNEL_INFO& ch, const CHANNEL_EXT_INFO& ext);
// The train fields of the values; the fields the train dialog does not show stay.
void StoreTrainValues(const TrainChannelValues& v, CHANNEL_INFO& ch, CHANNEL_EXT_INFO& ext);

// The scan groups byte: home scan in the low, communication scan in the high nibble; no
// selection stores 15.
uint8_t PackScanGroups(int homeScan, int commScan);
int HomeScanOf(uint8_t scanGroups);
int CommScanOf(uint8_t scanGroups);

// The hold-time edit: its text for a value (the off text for 0), and the value of a text as the
// spin list leaves it (the off text, or a number).
QString HoldTimeText(uint8_t holdTime, const QString& offText);
uint8_t HoldTimeValue(const QString& text, const QString& offText);

// A frequency point's entry: the UI text and the number.
QString FreqPointText(int point, const QString& pointText);
