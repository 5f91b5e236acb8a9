// The radio tuning table, its rows and rules, the adjust frame and the dump file.
#include "core/station/radiotuning.h"

#include "core/link/linkcommands.h"
#include "core/model/bytefield.h"
#include "core/model/modelcatalog.h"
#include "core/model/testpoints.h"
#include "core/station/tuneitems.h"

#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

using S = TuneStore;
using R = TuneRule;

// clang-format off
constexpr RadioTuneRow kRows[RADIO_TUNING_ROWS] = {
    {{0, 1},   S::U16,        R::AtMost,     4095,   5201, 0,    2048},
    {{1, 8},   S::U16Times16, R::AtMost,     4095,   5202, 0,    0x8000},
    {{9, 8},   S::U16Times16, R::AtMost,     4095,   5203, 0,    0x8000},
    {{17, 8},  S::U16Times16, R::AtMost,     4095,   5204, 0,    0x8000},
    {{25, 1},  S::U16,        R::None,       0,      5205, 0,    0x8000},
    {{26, 8},  S::U16,        R::None,       0,      5206, 0,    0x8000},
    {{34, 8},  S::U16,        R::None,       0,      5207, 0,    0x8000},
    {{42, 8},  S::I16,        R::PlusMinus5, 0,      5208, 0,    0},
    {{50, 1},  S::U16,        R::None,       0,      5209, 0,    0x8000},
    {{51, 1},  S::U16,        R::None,       0,      5210, 0,    0x8000},
    {{52, 8},  S::U16,        R::AtMost,     4095,   5211, 0,    2048},
    {{60, 8},  S::I16,        R::Signed16,   0,      5212, 0,    0},
    {{68, 8},  S::U16,        R::AtMost,     512,    5213, 0,    60},
    {{76, 8},  S::U16,        R::AtMost,     512,    5214, 0,    60},
    {{84, 8},  S::U16,        R::AtMost,     512,    5215, 0,    60},
    {{92, 8},  S::U16,        R::AtMost,     512,    5216, 0,    60},
    {{100, 1}, S::U32,        R::AtMost,     131071, 5217, 0,    65536},
    {{102, 1}, S::U32,        R::AtMost,     131071, 5218, 0,    65536},
    {{300, 1}, S::U32,        R::AtMost,     131071, 5285, 0,    65536},
    {{104, 1}, S::U16,        R::None,       0,      5219, 0,    0x8000},
    {{105, 1}, S::U16,        R::None,       0,      5220, 0,    0x8000},
    {{266, 8}, S::U16,        R::AtMost,     512,    5222, 0,    60},
    {{274, 8}, S::U16,        R::AtMost,     512,    5223, 0,    60},
    {{282, 8}, S::U16,        R::AtMost,     512,    5224, 0,    60},
    {{290, 8}, S::U16,        R::AtMost,     512,    5225, 0,    60},
    {{298, 1}, S::U16,        R::None,       0,      5228, 7585, 0x8000},
    {{299, 1}, S::U16,        R::None,       0,      5229, 7586, 0x8000},
};
// clang-format on

constexpr int kBlockWord[2] = {106, 186};
// Words 302 to 319 lie between row 19's long at 300 and 301 and the test frequencies. Eight longs
// from 320 end at word 335, and eight from 336 end at 351, the table's last word.
constexpr int kUnusedFirst = 302;
constexpr int kUnusedLast = 319;
constexpr int kFirstFreqWord = 320;
constexpr int kSecondFreqWord = 336;

int64_t clampWord(int64_t v, TuneStore store)
{
    switch (store) {
    case S::U32:
        return std::clamp<int64_t>(v, 0, UINT32_MAX);
    case S::I16:
        return std::clamp<int64_t>(v, INT16_MIN, INT16_MAX);
    default:
        return std::clamp<int64_t>(v, 0, UINT16_MAX);
    }
}

// Used both to store a cell and to show it, so a word outside its rule shows limited while the
// bytes keep it until StoreCell. With a limit of 4095, both 5000 and -1 become 4095.
int64_t applyRule(const RadioTuneRow& row, int64_t v)
{
    switch (row.rule) {
    case R::AtMost:
        // Compared unsigned: a negative entry reads as the maximum.
        return v < 0 || v > row.limit ? row.limit : v;
    case R::PlusMinus5:
        return std::clamp<int64_t>(v, -5, 5);
    case R::Signed16:
    case R::None:
        // Wider than the word: clamped rather than cut to its low bits.
        return clampWord(v, row.store);
    }
    return v;
}

} // namespace

const RadioTuneRow& RadioTuneRowOf(int row)
{
    // Rows count from 1, the array from 0. The clamp keeps the index inside: row 0 reads as row 1,
    // row 40 as row 27.
    return kRows[std::clamp(row, 1, RADIO_TUNING_ROWS) - 1];
}

