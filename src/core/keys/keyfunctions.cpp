/*
 * Builds the ordered list of function codes a key press offers, each with its text number. The
 * portable path walks a table of fill steps, appending codes where both the step's condition and
 * its key mask match, then thins the list first by rules common to the keys and then by rules for
 * the one key press. The mobile path has no table: it starts from codes 0..60, appends extras and
 * removes codes inline. Both read the model's facts and the caller's input through Ctx. Appending
 * sets the order shown and removing keeps it, so fills have to come before removals.
 */
#include "core/keys/keyfunctions.h"

#include "core/model/modelcatalog.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

// Key sets, one bit per portable key.
constexpr uint32_t Bit(PortableKey k)
{
    // TK is 0 and P6 is 9, so real keys use bits 0..9 and bit 16 stays free for the kP46IfSix
    // marker.
    return 1u << static_cast<int>(k);
}
constexpr uint32_t kBase = Bit(PortableKey::TK) | Bit(PortableKey::SK1) | Bit(PortableKey::SK2);
constexpr uint32_t kP13 = Bit(PortableKey::P1) | Bit(PortableKey::P2) | Bit(PortableKey::P3);
constexpr uint32_t kP46 = Bit(PortableKey::P4) | Bit(PortableKey::P5) | Bit(PortableKey::P6);
constexpr uint32_t kSk3 = Bit(PortableKey::SK3);
// Marks a set that takes P4..P6 only on the six-P models.
constexpr uint32_t kP46IfSix = 1u << 16;
// Carries the marker, so it must pass through Fixed before it is tested against a key; otherwise
// P4..P6 would never match.
constexpr uint32_t kStandard = kBase | kP13 | kP46IfSix;

bool PdtSubType(uint8_t s)
{
    return s == 18 || s == 20;
}
// Shares no value with PdtSubType, so steps F7 and F8 cannot both add code 82 to one list.
bool T3SubType(uint8_t s)
{
    return s == 50 || s == 52;
}

// Holds references only, so it must not outlive the KeyListInput it was built from.
struct Ctx {
    const KeyListInput& in;
    const KeyFacts& facts;
    bool Has(KeyFact f) const { return facts.Has(f); }
    bool Pdt() const { return PdtSubType(in.subType); }
    bool T3() const { return T3SubType(in.subType); }
};

using List = std::vector<KeyFunction>;

void Append(List& list, uint8_t code, int text)
{
    list.push_back({code, text});
}
// Erases the first entry with this code and does nothing when there is none, so the rules may name
// codes that a given model or key never received.
void Remove(List& list, uint8_t code)
{
    const auto it =
        std::find_if(list.begin(), list.end(), [code](const KeyFunction& f) { return f.code == code; });
    if (it != list.end())
        list.erase(it);
}
void RemoveAll(List& list, std::initializer_list<int> codes)
{
    for (int c : codes)
        Remove(list, uint8_t(c));
}
// Both ends are included: 40..48 drops up to nine codes.
void RemoveRange(List& list, int from, int to)
{
    for (int c = from; c <= to; ++c)
        Remove(list, uint8_t(c));
}

// One fill step of the portable lists: codes (with their own texts when textBase is set) appended
// to a set of keys when the condition holds.
struct Step {
    std::function<bool(const Ctx&)> when;
    // Bits of the keys the step applies to, with the kP46IfSix marker already resolved.
    std::function<uint32_t(const Ctx&)> keys;
    std::vector<int> codes;
    int textBase = 0; // text = textBase + code; 0: the common text of the code
};

// Swaps the marker bit for the real P4..P6 bits or for nothing. kStandard is 0x10077: with
// KEY_SIX_P it becomes 0x3F7, without it 0x77. Masks without the marker pass unchanged.
uint32_t Fixed(uint32_t keys, const Ctx& c)
{
    if (keys & kP46IfSix)
        keys = (keys & ~kP46IfSix) | (c.Has(KEY_SIX_P) ? kP46 : 0);
    return keys;
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int c = from; c <= to; ++c)
        r.push_back(c);
    return r;
}

