// The repeater's tuning block, its grid rows and the test-line exchange that reads and writes it.
#include "core/station/repeatertuning.h"

#include "core/link/basesock.h"
#include "core/model/bytefield.h"
#include "core/station/tuneitems.h"

#include <QThread>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// The fields in block order: offset, element size, count, and the storage of each.
template <typename F> void forEachField(REPEATER_TUNING_BLOCK& b, F f)
{
    // Pack and Unpack both use this list, so the two cannot drift apart. Each offset is the one
    // before plus size times count: the squelch words start at 116 and take 2 * 64 = 128 bytes, so
    // devLow starts at 244. The last field ends at 460, which the packed buffer has to hold.
    f(0, 4, 1, &b.clock128);
    f(4, 4, 8, b.rxFreq);
    f(36, 4, 8, b.txFreq);
    f(68, 2, 8, b.bpf);
    f(84, 2, 8, b.powLow);
    f(100, 2, 8, b.powHigh);
    // The rows of a two-dimensional field lie one after the other: squelch[1][2] is element 10, at
    // 116 + 20 = 136.
    f(116, 2, 64, &b.squelch[0][0]);
    f(244, 2, 8, b.devLow);
    f(260, 2, 8, b.dcOffset);
    f(276, 2, 8, b.devHigh);
    f(292, 4, 1, &b.rssiOffset);
    f(296, 4, 40, &b.fsk[0][0]);
    f(456, 4, 1, &b.clock24);
}

// Squelch row k (0-7): bandwidth, open flag, level.
struct SquelchSel {
    unsigned bandwidth, open, level;
};
SquelchSel squelchSel(int k)
{
    // Row 2 gives bandwidth 0, open 1, level 9; row 5 gives bandwidth 1, open 0, level 1.
    return {unsigned(k / 4), k % 2 == 0 ? 1u : 0u, k % 4 < 2 ? 1u : 9u};
}

long number(const char* p)
{
    // Reading stops at the first character that is no digit, so the separators need not be cut off
    // first; text without a number gives 0.
    return std::strtol(p, nullptr, 10);
}

int64_t atMost(int64_t v, int64_t max)
{
    return v < 0 || v > max ? max : v;
}

// Applied when a cell is shown, normalised and stored, so all three agree. The rows treat
// negatives differently: -1 becomes 4095 in row 4 but 0 in row 7. The frequency rows 2 and 3 pass
// unchanged.
int64_t ruleOf(int row, int64_t v)
{
    if (row == 1 || row == 24 || row == 15 || row == 17 || row == 23)
        return atMost(v, 65535);
    if ((row >= 4 && row <= 6) || row == 16)
        return atMost(v, 4095);
    if (row >= 7 && row <= 14)
        return std::clamp<int64_t>(v, 0, 65535); // 16-bit words: clamped rather than cut
    if (row >= 18 && row <= 22)
        return std::clamp<int64_t>(v, -32767, 32768);
    return v;
}

uint32_t mhzToHz(const QString& text)
{
    // The added half hertz turns the truncation into rounding, so 400.0125 gives 400012500 even if
    // the product falls slightly short.
    const double hz = std::trunc((text.trimmed().toDouble() + 0.0000005) * 1e6);
    if (!(hz > 0))
        return 0;
    return hz >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(hz);
}

std::string line(const char* keyword, const std::string& arguments)
{
    return std::string(REPEATER_SET_PREFIX) + keyword + arguments;
}

std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Longer text would be cut at 255 characters; the argument lists built here stay far below
    // that.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// One receive whose bytes are dropped, so that replies to set lines do not pile up in front of
// later ones. Silence costs the full timeout.
void drain(RepeaterLineIo& io, int timeoutMs)
{
    char buffer[256];
    io.Receive(buffer, sizeof buffer, timeoutMs);
}

// The number belongs to the item just sent, but is not always its query code: RSSIOFFSET is saved
// with 11 and queried as 17, TX4FSKERR is saved with 12 and queried as 19.
void save(RepeaterLineIo& io, int n)
{
    io.SendLine(line("SAVE", fmt("%d;\r\n", n)));
}

