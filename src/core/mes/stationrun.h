#pragma once
// StationRun: one production station run on a radio, after the server let the radio pass: the
// switched-on steps in their fixed order, each followed by a wait for the radio's restart, then
// the verification against the plan and the sample. It runs on a worker thread; everything it
// shows goes out through the banner function, and a stop request ends it at the next wait or
// block with the radio's session aborted. Clock, radio, presence and banner are injected.

#include "core/link/linkcommands.h"
#include "core/mes/monooptions.h"
#include "core/mes/stationdata.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

class CMachineData;
enum class BulkKind;

// Banner kinds.
enum StationBanner : int {
    kStationFailed = 0,
    kStationPassed = 1,
    kStationProgress = 2,
    kStationClear = 255
};

// Texts of the run.
enum : int {
    kTextEmptyBarcode = 94860,
    kTextNoCodeplugFile = 94861,
    kTextNoVoiceFile = 94862,
    kTextNoAdjustFile = 94863,
    kTextNoPictureFile = 94864,
    kTextNoStringsFile = 94865,
    kTextBadHardVersion = 94866,
    kTextStepCodeplug = 94867, // six progress texts, in step order
    kTextSerialFailed = 94873,
    kTextStringsFailed = 94874,
    kTextVoiceFailed = 94875,
    kTextRebootFailed = 94876,
    kTextRebooted = 94877,
    kTextScanAgain = 94878,
    kTextScanDiffersRead = 94879,
    kTextScanDiffersPlan = 94880,
    kTextScanPassed = 94881,
    kTextTestRunning = 94882,
    kTextTestFailed = 94883,
    kTextTestPassed = 94884,
    kTextNoUsbDevice = 94885,
    kTextAdjustWritten = 94886,
    kTextAdjustFileBad = 94887,
    kTextEsnBad = 94888,
    kTextSerialWritten = 94889,
    kTextPictureWritten = 94890,
    kTextPictureFailed = 94891,
    kTextStringsWritten = 94892,
    kTextVoiceWritten = 94893,
    kTextVerifying = 94894,
    kTextSerialLength = 94895,
    kTextVoiceProjectBad = 94896,
    kTextNoTestProgram = 94897,
    kTextCodeplugTooLarge = 94898,
    kTextPictureTooLarge = 94899,
    kTextVoiceWaveBad = 96032,         // %1 the WAV file
    kTextTestResultUnwritable = 96342, // %1 the result file
    kTextTestResultEarlier = 96343,    // %1 the result file
};

// Sleeps of the run; a sleep cut short by a stop request returns false.
class StationClock {
public:
    virtual ~StationClock() = default;
    virtual bool sleepMs(int ms, const std::atomic<bool>* stop) = 0;
};
// The wall clock, waking every 50 ms to look at the stop request.
class RealStationClock : public StationClock {
public:
    bool sleepMs(int ms, const std::atomic<bool>* stop) override;
};

// The verification items, in report order.
enum StationItem : int {
    kItemRadioName,
    kItemSerial,
    kItemBand,
    kItemFirmware,
    kItemEsn,
    kItemProgramVersion,
    kItemSubModel,
    kItemHardVersion,
    kItemFlashType,
    kStationItems
};
// MonoOptions::verify's order (the dialog's boxes) to report order.
constexpr std::array<int, kStationItems> kVerifyOptionItem = {
    kItemRadioName,      kItemBand,        kItemSubModel, kItemSerial,   kItemFirmware,
    kItemProgramVersion, kItemHardVersion, kItemEsn,      kItemFlashType};

// What the verification keeps between runs.
struct StationVerifyState {
    std::array<QString, kStationItems> sample; // the sample radio's values
    std::array<QString, kStationItems> read;   // the last verified radio's values
    std::array<int, kStationItems> result{};   // 0 not compared, 1 passed, 2 failed
    QString plannedSerial, plannedEsn;
};

// What one run works with.
struct StationPlan {
    MonoOptions options;
    std::array<bool, kStationItems> verify{}; // by item, report order
    QByteArray plannedSerial, plannedEsn;
    QString barcode;
    bool assembly = false; // station "assembly": the scanned code is the serial, no second scan
    uint32_t radioId = 0;
    const CMachineData* image = nullptr; // the codeplug's image, for the write checks
    const CodeplugBuffer* codeplug = nullptr;
    QByteArray picture; // RGB565
    bool pictureBad = false;
};

