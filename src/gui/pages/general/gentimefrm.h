#pragma once
// The time page: time and date display and four timers. The alert lists name the user-defined
// alert templates too, so the page reloads when those change.

#include "core/general/gentimeform.h"
#include "gui/pages/general/genformpage.h"

class CGenTimeFrm : public CGenFormPage<GEN_TIME_INFO> {
    Q_OBJECT
public:
    explicit CGenTimeFrm(const PageContext& context);

protected:
    std::vector<PageControl<GEN_TIME_INFO>> Table() const override { return TimeTable(); }
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void OnInitialUpdate() override;
    void Reload() override;

private:
    void applyHourRange();
};
