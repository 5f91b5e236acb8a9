// The tuning grid dialog: radio and repeater tuning tables, their device exchanges and dump files.
#include "gui/station/tunninggriddlg.h"
#include "gui/controls/controlid.h"

#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/atomicfile.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/station/tuneitems.h"
#include "gui/app/filedialogs.h"
#include "gui/app/langtext.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subedit.h"
#include "gui/link/commprogress.h"
#include "gui/link/netlinkhost.h"
#include "platform/regularfile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

// Marks the cells that CellLocked refuses, so the user sees which ones a click will not open.
const QColor kLocked(0xD4, 0xD0, 0xC8);
// One more than the table's rows, as grid row 0 holds the column headings.
constexpr int kRepeaterRows = REPEATER_TUNING_ROWS + 1;
constexpr int kRowHeight = 22;
// Dump files: %1 the file; %2 why (not saved), %2 of %3 bytes (short), %2 bytes (too short).
constexpr int kDumpNotSavedText = 96127;
constexpr int kDumpShortText = 96128;
constexpr int kDumpNotOpenedText = 96129;
constexpr int kDumpTooShortText = 96130;

// The main frame's link with the pauses a test may shorten. Once given up, it is down: every line
// left, query or pause ends at once, so an exchange with a repeater that no longer answers ends
// within one receive.
class ScaledSockIo : public SockLineIo {
public:
    // The socket is held by reference, so it must outlive the exchange. The flag is shared, so
    // both the dialog and a running exchange can hold it.
    ScaledSockIo(BaseSock& sock, double scale, std::shared_ptr<const std::atomic<bool>> givenUp)
        : SockLineIo(sock), m_scale(scale), m_givenUp(std::move(givenUp))
    {
    }
    bool Connected() override { return !*m_givenUp && SockLineIo::Connected(); }
    int SendLine(const std::string& line) override { return *m_givenUp ? -1 : SockLineIo::SendLine(line); }
    int Receive(char* buffer, int size, int timeoutMs) override
    {
        // The flag is tested only on entry. A receive already waiting runs to its own timeout, and
        // the next call then fails at once.
        return *m_givenUp ? -1 : SockLineIo::Receive(buffer, size, timeoutMs);
    }
    void Pause(int ms) override
    {
        // The scaled pause is rounded to whole milliseconds: 400 ms at a scale of 0.1 sleeps 40
        // ms, and at 0.001 it does not sleep at all. A sleep that has begun is not cut short.
        if (!*m_givenUp)
            QThread::msleep(ulong(std::lround(ms * m_scale)));
    }

private:
    double m_scale;
    // Set by reject() on the UI thread and read by the exchange on the worker thread, hence
    // atomic.
    std::shared_ptr<const std::atomic<bool>> m_givenUp;
};

} // namespace

