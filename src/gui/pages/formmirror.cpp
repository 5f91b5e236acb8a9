#include "gui/pages/formmirror.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "gui/controls/subedit.h"
#include "gui/controls/subspin.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include <algorithm>

CFormMirror::CFormMirror(CFormModel& model, QWidget* root) : QObject(root), m_model(model), m_root(root) {}

CFormMirror::~CFormMirror()
{
    m_model.SetListener(nullptr);
}

int CFormMirror::ControlId(const QObject* widget)
{
    bool ok = false;
    const int id = widget ? widget->objectName().toInt(&ok) : 0;
    return ok && id > 0 ? id : 0;
}

QWidget* CFormMirror::Widget(int id) const
{
    const auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second.data();
}

CSubSpin* CFormMirror::Spin(int id) const
{
    return qobject_cast<CSubSpin*>(Widget(id));
}

void CFormMirror::PairSpin(int editId, int spinId, int mode)
{
    m_pairs[editId] = {spinId, mode};
    auto* edit = qobject_cast<QLineEdit*>(Widget(editId));
    if (CSubSpin* spin = Spin(spinId); spin && edit) {
        spin->SetBuddy(edit);
        // The field takes what is typed into the spin's range itself, Enter as well as leaving.
        if (auto* sub = qobject_cast<CSubEdit*>(edit))
            sub->SetRangeSpin(spin, mode);
    }
}

void CFormMirror::Attach()
{
    for (QWidget* w : m_root->findChildren<QWidget*>()) {
        const int id = ControlId(w);
        // Inner parts of a control (a combo's line edit) are not controls of their own.
        if (id == 0 || m_widgets.count(id) != 0)
            continue;
        m_widgets[id] = w;
        if (!m_model.Has(id))
            pull(id, w);
        else
            keepCaption(id, w);
        connectWidget(id, w);
    }
    for (const auto& [edit, pair] : m_pairs)
        PairSpin(edit, pair.spin, pair.mode);
    m_model.SetListener([this](int id, int changes) { push(id, changes); });
    for (const auto& entry : m_widgets)
        push(entry.first, CFormModel::ChangedState | CFormModel::ChangedText | CFormModel::ChangedEntries |
                              CFormModel::ChangedSelection);
}

void CFormMirror::keepCaption(int id, QWidget* w)
{
    // Rules that ran before the widgets were attached set states, not captions: a caption the
    // model has no text for stays as the widget shows it.
    FormControl& c = m_model.Control(id);
    if (!c.text.isEmpty())
        return;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        c.text = b->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        c.text = label->text();
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        c.text = group->title();
}

void CFormMirror::pull(int id, QWidget* w)
{
    FormControl& c = m_model.Control(id);
    c.enabled = w->isEnabled();
    c.visible = !w->isHidden();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        c.checked = b->isChecked();
        c.text = b->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i)
            c.entries.push_back({combo->itemText(i), combo->itemData(i).toUInt()});
        c.current = combo->currentIndex();
        c.text = combo->isEditable() ? combo->currentText() : QString();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < list->count(); ++i)
            c.entries.push_back({list->item(i)->text(), list->item(i)->data(Qt::UserRole).toUInt()});
        c.current = list->currentRow();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        c.text = edit->text();
    } else if (auto* log = qobject_cast<QPlainTextEdit*>(w)) {
        c.text = log->toPlainText();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        c.text = label->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        c.text = group->title();
    }
}

void CFormMirror::connectWidget(int id, QWidget* w)
{
    // A list and a combo box: the user's pick is the selection and a change.
    const auto picked = [this, id](int index) {
        if (m_pushing)
            return;
        m_model.SetCurSel(id, index);
        Q_EMIT Changed(id);
    };
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        connect(b, &QAbstractButton::toggled, this, [this, id](bool on) {
            if (!m_pushing)
                m_model.SetChecked(id, on);
        });
        // Clicks alone report: a toggle made by the model is no user change.
        connect(b, &QAbstractButton::clicked, this, [this, id] { Q_EMIT Changed(id); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        connect(combo, &QComboBox::currentIndexChanged, this, picked);
        if (combo->isEditable()) {
            // The text the list shows now: a rule run as the user typed may have replaced the
            // text the signal carries.
            connect(combo, &QComboBox::editTextChanged, this, [this, id, combo] {
                if (!m_pushing)
                    m_model.SetText(id, combo->currentText());
            });
            connectTyping(id, combo->lineEdit());
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        OnListPick(list, this, picked);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Every change of the text, typed or stepped by a spin, is the control's text at once;
        // the range check waits for the focus to leave.
        connect(edit, &QLineEdit::textChanged, this, [this, id, edit] {
            if (!m_pushing)
                m_model.SetText(id, edit->text());
        });
        connectTyping(id, edit);
        edit->installEventFilter(this);
    }
}

namespace {
// The view makes its first row current (unselected) as it takes the focus with none current: a list
// nothing is picked in keeps none, so no row shows as current that the page does not hold picked.
class CKeepsNoPickOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = qobject_cast<QListWidget*>(watched);
        if (list == nullptr || event->type() != QEvent::FocusIn || list->currentRow() >= 0)
            return false;
        const QSignalBlocker quiet(list);
        static_cast<QObject*>(list)->event(event);
        if (list->currentRow() >= 0 && !list->currentItem()->isSelected())
            list->setCurrentRow(-1);
        return true;
    }
};
} // namespace

