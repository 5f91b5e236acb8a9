#pragma once
// The channel options page: three preset zone-and-channel pairs and the mode that opens the first
// two. It shows the zones and their channels too, so it reloads when another page changed them.

#include "core/general/genchanform.h"
#include "gui/pages/general/genformpage.h"

#include <memory>

class CGenChanFrm : public CCoreFormPage<CGenFormPage<GEN_CHAN_INFO>, CGenChanForm::Table> {
    Q_OBJECT
public:
    explicit CGenChanFrm(const PageContext& context);
    ~CGenChanFrm() override;

protected:
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override { m_rules->RulesAfterLoad(); }
    void SaveRules() override { m_rules->SavePairs(); }

private:
    std::unique_ptr<CGenChanForm> m_rules;
};
