#pragma once
// The monitor channel: one choice from the language file's list. A stored value past the list
// shows the first entry and is kept until the user chooses one.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CMonitorChannelFrm : public CRecordFormPage<GEN_IDENT_EXTRA> {
    Q_OBJECT
public:
    enum : int { IDC_MONITOR_CHANNEL = 1977 };
    explicit CMonitorChannelFrm(const PageContext& context);

protected:
    std::vector<PageControl<GEN_IDENT_EXTRA>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
};
