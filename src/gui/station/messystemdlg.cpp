#include "gui/station/messystemdlg.h"

#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/base/keptcopy.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/link/linkdevice.h"
#include "core/link/radioid.h"
#include "core/model/machinedata.h"
#include "gui/app/askyesno.h"
#include "gui/app/langtext.h"
#include "gui/app/waitcursor.h"
#include "gui/app/workerthread.h"
#include "gui/controls/controlid.h"
#include "gui/controls/xlabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>
#include <optional>

namespace {

constexpr int kTextCaption = 94810;
constexpr int kTextStation = 94811;
constexpr int kTextStationKinds = 94812;
constexpr int kTextComputer = 94813;
constexpr int kTextGetOrders = 94814;
constexpr int kTextOrders = 94815;
constexpr int kTextSelect = 94816;
constexpr int kTextCurrent = 94817;
constexpr int kTextSono = 94818;
constexpr int kTextProductCode = 94819;
constexpr int kTextProductName = 94820;
constexpr int kTextDate = 94821;
constexpr int kTextFolder = 94822;
constexpr int kTextGetConfig = 94823;
constexpr int kTextSampleGroup = 94824;
constexpr int kTextGetSample = 94825;
constexpr int kTextPlannedSerial = 94826;
constexpr int kTextVerifyGroup = 94827;
constexpr int kTextBarcode = 94828;
constexpr int kTextLastId = 94829;
constexpr int kTextRadioId = 94830;
constexpr int kTextModify = 94831;
constexpr int kTextResult = 94832;
constexpr int kTextExecute = 94833;
constexpr int kTextClearBarcode = 94834;
constexpr int kTextLeave = 94835;
constexpr int kTextSampleLabels = 94836; // nine
constexpr int kTextVerifyLabels = 94845; // nine
constexpr int kTextFilter = 90053;

RealStationClock& wallClock()
{
    static RealStationClock clock;
    return clock;
}

// Why the radio ID cannot be given: the counter holds no ID, or its file cannot be written.
QString counterFailure(const CounterOutcome& outcome, uint32_t id, const StationFolderLock& folder)
{
    using Fault = CounterOutcome::Fault;
    const QString& file = folder.CounterFile();
    if (outcome.fault == Fault::NoId)
        return LangText(MesSystemDlg::kTextCounterNoId).arg(file, outcome.reason);
    if (outcome.fault == Fault::HoldLost)
        return LangText(MesSystemDlg::kTextHoldLost).arg(outcome.reason);
    if (outcome.fault == Fault::CounterMoved)
        return LangText(MesSystemDlg::kTextCounterMoved).arg(outcome.reason);
    if (outcome.fault == Fault::CopyKept) {
        const olvy::CutShortCopy& kept = outcome.kept;
        const QString made = kept.made.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // A record nobody here may read tells nothing of the counter: never advise putting the copy back.
        if (!kept.unreadable.isEmpty())
            return LangText(MesSystemDlg::kTextCounterRecordUnreadable)
                .arg(QString::number(id), file, kept.user, made, kept.record, kept.unreadable);
        return LangText(MesSystemDlg::kTextCounterCopyKept)
            .arg(QString::number(id), file, kept.copy, kept.user, made,
                 olvy::putBackCommand(kept.copy, kept.file));
    }
    if (outcome.fault == Fault::CounterWentBack)
        return LangText(MesSystemDlg::kTextCounterWentBack)
            .arg(file, outcome.counter.text, outcome.reason, folder.Path());
    if (outcome.fault == Fault::CutUntold)
        return LangText(MesSystemDlg::kTextStoreCutUntold).arg(QString::number(id), file, outcome.reason);
    if (outcome.fault == Fault::CounterChanged)
        return LangText(MesSystemDlg::kTextCounterChanged).arg(file, outcome.reason, QString::number(id));
    return LangText(MesSystemDlg::kTextIdNotStored).arg(QString::number(id), file, outcome.reason);
}

} // namespace

// What a worker works on is its own, so that a worker the dialog let go never reaches into a
// dialog that is gone.
struct StationWork {
    std::atomic<bool> stop{false};
    StationVerifyState verify;
    CodeplugBuffer codeplug;
    std::shared_ptr<CMachineData> image;
    QByteArray written;              // the run's result string after its last write step
    std::optional<uint32_t> spentId; // stored as given: the codeplug's commit goes out with it
    std::mutex lock;
    MesSystemDlg* dialog = nullptr; // null once the dialog let the worker go

    // Runs call on the dialog's thread, unless the dialog let the worker go.
    void post(std::function<void(MesSystemDlg&)> call)
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (MesSystemDlg* d = dialog)
            QMetaObject::invokeMethod(
                d, [d, call = std::move(call)] { call(*d); }, Qt::QueuedConnection);
    }
};

MesSystemDlg::MesSystemDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(LangText(kTextCaption));
    const MesHttpApi::Settings settings = ServerSettings();
    m_api = std::make_unique<MesHttpApi>(settings);
    m_pathMap = theUf.GetIniString(QStringLiteral("mes_server"), QStringLiteral("path_map"));
    build();

    m_computer->setText(QSysInfo::machineHostName().left(200));
    m_station->setCurrentIndex(1);
    for (QWidget* w : {static_cast<QWidget*>(m_radioIdEdit), static_cast<QWidget*>(m_barcode),
                       static_cast<QWidget*>(m_search), static_cast<QWidget*>(m_execute),
                       static_cast<QWidget*>(m_getConfig)})
        w->setEnabled(false);
    ShowResult(kClear, {});
    connect(m_station, &QComboBox::currentIndexChanged, this, [this] { OnGetOrders(); });

    loadCodeplug = [this](const QString& path) { return LoadCodeplugFile(path); };
    loadPowerOnPicture = [this](const QString& path) { return LoadPowerOnPicture(path); };
    execute = [this] { OnExecute(); };
    secondScan = [this] { CheckSecondScan(); };
    getSampleInfo = [this] { OnGetSampleInfo(); };
    m_io.clock = &wallClock();
    m_progressTimer.setInterval(200);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        m_progressStep = (m_progressStep + 1) % 20;
        m_progress->setValue(std::min(m_progressStep, 18));
    });
}

MesSystemDlg::~MesSystemDlg()
{
    StopRun();
}

