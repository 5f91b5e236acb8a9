#pragma once
// CSubSpin: the up-down partner of a value edit (its buddy). It never keeps a position of its
// own: every step rewrites the buddy's text, either through a numeric range that wraps at both
// ends or through a list of texts. The arrow keys in the buddy step as the buttons do.

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;

class CSubSpin : public QWidget {
    Q_OBJECT
public:
    explicit CSubSpin(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddyEdit() const { return m_buddy; }

    // Step 0 returns the spin to list mode (-1); min > max or step > max keep the old limits (-1).
    int SetRange(double minimum, double maximum, double step);
    int AddString(const QString& text);
    // The list item; the empty text outside the list.
    QString GetString(int index) const;
    // Makes the first equal item current (-1 without a match); the buddy shows the current item.
    int SelectString(const QString& text);
    const QStringList& GetStrings() const { return m_strings; }

    bool IsNumeric() const { return m_numeric; }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetStep() const { return m_step; }
    double GetStringCount() const { return double(m_strings.size()); }
    int GetDecimals() const { return m_decimals; }
    int GetCurrentIndex() const { return m_current; }

    // One step: delta > 0 is the up arrow, delta < 0 the down arrow.
    void OnDeltaPos(int delta);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up;
    QToolButton* m_down;
    bool m_numeric = false;
    double m_min = 0;
    double m_max = 0;
    double m_step = 0;
    bool m_wholeNumbers = false;
    long long m_scale = 1;
    int m_decimals = 0;
    QStringList m_strings;
    int m_current = -1;
};
