#pragma once
// CPresetWifiDlg: a network to preset on the radio; OK leaves its name in Ssid() and its password
// in Password().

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
    const QString& Ssid() const { return m_typedSsid; }
    const QString& Password() const { return m_typedPassword; }

private:
    QLineEdit* m_ssid = nullptr;
    QLineEdit* m_password = nullptr;
    QString m_typedSsid;
    QString m_typedPassword;
};
