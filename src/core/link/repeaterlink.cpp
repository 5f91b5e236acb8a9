#include "core/link/repeaterlink.h"

#include "core/base/codepage.h"
#include "core/base/files.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/link/basesock.h"
#include "core/link/telnetclient.h"
#include "core/repeater/repeaterdata.h"
#include "platform/pathnocase.h"

#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcRepeaterLink, "olvy.repeater.link", QtWarningMsg)

namespace {

const QByteArray kReadBegin = QByteArrayLiteral("CFG_CHCU_TO_OAM_BG");
const QByteArray kReadEnd = QByteArrayLiteral("CFG_CHCU_TO_OAM_END");
const QByteArray kWriteBegin = QByteArrayLiteral("CFG_OAM_TO_CHCU_BG");
const QByteArray kWriteEnd = QByteArrayLiteral("CFG_OAM_TO_CHCU_END");
const QByteArray kAnswer = QByteArrayLiteral("ERR_CHCU_TO_OAM");
const QByteArray kReboot = QByteArrayLiteral("CFG_OAM_TO_CHCU_REBOOT");
const QByteArray kInfo = QByteArrayLiteral("TEST_CHCU_TO_OAM:INFO");
constexpr int kPasswordTries = 3;
constexpr int kPieceBytes = 1000;
constexpr int kMinimumTextChars = 200;

// The decimal code after the answer keyword at pos; -1 when no digit follows.
int AnswerCode(const QByteArray& bytes, qsizetype pos)
{
    qsizetype i = pos + kAnswer.size();
    int code = -1;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && code < 100000)
        code = (code < 0 ? 0 : code * 10) + (bytes[i++] - '0');
    return code;
}

// Runs with the given document as the current one.
class CurrentDocument {
public:
    explicit CurrentDocument(INI_CFG* cfg) : m_saved(g_pRepeaterIni) { g_pRepeaterIni = cfg; }
    ~CurrentDocument() { g_pRepeaterIni = m_saved; }
    CurrentDocument(const CurrentDocument&) = delete;
    CurrentDocument& operator=(const CurrentDocument&) = delete;

private:
    INI_CFG* m_saved;
};

struct IniOwner {
    explicit IniOwner(INI_CFG* c) : cfg(c) {}
    ~IniOwner() { IniDelete(cfg); }
    IniOwner(const IniOwner&) = delete;
    IniOwner& operator=(const IniOwner&) = delete;
    INI_CFG* cfg;
};

QString TimeText(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%04u %02u %02u %02u %02u %02u", unsigned(d.year()), unsigned(d.month()),
                             unsigned(d.day()), unsigned(t.hour()), unsigned(t.minute()),
                             unsigned(t.second()));
}

// What a write stamps on the document it sends.
void Stamp(INI_CFG* cfg, const QString& time, const QString& version, const QString* info, bool northAmerica)
{
    CurrentDocument current(cfg);
    if (info != nullptr) {
        QString texts[kRepeaterDeviceTexts];
        std::copy_n(info, kRepeaterDeviceTexts, texts);
        g_RepeaterData.SetDeviceInfo(texts);
    }
    g_RepeaterData.SetProgrammingInfo(time, version);
    const uint8_t workMode = 1;
    IniSetValue(cfg, u"SECTION_TIERIII", u"t3_workmode", &workMode, INI_TYPE_BYTE);
    if (northAmerica) {
        // Every channel the document sends, the ones the table does not show too.
        const uint8_t narrow = 0;
        for (const QString& section : g_RepeaterData.ChannelSections(cfg))
            IniSetValue(cfg, section, u"band_width", &narrow, INI_TYPE_BYTE);
    }
}

} // namespace

RepeaterReadParser::Status RepeaterReadParser::fail(int code)
{
    m_failCode = code;
    m_done = Status::Failed;
    return m_done;
}

