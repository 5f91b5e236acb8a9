#pragma once
// The five telemetry entries: their grid source, the contacts and channels an entry may name (by
// record position, kept as the item data of each choice), and how a stored reference shows.

#include "core/pagekit/formmodel.h"
#include "core/pagekit/recordsource.h"
#include "core/pdt/pdtscansource.h"

namespace Telemetry {

constexpr int kNoneContactText = 5612;
constexpr int kNoneChannelText = 4879;
constexpr int kOptionAText = 5640; // + optionA, 0..1
constexpr int kOptionBText = 5657; // + optionB, 0..2
constexpr int kOptionACount = 2;
constexpr int kOptionBCount = 3;

// The five entries, always there: nothing is created or deleted.
class Source final : public CPdtBlockSource {
public:
    explicit Source(CMachineTables& image)
        : CPdtBlockSource(
              FixedRows(TELEMETRY_ENTRIES, [&image](CPageSnapshot& parts) { parts.Add(image.m_telemetry); }))
    {
    }
};

// None (data 0), then every contact in use by name, data its record position (1-based).
std::vector<FormEntry> ContactChoices(const CMachineTables& t);
// None (data 0), then every digital channel in use that may transmit, data its record position.
std::vector<FormEntry> ChannelChoices(const CMachineTables& t);
// The item data a stored reference shows as: the reference while it names a record in use, else
// none (the stored value itself stays until the user picks another).
int ContactChoice(const CMachineTables& t, int entry);
int ChannelChoice(const CMachineTables& t, int entry);
QString ContactText(const CMachineTables& t, int entry);
QString ChannelText(const CMachineTables& t, int entry);
// An option's text; empty for a stored value outside the option's list.
QString OptionAText(uint32_t value);
QString OptionBText(uint32_t value);

} // namespace Telemetry
