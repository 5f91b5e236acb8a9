/*
 * Drives a board's console through an install as a state machine of numbered steps: 20 to 40 talk
 * to U-Boot and write flash images, 50 to 66 install application files from a root shell, 67 to 69
 * fetch the board's configuration. A start call sets the job and the first step, feed() gathers
 * what the board prints, and tick() judges that text and returns commands for the caller to carry
 * out. The sequence itself does no input or output, and the time is passed in. Separate functions
 * at the end check image files and convert a UTF-16 configuration to GBK.
 */
#include "core/loader/installsequence.h"

#include "core/base/atomicfile.h"
#include "core/base/codepage.h"
#include "core/loader/tftpserver.h"
#include "platform/regularfile.h"

#include <QRegularExpression>

namespace olvy {

const FlashLayout kFlashLayoutA = {{0xC0700000, 0x06000000, 0x00200000, 0x10000000, 0xC0200000, 0x16000000,
                                    0x00180000, 0x08000000, 0xC0000000, 0x1E000000, 0x00A59000, 0x77C00000}};
const FlashLayout kFlashLayoutB = {{0xC0700000, 0x02400000, 0x00200000, 0x04000000, 0xC0200000, 0x06400000,
                                    0x00180000, 0x02000000, 0xC0000000, 0x08400000, 0x00B1F800, 0x04000000}};

namespace {

// Positions in a FlashLayout, in the same order as the images from kImageKernel on; steps 33, 36
// and 39 add the two.
constexpr int kLayoutKernel = 0;
constexpr int kLayoutFpga = 1;
constexpr int kLayoutJffs2 = 2;
constexpr int kMaxCommand = 250;

LoaderCommand cmd(LoaderCommand::Type type)
{
    LoaderCommand c;
    c.type = type;
    return c;
}

QString hex(quint64 v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}

} // namespace

// An unticked image drops its fetch, erase and write steps together. Steps 23 and 64 are not
// listed because they decide for themselves. Steps 25 and 26 run in any case, since U-Boot's tftp
// needs both addresses.
bool InstallSequence::isStepSkipped(const LoaderJob& job, int step)
{
    auto off = [&](int image) { return !job.checked[size_t(image)]; };
    switch (step) {
    case 31:
    case 32:
    case 33:
        return off(kImageKernel);
    case 34:
    case 35:
    case 36:
        return off(kImageFpga);
    case 37:
    case 38:
    case 39:
        return off(kImageJffs2);
    case 51:
    case 54:
    case 57:
    case 63:
        return off(kImageArmApp);
    case 52:
    case 55:
    case 58:
        return off(kImageDsp);
    case 53:
    case 56:
    case 59:
        return off(kImageConfig);
    case 60:
    case 61:
    case 62:
        return off(kImageTools);
    case 24:
    case 27:
    case 29:
    case 30:
        return !job.environment;
    default:
        return false;
    }
}

// The images whose names begin() must check before any of them is typed. The configuration check
// takes the application's list, so a bad name there stops it too.
std::vector<int> InstallSequence::sentImages(Kind kind)
{
    switch (kind) {
    case System:
        return {kImageKernel, kImageFpga, kImageJffs2};
    case Application:
    case ConfigCheck:
        return {kImageArmApp, kImageDsp, kImageConfig, kImageTools, kImageAppRestart};
    default:
        return {};
    }
}

int InstallSequence::stepImage(int step)
{
    switch (step) {
    case 31:
        return kImageKernel;
    case 34:
        return kImageFpga;
    case 37:
        return kImageJffs2;
    case 54:
        return kImageArmApp;
    case 55:
        return kImageDsp;
    case 56:
        return kImageConfig;
    case 61:
        return kImageTools;
    case 64:
        return kImageAppRestart;
    default:
        return -1;
    }
}

// Rounds up to whole 4096-byte units: 1 gives 4096, 4096 stays 4096, 4097 gives 8192. Taking one
// off first keeps exact multiples from growing.
quint64 InstallSequence::roundedSize(qint64 size)
{
    if (size <= 0)
        return 0;
    return ((quint64(size) - 1) / 4096 + 1) * 4096;
}

// Gives bytes, or 0 when the banner holds no readable size, which makes step 20 reset the board. A
// number without a unit counts as MiB: "NAND: 256 MiB" and "NAND: 256" both give 268435456.
qint64 InstallSequence::parseNandSize(const QString& banner)
{
    static const QRegularExpression re(QStringLiteral("NAND:\\s*(\\d+)\\s*([KMG]i?B)?"));
    const auto m = re.match(banner);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    if (!ok)
        return 0;
    const QString unit = m.captured(2);
    const qint64 scale = unit.startsWith(QLatin1Char('G'))   ? (qint64(1) << 30)
                         : unit.startsWith(QLatin1Char('K')) ? (qint64(1) << 10)
                                                             : (qint64(1) << 20);
    return n * scale;
}

// Gives the length in one nand read of the saved boot command, picked by which, counted from 0.
// Step 23 writes the FPGA read first and the kernel read second, hence its 0 and 1. Returns 0 when
// there is no such read; step 23 then uses a fixed length.
uint32_t InstallSequence::bootcmdSize(const QString& env, int which)
{
    const int at = env.indexOf(QLatin1String("bootcmd="));
    if (at < 0)
        return 0;
    int end = env.indexOf(QLatin1Char('\r'), at);
    if (end < 0)
        end = env.indexOf(QLatin1Char('\n'), at);
    const QString line = env.mid(at + 8, end < 0 ? -1 : end - at - 8);
    static const QRegularExpression re(QStringLiteral("nand read\\.e\\s+\\S+\\s+\\S+\\s+0x([0-9a-fA-F]+)"));
    auto it = re.globalMatch(line);
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        if (i == which)
            return m.captured(1).toUInt(nullptr, 16);
    }
    return 0;
}

