/*
 * Filters typing in a line edit by one of two modes and leaves the sequence syntax to
 * ToneSequence. DtmfMode judges a key before the base class sees it; SequenceMode lets the key act
 * and undoes a bad result. Text that came in without typing is put right when the focus leaves.
 */
#include "gui/controls/dtmfedit.h"
#include "gui/controls/typedchar.h"

#include <QKeyEvent>

#include "core/analog/tonesequence.h"

CDtmfEdit::CDtmfEdit(QWidget* parent) : QLineEdit(parent) {}

bool CDtmfEdit::CheckSequence(const QString& text, int* failPos, int* digits)
{
    return ToneSequence::Check(text, failPos, digits);
}

QString CDtmfEdit::NormaliseSequence(const QString& input)
{
    return ToneSequence::Normalise(input);
}

int CDtmfEdit::GetDigitCount() const
{
    return ToneSequence::DigitCount(text());
}

void CDtmfEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (!IsTypedCharacter(event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (m_nMode == DtmfMode) {
        // A refused key is accepted as handled, so it does not travel on to the parent.
        if (QStringLiteral("0123456789ABCD*#").contains(typed.toUpper()))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    const QString before = text();
    const int caret = cursorPosition();
    QLineEdit::keyPressEvent(event);
    const QString after = text().toUpper();
    const int newCaret = cursorPosition();
    int bad = 0, headDigits = 0, tailDigits = 0;
    // The text is checked in two pieces, split at the caret, since an unfinished group is allowed
    // only at a piece's end. Typing "(" before "12" gives "(" and "12", which both pass, where
    // "(12" in one piece would not.
    bool ok = CheckSequence(after.left(newCaret), &bad, &headDigits);
    if (ok && newCaret < after.size())
        ok = CheckSequence(after.mid(newCaret), &bad, &tailDigits) && headDigits + tailDigits <= kMaxDigits;
    if (ok) {
        setText(after);
        // setText moves the caret to the end, so it is put back.
        setCursorPosition(newCaret);
    } else {
        setText(before);
        setCursorPosition(caret);
    }
}

void CDtmfEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_nMode != SequenceMode)
        return;
    const QString cleaned = NormaliseSequence(text());
    if (cleaned != text())
        setText(cleaned);
}
