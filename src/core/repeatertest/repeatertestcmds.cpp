// The repeater test command lines and the parsers of what the repeater answers.
#include "core/repeatertest/repeatertestcmds.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace RepeaterTest {

namespace {

// The arguments pass through a C variadic call, so each must have exactly the type its placeholder
// reads; that is why callers cast to int or unsigned.
template <class... Args> std::string format(const char* pattern, Args... args)
{
    return QString::asprintf(pattern, args...).toStdString();
}

// Prefix, keyword, arguments and the line end; the arguments carry any closing ";".
std::string line(const char* keyword, const std::string& arguments)
{
    std::string text = REPEATER_SET_PREFIX;
    text += keyword;
    text += arguments;
    text += "\r\n";
    return text;
}

// Adds the closing ";" itself, so arguments must come without one; those that already end in ";"
// go straight to line().
std::string set(const char* keyword, const std::string& arguments)
{
    return line(keyword, arguments + ";");
}

// A decimal number at pos as strtol reads it (blanks, a sign, digits), saturated to 64 bits;
// a text without digits reads 0.
int64_t numberAt(std::string_view s, size_t pos, size_t* end = nullptr)
{
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '-' || s[pos] == '+'))
        negative = s[pos++] == '-';
    // Below this limit another digit cannot overflow 64 bits. Once the value has reached it, a
    // further digit sets the value to the limit, but the loop still consumes all digits, so *end
    // lies behind the whole number.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 10;
    int64_t value = 0;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos)
        value = value < kLimit ? value * 10 + (s[pos] - '0') : kLimit;
    if (end)
        *end = pos;
    return negative ? -value : value;
}

// Numbers separated by ","; the last one needs no ",". Returns how many were read; reading
// stops after a number without a following ",".
int readList(std::string_view s, size_t pos, int64_t* out, int count)
{
    for (int i = 0; i < count; ++i) {
        size_t end = pos;
        // A missing number reads as 0 and still counts: "1,,3" gives 1, 0, 3, and even an empty
        // text returns 1 with out[0] set to 0.
        out[i] = numberAt(s, pos, &end);
        if (end >= s.size() || s[end] != ',')
            return i + 1;
        pos = end + 1;
    }
    return count;
}

// Groups of `count` numbers, each closed by its separator in `closers`; false at the first one
// missing.
bool readGroup(std::string_view s, size_t& pos, int64_t* out, int count, const char* closers)
{
    // closers needs at least count characters. Text between a number and its separator is skipped,
    // and on failure out may be partly filled and pos may already stand inside the broken group.
    for (int i = 0; i < count; ++i) {
        const size_t at = s.find(closers[i], pos);
        if (at == std::string_view::npos)
            return false;
        out[i] = numberAt(s, pos);
        pos = at + 1;
    }
    return true;
}

} // namespace

std::string Clock(int value)
{
    return set("CLOCK", format("%d", value));
}

std::string Clock24(int value)
{
    return set("CLK24M", format("%d", value));
}

std::string TunePoint(const char* keyword, const TUNE_POINT& p)
{
    // The point's own ";" closes the line.
    return line(keyword, format("%d,%u,%u;", int(p.point), unsigned(p.frequency), unsigned(p.value)));
}

std::string Squelch(unsigned on, unsigned bandwidth, unsigned open, unsigned level, unsigned point,
                    uint32_t frequency, unsigned value)
{
    return set("SQL",
               format("%u,%u,%u,%u,%u,%u,%u", on, bandwidth, open, level, point, unsigned(frequency), value));
}

std::string Deviation(const DEV_POINT& dev, unsigned point, uint32_t frequency)
{
    // The marker 65535 picks the keyword and is also sent as the last number, so a low deviation
    // point must not carry it as its offset.
    return set(dev.second == 65535 ? "DEV_HIGH" : "DEV_LOW",
               format("%u,%u,%u,%u", point, unsigned(frequency), unsigned(dev.value), unsigned(dev.second)));
}

