#pragma once
// The repeater's tuning over its test text lines: the 460-byte tuning block, its 24 grid rows and
// their rules, the default blocks, the answer parsers (ParseTunePoints and the keyword answers)
// and the query and write sequences. The line layer is shared with the repeater test dialog.

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BaseSock;

constexpr int REPEATER_TUNING_BYTES = 460;
constexpr int REPEATER_TUNING_ROWS = 24;
constexpr char REPEATER_SET_PREFIX[] = "TEST_OAM_TO_CHCU:";
constexpr char REPEATER_ANSWER_PREFIX[] = "TEST_CHCU_TO_OAM:";

struct TUNE_POINT {
    int16_t point = 0;
    uint32_t frequency = 0;
    uint16_t value = 0;
};

// Complete groups "point,frequency,value;" read into points (at most 8).
int ParseTunePoints(const char* text, TUNE_POINT (&points)[8]);

struct REPEATER_TUNING_BLOCK {
    uint32_t clock128 = 0;
    uint32_t rxFreq[8] = {};
    uint32_t txFreq[8] = {};
    uint16_t bpf[8] = {};
    uint16_t powLow[8] = {};
    uint16_t powHigh[8] = {};
    uint16_t squelch[8][8] = {};
    uint16_t devLow[8] = {};
    uint16_t dcOffset[8] = {};
    uint16_t devHigh[8] = {};
    int32_t rssiOffset = 0;
    int32_t fsk[5][8] = {}; // errors +3, +1, -1, -3, modulation coefficient
    uint32_t clock24 = 0;

    std::vector<uint8_t> Pack() const;
    // Reads what the bytes hold (at most 460); the rest keeps its values.
    void Unpack(const uint8_t* bytes, size_t length);
};

// The default block for an upper band limit in MHz.
REPEATER_TUNING_BLOCK RepeaterDefaultBlock(double maxRxMHz);

// Grid rows 1..24, columns 1..8 (single values in column 1).
bool RepeaterCellExists(int row, int column);
QString RepeaterCellText(const REPEATER_TUNING_BLOCK& block, int row, int column);
QString NormalizeRepeaterCell(int row, const QString& text);
void StoreRepeaterCell(REPEATER_TUNING_BLOCK& block, int row, int column, const QString& text);
// Heading: a language text number, or 0 with the repeater language key in *key.
int RepeaterRowHeading(int row, const char** key);

// Keyword of a tuning item code; null for a code without one.
const char* RepeaterItemKeyword(int code);
// Fills the block from the text after the answer prefix.
void ParseRepeaterAnswer(const char* text, REPEATER_TUNING_BLOCK& block);

// The line layer, so that a test can stand in for the link.
class RepeaterLineIo {
public:
    virtual ~RepeaterLineIo() = default;
    virtual bool Connected() = 0;
    // Bytes sent; below 1 counts as not sent.
    virtual int SendLine(const std::string& line) = 0;
    // One receive: bytes, 0 on time-out, negative on failure.
    virtual int Receive(char* buffer, int size, int timeoutMs) = 0;
    virtual void Pause(int ms) = 0;
    // Held around a query's send and the reading of its answer.
    virtual void LockExchange() {}
    virtual void UnlockExchange() {}
};

// The main frame's link; every line and receive holds the link's exchange lock.
class SockLineIo : public RepeaterLineIo {
public:
    explicit SockLineIo(BaseSock& sock) : m_sock(sock) {}
    bool Connected() override;
    int SendLine(const std::string& line) override;
    int Receive(char* buffer, int size, int timeoutMs) override;
    void Pause(int ms) override;
    void LockExchange() override;
    void UnlockExchange() override;

private:
    BaseSock& m_sock;
};

// The query of one item: the answer fills the block. False when unanswered or without keyword.
bool QueryRepeaterItem(RepeaterLineIo& io, int code, REPEATER_TUNING_BLOCK& block);
// Every item the grid reads, in order; false when the link is down at the start.
bool ReadRepeaterTuning(RepeaterLineIo& io, REPEATER_TUNING_BLOCK& block);
// The whole write; progress(n) after each step. False when a line that must go could not.
bool WriteRepeaterTuning(RepeaterLineIo& io, const REPEATER_TUNING_BLOCK& block,
                         const std::function<void(int)>& progress);
