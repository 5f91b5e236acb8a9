#pragma once
// The digital channel list: frequencies, power, receive only, contact, RX group list, colour
// code, scan or roaming list, time slot and name of every digital channel, edited in place with
// the frequency rules; cells that do not apply to a channel are silver and refuse the editors.

#include "gui/pages/channels/chanlistbase.h"

#include <memory>

class DigiGridRules;

class CDigiChanInfoFrm : public CChanListBase {
    Q_OBJECT
public:
    explicit CDigiChanInfoFrm(const PageContext& context);
    ~CDigiChanInfoFrm() override;

protected:
    std::optional<int> RunEditDialog(int slot, int row) override;

private:
    std::unique_ptr<DigiGridRules> m_grid;
};
