#include "gui/frame/menubar.h"

#include "core/app/ufapp.h"
#include "gui/app/langtext.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <utility>

namespace {

// A command started from a menu runs under that menu's own code, which goes on once the command
// returns, even when the command ran a dialog's loop meanwhile. Menus a rebuild replaces are kept
// until the outermost such command has returned; their deletion is asked for then, inside the
// event that started the command, so Qt runs it only once that event is back in its event loop.
int g_menuCommandDepth = 0;
QList<QPointer<QMenu>> g_replacedMenus;

void deleteReplacedMenus()
{
    for (const QPointer<QMenu>& menu : std::exchange(g_replacedMenus, {}))
        if (menu)
            menu->deleteLater();
}

void runMenuCommand(const std::function<void(int)>& onCommand, int id)
{
    ++g_menuCommandDepth;
    onCommand(id);
    if (--g_menuCommandDepth == 0)
        deleteReplacedMenus();
}

// Off the bar already; nameless, so no look-up of the bar's menus or commands finds it.
void retire(QMenu* menu)
{
    menu->hide();
    menu->setObjectName(QString());
    for (QObject* child : menu->findChildren<QObject*>())
        child->setObjectName(QString());
    g_replacedMenus.append(menu);
}

// A label of the language files carries its mnemonic ("&Open") and, after a tab written as the
// two characters "\t" (or a real tab), the key that runs the command ("Ctrl+O").
struct MenuLabel {
    QString text;
    QKeySequence shortcut;
};

MenuLabel splitLabel(const QString& label)
{
    qsizetype at = label.indexOf(QLatin1String("\\t"));
    qsizetype width = 2;
    if (at < 0) {
        at = label.indexOf(QLatin1Char('\t'));
        width = 1;
    }
    if (at < 0)
        return {label, {}};
    return {label.left(at),
            QKeySequence::fromString(label.mid(at + width).trimmed(), QKeySequence::PortableText)};
}

void addNodes(QMenu* menu, const std::vector<MenuNode>& nodes, const std::function<void(int)>& onCommand)
{
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuNode::Separator) {
            menu->addSeparator();
        } else if (n.kind == MenuNode::Popup) {
            QMenu* sub = menu->addMenu(splitLabel(MenuLabelOf(n)).text);
            sub->setObjectName(n.name);
            addNodes(sub, n.children, onCommand);
        } else {
            const MenuLabel label = splitLabel(MenuLabelOf(n));
            QAction* action = menu->addAction(label.text);
            action->setShortcut(label.shortcut);
            action->setObjectName(QString::number(n.id));
            action->setData(n.id);
            if (n.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            const int id = n.id;
            QObject::connect(action, &QAction::triggered, menu, [onCommand, id] {
                if (onCommand)
                    runMenuCommand(onCommand, id);
            });
        }
    }
}

QAction* findIn(const QList<QAction*>& actions, int id)
{
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            if (QAction* inner = findIn(sub->actions(), id))
                return inner;
        } else if (!a->isSeparator() && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

} // namespace

QString MenuLabelOf(const MenuNode& node)
{
    if (node.textNo)
        return theUf.LoadLangString(node.textNo);
    if (node.key)
        return KeyedLangText(node.key);
    return node.literal;
}

void RenderMenuBar(QMenuBar* bar, const MenuBarModel& model, const std::function<void(int)>& onCommand)
{
    QList<QMenu*> old;
    for (QAction* action : bar->actions())
        if (QMenu* menu = action->menu())
            old << menu;
    bar->clear();
    for (QMenu* menu : old)
        retire(menu);
    if (g_menuCommandDepth == 0)
        deleteReplacedMenus();
    for (const MenuNode& top : model.bar) {
        if (top.kind != MenuNode::Popup)
            continue;
        QMenu* menu = bar->addMenu(splitLabel(MenuLabelOf(top)).text);
        menu->setObjectName(top.name);
        addNodes(menu, top.children, onCommand);
    }
    bar->update();
}

QAction* FindMenuAction(QMenuBar* bar, int id)
{
    return bar ? findIn(bar->actions(), id) : nullptr;
}
