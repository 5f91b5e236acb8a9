#include "gui/frame/olvyapp.h"

#include "core/app/documentstate.h"
#include "core/app/modelrules.h"
#include "core/app/ufapp.h"
#include "core/base/log.h"
#include "core/config/globals.h"
#include "core/config/inilib.h"
#include "core/config/langfile.h"
#include "core/config/moduleswitches.h"
#include "core/config/systemini.h"
#include "core/model/datafilecheck.h"
#include "core/model/jsonreading.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/repeater/repeaterdata.h"
#include "gui/app/aboutdlg.h"
#include "gui/app/qttranslations.h"
#include "gui/app/ufui.h"
#include "gui/app/uiglobals.h"
#include "gui/controls/iconstyle.h"
#include "gui/controls/wheelguard.h"
#include "gui/frame/gridprinter.h"
#include "gui/frame/mainframe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__has_feature)
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define OLVY_LEAK_CHECKED 1
#endif
#endif

namespace {

const QString kRepeaterModel = RepeaterModelName();
// Worker threads wake at once on shut-down; this only bounds a thread stuck in device work.
constexpr int kWorkerStopTimeoutMs = 5000;
// %1 system.ini, %2 why the model state could not be stored there, %3 the model.
constexpr int kModelNotStoredText = 96464;
// The same with the network settings: %4 the address, %5 the network mode's on or off.
constexpr int kModelAndNetworkNotStoredText = 96466;
constexpr int kOnText = 703, kOffText = 704;
// %1 the model, %2 the radio kind, %3 the model start-up takes instead.
constexpr int kModelReplacedText = 95011;
// %1 the model, %2 the radio kind, %3 the model's own kind, which start-up takes.
constexpr int kKindReplacedText = 95012;
// %1 the last file, %2 why File > Open would refuse it too.
constexpr int kLastFileRefusedText = 95013;
// %1 the model, %2 the sub-type as system.ini gives it, %3 the model start-up takes instead.
constexpr int kSubTypeReplacedText = 96750;
// %1 the radio kind as system.ini gives it, %2 the kind taken, %3 the model.
constexpr int kKindOutOfRangeText = 96751;
// After a replaced model: %1 the band stored, %2 the last file stored, each when it is dropped.
constexpr int kBandDroppedText = 96752;
constexpr int kLastFileDroppedText = 96753;
// %1 the model, %2 the sub-type as system.ini gives it, %3 the sub-type taken.
constexpr int kSubTypeTakenText = 96770;
// Why the last file was not opened: %1 the system's reason.
constexpr int kLastFileNotFoundText = 96771;
// %1 the line of system.ini, %2 it read as GBK, %3 read as UTF-8.
constexpr int kSystemIniTieText = 96772;
// %1 the line, %2 it read as GBK.
constexpr int kSystemIniNeitherText = 96773;
// Time a window manager has to maximise the frame before the frame does it itself.
constexpr int kMaximiseWaitMs = 300;
// The frame's restored size, on a screen that has room for it.
constexpr int kRestoredFrameWidth = 1024;
constexpr int kRestoredFrameHeight = 740;

QString marker(const char* name)
{
    return g_strStartDir + QLatin1Char('/') + QLatin1String(name);
}

void setIdentityDefaults()
{
    g_dwIdentFreq = 49950000;
    g_nIdentOpt1 = g_nIdentOpt2 = g_nIdentOpt3 = 0;
}

bool isPathMissing(const QString& path)
{
    return path.trimmed().isEmpty() || !theUf.FileExists(path);
}

// The image is close to 2 MB that its construction writes through: on a huge page that is one
// fault instead of hundreds of 4 KB ones, which start-up would wait for.
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kImageMapSize = (sizeof(CMachineData) + kHugePage - 1) & ~(kHugePage - 1);

// Zeroed memory of kImageMapSize aligned to a huge page (the kernel backs only aligned ranges with
// them); null when it cannot be mapped.
void* mapImageStorage()
{
    const size_t span = kImageMapSize + kHugePage;
    void* map = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(map);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        ::munmap(map, aligned - start);
    if (const uintptr_t tail = start + span - (aligned + kImageMapSize); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + kImageMapSize), tail);
    void* storage = reinterpret_cast<void*>(aligned);
    ::madvise(storage, kImageMapSize, MADV_HUGEPAGE); // a hint: without huge pages it still works
    return storage;
}

