// The radio test mode dialog and its tuning mode.
#include "gui/station/testmodedlg.h"
#include "gui/controls/controlid.h"

#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "core/model/tonecodes.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Owns the radio link on its own thread; every job runs there, one after the other.
class TestModeWorker : public QObject {
public:
    // Takes over the link. The session works on the same link through a plain pointer and does not
    // own it.
    explicit TestModeWorker(std::unique_ptr<LinkTransport> link)
        : m_link(std::move(link)), m_session(m_link.get())
    {
    }
    TestSession& Session() { return m_session; }

private:
    // The link must stay declared before the session: the session is built from its pointer, and
    // members are destroyed in reverse order, so the session goes while the link still exists.
    std::unique_ptr<LinkTransport> m_link;
    TestSession m_session;
};

namespace {

// The label is made without a parent; the layout it is put in gives it one. A control that goes
// into no layout needs its parent set by hand, as the hidden tuning PTT button does.
QLabel* label(int id, const QString& caption = QString())
{
    return WithId(new QLabel(caption), id);
}

QPushButton* button(int id, const QString& caption)
{
    return WithId(new QPushButton(caption), id);
}

QString pttText(bool keyed)
{
    // The keyed state is the one the user must not miss.
    return keyed ? QStringLiteral("PTT ●") : QStringLiteral("PTT");
}

} // namespace

// Builds the controls and the timers but exchanges nothing with the radio; that begins in Start.
// The window flags leave out the system menu and close button, so Exit is the regular way out.
CTestModeDlg::CTestModeDlg(QWidget* parent, DownloadLinkFactory factory)
    : QDialog(parent), m_factory(std::move(factory)), m_berFolder(g_strStartDir)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(LangText(5234));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_fixedModel = ModelTraitsOf(g_strModelName).fixedTestFreqs;
    BuildControls();

    // The timers belong to the dialog and are created stopped. The methods that enter a
    // measurement, a poll or a procedure start them, and Shutdown stops them all.
    auto makeTimer = [this](int period, bool single, auto slot) {
        auto* t = new QTimer(this);
        t->setInterval(period);
        t->setSingleShot(single);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    // A measuring poll, one question at a time as the radio answers them; a failed answer stops
    // the measuring.
    auto measure = [this](uint16_t command, uint8_t kind, auto read, auto show) {
        return [this, command, kind, read, show] {
            // The bit error rate waits while the test transmits.
            if (m_jobs.Pending() > 0 ||
                (command == LINK_CMD_TEST_MEASURE && kind == TEST_MEASURE_BER && m_testPtt))
                return;
            Send(command, kind, false, [this, read, show](const TestReply& r) {
                const auto v = r.ok ? read(r.data) : std::nullopt;
                if (!v) {
                    StopMeasure();
                    ShowFailure();
                    return;
                }
                show(*v);
            });
        };
    };
    const auto showMeasure = [this](const QString& shown, uint32_t value) {
        m_measureValue->setText(shown);
        // The averages and counters are redrawn when Record returns true; the current value is
        // shown either way.
        if (m_ber.Record(value))
            ShowBer();
    };
    const auto measureReply = [](uint8_t kind) {
        return [kind](const std::vector<uint8_t>& d) { return ReadMeasureReply(kind, d.data(), d.size()); };
    };
    m_berTimer = makeTimer(m_periods.ber, false,
                           measure(LINK_CMD_TEST_MEASURE, TEST_MEASURE_BER, measureReply(TEST_MEASURE_BER),
                                   [showMeasure](uint32_t v) { showMeasure(FormatBerPercent(v), v); }));
    m_rssiTimer = makeTimer(m_periods.rssi, false,
                            measure(LINK_CMD_TEST_MEASURE, TEST_MEASURE_RSSI, measureReply(TEST_MEASURE_RSSI),
                                    [showMeasure](uint32_t v) { showMeasure(QString::number(v), v); }));
    m_voltageTimer =
        makeTimer(m_periods.voltage, false,
                  measure(
                      LINK_CMD_TEST_VOLTAGE, TEST_VOLTAGE_KIND,
                      [](const std::vector<uint8_t>& d) { return ReadVoltageReply(d.data(), d.size()); },
                      [this](uint16_t v) { m_ratio->setText(FormatVoltage(v)); }));
    m_pollTimer = makeTimer(m_periods.poll, false, [this] {
        if (m_jobs.Pending() > 0)
            return;
        // The item is copied now because the reply comes later, when m_item may have changed; the
        // reply must be decoded for the item that was asked for.
        const int item = m_item;
        Send(LINK_CMD_TEST_TUNE_READ, uint8_t(item), false, [this, item](const TestReply& r) {
            const auto v = r.ok ? ReadTuneReadReply(item, r.data.data(), r.data.size()) : std::nullopt;
            if (!v) {
                m_pollTimer->stop();
                m_save->setEnabled(true);
                m_undo->setEnabled(true);
                ShowFailure();
                return;
            }
            // Polling may have been switched off while this reply was on its way. It must then not
            // overwrite a value the user has entered since.
            if (m_polling)
                SetValueShown(*v);
        });
    });
    // Single shot: each spin or slider move starts it again, so the value goes out once the moves
    // have paused for a whole period.
    m_sendTimer = makeTimer(m_periods.send, true, [this] { SendItemValue(); });
    m_blinkTimer = makeTimer(m_periods.blink, false, [this] {
        // The reply to the procedure request clears m_procedureBusy, and the next tick puts back
        // the caption and the four buttons that OnProcedure disabled.
        if (!m_procedureBusy) {
            m_blinkTimer->stop();
            m_busy->hide();
            m_procedure->setText(LangText(5245));
            for (QWidget* w : {static_cast<QWidget*>(m_procedure), static_cast<QWidget*>(m_save),
                               static_cast<QWidget*>(m_undo), static_cast<QWidget*>(m_tuningButton)})
                w->setEnabled(true);
        }
        m_busy->setText(m_blink ? QStringLiteral("●") : QStringLiteral("○"));
        m_blink = !m_blink;
    });
}

CTestModeDlg::~CTestModeDlg()
{
    Shutdown();
}

// The constructor has already given the timers their intervals, so storing the new periods alone
// would change nothing; each timer has to be set as well.
void CTestModeDlg::SetPeriodsForTests(const Periods& p)
{
    m_periods = p;
    m_berTimer->setInterval(p.ber);
    m_rssiTimer->setInterval(p.rssi);
    m_voltageTimer->setInterval(p.voltage);
    m_pollTimer->setInterval(p.poll);
    m_sendTimer->setInterval(p.send);
    m_blinkTimer->setInterval(p.blink);
}

