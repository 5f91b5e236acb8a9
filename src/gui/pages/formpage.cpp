/*
 * Builds a page's form from its list of FormItem records and ties the widgets to a form model, so
 * that page rules work on control ids rather than widgets. The first OnInitialUpdate lays the
 * items out, names the widgets by id and attaches the mirror, which finds them by those names; the
 * page's SetUpForm and LoadFromImage then fill the model. User changes return through the mirror's
 * signals to dispatch and the registered handlers. The layout and item functions take a plain
 * owner widget, so they do not depend on a page.
 */
#include "gui/pages/formpage.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "gui/app/ufui.h"
#include "gui/controls/qtcombox.h"
#include "gui/controls/spanedit.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"
#include "gui/controls/subtabctrl.h"
#include "gui/pages/formmirror.h"
#include "gui/pages/kititems.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

// build() knows the second button as Cancel by its text, kCancelText, not by its id: it undoes the
// visit, or is hidden where HasCancel() is false. The first one closes the page if CloseAllowed()
// agrees.
std::vector<FormItem> StandardPageButtons()
{
    return {{.kind = FormItemKind::CloseButton, .id = 1066, .text = 90008},
            {.kind = FormItemKind::CloseButton, .id = 1088, .text = kCancelText},
            {.kind = FormItemKind::HelpButton, .id = 1043, .text = 90040}};
}

std::vector<FormItem> PageButtonsWithoutCancel(int ok)
{
    return {{.kind = FormItemKind::CloseButton, .id = ok, .text = 90008},
            {.kind = FormItemKind::HelpButton, .id = 1043, .text = 90040}};
}

// Only an empty layout is made here. The controls come with the first OnInitialUpdate, so nothing
// that looks up a widget by id finds one before that.
CFormPage::CFormPage(const PageRegistration& row, QWidget* parent) : CPageView(row, parent)
{
    // A maximised page window keeps the form at its own size in the top left corner.
    auto* outer = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    outer->addWidget(body, 0, Qt::AlignLeft | Qt::AlignTop);
    m_layout = new QVBoxLayout(body);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

// The mirror is a child of the page, and Qt deletes children only in the base class destructor,
// when the handler maps its signals lead to are already gone. Hence the explicit delete while they
// still exist.
CFormPage::~CFormPage()
{
    // The focus leaves the page's edits while its widgets go; by then nothing may reach the page.
    delete m_mirror;
}

// Null before the form is built and for an id that no widget carries. Spin() also gives null where
// the widget is not a CSubSpin.
QWidget* CFormPage::ControlWidget(int id) const
{
    return m_mirror ? m_mirror->Widget(id) : nullptr;
}

CSubSpin* CFormPage::Spin(int id) const
{
    return m_mirror ? m_mirror->Spin(id) : nullptr;
}

// One handler per id, a later one replacing the earlier. It runs instead of OnControlChanged, and
// dispatch asks for cancel, close and help ids first, so a handler set for one of those is not
// reached.
void CFormPage::On(int id, std::function<void()> handler)
{
    m_handlers[id] = std::move(handler);
}

// Handlers may be added before or after the form is built: the mirror's signal looks into the map
// each time it fires.
void CFormPage::OnTyped(int id, std::function<void()> handler)
{
    m_typed[id] = std::move(handler);
}

void CFormPage::OnFinished(int id, std::function<void()> handler)
{
    m_finished[id] = std::move(handler);
}

// A range given before the spin exists is dropped, not remembered, so set it from SetUpForm or
// later. SetTextLimit follows the same rule.
void CFormPage::SetSpinRange(int spinId, double lo, double hi, double step)
{
    if (CSubSpin* spin = Spin(spinId))
        spin->SetRange(lo, hi, step);
}

void CFormPage::SetTextLimit(int id, int limit)
{
    if (m_mirror)
        m_mirror->SetTextLimit(id, limit);
}

void CFormPage::SetSpinRanges(const std::vector<SpinRange>& spins)
{
    for (const SpinRange& s : spins)
        SetSpinRange(s.spin, s.lo, s.hi, s.step);
}

// Makes the edit for an Edit item and sets it up from the record: length limit, allowed
// characters, number field, then hex or upper-case check. It is not placed in a layout here; the
// caller does that.
CSubEdit* NewItemEdit(const FormItem& item, QWidget* parent)
{
    auto* edit = new CSubEdit(parent);
    edit->setObjectName(QString::number(item.id));
    if (item.maxLength > 0)
        edit->setMaxLength(item.maxLength);
    if (item.allowed != nullptr) {
        QString chars = QString::fromLatin1(item.allowed);
        if (item.decimalPoint)
            chars += theUi.DecimalSep();
        edit->SetAllowedChars(chars, true);
    }
    // A field that takes only what a number is made of is a number field.
    const QLatin1String allowed(item.allowed ? item.allowed : "");
    // all_of is true for an empty list, so the emptiness test keeps a field without a character
    // list from becoming a number field. "0123456789-" makes one; "0123456789ABCDEF" does not,
    // since 'A' fails the test.
    if (item.decimalPoint || (!allowed.isEmpty() && std::all_of(allowed.begin(), allowed.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '+' || c == '-';
        }))) {
        edit->SetNumberField(item.decimalPoint);
        // A range without a spin is the field's own.
        if (item.spin == 0 && item.step != 0)
            edit->SetNumberRange(item.lo, item.hi, item.step);
    }
    // An item that only asks for upper case comes through here too: the first argument is then
    // false, and null hex bounds become empty strings.
    if (item.upper || item.hexMax != nullptr)
        edit->SetRangeCheck(item.hexMax != nullptr, QLatin1String(item.hexMax), QLatin1String(item.hexMin),
                            item.upper);
    return edit;
}

