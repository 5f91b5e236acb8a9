// The repeater test dialog: its test face, its tuning face and the close sequence.
#include "gui/station/repeatertest.h"
#include "gui/controls/controlid.h"

#include "core/app/ufapp.h"
#include "core/base/codepage.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/link/basesock.h"
#include "core/repeater/repeaterchntexts.h"
#include "core/repeatertest/repeatertestlink.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/link/commprogress.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace RepeaterTest;

namespace {

// The points and their saved values of the band-pass and power items (1, 18, 2, 3).
std::pair<TUNE_POINT*, uint16_t*> pointTables(RepeaterTestTables& t, int item)
{
    // Both pointers lead into t itself, so OnConfirmTuning and OnCancelTuning change the real
    // tables through them. Items 1 and 18 share the bpf table and reach the last return, as would
    // any other number, so callers check the item first.
    if (item == 2)
        return {t.powLow, t.powLowSaved};
    if (item == 3)
        return {t.powHigh, t.powHighSaved};
    return {t.bpf, t.bpfSaved};
}

// A point frequency in MHz whose arrows move it 12.5 kHz within its band and VCO half.
class PointFrequencyEdit : public QDoubleSpinBox {
public:
    PointFrequencyEdit(int point, const Band* band) : m_point(point), m_band(band)
    {
        // Four decimals resolve 100 Hz, which a 12.5 kHz step (0.0125 MHz) needs. The upper limit
        // stays just below 2^32 Hz (4294.967296 MHz), so a typed value still fits the 32-bit
        // frequency. The range is deliberately not the band: onFrequencyEdited repairs a value
        // outside it afterwards.
        setDecimals(4);
        setRange(0, 4294.9672);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setKeyboardTracking(false);
    }
    // Replaces the fixed step of the spin box: the shown value goes to whole Hz, and SpinFrequency
    // moves it once per step, so a page key worth ten steps runs the loop ten times. setValue
    // alone does not raise editingFinished, so it is emitted by hand; without it onFrequencyEdited
    // would not store the new frequency until the field lost focus.
    void stepBy(int steps) override
    {
        uint32_t hz = MHzToHz(value());
        for (int i = 0; i < std::abs(steps); ++i)
            hz = SpinFrequency(*m_band, m_point, hz, steps > 0);
        setValue(hz / 1e6);
        setFocus();
        Q_EMIT editingFinished();
    }

protected:
    // Both arrows stay enabled whatever the value, because the limits of the movement lie in
    // SpinFrequency and not in the range of the box.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

private:
    int m_point;
    const Band* m_band;
};

// Gives four decimals, matching the frequency edits: 451025000 becomes "451.0250".
QString mhz(uint32_t hz)
{
    return QString::asprintf("%3.04f", hz / 1e6);
}

// One flag for the whole process rather than a member, so it holds across several dialogs of this
// class.
bool s_linkBoxOpen = false;

} // namespace

// The order of construction matters. The link comes first, then the timers, because showFaces
// reaches stopMeasurements, which stops m_reportTimer. m_band is set before buildTuningFace, which
// puts it in the box titles. Both faces exist before showFaces runs, and the TuneStart line goes
// out last, when everything that handles a reply is in place. sock must not be null, as it is
// dereferenced at once.
CRepeaterTest::CRepeaterTest(QWidget* parent, BaseSock* sock) : QDialog(parent), m_sock(sock)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(LangText(5234));

    // m_jobs takes ownership of the link, so the plain pointer is taken before the move. m_link
    // stays valid until finish() ends the jobs. The connections below are queued, so their slots
    // run from this dialog's event loop and may touch widgets and tables.
    auto link = std::make_unique<RepeaterTestLink>(*m_sock);
    m_link = link.get();
    m_jobs.Start(std::move(link));
    connect(m_link, &RepeaterTestLink::Logged, this, &CRepeaterTest::log, Qt::QueuedConnection);
    connect(m_link, &RepeaterTestLink::LinkDown, this, &CRepeaterTest::onLinkDown, Qt::QueuedConnection);
    connect(m_link, &RepeaterTestLink::Answered, this, &CRepeaterTest::onAnswered, Qt::QueuedConnection);
    connect(m_link, &RepeaterTestLink::TuningRead, this, &CRepeaterTest::onTuningRead, Qt::QueuedConnection);
    // A step can still be waiting in the event queue when closeProgress has already cleared
    // m_progress, hence the test.
    connect(
        m_link, &RepeaterTestLink::TuningStep, this,
        [this](int done) {
            if (m_progress)
                m_progress->SetPos(done, QStringLiteral(" "));
        },
        Qt::QueuedConnection);
    connect(
        m_link, &RepeaterTestLink::Checked, this,
        [this](int index, const QByteArray& answer) { ShowChannelCheck(&answer, index); },
        Qt::QueuedConnection);
    connect(m_link, &RepeaterTestLink::BerReceived, this, &CRepeaterTest::onBer, Qt::QueuedConnection);
    connect(m_link, &RepeaterTestLink::ReportsReceived, this, &CRepeaterTest::onReports,
            Qt::QueuedConnection);
    // A failed poll stops its timer and also clears its busy flag. If the flag stayed set, the
    // next start of the timer would tick without ever posting a poll.
    connect(
        m_link, &RepeaterTestLink::PollFailed, this,
        [this](bool ber) {
            (ber ? m_berTimer : m_reportTimer)->stop();
            (ber ? m_berPolling : m_reportReading) = false;
        },
        Qt::QueuedConnection);

    m_band = BandFromMHz(g_dMinRxFreq, g_dMaxRxFreq);
    for (int i = 0; i < 8; ++i) {
        // Read as 64-bit and then cut to 32, which undoes the int cast in finish(): 3000000000 Hz
        // is stored as -1294967296 and comes back as 3000000000. Text that is not a number gives
        // 0.
        m_checkRx[i] =
            uint32_t(theUf.GetIniString(QStringLiteral("CHECKFREQ"), QStringLiteral("recvfreq%1").arg(i))
                         .toLongLong());
        m_checkTx[i] =
            uint32_t(theUf.GetIniString(QStringLiteral("CHECKFREQ"), QStringLiteral("sendfreq%1").arg(i))
                         .toLongLong());
    }

    m_berTimer = pollTimer(500, &m_berPolling, [](RepeaterTestLink* link) { link->PollBer(); });
    // No interval is set here because each start passes its own: 500 ms after an edit, 100 ms
    // after a change of point. Starting it again restarts the wait, so a run of quick changes ends
    // in one SendCurrentValue.
    m_valueTimer = new QTimer(this);
    m_valueTimer->setSingleShot(true);
    connect(m_valueTimer, &QTimer::timeout, this, &CRepeaterTest::SendCurrentValue);
    m_reportTimer = pollTimer(400, &m_reportReading, [](RepeaterTestLink* link) { link->ReadReports(); });
    // Same waiting principle as m_valueTimer, for the five spin boxes of item 19, with a fixed
    // interval.
    m_fskTimer = new QTimer(this);
    m_fskTimer->setSingleShot(true);
    m_fskTimer->setInterval(500);
    connect(m_fskTimer, &QTimer::timeout, this, &CRepeaterTest::sendFsk);

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 3);
    buildTestFace();
    buildTuningFace();
    left->addWidget(m_channelGroup);
    left->addWidget(m_modeGroup);
    left->addWidget(m_berGroup);
    left->addWidget(m_tuneGroup, 1);
    left->addWidget(m_freqPanel);
    left->addStretch(0);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 2);
    m_log = WithId(new QPlainTextEdit, IDC_LOG);
    m_log->setReadOnly(true);
    // Beyond this many lines the oldest ones are dropped, so a long session cannot grow the log
    // without limit.
    m_log->setMaximumBlockCount(200000);
    right->addWidget(m_log, 1);
    auto* buttons = new QHBoxLayout;
    right->addLayout(buttons);
    auto* clear = IdButton(IDC_CLEAR_LOG, LangText(5246), nullptr);
    connect(clear, &QPushButton::clicked, m_log, &QPlainTextEdit::clear);
    m_toggle = IdButton(IDC_TOGGLE, LangText(5234), nullptr);
    connect(m_toggle, &QPushButton::clicked, this, &CRepeaterTest::OnToggleTuning);
    auto* help = IdButton(IDC_HELP, LangText(90040), nullptr);
    connect(help, &QPushButton::clicked, this, [] { theUi.ShowHelpTopic(LangText(92207)); });
    m_exit = IdButton(IDC_EXIT, LangText(5232), nullptr);
    connect(m_exit, &QPushButton::clicked, this, &CRepeaterTest::accept);
    for (QPushButton* b : {clear, m_toggle, help, m_exit})
        buttons->addWidget(b);

    // Checking a button from code does not raise idClicked, so OnTestMode does not run and no mode
    // line is sent here.
    m_modes[0]->setChecked(true);
    ShowChannelCheck(nullptr);
    loadFrequencyEdits();
    showFaces();
    resize(1180, 720);
    send(TuneStart());
}

