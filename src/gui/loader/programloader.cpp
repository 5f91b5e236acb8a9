/*
 * Installs boot-loader, system and application images on a board. The boot-loader page runs an
 * external flash tool on the serial port. The other two pages turn the ticked rows and address
 * fields into a LoaderJob, which m_runner works through over a console, serial for the system and
 * a shell for the application, with a TFTP server in this program supplying files. OnDownload
 * picks the route and startSequence launches it. Runner, server and consoles report back by
 * signals, which move the bars, extend m_logText and lead to onFailed, onFinished or a follow-up
 * sequence.
 */
#include "gui/loader/programloader.h"

#include "core/app/base.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/link/basesock.h"
#include "core/loader/loaderimages.h"
#include "core/loader/loaderrunner.h"
#include "core/loader/serialconsole.h"
#include "core/loader/telnetconsole.h"
#include "core/loader/tftpserver.h"
#include "gui/app/askyesno.h"
#include "gui/app/filedialogs.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/controls/controlid.h"
#include "gui/link/netlinkhost.h"
#include "platform/regularfile.h"
#include "platform/serialport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <arpa/inet.h>
#include <climits>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace olvy;

namespace {

const QString kSection = QStringLiteral("SECTION_PROGRAM_LOADER");

// Numbers of language texts. Two of them are bases: kRowLabel + row covers 99858 to 99866 for rows
// 0 to 8, ending just before kEnvironment, and kPageName + page covers 99876 to 99878. A new text
// must not be placed inside those runs.
enum Text {
    kTitle = 80038,
    kConfirmOverwrite = 80086,
    kFailed = 90038,
    kPortOpenFailed = 406,
    kHelp = 90040,
    kClose = 90008,
    kPathLabel = 99856,
    kPortLabel = 99857,
    kRowLabel = 99858, // + row
    kEnvironment = 99867,
    kBoardIp = 99868,
    kServerIp = 99869,
    kMaskText = 99870,
    kGatewayText = 99871,
    kMacText = 99872,
    kDownload = 99873,
    kCancel = 99874,
    kClear = 99875,
    kPageName = 99876, // + page
    kInvalidFile = 99879,
    kInputError = 99880,
    kCheckConfFail = 99881,
    kWarnConv = 99882,
    kInvalidConf = 99883,
    kNoShell = 99884,
    kFinished = 99885,
    kNoPort = 99886,
    kConfirmBootLoader = 99887,
    kNoFlashTool = 99888,
    kConvertFailed = 99889,
    kTftpRunning = 99890,
    kTftpBindFailed = 99891,
    kEraseFlash = 99892,
    kConfirmErase = 99893,
    kSerialLost = 96100,
    kNoServerIp = 96101,
    kServerNotLocal = 96102,
};

// The image rows shown on a page (boot-loader page present / absent).
bool rowOnPage(int row, int page, bool bootLoaderPage)
{
    // Without the boot-loader page the JFFS2 and configuration rows belong to no page at all.
    switch (page) {
    case CProgramLoader::PageBootLoader:
        return row == kImageUbl || row == kImageUBoot;
    case CProgramLoader::PageSystem:
        return row == kImageKernel || row == kImageFpga || (bootLoaderPage && row == kImageJffs2);
    default:
        return row == kImageArmApp || row == kImageDsp || row == kImageTools ||
               (bootLoaderPage && row == kImageConfig);
    }
}

// The validator refuses a part above 255 while it is typed, and 15 characters are four three-digit
// parts plus three dots. A half-typed address is still accepted as intermediate input, so code
// reading the field must cope with an incomplete one.
QLineEdit* ipEdit(QWidget* parent, int id)
{
    auto* e = WithId(new QLineEdit(parent), id);
    static const QRegularExpression re(
        QStringLiteral("^((25[0-5]|2[0-4]\\d|1?\\d?\\d)\\.){3}(25[0-5]|2[0-4]\\d|1?\\d?\\d)$"));
    e->setValidator(new QRegularExpressionValidator(re, e));
    e->setMaxLength(15);
    return e;
}

// The local address the routing table picks to reach `peer`, or empty when none does.
QString routedLocalAddress(const QHostAddress& peer)
{
    // An unparsable or empty address arrives here as a null QHostAddress and is turned away, as is
    // 0.0.0.0.
    if (peer.protocol() != QAbstractSocket::IPv4Protocol || peer.toIPv4Address() == 0)
        return {};
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(69);
    // QHostAddress works in host byte order and sockaddr_in in network order, hence htonl here and
    // ntohl on the way back.
    to.sin_addr.s_addr = htonl(peer.toIPv4Address());
    sockaddr_in local{};
    socklen_t len = sizeof local;
    QString address;
    // Connecting a datagram socket only fixes its peer: the kernel chooses the route and with it
    // the local address, which getsockname then reads. A failure of either call leaves the result
    // empty, and the socket is closed in both cases.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 && local.sin_addr.s_addr != 0)
        address = QHostAddress(ntohl(local.sin_addr.s_addr)).toString();
    ::close(fd);
    return address;
}

bool isLocalAddress(const QString& text)
{
    const QHostAddress address(text);
    if (address.isNull())
        return false;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.isEqual(address, QHostAddress::TolerantConversion))
            return true;
    return false;
}

} // namespace

