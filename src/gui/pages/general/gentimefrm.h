#pragma once
// The time page: time and date display and four timers. The alert lists name the user-defined
// alert templates too, so the page reloads when those change.

#include "core/general/gentimeform.h"
#include "gui/pages/general/genformpage.h"

class CGenTimeFrm : public CCoreFormPage<CGenFormPage<GEN_TIME_INFO>, TimeTable> {
    Q_OBJECT
public:
    explicit CGenTimeFrm(const PageContext& context);

protected:
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void OnInitialUpdate() override;
    void Reload() override;

private:
    void applyHourRange();
};
