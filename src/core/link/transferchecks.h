#pragma once
// The identity checks a read or write makes on a radio's handshake reply before any image moves.
// Results: 0 go on, a text number to stop with, or TRANSFER_STOP_SILENT.

#include "core/link/radiotransfer.h"

#include <QString>
#include <cstdint>
#include <functional>

constexpr int LINK_MIN_FW_NUMBER = 104;

// What the identity reply says of the radio.
struct RadioFacts {
    QString model;
    uint8_t subType = 0;
    int band = -1; // -1: the band limits give no band number
    int fwNumber = 0;
    bool oldHardware = false; // an early hardware revision of the current model's kind
};

// What the program holds that the checks compare.
struct ImageFacts {
    QString model;
    uint8_t subType = 0;
    int band = 0;
    bool supermode = false; // the marker that skips the model, sub-type and band checks
    bool powerLevelsOk = true;
};

// ask(text) answers a Yes/No question; No stops silently.
int CheckWriteIdentity(const RadioFacts& radio, const ImageFacts& image, const std::function<bool(int)>& ask);
int CheckReadIdentity(const RadioFacts& radio, bool supermode, const std::function<bool(int)>& ask);

// The facts of an identity block (parsed by the utility object, which also sets g_nRadioFwNumber).
RadioFacts ParseRadioFacts(const uint8_t* block, size_t size);
// The power check of the mobile models that have an early hardware revision.
bool CheckMobilePowerLevels(const QString& model, int band, int powerHigh, int powerLow);
