#pragma once
// CSubEdit: a value edit that takes only the characters its page allows, upper-cases on request
// and refuses a key that would take a hexadecimal text out of its range. The clipboard keys
// work whatever the allowed set (pasted text is checked when the edit loses the focus).

#include <QLineEdit>

class CSubEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSubEdit(QWidget* parent = nullptr);

    // Case-insensitive: both cases of every given letter are allowed.
    void SetAllowedChars(const QString& chars, bool caseSensitive);
    QString GetAllowedChars() const { return m_allowed; }
    void SetRangeCheck(bool enable, const QString& maximum, const QString& minimum, bool forceUpper);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_allowed;
    bool m_rangeCheck = false;
    QString m_max;
    QString m_min;
    bool m_forceUpper = false;
};
