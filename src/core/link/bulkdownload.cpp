// Bulk download to a radio, and the files it takes apart.
#include "core/link/bulkdownload.h"

#include "core/base/log.h"
#include "core/exchange/csvtable.h"
#include "core/link/linkframe.h"
#include "core/model/bytefield.h"
#include "platform/regularfile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kTextFileNotOpen = 90048;
constexpr int kTextNoImageFlag = 90049;
constexpr int kTextNoData = 90051;
constexpr int kTextLanguageNotOpen = 97000;
constexpr int kTextWaveNotOpen = 99302;

// Appends exactly four bytes, least significant first: 153600 (0x00025800) goes out as 00 58 02
// 00.
void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Writes two bytes per UTF-16 unit, low byte first, with no terminator and no bounds check. The
// caller must have 2 * text.size() bytes of room at the target and must supply any padding itself.
void putUtf16(uint8_t* at, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        at[2 * i] = uint8_t(unit);
        at[2 * i + 1] = uint8_t(unit >> 8);
    }
}

void sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One status block: it must arrive whole with the expected code and status 0.
bool readStatus(LinkTransport& link, uint16_t code, BulkStreamResult& result)
{
    uint8_t status[BULK_STATUS_SIZE];
    std::memset(status, 0xFF, sizeof status);
    if (!ReadLinkBlockRetry(link, status, sizeof status))
        return false;
    // Recorded before the comparison, so a block that arrived with a wrong code or status can be
    // told from one that never came.
    result.statusRead = true;
    result.statusByte = status[2];
    return get16(status) == code && status[2] == 0;
}

} // namespace

std::array<uint8_t, BULK_HEADER_SIZE> MakeBulkHeader(uint32_t length)
{
    // A length of 153600 (0x00025800) gives C2 00 00 58 02 00.
    return {BULK_HEADER_MARK,     0x00, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
            uint8_t(length >> 24)};
}

// Length is used only by the kinds that announce it in the command itself. Firmware and MPT1327
// data leave it out here and set the header flag, because their length travels in the
// MakeBulkHeader block instead. Each kind sets its own command, so the default of 0 remains only
// for a value outside the enum.
BulkPrepare MakeBulkPrepare(BulkKind kind, uint32_t length, uint8_t imageFlagOrCode)
{
    BulkPrepare p;
    switch (kind) {
    case BulkKind::Firmware:
        p.command = LINK_CMD_FIRMWARE_QUERY;
        p.data = {0x00, imageFlagOrCode};
        p.header = true;
        break;
    case BulkKind::Mpt:
        p.command = LINK_CMD_PREPARE_MPT;
        p.data = {0x00, imageFlagOrCode};
        p.header = true;
        break;
    case BulkKind::Picture:
        p.command = LINK_CMD_PREPARE_PICTURE;
        // 153600 does not fit in 16 bits, so exactly that size takes the four-byte form. Every
        // other length is cut to its low two bytes: 40960 (0xA000) goes out as 00 A0.
        if (length == PICTURE_LARGE_BYTES)
            putU32(p.data, length);
        else
            p.data = {uint8_t(length), uint8_t(length >> 8)};
        break;
    case BulkKind::Voice:
        p.command = LINK_CMD_PREPARE_VOICE;
        p.data = {imageFlagOrCode};
        break;
    case BulkKind::Language:
        p.command = LINK_CMD_PREPARE_LANGUAGE;
        putU32(p.data, length);
        break;
    case BulkKind::Strings:
        p.command = LINK_CMD_PREPARE_CONTACTS;
        putU32(p.data, length);
        break;
    case BulkKind::AlertTone:
        p.command = LINK_CMD_PREPARE_WAVE;
        putU32(p.data, length);
        break;
    }
    return p;
}

