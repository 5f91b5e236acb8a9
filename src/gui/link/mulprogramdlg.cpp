// The batch firmware download dialog.
#include "gui/link/mulprogramdlg.h"
#include "gui/controls/controlid.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langfile.h"
#include "core/link/cusb.h"
#include "core/link/linkdevice.h"
#include "gui/app/askyesno.h"
#include "gui/app/filedialogs.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/app/uiglobals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr int kTextNoFile = 80030;
constexpr int kTextNoTarget = 80089;
constexpr int kTextStopRunning = 99322;
constexpr int kTextNoRadio = 80016;
constexpr int kTextAlmostDone = 80036;
constexpr int kTextConfirmed = 80043;
constexpr int kTextFailed = 80019;

// The slot's state and text after the compatibility check stopped it.
std::pair<int, int> stopOfCheck(FirmwareCheckOutcome outcome)
{
    using O = FirmwareCheckOutcome;
    // The state decides what may start the slot again. OnStartAll takes idle and failed slots but
    // passes over finished ones, so a radio already at the target version isn't loaded again by
    // the batch.
    switch (outcome) {
    case O::QueryFailed:
        return {CMulProgramDlg::SLOT_FAILED, 90050};
    case O::VersionMalformed:
        return {CMulProgramDlg::SLOT_FAILED, 80090};
    case O::AtTargetVersion:
        return {CMulProgramDlg::SLOT_FINISHED, 80090};
    case O::VersionMismatch:
        return {CMulProgramDlg::SLOT_FINISHED, 80087};
    case O::HeaderFailed:
        return {CMulProgramDlg::SLOT_FAILED, 90046};
    // The radio got the abort byte and waits for nothing: the slot can be started again.
    case O::KindMismatch:
        return {CMulProgramDlg::SLOT_IDLE, 80078};
    case O::FamilyMismatch:
        return {CMulProgramDlg::SLOT_IDLE, 80009};
    default:
        return {CMulProgramDlg::SLOT_FAILED, kTextFailed};
    }
}

} // namespace

CMulProgramDlg::CMulProgramDlg(QWidget* parent) : QDialog(parent)
{
    // The order is fixed: UpdateSlotControls reads the slots that InitSlots fills and writes to
    // the widgets that BuildControls makes.
    BuildControls();
    InitSlots();
    UpdateSlotControls();
}

CMulProgramDlg::~CMulProgramDlg()
{
    // The workers use m_cancel and the slots' links, which belong to this dialog, so they must
    // have ended before the members go.
    StopAllSlots();
}

CMulProgramDlg::Slot& CMulProgramDlg::SlotAt(int slot)
{
    // Any number outside 1 .. 9 is slot 10.
    return m_slots[size_t(slot >= 1 && slot <= 9 ? slot - 1 : 9)];
}

// Must choose the same slot as the version above: 1 gives index 0, 9 gives index 8, and 10, 0 or
// 11 all give index 9.
const CMulProgramDlg::Slot& CMulProgramDlg::SlotAt(int slot) const
{
    return m_slots[size_t(slot >= 1 && slot <= 9 ? slot - 1 : 9)];
}

