#pragma once
// What a channel's receive or transmit frequency, typed or worked out on a page, becomes: a number
// of MHz brought into the band, at the 10 Hz steps a channel is stored in, shown "%.6f". A value
// that moves says so, with the value typed, the band and the value taken; nothing is taken of an
// empty text or one that is no number, and that is said too.

#include "core/app/ufapp.h"

// The offset the channel dialogs add to one frequency for the other: the largest either way, and
// its finest step (the six decimals a frequency shows).
constexpr double kChannelOffsetLimitMhz = 70.0;
constexpr double kChannelOffsetStepMhz = 0.000001;

// A frequency as the cells and fields show it: six decimals.
QString FormatChannelFreq(double mhz);
// typed: the text left in a cell or field (sep, '.' or ',' its one separator); before: what the
// cell or field shows again when nothing is taken.
TakenValue ChannelFreqTyped(const QString& typed, const QString& before, double loMhz, double hiMhz,
                            QChar sep = u'.');
// A frequency the page worked out (the other one and an offset), taken the same way.
TakenValue ChannelFreqWorkedOut(double mhz, double loMhz, double hiMhz);
// The frequency a text taken so stands for.
double ChannelFreqOfText(const QString& text);
