#pragma once
// The rules of the test-frequency page: a typed frequency far outside the band becomes the band
// limit, and a point's two frequencies go to its record and the copy eight records on.

#include "core/app/ufapp.h"

class CMachineData;

// What a typed test frequency becomes, shown "%.6f": empty text reads 0; below min - 10 MHz gives
// min, above max + 10 MHz gives max, and a value finer than the 10 Hz a frequency is stored in is
// taken as stored, each said. A text that is no number (sep, '.' or ',' its one separator) gives
// none, named beside before: it is never read up to a stray character.
TakenValue TestFrequencyEntry(const QString& text, const QString& before, double minMHz, double maxMHz,
                              QChar sep = u'.');
// Point 0-7: the first and second frequency of records point and point + 8.
void StoreTestFrequencyPoint(CMachineData& image, int point, double first, double second);
