#pragma once
// The navigation tree as data: which page items and folders a radio model offers, built from
// the model state alone so that the side bar only renders it. The whole list is built again
// whenever the model state may have changed.

#include <QString>
#include <functional>
#include <vector>

struct ModelState;

struct NavNode {
    int textNo = 0;    // language text of the label; 0 when the label is literal
    QString literal;   // label shown as it stands ("VOX", "Poc", the model name)
    int commandId = 0; // page command a click sends; 0 for a folder
    int icon = 0;      // image index the item carries
    QString iconFile;  // icon below the start directory ("pic/grey_folder.ico"); empty for none
    int parent = -1;   // index of the parent node; -1 for a top-level item
    int slot = 0;      // position of the item in its layout; equal to its index in the list
    bool expanded = false;
};

struct NavTreeInput {
    QString model;
    int subType = 0;
    int signalSystem = 0;
    // Whether a marker file (name without folder, "DDA.txt") is present.
    std::function<bool(const QString&)> markerExists;
};

// Nodes in insertion order: a parent always precedes its children, siblings keep their order.
// Empty for a model outside the two radio groups, the repeater model included.
std::vector<NavNode> BuildNavTree(const NavTreeInput& input);

// The input of the open image: its model state and the markers of the start directory.
NavTreeInput NavTreeInputOf(const ModelState& state);