// The order of the steps, and of the codes inside each, is the order the user sees, so a new step
// belongs where its codes should appear. The table is built once, on first use, and holds nothing
// about a model; the conditions are evaluated anew for each Ctx.
const std::vector<Step>& PortableSteps()
{
    // The mask is captured by value, because the static table outlives this call's locals.
    auto keys = [](uint32_t k) { return [k](const Ctx& c) { return Fixed(k, c); }; };
    auto always = [](const Ctx&) { return true; };
    static const std::vector<Step> steps = {
        // F1
        {always,
         [](const Ctx& c) {
             // Only this step ties P1..P3 to the accessory fact. Later steps such as F10 still
             // give those keys codes on a model without it, in rows the portable page hides.
             return kBase | (c.Has(KEY_SIDE_KEY3) ? kSk3 : 0) | (c.Has(KEY_ACCESSORY) ? kP13 : 0) |
                    (c.Has(KEY_SIX_P) ? kP46 : 0);
         },
         Range(0, 60)},
        // F2
        {[](const Ctx& c) { return c.Has(KEY_CODES_62_64) || (c.Has(KEY_CODES_62_64_NO_PDT) && !c.Pdt()); },
         keys(kStandard),
         {62, 63, 64}},
        // F3: the third side key's model names 64..73 its own way.
        {[](const Ctx& c) { return c.Has(KEY_SIDE_KEY3); }, keys(kBase | kSk3), Range(64, 73), 7510},
        // F4
        {[](const Ctx& c) { return c.Has(KEY_CODES_73_76); }, keys(kBase | kP13), Range(73, 76), 1463},
        // F5
        {[](const Ctx& c) { return !c.Has(KEY_SIDE_KEY3); }, keys(kStandard), {78, 79}},
        // F6
        {[](const Ctx& c) { return c.Has(KEY_CODE_80) && c.T3(); }, keys(kBase | kP13), {80}},
        // F7
        {[](const Ctx& c) { return c.Pdt(); }, keys(kStandard), {81, 82}},
        // F8
        {[](const Ctx& c) { return c.T3(); },
         keys(Bit(PortableKey::SK1) | Bit(PortableKey::SK2) | kP13 | kP46IfSix),
         {82, 84}},
        // F9
        {[](const Ctx& c) { return c.Has(KEY_CODE_83); }, keys(kStandard), {83}},
        // F10
        {always, keys(kStandard), {85}},
        // F11
        {[](const Ctx& c) { return c.Has(KEY_SIX_P); },
         keys(kBase | kP13 | kP46),
         {86, 87, 89, 90, 91, 92, 93}},
        // F12
        {[](const Ctx& c) { return c.Has(KEY_CODES_88_94); }, keys(kBase | kP13 | kP46), {88, 94, 95, 96}},
    };
    return steps;
}

// Rule P: the codes no portable list keeps.
void CommonRemovals(List& list, const Ctx& c)
{
    RemoveAll(list, {4, 5, 10, 16, 21, 23, 24, 33, 34});
    RemoveRange(list, 40, 48);
    RemoveAll(list, {55, 56, 57, 60});
    if (c.in.signalSystem != 2)
        Remove(list, 49);
    // Either the marker or a six-P model is enough to keep these three; the mobile lists look at
    // the marker alone.
    if (!c.in.audioTestMarker && !c.Has(KEY_SIX_P))
        RemoveAll(list, {53, 54, 59});
    if (c.Has(KEY_NO_6))
        Remove(list, 6);
    // The third side key's model loses many of the F1 codes here but keeps 64..73, which F3 added
    // under their own texts.
    if (c.Has(KEY_SIDE_KEY3)) {
        RemoveAll(list, {1, 6, 8, 9, 17, 19, 20});
        RemoveRange(list, 27, 32);
        RemoveRange(list, 36, 39);
        Remove(list, 52);
    }
}

// Rule K: what each key press drops.
void KeyRemovals(List& list, const Ctx& c, PortableKey key, bool longPress)
{
    // Code 58 is a long press function: every key drops it from the short press. The remaining
    // drops differ by key, and P1..P3 lose nothing else.
    switch (key) {
    case PortableKey::TK:
        if (!longPress)
            Remove(list, 58);
        RemoveAll(list, {62, 63, 78, 79, 80});
        if (c.Has(KEY_TK_NO_81_82))
            RemoveAll(list, {81, 82});
        break;
    case PortableKey::SK1:
    case PortableKey::SK2:
        if (!longPress)
            RemoveAll(list, {58, 63, 80});
        // The press length picks which fact decides, so a model can offer 78 and 79 on one kind of
        // press and not on the other.
        if (c.Has(longPress ? KEY_SK_LONG_NO_78_79 : KEY_SK_SHORT_NO_78_79))
            RemoveAll(list, {78, 79});
        break;
    case PortableKey::SK3:
        if (!longPress)
            Remove(list, 58);
        RemoveAll(list, {78, 79});
        break;
    case PortableKey::P1:
    case PortableKey::P2:
    case PortableKey::P3:
        if (!longPress)
            Remove(list, 58);
        break;
    case PortableKey::P4:
    case PortableKey::P5:
    case PortableKey::P6:
        if (!longPress)
            RemoveAll(list, {58, 63});
        RemoveAll(list, {78, 79});
        break;
    }
}

} // namespace

