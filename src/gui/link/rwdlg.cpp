// The read/write dialog.
#include "gui/link/rwdlg.h"
#include "gui/controls/controlid.h"

#include <utility>

#include "core/app/ufapp.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "core/link/radioid.h"
#include "core/link/radiojob.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "gui/app/askyesno.h"
#include "gui/app/langtext.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/link/assistanttooldlg.h"
#include "gui/link/msgdlg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Stands in when no s_passwordPrompt is set. Like that prompt it leaves the text in
// g_strRadioPassword, where AskPassword picks it up; on cancel the global keeps its old value.
bool fallbackPrompt(QWidget* parent)
{
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent, QString(), g_strInputPassword, QLineEdit::Password, QString(), &ok);
    if (!ok)
        return false;
    g_strRadioPassword = typed.left(LINK_PASSWORD_MAX_CHARS);
    return true;
}

// The outcome of a transfer goes to the program's message dialog, a failed one in its error
// style; anything else that stops a transfer is a plain message box.
void showResult(QWidget* parent, int number)
{
    const bool failed = number == 232 || number == 234;
    // With a message sink present no modal box opens, so even the four outcome numbers go through
    // ShowMessage.
    if ((!failed && number != 233 && number != 235) || theUi.HasMessageSink()) {
        theUi.ShowMessage(number);
        return;
    }
    CMsgDlg box(parent);
    box.m_strMessage = LangText(number);
    box.m_byStyle = failed ? CMsgDlg::kErrorStyle : 0;
    box.exec();
}

} // namespace

CRWDlg::CRWDlg(bool writeMode, QWidget* parent) : QDialog(parent), m_writeMode(writeMode)
{
    // Queued connections can carry TransferStatus, an argument of TransferFinished, only once the
    // type is registered.
    qRegisterMetaType<TransferStatus>("TransferStatus");
    BuildControls();
}

CRWDlg::~CRWDlg()
{
    // The worker's job uses this, m_cancel and the transport in m_link, so it has to end before
    // the members are destroyed.
    if (m_worker.Running()) {
        // Calls the worker still makes into this dialog answer at once from here on.
        m_closing = true;
        m_cancel = true;
        m_worker.Stop();
    }
}

