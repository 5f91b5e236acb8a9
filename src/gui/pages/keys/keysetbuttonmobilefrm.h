#pragma once
// The mobile radios' programmable keys: TK (shown, not changed) and P1..P4, short and long, and
// the two long-press times.

#include "gui/pages/keys/keypage.h"

class CKeySetButtonMobileFrm : public CKeyPageBase {
    Q_OBJECT
public:
    explicit CKeySetButtonMobileFrm(const PageContext& context) : CKeyPageBase(context) {}

protected:
    std::vector<PageControl<KEY_FUNC_INFO>> Table() const override;
    void SetUpRules() override { SetUpMobileKeyForm(Form(), ListInput()); }
};
