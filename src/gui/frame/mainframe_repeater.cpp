// The repeater's pages by type code and the channel operations of the navigation tree.

#include "gui/frame/mainframe.h"

#include "core/config/langtexts.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/ufui.h"
#include "gui/frame/navtreeview.h"
#include "gui/pages/pageview.h"
#include "gui/pages/placeholderpage.h"
#include "gui/pages/repeater/repeaterpages.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>

namespace {

// The page class of a type code; null for a code that opens no page.
const char* RepeaterPageClass(int code)
{
    switch (code) {
    case 1:
        return "CRepeaterInfo";
    case 2:
        return "CCommonSet";
    case 3:
        return "CNetSet";
    case 4:
        return "CFanCtrl";
    case 6:
        return "CDialPlan";
    case 7:
        return "CAccySetting";
    case 8:
        return "CRepeaterToneFrm";
    case kRepeaterChannelListCode:
        return "CRepeaterChnInfo";
    default:
        // Channel codes form a range rather than fixed labels, so they are tested here, and one
        // page class serves every channel.
        return IsRepeaterChannelCode(code) ? "CChnFrq" : nullptr;
    }
}

// The frame's messages reach every widget of a page window.
void SendToPage(QWidget* window, int message, intptr_t wParam, intptr_t lParam)
{
    // Callers pass a slot's window unchecked; it is null once that page has been closed.
    if (window == nullptr)
        return;
    // The window comes first, then its descendants at any depth. The list is complete before the
    // first event goes out.
    QList<QWidget*> targets{window};
    targets += window->findChildren<QWidget*>();
    for (QWidget* target : targets) {
        // Each widget gets an event of its own. sendEvent returns only after the handler has run,
        // so an event on the stack is enough.
        CPageMessageEvent event(message, wParam, lParam);
        QApplication::sendEvent(target, &event);
    }
}

// The kind is read from the channel table at the code's offset: kRepeaterChannelCode + 4 reads
// entry 4. Codes that are no channel give 0, the same kind the page commands pass.
int ChannelKindOf(int code)
{
    return IsRepeaterChannelCode(code) ? g_RepeaterChannels[code - kRepeaterChannelCode].type : 0;
}

// The tree item of a model index of the tree's own model.
QTreeWidgetItem* ItemOfIndex(QTreeWidget* tree, const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    // The recursion climbs to the top level and then steps down by rows. The third child of the
    // first top item resolves as topLevelItem(0), then child(2).
    if (!index.parent().isValid())
        return tree->topLevelItem(index.row());
    QTreeWidgetItem* parent = ItemOfIndex(tree, index.parent());
    return parent ? parent->child(index.row()) : nullptr;
}

} // namespace

// Call this once, after the tree exists: the pointer is used unchecked, and a second call would
// connect the handlers again, so each click would be handled twice.
void CMainFrame::SetUpTreeEvents()
{
    QTreeWidget* tree = m_wndEditTree;
    connect(tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnTreeItemClicked(TreeItemCode(item)); });
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &CMainFrame::OnTreeContextMenu);
    // The view does not take ownership of a delegate; the tree as parent is what deletes it.
    auto* labels = new CTreeLabelDelegate(tree);
    tree->setItemDelegate(labels);
    connect(labels, &CTreeLabelDelegate::labelEdited, this,
            [this, tree](const QModelIndex& index, const QString& text) {
                OnTreeEndLabelEdit(ItemOfIndex(tree, index), text);
            });
}

QMdiSubWindow* CMainFrame::RepeaterPageWindow(int code) const
{
    // Code 0 marks an unused slot, so it never matches. A slot also keeps its code after its
    // window was closed, hence the test of the window.
    for (const REPEATER_PAGE_SLOT& slot : m_aRepeaterPages)
        if (code != 0 && slot.code == code && slot.window)
            return slot.window;
    return nullptr;
}

