#pragma once
// The identity block a radio sends in its handshake reply (and after the keyword of a
// text-command reply). Read field by field; texts are UTF-16LE, 16 units each.

#include <QString>
#include <cstddef>
#include <cstdint>

struct RADIO_IDENT_REPLY {
    static constexpr size_t SIZE = 167;

    QString modelName;         // offset 36
    QString firmwareVersion;   // offset 68
    QString hardwareRevision;  // offset 100
    uint16_t lowerBandMHz = 0; // offset 148
    uint16_t upperBandMHz = 0; // offset 150
    uint8_t byte162 = 0;
    uint8_t byte163 = 0;
    uint8_t subType = 0; // offset 166

    // False, with nothing read, when fewer than SIZE bytes are given.
    bool read(const uint8_t* block, size_t size);

    // A UTF-16LE text of at most units units, ending at the first 0x0000 or 0xFFFF unit.
    static QString readText(const uint8_t* p, int units);
};

// The band number of a pair of band limits in MHz, -1 for none.
int BandNumberOfLimits(int lower, int upper);