int ReadFirmwareFile(const QString& path, FirmwareFile* out)
{
    // Both members are reset first and the data is filled only as the last step, so every error
    // return leaves out->data empty. The trailer may already hold the file's bytes when the image
    // flag or the empty data is what stops the read.
    out->trailer.fill(0);
    out->data.clear();
    QByteArray bytes;
    const platform::FileRead read = platform::readRegularFile(path, FIRMWARE_FILE_MAX_BYTES, &bytes);
    if (read == platform::FileRead::TooLarge)
        return TEXT_DOWNLOAD_FILE_TOO_LARGE;
    if (read != platform::FileRead::Ok)
        return kTextFileNotOpen;
    if (size_t(bytes.size()) < FIRMWARE_TRAILER_SIZE)
        return kTextNoData; // not even a trailer: nothing to send
    // The size test above keeps this unsigned subtraction from wrapping. A file of 1034 bytes
    // gives 1024 bytes of data, with the trailer starting at offset 1024.
    const size_t dataLength = size_t(bytes.size()) - FIRMWARE_TRAILER_SIZE;
    std::memcpy(out->trailer.data(), bytes.constData() + dataLength, FIRMWARE_TRAILER_SIZE);
    // Tested before the data length, so a file of just ten bytes with a zero flag gets the image
    // flag text and not the no-data text.
    if (out->imageFlag() == 0)
        return kTextNoImageFlag;
    if (dataLength == 0)
        return kTextNoData;
    out->data.assign(bytes.constData(), bytes.constData() + dataLength);
    return 0;
}

int ReadDownloadData(const QString& path, BulkKind kind, std::vector<uint8_t>* out)
{
    out->clear();
    QByteArray bytes;
    // Only AlertTone takes the head read, which cuts a long file instead of refusing it. Every
    // other kind passed in is handled as a language pack, with that limit and that error text.
    const platform::FileRead read = kind == BulkKind::AlertTone
                                        ? platform::readRegularFileHead(path, ALERT_TONE_MAX_BYTES, &bytes)
                                        : platform::readRegularFile(path, LANGUAGE_FILE_MAX_BYTES, &bytes);
    if (read == platform::FileRead::TooLarge)
        return TEXT_DOWNLOAD_FILE_TOO_LARGE;
    if (read != platform::FileRead::Ok)
        return kind == BulkKind::AlertTone ? kTextWaveNotOpen : kTextLanguageNotOpen;
    out->assign(bytes.begin(), bytes.end());
    return 0;
}

bool BuildStringListImage(const QStringList& items, std::vector<uint8_t>* out)
{
    if (items.size() > STRING_LIST_MAX_ITEMS)
        return false;
    // The size counts UTF-16 units, so a character outside the basic plane counts as two. Fifty
    // units fill a 100-byte record completely, leaving no zero after the text. All items are
    // tested before the output is touched, so a refusal leaves the old content in place.
    for (const QString& item : items)
        if (item.size() > STRING_ITEM_MAX_CHARS)
            return false;
    // Record 0 is the list's header and item i starts at (i + 1) * 100, so three items make 400
    // bytes with the first at offset 100. The zero fill pads whatever the texts do not cover.
    out->assign(size_t(items.size() + 1) * STRING_ITEM_BYTES, 0);
    (*out)[0] = 0xFF;
    (*out)[1] = 0xFE;
    // The count starts behind the two mark bytes and may use bytes 2 to 9, which is why the item
    // limit is 9999: a fifth digit would run into the next field at byte 10. Digits are
    // left-aligned, so 12 items give 31 00 32 00 followed by zeros.
    putUtf16(out->data() + 2, QString::number(items.size()));
    putUtf16(out->data() + 10, QString::number(STRING_ITEM_MAX_CHARS));
    for (int i = 0; i < items.size(); ++i)
        putUtf16(out->data() + size_t(i + 1) * STRING_ITEM_BYTES, items.at(i));
    return true;
}

bool ReadStringListFile(const QString& path, QStringList* items, EightBitTie tie, TableTextRead* read)
{
    // The character-string dialog saves its strings from line 1 on, without a title line.
    CsvTable table;
    const bool loaded = table.Load(path, STRING_FILE_MAX_BYTES, tie);
    if (read)
        *read = table.TextRead();
    else if (const QString note = TableTextNote(table.TextRead(), path); !note.isEmpty())
        qCInfo(lcOlvy).noquote() << note;
    if (!loaded)
        return false;
    // Reached only after a successful load, so a file that could not be read leaves the caller's
    // list as it was.
    items->clear();
    // The loop has no row limit of its own and ends only on a blank column 1, so it relies on
    // GetCell giving blank text past the last row. A filled column 1 with a blank column 2 still
    // adds an empty item, which keeps later items at their positions. Lengths are not tested here;
    // BuildStringListImage refuses the texts that are too long.
    for (int r = 1; !table.GetCell(r, 1).trimmed().isEmpty(); ++r) {
        QString item = table.GetCell(r, 2).trimmed();
        // Trimming has already taken line breaks off the ends; this removes those inside the text,
        // joining the parts without a space.
        item.remove(QLatin1Char('\r'));
        item.remove(QLatin1Char('\n'));
        *items << item;
    }
    return true;
}

