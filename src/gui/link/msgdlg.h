#pragma once
// CMsgDlg: the program's own message box, with an OK button; the error style shows the
// message on red.

#include <QDialog>
#include <cstdint>

class CXLabel;

class CMsgDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr uint8_t kErrorStyle = 20;
    static constexpr int kMessageId = 1486;
    static constexpr int kOkId = 1048;
    static constexpr int kBackgroundId = 3868;

    explicit CMsgDlg(QWidget* parent = nullptr);

    QString m_strMessage;
    uint8_t m_byStyle = 0;

    // The controls take the message and the style; exec() and show() do this themselves.
    void OnInitDialog();
    int exec() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CXLabel* m_background = nullptr;
    CXLabel* m_message = nullptr;
    bool m_bInitDone = false;
};
