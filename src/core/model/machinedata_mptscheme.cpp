// The MPT 1343 and CPS dial-scheme tables of an MPT1327 system: their generators and the shift
// of the CPS idents.

#include <cstring>
#include <span>

#include "core/model/machinedata.h"
#include "core/model/mptscheme.h"

namespace {

constexpr int kCpsPrefixes = 60; // prefixes 20..79
constexpr uint8_t kFirstPrefix = 20;

struct BlockSizes {
    uint16_t first, second;
};

// The sizes of the kind-0 preset: a large block on even prefixes, a small one on odd ones, up to 39.
BlockSizes kindZero(int prefix)
{
    if (prefix > 39)
        return {0, 0};
    return prefix % 2 == 0 ? BlockSizes{700, 100} : BlockSizes{0, 10};
}

// A range of prefixes with sizes of their own; prefixes no range names take the kind-0 sizes.
struct PresetRange {
    int from, to;
    BlockSizes sizes;
};

// Starts from the kind-0 sizes and lets a matching range replace them: with kind 2, prefix 26
// keeps 700/100 while prefix 30 gets 354/51. For a kind without a preset, 1 among them, it returns
// false and leaves *sizes unwritten.
bool presetSizes(uint8_t kind, int prefix, BlockSizes* sizes)
{
    static const PresetRange kind2[] = {
        {28, 31, {354, 51}}, {32, 37, {0, 0}}, {38, 49, {236, 34}}, {50, 79, {0, 0}}};
    static const PresetRange kind3[] = {{28, 39, {354, 51}}, {40, 79, {0, 0}}};
    static const PresetRange kind4[] = {
        {26, 35, {354, 51}}, {36, 43, {0, 0}}, {44, 49, {236, 34}}, {50, 79, {0, 0}}};
    std::span<const PresetRange> ranges;
    switch (kind) {
    case 0:
        break;
    case 2:
        ranges = kind2;
        break;
    case 3:
        ranges = kind3;
        break;
    case 4:
        ranges = kind4;
        break;
    default:
        return false;
    }
    *sizes = kindZero(prefix);
    for (const PresetRange& r : ranges)
        if (prefix >= r.from && prefix <= r.to)
            *sizes = r.sizes;
    return true;
}

} // namespace

void FillMpt1343Scheme(Mpt1343Table& table, uint8_t subType, bool longForm)
{
    // Entries that get no values below keep 0xFF in every byte.
    std::memset(table, 0xFF, sizeof table);
    if (subType == 18 || subType == 20) {
        // The starts step by half the block size, 350 against 700 in the long form. Ten steps from
        // 2001 reach 5501 (2351 in the short form), which is where the second run begins, so these
        // constants have to change together.
        const int scale = longForm ? 10 : 1;
        const uint16_t groupFleet = longForm ? 5501 : 2351;
        for (int k = 0; k < 10; ++k)
            Set1343Entry(table, k, uint16_t(2001 + 35 * scale * k), uint16_t(70 * scale), 0,
                         uint16_t(20 * scale));
        for (int k = 0; k < 11; ++k)
            Set1343Entry(table, 10 + k, uint16_t(groupFleet + 5 * scale * k), uint16_t(10 * scale), 1,
                         uint16_t(90 * scale));
        return;
    }
    SetPlain1343Scheme(table, longForm);
}

// Deals out one unbroken run of idents, each block starting where the one before it ended. For
// kind 0, prefix 20 gets 1 and 701, prefix 21 gets 801 twice because its first block is empty, and
// prefix 22 starts at 811. Each preset adds up to 8100 idents, so the counter stays well inside 16
// bits. An unknown kind returns on the first pass with the table still all 0xFF.
void FillMptCpsScheme(MptCpsTable& table, uint8_t kind)
{
    std::memset(table, 0xFF, sizeof table);
    uint16_t ident = 1;
    for (int i = 0; i < kCpsPrefixes; ++i) {
        const int prefix = kFirstPrefix + i;
        BlockSizes sizes;
        if (!presetSizes(kind, prefix, &sizes))
            return;
        MPT_CPS_SCHEME_ENTRY& e = table[i];
        e.Prefix = uint8_t(prefix);
        e.FirstIdent1 = ident;
        e.Size1 = sizes.first;
        e.FirstIdent2 = uint16_t(ident + sizes.first);
        e.Size2 = sizes.second;
        ident = uint16_t(e.FirstIdent2 + sizes.second);
    }
}

// Moves both starts of each prefix and leaves the sizes alone. The very first start is then set
// outright, so firstIdent has to suit the direction: 2 goes with +1, 1 with -1.
void ShiftMptCpsIdents(MptCpsTable& table, int delta, uint16_t firstIdent)
{
    for (int i = 0; i < kCpsPrefixes; ++i) {
        table[i].FirstIdent1 = uint16_t(table[i].FirstIdent1 + delta);
        table[i].FirstIdent2 = uint16_t(table[i].FirstIdent2 + delta);
    }
    table[0].FirstIdent1 = firstIdent;
}

void CMachineData::InitMpt1343Scheme()
{
    FillMpt1343Scheme(m_mptWork.Scheme1343, m_model.radioSubType, m_model.mptIdentForm != 0);
}

void CMachineData::InitMptCpsScheme(uint8_t kind)
{
    FillMptCpsScheme(m_mptWork.SchemeCps, kind);
}

void CMachineData::IncMptCpsNumbers()
{
    ShiftMptCpsIdents(m_mptWork.SchemeCps, 1, 2);
}

void CMachineData::DecMptCpsNumbers()
{
    ShiftMptCpsIdents(m_mptWork.SchemeCps, -1, 1);
}
