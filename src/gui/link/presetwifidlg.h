#pragma once
// CPresetWifiDlg: a network to preset on the radio; OK leaves the name in g_strWifiSsid and the
// password in g_strWifiPassword.

#include <QDialog>

class QLineEdit;

class CPresetWifiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 551;
    static constexpr int IDC_SSID = 3978;
    static constexpr int IDC_SSID_LABEL = 3977;
    static constexpr int IDC_PASSWORD = 1980;
    static constexpr int IDC_PASSWORD_LABEL = 1978;
    static constexpr int IDOK_ = 1048;
    static constexpr int IDCANCEL_ = 1005;

    explicit CPresetWifiDlg(QWidget* parent = nullptr);
    void OnConfirm();

private:
    QLineEdit* m_ssid = nullptr;
    QLineEdit* m_password = nullptr;
};
