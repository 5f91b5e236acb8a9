#pragma once
// The CPS dial scheme from a key: the 8100 idents spread over the blocks 20..79 by four levels
// (level 1 in pairs of an individual and a group block, then 405, 270 and 135 idents a block),
// the blocks of each level taken from the preset of the key.

#include "core/model/mptscheme.h"

#include <QString>
#include <vector>

namespace MptCps {

constexpr int kLastIdent = 8100;
constexpr int kBlocks = 60;

// The keys of every preset, in the table's order.
std::vector<QString> PresetKeys();
// The scheme of the key into table; false (table untouched) when the key has no preset.
bool ExpandPreset(MptCpsTable& table, const QString& key);
// The three numbers of a key text; false when the text is no key.
bool ParseKey(const QString& key, uint8_t (&lms)[3]);

} // namespace MptCps