// The cell of a numeric row (every row but the frequencies, 2 and 3) at column index j, handed to
// visit as the block's field it is.
template <class Block, class Visit> auto visitCell(Block& b, int row, int j, Visit visit)
{
    // These rows hold one value and ignore j. They have to come before the range tests: row 24
    // would otherwise pass as row >= 19 and index fsk[5], which does not exist.
    switch (row) {
    case 1:
        return visit(b.clock128);
    case 24:
        return visit(b.clock24);
    case 18:
        return visit(b.rssiOffset);
    }
    if (row >= 7 && row <= 14)
        return visit(b.squelch[row - 7][j]);
    if (row >= 19)
        return visit(b.fsk[row - 19][j]);
    // The word rows: 4 to 6, then 15 to 17.
    using B = REPEATER_TUNING_BLOCK;
    // Rows 4 to 6 map to entries 0 to 2 and rows 15 to 17 to entries 3 to 5, so row 16 is 16 - 12
    // = 4, the DC offset.
    static constexpr uint16_t(B::*kWords[])[8] = {&B::bpf,    &B::powLow,   &B::powHigh,
                                                  &B::devLow, &B::dcOffset, &B::devHigh};
    // The branches pass fields of different types, so visit has to return the same type for each
    // of them.
    return visit((b.*kWords[row <= 6 ? row - 4 : row - 12])[j]);
}

} // namespace

std::vector<uint8_t> REPEATER_TUNING_BLOCK::Pack() const
{
    std::vector<uint8_t> out(REPEATER_TUNING_BYTES, 0);
    // forEachField wants a block it may change because Unpack uses it too; the visitor below only
    // reads.
    auto& self = const_cast<REPEATER_TUNING_BLOCK&>(*this);
    forEachField(self, [&](size_t at, int size, int count, auto* p) {
        for (int i = 0; i < count; ++i) {
            if (size == 2)
                put16(out.data() + at + size_t(2 * i), uint16_t(p[i]));
            else
                put32(out.data() + at + size_t(4 * i), uint32_t(p[i]));
        }
    });
    return out;
}

void REPEATER_TUNING_BLOCK::Unpack(const uint8_t* bytes, size_t length)
{
    forEachField(*this, [&](size_t at, int size, int count, auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        for (int i = 0; i < count; ++i) {
            const size_t from = at + size_t(size * i);
            // Input that is too short leaves the fields it does not reach as they were. With 70
            // bytes bpf[0], at 68, is still read and bpf[1] is not; the later fields fail the same
            // test.
            if (from + size_t(size) > length)
                return;
            p[i] = size == 2 ? T(get16(bytes + from)) : T(get32(bytes + from));
        }
    });
}

