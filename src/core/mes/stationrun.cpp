#include "core/mes/stationrun.h"

#include "core/app/radioidentreply.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/base/log.h"
#include "core/config/profilefile.h"
#include "core/link/bulkdownload.h"
#include "core/link/radiojob.h"
#include "core/link/radiotransfer.h"
#include "core/link/voiceproject.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "platform/processlist.h"
#include "platform/regularfile.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

QString text(int number)
{
    return theUf.LoadLangString(number);
}

const char* const kLabels[kStationItems] = {
    "Radio_Name:",  "SerialNumber:", "FreqRange:",   "FirmwareVersion:", "ESN:",
    "CPS_Version:", "SubModel:",     "HardVersion:", "Flash_Type:"};

QString units(const uint8_t* p, int count)
{
    return RADIO_IDENT_REPLY::readText(p, count);
}

} // namespace

bool RealStationClock::sleepMs(int ms, const std::atomic<bool>* stop)
{
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(ms);
    for (;;) {
        if (stop && stop->load())
            return false;
        const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
        if (left <= 0)
            return true;
        std::this_thread::sleep_for(milliseconds(std::min<long long>(left, 50)));
    }
}

StationRun::StationRun(const StationPlan& plan, StationIo& io, StationVerifyState& verify)
    : m_plan(plan), m_io(io), m_verify(verify)
{
}

void StationRun::show(int kind, int number)
{
    show(kind, text(number));
}

void StationRun::show(int kind, const QString& message)
{
    if (m_io.banner)
        m_io.banner(kind, message);
}

bool StationRun::passed(int text, const char* step)
{
    show(kStationProgress, text);
    m_result += step;
    m_result += ":OK|";
    if (m_io.stepWritten)
        m_io.stepWritten(m_result);
    return true;
}

bool StationRun::sleep(int ms)
{
    return m_io.clock ? m_io.clock->sleepMs(ms, m_io.stop) : !(m_io.stop && m_io.stop->load());
}

bool StationRun::openRadio(int failText)
{
    m_session.reset();
    m_link.reset();
    if (m_io.openRadio)
        m_link = m_io.openRadio();
    if (!m_link) {
        show(kStationFailed, failText);
        return false;
    }
    m_session = std::make_unique<LinkSession>(*m_link);
    return true;
}

bool StationRun::transact(uint16_t command, const std::vector<uint8_t>& data, uint16_t expected,
                          bool showError, LinkReply* reply)
{
    const bool stopped = m_io.stop && m_io.stop->load();
    const bool asked = !stopped && m_session;
    const bool answered =
        asked && m_session->transact(command, data.data(), uint16_t(data.size()), expected, reply);
    m_requestSent = asked && m_session->requestSent();
    if (!answered) {
        if (showError && !stopped)
            show(kStationFailed, 427);
        return false;
    }
    return true;
}

bool StationRun::endSession(uint8_t flag)
{
    m_sessionOpen = false;
    return m_session && m_session->transact(LINK_CMD_END, &flag, 1, LinkReplyCode(LINK_CMD_END));
}

bool StationRun::handshake(uint8_t mode, LinkReply* reply)
{
    // From here on the radio expects an end, whether it took the handshake or not.
    m_sessionOpen = true;
    return transact(LINK_CMD_HANDSHAKE, {mode}, LinkReplyCode(LINK_CMD_HANDSHAKE), true, reply);
}

void StationRun::abortOpenSession()
{
    if (m_sessionOpen)
        endSession(1);
}

bool StationRun::prepare(BulkKind kind, uint32_t length, uint8_t code, LinkReply* reply)
{
    const BulkPrepare p = MakeBulkPrepare(kind, length, code);
    return transact(p.command, p.data, LinkReplyCode(p.command), true, reply);
}

bool StationRun::bulk(const uint8_t* data, size_t length, int pauseMs, bool trailingPause)
{
    BulkStreamOptions options;
    options.secondStatusWaitMs = pauseMs;
    options.cancel = m_io.stop;
    if (StreamBulkData(*m_link, data, length, options).outcome != BulkOutcome::Confirmed)
        return false;
    return !trailingPause || sleep(100);
}

