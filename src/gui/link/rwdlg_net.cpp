// The read/write dialog's transfer with the network handheld.
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "core/model/jsonreading.h"
#include "core/model/machinedata.h"
#include "gui/app/ufui.h"
#include "gui/link/netlinkhost.h"
#include "gui/link/rwdlg.h"

#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

void CRWDlg::OnNetworkTransfer()
{
    if (m_worker.Running())
        return;
    CMachineData* image = g_pMachineData;
    // The frame's link, made anew below where it went down; a link given by a test is taken as it is.
    CNetLinkHost* host = m_netSock ? nullptr : FrameNetLinkHost();
    BaseSock* sock = m_netSock ? m_netSock : host ? &host->NetSock() : nullptr;
    m_netAddress = host ? host->NetDeviceAddress() : sock ? sock->GetHost() : QString();
    if (host && !host->NetLinkWanted()) {
        FinishNetwork(NetworkTransfer::kTextNetworkOff);
        return;
    }
    if (!sock || (!host && !sock->IsConnected()) || !image) {
        FinishNetwork(NetworkTransfer::kTextNotConnected);
        return;
    }
    m_network->setEnabled(false);
    m_readSuccess = false;
    m_cancel = false;
    m_progress->setRange(0, NetworkTransfer::kProgressSteps);
    m_progress->setValue(0);
    g_bLoadingFromRadio = 1; // the exit button stops the dialogue

    // The dialogue waits on the radio for seconds at a time: it runs on a worker, and what it needs
    // of the dialog and the image is done here, on the UI thread.
    NetworkTransfer::Hooks hooks;
    hooks.model = g_strModelName;
    hooks.folder = g_strStartDir;
    hooks.askPassword = [this](int caption) { return AskPasswordOnUi(caption); };
    hooks.prepareWrite = [this, image] {
        return OnUiThread([&] { return NetworkTransfer::PrepareFiles(*image, g_strStartDir, &m_saveWhy); },
                          413);
    };
    hooks.takeRead = [this, image] {
        return OnUiThread(
            [&] {
                // Texts whose GBK and UTF-8 readings are alike plausible are read as the user
                // says; text that neither fits is refused naming its line.
                const QString json = g_strStartDir + u'/' + QLatin1String(JSON_DATA_FILE_NAME);
                olvy::EightBitReading stop;
                image->SetJsonTie(CMachineData::JsonTie::Ask);
                int taken = NetworkTransfer::TakeFiles(*image, g_strStartDir, &stop);
                const bool asked = taken == NetworkTransfer::kTextJsonRefused &&
                                   stop.verdict == olvy::EightBitVerdict::Either;
                if (asked) {
                    image->SetJsonTie(AskText(JsonReadingQuestion(stop, json)) ? CMachineData::JsonTie::Gbk
                                                                               : CMachineData::JsonTie::Utf8);
                    taken = NetworkTransfer::TakeFiles(*image, g_strStartDir, &stop);
                }
                image->SetJsonTie(CMachineData::JsonTie::Gbk);
                if (taken == NetworkTransfer::kTextJsonRefused &&
                    stop.verdict == olvy::EightBitVerdict::Neither)
                    theUi.ShowMessage(JsonNeitherReadingText(stop, json));
                // Texts taken by a narrow margin are said; ones the user chose are not.
                else if (const QString note = JsonReadingNote(image->JsonReadingSaid(), json);
                         taken == 235 && !asked && !note.isEmpty())
                    theUi.ShowMessage(note);
                return taken;
            },
            211);
    };
    QPointer<CRWDlg> self(this);
    hooks.progress = [self](int position) {
        QMetaObject::invokeMethod(self, [self, position] {
            if (self)
                self->m_progress->setValue(position);
        });
    };

    auto result = std::make_shared<int>(0);
    auto unconfirmed = std::make_shared<bool>(false);
    const bool write = m_writeMode;
    const NetworkTransfer::Timing timing = m_netTiming;
    m_worker.Start(
        [host, sock, hooks, timing, write, result, unconfirmed, this] {
            // A link its radio closed since the last command (one restarting after a write) or
            // that went down is made again at the address shown, without the user typing it again.
            if (host && !host->AwaitNetLink(NetworkTransfer::kRelinkWaitMs, &m_cancel)) {
                *result = m_cancel ? 0 : NetworkTransfer::kTextNotConnected;
                return;
            }
            AndroidLink link(*sock);
            NetworkTransfer transfer(link, hooks);
            transfer.SetTiming(timing);
            *result = write ? transfer.Write(&m_cancel) : transfer.Read(&m_cancel);
            *unconfirmed = transfer.CommitUnconfirmed();
        },
        [this, result, unconfirmed] { FinishNetwork(*result, *unconfirmed); });
}
