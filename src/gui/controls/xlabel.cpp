/*
 * Draws a label entirely by its own paintEvent: background, frame, then the text in one of three
 * ways. Text that fits is drawn by Qt's word wrap, text that does not fit goes through ShownLines,
 * and rotated text is a single drawing around the centre. The setters store a value and ask for a
 * repaint or change the base label's state, so they can be called in any order. QLabel's own
 * painting is not used, so rich text markup would appear as typed.
 */
#include "gui/controls/xlabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>

CXLabel::CXLabel(QWidget* parent) : QLabel(parent)
{
    m_textColour = palette().color(QPalette::WindowText);
    m_font = font();
    // The phase flips every half second, so a full flash cycle takes one second.
    m_flashTimer.setInterval(500);
    connect(&m_flashTimer, &QTimer::timeout, this, [this] {
        m_phase = !m_phase;
        update();
    });
}

CXLabel& CXLabel::SetBkColor(const QColor& colour, const QColor& endColour, int fillMode)
{
    m_bkColour = colour;
    m_endColour = endColour;
    m_fillMode = fillMode;
    update();
    return *this;
}

CXLabel& CXLabel::SetTextColor(const QColor& colour)
{
    m_textColour = colour;
    update();
    return *this;
}

CXLabel& CXLabel::SetText(const QString& text)
{
    setText(text);
    update();
    return *this;
}

void CXLabel::applyFont()
{
    // Painting and ShownLines use m_font; the base gets the same font so that its size hint
    // matches what is drawn.
    QLabel::setFont(m_font);
    update();
}

CXLabel& CXLabel::SetFontBold(bool bold)
{
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    applyFont();
    return *this;
}

CXLabel& CXLabel::SetFontName(const QString& face)
{
    m_font.setFamily(face);
    applyFont();
    return *this;
}

CXLabel& CXLabel::SetFontUnderline(bool on)
{
    m_font.setUnderline(on);
    applyFont();
    return *this;
}

CXLabel& CXLabel::SetFontItalic(bool on)
{
    m_font.setItalic(on);
    applyFont();
    return *this;
}

CXLabel& CXLabel::SetFontSize(int points)
{
    // Qt does not accept a point size of zero or less; such a value leaves the size as it was.
    if (points > 0)
        m_font.setPointSize(points);
    applyFont();
    return *this;
}