StationEnd StationRun::Run()
{
    // A second scan compares with what this run reads back, never with an earlier radio.
    m_verify.read = {};
    m_verify.result = {};
    m_result.clear();
    const MonoOptions& o = m_plan.options;
    struct Step {
        bool on;
        std::function<bool()> run;
        int failText;
    };
    const Step steps[] = {
        {o.writeFrequency, [this] { return WriteCodeplug(); }, 0},
        {o.writeAdjust, [this] { return WriteAdjustData(); }, 0},
        {o.writePowerOnPic, [this] { return WritePowerOnPicture(); }, 0},
        {o.writeSn, [this] { return WriteSerialNumber(m_plan.assembly); }, kTextSerialFailed},
        {o.writeMulLanguage, [this] { return WriteStrings(); }, kTextStringsFailed},
        {o.writeVoice, [this] { return WriteVoice(); }, kTextVoiceFailed},
    };
    for (int i = 0; i < 6; ++i) {
        if (!steps[i].on)
            continue;
        show(kStationProgress, kTextStepCodeplug + i);
        if (i > 0 && !sleep(200))
            return StationEnd::Failed;
        m_failDetail.clear();
        if (!steps[i].run()) {
            if (steps[i].failText)
                show(kStationFailed, m_failDetail.isEmpty()
                                         ? text(steps[i].failText)
                                         : text(steps[i].failText) + QLatin1Char('\n') + m_failDetail);
            return StationEnd::Failed;
        }
        if (!WaitForReboot()) {
            show(kStationFailed, kTextRebootFailed);
            return StationEnd::Failed;
        }
        show(kStationProgress, kTextRebooted);
    }
    if (std::any_of(m_plan.verify.begin(), m_plan.verify.end(), [](bool b) { return b; })) {
        if (!sleep(200) || !ReadRadioInfo(1))
            return StationEnd::Failed;
    }
    if (o.writeSn && !m_plan.assembly) {
        show(kStationProgress, kTextScanAgain);
        return StationEnd::SecondScan;
    }
    return o.testVco ? StationEnd::TestProgram : StationEnd::Passed;
}

bool StationRun::WriteCodeplug()
{
    if (!m_plan.codeplug || !m_plan.image || m_plan.codeplug->bytes.isEmpty()) {
        show(kStationFailed, kTextNoCodeplugFile);
        return false;
    }
    if (!openRadio(80016))
        return false;
    LinkReply reply;
    if (!handshake(LINK_ACCESS_WRITE, &reply) || reply.length < LINK_IDENT_OFFSET) {
        abortOpenSession();
        return false;
    }
    const std::vector<uint8_t> identity(reply.data + LINK_IDENT_OFFSET, reply.data + reply.length);
    const int refused = radiojob::CheckWrite(*m_plan.image, identity, nullptr);
    if (refused != 0) {
        abortOpenSession();
        if (refused != TRANSFER_STOP_SILENT)
            show(kStationFailed, refused);
        return false;
    }
    const QByteArray image = PrepareCodeplugImage(*m_plan.codeplug, identity, m_plan.radioId);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.constData());
    for (qsizetype pos = 0; pos < image.size(); pos += LINK_MAX_WRITE_PIECE) {
        const qsizetype n = std::min<qsizetype>(LINK_MAX_WRITE_PIECE, image.size() - pos);
        if (!transact(LINK_CMD_WRITE_BLOCK, std::vector<uint8_t>(bytes + pos, bytes + pos + n),
                      LinkReplyCode(LINK_CMD_WRITE_BLOCK), false)) {
            abortOpenSession();
            show(kStationFailed, 232);
            return false;
        }
    }
    show(kStationProgress, 80033);
    if (m_io.stop && m_io.stop->load()) {
        abortOpenSession();
        return false;
    }
    // Once the commit is out the radio may hold the ID, whatever becomes of its answer or of the
    // program: it is stored first. Two radios with one ID break the line, a skipped ID costs nothing.
    if (m_io.spendRadioId) {
        const QString refused = m_io.spendRadioId();
        if (!refused.isEmpty()) {
            abortOpenSession();
            show(kStationFailed, refused);
            return false;
        }
    }
    const uint8_t commit = 0;
    m_sessionOpen = false;
    const bool committed = transact(LINK_CMD_END, {commit}, LinkReplyCode(LINK_CMD_END), false);
    if (m_io.commitEnded)
        m_io.commitEnded(committed       ? StationIo::Commit::Confirmed
                         : m_requestSent ? StationIo::Commit::AnswerLost
                                         : StationIo::Commit::NotSent);
    if (!committed) {
        show(kStationFailed, 232);
        return false;
    }
    return passed(233, "Write_Freq");
}