// Creates every control in both modes, then shows only what fits the model and the direction, so
// the other methods can use any control pointer without a null check.
void CRWDlg::BuildControls()
{
    m_usb = new QPushButton(this);
    m_network = new QPushButton(this);
    m_repeater = new QPushButton(this);
    m_exit = new QPushButton(LangText(80015), this);
    m_progress = new QProgressBar(this);
    m_status = new QLabel(this);
    m_log = new QPlainTextEdit(this);
    m_cleared = new QLabel(this);
    m_autoClose = new QCheckBox(LangText(412), this);
    m_idAdd = new QCheckBox(LangText(90064), this);
    m_radioId = new QLineEdit(this);
    m_radioIdLabel = new QLabel(LangText(1716), this);
    m_assistant = new QPushButton(LangText(1065), this);
    m_drives = new QComboBox(this);
    m_drivesLabel = new QLabel(LangText(80023), this);
    auto* cutMark = new QCheckBox(this);
    WithId(m_usb, IDC_USB);
    WithId(m_network, IDC_NETWORK);
    WithId(m_repeater, IDC_REPEATER);
    WithId(m_exit, IDC_EXIT);
    WithId(m_progress, IDC_PROGRESS);
    WithId(m_status, IDC_STATUS);
    WithId(m_log, IDC_LOG);
    WithId(m_cleared, IDC_CLEARED);
    WithId(m_autoClose, IDC_AUTO_CLOSE);
    WithId(m_idAdd, IDC_ID_ADD);
    WithId(m_radioId, IDC_RADIO_ID);
    WithId(m_radioIdLabel, IDC_RADIO_ID_LABEL);
    WithId(m_assistant, IDC_ASSISTANT);
    WithId(m_drives, IDC_DRIVES);
    WithId(m_drivesLabel, IDC_DRIVES_LABEL);
    WithId(cutMark, IDC_CUT_MARK);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(m_usb), static_cast<QWidget*>(m_network), static_cast<QWidget*>(m_repeater),
          static_cast<QWidget*>(m_assistant), static_cast<QWidget*>(m_exit)})
        buttons->addWidget(w);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_status);
    auto* options = new QGridLayout;
    options->addWidget(m_autoClose, 0, 0);
    options->addWidget(m_idAdd, 0, 1);
    options->addWidget(m_radioIdLabel, 1, 0);
    options->addWidget(m_radioId, 1, 1);
    options->addWidget(m_drivesLabel, 2, 0);
    options->addWidget(m_drives, 2, 1);
    layout->addLayout(options);
    layout->addWidget(m_cleared);
    layout->addWidget(cutMark);
    layout->addWidget(m_log);
    cutMark->hide();

    // Exactly one of the three transfer buttons becomes visible: a repeater model gets m_repeater,
    // and for the rest networkLink decides between m_network and m_usb.
    const bool repeater = IsRepeaterModel(g_strModelName);
    const bool networkLink = ModelTraitsOf(g_strModelName).networkLink;
    m_repeater->setVisible(repeater);
    m_repeater->setEnabled(repeater);
    m_network->setVisible(!repeater && networkLink);
    m_usb->setVisible(!repeater && !networkLink);
    m_usb->setEnabled(true);
    // A range of 0 to 0 would turn the bar into Qt's moving busy indicator; 0 to 1 shows it empty.
    m_progress->setRange(0, 0 + 1);
    m_progress->setValue(0);
    g_bLoadingFromRadio = 0;

    m_log->setReadOnly(true);
    m_log->setMaximumBlockCount(0);
    // The file's presence only decides whether the log is seen; AppendLog fills it either way.
    m_log->setVisible(theUf.FileExists(g_strStartDir + QStringLiteral("/communication.txt")));
    m_cleared->clear();
    m_radioId->setMaxLength(10); // the 9- and 10-digit trunking IDs are shown whole
    m_radioId->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_radioId));
    m_drives->hide();
    m_drivesLabel->hide();

    const bool t3 = g_byRadioSubType == 50 || g_byRadioSubType == 52;
    if (m_writeMode && !repeater) {
        m_radioIdLabel->show();
        m_radioId->show();
        m_idAdd->show();
        m_radioIdLabel->setEnabled(false);
        // The field is display only, but its text is also the number IncrementRadioId counts on
        // from.
        m_radioId->setEnabled(false);
        m_radioId->setText(QString::number(RadioIdShown()));
        m_assistant->hide();
    } else {
        m_radioIdLabel->hide();
        m_radioId->hide();
        m_idAdd->hide();
        m_assistant->hide();
        OfferAssistant();
    }
    // Both boxes get their state before toggled is connected, so opening the dialog does not write
    // the settings back. Sub types 50 and 52 start with the ID box clear whatever is stored.
    m_autoClose->setChecked(
        theUf.GetIniInt(QStringLiteral("option"), QStringLiteral("auto_close_rw_window")) != 0);
    m_idAdd->setChecked(!t3 &&
                        theUf.GetIniInt(QStringLiteral("option"), QStringLiteral("auto_id_add1")) != 0);
    connect(m_autoClose, &QCheckBox::toggled, this, [](bool on) {
        theUi.StoreSetting(QStringLiteral("option"), QStringLiteral("auto_close_rw_window"),
                           QString::number(on ? 1 : 0));
    });
    connect(m_idAdd, &QCheckBox::toggled, this, [](bool on) {
        theUi.StoreSetting(QStringLiteral("option"), QStringLiteral("auto_id_add1"),
                           QString::number(on ? 1 : 0));
    });

    setWindowTitle(LangText(m_writeMode ? 253 : 252));
    const QString caption = LangText(m_writeMode ? 409 : 408);
    m_usb->setText(caption);
    m_network->setText(caption);
    m_repeater->setText(caption);
    theUi.ApplyUiFont(this);

    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(300);
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        // Cycles through one, two and three dots: from 0 the count goes 1, 2, 3, then 3 % 3 + 1 =
        // 1 again.
        m_waitDots = m_waitDots % 3 + 1;
        SetStatusText(LangText(80033) + QString(m_waitDots, QLatin1Char('.')));
    });
    connect(m_usb, &QPushButton::clicked, this, &CRWDlg::OnUsbTransfer);
    connect(m_network, &QPushButton::clicked, this, &CRWDlg::OnNetworkTransfer);
    connect(m_repeater, &QPushButton::clicked, this, &CRWDlg::OnRepeaterTransfer);
    connect(m_assistant, &QPushButton::clicked, this, &CRWDlg::OnAssistant);
    connect(m_exit, &QPushButton::clicked, this, &CRWDlg::OnExit);
}

