/*
 * Reads a radio's identity block at fixed byte offsets and maps a pair of band limits to a band
 * number.
 */
#include "core/app/radioidentreply.h"

#include "core/base/codepage.h"
#include "core/model/bytefield.h"

#include <algorithm>

QString RADIO_IDENT_REPLY::readText(const uint8_t* p, int units)
{
    return olvy::le16Text(p, size_t(std::max(units, 0)), true);
}

bool RADIO_IDENT_REPLY::read(const uint8_t* block, size_t size)
{
    // The last byte read is at 166, so a SIZE of 167 is just enough.
    if (block == nullptr || size < SIZE)
        return false;
    modelName = readText(block + 36, 16);
    firmwareVersion = readText(block + 68, 16);
    hardwareRevision = readText(block + 100, 16);
    lowerBandMHz = get16(block + 148);
    upperBandMHz = get16(block + 150);
    byte162 = block[162];
    byte163 = block[163];
    subType = block[166];
    return true;
}

int BandNumberOfLimits(int lower, int upper)
{
    struct Band {
        int lower, upper, number;
    };
    static constexpr Band kBands[] = {
        {136, 174, 0}, {400, 470, 1}, {450, 520, 2}, {350, 400, 3}, {400, 480, 4}};
    // Both limits must match exactly: 400 and 470 give 1, while 400 and 460 give -1.
    for (const Band& band : kBands)
        if (band.lower == lower && band.upper == upper)
            return band.number;
    return -1;
}