bool IsAcceptedWaveHeader(const uint8_t* h, size_t size)
{
    // The size test comes first so that byte 35 can be read. Bytes 24 and 25 are the low half of
    // the little-endian sample rate, 0x1F40 = 8000, and bytes 34 and 35 hold the bits per sample,
    // 0x0010 = 16.
    return h && size >= WAVE_HEADER_SIZE && std::memcmp(h + 8, "WAVE", 4) == 0 && h[24] == 0x40 &&
           h[25] == 0x1F && h[34] == 0x10 && h[35] == 0x00;
}

WaveCheck CheckWaveFile(const QString& path)
{
    QByteArray header;
    // A file shorter than the header counts as unreadable, not as refused; Refused means that a
    // whole header was there and did not match.
    if (platform::readRegularFileHead(path, qint64(WAVE_HEADER_SIZE), &header) != platform::FileRead::Ok ||
        size_t(header.size()) < WAVE_HEADER_SIZE)
        return WaveCheck::Unreadable;
    return IsAcceptedWaveHeader(reinterpret_cast<const uint8_t*>(header.constData()), size_t(header.size()))
               ? WaveCheck::Accepted
               : WaveCheck::Refused;
}

int BulkBlockCount(size_t length)
{
    // 1300 bytes count as 2 although three pieces go out, and anything below 512 counts as 0.
    return int(length / BULK_BLOCK_SIZE);
}

// For 1300 bytes the pieces are 512, 512 and 276, and progress runs 0, 1, 2 of 2. For 1024 bytes
// the second piece is the last and is not counted, so progress stays at 1 of 2 until the status
// reads are over. With length 0 nothing is sent and the status reads follow directly.
BulkStreamResult StreamBulkData(LinkTransport& link, const uint8_t* data, size_t length,
                                const BulkStreamOptions& options)
{
    BulkStreamResult result;
    const int count = BulkBlockCount(length);
    auto progress = [&](int sent, bool finishing) {
        if (options.progress)
            options.progress(sent, count, finishing);
    };
    progress(0, false);
    int sent = 0;
    for (size_t offset = 0; offset < length; offset += BULK_BLOCK_SIZE) {
        const size_t piece = std::min(BULK_BLOCK_SIZE, length - offset);
        const bool last = offset + piece >= length;
        // Data of 512 bytes or less is a single last block, so a cancel request is not looked at
        // for it.
        if (!last && options.cancel && options.cancel->load()) {
            // Once data flows the radio counts every byte it gets as data, an abort byte too.
            if (offset == 0 && options.afterHeader) {
                const uint8_t abort = BULK_ABORT_BYTE;
                // The outcome is Aborted whether or not this byte gets through.
                WriteLinkBlockRetry(link, &abort, 1);
            }
            result.outcome = BulkOutcome::Aborted;
            return result;
        }
        if (!WriteLinkBlockRetry(link, data + offset, piece)) {
            result.outcome = BulkOutcome::WriteFailed;
            return result;
        }
        if (!last) {
            sent = std::min(sent + 1, count);
            progress(sent, sent == count);
        }
    }
    progress(sent, true);
    // Set ahead of the reads, so both a failed first block and a failed second one end as
    // StatusFailed without further assignment. A failed first block returns at once, skipping the
    // pause and the second read.
    result.outcome = BulkOutcome::StatusFailed;
    if (!readStatus(link, BULK_STATUS_FIRST, result))
        return result;
    sleepMs(options.secondStatusWaitMs);
    const bool second = readStatus(link, BULK_STATUS_SECOND, result);
    // Brings the display to the full count even when the second status block was wrong; the
    // outcome alone tells success.
    progress(count, true);
    if (second) {
        result.outcome = BulkOutcome::Confirmed;
        result.statusByte = 0;
    }
    return result;
}