// Builds one of two layouts, chosen here from the current model name. A repeater gets an editable
// main grid, a title showing the link state and a progress window. A radio gets the frequency grid
// as well, and both grids stay disabled until their check boxes are ticked.
CTunningGridDlg::CTunningGridDlg(QWidget* parent, BaseSock* sock, DownloadLinkFactory factory)
    : QDialog(parent), m_repeater(IsRepeaterModel(g_strModelName)), m_sock(sock),
      m_factory(std::move(factory))
{
    setObjectName(QString::number(IDD));
    m_caption = LangText(5264);
    setWindowTitle(m_caption);

    m_freq = WithId(new CFlexGrid(this), IDC_FREQ_GRID);
    m_main = WithId(new CFlexGrid(this), IDC_MAIN_GRID);
    // Each editor is a child of its grid, so its position is relative to the grid, as
    // OpenCellEditor needs when it lays the editor over a cell.
    m_mainEdit = WithId(new CSubEdit(m_main), IDC_MAIN_EDIT);
    m_mainEdit->hide();
    m_freqEdit = WithId(new CSubEdit(m_freq), IDC_FREQ_EDIT);
    m_freqEdit->hide();
    // The filter commits an editor's text when Enter is pressed or the focus leaves.
    m_mainEdit->installEventFilter(this);
    m_freqEdit->installEventFilter(this);

    m_wait = WithId(new QLabel(this), IDC_WAIT);
    m_wait->setAlignment(Qt::AlignCenter);
    m_wait->setFrameShape(QFrame::Box);
    m_wait->setMinimumHeight(28);
    m_wait->hide();

    m_editFreqs = WithId(new QCheckBox(LangText(5279), this), IDC_EDIT_FREQS);
    m_editMain = WithId(new QCheckBox(LangText(5280), this), IDC_EDIT_MAIN);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_freq);
    layout->addWidget(m_main, 1);
    layout->addWidget(m_wait);
    auto* checks = new QHBoxLayout;
    checks->addWidget(m_editFreqs);
    checks->addWidget(m_editMain);
    checks->addStretch(1);
    layout->addLayout(checks);
    auto* row = new QHBoxLayout;
    // The order matters: the connections below address the buttons by their index in this list.
    const std::pair<int, int> buttons[] = {{IDC_OPEN, 5263},  {IDC_SAVE, 5262},     {IDC_READ, 5261},
                                           {IDC_WRITE, 5260}, {IDC_DEFAULTS, 5273}, {IDC_EXIT, 5259}};
    for (const auto& [id, caption] : buttons) {
        auto* b = IdButton(id, LangText(caption), this);
        row->addWidget(b);
        m_buttons.append(b);
    }
    layout->addLayout(row);
    connect(m_buttons[0], &QPushButton::clicked, this, &CTunningGridDlg::OnOpenFile);
    connect(m_buttons[1], &QPushButton::clicked, this, &CTunningGridDlg::OnSaveFile);
    connect(m_buttons[2], &QPushButton::clicked, this, &CTunningGridDlg::OnRead);
    connect(m_buttons[3], &QPushButton::clicked, this, &CTunningGridDlg::OnWrite);
    connect(m_buttons[4], &QPushButton::clicked, this, &CTunningGridDlg::OnDefaults);
    // Exit goes straight to the base class once nothing runs, so it never takes the branch of
    // reject() that holds a close for later.
    connect(m_buttons[5], &QPushButton::clicked, this, [this] {
        if (!Busy())
            QDialog::reject();
    });
    connect(m_editFreqs, &QCheckBox::toggled, m_freq, &QWidget::setEnabled);
    connect(m_editMain, &QCheckBox::toggled, m_main, &QWidget::setEnabled);
    connect(m_main, &CFlexGrid::Click, this, &CTunningGridDlg::OnMainGridClick);
    // The column headings depend on the row, so they are rewritten each time the current cell
    // changes.
    connect(m_main, &CFlexGrid::EnterCell, this, [this] { SetPointHeadings(m_main->GetRow()); });
    connect(m_freq, &CFlexGrid::Click, this, &CTunningGridDlg::OnFrequencyGridClick);

    m_waitTimer = new QTimer(this);
    m_waitTimer->setInterval(300);
    // The dots start at 0 and then cycle 1, 2, 3, 1. The first tick therefore still shows the bare
    // text, and the animation never returns to no dots.
    connect(m_waitTimer, &QTimer::timeout, this, [this] {
        m_wait->setText(m_waitText + QString(m_dots, u'.'));
        m_dots = m_dots % 3 + 1;
    });

    m_freq->setEnabled(false);
    m_main->setEnabled(false);
    if (m_repeater) {
        m_main->setEnabled(true);
        m_titleTimer = new QTimer(this);
        // The link can go up or down while the dialog is open, so the title is refreshed every
        // second.
        m_titleTimer->setInterval(1000);
        connect(m_titleTimer, &QTimer::timeout, this, &CTunningGridDlg::UpdateTitle);
        m_titleTimer->start();
        UpdateTitle();
        // Created once and kept hidden. OnWrite shows it for the length of a repeater write.
        m_progress = new CCommProgress(this, false, 14, false, QString());
        m_progress->Create();
        m_progress->hide();
        m_freq->hide();
        m_editFreqs->hide();
        m_editMain->hide();
    }
    InitFrequencyGrid();
    // Only the heading row exists until a read, an opened file or the defaults build a table.
    // OnWrite and OnSaveFile test for fewer than three rows to detect this state.
    m_main->SetCols(9);
    m_main->SetRows(1);
    m_main->SetColWidth(0, 150);
    m_main->SetColWidth(1, 87);
    for (int c = 2; c <= 8; ++c)
        m_main->SetColWidth(c, 77);
    for (int c = 1; c <= 8; ++c)
        m_main->SetColAlignment(c, Qt::AlignCenter);
    resize(860, m_repeater ? 680 : 760);
}

