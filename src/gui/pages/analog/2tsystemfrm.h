#pragma once
// The 8 2-tone systems on a strip without navigation. The rules live in
// core/analog/twotonesystemform.h; the page binds the name check to the name edit's focus.

#include "core/analog/twotonesystemform.h"
#include "gui/pages/recordstrippage.h"

class C2TSystemFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit C2TSystemFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