// Returns 0 when the page was brought forward or created, and -1 for code 0, a code without a page
// class or a full slot table. The channel kind reaches only a newly created channel page; an open
// one is just told to reload its data.
int CMainFrame::OpenRepeaterPage(int code, int channelKind)
{
    if (code == 0)
        return -1;
    bool matched = false;
    for (REPEATER_PAGE_SLOT& slot : m_aRepeaterPages) {
        if (slot.code != code || !slot.window)
            continue;
        m_pPageArea->setActiveSubWindow(slot.window);
        slot.window->showMaximized();
        SendToPage(slot.window, WM_UPDATE_PAGE_DATA, 0, 0);
        matched = true;
    }
    if (matched)
        return 0;
    const char* pageClass = RepeaterPageClass(code);
    if (pageClass == nullptr)
        return -1;
    // A slot whose window was closed is free again: closed pages must not use the slots up.
    REPEATER_PAGE_SLOT* free = nullptr;
    for (REPEATER_PAGE_SLOT& slot : m_aRepeaterPages) {
        if (slot.code == 0 || !slot.window) {
            free = &slot;
            break;
        }
    }
    if (free == nullptr)
        return -1;
    // The item only supplies the title of a placeholder page; without it the class name is shown.
    const QTreeWidgetItem* item = m_wndEditTree ? FindTreeItem(m_wndEditTree, code) : nullptr;
    QWidget* page = CreateRepeaterPage(QLatin1String(pageClass), g_RepeaterData, this);
    if (page == nullptr)
        page =
            new CPlaceholderPage(QLatin1String(pageClass), item ? item->text(0) : QLatin1String(pageClass));
    // The page learns its channel index and kind before InitialUpdate runs below, so this must
    // stay ahead of it.
    if (IsRepeaterChannelCode(code))
        SendToPage(page, WM_CHANNEL_CHANGED, code - kRepeaterChannelCode, channelKind);
    QMdiSubWindow* window = m_pPageArea->addSubWindow(page);
    if (auto* view = qobject_cast<CPageView*>(page))
        view->InitialUpdate();
    // Closing the window destroys it, which empties the slot's pointer and lets the search above
    // reuse the slot.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("repeater%1").arg(code));
    free->window = window;
    free->code = code;
    if (code == 8)
        m_pRepeaterToneFrame = window;
    window->showMaximized();
    return 0;
}

void CMainFrame::CloseRepeaterPages()
{
    for (REPEATER_PAGE_SLOT& slot : m_aRepeaterPages) {
        // Deletes at once, without a close event that a page could refuse. Deleting the null
        // pointer of a closed page does nothing.
        delete slot.window.data();
        slot = REPEATER_PAGE_SLOT();
    }
}

// Translates a menu command into a page code. An id outside the table opens nothing.
void CMainFrame::OnRepeaterPageCommand(int commandId)
{
    static constexpr std::pair<int, int> kCommands[] = {
        {ID_PAGE_COMMON_SET, 2},    {ID_PAGE_NET_SET, 3},           {ID_PAGE_FAN_CTRL, 4},
        {ID_REPEATER_ENCRYPT, 5},   {ID_PAGE_DIAL_PLAN, 6},         {ID_PAGE_ACCY_SETTING, 7},
        {ID_PAGE_REPEATER_TONE, 8}, {ID_PAGE_REPEATER_CHN_INFO, 9},
    };
    for (const auto& [command, code] : kCommands)
        if (command == commandId)
            OpenRepeaterPage(code, 0);
}

void CMainFrame::OnTreeItemClicked(int code)
{
    if (code == 0)
        return;
    OpenRepeaterPage(code, ChannelKindOf(code));
}

// The item is only checked for null: the new channel goes under the channel list node whichever
// item was passed. Kinds from 4 up are refused.
void CMainFrame::OnAddRepeaterChannel(int kind, QTreeWidgetItem* item)
{
    if (item == nullptr || kind >= 4)
        return;
    // The data comes first, because the tree item below takes its name and icon from the new table
    // entry. A negative result means no channel was added, and the tree stays as it is.
    const int n = g_RepeaterData.AddChannel(kind);
    if (n < 0)
        return;
    const REPEATER_CHANNEL_INFO& channel = g_RepeaterChannels[n];
    const int code = kRepeaterChannelCode + n;
    QTreeWidgetItem* added =
        InsertRepeaterChannelItem(m_wndEditTree, kRepeaterChannelListCode, code, channel.Name(),
                                  RepeaterChannelIconKind(channel.type, false));
    OpenRepeaterPage(code, kind);
    // The first channel becomes the active one at once. Activation asks for the page again, which
    // finds the slot filled above and only brings it forward.
    if (g_RepeaterData.GetChannelCount() == 1)
        OnActivateRepeaterChannel(added);
    if (added)
        added->setSelected(true);
}

