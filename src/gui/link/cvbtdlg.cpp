// The voice tool.
#include "gui/link/cvbtdlg.h"
#include "gui/controls/controlid.h"

#include "core/app/savemessage.h"
#include "core/app/ufapp.h"
#include "core/base/asidefile.h"
#include "core/config/globals.h"
#include "gui/app/askyesno.h"
#include "gui/app/filedialogs.h"
#include "gui/app/langtext.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/controls/flexgrid.h"
#include "gui/controls/subtabctrl.h"
#include "gui/link/downloadlink.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTextAccepted = 7428;
constexpr int kTextNoGroup = 7429;
constexpr int kTextBadWave = 7436;
constexpr int kTextMissing = 7439;
constexpr int kTextWaveUnreadable = 99302;
constexpr int kTextBadProject = 99305;
constexpr int kTextNoCategory = 99307;
constexpr int kTextConfirmed = 90045;
constexpr int kTextFailed = 90046;
constexpr int kTextPrepareFailed = 90050;

QTreeWidget* makeList(QWidget* parent, int id)
{
    auto* list = WithId(new QTreeWidget(parent), id);
    list->setColumnCount(2);
    list->setHeaderLabels({LangText(7417), LangText(7418)});
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->header()->resizeSection(0, 50);
    list->header()->resizeSection(1, 100);
    return list;
}

void fillList(QTreeWidget* list, const std::vector<VoiceCategory>& rows)
{
    list->clear();
    for (const VoiceCategory& row : rows)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{row.number, row.name}));
}

QString projectFilter()
{
    return LangText(7435) + QStringLiteral("(*.asd)");
}

} // namespace

// Reopens the project whose path the last exit stored. If the path is empty, names no file or does
// not load, the dialog starts with a fresh project and no path.
CCVBTDlg::CCVBTDlg(QWidget* parent) : QDialog(parent)
{
    BuildControls();
    m_projectPath = theUf.GetIniString(QStringLiteral("cvbt"), QStringLiteral("file_path")).trimmed();
    if (m_projectPath.isEmpty() || !QFileInfo(m_projectPath).isFile() || !m_reference.Load(m_projectPath)) {
        m_projectPath.clear();
        // Load worked directly on m_reference, so a failed attempt is replaced as a whole.
        m_reference = VoiceProject::Fresh();
    }
    // Two equal copies: edits go to m_working, and IsChanged compares it with m_reference.
    m_working = m_reference;
    ShowProject(true);
}

CCVBTDlg::~CCVBTDlg()
{
    // The worker reads m_voiceData through a plain pointer, so the job has to be stopped before
    // the members go away.
    StopDownload();
}

