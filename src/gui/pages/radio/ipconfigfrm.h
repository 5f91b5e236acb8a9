#pragma once
// The radio's own IPv4 address, subnet mask and gateway, each typed as one dotted address: four
// fields of 0 to 255, a blank field stored as 0.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class CIPConfigFrm : public CRecordFormPage<GEN_IP_INFO> {
    Q_OBJECT
public:
    enum : int { IDC_IP_ADDRESS = 3577, IDC_IP_MASK = 3578, IDC_IP_GATEWAY = 3579 };
    explicit CIPConfigFrm(const PageContext& context);

protected:
    std::vector<PageControl<GEN_IP_INFO>> Table() const override;
    void SetUpRules() override;
};
