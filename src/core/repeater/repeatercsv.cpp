/*
 * Writes the open repeater document as a comma-separated text and reads such a text back into it.
 * Export joins the model line and the common, network and channel blocks into UTF-16 bytes. Import
 * decodes the bytes, parses them into a Plan, looks for repeated blocks and channel names, and
 * applies the plan only if both checks pass, so a refused file leaves the document as it was.
 * Cells are found by position, not by header, so the writer's order and the parser's indexes must
 * change together. Both directions share the global repeater data and its ini document.
 */
#include "core/repeater/repeatercsv.h"

#include "core/base/atomicfile.h"
#include "core/base/cnumber.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/config/langtexts.h"
#include "core/model/bandlimits.h"
#include "core/model/machinedata.h"
#include "core/repeater/repeaterdata.h"
#include "platform/regularfile.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

constexpr char16_t kNet[] = u"SECTION_NETSET";
constexpr int kChannelColumns = 18;
// A row must reach ctcss_freq_rx, index 12; the five columns after it may be absent.
constexpr int kChannelColumnsNeeded = 13;

// Export writes these after the NET_BEGIN cell, so they become pieces 1 to 8 of the block, the
// indexes ParsePlan uses.
const char* const kNetKeys[8] = {"use_dhcp",      "local_ip",  "mask_ip",     "gateway_ip",
                                 "use_as_server", "server_ip", "server_port", "local_port"};
// Columns of a channel row after the name, in the file's order.
const char* const kChannelKeys[kChannelColumns] = {"chn_name",
                                                   "type",
                                                   "send_freq",
                                                   "recv_freq",
                                                   "pow_level",
                                                   "band_width",
                                                   "cc",
                                                   "css_type_tx",
                                                   "cdcss_code_tx",
                                                   "ctcss_freq_tx",
                                                   "css_type_rx",
                                                   "cdcss_code_rx",
                                                   "ctcss_freq_rx",
                                                   "ctc_dcs_type_rx",
                                                   "rxcss_group_id",
                                                   "digital_encrypt_key_id_1",
                                                   "digital_encrypt_key_id_2",
                                                   "txcss_mode"};

QString T(const char* key)
{
    return GetLangTextBuffer(key);
}

// A stored value as a cell: empty or missing reads 0; separators would break the row.
QString Cell(const QString& text)
{
    // A blank cell cannot be left blank: Pieces drops empty cells, and every later value in the
    // row would move one column to the left.
    if (text.isEmpty())
        return QStringLiteral("0");
    QString cell = text;
    for (QChar& c : cell)
        if (c == u',' || c == u'\r' || c == u'\n')
            c = u' ';
    return cell;
}

QString StoredCell(const QString& section, const char* key)
{
    return Cell(g_RepeaterData.Text(section, QString::fromLatin1(key)));
}

// Leading-digit conversion, as atoi: text that does not start with a number is 0; far past any
// value a cell may hold, it stops growing.
int64_t LeadingNumber(QStringView text)
{
    // The cap of 2^40 lies above the largest limit checked here, UINT32_MAX, so an overlong number
    // still fails its range check instead of wrapping into a valid one.
    return olvy::leadingNumber(text, int64_t(1) << 40);
}

std::optional<uint32_t> Address(const QString& text)
{
    in_addr address{};
    if (::inet_pton(AF_INET, text.trimmed().toLatin1().constData(), &address) != 1)
        return std::nullopt;
    return ntohl(address.s_addr);
}

