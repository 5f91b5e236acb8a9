#pragma once
// The dual-network channel edit dialog: the name, the relay channel of each network and the
// option of one dual-network channel, stepping through the rows of the list.

#include "core/app/formmodel.h"

#include <QDialog>
#include <vector>

class CFormMirror;
class CMachineData;

class CDualChanEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRowEdit = 1437;
    static constexpr int kName = 1440;
    static constexpr int kNet0 = 3890;
    static constexpr int kNet1 = 3882;
    static constexpr int kFlag = 3895;
    static constexpr int kOk = 1066;

    CDualChanEditDlg(CMachineData& data, std::vector<int> rowNumbers, int row, QWidget* parent = nullptr);
    ~CDualChanEditDlg() override;

    CFormModel& Form() { return m_form; }
    int Slot() const { return m_slot; }
    int CurrentRow() const { return m_row; }
    bool Step(int delta);
    bool OnOk();
    void ShowRow(int row);
    void SaveChannel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillCombos();
    void loadChannel(int slot);
    void selectRelay(int id, uint16_t stored);
    bool checkName();

    CMachineData& m_data;
    CFormModel m_form;
    CFormMirror* m_mirror = nullptr;
    std::vector<int> m_rowNumbers;
    int m_row = 1;
    int m_slot = 0;
};
