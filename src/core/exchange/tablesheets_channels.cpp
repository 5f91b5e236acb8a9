// Kinds 1 and 2: the digital and the analog channel list, through the channel-table engine, so an
// import allocates slots, defaults and counters as adding channels on the page does.
#include "core/analog/analogchannelrules.h"
#include "core/channels/channeltable.h"
#include "core/channels/digitalchannelrules.h"
#include "core/exchange/tablesheetkinds.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"

#include <cstring>
#include <span>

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

void importCell(const Col& col, C& ch, const QString& cell, const SheetTexts& texts)
{
    uint8_t* b = col.byte ? &(ch.*col.byte) : nullptr;
    switch (col.form) {
    case F::Name:
        // An empty cell keeps the new channel's default name: a channel without a name is refused
        // everywhere else.
        if (!cell.isEmpty())
            sheetcell::SetName(ch.Name, RECORD_NAME_UNITS, cell);
        return;
    case F::Power:
        *b = cell == texts(4855) ? 0 : cell == texts(4856) ? 1 : 2;
        return;
    case F::Spacing:
        *b = cell == u"12.5" ? 0 : cell == u"20" ? 1 : 2;
        return;
    case F::Admit:
        *b = cell == texts(4858) ? 0 : cell == texts(4859) ? 1 : 2;
        return;
    case F::Flag:
        *b = sheetcell::Integer(cell) != 0 ? 1 : 0;
        return;
    case F::Number:
        *b = uint8_t(sheetcell::Integer(cell) & 0xFF);
        return;
    case F::RxFreq:
        ch.RxFreq = sheetcell::Decimal(cell);
        return;
    case F::TxFreq:
        ch.TxFreq = sheetcell::Decimal(cell);
        return;
    case F::TimeOut:
        *b = cell == texts(4882) ? 0 : uint8_t((sheetcell::Integer(cell) / 5) & 0xFF);
        return;
    case F::TailPhase:
        *b = cell == u"180" ? 1 : 0;
        return;
    case F::RxTone:
        setTone(ch.RxTone, cell, texts);
        return;
    case F::TxTone:
        setTone(ch.TxTone, cell, texts);
        return;
    case F::Squelch:
        *b = 4;
        for (int i = 0; i < 4; ++i)
            if (cell == texts(4844 + i))
                *b = uint8_t(i);
        return;
    }
}

} // namespace

void ExportChannels(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                    QList<QStringList>& rows)
{
    const std::span<const Col> cols = columnsOf(kind);
    header = {QStringLiteral("No")};
    for (const Col& c : cols)
        header.append(texts(c.title));
    header.append(texts.Version());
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

    SheetResult result;
    const int needed = int(cols.size()) + 1;
    for (int r = 0; r < rows.size(); ++r) {
        // Plain channels, also on the model that could make train channels of them.
        NewChannelArgs args;
        args.train = false;
        const ChannelAddResult added = table.Add(rules, args);
        if (added.status != ChannelStatus::Ok) {
            result.status = SheetStatus::RowsDropped;
            result.dropped = int(rows.size()) - r;
            break;
        }
        C& ch = image.m_channels[added.number - 1];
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
