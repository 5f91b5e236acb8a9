#pragma once
// CDtmfEdit: the edit of signalling digit strings. DTMF mode takes the 16 DTMF keys; sequence
// mode takes 5-tone digits (0-9, A-G, R) and the bracketed special tones (A1)-(A8), (S1)-(S3),
// (T1), (T2), at most 16 digits, shown upper case. A key that breaks the syntax is refused;
// pasted text is cut back to its valid start when the edit loses the focus.

#include <QLineEdit>

class CDtmfEdit : public QLineEdit {
    Q_OBJECT
public:
    enum Mode { DtmfMode = 0, SequenceMode = 1 };
    explicit CDtmfEdit(QWidget* parent = nullptr);

    int m_nMode = DtmfMode; // set by the page
    static constexpr int kMaxDigits = 16;

    int GetDigitCount() const;
    // Checks a piece of a tone sequence; an unfinished group at its end is accepted. On failure
    // *failPos is the bad character or the "(" of the bad group. *digits counts a group as one.
    static bool CheckSequence(const QString& text, int* failPos, int* digits);
    // The longest valid start of a pasted sequence (what focus loss leaves).
    static QString NormaliseSequence(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
