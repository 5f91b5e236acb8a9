#pragma once
// The network radio's basic settings page: server addresses and ports, account and password of
// the cellular push-to-talk service. It follows the normal page life cycle: no write-back while
// the image is being replaced, and a change it made counts as a modification.

#include "core/general/pocbasicform.h"
#include "gui/pages/formpage.h"

class CBasicFrm : public CCoreFormPage<CRecordFormPage<POC_DEVICE_INFO>, PocBasicTable> {
    Q_OBJECT
public:
    explicit CBasicFrm(const PageContext& context);

protected:
    void SetUpRules() override;
};