// The spin is named by item.spin, not item.id, and that name is how the mirror finds it for its
// edit. A step of 0 means the item gives no range, so the spin keeps its own defaults.
CSubSpin* NewItemSpin(const FormItem& item, QWidget* parent)
{
    auto* spin = new CSubSpin(parent);
    spin->setObjectName(QString::number(item.spin));
    if (item.step != 0)
        spin->SetRange(item.lo, item.hi, item.step);
    for (const QString& text : item.spinTexts)
        spin->AddString(text);
    return spin;
}

namespace {
// A literal, read as UTF-8, wins over the language text; with neither, the caption is empty.
QString caption(const FormItem& item)
{
    if (item.literal != nullptr)
        return QString::fromUtf8(item.literal);
    return item.text != 0 ? theUf.LoadLangString(item.text) : QString();
}
QString idName(int id)
{
    return QString::number(id);
}
} // namespace

// Walks the items once, in order. target is the current column, column the layout that takes the
// next row (the column, a group box or the whole page), grid the open grid in it, and holder the
// parent for new controls. Whatever moves column also has to see to holder and to a new grid, or
// later controls land in the old place. closeIds and helpIds may be null when the caller does not
// need them.
void LayOutFormItems(QWidget* owner, QVBoxLayout* layout, const std::vector<FormItem>& items,
                     std::vector<int>* closeIds, std::vector<int>* helpIds)
{
    QGridLayout* grid = nullptr;
    QHBoxLayout* buttons = nullptr;
    QWidget* holder = owner;
    // A long form is laid out in columns side by side (each Column item starts the next); the
    // page's own buttons go below them all.
    QVBoxLayout* target = layout;
    // Made in advance with the first column, so the first Column item only switches to it. Further
    // Column items make their own: two such items give three columns.
    QVBoxLayout* second = nullptr;
    QHBoxLayout* columns = nullptr;
    // Columns side by side take the height of the tallest; one that holds nothing that grows
    // (a grid, a list box) keeps its items at their own height, the space left below them.
    std::vector<QVBoxLayout*> columnLayouts;
    std::vector<QVBoxLayout*> growingColumns;
    // Without a Column item no row of columns is made, and target remains the layout passed in.
    if (std::any_of(items.begin(), items.end(),
                    [](const FormItem& i) { return i.kind == FormItemKind::Column; })) {
        columns = new QHBoxLayout;
        layout->addLayout(columns);
        target = new QVBoxLayout;
        second = new QVBoxLayout;
        columns->addLayout(target);
        columns->addLayout(second);
        columnLayouts = {target, second};
    }
    bool secondTaken = false;
    QVBoxLayout* column = target;
    // Items beside the one before take the grid's next three columns on its line; group boxes
    // beside each other share a row of boxes.
    int besideColumn = 0;
    QGroupBox* lastBox = nullptr;
    QHBoxLayout* boxRow = nullptr;
    // A grid takes only the items that follow one another. After a box, button row, tab control or
    // other widget put straight into the column, a new grid is needed so that the next items
    // appear below it.
    auto newGrid = [&] {
        grid = new QGridLayout;
        column->addLayout(grid);
    };
    newGrid();
    for (const FormItem& item : items) {
        const bool isButton = item.kind == FormItemKind::Button || item.kind == FormItemKind::CloseButton ||
                              item.kind == FormItemKind::HelpButton;
        // Buttons that follow one another share a row; any other item ends it.
        if (!isButton)
            buttons = nullptr;
        const bool pageButton =
            item.kind == FormItemKind::CloseButton || item.kind == FormItemKind::HelpButton;
        // The page's own buttons leave the column or group box for the page's layout, but only
        // when they start a row. One that directly follows an ordinary button stays in that
        // button's row.
        if (pageButton && buttons == nullptr && column != layout) {
            column = layout;
            holder = owner;
        }
        // lastBox is kept, so a Group marked beside after this can still join the box just closed.
        if (item.kind == FormItemKind::EndGroup) {
            column = target;
            holder = owner;
            newGrid();
            continue;
        }
        if (item.kind == FormItemKind::Column) {
            if (second != nullptr && !secondTaken) {
                target = column = second;
                secondTaken = true;
            } else if (columns != nullptr) {
                target = column = new QVBoxLayout;
                columns->addLayout(target);
                columnLayouts.push_back(target);
            }
            // A box in the column before is no neighbour: a Group marked beside at the top of this
            // column starts on its own.
            holder = owner;
            lastBox = nullptr;
            boxRow = nullptr;
            newGrid();
            continue;
        }
        // Each control uses three grid columns: label, field and spin. The first on a line starts
        // at column 0, the one beside it at 3, the next at 6. With a rowCount() of 4, a new line
        // goes to row 4 and an item beside the last to row 3.
        besideColumn = item.beside ? besideColumn + 3 : 0;
        const int row = item.beside ? std::max(0, grid->rowCount() - 1) : grid->rowCount();
        const int col = besideColumn;
        QWidget* w = nullptr;
        switch (item.kind) {
        case FormItemKind::Column:
        case FormItemKind::EndGroup:
            break;
        case FormItemKind::Group: {
            // The parent is the owner, not holder, so boxes do not nest: a new Group ends an open
            // one even without an EndGroup.
            auto* box = new QGroupBox(caption(item), owner);
            if (item.beside && lastBox != nullptr && boxRow != nullptr) {
                // The row's last entry is its stretch. With boxes A and B the count is 3, so a
                // third box goes in at index 2, after B and before the stretch.
                boxRow->insertWidget(boxRow->count() - 1, box);
            } else if (const int at = lastBox ? target->indexOf(lastBox) : -1; item.beside && at >= 0) {
                // The second box turns the place of the first into a row. takeAt gives back only
                // the layout's entry, so deleting it leaves the box itself alive to be added to
                // the row at the same position.
                delete target->takeAt(at);
                boxRow = new QHBoxLayout;
                target->insertLayout(at, boxRow);
                boxRow->addWidget(lastBox);
                boxRow->addWidget(box);
                boxRow->addStretch(1);
            } else {
                target->addWidget(box);
                boxRow = nullptr;
            }
            lastBox = box;
            column = new QVBoxLayout(box);
            holder = box;
            w = box;
            newGrid();
            break;
        }
        case FormItemKind::Label:
            w = new QLabel(caption(item), holder);
            grid->addWidget(w, row, col, 1, 3);
            break;
        case FormItemKind::Check:
            w = new QCheckBox(caption(item), holder);
            grid->addWidget(w, row, col, 1, 3);
            break;
        case FormItemKind::Radio:
            w = new QRadioButton(caption(item), holder);
            grid->addWidget(w, row, col, 1, 3);
            break;
        case FormItemKind::List:
        case FormItemKind::ToneList:
        case FormItemKind::Edit: {
            // The caption is shown only if the item has a label id; a text alone shows nothing
            // here, unlike for a Span. The field goes to the second column either way, so fields
            // line up.
            if (item.label != 0) {
                auto* label = new QLabel(caption(item), holder);
                label->setObjectName(idName(item.label));
                grid->addWidget(label, row, col);
            }
            if (item.kind == FormItemKind::List) {
                auto* list = new QComboBox(holder);
                if (item.editable) {
                    list->setEditable(true);
                    // Otherwise Enter would add the typed text as a new entry, one that the
                    // model's entries do not have.
                    list->setInsertPolicy(QComboBox::NoInsert);
                    if (item.maxLength > 0)
                        list->lineEdit()->setMaxLength(item.maxLength);
                }
                w = list;
            } else if (item.kind == FormItemKind::ToneList) {
                w = new CQtCombox(holder);
            } else {
                w = NewItemEdit(item, holder);
            }
            grid->addWidget(w, row, col + 1);
            if (item.spin != 0)
                grid->addWidget(NewItemSpin(item, holder), row, col + 2);
            break;
        }
        case FormItemKind::ListBox: {
            // Noted by column, so that no stretch is added below a list that can use the height
            // itself.
            growingColumns.push_back(target);
            if (item.label != 0) {
                auto* label = new QLabel(caption(item), holder);
                label->setObjectName(idName(item.label));
                grid->addWidget(label, row, 0, 1, 3);
            }
            w = new QListWidget(holder);
            grid->addWidget(w, row + 1, 0, 1, 3);
            break;
        }
        case FormItemKind::Button:
        case FormItemKind::CloseButton:
        case FormItemKind::HelpButton: {
            // The new grid is opened along with the row, so that whatever follows the buttons
            // falls below them.
            if (buttons == nullptr) {
                buttons = new QHBoxLayout;
                column->addLayout(buttons);
                newGrid();
            }
            auto* b = new QPushButton(caption(item), holder);
            if (item.sendIcon)
                b->setIcon(b->style()->standardIcon(QStyle::SP_ArrowRight));
            // Enter in a field never presses a button.
            b->setAutoDefault(false);
            b->setDefault(false);
            buttons->addWidget(b);
            w = b;
            if (item.kind == FormItemKind::CloseButton && closeIds)
                closeIds->push_back(item.id);
            if (item.kind == FormItemKind::HelpButton && helpIds)
                helpIds->push_back(item.id);
            break;
        }
        case FormItemKind::Tabs:
            w = new CSubTabCtrl(holder);
            column->addWidget(w);
            newGrid();
            break;
        case FormItemKind::Span: {
            // A text without a label id still gets a label here, but an unnamed one, which the
            // mirror does not take up as a control.
            if (const QString text = caption(item); !text.isEmpty() || item.label != 0) {
                auto* label = new QLabel(text, holder);
                if (item.label != 0)
                    label->setObjectName(idName(item.label));
                grid->addWidget(label, row, col);
            }
            // Stays null when the item has no arrows; the field then sits in the grid alone.
            QWidget* arrows = nullptr;
            w = NewItemSpanEdit(item, holder, &arrows);
            if (arrows != nullptr) {
                // The field is narrower than a wide column: its arrows follow it, not the column.
                auto* pair = new QHBoxLayout;
                pair->addWidget(w);
                pair->addWidget(arrows);
                pair->addStretch(1);
                grid->addLayout(pair, row, col + 1, 1, 2);
            } else {
                grid->addWidget(w, row, col + 1);
            }
            break;
        }
        case FormItemKind::Log:
            // Below the columns, across the page; what follows goes below it.
            w = NewItemLog(item, owner);
            layout->addWidget(w);
            column = layout;
            holder = owner;
            newGrid();
            break;
        case FormItemKind::Grid:
            growingColumns.push_back(target);
            w = NewItemGrid(item, holder);
            column->addWidget(w);
            newGrid();
            break;
        }
        // The mirror finds controls by this name, so it must be set before Attach. w is never null
        // here: EndGroup and Column have already gone on to the next item.
        w->setObjectName(idName(item.id));
    }
    // columnLayouts is empty for a form without columns, so such a form gets no stretch.
    for (QVBoxLayout* c : columnLayouts)
        if (std::find(growingColumns.begin(), growingColumns.end(), c) == growingColumns.end())
            c->addStretch(1);
}