void CTestModeDlg::BuildControls()
{
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;

    // Test signals.
    m_testArea = WithId(new QGroupBox(LangText(5236)), 15030);
    auto* tg = new QGridLayout(m_testArea);
    m_mode = WithId(new QComboBox, IDC_MODE);
    m_point = WithId(new QComboBox, IDC_POINT);
    m_signal = WithId(new QComboBox, IDC_SIGNAL);
    m_signal->setMinimumContentsLength(22);
    m_set114 = WithId(new QComboBox, IDC_SET114);
    m_set108 = WithId(new QComboBox, IDC_SET108);
    m_set109 = WithId(new QComboBox, IDC_SET109);
    m_rxFreq = label(IDC_RX_FREQ);
    m_txFreq = label(IDC_TX_FREQ);
    int r = 0;
    // Places a caption and its control side by side and moves r on once, in the second call. The
    // PTT button below then takes the next free row.
    auto addRow = [&](int labelId, int caption, QWidget* w) {
        tg->addWidget(label(labelId, LangText(caption)), r, 0);
        tg->addWidget(w, r++, 1);
    };
    addRow(1499, 5251, m_mode);
    addRow(15003, 5235, m_point);
    addRow(15004, 5236, m_signal);
    addRow(1494, 5237, m_set114);
    addRow(1495, 5238, m_set108);
    addRow(1496, 5239, m_set109);
    addRow(15009, 5247, m_rxFreq);
    addRow(15010, 5248, m_txFreq);
    m_ptt = button(IDC_PTT, pttText(false));
    // The button holds no state of its own. Its text is set from m_testPtt once the radio has
    // accepted the change, so a refused command does not leave it looking pressed.
    m_ptt->setCheckable(false);
    tg->addWidget(m_ptt, r++, 0, 1, 2);
    left->addWidget(m_testArea);

    // Measurements.
    m_measureArea = WithId(new QGroupBox, 15029);
    auto* mg = new QGridLayout(m_measureArea);
    m_measureLabel = label(1502);
    m_measureValue = label(IDC_MEASURE);
    m_averageLabel = label(IDC_AVERAGE_LABEL);
    m_average = label(IDC_AVERAGE);
    m_ratioLabel = label(IDC_RATIO_LABEL);
    m_ratio = label(IDC_RATIO);
    m_failsLabel = label(IDC_FAILS_LABEL);
    m_fails = label(IDC_FAILS);
    m_countLabel = label(IDC_COUNT_LABEL);
    m_count = label(IDC_COUNT);
    m_begin = button(IDC_BEGIN, QStringLiteral("Begin"));
    m_end = button(IDC_END, QStringLiteral("End"));
    QLabel* pairs[5][2] = {{m_measureLabel, m_measureValue},
                           {m_averageLabel, m_average},
                           {m_ratioLabel, m_ratio},
                           {m_failsLabel, m_fails},
                           {m_countLabel, m_count}};
    for (int i = 0; i < 5; ++i) {
        mg->addWidget(pairs[i][0], i, 0);
        mg->addWidget(pairs[i][1], i, 1);
        pairs[i][1]->setMinimumWidth(90);
    }
    mg->addWidget(m_begin, 5, 0);
    mg->addWidget(m_end, 5, 1);
    left->addWidget(m_measureArea);

    // Tuning items.
    m_itemArea = WithId(new QGroupBox, 15031);
    auto* ig = new QVBoxLayout(m_itemArea);
    m_items = WithId(new QListWidget, IDC_ITEMS);
    m_items->setMinimumWidth(220);
    m_select = button(IDC_SELECT, LangText(5244));
    ig->addWidget(m_items);
    ig->addWidget(m_select);
    left->addWidget(m_itemArea);
    top->addLayout(left);

    // The tuning area.
    m_tuneArea = WithId(new QGroupBox, 15032);
    auto* ug = new QGridLayout(m_tuneArea);
    m_tabs = WithId(new QTabBar, IDC_TABS);
    m_tabs->setExpanding(false);
    m_value = WithId(new QLineEdit, IDC_VALUE);
    // The event filter lets the dialog see Enter and the loss of focus in the value field, which
    // eventFilter turns into a clamp and, for Enter, a send.
    m_value->installEventFilter(this);
    m_spin = WithId(new QWidget, IDC_SPIN);
    auto* spinLayout = new QVBoxLayout(m_spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    auto* up = new QToolButton;
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton;
    down->setArrowType(Qt::DownArrow);
    up->setObjectName(QStringLiteral("up"));
    down->setObjectName(QStringLiteral("down"));
    spinLayout->addWidget(up);
    spinLayout->addWidget(down);
    m_slider = WithId(new QSlider(Qt::Horizontal), IDC_SLIDER);
    m_bar = WithId(new QProgressBar, IDC_BAR);
    m_min = label(IDC_MIN);
    m_max = label(IDC_MAX);
    m_reported = label(IDC_REPORTED);
    m_pointRxLabel = label(1506, LangText(5242));
    m_pointTxLabel = label(1507, LangText(5243));
    m_pointRx = label(IDC_POINT_RX);
    m_pointTx = label(IDC_POINT_TX);
    m_poll = button(IDC_POLL, LangText(5245));
    m_procedure = button(IDC_PROCEDURE, LangText(5245));
    m_busy = label(IDC_BUSY, QStringLiteral("○"));
    m_save = button(IDC_SAVE, LangText(90000));
    m_undo = button(IDC_UNDO, LangText(90001));
    // Kept hidden: the dialog owns it so it goes with the dialog.
    auto* tunePtt = button(IDC_TUNE_PTT, pttText(false));
    tunePtt->setParent(this);
    tunePtt->hide();
    // The row counter starts again for the tuning grid. Where two cells share a row, the r++
    // stands in the last of them.
    r = 0;
    ug->addWidget(m_tabs, r++, 0, 1, 4);
    ug->addWidget(m_value, r, 0, 1, 2);
    ug->addWidget(m_spin, r++, 2);
    ug->addWidget(m_slider, r++, 0, 1, 4);
    ug->addWidget(m_bar, r++, 0, 1, 4);
    ug->addWidget(m_min, r, 0);
    ug->addWidget(m_max, r++, 3, Qt::AlignRight);
    ug->addWidget(label(1501, LangText(5240)), r, 0);
    ug->addWidget(m_reported, r++, 1);
    ug->addWidget(m_pointRxLabel, r, 0);
    ug->addWidget(m_pointRx, r++, 1, 1, 2);
    ug->addWidget(m_pointTxLabel, r, 0);
    ug->addWidget(m_pointTx, r++, 1, 1, 2);
    m_point8Row = new QWidget;
    auto* p8 = new QGridLayout(m_point8Row);
    p8->setContentsMargins(0, 0, 0, 0);
    m_point8Rx = label(IDC_POINT8_RX);
    m_point8Tx = label(IDC_POINT8_TX);
    p8->addWidget(label(1517, LangText(5258)), 0, 0);
    p8->addWidget(m_point8Rx, 0, 1);
    p8->addWidget(label(1519, LangText(5257)), 1, 0);
    p8->addWidget(m_point8Tx, 1, 1);
    ug->addWidget(m_point8Row, r++, 0, 1, 4);
    m_ratioRow = new QWidget;
    auto* rr = new QGridLayout(m_ratioRow);
    rr->setContentsMargins(0, 0, 0, 0);
    m_wanted = WithId(new QLineEdit, IDC_WANTED);
    m_measured = WithId(new QLineEdit, IDC_MEASURED);
    m_correct = button(IDC_CORRECT, LangText(5276));
    rr->addWidget(label(1881, LangText(5274)), 0, 0);
    rr->addWidget(m_wanted, 0, 1);
    rr->addWidget(label(1882, LangText(5275)), 1, 0);
    rr->addWidget(m_measured, 1, 1);
    rr->addWidget(m_correct, 0, 2, 2, 1);
    ug->addWidget(m_ratioRow, r++, 0, 1, 4);
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_poll);
    actions->addWidget(m_procedure);
    actions->addWidget(m_busy);
    actions->addStretch(1);
    actions->addWidget(m_save);
    actions->addWidget(m_undo);
    ug->addLayout(actions, r++, 0, 1, 4);
    ug->setRowStretch(r, 1);
    m_tuneArea->setMinimumWidth(360);
    top->addWidget(m_tuneArea);

    // The traffic log, visible so the engineer can follow every exchange.
    auto* logBox = new QVBoxLayout;
    m_log = WithId(new QPlainTextEdit, IDC_LOG);
    m_log->setReadOnly(true);
    // Caps the log at 100000 lines; beyond that the oldest are dropped, so a long poll does not
    // grow it without end.
    m_log->setMaximumBlockCount(100000);
    m_log->setMinimumWidth(320);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_log->setFont(mono);
    logBox->addWidget(m_log);
    auto* clear = button(IDC_CLEAR_LOG, LangText(5246));
    logBox->addWidget(clear);
    top->addLayout(logBox, 1);

    auto* bottom = new QHBoxLayout;
    m_exit = button(IDC_EXIT, LangText(5232));
    m_tuningButton = button(IDC_TUNING, LangText(5234));
    m_autoPttBox = WithId(new QCheckBox(LangText(5254)), IDC_AUTO_PTT);
    bottom->addWidget(m_tuningButton);
    bottom->addWidget(m_autoPttBox);
    bottom->addStretch(1);
    bottom->addWidget(m_exit);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(bottom);
    resize(1100, 620);

    // This has to follow the main layout, which makes the areas children of the dialog; before
    // that findChildren would miss their buttons. Buttons in a QDialog are auto-default at first,
    // and Enter could then click one of them.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    // The activated signal comes from a choice by the user and not from setCurrentIndex. The code
    // can therefore reset these lists without sending a command to the radio; where a command is
    // wanted, as in RefillPoints, the handler is called directly.
    connect(m_mode, &QComboBox::activated, this, &CTestModeDlg::OnModeChanged);
    connect(m_point, &QComboBox::activated, this, &CTestModeDlg::OnPointChanged);
    connect(m_signal, &QComboBox::activated, this, &CTestModeDlg::OnSignalChanged);
    connect(m_set114, &QComboBox::activated, this, &CTestModeDlg::OnSet114Changed);
    connect(m_set108, &QComboBox::activated, this,
            [this](int index) { Send(LINK_CMD_TEST_SET_108, uint8_t(index), true); });
    connect(m_set109, &QComboBox::activated, this,
            [this](int index) { Send(LINK_CMD_TEST_SET_109, uint8_t(index), true); });
    connect(m_ptt, &QPushButton::clicked, this, &CTestModeDlg::OnTestPtt);
    connect(m_begin, &QPushButton::clicked, this, &CTestModeDlg::OnBegin);
    connect(m_end, &QPushButton::clicked, this, &CTestModeDlg::OnEnd);
    connect(clear, &QPushButton::clicked, m_log, &QPlainTextEdit::clear);
    connect(m_exit, &QPushButton::clicked, this, &CTestModeDlg::OnExit);
    connect(m_tuningButton, &QPushButton::clicked, this, &CTestModeDlg::OnTuningToggle);
    connect(m_select, &QPushButton::clicked, this, &CTestModeDlg::OnSelectItem);
    connect(m_items, &QListWidget::itemDoubleClicked, this, [this] { OnSelectItem(); });
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0 && tab != m_tabs->currentIndex())
            m_tabs->setCurrentIndex(tab);
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) {
        // The index is -1 when the bar has no tabs, and m_item is -1 when no item is open; neither
        // may lead to a point command.
        if (tab >= 0 && m_item >= 0 && !m_tabs->signalsBlocked())
            OnTabChanged(tab);
    });
    connect(up, &QToolButton::clicked, this, [this] { OnSpin(1); });
    connect(down, &QToolButton::clicked, this, [this] { OnSpin(-1); });
    connect(m_slider, &QSlider::valueChanged, this, &CTestModeDlg::OnSliderMoved);
    connect(m_correct, &QPushButton::clicked, this, &CTestModeDlg::OnCorrect);
    connect(m_poll, &QPushButton::clicked, this, &CTestModeDlg::OnPollToggle);
    connect(m_procedure, &QPushButton::clicked, this, &CTestModeDlg::OnProcedure);
    connect(m_save, &QPushButton::clicked, this, [this] { OnSaveItem(true); });
    connect(m_undo, &QPushButton::clicked, this, [this] { OnSaveItem(false); });
}

