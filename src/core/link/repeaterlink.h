#pragma once
// The repeater's configuration link: reading and writing its configuration document over the
// frame's TCP link, the device-information query, the model check, the reboot request with its
// telnet fallback, and the pure pieces of these exchanges (the read parser, the wire body, the
// SNMP agent text, the reboot rule). No widgets: the caller supplies the password prompt and the
// progress steps, and shows the message a result names.

#include "core/config/inilib.h"
#include "core/repeater/repeaterdata.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class BaseSock;
class TelnetClient;

// Parses what the repeater sends after a read request, piece by piece. The text is complete only
// with the declared length, the end keyword right after it and, for UTF-16, the checksum.
class RepeaterReadParser {
public:
    enum class Status { Pending, Complete, PasswordNeeded, PasswordWrong, Failed };
    // Reports an answer code before the header; the caller then asks again (and Reset()s).
    Status Feed(const char* data, int size);
    void Reset() { *this = RepeaterReadParser(); }
    bool HeaderSeen() const { return m_length >= 0; }
    // The body length the header declared; -1 before the header.
    qint64 DeclaredLength() const { return m_length; }
    // Body bytes arrived so far, up to the declared length; 0 before the header.
    qint64 BodyReceived() const;
    // After Failed: 0 for a plain failure, 2000 for a bad length, 2002 for a bad checksum.
    int FailCode() const { return m_failCode; }
    const QString& Text() const { return m_text; }
    bool Utf16() const { return m_utf16; }
    // How 8-bit text read as GBK came out, by the rule a file's text is read with.
    const IniFileForm& Form() const { return m_form; }

    // A declared length beyond this is refused like a length of 0.
    static constexpr qint64 kMaxLength = 8 * 1024 * 1024;

private:
    Status fail(int code);
    QByteArray m_buffer;
    qint64 m_length = -1;
    int m_checksum = 0;
    qsizetype m_bodyStart = 0;
    bool m_utf16 = false;
    int m_failCode = 0;
    QString m_text;
    IniFileForm m_form;
    Status m_done = Status::Pending;
};

// FF FE and the text as UTF-16LE.
QByteArray RepeaterWireBody(const QString& text);
// XOR of every byte.
uint8_t RepeaterChecksum(const QByteArray& bytes);
// A password fit to travel between brackets: at most 32 characters, none of "]", ",", CR, LF, and
// every one a GBK character.
bool RepeaterPasswordAllowed(const QString& password);
// True when a key that needs a reboot differs between the documents (a missing key reads empty).
bool RepeaterRebootNeeded(INI_CFG* current, INI_CFG* read);
// The agent's two "com2sec" lines: the community for the local host and for the manager's address.
QByteArray SnmpCommunityLines(const QString& community, uint32_t managerAddress);
// "SNMP_OAM_TO_CHCU:" header, community lines and the shipped access block (snmpaccess.txt in
// the program's folder).
QByteArray SnmpAgentText(const QString& community, uint32_t managerAddress);
QByteArray RepeaterProgramTimeLine(const QDateTime& time);
// The seven device texts of an information answer; false when it is none.
bool ParseRepeaterInfo(const QByteArray& answer, QString fields[7]);
// The text's model section names the program's current model; with document, it also equals the
// current document's model section whole (kind, band number and limits, model).
bool RepeaterModelFits(const QString& text, bool document = false);

// One transfer's outcome: the message to show is text `message` (0: none), with ":" and `code`
// appended when code >= 0.
struct RepeaterResult {
    bool ok = false;
    int message = 0;
    int code = -1;
    // A keyed repeater text to show (then the numbered one, when there is one); null: none.
    const char* keyed = nullptr;
    // A further text that explains the failure; its %1, %2 … take detailArgs in turn.
    int detail = 0;
    QStringList detailArgs;
    QString note; // told last: how a read's text was read, what it dropped from the document
    bool cancelled = false;
    bool stopped = false; // the user (or a termination signal) stopped the transfer
    bool rebootNeeded = false;
};

class RepeaterLink {
public:
    struct Hooks {
        // The typed password, or nothing when the user cancelled; caption is a text number.
        std::function<std::optional<QString>(int caption)> askPassword;
        // How far the whole exchange has come, in thousandths: a read follows the length its
        // header declared, a write the bytes its three moves of the document (the read before,
        // the body, the read back) have taken. Also called for every piece that arrives.
        std::function<void(int permille)> progress;
        // True once the transfer is to end; every wait looks at it.
        std::function<bool()> stopped;
        // Whether to read 8-bit text that reads both as GBK and as UTF-8 as GBK, asked with the
        // question shown; none: it is not read.
        std::function<bool(const QString& question)> chooseGbk;
    };
    RepeaterLink(BaseSock& sock, Hooks hooks);