std::string RssiOffset(unsigned on, uint32_t frequencyF1, int offset)
{
    return set("RSSIOFFSET", format("%u,%u,%u,%d", on, 0u, unsigned(frequencyF1), offset));
}

std::string Tx4FskError(const TX4FSK_POINT& p)
{
    return line("TX4FSKERR",
                format("%d,%u,%d,%d,%d,%d,%d;", int(p.point), unsigned(p.frequency), int(p.error[0]),
                       int(p.error[1]), int(p.error[2]), int(p.error[3]), int(p.coefficient)));
}

std::string Save(int number)
{
    return set("SAVE", format("%d", number));
}

std::string Param(int a, int b)
{
    return set("PARAM", format("%d,%d", a, b));
}

std::string Mode(int mode)
{
    return set("MODE", format("%d", mode));
}

std::string Check(int index)
{
    return set("CHECK", format("%d", index));
}

std::string TuneStart()
{
    // The empty argument still gets its ";", so the line reads TUNE_START; after the prefix.
    return set("TUNE_START", "");
}

std::string TuneStop()
{
    return set("TUNE_STOP", "");
}

std::string Query(const char* keyword)
{
    // A query bypasses line(): it starts with the answer prefix instead of the set prefix and ends
    // in "=?" without a ";".
    return std::string(REPEATER_ANSWER_PREFIX) + keyword + "=?\r\n";
}

bool IsSquelchItem(int item)
{
    return (item >= 4 && item <= 7) || (item >= 11 && item <= 14);
}

bool IsOpenItem(int item)
{
    return item == 4 || item == 6 || item == 11 || item == 13;
}

int SquelchLevel(int item)
{
    // In both runs of squelch items the first pair has level 1 and the second level 9: 4 and 5
    // give 1, 6 and 7 give 9. Items that are no squelch items also give 1, so test IsSquelchItem
    // first.
    return item == 6 || item == 7 || item == 13 || item == 14 ? 9 : 1;
}

int SquelchRow(int item)
{
    if (item >= 4 && item <= 7)
        return item - 4;
    // The second run continues after the first: item 11 is row 11 - 7 = 4 and item 14 is row 7,
    // which fills the table's eight rows.
    if (item >= 11 && item <= 14)
        return item - 7;
    return -1;
}

int SaveNumber(int item)
{
    // The result is a save number, not an item: 17 gives 11 and 19 gives 12, although items 11 and
    // 12 are squelch items. Item 18 shares number 1 with item 1.
    switch (item) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 20:
        return item;
    case 18:
        return 1;
    case 17:
        return 11;
    case 19:
        return 12;
    default:
        // The squelch table is stored as one, under the number of its first row.
        return IsSquelchItem(item) ? 4 : -1;
    }
}

// An item not named here, even an unknown one, gets 0 to 4095; only 17 and 19 accept negative
// values.
void ItemRange(int item, int* low, int* high)
{
    *low = 0;
    *high = 4095;
    if (IsSquelchItem(item))
        *high = 8191;
    else if (item == 9 || item == 10)
        *high = 65535;
    else if (item == 17 || item == 19) {
        *low = -32767;
        *high = 32768;
    }
}

int64_t ClampToItem(int item, int64_t value)
{
    int low, high;
    ItemRange(item, &low, &high);
    return std::clamp<int64_t>(value, low, high);
}

uint32_t ScaleValue(uint32_t value, uint32_t a, uint32_t b)
{
    if (a == 0 || b == 0)
        return value;
    // Multiplying before dividing keeps the ratio's fraction: 3000 * 450 / 400 is 3375, while 450
    // / 400 taken first would leave 3000. The limit is applied before narrowing to 32 bits.
    return uint32_t(std::min<uint64_t>(uint64_t(value) * a / b, 65535));
}