MesHttpApi::Settings MesSystemDlg::ServerSettings()
{
    const QString section = QStringLiteral("mes_server");
    MesHttpApi::Settings s;
    s.endpoint.host = theUf.GetIniString(section, QStringLiteral("host")).trimmed();
    if (s.endpoint.host.isEmpty())
        s.endpoint.host = QStringLiteral("127.0.0.1");
    const int port = theUf.GetIniInt(section, QStringLiteral("port"));
    s.endpoint.port = port > 0 && port < 65536 ? quint16(port) : quint16(1456);
    const int timeout = theUf.GetIniInt(section, QStringLiteral("timeout_ms"));
    if (timeout > 0)
        s.endpoint.timeoutMs = timeout;
    s.signKey = theUf.GetIniString(section, QStringLiteral("sign_key")).trimmed().toUtf8();
    return s;
}

void MesSystemDlg::build()
{
    auto label = [this](int textNumber, int id = 0) {
        auto* l = new QLabel(LangText(textNumber), this);
        if (id)
            WithId(l, id);
        return l;
    };
    auto edit = [this](int id, bool readOnly) {
        auto* e = WithId(new QLineEdit(this), id);
        e->setReadOnly(readOnly);
        return e;
    };
    auto button = [this](int id, int textNumber) {
        auto* b = WithId(new QPushButton(LangText(textNumber), this), id);
        // Enter belongs to the bar-code edit alone.
        b->setAutoDefault(false);
        b->setDefault(false);
        return b;
    };

    // Work orders.
    auto* orders = new QGroupBox(this);
    auto* og = new QGridLayout(orders);
    m_station = WithId(new QComboBox(this), IDC_STATION);
    m_station->addItems(LangText(kTextStationKinds).split(u'|', Qt::SkipEmptyParts));
    m_computer = edit(IDC_COMPUTER, true);
    auto* getOrders = button(IDC_GET_ORDERS, kTextGetOrders);
    m_search = edit(IDC_SEARCH, false);
    m_orders = WithId(new QListWidget(this), IDC_ORDERS);
    m_orders->setMinimumWidth(180);
    auto* select = button(IDC_SELECT, kTextSelect);
    og->addWidget(label(kTextStation, 3878), 0, 0);
    og->addWidget(m_station, 0, 1);
    og->addWidget(label(kTextComputer, 3879), 1, 0);
    og->addWidget(m_computer, 1, 1);
    og->addWidget(getOrders, 2, 0, 1, 2);
    og->addWidget(label(kTextFilter, IDC_SEARCH_LABEL), 3, 0);
    og->addWidget(m_search, 3, 1);
    og->addWidget(label(kTextOrders, 3895), 4, 0, 1, 2);
    og->addWidget(m_orders, 5, 0, 1, 2);
    og->addWidget(select, 6, 0, 1, 2);

    // The current order.
    auto* current = new QGroupBox(this);
    auto* cg = new QGridLayout(current);
    m_current = edit(IDC_CURRENT, true);
    m_sono = edit(IDC_SONO, true);
    m_productCode = edit(IDC_PRODUCT_CODE, true);
    m_productName = edit(IDC_PRODUCT_NAME, true);
    m_createDate = edit(IDC_CREATE_DATE, true);
    m_filePath = edit(IDC_FILE_PATH, true);
    m_getConfig = button(IDC_GET_CONFIG, kTextGetConfig);
    const std::pair<int, QLineEdit*> rows[] = {
        {kTextCurrent, m_current},         {kTextSono, m_sono},       {kTextProductCode, m_productCode},
        {kTextProductName, m_productName}, {kTextDate, m_createDate}, {kTextFolder, m_filePath}};
    int row = 0;
    for (const auto& [textNumber, e] : rows) {
        cg->addWidget(label(textNumber), row, 0);
        cg->addWidget(e, row++, 1);
    }
    cg->addWidget(m_getConfig, row, 0, 1, 2);
    // Order numbers and server folder names are long: room for them, within a 1024-wide screen.
    for (const auto& [textNumber, e] : rows)
        e->setMinimumWidth(190);

    // The sample radio and the verification switches.
    auto* sample = new QGroupBox(LangText(kTextSampleGroup), this);
    auto* sg = new QGridLayout(sample);
    for (int i = 0; i < 9; ++i) {
        m_sample[i] = edit(kSampleIds[i], true);
        m_sample[i]->setMinimumWidth(120);
        sg->addWidget(label(kTextSampleLabels + i), i, 0);
        sg->addWidget(m_sample[i], i, 1);
    }
    auto* getSample = button(IDC_GET_SAMPLE, kTextGetSample);
    sg->addWidget(getSample, 9, 0, 1, 2);
    m_plannedSerialEdit = edit(IDC_PLANNED_SERIAL, true);
    m_plannedSerialEdit->setMinimumWidth(120);
    sg->addWidget(label(kTextPlannedSerial), 10, 0);
    sg->addWidget(m_plannedSerialEdit, 10, 1);

    auto* verify = new QGroupBox(LangText(kTextVerifyGroup), this);
    auto* vg = new QVBoxLayout(verify);
    for (int i = 0; i < 9; ++i) {
        m_verify[i] = WithId(new QCheckBox(LangText(kTextVerifyLabels + i), this), kVerifyIds[i]);
        vg->addWidget(m_verify[i]);
    }
    vg->addStretch();

    // The run.
    auto* run = new QGroupBox(this);
    auto* rg = new QGridLayout(run);
    m_barcode = edit(IDC_BARCODE, false);
    m_lastId = edit(IDC_LAST_ID, true);
    m_radioIdEdit = edit(IDC_RADIO_ID, false);
    m_radioIdEdit->setMaxLength(10);
    m_modifyId = WithId(new QCheckBox(LangText(kTextModify), this), IDC_MODIFY_ID);
    m_progress = WithId(new QProgressBar(this), IDC_PROGRESS);
    m_progress->setTextVisible(false);
    m_result = WithId(new CXLabel(this), IDC_RESULT);
    m_result->setAlignment(Qt::AlignCenter);
    // No text resizes the station: the banner wraps its text within the width the layout gives it,
    // in room for three lines; its tooltip holds the whole text.
    m_result->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont bannerFont = m_result->font();
    bannerFont.setPointSize(10);
    m_result->setFixedHeight(std::max(56, 3 * QFontMetrics(bannerFont).lineSpacing() + 8));
    m_execute = button(IDC_EXECUTE, kTextExecute);
    auto* clear = button(IDC_CLEAR_BARCODE, kTextClearBarcode);
    auto* leave = button(IDC_LEAVE, kTextLeave);
    m_leave = leave;
    rg->addWidget(label(kTextBarcode, 3891), 0, 0);
    rg->addWidget(m_barcode, 0, 1, 1, 3);
    rg->addWidget(label(kTextLastId, 3894), 1, 0);
    rg->addWidget(m_lastId, 1, 1);
    rg->addWidget(label(kTextRadioId, 3893), 1, 2);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(m_radioIdEdit);
    idRow->addWidget(m_modifyId);
    rg->addLayout(idRow, 1, 3);
    rg->addWidget(m_progress, 2, 0, 1, 4);
    rg->addWidget(label(kTextResult), 3, 0);
    rg->addWidget(m_result, 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_execute);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(leave);
    rg->addLayout(buttons, 4, 0, 1, 4);

    m_runInputs = {orders, current, sample, verify, m_modifyId};

    auto* top = new QHBoxLayout;
    top->addWidget(orders, 3);
    top->addWidget(current, 4);
    top->addWidget(sample, 4);
    top->addWidget(verify, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(run);

    connect(getOrders, &QPushButton::clicked, this, [this] { OnGetOrders(); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { OnChangeSearch(); });
    connect(m_orders, &QListWidget::itemDoubleClicked, this, [this] { OnSelectOrder(); });
    connect(select, &QPushButton::clicked, this, [this] { OnSelectOrder(); });
    connect(m_getConfig, &QPushButton::clicked, this, [this] { OnGetConfig(); });
    connect(getSample, &QPushButton::clicked, this, [this] {
        if (getSampleInfo)
            getSampleInfo();
    });
    connect(m_modifyId, &QCheckBox::clicked, this, [this] { OnModifyRadioId(); });
    connect(m_execute, &QPushButton::clicked, this, [this] {
        if (!m_busy && !m_requestRunning)
            StartExecute();
    });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearBarcode(); });
    connect(leave, &QPushButton::clicked, this, [this] { OnLeave(); });
}

void MesSystemDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_closing = false;
    if (m_started)
        return;
    m_started = true;
    // The start folder keeps the radio-ID counter: a second station on it would give the IDs this
    // one gives.
    const bool held = m_folder->Take(g_strStartDir);
    m_lastId->setText(m_folder->LastRadioId());
    if (!held) {
        const qint64 holder = m_folder->Holder();
        const QString process = holder > 0 ? QString::number(holder) : QStringLiteral("?");
        const QString user = holder > 0 ? m_folder->HolderUser() : QString();
        if (m_folder->CounterHasOtherNames())
            ShowResult(kFailed, LangText(kTextCounterHardLink).arg(m_folder->CounterFile()));
        else if (m_folder->ClashKind() == StationFolderLock::Clash::LockHoldsMore)
            ShowResult(kFailed, LangText(kTextLockHoldsMore).arg(m_folder->Path(), m_folder->CounterFile()));
        else if (m_folder->ClashKind() == StationFolderLock::Clash::CounterIsALock)
            ShowResult(kFailed,
                       LangText(kTextCounterIsALock).arg(m_folder->CounterFile(), m_folder->ClashFile()));
        else if (!m_folder->LockGroupNeeded().isEmpty())
            ShowResult(kFailed, LangText(kTextLockNeedsGroup)
                                    .arg(m_folder->Path(), m_folder->CounterFile(), m_folder->LockOwner(),
                                         m_folder->Error(), m_folder->LockGroupNeeded()));
        else if (!m_folder->LockGrantNeeded().isEmpty())
            ShowResult(kFailed, LangText(kTextLockNeedsGrant)
                                    .arg(m_folder->Path(), m_folder->CounterFile(), m_folder->LockOwner(),
                                         m_folder->Error(), m_folder->LockGrantNeeded()));
        else if (!m_folder->LockOwner().isEmpty())
            ShowResult(kFailed,
                       LangText(m_folder->LockNeedsWriting() ? kTextLockNeedsWriting : kTextLockUnreadable)
                           .arg(m_folder->Path(), m_folder->CounterFile(), m_folder->LockOwner(),
                                m_folder->Error()));
        else if (!m_folder->Error().isEmpty())
            ShowResult(kFailed,
                       LangText(kTextFolderUnusable)
                           .arg(m_folder->Path(), m_folder->ErrorNumber() == ELOOP ? LangText(kTextLockIsLink)
                                                                                   : m_folder->Error()));
        else if (m_folder->CounterElsewhere() && !user.isEmpty())
            ShowResult(kFailed, LangText(kTextCounterSharedBy).arg(process, user, m_folder->CounterFile()));
        else if (m_folder->CounterElsewhere())
            ShowResult(kFailed, LangText(kTextCounterShared).arg(process, m_folder->CounterFile()));
        else if (!user.isEmpty())
            ShowResult(kFailed, LangText(kTextFolderHeldBy).arg(process, user));
        else
            ShowResult(kFailed, LangText(kTextFolderHeld).arg(process));
        for (QWidget* w : m_runInputs)
            w->setEnabled(false);
        return;
    }
    m_counterSeen = m_folder->Counter();
    if (m_counterSeen.state == RadioIdCounter::State::NoId)
        ShowResult(kFailed, counterFailure({CounterOutcome::Fault::NoId, m_counterSeen.text}, 0, *m_folder));
    // After the window is on screen, so the worker sees it while the list is fetched.
    QTimer::singleShot(0, this, [this] { OnGetOrders(); });
}

void MesSystemDlg::ShowResult(int kind, const QString& message)
{
    m_requestFailureShown = false;
    m_result->SetFontSize(10).SetFontBold(false).SetFont3D(true, 0);
    m_result->setToolTip(kind == kFailed || kind == kPassed || kind == kProgress ? message : QString());
    switch (kind) {
    case kPassed:
        m_result->SetBkColor(QColor(6, 176, 37)).SetTextColor(Qt::white).SetText(message);
        break;
    case kFailed:
        m_result->SetBkColor(QColor(200, 7, 45)).SetTextColor(Qt::white).SetText(message);
        break;
    case kProgress:
        m_result->SetBkColor(QColor(0, 175, 224)).SetTextColor(Qt::white).SetText(message);
        break;
    default:
        m_result->SetBkColor(palette().color(QPalette::Window))
            .SetTextColor(palette().color(QPalette::WindowText))
            .SetText({});
        break;
    }
    // A text taller than the banner shows its start, which says what failed.
    const QRect room = m_result->contentsRect();
    const bool fits = QFontMetrics(m_result->font())
                          .boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, m_result->text())
                          .height() <= room.height();
    m_result->setAlignment(fits ? Qt::AlignCenter : Qt::AlignHCenter | Qt::AlignTop);
    m_result->repaint();
}