CRepeaterTest::~CRepeaterTest()
{
    // Leaving through the exit button calls accept(), which this class does not override, so the
    // closing sequence is guaranteed here at the latest. If closeEvent or reject already ran it,
    // finish() returns at once.
    finish();
}

QTimer* CRepeaterTest::pollTimer(int intervalMs, bool* busy, std::function<void(RepeaterTestLink*)> job)
{
    // A poll waits for the one before it, so slow receives never pile up on the worker.
    auto* timer = new QTimer(this);
    timer->setInterval(intervalMs);
    // The busy flag is raised before the job is posted and lowered by the slot that takes the
    // result, or by the PollFailed handler. A tick that finds it raised is skipped, not saved up.
    // The pointer must outlive the timer; both users pass a member of this dialog.
    connect(timer, &QTimer::timeout, this, [this, busy, job] {
        if (*busy)
            return;
        *busy = true;
        post(job);
    });
    return timer;
}

QString CRepeaterTest::key(const char* name) const
{
    return GetLangTextBuffer(name);
}

void CRepeaterTest::buildTestFace()
{
    m_channelGroup = new QGroupBox;
    auto* grid = new QGridLayout(m_channelGroup);
    auto* label = WithId(new QLabel(LangText(5235)), IDC_CHANNEL_LABEL);
    m_channel = WithId(new QComboBox, IDC_CHANNEL);
    // The texts run from 1 to 64, but the code works with the index: OnSet sends 0 for channel 1
    // and 63 for channel 64.
    for (int i = 1; i <= 64; ++i)
        m_channel->addItem(QString::number(i));
    m_set = IdButton(IDC_SET, key("set"), nullptr);
    connect(m_set, &QPushButton::clicked, this, &CRepeaterTest::OnSet);
    m_info = WithId(new QListWidget, IDC_CHANNEL_INFO);
    m_info->setSelectionMode(QAbstractItemView::NoSelection);
    m_info->setMinimumHeight(150);
    m_rxFreq = WithId(new QLabel, IDC_RX_FREQ);
    m_txFreq = WithId(new QLabel, IDC_TX_FREQ);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_channel, 0, 1);
    grid->addWidget(m_set, 0, 2);
    grid->addWidget(new QLabel(LangText(5247)), 1, 0);
    grid->addWidget(m_rxFreq, 1, 1, 1, 2);
    grid->addWidget(new QLabel(LangText(5248)), 2, 0);
    grid->addWidget(m_txFreq, 2, 1, 1, 2);
    grid->addWidget(m_info, 0, 3, 4, 1);
    grid->setColumnStretch(3, 1);

    m_modeGroup = new QGroupBox;
    auto* modes = new QGridLayout(m_modeGroup);
    auto* group = new QButtonGroup(this);
    // The button id in the group is the mode number itself, which is what idClicked hands to
    // OnTestMode. Four buttons fit in a row: mode 6 lands in row 1, column 2, which leaves column
    // 3 of that row free for the PTT button.
    for (int mode = 0; mode < 7; ++mode) {
        m_modes[mode] =
            WithId(new QRadioButton(key(QStringLiteral("testmode%1").arg(mode).toLatin1().constData())),
                   IDC_MODE0 + mode);
        group->addButton(m_modes[mode], mode);
        modes->addWidget(m_modes[mode], mode / 4, mode % 4);
    }
    connect(group, &QButtonGroup::idClicked, this, &CRepeaterTest::OnTestMode);
    m_transmit = IdButton(IDC_TRANSMIT, QStringLiteral("PTT"), nullptr);
    // Disabled until OnTestMode selects one of the modes 3 to 6.
    m_transmit->setEnabled(false);
    setTransmitIcon(m_transmit, false);
    connect(m_transmit, &QPushButton::clicked, this, &CRepeaterTest::OnTransmit);
    modes->addWidget(m_transmit, 1, 3);

    m_berGroup = new QGroupBox;
    auto* ber = new QHBoxLayout(m_berGroup);
    addBerFields(ber, {IDC_BER, IDC_TOTAL, IDC_MISSED}, m_berEdits);
}

// Builds three read-only fields and hands their pointers back through edits. Both faces use it,
// and showBer writes the same texts to both sets, so the order of keys must match the order of its
// values.
void CRepeaterTest::addBerFields(QHBoxLayout* row, const std::array<int, 3>& ids, QLineEdit* (&edits)[3])
{
    const char* const keys[3] = {"ber", "totalframe", "missedframe"};
    for (int i = 0; i < 3; ++i) {
        row->addWidget(new QLabel(key(keys[i])));
        edits[i] = WithId(new QLineEdit, ids[size_t(i)]);
        edits[i]->setReadOnly(true);
        row->addWidget(edits[i]);
    }
}