CTunningGridDlg::~CTunningGridDlg()
{
    // The worker is stopped before the members are destroyed, because its completion callback uses
    // this dialog.
    m_worker.Stop();
}

void CTunningGridDlg::UpdateTitle()
{
    setWindowTitle(m_caption + NetLinkStateText(m_sock));
}

void CTunningGridDlg::InitFrequencyGrid()
{
    // Row 0 holds the headings F1 to F8, row 1 the receive and row 2 the transmit frequencies, in
    // MHz.
    m_freq->SetCols(9);
    m_freq->SetRows(3);
    for (int c = 0; c <= 8; ++c) {
        m_freq->SetColWidth(c, 83);
        if (c)
            m_freq->SetColAlignment(c, Qt::AlignCenter);
    }
    m_freq->SetTextMatrix(0, 0, LangText(5200));
    m_freq->SetTextMatrix(1, 0, LangText(4806));
    m_freq->SetTextMatrix(2, 0, LangText(4807));
    for (int j = 1; j <= 8; ++j)
        m_freq->SetTextMatrix(0, j, QStringLiteral("F%1").arg(j));
    // Three rows of 22 plus 12 for the frame and spare room give a fixed height of 78, so the main
    // grid takes the remaining space.
    m_freq->setFixedHeight(3 * kRowHeight + 12);
}

// Lays out an empty grid: headings, row heights and locked cells. For a radio the point count in
// m_table must already be set, because CellLocked asks for it. The values are filled in afterwards
// by ShowTable and ShowPointRows.
void CTunningGridDlg::BuildMainGrid(int rows)
{
    // The editor is closed without a commit, since the row it belonged to is about to be replaced.
    // Text still wanted must have been committed before.
    m_mainEdit->hide();
    m_main->SetRedraw(false);
    m_main->SetRows(1);
    m_main->SetRows(rows);
    // Text, height and colour are reset for every cell, so nothing of the previous table carries
    // over, such as the zero height of a hidden row.
    for (int r = 0; r < rows; ++r) {
        m_main->SetRowHeight(r, kRowHeight);
        for (int c = 0; c <= 8; ++c) {
            m_main->SetTextMatrix(r, c, QString());
            if (r && c)
                m_main->SetCellBackColorAt(r, c, Qt::white);
        }
    }
    if (m_repeater) {
        for (int r = 1; r < rows && r <= REPEATER_TUNING_ROWS; ++r) {
            const char* key = nullptr;
            // A heading comes either as a text number or, when the number is 0, as a key for the
            // keyed texts.
            const int number = RepeaterRowHeading(r, &key);
            m_main->SetTextMatrix(r, 0, number ? LangText(number) : KeyedLangText(key));
        }
    } else {
        m_main->SetTextMatrix(0, 0, LangText(5278));
        for (int r = 1; r <= RADIO_TUNING_ROWS && r < rows; ++r) {
            m_main->SetTextMatrix(r, 0, LangText(RadioTuneRowHeading(r, g_strModelName)));
            // A row that does not apply to the model is given height 0 instead of being left out.
            // Grid rows thus keep matching table rows, and ShowTable and GridToTable still carry
            // its values.
            if (!RadioTuneRowVisible(r, g_strModelName))
                m_main->SetRowHeight(r, 0);
        }
        // A table without points has no such row to label.
        if (rows > RADIO_FIRST_POINT_ROW)
            m_main->SetTextMatrix(RADIO_FIRST_POINT_ROW, 0, LangText(5221));
    }
    // This pass comes last because the reset above painted every value cell white.
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c <= 8; ++c)
            if (CellLocked(r, c))
                m_main->SetCellBackColorAt(r, c, kLocked);
    m_main->SetRedraw(true);
}