// The limit covers the whole step, repeated fetches included: the clock is restarted by
// freshStep() and by a skipped step, not by a new send.
int InstallSequence::timeoutFor(int step) const
{
    int seconds = 30;
    switch (step) {
    case 20:
    case 30:
        seconds = 120;
        break; // the user resets the board; it boots
    case 31:
    case 34:
    case 37:
    case 54:
    case 55:
    case 56:
    case 61:
    case 64:
        seconds = 300;
        break;
    case 32:
    case 35:
    case 38:
    case 33:
    case 36:
    case 39:
        seconds = 600;
        break;
    case 62:
        seconds = 300;
        break;
    case 67:
    case 68:
        seconds = 60;
        break;
    default:
        break;
    }
    return int(seconds * 1000 * m_timeoutScale);
}

std::vector<LoaderCommand> InstallSequence::begin(Kind kind, int step, const LoaderJob& job, qint64 nowMs)
{
    std::vector<LoaderCommand> out;
    m_job = job;
    m_sent = {};
    m_uploaded = false;
    // Must come before freshStep(), which takes m_now as the start of the step.
    m_now = nowMs;
    freshStep();
    m_step = step;
    // Equal to the step, so firstTick() says no for the starting step: 20, 50 and 67 first look at
    // what the board prints.
    m_lastSent = step;
    m_kind = kind;
    // Names are typed into U-Boot and a root shell: only plain names get that far.
    auto check = [&](int image) {
        if (job.checked[size_t(image)] && !isSafeTftpName(job.names[size_t(image)])) {
            LoaderCommand c = cmd(LoaderCommand::Failed);
            c.textId = kTextBadName;
            c.text = job.names[size_t(image)];
            out.push_back(c);
        }
    };
    for (int i : sentImages(kind))
        check(i);
    if (kind != System && !job.tftpBound) {
        LoaderCommand c = cmd(LoaderCommand::Failed);
        c.textId = kTextNoTftpServer;
        out.push_back(c);
    }
    if (!out.empty())
        m_kind = None;
    return out;
}

std::vector<LoaderCommand> InstallSequence::startSystem(const LoaderJob& job, qint64 nowMs)
{
    auto out = begin(System, 20, job, nowMs);
    if (running())
        progress(out, 0, 20);
    return out;
}

std::vector<LoaderCommand> InstallSequence::startApplication(const LoaderJob& job, qint64 nowMs)
{
    auto out = begin(Application, 50, job, nowMs);
    if (running())
        progress(out, 0, 16);
    return out;
}

std::vector<LoaderCommand> InstallSequence::startConfigCheck(const LoaderJob& job, qint64 nowMs)
{
    return begin(ConfigCheck, 67, job, nowMs);
}

void InstallSequence::feed(const QByteArray& bytes)
{
    // The board speaks ASCII; Latin-1 keeps every byte one character.
    m_received += QString::fromLatin1(bytes);
}

