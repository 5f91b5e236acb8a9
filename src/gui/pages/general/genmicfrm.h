#pragma once
// The microphone settings: four gains (whole steps on the portables, half steps on the mobiles, typed with
// their point),
// noise reduction, and on the mobiles the automatic gain control and the choice of microphone.

#include "core/general/genpages.h"
#include "gui/pages/general/genformpage.h"

class CGenMicFrm : public CGenFormPage<GenRec> {
    Q_OBJECT
public:
    explicit CGenMicFrm(const PageContext& context);

protected:
    std::vector<PageControl<GenRec>> Table() const override { return GenMicTable(Image().Model().Mobile()); }
    void SetUpRules() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RulesAfterLoad() override { GenMicAgcRule(Form()); }
};