CProgramLoader::CProgramLoader(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    // Must be known before buildUi, which uses it for the tabs, the log and the meaning of a tab
    // index.
    m_bootLoaderPage = theUf.FileExists(g_strStartDir + QStringLiteral("/supermode.txt"));
    buildUi();

    // The server is made before the runner, which keeps a pointer to it. The widgets exist already
    // because the connections below write to them.
    m_server = std::make_unique<TftpServer>();
    m_runner = std::make_unique<LoaderRunner>(m_server.get());
    m_serial = std::make_unique<SerialConsole>();
    connect(m_serial.get(), &LoaderConsole::received, this, &CProgramLoader::appendLog);
    m_telnet = std::make_unique<TelnetConsole>();
    connect(m_telnet.get(), &LoaderConsole::received, this, &CProgramLoader::appendLog);

    TftpServer::Options options;
    options.address = QHostAddress(QHostAddress::AnyIPv4);
    const QString port = theUf.GetIniString(kSection, QStringLiteral("tftpport"));
    // An empty setting means 69, the standard TFTP port.
    options.port = port.isEmpty() ? 69 : quint16(port.toUInt());
    QString error;
    // A server that cannot start does not stop the dialog: the reason is kept in m_tftpError and
    // OnDownload shows it when a page needs the server. The boot-loader page works without it.
    if (m_server->start(options, &error)) {
        m_logText += LangText(kTftpRunning).arg(m_server->port()) + QLatin1Char('\n');
    } else {
        m_tftpError = LangText(kTftpBindFailed).arg(options.port).arg(error);
        m_logText += m_tftpError + QLatin1Char('\n');
    }
    // The dialog is the context object, so a line emitted on the server's thread is handled on the
    // UI thread, where the widgets may be touched.
    connect(m_server.get(), &TftpServer::logLine, this, [this](const QString& line) {
        m_logText += line + QLatin1Char('\n');
        m_log->setPlainText(m_logText);
        m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
        // The transfer log of the program folder, created by its first line.
        if (!g_TftpLog.IsOpen())
            g_TftpLog.Open(g_strStartDir + QStringLiteral("/log.txt"));
        g_TftpLog.Write(line.toLocal8Bit() + '\n');
    });
    // Each file the board fetches shows its blocks in the progress window.
    connect(m_server.get(), &TftpServer::transferStarted, this,
            [this](const QString&, const QString& path, qint64 size, bool upload) {
                if (upload)
                    return;
                m_status->setText(path);
                // TFTP sends blocks of 512 bytes and ends with a shorter one: 1000 bytes take 2
                // blocks and 1024 take 3, the last of them empty. The cap keeps a huge file within
                // the bar's int range.
                m_statusBar->setRange(0, int(std::min<qint64>(size / 512 + 1, INT_MAX)));
                m_statusBar->setValue(0);
                m_status->show();
                m_statusBar->show();
                // Says that the status row currently belongs to a file transfer. The progress and
                // finished handlers below leave the row alone when it is false.
                m_transferShown = true;
            });
    connect(m_server.get(), &TftpServer::progress, this, [this](qint64 blocks, qint64) {
        if (m_transferShown)
            m_statusBar->setValue(int(std::min<qint64>(blocks, m_statusBar->maximum())));
    });
    connect(m_server.get(), &TftpServer::transferFinished, this, [this] {
        if (!m_transferShown)
            return;
        m_transferShown = false;
        m_status->hide();
        m_statusBar->hide();
    });

    // A range of 0 or less means that only the value changes, and the bar keeps its range.
    connect(m_runner.get(), &LoaderRunner::progress, this, [this](int value, int range) {
        if (range > 0)
            m_progress->setRange(0, range);
        m_progress->setValue(value);
    });
    connect(m_runner.get(), &LoaderRunner::status, this, [this](const QString& t, int value, int range) {
        // The runner takes the status row over. Clearing the flag keeps a transfer still under way
        // from moving or hiding what the runner shows; a range of 0 or less hides the row.
        m_transferShown = false;
        m_status->setText(t);
        m_status->setVisible(range > 0);
        m_statusBar->setVisible(range > 0);
        if (range > 0) {
            m_statusBar->setRange(0, range);
            m_statusBar->setValue(value);
        }
    });
    connect(m_runner.get(), &LoaderRunner::statusValue, m_statusBar, &QProgressBar::setValue);
    connect(m_runner.get(), &LoaderRunner::macFromBoard, this, &CProgramLoader::SetMacText);
    connect(m_runner.get(), &LoaderRunner::failed, this, &CProgramLoader::onFailed);
    connect(m_runner.get(), &LoaderRunner::finished, this, &CProgramLoader::onFinished);
    connect(m_runner.get(), &LoaderRunner::configFetched, this, &CProgramLoader::onConfigFetched);
    connect(m_runner.get(), &LoaderRunner::configCheckFailed, this, &CProgramLoader::onConfigCheckFailed);
    connect(m_runner.get(), &LoaderRunner::stopped, this, [this] { setBusy(false); });

    // Settings come before showPage, which replaces the stored board address with that of a
    // connected device and, without the boot-loader page, drops ticks that the folder scan has
    // just set.
    loadSettings();
    showPage();
    m_log->setPlainText(m_logText);
}

CProgramLoader::~CProgramLoader()
{
    // The server thread calls the runner's resolvers: it ends before the runner goes.
    m_server->stop();
    // The runner goes before the consoles and the server, since it works with pointers to them.
    m_runner.reset();
    m_serial.reset();
    m_telnet.reset();
    m_server.reset();
}

