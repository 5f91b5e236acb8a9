#pragma once
// CSubEdit: a value edit that takes only the characters its page allows, upper-cases on request
// and refuses a key that would take a hexadecimal text out of its range. The clipboard keys
// work whatever the allowed set (pasted text is checked when the edit loses the focus).

#include <QLineEdit>

// What a number field needs of the program it sits in: the controls know no application.
class CNumberFieldHost {
public:
    virtual ~CNumberFieldHost() = default;
    // The program is ending: nobody would answer a message.
    virtual bool Ending() const = 0;
    virtual void ShowRefusal(const QString& message) = 0;
};

class CSubEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSubEdit(QWidget* parent = nullptr);

    // The program's host of every number field; set once at start.
    static void SetNumberFieldHost(CNumberFieldHost* host);

    // Case-insensitive: both cases of every given letter are allowed.
    void SetAllowedChars(const QString& chars, bool caseSensitive);
    QString GetAllowedChars() const { return m_allowed; }
    void SetRangeCheck(bool enable, const QString& maximum, const QString& minimum, bool forceUpper);

    // A number field (with a decimal separator when fraction): a '.' or ',' typed is the shown
    // separator, and what the user typed or pasted is taken only when it reads whole as a number
    // (of the allowed characters).
    // checkOnLeave: the field checks what it holds on leaving (a grid's cell: its grid does).
    void SetNumberField(bool fraction, bool checkOnLeave = true);
    // Any text again.
    void SetTextField() { m_number = m_fraction = false; }
    bool IsNumberField() const { return m_number; }
    // Whether a write-back may store what the field holds: any text of a text field; in a number
    // field a number, or nothing. What is neither stays unstored, whoever is there to be told.
    bool HoldsStorableText() const;
    // Leaving the field: a text changed since it took the focus that is no number nor one of
    // words (the texts its spin offers) or the start of one alone is named, and the field shows
    // again what it held; a number is shown in the field's own form, a word's start as the word. False when
    // the text was refused. The focus moving to another window or a menu checks nothing: the user comes back
    // to it. Without rules given, the field's own, and a field that is no number field takes any text.
    bool TakeTypedNumber(Qt::FocusReason reason);
    bool TakeTypedNumber(Qt::FocusReason reason, bool fraction, const QStringList& words);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_number = false;
    bool m_fraction = false;
    bool m_checkOnLeave = false;
    // What the field held before the user's typing: when it took the focus, or the page's last text.
    QString m_textAtFocus;
    QString m_allowed;
    bool m_rangeCheck = false;
    QString m_max;
    QString m_min;
    bool m_forceUpper = false;
};
