#pragma once
// NetworkTransfer: reading and writing the Android-based handheld over the text-command link. The
// configuration travels as two files in the start directory (the data file and the JSON data file);
// the dialogue announces them and waits for the radio. The caller supplies the prompts and the file
// work; the result is the text number to show (0 for none).

#include "core/base/eightbittext.h"
#include "core/link/androidlink.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

class CMachineData;

class NetworkTransfer {
public:
    // Texts of the outcomes.
    // The handheld's link is down and cannot be made (%1: its address); the user has not asked
    // for the network link; the link was lost and not made again at once (%1: the address).
    static constexpr int kTextNotConnected = 97140;
    static constexpr int kTextNetworkOff = 97141;
    static constexpr int kTextLinkLost = 97142;
    // How long a command waits for a link it asked to be made anew (the connect and the greeting).
    static constexpr int kRelinkWaitMs = 6000;
    static constexpr int kTextReceiveError = 90050;
    static constexpr int kTextModelMismatch = 80009;
    static constexpr int kTextPasswordRefused = 80066;
    static constexpr int kTextWriteFailed = 232;
    static constexpr int kTextWriteDone = 233;
    static constexpr int kTextReadFailed = 234;
    static constexpr int kTextNoAnswer = AndroidLink::kTextNoAnswer;
    static constexpr int kTextStillBusy = 99192;
    static constexpr int kTextJsonRefused = 99180;
    static constexpr int kTextNoDataFile = 97002; // the radio left no data file for a read

    static constexpr int kPasswordNeeded = 2010;
    static constexpr int kPasswordWrong = 2011;
    static constexpr int kPasswordTries = 3;
    static constexpr int kProgressSteps = 20;

    static const char kDataFileName[]; // "QM48RCCPDataFile.dat", in the start directory

    struct Timing {
        int answerMs = AndroidLink::kAnswerMs;
        int endAnswerMs = AndroidLink::kEndAnswerMs;
        int busyPauseMs = 2000;
        // The least time between two progress inquiries, whatever the radio answers.
        int inquiryGapMs = 200;
        // How long the radio may keep saying it is busy after a write.
        int progressLimitMs = 120000;
    };

    struct Hooks {
        // Asks for the radio password; the caption is text 1109 before any rejection, else 80067.
        // Empty when cancelled.
        std::function<std::optional<QString>(int caption)> askPassword;
        // Write: saves the data file and the JSON file for the radio; 0 or the text to stop with.
        std::function<int()> prepareWrite;
        // Read: takes in the files the radio left; the text to show (235 loaded, else a failure).
        std::function<int()> takeRead;
        std::function<void(int position)> progress;
        // The model the open image has (the radio's must equal it).
        QString model;
        // The start directory: the files, and the marker that lets any model through.
        QString folder;
    };

    NetworkTransfer(AndroidLink& link, Hooks hooks) : m_link(link), m_hooks(std::move(hooks)) {}
    void SetTiming(const Timing& timing) { m_timing = timing; }

    int Write(const std::atomic<bool>* cancel = nullptr) { return Run(true, cancel); }
    int Read(const std::atomic<bool>* cancel = nullptr) { return Run(false, cancel); }

    // The file work of the dialogue, on the image. PrepareFiles stamps the programming time and
    // saves the data file and the JSON file in folder: 0, or 413 (not saved; the data file is
    // removed) or 207 (saved but not readable). TakeFiles reads the JSON file, then loads the data
    // file as one read from a radio, and changes the image only when both were taken: 235,
    // kTextNoDataFile when the radio left none, 211 when the data file was not taken,
    // kTextJsonRefused when the JSON file was not (stop then tells where its texts stopped it, as
    // CMachineData::JsonReadingStop).
    // ClearFiles removes both files before the radio leaves its own: false when one stays.
    static int PrepareFiles(CMachineData& image, const QString& folder, QString* why = nullptr);
    static int TakeFiles(CMachineData& image, const QString& folder, olvy::EightBitReading* stop = nullptr);
    static bool ClearFiles(const QString& folder);

    // Parsed answer to a begin request.
    struct Begin {
        int passwordCode = -1;        // -1 when the answer had no password keyword
        bool accepted = false;        // the begin answer of the direction asked for
        std::optional<QString> model; // of the identity block in the answer, when complete
    };
    static Begin ParseBegin(const QByteArray& answer, bool write);

    // The progress positions shown so far (tests follow the cycle).
    int Inquiries() const { return m_inquiries; }
    // A write that did not end as done after its end went out, without the radio saying it failed:
    // the radio may have taken the files all the same.
    bool CommitUnconfirmed() const { return m_commitUnconfirmed; }

private:
    int Run(bool write, const std::atomic<bool>* cancel);
    // 0 when the model matches (or the marker lets it through), else the text after a disconnect.
    int CheckModel(const std::optional<QString>& model);
    int WriteAfterAccept(const std::atomic<bool>* cancel);
    int ReadAfterAccept();
    bool Pause(int ms, const std::atomic<bool>* cancel);

    AndroidLink& m_link;
    Hooks m_hooks;
    Timing m_timing;
    int m_inquiries = 0;
    bool m_commitUnconfirmed = false;
};
