#include "gui/controls/subedit.h"

#include <QKeyEvent>

namespace {

// A hexadecimal text read the way strtoul reads it: leading digits only, no digits = 0.
quint64 hexValue(const QString& text)
{
    const QString t = text.trimmed();
    quint64 v = 0;
    for (QChar c : t) {
        const int d = c.isDigit()                                    ? c.digitValue()
                      : (c.toUpper() >= u'A' && c.toUpper() <= u'F') ? c.toUpper().unicode() - u'A' + 10
                                                                     : -1;
        if (d < 0 || v > (quint64(1) << 56))
            break;
        v = v * 16 + quint64(d);
    }
    return v;
}

QString uniqueChars(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (!out.contains(c))
            out.append(c);
    return out;
}

} // namespace

CSubEdit::CSubEdit(QWidget* parent) : QLineEdit(parent)
{
    // Black text on the system colours whatever the page does with its own colours.
    QPalette pal = palette();
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
}

void CSubEdit::SetAllowedChars(const QString& chars, bool caseSensitive)
{
    m_allowed = caseSensitive ? chars : uniqueChars(chars.toUpper() + chars.toLower());
}

void CSubEdit::SetRangeCheck(bool enable, const QString& maximum, const QString& minimum, bool forceUpper)
{
    m_rangeCheck = enable;
    m_max = maximum;
    m_min = minimum;
    m_forceUpper = forceUpper;
}

void CSubEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_A:
            selectAll();
            return;
        case Qt::Key_C:
            copy();
            return;
        case Qt::Key_V:
            paste();
            return;
        case Qt::Key_X:
            cut();
            return;
        case Qt::Key_Z:
            undo();
            return;
        default:
            break;
        }
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7F;
    if (m_allowed.isEmpty() || !printable || event->key() == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    for (QChar c : typed) {
        if (!m_allowed.contains(c)) {
            event->accept();
            return;
        }
    }
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    QString after = text();
    if (m_forceUpper && after != after.toUpper()) {
        after = after.toUpper();
        setText(after);
        setCursorPosition(int(after.size()));
    }
    if (m_rangeCheck) {
        const quint64 v = hexValue(after);
        if (v > hexValue(m_max) || v < hexValue(m_min)) {
            setText(before);
            setCursorPosition(int(before.size()));
        }
    }
}
