#pragma once
// A copy of the program-wide model state that loading an image sets, so a failed load can put
// it back. A global that a section loader starts to set belongs in here too.

#include <QString>
#include <cstdint>

struct ModelState {
    QString modelName;
    int radioKind = 0;
    uint8_t radioSubType = 0;
    int signalSystem = 0;
    int freqNo = 0;
    double minRxFreq = 0;
    double maxRxFreq = 0;
    int firmwareVer = 0;
    uint32_t identFreq = 0;
    int identOpt1 = 0;
    int identOpt2 = 0;
    int identOpt3 = 0;
    uint8_t lcdLanguage = 0;
    int maxChannels = 0;
    uint8_t mptSystemIndex = 0;

    static ModelState Capture();
    // The state of a model as chosen by the user: its radio kind, the signalling set in the
    // sub-type's low four bits, the band, and nothing yet read from an image.
    static ModelState Chosen(const QString& model, uint8_t subType, int freqNo, double minRxFreq,
                             double maxRxFreq);
    // Puts this state into the program-wide globals.
    void Restore() const;
    bool operator==(const ModelState&) const = default;
};
