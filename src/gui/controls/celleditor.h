#pragma once
// CCellEditor: the in-place editors of a CFlexGrid. One edit, one list and one tone list float over
// the cell being edited; the owner says what a cell opens (SetOpener: called for a click on the
// grid and for each cell a Tab walks to) and what a committed value does (SetCommitter). The
// editor does the rest the same way for every grid: placing over the cell, Enter commits, Escape
// drops, Tab and Shift+Tab commit and walk to the next or previous cell that opens an editor,
// focus leaving commits, scrolling closes (or commits), and on request the wheel moves one row a
// notch.
//
// The editors are children of the grid's parent; their object names are the ids the owner gives
// (an id of 0 makes no widget of that kind).

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class CFlexGrid;
class CQtCombox;
class CSubEdit;
class QComboBox;
class QWidget;

struct CellChoice {
    QString text;
    int data = 0;
};

struct CellEditOptions {
    QString allowedChars;       // the only characters typing takes; any when empty
    bool caseSensitive = false; // otherwise both cases of each allowed letter
    bool decimal = false;       // a number with a fraction: '.' and ',' typed give the separator
    bool emptyTaken = false;    // a number cell that may be left empty
    int maxLength = 0;          // 0: no limit (a number's is never cut to, but said as it commits)
    bool readOnly = false;      // shows a value to read or copy
};

class CCellEditor : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Edit, List, Tone };
    struct Ids {
        int edit = 0;
        int list = 0;
        int tone = 0;
    };
    using EditOptions = CellEditOptions;
    // What an open editor holds when it is committed.
    struct Value {
        Kind kind = Kind::None;
        int row = 0;
        int col = 0;
        QString text;         // the edit's or the editable list's text; a tone list's, completed
        int index = -1;       // List: the chosen entry
        int data = 0;         // List: that entry's item data
        bool changed = false; // anything typed or chosen since the editor opened
    };

    CCellEditor(CFlexGrid* grid, Ids ids);

    // A click on a cell or a Tab that reaches it: the owner opens an editor there, or leaves it.
    void SetOpener(std::function<void(int row, int col)> open) { m_opener = std::move(open); }
    // Runs with the editor still open; false refuses the value and keeps the editor open (the
    // owner tells the user why). The editor closes after an accepted value.
    void SetCommitter(std::function<bool(const Value&)> commit)
    {
        m_committer = std::move(commit);
        ++m_committerSets;
    }
    // How many committers were set: an owner tells whether its own is still the one.
    int CommitterSets() const { return m_committerSets; }
    // What the open editor holds, read from its widgets without changing them; none when closed.
    std::optional<Value> Held() const;
    // After Escape closed the editor of that cell.
    void SetDropped(std::function<void(int row, int col)> dropped) { m_dropped = std::move(dropped); }
    // Focus leaving an editor commits only when it moves to a shown widget inside scope (leaving
    // the page then commits through the page's own write-back); unset, any focus loss commits.
    void SetFocusScope(QWidget* scope) { m_scope = scope; }
    // Scrolling the grid commits the open editor; otherwise it closes without committing.
    void SetScrollCommits(bool commits) { m_scrollCommits = commits; }
    // The wheel over the grid moves it one row a notch.
    void SetWheelStepsRows(bool steps) { m_wheelRows = steps; }
    // Tab on the grid itself, no editor open, walks into the cells too.
    void SetTabFromGrid(bool on) { m_tabFromGrid = on; }

    void OpenEdit(int row, int col, const QString& text, const EditOptions& options = {});
    // index: the entry shown, -1 for none. Editable: the list takes typed text too (maxLength
    // characters at most), opening with text.
    void OpenList(int row, int col, const std::vector<CellChoice>& entries, int index);
    void OpenEditableList(int row, int col, const std::vector<CellChoice>& entries, const QString& text,
                          int maxLength = 0);
    // A CTCSS/DCS list whose text is completed to a code before it is committed.
    void OpenTone(int row, int col, const std::vector<CellChoice>& entries, const QString& text);

    // Commits the open editor; false while the committer refuses its value. True when none is open.
    bool Commit();
    // Escape: closes without committing, then tells the owner.
    void Drop();
    // Closes without committing.
    void Close();
    // Commits, then opens the next (or previous) cell that opens an editor, row by row, wrapping
    // round; hidden columns are passed over. False when the commit was refused.
    bool Walk(bool forward);
    // The grid's click on its current cell: commits, then opens there (a fixed cell closes).
    void OnClick();

    Kind OpenKind() const { return m_open; }
    bool IsOpen() const { return m_open != Kind::None; }
    int Row() const { return m_row; }
    int Col() const { return m_col; }
    CFlexGrid* Grid() const { return m_grid; }
    CSubEdit* Edit() const { return m_edit; }
    QComboBox* List() const { return m_list; }
    CQtCombox* Tone() const { return m_tone; }

Q_SIGNALS:
    void Opened();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* editor, Kind kind, int row, int col, int insetTop, bool fullWidth);
    bool isEditor(QObject* watched) const;
    QWidget* openWidget() const;
    bool onKey(QObject* watched, int key);
    void onFocusOut(QObject* watched, int reason);
    bool onWheel(int delta);
    Value value() const;

    CFlexGrid* m_grid;
    CSubEdit* m_edit = nullptr;
    QComboBox* m_list = nullptr;
    CQtCombox* m_tone = nullptr;
    std::function<void(int, int)> m_opener;
    std::function<bool(const Value&)> m_committer;
    int m_committerSets = 0;
    std::function<void(int, int)> m_dropped;
    QWidget* m_scope = nullptr;
    bool m_scrollCommits = false;
    bool m_wheelRows = false;
    bool m_tabFromGrid = false;
    Kind m_open = Kind::None;
    int m_row = 0;
    int m_col = 0;
    int m_openIndex = -1;
    QString m_openText;
};