bool restartDetached(const QString& program, const QString& startDir)
{
    // Under the run command the run starts the program again, as its own child: its display
    // lives on for it, and the run ends with its status. It is asked by this program's PID.
    const QString ask = qEnvironmentVariable("OLVY_RESTART_REQUEST_FILE");
    if (!ask.isEmpty()) {
        QSaveFile file(ask);
        if (file.open(QIODevice::WriteOnly) &&
            file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n') >= 0 && file.commit())
            return true;
        qCWarning(lcOlvy) << "shut-down: the run command could not be asked to start the program again:"
                          << ask << file.errorString();
        return false;
    }
    return QProcess::startDetached(program, {}, startDir);
}

} // namespace

COlvyApp::COlvyApp() : m_restart(restartDetached) {}

COlvyApp::~COlvyApp()
{
    ExitInstance();
}

CMachineData* COlvyApp::AllocateImage()
{
    try {
        if (void* storage = mapImageStorage()) {
            try {
                CMachineData* image = new (storage) CMachineData;
                m_imageMap = storage;
#ifdef OLVY_LEAK_CHECKED
                // The leak check does not look into mapped memory: what only the image holds would
                // count as lost when the program ends by exit() with the image still there (its
                // display connection broke).
                __lsan_register_root_region(storage, kImageMapSize);
#endif
                return image;
            } catch (...) {
                ::munmap(storage, kImageMapSize);
                throw;
            }
        }
        return new (std::nothrow) CMachineData;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void COlvyApp::ReleaseImage(CMachineData* image)
{
    if (image != nullptr && image == m_imageMap) {
        image->~CMachineData();
#ifdef OLVY_LEAK_CHECKED
        __lsan_unregister_root_region(m_imageMap, kImageMapSize);
#endif
        ::munmap(m_imageMap, kImageMapSize);
        m_imageMap = nullptr;
    } else {
        delete image;
    }
}

bool COlvyApp::InitInstance()
{
    return InitInstance(QDir::currentPath());
}

bool COlvyApp::InitInstance(const QString& startDir)
{
    CWheelGuard::Install();
    CIconStyle::Install();
    if (!InitProgramState(startDir) || !CreateMainFrame())
        return false;
    NoteSystemIniReading();
    NoteSystemIniCutShort();
    // Once the frame has loaded the texts that name the repeater's variants.
    NoteStartupModelCorrection(m_storedModelState);
    OpenLastFile();
    ShowMainFrame();
    // Once the window is up; a termination signal still ends start-up at once.
    for (const QString& text : std::exchange(m_startupSaid, {}))
        theUi.ShowMessage(text);
    SayWhenTheBandIsNotOffered();
    return true;
}

void COlvyApp::NoteStartupModelCorrection(const StoredModelState& stored)
{
    // Nothing stored (a first start without system.ini) is nothing corrected.
    if (stored.model.isEmpty())
        return;
    // A replacement always changes the model or its sub-type; a kind of its own changes neither.
    const bool replaced = g_strModelName != stored.model || g_byRadioSubType != stored.subType;
    const QString taken = ModelShownName(g_strModelName, g_nSignalSystem);
    bool plainKind = false;
    const int kindNumber = stored.kindText.trimmed().toInt(&plainKind);
    const bool kindAsStored = stored.kindText.isEmpty() || (plainKind && kindNumber == stored.kind);
    QString said;
    if (g_strModelName != stored.model)
        said =
            olvy::withArgs(theUf.LoadLangString(kModelReplacedText), {stored.model, stored.kindText, taken});
    else if (replaced)
        said = olvy::withArgs(theUf.LoadLangString(kSubTypeReplacedText),
                              {stored.model, stored.subTypeText, taken});
    else if (g_nRadioKind != stored.kind)
        said = olvy::withArgs(theUf.LoadLangString(kKindReplacedText),
                              {stored.model, stored.kindText, QString::number(g_nRadioKind)});
    else if (!kindAsStored)
        said = olvy::withArgs(theUf.LoadLangString(kKindOutOfRangeText),
                              {stored.kindText, QString::number(g_nRadioKind), taken});
    if (said.isEmpty())
        return;
    if (replaced &&
        (stored.freqNo != g_nFreqNo || stored.minRx != g_dMinRxFreq || stored.maxRx != g_dMaxRxFreq))
        said += u' ' + olvy::withArgs(theUf.LoadLangString(kBandDroppedText),
                                      {QStringLiteral("%1-%2 MHz").arg(stored.minRx).arg(stored.maxRx)});
    if (replaced && !stored.lastFile.trimmed().isEmpty())
        said += u' ' + olvy::withArgs(theUf.LoadLangString(kLastFileDroppedText), {stored.lastFile});
    m_startupSaid << said;
}

void COlvyApp::NoteSystemIniReading()
{
    // Nobody can be asked at start: a tie is read as GBK, the form the program writes, and said,
    // as a reading taken by a narrow margin is.
    const olvy::EightBitReading reading = olvy::systemIniReading(g_strStartDir);
    if (reading.bothPlausible())
        m_startupSaid << olvy::withArgs(theUf.LoadLangString(kSystemIniTieText),
                                        {QString::number(reading.line), reading.gbkLine, reading.utf8Line});
    else if (reading.verdict == olvy::EightBitVerdict::Neither)
        m_startupSaid << olvy::withArgs(theUf.LoadLangString(kSystemIniNeitherText),
                                        {QString::number(reading.line), reading.gbkLine});
}

void COlvyApp::NoteSystemIniCutShort()
{
    // Judged as an open judges a file: what start-up read of it may be torn, and no settings
    // write of the program saves over it until the copy is put back or removed.
    const olvy::CutShortCopy kept = olvy::cutShortCopyOf(olvy::systemIniPath(g_strStartDir));
    if (kept.isNull())
        return;
    m_systemIniCutSaid = kept.copy;
    m_startupSaid << CMachineData::CutShortCopyMessage(
        kept, [](int number) { return theUf.LoadLangString(number); });
}

void COlvyApp::SayWhenTheBandIsNotOffered()
{
    // A band the model dialog would never offer for the model (system.ini edited by hand, or
    // written for another model) is kept, but the user is told which one to check.
    if (g_nRadioKind == 2 || FindModel(g_strModelName) == nullptr)
        return;
    BandMarkers markers;
    markers.freqRange = theUf.FileExists(g_strStartDir + QStringLiteral("/FreqRange.txt"));
    markers.mhz480 = g_b480MFreq != 0;
    markers.mhz527 = g_b527MFreq != 0;
    const std::vector<int> bands = BandChoices(g_strModelName, g_nRadioKind, markers, nullptr);
    if (std::find(bands.begin(), bands.end(), g_nFreqNo) == bands.end())
        theUi.ShowMessage(
            theUf.LoadLangString(95010).arg(QStringLiteral("%1-%2 MHz").arg(g_dMinRxFreq).arg(g_dMaxRxFreq),
                                            ModelShownName(g_strModelName, g_nSignalSystem)));
}

bool COlvyApp::InitProgramState(const QString& startDir)
{
    FillKeywordBuffers();
    g_strVersionText = QString::fromUtf16(PROGRAM_VERSION_TEXT).mid(1);
    gridprint::Install();

    g_bScsiTransport = 1;
    g_nUsbDiskCount = 0;
    g_nMptSystemIndex = 0;
    g_bLoadingFromRadio = 0;
    g_hFrameEvent.Set();

    g_pMachineData = AllocateImage();
    if (g_pMachineData == nullptr) {
        theUi.ShowMessage(QStringLiteral("Memory is not enough!"));
        return false;
    }

    g_strStartDir = QDir(startDir).absolutePath();
    QDir::setCurrent(g_strStartDir);

    // No frame yet: only the files themselves count, not module.ini switches.
    g_b480MFreq = theUf.FileExists(marker("480MFreq.txt"));
    g_b527MFreq = theUf.FileExists(marker("527MFreq.txt"));

    const QString language = theUf.GetIniString(QStringLiteral("language"), QStringLiteral("language"));
    const bool english = language == QLatin1String("english") || language == QLatin1String("1");
    g_nLangBase = (english ? 2 : 1) * 100000;

    g_bAirProtocol = theUf.FileExists(marker("AirProtocol.txt"));

    const QString section = QStringLiteral("default");
    StoredModelState& stored = m_storedModelState;
    stored.kindText = theUf.GetIniString(section, QStringLiteral("radio_kind"));
    g_nRadioKind = theUf.GetIniInt(section, QStringLiteral("radio_kind"));
    if (g_nRadioKind < 0 || g_nRadioKind > 2)
        g_nRadioKind = 0;
    g_strModelName = theUf.GetIniString(section, QStringLiteral("radio_model"));
    stored.subTypeText = theUf.GetIniString(section, QStringLiteral("radio_SubType"));
    g_byRadioSubType = uint8_t(theUf.GetIniInt(section, QStringLiteral("radio_SubType")));
    g_nSignalSystem = g_byRadioSubType & 0x0F;
    g_nFreqNo = theUf.GetIniInt(section, QStringLiteral("radio_FreqNo"));
    g_dMinRxFreq = theUf.GetIniDouble(section, QStringLiteral("radio_MinRxFreq"));
    g_dMaxRxFreq = theUf.GetIniDouble(section, QStringLiteral("radio_MaxRxFreq"));
    if (g_nFreqNo == 1) {
        if (g_b480MFreq)
            g_dMaxRxFreq = 480.0;
        if (g_b527MFreq)
            g_dMaxRxFreq = 527.0;
    }
    m_bModelStateRead = true;
    // Also when the program ends without its shut-down (its display connection broke): the
    // network settings then are what the frame holds.
    SetStateKeeper([this] {
        if (m_pMainWnd && m_pMainWnd->NetSettingsAtClose().isEmpty()) {
            m_pMainWnd->NoteNetSettings();
            m_pMainWnd->StoreSideBarWidth();
        }
        StoreModelState();
    });

    stored.kind = g_nRadioKind;
    stored.model = g_strModelName;
    stored.subType = g_byRadioSubType;
    stored.freqNo = g_nFreqNo;
    stored.minRx = g_dMinRxFreq;
    stored.maxRx = g_dMaxRxFreq;
    stored.lastFile = theUf.GetIniString(QStringLiteral("file"), QStringLiteral("file_path"));
    theUf.CheckStartupModel(g_nRadioKind, g_strModelName);

    // The user's locale for texts; numbers stay in the C locale whatever the user's is.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    g_strDecimalSep = theUf.GetDecimalSeparator();

    g_crPageBack = 0xF1F1F1;
    // One font for the whole program: the desktop's, which has the glyphs of both languages, in
    // the tree, the menus and every page and dialog alike.
    g_fontUi = QApplication::font();
    g_strUiFontName = g_fontUi.family();
    InstallQtTranslations(g_nLangBase);
    QApplication::setWindowIcon(QIcon(g_strStartDir + QStringLiteral("/pic/olvy.png")));
    return true;
}

bool COlvyApp::CreateMainFrame()
{
    m_pMainWnd = std::make_unique<CMainFrame>();
    if (!m_pMainWnd->Create()) {
        m_pMainWnd.reset();
        return false;
    }
    g_pMainFrame = m_pMainWnd.get();
    g_bNoWriteBack = 0;
    return true;
}

void COlvyApp::OpenLastFile()
{
    const QString path = theUf.GetIniString(QStringLiteral("file"), QStringLiteral("file_path"));

    // Only a regular file is read: a pipe, a device or a folder of that name is refused unread.
    bool opened = false;
    if (!isPathMissing(path)) {
        REPEATER_MODEL_INFO info;
        opened =
            g_RepeaterData.ReadModelInfo(&info, path) ? OpenLastRepeaterFile(path) : OpenLastDataFile(path);
    } else if (!path.trimmed().isEmpty()) {
        // Gone for now (a drive or share not mounted, a folder renamed) or not readable: said, and
        // it stays named for the next start, as a refused file does.
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            const QString why = qt_error_string(errno);
            qCWarning(lcOlvy).noquote() << "start-up: the last file" << path << "cannot be found:" << why;
            RefuseLastFile(path, olvy::withArgs(theUf.LoadLangString(kLastFileNotFoundText), {why}));
        } else {
            QString model;
            DataFileCheck check = CheckDataFile(path, &model);
            if (check == DataFileCheck::Ok) // it could not be opened a moment ago
                check = DataFileCheck::CannotOpen;
            qCWarning(lcOlvy) << "start-up: the last file" << path
                              << (check == DataFileCheck::NotRegular ? "is not a regular file"
                                                                     : "cannot be opened");
            RefuseLastFile(path, olvy::withArgs(theUf.LoadLangString(DataFileCheckText(check)), {model}));
        }
    }
    // A last file that is not opened leaves the model as stored, the repeater too: with its defaults.
    if (!opened)
        OpenModelDefaults();
    m_pMainWnd->RebuildTreeAndMenu();
    // The document the start opened or made is no change of the user's.
    SetDocumentModified(false);
    g_bFromRadio = 0;
}

void COlvyApp::RefuseLastFile(const QString& path, const QString& why)
{
    // As File > Open refuses it, start-up does not take it: the model of system.ini with its
    // defaults. The file stays named there, so a refused file changes nothing the next start reads.
    qCWarning(lcOlvy).noquote() << "start-up: the last file" << path << "was not opened:" << why;
    g_strFileName.clear();
    m_pMainWnd->KeepRefusedLastFile(path);
    m_startupSaid << olvy::withArgs(theUf.LoadLangString(kLastFileRefusedText), {path, why});
}

void COlvyApp::OpenModelDefaults()
{
    g_strFileName.clear();
    if (g_strModelName == kRepeaterModel) {
        m_pMainWnd->ReloadRepeaterDocument();
        // The new document holds the variant and band that system.ini gave, as the model dialog's
        // does; its channels alone would not tell them.
        g_RepeaterData.StoreModelInfo();
        m_pMainWnd->ApplyRepeaterModelInfo();
        return;
    }
    if (TakeModelSignalSet())
        NoteSignalSetTaken();
    setIdentityDefaults();
    g_pMachineData->InitAllDefaults();
}

void COlvyApp::NoteSignalSetTaken()
{
    const StoredModelState& stored = m_storedModelState;
    m_startupSaid << olvy::withArgs(theUf.LoadLangString(kSubTypeTakenText),
                                    {ModelShownName(g_strModelName, g_nSignalSystem), stored.subTypeText,
                                     QString::number(g_byRadioSubType)});
}

bool COlvyApp::OpenLastRepeaterFile(const QString& path)
{
    QDir::setCurrent(g_strStartDir);
    g_strFileName = path;
    RepeaterFileLoad load = m_pMainWnd->ReloadRepeaterDocument();
    // Text that reads both as GBK and as UTF-8, both plausible: start-up asks nobody and takes
    // GBK, the repeater's, and says so showing both readings.
    if (load.fault == RepeaterFileFault::Utf8OrGbk)
        load = g_RepeaterData.ReloadDocument(g_strFileName, true);
    const QString said = CMainFrame::RepeaterLoadMessage(load, path);
    if (load.fault != RepeaterFileFault::None) {
        RefuseLastFile(path, said);
        return false;
    }
    g_strModelName = kRepeaterModel;
    m_pMainWnd->ApplyRepeaterModelInfo();
    if (!said.isEmpty())
        m_startupSaid << said;
    return true;
}

bool COlvyApp::OpenLastDataFile(const QString& path)
{
    // As File > Open does: a copy a save cut short left is said whether or not the file loads.
    if (const QString keptCopy =
            CMachineData::KeptCopyMessage(path, [](int number) { return theUf.LoadLangString(number); });
        !keptCopy.isEmpty())
        m_startupSaid << keptCopy;
    if (const QString refusal = CMainFrame::DataFileRefusal(path); !refusal.isEmpty()) {
        RefuseLastFile(path, refusal);
        return false;
    }
    g_strFileName = path;
    // A successful load takes the model, band, band limits and signalling set from the file's
    // identity block, as File > Open does, whatever system.ini held; a refused one leaves the
    // model state as it was, which the start rule then takes.
    QStringList defaulted;
    if (!g_pMachineData->LoadDataFileWithJson(path, g_bLoadingFromRadio, &defaulted)) {
        RefuseLastFile(path, g_pMachineData->LoadFailureMessage(
                                 [](int number) { return theUf.LoadLangString(number); }));
        return false;
    }
    // Network settings the document beside the file lacks are the defaults now, as File > Open says.
    const auto text = [](int number) { return theUf.LoadLangString(number); };
    if (const QString taken = g_pMachineData->SignalSetTakenMessage(path, text); !taken.isEmpty())
        m_startupSaid << taken;
    const QString lacking = CMachineData::JsonDefaultsMessage(path, defaulted, text);
    if (!lacking.isEmpty())
        m_startupSaid << lacking;
    if (g_pMachineData->Model().Traits().networkLink)
        if (const QString reading =
                JsonReadingNote(g_pMachineData->JsonReadingSaid(), CMachineData::JsonPathBeside(path));
            !reading.isEmpty())
            m_startupSaid << reading;
    return true;
}

void TakeScreenUnlessMaximised(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen || !window->isMaximized())
        return;
    const QRect area = screen->availableGeometry();
    // Its restored size: smaller than the screen, or on a small screen larger, reaching past its
    // edges with the menu bar above the top.
    if (window->frameGeometry().width() < area.width() * 9 / 10 ||
        window->frameGeometry().height() < area.height() * 9 / 10 || !area.contains(window->geometry()))
        window->setGeometry(area);
}

