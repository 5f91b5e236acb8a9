#pragma once
// The repeater's device information as the last read stored it in the repeater document: serial
// number, the hardware and software versions and the network address. Read-only: the page never
// writes to the document.

#include "core/repeater/repeaterdata.h"
#include "gui/pages/formpage.h"

class CRepeaterInfo : public CFormPage {
    Q_OBJECT
public:
    explicit CRepeaterInfo(const RepeaterPageContext& context);

    // The document's device texts shown again; the edits keep what they show when any is missing.
    void ShowDeviceInfo();

protected:
    std::vector<FormItem> Controls() const override;
    void SetUpForm() override;
    void LoadFromImage() override { ShowDeviceInfo(); }
    void OnInitialUpdate() override;
    bool event(QEvent* event) override;

private:
    RepeaterData& m_data;
};
