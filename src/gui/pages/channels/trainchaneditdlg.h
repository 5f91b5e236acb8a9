#pragma once
// The dialog of a train channel: a frequency point instead of typed frequencies, the hold time,
// the recall tone, the home and communication scan groups and the eight tones of the train
// record. The common settings keep their ids and rules, most of them not shown.

#include "core/analog/trainrules.h"
#include "gui/pages/channels/analogeditbase.h"

namespace TrainDlgId {
constexpr int HoldTime = 1611;
constexpr int HoldTimeSpin = 1612;
constexpr int FreqPoint = 3700;
constexpr int TxFreqPoint = 3701;
constexpr int DecodeTone = 3702;
constexpr int EncodeTone = 3703;
constexpr int RecallTone = 3761;
constexpr int HomeScan = 1404;
constexpr int CommScan = 1405;
constexpr int Tones[TRAIN_TONES] = {1442, 1443, 1070, 1073, 1074, 1075, 1076, 1077};
} // namespace TrainDlgId

class CTrainAnaChanEditDlg : public CAnaChanEditBase {
    Q_OBJECT
public:
    CTrainAnaChanEditDlg(CMachineData& data, CGridPage* page, AnalogChannelCursor& current,
                         QWidget* parent = nullptr);

protected:
    std::vector<FormItem> OwnControls() const override;
    void SetUpOwn() override;
    void LoadOwn(int slot) override;
    void SaveOwn(int slot) override;
    // Only a name that another analog channel has is refused; an empty one is not.
    bool NameAccepted() override;

private:
    void SelectHomeScan(int index, bool force);

    TrainScanGroups m_scan;
};