// Opens the link, hands the worker to m_jobs and waits for the session's start, so it returns with
// the tables loaded or with false. After a failed session start the worker is still running;
// Shutdown, called at the latest by the destructor, ends it.
bool CTestModeDlg::Start()
{
    std::unique_ptr<LinkTransport> link = OpenDownloadLink(m_factory);
    if (!link)
        return false;
    auto worker = std::make_unique<TestModeWorker>(std::move(link));
    // m_jobs becomes the owner below. This plain pointer stays for posting jobs and is cleared in
    // Shutdown.
    m_worker = worker.get();
    // The log function is set before the worker starts, so no exchange goes unlogged. Lines arise
    // while the session works on the worker's thread, and the queued call carries each one to the
    // thread that may touch the log widget.
    m_worker->Session().SetLog([this](const std::string& line) {
        const QString text = QString::fromStdString(line);
        QMetaObject::invokeMethod(
            this, [this, text] { AppendLog(text); }, Qt::QueuedConnection);
    });
    m_jobs.Start(std::move(worker));

    // The results are shared with the job, so they live as long as either side needs them. The
    // start value counts as a failure should the job not fill it in.
    auto result = std::make_shared<TestSession::StartResult>(TestSession::StartResult::ExchangeFailed);
    auto table = std::make_shared<std::vector<uint8_t>>();
    auto tones = std::make_shared<std::vector<uint8_t>>();
    m_jobs.Post([worker = m_worker, result, table, tones] {
        *result = worker->Session().Start(table.get(), tones.get());
    });
    // After this wait the job has finished, so the result and both blocks can be read here without
    // a lock.
    m_jobs.WaitIdle();
    if (*result != TestSession::StartResult::Ok) {
        ShowFailure();
        return false;
    }
    m_tuningTable = *table;
    m_toneBlock = *tones;
    // The points and the tone block must be in place before InitTestControls, which shows the
    // frequencies of the first point and builds the analog signal texts from the tones when that
    // mode is chosen.
    m_points = ParseTuningTable(m_tuningTable.data());
    ApplyModeLayout();
    m_begin->hide();
    m_end->hide();
    InitTestControls();
    m_items->clear();
    for (const TuneItem& item : TuneItemsFor(g_strModelName)) {
        auto* entry = new QListWidgetItem(LangText(item.text), m_items);
        // The item code travels with the entry, because the row number in the list need not equal
        // it. OnSelectItem reads the code back.
        entry->setData(Qt::UserRole, item.item);
    }
    StopMeasure();
    return true;
}

