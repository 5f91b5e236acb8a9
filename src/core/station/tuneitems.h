#pragma once
// The tuning items a radio's test mode offers, per model, and the rules of a tuning value:
// clamping a typed value, wrapping a spin step, the ratio correction.

#include <QString>
#include <cstdint>
#include <vector>

struct TuneItem {
    int item = 0;
    int text = 0;             // language text of the list entry
    bool eightPoints = false; // tabs F1-F8, else one empty tab
    int64_t maximum = 0;      // the range is 0..maximum; 0 for the procedure item
    bool valueControls = false;
    bool autoPtt = false;        // keys the transmitter when auto PTT is on
    bool polling = false;        // watched with TUNE_READ
    bool procedure = false;      // item 20: an automatic procedure of the radio
    int ratioWanted = 0;         // wanted value of the ratio correction; 0 none
    bool ratioShown = false;     // the correction controls are shown
    bool fixedFrequency = false; // shows "458.000000" as both frequencies
};

constexpr int TUNE_ITEM_PROCEDURE = 20;

// The list in its order for a model (mobile models get item 2 and lose item 18; items 25-30 only
// with the fixed test frequencies).
std::vector<TuneItem> TuneItemsFor(const QString& model);
// The row of an item number whatever the model; null for an item no model offers.
const TuneItem* FindTuneItem(int item);

// The leading signed decimal number of a text (0 when there is none), held wide.
int64_t LeadingNumber(const QString& text);
// A typed value brought into 0..maximum.
int64_t ClampTuneValue(int64_t value, int64_t maximum);
// One spin step (+1 / -1; any other step is 0) that wraps past either end.
int64_t SpinTuneValue(int64_t value, int step, int64_t maximum);
// value × wanted ÷ measured, computed wide and clamped to the item's range; nothing when
// measured is 0.
bool RatioCorrect(int64_t value, int64_t wanted, int64_t measured, int64_t maximum, int64_t* out);