REPEATER_TUNING_BLOCK RepeaterDefaultBlock(double maxRxMHz)
{
    // Rounded to whole hertz so that the comparison with exactly 520 MHz holds for a double.
    const uint32_t key = uint32_t(std::trunc((maxRxMHz + 0.0000005) * 1e6));
    const bool vhf = key <= 174000000u;
    // Only exactly 520 MHz selects the 520 frequencies. Other values above 174 MHz take the 470
    // set, and both share the kUhf values.
    const bool uhf520 = key == 520000000u;
    // clang-format off
    static const uint32_t kRx470[8] = {400080000, 412080000, 424080000, 434985000, 435080000, 447080000, 459080000, 469985000};
    static const uint32_t kTx470[8] = {400012500, 412012500, 424012500, 434999000, 435001000, 447012500, 459012500, 470000000};
    static const uint32_t kRx520[8] = {450080000, 462080000, 474080000, 484985000, 485080000, 497080000, 509080000, 519985000};
    static const uint32_t kTx520[8] = {450012500, 462012500, 474012500, 484999000, 485001000, 497012500, 509012500, 520000000};
    static const uint32_t kRx174[8] = {136025000, 142345000, 147665000, 154985000, 155025000, 161345000, 167665000, 173985000};
    static const uint32_t kTx174[8] = {136025000, 142345000, 148665000, 154985000, 155025000, 161345000, 167665000, 173985000};
    static const uint16_t kUhf[14][8] = {
        {925, 975, 1025, 1100, 1105, 1155, 1205, 1255},
        {1457, 1422, 1365, 1342, 1365, 1296, 1193, 1159},
        {2088, 350, 332, 321, 321, 315, 309, 298},
        {1019, 999, 1146, 1195, 1064, 1260, 1026, 1141},
        {1581, 1454, 1690, 1800, 1874, 1995, 1938, 1450},
        {388, 386, 379, 425, 414, 424, 435, 390},
        {537, 544, 561, 559, 633, 618, 589, 630},
        {2873, 2820, 3002, 2856, 3026, 2964, 2866, 2957},
        {3781, 3633, 3673, 3991, 3815, 4068, 3866, 4113},
        {1172, 1128, 1112, 1174, 1187, 1241, 1208, 1188},
        {1432, 1495, 1436, 1527, 1558, 1642, 1573, 1557},
        {48830, 47471, 45934, 44975, 44791, 43594, 42589, 41487},
        {1536, 1536, 1536, 1536, 1536, 1536, 1536, 1536},
        {33803, 30656, 28270, 22029, 37816, 34328, 31207, 28637},
    };
    static const uint16_t kVhf[14][8] = {
        {161, 356, 401, 424, 505, 574, 631, 1067},
        {562, 605, 677, 751, 756, 821, 844, 804},
        {784, 862, 964, 1071, 1072, 1170, 1203, 1155},
        {750, 705, 642, 588, 603, 514, 575, 593},
        {1134, 1149, 969, 845, 878, 941, 824, 930},
        {330, 316, 274, 257, 262, 247, 249, 255},
        {443, 425, 366, 334, 347, 341, 336, 348},
        {2830, 2699, 2357, 2126, 2179, 2018, 2055, 2175},
        {3594, 3506, 3034, 3031, 2855, 2783, 2839, 2812},
        {1252, 1207, 1118, 1046, 1057, 966, 977, 1047},
        {2459, 3126, 1508, 1350, 1374, 1291, 1281, 1361},
        {41575, 39485, 37652, 36080, 36069, 34653, 33296, 31998},
        {1472, 1472, 1472, 1472, 1472, 1472, 1472, 1488},
        {37907, 35017, 31560, 29082, 35937, 30496, 27104, 25465},
    };
    // clang-format on
    REPEATER_TUNING_BLOCK b;
    b.clock128 = b.clock24 = vhf ? 1470 : 1424;
    // Table rows 0 to 2 are the filter and the two powers, 3 to 10 the eight squelch rows, 11 to
    // 13 low deviation, DC offset and high deviation.
    const auto& rows = vhf ? kVhf : kUhf;
    for (int j = 0; j < 8; ++j) {
        b.rxFreq[j] = vhf ? kRx174[j] : uhf520 ? kRx520[j] : kRx470[j];
        b.txFreq[j] = vhf ? kTx174[j] : uhf520 ? kTx520[j] : kTx470[j];
        b.bpf[j] = rows[0][j];
        b.powLow[j] = rows[1][j];
        b.powHigh[j] = rows[2][j];
        for (int k = 0; k < 8; ++k)
            b.squelch[k][j] = rows[3 + k][j];
        b.devLow[j] = rows[11][j];
        b.dcOffset[j] = rows[12][j];
        b.devHigh[j] = rows[13][j];
        b.fsk[0][j] = 185;
        b.fsk[1][j] = 69;
        b.fsk[2][j] = -57;
        b.fsk[3][j] = -193;
        b.fsk[4][j] = 10300;
    }
    b.rssiOffset = 0;
    return b;
}

bool RepeaterCellExists(int row, int column)
{
    if (row < 1 || row > REPEATER_TUNING_ROWS || column < 1 || column > 8)
        return false;
    // Rows 1, 18 and 24 hold a single value for the repeater, so they have column 1 only.
    return column == 1 || (row != 1 && row != 18 && row != 24);
}

QString RepeaterCellText(const REPEATER_TUNING_BLOCK& b, int row, int column)
{
    if (!RepeaterCellExists(row, column))
        return QString();
    const int j = column - 1;
    // 400080000 Hz shows as "400.0800"; four decimals leave out anything finer than 100 Hz.
    if (row == 2 || row == 3)
        return QString::asprintf("%.4f", (row == 2 ? b.rxFreq : b.txFreq)[j] / 1e6);
    // Widened to 64 bits before the rule, so that signed and unsigned fields are compared alike.
    const int64_t v = visitCell(b, row, j, [](auto field) { return int64_t(field); });
    return QString::number(ruleOf(row, v));
}