RepeaterReadParser::Status RepeaterReadParser::Feed(const char* data, int size)
{
    if (m_done != Status::Pending)
        return m_done;
    if (data != nullptr && size > 0)
        m_buffer.append(data, size);
    if (m_length < 0) {
        const qsizetype header = m_buffer.indexOf(kReadBegin);
        const qsizetype answer = m_buffer.indexOf(kAnswer);
        if (answer >= 0 && (header < 0 || answer < header)) {
            const int code = AnswerCode(m_buffer, answer);
            m_buffer.remove(0, answer + kAnswer.size());
            if (code == 2010)
                return Status::PasswordNeeded;
            if (code == 2011)
                return Status::PasswordWrong;
            return Feed(nullptr, 0); // other codes are passed over
        }
        if (header < 0) {
            // Only a keyword cut by the piece boundary is worth keeping.
            m_buffer = m_buffer.right(kReadBegin.size());
            return Status::Pending;
        }
        const qsizetype lineEnd = m_buffer.indexOf("\r\n", header);
        if (lineEnd < 0)
            return m_buffer.size() - header > 64 ? fail(0) : Status::Pending;
        const QList<QByteArray> fields =
            m_buffer.mid(header + kReadBegin.size(), lineEnd - header - kReadBegin.size()).split(',');
        if (fields.size() < 3 || !fields[0].isEmpty())
            return fail(0);
        bool lengthOk = false, sumOk = false;
        const qint64 length = fields[1].trimmed().toLongLong(&lengthOk, 16);
        const int sum = int(fields[2].trimmed().toLongLong(&sumOk, 16));
        if (!lengthOk || length <= 0 || length > kMaxLength)
            return fail(2000);
        if (!sumOk)
            return fail(0);
        m_length = length;
        m_checksum = sum;
        m_bodyStart = lineEnd + 2;
    }
    const QByteArrayView body = QByteArrayView(m_buffer).sliced(m_bodyStart);
    if (body.size() < 2)
        return Status::Pending;
    m_utf16 = uchar(body[0]) == 0xFF && uchar(body[1]) == 0xFE;
    if (!m_utf16) {
        const qsizetype end = body.indexOf(kReadEnd);
        if (end < 0)
            return body.size() >= m_length + kReadEnd.size() ? fail(2000) : Status::Pending;
        if (end != m_length)
            return fail(2000);
        m_text = IniDecode8Bit(body.first(end), &m_form);
        return m_done = Status::Complete;
    }
    if (body.size() < m_length + kReadEnd.size())
        return Status::Pending;
    if (body.sliced(m_length, kReadEnd.size()) != kReadEnd)
        return fail(0);
    const QByteArrayView bytes = body.first(m_length);
    if (RepeaterChecksum(bytes.toByteArray()) != m_checksum)
        return fail(2002);
    m_text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data() + 2), (m_length - 2) / 2);
    return m_done = Status::Complete;
}

qint64 RepeaterReadParser::BodyReceived() const
{
    if (m_length < 0)
        return 0;
    return std::clamp<qint64>(m_buffer.size() - m_bodyStart, 0, m_length);
}

QByteArray RepeaterWireBody(const QString& text)
{
    QByteArray body("\xFF\xFE", 2);
    for (QChar c : text) {
        body.append(char(c.unicode() & 0xFF));
        body.append(char(c.unicode() >> 8));
    }
    return body;
}

uint8_t RepeaterChecksum(const QByteArray& bytes)
{
    uint8_t sum = 0;
    for (char c : bytes)
        sum ^= uint8_t(c);
    return sum;
}

bool RepeaterPasswordAllowed(const QString& password)
{
    if (password.size() > 32)
        return false;
    for (QChar c : password)
        if (c == u']' || c == u',' || c == u'\r' || c == u'\n')
            return false;
    // It travels as GBK: a character GBK lacks would go as '?'.
    return olvy::gbkToUnicode(olvy::unicodeToGbk(password)) == password;
}