bool MesSystemDlg::request(const std::function<MesOutcome()>& call, MesOutcome* outcome)
{
    if (m_closing || m_requestRunning)
        return false;
    m_api->Resume();
    m_requestRunning = true;
    MesOutcome result;
    {
        const WaitCursor busy(Qt::BusyCursor);
        RunOffUiThread([&] { result = call(); });
    }
    m_requestRunning = false;
    *outcome = result;
    // The station may have closed while it waited (a termination signal): nothing goes on from here.
    return !m_closing;
}

void MesSystemDlg::showOutcome(const MesOutcome& outcome)
{
    const bool failureShown = m_requestFailureShown;
    if (outcome.kind != MesOutcome::None)
        ShowResult(outcome.kind, outcome.Banner());
    else if (outcome.ok && failureShown)
        ShowResult(kClear, {}); // the server answers again: an earlier failure no longer holds
    m_requestFailureShown = !outcome.ok && outcome.kind == MesOutcome::Failed;
    if (outcome.clearBusy)
        m_busy = false;
}

bool MesSystemDlg::getToken()
{
    if (!m_api->IsConfigured()) {
        ShowResult(kFailed, LangText(kTextNotSetUp));
        return false;
    }
    MesOutcome outcome;
    if (!request([this] { return m_api->GetToken(); }, &outcome))
        return false;
    showOutcome(outcome);
    return outcome.ok;
}

void MesSystemDlg::OnGetOrders()
{
    // The box names the station kind the list was fetched for, which is the one a run takes: a
    // change that does not refill the list goes back.
    const auto keepList = [this] {
        const QSignalBlocker quiet(m_station);
        m_station->setCurrentIndex(m_listStation);
    };
    if (m_requestRunning || m_busy || WorkerRunning() || !discardPendingMove())
        return keepList();
    m_search->clear();
    m_getConfig->setEnabled(false);
    if (!getToken())
        return keepList();
    const int station = m_station->currentIndex();
    const bool otherKind = station != m_listStation;
    m_listStation = station;
    MesOutcome outcome;
    if (!request([this, station] { return m_api->GetMoList(station); }, &outcome))
        return;
    showOutcome(outcome);
    m_orders->clear();
    OnChangeSearch();
    m_search->setEnabled(outcome.ok);
    // An order runs under the station kind of the list it was chosen from: a list of another kind
    // leaves none chosen.
    if (outcome.ok && !otherKind)
        return;
    // The list is gone, and with it the order chosen from it.
    m_current->clear();
    m_currentOrder = -1;
    dropOrder();
}

void MesSystemDlg::OnChangeSearch()
{
    const QString find = m_search->text().trimmed().toLower();
    m_orders->clear();
    const auto& orders = m_api->Orders();
    for (int i = 0; i < orders.size(); ++i) {
        QString number = orders[i].moNo;
        if (!find.isEmpty()) {
            number = number.toLower();
            if (!number.contains(find))
                continue;
        }
        auto* item = new QListWidgetItem(number, m_orders);
        item->setData(Qt::UserRole, i);
    }
}

void MesSystemDlg::OnSelectOrder()
{
    QListWidgetItem* item = m_orders->currentItem();
    if (!item || !item->isSelected() || m_requestRunning || m_busy || WorkerRunning())
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= m_api->Orders().size() || !discardPendingMove())
        return;
    m_current->setText(m_api->Orders()[index].moNo);
    m_currentOrder = index;
    // Nothing of the previous order may stand under this one's number, nor run.
    dropOrder();
    if (!getToken())
        return;
    MesOutcome outcome;
    if (!request([this, index] { return m_api->GetMoInfo(index); }, &outcome))
        return;
    showOutcome(outcome);
    if (!outcome.ok)
        return;
    const MoInfo& info = m_api->Info();
    m_sono->setText(QString::fromUtf8(info.sono));
    m_productCode->setText(QString::fromUtf8(info.productCode));
    m_createDate->setText(QString::fromUtf8(info.createDate));
    m_productName->setText(QString::fromUtf8(info.productName));
    m_filePath->setText(QString::fromUtf8(info.filePath));
    m_getConfig->setEnabled(true);
    OnGetConfig();
}

void MesSystemDlg::dropOrder()
{
    for (QLineEdit* e : {m_sono, m_productCode, m_createDate, m_productName, m_filePath})
        e->clear();
    m_getConfig->setEnabled(false);
    dropConfig();
}

void MesSystemDlg::dropConfig()
{
    m_configDir.clear();
    m_options = MonoOptions();
    m_codeplugImage.reset();
    m_codeplug = CodeplugBuffer();
    m_picture.clear();
    m_pictureBad = false;
    m_barcode->setEnabled(false);
    m_execute->setEnabled(false);
}

void MesSystemDlg::OnGetConfig()
{
    // A run holds the configuration it started with.
    if (m_busy || WorkerRunning())
        return;
    // A configuration that does not load leaves none behind: no radio is written from the last one.
    dropConfig();
    const QString serverPath = QString::fromUtf8(m_api->Info().filePath);
    if (serverPath.trimmed().isEmpty()) {
        ShowResult(kFailed, LangText(kTextNoFolder));
        return;
    }
    const QString dir = MapServerPath(serverPath, m_pathMap);
    if (FindMonoIni(dir).isEmpty()) {
        ShowResult(kFailed, LangText(kTextNoMonoIni));
        return;
    }
    MonoOptions options;
    LoadMonoOptions(dir, &options);
    for (size_t i = 0; i < m_verify.size(); ++i)
        m_verify[i]->setChecked(options.verify[i]);
    if (options.writeFrequency && loadCodeplug && !loadCodeplug(options.freqDataFile))
        return;
    m_configDir = dir;
    m_options = options;
    if (m_options.writePowerOnPic && loadPowerOnPicture)
        loadPowerOnPicture(m_options.powerOnPicFile);
    OnModifyRadioId();
}

uint32_t MesSystemDlg::numbered(uint64_t request, RadioIdFields* fields) const
{
    // The numbering plan, the sub-type and the IDs are the loaded configuration's: the station
    // counts on in its own image and never touches the one open in the main window.
    const CMachineData* image = m_codeplugImage.get();
    *fields = image ? RadioIdFieldsOf(*image) : RadioIdFields{};
    const uint8_t subType = image ? image->Model().radioSubType : 0;
    const bool pdtNumbering = image && image->Model().pdtNumbering != 0;
    // Beyond every ID the numbering starts again, as it does beyond its plan's last one.
    return ApplyStationRadioId(request > 0xFFFFFFFFull ? 0 : uint32_t(request), subType, pdtNumbering,
                               *fields);
}