void CCVBTDlg::BuildControls()
{
    auto button = [this](const QString& caption, int id) {
        return WithId(new QPushButton(caption, this), id);
    };
    m_source = makeList(this, IDC_SOURCE);
    m_downloads = makeList(this, IDC_DOWNLOADS);
    auto* add = button(QStringLiteral(">>"), IDC_ADD);
    auto* remove = button(QStringLiteral("<<"), IDC_REMOVE);
    m_tabs = new CSubTabCtrl(this);
    WithId(m_tabs, IDC_TABS);
    m_grid = new CFlexGrid(this);
    WithId(m_grid, IDC_GRID);
    m_browse = button(QStringLiteral("..."), IDC_BROWSE);
    auto* import = button(LangText(7401), IDC_IMPORT);
    m_new = button(LangText(7422), IDC_NEW);
    m_open = button(LangText(7423), IDC_OPEN);
    m_save = button(LangText(7424), IDC_SAVE);
    m_write = button(LangText(7425), IDC_WRITE);
    m_exit = button(LangText(7426), IDC_EXIT);
    auto* help = button(LangText(90040), IDC_HELP);
    m_progress = new QProgressBar(this);
    WithId(m_progress, IDC_PROGRESS);
    // The bar counts blocks and spans one voice slot, so it runs from zero again for each category
    // of a download.
    m_progress->setRange(0, int(VOICE_SLOT_BYTES / BULK_BLOCK_SIZE));
    m_progress->setValue(0);

    // Row 0 holds the headings and column 0 the prompt numbers. Prompt index k, counted from 0, is
    // therefore shown in row k + 1 throughout this class.
    m_grid->SetRows(VOICE_ITEMS + 1);
    m_grid->SetCols(4);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    const int headings[] = {7417, 7419, 7420, 7421};
    const int widths[] = {33, 307, 80, 187}; // the twip widths in pixels
    for (int c = 0; c < 4; ++c) {
        m_grid->SetTextMatrix(0, c, LangText(headings[c]));
        m_grid->SetColWidth(c, widths[c]);
    }
    for (int r = 1; r <= VOICE_ITEMS; ++r)
        m_grid->SetTextMatrix(r, 0, QString::number(r));
    // The browse button is in no layout. OnGridClick places it over the clicked path cell and
    // shows it.
    m_browse->hide();
    m_tabs->hide();

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_source);
    auto* moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch(1);
    lists->addLayout(moves);
    lists->addWidget(m_downloads);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {import, m_new, m_open, m_save, m_write, m_exit, help})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(m_tabs);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setWindowTitle(LangText(7400));
    theUi.ApplyUiFont(this);

    connect(add, &QPushButton::clicked, this, &CCVBTDlg::OnAddGroup);
    connect(remove, &QPushButton::clicked, this, &CCVBTDlg::OnRemoveGroup);
    connect(m_browse, &QPushButton::clicked, this, &CCVBTDlg::OnBrowseWave);
    connect(import, &QPushButton::clicked, this, &CCVBTDlg::OnImportFolder);
    connect(m_new, &QPushButton::clicked, this, &CCVBTDlg::OnNew);
    connect(m_open, &QPushButton::clicked, this, &CCVBTDlg::OnOpen);
    connect(m_save, &QPushButton::clicked, this, &CCVBTDlg::OnSave);
    connect(m_write, &QPushButton::clicked, this, &CCVBTDlg::OnWriteRadio);
    connect(m_exit, &QPushButton::clicked, this, &CCVBTDlg::OnExit);
    connect(help, &QPushButton::clicked, this, [] { theUi.ShowHelpTopic(LangText(92061)); });
    connect(m_tabs, &CSubTabCtrl::SelChange, this, [this](int tab) { ShowGroup(tab); });
    connect(m_downloads, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OnDownloadListClick(m_downloads->indexOfTopLevelItem(item)); });
    connect(m_grid, &CFlexGrid::Click, this,
            [this] { OnGridClick(m_grid->GetMouseRow(), m_grid->GetMouseCol()); });
}

int CCVBTDlg::ShownGroup() const
{
    // Without tabs the current index is -1, which becomes group 0. Callers that write to a group
    // first check that the download list is not empty.
    return std::max(0, m_tabs->currentIndex());
}

void CCVBTDlg::RebuildLists()
{
    fillList(m_source, m_working.Source());
    fillList(m_downloads, m_working.Downloads());
}

void CCVBTDlg::RebuildTabs(int select)
{
    // Removing and inserting tabs would raise SelChange for intermediate states. With the signals
    // blocked, the grid is filled once, by the ShowGroup call at the end.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    const auto downloads = m_working.Downloads();
    for (size_t i = 0; i < downloads.size(); ++i)
        m_tabs->InsertTab(int(i), downloads[i].name, true);
    m_tabs->setVisible(!downloads.empty());
    // A select outside the tabs is ignored, as when the only group was removed and OnRemoveGroup
    // passes -1.
    if (select >= 0 && select < m_tabs->count())
        m_tabs->setCurrentIndex(select);
    ShowGroup(ShownGroup());
}

void CCVBTDlg::ShowGroup(int group)
{
    for (int k = 0; k < VOICE_ITEMS; ++k) {
        const VoiceItem item = m_working.Item(group, k);
        m_grid->SetTextMatrix(k + 1, 1, item.path);
        m_grid->SetTextMatrix(k + 1, 2, item.size);
        m_grid->SetTextMatrix(k + 1, 3, item.status);
    }
}