bool RepeaterRebootNeeded(INI_CFG* current, INI_CFG* read)
{
    static const char16_t* const kNetKeys[] = {u"local_ip",
                                               u"server_ip",
                                               u"server_port",
                                               u"local_port",
                                               u"use_as_server",
                                               u"monitor_port",
                                               u"rcv_port_bg",
                                               u"treq",
                                               u"nreq",
                                               u"theartbeat",
                                               u"tptt_req",
                                               u"nptt_req",
                                               u"tptt_end",
                                               u"nptt_end",
                                               u"en_ais_register",
                                               u"ais_account",
                                               u"ais_password",
                                               u"ais_server_address",
                                               u"ais_server_port",
                                               u"ais_reregister_period",
                                               u"t3_controller_ip",
                                               u"bsci_rtp_rx_port",
                                               u"t3_ctrl_rtp_rx_port",
                                               u"snmp_manager_address",
                                               u"snmp_trap_address",
                                               u"snmp_community",
                                               u"t3_jitter_buf_num",
                                               u"t3_controller_dn",
                                               u"ais_pt_spt",
                                               u"domain"};
    static const char16_t* const kCommonKeys[] = {u"bs_id", u"type_of_repeater", u"type_of_vocoder"};
    auto text = [](INI_CFG* cfg, const char16_t* section, const char16_t* key) {
        QString value;
        if (cfg == nullptr || IniGetValue(cfg, section, key, &value, INI_TYPE_STRING) < 0)
            return QString();
        return value;
    };
    for (const char16_t* key : kNetKeys)
        if (text(current, u"SECTION_NETSET", key) != text(read, u"SECTION_NETSET", key))
            return true;
    for (const char16_t* key : kCommonKeys)
        if (text(current, u"SECTION_COMMON", key) != text(read, u"SECTION_COMMON", key))
            return true;
    return false;
}

QByteArray SnmpCommunityLines(const QString& community, uint32_t managerAddress)
{
    const QByteArray name = olvy::unicodeToGbk(community);
    QByteArray lines = "com2sec local     localhost       " + name + "\r\n";
    lines +=
        QString::asprintf("com2sec mynetwork %u.%u.%u.%u   ", managerAddress >> 24,
                          (managerAddress >> 16) & 0xFF, (managerAddress >> 8) & 0xFF, managerAddress & 0xFF)
            .toLatin1() +
        name + "\r\n";
    return lines;
}

QByteArray SnmpAgentText(const QString& community, uint32_t managerAddress)
{
    QByteArray lines = SnmpCommunityLines(community, managerAddress);
    // The agent's access block, with the pass phrases of its initial user, ships as a file.
    QByteArray block;
    if (olvy::readSettingsFile(platform::resolvePathNoCase(g_strStartDir, QStringLiteral("snmpaccess.txt")),
                               64 * 1024, "SNMP access file", &block)) {
        block.replace("\r\n", "\n");
        block.replace("\n", "\r\n");
        lines += block;
    } else {
        qCWarning(lcRepeaterLink) << "snmpaccess.txt is missing: the SNMP block goes without access lines";
    }
    return QString::asprintf("SNMP_OAM_TO_CHCU:%04x\r\n", unsigned(lines.size())).toLatin1() + lines;
}

QByteArray RepeaterProgramTimeLine(const QDateTime& time)
{
    return "OAM_TO_CHCU_PROGRAM_TIME:" + TimeText(time).toLatin1() + "\r\n";
}

bool ParseRepeaterInfo(const QByteArray& answer, QString fields[7])
{
    const qsizetype at = answer.indexOf(kInfo);
    if (at < 0)
        return false;
    const QString text = olvy::gbkToUnicode(answer.mid(at + kInfo.size())).left(255);
    QStringList parts = text.split(u',');
    parts.removeLast(); // text after the last comma is no field
    for (int i = 0; i < 7; ++i)
        fields[i] = i < parts.size() ? parts[i].left(63) : QString();
    return true;
}

bool RepeaterModelFits(const QString& text, bool document)
{
    IniOwner parsed(IniLoadText(QStringLiteral("repeater"), text));
    REPEATER_MODEL_INFO info;
    bool found;
    {
        CurrentDocument current(parsed.cfg);
        found = g_RepeaterData.ReadModelInfo(&info, QStringLiteral(" "));
    }
    if (!found || info.type != g_nRadioKind || info.freqno != g_nFreqNo ||
        QString::fromUtf16(info.model) != g_strModelName)
        return false;
    // Before a write: the document's own model section goes out, so its band must be the
    // repeater's whole, limits included.
    REPEATER_MODEL_INFO own;
    if (!document || !g_RepeaterData.ReadModelInfo(&own, QStringLiteral(" ")))
        return true;
    return own.type == info.type && own.freqno == info.freqno && own.freqmin == info.freqmin &&
           own.freqmax == info.freqmax && QString::fromUtf16(own.model) == QString::fromUtf16(info.model);
}

