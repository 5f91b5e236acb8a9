#pragma once
// The CPS dial-scheme lengths L, M and S of an MPT1327 system: the three digit-group lengths that
// name a preset scheme. 10 marks a group not used: with L = 10 neither M nor S counts, with
// M = 10 S does not.

#include <QString>
#include <cstdint>

// What the CPS scheme page offers the length dialog: expanding the preset scheme a key names
// into its scheme table. false, and the table unchanged, when no preset has that key.
class CpsPresetExpander {
public:
    virtual ~CpsPresetExpander() = default;
    virtual bool ExpandPreset(const QString& key) = 0;
};

constexpr int kCpsLengthUnused = 10;

// The key of the lengths: "L", "LM" or "LMS" as decimal texts (3, 4, 10 gives "3410").
QString CpsPresetKey(int l, int m, int s);
// The typed lengths when the page knows their preset: the page expands it and the lengths are
// stored (L, M, S). Otherwise nothing changes and the answer is false.
bool ApplyCpsLengths(uint8_t (&stored)[3], int l, int m, int s, CpsPresetExpander& page);
