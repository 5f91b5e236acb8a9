#pragma once
// The frequency limits of each band number: the model dialog sets them and the repeater's CSV
// checks a band against them.
#include <cstdint>

struct BandMarkers {
    bool freqRange = false; // every band offered ("FreqRange.txt")
    bool mhz480 = false;    // band 1 reaches 480 MHz
    bool mhz527 = false;    // band 1 reaches 527 MHz
};

// The limits of a band number in MHz; false (limits untouched) for any other number.
bool BandLimits(int band, const BandMarkers& markers, double* minMhz, double* maxMhz);
// A band limit as the repeater document stores it.
uint32_t BandLimitHz(double mhz);
