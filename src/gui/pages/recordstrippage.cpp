/*
 * Shows one record of a table at a time behind a strip of tabs and keeps the widgets in step with
 * the form model the rules work on. OnInitialUpdate makes the rules and rows first, because
 * Controls and SetUpForm read them without a null test; SetUpForm then builds the member lists,
 * rearranges the layout and connects the signals. A rule normally runs through Act, which then has
 * Sync copy lists and tabs from the model to the widgets and marks the page's own writes as
 * synced. SaveToImage writes nothing when the image changed since that mark.
 */
#include "gui/pages/recordstrippage.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/formmirror.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Control ids, not text numbers: the list titles take their captions from the declaration's
// listTitles and carry these ids as object names, by which Sync finds them again.
constexpr int kAvailableTitle = 3531;
constexpr int kMembersTitle = 3532;
constexpr int kGoToLabel = 1406;
constexpr int kOkId = 1066;

// indexOf sees direct items alone, so the search goes down through nested layouts. It does not
// enter a widget's own layout: for a control inside a group box the answer is false, for the box
// itself true.
bool holds(QLayout* layout, QWidget* w)
{
    if (layout->indexOf(w) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout(); inner && holds(inner, w))
            return true;
    return false;
}

// Takes w out of whichever nested layout holds it and does nothing where none does. The widget
// keeps its parent and stays alive, so the caller has to lay it out again.
void removeFrom(QLayout* layout, QWidget* w)
{
    layout->removeWidget(w);
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            removeFrom(inner, w);
}

// The grid that holds w itself, searched through the layouts inside layout; null when none does.
QGridLayout* gridHolding(QLayout* layout, QWidget* w)
{
    if (auto* grid = qobject_cast<QGridLayout*>(layout); grid && grid->indexOf(w) >= 0)
        return grid;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout())
            if (QGridLayout* grid = gridHolding(inner, w))
                return grid;
    return nullptr;
}

// The index of the column's item that holds w; -1 when none does.
int itemHolding(QVBoxLayout* column, QWidget* w)
{
    // A null w skips the loop and gives -1, so callers can pass the result of a failed lookup
    // straight in.
    for (int i = 0; w != nullptr && i < column->count(); ++i) {
        QLayoutItem* item = column->itemAt(i);
        if (item->widget() == w || (item->layout() && holds(item->layout(), w)))
            return i;
    }
    return -1;
}
} // namespace

std::vector<FormItem> StripNavigationControls(const StripNavigationIds& ids, int goToLength)
{
    return {{.kind = FormItemKind::Button, .id = ids.first, .literal = "|<-"},
            {.kind = FormItemKind::Button, .id = ids.previous, .literal = "<<-"},
            {.kind = FormItemKind::Button, .id = ids.next, .literal = "->>"},
            {.kind = FormItemKind::Button, .id = ids.last, .literal = "->|"},
            {.kind = FormItemKind::Edit,
             .id = ids.goTo,
             .text = 90035,
             .label = ids.goToLabel,
             .maxLength = goToLength}};
}

bool StripPageKey(QKeyEvent* event, const QWidget* goTo, const std::function<void()>& jump,
                  const std::function<void()>& close)
{
    // Enter is consumed even when no jump runs, with the focus elsewhere or goTo null, so that it
    // does not travel on to a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (goTo != nullptr && goTo->hasFocus())
            jump();
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Escape && goTo != nullptr) {
        event->accept();
        close();
        return true;
    }
    // False tells the caller that the key is still unhandled; keyPressEvent then hands it to the
    // base page.
    return false;
}

// Only stores the declaration. m_rules stays null until OnInitialUpdate, which is why methods that
// can be called earlier, such as Tabs, Picks and Reload, test it.
CRecordStripPage::CRecordStripPage(const PageContext& context, StripPageDecl decl)
    : CFormPage(context.registration), m_image(context.image), m_decl(std::move(decl))
{
}

CRecordStripPage::~CRecordStripPage() = default;

CSubTabCtrl* CRecordStripPage::Tabs() const
{
    return m_rules ? qobject_cast<CSubTabCtrl*>(ControlWidget(m_rules->Ids().tabs)) : nullptr;
}