void InstallSequence::cancel()
{
    m_kind = None;
    m_step = 0;
    m_received.clear();
}

// Tells steps 54, 55, 56 and 61 that the server sent this image whole; without it the board's
// prompt alone does not pass them.
void InstallSequence::markSent(int index)
{
    if (index >= 0 && index < kImageCount)
        m_sent[size_t(index)] = true;
}

// Clearing the received text keeps an older prompt from passing for the answer to this command. In
// the tick functions rx refers to the same text, so it is empty after a send.
void InstallSequence::send(std::vector<LoaderCommand>& out, const QByteArray& bytes, int delayMs)
{
    LoaderCommand c = cmd(LoaderCommand::Send);
    c.bytes = bytes;
    c.delayMs = delayMs;
    out.push_back(c);
    m_received.clear();
}

// A longer command fails the run and is not cut, since a shortened one could still run with wrong
// arguments. On false the run is over, so a caller that would add more output must test the
// result.
bool InstallSequence::sendText(std::vector<LoaderCommand>& out, const QString& text)
{
    if (text.size() > kMaxCommand) {
        fail(out, text.left(40) + QStringLiteral("…"), kTextCommandTooLong);
        return false;
    }
    send(out, text.toLatin1());
    return true;
}

void InstallSequence::freshStep()
{
    m_received.clear();
    m_retries = 0;
    m_counter = 0;
    m_retrySeen = false;
    m_stepSince = m_now;
}

void InstallSequence::done(std::vector<LoaderCommand>& out, int steps)
{
    ++m_step;
    progress(out, steps, steps);
    finish(out, LoaderCommand::Finished, kTextDone);
}

// True at the first call and false at the second: gives the server's own report one more tick to
// arrive after the board's prompt.
bool InstallSequence::lookAgain()
{
    m_retrySeen = !m_retrySeen;
    return m_retrySeen;
}

// Drops the received text, so anything a later step needs must be saved first. m_advanced makes
// tick() run the next step at once.
void InstallSequence::advance(std::vector<LoaderCommand>& out)
{
    ++m_step;
    freshStep();
    m_advanced = true;
}

void InstallSequence::fail(std::vector<LoaderCommand>& out, const QString& text, int textId)
{
    LoaderCommand c = cmd(LoaderCommand::Failed);
    c.text = text;
    c.textId = textId;
    out.push_back(c);
    LoaderCommand bar = cmd(LoaderCommand::Progress);
    out.push_back(bar);
    out.push_back(cmd(LoaderCommand::Status)); // closes the progress window
    m_kind = None;
    m_received.clear();
}

bool InstallSequence::inSteps(int first, int last)
{
    if (m_step >= first && m_step <= last)
        return true;
    m_kind = None;
    return false;
}

bool InstallSequence::tftpFailed(std::vector<LoaderCommand>& out)
{
    for (const char* error : {"tftp: timeout", "tftp: server error"}) {
        if (m_received.contains(QLatin1String(error))) {
            fail(out, QString::fromLatin1(error));
            return true;
        }
    }
    return false;
}

void InstallSequence::progress(std::vector<LoaderCommand>& out, int value, int range)
{
    LoaderCommand bar = cmd(LoaderCommand::Progress);
    bar.value = value;
    bar.range = range;
    out.push_back(bar);
}

void InstallSequence::status(std::vector<LoaderCommand>& out, const QString& text, int range)
{
    LoaderCommand c = cmd(LoaderCommand::Status);
    c.text = text;
    c.range = range;
    out.push_back(c);
}

void InstallSequence::statusValue(std::vector<LoaderCommand>& out, int value)
{
    LoaderCommand c = cmd(LoaderCommand::StatusValue);
    c.value = value;
    out.push_back(c);
}

// True once for a step, when its command is due. Calling it clears the mark, so a tick function
// calls it once and keeps the answer. After step 21 passes, m_lastSent is 21 and m_step 22: the
// first call says yes, the next no.
bool InstallSequence::firstTick()
{
    const bool first = m_lastSent < m_step;
    m_lastSent = m_step;
    return first;
}

// The tick that sends ignores prompted, as a prompt seen then belongs to an earlier command.
// Returns true in the tick where the step passes; m_step is then already the next one.
bool InstallSequence::commandStep(std::vector<LoaderCommand>& out, bool first, const QString& command,
                                  bool prompted)
{
    if (first) {
        sendText(out, command);
        return false;
    }
    if (!prompted)
        return false;
    advance(out);
    return true;
}