// Covers only codes with a common name. Codes 65..77 yield 0 here, which is why steps F3 and F4
// bring a textBase of their own.
int KeyFunctionText(uint8_t code)
{
    if (code <= 60)
        return 1437 + code;
    switch (code) {
    case 61:
        return 7500;
    case 62:
        return 1557;
    case 63:
        return 1558;
    case 64:
        return 1559;
    case 78:
        return 1035;
    case 79:
        return 1036;
    case 80:
        return 6267;
    case 81:
        return 6288;
    case 82:
        return 6289;
    case 83:
        return 1542;
    case 84:
        return 6294;
    default:
        break;
    }
    // Three runs with different offsets, since the text numbers are not contiguous: 89 gives 1564,
    // 90 gives 1571 and 93 gives 1575.
    if (code >= 85 && code <= 89)
        return 1475 + code;
    if (code >= 90 && code <= 92)
        return 1481 + code;
    if (code >= 93 && code <= 96)
        return 1482 + code;
    return 0;
}

std::vector<KeyFunction> PortableKeyFunctions(const KeyListInput& in, PortableKey key, bool longPress)
{
    const Ctx c{in, KeyFactsOf(in.model)};
    List list;
    for (const Step& step : PortableSteps()) {
        if (!step.when(c) || !(step.keys(c) & Bit(key)))
            continue;
        // A step's textBase replaces the common text: F3 names code 64 with 7510 + 64 = 7574,
        // where F2 takes 1559.
        for (int code : step.codes)
            Append(list, uint8_t(code),
                   step.textBase ? step.textBase + code : KeyFunctionText(uint8_t(code)));
    }
    // F13
    if (c.Has(KEY_NO_36_52) && (kBase & Bit(key)))
        RemoveAll(list, {36, 52});
    CommonRemovals(list, c);
    // This is the last removal; the designated channel code is appended afterwards and so closes
    // the list.
    KeyRemovals(list, c, key, longPress);
    // Rule D
    if (c.Has(KEY_DESIGNATED_CHANNEL) && in.freqNo != 3 && longPress &&
        (key == PortableKey::SK1 || key == PortableKey::SK2))
        Append(list, kDesignatedChannelCode, 1533);
    return list;
}

std::vector<KeyFunction> MobileKeyFunctions(const KeyListInput& in, MobileKey key, bool longPress)
{
    const Ctx c{in, KeyFactsOf(in.model)};
    const bool five = c.Has(KEY_MOBILE_62_63_83);
    const bool z550 = c.Has(KEY_MOBILE_NO_78_79);
    List list;
    // M1
    for (int code = 0; code <= 60; ++code)
        Append(list, uint8_t(code), KeyFunctionText(uint8_t(code)));
    auto add = [&list](std::initializer_list<int> codes) {
        for (int code : codes)
            Append(list, uint8_t(code), KeyFunctionText(uint8_t(code)));
    };
    if (five)
        add({62, 63});
    // Appended in display order, not by code: 85 stands before 78, and 61 comes last.
    add({85, 78, 79});
    if (c.Pdt())
        add({81, 82});
    if (five)
        add({83});
    if (c.T3())
        add({84});
    add({61});
    // M2
    if (!in.ddaMarker)
        Remove(list, 61);
    RemoveAll(list, {60, 57, 24});
    // M3
    if (!in.audioTestMarker)
        RemoveAll(list, {54, 53, 16, 59});
    if (in.signalSystem != 2)
        Remove(list, 49);
    // M4
    RemoveRange(list, 40, 48);
    RemoveAll(list, {36, 33, 23, 21, 18, 10, 5, 4, 3, 2});
    // Per key press.
    if (key == MobileKey::TK) {
        if (!longPress)
            Remove(list, 58);
        RemoveAll(list, {78, 79});
        // 78 and 79 are gone from TK on every model, while 81 and 82 go only when the model fact
        // and the sub-type agree.
        if (z550 && c.Pdt())
            RemoveAll(list, {81, 82});
    } else {
        if (!longPress) {
            RemoveAll(list, {58, 12, 13});
            if (five)
                Remove(list, 63);
            if (z550)
                RemoveAll(list, {78, 79});
            if (z550 && c.Pdt())
                RemoveAll(list, {81, 82});
        } else {
            // The long press keeps 58, 63, 81 and 82 where they were added; only the short press
            // drops them.
            RemoveAll(list, {12, 13});
            if (z550)
                RemoveAll(list, {78, 79});
        }
    }
    return list;
}
