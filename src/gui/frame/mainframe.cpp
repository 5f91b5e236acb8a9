#include "gui/frame/mainframe.h"

#include "core/app/globals.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("128"));
    setWindowTitle(QStringLiteral("Olvy"));
    resize(1024, 720);
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame()
{
    CMainFrame* self = this;
    g_pMainFrame.compare_exchange_strong(self, nullptr);
}
