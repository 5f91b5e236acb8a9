#pragma once
// CWifiDlg: asks for a Wi-Fi password; OK leaves it in Password().

#include <QDialog>
#include <functional>

class QFormLayout;
class QLineEdit;

namespace wifidlg {
// A labelled line edit added as a row of the form.
QLineEdit* AddField(QDialog* dialog, QFormLayout* form, int labelId, int labelText, int editId);
// OK (the default) runs confirm; Cancel rejects. Ends the dialog's construction.
void AddOkCancel(QDialog* dialog, QFormLayout* form, int okId, int cancelId,
                 const std::function<void()>& confirm);
} // namespace wifidlg

class CWifiDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 550;
    static constexpr int IDC_PASSWORD = 1980;
    static constexpr int IDC_PASSWORD_LABEL = 3969;
    static constexpr int IDOK_ = 1048;
    static constexpr int IDCANCEL_ = 1005;

    explicit CWifiDlg(QWidget* parent = nullptr);
    void OnConfirm();
    const QString& Password() const { return m_typed; }

private:
    QLineEdit* m_password = nullptr;
    QString m_typed;
};
