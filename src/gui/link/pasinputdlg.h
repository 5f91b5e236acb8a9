#pragma once
// CPasInputDlg: asks for the password a radio or the repeater demands. The caller sets
// g_strInputPassword (the caption) first and reads g_bPasswordEntered and g_strRadioPassword
// afterwards. Escape does not close it; Enter confirms.

#include <QDialog>

class CSubEdit;

class CPasInputDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLabelId = 1978;
    static constexpr int kEditId = 1980;
    static constexpr int kOkId = 1048;
    static constexpr int kCancelId = 1088;

    explicit CPasInputDlg(QWidget* parent = nullptr);

    void OnOK();
    void OnCancel();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CSubEdit* m_edit = nullptr;
};
