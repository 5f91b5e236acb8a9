/*
 * Turns three lengths into a preset key and stores them only if the page can expand that preset.
 */
#include "core/general/cpsschemelength.h"

#include <algorithm>

QString CpsPresetKey(int l, int m, int s)
{
    if (l == kCpsLengthUnused)
        return QString::number(l);
    if (m == kCpsLengthUnused)
        return QString::number(l) + QString::number(m);
    return QString::number(l) + QString::number(m) + QString::number(s);
}

bool ApplyCpsLengths(uint8_t (&stored)[3], int l, int m, int s, CpsPresetExpander& page)
{
    // The edits keep 0..10; a length past them never reaches the image.
    const auto length = [](int v) { return std::clamp(v, 0, kCpsLengthUnused); };
    l = length(l);
    m = length(m);
    s = length(s);
    // The page is asked before the first write, so a refusal leaves the stored lengths alone. A
    // typed 12 is looked up as 10, meaning unused.
    if (!page.ExpandPreset(CpsPresetKey(l, m, s)))
        return false;
    stored[0] = uint8_t(l);
    stored[1] = uint8_t(m);
    stored[2] = uint8_t(s);
    return true;
}
