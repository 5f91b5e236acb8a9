#pragma once
// The dual-network channel edit dialog: the name, the relay channel of each network and the
// option of one dual-network channel, stepping through the rows of the list.

#include "gui/pages/channels/digichandlgkit.h"

#include <vector>

class CMachineData;

class CDualChanEditDlg : public CRowStepChanDlg {
    Q_OBJECT
public:
    static constexpr int kNet0 = 3890;
    static constexpr int kNet1 = 3882;
    static constexpr int kFlag = 3895;

    CDualChanEditDlg(CMachineData& data, std::vector<int> rowNumbers, int row, QWidget* parent = nullptr);
    ~CDualChanEditDlg() override;

    void SaveChannel() override;

private:
    void fillCombos();
    void loadChannel(int slot) override;
    void selectRelay(int id, uint16_t stored);
};
