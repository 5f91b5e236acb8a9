#pragma once
// The radio menu pages (plain and grouped): which of the 62 menu switches each variant shows for
// a model, which it shows fixed, and the master switches that clear and lock their children.

#include "core/model/records_general.h"
#include "core/pagekit/formmodel.h"

#include <span>
#include <vector>

enum class MenuVariant : uint8_t { Plain, Grouped };

// When a variant shows a switch.
enum class MenuShow : uint8_t {
    Never,
    Always,
    Fixed,             // shown, not changed by the user
    NotPdt,            // unless sub-type 18 or 20
    NotMobile,         // unless a mobile model
    NotMobileNorShort, // unless a mobile model or one with the short grouped menu
    RemoteKill,        // with the marker file "remote_kill.txt"
    PriorityLevel,     // on the models with priority levels
    FiveToneSet,       // with the 5-tone signalling set
    Switch53,          // on the models with switch 53 on the plain menu
    Bluetooth,         // on the Bluetooth models
    T3,                // on sub-type 50 or 52
    GroupedExtras,     // on the grouped menu models but one
};

struct MenuItemRow {
    int item;    // 1..62: the switch M[item]
    int plainId; // check box of the plain variant; 0: none
    int plainText;
    int groupedId; // check box of the grouped variant; 0: none
    int groupedText;
    MenuShow plainShow;
    MenuShow groupedShow;
};
std::span<const MenuItemRow> MenuItemRows();
// The check box of a switch on a variant; 0 when the variant has none.
int MenuControlId(MenuVariant v, int item);
// The switch of a variant's check box; 0 for another control.
int MenuItemOfControl(MenuVariant v, int id);

// The grouped variant's boxes that show item 20 (radio info) and have no switch of their own.
std::span<const int> MenuInfoDisplayIds();

struct RadioMenuInput {
    QString model;
    uint8_t subType = 0;
    int signalSystem = 0;
    bool remoteKillMarker = false; // "remote_kill.txt" in the start directory
};

// Shows the switches the model has on the variant and locks the fixed ones.
void SetUpMenuForm(CFormModel& form, MenuVariant v, const RadioMenuInput& in);
// A master switch's rule (items 2, 3, 7, 19, 20, 41, 44, 45, 58); nothing for other items.
// Children it sets are touched: they are stored as shown.
void MenuMasterRule(CFormModel& form, MenuVariant v, int item);
// The rules in the order opening runs them.
void MenuOpeningRules(CFormModel& form, MenuVariant v);
// Whether a switch is a master switch of the variant.
bool IsMenuMaster(MenuVariant v, int item);
