#pragma once
// The PDT key assignment pages: which function each key press offers, by page, model, sub-type
// and key press, and which presses a page shows. A function is a code stored in the PDT key
// block; its text is a language text by number. Nothing here knows a widget.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

struct ModelState;

namespace PdtKeys {

enum class Page : uint8_t { Portable, Mobile };

// When a function is offered on a page.
enum class Offer : uint8_t {
    Always,
    Never,
    Code7Models,  // models with the PDT code 7, on sub-types 50 and 52
    SubType18_20, // sub-types 18 and 20
    SubType50_52, // sub-types 50 and 52
    SixPModels,   // models with keys P4..P6
    Mobile2930,   // mobiles with the PDT codes 29 and 30
};

struct Function {
    int code;
    int text;
    Offer portable;
    Offer mobile;
};
// Every PDT key function in list order.
std::span<const Function> Functions();

// One key press: its slot in the block (1..16), its list, label and caption.
struct Press {
    int slot;
    int list;
    int label;
    int text;
};
std::span<const Press> Presses(Page page);
// Slots 11..16 of the portable page show only on the models with keys P4..P6 (still saved).
bool PressShown(Page page, int slot, const ModelState& model);

// The codes a press offers, in list order.
std::vector<int> OfferedCodes(Page page, int slot, const ModelState& model);

// Whether the page shows the key picture, and its file name (in pic/ of the start directory).
const char* PictureName(Page page, const ModelState& model);

// The long-press time: tenths of a second, 0.1..6.3 s.
constexpr double kLongPressLo = 0.1;
constexpr double kLongPressHi = 6.3;
// The mobile page's slots 7..10 keep only the codes a loaded file keeps there.
constexpr int kMobileExtraMaxCode = 25;

} // namespace PdtKeys
