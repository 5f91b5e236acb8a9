#pragma once
// The repeater's sixteen receive tone groups, one on screen at a time: eight entries of a tone
// type and its tone, edited in place, an enable box, eight tabs to a page of groups, page buttons
// and a group number to jump to. The group on screen is stored when the user leaves it, changes an
// entry's type or the enable box, when the page is left and before the frame saves or writes.

#include "core/repeater/repeaterdata.h"
#include "gui/controls/celleditor.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"

class CCellEditor;
class CFlexGrid;
class CQtCombox;
class CSubTabCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CRepeaterToneFrm : public CPageView {
    Q_OBJECT
public:
    static constexpr int kTabsId = 1006;
    static constexpr int kGridId = 1189;
    static constexpr int kEnableId = 1015;
    static constexpr int kFirstPageId = 1016;
    static constexpr int kPrevPageId = 1338;
    static constexpr int kNextPageId = 1337;
    static constexpr int kLastPageId = 1011;
    static constexpr int kJumpId = 1339;
    static constexpr int kTypeListId = 1432;
    static constexpr int kCtcssListId = 1430;

    explicit CRepeaterToneFrm(const RepeaterPageContext& context);

    // Commits an open editor, then stores the group on screen.
    void StoreControls();
    int ShownGroup() const { return m_index; }
    int FirstGroupOfPage() const { return m_page; }
    CFlexGrid* Grid() const { return m_grid; }
    CSubTabCtrl* Tabs() const { return m_tabs; }
    // The type and the DCS code are chosen in one list over the cell, a CTCSS tone in the tone list.
    QComboBox* TypeList() const;
    CQtCombox* CtcssList() const;
    QComboBox* DcsList() const { return TypeList(); }
    // The grid's click on its current cell.
    void OnGridClick();
    // Puts an open value list's text into its cell.
    void CommitEditor();
    void GoToPage(int firstGroup);
    void JumpTo(const QString& number);

protected:
    void OnInitialUpdate() override;
    void WriteBack() override { StoreControls(); }
    bool TakeEditsInMemory() override;
    void Reload() override { ShowGroup(m_index); }
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowGroup(int index);
    void FillRows();
    void StoreGroup();
    void RefreshTabStates();
    void UpdateNavButtons();
    void LabelTabs();
    void SelectTab(int tab);
    void HideEditors();
    void OpenCell(int row, int col);
    bool CommitCell(int row, int col, const QString& text, int data);
    void OnEnableClicked(bool checked);

    RepeaterData& m_data;
    REPEATER_RXCSS_GROUP_INFO m_group;
    bool m_enabled = false; // the box: rows show their types
    int m_index = 0;
    int m_page = 0;
    CSubTabCtrl* m_tabs = nullptr;
    CFlexGrid* m_grid = nullptr;
    QCheckBox* m_enable = nullptr;
    QPushButton* m_nav[4] = {};
    QLineEdit* m_jump = nullptr;
    CCellEditor* m_cells = nullptr;
    std::vector<CellChoice> m_types;
    std::vector<CellChoice> m_ctcss;
    std::vector<CellChoice> m_dcs;
};