void InstallSequence::finish(std::vector<LoaderCommand>& out, LoaderCommand::Type type, int textId)
{
    LoaderCommand c = cmd(type);
    c.textId = textId;
    out.push_back(c);
    m_kind = None;
}

std::vector<LoaderCommand> InstallSequence::tick(qint64 nowMs)
{
    std::vector<LoaderCommand> out;
    m_now = nowMs;
    // A step passed, or its command just sent, runs the next step's work in the same tick.
    for (int guard = 0; guard < 30 && running(); ++guard) {
        // A skipped step keeps the received text and restarts the clock, so the next step gets its
        // full time.
        if (isStepSkipped(m_job, m_step)) {
            ++m_step;
            m_stepSince = nowMs;
            continue;
        }
        // What the board answered is read before the step's time is judged: a tick that comes late
        // (a busy machine) takes an answer in hand, and times out only without one, sending nothing.
        const bool late = nowMs - m_stepSince > timeoutFor(m_step);
        // Marks where this step's output starts, so a time-out drops what this step queued and
        // keeps the commands of steps passed earlier in the same tick.
        const auto before = out.size();
        m_advanced = false;
        switch (m_kind) {
        case System:
            systemTick(out);
            break;
        case Application:
            applicationTick(out);
            break;
        case ConfigCheck:
            configTick(out);
            break;
        case None:
            break;
        }
        if (m_advanced)
            continue;
        if (late && running()) {
            out.erase(out.begin() + qsizetype(before), out.end());
            fail(out, QString::number(m_step), kTextStepTimeout);
        }
        break;
    }
    return out;
}

std::vector<LoaderCommand> InstallSequence::idleTick(qint64 nowMs)
{
    std::vector<LoaderCommand> out;
    m_now = nowMs;
    if (running() && nowMs - m_stepSince > timeoutFor(m_step))
        fail(out, QString::number(m_step), kTextStepTimeout);
    return out;
}