QString NormalizeRepeaterCell(int row, const QString& text)
{
    // Frequencies stay as typed; StoreRepeaterCell turns them into hertz.
    if (row == 2 || row == 3)
        return text;
    return QString::number(ruleOf(row, LeadingNumber(text)));
}

void StoreRepeaterCell(REPEATER_TUNING_BLOCK& b, int row, int column, const QString& text)
{
    if (!RepeaterCellExists(row, column))
        return;
    const int j = column - 1;
    if (row == 2 || row == 3) {
        (row == 2 ? b.rxFreq : b.txFreq)[j] = mhzToHz(text);
        return;
    }
    const int64_t v = ruleOf(row, LeadingNumber(text));
    // ruleOf has limited v by now, so the cast to the field's own type follows the row's range.
    visitCell(b, row, j, [v](auto& field) { field = std::remove_reference_t<decltype(field)>(v); });
}

int RepeaterRowHeading(int row, const char** key)
{
    static const int kTexts[25] = {0,    0,    0,    0, 0,    5204, 5202, 5222, 5223, 5224, 5225, 5213, 5214,
                                   5215, 5216, 5206, 0, 5207, 0,    0,    0,    0,    0,    0,    0};
    static const char* const kKeys[25] = {
        nullptr,      "clock128",   "recv_freq", "send_freq", "bpf",         nullptr,      nullptr,
        nullptr,      nullptr,      nullptr,     nullptr,     nullptr,       nullptr,      nullptr,
        nullptr,      nullptr,      "dcoffset",  nullptr,     "RSSI_Offset", "Tx_4FSK_13", "Tx_4FSK_11",
        "Tx_4FSK_01", "Tx_4FSK_03", "Mod_Coef",  "clock24"};
    // Each valid row has either a text number or a key, not both: row 5 gives 5204 with a null
    // key, row 4 gives 0 with "bpf". Outside the rows key is left untouched.
    if (row < 1 || row > REPEATER_TUNING_ROWS)
        return 0;
    if (key)
        *key = kKeys[row];
    return kTexts[row];
}

int ParseTunePoints(const char* text, TUNE_POINT (&points)[8])
{
    // Reads groups such as "0,400080000,925;" into point, frequency and value. Only a group with
    // its semicolon counts; an incomplete one leaves its slot to be filled again.
    int count = 0;
    const char* p = text;
    while (count < 8 && p && std::strchr(p, ',')) {
        TUNE_POINT& slot = points[count];
        slot.point = int16_t(number(p));
        // Every pass moves beyond at least one comma, so the loop ends even on broken text.
        p = std::strchr(p, ',') + 1;
        const char* comma = std::strchr(p, ',');
        if (!comma)
            continue;
        slot.frequency = uint32_t(std::strtoul(p, nullptr, 10));
        p = comma + 1;
        const char* semi = std::strchr(p, ';');
        if (!semi)
            continue;
        slot.value = uint16_t(number(p));
        p = semi + 1;
        ++count;
    }
    return count;
}

// Several codes share a keyword, as one SQL answer covers all squelch rows. A null for unlisted
// codes, such as 8 and 16, makes the query functions give up before sending anything.
const char* RepeaterItemKeyword(int code)
{
    switch (code) {
    case 0:
        return "CLOCK";
    case 1:
    case 18:
        return "BPF";
    case 2:
        return "POWLOW";
    case 3:
        return "POWHIGH";
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
    case 12:
    case 13:
    case 14:
        return "SQL";
    case 9:
        return "DEV_LOW";
    case 10:
        return "DEV_HIGH";
    case 15:
        return "RSSI";
    case 17:
        return "RSSIOFFSET";
    case 19:
        return "TX4FSKERR";
    case 20:
        return "CLK24M";
    default:
        return nullptr;
    }
}

