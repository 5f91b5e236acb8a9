#pragma once
// CTestFrequencyFrm: the eight test points of the image, a first and a second frequency each, in
// a grid with an in-place editor. Only the points the user edited are written back (to their
// record and its copy eight records on), so opening and leaving the page changes nothing.

#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"

#include <set>

class CCellEditor;
class CFlexGrid;
class CMachineData;
class CSubEdit;

class CTestFrequencyFrm : public CPageView {
    Q_OBJECT
public:
    enum : int { IDD = 186, IDC_GRID = 1189, IDC_EDIT = 1047, IDC_OK = 1048, IDC_CANCEL = 1005 };

    explicit CTestFrequencyFrm(const PageContext& context);
    CFlexGrid* Grid() const { return m_grid; }
    CSubEdit* Editor() const;
    // As a click on the current cell does.
    void OnGridClick();
    void CommitEditor();

protected:
    void OnInitialUpdate() override;
    void WriteBack() override;
    void Reload() override;

private:
    void load();
    void openCell(int row, int col);

    CMachineData& m_image;
    double m_minRx;
    double m_maxRx;
    CFlexGrid* m_grid = nullptr;
    CCellEditor* m_cells = nullptr;
    std::set<int> m_edited; // points 0-7
};
