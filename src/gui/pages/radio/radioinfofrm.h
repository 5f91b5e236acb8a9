#pragma once
// The identity of the radio whose image is edited: texts, programming time, kind, display,
// interface and option codes, the network radio's device identifiers, and the display languages,
// which alone can be changed (with the start directory's marker file). The page opens no link
// to the radio and so releases none.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CRadioInfoFrm : public CRecordFormPage<RADIO_IDENT_INFO> {
    Q_OBJECT
public:
    static constexpr int kLanguageChecks[8] = {1283, 1284, 1981, 1982, 1983, 1984, 3488, 3517};
    explicit CRadioInfoFrm(const PageContext& context);

protected:
    std::vector<PageControl<RADIO_IDENT_INFO>> Table() const override;
    // The identity block and the device identifiers it shows.
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
};