// Decides whether a cell takes no value. In a radio's tuning row the columns past its number of
// values are locked: with three values, columns 1 to 3 open and 4 to 8 do not.
bool CTunningGridDlg::CellLocked(int row, int col) const
{
    if (m_repeater)
        return !RepeaterCellExists(row, col);
    if (row >= 1 && row <= RADIO_TUNING_ROWS)
        return col > RadioTuneRowOf(row).desc.values;
    // The points form two blocks of equal height, one directly below the other, and k counts rows
    // from the top of the first.
    const int perBlock = RadioPointRowsPerBlock(m_table.Points());
    const int k = row - RADIO_FIRST_POINT_ROW;
    // Catches the heading row and any row between the tuning rows and the points. The test for
    // zero rows per block also keeps the modulo below from dividing by zero.
    if (k < 0 || perBlock == 0)
        return true;
    // Only the last row of a block can be partly filled. With three rows per block, these are k =
    // 2 and k = 5.
    const bool lastOfBlock = k % perBlock == perBlock - 1;
    return lastOfBlock && col > RadioPointsInLastRow(m_table.Points());
}

// The one definition of which cells hold table values, shared by ShowTable and GridToTable so that
// both cover the same set. A radio's point rows and test frequencies are not part of it and are
// handled separately.
void CTunningGridDlg::ForEachValueCell(const std::function<void(int row, int col)>& visit) const
{
    if (m_repeater) {
        for (int r = 1; r <= REPEATER_TUNING_ROWS; ++r)
            for (int c = 1; c <= 8; ++c)
                if (RepeaterCellExists(r, c))
                    visit(r, c);
        return;
    }
    for (int r = 1; r <= RADIO_TUNING_ROWS; ++r)
        for (int c = 1; c <= RadioTuneRowOf(r).desc.values; ++c)
            visit(r, c);
}

// Fills in the values only. BuildMainGrid must have made the rows first.
void CTunningGridDlg::ShowTable()
{
    m_main->SetRedraw(false);
    ForEachValueCell([this](int r, int c) {
        m_main->SetTextMatrix(r, c, m_repeater ? RepeaterCellText(m_block, r, c) : m_table.CellText(r, c));
    });
    m_main->SetRedraw(true);
}

void CTunningGridDlg::ShowPointRows()
{
    const int points = m_table.Points();
    const int perBlock = RadioPointRowsPerBlock(points);
    m_main->SetRedraw(false);
    for (int block = 0; block < 2; ++block)
        for (int k = 0; k < perBlock; ++k)
            for (int j = 1; j <= 8; ++j) {
                // Points run eight to a row: in row k = 2 of a block, column 3 shows point 8 * 2 +
                // 3 - 1 = 18. Cells past the last point are blanked.
                const int i = 8 * k + j - 1;
                const int row = RADIO_FIRST_POINT_ROW + block * perBlock + k;
                m_main->SetTextMatrix(row, j,
                                      i < points ? QString::number(m_table.PointValue(block, i)) : QString());
            }
    m_main->SetRedraw(true);
}

// Picks the source of the eight frequency pairs. The machine data wins if fromImage is set.
// Otherwise the table's own frequencies are used, then the points known from the radio's identity
// if fromIdentity allows them, and the machine data as the last resort.
void CTunningGridDlg::ShowTestFrequencies(bool fromImage, bool fromIdentity)
{
    auto show = [this](int j, double first, double second) {
        m_freq->SetTextMatrix(1, j + 1, QString::asprintf("%.6f", first));
        m_freq->SetTextMatrix(2, j + 1, QString::asprintf("%.6f", second));
    };
    auto fromTheImage = [&] {
        // Without machine data the grid keeps what it shows.
        if (!g_pMachineData)
            return;
        for (int j = 0; j < 8; ++j)
            show(j, g_pMachineData->m_testFreqs[j].RxFreq, g_pMachineData->m_testFreqs[j].TxFreq);
    };
    if (fromImage) {
        fromTheImage();
    } else if (m_table.HasTestFrequencies()) {
        // The table holds hertz and the grid shows MHz with six decimals, so no hertz is lost:
        // 435500000 becomes 435.500000.
        for (int j = 0; j < 8; ++j)
            show(j, m_table.TestFrequency(true, j) / 1e6, m_table.TestFrequency(false, j) / 1e6);
    } else if (fromIdentity && m_haveTestPoints) {
        for (int j = 0; j < 8; ++j)
            show(j, m_testPoints.first[size_t(j)], m_testPoints.second[size_t(j)]);
    } else {
        fromTheImage();
    }
}

