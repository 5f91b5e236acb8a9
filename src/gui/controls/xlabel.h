#pragma once
// CXLabel: a static text with its own colours (solid or gradient background), font, 3D text,
// rotation, flashing and link behaviour. Setters return the label so calls can be chained.

#include <QCursor>
#include <QLabel>
#include <QTimer>

class CXLabel : public QLabel {
    Q_OBJECT
public:
    explicit CXLabel(QWidget* parent = nullptr);

    // fillMode 0: solid colour; otherwise a gradient from colour to endColour.
    CXLabel& SetBkColor(const QColor& colour, const QColor& endColour = {}, int fillMode = 0);
    CXLabel& SetTextColor(const QColor& colour);
    CXLabel& SetText(const QString& text);
    CXLabel& SetFontBold(bool bold);
    CXLabel& SetFontName(const QString& face);
    CXLabel& SetFontUnderline(bool on);
    CXLabel& SetFontItalic(bool on);
    CXLabel& SetFontSize(int points);
    CXLabel& SetSunken(bool on);
    CXLabel& SetBorder(bool on);
    CXLabel& SetTransparent(bool on);
    CXLabel& FlashText(bool on);
    CXLabel& FlashBackground(bool on);
    CXLabel& SetLink(bool link, bool notifyParent);
    CXLabel& SetMailLink(bool link, bool notifyParent);
    CXLabel& SetLinkUrl(const QString& url);
    CXLabel& SetLinkCursor(const QCursor& cursor);
    CXLabel& SetFont3D(bool on, int direction);
    CXLabel& SetRotationAngle(int degrees, bool rotate);
    CXLabel& Set3DHighlightColor(const QColor& colour);
    CXLabel& SetFont(const QFont& font);

    static constexpr int kNotifyClick = 0x8200;
    // The colour the text is drawn in now (the background's, or black without one, while a
    // flashing text is in its off phase).
    QColor CurrentTextColor() const;
    // The lines of the text as the label lays it out when it does not fit as drawn: wrapped at word
    // boundaries, inside a word wider than the label, whole lines only; a cut text ends its last
    // line with an ellipsis.
    QStringList ShownLines() const;
    bool FlashPhase() const { return m_phase; }

Q_SIGNALS:
    // A click with the notify flag: code kNotifyClick and the label's id go to the page.
    void Notified(int code, int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyFont();
    void startFlash(int kind, bool on);

    QColor m_textColour;
    QColor m_highlight = Qt::white;
    QColor m_bkColour; // invalid: no background brush, the face colour fills
    QColor m_endColour;
    int m_fillMode = 0;
    QFont m_font;
    bool m_phase = false;
    QTimer m_flashTimer;
    int m_flashKind = 0;
    int m_linkKind = 0;
    bool m_transparent = false;
    bool m_3d = false;
    int m_3dDirection = 0;
    bool m_notify = false;
    bool m_rotated = false;
    int m_angle = 0;
    QString m_linkUrl;
    QCursor m_linkCursor;
    bool m_hasLinkCursor = false;
};