bool RadioTuneRowVisible(int row, const QString& model)
{
    if (row == 3)
        return !IsPortableModel(model);
    // Hiding concerns the display only: FillDefaults still writes these rows, and they travel in
    // the frame.
    if (row == 8 || row == 12 || row == 19)
        return false;
    if (row == 26 || row == 27)
        return ModelTraitsOf(model).fixedTestFreqs;
    return row >= 1 && row <= RADIO_TUNING_ROWS;
}

int RadioTuneRowHeading(int row, const QString& model)
{
    const RadioTuneRow& r = RadioTuneRowOf(row);
    // Only rows 26 and 27 have a second heading: row 26 gives 7585 for models with fixed test
    // frequencies and 5228 for the others.
    return r.headingFixed && ModelTraitsOf(model).fixedTestFreqs ? r.headingFixed : r.heading;
}

QString NormalizeRadioCell(int row, const QString& text)
{
    return QString::number(applyRule(RadioTuneRowOf(row), LeadingNumber(text)));
}

QString NormalizePointCell(const QString& text)
{
    return QString::number(clampWord(LeadingNumber(text), S::U16));
}

int RadioPointCount(int lowMHz, int highMHz)
{
    // Both ends count: 400 to 470 MHz is 71 points. 350 to 470 would be 121 and is cut to 80.
    if (highMHz < lowMHz)
        return 0;
    // A wider band has more points than a block holds: the rest would run into the next block.
    return std::min(highMHz - lowMHz + 1, RADIO_POINT_BLOCK_MAX);
}

int RadioPointRowsPerBlock(int points)
{
    // Rounds up to rows of eight cells: 71 points take (71 + 7) / 8 = 9 rows.
    return points <= 0 ? 0 : (points + 7) / 8;
}

int RadioPointsInLastRow(int points)
{
    // A full last row leaves remainder 0 and must give 8: 71 points end with 7 cells, 72 with 8.
    return points <= 0 ? 0 : points % 8 == 0 ? 8 : points % 8;
}

int RadioGridRows(int points)
{
    // The two blocks stand one below the other, so 71 points make 28 + 2 * 9 = 46 rows, the
    // heading row included.
    return RADIO_FIRST_POINT_ROW + 2 * RadioPointRowsPerBlock(points);
}

uint32_t TestFrequencyHz(const QString& mhzText)
{
    const double mhz = mhzText.trimmed().toDouble();
    const double hz = std::trunc(mhz * 1e6);
    // Rounds to the nearest 10 Hz, which also repairs a product that fell just short: 136024999
    // becomes 136025000.
    const double rounded = std::trunc(hz / 10 + 0.5) * 10;
    // Written as a negation so that a NaN gives 0 too, as do zero, negative and unreadable text.
    if (!(rounded > 0))
        return 0;
    return rounded >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(rounded);
}

std::optional<RadioTestPoints> RadioTestPointsFor(const QString& model, int kind, int band)
{
    TestPointMHz points[8];
    // Only kind 1 asks for the mobile set; kinds 0 and 2 get the same points here.
    if (band < 0 || band > 3 || !StandardTestPoints(kind == 1, band, points))
        return std::nullopt;
    RadioTestPoints out;
    for (int j = 0; j < 8; ++j) {
        out.first[size_t(j)] = points[j].rx;
        out.second[size_t(j)] = points[j].tx;
    }
    // For portables with this trait one point of the first set is replaced, the eighth in band 0
    // or the third in band 1. The second set stays as it is.
    if (kind == 0 && ModelTraitsOf(model).testPoint173975) {
        if (band == 0)
            out.first[7] = 173.975;
        if (band == 1)
            out.first[2] = 420.05;
    }
    return out;
}

uint16_t RadioTuningTable::Word(int w) const
{
    // Low byte first: bytes 0x34, 0x12 give 0x1234. The index is not tested, so w has to be 0 to
    // 351; Long and SetLong also use w + 1 and need 350 at most.
    return uint16_t(m_bytes[size_t(2 * w)] | m_bytes[size_t(2 * w + 1)] << 8);
}

void RadioTuningTable::SetWord(int w, uint16_t value)
{
    m_bytes[size_t(2 * w)] = uint8_t(value);
    m_bytes[size_t(2 * w + 1)] = uint8_t(value >> 8);
}

uint32_t RadioTuningTable::Long(int w) const
{
    return uint32_t(Word(w)) | uint32_t(Word(w + 1)) << 16;
}

void RadioTuningTable::SetLong(int w, uint32_t value)
{
    // The low word goes first: 65536 is stored as word 0 followed by word 1.
    SetWord(w, uint16_t(value));
    SetWord(w + 1, uint16_t(value >> 16));
}

