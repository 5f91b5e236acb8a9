#include "gui/frame/navtreeview.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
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

QIcon IconOf(const QString& iconFile, bool folder)
{
    if (!iconFile.isEmpty()) {
        const QString path = g_strStartDir + QLatin1Char('/') + iconFile;
        if (QFileInfo::exists(path)) {
            QIcon icon(path);
            if (!icon.isNull())
                return icon;
        }
    }
    return QApplication::style()->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
}

template <typename Match> QTreeWidgetItem* FindIn(QTreeWidgetItem* item, const Match& match)
{
    if (match(item))
        return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(item->child(i), match))
            return found;
    return nullptr;
}

template <typename Match> QTreeWidgetItem* FindItem(QTreeWidget* tree, const Match& match)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = FindIn(tree->topLevelItem(i), match))
            return found;
    return nullptr;
}

QAction* AddCommand(QMenu* menu, int id, const char* key)
{
    QAction* action = menu->addAction(GetLangTextBuffer(key));
    action->setObjectName(QString::number(id));
    action->setData(id);
    return action;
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
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setText(0, node.textNo ? theUf.LoadLangString(node.textNo) : node.literal);
        item->setData(0, kNavCommandRole, node.commandId);
        item->setData(0, kNavTextRole, node.textNo);
        item->setData(0, kNavTypeRole, node.itemData);
        item->setData(0, kNavImageRole, node.icon);
        item->setData(0, kNavIconFileRole, node.iconFile);
        item->setIcon(0, IconOf(node.iconFile, folder[i]));
        if (node.bold)
            SetItemBold(item, true);
        items.push_back(item);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].expanded)
            items[i]->setExpanded(true);
    tree->setCurrentItem(nullptr);
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].selected)
            tree->setCurrentItem(items[i]);
}

QTreeWidgetItem* FindNavItem(QTreeWidget* tree, int commandId)
{
    return FindItem(tree, [commandId](const QTreeWidgetItem* item) {
        return item->data(0, kNavCommandRole).toInt() == commandId;
    });
}

QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, int code)
{
    return FindItem(tree, [code](const QTreeWidgetItem* item) { return TreeItemCode(item) == code; });
}

QTreeWidgetItem* InsertRepeaterChannelItem(QTreeWidget* tree, int parentCode, int code, const QString& name,
                                           int iconKind)
{
    QTreeWidgetItem* parent = FindTreeItem(tree, parentCode);
    if (parent == nullptr)
        return nullptr;
    auto* item = new QTreeWidgetItem(parent);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(0, name);
    item->setData(0, kNavCommandRole, 0);
    item->setData(0, kNavTextRole, 0);
    item->setData(0, kNavTypeRole, code);
    SetChannelItemIcon(item, iconKind);
    parent->setExpanded(true);
    tree->setCurrentItem(item);
    return item;
}

void SetChannelItemIcon(QTreeWidgetItem* item, int iconKind)
{
    const QString file = RepeaterChannelIconFile(iconKind);
    item->setData(0, kNavImageRole, iconKind);
    item->setData(0, kNavIconFileRole, file);
    item->setIcon(0, IconOf(file, false));
}

void SetItemBold(QTreeWidgetItem* item, bool bold)
{
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

QMenu* CreateTreeMenu(int code, QWidget* parent)
{
    const bool channelList = code == kRepeaterChannelListCode;
    if (!channelList && !IsRepeaterChannelCode(code))
        return nullptr;
    auto* menu = new QMenu(parent);
    if (channelList) {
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

constexpr int kRowHeight = 24;
constexpr int kIconSize = 20;
const QColor kLineGrey(150, 150, 150);

} // namespace

CEditTree::CEditTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setIconSize(QSize(kIconSize, kIconSize));
    setIndentation(21);
    // Only the label shows the selection (drawn by the item delegate), not the row around it.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, colours.color(QPalette::Base));
    setPalette(colours);
    // A label is edited by a click on the selected item or by the edit key, as tree controls do.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void CEditTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    painter->save();
    QPen dotted(kLineGrey, 1, Qt::CustomDashLine, Qt::FlatCap);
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
            painter->drawLine(cx, firstOfTree ? midY : rect.top(), cx, hasNext ? rect.bottom() : midY);
            painter->drawLine(cx, midY, x + indent - 1, midY);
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
            painter->drawLine(cx, rect.top(), cx, rect.bottom());
        }
    }
    painter->restore();
}

void CEditTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CTreeLabelDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    painter->save();
    const QRect row = option.rect;
    const QRect iconRect(row.left() + 1, row.top() + (row.height() - kIconSize) / 2, kIconSize, kIconSize);
    const QString file = index.data(kNavIconFileRole).toString();
    QPixmap picture;
    if (!file.isEmpty())
        picture.load(g_strStartDir + QLatin1Char('/') + file);
    if (!picture.isNull())
        painter->drawPixmap(iconRect, picture);
    else if (!opt.icon.isNull())
        opt.icon.paint(painter, iconRect);
    QRect label(iconRect.right() + 6, row.top() + 1, opt.fontMetrics.horizontalAdvance(opt.text) + 6,
                row.height() - 2);
    label.setRight(std::min(label.right(), row.right()));
    painter->setFont(opt.font);
    if (opt.state & QStyle::State_Selected) {
        painter->fillRect(label, QColor(0, 0, 255));
        painter->setPen(Qt::white);
    } else {
        painter->setPen(Qt::black);
    }
    painter->drawText(label.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      opt.text);
    painter->restore();
}

QSize CTreeLabelDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    return QSize(kIconSize + 13 + opt.fontMetrics.horizontalAdvance(opt.text), kRowHeight);
}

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

void CTreeLabelDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        Q_EMIT labelEdited(index, line->text());
}