RepeaterLink::RepeaterLink(BaseSock& sock, Hooks hooks) : m_sock(sock), m_hooks(std::move(hooks)) {}

QString RepeaterLink::DocumentText(const INI_CFG* cfg)
{
    if (cfg == nullptr)
        return {};
    const int length = IniGetTextLength(cfg);
    std::vector<char16_t> buffer(size_t(length) + 1, u'\0');
    const int written = IniWriteText(cfg, buffer.data(), length + 1);
    QString text = QString::fromUtf16(buffer.data(), std::min(written, length));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

RepeaterFileLoad RepeaterLink::ReplaceDocument(const QString& text)
{
    RepeaterFileLoad load;
    INI_CFG* read = IniLoadText(QString(), text, &load.lineFaults);
    load.dropped = IniFindRepeats(read);
    {
        CurrentDocument current(read);
        load.filled = g_RepeaterData.SectionsLackingDefaults();
    }
    // What a section dropped for its name or line gave could be what a lacking section's
    // defaults would replace (the network address, say), and Write would send them: not taken.
    if (!RepeaterDroppedForDefaultsText(load).isEmpty()) {
        IniDelete(read);
        load.fault = RepeaterFileFault::DroppedForDefaults;
        return load;
    }
    IniDelete(g_pRepeaterIni);
    g_pRepeaterIni = read;
    g_strFileName.clear();
    IniDropRepeats(g_pRepeaterIni);
    g_RepeaterData.FillDefaults();
    return load;
}

bool RepeaterLink::sendText(const QByteArray& bytes)
{
    return m_sock.Send(bytes.constData(), int(bytes.size())) == bytes.size();
}

bool RepeaterLink::stopped() const
{
    return m_hooks.stopped && m_hooks.stopped();
}

int RepeaterLink::receive(char* buffer, int size, int timeoutMs, Clock::time_point deadline)
{
    const Clock::time_point end = std::min(Clock::now() + std::chrono::milliseconds(timeoutMs), deadline);
    for (;;) {
        if (stopped())
            return kStopped;
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return end == deadline ? kPastDeadline : 0;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        // Short slices: a stop is seen within a tenth of a second.
        const int n = m_sock.Recv(buffer, size, int(std::min<long long>(left, 100)));
        if (n != 0 || m_sock.PeerClosed())
            return n;
    }
}

RepeaterResult RepeaterLink::Read(int mode, QString* text, IniFileForm* form)
{
    RepeaterResult result;
    if (!m_sock.IsConnected()) {
        result.message = 234;
        return result;
    }
    std::lock_guard lock(m_sock.ExchangeLock());
    RepeaterReadParser parser;
    int wrong = 0;
    int demanded = 0;
    int caption = 1109;
    bool request = true;
    Clock::time_point asked;
    Clock::time_point deadline;
    for (;;) {
        if (request) {
            QByteArray bytes = kReadBegin;
            if (m_needPassword) {
                QString password;
                if (mode == 1) {
                    const std::optional<QString> typed =
                        m_hooks.askPassword ? m_hooks.askPassword(caption) : std::nullopt;
                    if (!typed) {
                        m_cancelled = true;
                        result.cancelled = true;
                        return result;
                    }
                    if (!RepeaterPasswordAllowed(*typed)) {
                        // Such a password would change the request itself: it never leaves.
                        if (++wrong >= kPasswordTries) {
                            result.message = 80066;
                            return result;
                        }
                        caption = 80067;
                        continue;
                    }
                    m_password = password = *typed;
                    m_typed = true;
                    bytes += "[" + olvy::unicodeToGbk(password) + "]";
                } else if (m_typed) {
                    // The password the user typed serves every request of the transfer.
                    bytes += "[" + olvy::unicodeToGbk(m_password) + "]";
                } else {
                    uint8_t enable = 0;
                    g_RepeaterData.GetRwPassword(&enable, &password);
                    if (enable != 0 && RepeaterPasswordAllowed(password))
                        bytes += "[" + olvy::unicodeToGbk(password) + "]";
                }
            }
            if (stopped())
                return Stopped();
            if (!sendText(bytes)) {
                result.message = 234;
                return result;
            }
            parser.Reset();
            request = false;
            // One deadline for the whole answer, however the repeater spaces what it sends.
            asked = Clock::now();
            deadline = asked + std::chrono::milliseconds(m_answerMs);
        }
        char piece[1024];
        const int n = receive(piece, sizeof piece, m_readPieceMs, deadline);
        if (n == kStopped)
            return Stopped();
        if (n == kPastDeadline) {
            result.message = 234;
            result.detail = 98007;
            const auto allowed = std::chrono::ceil<std::chrono::seconds>(deadline - asked).count();
            result.detailArgs = {QString::number(std::max<long long>(allowed, 1))};
            return result;
        }
        // Silence, a closed link or an error before the end: nothing whole has arrived. Which
        // of them, and how far the document had come, tells a flaky link from a busy repeater.
        if (n <= 0) {
            result.message = 234;
            const bool closed = n < 0 || m_sock.PeerClosed();
            if (parser.HeaderSeen()) {
                result.detail = closed ? 96053 : 96052;
                result.detailArgs = {QString::number(parser.BodyReceived()),
                                     QString::number(parser.DeclaredLength())};
            } else if (closed) {
                result.detail = 96054;
            }
            return result;
        }
        const bool header = parser.HeaderSeen();
        const RepeaterReadParser::Status status = parser.Feed(piece, n);
        report(parser.BodyReceived(), parser.DeclaredLength());
        if (!header && parser.HeaderSeen()) {
            // A large document on a slow link needs longer than chatter is given: the rest may
            // take what its declared length allows (itself limited), and one piece's wait.
            const qint64 kilobytes = (parser.DeclaredLength() + 1023) / 1024;
            deadline = std::max(
                deadline, Clock::now() + std::chrono::milliseconds(kilobytes * m_kilobyteMs + m_readPieceMs));
        }
        switch (status) {
        case RepeaterReadParser::Status::Pending:
            break;
        case RepeaterReadParser::Status::Complete:
            if (text != nullptr)
                *text = parser.Text();
            if (form != nullptr)
                *form = parser.Form();
            result.ok = true;
            return result;
        case RepeaterReadParser::Status::PasswordNeeded:
            m_needPassword = true;
            // A repeater that asks again and again, whatever is sent, is given up on.
            if (++demanded > kPasswordTries) {
                result.message = 234;
                return result;
            }
            request = true;
            break;
        case RepeaterReadParser::Status::PasswordWrong:
            m_needPassword = true;
            if (++wrong >= kPasswordTries) {
                result.message = 80066;
                return result;
            }
            caption = 80067;
            request = true;
            break;
        case RepeaterReadParser::Status::Failed:
            result.message = 234;
            if (parser.FailCode() != 0)
                result.code = parser.FailCode();
            return result;
        }
    }
}

RepeaterResult RepeaterLink::Stopped()
{
    RepeaterResult result;
    result.stopped = true;
    result.message = 98008;
    return result;
}

RepeaterResult RepeaterLink::ReadChecked(bool superMode, QString* text, bool beforeWrite)
{
    IniFileForm form;
    RepeaterResult result = Read(1, text, &form);
    if (!result.ok)
        return result;
    RepeaterFileFault fault = RepeaterTextFault(form);
    const QString formName = olvy::langString(fault == RepeaterFileFault::Utf8WithMark ? 96507 : 96513);
    const QString what = olvy::langString(96809);
    // Before a write nothing read is kept: only the model is looked at, which is ASCII.
    if (fault == RepeaterFileFault::Utf8OrGbk && !beforeWrite) {
        if (!m_hooks.chooseGbk || !m_hooks.chooseGbk(RepeaterReadingQuestion(form.reading, what))) {
            result.ok = false;
            result.cancelled = true;
            return result;
        }
        fault = RepeaterFileFault::None;
    }
    if (fault != RepeaterFileFault::None && !beforeWrite) {
        result.ok = false;
        result.message = 234;
        result.detail = fault == RepeaterFileFault::NotGbk ? 96800 : 96801;
        result.detailArgs = fault == RepeaterFileFault::NotGbk
                                ? QStringList{QString::number(form.notGbkLine), form.reading.otherForm,
                                              form.reading.otherLine}
                                : QStringList{formName};
        if (fault == RepeaterFileFault::NeitherReading) {
            result.detail = 96831;
            result.detailArgs = {QString::number(form.reading.line), form.reading.gbkLine,
                                 form.reading.otherLine, form.reading.otherForm};
        }
        result.note = RepeaterUtf8ReadingText(form.reading);
        return result;
    }
    // A reading taken by a narrow margin is said with the read (one chosen by the user is not).
    if (!beforeWrite && form.reading.weak)
        result.note = RepeaterReadingNote(form.reading, what);
    // Before a write only the model is looked at: in UTF-8 behind its mark it is the ASCII it is
    // in GBK, so it is read past the mark, which GBK would take with the section's first bracket.
    const QString modelText = fault == RepeaterFileFault::Utf8WithMark
                                  ? QString::fromUtf8(olvy::unicodeToGbk(*text).mid(3))
                                  : *text;
    if (!superMode && !RepeaterModelFits(modelText, beforeWrite)) {
        result.ok = false;
        result.message = 80009;
    }
    return result;
}

bool RepeaterLink::fetchInfo(QString fields[kRepeaterDeviceTexts])
{
    std::lock_guard lock(m_sock.ExchangeLock());
    if (stopped() || !sendText(QByteArrayLiteral("TEST_CHCU_TO_OAM:INFO=?\r\n")))
        return false;
    const Clock::time_point never = Clock::time_point::max();
    for (int attempt = 0; attempt < 3; ++attempt) {
        char answer[1024];
        const int n = receive(answer, sizeof answer, 800, never);
        if (n == kStopped)
            return false;
        if (n > 0 && ParseRepeaterInfo(QByteArray(answer, n), fields))
            return true;
    }
    return false;
}

bool RepeaterLink::RequestInfo()
{
    QString fields[kRepeaterDeviceTexts];
    if (!fetchInfo(fields))
        return false;
    g_RepeaterData.SetDeviceInfo(fields);
    return true;
}

RepeaterResult RepeaterLink::sendDocument(const QString& text)
{
    RepeaterResult result;
    // U+FEFF counts: the serialised document is the mark and the text.
    if (text.size() + 1 < kMinimumTextChars) {
        result.message = 234;
        result.code = 98;
        return result;
    }
    const QByteArray body = RepeaterWireBody(text);
    QByteArray header = kWriteBegin;
    if (m_needPassword)
        header += "[" + olvy::unicodeToGbk(m_password) + "]";
    header += QString::asprintf(",%08x,%04x\r\n", unsigned(body.size()), unsigned(RepeaterChecksum(body)))
                  .toLatin1();

    std::lock_guard lock(m_sock.ExchangeLock());
    if (!sendText(header)) {
        result.message = 232;
        return result;
    }
    QThread::msleep(100);
    for (qsizetype at = 0; at < body.size(); at += kPieceBytes) {
        // Stopped before the end keyword: the repeater keeps the configuration it had.
        if (stopped())
            return Stopped();
        if (!sendText(body.mid(at, kPieceBytes))) {
            result.message = 232;
            result.cancelled = true; // the dialog closes
            return result;
        }
        char scratch[256];
        m_sock.Recv(scratch, sizeof scratch, m_pieceWaitMs);
        report(std::min(at + kPieceBytes, body.size()), body.size());
    }
    QThread::msleep(100);
    if (stopped())
        return Stopped();
    if (!sendText(kWriteEnd)) {
        result.message = 232;
        return result;
    }
    char answer[256];
    const int n = receive(answer, sizeof answer, 5000, Clock::time_point::max());
    const QByteArray reply(answer, std::max(0, n));
    const qsizetype at = reply.indexOf(kAnswer);
    // Only an explicit acceptance counts: silence or a foreign answer is a failed write.
    if (at < 0) {
        result.message = 232;
        return result;
    }
    const int code = AnswerCode(reply, at);
    if (code != 0 && code != 2) {
        result.message = 232;
        result.code = code;
        return result;
    }
    result.ok = true;
    return result;
}

void RepeaterLink::report(qint64 done, qint64 total)
{
    if (!m_hooks.progress)
        return;
    const qint64 share = total > 0 ? std::clamp<qint64>(done, 0, total) * (m_partTo - m_partFrom) / total : 0;
    m_hooks.progress(int(m_partFrom + share));
}

RepeaterResult RepeaterLink::Write(const QDateTime& time, const QString& version, bool superMode,
                                   bool northAmerica)
{
    // The document moves three times, each about as long: read, sent, read back.
    struct Part {
        RepeaterLink& link;
        void operator()(int from, int to)
        {
            link.m_partFrom = from;
            link.m_partTo = to;
        }
        ~Part() { (*this)(0, 1000); }
    } part{*this};
    part(0, 333);
    QString present;
    RepeaterResult result = ReadChecked(superMode, &present, true);
    if (!result.ok)
        return result;
    // The document as it goes out: the check below sees every section the repeater would take.
    IniOwner copy(IniLoadText(QStringLiteral("repeater"), DocumentText(g_pRepeaterIni)));
    // A key or section given again after the first of its name: the pages show only the first,
    // no single value is checked or narrowed, and the repeater may take another. A document read
    // from the repeater or made from a template holds none; a file is kept as stored and refused
    // here, a repeated key before any band check points at the page.
    const QList<IniRepeat> repeats = IniFindRepeats(copy.cfg);
    // A section whose name the program cannot hold: no page shows its settings, yet the repeater
    // would take them.
    const auto unnamed =
        std::find_if(repeats.begin(), repeats.end(), [](const IniRepeat& r) { return r.unnamed; });
    if (unnamed != repeats.end()) {
        RepeaterResult refused;
        refused.message = 232;
        refused.detail = 96501;
        refused.detailArgs = QStringList{unnamed->section};
        return refused;
    }
    const auto repeatedKey =
        std::find_if(repeats.begin(), repeats.end(), [](const IniRepeat& r) { return !r.key.isEmpty(); });
    if (repeatedKey != repeats.end()) {
        RepeaterResult refused;
        refused.message = 232;
        refused.detail = 96078;
        refused.detailArgs = QStringList{repeatedKey->section, repeatedKey->key};
        return refused;
    }
    // A frequency the channel page would never have let through (a document from a file, say)
    // is not sent: the repeater would take it. The model check comes first, since a document of
    // another band has every channel outside the repeater's.
    if (const std::optional<RepeaterChannelOutside> outside = g_RepeaterData.ChannelOutsideBand(copy.cfg)) {
        const RepeaterBand band = g_RepeaterData.Band();
        RepeaterResult refused;
        refused.message = 232;
        // Named as the channel list shows it; a section it does not show, by the section.
        refused.detail = outside->row > 0 ? 96070 : 96071;
        refused.detailArgs = outside->row > 0 ? QStringList{QString::number(outside->row), outside->name}
                                              : QStringList{outside->section};
        refused.detailArgs << QString::number(band.min) << QString::number(band.max);
        return refused;
    }
    // A channel section given again would also keep its second band width wide where the first
    // is narrowed.
    if (!repeats.isEmpty()) {
        RepeaterResult refused;
        refused.message = 232;
        refused.detail = 96079;
        refused.detailArgs = QStringList{repeats.first().section};
        return refused;
    }
    QString info[kRepeaterDeviceTexts];
    const bool haveInfo = fetchInfo(info);
    bool rebootNeeded;
    {
        IniOwner read(IniLoadText(QStringLiteral("repeater"), present));
        rebootNeeded = RepeaterRebootNeeded(g_pRepeaterIni, read.cfg);
    }
    // The stamped copy goes out; the document itself changes only once the repeater holds it.
    const QString timeText = TimeText(time);
    Stamp(copy.cfg, timeText, version, haveInfo ? info : nullptr, northAmerica);
    const QString text = DocumentText(copy.cfg);
    part(333, 667);
    result = sendDocument(text);
    if (!result.ok)
        return result;
    part(667, 1000);

    bool same = false;
    for (int attempt = 0; attempt < 3 && !same; ++attempt) {
        if (attempt > 0)
            QThread::msleep(500);
        QString back;
        const RepeaterResult readBack = Read(2, &back);
        if (readBack.stopped)
            return readBack;
        same = readBack.ok && back == text;
    }
    if (!same) {
        result.ok = false;
        result.message = 232;
        result.code = 99;
        return result;
    }

    const QString community = g_RepeaterData.Text(u"SECTION_NETSET", u"snmp_community");
    uint32_t manager = 0;
    IniGetValue(g_pRepeaterIni, u"SECTION_NETSET", u"snmp_manager_address", &manager, INI_TYPE_IPV4);
    {
        std::lock_guard lock(m_sock.ExchangeLock());
        sendText(SnmpAgentText(community, manager));
        QThread::msleep(200);
        sendText(RepeaterProgramTimeLine(time));
    }
    // The document keeps what the repeater now holds; the table follows its sections.
    Stamp(g_pRepeaterIni, timeText, version, haveInfo ? info : nullptr, northAmerica);
    if (northAmerica)
        for (REPEATER_CHANNEL_INFO& channel : g_RepeaterData.Channels())
            if (channel.type != 0)
                channel.band_width = 0;
    result.message = 233;
    result.rebootNeeded = rebootNeeded;
    return result;
}

int RepeaterLink::shellWait(TelnetClient& telnet, const QList<QByteArray>& needles, int timeoutMs,
                            QByteArray* seen)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QByteArray all;
    int found = -1;
    while (found < 0) {
        for (int i = 0; i < needles.size() && found < 0; ++i)
            if (all.contains(needles[i]))
                found = i;
        const Clock::time_point now = Clock::now();
        if (found >= 0 || now >= end || stopped())
            break;
        // Short slices: a stop is seen within a tenth of a second.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        if (telnet.Recv(&all, int(std::min<long long>(left, 100))) < 0)
            break;
    }
    if (seen != nullptr)
        *seen = all;
    return found;
}