void CTunningGridDlg::SetTestPoints(int band, const QString& model)
{
    if (auto points = RadioTestPointsFor(model, theUf.GetKindOfModel(model), band)) {
        m_testPoints = *points;
        m_haveTestPoints = true;
    }
}

// Takes the grid back into the table before a write or a save. Open editors are committed first,
// as their text would otherwise be missing from what is sent or stored.
void CTunningGridDlg::GridToTable()
{
    CommitMainEditor();
    CommitFrequencyEditor();
    if (m_repeater) {
        // The block is not cleared first, so whatever has no cell in the grid stays as it was read
        // or loaded.
        ForEachValueCell(
            [this](int r, int c) { StoreRepeaterCell(m_block, r, c, m_main->GetTextMatrix(r, c)); });
        return;
    }
    // The point count is asked for after this call, so the loop below relies on Clear leaving the
    // count alone.
    m_table.Clear();
    ForEachValueCell([this](int r, int c) { m_table.StoreCell(r, c, m_main->GetTextMatrix(r, c)); });
    const int points = m_table.Points();
    const int perBlock = RadioPointRowsPerBlock(points);
    for (int block = 0; block < 2; ++block)
        for (int i = 0; i < points; ++i) {
            // The inverse of the layout in ShowPointRows: point 18 is in the block's row 18 / 8 =
            // 2 and column 18 % 8 + 1 = 3.
            const int row = RADIO_FIRST_POINT_ROW + block * perBlock + i / 8;
            m_table.SetPointValue(
                block, i, uint16_t(LeadingNumber(NormalizePointCell(m_main->GetTextMatrix(row, i % 8 + 1)))));
        }
    for (int j = 0; j < 8; ++j) {
        m_table.SetTestFrequency(true, j, TestFrequencyHz(m_freq->GetTextMatrix(1, j + 1)));
        m_table.SetTestFrequency(false, j, TestFrequencyHz(m_freq->GetTextMatrix(2, j + 1)));
    }
}

// ---- device operations ----

void CTunningGridDlg::SetButtonsEnabled(bool on)
{
    for (QPushButton* b : m_buttons)
        b->setEnabled(on);
}

// Runs work on the worker thread with the buttons disabled, then done, which may use the widgets.
// The callers give work its own copies or shared objects instead of the dialog's tables, so
// m_block and m_table change only on the UI side.
void CTunningGridDlg::RunWorker(std::function<void()> work, std::function<void()> done)
{
    SetButtonsEnabled(false);
    m_worker.Start(std::move(work), [this, done] {
        SetButtonsEnabled(true);
        // A termination signal came while it ran: the dialog closes now, without what the exchange
        // got, and the program with it.
        if (CloseAfterHeldTransfer(*this, m_closeAfterTransfer))
            return;
        done();
    });
}

