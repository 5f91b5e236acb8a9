#pragma once
// The programmable key pages' controls and rules on the form model: which key rows a model
// shows, the function lists of each key press, the designated channels of the side keys and the
// accessory switch. The pages bind these rows; nothing here knows a widget.

#include "core/keys/keyfunctions.h"
#include "core/model/records_channels.h"
#include "core/model/records_general.h"
#include "core/pagekit/formmodel.h"

#include <span>
#include <vector>

namespace KeyPageIds {
enum : int {
    IDC_GROUP = 1909,
    IDC_LONG_PRESS = 1224,
    IDC_LONG_PRESS_LABEL = 1223,
    IDC_LONG_PRESS_SPIN = 1222,
    IDC_EMER_PRESS = 1226,
    IDC_EMER_PRESS_LABEL = 1225,
    IDC_EMER_PRESS_SPIN = 1227,
    IDC_ACCESSORY_GROUP = 3815,
    IDC_ACCESSORY = 3816,
    IDC_DESIGN_SK1 = 3717,
    IDC_DESIGN_SK2 = 3718,
    IDC_DESIGN_SK1_LABEL = 3719,
    IDC_DESIGN_SK2_LABEL = 3720,
    IDC_SK1_LONG = 1232,
    IDC_SK2_LONG = 1238,
    IDC_PICTURE = 1896,
    IDC_CLOSE = 1894,
};
}

// One key press row: its list, its label and caption, the field it edits.
struct KeyPressRow {
    int list;
    int label;
    int text;
    uint8_t KEY_FUNC_INFO::*field;
    int key; // PortableKey or MobileKey
    bool longPress;
};

// The twenty rows of the portable page and the ten of the mobile page, in layout order.
std::span<const KeyPressRow> PortableKeyRows();
std::span<const KeyPressRow> MobileKeyRows();

// A key press list filled with its functions: text by number, code as the entry's data.
void FillKeyFunctionList(CFormModel& form, int id, const std::vector<KeyFunction>& functions);

// The portable page: every list filled, the rows of keys the model lacks hidden (they keep their
// fields: a hidden list is never edited, so never written).
void SetUpPortableKeyForm(CFormModel& form, const KeyListInput& in);
// What a designated-channel list offers: the channels in use, by number.
std::vector<FormEntry> DesignatedChannels(const CHANNEL_INFO (&channels)[MAX_CHANNELS]);
// The mobile page: its ten lists; TK shows its functions but cannot be changed.
void SetUpMobileKeyForm(CFormModel& form, const KeyListInput& in);
// The designated-channel row of SK1 (SK2) shows while its long press holds the code that uses it.
void DesignatedChannelRule(CFormModel& form);
// The accessory keys P1..P3 take functions only while the accessory switch is on.
void AccessoryRule(CFormModel& form);

// Long-press times are shown (stored + 1) x 0.5 s and stored as trunc(2 t - 1).
constexpr double kLongPressLo = 0.5;
constexpr double kLongPressHi = 5.0;
constexpr double kLongPressHiSideKey3 = 8.0; // the emergency long press of the third side key's model