void CCVBTDlg::ShowProject(bool checkFiles)
{
    RebuildLists();
    RebuildTabs(0);
    if (!checkFiles)
        return;
    // The first group as it stands on disk: a file that is gone shows as such.
    for (int k = 0; k < VOICE_ITEMS; ++k) {
        // The check alters only the grid cells, not m_working. It therefore does not count as a
        // change to the project, and the next ShowGroup brings back the stored size and status.
        const VoiceItem item = m_working.Item(0, k);
        if (!QFileInfo(item.path).isFile()) {
            m_grid->SetTextMatrix(k + 1, 2, QStringLiteral("0"));
            m_grid->SetTextMatrix(k + 1, 3, LangText(kTextMissing));
        }
    }
}

void CCVBTDlg::OnAddGroup()
{
    QTreeWidgetItem* current = m_source->currentItem();
    const int row = current ? m_source->indexOfTopLevelItem(current) : -1;
    if (!m_working.AddGroup(row))
        return;
    // Read before RebuildTabs empties the tab bar, so the user stays on the same group after the
    // addition.
    const int shown = ShownGroup();
    RebuildLists();
    RebuildTabs(shown);
}

void CCVBTDlg::OnRemoveGroup()
{
    // The count from before the rebuild tells whether the last tab went. With three tabs, removing
    // index 2 selects 1 and removing index 0 selects the new 0.
    const int n = m_tabs->count();
    QTreeWidgetItem* current = m_downloads->currentItem();
    const int row = current ? m_downloads->indexOfTopLevelItem(current) : -1;
    const int removed = m_working.RemoveGroup(row);
    if (removed < 0)
        return;
    RebuildLists();
    // The last tab hands over to the one before it; any other to the group that moved up.
    RebuildTabs(removed == n - 1 ? n - 2 : removed);
}

void CCVBTDlg::OnDownloadListClick(int row)
{
    const auto downloads = m_working.Downloads();
    if (row < 0 || size_t(row) >= downloads.size())
        return;
    // The tab is found by its caption, which RebuildTabs took from the same category name.
    for (int tab = 0; tab < m_tabs->count(); ++tab)
        if (m_tabs->tabText(tab) == downloads[size_t(row)].name) {
            // ShowGroup is called directly, with the signal blocked. The grid is so refreshed
            // exactly once, even if the tab was already current and would have sent no signal.
            const QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(tab);
            ShowGroup(tab);
            return;
        }
}

void CCVBTDlg::OnGridClick(int row, int col)
{
    // Only the path column of a prompt row can be browsed; a click anywhere else puts the button
    // away.
    if (row < 1 || col != 1) {
        m_browse->hide();
        return;
    }
    m_browseRow = row;
    // The model leaves out the fixed heading row and number column, hence the minus one on both:
    // grid row 3, column 1 is model cell (2, 0).
    const QRect cell = m_grid->visualRect(m_grid->model()->index(row - 1, col - 1));
    const QPoint at = m_grid->viewport()->mapTo(this, cell.topLeft());
    // The button takes a tenth of the cell at its right edge, but at least 16 pixels. A cell 307
    // wide gives a button of 30.
    const int width = std::max(16, cell.width() / 10);
    m_browse->setGeometry(at.x() + cell.width() - width, at.y(), width, cell.height());
    m_browse->show();
    m_browse->raise();
}

void CCVBTDlg::OnBrowseWave()
{
    // Asked before the file dialog opens, so nobody picks a file that has no group to go to.
    // TakeWaveFile repeats the test because it can be called on its own.
    if (m_working.Downloads().empty()) {
        theUi.ShowMessage(kTextNoGroup);
        return;
    }
    const QString path = GetOpenFileName(this, QString(), LangText(7427) + QStringLiteral("(*.wav)"));
    if (!path.isEmpty())
        TakeWaveFile(m_browseRow, path);
}

