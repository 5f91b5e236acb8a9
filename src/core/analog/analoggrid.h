#pragma once
// The page-independent rules of the analog channel grid: its columns per model, the cell texts of
// a channel, the frequency rules of the in-place editors, and the row save with the fields that
// depend on it. A row is saved from typed values (item data, parsed numbers), never from the
// texts a cell shows, so a missing language file cannot change what is stored.

#include "core/channels/channelfreq.h"
#include "core/channels/channeltable.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class CPageSnapshot;

constexpr int TEXT_NONE = 90025;
constexpr int TEXT_YES = 90003; // a set flag and a train row
constexpr int TEXT_NO = 90004;
constexpr int TEXT_POWER_LOW = 4855; // 4855 + power level
constexpr int TEXT_FREQ_POINT = 7562;
constexpr int TEXT_TRAIN_TONE = 7564;

enum class AnalogColumn : uint8_t {
    Row,
    Train, // the train model only
    RxFreq,
    TxFreq,
    Power,
    OnlyRx,
    Decode,
    Encode,
    ScanList,
    Name,
    Edit,   // ">>"
    Number, // hidden channel number
};

// The grid's columns: eleven, or twelve with the train column.
class AnalogGridLayout {
public:
    explicit AnalogGridLayout(bool trainColumn) : m_train(trainColumn) {}
    bool HasTrainColumn() const { return m_train; }
    int ColumnCount() const { return m_train ? 12 : 11; }
    int IndexOf(AnalogColumn c) const; // -1 for the train column without one
    std::optional<AnalogColumn> ColumnAt(int index) const;
    int HeaderText(AnalogColumn c) const; // text number; 0 for ">>" and the hidden column
    int WidthTwips(AnalogColumn c) const; // the row column is sized in pixels by the page

private:
    bool m_train;
};

// What a grid row holds, as values. The page keeps these in its cells' item data.
struct AnalogRowValues {
    bool train = false;    // a train row (train model only)
    uint8_t freqPoint = 1; // train: 1..8
    double rxFreq = 0;     // MHz
    double txFreq = 0;     // MHz; 0 = empty
    uint8_t power = 0;     // 0..2
    bool onlyRx = false;
    QByteArray decode; // tone text, empty = none
    QByteArray encode;
    bool trainTone = false; // train: the decode tone
    uint8_t scanList = 0;   // 0 none
    QString name;
};

class AnalogGridRules {
public:
    AnalogGridRules(const ChannelTable& table, ChannelTable::TextSource texts = {});

    const AnalogGridLayout& Layout() const { return m_layout; }
    bool TrainModel() const { return m_layout.HasTrainColumn(); }
    QString Text(int number) const;

    // The values a channel's row shows; a channel of another list gives the defaults.
    AnalogRowValues RowValues(int slot) const;
    // The text of a cell of channel slot at row seq.
    QString CellText(int slot, AnalogColumn column) const;
    QString CellText(const AnalogRowValues& v, int seq, int number, AnalogColumn column) const;
    // The tables whose names a column's cells show: a page showing the column watches them.
    void WatchNamedTables(AnalogColumn column, CPageSnapshot& parts) const;
    // The text the filter row matches: the cell's text for an analog channel, else empty.
    QString FilterCellText(int slot, AnalogColumn column) const;
    // Cells shown grey: transmit side of a receive-only row, scan list of a train row.
    bool CellGrey(const AnalogRowValues& v, AnalogColumn column) const;
    // The scan-list name shown for a list number; none for 0, a free list or one past the table.
    QString ScanListText(int list) const;
    // The scan lists a cell offers: none (0), then every list in use by number.
    std::vector<std::pair<int, QString>> ScanListChoices() const;

private:
    const ChannelTable& m_table;
    ChannelTable::TextSource m_texts;
    AnalogGridLayout m_layout;
};

// After a frequency edit: talkaround on when both frequencies are equal in whole hertz, and the
// talkaround inhibit off.
void ApplyFrequencyTalkaround(CHANNEL_INFO& ch, double rxMhz, double txMhz);

// Stores a row into its channel (slot), with the fields that depend on it. False (nothing stored)
// when slot holds no analog channel.
bool SaveAnalogRow(ChannelTable& table, int slot, int seq, const AnalogRowValues& v);

// A tone field's text (up to its first 0 or 0xFF byte) and back.
QByteArray ToneFieldText(const char* field);
void SetToneField(char* field, const QByteArray& text);
