#pragma once
// CFileLoadDlg: downloads one file to the attached radio: firmware, a language pack, the power-on
// picture, MPT1327 data, a list of character strings or an alert tone. The file is checked and
// converted on the UI thread; the radio conversation runs on a worker thread that reports by
// queued calls, and Close stops a running download.

#include "core/app/dibimage.h"
#include "core/link/filedownload.h"
#include "gui/link/downloadlink.h"

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTimer;

class CFileLoadDlg : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 205,
        IDC_START = 1757,
        IDC_CLOSE = 1005,
        IDC_PATH = 1002,
        IDC_BROWSE = 1003,
        IDC_PROGRESS = 1481,
        IDC_LOADER = 1010,
        IDC_PICTURE_NOTE = 3507,
        IDC_STRING_NOTICE = 3754,
        IDC_PREVIEW = 3463,
        IDC_STATUS = 1283,
    };

    // mode: one of FileLoadMode.
    explicit CFileLoadDlg(int mode, QWidget* parent = nullptr);
    ~CFileLoadDlg() override;

    int Mode() const { return m_mode; }
    bool IsBusy() const { return m_job.Running(); }
    QString Path() const;
    // The window title of a mode in the current language.
    static QString TitleOfMode(int mode);

    // Button 1003: the file dialog, then TakeFile.
    void OnBrowse();
    // The checks of the mode on a chosen file; false (with the message shown) when it is refused.
    bool TakeFile(const QString& path);
    // Button 1757: reads and checks the data, opens the radio and starts the download.
    void OnStart();
    // Button 1005: stops a running download, else closes.
    void OnCloseButton();
    // Button 1010 (string mode).
    void OnLoaderCommand();

    // Tests replace the radio's link (a device path is opened otherwise).
    using LinkFactory = DownloadLinkFactory;
    static void SetLinkFactoryForTests(LinkFactory factory) { s_linkFactory = std::move(factory); }

Q_SIGNALS:
    // Every download's end: its result text, after the message was shown.
    void DownloadFinished(bool success, int text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    bool PrepareData(FileDownloadRequest& request);
    std::unique_ptr<LinkTransport> OpenLink();
    void Finish(const FileDownloadResult& result);
    void SetIdle();
    void ShowText(int number, const QString& suffix = QString());

    int m_mode;
    CDibImage m_picture;
    QByteArray m_pixels; // the converted picture; empty until a good one was chosen
    bool m_badSize = false;
    bool m_finishing = false;
    bool m_closeAfterTransfer = false; // a termination signal waits for the download to end
    int m_dots = 0;
    CLinkJob m_job;
    static inline LinkFactory s_linkFactory;

    QPushButton* m_start = nullptr;
    QPushButton* m_close = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_loader = nullptr;
    QLabel* m_pictureNote = nullptr;
    QLabel* m_stringNotice = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_timer = nullptr;
};
