#pragma once
// The digital channel edit dialog: every setting of one digital channel, stepping through the
// rows of the digital list without closing. It stores the channel on every step, on OK and on
// closing; its rules run on the form model (CDigiChanForm).

#include "gui/pages/channels/digichandlgkit.h"

#include <memory>
#include <vector>

class CDigiChanForm;
class ChannelTable;

class CDigiChanEditDlg : public CRowStepChanDlg {
    Q_OBJECT
public:
    static constexpr int kOkId = kOk;
    static constexpr int kTxCopyId = 1067;
    static constexpr int kRxCopyId = 1068;

    // rowNumbers: the channel number of every row of the list page (row 0 the header).
    CDigiChanEditDlg(CMachineData& data, ChannelTable& table, std::vector<int> rowNumbers, int row,
                     QWidget* parent = nullptr);
    ~CDigiChanEditDlg() override;

    CDigiChanForm& Rules() { return *m_rules; }
    // The name check with its message; true when accepted.
    bool CheckName() { return checkName(); }
    void SaveChannel() override;

protected:
    void loadChannel(int slot) override;

private:
    void onChanged(int id);
    void onNameLeft();

    std::unique_ptr<CDigiChanForm> m_rules;
};
