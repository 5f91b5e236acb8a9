#pragma once
// The navigation tree's nodes shown in the side bar's tree widget.

#include <Qt>
#include <vector>

#include "core/app/navtree.h"

class QTreeWidget;
class QTreeWidgetItem;

// Item data: the page command a click sends (0 for a folder) and the label's text number.
constexpr int kNavCommandRole = Qt::UserRole;
constexpr int kNavTextRole = Qt::UserRole + 1;

// Replaces the whole tree by the nodes: labels by number in the current language, icons from the
// start directory (a standard icon where the file is missing), the root current and expanded.
void FillNavTree(QTreeWidget* tree, const std::vector<NavNode>& nodes);

// The first item that sends the command, depth first; null when none does.
QTreeWidgetItem* FindNavItem(QTreeWidget* tree, int commandId);
