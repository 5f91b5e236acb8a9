#pragma once
// The display settings: mode and time, level, the power-on text and the gateway texts, which live
// in a block of their own at the end of the image (part of the page's snapshot too).

#include "core/general/genpages.h"
#include "gui/pages/general/genformpage.h"

class CGenLcdFrm : public CGenFormPage<GenRec> {
    Q_OBJECT
public:
    explicit CGenLcdFrm(const PageContext& context);

protected:
    std::vector<PageControl<GenRec>> Table() const override { return GenLcdTable(Image().Model()); }
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override { GenLcdSaveGateway(Form(), Image().m_mobileTexts); }
};