// Checks the file and assigns it to a prompt of the shown group. The row is the grid's, from 1 to
// VOICE_ITEMS, so row 1 sets item 0. On any refusal the project is unchanged.
bool CCVBTDlg::TakeWaveFile(int row, const QString& path)
{
    if (m_working.Downloads().empty()) {
        theUi.ShowMessage(kTextNoGroup);
        return false;
    }
    if (row < 1 || row > VOICE_ITEMS)
        return false;
    const WaveCheck check = CheckWaveFile(path);
    if (check != WaveCheck::Accepted) {
        theUi.ShowMessage(check == WaveCheck::Refused ? kTextBadWave : kTextWaveUnreadable);
        return false;
    }
    const int group = ShownGroup();
    // The status is stored as text in the language in use now, and the size as a decimal string,
    // since the grid shows both as they are.
    m_working.SetItem(group, row - 1,
                      {path, QString::number(QFileInfo(path).size()), LangText(kTextAccepted)});
    ShowGroup(group);
    return true;
}

void CCVBTDlg::OnImportFolder()
{
    if (m_working.Downloads().empty()) {
        theUi.ShowMessage(kTextNoGroup);
        return;
    }
    const QString folder = GetExistingDirectory(this, QString(), QDir::rootPath());
    if (!folder.isEmpty())
        ImportFolder(folder);
}

// Fills the shown group from a folder in which the file name is the prompt number: "7.wav" goes to
// item 6. Prompts without a matching file keep what they had.
void CCVBTDlg::ImportFolder(const QString& folder)
{
    if (m_working.Downloads().empty()) {
        theUi.ShowMessage(kTextNoGroup);
        return;
    }
    m_tabs->show();
    const int group = ShownGroup();
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.wav"), QStringLiteral("*.WAV")},
                                                           QDir::Files, QDir::Name);
    // At most VOICE_ITEMS files are looked at. Sorting by name puts "10.wav" before "2.wav", which
    // does not matter for the target, as that comes from the number. If "01.wav" and "1.wav" both
    // exist, the later one in the list wins.
    for (qsizetype i = 0; i < std::min<qsizetype>(files.size(), VOICE_ITEMS); ++i) {
        bool ok = false;
        const int n = files.at(i).completeBaseName().toInt(&ok);
        // One name that is not a number from 1 to VOICE_ITEMS, such as "intro.wav", ends the
        // import and clears the whole group, including prompts set before the import.
        if (!ok || n < 1 || n > VOICE_ITEMS) {
            m_working.ClearGroup(group);
            ShowGroup(group);
            theUi.ShowMessage(kTextBadWave);
            return;
        }
        m_working.SetItem(
            group, n - 1,
            {files.at(i).filePath(), QString::number(files.at(i).size()), LangText(kTextAccepted)});
    }
    ShowGroup(group);
}

bool CCVBTDlg::IsChanged()
{
    // The flag is sticky: once a difference has been seen here, undoing the edit by hand does not
    // reset it. OnNew, OpenProject and KeepProjectAside do.
    if (!(m_working == m_reference))
        m_changed = true;
    return m_changed;
}

void CCVBTDlg::OnNew()
{
    if (m_job.Running())
        return;
    m_reference = VoiceProject::Fresh();
    m_working = m_reference;
    m_changed = false;
    m_projectPath.clear();
    // The stored path is emptied as well, so the next start does not bring the old project back.
    theUf.WriteIniString(QStringLiteral("cvbt"), QStringLiteral("file_path"), QString());
    ShowProject(false);
}

void CCVBTDlg::OnOpen()
{
    if (m_job.Running())
        return;
    const QString path = GetOpenFileName(this, QString(), projectFilter());
    if (!path.isEmpty())
        OpenProject(path);
}

