#pragma once
// The messages the main frame sends to the widgets of a page window, as events of type
// QEvent::User + message number, and the hook a group-list page gives the frame.

#include <QEvent>
#include <cstdint>

// wParam 0: load the controls from the configuration; 1: store them.
constexpr int WM_UPDATE_PAGE_DATA = 0x4C8;
// wParam: the channel index 0..63 the page now shows; lParam: the channel kind, or 0.
constexpr int WM_CHANNEL_CHANGED = 0x4C9;

class CPageMessageEvent : public QEvent {
public:
    CPageMessageEvent(int message, intptr_t wParam, intptr_t lParam)
        : QEvent(Type(message)), m_wParam(wParam), m_lParam(lParam)
    {
    }
    static QEvent::Type Type(int message) { return QEvent::Type(QEvent::User + message); }
    intptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }

private:
    intptr_t m_wParam;
    intptr_t m_lParam;
};

// A page that edits one of several group-list regions: before the frame reopens it on another
// region it stores what it shows into the region still selected.
class CRegionSelectionPage {
public:
    virtual ~CRegionSelectionPage() = default;
    virtual void SaveRegionSelection() = 0;
};