void MesSystemDlg::applyRadioId(uint64_t request)
{
    RadioIdFields fields;
    m_radioId = numbered(request, &fields);
    if (CMachineData* image = m_codeplugImage.get())
        StoreRadioIdFields(fields, *image);
    m_signallingId = fields.radioId;
    m_requested = request;
    m_radioIdEdit->setText(QString::number(m_radioId));
    m_shownText = m_radioIdEdit->text();
}

bool MesSystemDlg::radioIdReady()
{
    // A counter raised by hand while the station is open: the IDs up to it are not given again.
    const RadioIdCounter now = m_folder->Counter();
    if (now != m_counterSeen) {
        m_lastId->setText(now.text);
        if (now.state == RadioIdCounter::State::Number && now.value >= m_radioId) {
            qCWarning(lcOlvy).noquote()
                << "station: the radio-ID counter in" << m_folder->CounterFile() << "was raised to"
                << now.text << "while the station was open; numbering goes on after it";
            applyRadioId(RadioIdCounter::After(now.value));
        }
    }
    m_counterSeen = now;
    const CounterOutcome check = m_folder->CheckCounter();
    if (!check) {
        const QString failure = counterFailure(check, m_radioId, *m_folder);
        qCWarning(lcOlvy).noquote() << "station: no run started:" << failure;
        ShowResult(kFailed, failure);
    }
    return bool(check);
}

void MesSystemDlg::OnModifyRadioId()
{
    // Without a configuration there is nothing to number and nothing to run.
    if (m_configDir.isEmpty())
        return;
    if (m_modifyId->isChecked()) {
        m_radioIdEdit->setEnabled(true);
        m_barcode->setEnabled(false);
        m_execute->setEnabled(false);
        m_radioIdEdit->setFocus();
        m_radioIdEdit->selectAll();
        return;
    }
    m_barcode->setEnabled(true);
    m_execute->setEnabled(true);
    m_radioIdEdit->setEnabled(false);
    // The ID the numbering showed keeps the number it came from; a typed one is asked for as typed.
    const QString shown = m_radioIdEdit->text();
    applyRadioId(shown == m_shownText ? m_requested : RadioIdFromText(shown));
    m_barcode->selectAll();
    m_barcode->setFocus();
}

void MesSystemDlg::AdvanceRadioId(const RadioIdCounter& left)
{
    const QString shown = m_radioIdEdit->text().trimmed();
    m_lastId->setText(shown);
    applyRadioId(uint64_t(RadioIdFromText(shown)) + 1);
    // The counter as this station left it: a change from here on is someone else's.
    m_counterSeen = left;
}

void MesSystemDlg::OnClearBarcode()
{
    // A mis-scan while a run waits (a restart, the second scan, the test program) is cleared too;
    // the run goes on with the code it started with.
    if (!discardPendingMove())
        return;
    m_barcode->clear();
    m_barcode->setFocus();
}

void MesSystemDlg::OnLeave()
{
    if (!discardPendingMove())
        return;
    // Each ID was stored as it was given; what cannot be stored now is only said. The box is read
    // as the counter is: one that shows the counter found holding no ID ("+5") has no ID to store.
    const RadioIdCounter shown = RadioIdCounter::Parse(m_lastId->text());
    if (shown.state == RadioIdCounter::State::Number && shown.value <= std::numeric_limits<uint32_t>::max()) {
        const uint32_t id = uint32_t(shown.value);
        const CounterOutcome stored = m_folder->StoreRadioId(id, m_counterSeen);
        if (!stored && stored.fault != CounterOutcome::Fault::NotHeld)
            qCWarning(lcOlvy).noquote()
                << "station: the last radio ID" << id
                << "was not stored on leaving:" << counterFailure(stored, id, *m_folder);
    }
    reject();
}

void MesSystemDlg::reject()
{
    if (dropRunningRadio() && discardPendingMove())
        QDialog::reject();
}

bool MesSystemDlg::dropRunningRadio()
{
    if (!m_radioRunning)
        return true;
    const QString barcode = m_scanned;
    // A termination signal is the answer that closes, also while the question is open.
    const bool agreed =
        AskBeforeClosing(this, windowTitle(), LangText(kTextRunDiscard).arg(barcode), confirm);
    if (m_closing || !agreed)
        return false;
    if (!m_radioRunning)
        return true; // the run ended while the question was open; its report is asked for apart
    QByteArray written = m_runResult;
    std::optional<uint32_t> spent;
    if (m_work) {
        const std::lock_guard<std::mutex> hold(m_work->lock);
        if (written.isEmpty())
            written = m_work->written;
        spent = m_work->spentId;
    }
    QString what = olvy::gbkToUnicode(written);
    if (written.isEmpty())
        what = spent ? QStringLiteral("the codeplug, unconfirmed: its commit went out, so the radio may hold "
                                      "radio ID %1")
                           .arg(*spent)
                     : QStringLiteral("nothing");
    qCWarning(lcOlvy).noquote() << "station: the run of" << barcode
                                << "was dropped unfinished and unreported;"
                                << "written:" << what;
    return true;
}

void MesSystemDlg::done(int result)
{
    m_closing = true;
    // A request out is given up, so that nothing waits on the server after the close; a move's
    // answer, which says whether the server took the report, has a short while longer.
    if (m_requestRunning)
        m_api->GiveUp(m_moveInFlight ? kMoveAnswerWaitMs : 0);
    // No worker may outlive the dialog it reports to.
    StopRun();
    // A worker let go may still give a radio its ID: the folder stays held until it has ended.
    if (!m_workerLetGo)
        m_folder->Release();
    QDialog::done(result);
}

void MesSystemDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept(); // the station never closes on Esc
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (focusWidget() == m_barcode && m_barcode->isEnabled())
            onEnterInBarcode();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void MesSystemDlg::onEnterInBarcode()
{
    if (m_requestRunning)
        return;
    std::lock_guard<std::recursive_mutex> lock(g_csDevice);
    if (m_busy) {
        if (m_secondScanPending && secondScan)
            secondScan();
        return;
    }
    StartExecute();
}

void MesSystemDlg::StartExecute()
{
    if (m_movePending)
        return ReportPendingMove();
    m_busy = true;
    if (execute)
        execute();
    else
        m_busy = false;
}

QString MesSystemDlg::TestProgramCommand()
{
    const QString set = theUf.GetIniString(QStringLiteral("mes"), QStringLiteral("test_program")).trimmed();
    return set.isEmpty() ? QStringLiteral("\"%1\"").arg(
                               ResolvePathCase(g_strStartDir + QStringLiteral("/AutoTester/AutoTester")))
                         : set;
}

