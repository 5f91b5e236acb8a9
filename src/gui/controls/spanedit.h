#pragma once
// CSpanEdit: a numeric edit of the timer view with a range, a step, optional wrap-around and an
// optional special value shown as a word (such as the word for "off"). Integer or tenths display.

#include <QLineEdit>

class CSpanEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSpanEdit(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum, int textLimit, int step, bool wrap);
    void SetSpecialValue(int value, const QString& text);
    void SetValue(int value, bool useSpecial);
    void SetValueTenths(int tenths, bool useSpecial);
    // direction > 0 one step up, < 0 one step down, 0 only into range; shows and returns the value.
    int StepValue(int direction);
    int StepValueTenths(int direction);
    int GetMode() const { return m_mode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int pastEnd(bool up) const;
    bool atSpecialText() const;
    double readValue(double unit) const;
    static int toInt(double n);

    int m_mode = 0;
    int m_min = 0;
    int m_max = 0;
    int m_step = 1;
    int m_special = 0;
    QString m_specialText;
    bool m_wrap = false;
    bool m_useSpecial = false;
};