struct StationIo {
    // A fresh link to the radio; null when none is connected or it does not open.
    std::function<std::unique_ptr<LinkTransport>()> openRadio;
    // Whether the radio is back after a restart; unset, the run asks the radio for its identity.
    std::function<bool()> radioPresent;
    std::function<void(int kind, const QString& text)> banner;
    // Just before the codeplug's commit goes out: stores the radio's ID as given, since from then
    // on the radio may hold it. Empty when stored; else the text to show, and the commit does not
    // go out.
    std::function<QString()> spendRadioId;
    // How the commit of a spent ID went.
    enum class Commit { Confirmed, AnswerLost, NotSent };
    std::function<void(Commit)> commitEnded;
    // After each write step: the result string so far, what the radio has been given.
    std::function<void(const QByteArray& written)> stepWritten;
    StationClock* clock = nullptr;
    const std::atomic<bool>* stop = nullptr;
};

// How a run's step and verification part ends.
enum class StationEnd { Passed, Failed, SecondScan, TestProgram };

class StationRun {
public:
    StationRun(const StationPlan& plan, StationIo& io, StationVerifyState& verify);

    // Steps and verification; the banner has shown how it ended. The second scan and the test
    // program follow on the caller's side.
    StationEnd Run();
    const QByteArray& Result() const { return m_result; }

    bool WriteCodeplug();
    bool WriteAdjustData();
    bool WritePowerOnPicture();
    bool WriteSerialNumber(bool useScanned);
    bool WriteStrings();
    bool WriteVoice();
    // True when the radio came back (25 s to 120 s) and answers an identity request.
    bool WaitForReboot();
    // mode 0 sample, 1 verify.
    bool ReadRadioInfo(int mode);

private:
    bool openRadio(int failText);
    bool radioAnswers();
    bool transact(uint16_t command, const std::vector<uint8_t>& data, uint16_t expected, bool showError,
                  LinkReply* reply = nullptr);
    bool endSession(uint8_t flag);
    bool handshake(uint8_t mode, LinkReply* reply = nullptr);
    // The prepare command of a bulk kind, as every download sends it.
    bool prepare(BulkKind kind, uint32_t length, uint8_t code = 0, LinkReply* reply = nullptr);
    // A failed step leaves no conversation open: the radio gets its abort.
    void abortOpenSession();
    bool sleep(int ms);
    bool bulk(const uint8_t* data, size_t length, int pauseMs, bool trailingPause);
    void show(int kind, int text);
    void show(int kind, const QString& text);
    // A write step done: its text on the banner and "<step>:OK|" in the result. True.
    bool passed(int text, const char* step);

    StationPlan m_plan;
    StationIo& m_io;
    StationVerifyState& m_verify;
    std::unique_ptr<LinkTransport> m_link;
    std::unique_ptr<LinkSession> m_session;
    bool m_requestSent = false; // the last request of transact went out whole
    QByteArray m_result;
    QString m_failDetail; // why a step failed, shown beneath the step's own failure text
    bool m_sessionOpen = false;
};

// The files the switched-on steps need: 0, or the first failure's text.
int CheckConfiguredFiles(const MonoOptions& options);
// The second scan: 0 passed, or the failure's text.
int CheckSecondScan(const QString& barcode, const QString& readSerial, const QByteArray& plannedSerial);

// The test program: a configured command started with the result keys of its Config.ini
// emptied, waited on until its process ends (or the stop request), then those keys read. It runs
// in a process group led by a keeper of the station's own and ends with the program that started
// it. Its run is over when it ends or is stopped: what it started that stayed in its group or
// carries its mark (its environment's) is ended then (asked, then made to). The run is recorded in
// TestRunRecordOf(record) (if given), a file of the start folder, while it lasts. Should the
// station be killed, its keeper ends the run's group, and the next station of that start folder
// and namespace ends what carries the run's mark, and what is in the group while that keeper still
// stands there, before its own program starts. A child that left
// both the group and the mark (a session of its own started with a cleaned environment) cannot be
// told from any other process and is left. A verdict the result file holds before the program
// starts, or one written before the keys were emptied, is not taken. Only this user's processes
// are ended, and only those the station can tell are its runs'.
struct TestProgramOutcome {
    bool cleared = false; // the result keys were emptied: without that, no program is started
    bool started = false;
    bool passed = false;         // TestResult is exactly "pass"
    bool earlierVerdict = false; // the result file held a verdict the program did not write
    QString value;               // TestValue
    QString unrecorded;          // why the run started without its record, when it did
};
// The record of this PID namespace's runs for a record named record: one for each namespace, so
// that a station in another namespace on the same start folder leaves this one's record alone.
QString TestRunRecordOf(const QString& record);
// unrecorded, when given, hears why the run could not be recorded, before the program starts.
TestProgramOutcome RunTestProgram(const QString& program, const QString& configIni,
                                  const std::atomic<bool>* stop, const QString& record = {},
                                  const std::function<void(const QString& why)>& unrecorded = {});
// How long the processes of a test program's run have to end when asked before they are killed.
constexpr int kTestProgramGraceMs = 1000;
// How long ending them takes at most: asked, made to, and looked for until none shows any more.
constexpr int kTestProgramEndMs = kTestProgramGraceMs + 1000;
