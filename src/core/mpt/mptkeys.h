#pragma once
// The MPT1327 key page: which function each side-key press offers, by model, sub-type and press,
// and which presses the page shows. A function is a code stored in the system's key block; its
// text is a language text by number. Nothing here knows a widget.

#include <cstdint>
#include <span>
#include <vector>

struct ModelState;

namespace MptKeys {

// Key facts of the model catalogue's rows for this page (bits of KeyFacts::facts that the other
// key pages leave free).
constexpr uint32_t KEY_MPT_CODE_7 = 1u << 26; // code 7 on the long presses, sub-types 50 and 52
constexpr uint32_t KEY_MPT_29_30 = 1u << 27;  // codes 29 and 30 on the long presses, sub-types 18 and 20
constexpr uint32_t KEY_MPT_TWO_SIDE_KEYS = 1u << 28; // SK1 and SK2 only, with the radio picture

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