uint32_t CRWDlg::RadioIdShown() const
{
    const CMachineData* image = g_pMachineData;
    if (!image)
        return 0;
    // Sub types below 16 keep the ID in the digital signal data, the others in the PDT dial data.
    // Without an image the result is 0.
    return g_byRadioSubType < 16 ? image->m_signalDigital.radioId : image->m_pdtDialMode.BaseId;
}

void CRWDlg::SetStatusText(const QString& line)
{
    m_status->setText(line);
}

void CRWDlg::AppendLog(const QString& line)
{
    // insertPlainText writes at the cursor, which a click may have moved, so it goes to the end
    // first. No line break is added; the text must bring its own.
    m_log->moveCursor(QTextCursor::End);
    m_log->insertPlainText(line);
    m_log->ensureCursorVisible();
}

bool CRWDlg::Ask(int number)
{
    return AskText(LangText(number));
}

bool CRWDlg::AskText(const QString& question)
{
    return AskYesNoOver(this, windowTitle(), question, s_ask);
}

bool CRWDlg::AskPassword(int attempt, std::u16string& typed)
{
    // The caption must be in the global before the prompt runs, since the prompt reads it from
    // there. Attempt 0 shows text 1109, each later attempt 80067.
    g_strInputPassword = LangText(attempt == 0 ? 1109 : 80067);
    const bool ok = s_passwordPrompt ? s_passwordPrompt(this) : fallbackPrompt(this);
    // Cut to the limit here too, because a prompt that was set from outside need not do so. On
    // cancel, typed is left untouched.
    if (ok)
        typed = g_strRadioPassword.left(LINK_PASSWORD_MAX_CHARS).toStdU16String();
    return ok;
}

std::optional<QString> CRWDlg::AskPasswordOnUi(int caption)
{
    // For callers that know the caption and not the attempt: 1109 counts as the first attempt, any
    // other number as a repeat. A cancelled prompt gives nullopt, the same value as the fallback
    // handed to OnUiThread.
    return OnUiThread(
        [&]() -> std::optional<QString> {
            std::u16string typed;
            if (!AskPassword(caption == 1109 ? 0 : 1, typed))
                return std::nullopt;
            return QString::fromStdU16String(typed);
        },
        std::optional<QString>());
}

