#pragma once
// Bulk downloads to a radio: a framed prepare command announces the kind and size of the data,
// for firmware and MPT1327 data a raw header follows, then the data in raw 512-byte blocks, then
// two raw status blocks in which the radio confirms. Also the files these downloads take apart:
// the firmware trailer, the string list image, the alert tone's WAV header.

#include "core/exchange/csvtable.h"
#include "core/link/linkcommands.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

constexpr size_t BULK_BLOCK_SIZE = 512;
constexpr size_t BULK_HEADER_SIZE = 6;
constexpr uint8_t BULK_HEADER_MARK = 0xC2;
constexpr uint8_t BULK_ABORT_BYTE = 0xFF;
constexpr size_t BULK_STATUS_SIZE = 3;
constexpr uint16_t BULK_STATUS_FIRST = 0x80C2;
constexpr uint16_t BULK_STATUS_SECOND = 0x00C5;

constexpr size_t FIRMWARE_TRAILER_SIZE = 10;
constexpr int PICTURE_SMALL_BYTES = 40960;  // 160 x 128 pixels
constexpr int PICTURE_LARGE_BYTES = 153600; // 320 x 240 pixels
constexpr int ALERT_TONE_MAX_BYTES = 250000;
constexpr size_t WAVE_HEADER_SIZE = 44;

constexpr int STRING_ITEM_BYTES = 100;
constexpr int STRING_ITEM_MAX_CHARS = 50;
// The count field holds four UTF-16 digits.
constexpr int STRING_LIST_MAX_ITEMS = 9999;
// The text shown when the user stopped a download.
constexpr int TEXT_DOWNLOAD_STOPPED = 99301;

// The largest file each kind of download reads whole (firmware and MPT1327 data with their
// trailer); a larger one is refused before anything is read. The alert tone reads only its first
// ALERT_TONE_MAX_BYTES, whatever the file's size.
constexpr qint64 FIRMWARE_FILE_MAX_BYTES = 16 << 20;
constexpr qint64 LANGUAGE_FILE_MAX_BYTES = 16 << 20;
constexpr qint64 STRING_FILE_MAX_BYTES = 4 << 20;
// The text shown for a file larger than its download takes.
constexpr int TEXT_DOWNLOAD_FILE_TOO_LARGE = 99321;
// The text for a download file that does not open, its path in place of %1.
constexpr int TEXT_FILE_NOT_OPEN_AT = 97001;

// The six-byte header: 0xC2, 0x00, the data length little-endian.
std::array<uint8_t, BULK_HEADER_SIZE> MakeBulkHeader(uint32_t length);

enum class BulkKind { Firmware, Language, Picture, Mpt, Strings, AlertTone, Voice };

struct BulkPrepare {
    uint16_t command = 0;
    std::vector<uint8_t> data;
    bool header = false; // a BULK_HEADER goes out after the reply
};
// The prepare command of a kind. Firmware and MPT1327 data carry 0x00 and the image flag; a
// picture carries its size in two bytes (small) or four (large); voice carries the group's code;
// the others their length in four bytes.
BulkPrepare MakeBulkPrepare(BulkKind kind, uint32_t length, uint8_t imageFlagOrCode = 0);

// A file of firmware or MPT1327 data: everything before the last ten bytes is sent.
struct FirmwareFile {
    std::vector<uint8_t> data;
    std::array<uint8_t, FIRMWARE_TRAILER_SIZE> trailer{};
    uint8_t imageFlag() const { return trailer[4]; }
};
// 0, or the text to show: 90048 the file does not open (the path follows it), 90049 the image
// flag is 0, 90051 nothing precedes the trailer, TEXT_DOWNLOAD_FILE_TOO_LARGE. Files are read as
// the other download files: regular files only, never waiting on a pipe.
int ReadFirmwareFile(const QString& path, FirmwareFile* out);
// The data of a language pack (whole) or an alert tone (its first ALERT_TONE_MAX_BYTES): 0, the
// kind's text for a file that does not open (97000 a language pack, 99302 a WAV file), or
// TEXT_DOWNLOAD_FILE_TOO_LARGE.
int ReadDownloadData(const QString& path, BulkKind kind, std::vector<uint8_t>* out);

// The string list image: (count + 1) x 100 bytes, false (nothing built) for a text over 50
// characters or more items than the count field holds.
bool BuildStringListImage(const QStringList& items, std::vector<uint8_t>* out);
// The items of a tab-separated text file (the character-string file): column 2 of each row from
// row 1 on whose column 1 is filled, up to the first row whose column 1 is empty; CR and LF
// removed, trimmed. False when the file was not read; read says how it was read, or why not
// (a tie of 8-bit text asked when tie is Ask). Without read, a tie taken as GBK goes to the log.
bool ReadStringListFile(const QString& path, QStringList* items, EightBitTie tie = EightBitTie::Gbk,
                        TableTextRead* read = nullptr);

// An alert tone or voice prompt: RIFF/WAVE, 8000 samples a second, 16 bits a sample.
bool IsAcceptedWaveHeader(const uint8_t* header, size_t size);
enum class WaveCheck { Accepted, Refused, Unreadable };
WaveCheck CheckWaveFile(const QString& path);

// The raw part of a bulk download, after the prepare exchange (and header) went through.
struct BulkStreamOptions {
    int secondStatusWaitMs = 500;
    // Called before each data block and after the status reads: blocks sent of the block count.
    std::function<void(int sent, int count, bool finishing)> progress;
    const std::atomic<bool>* cancel = nullptr;
    // A BULK_HEADER has just gone out: until the first data block the radio takes the abort byte
    // in its place. Anywhere else a one-byte block is data to the radio.
    bool afterHeader = false;
};

enum class BulkOutcome {
    Confirmed,   // both status blocks correct
    WriteFailed, // a data block did not go out
    StatusFailed,
    Aborted, // the user stopped it: the abort byte in place of the data, or no more blocks
};

struct BulkStreamResult {
    BulkOutcome outcome = BulkOutcome::WriteFailed;
    bool statusRead = false; // a status block arrived (and was wrong, for StatusFailed)
    uint8_t statusByte = 0;  // the status byte of the wrong block
};

// Block count N = length / 512 (the integer part), as the progress range shows it.
int BulkBlockCount(size_t length);
// Streams data in 512-byte blocks and reads the two status blocks. A cancel request is heeded
// before each block but the last. Before the first block after a header the radio gets the abort
// byte; later nothing more is sent, and the caller ends the link.
BulkStreamResult StreamBulkData(LinkTransport& link, const uint8_t* data, size_t length,
                                const BulkStreamOptions& options);
