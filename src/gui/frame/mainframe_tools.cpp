// The device, tool and language commands of the main frame, and the network mode.

#include "gui/frame/mainframe.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/frame/ipaddressctrl.h"
#include "gui/link/cvbtdlg.h"
#include "gui/link/fileloaddlg.h"
#include "gui/link/mulprogramdlg.h"
#include "gui/loader/programloader.h"
#include "gui/station/messystemdlg.h"
#include "gui/station/repeatertest.h"
#include "gui/station/testmodedlg.h"
#include "gui/station/tunninggriddlg.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <memory>

namespace {

// %1 system.ini, %2 why the language could not be stored there.
constexpr int kLanguageNotStoredText = 96463;

QString fileLoadDlg(int mode)
{
    return QStringLiteral("CFileLoadDlg (mode %1)").arg(mode);
}

} // namespace

void CMainFrame::RunToolDialog(const QString& name, const std::function<QDialog*()>& make)
{
    const PageAside aside(*this);
    if (m_placeholderHook) {
        m_placeholderHook(name);
        return;
    }
    std::unique_ptr<QDialog> dialog(make());
    dialog->exec();
}

void CMainFrame::RunFileLoadDlg(int mode)
{
    RunToolDialog(fileLoadDlg(mode), [this, mode] { return new CFileLoadDlg(mode, this); });
}

void CMainFrame::OnModelSettings()
{
    g_bFileNewDialog = 0;
    RunModelDialog();
}

void CMainFrame::OnTestMode()
{
    if (!IsRepeaterModel(g_strModelName)) {
        const PageAside aside(*this);
        if (m_placeholderHook) {
            m_placeholderHook(QStringLiteral("CTestModeDlg"));
            return;
        }
        CTestModeDlg dialog(this);
        if (dialog.Start())
            dialog.exec();
        return;
    }
    if (!m_sock.IsConnected()) {
        theUi.ShowMessage(KeyedLangText("checkcon"));
        return;
    }
    RunToolDialog(QStringLiteral("CRepeaterTest"), [this] { return new CRepeaterTest(this, &m_sock); });
}

void CMainFrame::OnBatchTuning()
{
    RunToolDialog(QStringLiteral("CTunningGridDlg"), [this] { return new CTunningGridDlg(this, &m_sock); });
}

void CMainFrame::OnFirmwareDownload()
{
    if (IsRepeaterModel(g_strModelName))
        RunToolDialog(QStringLiteral("CProgramLoader"), [] { return new CProgramLoader(); });
    else
        RunFileLoadDlg(1);
}

void CMainFrame::OnLanguageDownload()
{
    RunFileLoadDlg(2);
}

void CMainFrame::OnPictureDownload()
{
    RunFileLoadDlg(4);
}

void CMainFrame::OnMptDownload()
{
    RunFileLoadDlg(5);
}

void CMainFrame::OnStringDownload()
{
    RunFileLoadDlg(6);
}

void CMainFrame::OnAlertToneDownload()
{
    RunFileLoadDlg(7);
}

void CMainFrame::OnBatchFirmwareDownload()
{
    RunToolDialog(QStringLiteral("CMulProgramDlg"), [this] {
        auto* dialog = new CMulProgramDlg(this);
        // The drive scan's reports reach it while it runs.
        SetMulProgramDlg(dialog);
        return dialog;
    });
    SetMulProgramDlg(nullptr);
}

void CMainFrame::OnVoiceTool()
{
    RunToolDialog(QStringLiteral("CCVBTDlg"), [this] { return new CCVBTDlg(this); });
}

void CMainFrame::OnMesSystem()
{
    RunToolDialog(QStringLiteral("MesSystemDlg"), [this] { return new MesSystemDlg(this); });
}

void CMainFrame::SwitchLanguage(int language)
{
    const QString section = QStringLiteral("language"), key = QStringLiteral("language");
    const QString before = theUf.GetIniString(section, key);
    // The language the program shows already: nothing to restart for. Russian shares the texts
    // of Chinese and is told apart by what is stored.
    const int inUse = g_nLangBase == 200000 ? 1 : before.trimmed() == QLatin1String("3") ? 3 : 0;
    if (language == inUse)
        return;
    if (!AskYesNo(theUf.LoadLangString(240), windowTitle()))
        return;
    QDir::setCurrent(g_strStartDir);
    // Stored before the window goes: a language that cannot be stored is said, and nothing
    // restarts.
    if (!theUi.StoreSetting(section, key, QString::number(language), kLanguageNotStoredText))
        return;
    // Through the ordinary close, so unsaved data is asked about before the program goes; a close
    // the user stopped keeps the program, and its language for the next start.
    if (!close()) {
        theUf.WriteIniString(section, key, before);
        return;
    }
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
