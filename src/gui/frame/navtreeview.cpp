/*
 * Builds the side bar's tree from a flat node list and gives the tree its own drawing, keys, label
 * editing and channel menu. Each item carries its command, type code, icon kind and icon file as
 * data roles on column 0; the finders, the icon functions and the label delegate work from these
 * roles, not from the node list. The tree control draws the connector lines, while the delegate
 * draws the icon and label in the space that remains. User actions leave as signals or as menu
 * actions carrying command ids, so the code that reacts to them sits with the receiver.
 */
#include "gui/frame/navtreeview.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"

namespace {

// The icon of a file below the start directory; none when there is no file or it does not load.
QIcon IconOf(const QString& iconFile)
{
    // An empty name would otherwise make the path of the start directory itself.
    if (iconFile.isEmpty())
        return {};
    return QIcon(g_strStartDir + QLatin1Char('/') + iconFile);
}

// Tests the item before its children, so a parent wins over a matching descendant. The item must
// not be null.
template <typename Match> QTreeWidgetItem* FindIn(QTreeWidgetItem* item, const Match& match)
{
    if (match(item))
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(item->child(i), match))
            return found;
    return nullptr;
}

// Searches the top-level items in order, each with its whole subtree; an empty tree gives null.
template <typename Match> QTreeWidgetItem* FindItem(QTreeWidget* tree, const Match& match)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(tree->topLevelItem(i), match))
            return found;
    return nullptr;
}

// The id is stored twice, as the object name for lookup and as data for whoever handles the
// triggered action.
QAction* AddCommand(QMenu* menu, int id, const char* key)
{
    QAction* action = menu->addAction(GetLangTextBuffer(key));
    action->setObjectName(QString::number(id));
    action->setData(id);
    return action;
}

} // namespace

// Works in passes: create the items, expand them, then set the current one. The later passes need
// every item to exist already.
void FillNavTree(QTreeWidget* tree, const std::vector<NavNode>& nodes)
{
    // Deletes the old items, so item pointers kept from before this call are no longer valid.
    tree->clear();
    // Runs parallel to nodes: items[i] belongs to nodes[i], which lets a parent index be turned
    // into its item.
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NavNode& node = nodes[i];
        // Parents precede their children; a node without one stands at the top level.
        QTreeWidgetItem* parent =
            node.parent >= 0 && size_t(node.parent) < i ? items[size_t(node.parent)] : nullptr;
        // At i = 2 a parent of 1 nests the item, while -1 or 2 puts it at the top level. The
        // constructor appends, so siblings keep the order of the nodes.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        // Only the repeater's items take a label edit (its channels are renamed there); a radio's
        // page items keep their names, so a second click opens no editor.
        if (node.itemData != 0)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Text number 0 means the node brings its own literal label.
        const QString label = node.textNo ? theUf.LoadLangString(node.textNo) : node.literal;
        item->setText(0, label);
        // A label cut short to fit the side bar is read whole from its tip.
        item->setToolTip(0, label);
        item->setData(0, kNavCommandRole, node.commandId);
        item->setData(0, kNavTextRole, node.textNo);
        item->setData(0, kNavTypeRole, node.itemData);
        item->setData(0, kNavImageRole, node.icon);
        item->setData(0, kNavIconFileRole, node.iconFile);
        item->setIcon(0, IconOf(node.iconFile));
        if (node.bold)
            SetItemBold(item, true);
        items.push_back(item);
    }
    // A separate pass, so that an item's children are in place when it is expanded.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].expanded)
            items[i]->setExpanded(true);
    // Without a selected node no item stays current; if several are marked, the last one wins.
    tree->setCurrentItem(nullptr);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].selected)
            tree->setCurrentItem(items[i]);
}

// Folders and inserted channels all hold command 0, so a search for 0 only finds the first of
// these.
QTreeWidgetItem* FindNavItem(QTreeWidget* tree, int commandId)
{
    return FindItem(tree, [commandId](const QTreeWidgetItem* item) {
        return item->data(0, kNavCommandRole).toInt() == commandId;
    });
}

// Code 0 matches the first item without a repeater type, so pass a real code.
QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, int code)
{
    return FindItem(tree, [code](const QTreeWidgetItem* item) { return TreeItemCode(item) == code; });
}

// The tree is left unchanged when the parent is not found. The item is appended as the parent's
// last child.
QTreeWidgetItem* InsertRepeaterChannelItem(QTreeWidget* tree, int parentCode, int code, const QString& name,
                                           int iconKind)
{
    QTreeWidgetItem* parent = FindTreeItem(tree, parentCode);
    if (parent == nullptr)
        return nullptr;
    auto* item = new QTreeWidgetItem(parent);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, name);
    item->setToolTip(0, name);
    // A channel is identified by its type code alone; it has no page command and no numbered text.
    item->setData(0, kNavCommandRole, 0);
    item->setData(0, kNavTextRole, 0);
    item->setData(0, kNavTypeRole, code);
    SetChannelItemIcon(item, iconKind);
    parent->setExpanded(true);
    tree->setCurrentItem(item);
    return item;
}

