#pragma once
// Building blocks of the channel edit dialogs: labelled controls laid out in a grid of columns,
// each widget named by its control id so the form mirror finds it, and the row navigation the
// three dialogs share (a read-only row edit and an up-down over the rows of the list page).

#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"
#include "gui/app/termination.h"

#include <QDialog>
#include <QString>
#include <QWidget>
#include <vector>

class CFormMirror;
class CMachineData;
class CSubSpin;
class QGridLayout;

class CDigiChanDlgLayout {
public:
    CDigiChanDlgLayout(QWidget* owner, QGridLayout* grid, int columns);
    void Check(int id, int text);
    void List(int labelId, int labelText, int id);
    void Edit(int labelId, int labelText, int id, int maxLength, int spinId = 0);
    // An edit as a page's row declares it (its label's id is layout.label).
    void Edit(int labelText, int id, const ControlLayout& layout);
    void Button(int id, int text);
    void Literal(int labelId, const QString& caption, int id, int maxLength);
    // The controls that follow go into a group box across the whole width, with its caption (a
    // text number, or the literal when given), until the next group or EndGroup.
    void Group(int id, int caption, const QString& literal = QString());
    void EndGroup();

private:
    void place(QWidget* label, QWidget* control);
    // The row below everything placed so far in the dialog's own grid.
    int nextOuterRow() const;

    QWidget* m_owner;
    QGridLayout* m_outer;
    QGridLayout* m_grid;
    QWidget* m_parent;
    int m_columns;
    int m_next = 0;
    int m_outerRows = 0;
};

// The wrapped row: past the last row comes row 1, before row 1 the last one.
int WrapRow(int row, int rows);

// A channel edit dialog that steps through the rows of one channel list: the row edit and its
// arrows, the name check against the list's other channels, and storing the channel on every
// step, on OK and on closing.
class CRowStepChanDlg : public QDialog, public CEditTakenInMemory {
public:
    static constexpr int kRowEdit = 1437;
    static constexpr int kName = 1440;
    static constexpr int kOk = 1066;

    CFormModel& Form() { return m_form; }
    int Slot() const { return m_slot; }
    int CurrentRow() const { return m_row; }
    bool Step(int delta);
    bool OnOk();
    // The channel shown stored as OK stores it, the dialog left open.
    bool TakeEditInMemory() override;
    void ShowRow(int row);
    virtual void SaveChannel() = 0;

protected:
    CRowStepChanDlg(CMachineData& data, std::vector<int> rowNumbers, int list, QWidget* parent);
    // The up-down over the rows, in rows 0 and 1 of the given grid column.
    void addRowArrows(QGridLayout* grid, int column);
    // OK and a Help that stays disabled end the layout; the row arrows stand in the given column.
    void addOkAndArrows(CDigiChanDlgLayout& layout, QGridLayout* grid, int arrowColumn);
    // The widgets mirror the form from here on (its lists filled first).
    void attachMirror();
    virtual void loadChannel(int slot) = 0;
    bool checkName();
    // The text number of what is wrong with the name; 0 when it may be stored.
    int nameRefusal() const;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    CMachineData& m_data;
    CFormModel m_form;
    CFormMirror* m_mirror = nullptr;
    std::vector<int> m_rowNumbers;
    int m_row = 1;
    int m_slot = 0;

private:
    int m_list;
};