void CProgramLoader::buildUi()
{
    setWindowTitle(LangText(kTitle));
    auto* top = new QVBoxLayout(this);

    m_tab = WithId(new QTabBar(this), IDC_TAB);
    // Without the boot-loader page the tabs begin at page 1, so tab index and page number differ
    // by one; CurrentPage and SelectPage convert between them.
    for (int page = m_bootLoaderPage ? 0 : 1; page <= 2; ++page)
        m_tab->addTab(LangText(kPageName + page));
    // Connected only after the tabs were added: the first addTab already changes the current
    // index, and showPage would then reach for rows that do not exist yet.
    connect(m_tab, &QTabBar::currentChanged, this, [this] { showPage(); });
    top->addWidget(m_tab);

    auto* grid = new QGridLayout;
    auto* pathLabel = WithId(new QLabel(LangText(kPathLabel), this), IDC_PATH_LABEL);
    m_folder = WithId(new QLineEdit(this), IDC_PATH);
    m_folder->setReadOnly(true);
    auto* browseFolder = WithId(new QPushButton(QStringLiteral("..."), this), IDC_BROWSE_FOLDER);
    browseFolder->setFixedWidth(32);
    connect(browseFolder, &QPushButton::clicked, this, [this] {
        const QString dir = GetExistingDirectory(this, QString(), m_folder->text());
        if (!dir.isEmpty())
            ScanImageFolder(dir);
    });
    grid->addWidget(pathLabel, 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(browseFolder, 0, 2);

    m_comLabel = WithId(new QLabel(LangText(kPortLabel), this), IDC_COM_LABEL);
    m_com = WithId(new QComboBox(this), IDC_COM);
    m_com->setEditable(true); // a typed path (a pty) is a port too
    m_com->addItems(platform::SerialPort::availablePorts());
    grid->addWidget(m_comLabel, 1, 0);
    grid->addWidget(m_com, 1, 1);

    for (int row = 0; row < 9; ++row) {
        m_check[size_t(row)] = WithId(new QCheckBox(LangText(kRowLabel + row), this), IDC_ROW_CHECK + row);
        m_rowPath[size_t(row)] = WithId(new QLineEdit(this), IDC_ROW_PATH + row);
        m_rowPath[size_t(row)]->setReadOnly(true);
        m_rowBrowse[size_t(row)] = WithId(new QPushButton(QStringLiteral("..."), this), IDC_ROW_BROWSE + row);
        m_rowBrowse[size_t(row)]->setFixedWidth(32);
        grid->addWidget(m_check[size_t(row)], 2 + row, 0);
        grid->addWidget(m_rowPath[size_t(row)], 2 + row, 1);
        grid->addWidget(m_rowBrowse[size_t(row)], 2 + row, 2);
        // A box without a file cannot be checked.
        connect(m_check[size_t(row)], &QCheckBox::toggled, this, [this, row](bool on) {
            // Whoever ticks a row must therefore set its path text first, as ScanImageFolder and
            // TakeImageFile do; in the other order the tick is taken away at once. The nested call
            // arrives with on false and does nothing.
            if (on && m_rowPath[size_t(row)]->text().isEmpty())
                m_check[size_t(row)]->setChecked(false);
        });
        connect(m_rowBrowse[size_t(row)], &QPushButton::clicked, this, [this, row] {
            const QString path = GetOpenFileName(this, QString(), QString(), m_folder->text());
            if (!path.isEmpty())
                TakeImageFile(row, path);
        });
    }
    top->addLayout(grid);

    m_environment = WithId(new QCheckBox(LangText(kEnvironment), this), IDC_ENVIRONMENT);
    top->addWidget(m_environment);

    m_addresses = WithId(new QGroupBox(this), IDC_ADDRESS_GROUP);
    m_addresses->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* form = new QGridLayout(m_addresses);
    m_boardIp = ipEdit(m_addresses, IDC_BOARD_IP);
    m_serverIp = ipEdit(m_addresses, IDC_SERVER_IP);
    m_mask = ipEdit(m_addresses, IDC_MASK);
    m_gateway = ipEdit(m_addresses, IDC_GATEWAY);
    // Returns the label together with the field, so that showPage can hide the whole row.
    auto addRow = [&](int r, int label, QWidget* field) {
        auto* l = new QLabel(LangText(label), m_addresses);
        form->addWidget(l, r, 0);
        form->addWidget(field, r, 1);
        return QList<QWidget*>{l, field};
    };
    addRow(0, kBoardIp, m_boardIp);
    // Each change of the board address looks for a matching server address again, so one typed by
    // hand can be replaced afterwards.
    connect(m_boardIp, &QLineEdit::textChanged, this, [this] { FillTftpServerAddress(); });
    addRow(1, kServerIp, m_serverIp);
    m_maskRow = addRow(2, kMaskText, m_mask);
    m_gatewayRow = addRow(3, kGatewayText, m_gateway);
    auto* macLabel = new QLabel(LangText(kMacText), m_addresses);
    auto* macBox = new QWidget(m_addresses);
    auto* macLayout = new QHBoxLayout(macBox);
    macLayout->setContentsMargins(0, 0, 0, 0);
    static const QRegularExpression hex(QStringLiteral("[0-9A-Fa-f]{0,2}"));
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            macLayout->addWidget(new QLabel(QStringLiteral(":"), macBox));
        auto* e = WithId(new QLineEdit(macBox), IDC_MAC + i);
        e->setMaxLength(2);
        e->setFixedWidth(36);
        // Lets eventFilter catch Ctrl+V in these fields, so that a whole address can be pasted
        // across them.
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, e, i](const QString& t) {
            // The pattern is not anchored and can match nothing, so the matched length is compared
            // as well: "G1" gives an empty match at the start, 0 against 2 characters, and is
            // refused. An emptied field passes with 0 against 0.
            if (!hex.match(t).hasMatch() || hex.match(t).capturedLength() != t.size()) {
                theUi.ShowMessage(LangText(kInputError));
                e->clear();
                e->setFocus();
                return;
            }
            // setText does not emit textEdited, so this does not call the handler again.
            e->setText(t.toUpper());
            // The second digit moves the focus on and selects the next field's content, so typing
            // overwrites it. The last field has no successor.
            if (t.size() == 2 && i < 5) {
                m_mac[size_t(i + 1)]->setFocus();
                m_mac[size_t(i + 1)]->selectAll();
            }
        });
        m_mac[size_t(i)] = e;
        macLayout->addWidget(e);
    }
    macLayout->addStretch();
    form->addWidget(macLabel, 4, 0);
    form->addWidget(macBox, 4, 1);
    m_macRow = {macLabel, macBox};
    top->addWidget(m_addresses);

    m_progress = WithId(new QProgressBar(this), IDC_PROGRESS);
    m_progress->setValue(0);
    top->addWidget(m_progress);
    m_status = WithId(new QLabel(this), IDC_STATUS);
    m_statusBar = WithId(new QProgressBar(this), IDC_STATUS_BAR);
    m_status->hide();
    m_statusBar->hide();
    top->addWidget(m_status);
    top->addWidget(m_statusBar);

    auto* buttons = new QHBoxLayout;
    m_download = WithId(new QPushButton(LangText(kDownload), this), IDC_DOWNLOAD);
    m_cancel = WithId(new QPushButton(LangText(kCancel), this), IDC_CANCEL);
    m_cancel->setEnabled(false);
    auto* clear = WithId(new QPushButton(LangText(kClear), this), IDC_CLEAR);
    auto* help = WithId(new QPushButton(LangText(kHelp), this), IDC_HELP);
    auto* close = WithId(new QPushButton(LangText(kClose), this), IDC_CLOSE);
    for (QPushButton* b : {m_download, m_cancel, clear, help, close})
        buttons->addWidget(b);
    top->addLayout(buttons);
    connect(m_download, &QPushButton::clicked, this, &CProgramLoader::OnDownload);
    connect(m_cancel, &QPushButton::clicked, this, &CProgramLoader::OnCancel);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_logText.clear();
        m_log->clear();
    });
    connect(help, &QPushButton::clicked, this,
            [] { theUi.ShowHelpTopic(QStringLiteral("program_loader.htm")); });
    // With this marker file the close button erases the flash instead; the dialog can then still
    // be closed with Escape or the close box.
    if (theUf.FileExists(g_strStartDir + QStringLiteral("/eraseflash.txt"))) {
        close->setText(LangText(kEraseFlash));
        connect(close, &QPushButton::clicked, this, &CProgramLoader::OnEraseFlash);
    } else {
        connect(close, &QPushButton::clicked, this, &QDialog::close);
    }

    m_log = WithId(new QPlainTextEdit(this), IDC_LOG);
    m_log->setReadOnly(true);
    m_log->setMinimumHeight(120);
    top->addWidget(m_log, 1);
    // The log and its Clear button are for the super mode only.
    clear->setVisible(m_bootLoaderPage);
    m_log->setVisible(m_bootLoaderPage);
    if (!m_bootLoaderPage)
        top->addStretch(1);
    resize(640, 720);
}