void CTunningGridDlg::WaitIdle()
{
    // Events are processed while waiting, since the completion callback and the timers need the
    // event loop to run.
    while (m_worker.Running())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

// Shows the animated waiting text. The completion callback of the exchange has to call StopWait.
void CTunningGridDlg::StartWait(int number)
{
    m_waitText = LangText(number);
    m_dots = 0;
    m_wait->setText(m_waitText);
    m_wait->show();
    m_waitTimer->start();
}

void CTunningGridDlg::StopWait()
{
    m_waitTimer->stop();
    m_wait->clear();
    m_wait->hide();
}

QString CTunningGridDlg::WaitText() const
{
    // Empty unless an exchange is being waited for, whatever the label last showed.
    return m_waitTimer->isActive() ? m_wait->text() : QString();
}

bool CTunningGridDlg::RepeaterLinkUp() const
{
    // A missing socket counts as no connection and brings the same message.
    if (m_sock && m_sock->IsConnected())
        return true;
    theUi.ShowMessage(KeyedLangText("checkcon"));
    return false;
}

void CTunningGridDlg::OnRead()
{
    if (Busy())
        return;
    if (m_repeater) {
        if (!RepeaterLinkUp())
            return;
        // The worker fills a copy that starts from the present block. The dialog's own block is
        // replaced only on completion.
        auto block = std::make_shared<REPEATER_TUNING_BLOCK>(m_block);
        auto io = std::make_shared<ScaledSockIo>(*m_sock, m_pauseScale, m_givenUp);
        StartWait(80035);
        RunWorker([io, block] { ReadRepeaterTuning(*io, *block); },
                  [this, block] {
                      StopWait();
                      m_block = *block;
                      BuildMainGrid(kRepeaterRows);
                      ShowTable();
                      theUi.ShowInfo(235);
                  });
        return;
    }
    // Turned into a shared pointer because the work is stored in a std::function, which must be
    // copyable and so cannot capture a unique_ptr.
    std::shared_ptr<LinkTransport> link(OpenDownloadLink(m_factory).release());
    if (!link)
        return;
    auto table = std::make_shared<RadioTuningTable>(m_table);
    auto result = std::make_shared<RadioTuningExchange>();
    StartWait(80035);
    RunWorker([link, table, result] { *result = ReadRadioTuning(*link, table.get()); },
              [this, table, result] {
                  StopWait();
                  // The identity is used before the result is checked: once the handshake is done
                  // the model and band are known, even if the table could not be read afterwards.
                  if (result->handshakeDone) {
                      QString model;
                      int band = -1;
                      theUf.ParseIdentifyReply(&model, nullptr, nullptr, &band, nullptr,
                                               result->identity.data(), result->identity.size());
                      SetTestPoints(band, model);
                  }
                  // A nonzero message means failure. Returning here leaves m_table and the grid as
                  // they were before the read.
                  if (result->message) {
                      theUi.ShowMessage(result->message);
                      return;
                  }
                  // The order counts: the point count must be set before BuildMainGrid sizes the
                  // grid and locks cells, and the rows must exist before the values are shown.
                  m_table = *table;
                  m_table.SetPoints(RadioPointCount(result->lowMHz, result->highMHz));
                  BuildMainGrid(RadioGridRows(m_table.Points()));
                  ShowTable();
                  ShowPointRows();
                  ShowTestFrequencies(false, true);
                  theUi.ShowInfo(235);
              });
}

void CTunningGridDlg::OnWrite()
{
    if (Busy() || m_main->GetRows() < 3)
        return;
    // Done before the link is checked, so the edits are in the table even when the write cannot
    // start.
    GridToTable();
    if (m_repeater) {
        if (!RepeaterLinkUp())
            return;
        auto io = std::make_shared<ScaledSockIo>(*m_sock, m_pauseScale, m_givenUp);
        auto ok = std::make_shared<bool>(false);
        // A copy for the worker, so that it shares no table with the UI thread.
        const REPEATER_TUNING_BLOCK block = m_block;
        CCommProgress* progress = m_progress;
        progress->SetPos(0, QStringLiteral(" "));
        progress->show();
        RunWorker(
            [io, ok, block, progress] {
                *ok = WriteRepeaterTuning(*io, block,
                                          [progress](int n) { progress->SetPos(n, QStringLiteral(" ")); });
            },
            [this, ok] {
                m_progress->CloseProgress();
                if (*ok)
                    theUi.ShowInfo(233);
                else if (!m_sock->IsConnected())
                    theUi.ShowMessage(KeyedLangText("checkcon"));
            });
        return;
    }
    std::shared_ptr<LinkTransport> link(OpenDownloadLink(m_factory).release());
    if (!link)
        return;
    auto result = std::make_shared<RadioTuningExchange>();
    const RadioTuningTable table = m_table;
    StartWait(80033);
    RunWorker([link, table, result] { *result = WriteRadioTuning(*link, table); },
              [this, result] {
                  StopWait();
                  if (result->message)
                      theUi.ShowMessage(result->message);
                  else
                      theUi.ShowInfo(233);
              });
}

// Fills the table and the grid with defaults and sends nothing. They reach the device only through
// OnWrite.
void CTunningGridDlg::OnDefaults()
{
    if (Busy())
        return;
    if (m_repeater) {
        m_block = RepeaterDefaultBlock(g_dMaxRxFreq);
        BuildMainGrid(kRepeaterRows);
        ShowTable();
        return;
    }
    // Counts one point per MHz with both ends included: 400 to 470 MHz gives 70 + 1 = 71.
    const double width = std::trunc((g_dMaxRxFreq * 1e6 - g_dMinRxFreq * 1e6) / 1e6 + 1);
    // A range whose top lies a MHz or more below its bottom gives no points. The upper limit is
    // applied while the value is still a double, because converting one too large for an int is
    // undefined.
    const int points = width < 1 ? 0 : int(std::min(width, double(RADIO_POINT_BLOCK_MAX)));
    m_table.FillDefaults(points);
    // The rows are sized from the local count, while CellLocked and ShowPointRows ask the table,
    // so FillDefaults must have set the same count.
    BuildMainGrid(RadioGridRows(points));
    ShowTable();
    ShowPointRows();
    ShowTestFrequencies(true, false);
}

// ---- dump files ----

void CTunningGridDlg::OnOpenFile()
{
    if (Busy())
        return;
    // When set, the prompt function replaces the file dialog. Its argument is false for opening
    // and true for saving.
    const QString path = s_filePrompt
                             ? s_filePrompt(false)
                             : GetOpenFileName(this, LangText(5263), QStringLiteral("Data File (*.bat)"));
    if (!path.isEmpty())
        OpenFile(path);
}

void CTunningGridDlg::OnSaveFile()
{
    if (Busy() || m_main->GetRows() < 3)
        return;
    const QString path = s_filePrompt
                             ? s_filePrompt(true)
                             : GetSaveFileName(this, LangText(5262), QStringLiteral("Data File (*.bat)"),
                                               QString(), QStringLiteral("bat"));
    if (!path.isEmpty())
        SaveFile(path);
}

bool CTunningGridDlg::OpenFile(const QString& path)
{
    // A pipe or a device is no dump file: it could block the dialog or never end.
    const int limit = m_repeater ? REPEATER_TUNING_BYTES : RADIO_DUMP_BYTES;
    QByteArray bytes;
    if (platform::readRegularFileHead(path, limit, &bytes) != platform::FileRead::Ok) {
        theUi.ShowMessage(LangText(kDumpNotOpenedText).arg(path));
        return false;
    }
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (m_repeater) {
        m_block.Unpack(data.data(), data.size());
        BuildMainGrid(kRepeaterRows);
        ShowTable();
    } else {
        // A refused file returns before the grid is rebuilt, so the grid goes on showing what it
        // did.
        if (!m_table.LoadDumpFile(data)) {
            theUi.ShowMessage(LangText(kDumpTooShortText).arg(path, QString::number(bytes.size())));
            return false;
        }
        BuildMainGrid(RadioGridRows(m_table.Points()));
        ShowTable();
        ShowPointRows();
        ShowTestFrequencies(false, false);
    }
    // The rest of a table that a short file leaves keeps its values, and a write would send the
    // mixture: the user is told, over the table as it now stands.
    if (bytes.size() < limit)
        theUi.ShowMessage(
            LangText(kDumpShortText).arg(path, QString::number(bytes.size()), QString::number(limit)));
    return true;
}

bool CTunningGridDlg::SaveFile(const QString& path)
{
    // With no table built there is nothing to save, and no message is shown.
    if (m_main->GetRows() < 3)
        return false;
    GridToTable();
    const std::vector<uint8_t> bytes = m_repeater ? m_block.Pack() : m_table.DumpFile();
    olvy::SaveError failure;
    if (olvy::writeFileAtomically(
            path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), &failure))
        return true;
    qCWarning(lcOlvy) << "cannot save the tuning table" << path << ":" << failure.text();
    theUi.ShowMessage(SaveFailureMessage(path, failure, kDumpNotSavedText));
    return false;
}