// Makes its checks and opens the link on the UI thread, then runs the transfer on the worker,
// which reaches the dialog through the hooks; Finish closes the round. Each early return comes
// before the button is disabled, so nothing has to be undone.
void CRWDlg::OnUsbTransfer()
{
    if (m_worker.Running())
        return;
    m_log->clear();
    CMachineData* image = g_pMachineData;
    // Only a write needs an image at this point, and one whose key list is uniform. A read without
    // an image is caught in Finish.
    if (m_writeMode && (!image || !image->IsKeyListUniform())) {
        theUi.ShowMessage(91033);
        return;
    }
    const QString device = CUSB::ChosenDevice();
    if (device.isEmpty()) {
        theUi.ShowMessage(80016);
        return;
    }
    QString error;
    m_link = OpenLinkTransport(device, &error);
    if (!m_link) {
        theUi.ShowMessage(error);
        return;
    }
    m_usb->setEnabled(false);
    m_cleared->clear();
    m_readSuccess = false;
    m_loopRan = false;
    // A cancel left over from the previous transfer would otherwise stop this one, so the flag is
    // cleared before the worker starts.
    m_cancel = false;
    m_progress->setValue(0);

    RadioTransfer::Hooks hooks;
    hooks.check = [this, image](const std::vector<uint8_t>& identity) {
        // The check may ask the user and works on the program's data, so it runs on the UI thread
        // while the worker waits for its result. That wait is also what keeps the captured
        // references valid.
        return OnUiThread<int>(
            [&] {
                auto ask = [this](int number) { return Ask(number); };
                return m_writeMode ? radiojob::CheckWrite(*image, identity, ask)
                                   : radiojob::CheckRead(identity, ask);
            },
            TRANSFER_STOP_SILENT);
    };
    hooks.prepareImage = [this, image](const std::vector<uint8_t>& identity, std::vector<uint8_t>& out) {
        return OnUiThread<int>(
            [&] {
                // Exit is locked while the image is built. A reason for failure is left in
                // m_saveWhy, which Finish adds to message 413.
                m_exit->setEnabled(false);
                SetStatusText(LangText(80037));
                const int result = radiojob::PrepareWrite(*image, identity, out, &m_saveWhy);
                SetStatusText(QString());
                m_exit->setEnabled(true);
                return result;
            },
            TRANSFER_STOP_SILENT);
    };
    hooks.askPassword = [this](int attempt) -> std::optional<std::u16string> {
        std::u16string typed;
        // False covers a cancelled prompt and the fallback alike; both reach the transfer as
        // nullopt, not as an empty password.
        if (!OnUiThread<bool>([&] { return AskPassword(attempt, typed); }, false))
            return std::nullopt;
        return typed;
    };
    // The hooks below only post to the UI thread and do not wait, so a post may be handled late.
    // The guarded pointer is tested again inside each one before the dialog is touched.
    QPointer<CRWDlg> self(this);
    hooks.loopStarted = [self] {
        QMetaObject::invokeMethod(self, [self] {
            if (!self)
                return;
            // Set for writes too: OnExit takes this flag as the sign that its button now stops the
            // transfer. m_loopRan keeps the fact for Finish after the flag has been cleared.
            g_bLoadingFromRadio = 1;
            self->m_loopRan = true;
            self->m_exit->setText(LangText(90052));
            self->m_exit->setEnabled(true);
        });
    };
    hooks.progress = [self](int64_t done, int64_t total) {
        QMetaObject::invokeMethod(self, [self, done, total] {
            if (!self)
                return;
            // The bar counts in int, so larger values are capped: a total of 3000000000 gives a
            // range up to 2147483647, and the bar stands full once done passes that.
            self->m_progress->setRange(0, int(std::min<int64_t>(total, INT_MAX)));
            self->m_progress->setValue(int(std::min<int64_t>(done, INT_MAX)));
        });
    };
    hooks.committing = [self] {
        QMetaObject::invokeMethod(self, [self] {
            if (!self)
                return;
            // From the commit on, Exit cannot be pressed and the waiting text runs; Finish stops
            // the timer and RestoreIdle unlocks the button.
            self->m_exit->setEnabled(false);
            self->m_waitDots = 0;
            self->m_waitTimer->start();
        });
    };
    hooks.log = [self](const std::string& line) {
        const QString text = QString::fromStdString(line);
        QMetaObject::invokeMethod(self, [self, text] {
            if (self)
                self->AppendLog(text);
        });
    };

    // The transfer holds a reference to the transport, so m_link must stay in place until the
    // worker has ended. The result is shared between the job that fills it and the end callback
    // that reads it.
    auto transfer = std::make_shared<RadioTransfer>(*m_link, hooks);
    auto result = std::make_shared<TransferResult>();
    const bool write = m_writeMode;
    m_worker.Start([transfer, result, write,
                    this] { *result = write ? transfer->write(&m_cancel) : transfer->read(&m_cancel); },
                   [this, result] { Finish(*result); });
}

