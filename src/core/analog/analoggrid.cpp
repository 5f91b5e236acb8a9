/*
 * Turns analog channel records into grid rows and back. RowValues reads a slot into typed values,
 * CellText and CellGrey derive what a cell shows from them, and SaveAnalogRow writes them to the
 * record together with the fields that depend on them. The layout maps columns to grid positions,
 * with or without the train column, from one table ordered like the column enum. Levels and
 * frequency points out of range are brought into range on reading and again on saving, so a
 * damaged record still shows and saves usable values.
 */
#include "core/analog/analoggrid.h"

#include "core/analog/analogchannelrules.h"
#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/recordrefs.h"
#include "core/pagekit/pagesnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Every column in the train model's order (the others leave out the train column), with its
// header text and its widths in the train model and the others.
struct ColumnFacts {
    AnalogColumn column;
    // Text number of the header; 0 for a column without one.
    int header;
    int trainTwips, twips;
};
// The layout indexes this table directly by the enum value, so the order has to match
// AnalogColumn. The check below breaks the build when an entry is added or moved on one side only.
constexpr ColumnFacts kColumns[] = {
    {AnalogColumn::Row, 90030, 0, 0},           {AnalogColumn::Train, TEXT_TRAIN_CHANNEL_NAME, 990, 0},
    {AnalogColumn::RxFreq, 4806, 990, 1100},    {AnalogColumn::TxFreq, 4807, 990, 1100},
    {AnalogColumn::Power, 4906, 700, 900},      {AnalogColumn::OnlyRx, 4805, 850, 950},
    {AnalogColumn::Decode, 4841, 1700, 1800},   {AnalogColumn::Encode, 4842, 1700, 1800},
    {AnalogColumn::ScanList, 4890, 1600, 1700}, {AnalogColumn::Name, 4800, 1750, 1700},
    {AnalogColumn::Edit, 0, 350, 350},          {AnalogColumn::Number, 0, 0, 0},
};
// Indexed by the column.
static_assert([] {
    for (size_t i = 0; i < std::size(kColumns); ++i)
        if (kColumns[i].column != AnalogColumn(i))
            return false;
    return std::size(kColumns) == size_t(AnalogColumn::Number) + 1;
}());

// A level past the list shows and saves as the last one, as the save reads any other text.
uint8_t powerLevel(uint8_t stored)
{
    return std::min<uint8_t>(stored, 2);
}

// 0 and 2 are the squelch modes that admit no "tone" criterion.
void mendSquelch(CHANNEL_INFO& ch, bool decodeEmpty)
{
    // The order matters, as the second step looks at the mode the first may have reset. With no
    // decode tone, OptA9 3 and OptC3 2, the first step makes OptA9 0 and the second then makes
    // OptC3 0.
    if (decodeEmpty && ch.OptA9 != 0 && ch.OptA9 != 2)
        ch.OptA9 = 0;
    if ((ch.OptA9 == 0 || ch.OptA9 == 2) && ch.OptC3 == 2)
        ch.OptC3 = 0;
}

} // namespace

// ---- layout ----

int AnalogGridLayout::IndexOf(AnalogColumn c) const
{
    const int i = int(c);
    if (m_train)
        return i;
    if (c == AnalogColumn::Train)
        return -1;
    // Without the train column, everything behind it moves up one place: RxFreq is 2 in the enum
    // and 1 in the grid, while Row stays at 0.
    return i == 0 ? 0 : i - 1;
}

std::optional<AnalogColumn> AnalogGridLayout::ColumnAt(int index) const
{
    if (index < 0 || index >= ColumnCount())
        return std::nullopt;
    if (m_train || index == 0)
        return kColumns[index].column;
    // The reverse of the shift in IndexOf: grid index 1 reads table entry 2, RxFreq. The bounds
    // check above keeps index + 1 inside the table, the last index being 10.
    return kColumns[index + 1].column;
}

int AnalogGridLayout::HeaderText(AnalogColumn c) const
{
    return size_t(c) < std::size(kColumns) ? kColumns[size_t(c)].header : 0;
}

int AnalogGridLayout::WidthTwips(AnalogColumn c) const
{
    if (size_t(c) >= std::size(kColumns))
        return 0;
    return m_train ? kColumns[size_t(c)].trainTwips : kColumns[size_t(c)].twips;
}

// ---- cells ----

AnalogGridRules::AnalogGridRules(const ChannelTable& table, ChannelTable::TextSource texts)
    : m_table(table), m_texts(std::move(texts)), m_layout(HasTrainChannels(table.Model()))
{
}

QString AnalogGridRules::Text(int number) const
{
    // A text source given to the constructor takes precedence over the table's own texts.
    return m_texts ? m_texts(number) : m_table.Text(number);
}

