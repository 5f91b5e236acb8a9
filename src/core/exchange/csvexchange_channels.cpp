// The channel section of the table exchange file: a digital block of 46 columns and an analog block
// of 40, each a title row with its count, a column-header row and one row per channel.
#include "core/exchange/csvexchange.h"

#include "core/analog/analogchannelrules.h"
#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/channels/channeltable.h"
#include "core/channels/digitalchannelrules.h"
#include "core/exchange/csvtable.h"
#include "core/model/bytefield.h"
#include "core/model/channelpack.h"
#include "core/model/machinedata.h"
#include "core/model/recordrefs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using C = CHANNEL_INFO;

enum class Form : uint8_t { Number, Flag, Word, RxFreq, TxFreq, Name, RxTone, TxTone };

// One column: its header text (0: none), form, field, the version from which the reader takes it
// (below that version the field gets fallback) and the largest value its field keeps through a
// save (a narrower bit field would change a larger one).
struct Column {
    int text;
    Form form;
    uint8_t C::*byte = nullptr;
    uint16_t C::*word = nullptr;
    int minVersion = 0;
    uint8_t fallback = 0;
    uint8_t max = 0xFF;
};

constexpr Column num(int text, uint8_t C::*m, int v = 0, uint8_t fallback = 0)
{
    return {text, Form::Number, m, nullptr, v, fallback};
}
constexpr Column upTo(uint8_t max, Column col)
{
    col.max = max;
    return col;
}
constexpr Column flag(int text, uint8_t C::*m, int v = 0)
{
    return {text, Form::Flag, m, nullptr, v, 0};
}
constexpr Column word(int text, uint16_t C::*m)
{
    return {text, Form::Word, nullptr, m};
}
constexpr Column of(int text, Form form)
{
    return {text, form};
}

// Columns 2 on; column 1 is the channel number.
const Column kDigital[] = {
    of(4806, Form::RxFreq),
    of(4807, Form::TxFreq),
    upTo(3, num(4802, &C::OptC1)),
    flag(4805, &C::FlagC4),
    word(4812, &C::TxContact),
    word(4813, &C::RxGroupList),
    upTo(15, num(4814, &C::ColourCode)),
    flag(4815, &C::FlagD1),
    num(4831, &C::ScanList),
    upTo(1, num(4869, &C::TimeSlot)),
    of(4800, Form::Name),
    flag(4825, &C::FlagE10),
    flag(4821, &C::FlagE6),
    flag(4819, &C::FlagE3),
    flag(4820, &C::FlagE5),
    flag(4823, &C::FlagE8),
    flag(4822, &C::FlagE7),
    flag(4817, &C::FlagE1),
    upTo(3, num(4804, &C::OptC3)),
    num(4816, &C::EmergencySystem),
    flag(4818, &C::FlagE2),
    num(4808, &C::OptB1),
    num(4809, &C::OptB2),
    num(4810, &C::OptB3),
    num(4811, &C::OptB4),
    word(4878, &C::Word1),
    num(4828, &C::EncryptKey),
    upTo(3, num(4803, &C::Bandwidth)),
    upTo(2, num(4827, &C::OptD4)),
    flag(4826, &C::EncryptOn),
    flag(4824, &C::FlagE9),
    flag(4818, &C::FlagE2),
    flag(4909, &C::FlagD11, 179),
    flag(4910, &C::FlagD12, 179),
    upTo(2, num(4912, &C::OptD13, 179, 1)),
    flag(4897, &C::FlagD3, 197),
    num(4894, &C::OptD2, 197),
    flag(5907, &C::FlagD6, 197),
    flag(5908, &C::FlagD7, 197),
    num(5906, &C::OptD5, 197),
    num(5904, &C::RoamList, 197),
    flag(4916, &C::FlagD8, 215),
    upTo(3, num(4920, &C::OptD9, 215)),
    flag(4921, &C::FlagD10, 238),
    upTo(2, num(0, &C::OptD14, 244)),
};
static_assert(std::size(kDigital) == 45);

