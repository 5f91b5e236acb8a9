#pragma once
// The menu bar model rendered into the window's QMenuBar: each action carries its command id as
// object name and data, and a triggered action calls back with that id.

#include "core/app/menutree.h"

#include <functional>

class QAction;
class QMenuBar;

// Replaces everything in the bar. Labels: a text number through the language file, a key through
// the repeater language document (at most 63 characters), else the template's own text; a
// missing text leaves the label empty.
void RenderMenuBar(QMenuBar* bar, const MenuBarModel& model, const std::function<void(int)>& onCommand);
// The first action of the command, depth first; null when none.
QAction* FindMenuAction(QMenuBar* bar, int id);
// The labels of the bar's menus and entries as the user sees them, for the outline of a menu.
QString MenuLabelOf(const MenuNode& node);