void CRepeaterTest::buildTuningFace()
{
    m_tuneGroup = WithId(new QGroupBox(key("tune")), IDC_TUNE_GROUP);
    auto* row = new QHBoxLayout(m_tuneGroup);
    auto* listColumn = new QVBoxLayout;
    row->addLayout(listColumn, 1);
    m_items = WithId(new QListWidget, IDC_ITEMS);
    // An entry takes its text either from key or, when key is null, from number. The item numbers
    // do not follow the row order ("clock24" is row 1 but item 20), so the number travels with the
    // row as user data. The rest of the class works with that number, never with the row.
    const struct {
        const char* key;
        int number;
        int item;
    } entries[] = {{"clock128", 0, 0},     {"clock24", 0, 20},     {"bpf", 0, 1},
                   {"Digital_BPF", 0, 18}, {nullptr, 5222, 4},     {nullptr, 5223, 5},
                   {nullptr, 5224, 6},     {nullptr, 5225, 7},     {nullptr, 5213, 11},
                   {nullptr, 5214, 12},    {nullptr, 5215, 13},    {nullptr, 5216, 14},
                   {"powl", 0, 2},         {"powh", 0, 3},         {"deviationl", 0, 9},
                   {"deviationh", 0, 10},  {"RSSI_Offset", 0, 17}, {"Tx_4FSK_Error", 0, 19}};
    for (const auto& e : entries) {
        auto* item = new QListWidgetItem(e.key ? key(e.key) : LangText(e.number));
        item->setData(Qt::UserRole, e.item);
        m_items->addItem(item);
    }
    connect(m_items, &QListWidget::itemDoubleClicked, this, [this] { OnStartItem(); });
    listColumn->addWidget(m_items, 1);
    m_start = IdButton(IDC_START, LangText(5244), nullptr);
    connect(m_start, &QPushButton::clicked, this, &CRepeaterTest::OnStartItem);
    listColumn->addWidget(m_start);

    auto* controls = new QVBoxLayout;
    row->addLayout(controls, 2);
    m_points = WithId(new QTabBar, IDC_POINTS);
    for (int i = 1; i <= 8; ++i)
        m_points->addTab(QStringLiteral("F%1").arg(i));
    // m_guard keeps SelectItem's own reset of the tab from selecting a point, since it calls
    // SelectPoint itself afterwards. A negative m_item means no item has been started, and a
    // negative index means no current tab.
    connect(m_points, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_guard && m_item >= 0 && index >= 0)
            SelectPoint(index);
    });
    controls->addWidget(m_points);

    auto* valueRow = new QGridLayout;
    controls->addLayout(valueRow);
    m_valueLabel = new QLabel(key("curprg"));
    m_valueEdit = WithId(new QSpinBox, IDC_VALUE);
    // Without keyboard tracking valueChanged comes when the entry is finished, so typing 1200 does
    // not pass through 1, 12 and 120.
    m_valueEdit->setKeyboardTracking(false);
    m_slider = WithId(new QSlider(Qt::Horizontal), IDC_SLIDER);
    m_slider->setPageStep(1);
    m_bar = WithId(new QProgressBar, IDC_PROGRESS);
    m_bar->setTextVisible(false);
    m_rangeLow = WithId(new QLabel, IDC_RANGE_LOW);
    m_rangeHigh = WithId(new QLabel, IDC_RANGE_HIGH);
    m_savedLabel = new QLabel(LangText(5240));
    m_saved = WithId(new QLabel, IDC_SAVED);
    m_pointRxLabel = new QLabel(LangText(5242));
    m_pointRx = WithId(new QLabel, IDC_POINT_RX);
    m_pointTxLabel = new QLabel(LangText(5243));
    m_pointTx = WithId(new QLabel, IDC_POINT_TX);
    valueRow->addWidget(m_valueLabel, 0, 0);
    valueRow->addWidget(m_valueEdit, 0, 1);
    valueRow->addWidget(m_savedLabel, 0, 2);
    valueRow->addWidget(m_saved, 0, 3);
    valueRow->addWidget(m_rangeLow, 1, 0);
    valueRow->addWidget(m_slider, 1, 1, 1, 2);
    valueRow->addWidget(m_rangeHigh, 1, 3);
    valueRow->addWidget(m_bar, 2, 0, 1, 4);
    valueRow->addWidget(m_pointRxLabel, 3, 0);
    valueRow->addWidget(m_pointRx, 3, 1);
    valueRow->addWidget(m_pointTxLabel, 3, 2);
    valueRow->addWidget(m_pointTx, 3, 3);
    // The squelch command has no place for a group: a group B item sets group A's rows.
    m_squelchBNote = WithId(new QLabel(LangText(98009)), IDC_SQUELCH_B_NOTE);
    m_squelchBNote->setWordWrap(true);
    m_squelchBNote->hide();
    valueRow->addWidget(m_squelchBNote, 4, 0, 1, 4);
    // The new value is shown at once but sent 500 ms after the last movement, so dragging the
    // slider does not queue a line for each position. The comparison with m_value drops a change
    // that brings nothing new.
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        if (m_guard || v == m_value)
            return;
        SetCurrentValue(v);
        m_valueTimer->start(500);
    });
    // Mirrors the slider. A hidden field is ignored, because it has no running item that the value
    // could belong to.
    connect(m_valueEdit, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_guard || !m_valueEdit->isVisible() || v == m_value)
            return;
        SetCurrentValue(v);
        m_valueTimer->start(500);
    });

    m_dcRow = new QWidget;
    auto* dc = new QHBoxLayout(m_dcRow);
    dc->setContentsMargins(0, 0, 0, 0);
    dc->addWidget(new QLabel(key("dcoffset")));
    m_dcOffset = WithId(new QSpinBox, IDC_DC_OFFSET);
    m_dcOffset->setRange(0, 4095);
    m_dcOffset->setKeyboardTracking(false);
    // The offset has no line of its own: the timer leads to SendCurrentValue, which for item 9
    // reads this box and sends it together with the deviation value.
    connect(m_dcOffset, &QSpinBox::valueChanged, this, [this] {
        if (!m_guard && m_dcOffset->isVisible())
            m_valueTimer->start(500);
    });
    dc->addWidget(m_dcOffset);
    dc->addStretch(1);
    controls->addWidget(m_dcRow);

    m_scaleRow = new QWidget;
    auto* scale = new QHBoxLayout(m_scaleRow);
    scale->setContentsMargins(0, 0, 0, 0);
    m_scaleA = WithId(new QLineEdit(QStringLiteral("5000")), IDC_SCALE_A);
    m_scaleB = WithId(new QLineEdit, IDC_SCALE_B);
    // Up to nine digits always fit in the unsigned 32-bit numbers OnScale reads. An empty field
    // reads as 0 there and makes it do nothing.
    for (QLineEdit* e : {m_scaleA, m_scaleB})
        e->setValidator(new QIntValidator(0, 999999999, e));
    auto* scaleButton = IdButton(IDC_SCALE, LangText(5276), nullptr);
    connect(scaleButton, &QPushButton::clicked, this, &CRepeaterTest::OnScale);
    scale->addWidget(new QLabel(LangText(5274)));
    scale->addWidget(m_scaleA);
    scale->addWidget(new QLabel(LangText(5275)));
    scale->addWidget(m_scaleB);
    scale->addWidget(scaleButton);
    controls->addWidget(m_scaleRow);

    m_fskRow = new QWidget;
    auto* fsk = new QGridLayout(m_fskRow);
    fsk->setContentsMargins(0, 0, 0, 0);
    const char* const fskKeys[5] = {"Tx_4FSK_13", "Tx_4FSK_11", "Tx_4FSK_01", "Tx_4FSK_03", "Mod_Coef"};
    const int fskIds[5] = {3865, 3868, 3870, 3872, 3874};
    // The first four boxes are signed error values, the fifth is the unsigned coefficient;
    // SelectPoint and sendFsk rely on that order. Three pairs of label and box fit in a row, so
    // the fifth (i = 4) goes to row 1, columns 2 and 3. These boxes track the keyboard, and the
    // restarted m_fskTimer keeps half-typed numbers from being sent.
    for (int i = 0; i < 5; ++i) {
        m_fsk[i] = WithId(new QSpinBox, fskIds[i]);
        m_fsk[i]->setRange(i < 4 ? -32767 : 0, i < 4 ? 32768 : 65535);
        connect(m_fsk[i], &QSpinBox::valueChanged, this, &CRepeaterTest::onFskEdited);
        fsk->addWidget(new QLabel(key(fskKeys[i])), i / 3, 2 * (i % 3));
        fsk->addWidget(m_fsk[i], i / 3, 2 * (i % 3) + 1);
    }
    controls->addWidget(m_fskRow);

    m_tuneBerRow = new QWidget;
    auto* tuneBer = new QHBoxLayout(m_tuneBerRow);
    tuneBer->setContentsMargins(0, 0, 0, 0);
    addBerFields(tuneBer, {IDC_TUNE_BER, IDC_TUNE_TOTAL, IDC_TUNE_MISSED}, m_tuneBer);
    controls->addWidget(m_tuneBerRow);

    auto* actions = new QHBoxLayout;
    controls->addLayout(actions);
    m_ptt = IdButton(IDC_PTT, QStringLiteral("PTT"), nullptr);
    connect(m_ptt, &QPushButton::clicked, this, &CRepeaterTest::OnTuningPtt);
    m_confirm = IdButton(IDC_CONFIRM, LangText(90000), nullptr);
    connect(m_confirm, &QPushButton::clicked, this, &CRepeaterTest::OnConfirmTuning);
    m_restore = IdButton(IDC_RESTORE, LangText(90001), nullptr);
    connect(m_restore, &QPushButton::clicked, this, &CRepeaterTest::OnCancelTuning);
    for (QPushButton* b : {m_ptt, m_confirm, m_restore})
        actions->addWidget(b);
    controls->addStretch(1);

    // The eight receive and transmit frequencies, F1-F4 and F5-F8 framed by their VCO halves.
    m_freqPanel = new QWidget;
    auto* panel = new QHBoxLayout(m_freqPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    // m_band must already be set. The brackets in the titles carry the rule for the boundary: the
    // middle frequency itself belongs to VCO1, and VCO2 starts just above it.
    const double low = m_band.min / 1e6, middle = m_band.Middle() / 1e6, high = m_band.max / 1e6;
    for (int side = 0; side < 2; ++side) {
        auto* box =
            WithId(new QGroupBox(key(side == 0 ? "recv_freq" : "send_freq")), side == 0 ? 3178 : 3387);
        auto* halves = new QHBoxLayout(box);
        for (int half = 0; half < 2; ++half) {
            QGroupBox*& vco = m_vco[2 * side + half];
            vco = WithId(new QGroupBox(half == 0 ? QString::asprintf("VCO1 [%.1fMHz~%.1fMHz]", low, middle)
                                                 : QString::asprintf("VCO2 (%.1fMHz~%.1fMHz]", middle, high)),
                         3500 + 2 * side + half);
            auto* form = new QGridLayout(vco);
            for (int k = 0; k < 4; ++k) {
                // Points are numbered through both halves: the third row of the second half is 4 *
                // 1 + 2 = 6, shown as F7. Side 0 fills the receive edits and side 1 the transmit
                // edits.
                const int point = 4 * half + k;
                auto* edit = WithId(new PointFrequencyEdit(point, &m_band),
                                    (side == 0 ? IDC_RX_EDIT0 : IDC_TX_EDIT0) + point);
                (side == 0 ? m_rxEdits : m_txEdits)[point] = edit;
                // Fires when a typed entry is finished and also from stepBy, so typing and arrows
                // take the same path into the tables.
                connect(edit, &QDoubleSpinBox::editingFinished, this,
                        [this, point, side] { onFrequencyEdited(point, side == 1); });
                form->addWidget(new QLabel(QStringLiteral("F%1").arg(point + 1)), k, 0);
                form->addWidget(edit, k, 1);
            }
            halves->addWidget(vco);
        }
        panel->addWidget(box);
    }
}

