#pragma once
// The 2-tone and 5-tone signalling settings pages: their rows and lists are those of
// core/analog/signalsettingsform.h over the image.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CSignal2TFrm : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    explicit CSignal2TFrm(const PageContext& context);

protected:
    std::vector<PageControl<CMachineTables>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
};

class CSignal5TFrm : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    explicit CSignal5TFrm(const PageContext& context);

protected:
    std::vector<PageControl<CMachineTables>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
};