QStringList Pieces(QStringView text)
{
    // Empty pieces are dropped, so "a,,b" gives two pieces and a trailing comma or a CR LF pair
    // adds none. Line breaks separate like commas, which lets a block run over several lines.
    QStringList pieces;
    QString piece;
    for (QChar c : text) {
        if (c == u',' || c == u'\r' || c == u'\n') {
            if (!piece.isEmpty())
                pieces << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

// Everything an import would change, checked before anything is applied.
struct Plan {
    // Left empty when the first line has too few cells; the document then keeps its model and
    // band.
    std::optional<REPEATER_MODEL_INFO> model;
    QString serial;
    int workMode = 0;
    std::array<int32_t, kRepeaterHangTimes> hangTimes{};
    uint32_t useDhcp = 0, useAsServer = 0, serverPort = 0, localPort = 0;
    uint32_t localIp = 0, mask = 0, gateway = 0, serverIp = 0;
    std::vector<REPEATER_CHANNEL_INFO> channels;
    std::vector<int> channelLines; // the line of each channel, from 1
};

// Each column's field width: a value the field cannot hold is refused, never cut.
constexpr int64_t kChannelLimits[kChannelColumns] = {0,     3,   UINT32_MAX, UINT32_MAX, 255, 255,
                                                     255,   255, 65535,      65535,      255, 65535,
                                                     65535, 255, 255,        255,        255, 255};

// The row over the channel already at that slot (zeros for an empty slot): fields the file does
// not carry, columns past the row's end among them, keep their values. False when a value does not
// fit its field.
bool ParseChannel(const QStringList& values, const REPEATER_CHANNEL_INFO& base, REPEATER_CHANNEL_INFO* c)
{
    // Index 0 is the name, which is never read as a number, so its limit of 0 is not consulted.
    std::array<int64_t, kChannelColumns> v{};
    const int carried = int(std::min<qsizetype>(values.size(), kChannelColumns));
    // Columns past the row's end are neither checked nor set; set() below tests the same count.
    for (int i = 1; i < carried; ++i) {
        v[size_t(i)] = LeadingNumber(values[i]);
        if (v[size_t(i)] < 0 || v[size_t(i)] > kChannelLimits[i])
            return false;
    }
    *c = base.type != 0 ? base : REPEATER_CHANNEL_INFO();
    // Names are cut to 63 units here, before FindRepeat compares them.
    c->SetName(values[0].left(63));
    // Casts to the field's own type. The range check above has to come first, since the cast
    // itself would silently cut a larger value.
    auto set = [&](int column, auto& field) {
        if (column < carried)
            field = std::remove_reference_t<decltype(field)>(v[size_t(column)]);
    };
    set(1, c->type);
    set(2, c->send_freq);
    set(3, c->recv_freq);
    set(4, c->pow_level);
    set(5, c->band_width);
    set(6, c->cc);
    set(7, c->css_type_tx);
    set(8, c->cdcss_code_tx);
    set(9, c->ctcss_freq_tx);
    set(10, c->css_type_rx);
    set(11, c->cdcss_code_rx);
    set(12, c->ctcss_freq_rx);
    set(13, c->ctc_dcs_type_rx);
    set(14, c->rxcss_group_id);
    set(15, c->digital_encrypt_key_id_1);
    set(16, c->digital_encrypt_key_id_2);
    set(17, c->txcss_mode);
    return true;
}

bool SameBand(const REPEATER_MODEL_INFO& a, const REPEATER_MODEL_INFO& b)
{
    return a.freqno == b.freqno && a.freqmin == b.freqmin && a.freqmax == b.freqmax;
}

// A band number whose limits are the ones given, as the model dialog would have set them (band 1
// reaches 470, 480 or 527 MHz by marker), or the band a document without a model section gets.
bool KnownBand(const REPEATER_MODEL_INFO& info)
{
    if (info.freqno == 16)
        return info.freqmin == 100000000u && info.freqmax == 800000000u;
    double low = 0, high = 0;
    // The lower limit must match for every band that reaches this point; only the upper one has
    // variants.
    if (!BandLimits(info.freqno, BandMarkers{}, &low, &high) || info.freqmin != BandLimitHz(low))
        return false;
    if (info.freqno == 1)
        return info.freqmax == 470000000u || info.freqmax == 480000000u || info.freqmax == 527000000u;
    return info.freqmax == BandLimitHz(high);
}

// The line (from 1) that holds position at of the text.
int LineAt(const QString& text, qsizetype at)
{
    return int(QStringView(text).left(std::max<qsizetype>(at, 0)).count(u'\n')) + 1;
}

bool Fits(int64_t value, int64_t low, int64_t high)
{
    return value >= low && value <= high;
}

// Reads the parts in a fixed order: model line, common block, network block, channel rows. It
// writes only to the plan and badLine, and returns Imported to mean that the text was accepted,
// not that anything has been applied.
RepeaterCsvStatus ParsePlan(const QString& text, Plan* plan, int* badLine)
{
    auto badValue = [badLine](int line) {
        *badLine = line;
        return RepeaterCsvStatus::BadValue;
    };
    const qsizetype firstEnd = text.indexOf(u'\n');
    // A text without a line break is taken whole as the first line.
    const QStringList model = Pieces(QStringView(text).left(firstEnd < 0 ? text.size() : firstEnd));
    // Six is the number of cells export writes here. The first and the last are not examined.
    if (model.size() >= 6) {
        if (model[1] != u"TOVELA_REPEATER" && model[1] != RepeaterModelName())
            return RepeaterCsvStatus::OtherModel;
        REPEATER_MODEL_INFO info;
        // A document without model data takes its type and sub-type from the program's current
        // state.
        if (!g_RepeaterData.ReadModelInfo(&info, QStringLiteral(" "))) {
            info.type = g_nRadioKind;
            info.subtype = g_nSignalSystem;
        }
        // Copied before the file's limits are written into info, so that the document's own band
        // can still be recognised below.
        const REPEATER_MODEL_INFO current = info;
        // The stored name stays when it names the same model (the file carries the shown one).
        const QString stored = g_RepeaterData.Text(u"SECTION_MODEL", u"model");
        const QString name =
            stored == u"TOVELA_REPEATER" || stored == RepeaterModelName() ? stored : model[1];
        // Cleared first, so a shorter name leaves no tail of the previous one.
        std::fill(std::begin(info.model), std::end(info.model), u'\0');
        std::copy_n(name.utf16(), std::min<qsizetype>(name.size(), 31), info.model);
        const int64_t minMhz = LeadingNumber(model[2]), maxMhz = LeadingNumber(model[3]),
                      band = LeadingNumber(model[4]);
        // The bound is 4294, the largest whole MHz whose value in Hz fits 32 bits: 4294000000
        // fits, 4295000000 does not.
        if (!Fits(minMhz, 0, UINT32_MAX / 1000000) || !Fits(maxMhz, 0, UINT32_MAX / 1000000) ||
            !Fits(band, INT32_MIN, INT32_MAX))
            return badValue(1);
        info.freqmin = uint32_t(minMhz * 1000000);
        info.freqmax = uint32_t(maxMhz * 1000000);
        info.freqno = int32_t(band);
        // A band is taken whole: its number must name its limits, unless it is the document's own.
        if (!SameBand(info, current) && !KnownBand(info)) {
            *badLine = 1;
            return RepeaterCsvStatus::OtherBand;
        }
        plan->model = info;
    }
    const qsizetype from = std::max<qsizetype>(firstEnd, 0);

    qsizetype blockAt = 0;
    // Returns the pieces from the opening keyword up to, but not including, the closing one, so
    // index 0 is the keyword itself. If either is missing the list is empty and *next does not
    // move; the callers' size checks turn that into BadContent.
    auto block = [&](const QString& begin, const QString& end, qsizetype after, qsizetype* next) {
        const qsizetype b = text.indexOf(begin, after);
        const qsizetype e = b < 0 ? -1 : text.indexOf(end, b + begin.size());
        if (e < 0)
            return QStringList();
        *next = e + end.size();
        // Kept for error reports: a bad number in a block is reported at the line where the block
        // opens.
        blockAt = b;
        return Pieces(QStringView(text).mid(b, e - b));
    };
    qsizetype at = from;
    const QStringList common = block(QStringLiteral("COMMON_BEGIN"), QStringLiteral("COMMON_END"), at, &at);
    // The keyword, serial number, work mode and six hang times make nine pieces.
    if (common.size() < 9)
        return RepeaterCsvStatus::BadContent;
    plan->serial = common[1].left(63);
    const int64_t workMode = LeadingNumber(common[2]);
    if (!Fits(workMode, INT32_MIN, INT32_MAX))
        return badValue(LineAt(text, blockAt));
    plan->workMode = int(workMode);
    for (int i = 0; i < kRepeaterHangTimes; ++i) {
        const int64_t hang = LeadingNumber(common[3 + i]);
        if (!Fits(hang, INT32_MIN, INT32_MAX))
            return badValue(LineAt(text, blockAt));
        plan->hangTimes[size_t(i)] = int32_t(hang);
    }

    // The search continues behind COMMON_END, so a network block standing before the common block
    // is not found.
    const QStringList net = block(QStringLiteral("NET_BEGIN"), QStringLiteral("NET_END"), at, &at);
    if (net.size() < 9)
        return RepeaterCsvStatus::BadContent;
    const auto localIp = Address(net[2]), mask = Address(net[3]), gateway = Address(net[4]),
               serverIp = Address(net[6]);
    if (!localIp || !mask || !gateway || !serverIp)
        return RepeaterCsvStatus::BadContent;
    uint32_t netNumbers[4] = {};
    // The plain numbers stand between the addresses. Pieces 1, 5, 7 and 8 fill netNumbers 0 to 3:
    // DHCP, server role, server port, local port.
    const int numberColumns[4] = {1, 5, 7, 8};
    for (int i = 0; i < 4; ++i) {
        const int64_t value = LeadingNumber(net[numberColumns[i]]);
        if (!Fits(value, 0, UINT32_MAX))
            return badValue(LineAt(text, blockAt));
        netNumbers[i] = uint32_t(value);
    }
    plan->useDhcp = netNumbers[0];
    plan->localIp = *localIp;
    plan->mask = *mask;
    plan->gateway = *gateway;
    plan->useAsServer = netNumbers[1];
    plan->serverIp = *serverIp;
    plan->serverPort = netNumbers[2];
    plan->localPort = netNumbers[3];

    const qsizetype channelBegin = text.indexOf(QStringLiteral("CHANNEL_BEGIN"), at);
    // Rows start on the line after the keyword; anything else on the keyword's own line is
    // ignored.
    const qsizetype rowsFrom = channelBegin < 0 ? -1 : text.indexOf(u'\n', channelBegin);
    const qsizetype channelEnd = rowsFrom < 0 ? -1 : text.indexOf(QStringLiteral("CHANNEL_END"), rowsFrom);
    if (channelEnd < 0)
        return RepeaterCsvStatus::BadContent;
    // The channels must lie in the band the import leaves: the file's, else the document's.
    const RepeaterBand band =
        plan->model && plan->model->freqmax > plan->model->freqmin
            ? RepeaterBand{plan->model->freqmin / 1000000.0, plan->model->freqmax / 1000000.0}
            : g_RepeaterData.Band();
    // Splitting at LF leaves a CR at the end of each line, which Pieces removes later.
    const QStringList lines = text.mid(rowsFrom + 1, channelEnd - rowsFrom - 1).split(u'\n');
    // Added to the row index, this gives line numbers counted from the top of the whole text, as
    // the messages need.
    const int firstRowLine = LineAt(text, rowsFrom + 1);
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Passes over blank and very short lines. No complete row is lost: 13 cells of one
        // character with 12 commas already take 25.
        if (line.size() < 10)
            continue;
        const QStringList values = Pieces(line);
        // The header row (its texts read as kind 0) is passed over whatever its length.
        if (values.size() >= 2 && LeadingNumber(values[1]) == 0)
            continue;
        if (values.size() < kChannelColumnsNeeded)
            return RepeaterCsvStatus::BadContent;
        const int64_t kind = LeadingNumber(values[1]);
        // Kind 0 was passed over above as a header, so what fails here is a negative number or one
        // above 3.
        if (kind < 1 || kind > 3)
            return RepeaterCsvStatus::BadContent;
        // The slot counts accepted rows, not lines, so a skipped line leaves no gap. Rows beyond
        // the last slot are passed over without their frequencies or field values being checked.
        const size_t slot = plan->channels.size();
        if (slot >= size_t(kRepeaterChannelSlots))
            continue;
        REPEATER_CHANNEL_INFO channel;
        if (!ParseChannel(values, g_RepeaterChannels[slot], &channel))
            return badValue(firstRowLine + i);
        // Both frequencies must lie in the band; one outside it refuses the whole file.
        if (!band.Holds(channel.send_freq) || !band.Holds(channel.recv_freq)) {
            *badLine = firstRowLine + i;
            return RepeaterCsvStatus::OutsideBand;
        }
        plan->channels.push_back(channel);
        // Must grow together with channels: FindRepeat uses the same index for both.
        plan->channelLines.push_back(firstRowLine + i);
    }
    return RepeaterCsvStatus::Imported;
}

// A block given twice: the import would take one and pass over the other without a word. A
// channel's name given twice, by the file or by a channel the import keeps: the channel list holds
// each name once.
RepeaterCsvStatus FindRepeat(const QString& text, const Plan& plan, int* badLine, RepeaterCsvRepeat* repeat)
{
    const auto repeated = [&](int line, RepeaterCsvRepeat found) {
        *badLine = line;
        *repeat = std::move(found);
        return RepeaterCsvStatus::Repeated;
    };
    // Maps each keyword to the line where it first stood. Lines count from 1, so the 0 that
    // value() returns for an unknown key means "not seen yet"; the names map below works the same
    // way.
    QHash<QString, int> blocks;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QStringList values = Pieces(lines[i]);
        // Accepted channel rows are left out, so a channel named like a keyword does not count as
        // a second block.
        if (values.isEmpty() ||
            std::find(plan.channelLines.begin(), plan.channelLines.end(), line) != plan.channelLines.end())
            continue;
        for (const char* keyword : {"COMMON_BEGIN", "NET_BEGIN", "CHANNEL_BEGIN"}) {
            if (values[0] != QLatin1String(keyword))
                continue;
            if (const int first = blocks.value(values[0]); first != 0)
                return repeated(line, {values[0], false, first, 0});
            blocks.insert(values[0], line);
        }
    }
    QHash<QString, int> names;
    // The names are the shortened ones, so two that differ only after the 63rd unit count as the
    // same. Upper and lower case are told apart.
    for (size_t n = 0; n < plan.channels.size(); ++n) {
        const QString name = plan.channels[n].Name();
        if (const int first = names.value(name); first != 0)
            return repeated(plan.channelLines[n], {name, true, first, 0});
        names.insert(name, plan.channelLines[n]);
    }
    // The import overwrites slots from 0 up, so only channels behind the last imported row are
    // kept. With 3 rows, the check starts at slot 3, reported as channel 4.
    for (size_t slot = plan.channels.size(); slot < size_t(kRepeaterChannelSlots); ++slot) {
        const REPEATER_CHANNEL_INFO& kept = g_RepeaterChannels[slot];
        if (kept.type != 0 && names.contains(kept.Name()))
            return repeated(names.value(kept.Name()), {kept.Name(), true, 0, int(slot) + 1});
    }
    return RepeaterCsvStatus::Imported;
}

// Call this only for a plan that passed both ParsePlan and FindRepeat; nothing is validated again
// here.
void Apply(const Plan& plan)
{
    if (plan.model) {
        g_RepeaterData.WriteModelInfo(&*plan.model);
        // The program's model state follows the document's band whole.
        g_RepeaterData.ApplyModelInfo();
    }
    // Slots past the file's last row are not touched, so a shorter file does not remove channels.
    for (size_t n = 0; n < plan.channels.size(); ++n)
        g_RepeaterData.SetChannel(plan.channels[n], int(n));
    g_RepeaterData.SetSerialNumber(plan.serial);
    // An absent work mode is exported as 0: that 0 coming back adds no key.
    int32_t stored = 0;
    // The stored key is looked up only for a 0. If it exists, the 0 is written, so a file can
    // still set the mode back to 0.
    if (plan.workMode != 0 ||
        IniGetValue(g_pRepeaterIni, u"SECTION_COMMON", u"workmode", &stored, INI_TYPE_INT) >= 0)
        g_RepeaterData.SetWorkMode(plan.workMode);
    g_RepeaterData.SetHangTimes(plan.hangTimes.data());
    IniSetValue(g_pRepeaterIni, kNet, u"use_dhcp", &plan.useDhcp, INI_TYPE_UINT);
    IniSetValue(g_pRepeaterIni, kNet, u"local_ip", &plan.localIp, INI_TYPE_IPV4);
    IniSetValue(g_pRepeaterIni, kNet, u"mask_ip", &plan.mask, INI_TYPE_IPV4);
    IniSetValue(g_pRepeaterIni, kNet, u"gateway_ip", &plan.gateway, INI_TYPE_IPV4);
    IniSetValue(g_pRepeaterIni, kNet, u"use_as_server", &plan.useAsServer, INI_TYPE_UINT);
    IniSetValue(g_pRepeaterIni, kNet, u"server_ip", &plan.serverIp, INI_TYPE_IPV4);
    IniSetValue(g_pRepeaterIni, kNet, u"server_port", &plan.serverPort, INI_TYPE_UINT);
    IniSetValue(g_pRepeaterIni, kNet, u"local_port", &plan.localPort, INI_TYPE_UINT);
    g_RepeaterData.FillDefaults();
}

QString Row(const QStringList& cells)
{
    // The last cell gets a comma too. That lets COMMON_END and NET_END follow on the same line
    // without running into the last value.
    QString row;
    for (const QString& c : cells)
        row += c + u',';
    return row;
}

QString Mhz(uint32_t hz)
{
    // Rounded to whole MHz, the unit in which ParsePlan reads the limits back: 136000000 becomes
    // "136".
    return QString::asprintf("%3.0f", hz / 1000000.0);
}

} // namespace

