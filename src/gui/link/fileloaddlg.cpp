// The file download dialog.
#include "gui/link/fileloaddlg.h"
#include "gui/controls/controlid.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/exchange/tablesheets.h"
#include "core/model/modelcatalog.h"
#include "gui/app/filedialogs.h"
#include "gui/app/langtext.h"
#include "gui/app/termination.h"
#include "gui/app/ufui.h"
#include "gui/app/eightbittiequestion.h"
#include "gui/link/downloadlink.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTextFileNotOpen = 207;
constexpr int kTextBadSize = 251;
constexpr int kTextBadWave = 7436;
constexpr int kTextWaveUnreadable = 99302;
constexpr int kTextStringsUnusable = 80076;
constexpr int kTextTooManyStrings = 99304;

QString filterOfMode(int mode)
{
    switch (mode) {
    case FILE_LOAD_PICTURE:
        return QStringLiteral("bmp Files(*.bmp)");
    case FILE_LOAD_STRINGS:
        return LangText(90062) + QStringLiteral(" (*.CSV *.csv *.xls *.XLS *.xlsx *.XLSX)");
    case FILE_LOAD_ALERT_TONE:
        return QStringLiteral("Wav Files(*.Wav *.wav)");
    default:
        return QStringLiteral("Bin Files(*.Bin *.bin)");
    }
}

int firstTextOfMode(int mode)
{
    switch (mode) {
    case FILE_LOAD_FIRMWARE:
        return 24;
    case FILE_LOAD_LANGUAGE:
        return 25;
    case FILE_LOAD_PICTURE:
        return 27;
    case FILE_LOAD_STRINGS:
        return 31;
    case FILE_LOAD_ALERT_TONE:
        return 4055;
    default:
        return 0;
    }
}

} // namespace

// Joins the mode's name and text 28, with the gap chosen by g_nLangBase. MPT mode has the fixed
// name MPT1327 and gets a space only at base 200000; the other modes get one at every base except
// 100000.
QString CFileLoadDlg::TitleOfMode(int mode)
{
    const QString first = mode == FILE_LOAD_MPT ? QStringLiteral("MPT1327") : LangText(firstTextOfMode(mode));
    QString separator = g_nLangBase == 100000 ? QString() : QStringLiteral(" ");
    if (mode == FILE_LOAD_MPT)
        separator = g_nLangBase == 200000 ? QStringLiteral(" ") : QString();
    return first + separator + LangText(28);
}

CFileLoadDlg::CFileLoadDlg(int mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    BuildControls();
}

CFileLoadDlg::~CFileLoadDlg()
{
    // Stopped while the dialog is still whole: events handled during the wait can reach its
    // members and controls.
    m_job.Stop();
}

void CFileLoadDlg::BuildControls()
{
    m_start = new QPushButton(LangText(80040), this);
    m_close = new QPushButton(LangText(90001), this);
    m_path = new QLineEdit(this);
    m_browse = new QPushButton(LangText(80041), this);
    m_progress = new QProgressBar(this);
    m_loader = new QPushButton(LangText(80075), this);
    m_pictureNote = new QLabel(LangText(IsLargePictureModel(g_strModelName) ? 1072 : 1023), this);
    m_stringNotice = new QLabel(this);
    m_preview = new QLabel(this);
    m_status = new QLabel(this);
    WithId(m_start, IDC_START);
    WithId(m_close, IDC_CLOSE);
    WithId(m_path, IDC_PATH);
    WithId(m_browse, IDC_BROWSE);
    WithId(m_progress, IDC_PROGRESS);
    WithId(m_loader, IDC_LOADER);
    WithId(m_pictureNote, IDC_PICTURE_NOTE);
    WithId(m_stringNotice, IDC_STRING_NOTICE);
    WithId(m_preview, IDC_PREVIEW);
    WithId(m_status, IDC_STATUS);
    m_path->setReadOnly(true);
    m_path->setEnabled(false);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFrameShape(QFrame::Box);
    m_status->setMinimumHeight(40);
    // An empty bar needs a range above zero; with 0 to 0 Qt would show the moving busy indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    auto* left = new QVBoxLayout;
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    left->addLayout(pathRow);
    left->addWidget(m_pictureNote);
    left->addWidget(m_stringNotice);
    left->addWidget(m_progress);
    left->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_loader);
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_close);
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(m_preview);

    m_pictureNote->setVisible(m_mode == FILE_LOAD_PICTURE);
    m_stringNotice->setVisible(m_mode == FILE_LOAD_STRINGS);
    m_loader->setVisible(m_mode == FILE_LOAD_STRINGS);
    // Only the picture mode keeps the preview area.
    m_preview->setVisible(m_mode == FILE_LOAD_PICTURE);
    // The preview is fixed at the size CDibImage requires of a picture, so the layout doesn't
    // change when one is loaded.
    if (m_mode == FILE_LOAD_PICTURE) {
        int w = 0, h = 0;
        CDibImage::RequiredSize(&w, &h);
        m_preview->setFixedSize(w, h);
        m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    setWindowTitle(TitleOfMode(m_mode));
    theUi.ApplyUiFont(this);

    m_timer = new QTimer(this);
    m_timer->setInterval(300);
    // Shows that the transfer is alive, even when no block is reported. m_dots starts at 0 and
    // then runs 1, 2, 3, 1: at 3 the remainder is 0, so the next text has one dot again.
    // m_finishing, set by the progress reports, picks the wording.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_status->setText(LangText(m_finishing ? 80033 : 80050) + QString(m_dots % 3 + 1, QLatin1Char('.')));
        m_dots = m_dots % 3 + 1;
    });
    connect(m_browse, &QPushButton::clicked, this, &CFileLoadDlg::OnBrowse);
    connect(m_start, &QPushButton::clicked, this, &CFileLoadDlg::OnStart);
    connect(m_close, &QPushButton::clicked, this, &CFileLoadDlg::OnCloseButton);
    connect(m_loader, &QPushButton::clicked, this, &CFileLoadDlg::OnLoaderCommand);
}