// Runs once, from the first OnInitialUpdate. The order matters: the widgets must exist and be
// named before the mirror attaches, and the mirror's signals are connected after it has copied the
// first state.
void CFormPage::build()
{
    LayOutFormItems(this, m_layout, Controls(), &m_closeIds, &m_helpIds);
    m_mirror = new CFormMirror(m_form, this);
    // The mirror knows no widgets yet, so PairSpin just records the pairs, and Attach joins the
    // edits and spins once it has found them. Only Edit items are paired.
    for (const FormItem& item : Controls())
        if (item.kind == FormItemKind::Edit && item.spin != 0)
            m_mirror->PairSpin(item.id, item.spin, item.mode);
    m_mirror->Attach();
    connect(m_mirror, &CFormMirror::Changed, this, [this](int id) { dispatch(id); });
    // Holds a pointer to the map, not a copy, so handlers registered later are found. An id
    // without a handler is ignored.
    const auto runner = [](std::map<int, std::function<void()>>* handlers) {
        return [handlers](int id) {
            if (const auto it = handlers->find(id); it != handlers->end())
                it->second();
        };
    };
    connect(m_mirror, &CFormMirror::Typed, this, runner(&m_typed));
    connect(m_mirror, &CFormMirror::Finished, this, runner(&m_finished));
    for (const FormItem& item : Controls()) {
        if (item.kind == FormItemKind::ListBox)
            m_pickLists.push_back(item.id);
        std::vector<int> companions;
        for (const int companion : {item.label, item.spin})
            if (companion != 0)
                companions.push_back(companion);
        if (!companions.empty())
            m_form.SetCompanions(item.id, std::move(companions));
    }
    // The close button captioned Cancel undoes the visit, or is hidden where the page has none.
    for (const FormItem& item : Controls())
        if (item.kind == FormItemKind::CloseButton && item.text == kCancelText) {
            m_cancelIds.push_back(item.id);
            if (!HasCancel())
                m_form.Show(item.id, false);
        }
}