// Errors are looked for before the step's own work, whatever the step, so a failure the board has
// printed stops the run before the next command.
void InstallSequence::systemTick(std::vector<LoaderCommand>& out)
{
    const QString& rx = m_received;
    QString message;
    if (rx.contains(QLatin1String("Unknown command")))
        message = QStringLiteral("Unknown command");
    else if (const int at = rx.indexOf(QLatin1String("ERROR")); at >= 0) {
        const int nl = rx.indexOf(QLatin1Char('\n'), at);
        message = rx.mid(at, nl < 0 ? -1 : nl - at + 1);
    } else if (rx.contains(QLatin1String("timeout")))
        message = QStringLiteral("Timeout");
    if (!message.isEmpty()) {
        if (rx.contains(QLatin1String("No link")))
            message = QStringLiteral("No link");
        fail(out, message.trimmed());
        m_step = 0;
        return;
    }
    if (!inSteps(20, 40))
        return;
    progress(out, m_step - 20, 20);

    // Bound before step 20 has chosen the layout, so m_layout must not be null at the start, and
    // step 20 has to read through m_layout, not L. The next pass of tick() sees the new choice.
    const FlashLayout& L = *m_layout;
    const bool first = firstTick();
    const QString prompt = QStringLiteral("U-Boot >");
    auto waitPrompt = [&](const QString& command) {
        return commandStep(out, first, command, rx.contains(prompt));
    };
    auto erase = [&](const QString& command) {
        if (first) {
            if (sendText(out, command))
                status(out, QStringLiteral("Erasing"), 100);
            return;
        }
        // The last percent sign gives the newest progress. Up to three digits before it are taken:
        // "Erasing 45%" gives 45.
        const int pct = rx.lastIndexOf(QLatin1Char('%'));
        if (pct >= 4) {
            int i = pct;
            while (i > 0 && rx.at(i - 1).isDigit() && pct - i < 3)
                --i;
            if (i < pct)
                statusValue(out, rx.mid(i, pct - i).toInt());
        }
        if (rx.contains(prompt)) {
            out.push_back(cmd(LoaderCommand::Status));
            advance(out);
        }
    };
    switch (m_step) {
    case 20: {
        if (!rx.contains(QLatin1String("Hit any key")))
            return;
        // Without the start of the banner the release and flash size may be missing; a reset
        // prints it again from the top.
        if (!rx.contains(QLatin1String("U-Boot"))) {
            send(out, "reset\r");
            return;
        }
        static const QRegularExpression release(QStringLiteral(" R(\\d{3}) "));
        const auto m = release.match(rx);
        m_bigNand = false;
        if (m.hasMatch()) {
            const int n = m.captured(1).toInt();
            // Layout B goes to release 5 and up and to even ones: R002, R004 and R005 use it, R001
            // and R003 use A. A banner without a release also means A.
            m_bigNand = n >= 5 || n % 2 == 0;
        }
        m_nandBytes = parseNandSize(rx);
        if (m_nandBytes > 0) {
            m_layout = m_bigNand ? &kFlashLayoutB : &kFlashLayoutA;
            // The JFFS2 partition runs to the end of the flash: it must start inside it.
            if (m_job.checked[kImageJffs2] && m_nandBytes <= qint64(m_layout->offset(kLayoutJffs2))) {
                fail(out, QString::number(m_nandBytes >> 20) + QStringLiteral(" MiB"), kTextNandTooSmall);
                return;
            }
            // The return key stops the countdown. It is sent after advance(), and m_lastSent then
            // counts it as step 21's command; that step just waits for the prompt.
            advance(out);
            send(out, "\r");
            m_lastSent = m_step;
            return;
        }
        // No flash size in the banner: reset the board and read the next one.
        send(out, "\r");
        // The delay leaves time for the return key to bring up the prompt. The step stays at 20
        // and waits for a new banner.
        send(out, "reset\r", 300);
        return;
    }
    case 21:
        if (rx.contains(prompt))
            advance(out);
        return;
    case 22:
        if (first) {
            sendText(out, QStringLiteral("printenv\r"));
        } else if (rx.contains(prompt)) {
            // Kept before advance() clears it: step 23 takes old lengths from this text and step
            // 27 the board's MAC address.
            m_env = rx;
            advance(out);
            statusValue(out, m_step - 23);
        }
        return;
    case 23: {
        if (isStepSkipped(m_job, 31) && isStepSkipped(m_job, 34)) {
            advance(out);
            return;
        }
        // A replaced image gives its rounded file size, the length its write step uses; the other
        // keeps the length in the old boot command. A file of 1500000 bytes gives 367 x 4096 =
        // 0x16f000.
        quint64 fpga =
            isStepSkipped(m_job, 34) ? bootcmdSize(m_env, 0) : roundedSize(m_job.sizes[kImageFpga]);
        quint64 kernel =
            isStepSkipped(m_job, 31) ? bootcmdSize(m_env, 1) : roundedSize(m_job.sizes[kImageKernel]);
        if (fpga == 0)
            fpga = 0x200000;
        if (kernel == 0)
            kernel = 0x180000;
        // The single quotes keep the semicolons inside the value. The FPGA read must stay first,
        // as the indexes passed to bootcmdSize() count on that order.
        waitPrompt(QStringLiteral("setenv bootcmd 'nand read.e 0xc0200000 %1 %2; fpga load 0 0xc0200000 %3; "
                                  "nand read.e 0xc0700000 %4 %5; bootm 0xc0700000'\r")
                       .arg(hex(L.offset(kLayoutFpga)), hex(fpga), hex(fpga), hex(L.offset(kLayoutKernel)),
                            hex(kernel)));
        return;
    }
    case 24:
        if (waitPrompt(QStringLiteral("setenv bootargs 'console=ttyS2,115200n8 rw ip=%1:%2:%3:%4:: eth=%5 "
                                      "rootfstype=jffs2 root=/dev/mtdblock5 psplash=false mem=32M@0xc0000000 "
                                      "mem=96M@0xc2000000'\r")
                           .arg(m_job.boardIp, m_job.gateway, m_job.gateway, m_job.mask, m_job.mac))) {
            status(out, QStringLiteral("Environment"), 6);
            statusValue(out, m_step - 23);
        }
        return;
    case 25:
        if (first)
            statusValue(out, m_step - 23);
        if (waitPrompt(QStringLiteral("setenv serverip %1\r").arg(m_job.serverIp)))
            statusValue(out, m_step - 23);
        return;
    case 26:
        if (waitPrompt(QStringLiteral("setenv\tipaddr %1\r").arg(m_job.boardIp)))
            statusValue(out, m_step - 23);
        return;
    case 27: {
        const int at = m_env.indexOf(QLatin1String("ethaddr="));
        // A MAC address the board already has wins: it goes to the caller and is not set again.
        // The value ends at the carriage return, or at the line feed if there is none.
        if (at > 0) {
            int end = m_env.indexOf(QLatin1Char('\r'), at);
            if (end < 0)
                end = m_env.indexOf(QLatin1Char('\n'), at);
            LoaderCommand c = cmd(LoaderCommand::MacFromBoard);
            c.text = m_env.mid(at + 8, end < 0 ? -1 : end - at - 8).trimmed();
            out.push_back(c);
            advance(out);
            statusValue(out, m_step - 23);
            return;
        }
        if (waitPrompt(QStringLiteral("setenv\tethaddr %1\r").arg(m_job.mac)))
            statusValue(out, m_step - 23);
        return;
    }
    case 28:
        // Without saving, the variables set so far would be lost at the next reset.
        if (waitPrompt(QStringLiteral("saveenv\r")))
            statusValue(out, m_step - 23);
        return;
    case 29:
        if (first) {
            sendText(out, QStringLiteral("reset\r"));
        } else if (const int at = rx.indexOf(QLatin1String("resetting")); at >= 0) {
            // The new banner may already follow: keep it for the next step.
            const QString rest = rx.mid(at);
            advance(out);
            m_received = rest;
            statusValue(out, m_step - 23);
        }
        return;
    case 30:
        // The second countdown is stopped like the first. m_lastSent stays one behind, so that the
        // next step still sends its command; the empty status closes the environment window.
        if (rx.contains(QLatin1String("Hit any key"))) {
            advance(out);
            send(out, "\r");
            m_lastSent = m_step - 1;
            out.push_back(cmd(LoaderCommand::Status));
        }
        return;
    case 31:
    case 34:
    case 37: {
        // Loads the image into RAM. Erasing comes in the step after, so a failed load leaves that
        // image's flash untouched.
        const int image = stepImage(m_step);
        const int l = m_step == 31 ? kLayoutKernel : m_step == 34 ? kLayoutFpga : kLayoutJffs2;
        waitPrompt(QStringLiteral("tftp %1 \"%2\"\r").arg(hex(L.ram(l)), m_job.names[size_t(image)]));
        return;
    }
    case 32:
        erase(QStringLiteral("nand erase %1 %2\r")
                  .arg(hex(L.offset(kLayoutKernel)), hex(roundedSize(L.partition(kLayoutKernel) / 2))));
        return;
    case 35:
        erase(QStringLiteral("nand erase %1 %2\r")
                  .arg(hex(L.offset(kLayoutFpga)), hex(roundedSize(L.partition(kLayoutFpga)))));
        return;
    case 38:
        // Runs to the end of the flash, whose size step 20 read; the check there that the
        // partition starts inside the flash keeps the difference above zero. In U-Boot, clean also
        // writes the JFFS2 clean markers.
        erase(QStringLiteral("nand erase clean %1 %2\r")
                  .arg(hex(L.offset(kLayoutJffs2)), hex(roundedSize(m_nandBytes - L.offset(kLayoutJffs2)))));
        return;
    case 33:
    case 36:
    case 39: {
        const int l = m_step == 33 ? kLayoutKernel : m_step == 36 ? kLayoutFpga : kLayoutJffs2;
        const int image = l + kImageKernel;
        const char* verb = m_step == 39 ? "write.jffs2" : "write.e";
        // For the kernel and the FPGA the length is the same rounding that step 23 put into the
        // boot command, so the boot reads back as much as was written.
        waitPrompt(QStringLiteral("nand %1 %2 %3 %4\r")
                       .arg(QLatin1String(verb), hex(L.ram(l)), hex(L.offset(l)),
                            hex(roundedSize(m_job.sizes[size_t(image)]))));
        return;
    }
    case 40:
        send(out, "reset\r");
        done(out, 20);
        return;
    default:
        return;
    }
}

