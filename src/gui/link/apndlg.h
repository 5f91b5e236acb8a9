#pragma once
// CApnDlg: one APN entry; OK leaves its six texts (SIM, APN, user name, password, MCC, MNC) in
// Result().

#include <QDialog>
#include <QStringList>
#include <optional>

class QLineEdit;
class QRadioButton;

class CApnDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 549;
    static constexpr int IDC_SIM1 = 3637;
    static constexpr int IDC_CUSTOM = 3638;
    static constexpr int IDC_APN = 3968;
    static constexpr int IDC_USER = 3970;
    static constexpr int IDC_PASSWORD = 1980;
    static constexpr int IDC_MCC = 3974;
    static constexpr int IDC_MNC = 1981;
    static constexpr int IDOK_ = 1048;
    static constexpr int IDCANCEL_ = 1005;

    explicit CApnDlg(QWidget* parent = nullptr);
    // The entry the controls describe, or none when a required text is empty. The APN is always
    // required (blanks at both ends removed); with the custom option every text is.
    static std::optional<QStringList> Entry(bool sim1, const QString& apn, const QString& user,
                                            const QString& password, const QString& mcc, const QString& mnc);
    void OnConfirm();
    // The entry OK took; empty before.
    const QStringList& Result() const { return m_result; }

private:
    QRadioButton* m_sim1 = nullptr;
    QRadioButton* m_custom = nullptr;
    QLineEdit* m_apn = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_mcc = nullptr;
    QLineEdit* m_mnc = nullptr;
    QStringList m_result;
};