// Sets kind, file and icon together. SetChannelItemActive computes from the kind and the delegate
// paints from the file, so changing just one of them would let the picture and the state drift
// apart.
void SetChannelItemIcon(QTreeWidgetItem* item, int iconKind)
{
    const QString file = RepeaterChannelIconFile(iconKind);
    item->setData(0, kNavImageRole, iconKind);
    item->setData(0, kNavIconFileRole, file);
    // The delegate falls back on this icon when the file cannot be loaded at paint time.
    item->setIcon(0, IconOf(file));
}

// Changes a copy of the item's font, so its family and size stay as they are.
void SetItemBold(QTreeWidgetItem* item, bool bold)
{
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

// Plain kinds go up to 3 and each highlighted one is 3 higher: kind 2 becomes 5 when active and 2
// again when not. The comparisons make a repeated call harmless, as an active 5 is not raised
// again.
void SetChannelItemActive(QTreeWidgetItem* item, bool active)
{
    SetItemBold(item, active);
    const int kind = item->data(0, kNavImageRole).toInt();
    if (active && kind <= 3)
        SetChannelItemIcon(item, kind + 3);
    else if (!active && kind > 3)
        SetChannelItemIcon(item, kind - 3);
}

// Nothing is connected here; the caller tells the actions apart by their ids. The menu belongs to
// parent, and the null for other items must be checked before use.
QMenu* CreateTreeMenu(int code, QWidget* parent)
{
    const bool channelList = code == kRepeaterChannelListCode;
    if (!channelList && !IsRepeaterChannelCode(code))
        return nullptr;
    auto* menu = new QMenu(parent);
    if (channelList) {
        // The sub-menu is no command itself, so it is named by its text key instead of an id.
        QMenu* add = menu->addMenu(GetLangTextBuffer("addchn"));
        add->setObjectName(QStringLiteral("addchn"));
        AddCommand(add, ID_TREE_ADD_ANALOG_CHANNEL, "analogchn");
        AddCommand(add, ID_TREE_ADD_DIGITAL_CHANNEL, "digitalchn");
        AddCommand(add, ID_TREE_ADD_MIXED_CHANNEL, "mixedchn");
    } else {
        AddCommand(menu, ID_TREE_DELETE_CHANNEL, "delchn");
        AddCommand(menu, ID_TREE_RENAME_CHANNEL, "rename");
        AddCommand(menu, ID_TREE_ACTIVATE_CHANNEL, "activechn");
    }
    return menu;
}

namespace {

// A 20 pixel icon in a 24 pixel row leaves 2 pixels above and below.
constexpr int kRowHeight = 24;
constexpr int kIconSize = 20;
const QColor kLineGrey(150, 150, 150);

} // namespace

CEditTree::CEditTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    // Lets the view measure one row for all, which holds because the delegate's sizeHint gives
    // every item the same height.
    setUniformRowHeights(true);
    setIconSize(QSize(kIconSize, kIconSize));
    setIndentation(21);
    // Only the label shows the selection (drawn by the item delegate), not the row around it.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, colours.color(QPalette::Base));
    setPalette(colours);
    // An editable label is edited by a click on the selected item or by the edit key, as tree
    // controls do.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

// Walks from the item up through its ancestors, one indentation column per level from right to
// left. With an indentation of 21 and a rect from 0 to 62, the columns start at 42, 21 and 0.
void CEditTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    painter->save();
    QPen dotted(kLineGrey, 1, Qt::CustomDashLine, Qt::FlatCap);
    // The pattern counts in pen widths, so a pen of 1 draws one pixel and skips one; the flat cap
    // keeps the dashes from growing into the gaps.
    dotted.setDashPattern({1, 1});
    const int indent = indentation();
    const int midY = rect.top() + rect.height() / 2;
    int x = rect.right() + 1 - indent;
    bool own = true;
    for (QModelIndex at = index; at.isValid() && x + indent > rect.left(); at = at.parent(), x -= indent) {
        const int cx = x + indent / 2;
        const bool hasNext = at.siblingAtRow(at.row() + 1).isValid();
        painter->setPen(dotted);
        if (own) {
            // The very first item's line starts at its own middle.
            const bool firstOfTree = !at.parent().isValid() && at.row() == 0;
            // The line goes on to the bottom of the row only if a sibling follows; for the last
            // child it ends at the middle, where the branch to the label starts.
            painter->drawLine(cx, firstOfTree ? midY : rect.top(), cx, hasNext ? rect.bottom() : midY);
            painter->drawLine(cx, midY, x + indent - 1, midY);
            // Drawn after the lines because the filled box has to cover their crossing. The
            // horizontal stroke alone is a minus for an expanded item, and the vertical one added
            // makes a plus.
            if (model()->hasChildren(at)) {
                const QRect box(cx - 6, midY - 6, 12, 12);
                painter->setPen(QPen(kLineGrey, 1));
                painter->fillRect(box, palette().base());
                painter->drawRect(box);
                painter->setPen(QPen(Qt::black, 1));
                painter->drawLine(box.left() + 3, midY, box.right() - 3, midY);
                if (!isExpanded(at))
                    painter->drawLine(cx, box.top() + 3, cx, box.bottom() - 3);
            }
            own = false;
        } else if (hasNext) {
            // An ancestor's column gets a line only when that ancestor has a later sibling further
            // down for it to lead to.
            painter->drawLine(cx, rect.top(), cx, rect.bottom());
        }
    }
    painter->restore();
}