QString CFileLoadDlg::Path() const
{
    return m_path->text();
}

void CFileLoadDlg::ShowText(int number, const QString& suffix)
{
    theUi.ShowMessage(LangText(number) + suffix);
}

void CFileLoadDlg::OnBrowse()
{
    if (m_job.Running())
        return;
    const QString path = GetOpenFileName(this, QString(), filterOfMode(m_mode));
    if (!path.isEmpty())
        TakeFile(path);
}

// Makes path the file that OnStart will send. The alert tone and the picture are checked at once;
// for the other modes the path is only stored, and the file is first read in PrepareData.
bool CFileLoadDlg::TakeFile(const QString& path)
{
    if (m_job.Running())
        return false;
    // Checked before the path is stored, so a refused tone leaves the earlier choice in place.
    if (m_mode == FILE_LOAD_ALERT_TONE) {
        const WaveCheck check = CheckWaveFile(path);
        if (check != WaveCheck::Accepted) {
            ShowText(check == WaveCheck::Refused ? kTextBadWave : kTextWaveUnreadable);
            return false;
        }
    }
    m_path->setText(path);
    if (m_mode != FILE_LOAD_PICTURE)
        return true;
    // The old picture goes before the new one is read, so a failed load can't leave pixels that
    // belong to another file.
    m_pixels.clear();
    m_preview->clear();
    // m_badSize tells the two failures apart for the message, and PrepareData looks at it again.
    // The path is cleared as well, so OnStart stops at its empty path check.
    if (!m_picture.LoadBmp(path, &m_badSize)) {
        m_picture.Release();
        m_path->clear();
        ShowText(m_badSize ? kTextBadSize : kTextFileNotOpen);
        return false;
    }
    // Top row first, left to right, for the small and the large picture alike.
    m_pixels = m_picture.ToRgb565Bytes();
    m_preview->setPixmap(QPixmap::fromImage(CUfUi::DibImageToQImage(m_picture)));
    // The bytes to send and the preview have both been made by now, so the loaded picture is no
    // longer needed.
    m_picture.Release();
    return true;
}