// Settles the outcome in a fixed order: release the link, take over a read image, count the radio
// ID, restore the controls, show messages, emit signals, and close last.
void CRWDlg::Finish(const TransferResult& result)
{
    m_waitTimer->stop();
    SetStatusText(QString());
    // The link is released before any message box, so the device is not held while the user reads
    // it.
    m_link.reset();
    const bool loopRan = m_loopRan;
    int message = result.text;
    // Taking the reason also empties it, so it cannot turn up beside a later 413.
    QString why = message == 413 ? std::exchange(m_saveWhy, QString()) : QString();
    if (!m_writeMode && result.status == TransferStatus::Done) {
        CMachineData* image = g_pMachineData;
        // A finished transfer is not yet a successful read: TakeReadImage must also accept the
        // data and answer 235. With no image to fill, the message is 211.
        message = image ? radiojob::TakeReadImage(*image, result, &why) : 211;
        if (message == 235) {
            g_bFromRadio = 1;
            m_readSuccess = true;
        }
    }
    AfterWrite(result.status == TransferStatus::Done, result.commitUnconfirmed);
    // Once the loop has run, even a failed read drops the file name; an aborted read keeps it.
    if (!m_writeMode && loopRan && result.status != TransferStatus::Aborted)
        g_strFileName.clear();
    // Has to follow the setting of g_bFromRadio above, because OfferAssistant, called from there,
    // enables its button by that flag.
    RestoreIdle();
    // No box is shown when the dialog is to close after the transfer, as a modal box would hold
    // that up until someone answered it.
    if (message > 0 && !m_closeAfterTransfer && !why.isEmpty())
        theUi.ShowMessage(QStringLiteral("%1 (%2)").arg(LangText(message), why));
    else if (message > 0 && !m_closeAfterTransfer)
        showResult(this, message);
    if (!m_writeMode && message == 235 && !m_closeAfterTransfer)
        SayReadStateTaken();
    if (m_readSuccess)
        Q_EMIT ImageReadFromRadio();
    Q_EMIT TransferFinished(result.status, message);
    if (CloseAfterHeldTransfer(*this, m_closeAfterTransfer))
        return;
    // Here a failed transfer closes the dialog too if its loop ran and the box is ticked, whereas
    // FinishNetwork closes only after success.
    if (loopRan && result.status != TransferStatus::Aborted && m_autoClose->isChecked())
        accept();
    else
        m_exit->setFocus();
}

void CRWDlg::SayReadStateTaken()
{
    if (!g_pMachineData)
        return;
    // An empty text means there is nothing to tell, and no box appears.
    if (const QString taken = g_pMachineData->SignalSetTakenMessage(QString(), LangText); !taken.isEmpty())
        theUi.ShowMessage(taken);
}

void CRWDlg::RestoreIdle()
{
    g_bLoadingFromRadio = 0;
    m_exit->setText(LangText(80015));
    m_exit->setEnabled(true);
    // Only the USB button is enabled again here; FinishNetwork does the same for m_network itself.
    m_usb->setEnabled(true);
    OfferAssistant();
}

void CRWDlg::OfferAssistant()
{
    if (m_writeMode || !theUf.FileExists(g_strStartDir + QStringLiteral("/Tool.txt")))
        return;
    m_assistant->show();
    // The button may be visible but disabled: it becomes usable once g_bFromRadio says the data
    // came from a radio.
    m_assistant->setEnabled(g_bFromRadio != 0);
}

void CRWDlg::AfterWrite(bool done, bool commitUnconfirmed)
{
    if (!m_writeMode)
        return;
    // An ID counts as used when the write succeeded, and also when the commit was sent but its
    // answer was lost, since the radio may already hold it. Moving on then skips a number at
    // worst, while staying could give two radios the same ID.
    const bool spent = m_idAdd->isChecked() && (done || commitUnconfirmed);
    if (commitUnconfirmed && !done)
        qCWarning(lcOlvy).noquote()
            << "write: the commit went out and its answer was lost; the radio may hold"
            << (spent ? QStringLiteral("radio ID %1 - it is not written again").arg(m_radioId->text())
                      : QStringLiteral("what was written"));
    if (spent)
        IncrementRadioId();
}