int CProgramLoader::CurrentPage() const
{
    // With only two tabs, index 0 is page 1 and index 1 is page 2.
    return m_tab->currentIndex() + (m_bootLoaderPage ? 0 : 1);
}

void CProgramLoader::SelectPage(int page)
{
    // The inverse of CurrentPage. Asking for page 0 without the boot-loader page gives index -1,
    // which the tab bar ignores.
    m_tab->setCurrentIndex(page - (m_bootLoaderPage ? 0 : 1));
}

// Fits the dialog to the current tab: which rows, address fields and port controls are visible. It
// runs at construction and on every tab change, and it also changes values, namely ticks and the
// board address.
void CProgramLoader::showPage()
{
    const int page = CurrentPage();
    for (int row = 0; row < 9; ++row) {
        const bool shown = rowOnPage(row, page, m_bootLoaderPage);
        m_check[size_t(row)]->setVisible(shown);
        m_rowPath[size_t(row)]->setVisible(shown);
        m_rowBrowse[size_t(row)]->setVisible(shown);
    }
    // makeJob reads the ticks without regard to visibility, so ticks on controls that no page
    // shows are dropped here.
    if (!m_bootLoaderPage) {
        m_check[kImageJffs2]->setChecked(false);
        m_check[kImageConfig]->setChecked(false);
        m_environment->setChecked(false);
    }
    // Mask, gateway and MAC are shown only on the system page with the boot-loader page present.
    // Their values still go into each job and into the settings while hidden.
    const bool full = page == PageSystem && m_bootLoaderPage;
    m_environment->setVisible(full);
    m_addresses->setVisible(page != PageBootLoader);
    for (QWidget* w : m_maskRow + m_gatewayRow + m_macRow)
        w->setVisible(full);
    // Coming to a network page takes the connected device's address again, over anything typed in
    // the field.
    if (page != PageBootLoader)
        takeFrameDeviceAddress();
    // The application is installed through a network shell, so only the other two pages need a
    // serial port.
    const bool serial = page != PageApplication;
    m_comLabel->setVisible(serial);
    m_com->setVisible(serial);
    m_com->setEnabled(serial);
    // Without the log the dialog is only as tall as the page's rows, once the layouts have seen
    // which rows are hidden.
    if (!m_bootLoaderPage) {
        // Hiding rows only posts layout requests. They are delivered now because sizeHint() would
        // otherwise still count the hidden rows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        resize(width(), sizeHint().height());
    }
}

// Fills all nine rows from one folder. A row without a file there is emptied and unticked, so an
// earlier choice by hand is lost.
void CProgramLoader::ScanImageFolder(const QString& folder)
{
    QString dir = folder;
    // Trailing slashes are cut so that the joined paths hold just one, but a lone "/" stays:
    // "/img//" becomes "/img".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    m_folder->setText(dir);
    const auto kept = olvy::scanImageFolder(dir);
    for (int row = 0; row < 9; ++row) {
        const QString path =
            kept[size_t(row)].isEmpty() ? QString() : dir + QLatin1Char('/') + kept[size_t(row)];
        const bool exists = !path.isEmpty() && QFileInfo::exists(path);
        m_paths[size_t(row)] = exists ? path : QString();
        // The text goes in before the tick, because the toggled handler unticks a row whose text
        // is empty.
        m_rowPath[size_t(row)]->setText(m_paths[size_t(row)]);
        m_check[size_t(row)]->setChecked(exists);
    }
    // This script comes from the program folder, not from the scanned one. loadSettings sets it
    // too, since no scan runs when no folder is stored.
    m_paths[kImageAppRestart] = g_strStartDir + QStringLiteral("/apprestart.sh");
}