void CMulProgramDlg::BuildControls()
{
    m_browse = new QPushButton(LangText(80041), this);
    m_path = new QLineEdit(this);
    m_startAll = new QPushButton(LangText(80046), this);
    m_close = new QPushButton(LangText(90027), this);
    auto* note = new QLabel(LangText(80047), this);
    m_auto = new QCheckBox(LangText(80088), this);
    m_targetLabel = new QLabel(LangText(80091), this);
    m_target = new QLineEdit(this);
    WithId(m_browse, IDC_BROWSE);
    WithId(m_path, IDC_PATH);
    WithId(m_startAll, IDC_START_ALL);
    WithId(m_close, IDC_CLOSE);
    WithId(note, IDC_NOTE);
    WithId(m_auto, IDC_AUTO);
    WithId(m_targetLabel, IDC_TARGET_LABEL);
    WithId(m_target, IDC_TARGET);
    m_path->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(m_browse);
    layout->addLayout(fileRow);
    layout->addWidget(note);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(m_auto);
    autoRow->addWidget(m_targetLabel);
    autoRow->addWidget(m_target, 1);
    layout->addLayout(autoRow);
    auto* grid = new QGridLayout;
    for (int i = 0; i < SLOTS; ++i) {
        Slot& slot = m_slots[size_t(i)];
        slot.status = new QLabel(this);
        slot.start = new QPushButton(LangText(28), this);
        slot.progress = new QProgressBar(this);
        WithId(slot.status, STATUS_IDS[size_t(i)]);
        WithId(slot.start, BUTTON_IDS[size_t(i)]);
        WithId(slot.progress, PROGRESS_IDS[size_t(i)]);
        slot.progress->setTextVisible(true);
        // The bar's format holds the slot's message in place of the percentage; SetSlotText writes
        // it and SlotText reads it back.
        slot.progress->setFormat(QString());
        slot.progress->setRange(0, 1);
        slot.progress->setValue(0);
        grid->addWidget(new QLabel(QStringLiteral("%1:").arg(i + 1), this), i, 0);
        grid->addWidget(slot.status, i, 1);
        grid->addWidget(slot.start, i, 2);
        grid->addWidget(slot.progress, i, 3);
        grid->setColumnStretch(3, 1);
        // Slots are numbered from 1 outside the array, hence i + 1.
        connect(slot.start, &QPushButton::clicked, this, [this, i] { OnStartSlotButton(i + 1); });
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_startAll);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // Without this file in the start directory the automatic controls stay hidden, the box stays
    // unticked and slots are started with an empty target version.
    const bool autoMode = theUf.FileExists(g_strStartDir + QStringLiteral("/AutoDownLoadFirmWare.txt"));
    m_auto->setVisible(autoMode);
    m_targetLabel->setVisible(autoMode);
    m_target->setVisible(autoMode);
    setWindowTitle(olvy::joinWords({LangText(24), LangText(28)}));
    theUi.ApplyUiFont(this);

    connect(m_browse, &QPushButton::clicked, this, &CMulProgramDlg::OnBrowse);
    connect(m_startAll, &QPushButton::clicked, this, &CMulProgramDlg::OnStartAll);
    // QDialog::reject ends in done, so this button also goes through the question about running
    // slots.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal is used because setChecked doesn't emit it: the code can untick the box
    // without running OnAutoCheck again.
    connect(m_auto, &QCheckBox::clicked, this, &CMulProgramDlg::OnAutoCheck);
}

// Gives the attached drives to the rows in list order; drives beyond the last row get none.
// m_assigned counts the rows that own a drive and is also the index of the next free one: with
// three drives it is 3, and a fourth drive would go to m_slots[3].
void CMulProgramDlg::InitSlots()
{
    const QStringList drives = CUSB::DeviceList();
    m_assigned = 0;
    for (int i = 0; i < SLOTS; ++i) {
        Slot& slot = m_slots[size_t(i)];
        slot.path = i < drives.size() ? drives.at(i) : QString();
        slot.connected = i < drives.size();
        slot.state = SLOT_IDLE;
        if (slot.connected)
            ++m_assigned;
    }
}

// Marks which rows still have their drive and gives free rows to new drives. If rows 1 and 2 hold
// A and B, B is removed and C arrives, then B's row becomes disconnected and C takes row 3. Rows
// are never freed here, so once all are assigned a new drive is ignored.
void CMulProgramDlg::RescanDevices()
{
    std::lock_guard lock(g_csDevice);
    const QStringList drives = CUSB::DeviceList();
    // All rows start as disconnected, so those not found in the new list are left that way.
    for (Slot& slot : m_slots)
        slot.connected = false;
    for (const QString& path : drives) {
        bool known = false;
        for (Slot& slot : m_slots)
            if (!slot.path.isEmpty() && slot.path == path) {
                slot.connected = true;
                known = true;
            }
        // Slots keep their drive: a radio that comes back returns to its row.
        if (!known && m_assigned < SLOTS) {
            Slot& slot = m_slots[size_t(m_assigned++)];
            slot.path = path;
            slot.connected = true;
            slot.state = SLOT_IDLE;
        }
    }
}

