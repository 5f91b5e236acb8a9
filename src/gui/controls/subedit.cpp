#include "gui/controls/subedit.h"

#include "core/app/ufapp.h"
#include "gui/controls/decimalsep.h"

#include <QKeyEvent>
#include <algorithm>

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
    // A text the page shows (a load, a rule's correction) is what a refused number gives way to.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!isModified())
            m_textAtFocus = text();
    });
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
    // Enter finishes the editing as leaving does: the text is checked before anyone reads it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        TakeTypedNumber(Qt::OtherFocusReason);
    const QString typed = event->text();
    // A decimal comma where the point is shown (or the other way) is the separator still; in a
    // field of whole numbers it stays, for leaving the field to name: dropped, 1,5 would read 15.
    if (m_number && (typed == u"." || typed == u",") && !(event->modifiers() & Qt::ControlModifier)) {
        insert(m_fraction ? QString(ShownDecimalSep()) : typed);
        event->accept();
        return;
    }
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

namespace {
CNumberFieldHost* g_numberFieldHost = nullptr;
} // namespace

void CSubEdit::SetNumberFieldHost(CNumberFieldHost* host)
{
    g_numberFieldHost = host;
}

void CSubEdit::SetNumberField(bool fraction, bool checkOnLeave)
{
    m_number = true;
    m_fraction = fraction;
    m_checkOnLeave = checkOnLeave;
}

bool CSubEdit::HoldsStorableText() const
{
    const QString typed = text();
    return !m_number || typed.trimmed().isEmpty() ||
           theUf.TypedNumber(typed, ShownDecimalSep(), m_fraction).has_value();
}

bool CSubEdit::TakeTypedNumber(Qt::FocusReason reason)
{
    return !m_number || !m_checkOnLeave || TakeTypedNumber(reason, m_fraction, {});
}

bool CSubEdit::TakeTypedNumber(Qt::FocusReason reason, bool fraction, const QStringList& words)
{
    // Nobody answers a message while the program ends: what is no number stays unstored as typed.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        (g_numberFieldHost != nullptr && g_numberFieldHost->Ending()))
        return true;
    const QString typed = text();
    if (typed == m_textAtFocus || typed.trimmed().isEmpty())
        return true;
    if (words.contains(typed.trimmed())) {
        m_textAtFocus = typed;
        return true;
    }
    // The start of one word alone is that word: a field as short as its numbers cuts the word.
    QStringList started;
    for (const QString& word : words)
        if (word.startsWith(typed.trimmed(), Qt::CaseInsensitive))
            started << word;
    if (started.size() == 1 && !theUf.TypedNumber(typed, ShownDecimalSep(), fraction)) {
        setText(started.front());
        m_textAtFocus = started.front();
        return true;
    }
    const QChar sep = ShownDecimalSep();
    QString shown;
    const bool number = theUf.TypedNumber(typed, sep, fraction, &shown).has_value();
    const bool allowed = m_allowed.isEmpty() || std::all_of(shown.cbegin(), shown.cend(), [&](QChar c) {
                             return m_allowed.contains(c) || (c == sep && fraction);
                         });
    if (number && allowed) {
        if (shown != typed)
            setText(shown);
        // Taken: leaving again checks nothing more.
        m_textAtFocus = shown;
        return true;
    }
    // Put back before the message is shown: nothing that runs while it is open sees the text.
    const QString before = m_textAtFocus;
    setText(before);
    const QString message = theUf.LoadLangString(fraction ? 97450 : 97451).arg(typed, before);
    if (g_numberFieldHost != nullptr)
        g_numberFieldHost->ShowRefusal(message);
    return false;
}

void CSubEdit::focusInEvent(QFocusEvent* event)
{
    // Back from another window or a menu, the field still holds what the user began.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_textAtFocus = text();
    QLineEdit::focusInEvent(event);
}

void CSubEdit::focusOutEvent(QFocusEvent* event)
{
    TakeTypedNumber(event->reason());
    QLineEdit::focusOutEvent(event);
}
