#pragma once
// The digital channel edit dialog: every setting of one digital channel, stepping through the
// rows of the digital list without closing. It stores the channel on every step, on OK and on
// closing; its rules run on the form model (CDigiChanForm).

#include "core/pagekit/formmodel.h"

#include <QDialog>
#include <memory>
#include <vector>

class CDigiChanForm;
class CFormMirror;
class CMachineData;
class ChannelTable;

class CDigiChanEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOkId = 1066;
    static constexpr int kTxCopyId = 1067;
    static constexpr int kRxCopyId = 1068;

    // rowNumbers: the channel number of every row of the list page (row 0 the header).
    CDigiChanEditDlg(CMachineData& data, ChannelTable& table, std::vector<int> rowNumbers, int row,
                     QWidget* parent = nullptr);
    ~CDigiChanEditDlg() override;

    CFormModel& Form() { return m_form; }
    CDigiChanForm& Rules() { return *m_rules; }
    int CurrentRow() const { return m_row; }
    int Slot() const;

    // One row up (+1) or down (-1) with wrap; false while the name is refused.
    bool Step(int delta);
    // OK and the close box: the name check, the store, the end.
    bool OnOk();
    // Loads the channel of a row.
    void ShowRow(int row);
    // The name check with its message; true when accepted.
    bool CheckName();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onChanged(int id);
    void onNameLeft();

    CMachineData& m_data;
    CFormModel m_form;
    std::unique_ptr<CDigiChanForm> m_rules;
    CFormMirror* m_mirror = nullptr;
    std::vector<int> m_rowNumbers;
    int m_row = 1;
};