bool CProgramLoader::TakeImageFile(int row, const QString& path)
{
    if (row < 0 || row > 8)
        return false;
    // A refused file leaves the row's earlier path and tick as they were.
    if (!olvy::pickerAcceptsFile(row, path)) {
        theUi.ShowMessage(LangText(kInvalidFile));
        return false;
    }
    // Path, text and tick change together, with the tick last for the sake of the toggled handler.
    m_paths[size_t(row)] = path;
    m_rowPath[size_t(row)]->setText(path);
    m_check[size_t(row)]->setChecked(true);
    return true;
}

QString CProgramLoader::GetMacText() const
{
    // Empty fields are kept as empty parts, so the result has five colons even when the address is
    // incomplete.
    QStringList parts;
    for (QLineEdit* e : m_mac)
        parts << e->text();
    return parts.join(QLatin1Char(':'));
}

void CProgramLoader::SetMacText(const QString& mac)
{
    const QStringList parts = mac.split(QLatin1Char(':'));
    // Missing parts are filled with the first one: "90:F3" gives 90:F3:90:90:90:90. An empty
    // string splits into a single empty part and so clears all six fields.
    for (int i = 0; i < 6; ++i)
        m_mac[size_t(i)]->setText((i < parts.size() ? parts[i] : parts.value(0)).left(2).toUpper());
}