QRect RestoredFrameRect(const QRect& area)
{
    const QSize size(std::min(kRestoredFrameWidth, area.width()),
                     std::min(kRestoredFrameHeight, area.height()));
    const int x = area.x() + (area.width() - size.width()) / 2;
    const int y = std::max(area.y(), area.y() + (area.height() - size.height()) / 2 - 12);
    return QRect(QPoint(x, y), size);
}

void COlvyApp::ShowMainFrame()
{
    CMainFrame* frame = m_pMainWnd.get();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame->setGeometry(RestoredFrameRect(screen->availableGeometry()));
    frame->setWindowTitle(QString());
    frame->showMaximized();
    // With no window manager (a bare X server) nothing maximises the frame and it would keep its
    // restored size: it then takes the screen's free area itself, as a maximised frame would.
    QTimer::singleShot(kMaximiseWaitMs, frame, [frame] { TakeScreenUnlessMaximised(frame); });
    frame->OnSetText();
    // The keyboard starts in the tree: arrows choose a page and Enter opens it.
    if (QWidget* tree = frame->EditTree())
        tree->setFocus();

    g_hWritePipe = g_hReadPipe = INVALID_DEVICE_HANDLE;
}

int COlvyApp::ExitInstance(int exitCode)
{
    if (m_bExited)
        return exitCode;
    m_bExited = true;

    // The worker threads stop before the image goes: a worker may still be reading it.
    g_bExiting = 1;
    g_pMainFrame = nullptr;
    olvy::setModuleSwitchesActive(false);
    if (m_pMainWnd && !m_pMainWnd->WaitWorkerThreads(kWorkerStopTimeoutMs))
        qCWarning(lcOlvy) << "shut-down: a worker thread did not end in time";

    ReleaseImage(g_pMachineData);
    g_pMachineData = nullptr;

    StoreModelState();
    SetStateKeeper({});

    // After a termination signal nothing starts again: a new program would wait for a person.
    if (g_bRestartOnExit && TerminationSignalled()) {
        qCWarning(lcOlvy) << "shut-down: a termination signal came: the program is not started again "
                             "(its new language takes effect at the next start)";
    } else if (g_bRestartOnExit && m_restart) {
        if (!m_restart(QCoreApplication::applicationFilePath(), g_strStartDir))
            qCWarning(lcOlvy) << "shut-down: the program could not be started again";
    }

    g_TftpLog.Close();
    m_pMainWnd.reset();
    return exitCode;
}