QString MesSystemDlg::TestProgramConfig()
{
    const QString set = theUf.GetIniString(QStringLiteral("mes"), QStringLiteral("test_config")).trimmed();
    return set.isEmpty() ? ResolvePathCase(g_strStartDir + QStringLiteral("/AutoTester/Config.ini")) : set;
}

bool MesSystemDlg::LoadCodeplugFile(const QString& path)
{
    int failure = 0;
    auto image = std::make_unique<CMachineData>();
    CodeplugBuffer buffer;
    {
        const WaitCursor wait;
        const CodeplugLoad load = LoadCodeplugBuffer(path, &buffer);
        if (load == CodeplugLoad::TooLarge)
            failure = kTextCodeplugTooLarge;
        else if (load == CodeplugLoad::NotOpened)
            failure = 207;
        else if (theUf.GetDataFileModelCode(path) == 0)
            failure = 428;
        else if (load != CodeplugLoad::Loaded || !image->LoadDataFile(path))
            failure = 211;
    }
    if (failure) {
        ShowResult(kFailed, LangText(failure));
        return false;
    }
    // The station keeps its own image: the one open in the main window stays as it is.
    m_codeplugImage = std::move(image);
    m_codeplug = std::move(buffer);
    // Numbering goes on from the configuration's own ID (the PDT number where the sub-type numbers
    // by the PDT plan, else the signalling ID), or after the last ID given when the own one would
    // not lie above it: the configuration file keeps its ID while the station counts on.
    const CMachineData& loaded = *m_codeplugImage;
    uint64_t start = StationUsesPdtNumbering(loaded.Model().radioSubType) ? loaded.m_pdtDialMode.BaseId
                                                                          : loaded.m_signalDigital.radioId;
    const RadioIdCounter last = m_folder->Counter();
    RadioIdFields fields;
    if (last.state == RadioIdCounter::State::Number && numbered(start, &fields) <= last.value)
        start = RadioIdCounter::After(last.value);
    m_requested = start;
    m_radioIdEdit->setText(QString::number(start));
    m_shownText = m_radioIdEdit->text();
    return true;
}

bool MesSystemDlg::LoadPowerOnPicture(const QString& path)
{
    m_picture.clear();
    const int failure = LoadStationPicture(path, &m_picture);
    m_pictureBad = failure != 0;
    if (failure)
        ShowResult(kFailed, LangText(failure));
    return !failure;
}

std::shared_ptr<StationWork> MesSystemDlg::newWork()
{
    auto work = std::make_shared<StationWork>();
    work->dialog = this;
    work->verify = m_verifyState;
    work->codeplug = m_codeplug;
    work->image = m_codeplugImage;
    return work;
}

void MesSystemDlg::startWorker(std::function<void(StationWork&)> run, std::function<void()> then)
{
    if (!m_work)
        m_work = newWork();
    const std::shared_ptr<StationWork> work = m_work;
    QThread* thread = QThread::create([work, run = std::move(run)] { run(*work); });
    m_thread = thread;
    // The thread object takes the report: deleting it drops a report still queued.
    connect(thread, &QThread::finished, thread, [this, thread, work, then = std::move(then)] {
        {
            const std::lock_guard<std::mutex> hold(work->lock);
            if (!work->dialog) {
                thread->deleteLater(); // let go: nobody to report to
                return;
            }
        }
        m_thread = nullptr;
        m_work.reset();
        thread->deleteLater();
        m_verifyState = work->verify;
        if (then)
            then();
    });
    thread->start();
}

void MesSystemDlg::StopRun()
{
    if (!m_thread)
        return;
    QThread* thread = std::exchange(m_thread, nullptr);
    const std::shared_ptr<StationWork> work = std::move(m_work);
    work->stop = true;
    // Queued banner and radio-ID reports of the stopped run are not served while it ends. A step
    // that does not see the stop request (blocked in a read that never returns) is let go: the
    // dialog never waits on it.
    if (thread->wait(kStopWaitMs)) {
        delete thread;
    } else {
        const std::lock_guard<std::mutex> hold(work->lock);
        work->dialog = nullptr;
        m_workerLetGo = true;
        qCWarning(lcOlvy) << "station: a step did not end within" << kStopWaitMs
                          << "ms of the stop request; it is left to end on its own";
    }
    stopProgress();
    m_busy = false;
    m_secondScanPending = false;
    m_radioRunning = false;
}

void MesSystemDlg::lockForRun(bool locked)
{
    // Run needs a configuration and the radio ID applied.
    m_execute->setEnabled(!locked && !m_configDir.isEmpty() && !m_modifyId->isChecked());
    m_leave->setEnabled(!locked);
    // A group's own controls keep their states under it.
    for (QWidget* w : m_runInputs)
        w->setEnabled(!locked);
}

void MesSystemDlg::startProgress()
{
    m_progress->setRange(0, 18);
    m_progressStep = 0;
    m_progress->setValue(0);
    m_progressTimer.start();
}

void MesSystemDlg::stopProgress()
{
    m_progressTimer.stop();
    m_progress->setValue(18);
}

StationPlan MesSystemDlg::makePlan(StationWork& work) const
{
    StationPlan plan;
    plan.options = m_options;
    for (size_t i = 0; i < m_verify.size(); ++i)
        plan.verify[size_t(kVerifyOptionItem[i])] = m_verify[i]->isChecked();
    plan.plannedSerial = m_api->PlannedSerial();
    plan.plannedEsn = m_api->PlannedEsn();
    plan.barcode = m_scanned;
    plan.assembly = assemblyList();
    plan.radioId = m_signallingId; // the digital signalling ID; a PDT number has its own rule
    plan.image = work.image.get();
    plan.codeplug = &work.codeplug;
    plan.picture = m_picture;
    plan.pictureBad = m_pictureBad;
    return plan;
}

namespace {

// The radio the drive scan found, else the one OLVY_RADIO names; taken on the UI thread.
std::function<std::unique_ptr<LinkTransport>()> radioOpener()
{
    QString device = g_bUsbConnected ? g_strDevicePath : QString();
    if (device.isEmpty())
        device = RadioFromEnvironment();
    return [device]() -> std::unique_ptr<LinkTransport> {
        if (device.isEmpty())
            return nullptr;
        QString error;
        return OpenLinkTransport(device, &error);
    };
}

} // namespace