// ---- in-place editing ----

void CTunningGridDlg::OpenCellEditor(CFlexGrid* grid, CSubEdit* edit, const QMargins& inset, int& row,
                                     int& col)
{
    const int i = grid->GetRow();
    int j = grid->GetCol();
    // A click on a heading row or column only closes the editor.
    if (i <= 0 || j <= 0) {
        edit->hide();
        return;
    }
    // A row without its first value is edited from there.
    if (grid->GetTextMatrix(i, 1).isEmpty()) {
        grid->SetCol(1);
        j = 1;
    }
    edit->setGeometry(grid->GetCellRect().marginsRemoved(inset));
    edit->setText(grid->GetTextMatrix(i, j));
    edit->selectAll();
    edit->show();
    // The editor needs the focus, because losing it is one of the two events that commit the text.
    edit->setFocus();
    // The caller's members remember the edited cell. The commit writes there, even if the grid's
    // current cell has moved on by then.
    row = i;
    col = j;
}

void CTunningGridDlg::OnMainGridClick()
{
    const int i = m_main->GetRow();
    const int j = m_main->GetCol();
    if (i > 0 && j > 0 && CellLocked(i, j))
        return;
    OpenCellEditor(m_main, m_mainEdit, QMargins(0, 2, 2, 2), m_mainRow, m_mainCol);
}