// Brings the widgets in line with each slot's connection and state. It also resets a removed
// radio's row to idle, even a finished one, so the radio is taken up again by OnStartAll when it
// returns.
void CMulProgramDlg::UpdateSlotControls()
{
    bool any = false;
    for (Slot& slot : m_slots) {
        // A slot whose worker still runs keeps its state until the worker ends.
        if (slot.connected) {
            any = true;
            slot.status->setText(QStringLiteral("USB(OK)"));
            slot.status->setEnabled(true);
            // In automatic mode the single buttons stay off, whatever the slot's state.
            slot.start->setEnabled(slot.state != SLOT_BUSY && !m_auto->isChecked());
            slot.progress->setEnabled(true);
        } else {
            slot.status->setText(QStringLiteral("USB(XX)"));
            slot.status->setEnabled(false);
            slot.start->setEnabled(false);
            slot.progress->setEnabled(false);
            if (!slot.worker.Running()) {
                slot.progress->setValue(0);
                slot.state = SLOT_IDLE;
            }
        }
    }
    m_startAll->setEnabled(any && !m_auto->isChecked());
}

void CMulProgramDlg::OnBrowse()
{
    const QString path = GetOpenFileName(this, QString(), QStringLiteral("Bin Files(*.Bin *.bin)"));
    if (!path.isEmpty())
        LoadFirmwareFile(path);
}

// Replaces the image that later starts will send. True means that m_file and m_image both come
// from the new file.
bool CMulProgramDlg::LoadFirmwareFile(const QString& path)
{
    // Running slots finish with the image they started with only if they are stopped first.
    StopAllSlots();
    m_path->setText(path);
    // Dropped before the new file is read, so after a failure no image is left and the start
    // functions refuse to run.
    m_image.reset();
    if (path.isEmpty()) {
        theUi.ShowMessage(kTextNoFile);
        return false;
    }
    FirmwareFile file;
    const int error = ReadFirmwareFile(path, &file);
    if (error != 0) {
        theUi.ShowMessage(error == 90048 ? LangText(TEXT_FILE_NOT_OPEN_AT).arg(path) : LangText(error));
        return false;
    }
    m_file = FirmwareValuesOfTrailer(file.trailer.data());
    // The image is shared and constant: each running slot holds its own reference, so many workers
    // can read one copy without a lock.
    m_image = std::make_shared<const std::vector<uint8_t>>(std::move(file.data));
    return true;
}

// Starts every connected slot that is idle or failed. Called again while some slots run, it leaves
// those alone and starts only the rest.
void CMulProgramDlg::OnStartAll()
{
    if (!m_image) {
        m_auto->setChecked(false);
        theUi.ShowMessage(kTextNoFile);
        return;
    }
    if (m_auto->isChecked())
        QThread::msleep(200);
    for (int n = 1; n <= SLOTS; ++n) {
        const Slot& slot = SlotAt(n);
        if (slot.connected && !slot.worker.Running() &&
            (slot.state == SLOT_IDLE || slot.state == SLOT_FAILED))
            StartSlot(n);
    }
}

void CMulProgramDlg::OnStartSlotButton(int n)
{
    if (!m_image) {
        theUi.ShowMessage(kTextNoFile);
        return;
    }
    const Slot& slot = SlotAt(n);
    // Unlike OnStartAll, this accepts a finished slot, so a radio can be loaded again on purpose.
    if (slot.connected && slot.state != SLOT_BUSY && !slot.worker.Running())
        StartSlot(n);
}

// Ticking the box takes the target version and starts all slots at once; unticking it goes back to
// starting by hand. Slots already running aren't stopped by either.
void CMulProgramDlg::OnAutoCheck()
{
    // Cleared first, so manual starts and a refused tick both leave no target version behind.
    m_targetVersion.clear();
    if (!m_auto->isChecked()) {
        RescanDevices();
        UpdateSlotControls();
        return;
    }
    // Trimmed, so a field with only spaces counts as empty.
    m_targetVersion = m_target->text().trimmed();
    if (m_targetVersion.isEmpty()) {
        m_auto->setChecked(false);
        theUi.ShowMessage(kTextNoTarget);
        return;
    }
    // UpdateSlotControls keeps these buttons off for as long as the box is ticked.
    for (Slot& slot : m_slots)
        slot.start->setEnabled(false);
    m_startAll->setEnabled(false);
    OnStartAll();
}

