#pragma once
// Which page class a page command opens, from the page registrations. Each class has one window
// slot (its row); a command whose class depends on the image (model, protocol, signalling set,
// marker) is resolved at each command.

#include <QString>
#include <functional>

#include "gui/pages/pageregistry.h"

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
// The choices as the open image and the start directory give them.
PageChoiceInput PageChoiceInputOfImage();
// Whether a page of the row, made when the choices stood as then, is of the kind they give now:
// each choice that picks between its class and another for one of its commands, and the one it
// is made for, holds alike.
bool PageKindHolds(const PageRegistration& row, const PageChoiceInput& then, const PageChoiceInput& now);
// The caption of the page a command opens: a registered page's own; for a page not built yet the
// label of the command in the navigation tree of the open image, else in the menu.
QString PageCaptionOf(const QString& pageClass, int commandId);
