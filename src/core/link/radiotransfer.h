#pragma once
// RadioTransfer: reading the radio data image from a radio and writing it to one, on any link.
// Free of widgets and event loops, so it runs on a worker thread: the caller supplies the checks,
// the image preparation and the password prompt as hooks, a cancel flag and a progress callback.

#include "core/link/linkcommands.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The transfer buffer's size: a longer image is refused.
constexpr size_t TRANSFER_IMAGE_LIMIT = 15728640;
// A hook's answer: stop without a message (the user said No or cancelled).
constexpr int TRANSFER_STOP_SILENT = -1;

enum class TransferStatus {
    Done,    // the image moved and the radio ended the conversation normally
    Stopped, // a check, the password or the radio refused before any image moved
    Failed,  // the link failed or the radio answered wrongly
    Aborted, // the user stopped it
};

struct TransferResult {
    TransferStatus status = TransferStatus::Failed;
    int text = 0;                  // the text to show, 0 for none
    std::vector<uint8_t> image;    // a read: the image as the radio sent it
    std::u16string hardwareText;   // a read: the radio's hardware text
    std::vector<uint8_t> identity; // the identity block of the handshake reply
    int deviceState = LINK_STATE_NO_DATA;
    // A write that failed after its commit went out: the radio may hold the image all the same.
    bool commitUnconfirmed = false;
};

class RadioTransfer {
public:
    struct Hooks {
        // Identity checks on the handshake's identity block: 0, a text, or TRANSFER_STOP_SILENT.
        std::function<int(const std::vector<uint8_t>& identity)> check;
        // A write: the transfer image for this radio into image; 0 or a text to stop with.
        std::function<int(const std::vector<uint8_t>& identity, std::vector<uint8_t>& image)> prepareImage;
        // The password the user typed at the attempt (0, 1, 2); nullopt when cancelled.
        std::function<std::optional<std::u16string>(int attempt)> askPassword;
        // The read or write loop begins: from here on the cancel flag is heeded.
        std::function<void()> loopStarted;
        // Progress of the loop: done of total (blocks of 1024 bytes for a write, bytes for a read).
        std::function<void(int64_t done, int64_t total)> progress;
        // A write has sent its last piece and waits for the radio to commit.
        std::function<void()> committing;
        std::function<void(const std::string& line)> log;
    };

    RadioTransfer(LinkTransport& link, Hooks hooks);

    TransferResult read(const std::atomic<bool>* cancel = nullptr);
    TransferResult write(const std::atomic<bool>* cancel = nullptr);

    // The pause after the read handshake, before the radio is asked anything else.
    int identifyPauseMs = 350;

private:
    // The handshake in mode (LINK_ACCESS_*) and the identity check; false with the result stopped.
    bool handshake(uint8_t mode, TransferResult& result);
    // True when the radio took a password; false with the result stopped.
    bool passwordPhase(uint8_t kind, TransferResult& result);
    TransferResult& stop(TransferResult& result, TransferStatus status, int text, bool sendAbort);
    void readLoop(const std::atomic<bool>* cancel, TransferResult& result);
    void writeLoop(const std::vector<uint8_t>& image, const std::atomic<bool>* cancel,
                   TransferResult& result);

    LinkSession m_session;
    Hooks m_hooks;
};