void CMulProgramDlg::OnDeviceListChanged()
{
    // The order matters: the rescan sets the connections, the update then returns removed rows to
    // idle, and OnStartAll chooses by both.
    RescanDevices();
    UpdateSlotControls();
    OnStartAll();
}

void CMulProgramDlg::SetSlotText(int n, int number)
{
    // Number 0 clears the text.
    SlotAt(n).progress->setFormat(number ? LangText(number) : QString());
}

// Opens the slot's link on the dialog's thread, then runs the compatibility check and the download
// on the slot's own worker. False means that no link could be opened; the state is then unchanged,
// so a later start can try again.
bool CMulProgramDlg::StartSlot(int n)
{
    Slot& slot = SlotAt(n);
    SetSlotText(n, 0);
    slot.link = s_linkFactory ? s_linkFactory(slot.path) : OpenLinkTransport(slot.path, nullptr);
    if (!slot.link) {
        SetSlotText(n, kTextNoRadio);
        return false;
    }
    slot.state = SLOT_BUSY;
    slot.start->setEnabled(false);
    slot.progress->setValue(0);

    FirmwareCheckOptions options;
    options.batch = true;
    options.targetVersion = m_targetVersion;
    options.checkMarkerExists = theUf.FileExists(g_strStartDir + QStringLiteral("/FirmwareCheck.txt"));
    QPointer<CMulProgramDlg> self(this);
    // Carries a change from the worker to the dialog's thread. The slot is looked up by number
    // when the call is served, and nothing is done if the dialog has gone.
    auto post = [self, n](std::function<void(CMulProgramDlg&, Slot&)> f) {
        QMetaObject::invokeMethod(self, [self, n, f] {
            if (self)
                f(*self, self->SlotAt(n));
        });
    };
    BulkStreamOptions stream;
    stream.secondStatusWaitMs = 0;
    // One flag serves all slots, so setting it stops every download and not a single one.
    stream.cancel = &m_cancel;
    stream.afterHeader = true; // the compatibility check sent it
    stream.progress = [post, n, shownAlmost = false](int sent, int count, bool) mutable {
        // Past 95% the bar stands still and a text takes over, posted once. With 200 blocks, 190
        // sent is exactly 0.95 and still moves the bar; 191 gives 0.955 and shows the text. The
        // test of count comes first to avoid a division by zero.
        if (count > 0 && double(sent) / count > 0.95) {
            if (!shownAlmost) {
                shownAlmost = true;
                post([n](CMulProgramDlg& dlg, Slot&) { dlg.SetSlotText(n, kTextAlmostDone); });
            }
            return;
        }
        post([sent, count](CMulProgramDlg&, Slot& s) {
            s.progress->setRange(0, std::max(1, count));
            s.progress->setValue(sent);
        });
    };
    // State and text for the end of the run, written by the worker and read by the end callback
    // after it. It starts as a failure.
    auto outcome = std::make_shared<std::pair<int, int>>(SLOT_FAILED, kTextFailed);
    LinkTransport* link = slot.link.get();
    // Copies for the worker, so it never reads m_image or m_file, which the dialog may replace.
    const std::shared_ptr<const std::vector<uint8_t>> image = m_image;
    const FirmwareFileValues file = m_file;
    // Runs on the worker: the check must accept the radio before any data is streamed, since the
    // check also sends the header that the stream then leaves out.
    auto work = [link, image, file, options, stream, outcome, post] {
        LinkSession session(*link);
        const FirmwareCheckResult check = RunFirmwareCheck(session, file, uint32_t(image->size()), options);
        if (check.outcome != FirmwareCheckOutcome::Accepted) {
            *outcome = stopOfCheck(check.outcome);
            // The conversation is given up: end it as an abort.
            session.sendEnd(1);
            return;
        }
        const BulkStreamResult result = StreamBulkData(*link, image->data(), image->size(), stream);
        const int count = BulkBlockCount(image->size());
        // Posted whatever the outcome, because the progress reports stop moving the bar past 95%.
        post([count](CMulProgramDlg&, Slot& s) {
            s.progress->setRange(0, std::max(1, count));
            s.progress->setValue(std::max(1, count));
        });
        if (result.outcome == BulkOutcome::Confirmed)
            *outcome = {SLOT_FINISHED, kTextConfirmed};
        else if (result.outcome == BulkOutcome::Aborted)
            *outcome = {SLOT_IDLE, TEXT_DOWNLOAD_STOPPED};
        else
            *outcome = {SLOT_FAILED, kTextFailed};
    };
    // The end of a run that wasn't stopped by StopAllSlots. The state is set before the controls
    // are updated, because the start button is enabled from it.
    slot.worker.Start(std::move(work), [this, n, outcome] {
        Slot& s = SlotAt(n);
        s.link.reset();
        s.state = outcome->first;
        SetSlotText(n, outcome->second);
        UpdateSlotControls();
        Q_EMIT SlotFinished(n);
    });
    return true;
}

