#pragma once
// The 2-tone and 5-tone signalling settings pages: their rows and lists are those of
// core/analog/signalsettingsform.h over the image.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

// One settings page over the image's signalling block: the rows and the lists its rules fill are
// the page's, the parts both pages share.
class CSignalSettingsFrm : public CRecordFormPage<CMachineTables> {
    Q_OBJECT
public:
    using Rows = std::vector<PageControl<CMachineTables>> (*)();
    using FillLists = void (*)(CFormModel&);
    CSignalSettingsFrm(const PageContext& context, Rows rows, FillLists fillLists);

protected:
    std::vector<PageControl<CMachineTables>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;

private:
    Rows m_rows;
    FillLists m_fillLists;
};

class CSignal2TFrm : public CSignalSettingsFrm {
    Q_OBJECT
public:
    explicit CSignal2TFrm(const PageContext& context);
};

class CSignal5TFrm : public CSignalSettingsFrm {
    Q_OBJECT
public:
    explicit CSignal5TFrm(const PageContext& context);
};
