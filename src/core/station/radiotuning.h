#pragma once
// A radio's tuning table (704 bytes, 352 little-endian words) as the tuning grid shows it: the 27
// item rows with their storage and entry rules, two blocks of one value per whole MHz of the band,
// eight pairs of test frequencies; the adjust frame that carries it and the dump file that keeps it.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

constexpr int RADIO_TUNING_BYTES = 704;
constexpr int ADJUST_FRAME_BYTES = 730;
constexpr int ADJUST_HEADER_BYTES = 26;
constexpr int RADIO_TUNING_ROWS = 27;
constexpr int RADIO_POINT_BLOCK_MAX = 80;
constexpr int RADIO_DUMP_BYTES = 2 + RADIO_TUNING_BYTES;
// Grid rows: heading row 0, item rows 1-27, point rows from 28.
constexpr int RADIO_FIRST_POINT_ROW = 28;

enum class TuneStore { U16, U16Times16, I16, U32 };
enum class TuneRule { None, AtMost, PlusMinus5, Signed16 };

struct TUNING_ROW_DESC {
    int firstWord;
    int values;
};

struct RadioTuneRow {
    TUNING_ROW_DESC desc;
    TuneStore store;
    TuneRule rule;
    int64_t limit; // of TuneRule::AtMost
    int heading;
    int headingFixed; // heading for the models with the fixed test frequencies; 0 the same
    uint32_t defaultValue;
};

// Row 1..27.
const RadioTuneRow& RadioTuneRowOf(int row);
bool RadioTuneRowVisible(int row, const QString& model);
int RadioTuneRowHeading(int row, const QString& model);
// The row's entry rule on a typed or shown text; the result is the text the cell shows.
QString NormalizeRadioCell(int row, const QString& text);
// A point row's value: the text as a number clamped to the word.
QString NormalizePointCell(const QString& text);

// Points of a band: width in MHz + 1, 0 for an upside-down band, at most 80 per block.
int RadioPointCount(int lowMHz, int highMHz);
int RadioPointRowsPerBlock(int points);
int RadioPointsInLastRow(int points);
int RadioGridRows(int points);

// MHz text to Hz: truncated, to a multiple of 10 Hz, clamped to 32 bits.
uint32_t TestFrequencyHz(const QString& mhzText);

struct RadioTestPoints {
    std::array<double, 8> first{};
    std::array<double, 8> second{};
};
// The test points of a model kind (0 portable, 1 mobile, 2 other) and band (0-3); nothing for
// band 4 and bands outside.
std::optional<RadioTestPoints> RadioTestPointsFor(const QString& model, int kind, int band);

class RadioTuningTable {
public:
    RadioTuningTable() { m_bytes.fill(0xFF); }

    uint16_t Word(int w) const;
    void SetWord(int w, uint16_t value);
    uint32_t Long(int w) const;
    void SetLong(int w, uint32_t value);
    const std::array<uint8_t, RADIO_TUNING_BYTES>& Bytes() const { return m_bytes; }
    void Clear() { m_bytes.fill(0xFF); }

    int Points() const { return m_points; }
    void SetPoints(int points) { m_points = points; }
    int Length() const { return m_length; }

    // Defaults of every row and both point blocks; the test frequencies stay unset.
    void FillDefaults(int points);

    // The shown text of item row 1..27, column 1..values.
    QString CellText(int row, int column) const;
    // Stores a cell's text by its row's storage (after the row's rule).
    void StoreCell(int row, int column, const QString& text);
    // Value i of point block 0 or 1.
    uint16_t PointValue(int block, int i) const;
    void SetPointValue(int block, int i, uint16_t value);
    // Test frequency of point j (0-7): first (true) or second, in Hz; 0xFFFFFFFF unset.
    uint32_t TestFrequency(bool first, int j) const;
    void SetTestFrequency(bool first, int j, uint32_t hz);
    bool HasTestFrequencies() const { return TestFrequency(true, 0) != 0xFFFFFFFFu; }
    // Words 302-319, which no row uses, back to 0xFFFF.
    void ClearUnused();

    // The 730-byte frame of a write: the header (704 at 4, 730 at 24) and the table.
    std::vector<uint8_t> AdjustFrame() const;
    // The table of a received frame; false unless it is 730 bytes.
    bool TakeAdjustFrame(const uint8_t* data, size_t length);

    // Dump file: the point count, then Length() table bytes.
    std::vector<uint8_t> DumpFile() const;
    // Refuses files under 2 bytes; reads at most 706; the point count is capped to a block.
    bool LoadDumpFile(const std::vector<uint8_t>& file);

private:
    std::array<uint8_t, RADIO_TUNING_BYTES> m_bytes;
    int m_points = 0;
    int m_length = RADIO_TUNING_BYTES;
};

class LinkTransport;

struct RadioTuningExchange {
    int message = 0; // 0 done, else the text to show (427)
    bool handshakeDone = false;
    std::vector<uint8_t> identity; // the radio's identity block, from the handshake
    int lowMHz = 0;
    int highMHz = 0;
};

// Handshake (mode 4), the tuning frame, END 0; END 1 after a failure past the handshake, an
// incomplete identity included. The table is filled only on success.
RadioTuningExchange ReadRadioTuning(LinkTransport& link, RadioTuningTable* table);
// Handshake (mode 5), the 730-byte frame, END 0 (END 1 on failure past the handshake).
RadioTuningExchange WriteRadioTuning(LinkTransport& link, const RadioTuningTable& table);