void InstallSequence::applicationTick(std::vector<LoaderCommand>& out)
{
    const QString& rx = m_received;
    if (!inSteps(50, 66))
        return;
    if (tftpFailed(out))
        return;
    progress(out, m_step - 50, 16);

    const bool first = firstTick();
    const int image = stepImage(m_step);
    const bool prompt = rx.indexOf(QLatin1Char('#')) > 0;
    auto name = [&](int i) { return m_job.names[size_t(i)]; };
    auto simple = [&](const QString& command) {
        commandStep(out, first, command, rx.contains(QLatin1Char('#')));
    };
    // A fetch the board calls finished but the server did not send whole goes again, three times.
    auto fetch = [&](const QString& command) {
        if (first) {
            sendText(out, command);
            return;
        }
        if (!prompt)
            return;
        if (m_sent[size_t(image)]) {
            advance(out);
            return;
        }
        // The prompt can be seen before markSent() was called, hence one more look. Then the
        // command goes out again, up to three times within the same step time; the next miss fails
        // the run.
        if (lookAgain())
            return;
        if (m_retries > 2) {
            fail(out, name(image), kTextFetchFailed);
            return;
        }
        ++m_retries;
        m_lastSent = m_step - 1;
        sendText(out, command);
        m_lastSent = m_step;
    };
    const QString server = m_job.serverIp;
    switch (m_step) {
    case 50:
        // Either text shows the directory is there. Until one comes, a tick interrupts whatever
        // runs with Ctrl-C and types the commands anew.
        if (rx.contains(QLatin1String("autostart#")) || rx.contains(QLatin1String("File exists"))) {
            advance(out);
            return;
        }
        send(out, QByteArray("\x03"));
        send(out, "mkdir /autostart\r", 10);
        send(out, "cd /autostart\r", 10);
        send(out, "cd /autostart\r", 10);
        return;
    case 51:
        // An old copy is removed before the fetch. Any prompt passes the step, so a file that is
        // not there does not stop the run.
        simple(QStringLiteral("rm \"%1\"\r").arg(name(kImageArmApp)));
        return;
    case 52:
        simple(QStringLiteral("rm \"%1\"\r").arg(name(kImageDsp)));
        return;
    case 53:
        simple(QStringLiteral("rm \"%1\"\r").arg(name(kImageConfig)));
        return;
    case 54:
    case 55:
    case 56:
    case 61:
        fetch(QStringLiteral("tftp -g -r \"%1\" %2\r").arg(name(image), server));
        return;
    case 57:
        simple(QStringLiteral("mv -f ./\"%1\" ./tovela-repeater\rcp -f ./tovela-repeater ./dmr-repeater\r")
                   .arg(name(kImageArmApp)));
        return;
    case 58:
        simple(QStringLiteral("mv -f ./\"%1\" ./Loop1.out\r").arg(name(kImageDsp)));
        return;
    case 59:
        simple(QStringLiteral("mv -f ./\"%1\" ./chcu_config.ini\r").arg(name(kImageConfig)));
        return;
    case 60:
        simple(QStringLiteral("rm \"%1\"\r").arg(name(kImageTools)));
        return;
    case 62:
        if (first) {
            if (sendText(out, QStringLiteral("tar -xvf \"%1\"\r").arg(name(kImageTools)))) {
                status(out, QStringLiteral("Decompress"), 100);
                m_counter = 0;
            }
            return;
        }
        if (rx.contains(QLatin1Char('#'))) {
            out.push_back(cmd(LoaderCommand::Status));
            advance(out);
            return;
        }
        // No percentage is read from tar, so the bar counts ticks and stops at 99 until the prompt
        // arrives.
        statusValue(out, std::min(99, ++m_counter));
        return;
    case 63:
        simple(QStringLiteral("chmod +x /autostart/tovela-repeater\r"));
        return;
    case 64:
        if (!m_job.checked[kImageAppRestart]) {
            advance(out);
            return;
        }
        if (first) {
            sendText(out, QStringLiteral("tftp -g -r \"%1\" %2\r").arg(name(kImageAppRestart), server));
        } else if (rx.contains(QLatin1Char('#'))) {
            sendText(out, QStringLiteral("chmod +x /autostart/apprestart.sh\r"));
            advance(out);
        }
        return;
    case 65:
        // Step 66 follows in the same tick, so Finished means the restart was queued, not that the
        // application is up.
        sendText(out, QStringLiteral("/autostart/apprestart.sh\r"));
        advance(out);
        return;
    case 66:
        done(out, 16);
        return;
    default:
        return;
    }
}