QString CTestModeDlg::LogText() const
{
    return m_log->toPlainText();
}

void CTestModeDlg::AppendLog(const QString& line)
{
    QString l = line;
    // appendPlainText starts a new paragraph itself, so line ends left in the text would show as
    // blank lines: "AB\r\n" is logged as "AB".
    while (l.endsWith(u'\n') || l.endsWith(u'\r'))
        l.chop(1);
    m_log->appendPlainText(l);
}

void CTestModeDlg::ShowFailure()
{
    // No message box may open while the dialog is being shut down.
    if (m_closing)
        return;
    theUi.ShowMessage(427);
}

// The common path for the dialog's commands: the exchange runs on the worker, and the second
// function brings the reply back to the dialog. Callers put whatever depends on the answer into
// done, because Send returns before the answer is there. Several commands in a row are chained
// through done for the same reason.
void CTestModeDlg::Send(uint16_t command, std::vector<uint8_t> data, bool showFailure, Done done)
{
    // Without a running worker, or while closing, done still runs at once with an empty reply. A
    // caller that waits for it to restore its state, such as OnProcedure, is therefore not left
    // hanging.
    if (!m_jobs.Running() || m_closing) {
        TestReply none;
        if (showFailure)
            ShowFailure();
        if (done)
            done(none);
        return;
    }
    // Both functions share this reply: the first fills it on the worker, the second reads it
    // afterwards.
    auto reply = std::make_shared<TestReply>();
    m_jobs.Post([worker = m_worker, command, data = std::move(data),
                 reply] { *reply = worker->Session().Exchange(command, data); },
                [this, reply, showFailure, done] {
                    // The order matters: the dialog first drops its tuning state, then the failure
                    // is shown, and done comes last and sees the state already reset.
                    if (reply->leftTuning)
                        LeaveTuningAfterFailure();
                    if (!reply->ok && showFailure)
                        ShowFailure();
                    if (done)
                        done(*reply);
                });
}

// ---- test signals ----

void CTestModeDlg::InitTestControls()
{
    // Puts the lists into their starting state without sending anything. It runs after the session
    // has started and again after tuning has ended. The values of the list data differ from the
    // row numbers here: the second entry carries 2, so it is selected by data.
    m_set114->clear();
    m_set114->addItem(LangText(4855), 0);
    m_set114->addItem(LangText(4857), 2);
    theUi.SelectComboByData(m_set114, 2);
    m_set108->clear();
    m_set108->addItem(LangText(5252));
    m_set108->addItem(LangText(5253));
    m_set108->setCurrentIndex(0);
    FillPointList(false);
    m_point->setCurrentIndex(0);
    m_rxFreq->setText(FormatFrequency(m_points[0].rx));
    m_txFreq->setText(FormatFrequency(m_points[0].tx));
    m_mode->clear();
    // Index 0 is digital mode: its entry says so.
    m_mode->addItem(LangText(1012));
    m_mode->addItem(LangText(1013));
    m_mode->setCurrentIndex(0);
    m_set109->clear();
    for (int i = 0; i <= 9; ++i)
        m_set109->addItem(QString::number(i));
    m_set109->setCurrentIndex(3);
    // These two settings belong to analog mode; OnModeChanged enables them once the radio has
    // accepted that mode.
    m_set108->setEnabled(false);
    m_set109->setEnabled(false);
    // Comes after the mode is set, because the signal list is built from the mode shown in m_mode.
    FillSignalList();
}

// Changes the list between 8 and 27 points and keeps the selection where it can: going from 8 to
// 27, index 5 stays 5. An empty list has index -1, which the clamp turns into 0. A list of the
// right length is left alone.
void CTestModeDlg::FillPointList(bool fixed)
{
    const int keep = m_point->currentIndex();
    const int count = fixed ? 27 : 8;
    if (m_point->count() == count)
        return;
    m_point->clear();
    for (int i = 1; i <= count; ++i)
        m_point->addItem(QString::number(i));
    m_point->setCurrentIndex(std::clamp(keep, 0, count - 1));
}

// The 27 fixed points replace the tuning table's points under three conditions together: the model
// has them, the mode is analog and the signal is one of these three.
bool CTestModeDlg::FixedPointsWanted(int signal, bool analog) const
{
    return m_fixedModel && analog &&
           (signal == TEST_SIGNAL_BER || signal == TEST_SIGNAL_FSK || signal == TEST_SIGNAL_LOW_TONES);
}

void CTestModeDlg::FillSignalList()
{
    m_signal->clear();
    // Each entry carries the code that goes to the radio, and the rest of the dialog reads that
    // code, not the row.
    if (m_mode->currentIndex() != 1) {
        m_signal->addItem(QStringLiteral("R:Silence  T:Silence"), 0);
        m_signal->addItem(QStringLiteral("R:1031Hz T:1031Hz"), 1);
        m_signal->addItem(QStringLiteral("R:o.153 T:o.153"), 2);
        m_signal->addItem(QStringLiteral("R:None T:FSK sin"), 3);
        m_signal->addItem(QStringLiteral("R:Voltage"), 4);
    } else {
        for (int n = 0; n < TEST_TONE_PAIRS; ++n) {
            // The extra entry goes in just before pair 4, so on such a model pair 4 sits in row 5.
            // From here on row and signal code differ.
            if (m_fixedModel && n == 4)
                m_signal->addItem(QStringLiteral("R:114.8 + 186.2"), TEST_SIGNAL_LOW_TONES);
            QString rx = ToneCodeToText(ToneBlockRx(m_toneBlock, n));
            QString tx = ToneCodeToText(ToneBlockTx(m_toneBlock, n));
            // A side of the pair without a tone gets a caption of its own instead of an empty
            // text.
            if (rx.isEmpty())
                rx = LangText(90025);
            if (tx.isEmpty())
                tx = LangText(90025);
            m_signal->addItem(QStringLiteral("R:") + rx + QStringLiteral("   T:") + tx, n);
        }
        m_signal->addItem(QStringLiteral("RSSI"), TEST_SIGNAL_RSSI);
    }
    theUi.SelectComboByData(m_signal, 0);
}

// Shows the frequencies of the selected point from one of two sources: the fixed texts, which
// serve receive and transmit alike, or the tuning table. With nothing selected, p is -1 and both
// fields are emptied.
void CTestModeDlg::ShowPointFrequency()
{
    const int p = m_point->currentIndex();
    const int signal = m_signal->currentData().toInt();
    if (FixedPointsWanted(signal, m_mode->currentIndex() == 1) && p >= 0 && p < 27) {
        const QString fixed = QString::fromLatin1(FixedTestFrequencyTexts()[size_t(p)]);
        m_rxFreq->setText(fixed);
        m_txFreq->setText(fixed);
        return;
    }
    // Points beyond the sixteen of the tuning table have no frequency to show.
    if (p < 0 || p >= TEST_POINT_ENTRIES) {
        m_rxFreq->clear();
        m_txFreq->clear();
        return;
    }
    m_rxFreq->setText(FormatFrequency(m_points[size_t(p)].rx));
    m_txFreq->setText(FormatFrequency(m_points[size_t(p)].tx));
}

