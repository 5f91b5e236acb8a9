/*
 * Runs a form page that edits one record at a time, chosen from a strip of tabs, with an available
 * list and a members list. The rules object holds the logic and works on the form model; the
 * widgets only mirror that model. User actions go through Act, which runs the rule, redraws the
 * lists and tabs with Sync and then calls AfterChange. SetUpForm must run first, since it creates
 * the rules and the list boxes, and LoadFromImage then opens the records. While Sync fills the
 * widgets, m_syncing stops their signals from being taken for user choices.
 */
#include "gui/pages/channels/stripformpage.h"

#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/recordstrippage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kAvailableTitle = 3531;
constexpr int kMembersTitle = 3532;
} // namespace

CStripFormPage::CStripFormPage(const QString& pageClass, int captionText, int helpTopicText, QWidget* parent)
    : CFormPage(pageClass, captionText, helpTopicText, parent)
{
}

CStripFormPage::~CStripFormPage() = default;

QListWidget* CStripFormPage::ListBox(int id) const
{
    // Without rules the list ids are not known yet, so the answer is null, as it is for an id that
    // is neither list.
    if (m_rules == nullptr)
        return nullptr;
    if (id == m_rules->Ids().available)
        return m_available;
    return id == m_rules->Ids().members ? m_members : nullptr;
}

std::vector<FormItem> CStripFormPage::Controls() const
{
    // The ids come from StripControlIds() and not from m_rules, which exists only once SetUpForm
    // has run.
    const StripIds& ids = StripControlIds();
    using K = FormItemKind;
    std::vector<FormItem> items = {{.kind = K::Tabs, .id = ids.tabs}};
    for (const FormItem& item :
         StripNavigationControls({ids.first, ids.previous, ids.next, ids.last, ids.jump, 1406}, 3))
        items.push_back(item);
    const FormItem record[] = {
        {.kind = K::Check, .id = ids.inUse, .text = 90041},
        {.kind = K::Edit, .id = ids.name, .text = NameLabelText(), .label = NameLabelId(), .maxLength = 16},
        {.kind = K::Edit, .id = ids.filter, .text = 90053, .label = 1957},
        {.kind = K::Button, .id = ids.add, .text = 4241},
        {.kind = K::Button, .id = ids.remove, .text = 4242},
        {.kind = K::Button, .id = ids.clear, .text = 4243},
    };
    items.insert(items.end(), std::begin(record), std::end(record));
    // The page's own controls come after the shared record controls and before the standard
    // buttons.
    for (const FormItem& item : OwnControls())
        items.push_back(item);
    for (const FormItem& item : StandardPageButtons())
        items.push_back(item);
    return items;
}