void COlvyApp::StoreModelState()
{
    if (std::exchange(m_bModelStateStored, true))
        return;
    if (m_bModelStateRead) {
        // The model the user chose, and the network address and mode the frame's close left, are
        // what the next start opens on: stored in one write, and what cannot be stored is said
        // (once the program ends on a signal, the log keeps it).
        const QString section = QStringLiteral("default");
        QList<olvy::SystemIniValue> values = {
            {section, QStringLiteral("radio_kind"), QString::number(g_nRadioKind)},
            {section, QStringLiteral("radio_model"), g_strModelName},
            {section, QStringLiteral("radio_SubType"), QString::number(g_byRadioSubType)},
            {section, QStringLiteral("radio_FreqNo"), QString::number(g_nFreqNo)},
            {section, QStringLiteral("radio_MinRxFreq"), QString::number(int(g_dMinRxFreq))},
            {section, QStringLiteral("radio_MaxRxFreq"), QString::number(int(g_dMaxRxFreq))}};
        const QString shownModel = m_pMainWnd && !m_pMainWnd->ModelShownAtClose().isEmpty()
                                       ? m_pMainWnd->ModelShownAtClose()
                                       : ModelShownName(g_strModelName, g_nSignalSystem);
        const QList<olvy::SystemIniValue> network =
            m_pMainWnd ? m_pMainWnd->NetSettingsAtClose() : QList<olvy::SystemIniValue>();
        values += network;
        if (network.size() == 2 && m_pMainWnd->NetSettingsChangedAtClose()) {
            theUi.StoreSettings(values, kModelAndNetworkNotStoredText,
                                {shownModel, network[0].value,
                                 theUf.LoadLangString(network[1].value.toInt() ? kOnText : kOffText)},
                                m_systemIniCutSaid);
        } else {
            theUi.StoreSettings(values, kModelNotStoredText, {shownModel}, m_systemIniCutSaid);
        }
    }
}

void COlvyApp::SetRestarter(Restarter restarter)
{
    m_restart = restarter ? std::move(restarter) : Restarter(restartDetached);
}

void COlvyApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.exec();
}
