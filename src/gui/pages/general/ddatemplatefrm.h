#pragma once
// The DDA template page: up to ten template files and the selected one. Add, Delete and the
// selection change the image at once; there is no write-back. Closing counts a change of the
// templates' count, heads or lengths as a modification (paths and the selection do not count).

#include "gui/pages/pageview.h"

#include <functional>

class CCellEditor;
class CFlexGrid;
class CMachineData;
class QComboBox;
class QPushButton;
struct PageContext;

class CDdaTemplateFrm : public CPageView {
    Q_OBJECT
public:
    static constexpr int IDC_GRID = 1189;
    static constexpr int IDC_ADD = 1053;
    static constexpr int IDC_DELETE = 1007;
    static constexpr int IDC_OK = 1066;
    static constexpr int IDC_SELECT_LABEL = 3604;
    static constexpr int IDC_SELECT = 3605;
    static constexpr int IDC_CELL = 1047;

    explicit CDdaTemplateFrm(const PageContext& context);

    // Tests choose the file the open dialog would return (empty: cancelled).
    void SetFileChooserForTests(std::function<QString()> choose) { m_choose = std::move(choose); }

    void OnAdd();
    void OnDelete();
    void OnSelectTemplate();
    void OnGridClick();
    CFlexGrid* Grid() const { return m_grid; }

protected:
    void OnInitialUpdate() override;
    void Reload() override { LoadFromImage(); }

private:
    void LoadFromImage();
    // The page's own change is no other writer's.
    void Changed();

    CMachineData& m_image;
    CFlexGrid* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QComboBox* m_select = nullptr;
    CCellEditor* m_cells = nullptr;
    std::function<QString()> m_choose;
};
