// Kinds 1 and 2: the digital and the analog channel list, through the channel-table engine, so an
// import allocates slots, defaults and counters as adding channels on the page does.
#include "core/analog/analogchannelrules.h"
#include "core/channels/channeltable.h"
#include "core/channels/digitalchannelrules.h"
#include "core/exchange/tablesheetkinds.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"

#include <cmath>
#include <cstring>
#include <span>
#include <vector>

namespace sheetkinds {

namespace {

using C = CHANNEL_INFO;

// The field a column converts.
enum class F : uint8_t {
    Name,
    Power,   // 4802: texts 4855.. by value
    Spacing, // 4803: "12.5", "20", "25"
    Admit,   // 4804: texts 4858, 4859, 4860
    Flag,    // 0/1
    Number,  // a byte in decimal
    RxFreq,
    TxFreq,
    TimeOut,   // 4808: text 4882 for 0, else seconds = value x 5
    TailPhase, // 4835: "120" / "180"
    RxTone,
    TxTone,
    Squelch, // 4843: texts 4844..4848
};

struct Col {
    int title;
    F form;
    uint8_t C::*byte = nullptr;
};

// Columns 2 on of kind 1.
const Col kDigital[] = {
    {4800, F::Name},
    {4802, F::Power, &C::OptC1},
    {4804, F::Admit, &C::OptC3},
    {4805, F::Flag, &C::FlagC4},
    {4806, F::RxFreq},
    {4807, F::TxFreq},
    // The colour code is 0..15: read as a number, not as a switch, or a round trip loses it.
    {4814, F::Number, &C::ColourCode},
    {4869, F::Flag, &C::TimeSlot},
    {4821, F::Flag, &C::FlagE6},
    {4808, F::TimeOut, &C::OptB1},
    {4811, F::Number, &C::OptB4},
    {4810, F::Number, &C::OptB3},
    {4809, F::Number, &C::OptB2},
};

// Columns 2 on of kind 2.
const Col kAnalog[] = {
    {4800, F::Name},
    {4806, F::RxFreq},
    {4807, F::TxFreq},
    {4906, F::Power, &C::OptC1},
    {4805, F::Flag, &C::FlagC4},
    {4804, F::Admit, &C::OptC3},
    {4821, F::Flag, &C::FlagE6},
    {4808, F::TimeOut, &C::OptB1},
    {4811, F::Number, &C::OptB4},
    {4810, F::Number, &C::OptB3},
    {4809, F::Number, &C::OptB2},
    {4803, F::Spacing, &C::Bandwidth},
    {4841, F::RxTone},
    {4842, F::TxTone},
    {4835, F::TailPhase, &C::FlagA6},
    {4903, F::Flag, &C::FlagA7},
    {4843, F::Squelch, &C::OptA9},
};

const char* const kSpacing[] = {"12.5", "20", "25"};

std::span<const Col> columnsOf(SheetKind kind)
{
    if (kind == SheetKind::DigitalChannels)
        return kDigital;
    return kAnalog;
}

uint8_t listOf(SheetKind kind)
{
    return kind == SheetKind::DigitalChannels ? CHANNEL_LIST_DIGITAL : CHANNEL_LIST_ANALOG;
}

QString toneText(const char* field)
{
    int n = 0;
    while (n < TONE_TEXT_LEN && field[n] != 0 && uint8_t(field[n]) != 0xFF)
        ++n;
    return QString::fromLatin1(field, n);
}

void setTone(char* field, const QString& text, const SheetTexts& texts)
{
    // The tone it holds keeps its field as it is, fill included.
    if (text == (toneText(field).isEmpty() ? texts(90025) : toneText(field)))
        return;
    std::memset(field, 0, TONE_TEXT_LEN);
    if (text == texts(90025))
        return;
    const QByteArray bytes = text.left(TONE_TEXT_LEN - 1).toLatin1();
    std::memcpy(field, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), TONE_TEXT_LEN - 1)));
}