void CTunningGridDlg::CommitMainEditor()
{
    // The test is isHidden, not the absence of isVisible: an open editor counts as invisible
    // whenever its dialog is not on screen, and its text would then be dropped.
    if (m_mainRow < 1 || m_mainEdit->isHidden())
        return;
    const QString typed = m_mainEdit->text();
    QString shown;
    // Each kind of row has its own rules for valid text, so the grid shows the normalised value
    // and not the raw input.
    if (m_repeater)
        shown = NormalizeRepeaterCell(m_mainRow, typed);
    else if (m_mainRow <= RADIO_TUNING_ROWS)
        shown = NormalizeRadioCell(m_mainRow, typed);
    else
        shown = NormalizePointCell(typed);
    m_main->SetTextMatrix(m_mainRow, m_mainCol, shown);
    // Hiding can take the focus away and so bring a second call through eventFilter. The text is
    // stored by then, and the isHidden test ends that call at once.
    m_mainEdit->hide();
    m_mainRow = -1;
}

void CTunningGridDlg::OnFrequencyGridClick()
{
    OpenCellEditor(m_freq, m_freqEdit, QMargins(0, 0, 2, 4), m_freqRow, m_freqCol);
}

void CTunningGridDlg::CommitFrequencyEditor()
{
    if (m_freqRow < 1 || m_freqEdit->isHidden())
        return;
    const QString typed = m_freqEdit->text().trimmed();
    // Empty text and text that is no number both give 0.000000, while 435.5 becomes 435.500000.
    const double mhz = typed.isEmpty() ? 0.0 : typed.toDouble();
    m_freq->SetTextMatrix(m_freqRow, m_freqCol, QString::asprintf("%.6f", mhz));
    m_freqEdit->hide();
    m_freqRow = -1;
}

void CTunningGridDlg::SetPointHeadings(int row)
{
    const int itemRows = m_repeater ? REPEATER_TUNING_ROWS : RADIO_TUNING_ROWS;
    // The heading row and the point rows leave the present headings alone.
    if (row < 1 || row > itemRows)
        return;
    for (int c = 1; c <= 8; ++c)
        m_main->SetTextMatrix(0, c, QString());
    // A repeater's first row gets no headings and its other rows get all eight. A radio's row gets
    // as many as it has values.
    const int values = m_repeater ? (row == 1 ? 0 : 8) : RadioTuneRowOf(row).desc.values;
    // Columns 1 to 8 take the texts 5265 to 5272.
    for (int c = 1; c <= values; ++c)
        m_main->SetTextMatrix(0, c, LangText(5264 + c));
}

bool CTunningGridDlg::eventFilter(QObject* watched, QEvent* event)
{
    const bool focusOut = event->type() == QEvent::FocusOut;
    bool enter = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (focusOut || enter) {
        if (watched == m_mainEdit)
            CommitMainEditor();
        else if (watched == m_freqEdit)
            CommitFrequencyEditor();
        // Enter is swallowed after the commit. Passed on, it could reach the dialog and press its
        // default button. A loss of focus is passed on, so the editor can handle it too.
        if (enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CTunningGridDlg::reject()
{
    // A running exchange finishes first; Exit is disabled meanwhile. A termination signal's close
    // is held until then, and the repeater's exchange is given up, as its answers may never come.
    if (!Busy()) {
        QDialog::reject();
    } else if (HoldCloseForTermination(m_closeAfterTransfer) && m_repeater) {
        // The running exchange sees the flag through its ScaledSockIo and ends early. The
        // completion callback in RunWorker then carries out the held close. A radio's exchange is
        // left to finish by itself, and a close by the user during an exchange has no effect.
        m_givenUp->store(true);
        qCWarning(lcOlvy) << "the program is ending: the tuning exchange with the repeater was given up "
                             "unfinished";
    }
}