void CFormPage::dispatch(int id)
{
    // Cancel must be asked first: it is a CloseButton too, so its id is also in m_closeIds and
    // would otherwise close the page as the OK button does.
    if (std::find(m_cancelIds.begin(), m_cancelIds.end(), id) != m_cancelIds.end()) {
        CancelVisit();
        return;
    }
    if (std::find(m_closeIds.begin(), m_closeIds.end(), id) != m_closeIds.end()) {
        // When closing is refused the page just stays open; the click is used up and reaches no
        // handler.
        if (CloseAllowed())
            ClosePage();
        return;
    }
    if (std::find(m_helpIds.begin(), m_helpIds.end(), id) != m_helpIds.end()) {
        OnHelp();
        return;
    }
    if (const auto it = m_handlers.find(id); it != m_handlers.end())
        it->second();
    else
        OnControlChanged(id);
}

// May run again on a built form: the widgets are kept, and only the set-up and the load are
// repeated.
void CFormPage::OnInitialUpdate()
{
    if (m_mirror == nullptr)
        build();
    {
        const CFormModel::LoadScope loading(m_form);
        SetUpForm();
        LoadFromImage();
    }
    m_form.ClearEdits();
    // The font comes before the window is fitted, since the form's size depends on it.
    theUi.ApplyUiFont(this);
    // The page's window fits the form, whether that grows or shrinks it.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->adjustSize();
}