QByteArray RepeaterCsvBytes()
{
    REPEATER_MODEL_INFO info;
    g_RepeaterData.ReadModelInfo(&info, QStringLiteral(" "));
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    QString version = QString::fromUtf16(PROGRAM_VERSION_TEXT);
    if (version.startsWith(u'V'))
        version.remove(0, 1);
    text += Row({olvy::langString(90055), QString::fromUtf16(info.model), Mhz(info.freqmin),
                 Mhz(info.freqmax), QString::number(info.freqno), version}) +
            crlf + crlf;

    // Each header cell names the value under it; readers go by position, so earlier files whose
    // headers stood elsewhere read alike.
    text += Row({T("genset"), T("sn"), T("workmode"), T("ghangtime"), T("phangtime"), T("ehangtime"),
                 T("changtime"), T("anahangtime"), T("sithangtime")}) +
            crlf;
    QString serial;
    g_RepeaterData.GetSerialNumber(&serial);
    int32_t hang[kRepeaterHangTimes] = {};
    // GetHangTimes takes one pointer per value; the six written out here must match
    // kRepeaterHangTimes.
    int32_t* hangOut[kRepeaterHangTimes] = {&hang[0], &hang[1], &hang[2], &hang[3], &hang[4], &hang[5]};
    g_RepeaterData.GetHangTimes(hangOut);
    // The order is the one ParsePlan expects: serial number at 1, work mode at 2, hang times from
    // 3 to 8.
    QStringList common{QStringLiteral("COMMON_BEGIN"), Cell(serial),
                       QString::number(g_RepeaterData.GetWorkMode())};
    for (int32_t h : hang)
        common << QString::number(h);
    text += Row(common) + QStringLiteral("COMMON_END") + crlf + crlf;

    text += Row({T("netset"), T("dhcp"), T("local_ip"), T("mask"), T("gateway"), T("asserver"),
                 T("server_ip"), T("server_port"), T("local_port")}) +
            crlf;
    QStringList net{QStringLiteral("NET_BEGIN")};
    for (const char* key : kNetKeys)
        net << StoredCell(QString::fromUtf16(kNet), key);
    text += Row(net) + QStringLiteral("NET_END") + crlf + crlf;

    text += QStringLiteral("CHANNEL_BEGIN") + crlf;
    text += Row({T("chn_name"), T("chn_type"), T("send_freq."), T("recv_freq."), T("send_pow."),
                 T("band_width."), T("color_code."), T("csstypetx."), T("cdcsscodetx."), T("ctcssfreqtx."),
                 T("csstyperx."), T("cdcsscoderx."), T("ctcssfreqrx."), T("rxsqlmode."),
                 T("ctcsscdcssgroup."), T("slot0_encrypt"), T("slot1_encrypt"), T("txctcsscdcssmode.")}) +
            crlf;
    // Channel sections are numbered from 0, so the rows follow slot order and an import puts them
    // back in that order.
    const int count = g_RepeaterData.GetChannelCount();
    for (int n = 0; n < count; ++n) {
        const QString section = QStringLiteral("SECTION_CHN") + QString::number(n);
        QStringList row;
        for (const char* key : kChannelKeys)
            row << StoredCell(section, key);
        text += Row(row) + crlf;
    }
    text += QStringLiteral("CHANNEL_END") + crlf;

    // The two bytes mark UTF-16 little-endian. The text's units are then copied as they lie in
    // memory, two bytes each, which agrees with the mark on a little-endian machine.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

RepeaterCsvStatus ImportRepeaterCsvBytes(const QByteArray& bytes, int* badLine, RepeaterCsvRepeat* repeat,
                                         EightBitTie tie, TableTextRead* read)
{
    int line = 0;
    // Absent outputs are pointed at locals, so the code below can write to them without testing.
    // Both are reset before the first return, so a caller never sees values from an earlier
    // import.
    if (badLine == nullptr)
        badLine = &line;
    *badLine = 0;
    RepeaterCsvRepeat given;
    if (repeat == nullptr)
        repeat = &given;
    *repeat = {};
    // There is no open document to import into.
    if (g_pRepeaterIni == nullptr)
        return RepeaterCsvStatus::Unreadable;
    TableTextRead how;
    if (read == nullptr)
        read = &how;
    const QString text = DecodeTableText(bytes, tie, read);
    // Nothing has been parsed or changed at this point, so the caller may call again with a
    // different tie.
    if (read->outcome == TableTextRead::Tie)
        return RepeaterCsvStatus::AskReading;
    if (read->outcome == TableTextRead::NotText) {
        *badLine = read->line;
        return RepeaterCsvStatus::NotText;
    }
    Plan plan;
    // Repeats are looked for only in an accepted text, because FindRepeat needs the finished
    // channel list and its line numbers.
    RepeaterCsvStatus status = ParsePlan(text, &plan, badLine);
    if (status == RepeaterCsvStatus::Imported)
        status = FindRepeat(text, plan, badLine, repeat);
    if (status == RepeaterCsvStatus::Imported)
        Apply(plan);
    return status;
}

bool ExportRepeaterCsv(const QString& path, olvy::SaveError* error)
{
    return olvy::writeFileAtomically(path, RepeaterCsvBytes(), error);
}

RepeaterCsvStatus ImportRepeaterCsv(const QString& path, int* badLine, RepeaterCsvRepeat* repeat,
                                    EightBitTie tie, TableTextRead* read)
{
    // A configuration is a few kilobytes; a huge file is not one.
    QByteArray bytes;
    switch (platform::readRegularFile(path, 4 * 1024 * 1024, &bytes)) {
    case platform::FileRead::Ok:
        return ImportRepeaterCsvBytes(bytes, badLine, repeat, tie, read);
    case platform::FileRead::TooLarge:
        // A file over the 4 MiB limit is reported as wrong content; the other read failures count
        // as unreadable.
        return RepeaterCsvStatus::BadContent;
    default:
        return RepeaterCsvStatus::Unreadable;
    }
}

int RepeaterCsvStatusText(RepeaterCsvStatus status)
{
    switch (status) {
    case RepeaterCsvStatus::OtherModel:
        return 250;
    case RepeaterCsvStatus::Unreadable:
    case RepeaterCsvStatus::NotText:
    case RepeaterCsvStatus::BadContent:
        return 245;
    case RepeaterCsvStatus::BadValue:
        return 98000;
    case RepeaterCsvStatus::OtherBand:
        return 98001;
    case RepeaterCsvStatus::OutsideBand:
        return 96050;
    case RepeaterCsvStatus::Repeated:
        return 96509;
    // Neither of these is a failure to report; the 0 they yield makes RepeaterCsvStatusMessage
    // return an empty text.
    case RepeaterCsvStatus::Imported:
    case RepeaterCsvStatus::AskReading:
        break;
    }
    return 0;
}

QString RepeaterCsvStatusMessage(RepeaterCsvStatus status, int line, const RepeaterCsvRepeat& repeat)
{
    const int number = RepeaterCsvStatusText(status);
    if (number == 0)
        return {};
    if (status == RepeaterCsvStatus::Repeated) {
        // A repeat has three wordings: a block given twice, a channel name given twice in the
        // file, and a name that a kept channel already holds. The last is recognised by firstLine
        // being 0, since it has no earlier line in the file.
        if (!repeat.channel)
            return olvy::withArgs(olvy::langString(96509),
                                  {QString::number(repeat.firstLine), QString::number(line), repeat.given});
        if (repeat.firstLine != 0)
            return olvy::withArgs(olvy::langString(96510),
                                  {QString::number(repeat.firstLine), QString::number(line), repeat.given});
        return olvy::withArgs(olvy::langString(96511),
                              {QString::number(line), repeat.given, QString::number(repeat.keptChannel)});
    }
    QString text = olvy::langString(number);
    // Some texts have no place for a line number, and QString::arg warns when it finds no marker
    // to replace.
    if (text.contains(u"%1"))
        text = text.arg(line);
    return text;
}