void RadioTuningTable::FillDefaults(int points)
{
    // This has to come before the loops: the test frequencies and words 302 to 319 are written by
    // none of them and keep 0xFFFF, which HasTestFrequencies takes as unset.
    m_bytes.fill(0xFF);
    for (int row = 1; row <= RADIO_TUNING_ROWS; ++row) {
        const RadioTuneRow& r = RadioTuneRowOf(row);
        for (int i = 0; i < r.desc.values; ++i) {
            // Defaults are words as stored, not as shown: row 2 gets 0x8000 = 32768, and its cells
            // show 32768 / 16 = 2048. A long takes two words, hence the step of 2.
            if (r.store == S::U32)
                SetLong(r.desc.firstWord + 2 * i, r.defaultValue);
            else
                SetWord(r.desc.firstWord + i, uint16_t(r.defaultValue));
        }
    }
    // Fills all 80 places of both blocks, however many points the band has.
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < RADIO_POINT_BLOCK_MAX; ++i)
            SetPointValue(block, i, 0x8000);
    m_points = std::clamp(points, 0, RADIO_POINT_BLOCK_MAX);
    m_length = RADIO_TUNING_BYTES;
}

// The column has to be within 1 to the row's values; it is not tested here as it is in StoreCell.
QString RadioTuningTable::CellText(int row, int column) const
{
    const RadioTuneRow& r = RadioTuneRowOf(row);
    const int i = column - 1;
    int64_t v = 0;
    switch (r.store) {
    case S::U16Times16:
        v = Word(r.desc.firstWord + i) / 16;
        break;
    case S::I16:
        // The cast brings the sign back: 0xFFFD shows as -3.
        v = int16_t(Word(r.desc.firstWord + i));
        break;
    case S::U32:
        v = Long(r.desc.firstWord + 2 * i);
        break;
    case S::U16:
        v = Word(r.desc.firstWord + i);
        break;
    }
    return QString::number(applyRule(r, v));
}

void RadioTuningTable::StoreCell(int row, int column, const QString& text)
{
    const RadioTuneRow& r = RadioTuneRowOf(row);
    const int i = column - 1;
    if (i < 0 || i >= r.desc.values)
        return;
    const int64_t v = applyRule(r, LeadingNumber(text));
    switch (r.store) {
    case S::U16Times16:
        // Rows stored this way are limited to 4095, so the product is at most 65520 and fits the
        // word. An entry of 100 is stored as 1600.
        SetWord(r.desc.firstWord + i, uint16_t(v * 16));
        break;
    case S::U32:
        SetLong(r.desc.firstWord + 2 * i, uint32_t(v));
        break;
    default:
        SetWord(r.desc.firstWord + i, uint16_t(v));
        break;
    }
}

uint16_t RadioTuningTable::PointValue(int block, int i) const
{
    // Block 0 takes words 106 to 185 and block 1 words 186 to 265. An item row starts at 266, so a
    // larger index would reach into other values. Outside the block the answer is the same 0xFFFF
    // as an unset word.
    return i >= 0 && i < RADIO_POINT_BLOCK_MAX ? Word(kBlockWord[block & 1] + i) : 0xFFFF;
}

void RadioTuningTable::SetPointValue(int block, int i, uint16_t value)
{
    if (i >= 0 && i < RADIO_POINT_BLOCK_MAX)
        SetWord(kBlockWord[block & 1] + i, value);
}

uint32_t RadioTuningTable::TestFrequency(bool first, int j) const
{
    return Long((first ? kFirstFreqWord : kSecondFreqWord) + 2 * j);
}

void RadioTuningTable::SetTestFrequency(bool first, int j, uint32_t hz)
{
    SetLong((first ? kFirstFreqWord : kSecondFreqWord) + 2 * j, hz);
}

void RadioTuningTable::ClearUnused()
{
    for (int w = kUnusedFirst; w <= kUnusedLast; ++w)
        SetWord(w, 0xFFFF);
}

std::vector<uint8_t> RadioTuningTable::AdjustFrame() const
{
    std::vector<uint8_t> frame(ADJUST_FRAME_BYTES, 0);
    // Both lengths go low byte first: 704 is 0xC0, 0x02 and 730 is 0xDA, 0x02. The table follows
    // the 26 header bytes, and 26 + 704 fills the frame exactly.
    frame[4] = uint8_t(RADIO_TUNING_BYTES);
    frame[5] = uint8_t(RADIO_TUNING_BYTES >> 8);
    frame[24] = uint8_t(ADJUST_FRAME_BYTES);
    frame[25] = uint8_t(ADJUST_FRAME_BYTES >> 8);
    std::copy(m_bytes.begin(), m_bytes.end(), frame.begin() + ADJUST_HEADER_BYTES);
    return frame;
}

