#pragma once
// The MPT1327 key page: which function each side-key press offers, by model, sub-type and press,
// and which presses the page shows. A function is a code stored in the system's key block; its
// text is a language text by number. Nothing here knows a widget.

#include <cstdint>
#include <span>
#include <vector>

struct ModelState;

namespace MptKeys {

struct Function {
    int code;
    int text;
};
// Every function in list order.
std::span<const Function> Functions();

// One press: its byte in the key block (3..10), its list, label and the label's two captions
// (the two-key models, the others).
struct Press {
    int byte;
    int list;
    int label;
    int twoKeyText;
    int text;
    bool longPress;
};
std::span<const Press> Presses();

// The codes a press offers, in list order.
std::vector<int> OfferedCodes(const Press& press, const ModelState& model);
// The two-key models show SK1 and SK2 only (the other presses are kept as stored).
bool TwoSideKeys(const ModelState& model);
bool PressShown(const Press& press, const ModelState& model);
// The radio picture's file name in pic/ of the start directory; null when the page shows none.
const char* PictureName(const ModelState& model);

// The long-press time: tenths of a second, 0.1..6.3 s.
constexpr double kLongPressLo = 0.1;
constexpr double kLongPressHi = 6.3;

} // namespace MptKeys