bool StationRun::WriteAdjustData()
{
    // The adjust-data file is a tuning dump file: read as one, never a pipe or a device.
    QByteArray file;
    platform::readRegularFileHead(m_plan.options.adjustDataFile, ADJUST_FILE_SIZE + 1, &file);
    std::array<uint8_t, ADJUST_FRAME_SIZE> frame{};
    if (!BuildAdjustFrame(file, &frame)) {
        show(kStationFailed, kTextAdjustFileBad);
        return false;
    }
    if (!openRadio(80016))
        return false;
    if (!handshake(5) || !sleep(50) ||
        !transact(LINK_CMD_WRITE_ADJUST, std::vector<uint8_t>(frame.begin(), frame.end()),
                  LinkReplyCode(LINK_CMD_WRITE_ADJUST), true)) {
        abortOpenSession();
        return false;
    }
    endSession(0);
    return passed(kTextAdjustWritten, "Write_AdjustData");
}

bool StationRun::WriteSerialNumber(bool useScanned)
{
    const MonoOptions& o = m_plan.options;
    if (!openRadio(kTextNoUsbDevice))
        return false;
    auto fail = [this] {
        abortOpenSession();
        return false;
    };
    if (!sleep(100) || !handshake(9))
        return fail();
    QByteArray esn;
    if (o.writeEsn) {
        esn = EncodeEsn(m_plan.plannedEsn);
        if (esn.isEmpty()) {
            show(kStationFailed, kTextEsnBad);
            return fail();
        }
    }
    const QByteArray serial = useScanned ? olvy::unicodeToGbk(m_plan.barcode).left(15) : m_plan.plannedSerial;
    if (!sleep(100) || !transact(LINK_CMD_WRITE_SERIAL, MakeSerialData(serial, esn),
                                 LinkReplyCode(LINK_CMD_WRITE_SERIAL), true))
        return fail();
    if (o.writeHardVersion &&
        (!sleep(100) || !transact(LINK_CMD_WRITE_HARD_VERSION, MakeHardVersionData(o.hardVersion),
                                  LinkReplyCode(LINK_CMD_WRITE_HARD_VERSION), true)))
        return fail();
    if (!sleep(100))
        return fail();
    endSession(0);
    return passed(kTextSerialWritten, "Write_SN");
}

bool StationRun::WritePowerOnPicture()
{
    if (m_plan.pictureBad || m_plan.picture.size() != STATION_PICTURE_BYTES) {
        show(kStationFailed, kTextPictureFailed);
        return false;
    }
    if (!openRadio(80016))
        return false;
    const uint16_t length = STATION_PICTURE_BYTES;
    if (!prepare(BulkKind::Picture, length) ||
        !bulk(reinterpret_cast<const uint8_t*>(m_plan.picture.constData()), size_t(length), 300, true)) {
        show(kStationFailed, kTextPictureFailed);
        return false;
    }
    return passed(kTextPictureWritten, "Write_PowerOnPic");
}

bool StationRun::WriteStrings()
{
    std::vector<uint8_t> image;
    if (!BuildStationStrings(m_plan.options.mulLanguageFile, &image)) {
        show(kStationFailed, 80076);
        return false;
    }
    if (!openRadio(80016))
        return false;
    const uint32_t length = uint32_t(image.size());
    LinkReply reply;
    if (!prepare(BulkKind::Strings, length, 0, &reply))
        return false;
    const size_t rows = image.size() / STRING_ITEM_BYTES - 1;
    if (reply.length >= 5 && rows < size_t(reply.data[3] | reply.data[4] << 8))
        show(kStationFailed, 90065);
    if (!bulk(image.data(), image.size(), 500, true))
        return false;
    return passed(kTextStringsWritten, "Write_Mul_Language");
}

bool StationRun::WriteVoice()
{
    if (!openRadio(80016))
        return false;
    StationVoice voice;
    QString bad;
    bool badWave = false;
    if (!BuildStationVoice(m_plan.options.voiceFile, &voice, &bad, &badWave)) {
        m_failDetail = badWave ? text(kTextVoiceWaveBad).arg(bad)
                               : text(kTextVoiceProjectBad) + QStringLiteral("\n") + bad;
        return false;
    }
    for (size_t g = 0; g < voice.groups.size(); ++g) {
        if (!prepare(BulkKind::Voice, 0, voice.groups[g]) ||
            !bulk(voice.image.data() + g * VOICE_SLOT_BYTES, VOICE_SLOT_BYTES, 300, false))
            return false;
    }
    return passed(kTextVoiceWritten, "Write_Voice");
}

bool StationRun::WaitForReboot()
{
    for (int second = 1; second <= 120; ++second) {
        if (!sleep(1000))
            return false;
        if (second >= 25 && radioAnswers())
            return true;
    }
    return false;
}

