#pragma once
// CSubEdit: a value edit that takes only the characters its page allows, upper-cases on request
// and refuses a key that would take a hexadecimal text out of its range. The clipboard keys
// work whatever the allowed set (pasted text is checked when the edit loses the focus).

#include <QLineEdit>
#include <QPointer>
#include <optional>

class CSubSpin;
struct TakenValue;

// What a number field needs of the program it sits in: the controls know no application.
class CNumberFieldHost {
public:
    virtual ~CNumberFieldHost() = default;
    // The program is ending: nobody would answer a message.
    virtual bool Ending() const = 0;
    // What a field did not take, or what it moved: said to the user.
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
    // (of the allowed characters) and fits the field's length; an emptied field shows its value
    // again. Each refusal is said, and so is a value the field's range moved.
    // checkOnLeave: the field checks what it holds on leaving (a grid's cell: its grid does).
    void SetNumberField(bool fraction, bool checkOnLeave = true);
    // Any text again.
    void SetTextField();
    bool IsNumberField() const { return m_number; }
    // A number field where nothing is a value of its own (a band's edge, a point not used).
    void SetEmptyTaken(bool taken) { m_emptyTaken = taken; }
    // The longest text. A text field cuts what is typed or pasted to it; a number field cuts
    // nothing, and refuses a longer text whole as it is left.
    void setMaxLength(int length);
    // That length; 0 for none.
    int TextLimit() const { return m_limit; }
    // The values a field takes: its spin's range, or its spin's texts (mode as the range check's),
    // while the spin is not hidden. Leaving the field takes what was typed into them, saying what
    // moved. Null: any.
    void SetRangeSpin(const CSubSpin* spin, int mode = 0);
    // The same for a field without a spin: lo..hi by step.
    void SetNumberRange(double lo, double hi, double step);
    // Whether a write-back may store what the field holds: any text of a text field; in a number
    // field a number (or one of its spin's texts) that fits it, or nothing where nothing is taken.
    // What is neither stays unstored, whoever is there to be told.
    bool HoldsStorableText() const;
    // What leaving a number field would say of the text it holds, beside before (what it would show
    // again); empty where it takes the text. A grid's cell, which its grid checks as it commits.
    QString Refusal(const QString& before) const;
    // What a write-back stores of it: that text taken into the field's range, as leaving the field
    // would show it; none where it holds nothing storable.
    std::optional<QString> StorableText() const;
    // Leaving the field: a text changed since it took the focus that the field does not take (see
    // SetNumberField; a word of its spin, or the start of one alone, it takes) is named, and the
    // field shows again what it held; a number is shown in the field's own form, taken into the
    // range of spin (its own when none is given), a value that moved said. False when the text was
    // refused. The focus moving to another window or a menu checks nothing: the user comes back
    // to it. A field that is no number field and has no spin takes any text; a grid's cell is
    // checked by its grid.
    bool TakeTypedNumber(Qt::FocusReason reason);
    bool TakeTypedNumber(Qt::FocusReason reason, const CSubSpin* spin, int mode);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The refusal of text as the field's rules read it: fraction and words its spin's where given.
    QString refusalOf(const QString& text, const QString& before, const CSubSpin* spin) const;
    bool fractionWith(const CSubSpin* spin) const;
    const CSubSpin* rangeSpin() const;
    // A number, or a word of the spin, taken into the spin's range, or the field's own where there
    // is no spin (the text as it is without either).
    TakenValue takenInto(const QString& text, const CSubSpin* spin, int mode) const;

    bool m_number = false;
    bool m_fraction = false;
    bool m_checkOnLeave = false;
    bool m_emptyTaken = false;
    int m_limit = 0;
    QPointer<const CSubSpin> m_rangeSpin;
    int m_rangeMode = 0;
    struct Range {
        double lo = 0, hi = 0, step = 0;
    };
    std::optional<Range> m_range;
    // What the field held before the user's typing: when it took the focus, or the page's last text.
    QString m_textAtFocus;
    QString m_allowed;
    bool m_rangeCheck = false;
    QString m_max;
    QString m_min;
    bool m_forceUpper = false;
};
