#pragma once
// CProgramLoader: installs the repeater board's software. Pages: the boot loader (written by an
// external flash tool over the serial port; shown only with the marker file supermode.txt), the
// system images (through U-Boot on the serial console) and the application (through the Linux
// shell). The dialog runs the TFTP server the board fetches from for as long as it is open.

#include "core/loader/installsequence.h"

#include <QDialog>
#include <QElapsedTimer>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QProgressBar;
class QPushButton;
class QTabBar;
class BaseSock;

namespace olvy {
class LoaderConsole;
class LoaderRunner;
class SerialConsole;
class TelnetConsole;
class TftpServer;
} // namespace olvy

class CProgramLoader : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 458,
        IDC_TAB = 3300,
        IDC_PATH_LABEL = 3301,
        IDC_PATH = 3302,
        IDC_BROWSE_FOLDER = 3303,
        IDC_COM_LABEL = 3267,
        IDC_COM = 3266,
        IDC_ROW_CHECK = 3401, // + row 0..8
        IDC_ROW_PATH = 3280,
        IDC_ROW_BROWSE = 3270,
        IDC_ENVIRONMENT = 3410,
        IDC_ADDRESS_GROUP = 3416,
        IDC_BOARD_IP = 3307,
        IDC_SERVER_IP = 3309,
        IDC_MASK = 3306,
        IDC_GATEWAY = 3308,
        IDC_MAC = 3320, // + 0..5
        IDC_PROGRESS = 1481,
        IDC_DOWNLOAD = 3304,
        IDC_CANCEL = 3334,
        IDC_CLEAR = 3333,
        IDC_HELP = 1043,
        IDC_CLOSE = 1066,
        IDC_LOG = 3305,
        IDC_STATUS = 3335,
        IDC_STATUS_BAR = 3336,
    };
    enum Page { PageBootLoader = 0, PageSystem = 1, PageApplication = 2 };

    explicit CProgramLoader(QWidget* parent = nullptr);
    ~CProgramLoader() override;

    int CurrentPage() const;
    void SelectPage(int page);
    // Fills the rows from the newest files of a folder.
    void ScanImageFolder(const QString& folder);
    bool TakeImageFile(int row, const QString& path);
    void OnDownload();
    void OnCancel();
    QString LogText() const;
    QString GetMacText() const;
    void SetMacText(const QString& mac);
    quint16 TftpPort() const;
    olvy::LoaderRunner* Runner() const { return m_runner.get(); }
    // Replaces the telnet shell console (tests).
    void SetShellConsole(olvy::LoaderConsole* console) { m_shellConsole = console; }
    void FillTftpServerAddress();
    // Button 1066 when the marker file eraseflash.txt exists: erases the board's NAND flash with the
    // flash tool.
    void OnEraseFlash();
    // The frame's link to the repeater and its device address (tests); the frame's by default.
    void SetFrameLink(BaseSock* sock, const QString& deviceAddress);

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void showPage();
    void appendLog(const QByteArray& bytes);
    olvy::LoaderJob makeJob() const;
    void startSequence(olvy::InstallSequence::Kind kind);
    void onFailed(const QString& text, int textId);
    void onFinished(int textId);
    void onConfigFetched(const QString& path);
    void onConfigCheckFailed();
    void flashBootLoader();
    // The port text once the port opened; empty (and the user told why) otherwise.
    QString usablePort();
    void startFlashTool(const QString& tool, const QStringList& args, bool install);
    // Ctrl+V in MAC field `field`: the clipboard's pairs fill it and the fields after it.
    void pasteMac(int field);
    void takeFrameDeviceAddress();
    void writeLogFile(const QString& prefix);
    void loadSettings();
    void saveSettings();
    void setBusy(bool busy);

    bool m_bootLoaderPage = false;
    std::array<QString, olvy::kImageCount> m_paths;
    std::array<QCheckBox*, 9> m_check{};
    std::array<QLineEdit*, 9> m_rowPath{};
    std::array<QPushButton*, 9> m_rowBrowse{};
    std::array<QLineEdit*, 6> m_mac{};
    QTabBar* m_tab = nullptr;
    QLineEdit* m_folder = nullptr;
    QLabel* m_comLabel = nullptr;
    QComboBox* m_com = nullptr;
    QCheckBox* m_environment = nullptr;
    QGroupBox* m_addresses = nullptr;
    QLineEdit* m_boardIp = nullptr;
    QLineEdit* m_serverIp = nullptr;
    QLineEdit* m_mask = nullptr;
    QLineEdit* m_gateway = nullptr;
    QList<QWidget*> m_maskRow, m_gatewayRow, m_macRow;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_statusBar = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_cancel = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QString m_logText;
    QString m_tftpError;
    bool m_transferShown = false; // the progress window shows a file transfer

    std::unique_ptr<olvy::TftpServer> m_server;
    std::unique_ptr<olvy::LoaderRunner> m_runner;
    std::unique_ptr<olvy::SerialConsole> m_serial;
    std::unique_ptr<olvy::TelnetConsole> m_telnet;
    olvy::LoaderConsole* m_shellConsole = nullptr;
    QProcess* m_flashTool = nullptr;
    QElapsedTimer m_flashTime;
    bool m_frameLinkSet = false;
    BaseSock* m_frameSock = nullptr;
    QString m_frameDevice;
};