void ParseAnswer(std::string_view text, RepeaterTestTables& t)
{
    static const char* const kOrder[] = {"CLOCK",      "CLK24M", "BPF",     "POWLOW",   "POWHIGH",
                                         "RSSIOFFSET", "SQL",    "DEV_LOW", "DEV_HIGH", "TX4FSKERR"};
    // The first keyword of this list found anywhere in the text decides, whatever its place there,
    // and the function returns after it. A caller therefore has to pass one answer at a time.
    for (const char* keyword : kOrder) {
        const size_t at = text.find(keyword);
        if (at == std::string_view::npos)
            continue;
        const std::string_view k(keyword);
        size_t p = at + k.size();
        if (k == "CLOCK" || k == "CLK24M") {
            // The digit must follow the keyword directly; a blank or a sign there stores 0.
            const bool digit = p < text.size() && text[p] >= '0' && text[p] <= '9';
            (k == "CLOCK" ? t.clock : t.clock24) = digit ? uint32_t(numberAt(text, p)) : 0;
        } else if (k == "BPF" || k == "POWLOW" || k == "POWHIGH") {
            TUNE_POINT points[8];
            const std::string rest(text.substr(p)); // the shared reader wants a terminated text
            ParseTunePoints(rest.c_str(), points);
            TUNE_POINT* table = k == "BPF" ? t.bpf : k == "POWLOW" ? t.powLow : t.powHigh;
            // Only BPF answers bring their frequencies into the table. The power tables get theirs
            // from the DEV_LOW answer, so those are left alone here.
            for (int j = 0; j < 8; ++j) {
                table[j].point = points[j].point;
                table[j].value = points[j].value;
                if (k == "BPF")
                    table[j].frequency = points[j].frequency;
            }
        } else if (k == "RSSIOFFSET") {
            // The offset is the third field: "RSSIOFFSET1,0,-12" gives -12. With fewer than two
            // commas it becomes 0.
            const size_t first = text.find(',', p);
            const size_t second = first == std::string_view::npos ? first : text.find(',', first + 1);
            t.rssiOffset = second == std::string_view::npos ? 0 : int32_t(numberAt(text, second + 1));
        } else if (k == "SQL") {
            int64_t values[64];
            const int n = readList(text, p, values, 64);
            for (int i = 0; i < n; ++i) {
                // The values come as two blocks of 32, each with four rows per point. Value 37
                // goes to row 4 * 1 + 1 = 5 and point 9 % 8 = 1. After a short answer the
                // remaining cells keep their old values.
                const int row = 4 * (i / 32) + (i % 4), point = (i / 4) % 8;
                t.squelch[row][point] = t.squelchSaved[row][point] = uint16_t(values[i]);
            }
        } else if (k == "DEV_LOW" || k == "DEV_HIGH") {
            for (int j = 0; j < 8; ++j) {
                int64_t n[3];
                // An incomplete group ends the reading; the points before it stay stored and the
                // later ones are unchanged.
                if (!readGroup(text, p, n, 3, ",,;"))
                    break;
                if (k == "DEV_LOW") {
                    t.powLow[j].frequency = t.powHigh[j].frequency = uint32_t(n[0]);
                    t.devLow[j] = t.devLowSaved[j] = {uint16_t(n[1]), uint16_t(n[2])};
                } else {
                    // The answer's third number is replaced by 65535, the marker by which
                    // Deviation() later chooses DEV_HIGH.
                    t.devHigh[j] = t.devHighSaved[j] = {uint16_t(n[1]), 65535};
                }
            }
        } else { // TX4FSKERR
            for (int j = 0; j < 8; ++j) {
                int64_t n[7];
                // The seven fields have the order Tx4FskError() sends: point, frequency, four
                // errors, coefficient.
                if (!readGroup(text, p, n, 7, ",,,,,,;"))
                    break;
                TX4FSK_POINT& f = t.fsk[j];
                f.point = int16_t(n[0]);
                f.frequency = uint32_t(n[1]);
                for (int e = 0; e < 4; ++e)
                    f.error[e] = int32_t(n[2 + e]);
                f.coefficient = int32_t(n[6]);
            }
        }
        return;
    }
}