void CRepeaterTest::post(std::function<void(RepeaterTestLink*)> job)
{
    // The link pointer is copied into the job, which runs later on the worker. Lines, polls and
    // pauses alike go through here, so a pause posted between two lines falls between them.
    m_jobs.Post([link = m_link, job] { job(link); });
}

bool CRepeaterTest::checkLink()
{
    if (m_sock && m_sock->IsConnected())
        return true;
    onLinkDown();
    return false;
}

void CRepeaterTest::onLinkDown()
{
    // One box at a time: what fails while it is open fails silently.
    if (s_linkBoxOpen || m_finished)
        return;
    s_linkBoxOpen = true;
    theUi.ShowMessage(key("checkcon"));
    s_linkBoxOpen = false;
}

// A line is dropped, not kept for later, when the link is down; callers get no result. Those that
// change state along with the line, such as OnTransmit, therefore call checkLink themselves first.
// The job holds its own copy of the bytes, since the caller's string may be gone when it runs.
void CRepeaterTest::send(const std::string& line)
{
    if (!checkLink())
        return;
    const QByteArray bytes = QByteArray::fromStdString(line);
    post([bytes](RepeaterTestLink* link) { link->Send(bytes); });
}

void CRepeaterTest::log(const QByteArray& bytes, bool received)
{
    // The repeater's 8-bit text is GBK.
    QString text = olvy::gbkToUnicode(bytes);
    // In mode 2 received text may come without a line end; one is added so that the next entry
    // starts on its own line.
    if (received && m_mode == 2 && !text.endsWith(u'\n'))
        text += QStringLiteral("\r\n");
    // insertPlainText writes at the cursor and replaces a selection, so the cursor is first moved
    // to the end. Otherwise a click by the user in the log would send new text into the middle.
    m_log->moveCursor(QTextCursor::End);
    m_log->insertPlainText(text);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

void CRepeaterTest::setTransmitIcon(QPushButton* button, bool keyed)
{
    button->setIcon(style()->standardIcon(keyed ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

// m_keyed is shared by the PTT buttons of both faces, so both icons are reset. When nothing is
// keyed no line is sent, which lets callers use this freely before any change of mode, item or
// face. The flag is cleared even if the line could not go out.
void CRepeaterTest::releaseTransmitter()
{
    if (!m_keyed)
        return;
    send(Param(1, 0));
    m_keyed = false;
    setTransmitIcon(m_transmit, false);
    setTransmitIcon(m_ptt, false);
}

// ---- test face ----

void CRepeaterTest::OnSet()
{
    // A channel is set from mode 0. OnTestMode is called by hand because setChecked does not raise
    // idClicked; it also sends the mode line and stops the BER polling. The check is posted after
    // those lines, and its reply arrives in ShowChannelCheck.
    if (m_mode != 0) {
        m_modes[0]->setChecked(true);
        OnTestMode(0);
    }
    releaseTransmitter();
    const int index = m_channel->currentIndex();
    if (!checkLink())
        return;
    post([index](RepeaterTestLink* link) { link->Check(index); });
}

// Runs on a click and also from OnSet. Modes 3 to 6 enable the transmit button; moving between
// them leaves a keyed transmitter keyed, while any other mode releases it before the mode line is
// sent. Mode 2 starts BER polling with an empty window if the link is up; otherwise the polling
// stops and the BER fields are blanked.
void CRepeaterTest::OnTestMode(int mode)
{
    const bool transmitMode = mode >= 3 && mode <= 6;
    // A disabled transmit button must not leave the repeater keyed.
    if (!transmitMode)
        releaseTransmitter();
    m_transmit->setEnabled(transmitMode);
    m_mode = mode;
    m_modes[mode]->setChecked(true);
    send(Mode(mode));
    if (mode == 2 && m_sock && m_sock->IsConnected()) {
        m_berWindow.Clear();
        m_berTimer->start();
    } else {
        m_berTimer->stop();
        showBer(QString(), QString(), QString());
    }
}

void CRepeaterTest::OnTransmit()
{
    // The link is tested before m_keyed flips, so the flag and the icon do not claim a keyed
    // transmitter for a line that was never sent.
    if (!checkLink())
        return;
    send(Param(1, m_keyed ? 0 : 1));
    m_keyed = !m_keyed;
    setTransmitIcon(m_transmit, m_keyed);
}

// Has four outcomes. A null answer resets the list to its hint text and leaves modes 1 to 6
// disabled. An answer that cannot be parsed changes nothing. A status above 0 shows that the
// channel has no data, again with those modes disabled. Otherwise the channel is listed and the
// modes that suit its kind are enabled. Mode 0 is never disabled.
void CRepeaterTest::ShowChannelCheck(const QByteArray* answer, int sentIndex)
{
    CHANNEL_CHECK_INFO info;
    if (answer && !ParseChannelCheck(answer->toStdString(), &info))
        return; // no answer: the list and the modes stay as they were
    for (int mode = 1; mode < 7; ++mode)
        m_modes[mode]->setEnabled(false);
    m_info->clear();
    if (!answer) {
        m_info->addItem(key("chninfo"));
        return;
    }
    if (info.status > 0) {
        m_info->addItem(key("nochninfo"));
        return;
    }
    REPEATER_CHN_TEXTS t;
    FillRepeaterChnTexts(t);
    auto line = [this](const char* name, const QString& value) {
        m_info->addItem(QStringLiteral("%1: %2").arg(key(name), value));
    };
    auto sideLine = [this](const char* name, const char* side, const QString& value) {
        m_info->addItem(QStringLiteral("%1%2: %3").arg(key(name), QLatin1String(side), value));
    };
    line("chn_no", QString::number(CheckedChannelNumber(sentIndex, info.channel)));
    line("chn_name", olvy::gbkToUnicode(info.name));
    // Numbers from the repeater are checked before they index a text table. A kind outside 1 to 3
    // or a power outside 0 to 8 gives an empty text, and a bandwidth other than 1 or 2 falls back
    // to entry 0.
    line("chn_type", info.kind >= 1 && info.kind <= 3 ? t.channelKind[size_t(info.kind - 1)] : QString());
    // No precision is given, so six decimals appear: 451025000 becomes "451.025000 MHz". The same
    // text goes into the list and the label.
    const QString rx = QString::asprintf("%04f MHz", info.rxFreq / 1e6);
    const QString tx = QString::asprintf("%04f MHz", info.txFreq / 1e6);
    line("recv_freq", rx);
    m_rxFreq->setText(rx);
    line("send_freq", tx);
    m_txFreq->setText(tx);
    line("send_pow", info.power >= 0 && info.power <= 8 ? t.power[size_t(info.power)] : QString());
    line("band_width", t.bandwidth[size_t(info.bandwidth == 1 || info.bandwidth == 2 ? info.bandwidth : 0)]);
    if (info.kind == 1 || info.kind == 3)
        line("color_code", QString::number(info.colourCode));
    // A channel of kind 1 has no sub-audio lines. For the others the receive side comes first,
    // then the transmit side.
    if (info.kind != 1) {
        const struct {
            const char* side;
            int type, ctcss, cdcss;
        } sides[2] = {{"(RX)", info.rxCssType, info.rxCtcss, info.rxCdcss},
                      {"(TX)", info.txCssType, info.txCtcss, info.txCdcss}};
        for (const auto& s : sides) {
            const int type = s.type >= 0 && s.type <= 3 ? s.type : 0;
            sideLine("csstype", s.side, t.cssType[size_t(type)]);
            // CTCSS arrives in tenths of a hertz, so 885 is shown as "88.5 Hz". CDCSS codes are
            // written in octal with at least three digits, so 19 is shown as "023".
            if (type == 1)
                sideLine("ctcssfreq", s.side, QString::asprintf("%.1f Hz", s.ctcss / 10.0));
            else if (type == 2 || type == 3)
                sideLine("cdcsscode", s.side, QString::asprintf("%03o", unsigned(s.cdcss)));
            // The second character of the side text tells "(RX)" from "(TX)", so the squelch line
            // appears once, after the receive entries, and only for kind 2.
            if (info.kind == 2 && s.side[1] == 'R')
                line("sql", t.squelch[info.squelch == 1 ? 1 : 0]);
        }
    }
    // Columns stand for modes 1 to 6, hence mode - 1 below. Kind 1 gets modes 2, 3 and 5, kind 2
    // gets modes 1, 4 and 6, and any other kind gets all six.
    static const int kEnabled[3][6] = {{0, 1, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 1}, {1, 1, 1, 1, 1, 1}};
    const int row = info.kind == 1 ? 0 : info.kind == 2 ? 1 : 2;
    for (int mode = 1; mode < 7; ++mode)
        m_modes[mode]->setEnabled(kEnabled[row][mode - 1]);
}

void CRepeaterTest::showBer(const QString& ber, const QString& total, const QString& missed)
{
    const QString values[3] = {ber, total, missed};
    for (int i = 0; i < 3; ++i) {
        m_berEdits[i]->setText(values[i]);
        m_tuneBer[i]->setText(values[i]);
    }
}

void CRepeaterTest::onBer(const QByteArray& block)
{
    // The flag is cleared before any return, or an ignored report would block the polling. A
    // report that arrives after the timer was stopped is dropped, so it cannot refill fields that
    // were just blanked.
    m_berPolling = false;
    uint32_t total = 0, bits = 0, missed = 0;
    if (!m_berTimer->isActive() || !ParseBerReport(block.toStdString(), &total, &bits, &missed))
        return;
    // The window takes 16-bit numbers, so the count is capped first; 70000 would otherwise wrap to
    // 4464 and look like a good result. The rate shown is the mean over the window, while the
    // frame counts come straight from this report.
    m_berWindow.Add(uint16_t(std::min<uint32_t>(bits, 65535)));
    showBer(QString::asprintf("%2.2f", m_berWindow.Mean()), QString::number(total), QString::number(missed));
}

// ---- tuning face ----

void CRepeaterTest::showFaces()
{
    const bool t = m_tuning;
    m_exit->setVisible(!t);
    m_channelGroup->setVisible(!t);
    m_modeGroup->setVisible(!t);
    m_berGroup->setVisible(!t);
    m_tuneGroup->setVisible(t);
    m_freqPanel->setVisible(t);
    m_toggle->setText(LangText(t ? 5250 : 5234));
    if (!t)
        showItemControls(false);
}

// Shows what m_item needs, so m_item must be set before a call with true. It does more than show
// and hide: when the item has no PTT button, or the controls are hidden, the transmitter is
// released and measurements end, because their button disappears. While an item is open the list,
// the start button and the face toggle are locked, leaving confirm and restore as the ways out.
void CRepeaterTest::showItemControls(bool shown)
{
    const bool fsk = shown && m_item == 19;
    const bool value = shown && !fsk;
    for (QWidget* w :
         {static_cast<QWidget*>(m_valueLabel), static_cast<QWidget*>(m_valueEdit),
          static_cast<QWidget*>(m_bar), static_cast<QWidget*>(m_savedLabel), static_cast<QWidget*>(m_saved)})
        w->setVisible(value);
    for (QWidget* w : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_rangeLow),
                       static_cast<QWidget*>(m_rangeHigh)})
        w->setVisible(value && m_item != 17);
    m_fskRow->setVisible(fsk);
    const bool points = shown && m_item != 0 && m_item != 17 && m_item != 20;
    m_points->setVisible(points);
    const bool freqs = shown && ((m_item >= 1 && m_item <= 14) || m_item == 18);
    for (QWidget* w : {m_pointRxLabel, m_pointRx, m_pointTxLabel, m_pointTx})
        w->setVisible(freqs);
    m_dcRow->setVisible(shown && m_item == 9);
    m_squelchBNote->setVisible(shown && m_item >= 11 && m_item <= 14);
    m_scaleRow->setVisible(shown && (m_item == 9 || m_item == 10));
    m_tuneBerRow->setVisible(shown && m_item == 18);
    const bool ptt = shown && m_item != 0 && m_item != 1 && m_item != 18 && m_item != 20;
    if (!ptt) {
        releaseTransmitter();
        stopMeasurements();
    }
    m_ptt->setVisible(ptt);
    m_confirm->setVisible(shown);
    m_restore->setVisible(shown);
    // Even with no item open the list stays locked until onTuningRead has filled the tables.
    m_items->setEnabled(!shown && m_tuningReady);
    m_start->setEnabled(!shown && m_tuningReady);
    m_toggle->setEnabled(!shown);
    // With no item open the edits are free. While one is open, receive frequencies can be changed
    // for items 1 and 18 and transmit frequencies for item 9, so other items keep the frequencies
    // they started with.
    for (int i = 0; i < 8; ++i) {
        m_rxEdits[i]->setEnabled(!shown || m_item == 1 || m_item == 18);
        m_txEdits[i]->setEnabled(!shown || m_item == 9);
    }
}

// The same sixteen edits serve two data sets: the tuning tables, or the check frequencies read
// from the settings. It has to be called again whenever m_tuning changes or the tables are read
// anew.
void CRepeaterTest::loadFrequencyEdits()
{
    for (int i = 0; i < 8; ++i) {
        const QSignalBlocker rx(m_rxEdits[i]), tx(m_txEdits[i]);
        m_rxEdits[i]->setValue((m_tuning ? m_tables.bpf[i].frequency : m_checkRx[i]) / 1e6);
        m_txEdits[i]->setValue((m_tuning ? m_tables.powLow[i].frequency : m_checkTx[i]) / 1e6);
    }
}

// m_tuning changes before EnterTuning, since onTuningRead ignores its result without it, but after
// LeaveTuning. The mode line is sent here for both directions; EnterTuning merely resets m_mode
// and the radio button, and relies on it.
void CRepeaterTest::OnToggleTuning()
{
    if (m_tuning) {
        LeaveTuning();
        m_tuning = false;
    } else {
        m_tuning = true;
        EnterTuning();
    }
    showFaces();
    loadFrequencyEdits();
    send(Mode(0));
    m_mode = 0;
}

void CRepeaterTest::EnterTuning()
{
    // The guard stays up until onTuningRead lowers it, so widget changes during the read send
    // nothing. If the link is down the method stops with m_tuningReady still false, and the item
    // list and start button remain locked.
    m_guard = true;
    m_berTimer->stop();
    releaseTransmitter(); // its button is hidden now
    if (m_mode != 0) {
        m_modes[0]->setChecked(true);
        m_mode = 0;
    }
    m_tuningReady = false;
    m_item = -1;
    showItemControls(false);
    if (!checkLink())
        return;
    // Eleven queries of up to 2.4 s each: on the worker, with the progress window.
    m_progress = new CCommProgress(this, false, int(std::size(kTuningQueries)), false, QString());
    m_progress->Create();
    m_progress->show();
    post([](RepeaterTestLink* link) { link->ReadTuning(); });
}

// Each answer fills its part of m_tables as it arrives; the saved copies and the repaired
// frequencies follow in onTuningRead.
void CRepeaterTest::onAnswered(int, const QByteArray& text)
{
    ParseAnswer(text.toStdString(), m_tables);
}

void CRepeaterTest::onTuningRead()
{
    // The window is closed even if the user has left the tuning face in the meantime; the tables
    // are then not prepared for use.
    closeProgress();
    if (!m_tuning)
        return;
    RepeaterTestTables& t = m_tables;
    // What the repeater reported becomes the saved state that OnCancelTuning returns to. Squelch
    // and deviation have saved tables of their own, which are not set here.
    t.clockSaved = t.clock;
    t.clock24Saved = t.clock24;
    t.rssiSaved = t.rssiOffset;
    // Each start frequency is brought into the band half of its point before it is shown or used
    // in a line to the repeater.
    for (TUNE_POINT* table : {t.bpf, t.powLow, t.powHigh})
        for (int i = 0; i < 8; ++i)
            table[i].frequency = RepairStartFrequency(m_band, i, table[i].frequency);
    for (int i = 0; i < 8; ++i) {
        t.bpfSaved[i] = t.bpf[i].value;
        t.powLowSaved[i] = t.powLow[i].value;
        t.powHighSaved[i] = t.powHigh[i].value;
    }
    m_tuningReady = true;
    loadFrequencyEdits();
    showItemControls(false);
    m_items->setCurrentRow(0);
    m_guard = false;
}

void CRepeaterTest::LeaveTuning()
{
    // Must come before m_item becomes -1, because the line that ends a squelch measurement is
    // built from the item, its point and its value.
    stopMeasurements();
    releaseTransmitter();
    // Items 1 and 18 switched the repeater to another mode when they were started. Clearing
    // m_lastItem keeps the next SelectItem from sending the way back a second time.
    if (m_lastItem == 1 || m_lastItem == 18) {
        send(Mode(0));
        m_lastItem = -1;
    }
    m_berTimer->stop();
    m_valueTimer->stop();
    m_fskTimer->stop();
    m_item = -1;
    m_items->setCurrentRow(0);
    showItemControls(false);
    ShowChannelCheck(nullptr);
}

// Searches by the stored item number, not the row; returns false and leaves the selection alone
// when no row carries it.
bool CRepeaterTest::SelectListItem(int item)
{
    for (int row = 0; row < m_items->count(); ++row)
        if (m_items->item(row)->data(Qt::UserRole).toInt() == item) {
            m_items->setCurrentRow(row);
            return true;
        }
    return false;
}

void CRepeaterTest::OnStartItem()
{
    if (!m_tuningReady || !m_items->currentItem())
        return;
    // SelectItem sets m_item, and showItemControls decides by it, so the two cannot be swapped.
    SelectItem();
    showItemControls(true);
}

// Ends a running squelch or RSSI measurement with a line that starts with 0 where the starting
// line had 1, carrying the last value reached. It reads m_item, m_point and m_value, so call it
// before any of them changes. With nothing running no line is sent, so repeated calls do no harm.
void CRepeaterTest::stopMeasurements()
{
    if (m_sqlRunning) {
        const int open = IsOpenItem(m_item) ? 1 : 0;
        send(Squelch(0, 0, unsigned(open), unsigned(SquelchLevel(m_item)), unsigned(m_point),
                     m_tables.bpf[m_point].frequency, unsigned(ClampToItem(m_item, m_value))));
        m_sqlRunning = false;
    }
    if (m_rssiRunning) {
        send(RssiOffset(0, m_tables.bpf[0].frequency, int(ClampToItem(17, m_value))));
        m_rssiRunning = false;
    }
    m_reportTimer->stop();
    setTransmitIcon(m_ptt, false);
    if (m_item >= 0 && (IsSquelchItem(m_item) || m_item == 17))
        m_ptt->setText(LangText(857));
}

void CRepeaterTest::stopItemRun()
{
    stopMeasurements();
    m_valueTimer->stop();
    m_fskTimer->stop();
}

// Order matters here: timers, measurement and transmitter of the old item are stopped while m_item
// still names it. Then comes the way back from the old item's mode, the new item's mode, and the
// ranges. SelectPoint(0) last loads the value.
void CRepeaterTest::SelectItem()
{
    m_berTimer->stop();
    m_valueTimer->stop();
    stopMeasurements();
    releaseTransmitter();
    const int item = m_items->currentItem() ? m_items->currentItem()->data(Qt::UserRole).toInt() : 0;
    // The 50 ms pause is posted as a job of its own, so it separates this line from the mode line
    // of the new item without blocking the dialog.
    if (m_lastItem == 1 || m_lastItem == 18) {
        send(Mode(0));
        post([](RepeaterTestLink* link) { link->Pause(50); });
    }
    m_item = item;
    m_slider->setEnabled(true);
    m_bar->setEnabled(true);
    m_valueEdit->setEnabled(true);
    const bool measured = IsSquelchItem(item) || item == 17;
    if (item == 1)
        send(Mode(1));
    else if (item == 18) {
        send(Mode(2));
        send(Mode(1));
        m_berWindow.Clear();
        m_berTimer->start();
    } else if (item == 17)
        send(Mode(7));
    else if (item == 19)
        send(Mode(8));
    m_ptt->setText(measured ? LangText(857) : QStringLiteral("PTT"));
    setTransmitIcon(m_ptt, false);
    // For measured items the value comes from the repeater's reports, so the controls only display
    // it.
    if (measured) {
        m_slider->setEnabled(false);
        m_bar->setEnabled(false);
        m_valueEdit->setEnabled(false);
    }
    int low, high;
    ItemRange(item, &low, &high);
    {
        // A new range can force the old value to its edge and raise valueChanged, which would
        // store the old item's number as a value of the new one and start the send timer.
        const QSignalBlocker a(m_slider), b(m_valueEdit);
        m_slider->setRange(low, high);
        m_bar->setRange(low, high);
        m_valueEdit->setRange(low, high);
    }
    m_rangeLow->setText(QString::number(low));
    m_rangeHigh->setText(QString::number(high));
    // The guard keeps the tab change from calling SelectPoint. The call below is needed in any
    // case, since a tab that is already at 0 raises no signal.
    m_guard = true;
    m_points->setCurrentIndex(0);
    m_guard = false;
    m_lastItem = item;
    m_point = 0;
    SelectPoint(0);
}

// m_value keeps the number as given, while the three widgets show it limited to the item's range.
// Blocking their signals stops one widget's change from coming back as a new edit. Nothing is sent
// or written to the tables here.
void CRepeaterTest::SetCurrentValue(int64_t value)
{
    m_value = value;
    const QSignalBlocker a(m_slider), b(m_valueEdit);
    const int shown = int(ClampToItem(m_item, value));
    m_slider->setValue(shown);
    m_bar->setValue(shown);
    m_valueEdit->setValue(shown);
}

void CRepeaterTest::SelectPoint(int point)
{
    point = std::clamp(point, 0, 7);
    // Runs before m_point changes, so a running measurement is ended at the point where it was
    // started.
    stopMeasurements();
    // The two power items never change point while keyed. Items 9, 10 and 19 keep the transmitter
    // on across points.
    if (m_item == 2 || m_item == 3)
        releaseTransmitter();
    m_point = point;
    // Filling the offset box and the item 19 boxes below would otherwise look like edits by the
    // user.
    m_guard = true;
    const RepeaterTestTables& t = m_tables;
    int64_t value = 0, saved = 0;
    const int row = SquelchRow(m_item);
    switch (m_item) {
    case 0:
        value = t.clock, saved = t.clockSaved;
        break;
    case 20:
        value = t.clock24, saved = t.clock24Saved;
        break;
    case 17:
        value = t.rssiOffset, saved = t.rssiSaved;
        break;
    case 1:
    case 18:
        value = t.bpf[point].value, saved = t.bpfSaved[point];
        break;
    case 2:
        value = t.powLow[point].value, saved = t.powLowSaved[point];
        break;
    case 3:
        value = t.powHigh[point].value, saved = t.powHighSaved[point];
        break;
    case 9:
        value = t.devLow[point].value, saved = t.devLowSaved[point].value;
        m_dcOffset->setValue(t.devLow[point].second);
        break;
    case 10:
        value = t.devHigh[point].value, saved = t.devHighSaved[point].value;
        break;
    default:
        if (row >= 0)
            value = t.squelch[row][point], saved = t.squelchSaved[row][point];
        break;
    }
    // The mean should cover the selected point alone, without reports from the previous one.
    if (m_item == 18)
        m_berWindow.Clear();
    SetCurrentValue(value);
    m_saved->setText(QString::number(saved));
    // Items 0 and 20 have no points, and selecting them sends nothing. For the others the short
    // wait means that clicking quickly through the tabs sends just the last point. Squelch items
    // and item 17 also start the timer, but SendCurrentValue has no case for them.
    if (m_item != 0 && m_item != 20) {
        showPointFrequencies();
        if (m_item != 19)
            m_valueTimer->start(100);
    }
    if (m_item == 19) {
        const TX4FSK_POINT& f = t.fsk[point];
        for (int i = 0; i < 4; ++i)
            m_fsk[i]->setValue(f.error[i]);
        m_fsk[4]->setValue(f.coefficient);
        m_guard = false;
        m_fskTimer->start();
    }
    m_guard = false;
}

void CRepeaterTest::showPointFrequencies()
{
    m_pointRx->setText(mhz(m_tables.bpf[m_point].frequency));
    m_pointTx->setText(mhz(m_tables.powLow[m_point].frequency));
}

// Writes the current value into the working table and sends it; the saved copy stays untouched
// until confirmation. The timer is stopped first because OnScale and OnCancelTuning call this
// directly, and a pending timeout would repeat the line. The limiting comes before the casts to 16
// bits, so they do not wrap.
void CRepeaterTest::SendCurrentValue()
{
    m_valueTimer->stop();
    // A typed value beyond the item's range goes out at the range's edge.
    const int64_t value = ClampToItem(m_item, m_value);
    RepeaterTestTables& t = m_tables;
    const int p = m_point;
    switch (m_item) {
    case 0:
        t.clock = uint32_t(value);
        send(Clock(int(value)));
        break;
    case 20:
        t.clock24 = uint32_t(value);
        send(Clock24(int(value)));
        break;
    case 1:
    case 18:
        t.bpf[p].value = uint16_t(value);
        send(TunePoint("BPF", t.bpf[p]));
        break;
    case 2:
        t.powLow[p].value = uint16_t(value);
        send(TunePoint("POWLOW", t.powLow[p]));
        break;
    case 3:
        t.powHigh[p].value = uint16_t(value);
        send(TunePoint("POWHIGH", t.powHigh[p]));
        break;
    // Deviation lines carry the transmit frequency of the point, which is held in powLow. Item 9
    // adds the offset box as second number; item 10 has no such box and always uses 65535.
    case 9:
        t.devLow[p] = {uint16_t(value), uint16_t(m_dcOffset->value())};
        send(Deviation(t.devLow[p], unsigned(p), t.powLow[p].frequency));
        break;
    case 10:
        t.devHigh[p] = {uint16_t(value), 65535};
        send(Deviation(t.devHigh[p], unsigned(p), t.powLow[p].frequency));
        break;
    default:
        break;
    }
}

void CRepeaterTest::OnScale()
{
    const uint32_t a = m_scaleA->text().toUInt(), b = m_scaleB->text().toUInt();
    if (a == 0 || b == 0)
        return;
    // A negative value is raised to 0 before the unsigned cast, which would otherwise turn it into
    // a huge number. The result is limited to the item's range and sent at once, without the usual
    // wait.
    SetCurrentValue(ClampToItem(m_item, ScaleValue(uint32_t(std::max<int64_t>(m_value, 0)), a, b)));
    SendCurrentValue();
}

// One button with two meanings. For items 2, 3, 9, 10 and 19 it keys and releases the transmitter;
// for squelch items and item 17 it starts and stops a measurement that m_reportTimer then polls.
// The link is tested before any flag changes, so no measurement counts as running without its
// starting line.
void CRepeaterTest::OnTuningPtt()
{
    const int item = m_item;
    if (item == 2 || item == 3 || item == 9 || item == 10 || item == 19) {
        if (!checkLink())
            return;
        send(Param(1, m_keyed ? 0 : 1));
        m_keyed = !m_keyed;
        setTransmitIcon(m_ptt, m_keyed);
    } else if (IsSquelchItem(item)) {
        if (m_sqlRunning) {
            stopMeasurements();
            return;
        }
        if (!checkLink())
            return;
        // The measurement starts from the item's own stored value at this point.
        const uint16_t start = m_tables.squelch[SquelchRow(item)][m_point];
        send(Squelch(1, 0, IsOpenItem(item) ? 1 : 0, unsigned(SquelchLevel(item)), unsigned(m_point),
                     m_tables.bpf[m_point].frequency, start));
        m_sqlRunning = true;
        setTransmitIcon(m_ptt, true);
        m_ptt->setText(LangText(858));
        m_reportTimer->start();
    } else if (item == 17) {
        if (m_rssiRunning) {
            stopMeasurements();
            return;
        }
        if (!checkLink())
            return;
        send(RssiOffset(1, m_tables.bpf[0].frequency, m_tables.rssiSaved));
        m_rssiRunning = true;
        setTransmitIcon(m_ptt, true);
        m_ptt->setText(LangText(858));
        m_reportTimer->start();
    }
}

void CRepeaterTest::onReports(const QByteArray& block)
{
    // Cleared before the checks, or a dropped report would stop the polling. Reports that arrive
    // after the measurement has ended must not alter the value.
    m_reportReading = false;
    if (!m_sqlRunning && !m_rssiRunning)
        return;
    int32_t best = 0;
    if (!ScanReports(block.toStdString(), m_item, &best))
        return;
    SetCurrentValue(best);
    // The result goes into the working table only, so restoring can still return to the saved
    // value.
    if (m_item == 17)
        m_tables.rssiOffset = best;
    else if (SquelchRow(m_item) >= 0)
        m_tables.squelch[SquelchRow(m_item)][m_point] = uint16_t(ClampToItem(m_item, best));
}

void CRepeaterTest::settleSquelch(bool keepWorking)
{
    // Each point whose values differ gets the kept value, with its own point number and frequency.
    const int row = SquelchRow(m_item);
    auto& working = m_tables.squelch[row];
    auto& saved = m_tables.squelchSaved[row];
    for (int p = 0; p < 8; ++p) {
        if (working[p] == saved[p])
            continue;
        const uint16_t kept = keepWorking ? working[p] : saved[p];
        send(Squelch(0, 0, IsOpenItem(m_item) ? 1 : 0, unsigned(SquelchLevel(m_item)), unsigned(p),
                     m_tables.bpf[p].frequency, kept));
        working[p] = saved[p] = kept;
        post([](RepeaterTestLink* link) { link->Pause(50); });
    }
}

void CRepeaterTest::OnConfirmTuning()
{
    const int item = m_item;
    RepeaterTestTables& t = m_tables;
    stopItemRun();
    // Marks the branches that send their own save line, so the common one near the end is skipped
    // for them.
    bool done = false;
    int64_t saved = 0;
    if (item == 0 || item == 20) {
        (item == 0 ? t.clockSaved : t.clock24Saved) = uint32_t(ClampToItem(item, m_value));
        saved = item == 0 ? t.clockSaved : t.clock24Saved;
    } else if (item == 1 || item == 18 || item == 2 || item == 3) {
        const auto [table, savedRow] = pointTables(t, item);
        // Takes over all eight points, not just the selected one, so one confirmation covers the
        // whole table.
        for (int i = 0; i < 8; ++i)
            savedRow[i] = table[i].value;
        saved = savedRow[m_point];
        if (item == 18)
            m_berTimer->stop();
    } else if (IsSquelchItem(item)) {
        const int row = SquelchRow(item);
        settleSquelch(true);
        send(Save(SaveNumber(item)));
        post([](RepeaterTestLink* link) { link->Drain(); });
        saved = t.squelchSaved[row][m_point];
        done = true;
    } else if (item == 9 || item == 10) {
        for (int i = 0; i < 8; ++i)
            (item == 9 ? t.devLowSaved : t.devHighSaved)[i] = (item == 9 ? t.devLow : t.devHigh)[i];
        saved = (item == 9 ? t.devLowSaved : t.devHighSaved)[m_point].value;
    } else if (item == 17) {
        if (t.rssiOffset != t.rssiSaved) {
            send(RssiOffset(0, t.bpf[0].frequency, t.rssiOffset));
            t.rssiSaved = t.rssiOffset;
        }
        send(Save(11));
        post([](RepeaterTestLink* link) { link->Drain(); });
        saved = t.rssiSaved;
        done = true;
    } else if (item == 19) {
        send(Save(12));
        post([](RepeaterTestLink* link) { link->Drain(); });
        done = true;
    }
    // For the remaining items the transmitter is released before the save line goes out. A
    // negative save number means the item has none.
    releaseTransmitter();
    if (!done && SaveNumber(item) >= 0)
        send(Save(SaveNumber(item)));
    m_saved->setText(QString::number(saved));
    showItemControls(false);
}

// The counterpart of OnConfirmTuning: saved values go back into the working tables, and no save
// line is sent. The run is stopped first, so a waiting timer cannot send the discarded value after
// the restored one.
void CRepeaterTest::OnCancelTuning()
{
    const int item = m_item;
    RepeaterTestTables& t = m_tables;
    stopItemRun();
    releaseTransmitter();
    if (item == 0 || item == 20) {
        SetCurrentValue(item == 0 ? t.clockSaved : t.clock24Saved);
        SendCurrentValue();
    } else if (item == 1 || item == 18 || item == 2 || item == 3) {
        const auto [table, savedRow] = pointTables(t, item);
        // All eight table values go back; the line sent below is for the selected point.
        for (int i = 0; i < 8; ++i)
            table[i].value = savedRow[i];
        if (item == 18)
            m_berTimer->stop();
        SetCurrentValue(table[m_point].value);
        SendCurrentValue();
    } else if (IsSquelchItem(item)) {
        const int row = SquelchRow(item);
        settleSquelch(false);
        SetCurrentValue(t.squelch[row][m_point]);
    } else if (item == 9 || item == 10) {
        for (int i = 0; i < 8; ++i)
            (item == 9 ? t.devLow : t.devHigh)[i] = (item == 9 ? t.devLowSaved : t.devHighSaved)[i];
        SetCurrentValue((item == 9 ? t.devLow : t.devHigh)[m_point].value);
        // The offset box must be restored before SendCurrentValue, which reads the offset from the
        // box and writes it back into the table.
        if (item == 9) {
            const QSignalBlocker block(m_dcOffset);
            m_dcOffset->setValue(t.devLow[m_point].second);
        }
        SendCurrentValue();
    } else if (item == 17) {
        if (t.rssiOffset != t.rssiSaved) {
            send(RssiOffset(0, t.bpf[0].frequency, t.rssiSaved));
            t.rssiOffset = t.rssiSaved;
        }
        SetCurrentValue(t.rssiOffset);
    }
    showItemControls(false);
}

void CRepeaterTest::onFskEdited()
{
    // The guard separates the user's edits from SelectPoint filling the boxes; SelectPoint starts
    // the timer itself.
    if (!m_guard && m_item == 19)
        m_fskTimer->start();
}

void CRepeaterTest::sendFsk()
{
    // The item can change between the edit and the timeout, and the boxes would then belong to
    // nothing.
    if (m_item != 19)
        return;
    TX4FSK_POINT& f = m_tables.fsk[m_point];
    for (int i = 0; i < 4; ++i)
        f.error[i] = m_fsk[i]->value();
    f.coefficient = m_fsk[4]->value();
    send(Tx4FskError(f));
}

void CRepeaterTest::onFrequencyEdited(int point, bool transmit)
{
    QDoubleSpinBox* edit = (transmit ? m_txEdits : m_rxEdits)[point];
    // The entry is corrected for its point's half of the band, and the corrected value is put back
    // into the edit, so display and stored value agree.
    const uint32_t hz = RepairEditFrequency(m_band, point, MHzToHz(edit->value()));
    {
        const QSignalBlocker block(edit);
        edit->setValue(hz / 1e6);
    }
    // On the test face the frequency goes into the check arrays, which finish() writes to the
    // settings. The tuning tables are left alone.
    if (!m_tuning) {
        (transmit ? m_checkTx : m_checkRx)[point] = hz;
        return;
    }
    if (!transmit)
        m_tables.bpf[point].frequency = hz;
    else if (m_item == 2 || m_item == 3 || m_item == 9 || m_item == 10)
        m_tables.powLow[point].frequency = m_tables.powHigh[point].frequency = hz;
    if (point == m_point)
        showPointFrequencies();
}

// ---- closing ----

void CRepeaterTest::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // Enter does not close the dialog
    QDialog::keyPressEvent(event);
}

void CRepeaterTest::closeEvent(QCloseEvent* event)
{
    // QDialog::closeEvent calls reject() while the dialog is visible, so finish() is reached twice
    // on this path and does its work the first time.
    finish();
    QDialog::closeEvent(event);
}

void CRepeaterTest::reject()
{
    finish();
    QDialog::reject();
}

void CRepeaterTest::closeProgress()
{
    if (!m_progress)
        return;
    // deleteLater lets events already under way for the window finish. The cleared pointer tells
    // later TuningStep signals that it is gone.
    m_progress->CloseProgress();
    m_progress->deleteLater();
    m_progress = nullptr;
}

// Runs once, whichever way the dialog ends. The order is fixed: stop timers and queued work, bring
// the repeater back to mode 0 with the transmitter released, leave tuning, store the frequencies,
// send TuneStop, and only then end the worker. Lines posted after m_jobs.Finish() would have no
// link to run on.
void CRepeaterTest::finish()
{
    if (m_finished)
        return;
    m_finished = true; // from here a link that is down shows no more boxes
    // Whatever is queued is dropped; the closing lines still go, in order.
    m_link->RequestStop();
    for (QTimer* timer : {m_berTimer, m_valueTimer, m_reportTimer, m_fskTimer})
        timer->stop();
    closeProgress();
    if (m_mode != 0) {
        send(Mode(0));
        m_mode = 0;
    }
    releaseTransmitter();
    if (m_tuning) {
        LeaveTuning();
        m_tuning = false;
    }
    send(Check(64));
    QList<std::pair<QString, QString>> frequencies;
    for (int i = 0; i < 8; ++i) {
        frequencies.append({QStringLiteral("recvfreq%1").arg(i), QString::number(int(m_checkRx[i]))});
        frequencies.append({QStringLiteral("sendfreq%1").arg(i), QString::number(int(m_checkTx[i]))});
    }
    // Stored regardless of the link, so the check frequencies survive even when the connection has
    // been lost.
    theUi.StoreSettings(QStringLiteral("CHECKFREQ"), frequencies);
    if (m_sock && m_sock->IsConnected()) {
        // The pause is a job placed ahead of the stop line, giving the lines before it time to go
        // through.
        const int pause = m_closePauseMs;
        post([pause](RepeaterTestLink* link) { link->Pause(pause); });
        const QByteArray stop = QByteArray::fromStdString(TuneStop());
        post([stop](RepeaterTestLink* link) { link->Send(stop); });
    }
    // Disconnecting first keeps new signals from reaching a dialog that is closing while the last
    // jobs run. m_jobs owns the link, so the plain pointer is cleared once the jobs have ended.
    disconnect(m_link, nullptr, this, nullptr);
    m_jobs.Finish();
    m_link = nullptr;
}