void CMainFrame::AddRepeaterChannel(int kind)
{
    // Without a list node in the tree the item is null, and no channel is added.
    OnAddRepeaterChannel(kind,
                         m_wndEditTree ? FindTreeItem(m_wndEditTree, kRepeaterChannelListCode) : nullptr);
}

void CMainFrame::DeleteRepeaterChannel(int n)
{
    // Goes through the tree item, so the same steps run as from the tree's menu, including the
    // question asked for the active channel.
    if (QTreeWidgetItem* item =
            m_wndEditTree ? FindTreeItem(m_wndEditTree, kRepeaterChannelCode + n) : nullptr)
        OnDeleteRepeaterChannel(item);
}

void CMainFrame::ActivateRepeaterChannel(int n)
{
    if (QTreeWidgetItem* item =
            m_wndEditTree ? FindTreeItem(m_wndEditTree, kRepeaterChannelCode + n) : nullptr)
        OnActivateRepeaterChannel(item);
}

// Updates only the tree's text; the channel data is not touched here.
void CMainFrame::RepeaterChannelRenamed(int n, const QString& name)
{
    if (QTreeWidgetItem* item =
            m_wndEditTree ? FindTreeItem(m_wndEditTree, kRepeaterChannelCode + n) : nullptr) {
        item->setText(0, name);
        item->setToolTip(0, name);
    }
}

void CMainFrame::OnActivateRepeaterChannel(QTreeWidgetItem* item)
{
    const int code = TreeItemCode(item);
    // Only a channel can be the active one.
    if (!IsRepeaterChannelCode(code))
        return;
    // The call hands back the index that was active before, which is needed to reset that
    // channel's mark.
    const int previous = g_RepeaterData.SetActiveChannel(code - kRepeaterChannelCode);
    SetChannelItemActive(item, true);
    // When the active channel is activated again both codes are equal, and clearing would undo the
    // mark just set.
    if (previous + kRepeaterChannelCode != code)
        if (QTreeWidgetItem* before = FindTreeItem(m_wndEditTree, previous + kRepeaterChannelCode))
            SetChannelItemActive(before, false);
    OpenRepeaterPage(code, ChannelKindOf(code));
}

void CMainFrame::OnDeleteRepeaterChannel(QTreeWidgetItem* item)
{
    const int code = TreeItemCode(item);
    // Page nodes are no channels: deleting one would remove a page from the tree.
    if (!IsRepeaterChannelCode(code))
        return;
    const int index = code - kRepeaterChannelCode;
    const int active = g_RepeaterData.GetActiveChannel();
    const bool wasActive = index == active;
    // Asked before anything is changed, so a refusal leaves data, pages and tree as they were.
    if (wasActive && !AskYesNo(GetLangTextBuffer("pactive"), GetLangTextBuffer("prompt")))
        return;
    // This page must go before the codes move down: the next channel's page takes over this very
    // code.
    for (REPEATER_PAGE_SLOT& slot : m_aRepeaterPages) {
        if (slot.code == code) {
            delete slot.window.data();
            slot = REPEATER_PAGE_SLOT();
        }
    }
    g_RepeaterData.DeleteChannel(index);
    // Keeps the same channel active after the shift: with channel 3 active and channel 1 deleted,
    // it is now found at 2. An active channel before the deleted one keeps its index.
    if (active > index)
        g_RepeaterData.SetActiveChannel(active - 1);
    // The later channels' pages and items move down one index with their channels.
    for (REPEATER_PAGE_SLOT& slot : m_aRepeaterPages) {
        if (slot.code > code) {
            --slot.code;
            // The page is told its new index: after deleting channel 1, the page of channel 3 gets
            // 2.
            SendToPage(slot.window, WM_CHANNEL_CHANGED, slot.code - kRepeaterChannelCode, 0);
        }
    }
    if (QTreeWidgetItem* parent = item->parent()) {
        // Runs while the item is still in the tree, since its position tells which siblings
        // follow.
        for (int i = parent->indexOfChild(item) + 1; i < parent->childCount(); ++i) {
            QTreeWidgetItem* next = parent->child(i);
            if (const int data = TreeItemCode(next); data > 1)
                next->setData(0, kNavTypeRole, data - 1);
        }
    }
    // Deleting a tree item also takes it out of its parent.
    delete item;
    if (wasActive) {
        const QTreeWidgetItem* list = FindTreeItem(m_wndEditTree, kRepeaterChannelListCode);
        if (list && list->childCount() > 0)
            OnActivateRepeaterChannel(list->child(0));
        g_RepeaterData.SetActiveChannel(0);
    }
    // The list page is reloaded here only when it is in front; OpenRepeaterPage reloads it when it
    // is opened again.
    if (QMdiSubWindow* list = RepeaterPageWindow(kRepeaterChannelListCode);
        list && m_pPageArea->activeSubWindow() == list)
        SendToPage(list, WM_UPDATE_PAGE_DATA, 0, 0);
}

