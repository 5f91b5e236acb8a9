/*
 * Defines the program's global state and the small synchronised helpers that go with it. Start
 * values stand twice, at the definitions and in resetProgramState(), so a new or changed global
 * needs both places. The log file and the event each carry their own mutex, while the radio list
 * is guarded by g_csDevice. The keyword buffers start empty and hold their texts only after
 * FillKeywordBuffers() has run.
 */
#include "core/config/globals.h"
#include "core/base/atomicfile.h"
#include "core/base/log.h"
#include "core/config/moduleswitches.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString g_strModelName;
int g_nRadioKind = 0;
uint8_t g_byRadioSubType = 0;
int g_nSignalSystem = 0;
int g_nFreqNo = 0;
double g_dMinRxFreq = 0;
double g_dMaxRxFreq = 0;
int g_nFirmwareVer = 0;
uint32_t g_dwIdentFreq = 0;
int g_nIdentOpt1 = 0;
int g_nIdentOpt2 = 0;
int g_nIdentOpt3 = 0;
int g_nLangBase = 0;
int g_nRadioFwNumber = 0;

uint8_t g_byLcdLanguage = 0;
int g_nMaxChannels = 1024;

CMachineData* g_pMachineData = nullptr;
QString g_strStartDir;
QString g_strFileName;
QString g_strVersionText;
INI_CFG* g_pLangInfoIni = nullptr;
INI_CFG* g_pLangTextIni = nullptr;
INI_CFG* g_pRepeaterIni = nullptr;
uint8_t g_b480MFreq = 0;
uint8_t g_b527MFreq = 0;
uint8_t g_bAirProtocol = 0;
uint8_t g_bModified = 0;
uint8_t g_bNoWriteBack = 0;
uint8_t g_bFromRadio = 0;
uint8_t g_bFileNewDialog = 0;
uint8_t g_bLoadingFromRadio = 0;
uint8_t g_bRestartOnExit = 0;
std::atomic<uint8_t> g_bExiting{0};
uint8_t g_nMptSystemIndex = 0;
uint8_t g_bGpsFlag = 0;
uint8_t g_bPdtNumbering = 0;
uint8_t g_byMptIdentForm = 0;

uint32_t g_crPageBack = 0xF1F1F1;
QString g_strUiFontName;
QString g_strDecimalSep;

int g_hReadPipe = INVALID_DEVICE_HANDLE;
int g_hWritePipe = INVALID_DEVICE_HANDLE;
int g_hThirdPipe = INVALID_DEVICE_HANDLE;
uint8_t g_bScsiTransport = 1;
uint8_t g_nUsbDiskCount = 0;
// Starts signalled, so the first Wait() returns at once.
AutoResetEvent g_hFrameEvent{true};
std::recursive_mutex g_csDevice;
std::vector<USB_DISK_RADIO_INFO> g_aUsbDiskRadios;
std::atomic<uint8_t> g_bUsbConnected{0};
uint8_t g_bPasswordEntered = 0;

#define OLVY_DEFINE_KEYWORD(name, text) char name[KEYWORD_BUFFER_SIZE] = {};
OLVY_KEYWORDS(OLVY_DEFINE_KEYWORD)
#undef OLVY_DEFINE_KEYWORD

QStringList g_arrDevicePaths;
QString g_strDevicePath;
QString g_strRadioPassword;
QString g_strInputPassword;
AppendLogFile g_TftpLog;

bool AppendLogFile::Open(const QString& path)
{
    // Drops an earlier file first; if the new one cannot be opened, the log is then closed and
    // does not go on writing to the old path.
    Close();
    // With O_NONBLOCK, opening a pipe that has no reader fails at once; one that has a reader
    // opens and is refused by the file type test below. O_APPEND puts each write at the current
    // end of the file.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        qCWarning(lcOlvy) << "cannot open the log file" << path << ":" << std::strerror(errno)
                          << "; nothing is logged to it";
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        qCWarning(lcOlvy) << "the log file" << path << "is not a regular file; nothing is logged to it";
        return false;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    // Taken only here because Close() above locks the same non-recursive mutex. The descriptor
    // becomes visible to writers after the blocking mode is restored.
    std::lock_guard lock(m_mutex);
    m_fd = fd;
    return true;
}

