/*
 * Shows the progress of a long operation in a frameless window whose bar is built separately from
 * the object. Calls from a worker re-post themselves to the window's thread, so the widgets and
 * the stored text are changed only there. Create has to come before SetPos and CloseProgress have
 * an effect, while a range set earlier is stored and applied when the bar is built.
 */
#include "gui/link/commprogress.h"

#include <QPainter>
#include <QProgressBar>
#include <QThread>

namespace {
const QString kKeepText = QStringLiteral(" ");
}

CCommProgress::CCommProgress(QWidget* parent, bool closeByMessage, int range, bool textRow,
                             const QString& text)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_bCloseByMessage(closeByMessage),
      m_bTextRow(textRow), m_nRange(range), m_strText(text)
{
    setObjectName(QStringLiteral("459"));
}

bool CCommProgress::Create()
{
    if (m_pBar)
        return true;
    const int width = 320;
    m_pBar = new QProgressBar(this);
    m_pBar->setObjectName(QString::number(kBarId));
    m_pBar->setTextVisible(false);
    if (m_bTextRow) {
        setFixedSize(width, kTemplateHeight);
        m_pBar->setGeometry(0, kTextRowHeight, width, kBarHeight);
    } else {
        setFixedSize(width, kBarHeight);
        m_pBar->setGeometry(0, 0, width, kBarHeight);
    }
    // A window without a parent moves in screen coordinates, hence the mapping. The size must be
    // fixed first, as half of it is subtracted: 160 and 36 for a 320 by 72 window.
    if (QWidget* owner = parentWidget()) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width / 2, height() / 2));
    }
    SetRange(m_nRange, m_strText);
    return true;
}

bool CCommProgress::OnAnotherThread() const
{
    return QThread::currentThread() != thread();
}

void CCommProgress::SetRange(int upper, const QString& text)
{
    if (OnAnotherThread()) {
        // The text is captured by value, so it outlives the caller's string until the queued call
        // runs.
        QMetaObject::invokeMethod(
            this, [this, upper, text] { SetRange(upper, text); }, Qt::QueuedConnection);
        return;
    }
    m_nRange = upper;
    if (m_pBar)
        m_pBar->setRange(0, upper);
    m_strText = text;
    if (text != kKeepText)
        update();
}

void CCommProgress::SetPos(int pos, const QString& text)
{
    if (OnAnotherThread()) {
        QMetaObject::invokeMethod(
            this, [this, pos, text] { SetPos(pos, text); }, Qt::QueuedConnection);
        return;
    }
    if (!m_pBar)
        return;
    m_pBar->setValue(pos);
    if (text != kKeepText) {
        m_strText = text;
        update();
    }
}

void CCommProgress::CloseProgress()
{
    if (OnAnotherThread()) {
        QMetaObject::invokeMethod(
            this, [this] { CloseProgress(); }, Qt::QueuedConnection);
        return;
    }
    if (!m_pBar)
        return;
    if (m_bCloseByMessage)
        close();
    else
        hide();
}

void CCommProgress::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QRect area = rect();
    // Keeps the top third: at height 72 the bottom goes from 71 to 23, which leaves the 24 pixels
    // above the bar.
    area.setBottom(area.bottom() - 2 * (area.height() / 3));
    QPainter painter(this);
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignVCenter,
                     m_strText == kKeepText ? QString() : m_strText);
}