void InstallSequence::configTick(std::vector<LoaderCommand>& out)
{
    const QString& rx = m_received;
    if (!inSteps(67, 69))
        return;
    if (tftpFailed(out))
        return;
    const bool first = firstTick();
    switch (m_step) {
    case 67:
        // Counts ticks, not time: five tries to reach the directory, and the sixth tick without it
        // ends the check.
        ++m_counter;
        if (rx.contains(QLatin1String("autostart#"))) {
            advance(out);
            return;
        }
        if (m_counter > 5) {
            finish(out, LoaderCommand::ConfigCheckFailed);
            return;
        }
        send(out, QByteArray("\x03"));
        send(out, "cd /autostart\r", 10);
        return;
    case 68:
        ++m_counter;
        if (first) {
            sendText(out, QStringLiteral("tftp -pl \"chcu_config.ini\" %1\r").arg(m_job.serverIp));
            return;
        }
        // The prompt says the command has ended, m_uploaded that the file came in; one extra tick
        // is allowed between the two.
        if (rx.contains(QLatin1Char('#'))) {
            // Only a file the board sent in this run is its configuration.
            if (m_uploaded)
                advance(out);
            else if (!lookAgain())
                finish(out, LoaderCommand::ConfigCheckFailed);
            return;
        }
        if (m_counter > 60)
            finish(out, LoaderCommand::ConfigCheckFailed);
        return;
    case 69:
        finish(out, LoaderCommand::ConfigFetched);
        return;
    default:
        return;
    }
}