const Column kAnalog[] = {
    of(4806, Form::RxFreq),
    of(4807, Form::TxFreq),
    upTo(3, num(4802, &C::OptC1)),
    flag(4805, &C::FlagC4),
    of(4841, Form::RxTone),
    of(4842, Form::TxTone),
    num(4831, &C::ScanList),
    of(4800, Form::Name),
    flag(4903, &C::FlagA7),
    flag(4820, &C::FlagE5),
    upTo(3, num(4803, &C::Bandwidth)),
    upTo(1, num(4835, &C::FlagA6)),
    flag(4822, &C::FlagE7),
    flag(4825, &C::FlagE10),
    flag(4821, &C::FlagE6),
    flag(4832, &C::FlagA3),
    flag(4833, &C::FlagA4),
    num(4843, &C::OptA9),
    num(4850, &C::OptA11),
    num(4849, &C::OptA10),
    num(4808, &C::OptB1),
    num(4809, &C::OptB2),
    num(4810, &C::OptB3),
    num(4811, &C::OptB4),
    upTo(3, num(4804, &C::OptC3)),
    word(4878, &C::Word1),
    upTo(3, num(4803, &C::Bandwidth)),
    flag(4824, &C::FlagE9),
    flag(4834, &C::FlagA5),
    upTo(3, num(5421, &C::OptA8)),
    num(4851, &C::OptA12),
    flag(4823, &C::FlagE8),
    flag(4819, &C::FlagE3),
    flag(4818, &C::FlagE2),
    flag(4817, &C::FlagE1),
    num(4829, &C::OptA1),
    num(4830, &C::OptA2),
    num(4816, &C::EmergencySystem),
    num(4840, &C::Personality),
};
static_assert(std::size(kAnalog) == 39);

QString nameOf(const C& ch)
{
    return RecordNameText(ch.Name, 16);
}

QString toneCell(const char* tone)
{
    return theUf.BytesToHexText(reinterpret_cast<const uint8_t*>(tone), TONE_TEXT_LEN);
}

QString cellOf(const Column& col, const C& ch)
{
    switch (col.form) {
    case Form::Number:
        return QString::number(ch.*col.byte);
    case Form::Flag:
        return QString::number(int(ch.*col.byte != 0));
    case Form::Word:
        return QString::number(ch.*col.word);
    case Form::RxFreq:
        return csvcell::Frequency(ch.RxFreq, ch.RxHz);
    case Form::TxFreq:
        return csvcell::Frequency(ch.TxFreq, ch.TxHz);
    case Form::Name:
        return csvcell::Text(nameOf(ch));
    case Form::RxTone:
        return toneCell(ch.RxTone);
    case Form::TxTone:
        return toneCell(ch.TxTone);
    }
    return {};
}

QString channelRow(const C& ch, std::span<const Column> columns)
{
    QString row = QString::number(ch.ChannelNumber) + QLatin1Char('\t');
    for (const Column& col : columns)
        row += cellOf(col, ch) + QLatin1Char('\t');
    return row + QStringLiteral("\r\n");
}

QString headerRow(std::span<const Column> columns, const ExchangeTexts& text)
{
    QString row = QStringLiteral(" ") + text(5235) + QLatin1Char('\t');
    for (const Column& col : columns)
        if (col.text)
            row += text(col.text) + QLatin1Char('\t');
    return row + QStringLiteral("\r\n");
}

// Two hex digits per byte into the tone field, at most its six bytes.
void readTone(const QString& cell, char* tone)
{
    uint8_t bytes[TONE_TEXT_LEN];
    int count = 0;
    theUf.HexTextToBytes(cell.trimmed(), bytes, TONE_TEXT_LEN, &count);
    std::memcpy(tone, bytes, size_t(count));
}

// Reads the cell into the record; false for a value the field cannot take: a number cell that
// holds a word or lies past the field's range, a frequency that is empty, negative or past 32 bits
// of Hz. An empty number cell reads as 0.
// A dual or trunk channel stores other fields than the analog columns name: those only need to fit
// their bytes (narrow is false).
bool readColumn(const Column& col, const QString& cell, C& ch, bool narrow)
{
    int64_t v = 0;
    switch (col.form) {
    case Form::Number:
    case Form::Flag:
        if (!csvcell::CheckedNumber(cell, col.form == Form::Number && narrow ? col.max : 0xFF, &v))
            return false;
        ch.*col.byte = uint8_t(col.form == Form::Flag ? v != 0 : v);
        return true;
    case Form::Word:
        if (!csvcell::CheckedNumber(cell, 0xFFFF, &v))
            return false;
        ch.*col.word = uint16_t(v);
        return true;
    case Form::RxFreq:
        return csvcell::CheckedFrequency(cell, &ch.RxFreq, &ch.RxHz);
    case Form::TxFreq:
        return csvcell::CheckedFrequency(cell, &ch.TxFreq, &ch.TxHz);
    case Form::Name:
        // The same name keeps its field as it is, fill included, so an unchanged file changes no byte.
        if (cell.left(16) != nameOf(ch))
            setName(ch.Name, cell.left(16));
        return true;
    case Form::RxTone:
        readTone(cell, ch.RxTone);
        return true;
    case Form::TxTone:
        readTone(cell, ch.TxTone);
        return true;
    }
    return true;
}

} // namespace

