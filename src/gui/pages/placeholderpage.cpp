/*
 * Shows a centred caption and records the frame's messages instead of acting on them. event()
 * counts reloads and remembers the last channel; other events go on to QWidget.
 */
#include "gui/pages/placeholderpage.h"

#include <QLabel>
#include <QVBoxLayout>

CPlaceholderPage::CPlaceholderPage(const QString& pageClass, const QString& caption, int region,
                                   QWidget* parent)
    : QWidget(parent), m_nRegion(region)
{
    setObjectName(pageClass);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("caption"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void CPlaceholderPage::SaveRegionSelection()
{
    Q_EMIT regionSelectionSaved();
}

bool CPlaceholderPage::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_UPDATE_PAGE_DATA)) {
        // A non-zero wParam is consumed as well but not counted, so two messages with 0 and one
        // with 1 leave the count at 2.
        if (static_cast<CPageMessageEvent*>(event)->WParam() == 0)
            ++m_nReloads;
        return true;
    }
    if (event->type() == CPageMessageEvent::Type(WM_CHANNEL_CHANGED)) {
        const auto* message = static_cast<CPageMessageEvent*>(event);
        m_nChannel = int(message->WParam());
        m_nChannelKind = int(message->LParam());
        return true;
    }
    return QWidget::event(event);
}