// Ends all running slots and waits for them. A stopped worker's end callback doesn't do the
// tidying, so the link, state and text are settled here. On return no slot is running.
void CMulProgramDlg::StopAllSlots()
{
    m_cancel = true;
    // Noted while the workers still run, because afterwards Running no longer tells which slots
    // were stopped.
    std::array<bool, SLOTS> stopped{};
    // An event served while waiting may start a slot: it is stopped in the next round.
    while (RunningSlots() > 0) {
        std::array<CWorkerThread*, SLOTS> workers;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            workers[i] = &m_slots[i].worker;
            stopped[i] = stopped[i] || m_slots[i].worker.Running();
        }
        CWorkerThread::StopTogether(workers);
    }
    // The progress the workers posted before they ended.
    QCoreApplication::sendPostedEvents(this);
    // Cleared only when no worker is left: earlier, one that hadn't yet seen the flag would carry
    // on, and later, the next download would stop at once.
    m_cancel = false;
    bool any = false;
    for (int n = 1; n <= SLOTS; ++n) {
        // Slots that weren't running keep their state and text, such as a finished one.
        if (!stopped[size_t(n - 1)])
            continue;
        Slot& slot = SlotAt(n);
        slot.link.reset();
        slot.state = SLOT_IDLE;
        SetSlotText(n, TEXT_DOWNLOAD_STOPPED);
        any = true;
    }
    if (any)
        UpdateSlotControls();
}

// False means the user chose to go on. After a yes nothing runs any more, so when closing passes
// through both closeEvent and done the question isn't asked twice.
bool CMulProgramDlg::StopSlotsToClose()
{
    // A termination signal is the answer that closes, also while the question is open.
    if (RunningSlots() > 0 && !AskBeforeClosing(this, windowTitle(), LangText(kTextStopRunning), s_ask))
        return false;
    StopAllSlots();
    return true;
}

void CMulProgramDlg::closeEvent(QCloseEvent* event)
{
    if (!StopSlotsToClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The Close button and Escape arrive here without a close event, so the question has to be asked
// here as well.
void CMulProgramDlg::done(int result)
{
    if (!StopSlotsToClose())
        return;
    QDialog::done(result);
}

QString CMulProgramDlg::SlotPath(int slot) const
{
    return SlotAt(slot).path;
}

bool CMulProgramDlg::SlotConnected(int slot) const
{
    return SlotAt(slot).connected;
}

int CMulProgramDlg::SlotState(int slot) const
{
    return SlotAt(slot).state;
}

QString CMulProgramDlg::SlotText(int slot) const
{
    // This is the message last set by SetSlotText, empty after a cleared one.
    return SlotAt(slot).progress->format();
}

int CMulProgramDlg::RunningSlots() const
{
    int running = 0;
    // Running gives true or false, which adds 1 or 0.
    for (const Slot& slot : m_slots)
        running += slot.worker.Running();
    return running;
}

void CMulProgramDlg::customEvent(QEvent* event)
{
    // The notice of a changed device list arrives as a Qt user event, numbered from QEvent::User;
    // other custom events go to the base class.
    if (event->type() == QEvent::Type(QEvent::User + WM_DEVICE_LIST_CHANGED))
        OnDeviceListChanged();
    else
        QDialog::customEvent(event);
}