bool StationRun::radioAnswers()
{
    if (m_io.radioPresent)
        return m_io.radioPresent();
    // A radio still finishing its old connection may already take a new one: it is back only
    // when it says who it is. The read handshake is dropped again with an abort. The step's own
    // link goes first, as each step reopens the radio.
    m_session.reset();
    m_link.reset();
    std::unique_ptr<LinkTransport> link = m_io.openRadio ? m_io.openRadio() : nullptr;
    if (!link)
        return false;
    LinkSession session(*link);
    const uint8_t mode = LINK_ACCESS_READ;
    LinkReply reply;
    if (!session.transactIdentify(&mode, 1, nullptr, &reply) || reply.length < LINK_IDENT_OFFSET)
        return false;
    session.sendEnd(1);
    return true;
}

bool StationRun::ReadRadioInfo(int mode)
{
    const bool verify = mode == 1;
    if (verify) {
        if (!sleep(5000))
            return false;
        m_verify.result = {};
        show(kStationProgress, kTextVerifying);
    }
    if (!openRadio(kTextNoUsbDevice))
        return false;
    auto fail = [this] {
        abortOpenSession();
        return false;
    };
    std::array<QString, kStationItems> values;
    LinkReply reply;
    if (!handshake(8) || !sleep(100) ||
        !transact(LINK_CMD_WRITE_SERIAL, {0}, LinkReplyCode(LINK_CMD_WRITE_SERIAL), true, &reply))
        return fail();
    if (reply.length == SERIAL_FRAME_LONG)
        values[kItemEsn] = DecodeEsn(reply.data + SERIAL_FRAME_SHORT);
    else if (reply.length != SERIAL_FRAME_SHORT) {
        show(kStationFailed, kTextSerialLength);
        return fail();
    }
    if (!sleep(100) || !handshake(0, &reply))
        return fail();
    if (reply.length < LINK_IDENT_OFFSET + 168) {
        show(kStationFailed, 427);
        return fail();
    }
    const uint8_t* ident = reply.data + LINK_IDENT_OFFSET;
    values[kItemSerial] = units(ident + 100, 16);
    values[kItemFirmware] = units(ident + 68, 16);
    values[kItemFlashType] = ident[167] == 0xA5 ? QStringLiteral("Big Flash") : QStringLiteral("Small Flash");
    if (!sleep(200) || !transact(LINK_CMD_READ_BLOCK, {}, LinkReplyCode(LINK_CMD_READ_BLOCK), true, &reply))
        return fail();
    if (reply.length < 308) {
        show(kStationFailed, 427);
        return fail();
    }
    const uint8_t* chunk = reply.data;
    values[kItemRadioName] = units(chunk + 52, 16);
    values[kItemBand] = QStringLiteral("%1-%2 MHz").arg(get16(chunk + 84)).arg(get16(chunk + 86));
    values[kItemSubModel] = QString::number(chunk[89], 16).toUpper();
    values[kItemProgramVersion] = units(chunk + 132, 16).left(5);
    values[kItemHardVersion] = units(chunk + 292, 8);
    QByteArray ansiText;
    for (int i = 292; i < 308 && chunk[i] != 0 && chunk[i] != 0xFF; ++i)
        ansiText += char(chunk[i]);
    if (ansiText.size() == 10)
        values[kItemHardVersion] = olvy::gbkToUnicode(ansiText);
    endSession(0);

    if (!verify) {
        m_verify.sample = values;
        return true;
    }
    m_verify.read = values;
    m_verify.plannedSerial = olvy::gbkToUnicode(m_plan.plannedSerial);
    m_verify.plannedEsn = olvy::gbkToUnicode(m_plan.plannedEsn);
    for (int i = 0; i < kStationItems; ++i) {
        if (!m_plan.verify[i])
            continue;
        bool same;
        if (i == kItemSerial)
            same = values[i] == m_verify.plannedSerial;
        else if (i == kItemEsn)
            same = !values[i].isEmpty() && values[i] == m_verify.plannedEsn;
        else
            same = values[i] == m_verify.sample[i];
        m_verify.result[i] = same ? 1 : 2;
    }
    if (std::find(m_verify.result.begin(), m_verify.result.end(), 2) != m_verify.result.end()) {
        QString failed = QStringLiteral("Verify_Failed_Items:");
        for (int i = 0; i < kStationItems; ++i) {
            if (m_verify.result[i] != 2)
                continue;
            failed += QLatin1String(kLabels[i]);
            if (i == kItemSerial || i == kItemEsn)
                failed +=
                    QStringLiteral("Current_Radio(%1)And_Plan_To_Write(%2)")
                        .arg(values[i], i == kItemSerial ? m_verify.plannedSerial : m_verify.plannedEsn);
            else
                failed += values[i];
            if (i != kItemFlashType)
                failed += QLatin1Char(',');
        }
        show(kStationFailed, failed);
        return false;
    }
    QString base = QStringLiteral("Radio_Base_Information(");
    for (int i = 0; i < kStationItems; ++i) {
        if (i)
            base += QLatin1Char(',');
        base += QLatin1String(kLabels[i]) + values[i];
    }
    base += QLatin1Char(')');
    show(kStationProgress, QStringLiteral("Verify_Successful_Items，Include:") + base);
    m_result += "Verify:OK|" + olvy::unicodeToGbk(base);
    return true;
}

