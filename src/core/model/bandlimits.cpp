/*
 * Looks up a band's MHz limits in a fixed table and converts a limit to whole hertz.
 */
#include "core/model/bandlimits.h"

bool BandLimits(int band, const BandMarkers& markers, double* minMhz, double* maxMhz)
{
    double low = 0;
    double high = 0;
    switch (band) {
    case 0:
        low = 136.0, high = 174.0;
        break;
    case 1:
        // With both markers set, mhz480 wins over mhz527.
        low = 400.0, high = markers.mhz480 ? 480.0 : markers.mhz527 ? 527.0 : 470.0;
        break;
    case 2:
        low = 450.0, high = 520.0;
        break;
    case 3:
        low = 350.0, high = 400.0;
        break;
    case 4:
        low = 400.0, high = 480.0;
        break;
    default:
        return false;
    }
    *minMhz = low;
    *maxMhz = high;
    return true;
}

uint32_t BandLimitHz(double mhz)
{
    // The added half hertz makes the truncating cast round to the nearest hertz.
    return uint32_t((mhz + 0.0000005) * 1000000);
}
