// The read/write dialog's transfer of the repeater's configuration document.
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/config/langtexts.h"
#include "core/config/moduleswitches.h"
#include "core/link/basesock.h"
#include "core/link/repeaterlink.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/link/netlinkhost.h"
#include "gui/link/rwdlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The worker fills this and the closing step reads it on the UI thread. Both lambdas hold it by
// shared pointer, so it outlives whichever of them ends first.
struct RepeaterOutcome {
    RepeaterResult result;
    // Has a meaning only when rebootAsked is true; otherwise it keeps its default values.
    RepeaterResult reboot;
    bool rebootAsked = false;
    bool resultShown = false; // told before the restart question
    QString text;             // what was read
};

// What a code after "failed." means, as a sentence of its own.
QString CodeMeaning(int code)
{
    // A code without a text of its own is put into text 98006 as a number, so 2001 is still shown
    // to the user as 2001.
    switch (code) {
    case 98:
        return theUf.LoadLangString(98002);
    case 99:
        return theUf.LoadLangString(98003);
    case 2000:
        return theUf.LoadLangString(98004);
    case 2002:
        return theUf.LoadLangString(98005);
    default:
        return theUf.LoadLangString(98006).arg(code);
    }
}

// Joins up to four parts: the message, the meaning of the code, the detail with its arguments, and
// the note. A negative code and a detail of 0 mean there is none. Message 0 gives an empty string,
// which FinishRepeater takes as nothing to show.
QString ResultText(const RepeaterResult& r)
{
    if (r.message == 0)
        return {};
    return olvy::joinSentences(
        {theUf.LoadLangString(r.message), r.code >= 0 ? CodeMeaning(r.code) : QString(),
         r.detail != 0 ? olvy::withArgs(theUf.LoadLangString(r.detail), r.detailArgs) : QString(), r.note});
}

} // namespace

void CRWDlg::OnRepeaterTransfer()
{
    if (m_worker.Running() || !IsRepeaterModel(g_strModelName))
        return;
    // A link given through SetNetSock goes before the main frame's link, and both must already be
    // connected: unlike the handheld's transfer, this one does not dial again.
    BaseSock* sock = m_netSock ? m_netSock : FrameNetSock();
    if (!sock || !sock->IsConnected()) {
        theUi.ShowMessage(GetLangTextBuffer("checkcon"));
        return;
    }
    m_log->clear();
    m_repeater->setEnabled(false);
    m_readSuccess = false;
    m_cancel = false;
    m_repeaterRunning = true;
    // The two directions have different ranges, so the progress hook gets thousandths and scales
    // them: 500 during a write sets 35 * 500 / 1000 = 17, during a read 10.
    m_progress->setRange(0, m_writeMode ? 35 : 20);
    m_progress->setValue(0);

    // Every exchange waits on the repeater for seconds: the link work runs on a worker, the
    // prompts, the progress bar and the document's replacement here.
    QPointer<CRWDlg> self(this);
    RepeaterLink::Hooks hooks;
    hooks.askPassword = [this](int caption) { return AskPasswordOnUi(caption); };
    // Exit, Escape, the close box and a termination signal stop the transfer at its next wait.
    hooks.stopped = [this] { return m_cancel.load(); };
    hooks.chooseGbk = [this](const QString& question) {
        return OnUiThread([&] { return AskText(question); }, false);
    };
    // Called from the worker, this is queued to the UI thread and the worker does not wait for it.
    // The dialog may be gone by the time the call runs, hence the second look at self.
    hooks.progress = [self](int permille) {
        QMetaObject::invokeMethod(self, [self, permille] {
            if (self)
                self->m_progress->setValue(self->m_progress->maximum() * permille / 1000);
        });
    };

    // Mode, marker files, version and password are fetched here on the UI thread; the worker's
    // lambda captures copies of them.
    const bool write = m_writeMode;
    const bool superMode = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/supermode.txt"));
    const bool northAmerica = olvy::fileOrMarkerExists(g_strStartDir + QStringLiteral("/NAmerica.txt"));
    const QString version = QString::fromUtf16(PROGRAM_VERSION_TEXT);
    // The shell's root password is a setting, never shown or logged.
    const QString rootPassword =
        theUf.GetIniString(QStringLiteral("REPEATER"), QStringLiteral("root_password"));
    auto outcome = std::make_shared<RepeaterOutcome>();
    m_worker.Start(
        [=, this] {
            RepeaterLink link(*sock, hooks);
            if (!write) {
                outcome->result = link.ReadChecked(superMode, &outcome->text);
                if (!outcome->result.ok)
                    return;
                // Lives on the worker's stack and is filled by the UI thread. That works because
                // OnUiThread blocks until the lambda has run.
                RepeaterFileLoad load;
                OnUiThread(
                    [&] {
                        m_log->setPlainText(outcome->text);
                        load = RepeaterLink::ReplaceDocument(outcome->text);
                        // The model information and the from-radio mark follow only a document
                        // that was accepted.
                        if (load.fault != RepeaterFileFault::None)
                            return true;
                        g_RepeaterData.ApplyModelInfo();
                        g_bFromRadio = 1;
                        return true;
                    },
                    false);
                // The link did its part but the document was refused, so the result is turned into
                // a failure. With ok false, FinishRepeater neither sets m_readSuccess nor emits
                // ImageReadFromRadio.
                if (load.fault != RepeaterFileFault::None) {
                    QStringList sections;
                    for (const QString& section : load.filled)
                        sections << u'[' + section + u']';
                    outcome->result.ok = false;
                    outcome->result.message = 234;
                    outcome->result.detail = 96519;
                    outcome->result.detailArgs = {RepeaterDroppedForDefaultsText(load),
                                                  sections.join(QStringLiteral(", "))};
                    return;
                }
                link.RequestInfo();
                outcome->result.message = 235;
                QStringList notes{outcome->result.note, RepeaterDroppedText(load.dropped, 96200, 96502)};
                if (!load.lineFaults.isEmpty())
                    notes << olvy::withArgs(theUf.LoadLangString(96517),
                                            {RepeaterLineFaultsText(load.lineFaults, true)});
                // Empty notes go first, so that only real sentences are joined.
                notes.removeAll(QString());
                outcome->result.note = olvy::joinSentences(notes);
                return;
            }
            outcome->result = link.Write(QDateTime::currentDateTime(), version, superMode, northAmerica);
            // A stop pressed during the write also suppresses the restart offer; the write's own
            // result still reaches FinishRepeater.
            if (outcome->result.ok && outcome->result.rebootNeeded && !m_cancel) {
                // The write's success is told before the restart is offered.
                outcome->resultShown = OnUiThread(
                    [&] {
                        // Sets resultShown, so that FinishRepeater does not tell the same result
                        // twice. When the dialog is closing the box is skipped and resultShown
                        // stays false.
                        theUi.ShowMessage(ResultText(outcome->result));
                        return true;
                    },
                    false);
                // The cancel flag is looked at again because the user may have stopped the
                // transfer while the message was open.
                outcome->rebootAsked =
                    !m_cancel &&
                    OnUiThread([&] { return AskText(GetLangTextBuffer("reboot_confirm")); }, false);
                if (outcome->rebootAsked)
                    outcome->reboot = link.Reboot(rootPassword);
            }
        },
        [this, outcome] {
            FinishRepeater(outcome->result, outcome->reboot, outcome->rebootAsked, outcome->resultShown);
        });
}