namespace {

// Up to `count` numbers each closed by one of `closers`; reading stops at the first missing one.
// Returns how many numbers were read with their separator.
int readGroup(const char*& p, long* out, int count, const char* closers)
{
    for (int i = 0; i < count; ++i) {
        const char sep = closers[i];
        const char* at = std::strchr(p, sep);
        if (!at)
            return i;
        out[i] = number(p);
        // p belongs to the caller: after a full group it stands at the start of the next, after a
        // partial one just behind the last number read.
        p = at + 1;
    }
    return count;
}

} // namespace

// Handles one answer per call: the first keyword of the list found in the text decides, its fields
// are filled, and the function returns. Text without a keyword changes nothing.
void ParseRepeaterAnswer(const char* text, REPEATER_TUNING_BLOCK& b)
{
    static const char* const kOrder[] = {"CLOCK",      "CLK24M", "BPF",     "POWLOW",   "POWHIGH",
                                         "RSSIOFFSET", "SQL",    "DEV_LOW", "DEV_HIGH", "TX4FSKERR"};
    for (const char* keyword : kOrder) {
        const char* at = std::strstr(text, keyword);
        if (!at)
            continue;
        const char* p = at + std::strlen(keyword);
        const std::string k(keyword);
        if (k == "CLOCK" || k == "CLK24M") {
            // A digit has to follow the keyword directly, otherwise the clock becomes 0.
            const uint32_t v = uint32_t(std::isdigit(uint8_t(*p)) ? std::strtoul(p, nullptr, 10) : 0);
            (k == "CLOCK" ? b.clock128 : b.clock24) = v;
        } else if (k == "BPF" || k == "POWLOW" || k == "POWHIGH") {
            TUNE_POINT points[8];
            ParseTunePoints(p, points);
            uint16_t* values = k == "BPF" ? b.bpf : k == "POWLOW" ? b.powLow : b.powHigh;
            for (int j = 0; j < 8; ++j) {
                values[j] = points[j].value;
                // The receive frequencies come from the BPF answer and the transmit frequencies
                // from POWLOW; those in a POWHIGH answer are read but not kept.
                if (k == "BPF")
                    b.rxFreq[j] = points[j].frequency;
                else if (k == "POWLOW")
                    b.txFreq[j] = points[j].frequency;
            }
        } else if (k == "RSSIOFFSET") {
            // The offset is the third number, behind the second comma; with fewer commas it
            // becomes 0.
            const char* first = std::strchr(p, ',');
            const char* second = first ? std::strchr(first + 1, ',') : nullptr;
            b.rssiOffset = second ? int32_t(number(second + 1)) : 0;
        } else if (k == "SQL") {
            for (int i = 0; i < 64; ++i) {
                const long v = number(p);
                // Four rows come together for each column, first for rows 0 to 3, then for 4 to 7.
                // Number 37 goes to row 4 * 1 + 1 = 5 and column (37 / 4) % 8 = 1.
                b.squelch[4 * (i / 32) + (i % 4)][(i / 4) % 8] = uint16_t(v);
                const char* comma = std::strchr(p, ',');
                // A number followed by anything but its comma ends the list.
                const char* end = p;
                while (*end == '-' || *end == '+' || std::isdigit(uint8_t(*end)) || *end == ' ')
                    ++end;
                if (!comma || comma != end)
                    break;
                p = comma + 1;
            }
        } else if (k == "DEV_LOW" || k == "DEV_HIGH") {
            for (int j = 0; j < 8; ++j) {
                long n[3] = {};
                // A group is frequency, deviation, DC offset, without the point index that the set
                // line puts first. A group cut short ends the loop, and the remaining columns keep
                // their values.
                if (readGroup(p, n, 3, ",,;") < 3)
                    break;
                // Both answers carry frequency and DC offset, but only DEV_LOW's are stored;
                // DEV_HIGH fills its deviation alone.
                if (k == "DEV_LOW") {
                    b.txFreq[j] = uint32_t(n[0]);
                    b.devLow[j] = uint16_t(n[1]);
                    b.dcOffset[j] = uint16_t(n[2]);
                } else {
                    b.devHigh[j] = uint16_t(n[1]);
                }
            }
        } else { // TX4FSKERR
            for (int j = 0; j < 8; ++j) {
                long n[7] = {};
                if (readGroup(p, n, 7, ",,,,,,;") < 7)
                    break;
                // The first two of the seven numbers are skipped; the set line has the point index
                // and the transmit frequency there.
                for (int f = 0; f < 5; ++f)
                    b.fsk[f][j] = int32_t(n[2 + f]);
            }
        }
        return;
    }
}