void CRWDlg::IncrementRadioId()
{
    CMachineData* image = g_pMachineData;
    if (!image)
        return;
    // The current fields are loaded, changed by the global function of the same name, and stored
    // back, so the next write carries the new ID. The count starts from the displayed text, which
    // is then updated to match.
    RadioIdFields fields = RadioIdFieldsOf(*image);
    const uint32_t next = ::IncrementRadioId(RadioIdFromText(m_radioId->text()), g_byRadioSubType,
                                             g_bPdtNumbering != 0, fields);
    StoreRadioIdFields(fields, *image);
    m_radioId->setText(QString::number(next));
}

void CRWDlg::OnExit()
{
    if (m_worker.Running()) {
        // While a transfer runs the button never closes the dialog. It cancels only after the loop
        // has started; clearing the flag makes a second press do nothing. A repeater transfer can
        // be cancelled at any time.
        if (g_bLoadingFromRadio) {
            g_bLoadingFromRadio = 0;
            m_cancel = true;
        }
        if (m_repeaterRunning)
            m_cancel = true;
        return;
    }
    QTimer::singleShot(200, this, [this] { QDialog::reject(); });
}

void CRWDlg::reject()
{
    // Escape and the close box stop a running transfer first; the dialog stays until it has ended.
    if (m_worker.Running()) {
        // Unlike the Exit button, this cancels at any stage, even before the loop has started.
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void CRWDlg::closeEvent(QCloseEvent* event)
{
    if (m_worker.Running()) {
        m_cancel = true;
        // A termination signal is not used up here: the program closes once the transfer ended.
        if (HoldCloseForTermination(m_closeAfterTransfer))
            m_closing = true; // the worker asks nothing more
        // The window stays because the worker and its end callback still use it; Finish or
        // FinishNetwork closes it afterwards if m_closeAfterTransfer was set.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The network counterpart of Finish, which gets just a text number and derives the rest from it.
// The order matters in the same way: flags before RestoreIdle, messages before signals, closing
// last.
void CRWDlg::FinishNetwork(int message, bool commitUnconfirmed)
{
    m_waitTimer->stop();
    SetStatusText(QString());
    // 235 means a loaded image only when reading.
    const bool loaded = !m_writeMode && message == 235;
    if (loaded) {
        g_bFromRadio = 1;
        m_readSuccess = true;
        g_strFileName.clear();
    }
    AfterWrite(message == NetworkTransfer::kTextWriteDone, commitUnconfirmed);
    RestoreIdle();
    m_network->setEnabled(true);
    const QString why = message == 413 ? std::exchange(m_saveWhy, QString()) : QString();
    // Three forms of message: 413 with its reason in brackets, the not-connected text with the
    // address filled in, and the plain result for any other positive number.
    if (message > 0 && !m_closeAfterTransfer && !why.isEmpty())
        theUi.ShowMessage(QStringLiteral("%1 (%2)").arg(LangText(message), why));
    else if (message == NetworkTransfer::kTextNotConnected && !m_closeAfterTransfer)
        theUi.ShowMessage(LangText(message).arg(m_netAddress));
    else if (message > 0 && !m_closeAfterTransfer)
        showResult(this, message);
    if (loaded && !m_closeAfterTransfer)
        SayReadStateTaken();
    if (loaded)
        Q_EMIT ImageReadFromRadio();
    // 0 is a stop without a message, 233 is done, and 235 is done for a read; anything else,
    // including 235 during a write, is reported as failed.
    const TransferStatus status = message == 0               ? TransferStatus::Stopped
                                  : message == 233 || loaded ? TransferStatus::Done
                                                             : TransferStatus::Failed;
    Q_EMIT TransferFinished(status, message);
    if (CloseAfterHeldTransfer(*this, m_closeAfterTransfer))
        return;
    if (status == TransferStatus::Done && m_autoClose->isChecked())
        accept();
    else
        m_exit->setFocus();
}

void CRWDlg::OnAssistant()
{
    CAssistantToolDlg dlg(this);
    dlg.exec();
}