StationIo MesSystemDlg::stationIo(const std::shared_ptr<StationWork>& work)
{
    StationIo io = m_io;
    if (!io.openRadio)
        io.openRadio = radioOpener();
    io.stop = &work->stop;
    io.banner = [work](int kind, const QString& message) {
        work->post([kind, message](MesSystemDlg& dlg) { dlg.ShowResult(kind, message); });
    };
    // The radio may have its ID once its codeplug's commit is out: the ID is stored before, so
    // that no way the commit, the station or the program ends offers it again.
    io.spendRadioId = [work, folder = m_folder, barcode = m_scanned, given = m_radioId, from = m_requested,
                       read = m_counterSeen]() -> QString {
        const CounterOutcome stored = folder->StoreRadioId(given, read, from);
        if (!stored) {
            const QString failure = counterFailure(stored, given, *folder);
            qCWarning(lcOlvy).noquote()
                << "station: the codeplug of" << barcode << "was not committed:" << failure;
            return failure;
        }
        {
            const std::lock_guard<std::mutex> hold(work->lock);
            work->spentId = given;
        }
        work->post([left = stored.counter](MesSystemDlg& dlg) { dlg.AdvanceRadioId(left); });
        return {};
    };
    io.commitEnded = [barcode = m_scanned, given = m_radioId](StationIo::Commit commit) {
        if (commit == StationIo::Commit::AnswerLost)
            qCWarning(lcOlvy).noquote() << "station: the codeplug commit of" << barcode
                                        << "went out and its answer was lost; the radio may hold radio ID"
                                        << given << "- it is not given again";
        else if (commit == StationIo::Commit::NotSent)
            qCWarning(lcOlvy).noquote() << "station: the codeplug commit of" << barcode
                                        << "did not go out; radio ID" << given << "is skipped";
    };
    io.stepWritten = [work](const QByteArray& written) {
        const std::lock_guard<std::mutex> hold(work->lock);
        work->written = written;
    };
    return io;
}

void MesSystemDlg::OnExecute()
{
    ShowResult(kClear, {});
    m_progress->setValue(0);
    m_scanned = m_barcode->text().trimmed();
    m_secondScanPending = false;
    auto refuse = [this](int number) {
        ShowResult(kFailed, LangText(number));
        m_busy = false;
    };
    if (m_scanned.isEmpty())
        return refuse(kTextEmptyBarcode);
    if (m_configDir.isEmpty() || FindMonoIni(m_configDir).isEmpty())
        return refuse(kTextNoMonoIni);
    if (const int missing = CheckConfiguredFiles(m_options))
        return refuse(missing);
    if (m_options.writeFrequency && !radioIdReady()) {
        m_busy = false;
        return;
    }
    if (!getToken()) {
        m_busy = false;
        return;
    }
    m_runLot = m_api->CurrentLot();
    m_plannedSerialEdit->clear();
    MesOutcome outcome;
    const QString barcode = m_scanned;
    const QString computer = m_computer->text();
    if (!request([this, barcode, computer] { return m_api->LotCheck(barcode, computer); }, &outcome)) {
        m_busy = false;
        return;
    }
    showOutcome(outcome);
    m_plannedSerial = m_api->PlannedSerial();
    m_plannedSerialEdit->setText(olvy::gbkToUnicode(m_plannedSerial));
    if (!outcome.ok) {
        m_busy = false;
        return;
    }
    // What the radio gets is this bar code's plan or nothing.
    const bool serialFromPlan = m_options.writeSn && !assemblyList();
    if (serialFromPlan && m_plannedSerial.isEmpty())
        return refuse(kTextNoPlannedSerial);
    if (m_options.writeSn && m_options.writeEsn && m_api->PlannedEsn().isEmpty())
        return refuse(kTextNoPlannedEsn);

    m_work = newWork();
    StationIo io = stationIo(m_work);
    m_runResult.clear();
    m_radioRunning = true;
    lockForRun(true);
    startProgress();
    auto end = std::make_shared<StationEnd>(StationEnd::Failed);
    auto result = std::make_shared<QByteArray>();
    startWorker(
        [io, plan = makePlan(*m_work), end, result](StationWork& work) mutable {
            StationRun run(plan, io, work.verify);
            *end = run.Run();
            *result = run.Result();
        },
        [this, end, result] {
            m_runResult = *result;
            onRunEnded(*end);
        });
}

void MesSystemDlg::onRunEnded(StationEnd end)
{
    switch (end) {
    case StationEnd::Failed:
        endFailed();
        break;
    case StationEnd::Passed:
        endPassed();
        break;
    case StationEnd::SecondScan:
        m_barcode->clear();
        m_secondScanPending = true;
        m_barcode->setFocus();
        break;
    case StationEnd::TestProgram:
        startTestProgram(true);
        break;
    }
}

void MesSystemDlg::endFailed()
{
    m_radioRunning = false;
    lockForRun(false);
    stopProgress();
    m_barcode->setFocus();
    m_busy = false;
}

void MesSystemDlg::endPassed()
{
    m_radioRunning = false;
    lockForRun(false);
    // The radio is written and its ID spent: its report is kept until the server has taken it.
    m_movePending = true;
    m_moveAnswerLost = false;
    m_moveRefusal.clear();
    m_moveBarcode = m_scanned;
    m_moveResult = m_runResult;
    m_moveLot = m_runLot;
    ReportPendingMove();
}

