#pragma once
// The four radio passwords, each with its switch and typed twice. A password goes into the image
// only when both entries agree; the Close button and the write-back refuse otherwise.

#include "core/general/genpages.h"
#include "gui/pages/general/genformpage.h"

#include <memory>

class CGenPasswordFrm : public CCoreFormPage<CGenFormPage<GenRec>, CGenPasswordForm::Table> {
    Q_OBJECT
public:
    explicit CGenPasswordFrm(const PageContext& context);
    ~CGenPasswordFrm() override;

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override { m_rules->LoadFromImage(); }
    void SaveRules() override { m_rules->SaveToImage(); }
    // A failed test writes nothing and keeps the entries that passed as the user's edits.
    void WriteBack() override;
    bool CloseAllowed() override { return m_rules->RunTest(); }

private:
    std::unique_ptr<CGenPasswordForm> m_rules;
};
