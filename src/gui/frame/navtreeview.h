#pragma once
// The navigation tree's nodes shown in the side bar's tree widget.

#include <QIcon>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <Qt>
#include <vector>

#include "core/app/navtree.h"

class QMenu;

// Item data: the page command a click sends (0 for a folder), the label's text number, the
// repeater type code (0 for radio items), the image index (a channel's icon kind) and the icon
// file below the start directory.
constexpr int kNavCommandRole = Qt::UserRole;
constexpr int kNavTextRole = Qt::UserRole + 1;
constexpr int kNavTypeRole = Qt::UserRole + 2;
constexpr int kNavImageRole = Qt::UserRole + 3;
constexpr int kNavIconFileRole = Qt::UserRole + 4;

// Commands of the tree's channel menu.
enum : int {
    ID_TREE_ADD_ANALOG_CHANNEL = 33785,
    ID_TREE_ADD_DIGITAL_CHANNEL = 33786,
    ID_TREE_ADD_MIXED_CHANNEL = 33787,
    ID_TREE_DELETE_CHANNEL = 33788,
    ID_TREE_RENAME_CHANNEL = 33789,
    ID_TREE_ACTIVATE_CHANNEL = 33804,
};

// A label edited in the tree is limited to this many characters.
constexpr int kTreeLabelLimit = 16;

// Replaces the whole tree by the nodes: labels by number in the current language (and as tips),
// icons from the start directory (none where the file is missing), the node marked selected
// current, the expanded ones expanded.
void FillNavTree(QTreeWidget* tree, const std::vector<NavNode>& nodes);

// The first item that sends the command, depth first; null when none does.
QTreeWidgetItem* FindNavItem(QTreeWidget* tree, int commandId);
// The first item whose repeater type code is code, depth first; null when none has it.
QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, int code);
// The repeater type code of an item; 0 for none.
inline int TreeItemCode(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kNavTypeRole).toInt() : 0;
}

// A channel item appended under the item of parentCode: its name, type code and icon kind; the
// parent expanded and the new item current. Null when the parent is not in the tree.
QTreeWidgetItem* InsertRepeaterChannelItem(QTreeWidget* tree, int parentCode, int code, const QString& name,
                                           int iconKind);
// Gives a channel item the icon of the kind.
void SetChannelItemIcon(QTreeWidgetItem* item, int iconKind);
void SetItemBold(QTreeWidgetItem* item, bool bold);
// The active channel's item is bold and shows the highlighted icon of its kind.
void SetChannelItemActive(QTreeWidgetItem* item, bool active);

// The channel menu of an item with this type code: the add sub-menu on the channel list, delete,
// rename and activate on a channel; null for any other item. Each action's object name is its
// command id; texts are the repeater's named texts (empty when missing).
QMenu* CreateTreeMenu(int code, QWidget* parent);

// The side bar's tree control: rows of 24 pixels, dotted grey connector lines and boxed expand
// buttons of its own, and a right double click that does nothing.
class CEditTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CEditTree(QWidget* parent = nullptr);

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// How the tree draws and edits an item: the icon read from its file at every paint (so a replaced
// file shows at once), the label in black, or white on blue when selected, cut with an ellipsis
// where the row is too narrow for it. The editor takes at
// most kTreeLabelLimit characters, and the text edited is handed on by labelEdited instead of
// being set on the item; whoever receives it decides what the item shows.
class CTreeLabelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Where an item's parts go in its row, and the label as shown.
    struct Layout {
        QRect icon;
        QRect label;
        QString text;
        QFont font;
        QPixmap picture;
        QIcon iconOfItem;
        bool hasIcon = false;
    };
    Layout LayoutOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
Q_SIGNALS:
    void labelEdited(const QModelIndex& index, const QString& text) const;
};