void OnListPick(QListWidget* list, const QObject* context, const std::function<void(int row)>& picked)
{
    list->installEventFilter(new CKeepsNoPickOnFocus(list));
    const auto selected = [list](int row) { return row >= 0 && list->item(row)->isSelected(); };
    // Keys and calls select the row as they make it current.
    QObject::connect(list, &QListWidget::currentRowChanged, context, [selected, picked](int row) {
        if (row < 0 || selected(row))
            picked(row);
    });
    // A click makes the row current first and selects it after.
    QObject::connect(list, &QListWidget::itemSelectionChanged, context, [list, selected, picked] {
        if (selected(list->currentRow()))
            picked(list->currentRow());
    });
}

void CFormMirror::connectTyping(int id, QLineEdit* edit)
{
    connect(edit, &QLineEdit::textEdited, this, [this, id, edit](const QString& text) {
        if (!keepsToLimit(id, edit))
            return;
        m_model.SetText(id, text);
        Q_EMIT Typed(id);
    });
    connect(edit, &QLineEdit::editingFinished, this, [this, id] { Q_EMIT Finished(id); });
}

bool CFormMirror::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const int id = ControlId(watched);
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (id != 0 && edit != nullptr && Widget(id) == edit) {
            // A stored value shown untouched since its load (even out of range) stays as stored;
            // any other text is checked. A spin the page hides holds no range of the edit's (an ID's
            // DMR range while the page numbers by PDT): the page's own rule checks that text.
            const bool untouched = !edit->isModified() && edit->property("olvyLoadedText").isValid() &&
                                   edit->text() == edit->property("olvyLoadedText").toString();
            const auto it = m_pairs.find(id);
            CSubSpin* spin =
                it != m_pairs.end() && m_model.IsVisible(it->second.spin) ? Spin(it->second.spin) : nullptr;
            // A text that is no number is named and taken back before anything reads it, and a
            // value typed that the spin's range moves is said; one the focus took to another window
            // or a menu stays as typed, unchecked, until it comes back. Any other number comes into
            // range as it is.
            auto* sub = qobject_cast<CSubEdit*>(edit);
            if (sub != nullptr && !untouched)
                sub->TakeTypedNumber(static_cast<QFocusEvent*>(event)->reason());
            const QString text = edit->text().trimmed();
            const bool left = sub != nullptr && !text.isEmpty() &&
                              !theUf.TypedNumber(text, theUi.DecimalSep()).has_value() &&
                              !(spin != nullptr && spin->GetStrings().contains(text));
            if (spin != nullptr && !untouched && !left)
                theUi.CheckEditRange(edit, spin, it->second.mode);
            m_model.SetText(id, edit->text());
            Q_EMIT Changed(id);
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {
QLineEdit* lineEditOf(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return qobject_cast<QLineEdit*>(w);
}

// The longest text an edit takes, as the edit keeps it: a number field's own limit cuts nothing.
int textLimitOf(const QLineEdit* edit)
{
    if (const auto* sub = qobject_cast<const CSubEdit*>(edit); sub && sub->IsNumberField())
        return sub->TextLimit() > 0 ? sub->TextLimit() : 32767;
    return edit->maxLength();
}

void setTextLimitOf(QLineEdit* edit, int limit)
{
    if (auto* sub = qobject_cast<CSubEdit*>(edit))
        sub->setMaxLength(limit);
    else
        edit->setMaxLength(limit);
}

// The text with some of its characters taken out (or as it is).
bool IsShortening(const QString& text, const QString& whole)
{
    qsizetype at = 0;
    for (const QChar c : text) {
        at = whole.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// Lines added at the end are appended and scrolled into view; any other text replaces the log.
void showLog(QPlainTextEdit* log, const QString& text)
{
    const QString shown = log->toPlainText();
    if (text.startsWith(shown)) {
        log->moveCursor(QTextCursor::End);
        log->insertPlainText(text.mid(shown.size()));
    } else {
        log->setPlainText(text);
    }
    log->ensureCursorVisible();
}
} // namespace

void CFormMirror::push(int id, int changes)
{
    QWidget* w = Widget(id);
    const FormControl* c = m_model.Find(id);
    if (w == nullptr || c == nullptr)
        return;
    const bool was = m_pushing;
    m_pushing = true;
    if (changes & CFormModel::ChangedState) {
        w->setEnabled(c->enabled);
        if (w->isHidden() == c->visible)
            w->setHidden(!c->visible);
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            b->setChecked(c->checked);
    }
    auto* combo = qobject_cast<QComboBox*>(w);
    if (combo && (changes & CFormModel::ChangedEntries)) {
        combo->clear();
        for (const FormEntry& e : c->entries)
            combo->addItem(e.text, e.data);
        changes |= CFormModel::ChangedSelection;
    }
    if (combo && (changes & CFormModel::ChangedSelection))
        combo->setCurrentIndex(c->current);
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (changes & CFormModel::ChangedEntries) {
            list->clear();
            for (const FormEntry& e : c->entries) {
                auto* item = new QListWidgetItem(e.text, list);
                item->setData(Qt::UserRole, e.data);
            }
        }
        if (changes & (CFormModel::ChangedEntries | CFormModel::ChangedSelection))
            list->setCurrentRow(c->current);
    }
    if (changes & CFormModel::ChangedText) {
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->text() != c->text)
                showText(id, edit, c->text);
            edit->setProperty("olvyLoadedText", m_model.IsLoading() ? QVariant(c->text) : QVariant());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(c->text);
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            label->setText(c->text);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            group->setTitle(c->text);
        } else if (combo && combo->isEditable()) {
            showText(id, combo->lineEdit(), c->text);
        } else if (auto* log = qobject_cast<QPlainTextEdit*>(w)) {
            showLog(log, c->text);
        }
    }
    m_pushing = was;
}

