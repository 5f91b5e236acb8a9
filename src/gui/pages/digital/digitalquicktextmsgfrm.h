#pragma once
// The ten quick texts, one grid row each. A key or shortcut sends a text by its number; emptying
// a text frees them, and the last text left cannot be emptied.

#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CMachineData;

class CDigitalQuickTextMsgFrm : public CGridPage {
    Q_OBJECT
public:
    explicit CDigitalQuickTextMsgFrm(const PageContext& context);

protected:
    void OnInitialUpdate() override;
    bool HasAddDelete() const override { return false; }

private:
    CMachineData& m_data;
};