void CStripFormPage::SetUpForm()
{
    // The global machine data is dereferenced here, so it must be set before the page is built.
    m_rules = MakeRules(Form(), *g_pMachineData);
    m_rules->SetMessageSink([](const QString& text) { theUi.ShowMessage(text); });
    const StripIds& ids = m_rules->Ids();
    DeclareSnapshot();

    // The two list boxes side by side, each under its title.
    auto* row = new QHBoxLayout;
    const std::pair<int, int> titles[] = {{kAvailableTitle, 4604}, {kMembersTitle, 4605}};
    for (int side = 0; side < 2; ++side) {
        auto* column = new QVBoxLayout;
        auto* title = new QLabel(theUf.LoadLangString(titles[side].second), this);
        title->setObjectName(QString::number(titles[side].first));
        auto* list = new QListWidget(this);
        list->setObjectName(QString::number(side == 0 ? ids.available : ids.members));
        column->addWidget(title);
        column->addWidget(list);
        row->addLayout(column);
        (side == 0 ? m_available : m_members) = list;
    }
    // Above the row of the page's OK, Cancel and Help buttons.
    int at = PageLayout()->count();
    const QWidget* ok = findChild<QWidget*>(QStringLiteral("1066"));
    // Looks for the nested layout that holds the OK button. If it is item 4, the lists are
    // inserted at 4 and the buttons move to 5; if none is found, the lists go at the end.
    for (int i = 0; i < PageLayout()->count(); ++i)
        if (QLayout* l = PageLayout()->itemAt(i)->layout();
            l && ok && l->indexOf(const_cast<QWidget*>(ok)) >= 0) {
            at = i;
            break;
        }
    PageLayout()->insertLayout(at, row);
    // Choosing an available entry just records its row in the form; nothing else depends on it
    // until Add.
    connect(m_available, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!m_syncing)
            Form().SetCurSel(m_rules->Ids().available, r);
    });
    connect(m_members, &QListWidget::currentRowChanged, this, [this](int r) {
        // Refilling the list changes its current row as well; without this check Sync would start
        // another Act from inside itself.
        if (m_syncing)
            return;
        Form().SetCurSel(m_rules->Ids().members, r);
        Act([this] { OnMemberSelected(); });
    });

    auto* tabs = qobject_cast<CSubTabCtrl*>(ControlWidget(ids.tabs));
    {
        const QSignalBlocker block(tabs);
        while (tabs->count() > 0)
            tabs->removeTab(0);
        // The tabs start without captions; Sync gives them text, enabled state and the current
        // index.
        for (int t = 0; t < kStripTabs; ++t)
            tabs->InsertTab(t, QString(), true);
    }
    connect(tabs, &CSubTabCtrl::SelChanging, this, [this](int, int, bool*) {
        // The name edit lets go of the focus first: its checks run before the record changes.
        CommitPendingEdit();
    });
    connect(tabs, &CSubTabCtrl::SelChange, this,
            [this](int tab) { Act([this, tab] { m_rules->OnTabSelected(tab); }); });

    On(ids.first, [this] { Act([this] { m_rules->OnStripButton(StripMove::First); }); });
    On(ids.previous, [this] { Act([this] { m_rules->OnStripButton(StripMove::Previous); }); });
    On(ids.next, [this] { Act([this] { m_rules->OnStripButton(StripMove::Next); }); });
    On(ids.last, [this] { Act([this] { m_rules->OnStripButton(StripMove::Last); }); });
    On(ids.jump, [] {}); // Enter jumps, leaving the edit does not
    On(ids.inUse, [this] { Act([this] { m_rules->OnInUseClicked(); }); });
    On(ids.add, [this] {
        // Only an entry the filter shows is added.
        const QListWidgetItem* pick = m_available->item(std::max(m_available->currentRow(), 0));
        // With no current row the check falls on row 0, and an empty list yields null, so nothing
        // is added.
        if (pick != nullptr && !pick->isHidden())
            Act([this] { m_rules->OnAdd(); });
    });
    On(ids.remove, [this] { Act([this] { m_rules->OnRemove(); }); });
    On(ids.clear, [this] { Act([this] { m_rules->OnClear(); }); });
    On(ids.name, [this] { Act([this] { m_rules->OnNameFocusLost(); }); });
    // Committing the filter edit does nothing, because the list already follows each text change
    // below.
    On(ids.filter, [] {});
    if (QWidget* name = ControlWidget(ids.name))
        name->installEventFilter(this);
    // Typing in the filter calls Sync alone: the record does not change, so no rule and no
    // AfterChange is needed.
    if (auto* filter = qobject_cast<QLineEdit*>(ControlWidget(ids.filter)))
        connect(filter, &QLineEdit::textChanged, this, [this] { Sync(); });
    // Runs last, so that the page's own set-up finds the rules, lists and connections in place.
    SetUpOwn();
}

void CStripFormPage::LoadFromImage()
{
    Act([this] { m_rules->Open(); });
}

void CStripFormPage::SaveToImage()
{
    // A save can be asked for before SetUpForm has made the rules; there is nothing to store then.
    if (m_rules == nullptr)
        return;
    m_rules->SaveCurrent();
    // No Sync here: the lists and tabs are not redrawn after a save, but AfterChange still runs.
    AfterChange();
}

void CStripFormPage::RefreshCurrentList()
{
    if (m_rules)
        Act([this] { m_rules->RefreshCurrent(); });
}

void CStripFormPage::Act(const std::function<void()>& action)
{
    // The order matters: Sync reads the form that the action has just changed, and AfterChange
    // runs once the widgets agree with it.
    action();
    Sync();
    AfterChange();
}