// The edits are cleared only after the save, so the model then counts as unchanged against the
// image.
void CFormPage::WriteBack()
{
    SaveToImage();
    m_form.ClearEdits();
}

bool CFormPage::TakeEditsInMemory()
{
    // The widgets are cut off first, so nothing the save changes in the model reaches them. Only
    // Attach sets the listener, and build() runs once, so later model changes are not shown
    // either.
    m_form.SetListener(nullptr);
    WriteBack();
    return true;
}

// Covers the list boxes alone, each pick stored with its control id, so RestorePicks does not
// depend on their order.
PagePicks CFormPage::Picks() const
{
    PagePicks picks;
    for (int id : m_pickLists)
        picks.lists.emplace_back(id, m_form.Pick(id));
    return picks;
}

void CFormPage::RestorePicks(const PagePicks& picks)
{
    {
        const CFormModel::LoadScope loading(m_form);
        for (const auto& [id, pick] : picks.lists)
            m_form.RestorePick(id, pick);
    }
    m_form.ClearEdits();
}

void CFormPage::Reload()
{
    // What the user picked in a list box is a record, not a place: the load keeps it picked.
    const PagePicks picks = CFormPage::Picks();
    {
        const CFormModel::LoadScope loading(m_form);
        LoadFromImage();
    }
    CFormPage::RestorePicks(picks);
}