size_t FindAnswer(std::string_view block, const char* keyword)
{
    const std::string_view prefix(REPEATER_ANSWER_PREFIX);
    const std::string_view key(keyword);
    // A prefix followed by another keyword does not end the search. The keyword is compared only
    // as a beginning, so a longer word starting with it matches too.
    for (size_t at = block.find(prefix); at != std::string_view::npos; at = block.find(prefix, at + 1)) {
        const size_t start = at + prefix.size();
        if (block.substr(start, key.size()) == key)
            return start;
    }
    return std::string_view::npos;
}

int CheckedChannelNumber(int sentIndex, int echoed)
{
    // Index 4 names channel 5, so an echo of 4 or 5 gives 5, while an echo of 9 is returned as 9.
    if (sentIndex >= 0 && sentIndex < 64 && (echoed == sentIndex || echoed == sentIndex + 1))
        return sentIndex + 1;
    return echoed;
}

bool ParseChannelCheck(std::string_view text, CHANNEL_CHECK_INFO* info)
{
    const size_t at = text.find("CHECK");
    if (at == std::string_view::npos)
        return false;
    *info = CHANNEL_CHECK_INFO();
    size_t p = at + 5;
    info->channel = int(numberAt(text, p));
    // The answer may end after any field: the result is still true, and fields not reached keep
    // their defaults.
    size_t comma = text.find(',', p);
    if (comma == std::string_view::npos)
        return true;
    p = comma + 1;
    info->status = int(numberAt(text, p));
    // A positive status ends the parsing, so name and settings stay empty even if more text
    // follows.
    if (info->status > 0)
        return true;
    comma = text.find(',', p);
    if (comma == std::string_view::npos)
        return true;
    p = comma + 1;
    comma = text.find(',', p);
    const std::string_view name = text.substr(p, comma == std::string_view::npos ? text.npos : comma - p);
    // QByteArray copies the bytes here, so the name stays valid after the received text is gone.
    info->name = QByteArray(name.data(), qsizetype(name.size())).trimmed();
    if (comma == std::string_view::npos)
        return true;
    // The zeroed array makes settings missing from a short answer read as 0; of the 15 numbers the
    // first 13 are kept.
    int64_t n[15] = {};
    readList(text, comma + 1, n, 15);
    info->kind = int(n[0]);
    info->rxFreq = uint32_t(n[1]);
    info->txFreq = uint32_t(n[2]);
    info->power = int(n[3]);
    info->bandwidth = int(n[4]);
    info->colourCode = int(n[5]);
    info->rxCssType = int(n[6]);
    info->rxCtcss = int(n[7]);
    info->rxCdcss = int(n[8]);
    info->squelch = int(n[9]);
    info->txCssType = int(n[10]);
    info->txCtcss = int(n[11]);
    info->txCdcss = int(n[12]);
    return true;
}

bool ParseBerReport(std::string_view text, uint32_t* total, uint32_t* bitErrors, uint32_t* missed)
{
    const size_t at = text.find("BER");
    if (at == std::string_view::npos)
        return false;
    int64_t n[3] = {};
    readList(text, at + 3, n, 3);
    *total = uint32_t(n[0]);
    *bitErrors = uint32_t(n[1]);
    *missed = uint32_t(n[2]);
    return true;
}

bool ScanReports(std::string_view block, int item, int32_t* best)
{
    const bool rssi = item == 17;
    if (!rssi && !IsSquelchItem(item))
        return false;
    const std::string_view keyword = rssi ? "RSSIOFFSET" : "SQL";
    const bool open = IsOpenItem(item);
    // The start value is one that any better report replaces: open items keep the lowest number,
    // other squelch items the highest below 65535. Reports of 120, 90 and 200 give 90 for item 4
    // and 200 for item 5. For the offset the last report read wins.
    int64_t value = rssi ? 0 : open ? 65535 : 0;
    int found = 0;
    for (size_t at = block.find(keyword); at != std::string_view::npos && found < 30;
         at = block.find(keyword, at + 1)) {
        // The offset report has one separator between its keyword and its number.
        const int64_t n = numberAt(block, at + keyword.size() + (rssi ? 1 : 0));
        // Reports count before they are filtered, so a block with only unusable numbers still
        // returns true, with the start value.
        ++found;
        if (rssi)
            value = n;
        else if (open ? (n >= 0 && n < value) : (n >= value && n < 65535))
            value = n;
    }
    if (found == 0)
        return false;
    *best = int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return true;
}