void CStripFormPage::syncList(QListWidget* list, int id)
{
    const FormControl* c = Form().Find(id);
    // Cleared before the control is checked, so an id unknown to the form leaves an empty list and
    // not old entries.
    list->clear();
    if (c == nullptr)
        return;
    for (const FormEntry& e : c->entries) {
        auto* item = new QListWidgetItem(e.text, list);
        item->setData(Qt::UserRole, e.data);
    }
    // The model's row index is used directly, so the items must stay in entry order; -1 means no
    // selection.
    list->setCurrentRow(c->current);
    list->setEnabled(c->enabled);
}

void CStripFormPage::Sync()
{
    const StripIds& ids = m_rules->Ids();
    // This is a plain flag, not a counter: a nested Sync would reset it too early and let widget
    // signals through.
    m_syncing = true;
    syncList(m_available, ids.available);
    syncList(m_members, ids.members);
    // The filter narrows what the available list shows; the entries stay as the rules keep them.
    const QString filter = Form().Text(ids.filter).trimmed();
    // Rows are hidden and not removed, so a row number still equals the entry's index in the form,
    // which SetCurSel relies on.
    for (int r = 0; r < m_available->count(); ++r)
        m_available->item(r)->setHidden(!filter.isEmpty() &&
                                        !m_available->item(r)->text().contains(filter, Qt::CaseInsensitive));
    // A choice the filter hides is no choice: the first entry shown takes its place, or none.
    if (const int current = m_available->currentRow();
        current >= 0 && m_available->item(current)->isHidden()) {
        // If row 0 is current but hidden and rows 2 and 3 are visible, shown becomes 2; if the
        // filter hides all rows, it stays -1.
        int shown = -1;
        for (int r = 0; r < m_available->count() && shown < 0; ++r)
            if (!m_available->item(r)->isHidden())
                shown = r;
        // The form is set explicitly because the list's own handler is muted by m_syncing.
        Form().SetCurSel(ids.available, shown);
        m_available->setCurrentRow(shown);
    }
    for (int id : {kAvailableTitle, kMembersTitle})
        if (QWidget* w = findChild<QWidget*>(QString::number(id)))
            w->setEnabled(Form().IsEnabled(ids.members));
    auto* tabs = qobject_cast<CSubTabCtrl*>(ControlWidget(ids.tabs));
    if (const FormControl* c = Form().Find(ids.tabs)) {
        // Signals are blocked because a SelChange raised by setCurrentIndex would run Act, and
        // with it Sync, again.
        const QSignalBlocker block(tabs);
        // Bounded by both the tab count and the number of captions, so a shorter entry list leaves
        // the remaining tabs unchanged.
        for (int t = 0; t < kStripTabs && t < static_cast<int>(c->entries.size()); ++t) {
            tabs->setTabText(t, c->entries[size_t(t)].text);
            tabs->EnableTab(t, m_rules->TabEnabled(t));
        }
        // Tabs count from 0 within the strip: with first record 16 and shown record 18, tab 2
        // becomes current.
        tabs->setCurrentIndex(m_rules->ShownRecord() - m_rules->FirstRecord());
    }
    m_syncing = false;
}

bool CStripFormPage::eventFilter(QObject* watched, QEvent* event)
{
    // The rules hear when the name gets the focus, the counterpart of OnNameFocusLost. The event
    // still goes on to the base class, so the edit behaves as usual.
    if (m_rules && event->type() == QEvent::FocusIn && watched == ControlWidget(m_rules->Ids().name))
        m_rules->OnNameFocus();
    return CFormPage::eventFilter(watched, event);
}

void CStripFormPage::keyPressEvent(QKeyEvent* event)
{
    // Before the rules exist there is no jump control, and StripPageKey gets null. Keys it does
    // not handle go to the base class.
    QWidget* jump = m_rules ? ControlWidget(m_rules->Ids().jump) : nullptr;
    // The record being left keeps what was typed into its name.
    if (!StripPageKey(
            event, jump, [this] { Act([this] { m_rules->OnJump(); }); }, [this] { ClosePage(); }))
        CFormPage::keyPressEvent(event);
}