// Fills request with the bytes to send and the values that go with them, reading the file anew in
// each mode but the picture's. False stops the download before a link is opened. The user has
// mostly been told why, but an empty string list path, a dismissed question and an unusable
// picture end it silently.
bool CFileLoadDlg::PrepareData(FileDownloadRequest& request)
{
    request.mode = m_mode;
    const QString path = m_path->text();
    switch (m_mode) {
    case FILE_LOAD_FIRMWARE:
    case FILE_LOAD_MPT: {
        FirmwareFile file;
        const int error = ReadFirmwareFile(path, &file);
        if (error != 0) {
            // Only this error's text has a place for the path; the others are shown as they are.
            if (error == 90048)
                theUi.ShowMessage(LangText(TEXT_FILE_NOT_OPEN_AT).arg(path));
            else
                ShowText(error);
            return false;
        }
        // The trailer is kept apart from the data: it yields the values for the firmware check,
        // while file.data alone is sent.
        request.firmware = FirmwareValuesOfTrailer(file.trailer.data());
        request.data = std::move(file.data);
        // Only the presence of the marker file counts here; its content isn't read.
        request.check.checkMarkerExists =
            theUf.FileExists(g_strStartDir + QStringLiteral("/FirmwareCheck.txt"));
        request.check.queryDelayMs = 150;
        return true;
    }
    case FILE_LOAD_LANGUAGE:
    case FILE_LOAD_ALERT_TONE: {
        const int error = ReadDownloadData(path, BulkKindOfMode(m_mode), &request.data);
        if (error != 0) {
            ShowText(error);
            return false;
        }
        return true;
    }
    case FILE_LOAD_PICTURE: {
        if (m_badSize || m_pixels.isEmpty())
            return false;
        const int length = IsLargePictureModel(g_strModelName) ? PICTURE_LARGE_BYTES : PICTURE_SMALL_BYTES;
        if (m_pixels.size() != length)
            return false; // chosen under another model
        // The pixels are copied, not moved, so the same picture can be sent again without choosing
        // it anew.
        request.data.assign(m_pixels.begin(), m_pixels.end());
        return true;
    }
    case FILE_LOAD_STRINGS: {
        m_stringNotice->clear();
        if (path.isEmpty())
            return false;
        QStringList items;
        // Upper case makes list.csv and list.CSV take the same branch.
        const QString suffix = QFileInfo(path).suffix().toUpper();
        bool readable = false;
        if (suffix == QLatin1String("CSV")) {
            TableTextRead read;
            // The first reading asks for a tie to be reported instead of settled. Only then is the
            // user asked, and the file is read a second time with the answer. Dismissing the
            // question keeps the path, so Start can be pressed again.
            readable = ReadStringListFile(path, &items, EightBitTie::Ask, &read);
            const bool asked = read.outcome == TableTextRead::Tie;
            if (asked) {
                const std::optional<EightBitTie> tie = AskEightBitTie(this, TableTextQuestion(read, path));
                if (!tie)
                    return false;
                readable = ReadStringListFile(path, &items, *tie, &read);
            }
            // Tested after either reading, because read holds the outcome of the last one.
            if (read.outcome == TableTextRead::NotText) {
                m_path->clear();
                theUi.ShowMessage(TableTextRefusal(read, path));
                return false;
            }
            // A reading taken by a narrow margin is said before the radio gets it; one the user
            // chose is not.
            if (const QString note = TableTextNote(read, path); readable && !asked && !note.isEmpty())
                theUi.ShowMessage(note);
        } else if (suffix == QLatin1String("XLS") || suffix == QLatin1String("XLSX")) {
            // A workbook holds its list in sheet "Item" (.xls, or .xlsx under either name).
            readable = ReadXlsItemList(path, items);
        }
        // Tested before the image is built, so a list that is too long gets its own message and
        // not the general one. A list of exactly STRING_LIST_MAX_ITEMS passes.
        if (readable && items.size() > STRING_LIST_MAX_ITEMS) {
            m_path->clear();
            ShowText(kTextTooManyStrings);
            return false;
        }
        // A file with any other suffix also ends here, as readable is still false. The image isn't
        // built from a list that couldn't be read. Clearing the path makes the user choose a file
        // again.
        if (!readable || !BuildStringListImage(items, &request.data)) {
            m_path->clear();
            ShowText(kTextStringsUnusable);
            return false;
        }
        request.stringCount = int(items.size());
        return true;
    }
    default:
        return false;
    }
}

std::unique_ptr<LinkTransport> CFileLoadDlg::OpenLink()
{
    return OpenDownloadLink(s_linkFactory);
}

// Checks the file, opens the link, sets the controls for a running transfer and hands the work to
// m_job. The order matters: a refused file never opens the radio, and a link that can't be opened
// leaves the controls as they were. SetIdle undoes the control changes when the transfer ends.
void CFileLoadDlg::OnStart()
{
    if (m_job.Running())
        return;
    if (m_path->text().trimmed().isEmpty()) {
        theUi.ShowMessage(theUf.LoadLangString(99308));
        return;
    }
    // Shared with the work, which still reads the request after this function has returned.
    auto request = std::make_shared<FileDownloadRequest>();
    if (!PrepareData(*request))
        return;
    std::unique_ptr<LinkTransport> link = OpenLink();
    if (!link)
        return;
    m_finishing = false;
    m_dots = 0;
    // At least 1, since a range of 0 to 0 would turn the bar into a busy indicator.
    m_progress->setRange(0, std::max(1, BulkBlockCount(request->data.size())));
    m_progress->setValue(0);
    m_timer->start();
    m_start->setEnabled(false);
    m_browse->setEnabled(false);
    m_loader->setEnabled(false);
    // Close stays usable: during a download it stops it, but Enter does not press it.
    m_close->setText(LangText(90052));
    m_close->setAutoDefault(false);

    QPointer<CFileLoadDlg> self(this);
    BulkStreamOptions options;
    // The same flag is set by OnCloseButton and closeEvent through m_job.Cancel; CLinkJob::Start
    // clears it for each run.
    options.cancel = m_job.CancelFlag();
    // Called on the worker thread, where widgets must not be touched. The values are therefore
    // copied into a call that Qt queues for the dialog's thread, and the pointer is tested there
    // once more because the dialog may be gone when the call is served.
    options.progress = [self](int sent, int count, bool finishing) {
        QMetaObject::invokeMethod(self, [self, sent, count, finishing] {
            if (!self)
                return;
            self->m_finishing = finishing;
            self->m_progress->setRange(0, std::max(1, count));
            self->m_progress->setValue(sent);
        });
    };
    // Written by the work and read by Finish. No lock is needed, because Finish runs only after
    // the work has ended.
    auto result = std::make_shared<FileDownloadResult>();
    m_job.Start(
        std::move(link),
        [request, options, result](LinkTransport& open) {
            *result = RunFileDownload(open, *request, options);
        },
        [this, result] { Finish(*result); });
}