void CFormPage::OnHelp()
{
    theUi.ShowHelpTopic(theUf.LoadLangString(HelpTopicText()));
}

// Returns the layout inside the scroll area, for the caller to fill. FitToScreen finds the area by
// its object name, so the name has to be the same in both.
QVBoxLayout* ScrollingFormLayout(QWidget* dialog)
{
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("formScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    return new QVBoxLayout(body);
}

// Call it once the form is filled, as it measures the content. It does nothing for a dialog
// without the scroll area.
void FitToScreen(QWidget* dialog)
{
    auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("formScroll"));
    if (scroll == nullptr || scroll->widget() == nullptr)
        return;
    const QSize wanted = scroll->widget()->sizeHint();
    const QScreen* screen = dialog->screen();
    // On a screen with 768 free, room is 688: a form of 900 is held to 688 and scrolls, one of 400
    // keeps 400. However small the screen, the limit does not fall below 200.
    const int room = screen ? screen->availableGeometry().height() - 80 : wanted.height();
    // There is no horizontal scroll bar, so the full width is reserved, with space for the
    // vertical bar, which would otherwise cover or squeeze the controls.
    scroll->setMinimumWidth(wanted.width() + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setMinimumHeight(std::min(wanted.height(), std::max(200, room)));
}

// Empty for a null name, for a picture that does not exist, and whenever OEM.txt is in the start
// folder. AddSidePicture takes an empty path as no picture.
QString CFormPage::KeyPicturePath(const char* name)
{
    if (name == nullptr || theUf.FileExists(g_strStartDir + u"/OEM.txt"_qs))
        return {};
    const QString path = g_strStartDir + u"/pic/"_qs + QLatin1String(name);
    return QFileInfo::exists(path) ? path : QString();
}

// Null where there is no path or the file cannot be read as an image, so callers must check the
// result.
QLabel* CFormPage::AddSidePicture(const QString& path, int id)
{
    if (path.isEmpty())
        return nullptr;
    QPixmap pixmap(path);
    if (pixmap.isNull())
        return nullptr;
    auto* picture = new QLabel(this);
    picture->setObjectName(QString::number(id));
    // The image is stretched to this size whatever its own proportions.
    picture->setFixedSize(224, 445);
    picture->setScaledContents(true);
    picture->setPixmap(pixmap);
    // LayOutFormItems adds the row of columns before anything else, so it is the page layout's
    // first entry. The picture goes to its right end, which requires the form to be built already.
    if (QLayoutItem* first = PageLayout()->itemAt(0); first && first->layout())
        if (auto* columns = qobject_cast<QHBoxLayout*>(first->layout()))
            columns->addWidget(picture, 0, Qt::AlignTop);
    return picture;
}
