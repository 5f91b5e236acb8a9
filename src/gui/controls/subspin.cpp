#include "gui/controls/subspin.h"

#include "core/app/ufapp.h"
#include "gui/controls/decimalsep.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

CSubSpin::CSubSpin(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        // The arrows share the height of the edit beside them, as a spin buddy's do, rather than
        // making every row with a spin twice as tall.
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        b->setMinimumHeight(9);
        b->setFixedWidth(16);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });
}

void CSubSpin::SetBuddy(QLineEdit* buddy)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (m_buddy)
        m_buddy->installEventFilter(this);
}

bool CSubSpin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            OnDeltaPos(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int CSubSpin::SetRange(double minimum, double maximum, double step)
{
    if (step == 0) {
        m_numeric = false;
        return -1;
    }
    m_numeric = true;
    if (minimum > maximum || step > maximum)
        return -1;
    m_min = minimum;
    m_max = maximum;
    m_step = step;
    // The step's decimals, found with the same separator the buddy text is shown with.
    QString text = QString::number(step, 'f', 15);
    const int point = int(text.indexOf(u'.'));
    if (point < 0) {
        m_decimals = 0;
        m_scale = 1;
        m_wholeNumbers = true;
        return 0;
    }
    text = text.mid(point + 1);
    while (text.endsWith(u'0'))
        text.chop(1);
    m_decimals = std::min(int(text.size()), 9); // keeps the scaled values inside 32 bits
    m_scale = 1;
    for (int i = 0; i < m_decimals; ++i)
        m_scale *= 10;
    m_wholeNumbers = false;
    return 0;
}

int CSubSpin::AddString(const QString& text)
{
    m_strings.append(text);
    return int(m_strings.size()) - 1;
}

QString CSubSpin::GetString(int index) const
{
    return index >= 0 && index < m_strings.size() ? m_strings.at(index) : QString();
}

int CSubSpin::SelectString(const QString& text)
{
    const int found = int(m_strings.indexOf(text));
    if (found >= 0)
        m_current = found;
    if (m_buddy && m_current >= 0 && m_current < m_strings.size())
        m_buddy->setText(m_strings.at(m_current));
    return found;
}

void CSubSpin::OnDeltaPos(int delta)
{
    if (!m_buddy)
        return;
    if (!m_numeric) {
        if (m_strings.isEmpty())
            return; // nothing to show; an empty list spin keeps the buddy's text
        const int count = int(m_strings.size());
        int i = std::max(0, int(m_strings.indexOf(m_buddy->text())));
        i = delta > 0 ? (i + 1) % count : (i + count - 1) % count;
        m_current = i;
        m_buddy->setText(m_strings.at(i));
        return;
    }
    const QChar sep = ShownDecimalSep();
    const long long scale = m_wholeNumbers ? 1 : m_scale;
    const double v = m_wholeNumbers ? double(theUf.LeadingInt(m_buddy->text()))
                                    : theUf.LeadingDouble(m_buddy->text(), sep);
    const long long step = theUf.ScaleTruncate(m_step, scale);
    const long long lo = theUf.ScaleTruncate(m_min, scale);
    const long long hi = theUf.ScaleTruncate(m_max, scale);
    // A value past what the spin counts in (a pasted 9e99, inf, or a whole number that saturated
    // on reading) lies past one end of the range: it is taken as one step past that end, so the
    // arrows bring it to that end or wrap.
    const double scaled = v * double(scale);
    const double limit = m_wholeNumbers ? double(std::numeric_limits<int>::max()) : 0x1p63;
    const __int128 past = std::max<__int128>(step, 1);
    const __int128 value = scaled >= limit    ? __int128(hi) + past
                           : scaled <= -limit ? __int128(lo) - past
                                              : __int128(theUf.ScaleTruncate(v, scale));
    __int128 r;
    if (delta < 0) {
        r = value - step;
        if (r < lo)
            r = hi;
    } else {
        r = value + step;
        if (r > hi)
            r = lo;
    }
    // Only a negative step can leave the 64-bit count here; it then ends at the nearer limit.
    if (r > std::numeric_limits<long long>::max() || r < std::numeric_limits<long long>::min())
        r = r > 0 ? std::max(lo, hi) : std::min(lo, hi);
    QString text = m_wholeNumbers ? QString::number((long long)r)
                                  : QString::number(double(r) / double(scale), 'f', m_decimals);
    if (sep != u'.')
        text.replace(u'.', sep);
    m_buddy->setText(text);
}
