#pragma once
// The navigation tree as data: which page items and folders a radio model offers, or the
// repeater's pages and channels, built from the model state alone so that the side bar only
// renders it. The whole list is built again whenever the model state may have changed.

#include <QString>
#include <functional>
#include <vector>

struct ModelState;
struct REPEATER_CHANNEL_INFO;

// Type codes of the repeater tree: a page node, or channel n as kRepeaterChannelCode + n.
enum RepeaterTypeCode : int {
    kRepeaterInfoCode = 1,
    kRepeaterEncryptCode = 5, // opens no page
    kRepeaterChannelListCode = 9,
    kRepeaterChannelCode = 10,
    kRepeaterLastChannelCode = 73,
};
inline bool IsRepeaterChannelCode(int code)
{
    return code >= kRepeaterChannelCode && code <= kRepeaterLastChannelCode;
}
// Icon kind of a channel item: 1 analog, 2 digital, 3 mixed (by the record's kind byte), three
// more for the active channel.
int RepeaterChannelIconKind(int channelKind, bool active);
// The icon file of an icon kind 1..6 below the start directory; empty for another value.
QString RepeaterChannelIconFile(int iconKind);

struct NavNode {
    int textNo = 0;    // language text of the label; 0 when the label is literal
    QString literal;   // label shown as it stands ("VOX", "Poc", the model name)
    int commandId = 0; // page command a click sends; 0 for a folder
    int icon = 0;      // image index the item carries
    QString iconFile;  // icon below the start directory ("pic/grey_folder.ico"); empty for none
    int parent = -1;   // index of the parent node; -1 for a top-level item
    int slot = 0;      // position of the item in its layout; equal to its index in the list
    bool expanded = false;
    int itemData = 0;      // repeater type code; 0 for the items of a radio
    bool bold = false;     // the repeater's active channel
    bool selected = false; // the item the tree starts with as current
};

struct NavTreeInput {
    QString model;
    int subType = 0;
    int signalSystem = 0;
    // Whether a marker file (name without folder, "DDA.txt") is present.
    std::function<bool(const QString&)> markerExists;
    // The repeater's named texts by key (empty when missing), its 64 channel slots and the
    // active channel index; used for the repeater model only.
    std::function<QString(const char*)> repeaterText;
    const REPEATER_CHANNEL_INFO* repeaterChannels = nullptr;
    int activeChannel = 0;
};

// Nodes in insertion order: a parent always precedes its children, siblings keep their order.
// Empty for a model outside the two radio groups and not the repeater.
std::vector<NavNode> BuildNavTree(const NavTreeInput& input);

// The input of the open image: its model state and the markers of the start directory; for the
// repeater its texts, channel table and active channel.
NavTreeInput NavTreeInputOf(const ModelState& state);