    // Mode 1 asks the user for a password when the repeater wants one; mode 2 uses the
    // document's read/write password. form: how an 8-bit text read came out.
    RepeaterResult Read(int mode, QString* text, IniFileForm* form = nullptr);
    // The whole write: read the repeater's present document, check its model, ask for its
    // device information, then send a stamped copy of the current document, read it back and send
    // the SNMP block and the time line. The current document takes the stamps only on success.
    RepeaterResult Write(const QDateTime& time, const QString& version, bool superMode, bool northAmerica);
    // A read whose model is checked unless superMode; the caller replaces the document with it.
    // 8-bit text that is no GBK is refused as a file of it is, naming its first such line or
    // its form: what the pages would show and Write send back would not be the repeater's text.
    // Before a write the document's model section must equal the repeater's whole; what was read
    // is then neither kept nor sent, so only text whose model cannot be read for its mark is
    // refused.
    RepeaterResult ReadChecked(bool superMode, QString* text, bool beforeWrite = false);
    // The device information into the current document; false when the repeater gave none.
    bool RequestInfo();
    // Replaces the current document by the text (no file name) and fills its defaults. A key or
    // section the repeater gives again after the first of its name is dropped, as the pages show
    // only the first: what a write sends is what they show; so are a section whose name the
    // program cannot hold and a line it cannot hold as it stands. What was dropped, and the
    // sections filled. Refused (fault DroppedForDefaults, the document as it was) when sections
    // or lines would be dropped while sections the text lacks would take their defaults.
    static RepeaterFileLoad ReplaceDocument(const QString& text);
    // The current document as the text that is sent, without its byte-order mark.
    static QString DocumentText(const INI_CFG* cfg);
    // Over the link, else over telnet to the link's host with the root password.
    RepeaterResult Reboot(const QString& rootPassword, uint16_t telnetPort = 23, int telnetAttempts = 10);

    void ClearPasswordState()
    {
        m_needPassword = false;
        m_cancelled = false;
        m_typed = false;
    }
    bool Cancelled() const { return m_cancelled; }
    // How long each body piece of a write waits for the repeater (100 ms; tests shorten it).
    void SetPieceWaitMs(int ms) { m_pieceWaitMs = ms; }
    // How long a read request waits for the whole answer, however the repeater spaces it; once
    // the header has come, the answer may take as long as its declared length allows.
    void SetAnswerDeadlineMs(int ms) { m_answerMs = ms; }
    // The time a declared kilobyte may take, on top of one piece's wait.
    void SetKilobyteMs(int ms) { m_kilobyteMs = ms; }
    // How long a read waits for its next piece.
    void SetReadPieceWaitMs(int ms) { m_readPieceMs = ms; }
    static constexpr int kAnswerDeadlineMs = 15000;
    static constexpr int kKilobyteMs = 1000;
    static constexpr int kReadPieceWaitMs = 5000;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kStopped = -1000;
    static constexpr int kPastDeadline = -1001;
    bool stopped() const;
    static RepeaterResult Stopped();
    // One receive of at most timeoutMs that also ends at the deadline or at a stop.
    int receive(char* buffer, int size, int timeoutMs, Clock::time_point deadline);
    // The index of the first needle the shell sent within timeoutMs; -1 at the time-out or a stop.
    int shellWait(TelnetClient& telnet, const QList<QByteArray>& needles, int timeoutMs,
                  QByteArray* seen = nullptr);
    bool fetchInfo(QString fields[7]);
    // Reports done of total as a share of the part of the exchange under way.
    void report(qint64 done, qint64 total);
    bool sendText(const QByteArray& bytes);
    RepeaterResult sendDocument(const QString& text);

    BaseSock& m_sock;
    Hooks m_hooks;
    bool m_needPassword = false;
    bool m_cancelled = false;
    QString m_password; // typed during this transfer
    bool m_typed = false;
    int m_pieceWaitMs = 100;
    int m_answerMs = kAnswerDeadlineMs;
    int m_kilobyteMs = kKilobyteMs;
    int m_readPieceMs = kReadPieceWaitMs;
    // The part of the whole exchange, in thousandths, that the transfer under way stands for.
    int m_partFrom = 0;
    int m_partTo = 1000;
};