void CTestModeDlg::RefillPoints(int signal, bool analog)
{
    if (FixedPointsWanted(signal, analog)) {
        FillPointList(true);
        return;
    }
    // A selection past the eighth point has no place in the short list. It is moved to the first
    // point and the radio is told, before the list shrinks. Otherwise FillPointList would clamp
    // index 20 to 7 without a command, and the radio would stay on another point than the one
    // shown.
    if (m_point->currentIndex() > 7) {
        m_point->setCurrentIndex(0);
        OnPointChanged(0);
    }
    FillPointList(false);
}

void CTestModeDlg::OnModeChanged(int index)
{
    const bool analog = index == 1;
    // Done before the mode command, so a point command that the shorter list calls for is queued
    // ahead of it.
    RefillPoints(m_signal->currentData().toInt(), analog);
    StopMeasure();
    Send(LINK_CMD_TEST_SET_MODE, uint8_t(index), true, [this, analog](const TestReply& r) {
        if (!r.ok)
            return;
        m_set108->setEnabled(analog);
        m_set109->setEnabled(analog);
        if (!analog) {
            m_rxFreq->setText(FormatFrequency(m_points[0].rx));
            m_txFreq->setText(FormatFrequency(m_points[0].tx));
        }
        // With the mode accepted, the lists go back to the values InitTestControls gives them;
        // setting them here sends nothing. The signal list is refilled before the frequency is
        // shown, since the choice of frequency depends on the selected signal.
        m_point->setCurrentIndex(0);
        theUi.SelectComboByData(m_set114, 2);
        m_set108->setCurrentIndex(0);
        m_set109->setCurrentIndex(3);
        FillSignalList();
        ShowPointFrequency();
    });
}

void CTestModeDlg::OnPointChanged(int index)
{
    // The radio counts points from 1, the list from 0: the first entry sends 1.
    Send(LINK_CMD_TEST_SET_POINT, uint8_t(index + 1), true, [this](const TestReply& r) {
        if (!r.ok)
            return;
        ShowPointFrequency();
        // Samples taken at the old point would distort the average of the new one, so both the
        // fields and the statistics start afresh.
        ClearBer();
        m_ber.Reset();
    });
}

void CTestModeDlg::OnSignalChanged(int)
{
    const int signal = m_signal->currentData().toInt();
    const bool analog = m_mode->currentIndex() == 1;
    // The point list has to fit the new signal first; this may itself queue a point command ahead
    // of the signal command.
    RefillPoints(signal, analog);
    Send(LINK_CMD_TEST_SET_SIGNAL, uint8_t(signal), true, [this, analog](const TestReply& r) {
        if (!r.ok)
            return;
        // While the test transmits, the running measurement is left as it is.
        if (!m_testPtt)
            UpdateMeasureForSignal();
        if (analog)
            ShowPointFrequency();
    });
}

void CTestModeDlg::OnSet114Changed(int)
{
    const int value = m_set114->currentData().toInt();
    Send(LINK_CMD_TEST_SET_114, uint8_t(value), true, [this](const TestReply& r) {
        if (!r.ok)
            return;
        // The RSSI measurement does not depend on this setting. Going on would restart it through
        // EnterMeasure and blank its value.
        if (m_measure == Measure::Rssi && m_mode->currentIndex() == 1)
            return;
        UpdateMeasureForSignal();
    });
}

void CTestModeDlg::OnTestPtt()
{
    // The wanted state is fixed here, but m_testPtt follows only when the radio has accepted it.
    // Shutdown and OnTuningToggle use the flag to decide whether the transmitter must be released.
    const bool key = !m_testPtt;
    Send(LINK_CMD_TEST_PTT, key ? 1 : 0, true, [this, key](const TestReply& r) {
        if (!r.ok)
            return;
        m_testPtt = key;
        m_ptt->setText(pttText(key));
    });
}

// ---- measurements ----

void CTestModeDlg::UpdateMeasureForSignal()
{
    // Picks the measurement that fits the mode, the signal and the 114 setting. The bit error rate
    // needs digital mode, its own signal and the value 2; with the value 0 the same signal ends in
    // StopMeasure.
    const int signal = m_signal->currentData().toInt();
    const bool analog = m_mode->currentIndex() == 1;
    if (!analog && signal == TEST_SIGNAL_BER && m_set114->currentData().toInt() == 2)
        EnterMeasure(Measure::BerReady);
    else if (analog && signal == TEST_SIGNAL_RSSI)
        EnterMeasure(Measure::Rssi);
    else if (!analog && signal == TEST_SIGNAL_VOLTAGE)
        EnterMeasure(Measure::VoltageReady);
    else
        StopMeasure();
}

void CTestModeDlg::StopMeasure()
{
    // A running recording is ended properly first, so its log is closed and the locked lists are
    // enabled again. OnEnd leaves the state at BerReady, and the last line here then sets None.
    if (m_measure == Measure::BerRecording)
        OnEnd();
    m_berTimer->stop();
    m_rssiTimer->stop();
    m_voltageTimer->stop();
    for (QWidget* w : std::initializer_list<QWidget*>{m_measureLabel, m_averageLabel, m_ratioLabel,
                                                      m_measureValue, m_average, m_ratio, m_failsLabel,
                                                      m_fails, m_countLabel, m_count, m_begin, m_end})
        w->hide();
    m_measure = Measure::None;
}

void CTestModeDlg::EnterMeasure(Measure state)
{
    // Stopping first means that no more than one of the three measuring timers runs, and that all
    // fields are hidden, so each case has to show just its own.
    StopMeasure();
    m_measure = state;
    switch (state) {
    case Measure::BerReady:
        m_measureLabel->setText(LangText(5241));
        m_averageLabel->setText(LangText(5281));
        m_ratioLabel->setText(LangText(5282));
        m_failsLabel->setText(LangText(5283));
        m_countLabel->setText(LangText(5284));
        for (QLabel* l : {m_measureValue, m_average, m_ratio, m_fails, m_count})
            l->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_measureLabel, m_averageLabel, m_ratioLabel, m_failsLabel, m_countLabel, m_measureValue,
                 m_average, m_ratio, m_fails, m_count, m_begin, m_end})
            w->show();
        m_begin->setEnabled(true);
        m_end->setEnabled(false);
        // Closes a log that may still be open and empties the statistics before the poll starts.
        // The values are shown from now on; writing them to a log waits for OnBegin.
        EndBer();
        m_ber.Reset();
        m_berTimer->start();
        break;
    case Measure::Rssi:
        m_measureLabel->setText(LangText(5277));
        m_measureValue->clear();
        m_measureLabel->show();
        m_measureValue->show();
        m_rssiTimer->start();
        break;
    case Measure::VoltageReady:
        // The voltage borrows the ratio fields. Its timer is not started here but by the Begin
        // button, unlike the other two measurements.
        m_ratioLabel->setText(QStringLiteral("Voltage:"));
        m_ratio->clear();
        for (QWidget* w : std::initializer_list<QWidget*>{m_ratioLabel, m_ratio, m_begin, m_end})
            w->show();
        m_begin->setEnabled(true);
        m_end->setEnabled(false);
        break;
    default:
        break;
    }
}

