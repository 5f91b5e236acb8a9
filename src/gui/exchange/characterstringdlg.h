#pragma once
// CCharacterStringDlg: the character-string table. The grid lists the strings of the reference
// list with a custom text for each; Open fills the custom texts from a character-string file, Save
// writes them to one. The radio data image is not touched.

#include "core/exchange/characterstrings.h"

#include <QDialog>
#include <functional>
#include <vector>

class CCellEditor;
class CFlexGrid;
class QLineEdit;

class CCharacterStringDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 498,
        IDC_GRID = 1189,
        IDC_EDITOR = 1047,
        IDC_OPEN = 1521,
        IDC_SAVE = 1522,
        IDC_HELP = 1043,
        IDC_CLOSE = 2,
    };
    // Asks for the file to open (save false) or to save to; empty: cancelled.
    using FileChooser = std::function<QString(bool save, const QString& filter)>;

    // The reference list is read from startDir; chooser null: the program's file dialogs.
    explicit CCharacterStringDlg(const QString& startDir, QWidget* parent = nullptr,
                                 FileChooser chooser = {});
    ~CCharacterStringDlg() override;

    const std::vector<CharacterStringRow>& Rows() const { return m_rows; }
    CFlexGrid* Grid() const { return m_grid; }
    QLineEdit* Editor() const;

    void OnOpen();
    void OnSave();
    // Places the editor over a custom-text cell; any other cell hides it.
    void OnGridClick(int row, int col);
    // Writes the editor's text into its cell (and row).
    void CommitEditor();

private:
    void LoadGrid(const QString& startDir);
    void ShowCustomTexts();
    void OpenCell(int row, int col);

    CFlexGrid* m_grid = nullptr;
    CCellEditor* m_cells = nullptr;
    std::vector<CharacterStringRow> m_rows;
    FileChooser m_choose;
};