QListWidget* CRecordStripPage::ListBox(int id) const
{
    // Id 0 is refused before the comparisons, so an id of the rules that is 0 cannot count as a
    // match. The result is also null as long as SetUpForm has not made the boxes.
    if (m_rules == nullptr || id == 0)
        return nullptr;
    if (id == m_rules->Ids().available)
        return m_available;
    return id == m_rules->Ids().members ? m_members : nullptr;
}

QString CRecordStripPage::Caption() const
{
    return m_decl.captionText != 0 ? theUf.LoadLangString(m_decl.captionText) : CFormPage::Caption();
}

int CRecordStripPage::HelpTopicText() const
{
    return m_decl.helpTopicText != 0 ? m_decl.helpTopicText : CFormPage::HelpTopicText();
}

void CRecordStripPage::OnInitialUpdate()
{
    // The rules first: the controls follow their ids and the size of their table.
    if (m_rules == nullptr) {
        // Made once: the null test keeps the rules, and the record they show, if this runs again.
        // The rows come last because the declaration's own row maker needs the finished rules.
        m_rules = m_decl.rules(Form(), m_image);
        m_rules->SetMessageSink([](const QString& text) { theUi.ShowMessage(text); });
        m_rows = m_decl.rows ? m_decl.rows(*m_rules) : m_rules->Rows();
    }
    CFormPage::OnInitialUpdate();
}

// The order matters to layOutColumns: it takes what stands between the first of the page's own
// rows and the first button as the page's own fields, so the rows must come directly before the
// buttons.
std::vector<FormItem> CRecordStripPage::Controls() const
{
    const StripIds& ids = m_rules->Ids();
    using K = FormItemKind;
    std::vector<FormItem> items = {{.kind = K::Tabs, .id = ids.tabs}};
    if (m_rules->Window().HasNavigation())
        for (const FormItem& item : StripNavigationControls(
                 {ids.first, ids.previous, ids.next, ids.last, ids.jump, kGoToLabel}, m_decl.goToLength))
            items.push_back(item);
    if (m_rules->Params().inUseBox)
        items.push_back({.kind = K::Check, .id = ids.inUse, .text = 90041});
    if (m_rules->HasMembers()) {
        const FormItem record[] = {
            {.kind = K::Edit,
             .id = ids.name,
             .text = m_decl.nameLabelText,
             .label = m_decl.nameLabelId,
             .maxLength = 16},
            {.kind = K::Edit, .id = ids.filter, .text = 90053, .label = 1957},
            {.kind = K::Button, .id = ids.add, .text = 4241},
            {.kind = K::Button, .id = ids.remove, .text = 4242},
            {.kind = K::Button, .id = ids.clear, .text = 4243},
        };
        items.insert(items.end(), std::begin(record), std::end(record));
    }
    for (const StripRow& row : m_rows)
        items.push_back(row.item);
    for (const FormItem& item : m_decl.buttons)
        items.push_back(item);
    return items;
}