QString exportCell(const Col& col, const C& ch, const SheetTexts& texts)
{
    const uint8_t v = col.byte ? ch.*col.byte : 0;
    switch (col.form) {
    case F::Name:
        return EngineChannelName(ch);
    case F::Power:
        return texts(4855 + std::min<int>(v, 2));
    case F::Spacing:
        // No word is defined past 2; the value itself reads back as the widest spacing.
        return v <= 2 ? QString::fromLatin1(kSpacing[v]) : QString::number(v);
    case F::Admit:
        return texts(v == 0 ? 4858 : v == 1 ? 4859 : 4860);
    case F::Flag:
    case F::Number:
        return QString::number(v);
    case F::RxFreq:
        return QString::number(ch.RxFreq, 'f', 6);
    case F::TxFreq:
        return QString::number(ch.TxFreq, 'f', 6);
    case F::TimeOut:
        return v == 0 ? texts(4882) : QString::number(v * 5);
    case F::TailPhase:
        return v != 0 ? QStringLiteral("180") : QStringLiteral("120");
    case F::RxTone:
    case F::TxTone: {
        const QString tone = toneText(col.form == F::RxTone ? ch.RxTone : ch.TxTone);
        return tone.isEmpty() ? texts(90025) : tone;
    }
    case F::Squelch:
        return v <= 4 ? texts(4844 + v) : QString::number(v);
    }
    return {};
}

// The largest value a number column's field keeps through a save.
int numberMax(const Col& col)
{
    return col.byte == &C::ColourCode ? 15 : 0xFF;
}

// A frequency in MHz that the record's 32-bit Hz field holds.
bool frequencyCell(const QString& cell, double* mhz)
{
    return sheetcell::StrictDecimal(cell, mhz) && *mhz >= 0 && std::round(*mhz * 1000000.0) <= 4294967290.0;
}

// Converts the cell into the record; false, with the record unchanged, for a value the field
// cannot take (a word in a number column, a fraction, a number past the field's range).
bool importCell(const Col& col, C& ch, const QString& cell, const SheetTexts& texts)
{
    uint8_t* b = col.byte ? &(ch.*col.byte) : nullptr;
    long long v = 0;
    double mhz = 0;
    switch (col.form) {
    case F::Name:
        // An empty cell keeps the channel's name (a channel without a name is refused everywhere
        // else); the same name keeps its field as it is, fill included, so an unchanged sheet
        // changes no byte.
        if (!cell.isEmpty() && cell.trimmed() != EngineChannelName(ch))
            sheetcell::SetName(ch.Name, RECORD_NAME_UNITS, cell);
        return true;
    case F::Power:
        *b = cell == texts(4855) ? 0 : cell == texts(4856) ? 1 : 2;
        return true;
    case F::Spacing:
        *b = cell == u"12.5" ? 0 : cell == u"20" ? 1 : 2;
        return true;
    case F::Admit:
        *b = cell == texts(4858) ? 0 : cell == texts(4859) ? 1 : 2;
        return true;
    case F::Flag:
        if (!sheetcell::StrictInteger(cell, &v))
            return false;
        *b = v != 0 ? 1 : 0;
        return true;
    case F::Number:
        if (!sheetcell::StrictInteger(cell, &v) || v < 0 || v > numberMax(col))
            return false;
        *b = uint8_t(v);
        return true;
    case F::RxFreq:
        if (!frequencyCell(cell, &mhz))
            return false;
        ch.RxFreq = mhz;
        return true;
    case F::TxFreq:
        if (!frequencyCell(cell, &mhz))
            return false;
        ch.TxFreq = mhz;
        return true;
    case F::TimeOut:
        if (cell == texts(4882)) {
            *b = 0;
            return true;
        }
        if (!sheetcell::StrictInteger(cell, &v) || v < 0 || v / 5 > 0xFF)
            return false;
        *b = uint8_t(v / 5);
        return true;
    case F::TailPhase:
        *b = cell == u"180" ? 1 : 0;
        return true;
    case F::RxTone:
        setTone(ch.RxTone, cell, texts);
        return true;
    case F::TxTone:
        setTone(ch.TxTone, cell, texts);
        return true;
    case F::Squelch:
        *b = 4;
        for (int i = 0; i < 4; ++i)
            if (cell == texts(4844 + i))
                *b = uint8_t(i);
        return true;
    }
    return true;
}

} // namespace