void CTestModeDlg::OnBegin()
{
    // The button serves two measurements. For the voltage it starts the polling itself; for the
    // bit error rate the polling already runs and the button starts the recording.
    if (m_measure == Measure::VoltageReady) {
        m_measure = Measure::VoltageRunning;
        m_begin->setEnabled(false);
        m_end->setEnabled(true);
        m_voltageTimer->start();
        return;
    }
    if (m_measure != Measure::BerReady)
        return;
    m_measure = Measure::BerRecording;
    ClearBer();
    const QString name = BerStats::LogBaseName(QDateTime::currentDateTime());
    // A log that cannot be started is reported and the state stays at recording, so End remains
    // the way back.
    if (olvy::SaveError failure; !m_ber.Begin(m_berFolder, name, &failure))
        theUi.ShowMessage(
            SaveFailureMessage(QDir(m_berFolder).filePath(name + QStringLiteral(".txt")), failure));
    // Changing one of these settings would mix different conditions in one recording, so they stay
    // locked until OnEnd.
    for (QWidget* w : std::initializer_list<QWidget*>{m_mode, m_point, m_signal, m_set114, m_begin})
        w->setEnabled(false);
    m_end->setEnabled(true);
}

// Undoes OnBegin for whichever measurement is running and does nothing in other states. After a
// recording the bit error rate timer goes on, so the current value is still updated.
void CTestModeDlg::OnEnd()
{
    if (m_measure == Measure::VoltageRunning) {
        m_measure = Measure::VoltageReady;
        m_voltageTimer->stop();
        m_begin->setEnabled(true);
        m_end->setEnabled(false);
        return;
    }
    if (m_measure != Measure::BerRecording)
        return;
    m_measure = Measure::BerReady;
    EndBer();
    for (QWidget* w : std::initializer_list<QWidget*>{m_mode, m_point, m_signal, m_set114, m_begin})
        w->setEnabled(true);
    m_end->setEnabled(false);
}

void CTestModeDlg::EndBer()
{
    // The path is read before End is called, so that the message can name the file whatever End
    // does with it.
    const QString log = m_ber.LogPath();
    if (olvy::SaveError failure; !m_ber.End(&failure))
        theUi.ShowMessage(SaveFailureMessage(log, failure));
}

void CTestModeDlg::ClearBer()
{
    m_measureValue->clear();
    m_ratio->clear();
    m_fails->clear();
    // The -1 stands for an average that does not exist yet; ShowBer leaves it there until
    // HasAverage is true.
    m_average->setText(QStringLiteral("-1"));
}

void CTestModeDlg::ShowBer()
{
    if (m_ber.HasAverage())
        m_average->setText(FormatBerPercent(m_ber.Average()));
    m_ratio->setText(QString::asprintf("%.2f%%", m_ber.FailureRatio()));
    m_fails->setText(QString::number(m_ber.Failures()));
    m_count->setText(QString::number(m_ber.Total()));
}

// ---- tuning ----

const TuneItem* CTestModeDlg::CurrentItem() const
{
    return m_item >= 0 ? FindTuneItem(m_item) : nullptr;
}

void CTestModeDlg::ApplyModeLayout()
{
    // Lays out the dialog from m_tuning, so callers set that flag first. Exit is hidden while
    // tuning, which leads the user through the end of tuning before leaving. The tuning area
    // starts hidden in both modes and appears when an item is selected.
    m_ratioRow->hide();
    m_autoPttBox->setEnabled(!m_tuning);
    m_testArea->setVisible(!m_tuning);
    m_measureArea->setVisible(!m_tuning);
    m_exit->setVisible(!m_tuning);
    m_itemArea->setVisible(m_tuning);
    m_items->setEnabled(true);
    m_select->setEnabled(true);
    ShowTuningArea(false);
}

void CTestModeDlg::ShowTuningArea(bool shown)
{
    m_tuneArea->setVisible(shown);
    if (!shown)
        m_ratioRow->hide();
}

// Switches between testing and tuning as a chain of commands: release the test transmitter, stop
// polling, release the tuning transmitter, then begin or end tuning. Each link waits for the
// radio's consent to the one before, and a refusal ends the chain with the mode unchanged.
void CTestModeDlg::OnTuningToggle()
{
    StopMeasure();
    // The choice is read once per switch. ApplyModeLayout disables the box during tuning, so the
    // box and m_autoPtt agree.
    m_autoPtt = m_autoPttBox->isChecked();
    auto afterTestPtt = [this] {
        if (m_polling)
            SetPolling(false);
        ReleaseTunePtt([this] {
            if (m_tuning) {
                Send(LINK_CMD_TEST_TUNE_END, 0, true, [this](const TestReply& r) {
                    if (!r.ok)
                        return;
                    m_tuning = false;
                    // The session is used on the worker's thread, so its flag is set through a
                    // call delivered to the worker. The closing job reads the flag to decide
                    // whether tuning has to be ended.
                    QMetaObject::invokeMethod(m_worker, [this] { m_worker->Session().SetTuning(false); });
                    InitTestControls();
                    m_tuningButton->setText(LangText(5234));
                    ApplyModeLayout();
                });
            } else {
                Send(LINK_CMD_TEST_TUNE_BEGIN, std::vector<uint8_t>{}, true, [this](const TestReply& r) {
                    if (!r.ok)
                        return;
                    m_tuning = true;
                    QMetaObject::invokeMethod(m_worker, [this] { m_worker->Session().SetTuning(true); });
                    m_tuningButton->setText(LangText(5250));
                    // No item is open yet. The value handlers check for a negative item, so they
                    // send nothing until one is selected.
                    m_item = -1;
                    ApplyModeLayout();
                });
            }
        });
    };
    if (m_testPtt) {
        Send(LINK_CMD_TEST_PTT, 0, true, [this, afterTestPtt](const TestReply& r) {
            if (!r.ok)
                return;
            m_testPtt = false;
            m_ptt->setText(pttText(false));
            afterTestPtt();
        });
        return;
    }
    afterTestPtt();
}

// Runs then at once if the tuning transmitter is not keyed, otherwise after the radio has accepted
// the release. If the release fails, then is not called: the item, point or mode does not change
// while the radio may still be transmitting.
void CTestModeDlg::ReleaseTunePtt(const std::function<void()>& then)
{
    if (!m_tunePtt) {
        then();
        return;
    }
    Send(LINK_CMD_TEST_PTT, 0, true, [this, then](const TestReply& r) {
        if (!r.ok)
            return;
        m_tunePtt = false;
        then();
    });
}

// Keys the transmitter if the user asked for it before tuning began and the item allows it. The
// flag is set after the radio's consent, and ReleaseTunePtt relies on it.
void CTestModeDlg::KeyTunePttIfAuto(bool itemQualifies)
{
    if (!m_autoPtt || !itemQualifies)
        return;
    Send(LINK_CMD_TEST_PTT, 1, true, [this](const TestReply& r) {
        if (r.ok)
            m_tunePtt = true;
    });
}