bool CCVBTDlg::OpenProject(const QString& path)
{
    if (m_job.Running())
        return false;
    // Loaded into a local object first, so a file that cannot be read leaves the current project
    // and its path as they were.
    VoiceProject loaded;
    if (!loaded.Load(path)) {
        theUi.ShowMessage(LangText(kTextBadProject).arg(path));
        return false;
    }
    m_projectPath = path;
    m_reference = loaded;
    m_working = loaded;
    m_changed = false;
    ShowProject(false);
    return true;
}

bool CCVBTDlg::OnSave()
{
    QString path = GetSaveFileName(this, QString(), projectFilter(), m_projectPath);
    if (path.isEmpty())
        return false;
    // The extension is added only when there is none: "tour" becomes "tour.asd", while "tour.v2"
    // is left alone.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".asd");
    return SaveProject(path);
}

bool CCVBTDlg::SaveProject(const QString& path)
{
    m_projectPath = path;
    olvy::SaveError failure;
    if (!m_working.Save(path, &failure)) {
        theUi.ShowMessage(SaveFailureMessage(path, failure));
        return false;
    }
    return true;
}

void CCVBTDlg::SetDownloadButtons(bool enabled)
{
    for (QPushButton* b : {m_write, m_exit, m_new, m_open, m_save})
        b->setEnabled(enabled);
}

// Prepares everything that can fail on this side before the worker starts: first the voice data,
// then the category codes, then the link. Each failure returns while the buttons are still
// enabled.
void CCVBTDlg::OnWriteRadio()
{
    if (m_job.Running())
        return;
    const auto downloads = m_working.Downloads();
    QString bad;
    const int error = BuildVoiceData(m_working, m_voiceData, &bad);
    if (error != 0) {
        // The bad-wave number serves here as an error code. It is shown with the unreadable-file
        // text and the content of bad on a second line; other codes are text numbers themselves.
        theUi.ShowMessage(error == kTextBadWave ? LangText(kTextWaveUnreadable) + QStringLiteral("\n") + bad
                                                : LangText(error));
        return;
    }
    m_codes.clear();
    // Codes are collected in download order, so m_codes[g] belongs to the voice data slot g. One
    // group without a code calls off the whole download.
    for (size_t g = 0; g < downloads.size(); ++g) {
        const int code = m_working.GroupCode(int(g));
        if (code < 0) {
            theUi.ShowMessage(LangText(kTextNoCategory).arg(downloads[g].name));
            return;
        }
        m_codes.push_back(uint8_t(code));
    }
    std::unique_ptr<LinkTransport> link = OpenDownloadLink(s_linkFactory);
    if (!link)
        return;
    SetDownloadButtons(false);

    QPointer<CCVBTDlg> self(this);
    BulkStreamOptions options;
    options.secondStatusWaitMs = 300;
    options.cancel = m_job.CancelFlag();
    options.progress = [self](int sent, int, bool) {
        // Progress is reported from the worker, so the bar is updated through a call posted to the
        // dialog. The guarded pointer is tested again when that call runs, as the dialog may be
        // gone by then.
        QMetaObject::invokeMethod(self, [self, sent] {
            if (self)
                self->m_progress->setValue(sent);
        });
    };
    // Shared by the worker, which writes it, and the finishing callback, which reads it. It starts
    // as failed, so a run that ends without setting it does not pass for a success.
    auto result = std::make_shared<int>(kTextFailed);
    // The worker gets a pointer to the voice data but its own copy of the codes. The buffer must
    // not change during the run; OnWriteRadio, which fills it, returns at once while a job is
    // running.
    const uint8_t* data = m_voiceData.data();
    const std::vector<uint8_t> codes = m_codes;
    const std::atomic<bool>* cancel = m_job.CancelFlag();
    auto work = [self, data, codes, options, result, cancel](LinkTransport& link) {
        LinkSession session(link);
        bool allConfirmed = true;
        // The flag is tested between groups here and is also handed to the stream through the
        // options. After the loop a cancelled run reports the stop, whatever the groups returned.
        for (size_t g = 0; g < codes.size() && !cancel->load(); ++g) {
            QMetaObject::invokeMethod(self, [self, g] {
                if (!self)
                    return;
                const QSignalBlocker block(self->m_tabs);
                self->m_tabs->setCurrentIndex(int(g));
                self->m_progress->setValue(0);
            });
            // Slots have a fixed size, so the third group, g = 2, starts two slots into the
            // buffer.
            const VoiceGroupResult group =
                DownloadVoiceGroup(session, codes[g], data + g * VOICE_SLOT_BYTES, options);
            // A failed prepare ends the download at once, and the remaining groups are not sent. A
            // stream that is not confirmed only clears allConfirmed, and the loop goes on with the
            // next group.
            if (!group.prepared) {
                *result = kTextPrepareFailed;
                return;
            }
            allConfirmed = allConfirmed && group.stream.outcome == BulkOutcome::Confirmed;
        }
        *result = cancel->load() ? TEXT_DOWNLOAD_STOPPED : allConfirmed ? kTextConfirmed : kTextFailed;
    };
    // The buttons come back before the message is shown, and DownloadFinished is emitted last,
    // with the same text number.
    m_job.Start(std::move(link), work, [this, result] {
        SetDownloadButtons(true);
        // The grid shows the group of the tab the download left selected.
        ShowGroup(ShownGroup());
        theUi.ShowMessage(*result);
        Q_EMIT DownloadFinished(*result);
    });
}