QString csvcell::Frequency(double mhz, uint32_t storedHz)
{
    const double hz = mhz * 1000000.0;
    // A frequency no channel can have (a free or damaged record) writes the Hz it was stored as.
    if (!std::isfinite(hz) || hz < 0 || hz >= 4294967296.0)
        return QString::number(storedHz);
    const uint32_t whole = uint32_t(hz);
    const uint64_t rounded = uint64_t(whole / 10.0 + 0.5) * 10;
    // Rounding the top 5 Hz up would name a frequency past what the field holds.
    return QString::number(rounded > UINT32_MAX ? uint64_t(whole) : rounded);
}

double csvcell::FrequencyMhz(const QString& cell, uint32_t* hz)
{
    bool ok = false;
    const double value = cell.trimmed().toDouble(&ok);
    *hz = 0;
    if (!ok || !std::isfinite(value))
        return 0;
    if (value > 1000) {
        *hz = uint32_t(std::min(value, 4294967295.0));
        return *hz / 1000000.0;
    }
    return value;
}

bool csvcell::CheckedFrequency(const QString& cell, double* mhz, uint32_t* hz)
{
    bool ok = false;
    const QString text = cell.trimmed();
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return false;
    if (value > 1000 ? value > 4294967295.0 : std::round(value * 1000000.0) > 4294967295.0)
        return false;
    *mhz = FrequencyMhz(text, hz);
    return true;
}

QString CsvExchangeWriter::ExportCsvChannels() const
{
    const ExchangeTexts texts = [this](int n) { return text(n); };
    QString digital = headerRow(kDigital, texts);
    QString analog = headerRow(kAnalog, texts);
    int d = 0, a = 0;
    for (const C& ch : m_image.m_channels) {
        if (ch.ChannelNumber > MAX_CHANNELS)
            continue;
        if (ch.Kind == CHANNEL_KIND_DIGITAL) {
            digital += channelRow(ch, kDigital);
            ++d;
        } else {
            analog += channelRow(ch, kAnalog);
            ++a;
        }
    }
    const QString tab = QStringLiteral("\t");
    const QString eol = QStringLiteral("\r\n");
    return QStringLiteral("  ") + text(802) + tab + text(1656) + tab + QString::number(d) + tab + eol +
           digital + QStringLiteral(" ") + text(802) + tab + text(1657) + tab + QString::number(a) + tab +
           eol + analog + eol;
}

