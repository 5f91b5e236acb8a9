#include "gui/controls/subedit.h"

#include "core/app/ufapp.h"
#include "gui/controls/decimalsep.h"
#include "gui/controls/subspin.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

// QLineEdit's own "no limit".
constexpr int kNoLimit = 32767;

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

void say(const QString& message)
{
    if (g_numberFieldHost != nullptr)
        g_numberFieldHost->ShowRefusal(message);
}
} // namespace

void CSubEdit::SetNumberFieldHost(CNumberFieldHost* host)
{
    g_numberFieldHost = host;
}

void CSubEdit::SetNumberField(bool fraction, bool checkOnLeave)
{
    if (!m_number) {
        // The limit the field had is its own from now on: nothing typed is cut to it.
        const int limit = QLineEdit::maxLength();
        m_limit = limit < kNoLimit ? limit : m_limit;
        QLineEdit::setMaxLength(kNoLimit);
    }
    m_number = true;
    m_fraction = fraction;
    m_checkOnLeave = checkOnLeave;
}

void CSubEdit::SetTextField()
{
    m_number = m_fraction = false;
    QLineEdit::setMaxLength(m_limit > 0 ? m_limit : kNoLimit);
}

void CSubEdit::setMaxLength(int length)
{
    m_limit = length > 0 && length < kNoLimit ? length : 0;
    if (!m_number)
        QLineEdit::setMaxLength(m_limit > 0 ? m_limit : kNoLimit);
}

void CSubEdit::SetRangeSpin(const CSubSpin* spin, int mode)
{
    m_rangeSpin = spin;
    m_rangeMode = mode;
}

bool CSubEdit::fractionWith(const CSubSpin* spin) const
{
    // A list's texts may hold a fraction; a numeric spin shows its step's decimals.
    if (spin != nullptr)
        return !spin->IsNumeric() || spin->GetDecimals() > 0;
    return m_fraction;
}

QString CSubEdit::refusalOf(const QString& text, const QString& before, const CSubSpin* spin) const
{
    if (spin != nullptr && !spin->IsNumeric() && spin->GetStrings().contains(text.trimmed()))
        return {};
    return theUf.NumberTextRefusal(text, before, fractionWith(spin), m_limit, m_emptyTaken, ShownDecimalSep(),
                                   m_allowed);
}

void CSubEdit::SetNumberRange(double lo, double hi, double step)
{
    m_range = Range{lo, hi, step};
}

TakenValue CSubEdit::takenInto(const QString& text, const CSubSpin* spin, int mode) const
{
    const QChar sep = ShownDecimalSep();
    if (spin == nullptr) {
        if (!m_range || !theUf.TypedNumber(text, sep))
            return {text, {}};
        return theUf.TakeIntoRange(text, m_range->lo, m_range->hi, m_range->step, sep);
    }
    // What is neither a number nor one of the spin's texts stays as it is, for its refusal to name.
    if (!theUf.TypedNumber(text, sep) && (spin->IsNumeric() || !spin->GetStrings().contains(text.trimmed())))
        return {text, {}};
    return spin->IsNumeric() ? theUf.TakeIntoRange(text, spin->GetMin(), spin->GetMax(), spin->GetStep(), sep)
                             : theUf.TakeIntoList(text, spin->GetStrings(), mode, sep);
}

QString CSubEdit::Refusal(const QString& before) const
{
    return m_number ? refusalOf(text(), before, rangeSpin()) : QString();
}

bool CSubEdit::HoldsStorableText() const
{
    return Refusal(QString()).isEmpty();
}

std::optional<QString> CSubEdit::StorableText() const
{
    if (!HoldsStorableText())
        return std::nullopt;
    if (!m_number)
        return text();
    QString shown = text();
    theUf.TypedNumber(shown, ShownDecimalSep(), fractionWith(rangeSpin()), &shown);
    return takenInto(shown, rangeSpin(), m_rangeMode).text;
}

const CSubSpin* CSubEdit::rangeSpin() const
{
    // A spin the page hides holds no range of the field's.
    return m_rangeSpin != nullptr && !m_rangeSpin->isHidden() ? m_rangeSpin.data() : nullptr;
}

bool CSubEdit::TakeTypedNumber(Qt::FocusReason reason)
{
    const bool checks = m_number ? m_checkOnLeave : rangeSpin() != nullptr;
    return !checks || TakeTypedNumber(reason, rangeSpin(), m_rangeMode);
}

bool CSubEdit::TakeTypedNumber(Qt::FocusReason reason, const CSubSpin* spin, int mode)
{
    const QString typed = text();
    // Taken first: the field showing another text makes that its text before the user's typing.
    const QString before = m_textAtFocus;
    // Nobody answers a message while the program ends, nor while the focus is in another window or
    // a menu: what was typed stays as it is until the user comes back.
    if (typed == before || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        (g_numberFieldHost != nullptr && g_numberFieldHost->Ending()))
        return true;
    if (spin != nullptr && !spin->IsNumeric()) {
        const QStringList& words = spin->GetStrings();
        // The start of one word alone is that word: a field as short as its numbers cuts the word,
        // which is shown whole.
        QStringList started;
        for (const QString& word : words)
            if (!typed.trimmed().isEmpty() && word.startsWith(typed.trimmed(), Qt::CaseInsensitive))
                started << word;
        if (!words.contains(typed.trimmed()) && started.size() == 1 &&
            !theUf.TypedNumber(typed, ShownDecimalSep(), true)) {
            if (QLineEdit::maxLength() < started.front().size())
                QLineEdit::setMaxLength(int(started.front().size()));
            setText(started.front());
        }
    }
    if (const QString refusal = refusalOf(text(), before, spin); !refusal.isEmpty()) {
        // Put back before the message is shown: nothing that runs while it is open sees the text.
        setText(before);
        say(refusal);
        return false;
    }
    QString shown;
    if (theUf.TypedNumber(text(), ShownDecimalSep(), fractionWith(spin), &shown) && shown != text())
        setText(shown);
    // Taken into range, and what moved said; leaving again checks nothing more.
    const TakenValue taken = takenInto(text(), spin, mode);
    if (*taken.text != text())
        setText(*taken.text);
    m_textAtFocus = text();
    if (!taken.note.isEmpty())
        say(taken.note);
    return true;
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