int CheckConfiguredFiles(const MonoOptions& o)
{
    const auto missing = [](const QString& path) { return !QFileInfo(path).isFile(); };
    if (o.writeFrequency && missing(o.freqDataFile))
        return kTextNoCodeplugFile;
    if (o.writeVoice && missing(o.voiceFile))
        return kTextNoVoiceFile;
    if (o.writeAdjust && missing(o.adjustDataFile))
        return kTextNoAdjustFile;
    if (o.writePowerOnPic && missing(o.powerOnPicFile))
        return kTextNoPictureFile;
    if (o.writeMulLanguage && missing(o.mulLanguageFile))
        return kTextNoStringsFile;
    if (o.writeHardVersion && o.hardVersion.size() != 10)
        return kTextBadHardVersion;
    return 0;
}

int CheckSecondScan(const QString& barcode, const QString& readSerial, const QByteArray& plannedSerial)
{
    int failure = barcode.isEmpty() ? kTextEmptyBarcode : 0;
    if (!readSerial.isEmpty()) {
        if (barcode != readSerial)
            failure = kTextScanDiffersRead;
    } else if (barcode != olvy::gbkToUnicode(plannedSerial)) {
        failure = kTextScanDiffersPlan;
    }
    return failure;
}

namespace {

// Every process a test program starts carries its run's mark in its environment:
// "station:NAMESPACE:PID:TICKS:RUN", the station's PID namespace, process id and start time, and
// the run's number. Only a value of exactly that form is a mark.
constexpr char kTestRunVariable[] = "OLVY_STATION_TEST_RUN";

struct RunMark {
    unsigned long long pidNamespace = 0;
    unsigned long long pid = 0;
    unsigned long long startTicks = 0;
};

bool decimal(const QByteArray& field, unsigned long long* value)
{
    if (field.isEmpty() || field.size() > 20 || (field.size() > 1 && field[0] == '0') ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    bool ok = false;
    *value = field.toULongLong(&ok);
    return ok;
}

std::optional<RunMark> parseMark(const QByteArray& mark)
{
    const QList<QByteArray> fields = mark.split(':');
    RunMark parsed;
    unsigned long long run = 0;
    if (fields.size() != 5 || fields[0] != "station" || !decimal(fields[1], &parsed.pidNamespace) ||
        !decimal(fields[2], &parsed.pid) || !decimal(fields[3], &parsed.startTicks) ||
        !decimal(fields[4], &run))
        return std::nullopt;
    return parsed;
}

// The marks of this station's runs begin so.
QByteArray stationMark()
{
    static const QByteArray mark = "station:" + QByteArray::number(platform::pidNamespace()) + ':' +
                                   QByteArray::number(qint64(::getpid())) + ':' +
                                   QByteArray::number(platform::processStartTicks(::getpid())) + ':';
    return mark;
}

bool ofThisStation(const QByteArray& mark)
{
    return mark.startsWith(stationMark()) && parseMark(mark);
}

// Ends this user's processes that are a run's and waits until they are gone: asked first, then
// made to. Each is logged, and signalled only while it is still the run's when read again.
void endProcesses(const char* what, const std::function<bool(const platform::ProcessEntry&)>& ofTheRun)
{
    if (!platform::procShowsOwnNamespace()) {
        qCWarning(lcOlvy).noquote() << "station: /proc shows another PID namespace than the station's,"
                                    << "so no process is ended as" << what;
        return;
    }
    const uid_t user = ::getuid();
    const auto ours = [&](const platform::ProcessEntry& p) {
        return p.pid != ::getpid() && p.user == user && ofTheRun(p);
    };
    std::vector<pid_t> logged;
    const auto left = [&] {
        std::vector<pid_t> pids;
        for (const platform::ProcessEntry& p : platform::runningProcesses(kTestRunVariable)) {
            if (!ours(p))
                continue;
            pids.push_back(p.pid);
            if (std::find(logged.begin(), logged.end(), p.pid) != logged.end())
                continue;
            logged.push_back(p.pid);
            qCWarning(lcOlvy).noquote()
                << "station: ending process" << p.pid << QString::fromLocal8Bit(p.name) << "as" << what
                << (p.mark.isEmpty() ? QStringLiteral("(in its group)") : QString::fromLatin1(p.mark));
        }
        return pids;
    };
    // A process caught in an exec shows no environment for a moment, and one that takes the mark in
    // its exec shows it only after: none found counts once none has been found for a while, over
    // several looks, so that cores too busy to run such a process also stretch the while.
    constexpr int kQuietMs = 250, kQuietLooks = 5;
    const QDeadlineTimer asked(kTestProgramGraceMs), made(kTestProgramEndMs);
    QElapsedTimer quiet;
    int quietLooks = 0;
    while (!made.hasExpired()) {
        const std::vector<pid_t> pids = left();
        if (!pids.empty())
            quietLooks = 0;
        else if (quietLooks++ == 0)
            quiet.start();
        if (quietLooks >= kQuietLooks && quiet.elapsed() >= kQuietMs)
            return;
        for (const pid_t pid : pids)
            platform::signalIfStill(pid, asked.hasExpired() ? SIGKILL : SIGTERM, kTestRunVariable, ours);
        std::this_thread::sleep_for(std::chrono::milliseconds(pids.empty() ? 50 : 20));
    }
}

// The run record, opened as the counter's hold is: never through a link, never a pipe or a
// device, never waiting on one. -1 with why set when it is none of this station's to use.
int openRecord(const QString& record, int flags, QString* why)
{
    const int fd = ::open(QFile::encodeName(record).constData(),
                          flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why =
            errno == ELOOP ? QStringLiteral("a symbolic link stands in its place") : qt_error_string(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = QStringLiteral("not a regular file");
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray recordText(int fd)
{
    char text[256];
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    return n > 0 ? QByteArray(text, int(n)).trimmed() : QByteArray();
}

// The record of a run, to write it: -1 with why set when it cannot be had, else the record, kept
// open to know it again. A file of that name that holds anything but a run's record is not taken.
int openRecordToWrite(const QString& record, QString* why)
{
    const int fd = openRecord(record, O_RDWR | O_CREAT, why);
    if (fd < 0)
        return -1;
    // A record cut short (a station killed as it wrote) is still one of its kind.
    const QByteArray held = recordText(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size >= 256 ||
        (!held.isEmpty() && !(held.startsWith("station:") && !held.contains('\n')))) {
        *why = QStringLiteral("it holds something other than a run's record");
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeRecord(int fd, const QByteArray& text, QString* why)
{
    const QByteArray line = QByteArray(text).append('\n');
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, line.constData(), size_t(line.size()), 0) != line.size() ||
        ::fsync(fd) != 0) {
        *why = qt_error_string(errno);
        return false;
    }
    return true;
}

// Removes the record written as fd, only while its name still leads to it.
void removeRecord(const QString& record, int fd)
{
    struct stat written {};
    struct stat named {};
    const QByteArray path = QFile::encodeName(record);
    if (::fstat(fd, &written) == 0 && ::lstat(path.constData(), &named) == 0 &&
        named.st_ino == written.st_ino && named.st_dev == written.st_dev)
        ::unlink(path.constData());
    ::close(fd);
}

// A run as its record names it: its mark, then, where a keeper stood in the run's group, the
// keeper's number (the group's) and when it started.
struct RecordedRun {
    QByteArray mark;
    pid_t group = 0;
    unsigned long long keeperTicks = 0;
    dev_t device = 0; // the record's file, which the keeper holds open
    ino_t inode = 0;
};

QByteArray recordLine(const QByteArray& mark, const platform::GroupKeeper& keeper)
{
    const unsigned long long ticks = keeper.holds() ? platform::processStartTicks(keeper.pid()) : 0;
    return ticks ? QByteArray(mark)
                       .append(' ')
                       .append(QByteArray::number(qint64(keeper.pid())))
                       .append(' ')
                       .append(QByteArray::number(ticks))
                 : mark;
}

// The run recorded in the start folder whose station is gone, so that what it left is this start
// folder's to end; none when there is none, or its station runs or cannot be told.
std::optional<RecordedRun> recordedLeftovers(const QString& record)
{
    QString why;
    const int fd = record.isEmpty() ? -1 : openRecord(record, O_RDONLY, &why);
    if (fd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = recordText(fd).split(' ');
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    RecordedRun run;
    run.mark = fields[0];
    run.device = info.st_dev;
    run.inode = info.st_ino;
    unsigned long long group = 0;
    // A group without its keeper's start is no group of the run's.
    if (known && fields.size() == 3 && decimal(fields[1], &group) && decimal(fields[2], &run.keeperTicks) &&
        group <= uint64_t(std::numeric_limits<pid_t>::max()))
        run.group = pid_t(group);
    const std::optional<RunMark> recorded = parseMark(run.mark);
    if (!recorded || ofThisStation(run.mark))
        return std::nullopt;
    if (recorded->pidNamespace != platform::pidNamespace()) {
        qCWarning(lcOlvy).noquote() << "station: the test program run" << QString::fromLatin1(run.mark)
                                    << "recorded in" << record
                                    << "is of a station in another PID namespace: its processes are left";
        return std::nullopt;
    }
    if (recorded->pid <= uint64_t(std::numeric_limits<pid_t>::max()) &&
        platform::processStartTicks(pid_t(recorded->pid)) == recorded->startTicks)
        return std::nullopt;
    return run;
}

// The keeper of a recorded run, while it still stands in the run's group: this user's keeper of
// that number, start and group, which holds the run's record open. Invalid otherwise, and then the
// processes of a group of that number may be another's.
platform::ProcessDescriptor standingKeeper(const RecordedRun& run)
{
    if (run.group <= 0)
        return {};
    platform::ProcessDescriptor keeper(run.group);
    const std::optional<platform::ProcessEntry> read = platform::runningProcess(run.group, {});
    const bool proved = keeper.valid() && read && read->user == ::getuid() && read->group == run.group &&
                        read->startTicks == run.keeperTicks && read->name == "olvy-keeper" &&
                        platform::holdsOpen(run.group, run.device, run.inode);
    // What was read was of the process the descriptor names only if that still holds its number.
    return proved && keeper.held() ? std::move(keeper) : platform::ProcessDescriptor();
}

// What a run of a station that is gone left running: what carries its mark, and what is still in its
// group while its keeper stands there (the keeper ends its group when its station dies, but may not
// have yet, or could not). Then the keeper.
void endLeftovers(const QString& record)
{
    const std::optional<RecordedRun> run = recordedLeftovers(record);
    const platform::ProcessDescriptor keeper = run ? standingKeeper(*run) : platform::ProcessDescriptor();
    const pid_t group = keeper.valid() ? run->group : 0;
    endProcesses("left by an earlier test program run", [&](const platform::ProcessEntry& p) {
        if (!p.mark.isEmpty() && ((run && p.mark == run->mark) || ofThisStation(p.mark)))
            return true;
        // Read while the keeper stood: a member of the run's group.
        return group && p.group == group && p.pid != group && keeper.held();
    });
    if (group && keeper.signal(SIGKILL))
        qCWarning(lcOlvy).noquote() << "station: ending the keeper" << group << "of the test program run"
                                    << QString::fromLatin1(run->mark);
}

// The result file's last change, on its own clock; none when it cannot be told.
std::optional<struct timespec> modified(const QString& file)
{
    struct stat info {};
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return std::nullopt;
    return info.st_mtim;
}

} // namespace

QString TestRunRecordOf(const QString& record)
{
    if (record.isEmpty())
        return {};
    const QString space = QLatin1Char('.') + QString::number(platform::pidNamespace());
    const QString ending = QStringLiteral(".run");
    return record.endsWith(ending) ? QString(record.chopped(ending.size()) + space + ending)
                                   : QString(record + space);
}

TestProgramOutcome RunTestProgram(const QString& program, const QString& configIni,
                                  const std::atomic<bool>* stop, const QString& recordName,
                                  const std::function<void(const QString& why)>& unrecorded)
{
    TestProgramOutcome outcome;
    const QString record = TestRunRecordOf(recordName);
    // A test program's child outlives it when the station that waited on it was killed: it would
    // write its verdict into the file this run reads.
    endLeftovers(record);

    const QString section = QStringLiteral("Result");
    const QString resultKey = QStringLiteral("TestResult");
    const QString valueKey = QStringLiteral("TestValue");
    ProfileFile ini;
    ini.load(configIni);
    ini.setValue(section, resultKey, QString());
    ini.setValue(section, valueKey, QString());
    // An earlier verdict left in the file would pass this radio.
    outcome.cleared = ini.save(configIni);
    if (!outcome.cleared)
        return outcome;
    // On the result file's own clock, which the file system keeps: a verdict written before this is
    // not the run's.
    const std::optional<struct timespec> cleared = modified(configIni);
    const auto verdictHeld = [&] {
        ini.load(configIni);
        return !ini.value(section, resultKey).isEmpty() || !ini.value(section, valueKey).isEmpty();
    };

    QStringList args = QProcess::splitCommand(program);
    if (args.isEmpty())
        return outcome;
    static std::atomic<int> runs{0};
    const QByteArray mark = stationMark() + QByteArray::number(++runs);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kTestRunVariable), QString::fromLatin1(mark));
    QProcess process;
    process.setProgram(args.takeFirst());
    process.setArguments(args);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QFileInfo(configIni).absolutePath());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Recorded before the program starts, with the group it will run in and the keeper that holds
    // the record open: should this station be killed meanwhile, the next station on this start
    // folder ends what the run left.
    int recorded = record.isEmpty() ? -1 : openRecordToWrite(record, &outcome.unrecorded);
    // The run's process group, led by a keeper of the station's own: while it stands there no other
    // process is given the group's number, so every process in the group is the run's. Should the
    // station die, the keeper ends the group.
    platform::GroupKeeper keeper(kTestProgramGraceMs, recorded);
    if (!keeper.holds())
        qCWarning(lcOlvy).noquote() << "station: no process of the station's own can lead the group of"
                                    << "the test program run" << QString::fromLatin1(mark)
                                    << "(" + qt_error_string(keeper.error()) + "):"
                                    << "what the run starts without its mark is left when it is over";
    if (recorded >= 0 && !writeRecord(recorded, recordLine(mark, keeper), &outcome.unrecorded)) {
        ::close(recorded);
        recorded = -1;
    }
    if (!record.isEmpty() && recorded < 0) {
        qCWarning(lcOlvy).noquote() << "station: the test program run" << QString::fromLatin1(mark)
                                    << "cannot be recorded in" << record << "(" + outcome.unrecorded + "):"
                                    << "what it moves out of its group is not ended should the station be"
                                    << "killed";
        if (unrecorded)
            unrecorded(outcome.unrecorded);
    }
    // The run is over when the program ends or is stopped: everything it started that stayed in its
    // group or carries its mark ends with it. Then the keeper, which holds the record.
    const auto endTheRun = [&] {
        endProcesses("its test program run is over", [&](const platform::ProcessEntry& p) {
            return p.mark == mark || (keeper.holds() && p.group == keeper.pid() && p.pid != keeper.pid());
        });
        keeper.end();
        if (recorded >= 0)
            removeRecord(record, std::exchange(recorded, -1));
    };
    // Something writes the result file already (a program an earlier run left that carries neither
    // its mark nor its group): what it writes is not this run's verdict.
    if (verdictHeld()) {
        outcome.earlierVerdict = true;
        endTheRun();
        return outcome;
    }
    // What it starts stays in the run's group and carries its mark; it is killed when this thread,
    // and so the program, ends.
    process.setChildProcessModifier([parent = ::getpid(), group = keeper.pid()] {
        if (::setpgid(0, group) != 0)
            ::_exit(127);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127); // the program ended before the death signal was set
    });
    process.start();
    if (!process.waitForStarted(10000)) {
        endTheRun();
        return outcome;
    }
    outcome.started = true;
    while (!process.waitForFinished(200)) {
        if (stop && stop->load()) {
            endTheRun();
            process.waitForFinished(1000);
            return outcome;
        }
    }
    endTheRun();
    // A result file put in place holding a verdict older than the run is not the run's either.
    const std::optional<struct timespec> written = modified(configIni);
    if (cleared && written &&
        std::pair(written->tv_sec, written->tv_nsec) < std::pair(cleared->tv_sec, cleared->tv_nsec)) {
        qCWarning(lcOlvy).noquote() << "station: the result file" << configIni
                                    << "holds a verdict written before the test program run"
                                    << QString::fromLatin1(mark) << "began: it is not taken";
        outcome.earlierVerdict = true;
        return outcome;
    }
    ini.load(configIni);
    outcome.passed = ini.value(section, resultKey).left(1024) == QStringLiteral("pass");
    outcome.value = ini.value(section, valueKey).left(1024);
    return outcome;
}
