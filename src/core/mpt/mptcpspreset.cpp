/*
 * Builds the ident ranges of the 60 dial blocks from a preset key. ExpandPreset asks field for the
 * block span of each level, lays down the ranges that levelRanges computes, and lets each later
 * level overwrite the blocks from its own start onward, so the levels have to run in ascending
 * order. Blocks between two levels get empty ranges that begin where the block before them ended.
 * The work is done in a scratch table and copied out at the end. PresetKeys and ParseKey walk the
 * same non-descending triples of 0..10.
 */
#include "core/mpt/mptcpspreset.h"

#include "core/app/ufapp.h"
#include "core/model/records.h"
#include "core/mpt/mptnumbering.h"

#include <algorithm>

namespace MptCps {

namespace {

struct Range {
    // One past the last ident with a count of 0, so a default range stands for a block that has no
    // place in its level.
    uint16_t first = kLastIdent + 1;
    uint16_t count = 0;
};
struct BlockRanges {
    Range individual, group;
};

// The ranges of block b (20..79) in a level; a block outside the level has none.
BlockRanges levelRanges(int level, int b)
{
    const int i = b - 20;
    const auto r = [](int first, int count) { return Range{uint16_t(first), uint16_t(count)}; };
    switch (level) {
    case 1:
        if (i >= 20)
            break;
        // Block 22 has i = 2 and gets individuals 811..1510 and groups 1511..1610; block 23
        // completes the 810 idents of the pair with groups 1611..1620 and no individuals.
        if (i % 2 == 0)
            return {r(810 * (i / 2) + 1, 700), r(810 * (i / 2) + 701, 100)};
        return {r(810 * (i / 2) + 801, 0), r(810 * (i / 2) + 801, 10)};
    case 2:
        if (i < 20)
            return {r(405 * i + 1, 354), r(405 * i + 355, 51)};
        break;
    case 3:
        if (i < 30)
            return {r(270 * i + 1, 236), r(270 * i + 237, 34)};
        break;
    case 4:
        return {r(135 * i + 1, 118), r(135 * i + 119, 17)};
    }
    return {};
}

// A preset field: none, one block "XX" or the blocks "XX-YY".
struct Blocks {
    int first = 0, last = 0;
    bool any() const { return first != 0; }
};
// Keeps only the first and last block of the expanded list; an empty list gives 0 and 0, which
// any() reports as none.
Blocks field(const QString& key, const char* selector)
{
    std::vector<uint16_t> list;
    QString text = theUf.LookupMpt1343Ranges(key, QLatin1String(selector));
    if (text.startsWith(QLatin1Char('e')))
        text.remove(0, 1);
    theUf.ExpandRangeList(text, list);
    if (list.empty())
        return {};
    return {list.front(), list.back()};
}

// Relies on the group range lying behind the individual one. A block with two empty ranges passes
// its own start on to the next block.
uint16_t after(const MPT_CPS_SCHEME_ENTRY& e)
{
    return uint16_t(e.FirstIdent2 + e.Size2);
}

} // namespace

std::vector<QString> PresetKeys()
{
    std::vector<QString> keys;
    for (int l = 0; l <= 10; ++l)
        for (int m = l; m <= 10; ++m)
            for (int s = m; s <= 10; ++s) {
                const uint8_t lms[3] = {uint8_t(l), uint8_t(m), uint8_t(s)};
                const QString key = MptNumbering::CpsKeyText(lms);
                if ((l == 10 && (m != 10 || s != 10)) || (m == 10 && s != 10) || !MptNumbering::IsCpsKey(key))
                    continue;
                keys.push_back(key);
            }
    return keys;
}

bool ParseKey(const QString& key, uint8_t (&lms)[3])
{
    // The text is not taken apart: each triple is formatted and compared, so it must match the
    // formatted key exactly. lms is written only on a match.
    for (int l = 0; l <= 10; ++l)
        for (int m = l; m <= 10; ++m)
            for (int s = m; s <= 10; ++s) {
                const uint8_t k[3] = {uint8_t(l), uint8_t(m), uint8_t(s)};
                if ((l == 10 && m != 10) || (m == 10 && s != 10) || MptNumbering::CpsKeyText(k) != key)
                    continue;
                std::copy(std::begin(k), std::end(k), std::begin(lms));
                return true;
            }
    return false;
}

bool ExpandPreset(MptCpsTable& table, const QString& key)
{
    if (!MptNumbering::IsCpsKey(key))
        return false;
    MptCpsTable scratch;
    for (MPT_CPS_SCHEME_ENTRY& e : scratch)
        fillFree(e);
    const auto setBlock = [&scratch](int p) { scratch[p].Prefix = uint8_t(20 + p); };
    const auto setRange = [](MPT_CPS_SCHEME_ENTRY& e, bool individual, Range r) {
        (individual ? e.FirstIdent1 : e.FirstIdent2) = r.first;
        (individual ? e.Size1 : e.Size2) = r.count;
    };

    const Blocks i1 = field(key, "1s");
    const Blocks g1 = field(key, "1g");
    int f = 0;
    int end = 0;
    if (i1.any()) {
        for (int p = 0; p < kBlocks; ++p) {
            setBlock(p);
            setRange(scratch[p], true, levelRanges(1, 20 + p).individual);
        }
        // Block number to an index one past the end: a last block of 39 gives 20.
        f = i1.last - 19;
    }
    if (g1.any()) {
        for (int p = 0; p < kBlocks; ++p) {
            setBlock(p);
            setRange(scratch[p], false, levelRanges(1, 20 + p).group);
        }
        end = g1.last - 19;
    }
    // The individual and group spans of level 1 may end at different blocks. The shorter side is
    // filled up with ranges of size 0, so both end at the same index before the next level starts.
    if (f < end) {
        for (int p = f; p < end; ++p)
            setRange(scratch[p], true, {p > 0 ? after(scratch[p - 1]) : uint16_t(1), 0});
    } else if (end < f) {
        for (int p = end; p < f; ++p)
            setRange(scratch[p], false, {uint16_t(scratch[p].FirstIdent1 + scratch[p].Size1), 0});
        end = f;
    }
    const char* levels[] = {"2", "3", "4"};
    for (int level = 2; level <= 4; ++level) {
        const Blocks b = field(key, levels[level - 2]);
        if (!b.any())
            continue;
        const int start = b.first - 20;
        for (int p = end; p < start; ++p) {
            setBlock(p);
            const Range empty{p > 0 ? after(scratch[p - 1]) : uint16_t(1), 0};
            setRange(scratch[p], true, empty);
            setRange(scratch[p], false, empty);
        }
        for (int p = start; p < kBlocks; ++p) {
            setBlock(p);
            const BlockRanges r = levelRanges(level, 20 + p);
            setRange(scratch[p], true, r.individual);
            setRange(scratch[p], false, r.group);
        }
        end = b.last - 19;
    }
    std::copy(std::begin(scratch), std::end(scratch), std::begin(table));
    return true;
}

} // namespace MptCps
