#pragma once
// Building blocks of the channel edit dialogs: labelled controls laid out in a grid of columns,
// each widget named by its control id so the form mirror finds it, and the row navigation the
// three dialogs share (a read-only row edit and an up-down over the rows of the list page).

#include <QString>
#include <QWidget>

class CSubSpin;
class QGridLayout;

class CDigiChanDlgLayout {
public:
    CDigiChanDlgLayout(QWidget* owner, QGridLayout* grid, int columns);
    void Check(int id, int text);
    void List(int labelId, int labelText, int id);
    void Edit(int labelId, int labelText, int id, int maxLength, int spinId = 0);
    void Button(int id, int text);
    void Literal(int labelId, const QString& caption, int id, int maxLength);

private:
    void place(QWidget* label, QWidget* control);

    QWidget* m_owner;
    QGridLayout* m_grid;
    int m_columns;
    int m_next = 0;
};

// The wrapped row: past the last row comes row 1, before row 1 the last one.
int WrapRow(int row, int rows);