void CCVBTDlg::StopDownload()
{
    if (!m_job.Running())
        return;
    m_job.Stop();
    SetDownloadButtons(true);
}

void CCVBTDlg::OnExit()
{
    // The download is stopped before any question, so the dialog does not wait for an answer while
    // a worker is still sending.
    StopDownload();
    if (IsChanged()) {
        const QString question = LangText(m_projectPath.isEmpty() ? 7433 : 7432);
        // Once the program is ending nobody is asked, and a signal closes a question or a file
        // dialog that is open: the project is kept aside.
        const bool saved = AskYesNoOver(this, LangText(7434), question, s_ask) && OnSave();
        // The change test is repeated because the question runs its own event loop: a close
        // arriving meanwhile may already have kept the project aside and cleared the change.
        if (!saved && TerminationRequested() && IsChanged())
            KeepProjectAside();
    }
    // This is the path the constructor reads at the next start; it is empty for a project without
    // a file.
    theUf.WriteIniString(QStringLiteral("cvbt"), QStringLiteral("file_path"), m_projectPath);
    // The base version is called on purpose: this class's own reject() leads back to OnExit and
    // would recurse without end.
    QDialog::reject();
}

void CCVBTDlg::KeepProjectAside()
{
    const std::vector<uint8_t>& bytes = m_working.Bytes();
    QStringList refusals;
    // The file is named after the project, so "menu.asd" gives the base name "menu"; a project
    // never saved uses a fixed name. The path and the refusals are then passed to the log.
    const QString path = olvy::writeAsideFile(
        olvy::asideFolders(g_strStartDir, m_projectPath),
        m_projectPath.isEmpty() ? QStringLiteral("voice-project")
                                : QFileInfo(m_projectPath).completeBaseName(),
        QStringLiteral("asd"),
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())), {}, &refusals);
    olvy::logAsideFile(m_projectPath.isEmpty()
                           ? QStringLiteral("the unsaved voice project (no file name yet)")
                           : QStringLiteral("the unsaved changes of %1").arg(m_projectPath),
                       path, refusals);
    // Kept: a second close finds nothing to keep.
    m_reference = m_working;
    // Equal copies alone would not be enough, since IsChanged never clears the flag itself.
    m_changed = false;
}

void CCVBTDlg::closeEvent(QCloseEvent* event)
{
    // OnExit ends in QDialog::reject, which hides the dialog, so the visibility test below tells
    // whether it really closed.
    OnExit();
    // Closed by now: said so, or closing all windows (a termination signal) would stop here.
    event->setAccepted(!isVisible());
}

void CCVBTDlg::reject()
{
    // Escape arrives here, so it gets the same stop, question and stored path as the exit button.
    OnExit();
}
