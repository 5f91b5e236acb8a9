#pragma once
// The board installation sequences as a widget-free step machine: the owner feeds it the text
// the board prints and a tick from its timer, and carries out the commands the tick returns
// (text to type at the console, progress, the end). Three sequences: system images through
// U-Boot on the serial console (steps 20-40), the application through the Linux shell
// (steps 50-66), and the configuration check that fetches the board's configuration first
// (steps 67-69). Every step has a time-out, and a file name reaches a command only when it is a
// plain name (isSafeTftpName).

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace olvy {

// Rows of the image table.
enum LoaderImage {
    kImageUbl = 0,
    kImageUBoot,
    kImageKernel,
    kImageFpga,
    kImageJffs2,
    kImageArmApp,
    kImageDsp,
    kImageConfig,
    kImageTools,
    kImageAppRestart,
    kImageCount
};

// Where each image lies in RAM and NAND: for the kernel, FPGA and JFFS2 images in this order,
// RAM address, NAND offset, read size, partition size.
struct FlashLayout {
    uint32_t words[12];
    uint32_t ram(int i) const { return words[4 * i]; }
    uint32_t offset(int i) const { return words[4 * i + 1]; }
    uint32_t partition(int i) const { return words[4 * i + 3]; }
};
extern const FlashLayout kFlashLayoutA;
extern const FlashLayout kFlashLayoutB;

// What the owner sets up before a Download.
struct LoaderJob {
    std::array<QString, kImageCount> names;  // file names, without folder
    std::array<qint64, kImageCount> sizes{}; // file sizes in bytes
    std::array<bool, kImageCount> checked{}; // the rows' boxes (apprestart.sh: whether it exists)
    bool environment = false;
    QString boardIp, gateway, mask, serverIp, mac;
    bool tftpBound = true;
};

struct LoaderCommand {
    enum Type {
        Send,          // bytes to the console, after delayMs
        Progress,      // the dialog's bar: value of range
        Status,        // progress window: text, value of range; range 0 closes it
        StatusValue,   // progress window position
        MacFromBoard,  // the board keeps its MAC address: text
        Failed,        // the sequence stopped: text (a board message), or textId with arg
        Finished,      // the sequence ended well: textId
        ConfigFetched, // the board's configuration arrived (or not): ask the owner what next
        ConfigCheckFailed,
    };
    Type type;
    QByteArray bytes;
    QString text;
    int textId = 0;
    int value = 0;
    int range = 0;
    int delayMs = 0;
};

// Text numbers of the failures the machine reports.
enum LoaderText {
    kTextDone = 90031,
    kTextFetchFailed = 90038,
    kTextStepTimeout = 99851, // no answer at step %1
    kTextBadName = 99852,     // %1 is no plain file name
    kTextCommandTooLong = 99853,
    kTextNandTooSmall = 99854, // %1
    kTextNoTftpServer = 99855,
    kTextNotAFile = 96072,   // %1 is a pipe, a device or a folder
    kTextUnreadable = 96073, // %1 is missing or cannot be read
    kTextEmptyFile = 96074,  // %1 holds no byte
    // The restart script has no row to choose it again from.
    kTextScriptNotAFile = 96075,
    kTextScriptUnreadable = 96076,
    kTextScriptEmpty = 96077,
};

class InstallSequence {
public:
    enum Kind { None, System, Application, ConfigCheck };

    // Refuses (returns the failure) when a name the sequence would type is not plain.
    std::vector<LoaderCommand> startSystem(const LoaderJob& job, qint64 nowMs);
    std::vector<LoaderCommand> startApplication(const LoaderJob& job, qint64 nowMs);
    std::vector<LoaderCommand> startConfigCheck(const LoaderJob& job, qint64 nowMs);

    // Console text received; the machine keeps what arrived since the last command.
    void feed(const QByteArray& bytes);
    std::vector<LoaderCommand> tick(qint64 nowMs);
    // A tick while the console is not ready: only the step's time-out runs.
    std::vector<LoaderCommand> idleTick(qint64 nowMs);
    void cancel();

    // The TFTP server sent image `index` whole.
    void markSent(int index);
    // The TFTP server stored the board's upload in this run.
    void markUploaded() { m_uploaded = true; }
    // Whether an upload from the board is expected now.
    bool expectsUpload() const { return m_kind == ConfigCheck && m_step == 68; }

    // The image whose file the board may fetch now, or -1.
    int servedImage() const { return running() ? stepImage(m_step) : -1; }
    Kind kind() const { return m_kind; }
    int step() const { return m_step; }
    bool running() const { return m_kind != None; }
    const FlashLayout* layout() const { return m_layout; }
    qint64 nandBytes() const { return m_nandBytes; }
    bool bigNandBoot() const { return m_bigNand; }
    QString received() const { return m_received; }

    // Step time-out in ms; exposed so tests and slow boards can change it.
    int timeoutFor(int step) const;
    void setTimeoutScale(double scale) { m_timeoutScale = scale; }

    static bool isStepSkipped(const LoaderJob& job, int step);
    // The images a sequence of the kind may send, each when its box is checked; the configuration
    // check leads to the application sequence and answers for its images.
    static std::vector<int> sentImages(Kind kind);
    static int stepImage(int step);
    // Size rounded up to whole 4 KiB pages.
    static quint64 roundedSize(qint64 size);
    // Flash size from a U-Boot banner's "NAND:" field, in bytes; 0 when absent or unreadable.
    static qint64 parseNandSize(const QString& banner);
    // The FPGA (which 0) or kernel (which 1) size of a bootcmd in a printenv listing; 0 when none.
    static uint32_t bootcmdSize(const QString& env, int which);

private:
    std::vector<LoaderCommand> begin(Kind kind, int step, const LoaderJob& job, qint64 nowMs);
    void systemTick(std::vector<LoaderCommand>& out);
    void applicationTick(std::vector<LoaderCommand>& out);
    void configTick(std::vector<LoaderCommand>& out);
    void send(std::vector<LoaderCommand>& out, const QByteArray& bytes, int delayMs = 0);
    bool sendText(std::vector<LoaderCommand>& out, const QString& text);
    // A step starts with nothing received and no retry, count or time behind it.
    void freshStep();
    // The server's report may trail the board's prompt: true at the first sight of the prompt, so
    // the next tick looks once more; false at the second.
    bool lookAgain();
    void advance(std::vector<LoaderCommand>& out);
    void fail(std::vector<LoaderCommand>& out, const QString& text, int textId = 0);
    void finish(std::vector<LoaderCommand>& out, LoaderCommand::Type type, int textId = 0);
    // The last step of a sequence of steps: the bar full, the sequence finished.
    void done(std::vector<LoaderCommand>& out, int steps);
    // False, ending the sequence's turn, when the step is not one of first..last.
    bool inSteps(int first, int last);
    // A transfer the board reports failed ends the sequence.
    bool tftpFailed(std::vector<LoaderCommand>& out);
    void progress(std::vector<LoaderCommand>& out, int value, int range);
    // The progress window opened over a range with its title, and moved to a value.
    void status(std::vector<LoaderCommand>& out, const QString& text, int range);
    void statusValue(std::vector<LoaderCommand>& out, int value);
    // Whether this tick is the step's first, that sends its command; later ticks of the step wait.
    bool firstTick();
    // A step that is one command: sent on the step's first tick; the step passes (true) on a
    // later tick that finds the board's prompt back.
    bool commandStep(std::vector<LoaderCommand>& out, bool first, const QString& command, bool prompted);

    Kind m_kind = None;
    LoaderJob m_job;
    int m_step = 0;
    int m_lastSent = 0;
    int m_retries = 0;
    int m_counter = 0;
    bool m_retrySeen = false;
    bool m_advanced = false;
    std::array<bool, kImageCount> m_sent{};
    bool m_uploaded = false;
    QString m_received;
    QString m_env;
    const FlashLayout* m_layout = &kFlashLayoutA;
    qint64 m_nandBytes = 0;
    bool m_bigNand = false;
    qint64 m_now = 0;
    qint64 m_stepSince = 0;
    double m_timeoutScale = 1.0;
};

// Rewrites a configuration file the board sent in UTF-16LE (with its FF FE mark) as GBK;
// false with the reason, leaving the file as it was, when a character has no GBK form.
bool convertUtf16ConfigToGbk(const QString& path, QString* error);
// Why the file of image (one of the image table's) cannot go to the board, as the text number
// that names it by %1; 0 when it can: only a regular file that this user may read and that holds
// something is sent.
int imageFileRefusal(const QString& path, int image);
// Whether a file starts with FF FE.
bool isUtf16File(const QString& path);
// The ARM application's extension is a number from 1 to 49: it runs the configuration check.
bool armAppVersionInRange(const QString& fileName);

} // namespace olvy