int imageFileRefusal(const QString& path, int image)
{
    // The server refuses anything else, and the board would report only its server error, once
    // the files before it were installed; an empty image would be flashed and reported done.
    const bool script = image == kImageAppRestart;
    QByteArray head;
    // One byte is enough to tell an empty file from one with content. Returns 0 when the image may
    // be used; the restart script has its own texts.
    switch (platform::readRegularFileHead(path, 1, &head)) {
    case platform::FileRead::Ok:
        if (!head.isEmpty())
            return 0;
        return script ? kTextScriptEmpty : kTextEmptyFile;
    case platform::FileRead::NotRegular:
        return script ? kTextScriptNotAFile : kTextNotAFile;
    default:
        return script ? kTextScriptUnreadable : kTextUnreadable;
    }
}

bool isUtf16File(const QString& path)
{
    QByteArray head;
    // Knows the little-endian mark FF FE alone: a big-endian file, or one under two bytes, gives
    // false.
    return platform::readRegularFileHead(path, 2, &head) == platform::FileRead::Ok &&
           head == QByteArray("\xFF\xFE", 2);
}

bool convertUtf16ConfigToGbk(const QString& path, QString* error)
{
    // No configuration is larger than what the board may upload.
    QByteArray all;
    const platform::FileRead read = platform::readRegularFile(path, TftpServer::Options{}.maxUpload, &all);
    if (read != platform::FileRead::Ok) {
        if (error)
            *error = QString::fromLatin1(platform::fileReadText(read));
        return false;
    }
    if (!all.startsWith(QByteArray("\xFF\xFE", 2)) || all.size() % 2 != 0) {
        if (error)
            *error = QStringLiteral("not UTF-16");
        return false;
    }
    // Skips the two mark bytes: a file of 6 bytes holds 2 units. They are taken in the machine's
    // own byte order, so this expects a little-endian host.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(all.constData() + 2), (all.size() - 2) / 2);
    const QByteArray gbk = unicodeToGbk(text);
    // A character GBK lacks would silently become '?': refuse instead of losing it.
    if (gbkToUnicode(gbk) != text) {
        // Finds the first unit that does not survive alone and reports it in the form U+00F1. A
        // character outside the 16-bit range is tried by halves, so the report names a half.
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (gbkToUnicode(unicodeToGbk(text.mid(i, 1))) != text.mid(i, 1)) {
                if (error)
                    *error =
                        QStringLiteral("U+%1").arg(text.at(i).unicode(), 4, 16, QLatin1Char('0')).toUpper();
                return false;
            }
        }
        if (error)
            *error = QStringLiteral("unconvertible text");
        return false;
    }
    return writeFileAtomically(path, gbk, error);
}

bool armAppVersionInRange(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return false;
    const QString ext = fileName.mid(dot + 1);
    if (ext.isEmpty())
        return false;
    for (QChar c : ext)
        if (!c.isDigit())
            return false;
    // A number too large for int gives 0 and is refused too. "app.12" passes, "app.0" and "app.50"
    // do not.
    const int v = ext.toInt();
    return v >= 1 && v <= 49;
}

} // namespace olvy