// Accepting the event here keeps the base class from treating it as a double click on the item.
void CEditTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

// paint draws exactly what is measured here, so the label's background, text and focus frame share
// one rectangle.
CTreeLabelDelegate::Layout CTreeLabelDelegate::LayoutOf(const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const
{
    // A copy is filled with the item's own text, font and icon; the caller's option has only the
    // general settings.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    Layout layout;
    const QRect row = option.rect;
    layout.icon = QRect(row.left() + 1, row.top() + (row.height() - kIconSize) / 2, kIconSize, kIconSize);
    const QString file = index.data(kNavIconFileRole).toString();
    if (!file.isEmpty())
        layout.picture.load(g_strStartDir + QLatin1Char('/') + file);
    layout.hasIcon = !layout.picture.isNull() || !opt.icon.isNull();
    // An item without an icon starts its label where the icon would stand.
    const int left = layout.hasIcon ? layout.icon.right() + 6 : layout.icon.left();
    // The label stays inside the row: one that does not fit is cut at a whole character and
    // ends in an ellipsis.
    const int room = std::max(0, row.right() - left - 5);
    // In a row from 0 to 199 with an icon, the label starts at 26 and leaves room for 168 pixels
    // of text. The 6 added below make the label at most 174 wide, ending exactly at 199.
    layout.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, room);
    layout.label =
        QRect(left, row.top() + 1, opt.fontMetrics.horizontalAdvance(layout.text) + 6, row.height() - 2);
    layout.font = opt.font;
    layout.iconOfItem = opt.icon;
    return layout;
}

// Does not call the base class, so the style draws no selection or focus of its own over the
// label.
void CTreeLabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const Layout layout = LayoutOf(option, index);
    painter->save();
    // The picture read from the file goes first; the item's stored icon is used only when that did
    // not load.
    if (!layout.picture.isNull())
        painter->drawPixmap(layout.icon, layout.picture);
    else if (!layout.iconOfItem.isNull())
        layout.iconOfItem.paint(painter, layout.icon);
    painter->setFont(layout.font);
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(layout.label, QColor(0, 0, 255));
        painter->setPen(Qt::white);
    } else {
        painter->setPen(Qt::black);
    }
    // The shift of 3 takes half of the 6 pixels added to the label's width, leaving an equal
    // margin on both sides.
    painter->drawText(layout.label.adjusted(3, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, layout.text);
    if (option.state & QStyle::State_HasFocus) {
        // Keyboard users see which item Enter opens.
        QPen dotted(option.state & QStyle::State_Selected ? Qt::white : Qt::black, 1, Qt::DotLine);
        painter->setPen(dotted);
        painter->setBrush(Qt::NoBrush);
        // A one pixel pen draws one pixel beyond the rectangle's width and height, so the frame is
        // made smaller to stay inside the label.
        painter->drawRect(layout.label.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// Measures the full text, not the shortened one. A text of 100 pixels asks for 133, which gives
// LayoutOf a room of 101, so a row of this width shows it uncut.
QSize CTreeLabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    return QSize(kIconSize + 13 + opt.fontMetrics.horizontalAdvance(opt.text), kRowHeight);
}

void CEditTree::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the current item's page as a click does; while a label is edited it ends the edit.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState && currentItem() && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // Emits the widget's own click signal, so a slot connected to itemClicked serves mouse and
        // keyboard alike.
        Q_EMIT itemClicked(currentItem(), 0);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// The limit is set before the view fills the editor, so a longer label opens cut to its first
// kTreeLabelLimit characters.
QWidget* CTreeLabelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(kTreeLabelLimit);
    // The tree hides its own row highlight; the editor shows selected text as usual.
    if (editor)
        editor->setPalette(QApplication::palette(editor));
    return editor;
}

// The model is deliberately left untouched, and empty or unchanged text is passed on too, so the
// receiver has to check it and set the label itself.
void CTreeLabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        Q_EMIT labelEdited(index, line->text());
}
