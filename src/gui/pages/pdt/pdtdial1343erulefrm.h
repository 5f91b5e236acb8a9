#pragma once
// The fifteen numeric dial rules of the 1343-E dialling scheme, in three groups of five. The
// data file has no place for them: the page says so.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CPdtDial1343eRuleFrm : public CRecordFormPage<PDT_PAGE_BLOCKS> {
    Q_OBJECT
public:
    explicit CPdtDial1343eRuleFrm(const PageContext& context);
    static constexpr int kFirstEdit = 1935; // rule n: edit 1935 + 3 (n - 1), its spin the id after

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override { parts.Add(Record().Dial1343eRules); }
    void OnHelp() override {}
};