bool RadioTuningTable::TakeAdjustFrame(const uint8_t* data, size_t length)
{
    if (!data || length != ADJUST_FRAME_BYTES)
        return false;
    std::copy(data + ADJUST_HEADER_BYTES, data + ADJUST_FRAME_BYTES, m_bytes.begin());
    // The whole table is now present, even if a short dump was loaded before. The frame carries no
    // point count, so m_points stays; the caller sets it.
    m_length = RADIO_TUNING_BYTES;
    return true;
}

std::vector<uint8_t> RadioTuningTable::DumpFile() const
{
    // The length is that of the last load, so a short dump is written back just as short.
    std::vector<uint8_t> file(2 + size_t(m_length));
    put16(file.data(), uint16_t(m_points));
    std::copy_n(m_bytes.begin(), m_length, file.begin() + 2);
    return file;
}

bool RadioTuningTable::LoadDumpFile(const std::vector<uint8_t>& file)
{
    // A file without its point count would leave a length of -2 bytes to write back.
    if (file.size() < 2)
        return false;
    // Bytes past 706 are ignored. A shorter file replaces only the start of the table: 102 bytes
    // set the first 100 and m_length to 100, and the rest keeps its former content.
    const size_t used = std::min<size_t>(file.size(), RADIO_DUMP_BYTES);
    m_points = std::min(int(get16(file.data())), RADIO_POINT_BLOCK_MAX);
    std::copy(file.begin() + 2, file.begin() + long(used), m_bytes.begin());
    m_length = int(used) - 2;
    return true;
}

namespace {

constexpr uint16_t kIdentityComplete = 151;

RadioTuningExchange openRadio(LinkSession& session, uint8_t mode)
{
    RadioTuningExchange out;
    LinkReply reply;
    int state = 0;
    // No END is sent here, as no handshake took place; handshakeDone stays false, which tells this
    // failure from the later ones with the same message. The length test also keeps the identity
    // range below from running backwards.
    if (!session.transactIdentify(&mode, 1, &state, &reply) || reply.length < LINK_IDENT_OFFSET) {
        out.message = 427;
        return out;
    }
    out.handshakeDone = true;
    out.identity.assign(reply.data + LINK_IDENT_OFFSET, reply.data + reply.length);
    // The band limits take bytes 148 to 151, so 152 bytes are needed; 0x90, 0x01 is 400 MHz. With
    // fewer, both limits stay 0.
    if (out.identity.size() >= 152) {
        out.lowMHz = out.identity[148] | out.identity[149] << 8;
        out.highMHz = out.identity[150] | out.identity[151] << 8;
    }
    const uint16_t number = uint16_t(reply.data[1] | reply.data[2] << 8);
    if (number < kIdentityComplete || out.identity.size() < 152) {
        // The radio is in the conversation the handshake opened: it is ended, not left open.
        session.sendEnd(1);
        out.message = 427;
    }
    return out;
}

// The handshake in `mode`, then the one step of a read or a write; the conversation ends as the
// step went.
template <class Step> RadioTuningExchange exchange(LinkTransport& link, uint8_t mode, Step step)
{
    LinkSession session(link);
    RadioTuningExchange out = openRadio(session, mode);
    // openRadio has already sent its END where one was due, so none follows here.
    if (out.message)
        return out;
    QThread::msleep(50);
    const bool done = step(session);
    // The END goes out after success and failure alike, so the radio is not left in the
    // conversation.
    session.sendEnd(done ? 0 : 1);
    if (!done)
        out.message = 427;
    return out;
}

} // namespace

RadioTuningExchange ReadRadioTuning(LinkTransport& link, RadioTuningTable* table)
{
    return exchange(link, 4, [&](LinkSession& session) {
        LinkReply reply;
        // The length is tested before the table is touched, so a failed read leaves it unchanged
        // and TakeAdjustFrame cannot refuse the frame.
        if (!session.transact(LINK_CMD_TUNE_47, nullptr, 0, LinkReplyCode(LINK_CMD_TUNE_47), &reply) ||
            reply.length != ADJUST_FRAME_BYTES)
            return false;
        table->TakeAdjustFrame(reply.data, reply.length);
        return true;
    });
}

RadioTuningExchange WriteRadioTuning(LinkTransport& link, const RadioTuningTable& table)
{
    return exchange(link, 5, [&](LinkSession& session) {
        const std::vector<uint8_t> frame = table.AdjustFrame();
        // The write counts as done only when the radio answers with the reply code of this
        // command.
        return session.transact(LINK_CMD_WRITE_ADJUST, frame.data(), uint16_t(frame.size()),
                                LinkReplyCode(LINK_CMD_WRITE_ADJUST));
    });
}