// Closing step of a repeater transfer. It works on widgets and shows message boxes, so it belongs
// on the UI thread. The order is: free the button, announce a read, tell the results, emit
// TransferFinished, and only then possibly close.
void CRWDlg::FinishRepeater(const RepeaterResult& result, const RepeaterResult& reboot, bool rebootAsked,
                            bool resultShown)
{
    m_repeaterRunning = false;
    m_repeater->setEnabled(true);
    // m_readSuccess is set before the signal, so a slot that asks ReadSucceeded() already gets
    // true.
    if (result.ok && !m_writeMode) {
        m_readSuccess = true;
        Q_EMIT ImageReadFromRadio();
    }
    const QString text = ResultText(result);
    if (!text.isEmpty() && !resultShown && !m_closeAfterTransfer)
        theUi.ShowMessage(text);
    if (rebootAsked && !m_closeAfterTransfer) {
        // A failed shell connection is told first, and the general restart failure follows as a
        // second message. keyed may be null, so that is tested before the comparison.
        if (reboot.keyed != nullptr && QByteArrayView(reboot.keyed) == "telnet_conn_err")
            theUi.ShowMessage(GetLangTextBuffer("telnet_conn_err"));
        theUi.ShowMessage(GetLangTextBuffer(reboot.ok ? "reboot_suc" : "reboot_fail"));
    }
    m_progress->setValue(0);
    // ok is tested before stopped, so a transfer that completed counts as Done even if a stop was
    // asked for as well.
    Q_EMIT TransferFinished(result.ok        ? TransferStatus::Done
                            : result.stopped ? TransferStatus::Stopped
                                             : TransferStatus::Failed,
                            result.message);
    // A termination signal waited for this end: the program closes now, as after File > Exit.
    if (CloseAfterHeldTransfer(*this, m_closeAfterTransfer))
        return;
    // A body piece that could not be sent ends the dialog; so does a ticked auto-close box.
    if ((result.cancelled && result.message != 0) || m_autoClose->isChecked())
        close();
}
