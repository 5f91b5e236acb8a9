#pragma once
// Stands in for a settings page that is not built yet: it names itself and changes nothing. It
// keeps what the frame told it (reloads, the channel it shows, stored group selections) so that
// the frame's side of the page protocol can be watched.

#include <QWidget>

#include "gui/pages/pagemessage.h"

class CPlaceholderPage : public QWidget, public CRegionSelectionPage {
    Q_OBJECT
public:
    // The object name is the page class; the caption the page's label in the current language.
    CPlaceholderPage(const QString& pageClass, const QString& caption, int region = -1,
                     QWidget* parent = nullptr);
    QString PageClass() const { return objectName(); }
    // The group-list region or kind its page command selected; -1 for none.
    int Region() const { return m_nRegion; }

    // WM_UPDATE_PAGE_DATA with wParam 0 received.
    int Reloads() const { return m_nReloads; }
    // The last WM_CHANNEL_CHANGED; -1 and 0 before any.
    int Channel() const { return m_nChannel; }
    int ChannelKind() const { return m_nChannelKind; }

    void SaveRegionSelection() override;

Q_SIGNALS:
    void regionSelectionSaved();

protected:
    bool event(QEvent* event) override;

private:
    int m_nRegion;
    int m_nReloads = 0;
    int m_nChannel = -1;
    int m_nChannelKind = 0;
};