bool CProgramLoader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier)) {
            // The key is swallowed for the MAC fields only. Left to the line edit, the paste would
            // be cut to its two characters.
            for (int i = 0; i < 6; ++i) {
                if (watched == m_mac[size_t(i)]) {
                    pasteMac(i);
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CProgramLoader::pasteMac(int field)
{
    // Characters outside Latin-1 become question marks here, and the pair test below then ends the
    // paste at them.
    QString pairs = QString::fromLatin1(QGuiApplication::clipboard()->text().toLatin1());
    for (QChar separator : {u':', u'-', u',', u'.'})
        pairs.remove(separator);
    static const QRegularExpression hexPair(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    // Filling starts at the field that has the focus and stops after the last field or at the
    // first piece that is not two hex digits. "90-F3-B7" pasted into field 4 sets fields 4 and 5
    // to 90 and F3 and drops B7.
    for (int i = field, at = 0; i < 6; ++i, at += 2) {
        const QString pair = pairs.mid(at, 2);
        if (!hexPair.match(pair).hasMatch())
            break;
        m_mac[size_t(i)]->setText(pair.toUpper());
    }
}

void CProgramLoader::SetFrameLink(BaseSock* sock, const QString& deviceAddress)
{
    // A separate flag, because a null sock is a meaningful value: once this was called, null means
    // no link and the main frame is not asked. The socket is not owned here.
    m_frameLinkSet = true;
    m_frameSock = sock;
    m_frameDevice = deviceAddress;
}

void CProgramLoader::takeFrameDeviceAddress()
{
    BaseSock* sock = m_frameLinkSet ? m_frameSock : FrameNetSock();
    if (!sock || !sock->IsConnected())
        return;
    const QString device = m_frameLinkSet ? m_frameDevice : FrameDeviceAddress();
    if (device.isEmpty())
        return;
    m_boardIp->setText(device);
    // setText emits textChanged only when the text differs. This call refreshes the server address
    // also when the device address was already in the field.
    FillTftpServerAddress();
}

quint16 CProgramLoader::TftpPort() const
{
    return m_server->port();
}

void CProgramLoader::FillTftpServerAddress()
{
    const QStringList board = m_boardIp->text().split(QLatin1Char('.'));
    if (board.size() != 4)
        return;
    // The closing dot matters: without it "192.168.1" would also match 192.168.10.4.
    const QString three = board.mid(0, 3).join(QLatin1Char('.')) + QLatin1Char('.');
    const QString two = board.mid(0, 2).join(QLatin1Char('.')) + QLatin1Char('.');
    QString best, fallback;
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString s = a.toString();
        // The first three-number match is kept, while among two-number matches the last one stays.
        if (best.isEmpty() && s.startsWith(three))
            best = s;
        if (s.startsWith(two))
            fallback = s;
    }
    if (best.isEmpty())
        best = fallback;
    // A board on another subnet: this computer's address on the way there (asking the routing
    // table sends nothing).
    if (best.isEmpty())
        best = routedLocalAddress(QHostAddress(m_boardIp->text()));
    // When nothing was found the field keeps its content; OnDownload checks it before use.
    if (!best.isEmpty())
        m_serverIp->setText(best);
}

void CProgramLoader::loadSettings()
{
    // An empty setting counts as a missing one and gets the default.
    auto get = [](const char* key, const char* fallback) {
        const QString v = theUf.GetIniString(kSection, QString::fromLatin1(key));
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    };
    const QString path = theUf.GetIniString(kSection, QStringLiteral("path"));
    m_paths[kImageAppRestart] = g_strStartDir + QStringLiteral("/apprestart.sh");
    if (!path.isEmpty())
        ScanImageFolder(path);
    // The keys do not match the field names: "localip" holds the board's address and "serverip"
    // the gateway. saveSettings uses the same pairs, so both places must change together. The TFTP
    // server address is not stored but worked out anew.
    m_boardIp->setText(get("localip", "192.168.1.99"));
    m_gateway->setText(get("serverip", "192.168.1.1"));
    m_mask->setText(get("maskip", "255.255.255.0"));
    FillTftpServerAddress();
    SetMacText(get("macaddr", "90:F3:B7:00:00:00"));
    const QString port = theUf.GetIniString(kSection, QStringLiteral("port"));
    // The box is editable, so a stored port that is not in the present list is still shown and
    // used.
    if (!port.isEmpty())
        m_com->setCurrentText(port);
}

void CProgramLoader::saveSettings()
{
    // An empty folder or port is left out, so no empty value is stored for it. Ticks and files
    // picked one by one are not stored either; the next start scans the folder again.
    QList<std::pair<QString, QString>> values;
    if (!m_folder->text().isEmpty())
        values.append({QStringLiteral("path"), m_folder->text()});
    values.append({QStringLiteral("localip"), m_boardIp->text()});
    values.append({QStringLiteral("serverip"), m_gateway->text()});
    values.append({QStringLiteral("maskip"), m_mask->text()});
    values.append({QStringLiteral("macaddr"), GetMacText()});
    if (!m_com->currentText().isEmpty())
        values.append({QStringLiteral("port"), m_com->currentText()});
    theUi.StoreSettings(kSection, values);
}

void CProgramLoader::closeEvent(QCloseEvent* event)
{
    // A visible dialog closes through done(); a hidden one gets only this event.
    if (!isVisible()) {
        // The same two steps as in done(), which a hidden dialog does not pass through on closing.
        OnCancel();
        saveSettings();
    }
    QDialog::closeEvent(event);
}

void CProgramLoader::done(int result)
{
    // The close box, Escape and the close button all end here.
    OnCancel();
    saveSettings();
    QDialog::done(result);
}

// Both consoles and the flash tool write here. Latin-1 maps each byte to one character, so a piece
// of output may end anywhere without spoiling a character; carriage returns are dropped so that
// line feeds alone break the lines.
void CProgramLoader::appendLog(const QByteArray& bytes)
{
    m_logText += QString::fromLatin1(bytes).remove(QLatin1Char('\r'));
    m_log->setPlainText(m_logText);
    m_log->verticalScrollBar()->setValue(m_log->verticalScrollBar()->maximum());
}

QString CProgramLoader::LogText() const
{
    return m_logText;
}

// Takes a snapshot of the files and fields for the runner; later edits in the dialog do not change
// a job already started.
olvy::LoaderJob CProgramLoader::makeJob() const
{
    LoaderJob job;
    for (int i = 0; i < kImageCount; ++i) {
        // For an empty path or a missing file the size is 0.
        const QFileInfo info(m_paths[size_t(i)]);
        job.names[size_t(i)] = info.fileName();
        job.sizes[size_t(i)] = info.exists() ? info.size() : 0;
        // The nine rows count when they are ticked and have a path. Images beyond them have no
        // check box and count when their file exists.
        job.checked[size_t(i)] =
            i < 9 ? m_check[size_t(i)]->isChecked() && !m_paths[size_t(i)].isEmpty() : info.exists();
    }
    job.environment = m_environment->isChecked();
    job.boardIp = m_boardIp->text();
    job.gateway = m_gateway->text();
    job.mask = m_mask->text();
    job.serverIp = m_serverIp->text();
    job.mac = GetMacText();
    job.tftpBound = m_server->isRunning();
    return job;
}

// Download and Cancel are always opposite, and the tabs are locked during a run so that the page
// cannot change under it.
void CProgramLoader::setBusy(bool busy)
{
    m_download->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    m_tab->setEnabled(!busy);
}

void CProgramLoader::OnDownload()
{
    const int page = CurrentPage();
    // This page is handled before the server checks because the flash tool uses the serial port
    // and no TFTP.
    if (page == PageBootLoader) {
        flashBootLoader();
        return;
    }
    if (!m_server->isRunning()) {
        theUi.ShowMessage(m_tftpError);
        return;
    }
    // The board fetches from this address: it must be one of this computer's.
    const QString server = m_serverIp->text().trimmed();
    if (server.isEmpty()) {
        theUi.ShowMessage(LangText(kNoServerIp));
        return;
    }
    if (!isLocalAddress(server)) {
        theUi.ShowMessage(LangText(kServerNotLocal).arg(server));
        return;
    }
    if (page == PageSystem) {
        // Replacing the boot environment or the JFFS2 image needs the user's consent; the other
        // system images are installed without a question.
        if ((m_environment->isChecked() || m_check[kImageJffs2]->isChecked()) &&
            !AskYesNo(LangText(kConfirmOverwrite)))
            return;
        startSequence(InstallSequence::System);
        return;
    }
    if (m_check[kImageConfig]->isChecked() && !AskYesNo(LangText(kConfirmOverwrite)))
        return;
    // A folder scan can tick this hidden row after showPage cleared it, so the tick is dropped
    // before the job is made.
    if (!m_bootLoaderPage)
        m_check[kImageConfig]->setChecked(false);
    // An application in the version range depends on the configuration. If one is ticked it must
    // not be UTF-16 and goes along with the application. If none is, the ConfigCheck sequence runs
    // first, and onConfigFetched or onConfigCheckFailed decides whether the installation follows.
    // Other versions are installed directly.
    const bool newApp = m_check[kImageArmApp]->isChecked() &&
                        armAppVersionInRange(QFileInfo(m_paths[kImageArmApp]).fileName());
    if (newApp && m_check[kImageConfig]->isChecked()) {
        if (isUtf16File(m_paths[kImageConfig])) {
            theUi.ShowMessage(LangText(kInvalidConf));
            return;
        }
        startSequence(InstallSequence::Application);
        return;
    }
    startSequence(newApp ? InstallSequence::ConfigCheck : InstallSequence::Application);
}

// Starts one runner sequence: check the files, get the console, lock the buttons, start the
// runner, then connect. Each early return before setBusy(true) leaves the dialog ready for another
// try.
void CProgramLoader::startSequence(InstallSequence::Kind kind)
{
    // Every file is looked at before a console opens: opening the serial line resets the board.
    m_runner->setImagePaths(m_paths);
    const LoaderJob job = makeJob();
    // Only the first refusal is shown. It goes through onFailed so that it is worded and logged
    // like a failure during a run.
    if (const std::vector<LoaderCommand> refused = m_runner->refusedImage(kind, job); !refused.empty()) {
        onFailed(refused.front().text, refused.front().textId);
        return;
    }
    LoaderConsole* console = nullptr;
    if (kind == InstallSequence::System) {
        const QString port = m_com->currentText().trimmed();
        if (port.isEmpty()) {
            theUi.ShowMessage(LangText(kNoPort));
            return;
        }
        if (!m_serial->open(port)) {
            theUi.ShowMessage(LangText(kPortOpenFailed) + QStringLiteral("\n") + port + QStringLiteral(": ") +
                              m_serial->errorText());
            return;
        }
        console = m_serial.get();
    } else {
        // A console set in m_shellConsole takes the place of the built-in telnet one and is not
        // started below.
        console = m_shellConsole ? m_shellConsole : m_telnet.get();
    }
    // Places the runner's upload next to the application image: /fw/app.bin gives
    // /fw/app.bin_chcu_config.ini. Without an application file the path is not touched.
    if (!m_paths[kImageArmApp].isEmpty())
        m_runner->setUploadPath(m_paths[kImageArmApp] + QStringLiteral("_chcu_config.ini"));
    m_progress->setValue(0);
    setBusy(true);
    // The runner may decline to start, and the buttons are then released again.
    if (!m_runner->start(kind, job, console)) {
        setBusy(false);
        return;
    }
    // Connected only now, after the runner listens: a refused connection is always heard.
    if (console == m_telnet.get()) {
        // The board's root password is the one setting the read/write dialog's shell uses too;
        // it is never shown.
        const QString port = theUf.GetIniString(kSection, QStringLiteral("telnetport"));
        const QString password =
            theUf.GetIniString(QStringLiteral("REPEATER"), QStringLiteral("root_password"));
        // An empty setting means 23, the standard telnet port.
        m_telnet->start(m_boardIp->text(), port.isEmpty() ? 23 : quint16(port.toUInt()), password);
    }
}

// Also called on every closing of the dialog, usually with nothing running, so each part tests
// whether there is something to stop.
void CProgramLoader::OnCancel()
{
    // Killing the tool makes it end as a crash, so for a boot-loader installation the finished
    // handler reports a failure if it still runs.
    if (m_flashTool && m_flashTool->state() != QProcess::NotRunning)
        m_flashTool->kill();
    if (m_runner && m_runner->running()) {
        m_runner->cancel();
        m_serial->stop();
        m_telnet->stop();
        m_progress->setValue(0);
        m_status->hide();
        m_statusBar->hide();
    }
    setBusy(false);
}

// Stops the consoles and words the failure. Text 0 means a raw message, whose "telnet " or "serial
// " prefix selects a heading; any other raw message is shown as it is. A text containing %1 takes
// the failure into it, and one without it replaces the failure entirely. The buttons are not
// released here but by the runner's stopped signal.
void CProgramLoader::onFailed(const QString& failure, int textId)
{
    m_serial->stop();
    m_telnet->stop();
    m_status->hide();
    m_statusBar->hide();
    m_progress->setValue(0);
    QString message = failure;
    if (textId == 0 && failure.startsWith(QLatin1String("telnet ")))
        message = LangText(kNoShell) + QStringLiteral("\n") + failure;
    else if (textId == 0 && failure.startsWith(QLatin1String("serial ")))
        message = LangText(kSerialLost) + QStringLiteral("\n") + failure;
    else if (textId == kFailed)
        message = LangText(kFailed) + QStringLiteral("\n") + failure;
    else if (textId != 0)
        message =
            LangText(textId).contains(QLatin1String("%1")) ? LangText(textId).arg(failure) : LangText(textId);
    m_logText += message + QLatin1Char('\n');
    m_log->setPlainText(m_logText);
    theUi.ShowMessage(message);
}

void CProgramLoader::onFinished(int textId)
{
    // A runner standing at step 41 is taken as a finished system installation, anything else as an
    // application one. This decides the log's name and whether telnet is stopped.
    const bool system = m_runner->sequence().step() == 41;
    m_serial->stop();
    if (!system)
        m_telnet->stop();
    writeLogFile(system ? QStringLiteral("log") : QStringLiteral("log_app"));
    theUi.ShowMessage(LangText(textId));
    m_progress->setValue(0);
}

// Writes the whole log into the "log" folder of the program folder. That folder is not created:
// where it is missing, no file is written.
void CProgramLoader::writeLogFile(const QString& prefix)
{
    const QDir dir(g_strStartDir + QStringLiteral("/log"));
    if (!dir.exists())
        return;
    QFile f(dir.filePath(prefix +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")) +
                         QStringLiteral(".ini")));
    // The text goes out as bare UTF-16 code units in the machine's byte order, two bytes each,
    // with no byte order mark.
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char*>(m_logText.utf16()), m_logText.size() * 2);
}

void CProgramLoader::onConfigCheckFailed()
{
    // Yes installs the application without a checked configuration; No ends here with nothing
    // installed.
    if (AskYesNo(LangText(kCheckConfFail)))
        startSequence(InstallSequence::Application);
}

void CProgramLoader::onConfigFetched(const QString& path)
{
    // The file is read and written again; a pipe or a device of its name is no configuration.
    if (!platform::isReadableRegularFile(path) || !QFileInfo(path).isWritable()) {
        onConfigCheckFailed();
        return;
    }
    // Only a UTF-16 configuration needs work: it is converted to GBK in place and ticked, so that
    // makeJob sends it back with the application. Any other goes straight on to the installation,
    // with the configuration row left as it is. Declining the conversion, or a failed one,
    // installs nothing.
    if (isUtf16File(path)) {
        if (!AskYesNo(LangText(kWarnConv)))
            return;
        QString error;
        if (!convertUtf16ConfigToGbk(path, &error)) {
            theUi.ShowMessage(LangText(kConvertFailed).arg(error));
            return;
        }
        // Again path and text before the tick, or the toggled handler would remove it.
        m_paths[kImageConfig] = path;
        m_rowPath[kImageConfig]->setText(path);
        m_check[kImageConfig]->setChecked(true);
    }
    startSequence(InstallSequence::Application);
}

// Returns the chosen port once it could be opened, or an empty string after telling the user why
// not; callers just stop on empty.
QString CProgramLoader::usablePort()
{
    const QString port = m_com->currentText().trimmed();
    if (port.isEmpty()) {
        theUi.ShowMessage(LangText(kNoPort));
        return {};
    }
    // Prove the port usable, then leave it to the flash tool.
    platform::SerialPort probe;
    if (!probe.open(port)) {
        theUi.ShowMessage(LangText(kPortOpenFailed) + QStringLiteral("\n") + port + QStringLiteral(": ") +
                          probe.errorText());
        return {};
    }
    // Both the probe and this dialog's own serial console let go of the port, as the external tool
    // has to open it itself.
    probe.close();
    m_serial->stop();
    return port;
}

void CProgramLoader::OnEraseFlash()
{
    // A second press while a tool is running is ignored; startFlashTool would delete the running
    // process.
    if (m_flashTool && m_flashTool->state() != QProcess::NotRunning)
        return;
    if (!AskYesNo(LangText(kConfirmErase)))
        return;
    const QString port = usablePort();
    if (port.isEmpty())
        return;
    QString tool = theUf.GetIniString(kSection, QStringLiteral("flashtool"));
    // A name without a path is looked up by QProcess in the search path.
    if (tool.isEmpty())
        tool = QStringLiteral("sfh_OMAP-L138");
    // The false says that this is no installation: the end of the tool then only frees the buttons
    // and shows no verdict.
    startFlashTool(tool, eraseToolArguments(port), false);
}

void CProgramLoader::flashBootLoader()
{
    // The flash tool would wait on a pipe for ever, read a device without end, or flash nothing;
    // the files are looked at before the port is opened, which resets the board.
    for (const int i : {kImageUbl, kImageUBoot}) {
        // Rows that are not ticked are not examined, so a leftover bad path there does not block
        // the other image.
        const int refusal = m_check[i]->isChecked() ? imageFileRefusal(m_paths[i], i) : 0;
        if (refusal != 0) {
            theUi.ShowMessage(LangText(refusal).arg(m_paths[i]));
            return;
        }
    }
    const QString port = usablePort();
    if (port.isEmpty())
        return;
    const bool ubl = m_check[kImageUbl]->isChecked();
    const bool uboot = m_check[kImageUBoot]->isChecked();
    const QStringList args = flashToolArguments(m_paths[kImageUbl], ubl, m_paths[kImageUBoot], uboot, port);
    // An empty argument list means there is nothing to run, so it ends before the user is asked.
    if (args.isEmpty())
        return;
    if (!AskYesNo(LangText(kConfirmBootLoader)))
        return;
    // The U-Boot file's name decides between the two tools, whether or not that row is ticked.
    // Each tool has its own setting and its own default name.
    const bool small = useSmallFlashTool(QFileInfo(m_paths[kImageUBoot]).fileName());
    QString tool =
        theUf.GetIniString(kSection, small ? QStringLiteral("flashtool") : QStringLiteral("flashtool_big"));
    if (tool.isEmpty())
        tool = small ? QStringLiteral("sfh_OMAP-L138") : QStringLiteral("sfh_OMAP-L138_1g_2g");
    // Three coarse steps: 1 when the tool starts and 3 when it ends, after which the finished
    // handler sets the bar back to 0.
    m_progress->setRange(0, 3);
    m_progress->setValue(1);
    startFlashTool(tool, args, true);
}

// Runs the flash tool without blocking the dialog; its output goes to the log and its end arrives
// by signal. install selects whether that end is judged and reported.
void CProgramLoader::startFlashTool(const QString& tool, const QStringList& args, bool install)
{
    // Callers come here only when no tool is running, so this removes a finished process or none.
    delete m_flashTool;
    m_flashTool = new QProcess(this);
    m_flashTool->setProcessChannelMode(QProcess::MergedChannels);
    connect(m_flashTool, &QProcess::readyRead, this, [this] { appendLog(m_flashTool->readAll()); });
    connect(m_flashTool, &QProcess::errorOccurred, this, [this, tool](QProcess::ProcessError e) {
        // A tool that failed to start never emits finished, so the buttons are released here.
        // Other errors, such as a crash, are left to the finished handler.
        if (e != QProcess::FailedToStart)
            return;
        setBusy(false);
        m_progress->setValue(0);
        theUi.ShowMessage(LangText(kNoFlashTool).arg(tool));
    });
    connect(m_flashTool, &QProcess::finished, this, [this, install](int code, QProcess::ExitStatus status) {
        setBusy(false);
        // The erase is started and left to run; only its output tells how it went.
        if (!install)
            return;
        m_progress->setValue(3);
        // A tool that works runs for 10 s or more; it must also say it succeeded.
        const bool ok = status == QProcess::NormalExit && code == 0 && m_flashTime.elapsed() >= 10000;
        // All three conditions must hold: a tool that exits with code 0 after 3 seconds is still
        // reported as failed.
        theUi.ShowMessage(LangText(ok ? kFinished : kFailed));
        m_progress->setValue(0);
    });
    setBusy(true);
    // The clock starts just before the process, and the finished handler measures its 10 seconds
    // from here.
    m_flashTime.start();
    m_flashTool->start(tool, args);
}