RepeaterResult RepeaterLink::Reboot(const QString& rootPassword, uint16_t telnetPort, int telnetAttempts)
{
    RepeaterResult result;
    {
        std::lock_guard lock(m_sock.ExchangeLock());
        if (sendText(QByteArrayLiteral("CFG_OAM_TO_CHCU_REBOOT:[reboot]\r\n"))) {
            char answer[100];
            const int n = m_sock.Recv(answer, sizeof answer, 800);
            if (n > 0 && QByteArray(answer, n).contains(kReboot)) {
                result.ok = true;
                result.keyed = "reboot_suc";
                return result;
            }
        }
    }
    if (m_hooks.progress)
        m_hooks.progress(100);
    // The address the link reaches the repeater at: a write may just have changed the
    // document's own address.
    const QString host = m_sock.GetHost();
    TelnetClient telnet;
    bool connected = false;
    for (int attempt = 0; attempt < telnetAttempts && !connected && !stopped(); ++attempt) {
        connected = telnet.Connect(host, telnetPort, 3000);
        if (!connected && attempt + 1 < telnetAttempts)
            QThread::msleep(1000);
    }
    result.keyed = "reboot_fail";
    if (!connected) {
        result.keyed = "telnet_conn_err";
        return result;
    }
    if (m_hooks.progress)
        m_hooks.progress(300);
    if (shellWait(telnet, {"login:"}, 25000) != 0 || !telnet.Send("root\n"))
        return result;
    QByteArray seen;
    const int prompt = shellWait(telnet, {"Password", "#"}, 2800, &seen);
    if (prompt == 0) {
        if (!telnet.Send(olvy::unicodeToGbk(rootPassword) + "\n"))
            return result;
        // A new login prompt means the password was refused: no use waiting for the shell.
        if (shellWait(telnet, {"#", "login:"}, 1800 + 2 * 2800) != 0)
            return result;
    } else if (prompt != 1) {
        return result;
    }
    if (!telnet.Send("reboot\r"))
        return result;
    seen.clear();
    const int shell = shellWait(telnet, {"#"}, 5 * 2800, &seen);
    bool rebooted = !telnet.IsConnected() || (shell == 0 && seen.contains("reboot"));
    if (!rebooted && shell == 0) {
        // The reboot command did not answer: end the repeater's program instead.
        telnet.Send("ps | grep tovela-repeater | awk '{print $1}' | xargs kill\r");
        rebooted = shellWait(telnet, {"reboot -f"}, 100 * 50) == 0 || !telnet.IsConnected();
    }
    if (rebooted) {
        result.ok = true;
        result.keyed = "reboot_suc";
    }
    return result;
}
