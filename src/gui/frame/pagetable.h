#pragma once
// Which page class a page command opens. Each class has one window slot; a command whose class
// depends on the image (model, protocol, signalling set, marker) is resolved at each command.

#include <QString>
#include <functional>

// How a command with two classes chooses the second one.
enum class PageChoice {
    None,
    HuxMenuModel,   // the models with the other menu page
    MobileKeyModel, // the mobiles' key pages
    PdtProtocol,    // the image's digital protocol is PDT
    ZheJiangMarker, // marker "ZheJiang.txt"
    FiveToneSet,    // signalling set 2
};

struct PageCommandRow {
    int commandId;
    const char* pageClass; // the class when the choice does not hold
    const char* altClass;  // the class when it holds; null without a choice
    PageChoice choice;
    int region; // group-list region or kind the command selects; -1 for none
};

struct PageChoiceInput {
    QString model;
    int signalSystem = 0;
    bool pdtProtocol = false;
    std::function<bool(const QString&)> markerExists;
};

struct PageTarget {
    QString pageClass; // empty: not a page command
    int slot = -1;     // window slot of the class
    int region = -1;   // region to select; the page is reopened even when it is open
};

PageTarget PageForCommand(int commandId, const PageChoiceInput& input);
// The slot of a page class; -1 for a class no command opens.
int PageSlotOf(const QString& pageClass);
// Sets the group-list region or kind a command selects (g_nRxGroupRegion, g_nGroupListKind);
// nothing for a command without one.
void SelectPageRegion(const PageTarget& target);
// The choices as the open image and the start directory give them.
PageChoiceInput PageChoiceInputOfImage();
// The caption of the page a command opens: a registered page's own; for a page not built yet the
// label of the command in the navigation tree of the open image, else in the menu.
QString PageCaptionOf(const QString& pageClass, int commandId);