// Opens a tuning item: releases the transmitter, fits the controls to the item's row in the table,
// then asks the radio for the values and shows them. The list stays locked until OnSaveItem has
// saved or undone the item, so one item is open at a time.
void CTestModeDlg::OnSelectItem()
{
    QListWidgetItem* entry = m_items->currentItem();
    if (!entry || !m_tuning)
        return;
    const int item = entry->data(Qt::UserRole).toInt();
    const TuneItem* row = FindTuneItem(item);
    if (!row)
        return;
    // The transmitter keyed for the previous item is released before another is chosen.
    ReleaseTunePtt([this, item, row] {
        m_item = item;
        m_items->setEnabled(false);
        m_select->setEnabled(false);
        // Removing and adding tabs changes the current tab. Without the block each change would
        // reach OnTabChanged and send a point command for an item that is not open yet.
        m_tabs->blockSignals(true);
        while (m_tabs->count())
            m_tabs->removeTab(0);
        if (row->eightPoints)
            for (int i = 1; i <= 8; ++i)
                m_tabs->addTab(QStringLiteral("F%1").arg(i));
        else
            m_tabs->addTab(QString());
        m_tabs->setCurrentIndex(0);
        m_tabs->blockSignals(false);
        ShowTuningArea(true);
        m_ratioRow->setVisible(row->ratioShown);
        m_wanted->setText(row->ratioWanted ? QString::number(row->ratioWanted) : QString());
        m_point8Row->setVisible(row->procedure);
        m_pointRxLabel->setText(LangText(row->procedure ? 5255 : 5242));
        m_pointTxLabel->setText(LangText(row->procedure ? 5256 : 5243));
        const bool noValue = row->procedure;
        for (QWidget* w : std::initializer_list<QWidget*>{m_value, m_spin, m_slider, m_bar, m_min, m_max})
            w->setVisible(!noValue);
        for (QWidget* w : std::initializer_list<QWidget*>{m_value, m_spin, m_slider, m_bar})
            w->setEnabled(row->valueControls);
        m_maximum = row->maximum;
        // The slider and the bar work with int, so a larger maximum is cut to INT32_MAX for them,
        // while m_maximum keeps the full limit for clamping. Signals are blocked because a new
        // range can move the slider, which would look like a change by the user.
        const int sliderMax = int(std::min<int64_t>(m_maximum, INT32_MAX));
        m_slider->blockSignals(true);
        m_slider->setRange(0, sliderMax);
        m_slider->blockSignals(false);
        m_bar->setRange(0, sliderMax);
        m_min->setText(QStringLiteral("0"));
        m_max->setText(IsWideTuneItem(item) ? QStringLiteral("2^17-1") : QString::number(m_maximum));
        m_procedure->setVisible(row->procedure);
        m_busy->hide();
        m_poll->setVisible(row->polling);
        m_poll->setText(LangText(5245));
        m_save->setEnabled(true);
        m_undo->setEnabled(true);
        m_polling = false;
        m_tunePtt = false;
        Send(LINK_CMD_TEST_TUNE_ITEM, uint8_t(item), true, [this, item, row](const TestReply& r) {
            if (!r.ok)
                return;
            const auto values = ReadTuneItemReply(item, r.data.data(), r.data.size());
            if (!values) {
                ShowFailure();
                return;
            }
            // All values of the reply are kept, so that OnTabChanged can show the reported value
            // of another point later without asking for it again.
            m_itemValues = values->values;
            // A wide item is read as unsigned: a stored -1 shows as 4294967295. Other items keep
            // their sign.
            const int64_t v = IsWideTuneItem(item) ? int64_t(uint32_t(values->values[0])) : values->values[0];
            m_reported->setText(QString::number(v));
            SetValueShown(v);
            if (row->fixedFrequency) {
                m_pointRx->setText(QStringLiteral("458.000000"));
                m_pointTx->setText(QStringLiteral("458.000000"));
            } else {
                m_pointRx->setText(FormatFrequency(m_points[0].rx));
                m_pointTx->setText(FormatFrequency(m_points[0].tx));
            }
            m_point8Rx->setText(FormatFrequency(m_points[7].rx));
            m_point8Tx->setText(FormatFrequency(m_points[7].tx));
            // The transmitter is keyed last, after the radio has opened the item and its values
            // have been read.
            KeyTunePttIfAuto(row->autoPtt);
        });
    });
}

// Moves to another point of the open item. Polling and the transmitter stop first, and the
// transmitter may be keyed again once the new point has answered.
void CTestModeDlg::OnTabChanged(int tab)
{
    if (m_polling)
        SetPolling(false);
    ReleaseTunePtt([this, tab] {
        // Points count from 1 on the radio: tab 0, labelled F1, sends 1.
        Send(LINK_CMD_TEST_TUNE_POINT, uint8_t(tab + 1), true, [this, tab](const TestReply& r) {
            if (!r.ok)
                return;
            const auto v = ReadTunePointReply(r.data.data(), r.data.size());
            if (!v) {
                ShowFailure();
                return;
            }
            // The reported field shows the value received when the item was opened, the edit field
            // the one the radio has just returned for this point. The mask keeps the index within
            // the eight entries.
            m_reported->setText(QString::number(m_itemValues[size_t(tab & 7)]));
            SetValueShown(*v);
            m_pointRx->setText(FormatFrequency(m_points[size_t(tab & 7)].rx));
            m_pointTx->setText(FormatFrequency(m_points[size_t(tab & 7)].tx));
            KeyTunePttIfAuto(m_item >= 0 && m_item <= 7);
        });
    });
}

int64_t CTestModeDlg::Value() const
{
    return LeadingNumber(m_value->text());
}

void CTestModeDlg::SetValueShown(int64_t v)
{
    m_value->setText(QString::number(v));
    // The text keeps the whole number, while the slider takes a limited copy: 4294967295 puts it
    // at 2147483647 and -5 at 0. Its signals are blocked, otherwise showing a value would start
    // the send timer and send it back to the radio.
    const int position = int(std::clamp<int64_t>(v, 0, INT32_MAX));
    m_slider->blockSignals(true);
    m_slider->setValue(position);
    m_slider->blockSignals(false);
    m_bar->setValue(std::clamp(position, m_bar->minimum(), m_bar->maximum()));
}

// Brings the typed text into the item's range and shows the result. Leaving the field ends there;
// Enter also sends the value.
void CTestModeDlg::OnValueEditDone(bool send)
{
    if (m_item < 0)
        return;
    SetValueShown(ClampTuneValue(Value(), m_maximum));
    if (send) {
        m_value->setCursorPosition(int(m_value->text().size()));
        SendItemValue();
    }
}

void CTestModeDlg::OnSpin(int step)
{
    if (m_item < 0 || !m_value->isEnabled())
        return;
    // The step starts from the text in the field, so a number typed but not yet confirmed counts.
    // Sending waits for the timer, which turns a run of clicks into one command.
    SetValueShown(SpinTuneValue(Value(), step, m_maximum));
    RestartSendTimer();
}

