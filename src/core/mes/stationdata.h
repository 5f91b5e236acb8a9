#pragma once
// The data a production station run sends to a radio, built from the work order's files: the
// codeplug (a data file with the radio's identity stamped in), the adjust frame, the serial,
// ESN and hardware-version frames, the power-on picture, the strings image and the voice image.
// Each builder refuses input it cannot send whole, and never reads past what it was given.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The largest data file the station sends.
constexpr qint64 STATION_CODEPLUG_MAX_BYTES = 15728640;
constexpr int ADJUST_FRAME_SIZE = 730;
constexpr int ADJUST_FILE_SIZE = 706; // two leading bytes, then the 704-byte tuning table
constexpr int ESN_BYTES = 6;
constexpr int SERIAL_FRAME_SHORT = 33;
constexpr int SERIAL_FRAME_LONG = 39;
constexpr int HARD_VERSION_FRAME = 17;
constexpr int STATION_PICTURE_BYTES = 40960;

// The six ESN bytes of "AAA-BBB-CCCCCC" (at least 14 characters; character 3 is not read):
// 0, A in 9 bits, B in 8, C in 30, most significant byte first. Empty for a shorter text.
QByteArray EncodeEsn(const QByteArray& text);
// The inverse: "AAA-BBB-CCCCCC", zero-padded.
QString DecodeEsn(const uint8_t* bytes);

// WRITE_SERIAL's data: 1, the serial as UTF-16 (16 units, 0xFF after), the ESN when given.
std::vector<uint8_t> MakeSerialData(const QByteArray& serial, const QByteArray& esn);
// WRITE_HARD_VERSION's data: 1, the version's 8-bit text (16 bytes, 0xFF after).
std::vector<uint8_t> MakeHardVersionData(const QByteArray& version);

// The adjust frame of an adjust-data file of exactly ADJUST_FILE_SIZE bytes; false otherwise
// (a longer file does not fit, a shorter one would leave tuning bytes undefined).
bool BuildAdjustFrame(const QByteArray& file, std::array<uint8_t, ADJUST_FRAME_SIZE>* frame);

// A data file held for codeplug writes, with the places of its identity node (/1) and digital
// signalling node (/3/1).
struct CodeplugBuffer {
    QByteArray bytes;
    uint32_t identNode = 0;
    uint32_t signalNode = 0;
    QString fileName;
};
enum class CodeplugLoad { Loaded, NotOpened, TooLarge, NotDataFile };
CodeplugLoad LoadCodeplugBuffer(const QString& path, CodeplugBuffer* out);
// The bytes the radio gets: time stamp, program version and file name in node /1, the radio's
// own identity fields copied in, the radio ID in node /3/1, the checksums renewed.
QByteArray PrepareCodeplugImage(const CodeplugBuffer& buffer, const std::vector<uint8_t>& identity,
                                uint32_t radioId);

// The power-on picture as RGB565 bytes. 0, or the text to show: 251 wrong size, 207 not loaded,
// or the text of a model whose picture the station's two-byte length cannot carry.
int LoadStationPicture(const QString& path, QByteArray* rgb565);

// The strings image of a strings table; false when it does not load, a text with its CR LF
// exceeds 50 units, or the count needs more than four digits.
bool BuildStationStrings(const QString& path, std::vector<uint8_t>* image);

// The voice image of a project: the group bytes (number - 1) of the present groups, and each
// group's 16 slots of 32,000 bytes. False when the project is missing or short, a number is not
// 1 to 9 (badPath the project), or a named WAV file is not a regular file, unreadable, shorter than
// its 44-byte header or not RIFF/WAVE (badPath that file, badWave set).
struct StationVoice {
    std::vector<uint8_t> groups;
    std::vector<uint8_t> image; // groups.size() x 512,000 bytes
};
bool BuildStationVoice(const QString& projectPath, StationVoice* voice, QString* badPath = nullptr,
                       bool* badWave = nullptr);