void AppendLogFile::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second Close() harmless and lets Write() see that there is no file.
    m_fd = -1;
}

bool AppendLogFile::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

bool AppendLogFile::Write(const QByteArray& text)
{
    // Held during the whole write, so Close() cannot take the descriptor away midway and texts of
    // two threads do not mix.
    std::lock_guard lock(m_mutex);
    return m_fd >= 0 && olvy::writeAll(m_fd, text);
}

// The flag does not count: two calls before a Wait() release one waiter.
void AutoResetEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    m_cv.notify_one();
}

void AutoResetEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool AutoResetEvent::Wait(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // The predicate covers a Set() made before the wait began as well as spurious wake-ups.
    if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_signalled; }))
        return false;
    // Cleared under the same lock that saw it set, so no second waiter can take the same signal.
    m_signalled = false;
    return true;
}

void FillKeywordBuffers()
{
    // The texts are all shorter than the buffers; strncpy pads with zeros.
#define OLVY_FILL_KEYWORD(name, text)                                                                        \
    static_assert(sizeof(text) <= KEYWORD_BUFFER_SIZE);                                                      \
    std::strncpy(name, text, KEYWORD_BUFFER_SIZE);
    OLVY_KEYWORDS(OLVY_FILL_KEYWORD)
#undef OLVY_FILL_KEYWORD
}

void resetProgramState()
{
    g_strModelName.clear();
    g_nRadioKind = 0;
    g_byRadioSubType = 0;
    g_nSignalSystem = 0;
    g_nFreqNo = 0;
    g_dMinRxFreq = 0;
    g_dMaxRxFreq = 0;
    g_nFirmwareVer = 0;
    g_dwIdentFreq = 0;
    g_nIdentOpt1 = g_nIdentOpt2 = g_nIdentOpt3 = 0;
    g_nLangBase = 0;
    g_nRadioFwNumber = 0;
    g_byLcdLanguage = 0;
    g_nMaxChannels = 1024;

    g_pMachineData = nullptr; // not owned here; start-up allocates and shut-down deletes it
    olvy::setModuleSwitchesActive(false);
    g_strStartDir.clear();
    g_strFileName.clear();
    g_strVersionText.clear();
    // Only the pointers are reset; the documents are not deleted here.
    g_pLangInfoIni = g_pLangTextIni = g_pRepeaterIni = nullptr;
    g_b480MFreq = g_b527MFreq = g_bAirProtocol = 0;
    g_bModified = g_bNoWriteBack = g_bFromRadio = g_bLoadingFromRadio = g_bRestartOnExit = 0;
    g_bFileNewDialog = 0;
    g_bExiting = 0;
    g_nMptSystemIndex = 0;
    g_bGpsFlag = 0;
    g_bPdtNumbering = 0;
    g_byMptIdentForm = 0;

    g_crPageBack = 0xF1F1F1;
    g_strUiFontName.clear();
    g_strDecimalSep.clear();

    g_hReadPipe = g_hWritePipe = g_hThirdPipe = INVALID_DEVICE_HANDLE;
    g_bScsiTransport = 1;
    g_nUsbDiskCount = 0;
    {
        std::lock_guard lock(g_csDevice);
        g_aUsbDiskRadios.clear();
    }
    g_bUsbConnected = 0;
    g_bPasswordEntered = 0;
    // Back to the signalled start state; a thread still waiting is released by it.
    g_hFrameEvent.Set();

#define OLVY_CLEAR_KEYWORD(name, text) std::memset(name, 0, KEYWORD_BUFFER_SIZE);
    OLVY_KEYWORDS(OLVY_CLEAR_KEYWORD)
#undef OLVY_CLEAR_KEYWORD

    g_arrDevicePaths.clear();
    g_strDevicePath.clear();
    g_strRadioPassword.clear();
    g_strInputPassword.clear();
    g_TftpLog.Close();
}
