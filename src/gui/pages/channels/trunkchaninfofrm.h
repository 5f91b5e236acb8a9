#pragma once
// The relay channel list: F1 and F2, power, contact, RX group list, colour code and name of every
// relay channel, edited in place. Each network keeps at least one relay channel.

#include "gui/pages/channels/chanlistbase.h"

#include <memory>

class DigiGridRules;

class CTrunkChanInfoFrm : public CChanListBase {
    Q_OBJECT
public:
    explicit CTrunkChanInfoFrm(const PageContext& context);
    ~CTrunkChanInfoFrm() override;

protected:
    void OnInitialUpdate() override;
    bool MayDelete(int slot) override;
    std::optional<int> RunEditDialog(int slot, int row) override;

private:
    std::unique_ptr<DigiGridRules> m_grid;
};
