// Kinds 5, 6 and 7: the PDT fixed-channel scan tables (main and extra table in one sheet), the
// extended fixed-channel tables (bands, then the channels under a title row of their own) and
// the flexible-channel table. Frequencies are Hz in the image and MHz in the sheet.
#include "core/exchange/tablesheetkinds.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"

#include <cmath>
#include <cstring>

namespace sheetkinds {

namespace {

// Moves three kinds of PDT scan table between the image and sheet rows. The fixed and extended
// kinds each put two tables in one sheet, and the text in the eighth column tells the import where
// a channel row belongs. An import wipes its tables to 0xFF before it reads a row, so even an
// empty sheet clears them. It then fills them from the first slot on and passes the number of rows
// that found no room to Dropped. Row builders and readers rely on the same column order and must
// be changed together.
constexpr int TEXT_MAIN_MARK = 6671;  // main fixed-channel table
constexpr int TEXT_EXTRA_MARK = 6670; // extra fixed-channel table
constexpr int TEXT_EXT_MARK = 6697;   // channels of the extended table
constexpr int TEXT_TITLE_MARK = 4801; // the embedded channel title row
constexpr int PDT_BANDS = 20;
// The 20 bands fill 20 * 16 = 320 bytes, which the import clears in one step.
constexpr int BAND_BYTES = 16;
constexpr int LABEL_UNITS = 16; // 15 characters and the end mark
// Byte offset within a channel entry; only the import of the extra table writes it.
constexpr int FLAGS_OFFSET = 48;

using Entry = PDT_FIXED_CHANNEL_ENTRY;

QStringList channelTitles(const SheetTexts& texts)
{
    // The mark comes last so that it stands in the eighth column, where channel rows carry their
    // own mark. That is how the import knows the embedded title row and skips it.
    return Header(texts, {4883, 6544, 6545, 7015, 6664, 6665, TEXT_TITLE_MARK});
}

QString threeDigits(uint16_t v)
{
    // Pads to three digits, 7 becoming 007; a longer number keeps all its digits.
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

// Columns 2 to 7 are read back by readChannel in this order. The running number in column 1 is for
// the reader of the sheet only.
QStringList channelRow(int n, const Entry& e, const QString& mark)
{
    return {QString::number(n),
            QString::number(e.Word2),
            sheetcell::HzToMhz(e.Freq1),
            sheetcell::HzToMhz(e.Freq2),
            QString::number(e.Word52),
            threeDigits(e.Word12),
            sheetcell::Name(e.Name, LABEL_UNITS),
            mark};
}

void readChannel(Entry& e, const QStringList& row, int recordNo)
{
    fillFree(e);
    // The 1-based record number is also what marks the entry as used.
    e.State = uint16_t(recordNo);
    e.Word2 = uint16_t(sheetcell::Integer(Cell(row, 2)));
    e.Freq1 = sheetcell::MhzToHz(Cell(row, 3));
    e.Freq2 = sheetcell::MhzToHz(Cell(row, 4));
    e.Word52 = uint16_t(sheetcell::Integer(Cell(row, 5)));
    e.Word12 = uint16_t(sheetcell::Integer(Cell(row, 6)));
    sheetcell::SetName(e.Name, LABEL_UNITS, Cell(row, 7));
}

bool used(const Entry& e, int limit)
{
    // A freed entry, with every byte 0xFF, falls outside this range, and so does one whose State
    // is 0.
    return e.State >= 1 && e.State <= limit;
}

void freeAll(Entry* entries, int count)
{
    // The count is in entries, not bytes. The cast to void* tells the compiler that overwriting
    // the objects bytewise is intended.
    std::memset(static_cast<void*>(entries), 0xFF, sizeof(Entry) * size_t(count));
}

// ---- bands of the extended table: 20 entries of 16 bytes at the start of the block ----

uint8_t* bandAt(PDT_EXT_FIXED_CHANNELS_INFO& info, int k)
{
    // Within a band, bytes 0 and 4 start two 32-bit frequencies, byte 8 is the band number, 9 a
    // two-way choice, 10 and 11 the steps, and 12 and 14 start two 16-bit values. The index is not
    // checked, so k must stay from 0 to 19.
    return reinterpret_cast<uint8_t*>(&info) + k * BAND_BYTES;
}
const uint8_t* bandAt(const PDT_EXT_FIXED_CHANNELS_INFO& info, int k)
{
    return reinterpret_cast<const uint8_t*>(&info) + k * BAND_BYTES;
}

QString stepText(uint8_t step)
{
    // Step 0 gives 5.00, 1 gives 6.25 and 6 gives 12.50. Two decimals hold every such value
    // exactly, so stepOf finds the same step again.
    return QString::number(step * 1.25 + 5.0, 'f', 2);
}

uint8_t stepOf(const QString& cell)
{
    // 12.50 gives 7.5 / 1.25 = 6. A value between two steps goes to the lower one: 13.00 gives
    // 6.4, hence 6.
    return uint8_t(int(std::trunc((sheetcell::Decimal(cell) - 5.0) / 1.25)) & 0xFF);
}

// To the nearest multiple of 10 Hz, a remainder of 5 going up.
uint32_t bandHz(const QString& cell)
{
    // 400012504 becomes 400012500 and 400012505 becomes 400012510. The sum is taken in 64 bits so
    // that it cannot wrap, and the cap is the largest multiple of 10 that fits in 32 bits.
    const uint64_t hz = sheetcell::MhzToHz(cell);
    return uint32_t(std::min<uint64_t>((hz + 5) / 10 * 10, 4294967290u));
}

QString flexOption(uint8_t v, const SheetTexts& texts)
{
    // Values above 2 are shown with the word of option 0.
    return texts(6691 + (v <= 2 ? v : 0));
}

} // namespace

void ExportPdtScan(SheetKind kind, const CMachineData& image, const SheetTexts& texts, QStringList& header,
                   QList<QStringList>& rows)
{
    // In the fixed kind the count runs on from the main table into the extra one, so row numbers
    // in that sheet do not repeat.
    int n = 0;
    if (kind == SheetKind::PdtFixedScan) {
        header = channelTitles(texts);
        for (const Entry& e : image.m_pdtFixedChannels.Entries)
            if (used(e, PDT_FIXED_CHANNELS))
                rows.append(channelRow(++n, e, texts(TEXT_MAIN_MARK)));
        for (const Entry& e : image.m_pdtExtraFixedChannels.Entries)
            if (used(e, PDT_EXTRA_FIXED_CHANNELS))
                rows.append(channelRow(++n, e, texts(TEXT_EXTRA_MARK)));
        return;
    }
    if (kind == SheetKind::PdtExtFixedScan) {
        const PDT_EXT_FIXED_CHANNELS_INFO& info = image.m_pdtExtFixedChannels;
        header = Header(texts, {4883, 7121, 7122, 6700, 7124, 4802, 6701, 7127});
        for (int k = 0; k < PDT_BANDS; ++k) {
            const uint8_t* b = bandAt(info, k);
            // A cleared band has 255 here and is passed over, as is one numbered 0.
            if (b[8] < 1 || b[8] > PDT_BANDS)
                continue;
            rows.append({QString::number(++n), QString::number(b[8]), QString::number(get16(b + 12)),
                         QString::number(get16(b + 14)), sheetcell::HzToMhz(get32(b)), stepText(b[10]),
                         texts(b[9] == 0 ? 90022 : 90023), sheetcell::HzToMhz(get32(b + 4)),
                         stepText(b[11])});
        }
        // The title row is written only when at least one channel follows it; otherwise the sheet
        // ends with the bands.
        bool any = false;
        for (const Entry& e : info.Entries)
            any = any || used(e, PDT_FIXED_CHANNELS);
        if (!any)
            return;
        rows.append(channelTitles(texts));
        // The channels under the title row are numbered from 1 again.
        n = 0;
        for (const Entry& e : info.Entries)
            if (used(e, PDT_FIXED_CHANNELS))
                rows.append(channelRow(++n, e, texts(TEXT_EXT_MARK)));
        return;
    }
    header = Header(texts, {4883, 6544, 6545, 6686, 7015, 6664, 6665});
    // Here Number decides whether an entry is in use, while State is just the value shown in
    // column 2. Freq2 comes before Freq1 in the row, and the import reads them back in that order.
    for (const PDT_FLEX_CHANNEL_ENTRY& e : image.m_pdtFlexChannels)
        if (e.Number >= 1 && e.Number <= PDT_FLEX_CHANNELS)
            rows.append({QString::number(++n), QString::number(e.State), sheetcell::HzToMhz(e.Freq2),
                         sheetcell::HzToMhz(e.Freq1), flexOption(e.Byte2, texts), QString::number(e.Word12),
                         threeDigits(e.Word14), sheetcell::Name(e.Name, LABEL_UNITS)});
}

SheetResult ImportPdtScan(SheetKind kind, CMachineData& image, const SheetTexts& texts,
                          const QList<QStringList>& rows)
{
    SheetResult result;
    int lost = 0;
    if (kind == SheetKind::PdtFixedScan) {
        Entry* main = image.m_pdtFixedChannels.Entries;
        Entry* extra = image.m_pdtExtraFixedChannels.Entries;
        freeAll(main, PDT_FIXED_CHANNELS);
        freeAll(extra, PDT_EXTRA_FIXED_CHANNELS);
        int a = 0;
        int b = 0;
        const QString extraMark = texts(TEXT_EXTRA_MARK);
        for (const QStringList& row : rows) {
            // A row too short to hold a mark is skipped and counted neither as read nor as lost.
            if (row.size() < 8)
                continue;
            // The marks the export writes decide the table; a row without the extra table's mark
            // belongs to the main table.
            if (Cell(row, 8) == extraMark) {
                if (b == PDT_EXTRA_FIXED_CHANNELS) {
                    ++lost;
                    continue;
                }
                readChannel(extra[b], row, b + 1);
                // Must follow readChannel, which resets the whole entry first. Main table entries
                // keep what that reset left in this byte.
                reinterpret_cast<uint8_t*>(&extra[b])[FLAGS_OFFSET] = 0;
                ++b;
            } else {
                if (a == PDT_FIXED_CHANNELS) {
                    ++lost;
                    continue;
                }
                readChannel(main[a], row, a + 1);
                ++a;
            }
            ++result.rows;
        }
        return Dropped(result, lost);
    }
    if (kind == SheetKind::PdtExtFixedScan) {
        PDT_EXT_FIXED_CHANNELS_INFO& info = image.m_pdtExtFixedChannels;
        std::memset(bandAt(info, 0), 0xFF, PDT_BANDS * BAND_BYTES);
        freeAll(info.Entries, PDT_FIXED_CHANNELS);
        int a = 0;
        int b = 0;
        const QString titleMark = texts(TEXT_TITLE_MARK);
        const QString extMark = texts(TEXT_EXT_MARK);
        for (const QStringList& row : rows) {
            if (row.size() < 8)
                continue;
            // In a channel row the eighth cell is the mark; in a band row it is the second
            // frequency, so a band matches neither mark and falls through to the code below.
            const QString mark = Cell(row, 8);
            if (mark == titleMark)
                continue;
            if (mark == extMark) {
                if (b == PDT_FIXED_CHANNELS) {
                    ++lost;
                    continue;
                }
                readChannel(info.Entries[b], row, b + 1);
                ++b;
                ++result.rows;
                continue;
            }
            if (a == PDT_BANDS) {
                ++lost;
                continue;
            }
            uint8_t* band = bandAt(info, a++);
            // The slot is already taken at this point: a row of just eight cells leaves its band
            // cleared and is not counted.
            if (row.size() < 9)
                continue;
            band[8] = uint8_t(sheetcell::Integer(Cell(row, 2)) & 0xFF);
            put16(band + 12, uint16_t(sheetcell::Integer(Cell(row, 3))));
            put16(band + 14, uint16_t(sheetcell::Integer(Cell(row, 4))));
            put32(band, bandHz(Cell(row, 5)));
            band[10] = stepOf(Cell(row, 6));
            // Any text other than that of 90022 sets 1.
            band[9] = Cell(row, 7) == texts(90022) ? 0 : 1;
            put32(band + 4, bandHz(Cell(row, 8)));
            band[11] = stepOf(Cell(row, 9));
            ++result.rows;
        }
        return Dropped(result, lost);
    }
    PDT_FLEX_CHANNEL_ENTRY* flex = image.m_pdtFlexChannels;
    std::memset(static_cast<void*>(flex), 0xFF, sizeof(PDT_FLEX_CHANNEL_ENTRY) * PDT_FLEX_CHANNELS);
    for (int k = 0; k < rows.size(); ++k) {
        if (k == PDT_FLEX_CHANNELS) {
            // All remaining rows are counted as lost at once, short ones included.
            lost = int(rows.size()) - k;
            break;
        }
        const QStringList& row = rows[k];
        if (row.size() < 8)
            continue;
        // The slot follows the row's position, so a skipped short row leaves a free entry between
        // used ones. Bytes not set below keep the 0xFF of the wipe above.
        PDT_FLEX_CHANNEL_ENTRY& e = flex[k];
        e.State = uint16_t(sheetcell::Integer(Cell(row, 2)));
        e.Freq2 = sheetcell::MhzToHz(Cell(row, 3));
        e.Freq1 = sheetcell::MhzToHz(Cell(row, 4));
        const QString option = Cell(row, 5);
        // Any text that is neither of the first two options gives 2.
        e.Byte2 = option == texts(6691) ? 0 : option == texts(6692) ? 1 : 2;
        e.Word12 = uint16_t(sheetcell::Integer(Cell(row, 6)));
        e.Word14 = uint16_t(sheetcell::Integer(Cell(row, 7)));
        sheetcell::SetName(e.Name, LABEL_UNITS, Cell(row, 8));
        // This number, from 1 up, is what makes the export see the entry as used.
        e.Number = uint16_t(k + 1);
        ++result.rows;
    }
    return Dropped(result, lost);
}

} // namespace sheetkinds