void CFormMirror::SetTextLimit(int id, int limit)
{
    QLineEdit* edit = lineEditOf(Widget(id));
    if (edit == nullptr)
        return;
    // What the edit shows now came from the page, not from the user's typing.
    fitLimit(id, edit, edit->text(), limit);
}

void CFormMirror::fitLimit(int id, QLineEdit* edit, const QString& text, int limit)
{
    m_whole.erase(id);
    if (text.size() > limit)
        m_whole[id] = {text, limit, int(text.size())};
    setTextLimitOf(edit, std::max(limit, int(text.size())));
}

void CFormMirror::showText(int id, QLineEdit* edit, const QString& text)
{
    // An edit cuts a longer text it is given, and the cut text would be taken back as the user's
    // when the focus leaves: a stored value is shown whole, the limit raised only while it is.
    int limit = textLimitOf(edit);
    if (const auto it = m_whole.find(id); it != m_whole.end() && limit == it->second.shownLimit)
        limit = it->second.pageLimit;
    // Raised before the text is set, which the old limit would cut.
    if (text.size() > limit)
        setTextLimitOf(edit, int(text.size()));
    edit->setText(text);
    fitLimit(id, edit, text, limit);
}

bool CFormMirror::keepsToLimit(int id, QLineEdit* edit)
{
    const auto it = m_whole.find(id);
    if (it == m_whole.end())
        return true;
    const Whole whole = it->second;
    if (textLimitOf(edit) != whole.shownLimit) { // the page set a limit of its own since
        m_whole.erase(it);
        return true;
    }
    const QString text = edit->text();
    if (IsShortening(text, whole.text))
        return true;
    if (text.size() > whole.pageLimit) {
        // As into a full edit: what was typed is refused. The model still holds the text before.
        const QString before = m_model.Text(id);
        const int at = edit->cursorPosition() - int(std::max<qsizetype>(0, text.size() - before.size()));
        edit->setText(before);
        edit->setCursorPosition(std::clamp(at, 0, int(before.size())));
        return false;
    }
    m_whole.erase(it);
    setTextLimitOf(edit, whole.pageLimit);
    return true;
}