bool CsvExchangeReader::ImportCsvChannels()
{
    CMachineData& t = m_image;
    const ModelState& model = t.Model();
    // The digital rows end where the analog title row stands; the analog rows before an empty line.
    const int dNeeded = 1 + int(std::count_if(std::begin(kDigital), std::end(kDigital),
                                              [&](const Column& c) { return c.minVersion <= m_version; }));
    int d = 0, a = 0;
    if (!count(3, 3, MAX_CHANNELS, &d, false))
        return false;
    const int analogTitle = 3 + int(csvcell::Number(m_table.GetCell(3, 3))) + 2;
    if (!count(analogTitle, 3, MAX_CHANNELS, &a))
        return false;
    // What the file does not carry stays with the number: a channel of the same list that held the
    // number keeps those fields; a number new to the list starts as the page makes a new channel.
    const std::vector<C> before(std::begin(t.m_channels), std::end(t.m_channels));
    ClearChannelTable(t);
    ChannelTable table(t);
    static const DigitalChannelRules digitalRules;
    static const AnalogChannelRules analogRules;
    // A number given again would replace the channel of the earlier row.
    QHash<int64_t, int> numbers;
    // Every channel of every list has a name of its own.
    QHash<QString, int> names;

    const auto readBlock = [&](int firstRow, int rows, bool digital) {
        const std::span<const Column> columns = digital ? std::span<const Column>(kDigital) : kAnalog;
        const int needed = digital ? dNeeded : int(columns.size()) + 1;
        const uint8_t list = digital ? CHANNEL_LIST_DIGITAL : CHANNEL_LIST_ANALOG;
        for (int p = 1; p <= rows; ++p) {
            const int r = firstRow + p - 1;
            if (!cells(r, needed))
                return false;
            const int64_t n = csvcell::Number(m_table.GetCell(r, 1));
            if (n < 1 || n > MAX_CHANNELS) {
                ++m_dropped;
                continue;
            }
            if (!once(numbers, n, r, 1))
                return false;
            C& ch = t.m_channels[n - 1];
            const C& held = before[size_t(n - 1)];
            // The analog block also carries the dual and trunk channels: they stay what they were.
            const uint8_t heldList = ChannelListOf(held);
            const bool keep = digital ? heldList == list
                                      : heldList != CHANNEL_LIST_NONE && heldList != CHANNEL_LIST_DIGITAL;
            if (keep) {
                ch = held;
            } else {
                fillFree(ch);
                NewChannelArgs args;
                args.train = false;
                (digital ? static_cast<const ChannelKindRules&>(digitalRules) : analogRules)
                    .WriteNew(table, int(n - 1), p, args);
            }
            for (size_t i = 0; i < columns.size(); ++i) {
                const Column& col = columns[i];
                if (digital && col.minVersion > m_version)
                    ch.*col.byte = col.fallback;
                else if (!readColumn(col, m_table.GetCell(r, int(i) + 2), ch, !keep || heldList == list))
                    return bad(r, int(i) + 2);
                else if (col.form == Form::Name && !onceName(names, nameOf(ch), r, int(i) + 2, false))
                    return false;
            }
            ch.ChannelNumber = uint16_t(n);
            // The rows stand in record order, so they say nothing of a list's order: a channel that
            // was there keeps its place.
            ch.ListPosition = keep ? held.ListPosition : uint16_t(p);
            if (keep && heldList != list) {
                t.m_channelKinds[n - 1] = heldList;
            } else if (digital) {
                ch.Kind = CHANNEL_KIND_DIGITAL;
                t.m_channelKinds[n - 1] = CHANNEL_LIST_DIGITAL;
                const uint8_t e = ch.EmergencySystem;
                if (!(e >= 1 && e <= MAX_EMERGENCY_SYSTEMS && t.m_emergencyDigital[e - 1].isUsed()))
                    ch.EmergencySystem = 0;
                const uint8_t k = ch.EncryptKey;
                if (!(k >= 1 && k <= MAX_ENCRYPT_KEYS && t.m_encryptKeys[k - 1].isUsed())) {
                    ch.EncryptOn = 0;
                    for (int i = 0; i < MAX_ENCRYPT_KEYS; ++i)
                        if (t.m_encryptKeys[i].isUsed()) {
                            ch.EncryptKey = uint8_t(i + 1);
                            break;
                        }
                }
                if (ch.OptD2 > 2)
                    ch.OptD2 = 0;
                if (ch.FlagD6 == 0)
                    ch.FlagD7 = 0;
                const uint8_t roam = ch.RoamList;
                if (!(roam >= 1 && roam <= 32 && t.m_roamLists[roam - 1].isUsed()))
                    ch.RoamList = 0;
                if (ch.FlagD3) {
                    ch.FlagD11 = ch.FlagD12 = 0;
                    if (ch.OptD13 == 2)
                        ch.OptD13 = 1;
                }
            } else {
                ch.Kind = CHANNEL_KIND_ANALOG;
                t.m_channelKinds[n - 1] = CHANNEL_LIST_ANALOG;
                const int e = ch.EmergencySystem;
                bool named = false;
                if (model.FiveToneSet())
                    // Only 32 5-tone systems exist: 33..64 names none of them.
                    named = e >= 1 && e <= 32 && t.m_emergencyFiveTone[e - 1].isUsed();
                else if (e >= 1 && e <= 32)
                    named = t.m_emergencyMdc[e - 1].isUsed();
                else if (e >= 33 && e <= 64)
                    named = t.m_emergencyAnalog[e - 33].isUsed();
                if (!named)
                    ch.EmergencySystem = 0;
                const int pers = ch.Personality;
                if (!(pers >= 1 && pers <= MAX_PERSONALITIES && t.m_personalities[pers - 1].isUsed()))
                    ch.Personality = 0;
            }
        }
        return true;
    };
    if (!readBlock(5, d, true) || !readBlock(analogTitle + 2, a, false))
        return false;

    // A channel number the file names twice keeps its later row, and channels the file no longer
    // holds are gone: close the gaps both leave in the positions of each list.
    for (const uint8_t list :
         {CHANNEL_LIST_DIGITAL, CHANNEL_LIST_ANALOG, CHANNEL_LIST_DUAL, CHANNEL_LIST_TRUNK}) {
        std::vector<int> slots;
        for (int i = 0; i < MAX_CHANNELS; ++i)
            if (t.m_channelKinds[i] == list)
                slots.push_back(i);
        std::stable_sort(slots.begin(), slots.end(), [&](int x, int y) {
            return t.m_channels[x].ListPosition < t.m_channels[y].ListPosition;
        });
        for (size_t k = 0; k < slots.size(); ++k)
            t.m_channels[slots[k]].ListPosition = uint16_t(k + 1);
    }
    return true;
}