bool SockLineIo::Connected()
{
    return m_sock.IsConnected();
}

int SockLineIo::SendLine(const std::string& text)
{
    // Taken here for single lines; a caller that already holds the lock for a whole exchange takes
    // it a second time on the same thread.
    std::lock_guard lock(m_sock.ExchangeLock());
    if (!m_sock.IsConnected())
        return -1;
    // Latin-1 maps each byte to one character, so the text is not reinterpreted as UTF-8.
    return m_sock.SendText(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

int SockLineIo::Receive(char* buffer, int size, int timeoutMs)
{
    // Held for the whole wait, so another user of the link may be kept back for up to timeoutMs.
    std::lock_guard lock(m_sock.ExchangeLock());
    return m_sock.Recv(buffer, size, timeoutMs);
}

void SockLineIo::Pause(int ms)
{
    QThread::msleep(ulong(ms));
}

void SockLineIo::LockExchange()
{
    // Has to be matched by UnlockExchange on the same thread; QueryRepeaterItem does this with a
    // guard object.
    m_sock.ExchangeLock().lock();
}

void SockLineIo::UnlockExchange()
{
    m_sock.ExchangeLock().unlock();
}

bool QueryRepeaterItem(RepeaterLineIo& io, int code, REPEATER_TUNING_BLOCK& block)
{
    const char* keyword = RepeaterItemKeyword(code);
    if (!keyword || !io.Connected())
        return false;
    // The heartbeat must not read this answer: the query and its receives are one exchange.
    io.LockExchange();
    // Releases the lock on every return below, whether the query failed, was answered or ran out
    // of attempts.
    struct Unlock {
        RepeaterLineIo& io;
        ~Unlock() { io.UnlockExchange(); }
    } unlock{io};
    if (io.SendLine(std::string(REPEATER_ANSWER_PREFIX) + keyword + "=?\r\n") < 1)
        return false;
    const size_t prefix = std::strlen(REPEATER_ANSWER_PREFIX);
    const size_t length = std::strlen(keyword);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // One byte more than is received, and zeroed, so the block always ends in a null for
        // strstr.
        char buffer[1025] = {};
        const int got = io.Receive(buffer, 1024, 800);
        // An empty or failed receive also uses an attempt, so a silent repeater costs about 3 *
        // 800 ms = 2.4 s.
        if (got <= 0)
            continue;
        const char* at = std::strstr(buffer, REPEATER_ANSWER_PREFIX);
        // An answer to some other item is passed over, and the next block is tried.
        if (!at || std::strncmp(at + prefix, keyword, length) != 0)
            continue;
        ParseRepeaterAnswer(at + prefix, block);
        return true;
    }
    return false;
}

bool ReadRepeaterTuning(RepeaterLineIo& io, REPEATER_TUNING_BLOCK& block)
{
    if (!io.Connected())
        return false;
    // Results are not looked at: an item without an answer keeps what the block held, and the
    // return value tells only that the link was up at the start. Code 4 alone brings all 64
    // squelch values. DEV_LOW (9) comes after POWLOW (2), so its transmit frequencies are the ones
    // that stay.
    for (int code : {0, 1, 2, 3, 4, 9, 10, 17, 19, 20})
        QueryRepeaterItem(io, code, block);
    return true;
}

// Sends each item as set lines followed by its SAVE, with pauses between them. Progress runs from
// 1 to 17: clock 1, the three tables 2 to 4, the deviations 5 and 6, squelch rows 7 to 14, RSSI
// offset 15, 4FSK 16 and the second clock 17. When it returns false, lines already sent are not
// taken back and the closing MODE line is not sent.
bool WriteRepeaterTuning(RepeaterLineIo& io, const REPEATER_TUNING_BLOCK& b,
                         const std::function<void(int)>& progress)
{
    auto setPos = [&](int n) {
        if (progress)
            progress(n);
    };
    if (io.SendLine(line("CLOCK", fmt("%u;\r\n", b.clock128))) < 1)
        return false;
    io.Pause(100);
    save(io, 0);
    io.Pause(100);
    setPos(1);
    struct Table {
        const char* keyword;
        const uint16_t* values;
        const uint32_t* freqs;
        int save;
        int pause;
    };
    // Each table goes with the frequencies its answer is read with: the filter with the receive
    // points, both powers with the transmit points.
    const Table tables[] = {{"BPF", b.bpf, b.rxFreq, 1, 100},
                            {"POWLOW", b.powLow, b.txFreq, 2, 300},
                            {"POWHIGH", b.powHigh, b.txFreq, 3, 300}};
    for (int t = 0; t < 3; ++t) {
        for (int j = 0; j < 8; ++j) {
            // Column 0 of the 470 defaults goes out as "0,400080000,925;" after the BPF keyword.
            if (io.SendLine(line(tables[t].keyword,
                                 fmt("%d,%u,%u;\r\n", j, tables[t].freqs[j], tables[t].values[j]))) < 1)
                return false;
            io.Pause(100);
        }
        save(io, tables[t].save);
        io.Pause(tables[t].pause);
        setPos(2 + t);
    }
    drain(io, 300);
    // A deviation row goes with the DC offsets beside it.
    const auto sendDeviation = [&](const char* keyword, const uint16_t* values, int saved, int pos) {
        for (int j = 0; j < 8; ++j) {
            if (io.SendLine(line(keyword, fmt("%u,%u,%u,%u;\r\n", unsigned(j), b.txFreq[j], values[j],
                                              b.dcOffset[j]))) < 1)
                return false;
            // Eight lines at 400 ms make each deviation row take at least 3.2 s.
            io.Pause(400);
        }
        save(io, saved);
        setPos(pos);
        drain(io, 200);
        return true;
    };
    // The short circuit keeps DEV_HIGH from being sent once DEV_LOW has failed.
    if (!sendDeviation("DEV_LOW", b.devLow, 9, 5) || !sendDeviation("DEV_HIGH", b.devHigh, 10, 6))
        return false;
    for (int k = 0; k < 8; ++k) {
        const SquelchSel s = squelchSel(k);
        for (int j = 0; j < 8; ++j) {
            // For k = 2, j = 0 the 470 defaults give "0,0,1,9,0,400080000,388;": bandwidth 0, open
            // 1, level 9, column, frequency, value.
            io.SendLine(line("SQL", fmt("%u,%u,%u,%u,%u,%u,%u;\r\n", 0u, s.bandwidth, s.open, s.level,
                                        unsigned(j), b.rxFreq[j], unsigned(b.squelch[k][j]))));
            io.Pause(100);
        }
        setPos(7 + k);
    }
    drain(io, 200);
    // One SAVE covers all 64 squelch lines, so it has to wait until the last row is out.
    save(io, 4);
    io.Pause(100);
    drain(io, 200);
    // There is one offset for the whole repeater, sent with the first receive frequency.
    io.SendLine(line("RSSIOFFSET", fmt("0,0,%u,%d;\r\n", b.rxFreq[0], b.rssiOffset)));
    io.Pause(100);
    save(io, 11);
    setPos(15);
    io.Pause(300);
    drain(io, 200);
    for (int j = 0; j < 8; ++j) {
        // The five values of column j go together, though the grid shows them as five rows.
        io.SendLine(line("TX4FSKERR", fmt("%d,%u,%d,%d,%d,%d,%d;\r\n", j, b.txFreq[j], b.fsk[0][j],
                                          b.fsk[1][j], b.fsk[2][j], b.fsk[3][j], b.fsk[4][j])));
        io.Pause(100);
    }
    save(io, 12);
    setPos(16);
    io.Pause(300);
    drain(io, 200);
    if (io.SendLine(line("CLK24M", fmt("%u;\r\n", b.clock24))) < 1)
        return false;
    io.Pause(100);
    save(io, 20);
    io.Pause(100);
    setPos(17);
    io.Pause(100);
    drain(io, 200);
    // Comes last, after every item has been sent and saved; its result does not change the return
    // value.
    io.SendLine(line("MODE", "0;\r\n"));
    return true;
}