void CTestModeDlg::OnSliderMoved(int position)
{
    // A position equal to the shown value is no change and must not start the timer.
    if (m_item < 0 || position == Value())
        return;
    m_bar->setValue(position);
    m_value->setText(QString::number(position));
    RestartSendTimer();
}

void CTestModeDlg::RestartSendTimer()
{
    // Only the last value of a series of moves goes to the radio.
    m_sendTimer->start();
}

void CTestModeDlg::SendItemValue()
{
    // A send still waiting in the timer is covered by this one. Without the stop, a spin followed
    // by Enter would send twice.
    m_sendTimer->stop();
    if (m_item < 0)
        return;
    const int item = m_item;
    // Clamped once more, because the field may hold a number that has not passed OnValueEditDone
    // yet.
    const uint32_t v = uint32_t(ClampTuneValue(Value(), m_maximum));
    Send(LINK_CMD_TEST_TUNE_SET, TuneSetRequest(item, v), true, [this, item, v](const TestReply& r) {
        if (!r.ok)
            return;
        const auto echo = ReadTuneSetReply(item, r.data.data(), r.data.size());
        // The radio echoes the value it took. Items that are not wide are compared by their low 16
        // bits: 0x12345 is expected back as 0x2345.
        const uint32_t sent = IsWideTuneItem(item) ? v : (v & 0xFFFF);
        if (!echo || *echo != sent)
            ShowFailure();
    });
}

void CTestModeDlg::OnCorrect()
{
    int64_t corrected = 0;
    // If RatioCorrect cannot give a value, the field and the radio stay as they are. A corrected
    // value goes out at once, without the timer.
    if (!RatioCorrect(Value(), LeadingNumber(m_wanted->text()), LeadingNumber(m_measured->text()), m_maximum,
                      &corrected))
        return;
    SetValueShown(corrected);
    SendItemValue();
}

void CTestModeDlg::OnPollToggle()
{
    SetPolling(!m_polling);
}

void CTestModeDlg::SetPolling(bool on)
{
    // The values cannot be saved or undone while they are read.
    m_polling = on;
    m_poll->setText(LangText(on ? 80014 : 5245));
    m_save->setEnabled(!on);
    m_undo->setEnabled(!on);
    if (on)
        m_pollTimer->start();
    else
        m_pollTimer->stop();
}

void CTestModeDlg::OnProcedure()
{
    m_procedure->setText(LangText(80014));
    // The tuning button is locked along with the item's own buttons, so the user can neither close
    // the item nor end tuning while the request is open.
    for (QWidget* w : std::initializer_list<QWidget*>{m_procedure, m_save, m_undo, m_tuningButton})
        w->setEnabled(false);
    // Must be set before the timer starts: a tick that finds it false takes the procedure for
    // finished and enables the buttons.
    m_procedureBusy = true;
    m_busy->show();
    m_blinkTimer->start();
    // A long request: the worker waits for the radio while the UI keeps blinking.
    Send(LINK_CMD_TEST_TUNE_READ, uint8_t(TUNE_ITEM_PROCEDURE), true,
         [this](const TestReply&) { m_procedureBusy = false; });
}

// Closes the open item, with keep choosing between saving and undoing on the radio. If the radio
// refuses, the item stays open with its controls, and the user can try again.
void CTestModeDlg::OnSaveItem(bool keep)
{
    if (m_item < 0)
        return;
    const int item = m_item;
    // The transmitter keyed for tuning is released with the item's end.
    ReleaseTunePtt([this, keep, item] {
        Send(keep ? LINK_CMD_TEST_TUNE_SAVE : LINK_CMD_TEST_TUNE_UNDO, uint8_t(item), true,
             [this](const TestReply& r) {
                 if (!r.ok)
                     return;
                 m_item = -1;
                 m_items->setEnabled(true);
                 m_select->setEnabled(true);
                 ShowTuningArea(false);
             });
    });
}

// Called by Send when the session reports that it has left tuning. It resets the dialog's own
// state and sends nothing; the transmitter flag is dropped too, so no release is sent later for
// it.
void CTestModeDlg::LeaveTuningAfterFailure()
{
    if (m_polling)
        SetPolling(false);
    m_sendTimer->stop();
    m_tunePtt = false;
    m_tuning = false;
    m_item = -1;
    m_tuningButton->setText(LangText(5234));
    ApplyModeLayout();
}

// ---- closing ----

void CTestModeDlg::OnExit()
{
    // The radio is put back before the dialog closes. The base class is named because this class's
    // own reject does nothing.
    Shutdown();
    QDialog::reject();
}

void CTestModeDlg::Shutdown()
{
    // Exit, the window's close and the destructor all lead here, and the radio must be left once.
    if (m_closing)
        return;
    // Set before anything else, so that replies arriving from now on open no failure message and
    // send no further commands.
    m_closing = true;
    for (QTimer* t : {m_berTimer, m_rssiTimer, m_voltageTimer, m_pollTimer, m_sendTimer, m_blinkTimer})
        if (t)
            t->stop();
    // The log is closed before the check for a running worker, since this has to happen even if
    // the link was never opened.
    EndBer();
    if (!m_jobs.Running())
        return;
    // Whatever closes the dialog, the radio is not left transmitting, tuning or in test mode.
    const bool keyed = m_testPtt || m_tunePtt;
    m_testPtt = m_tunePtt = false;
    m_jobs.Finish([worker = m_worker, keyed] {
        TestSession& s = worker->Session();
        // The order goes from the inside out: transmitter off, then tuning ended, then test mode
        // left. The first two are skipped when they do not apply; the exit command is sent in
        // every case.
        if (keyed)
            s.Exchange(LINK_CMD_TEST_PTT, 0);
        if (s.Tuning()) {
            s.SetTuning(false);
            s.Exchange(LINK_CMD_TEST_TUNE_END, 0);
        }
        s.Exchange(LINK_CMD_TEST_EXIT, std::vector<uint8_t>{});
    });
    // Nothing may be posted to the worker after Finish, so the pointer is dropped.
    m_worker = nullptr;
    // Log lines posted by the last jobs are dropped with the flag set.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

void CTestModeDlg::reject()
{
    // Esc is swallowed; leaving goes through Exit (or the window's close) only.
}

void CTestModeDlg::closeEvent(QCloseEvent* event)
{
    // Both ways end in Shutdown and the base class's reject; the event is accepted, so the window
    // closes whatever the mode.
    if (m_tuning) {
        // Exit is not offered while tuning; a close from the window manager still cleans up.
        Shutdown();
        event->accept();
        QDialog::reject();
        return;
    }
    OnExit();
    event->accept();
}

void CTestModeDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape must not close the dialog past Exit, and Enter in a field must not trigger a button.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool CTestModeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_value) {
        if (event->type() == QEvent::FocusOut) {
            // The event is passed on below, as the field needs it to end its own editing.
            OnValueEditDone(false);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_tuning) {
                OnValueEditDone(true);
                // The key press is used up here, so neither the field nor the dialog handles Enter
                // a second time. Outside tuning it takes the normal way.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