void BerWindow::Add(uint16_t value)
{
    if (m_count < 3) {
        m_values[m_count++] = value;
        return;
    }
    // The oldest value sits first and drops out: 10, 20, 30 followed by 40 becomes 20, 30, 40.
    m_values[0] = m_values[1];
    m_values[1] = m_values[2];
    m_values[2] = value;
}

double BerWindow::Mean() const
{
    if (m_count == 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < m_count; ++i)
        sum += m_values[i];
    // Only the filled slots count: 10 and 20 alone give 15 / 10 = 1.5.
    return sum / m_count / 10.0;
}

uint32_t MHzToHz(double mhz)
{
    // The added half rounds to the nearest hertz, since the cast cuts off the fraction. The limits
    // are tested before the cast because converting a double outside the 32-bit range is
    // undefined.
    const double hz = mhz * 1e6 + 0.5;
    return hz <= 0 ? 0 : hz >= 4294967295.0 ? 4294967295u : uint32_t(hz);
}

Band BandFromMHz(double minMHz, double maxMHz)
{
    Band band{MHzToHz(minMHz), MHzToHz(maxMHz), 0};
    // A top below 136 MHz, including 0, replaces both limits with 136 to 174 MHz.
    if (band.max < 136000000) {
        band.min = 136000000;
        band.max = 174000000;
    }
    band.step = band.max > 174000000 ? 10000000 : 5700000;
    return band;
}

uint32_t DefaultPointFrequency(const Band& band, int point)
{
    static const uint32_t kUhf[8] = {400025000, 411675000, 423325000, 434975000,
                                     435025000, 446675000, 458325000, 469975000};
    static const uint32_t kVhf[8] = {136025000, 142345000, 148665000, 154985000,
                                     155025000, 161345000, 167665000, 173985000};
    static const uint32_t k520[8] = {450025000, 461675000, 473325000, 484975000,
                                     485025000, 496675000, 508325000, 519975000};
    point = std::clamp(point, 0, 7);
    if (band.max == 470000000 || band.max == 480000000)
        return kUhf[point];
    if (band.max == 174000000)
        return kVhf[point];
    if (band.max == 520000000)
        return k520[point];
    // Bands whose top has no table are spaced by the step and capped: from 350 to 390 MHz, point 3
    // gets 380 MHz and point 7 gets 390 instead of 420.
    return uint32_t(std::min<uint64_t>(uint64_t(band.min) + uint64_t(band.step) * point, band.max));
}

uint32_t RepairStartFrequency(const Band& band, int point, uint32_t f)
{
    // Only the band limits are tested here; unlike RepairEditFrequency, a frequency in the other
    // half is kept.
    return f == 0 || f < band.min || f > band.max ? DefaultPointFrequency(band, point) : f;
}

uint32_t RepairEditFrequency(const Band& band, int point, uint32_t f)
{
    // The middle belongs to the lower half: in a band of 400 to 470 MHz, 435 MHz is kept for point
    // 3, but point 4 falls back to 435.025 MHz.
    const bool wrongHalf = point < 4 ? f > band.Middle() : f <= band.Middle();
    return f < band.min || f > band.max || wrongHalf ? DefaultPointFrequency(band, point) : f;
}

uint32_t SpinFrequency(const Band& band, int point, uint32_t f, bool up)
{
    // Signed 64-bit arithmetic keeps a step down from wrapping below 0. In a band of 400 to 470
    // MHz, point 4 at 435.0125 MHz stepped down reaches the middle and is put back to 435.0125.
    int64_t next = int64_t(f) + (up ? 12500 : -12500);
    next = std::clamp<int64_t>(next, band.min, band.max);
    if (point < 4)
        next = std::min<int64_t>(next, band.Middle());
    else if (next <= band.Middle())
        next = int64_t(band.Middle()) + 12500;
    return uint32_t(next);
}

} // namespace RepeaterTest
