#pragma once
// The channel options page: three preset zone-and-channel pairs and the mode that opens the first
// two.

#include "core/general/genchanform.h"
#include "gui/pages/general/genformpage.h"

#include <memory>

class CGenChanFrm : public CGenFormPage {
    Q_OBJECT
public:
    explicit CGenChanFrm(QWidget* parent = nullptr);
    ~CGenChanFrm() override;

    // The zone lists again from the zone table, and the stored pairs selected again.
    void FillZoneChannelCombos();

protected:
    std::vector<FormItem> Controls() const override;
    void SetControlTexts() override;
    void LoadFromImage() override;
    void SaveToImage() override;

private:
    std::unique_ptr<CGenChanForm> m_rules;
};
