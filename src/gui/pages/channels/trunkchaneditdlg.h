#pragma once
// The relay channel edit dialog: every setting of one relay channel, stepping through the rows of
// the relay list; it stores the channel on every step, on OK and on closing. A network change
// that would leave a network without relay channels is refused.

#include "gui/pages/channels/digichandlgkit.h"

#include <map>
#include <vector>

class CMachineData;

class CTrunkChanEditDlg : public CRowStepChanDlg {
    Q_OBJECT
public:
    static constexpr int kNetwork = 1424;
    static constexpr int kOption4940 = 3892;
    static constexpr int kPeerPriority = 3896;
    static constexpr int kPower = 1392;
    static constexpr int kColourCode = 1406;
    static constexpr int kOption4939 = 3891;
    static constexpr int kOption4944 = 3716;
    static constexpr int kRxFreq = 1394;
    static constexpr int kGroupList = 1405;
    static constexpr int kTxFreq = 1395;
    static constexpr int kAdmit = 1393;
    static constexpr int kContact = 1404;
    static constexpr int kEmergency = 1407;
    static constexpr int kTimeOut = 1396;
    static constexpr int kPreAlert = 1398;
    static constexpr int kReKey = 1400;
    static constexpr int kReset = 1402;
    static constexpr int kOption4912 = 1993;

    CTrunkChanEditDlg(CMachineData& data, std::vector<int> rowNumbers, int row, QWidget* parent = nullptr);
    ~CTrunkChanEditDlg() override;

    void SaveChannel() override;
    // The user chose another network; refused (text 4945) when it would empty a network.
    void OnNetworkChanged();
    void OnContactChanged();

private:
    void fillCombos();
    void loadChannel(int slot) override;
    void onChanged(int id);
    void timeOutRule();
    void selectKept(int id, uint32_t stored);
    uint32_t data(int id) const;

    bool m_loading = false;
    unsigned m_previousContact = 0;
    std::map<int, std::pair<uint32_t, int>> m_kept; // stored value, selection it loaded as
};
