#pragma once
// CQtCombox: the editable combo box of a CTCSS frequency or DCS code. Typing is filtered to the
// code syntax (a frequency of at most 5 characters, or D, three octal digits and N or I); on
// focus loss the text is completed: a frequency is clamped to 67.0-254.1, a DCS code padded to
// D000N form. The first list entry (the word for no tone) is accepted as it is.

#include <QComboBox>

class CQtCombox : public QComboBox {
    Q_OBJECT
public:
    explicit CQtCombox(QWidget* parent = nullptr);

    // Whether the upper-cased text, whose character at typedIndex was just typed, can still
    // become a code.
    bool IsValidCode(const QString& text, int typedIndex) const;
    void OnEditChange();
    void NormalizeText();
    static QString PadDcsCode(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString offText() const { return count() > 0 ? itemText(0) : QString(); }
};