AnalogRowValues AnalogGridRules::RowValues(int slot) const
{
    AnalogRowValues v;
    // Leaves before the tables are indexed, so a slot of another list yields the default values.
    if (m_table.ListOf(slot) != CHANNEL_LIST_ANALOG)
        return v;
    const CHANNEL_INFO& ch = m_table.Tables().m_channels[slot];
    const CHANNEL_EXT_INFO& ext = m_table.Tables().m_channelExt[slot];
    v.train = TrainModel() && ch.UseExtension == 1;
    // A point outside 1 to 8, such as 0xFF in a free train record, reads as 1. The record is read
    // for normal rows too, where the point is not shown.
    v.freqPoint = ext.ExtOpt1 >= 1 && ext.ExtOpt1 <= 8 ? ext.ExtOpt1 : 1;
    v.rxFreq = ch.RxFreq;
    v.txFreq = ch.TxFreq;
    v.power = powerLevel(ch.OptC1);
    v.onlyRx = ch.FlagC4 == 1;
    v.decode = ToneFieldText(ch.RxTone);
    v.encode = ToneFieldText(ch.TxTone);
    v.trainTone = ch.ExtCode != 0;
    v.scanList = ch.ScanList;
    v.name = EngineChannelName(ch);
    return v;
}

QString AnalogGridRules::ScanListText(int list) const
{
    // List numbers count from 1, so list 3 is at index 2. The checks run left to right, which
    // keeps the index inside the table before isUsed is asked.
    if (list >= 1 && list <= MAX_SCAN_LISTS && m_table.Tables().m_scanLists[list - 1].isUsed())
        return theUf.WideFieldToString(m_table.Tables().m_scanLists[list - 1].Name,
                                       int(sizeof(SCAN_LIST_INFO::Name)));
    return Text(TEXT_NONE);
}

std::vector<std::pair<int, QString>> AnalogGridRules::ScanListChoices() const
{
    // The numbers are list numbers, not positions in the menu: with lists 1 and 3 in use, the
    // choices carry 0, 1 and 3.
    std::vector<std::pair<int, QString>> choices{{0, Text(TEXT_NONE)}};
    for (int i = 0; i < MAX_SCAN_LISTS; ++i)
        if (m_table.Tables().m_scanLists[i].isUsed())
            choices.emplace_back(i + 1, ScanListText(i + 1));
    return choices;
}

QString AnalogGridRules::CellText(int slot, AnalogColumn column) const
{
    // The clamp just keeps the reference inside the table; RowValues gets the slot as passed and
    // judges it by itself.
    const CHANNEL_INFO& ch = m_table.Tables().m_channels[std::clamp(slot, 0, MAX_CHANNELS - 1)];
    return CellText(RowValues(slot), ch.ListPosition, slot + 1, column);
}

// Works from the values alone, so a row can be shown without its record being read. The scan list
// is the exception, as its name is looked up in the table.
QString AnalogGridRules::CellText(const AnalogRowValues& v, int seq, int number, AnalogColumn column) const
{
    const auto tone = [this](const QByteArray& t) {
        return t.isEmpty() ? Text(TEXT_NONE) : QString::fromLatin1(t);
    };
    const QString point = Text(TEXT_FREQ_POINT) + QStringLiteral(" %1").arg(v.freqPoint);
    switch (column) {
    case AnalogColumn::Row:
        return QString::number(seq);
    case AnalogColumn::Train:
        return Text(v.train ? TEXT_YES : TEXT_NO);
    case AnalogColumn::RxFreq:
        return v.train ? point : FormatChannelFreq(v.rxFreq);
    case AnalogColumn::TxFreq:
        return v.train ? point : FormatChannelFreq(v.txFreq);
    case AnalogColumn::Power:
        // The three power texts have consecutive numbers, so level 2 is text 4857. Limiting the
        // level keeps the sum from reaching an unrelated text.
        return Text(TEXT_POWER_LOW + powerLevel(v.power));
    case AnalogColumn::OnlyRx:
        return Text(v.onlyRx ? TEXT_YES : TEXT_NO);
    case AnalogColumn::Decode:
        if (v.train)
            return Text(v.trainTone ? TEXT_TRAIN_TONE : TEXT_NONE);
        return tone(v.decode);
    case AnalogColumn::Encode:
        return v.train ? Text(TEXT_TRAIN_TONE) : tone(v.encode);
    case AnalogColumn::ScanList:
        return ScanListText(v.scanList);
    case AnalogColumn::Name:
        return v.name;
    case AnalogColumn::Edit:
        return QStringLiteral(">>");
    case AnalogColumn::Number:
        return QString::number(number);
    }
    return {};
}

