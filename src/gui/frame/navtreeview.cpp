#include "gui/frame/navtreeview.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>

#include "core/app/globals.h"
#include "core/app/ufapp.h"

namespace {

QIcon IconOf(const NavNode& node, bool folder)
{
    if (!node.iconFile.isEmpty()) {
        const QString path = g_strStartDir + QLatin1Char('/') + node.iconFile;
        if (QFileInfo::exists(path)) {
            QIcon icon(path);
            if (!icon.isNull())
                return icon;
        }
    }
    return QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
}

QTreeWidgetItem* FindIn(QTreeWidgetItem* item, int commandId)
{
    if (item->data(0, kNavCommandRole).toInt() == commandId)
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(item->child(i), commandId))
            return found;
    return nullptr;
}

} // namespace

void FillNavTree(QTreeWidget* tree, const std::vector<NavNode>& nodes)
{
    tree->clear();
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    std::vector<bool> folder(nodes.size(), false);
    for (const NavNode& node : nodes)
        if (node.parent >= 0)
            folder[size_t(node.parent)] = true;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NavNode& node = nodes[i];
        // Parents precede their children; a node without one stands at the top level.
        QTreeWidgetItem* parent =
            node.parent >= 0 && size_t(node.parent) < i ? items[size_t(node.parent)] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.textNo ? theUf.LoadLangString(node.textNo) : node.literal);
        item->setData(0, kNavCommandRole, node.commandId);
        item->setData(0, kNavTextRole, node.textNo);
        item->setIcon(0, IconOf(node, folder[i]));
        items.push_back(item);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].expanded)
            items[i]->setExpanded(true);
    if (!items.empty())
        tree->setCurrentItem(items.front());
}

QTreeWidgetItem* FindNavItem(QTreeWidget* tree, int commandId)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(tree->topLevelItem(i), commandId))
            return found;
    return nullptr;
}