CXLabel& CXLabel::SetSunken(bool on)
{
    // Shares the one frame style with SetBorder: the later call wins, and switching either off
    // removes the frame the other had set.
    setFrameStyle(on ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    return *this;
}

CXLabel& CXLabel::SetBorder(bool on)
{
    setFrameStyle(on ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    return *this;
}

CXLabel& CXLabel::SetTransparent(bool on)
{
    m_transparent = on;
    update();
    return *this;
}

void CXLabel::startFlash(int kind, bool on)
{
    // One timer and one kind serve both flash setters, so a new start replaces the running one and
    // either setter called with false stops it. The phase is reset so that a stopped flash leaves
    // the text in its normal colour.
    m_flashTimer.stop();
    m_phase = false;
    m_flashKind = on ? kind : 0;
    if (on)
        m_flashTimer.start();
    update();
}

CXLabel& CXLabel::FlashText(bool on)
{
    startFlash(1, on);
    return *this;
}

CXLabel& CXLabel::FlashBackground(bool on)
{
    startFlash(2, on);
    return *this;
}

CXLabel& CXLabel::SetLink(bool link, bool notifyParent)
{
    // The link kinds exclude each other: a later SetMailLink replaces this one, and false from
    // either clears both.
    m_linkKind = link ? 1 : 0;
    m_notify = notifyParent;
    return *this;
}

CXLabel& CXLabel::SetMailLink(bool link, bool notifyParent)
{
    m_linkKind = link ? 2 : 0;
    m_notify = notifyParent;
    return *this;
}

CXLabel& CXLabel::SetLinkUrl(const QString& url)
{
    m_linkUrl = url;
    return *this;
}

CXLabel& CXLabel::SetLinkCursor(const QCursor& cursor)
{
    m_linkCursor = cursor;
    m_hasLinkCursor = true;
    setCursor(cursor);
    return *this;
}

CXLabel& CXLabel::SetFont3D(bool on, int direction)
{
    m_3d = on;
    m_3dDirection = direction;
    update();
    return *this;
}

CXLabel& CXLabel::SetRotationAngle(int degrees, bool rotate)
{
    m_angle = degrees;
    // The angle has an effect only while this flag is set; an angle of 0 with the flag on still
    // takes the rotated path, without wrapping.
    m_rotated = rotate;
    update();
    return *this;
}

CXLabel& CXLabel::Set3DHighlightColor(const QColor& colour)
{
    m_highlight = colour;
    update();
    return *this;
}

CXLabel& CXLabel::SetFont(const QFont& font)
{
    m_font = font;
    applyFont();
    return *this;
}

QColor CXLabel::CurrentTextColor() const
{
    if (m_flashKind == 1 && m_phase)
        return m_bkColour.isValid() ? m_bkColour : QColor(Qt::black);
    return m_textColour;
}

QStringList CXLabel::ShownLines() const
{
    const QRect area = contentsRect();
    const QFontMetrics metrics(m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    for (const QString& paragraph : text().split(u'\n')) {
        QTextLayout layout(paragraph, m_font);
        layout.setTextOption(option);
        layout.beginLayout();
        const int before = int(lines.size());
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set first: it lays the line out, and the start and length read
            // below come from that.
            line.setLineWidth(area.width());
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // A paragraph that produced no line still takes one empty line, so blank lines keep their
        // height.
        if (lines.size() == before)
            lines << QString();
    }
    // Whole lines only: a height of 50 with a spacing of 16 gives 3. A label lower than one line
    // still gets one.
    const qsizetype room = std::max(1, area.height() / std::max(1, metrics.lineSpacing()));
    if (lines.size() > room) {
        // Elided with what follows it, so the ellipsis says that more was cut.
        const QString cut = lines[room - 1] + QLatin1Char(' ') + lines[room];
        lines.resize(room);
        lines.last() = metrics.elidedText(cut, Qt::ElideRight, area.width());
    }
    return lines;
}

void CXLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect area = contentsRect();
    if (!m_transparent) {
        // The gradient needs a nonzero mode and two valid colours; anything less falls back to a
        // solid fill.
        if (m_fillMode == 0 || !m_endColour.isValid() || !m_bkColour.isValid()) {
            p.fillRect(rect(), m_bkColour.isValid() ? m_bkColour : palette().color(QPalette::Button));
        } else {
            const int width = std::max(1, rect().width());
            // At most 100 bands, and never one narrower than a pixel. A width of 350 gives 100
            // bands of 3 pixels; the last starts at 297 and runs to 350 to take up the remainder.
            // A width of 60 gives 60 bands of 1 pixel.
            const int bands = std::min(100, width);
            const int bandWidth = width / bands;
            for (int i = 0; i < bands; ++i) {
                // Starts exactly at the first colour and stops one step short of the second: from
                // 0 to 200 in 100 bands, the last band has 198.
                const auto mix = [&](int a, int b) { return a + (b - a) * i / bands; };
                const QColor c(mix(m_bkColour.red(), m_endColour.red()),
                               mix(m_bkColour.green(), m_endColour.green()),
                               mix(m_bkColour.blue(), m_endColour.blue()));
                const int left = i * bandWidth;
                const int right = i == bands - 1 ? width : left + bandWidth;
                p.fillRect(QRect(left, 0, right - left, rect().height()), c);
            }
        }
    }
    // Comes after the background, which fills the whole widget and would cover the frame.
    drawFrame(&p);
    p.setFont(m_font);
    int flags = int(alignment()) | Qt::TextWordWrap;
    if (text().contains(u'\t'))
        flags |= Qt::TextExpandTabs;
    // A text that does not fit as drawn shows whole lines, and the start of a word wider than the label.
    const QRect needed = p.fontMetrics().boundingRect(area, flags, text());
    // Both directions count: a single word wider than the label fails on width even when the
    // height is enough. ShownLines returns at least one line, so an empty list below means rotated
    // or fitting text.
    const bool fits = needed.height() <= area.height() && needed.width() <= area.width();
    const QStringList lines = m_rotated || fits ? QStringList() : ShownLines();
    const auto drawLines = [&](const QRect& box) {
        const int spacing = p.fontMetrics().lineSpacing();
        const int height = int(lines.size()) * spacing;
        // Centred unless the alignment says top or bottom: two lines of 16 in a box 60 high start
        // 14 below its top.
        int top = box.top() + (box.height() - height) / 2;
        if (alignment() & Qt::AlignTop)
            top = box.top();
        else if (alignment() & Qt::AlignBottom)
            top = box.bottom() + 1 - height;
        const int across = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
        for (const QString& line : lines) {
            p.drawText(QRect(box.left(), top, box.width(), spacing), across | Qt::TextExpandTabs, line);
            top += spacing;
        }
    };
    const auto drawAt = [&](const QPoint& offset, const QColor& colour) {
        p.setPen(colour);
        if (!lines.isEmpty()) {
            drawLines(area.translated(offset));
        } else if (m_rotated) {
            p.save();
            // The origin moves to the centre before the turn, so the text rotates about the middle
            // of the label. QPainter turns clockwise for positive angles; the minus sign makes a
            // positive m_angle turn counterclockwise.
            p.translate(rect().center() + offset);
            p.rotate(-m_angle);
            const QRect box = p.fontMetrics().boundingRect(text());
            p.drawText(QPoint(-box.width() / 2, 0), text());
            p.restore();
        } else {
            p.drawText(area.translated(offset), flags, text());
        }
    };
    drawAt({}, CurrentTextColor());
    // A nonzero direction shifts the highlight copy one pixel down and right, zero one pixel up
    // and left. Rotated text gets no copy.
    if (m_3d && !m_rotated)
        drawAt(m_3dDirection ? QPoint(1, 1) : QPoint(-1, -1), m_highlight);
}

void CXLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Notification takes precedence over opening a link, so a label with both only reports the
        // click. The id is the object name read as a number, 0 when it is not one.
        if (m_notify) {
            Q_EMIT Notified(kNotifyClick, objectName().toInt());
        } else if (m_linkKind == 1) {
            // Without a URL of its own the label's text is the target; fromUserInput adds the
            // scheme to a bare host name.
            QDesktopServices::openUrl(QUrl::fromUserInput(m_linkUrl.isEmpty() ? text() : m_linkUrl));
        } else if (m_linkKind == 2) {
            QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + text()));
        }
    }
    QLabel::mousePressEvent(event);
}
