#pragma once
// The widgets of a page or dialog mirror its form model both ways. A widget takes part when its
// objectName is a control id: check boxes and radio buttons (checked), combo boxes (entries with
// their item data, selection), line edits and read-only logs (text), labels, group boxes and
// buttons (caption), and every widget's enabled and shown state. The rules only ever see the model.

#include "core/pagekit/formmodel.h"

#include <QObject>
#include <QPointer>
#include <map>

#include <functional>

class CSubSpin;
class QLineEdit;
class QListWidget;
class QWidget;

// Runs picked with the row the user picks in a list box (a click, a key): a row the list makes
// current without selecting it, as it does when it takes the focus with no row current, is none,
// and the list is left with no row current.
void OnListPick(QListWidget* list, const QObject* context, const std::function<void(int row)>& picked);

class CFormMirror : public QObject {
    Q_OBJECT
public:
    CFormMirror(CFormModel& model, QWidget* root);
    ~CFormMirror() override;

    // Finds the widgets below the root whose objectName is a number. A control the model does not
    // know yet takes the widget's state; then the model's state goes into every widget.
    void Attach();
    // An edit whose text is brought into its spin's range or list when it loses the focus, while
    // the spin is shown.
    void PairSpin(int editId, int spinId, int mode);
    // The longest text the user may type into an edit or an editable list. A limit never cuts a
    // text the page shows: a longer stored text is shown whole, and keeps its length while the
    // user only takes characters out of it; a text typed anew keeps to the limit.
    void SetTextLimit(int id, int limit);
    QWidget* Widget(int id) const;
    CSubSpin* Spin(int id) const;
    // The control id of a widget (its objectName); 0 for any other widget.
    static int ControlId(const QObject* widget);

Q_SIGNALS:
    // The user changed a control: a box was toggled, a list selection made, a button clicked,
    // or an edit let go of the focus (after its range check).
    void Changed(int id);
    // The user typed into an edit or an editable list (its text is the control's already), or
    // stepped an edit by its arrows.
    void Typed(int id);
    // An edit or an editable list finished its editing: Enter, or the focus left.
    void Finished(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pull(int id, QWidget* w);
    void keepCaption(int id, QWidget* w);
    void push(int id, int changes);
    void connectWidget(int id, QWidget* w);
    void connectTyping(int id, QLineEdit* edit);
    void showText(int id, QLineEdit* edit, const QString& text);
    // The page's limit for the edit, raised to show text whole (and noted) when it is longer.
    void fitLimit(int id, QLineEdit* edit, const QString& text, int limit);
    bool keepsToLimit(int id, QLineEdit* edit);

    struct Pair {
        int spin = 0;
        int mode = 0;
    };
    CFormModel& m_model;
    QWidget* m_root;
    std::map<int, QPointer<QWidget>> m_widgets;
    std::map<int, Pair> m_pairs;
    // Edits showing a stored text longer than the page's limit, which the edit's own limit was
    // raised to.
    struct Whole {
        QString text;
        int pageLimit = 0;
        int shownLimit = 0;
    };
    std::map<int, Whole> m_whole;
    bool m_pushing = false;
};
