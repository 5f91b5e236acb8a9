#pragma once
// The rules of the test-frequency page: a typed frequency far outside the band becomes the band
// limit, and a point's two frequencies go to its record and the copy eight records on.

#include <QString>
#include <optional>

class CMachineData;

// Empty text reads 0; below min - 10 MHz gives min, above max + 10 MHz gives max. A text that is
// no number (sep, '.' or ',' its one separator) gives none: it is never read up to a stray
// character.
std::optional<double> TestFrequencyEntry(const QString& text, double minMHz, double maxMHz, QChar sep = u'.');
// Point 0-7: the first and second frequency of records point and point + 8.
void StoreTestFrequencyPoint(CMachineData& image, int point, double first, double second);
