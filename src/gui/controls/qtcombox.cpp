/*
 * Filters a tone code while it is typed and completes it when the focus leaves. Each user edit
 * goes through OnEditChange, which keeps the text only if IsValidCode finds it a possible
 * beginning of a code; incomplete text is therefore normal until NormalizeText runs. A leading D
 * selects the DCS rules, and other text is treated as a frequency.
 */
#include "gui/controls/qtcombox.h"

#include "core/app/ufapp.h"
#include "gui/controls/decimalsep.h"

#include <QLineEdit>

CQtCombox::CQtCombox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // completion would put list entries into a code being typed
    // textEdited fires for user edits but not for setText, so OnEditChange can rewrite the text
    // without calling itself.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditChange(); });
}

bool CQtCombox::IsValidCode(const QString& text, int typedIndex) const
{
    if (text.isEmpty())
        return true;
    const QChar sep = ShownDecimalSep();
    if (!text.startsWith(u'D')) {
        if (typedIndex < 0 || typedIndex > 4 || text.size() > 5)
            return false;
        if (text.contains(u'D') || text.contains(u'I') || text.contains(u'N'))
            return false;
        // A frequency can't begin with zero or, below, with the separator.
        if (text.at(0) == u'0' && typedIndex == 0)
            return false;
        return text.at(0) != sep;
    }
    if (text.size() > 5)
        return false;
    // Digits may fill positions 1 to 3 and a suffix may only come last: D2N passes, while D1234
    // fails at index 4.
    for (int i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool suffix = c == u'N' || c == u'I';
        if (i <= 3 && c >= u'0' && c <= u'7')
            continue;
        if (suffix && i == text.size() - 1)
            continue;
        return false;
    }
    return true;
}

void CQtCombox::OnEditChange()
{
    QLineEdit* edit = lineEdit();
    const int caret = edit->cursorPosition();
    // With the caret at the start, as after deleting the first character, there is no character
    // before it to judge.
    if (caret == 0)
        return;
    QString text = edit->text().toUpper();
    const QChar typed = text.at(caret - 1);
    const QString allowed = text.startsWith(u'D') ? QStringLiteral("DNI0123456789")
                                                  : QStringLiteral("0123456789") + ShownDecimalSep();
    if (allowed.contains(typed) && IsValidCode(text, caret - 1)) {
        edit->setText(text);
        edit->setCursorPosition(caret);
    } else {
        edit->setText(edit->text().remove(caret - 1, 1));
        edit->setCursorPosition(caret - 1);
    }
}

// The text must not be empty, as back() needs a character. Zeros go on the right: D23 becomes
// D230N, and D2I becomes D200I.
QString CQtCombox::PadDcsCode(const QString& text)
{
    if (text == u"D")
        return QStringLiteral("D000N");
    const QChar last = text.back();
    if (last == u'N' || last == u'I') {
        const QString digits = text.mid(1, text.size() - 2);
        if (digits.size() > 3)
            return text;
        return u'D' + digits.leftJustified(3, u'0') + last;
    }
    const QString digits = text.mid(1);
    if (digits.size() > 3)
        return text;
    return u'D' + digits.leftJustified(3, u'0') + u'N';
}

void CQtCombox::NormalizeText()
{
    QString text = currentText();
    if (text.isEmpty()) {
        setCurrentIndex(0);
        return;
    }
    text.truncate(5);
    const QString off = offText();
    if (text != off)
        text = text.toUpper();
    if (text.startsWith(u'D')) {
        text = PadDcsCode(text);
    } else if (text != off) {
        const QChar sep = ShownDecimalSep();
        // Out-of-range input moves to the nearer end: 50 becomes 67.0 and 300 becomes 254.1.
        const double v = std::clamp(theUf.LeadingDouble(text, sep), 67.0, 254.1);
        text = QString::number(v, 'f', 1);
        if (sep != u'.')
            text.replace(u'.', sep);
    }
    setEditText(text);
}

void CQtCombox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    NormalizeText();
}
