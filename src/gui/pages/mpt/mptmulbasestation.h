#pragma once
// The MPT1327 system selection page: the six systems' names and in-use boxes, and the current
// system. Choosing another system (or unticking the one the working copy holds) closes every page
// that shows the working copy, stores the working copy into its system and loads the chosen one.

#include "core/mpt/mptsystems.h"
#include "gui/pages/formpage.h"

class CMptMulBaseStation : public CCoreFormPage<CRecordFormPage<MPT_NETWORK_LIST_INFO>, MptSystems::Table> {
    Q_OBJECT
public:
    explicit CMptMulBaseStation(const PageContext& context);

    // The system of the list's current index into the working copy.
    void SwitchToCurrent();

protected:
    void OnInitialUpdate() override;
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    void onInUse(int n);
};
