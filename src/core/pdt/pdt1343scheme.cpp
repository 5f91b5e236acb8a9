/*
 * Keeps a list of number blocks in order while cells are edited and rows come and go, and resets
 * what depends on the numbering when its form changes. A block at fleet f with count c ends at f +
 * c / 2, the lowest start the next block may have. The row functions touch only the rows they are
 * given; ChangeFleetSize alone writes to the image.
 */
#include "core/pdt/pdt1343scheme.h"

namespace Scheme1343 {

int CountLimit(uint8_t type, bool threeDigit)
{
    return (type == kIndividual ? 70 : 10) * (threeDigit ? 10 : 1);
}

uint16_t FirstShortNumber(uint8_t type, bool threeDigit)
{
    return uint16_t((type == kIndividual ? 20 : 90) * (threeDigit ? 10 : 1));
}

namespace {

void set(Block& b, int fleet, int count)
{
    b.fleet = uint16_t(fleet);
    b.count = uint16_t(count);
}

bool validateFleet(std::vector<Block>& rows, int r, int n)
{
    const int last = int(rows.size()) - 1;
    Block& b = rows[size_t(r)];
    // The fleet number the block must not pass: the next block's, or the end of the fleets.
    const int limit = r < last ? rows[size_t(r + 1)].fleet : kLastFleet;
    // A lone block is refused unchanged; the next test would move it to the last fleet with a
    // count of 0.
    if (r == 0 && last == 0 && n > kLastFleet)
        return false;
    if (n > kLastFleet || n > limit) {
        set(b, limit, 0);
        return false;
    }
    if (r == 0) {
        if (n < kFirstFleet) {
            b.fleet = kFirstFleet;
            return false;
        }
    } else {
        const Block& prev = rows[size_t(r - 1)];
        // Starting exactly at the previous block's end is allowed: after 2001 with count 70, the
        // lowest start is 2036.
        if (n < prev.fleet + prev.count / 2)
            return false;
    }
    // The start is kept and the count cut to the room left: 2080 with count 70 would end at 2115,
    // so before a block at 2100 it gets 2 * 20 = 40.
    if (n + b.count / 2 > limit) {
        set(b, n, 2 * (limit - n));
        return false;
    }
    return true;
}

} // namespace

bool ValidateCell(std::vector<Block>& rows, int row, int column, int value, bool threeDigit)
{
    if (row < 0 || row >= int(rows.size()))
        return false;
    if (column == kFleetColumn)
        return validateFleet(rows, row, value);
    if (column != kCountColumn)
        return true;
    const Block& b = rows[size_t(row)];
    // An odd count has no whole number of fleets, as each fleet takes two.
    if (value % 2 != 0 || value > CountLimit(b.type, threeDigit))
        return false;
    const int limit = row + 1 < int(rows.size()) ? rows[size_t(row + 1)].fleet : kLastFleet;
    return b.fleet + value / 2 <= limit;
}

void ChangeType(Block& block, uint8_t type, bool threeDigit)
{
    block.type = type;
    // Only a group needs the cut, its limit being the smaller: 70 becomes 10 in the two-digit
    // form.
    if (type == kGroup)
        block.count = uint16_t(std::min<int>(block.count, CountLimit(kGroup, threeDigit)));
}

bool AppendBlock(std::vector<Block>& rows, bool threeDigit)
{
    if (int(rows.size()) >= kMaxBlocks)
        return false;
    const int start = rows.empty() ? kFirstFleet : rows.back().fleet + rows.back().count / 2;
    const int count = threeDigit ? 0 : CountLimit(kGroup, false);
    if (start + count / 2 > kLastFleet)
        return false;
    rows.push_back({uint16_t(start), uint16_t(count), kGroup});
    return true;
}

bool RemoveBlock(std::vector<Block>& rows, int row)
{
    if (row <= 0 || row >= int(rows.size()) || rows.size() <= 1)
        return false;
    // The rows below keep their fleet numbers, so a gap can open here.
    rows.erase(rows.begin() + row);
    return true;
}

bool ChangeFleetSize(CMachineData& image, bool threeDigit, const PdtDialMode::BeforeReset& before)
{
    using PdtDialMode::Table;
    PDT_DIAL_MODE_INFO& d = image.m_pdtDialMode;
    const uint8_t form = threeDigit ? 1 : 0;
    // Both stored copies of the form must match to skip the reset; if they differ, it runs and
    // brings them together.
    if (form == image.Model().pdtNumbering && form == d.NumberingForm)
        return false;
    const auto announce = [&before](Table table) {
        if (before)
            before(table);
    };
    ModelState state = image.Model();
    state.pdtNumbering = form;
    image.EditModelState(state);
    image.InitPdt1343Scheme(threeDigit);
    d.Word14 = threeDigit ? 5501 : 2351;
    d.NumberingForm = form;
    // The hook runs before the reset it names, but the scheme and the form have already changed by
    // then.
    announce(Table::PdtContacts);
    image.InitPdtContacts(d.DialMode);
    announce(Table::DialMode);
    if (d.DialMode == PdtDialMode::kMode1343)
        d.BaseId = PdtDialMode::NumberForMode(PdtDialMode::kMode1343, threeDigit);
    PdtDialMode::ResetPdtContactLists(image, before);
    return true;
}

} // namespace Scheme1343
