// The device, tool and language commands of the main frame, and the network mode.

#include "gui/frame/mainframe.h"

#include "core/app/globals.h"
#include "core/app/ufapp.h"
#include "core/config/langtexts.h"
#include "core/model/modelcatalog.h"
#include "gui/app/ufui.h"
#include "gui/frame/ipaddressctrl.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

bool isRepeater()
{
    return IsRepeaterModel(g_strModelName);
}

QString fileLoadDlg(int mode)
{
    return QStringLiteral("CFileLoadDlg (mode %1)").arg(mode);
}

} // namespace

void CMainFrame::RunPlaceholder(const QString& name)
{
    if (m_placeholderHook) {
        m_placeholderHook(name);
        return;
    }
    QMessageBox box(QMessageBox::Information, name, theUf.LoadLangString(99110).arg(name), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("placeholder"));
    box.exec();
}

void CMainFrame::OnModelSettings()
{
    g_bFileNewDialog = 0;
    RunModelDialog();
}

void CMainFrame::OnTestMode()
{
    if (!isRepeater()) {
        RunPlaceholder(QStringLiteral("CTestModeDlg"));
        return;
    }
    if (!m_sock.IsConnected()) {
        theUi.ShowMessage(GetLangTextBuffer("checkcon").left(63));
        return;
    }
    RunPlaceholder(QStringLiteral("CRepeaterTest"));
}

void CMainFrame::OnBatchTuning()
{
    RunPlaceholder(QStringLiteral("CTunningGridDlg"));
}

void CMainFrame::OnFirmwareDownload()
{
    RunPlaceholder(isRepeater() ? QStringLiteral("CProgramLoader") : fileLoadDlg(1));
}

void CMainFrame::OnLanguageDownload()
{
    RunPlaceholder(fileLoadDlg(2));
}

void CMainFrame::OnPictureDownload()
{
    RunPlaceholder(fileLoadDlg(4));
}

void CMainFrame::OnMptDownload()
{
    RunPlaceholder(fileLoadDlg(5));
}

void CMainFrame::OnStringDownload()
{
    RunPlaceholder(fileLoadDlg(6));
}

void CMainFrame::OnAlertToneDownload()
{
    RunPlaceholder(fileLoadDlg(7));
}

void CMainFrame::OnBatchFirmwareDownload()
{
    RunPlaceholder(QStringLiteral("CMulProgramDlg"));
}

void CMainFrame::OnVoiceTool()
{
    RunPlaceholder(QStringLiteral("CCVBTDlg"));
}

void CMainFrame::OnMesSystem()
{
    RunPlaceholder(QStringLiteral("MesSystemDlg"));
}

void CMainFrame::SwitchLanguage(int language)
{
    if (!AskYesNo(theUf.LoadLangString(240), windowTitle()))
        return;
    QDir::setCurrent(g_strStartDir);
    // Through the ordinary close, so unsaved data is asked about before the program goes.
    if (!close())
        return;
    theUf.WriteIniInt(QStringLiteral("language"), QStringLiteral("language"), language);
    g_bRestartOnExit = 1;
}

void CMainFrame::OnNetMode()
{
    const QList<QAction*> menus = menuBar()->actions();
    QMenu* popup = menus.size() > 3 ? menus.at(3)->menu() : nullptr;
    if (popup == nullptr)
        return;
    m_bNetMode = !m_bNetMode;
    const bool on = m_bNetMode != 0;
    m_wndNetAddress->setEnabled(on);
    for (QAction* action : popup->actions())
        if (action->data().toInt() == ID_NET_MODE) {
            action->setCheckable(true);
            action->setChecked(on);
        }
    m_actNetConnect->setEnabled(on);
    // Switching the mode on asks for the link, switching it off drops it.
    m_actNetConnect->setChecked(on);
    OnSetText();
}

void CMainFrame::OnNetConnect()
{
    if (g_nRadioKind != 2)
        return;
    if (!m_bNetMode)
        m_actNetConnect->setChecked(false);
}
