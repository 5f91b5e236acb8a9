#pragma once
// CFlexGrid: the table of every list page. It keeps the cell model of the grid control the pages
// were written for: rows and columns counted with the fixed header row and number column
// (row 0 / column 0), texts by TextMatrix, a current cell (Row, Col) with its own background
// colour and bold flag, and drawing that can be suspended while a page fills it.
// Fixed cells are shown in Qt's headers so they stay in place while the data scrolls; the corner
// cell (0,0) in the view's corner.
// Lengths are pixels (the original control used twips).

#include <QColor>
#include <QIcon>
#include <QTableView>
#include <vector>

class CFlexGridModel;

class CFlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit CFlexGrid(QWidget* parent = nullptr);
    ~CFlexGrid() override;

    int GetRows() const;
    void SetRows(int rows);
    int GetCols() const;
    void SetCols(int cols);
    int GetFixedRows() const { return m_fixedRows; }
    void SetFixedRows(int fixedRows); // 0 or 1
    int GetFixedCols() const { return m_fixedCols; }
    void SetFixedCols(int fixedCols); // 0 or 1

    QString GetTextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    // The current cell; setting it selects that one cell.
    int GetRow() const { return m_row; }
    void SetRow(int row);
    int GetCol() const { return m_col; }
    void SetCol(int col);
    // The first data row shown at the top.
    int GetTopRow() const;
    void SetTopRow(int row);
    // Extends the selection of the current row from Col to this column.
    int GetColSel() const { return m_colSel; }
    void SetColSel(int col);
    // The current cell with its selection, kept while a page builds the rows again; setting it
    // again on a row that is gone changes nothing.
    struct Current {
        int row = 0;
        int col = 0;
        int colSel = 0;
    };
    Current GetCurrent() const { return {m_row, m_col, m_colSel}; }
    void SetCurrent(const Current& current);
    // No data row current: the commands that act on the current row find none, nothing is
    // highlighted, and the focus coming into the grid does not make a cell current of its own.
    void ClearCurrent();
    bool HasCurrentRow() const { return m_row >= m_fixedRows && m_row < GetRows(); }
    // The data row whose column holds that text; -1 for none.
    int FindRow(int col, const QString& text) const;
    // Makes a data row current from its first cell and selects it whole; atTop also scrolls it to
    // the top. A fixed row or one past the end changes nothing.
    void SelectRow(int row, bool atTop = false);

    // Properties of the current cell. A cell without a colour of its own answers the grid's
    // (white for data cells, the button face for fixed ones).
    QColor GetCellBackColor() const;
    void SetCellBackColor(const QColor& colour);
    // A cell's colour without making it current (a page colours many cells while it fills).
    QColor GetCellBackColorAt(int row, int col) const;
    void SetCellBackColorAt(int row, int col, const QColor& colour);
    // A picture drawn before the cell's text (the row label's icon); a null icon removes it.
    QIcon GetCellPictureAt(int row, int col) const;
    void SetCellPictureAt(int row, int col, const QIcon& picture);
    bool GetCellFontBold() const;
    void SetCellFontBold(bool bold);
    // A cell's bold flag without making it current.
    bool GetCellFontBoldAt(int row, int col) const;
    void SetCellFontBoldAt(int row, int col, bool bold);
    // The current cell's rectangle in the grid's own coordinates.
    QRect GetCellRect() const;
    int GetCellLeft() const { return GetCellRect().left(); }
    int GetCellTop() const { return GetCellRect().top(); }

    int GetColWidth(int col) const;
    // A shown column is never narrower than its header text needs (column 0: its row headings
    // and the corner text); 0 hides it.
    void SetColWidth(int col, int pixels);
    // Alignment of a column's data cells (the headers are centred); left and centred vertically
    // when not set.
    void SetColAlignment(int col, Qt::Alignment alignment);
    int GetRowHeight(int row) const;
    void SetRowHeight(int row, int pixels);

    // Off: changes are collected and shown at once when drawing is switched back on.
    bool GetRedraw() const { return m_redraw; }
    void SetRedraw(bool on);

    // Adds a row (texts separated by tabs, from column 0) at index, or at the end for -1.
    void AddItem(const QString& tabSeparated, int index = -1);
    void RemoveItem(int row);

    // Cell under the last mouse press.
    int GetMouseRow() const { return m_mouseRow; }
    int GetMouseCol() const { return m_mouseCol; }

    // Scrolls the cell into view and asks the page to open its in-place editor there.
    void RequestCellEdit(int row, int col);
    void ShowCell(int row, int col);

    // Colours that mark a cell the user cannot edit.
    static bool IsLockedColor(const QColor& colour);

Q_SIGNALS:
    void Click();
    void DblClick();
    void EnterCell();
    void Scroll();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void CellEditRequested(int row, int col);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Widens shown columns first..last (view sections) whose header text does not fit.
    void fitHeaders(int first, int last);
    // Widens the row-heading column (once a page set its width) to fit the texts of rows
    // first..last; it never narrows.
    void fitRowHeadings(int first, int last);
    int headerTextWidth(int section) const;
    // select false: rows or columns changed; a current cell that stayed keeps its selection.
    void syncCurrent(bool select = true);
    // The view's current index as the current cell.
    void adoptCurrent(const QModelIndex& current);
    bool isShownColumn(int viewColumn) const;
    void updateHeaders();
    void trackMouse(const QPoint& pos);

    CFlexGridModel* m_model;
    QWidget* m_corner = nullptr; // the view's corner button, which shows cell (0,0)
    int m_headingWidth = -1;     // the row-heading width the page set; -1 the default
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_colSel = 1;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    bool m_redraw = true;
    bool m_syncing = false;
    bool m_focusing = false; // the view is taking the focus
};