void AnalogGridRules::WatchNamedTables(AnalogColumn column, CPageSnapshot& parts) const
{
    // Scan-list names are the one cell content taken from another table, so other columns need no
    // watch here.
    if (column == AnalogColumn::ScanList)
        parts.Watch(m_table.Tables().m_scanLists);
}

QString AnalogGridRules::FilterCellText(int slot, AnalogColumn column) const
{
    return m_table.ListOf(slot) == CHANNEL_LIST_ANALOG ? CellText(slot, column) : QString();
}

bool AnalogGridRules::CellGrey(const AnalogRowValues& v, AnalogColumn column) const
{
    switch (column) {
    case AnalogColumn::TxFreq:
    case AnalogColumn::Power:
    case AnalogColumn::Encode:
        return v.onlyRx;
    case AnalogColumn::ScanList:
        return TrainModel() && v.train;
    default:
        return false;
    }
}

// ---- frequencies ----

void ApplyFrequencyTalkaround(CHANNEL_INFO& ch, double rxMhz, double txMhz)
{
    // Frequencies that differ by less than a hertz can count as equal: 145.0 and 145.0000004 MHz
    // are both 145000000 Hz.
    ch.FlagE6 = TruncatedHz(rxMhz) == TruncatedHz(txMhz) ? 1 : 0; // talkaround
    ch.FlagE7 = 0;                                                // talkaround inhibit
}

// ---- tones ----

QByteArray ToneFieldText(const char* field)
{
    QByteArray t;
    // The cast is needed because char may be signed, and a stored 0xFF would then compare as -1
    // and not end the text.
    for (int i = 0; i < TONE_TEXT_LEN - 1 && field[i] != '\0' && uint8_t(field[i]) != 0xFF; ++i)
        t.append(field[i]);
    return t;
}

void SetToneField(char* field, const QByteArray& text)
{
    // The bytes behind the terminator stay as the record holds them, as a load leaves them.
    const int n = std::min<int>(int(text.size()), TONE_TEXT_LEN - 1);
    // n leaves one byte for the terminator, so a longer text is cut. An empty text copies nothing
    // and just puts the terminator at the front.
    std::memcpy(field, text.constData(), size_t(n));
    field[n] = '\0';
}

// ---- row save ----

bool SaveAnalogRow(ChannelTable& table, int slot, int seq, const AnalogRowValues& v)
{
    if (table.ListOf(slot) != CHANNEL_LIST_ANALOG)
        return false;
    CMachineTables& t = table.Tables();
    CHANNEL_INFO& ch = t.m_channels[slot];
    const bool trainModel = HasTrainChannels(table.Model());
    ch.ListPosition = uint16_t(seq);
    ch.OptC1 = powerLevel(v.power);
    ch.FlagC4 = v.onlyRx ? 1 : 0;
    ch.ScanList = v.scanList;
    // The name is written only when it differs, so a row saved without a name change keeps the
    // bytes of its name field.
    if (EngineChannelName(ch) != v.name)
        setName(ch.Name, v.name);

    // A train row returns from this branch, so the record keeps its receive and transmit
    // frequencies and its receive tone, and they show again when the row goes back to normal.
    if (trainModel && v.train) {
        CHANNEL_EXT_INFO& ext = t.m_channelExt[slot];
        // A train row without its train record (a damaged file) gets one, or the point is lost.
        if (!ext.isUsed() || ext.ChannelNumber != slot + 1)
            WriteNewTrainRecord(ext, slot + 1);
        ch.UseExtension = 1;
        // Set after a missing train record has been created, since creating it writes the whole
        // record anew.
        ext.ExtOpt1 = v.freqPoint >= 1 && v.freqPoint <= 8 ? v.freqPoint : 1;
        ch.ExtCode = v.trainTone ? 1 : 0;
        SetToneField(ch.TxTone, {});
        mendSquelch(ch, true);
        return true;
    }

    ch.RxFreq = v.rxFreq;
    ch.TxFreq = v.txFreq;
    // An unchanged tone is not rewritten, because SetToneField would turn an 0xFF that ends the
    // stored text into 0.
    if (ToneFieldText(ch.RxTone) != v.decode)
        SetToneField(ch.RxTone, v.decode);
    if (ToneFieldText(ch.TxTone) != v.encode)
        SetToneField(ch.TxTone, v.encode);
    mendSquelch(ch, v.decode.isEmpty());
    if (trainModel) {
        // Just the mark is cleared; the train record itself stays and is picked up again if the
        // row becomes a train row.
        ch.UseExtension = 0;
    } else if (v.encode == v.decode || v.onlyRx) {
        ch.FlagE6 = 0; // talkaround
        ch.FlagE7 = 0; // talkaround inhibit
    }
    return true;
}