// The steps build on each other: the list boxes exist before layOutColumns places them, the
// declaration's setUp finds finished controls and columns, and the hidden ids come last so that
// nothing setUp does shows them again.
void CRecordStripPage::SetUpForm()
{
    const StripIds& ids = m_rules->Ids();
    m_rules->Records().DeclareParts(Snapshot());
    m_rules->WatchSources(Snapshot());
    if (m_decl.parts)
        m_decl.parts(Snapshot(), m_image);

    if (m_rules->HasMembers()) {
        // The two list boxes side by side, each under its title.
        auto* row = new QHBoxLayout;
        const std::pair<int, int> titles[] = {{kAvailableTitle, m_decl.listTitles.first},
                                              {kMembersTitle, m_decl.listTitles.second}};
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
        // The row belongs to no layout yet; layOutColumns puts it into the page, so it has to be
        // stored before that call.
        m_listsRow = row;
        OnListPick(m_available, this, [this](int r) {
            // Sync refills the list and moves its current row. Without this test that would be
            // written back to the model as a pick of the user.
            if (!m_syncing)
                Form().SetCurSel(m_rules->Ids().available, r);
        });
        OnListPick(m_members, this, [this](int r) {
            if (m_syncing)
                return;
            // The pick is stored before Act, because Act ends in Sync, which sets the current row
            // from the model and would otherwise jump back to the old entry.
            Form().SetCurSel(m_rules->Ids().members, r);
            Act([this] {
                if (m_decl.memberSelected)
                    m_decl.memberSelected(*m_rules);
            });
        });
    }
    layOutColumns();

    CSubTabCtrl* tabs = Tabs();
    {
        const QSignalBlocker block(tabs);
        // The strip is rebuilt with one blank tab for each tab of the rules' window; Sync fills in
        // the captions and the enabled states.
        while (tabs->count() > 0)
            tabs->removeTab(0);
        for (int t = 0; t < m_rules->Window().TabCount(); ++t)
            tabs->InsertTab(t, QString(), true);
    }
    connect(tabs, &CSubTabCtrl::SelChanging, this, [this](int, int, bool*) {
        // The strip takes no focus from a click: the edit being typed in lets go of it here, so
        // its checks run before the record changes.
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
    if (m_rules->HasMembers()) {
        On(ids.add, [this] {
            // Only an entry the filter shows is added; a pick that went is refused by the rules.
            const QListWidgetItem* pick = m_available->item(std::max(m_available->currentRow(), 0));
            if (Form().PickLost(m_rules->Ids().available) || (pick != nullptr && !pick->isHidden()))
                Act([this] { m_rules->OnAdd(); });
        });
        On(ids.remove, [this] { Act([this] { m_rules->OnRemove(); }); });
        On(ids.clear, [this] { Act([this] { m_rules->OnClear(); }); });
        On(ids.name, [this] { Act([this] { m_rules->OnNameFocusLost(); }); });
        // Leaving the filter field runs no rule. Its effect comes from textChanged below, which
        // narrows the list through Sync while the user types.
        On(ids.filter, [] {});
        // eventFilter reports the focus coming in to OnNameFocus; the handler above reports it
        // going out to OnNameFocusLost.
        if (QWidget* name = ControlWidget(ids.name))
            name->installEventFilter(this);
        if (auto* filter = qobject_cast<QLineEdit*>(ControlWidget(ids.filter)))
            connect(filter, &QLineEdit::textChanged, this, [this] { Sync(); });
    }
    if (m_decl.tabsFit)
        tabs->setUsesScrollButtons(false);
    for (const StripRow& row : m_rows) {
        const int id = row.item.id;
        if (!row.entryTexts.empty())
            FillEntryTexts(Form(), id, row.entryTexts);
        // An action wins over onChange when a row has both. The action gets the rules and is
        // followed by a Sync; onChange gets only the form model, and lists and tabs are not
        // refreshed after it. The handlers hold copies of the functions, so they do not depend on
        // the row.
        if (row.action)
            On(id, [this, action = row.action] { Act([this, &action] { action(*m_rules); }); });
        else if (row.onChange)
            On(id, [this, rule = row.onChange] { rule(Form()); });
        if (row.onFocus)
            if (QWidget* w = ControlWidget(id))
                w->installEventFilter(this);
    }
    if (m_decl.setUp)
        m_decl.setUp(*this);
    for (int id : m_decl.hidden) {
        Form().Show(id, false);
        // Looked up by object name, since a row's label has an id but is no control of the form.
        if (auto* w = findChild<QWidget*>(QString::number(id)))
            w->hide();
    }
}

// Works on the finished page layout: it lifts the items from the first own control up to the first
// button into a column and puts one horizontal row back in their place. With the strip at index 0,
// own fields at 1 and 2 and the buttons at 3, ownStart is 1, two items are taken, and the new row
// goes in at 1, right above the buttons.
void CRecordStripPage::layOutColumns()
{
    // Member lists | own controls | own check boxes, side by side above the page's buttons.
    QVBoxLayout* page = PageLayout();
    std::vector<FormItem> own;
    for (const StripRow& row : m_rows)
        own.push_back(row.item);
    const int buttonsAt = itemHolding(page, firstButton());
    int ownStart = own.empty() ? -1 : itemHolding(page, ControlWidget(own.front().id));
    // No own rows, a first row without a control in the layout, or no button below it: the range
    // to lift becomes empty, and the new row goes in just above the buttons, or at the end when
    // there is no button.
    if (ownStart < 0 || buttonsAt < ownStart)
        ownStart = buttonsAt >= 0 ? buttonsAt : page->count();
    auto* ownColumn = new QVBoxLayout;
    for (int n = (buttonsAt >= 0 ? buttonsAt : page->count()) - ownStart; n > 0; --n) {
        // The index stays the same because the following items move up with each take.
        QLayoutItem* item = page->takeAt(ownStart);
        // What is taken now belongs to this code. A nested layout is its own item and passes to
        // the column; a widget gets a new item from addWidget, so the old one is deleted; a spacer
        // is handed over as it is.
        if (QLayout* layout = item->layout()) {
            ownColumn->addLayout(layout);
        } else if (QWidget* w = item->widget()) {
            ownColumn->addWidget(w);
            delete item;
        } else {
            ownColumn->addItem(item);
        }
    }
    // The page's own check boxes stand in a column of their own beside its first own field, so
    // that the page fits the screen and no check box reads as part of the strip or the go-to
    // field; on a page laid out in columns they follow the last column's fields. Pages that group
    // their controls keep each check box in its group.
    const bool grouped = std::any_of(own.begin(), own.end(),
                                     [](const FormItem& item) { return item.kind == FormItemKind::Group; });
    const bool inColumns = std::any_of(
        own.begin(), own.end(), [](const FormItem& item) { return item.kind == FormItemKind::Column; });
    // The anchor is the field the check boxes are placed by: the first field that is no check box,
    // or the last one on a page with columns. With groups no widget is looked up, so both stay
    // empty and the boxes are left alone.
    std::vector<QWidget*> checks;
    QWidget* anchor = nullptr;
    for (const FormItem& item : own) {
        // Captions of the page's own (a label on a row of its own) count as its fields.
        QWidget* w = grouped ? nullptr : ControlWidget(item.id);
        if (w == nullptr && !grouped && item.kind == FormItemKind::Label)
            w = findChild<QWidget*>(QString::number(item.id));
        if (w == nullptr)
            continue;
        if (item.kind == FormItemKind::Check)
            checks.push_back(w);
        else if (anchor == nullptr || inColumns)
            anchor = w;
    }
    QGridLayout* grid = anchor ? gridHolding(ownColumn, anchor) : nullptr;
    int row = 0, topRow = 0;
    if (grid != nullptr) {
        int column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(anchor), &row, &column, &rowSpan, &columnSpan);
        // topRow becomes the lowest row number in use in the anchor's grid, which tells whether
        // other controls stand above the anchor there.
        topRow = row;
        for (int i = 0; i < grid->count(); ++i) {
            int r = 0;
            grid->getItemPosition(i, &r, &column, &rowSpan, &columnSpan);
            topRow = std::min(topRow, r);
        }
    }
    // Where the own fields start a layout of their own, the column beside it starts level with them.
    const bool besideOwnRows = grid == nullptr || (row == topRow && itemHolding(ownColumn, anchor) == 0);
    QVBoxLayout* checkColumn = nullptr;
    if (!checks.empty() && !inColumns && besideOwnRows)
        checkColumn = new QVBoxLayout;
    // On a page with columns the boxes go below the existing rows, across three grid columns: with
    // a rowCount of 5, two boxes take rows 5 and 6.
    if (inColumns && grid != nullptr)
        row = grid->rowCount();
    for (QWidget* w : checks) {
        // Reached on a page with columns whose anchor is in no grid; the boxes then stay where the
        // form put them.
        if (checkColumn == nullptr && grid == nullptr)
            break;
        removeFrom(ownColumn, w);
        if (checkColumn != nullptr)
            checkColumn->addWidget(w);
        else if (inColumns)
            grid->addWidget(w, row++, 0, 1, 3);
        else
            grid->addWidget(w, row++, 3);
    }
    auto* body = new QHBoxLayout;
    // The lists have the only stretch factor in the row, so they take the extra width while the
    // other columns keep to what they need.
    if (m_listsRow)
        body->addLayout(m_listsRow, 1);
    ownColumn->addStretch(1);
    body->addLayout(ownColumn);
    if (checkColumn != nullptr) {
        checkColumn->addStretch(1);
        body->addLayout(checkColumn);
    }
    // ownStart still fits, because items were taken from that index on and those before it did not
    // move.
    page->insertLayout(ownStart, body);
}

// Marks where the page's buttons begin. It may be null, which itemHolding turns into -1 and the
// callers into the end of the page.
QWidget* CRecordStripPage::firstButton() const
{
    const std::vector<FormItem>& buttons = m_decl.buttons;
    return findChild<QWidget*>(QString::number(buttons.empty() ? kOkId : buttons.front().id));
}

QWidget* CRecordStripPage::TakeFromLayout(int id)
{
    // Labels of rows have ids of their own but no control of the form.
    QWidget* w = ControlWidget(id) ? ControlWidget(id) : findChild<QWidget*>(QString::number(id));
    // Reaches nested layouts but not the layout inside a group box. The widget remains a child of
    // the page, so the caller must place it somewhere.
    if (w != nullptr)
        removeFrom(PageLayout(), w);
    return w;
}

void CRecordStripPage::InsertAboveButtons(QLayout* layout)
{
    const int at = itemHolding(PageLayout(), firstButton());
    PageLayout()->insertLayout(at >= 0 ? at : PageLayout()->count(), layout);
}

void CRecordStripPage::ArrangeGroups(const std::vector<std::vector<int>>& columns)
{
    QVBoxLayout* page = PageLayout();
    auto* row = new QHBoxLayout;
    for (const std::vector<int>& ids : columns) {
        auto* column = new QVBoxLayout;
        // An id without a group box is passed over; the order of the ids is the order from top to
        // bottom.
        for (int id : ids)
            if (auto* box = findChild<QGroupBox*>(QString::number(id))) {
                removeFrom(page, box);
                column->addWidget(box);
            }
        column->addStretch(1);
        row->addLayout(column);
    }
    // The page's buttons the form put inside the last group stand in their own row below.
    QHBoxLayout* buttons = nullptr;
    for (const FormItem& item : m_decl.buttons) {
        auto* b = findChild<QWidget*>(QString::number(item.id));
        if (b == nullptr || qobject_cast<QGroupBox*>(b->parentWidget()) == nullptr)
            continue;
        if (buttons == nullptr) {
            buttons = new QHBoxLayout;
            buttons->addStretch(1);
        }
        // setParent hides a widget, so the earlier state is noted first and put back after the
        // move.
        const bool hidden = b->isHidden();
        b->setParent(this); // leaves the group's layout
        buttons->addWidget(b);
        b->setHidden(hidden);
    }
    // Looked up only now, since taking out boxes shifts the indexes: with boxes at 1 and 2, a
    // button at 3 is now at 1. If the first button was moved into the new row it is not found
    // here, and the groups go to the end with that row below them.
    const int buttonsAt = itemHolding(page, firstButton());
    page->insertLayout(buttonsAt >= 0 ? buttonsAt : page->count(), row);
    if (buttons != nullptr)
        page->addLayout(buttons);
}

void CRecordStripPage::LoadFromImage()
{
    Act([this] { m_rules->Open(); });
}

void CRecordStripPage::SaveToImage()
{
    if (m_rules == nullptr)
        return;
    // Another writer changed the page's records since this page last wrote them: what the page
    // shows is stale (the sync shows the image again), and the user's edits were written when it
    // let go before.
    if (ChangedSinceSync())
        return;
    m_rules->SaveCurrent();
}

void CRecordStripPage::Reload()
{
    if (m_rules == nullptr)
        return;
    {
        // The scope covers the refill of the fields and ends before ClearEdits, which runs once
        // they hold the image's contents.
        const CFormModel::LoadScope loading(Form());
        reloadShown();
    }
    Form().ClearEdits();
}

PagePicks CRecordStripPage::Picks() const
{
    return m_rules ? m_rules->Picks() : PagePicks{};
}

void CRecordStripPage::RestorePicks(const PagePicks& picks)
{
    if (m_rules == nullptr)
        return;
    {
        const CFormModel::LoadScope loading(Form());
        // The rules restore the picks in the model first; Sync then brings the lists and the tab
        // to them.
        m_rules->RestorePicks(picks);
        Sync();
    }
    Form().ClearEdits();
}

void CRecordStripPage::reloadShown()
{
    // The record shown stays shown: only its contents and the used marks follow the image.
    m_rules->RefreshCurrent();
    Sync();
    // Accepts the image as now shown. Without this mark SaveToImage would keep taking the other
    // writer's change for unseen and return early.
    MarkSynced();
}

void CRecordStripPage::Act(const std::function<void()>& action)
{
    action();
    Sync();
    // What the page wrote itself is what it last synced.
    if (ChangedSinceSync())
        MarkSynced();
}

// Rebuilds the box from the model's entries, including the current row, where -1 means none. Call
// it with m_syncing set, because clearing and selecting here must not count as picks. If the model
// has no such control, the box stays empty.
void CRecordStripPage::syncList(QListWidget* list, int id)
{
    const FormControl* c = Form().Find(id);
    list->clear();
    if (c == nullptr)
        return;
    for (const FormEntry& e : c->entries) {
        auto* item = new QListWidgetItem(e.text, list);
        item->setData(Qt::UserRole, e.data);
    }
    list->setCurrentRow(c->current);
    list->setEnabled(c->enabled);
}

// Copies one way, from the model to the lists and tabs, with one exception: a choice hidden by the
// filter is replaced in the model too. It does not write to the image.
void CRecordStripPage::Sync()
{
    const StripIds& ids = m_rules->Ids();
    m_syncing = true;
    if (m_rules->HasMembers()) {
        syncList(m_available, ids.available);
        syncList(m_members, ids.members);
        // The filter narrows what the available list shows; the entries stay as the rules keep them.
        const QString filter = Form().Text(ids.filter).trimmed();
        for (int r = 0; r < m_available->count(); ++r)
            m_available->item(r)->setHidden(
                !filter.isEmpty() && !m_available->item(r)->text().contains(filter, Qt::CaseInsensitive));
        // A choice the filter hides is no choice: the first entry shown takes its place, or none.
        if (const int current = m_available->currentRow();
            current >= 0 && m_available->item(current)->isHidden()) {
            // With row 1 current and only rows 2 and 3 shown, the choice moves to row 2; with
            // nothing shown it becomes -1. The model is set explicitly because the pick handler
            // ignores the widget's change during a sync.
            int shown = -1;
            for (int r = 0; r < m_available->count() && shown < 0; ++r)
                if (!m_available->item(r)->isHidden())
                    shown = r;
            Form().SetCurSel(ids.available, shown);
            m_available->setCurrentRow(shown);
        }
        for (int id : {kAvailableTitle, kMembersTitle})
            if (QWidget* w = findChild<QWidget*>(QString::number(id)))
                w->setEnabled(Form().IsEnabled(ids.members));
    }
    CSubTabCtrl* tabs = Tabs();
    if (const FormControl* c = Form().Find(ids.tabs); c && tabs) {
        // The SelChange handler does not look at m_syncing, so the blocker is what keeps
        // setCurrentIndex from running OnTabSelected and, through Act, another Sync.
        const QSignalBlocker block(tabs);
        for (int t = 0; t < tabs->count() && t < static_cast<int>(c->entries.size()); ++t) {
            tabs->setTabText(t, c->entries[size_t(t)].text);
            tabs->EnableTab(t, m_rules->TabEnabled(t));
        }
        // The tab is the record's place in the window: with record 8 first and record 10 shown,
        // tab 2 is current.
        tabs->setCurrentIndex(m_rules->ShownRecord() - m_rules->FirstRecord());
    }
    m_syncing = false;
}

// Passes focus coming into the name field, or a row with onFocus, straight to the rules, without
// Act and so without a Sync. The event still goes on to the base class, so the control gets its
// focus as usual.
bool CRecordStripPage::eventFilter(QObject* watched, QEvent* event)
{
    if (m_rules && event->type() == QEvent::FocusIn) {
        if (m_rules->HasMembers() && watched == ControlWidget(m_rules->Ids().name))
            m_rules->OnNameFocus();
        for (const StripRow& row : m_rows)
            if (row.onFocus && watched == ControlWidget(row.item.id))
                row.onFocus(*m_rules);
    }
    return CFormPage::eventFilter(watched, event);
}

void CRecordStripPage::keyPressEvent(QKeyEvent* event)
{
    // Without navigation there is no go-to field and jump is null: Enter is still consumed, while
    // Escape is left to the base page.
    QWidget* jump =
        m_rules && m_rules->Window().HasNavigation() ? ControlWidget(m_rules->Ids().jump) : nullptr;
    if (!StripPageKey(
            event, jump, [this] { Act([this] { m_rules->OnJump(); }); }, [this] { ClosePage(); }))
        CFormPage::keyPressEvent(event);
}