// Puts the controls back after a download or a loader command. Close is enabled too, because
// OnCloseButton disables it after a stop request and OnLoaderCommand for its whole run.
void CFileLoadDlg::SetIdle()
{
    m_timer->stop();
    m_status->clear();
    m_start->setEnabled(true);
    m_browse->setEnabled(true);
    m_loader->setEnabled(true);
    m_close->setEnabled(true);
    m_close->setText(LangText(90001));
    m_close->setAutoDefault(true);
}

// Runs on the dialog's thread once the link is closed. The controls are restored first, so the
// dialog is usable again behind the message.
void CFileLoadDlg::Finish(const FileDownloadResult& result)
{
    SetIdle();
    // When a close was held back, the result is only signalled: a message box here would keep the
    // dialog waiting for an answer.
    if (CloseAfterHeldTransfer(*this, m_closeAfterTransfer)) {
        Q_EMIT DownloadFinished(result.success, result.text);
        return;
    }
    if (m_mode == FILE_LOAD_STRINGS && result.moreItemsFit)
        m_stringNotice->setText(LangText(90065));
    QString shown = LangText(result.text);
    // For a status byte above the last known one the number is added in brackets, so 200, if above
    // it, would show as " (200)" after the text.
    if (result.statusByte > FIRMWARE_STATUS_LAST)
        shown += QStringLiteral(" (%1)").arg(result.statusByte); // an error number without a text
    theUi.ShowMessage(shown);
    Q_EMIT DownloadFinished(result.success, result.text);
}

// The button has two roles. While a transfer runs it only asks for the stop and returns; the
// dialog stays open until Finish has shown the result, and a second press is then needed to close
// it.
void CFileLoadDlg::OnCloseButton()
{
    if (m_job.Running()) {
        m_job.Cancel();
        // One request is enough; SetIdle enables the button again.
        m_close->setEnabled(false);
        return;
    }
    accept();
}

// Sends the single loader command over a link of its own, using the same job as a download, so the
// two can't overlap. There is no progress to show, so the timer and the bar are left alone.
void CFileLoadDlg::OnLoaderCommand()
{
    if (m_job.Running())
        return;
    std::unique_ptr<LinkTransport> link = OpenLink();
    if (!link)
        return;
    m_start->setEnabled(false);
    m_loader->setEnabled(false);
    // Unlike the download, this work doesn't watch the cancel flag, so Close could not stop it.
    m_close->setEnabled(false);
    auto ok = std::make_shared<bool>(false);
    // The pause is on the worker thread and doesn't freeze the dialog. The session lives only
    // inside the work, so it is gone before the job closes the link.
    auto work = [ok](LinkTransport& open) {
        QThread::msleep(150);
        LinkSession session(open);
        *ok = session.transact(LINK_CMD_LOADER_53, nullptr, 0, LinkReplyCode(LINK_CMD_LOADER_53));
    };
    m_job.Start(std::move(link), work, [this, ok] {
        SetIdle();
        if (!CloseAfterHeldTransfer(*this, m_closeAfterTransfer))
            theUi.ShowMessage(*ok ? 80065 : 80019);
    });
}

void CFileLoadDlg::closeEvent(QCloseEvent* event)
{
    if (m_job.Running()) {
        // The download keeps its buffers in this dialog: stop it, and close once it has ended.
        m_job.Cancel();
        // The ends of both the download and the loader command look at this flag and can then
        // close the dialog without a message.
        HoldCloseForTermination(m_closeAfterTransfer);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CFileLoadDlg::reject()
{
    // Escape neither ends the dialog nor stops a running download: only Close (Stop) does.
    if (m_job.Running())
        return;
    // With no transfer running, Escape closes the dialog as usual.
    QDialog::reject();
}
