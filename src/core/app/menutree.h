#pragma once
// The main window's menu bar as data: one of the two templates (radio models, the repeater)
// with the entries that do not apply to the current model removed. Built afresh from the model
// state and the marker files each time; the frame only renders it.

#include <QString>
#include <functional>
#include <vector>

struct MenuNode {
    enum Kind { Item, Popup, Separator };
    Kind kind = Item;
    int id = 0;                // command id of an item; 0 for a pop-up or a separator
    int textNo = 0;            // language text of the label; 0 for none
    const char* key = nullptr; // repeater language key of the label; null for none
    QString literal;           // label kept from the template when it has no text number or key
    QString name;              // the pop-up's name the rules address it by ("Signalling systems")
    bool checked = false;
    std::vector<MenuNode> children;
};

struct MenuInput {
    QString model;
    int subType = 0;      // compared as an unsigned byte
    int signalSystem = 0; // 2 is the 5-tone set; any other value the MDC set
    // Whether a marker file (name without folder, "DDA.txt") is present.
    std::function<bool(const QString&)> markerExists;
    int langBase = 0; // the interface's language: 100000 Chinese, 200000 English; its item is ticked
};

struct MenuBarModel {
    std::vector<MenuNode> bar; // the top-level pop-ups in order
    bool repeater = false;     // the repeater template: labels by key
    bool netModeOn = false;    // the network mode after the rebuild
    bool showNetButtons = false;
    bool enableNetAddress = false;
};

// Template 128 (radio models) or 132 (the repeater) as loaded, before any removal.
std::vector<MenuNode> RadioMenuTemplate();
std::vector<MenuNode> RepeaterMenuTemplate();

MenuBarModel BuildMenuBar(const MenuInput& input);
// The input of the program-wide model state and the markers of the start directory.
MenuInput MenuInputOfProgram();

// Removal and look-up as the rules use them, for the builder and its tests.
// The first item with the id in a depth-first walk of the nodes; false when there is none.
bool RemoveMenuCommand(std::vector<MenuNode>& nodes, int id);
// The first pop-up of that name, depth first; null when none.
MenuNode* FindMenuPopup(std::vector<MenuNode>& nodes, const QString& name);
const MenuNode* FindMenuItem(const std::vector<MenuNode>& nodes, int id);
// "57600 57601 - Clone[32977 32978]": ids, "-" for a separator, pop-ups by name with their entries.
QString MenuOutline(const std::vector<MenuNode>& nodes);
