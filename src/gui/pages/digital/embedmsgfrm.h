#pragma once
// The six embedded texts of at most eight characters at the start of the general settings. The
// first takes digits only and is shown masked; the second has no visible control and keeps what
// the image holds.

#include "gui/pages/general/genformpage.h"

class CEmbedMsgFrm : public CGenFormPage<GENERAL_SETTINGS_INFO> {
    Q_OBJECT
public:
    enum : int { IDC_TEXT1 = 1063, IDC_TEXT2 = 1006, IDC_LABEL2 = 1064 };
    static constexpr int kTextChars = 8;
    explicit CEmbedMsgFrm(const PageContext& context);

protected:
    std::vector<PageControl<GENERAL_SETTINGS_INFO>> Table() const override;
    void SetUpRules() override;
};
