#pragma once
// The eight user-defined alert templates, one tab each: the in-use switch, repeat and interval,
// and the 14 steps in a grid with an in-place editor. A template switched on or off is stored at
// once and the references to it are cleared; other edits are stored for the shown tab on a tab
// change and on deactivation. The preview plays the template as shown, on the UI thread, and
// stops on a tab change, deactivation and when the page goes.

#include "core/general/alertpreview.h"
#include "core/general/useralert.h"
#include "gui/pages/formpage.h"

#include <functional>
#include <memory>

class CCellEditor;
class CFlexGrid;
class CSubEdit;
class CSubTabCtrl;
class QLabel;

class CUserDefinedAlertFrm : public CFormPage {
    Q_OBJECT
public:
    explicit CUserDefinedAlertFrm(const PageContext& context);
    ~CUserDefinedAlertFrm() override;

    // Where previews play: the sound output unless a test puts its own.
    using ToneOutputMaker = std::function<std::unique_ptr<AlertToneOutput>()>;
    static void SetToneOutputMaker(ToneOutputMaker maker);

    CUserAlertForm& Rules() { return *m_rules; }
    CFlexGrid* Grid() const { return m_grid; }
    CSubEdit* CellEditor() const;
    CSubTabCtrl* Tabs() const;
    bool PreviewRunning() const { return m_preview && m_preview->IsRunning(); }

protected:
    std::vector<FormItem> Controls() const override;
    void SetUpForm() override;
    void LoadFromImage() override;
    void SaveToImage() override;
    bool TakeEditsInMemory() override;
    void OnActivated(bool active) override;
    // The help topic is a path of its own, no text.
    void OnHelp() override;

private:
    void fillGrid();
    void refreshTabs();
    void openCell(int row, int col);
    void commitCell();
    void startPreview();
    void stopPreview();

    CMachineData& m_image;
    std::unique_ptr<CUserAlertForm> m_rules;
    std::unique_ptr<AlertToneOutput> m_output;
    std::unique_ptr<CAlertPreview> m_preview;
    CFlexGrid* m_grid = nullptr;
    CCellEditor* m_cells = nullptr;
    QLabel* m_playing = nullptr;
};