void ExportChannels(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                    QList<QStringList>& rows)
{
    const std::span<const Col> cols = columnsOf(kind);
    header = {QStringLiteral("No")};
    for (const Col& c : cols)
        header.append(texts(c.title));
    const uint8_t list = listOf(kind);
    int n = 0;
    // The order the page shows; an import gives the rows the same order back.
    ChannelTable table(const_cast<CMachineData&>(image));
    for (const int slot : table.SlotsInRowOrder(list)) {
        const C& ch = image.m_channels[slot];
        QStringList row{QString::number(++n)};
        for (const Col& c : cols)
            row.append(exportCell(c, ch, texts));
        rows.append(row);
    }
}

SheetResult ImportChannels(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                           const QList<QStringList>& rows)
{
    const std::span<const Col> cols = columnsOf(kind);
    const uint8_t list = listOf(kind);
    static const DigitalChannelRules digital;
    static const AnalogChannelRules analog;
    const ChannelKindRules& rules =
        kind == SheetKind::DigitalChannels ? static_cast<const ChannelKindRules&>(digital) : analog;
    const int needed = int(cols.size()) + 1;

    // Every cell is checked before the table changes: a sheet with one bad cell imports nothing.
    SheetResult result;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].size() < needed)
            continue;
        C scratch{};
        for (size_t i = 0; i < cols.size(); ++i)
            if (!importCell(cols[i], scratch, Cell(rows[r], int(i) + 2), texts)) {
                result.status = SheetStatus::BadCell;
                result.badRow = r + 2;
                result.badColumn = int(i) + 2;
                return result;
            }
    }

    // What the sheet does not carry (lists, contacts, other options) stays with the number: a
    // channel of the kind that held the number before keeps those fields.
    const std::vector<C> before(std::begin(image.m_channels), std::end(image.m_channels));
    const std::vector<CHANNEL_EXT_INFO> beforeExt(std::begin(image.m_channelExt),
                                                  std::end(image.m_channelExt));
    ChannelTable table(image);
    if (texts.text)
        table.SetTextSource(texts.text);
    for (int slot = 0; slot < MAX_CHANNELS; ++slot) {
        if (ChannelListOf(image.m_channels[slot]) != list)
            continue;
        std::memset(static_cast<void*>(&image.m_channels[slot]), 0xFF, sizeof(C));
        if (list == CHANNEL_LIST_ANALOG)
            std::memset(static_cast<void*>(&image.m_channelExt[slot]), 0xFF, sizeof(CHANNEL_EXT_INFO));
        image.m_channelKinds[slot] = CHANNEL_LIST_NONE;
    }
    table.Recount(list);

    for (int r = 0; r < rows.size(); ++r) {
        // Plain channels, also on the model that could make train channels of them.
        NewChannelArgs args;
        args.train = false;
        const ChannelAddResult added = table.Add(rules, args);
        if (added.status != ChannelStatus::Ok)
            return Dropped(result, int(rows.size()) - r);
        const int slot = added.number - 1;
        C& ch = image.m_channels[slot];
        if (ChannelListOf(before[size_t(slot)]) == list) {
            const C fresh = ch;
            ch = before[size_t(slot)];
            ch.Kind = fresh.Kind;
            ch.ChannelNumber = fresh.ChannelNumber;
            if (list == CHANNEL_LIST_ANALOG)
                image.m_channelExt[slot] = beforeExt[size_t(slot)];
        }
        const QStringList& row = rows[r];
        if (row.size() >= needed)
            for (size_t i = 0; i < cols.size(); ++i)
                importCell(cols[i], ch, Cell(row, int(i) + 2), texts);
        ch.ListPosition = uint16_t(r + 1);
        ++result.rows;
    }
    return result;
}

} // namespace sheetkinds
