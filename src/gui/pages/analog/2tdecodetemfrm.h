#pragma once
// The 2-tone decode entries: 16 records in a strip with navigation. The rules that tie the
// controls together live in CTwoToneDecodeForm and work on the form model alone.

#include "core/analog/twotonedecodeform.h"
#include "gui/pages/recordstrippage.h"

class C2TDecodeTemFrm : public CRecordStripPage {
    Q_OBJECT
public:
    explicit C2TDecodeTemFrm(const PageContext& context);

protected:
    std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) override;
    int GoToLength() const override { return 5; }
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
};