void CMainFrame::OnTreeEndLabelEdit(QTreeWidgetItem* item, const QString& text)
{
    const int code = TreeItemCode(item);
    if (text.isEmpty() || !IsRepeaterChannelCode(code))
        return;
    const int index = code - kRepeaterChannelCode;
    const int holder = g_RepeaterData.FindChannel(text);
    // A holder equal to the index is the channel itself, so confirming an unchanged name is no
    // conflict.
    if (holder >= 0 && holder != index) {
        theUi.ShowMessage(GetLangTextBuffer("chnexist"));
        return;
    }
    item->setText(0, text);
    item->setToolTip(0, text);
    g_RepeaterData.RenameChannel(index, text);
    // Both the channel's own page and the channel list show the name, so both reload.
    for (const REPEATER_PAGE_SLOT& slot : m_aRepeaterPages)
        if (slot.window && (slot.code == code || slot.code == kRepeaterChannelListCode))
            SendToPage(slot.window, WM_UPDATE_PAGE_DATA, 0, 0);
}

void CMainFrame::OnTreeMenuCommand(int commandId)
{
    // The commands act on the current item, which OnTreeContextMenu sets before it shows the menu.
    QTreeWidgetItem* item = m_wndEditTree->currentItem();
    if (item == nullptr)
        return;
    switch (commandId) {
    case ID_TREE_ADD_ANALOG_CHANNEL:
        OnAddRepeaterChannel(2, item);
        break;
    case ID_TREE_ADD_DIGITAL_CHANNEL:
        OnAddRepeaterChannel(1, item);
        break;
    case ID_TREE_ADD_MIXED_CHANNEL:
        OnAddRepeaterChannel(3, item);
        break;
    case ID_TREE_DELETE_CHANNEL:
        OnDeleteRepeaterChannel(item);
        break;
    case ID_TREE_RENAME_CHANNEL:
        // Only starts the editor; the new name arrives later through labelEdited in
        // OnTreeEndLabelEdit.
        m_wndEditTree->editItem(item);
        break;
    case ID_TREE_ACTIVATE_CHANNEL:
        OnActivateRepeaterChannel(item);
        break;
    default:
        break;
    }
}

void CMainFrame::OnTreeContextMenu(const QPoint& pos)
{
    QTreeWidgetItem* item = m_wndEditTree->itemAt(pos);
    if (item == nullptr)
        return;
    m_wndEditTree->setCurrentItem(item);
    QMenu* menu = CreateTreeMenu(TreeItemCode(item), this);
    if (menu == nullptr)
        return;
    // The search includes submenus. Actions without a command number read as 0 and stay
    // unconnected.
    for (QAction* action : menu->findChildren<QAction*>())
        if (const int command = action->data().toInt(); command != 0)
            connect(action, &QAction::triggered, this, [this, command] { OnTreeMenuCommand(command); });
    // A hook takes the place of the blocking exec; it must finish with the menu before returning,
    // as the menu is deleted right after.
    if (m_treeMenuHook)
        m_treeMenuHook(menu);
    else
        menu->exec(m_wndEditTree->viewport()->mapToGlobal(pos));
    delete menu;
}