void MesSystemDlg::ReportPendingMove()
{
    if (!m_movePending)
        return;
    m_busy = true;
    ShowResult(kClear, {});
    bool moved = false;
    if (getToken()) {
        MesOutcome outcome;
        const QString value = olvy::gbkToUnicode(m_moveResult);
        const QString barcode = m_moveBarcode;
        const QString computer = m_computer->text();
        const MesLot lot = m_moveLot;
        m_moveInFlight = true;
        const bool answered =
            request([this, value, barcode, computer,
                     lot] { return m_api->LotMove(QStringLiteral("1"), value, barcode, computer, lot); },
                    &outcome);
        m_moveInFlight = false;
        // An earlier move that lost its answer may still be held by the server, whatever a later
        // one came to.
        m_moveAnswerLost = m_moveAnswerLost || outcome.answerLost;
        if (!outcome.refusal.isEmpty())
            m_moveRefusal = outcome.refusal;
        if (m_closing) {
            // The station closed while the move was out: its answer tells what became of it.
            if (outcome.ok)
                qCWarning(lcOlvy).noquote() << "station: the report of" << barcode
                                            << "went out as the station closed; the server took it";
            else if (outcome.cancelled && outcome.answerLost)
                qCWarning(lcOlvy).noquote()
                    << "station: the report of" << barcode
                    << "went out as the station closed; its answer was not awaited, the server may hold it:"
                    << value;
            else if (outcome.answerLost)
                // It went out whole: no answer is no refusal.
                qCWarning(lcOlvy).noquote() << "station: the report of" << barcode
                                            << "went out as the station closed and its answer was lost (" +
                                                   outcome.cause + "); the server may hold it:"
                                            << value;
            else if (outcome.cancelled)
                qCWarning(lcOlvy).noquote()
                    << "station: the report of" << barcode << droppedReport() << value;
            else
                qCWarning(lcOlvy).noquote()
                    << "station: the report of" << barcode
                    << "went out as the station closed; its answer:" << outcome.Banner()
                    << "- it is not sent again:" << value;
            return;
        }
        if (answered) {
            showOutcome(outcome);
            moved = outcome.ok;
        }
    }
    if (m_closing)
        return; // the close discarded the report before it went out, and said so
    stopProgress();
    if (moved) {
        m_movePending = false;
        m_moveResult.clear();
        m_barcode->setReadOnly(false);
        m_barcode->clear();
    } else {
        // Say how to go on, then what failed: a long server message never hides the call. The bar
        // code stays with its radio.
        const QString failure = m_result->text();
        ShowResult(kFailed,
                   LangText(m_moveAnswerLost ? kTextMoveRetryLost : kTextMoveRetry).arg(m_moveBarcode) +
                       (failure.isEmpty() ? QString() : QLatin1Char('\n') + failure));
        m_barcode->setText(m_moveBarcode);
        m_barcode->setReadOnly(true);
    }
    m_barcode->setFocus();
    m_busy = false;
}

bool MesSystemDlg::discardPendingMove()
{
    if (!m_movePending)
        return true;
    // A termination signal is the answer that closes, also while the question is open.
    // A move whose answer was lost may have reached the server: the question does not call it unreported.
    const QString question =
        LangText(m_moveAnswerLost ? kTextMoveDiscardLost : kTextMoveDiscard).arg(m_moveBarcode);
    const bool agreed = AskBeforeClosing(this, windowTitle(), question, confirm);
    // The station closed while the question was open, and that close said what became of the
    // report: whatever asked goes no further.
    if (m_closing || !agreed)
        return false;
    if (!m_movePending)
        return true;
    // A move already out is not unsent: its answer is logged when it arrives.
    if (!m_moveInFlight)
        qCWarning(lcOlvy).noquote() << "station: the report of" << m_moveBarcode << droppedReport()
                                    << olvy::gbkToUnicode(m_moveResult);
    m_movePending = false;
    m_moveResult.clear();
    // Nothing is left to report: neither the banner's call to report it nor its bar code stays.
    ShowResult(kClear, {});
    m_barcode->setReadOnly(false);
    m_barcode->clear();
    return true;
}

QString MesSystemDlg::droppedReport() const
{
    // A move that went out whole and lost its answer may have reached the server; one the server
    // answered with a refusal was sent, but not taken.
    if (m_moveAnswerLost)
        return QStringLiteral("was discarded; its answer was lost, the server may hold it:");
    if (!m_moveRefusal.isEmpty())
        return QStringLiteral("was discarded unreported; the server refused it: %1 -").arg(m_moveRefusal);
    return QStringLiteral("was discarded unsent:");
}

void MesSystemDlg::CheckSecondScan()
{
    const QString code = m_barcode->text().trimmed();
    const int failure = ::CheckSecondScan(code, m_verifyState.read[kItemSerial], m_plannedSerial);
    m_secondScanPending = false;
    if (failure) {
        ShowResult(kFailed, LangText(failure));
        m_barcode->clear();
        endFailed();
        return;
    }
    ShowResult(kProgress, LangText(kTextScanPassed));
    if (m_options.testVco)
        startTestProgram(false);
    else
        endPassed();
}

void MesSystemDlg::startTestProgram(bool announce)
{
    if (announce)
        ShowResult(kProgress, LangText(kTextTestRunning));
    auto outcome = std::make_shared<TestProgramOutcome>();
    startWorker(
        [outcome, program = TestProgramCommand(), config = TestProgramConfig(),
         record = QDir(g_strStartDir).filePath(QLatin1String(kTestRunRecord))](StationWork& work) {
            *outcome =
                RunTestProgram(program, config, &work.stop, record, [&work, record](const QString& why) {
                    work.post([record, why](MesSystemDlg& dlg) { dlg.tellUnrecorded(record, why); });
                });
        },
        [this, outcome] {
            if (!outcome->cleared) {
                ShowResult(kFailed, LangText(kTextTestResultUnwritable).arg(TestProgramConfig()));
                return endFailed();
            }
            if (outcome->earlierVerdict) {
                ShowResult(kFailed, LangText(kTextTestResultEarlier).arg(TestProgramConfig()));
                return endFailed();
            }
            if (!outcome->started) {
                ShowResult(kFailed, LangText(kTextNoTestProgram));
                return endFailed();
            }
            if (!outcome->passed) {
                ShowResult(kFailed, LangText(kTextTestFailed));
                return endFailed();
            }
            ShowResult(kPassed, LangText(kTextTestPassed));
            m_runResult += "Test_VCO:pass,TestResult:" + olvy::unicodeToGbk(outcome->value) + "|";
            endPassed();
        });
}

void MesSystemDlg::tellUnrecorded(const QString& record, const QString& why)
{
    // Once: the run goes on, and the line is not held up by the same word on every radio.
    if (m_unrecordedTold || m_closing)
        return;
    m_unrecordedTold = true;
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                LangText(kTextTestRunUnrecorded).arg(TestRunRecordOf(record), why),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("testRunUnrecorded"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MesSystemDlg::OnGetSampleInfo()
{
    if (m_busy || WorkerRunning() || m_requestRunning)
        return;
    m_busy = true;
    m_work = newWork();
    StationIo io = stationIo(m_work);
    lockForRun(true);
    startWorker(
        [io, plan = makePlan(*m_work)](StationWork& work) mutable {
            StationRun run(plan, io, work.verify);
            run.ReadRadioInfo(0);
        },
        [this] {
            // The values stay as read, also those read before a failure.
            constexpr std::array<int, 9> items = {
                kItemRadioName,   kItemSubModel, kItemBand, kItemFirmware, kItemProgramVersion,
                kItemHardVersion, kItemSerial,   kItemEsn,  kItemFlashType};
            for (size_t i = 0; i < items.size(); ++i)
                m_sample[i]->setText(m_verifyState.sample[size_t(items[i])]);
            lockForRun(false);
            m_busy = false;
            m_barcode->setFocus();
        });
}
