#pragma once
// Program-wide state: every global of the program with its start value.
// resetProgramState() puts every value back to that start value, so tests can isolate themselves.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class CUfApp;
class CMachineData;
struct INI_CFG;

// ---- model state ----
extern QString g_strModelName;
extern int g_nRadioKind;         // 0 portable, 1 mobile, 2 repeater
extern uint8_t g_byRadioSubType; // 16 and above enable the trunking sections
extern int g_nSignalSystem;      // 2 = 5-tone set, 4 = MDC1200 set
extern int g_nFreqNo;
extern double g_dMinRxFreq;
extern double g_dMaxRxFreq;
extern int g_nFirmwareVer;     // version x 100
extern uint32_t g_dwIdentFreq; // Hz
extern int g_nIdentOpt1;
extern int g_nIdentOpt2;
extern int g_nIdentOpt3;
extern int g_nLangBase;      // 100000 Chinese, 200000 English
extern int g_nRadioFwNumber; // from the version text of the last radio identity reply

// ---- model state of the image's identity block and channel table ----
extern uint8_t g_byLcdLanguage; // display language of the radio
extern int g_nMaxChannels;      // capacity of the channel table

// ---- application objects and files ----
extern CMachineData* g_pMachineData;
extern QString g_strStartDir;
extern QString g_strFileName;
extern QString g_strVersionText;
extern INI_CFG* g_pLangInfoIni;
extern INI_CFG* g_pLangTextIni;
extern INI_CFG* g_pRepeaterIni;
extern uint8_t g_b480MFreq;
extern uint8_t g_b527MFreq;
extern uint8_t g_bAirProtocol;
extern uint8_t g_bModified;
extern uint8_t g_bNoWriteBack;
extern uint8_t g_bFromRadio;
extern uint8_t g_bFileNewDialog; // File > New runs the model dialog: OK applies without asking
extern uint8_t g_bLoadingFromRadio;
extern uint8_t g_bRestartOnExit;
extern std::atomic<uint8_t> g_bExiting; // shut-down has begun; worker threads end
extern uint8_t g_nMptSystemIndex;
extern uint8_t g_bGpsFlag;       // GPS switched on (general settings and PDT positioning)
extern uint8_t g_bPdtNumbering;  // PDT numbering flag of the open image's dial mode
extern uint8_t g_byMptIdentForm; // ident form of the MPT1327 working copy: 1 long, 0 short

// ---- page appearance (the font object lives with the widgets) ----
extern uint32_t g_crPageBack; // 0xRRGGBB
extern QString g_strUiFontName;
extern QString g_strDecimalSep;

// ---- device handles and locks ----
constexpr int INVALID_DEVICE_HANDLE = -1;

// An auto-reset event: one waiter is released per Set(), then it resets.
class AutoResetEvent {
public:
    explicit AutoResetEvent(bool signalled = false) : m_signalled(signalled) {}
    void Set();
    void Reset();
    bool Wait(int timeoutMs); // true when signalled within the time
private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled;
};

extern int g_hReadPipe; // USB bulk pipes
extern int g_hWritePipe;
extern int g_hThirdPipe;
extern uint8_t g_bScsiTransport;
extern uint8_t g_nUsbDiskCount;
extern AutoResetEvent g_hFrameEvent;
extern std::recursive_mutex g_csDevice; // device lists and shared progress drawing

// One radio volume found by the drive scan: the INQUIRY texts ("(NULL)" when missing), the
// block device name ("sdb") and the node the link opens ("/dev/sg2").
struct USB_DISK_RADIO_INFO {
    QString strVendorId, strProductId, strProductRevision, strSerialNumber, strDrive, strDevicePath;
};
// Written by the drive scan's thread and read by the UI, all under g_csDevice, together with
// g_nUsbDiskCount, g_strDevicePath and g_arrDevicePaths.
extern std::vector<USB_DISK_RADIO_INFO> g_aUsbDiskRadios;
extern std::atomic<uint8_t> g_bUsbConnected;
extern uint8_t g_bPasswordEntered; // the password prompt was confirmed

// ---- text-command keyword buffers ----
constexpr int KEYWORD_BUFFER_SIZE = 40;
#define OLVY_KEYWORDS(X)                                                                                     \
    X(g_szCmdOperationFailure, "CMD_OPERATION_FAILURE")                                                      \
    X(g_szCmdOperationSuccess, "CMD_OPERATION_SUCCESS")                                                      \
    X(g_szCmdDeleteApnResp, "CMD_DELETE_APN_RESP")                                                           \
    X(g_szCmdDeleteApn, "CMD_DELETE_APN")                                                                    \
    X(g_szCmdAddApnResp, "CMD_ADD_APN_RESP")                                                                 \
    X(g_szCmdAddApn, "CMD_ADD_APN")                                                                          \
    X(g_szCmdSavedApnResp, "CMD_SAVED_APN_RESP")                                                             \
    X(g_szCmdSavedApn, "CMD_SAVED_APN")                                                                      \
    X(g_szCmdSavedWifiResp, "CMD_SAVED_WIFI_RESP")                                                           \
    X(g_szCmdSavedWifi, "CMD_SAVED_WIFI")                                                                    \
    X(g_szCmdNearbyWifiResp, "CMD_NEARBY_WIFI_RESP")                                                         \
    X(g_szCmdNearbyWifi, "CMD_NEARBY_WIFI")                                                                  \
    X(g_szCmdCloseWifi, "CMD_CLOSE_WIFI")                                                                    \
    X(g_szCmdOpenWifi, "CMD_OPEN_WIFI")                                                                      \
    X(g_szCmdDeleteWifi, "CMD_DELETE_WIFI")                                                                  \
    X(g_szCmdPresetWifi, "CMD_PRESET_WIFI")                                                                  \
    X(g_szCmdForgetPassword, "CMD_FORGET_PASSWORD")                                                          \
    X(g_szCmdForgetPassword2, "CMD_FORGET_PASSWORD")                                                         \
    X(g_szCmdConnectWifi, "CMD_CONNECT_WIFI")                                                                \
    X(g_szCmdPcAndroidDisconnect, "CMD_PC_ANDROID_DISCONNECT")                                               \
    X(g_szCmdWithRdPasswordResp, "CMD_WITH_RD_PASSWORD_RESP")                                                \
    X(g_szCmdAndroidToPcEnd, "CMD_ANDROID_TO_PC_END")                                                        \
    X(g_szCmdAndroidToPcBgResp, "CMD_ANDROID_TO_PC_BG_RESP")                                                 \
    X(g_szCmdAndroidToPcBg, "CMD_ANDROID_TO_PC_BG")                                                          \
    X(g_szCmdRdProgressErrorResp, "CMD_RD_PROGRESS_ERROR_RESP")                                              \
    X(g_szCmdRdProgressNoCompleteResp, "CMD_RD_PROGRESS_NO_COMPLETE_RESP")                                   \
    X(g_szCmdRdProgressCompleteResp, "CMD_RD_PROGRESS_COMPLETE_RESP")                                        \
    X(g_szCmdRdProgressInquiry, "CMD_RD_PROGRESS_INQUIRY")                                                   \
    X(g_szCmdPcToAndroidEnd, "CMD_PC_TO_ANDROID_END")                                                        \
    X(g_szCmdPcToAndroidBgResp, "CMD_PC_TO_ANDROID_BG_RESP")                                                 \
    X(g_szCmdPcToAndroidBg, "CMD_PC_TO_ANDROID_BG")

#define OLVY_DECLARE_KEYWORD(name, text) extern char name[KEYWORD_BUFFER_SIZE];
OLVY_KEYWORDS(OLVY_DECLARE_KEYWORD)
#undef OLVY_DECLARE_KEYWORD

// Fills the keyword buffers (start-up does this once).
void FillKeywordBuffers();

// ---- texts and arrays of the link, drive scan, MPT1327 pages, BER test and repeater loader ----
extern QStringList g_arrDevicePaths;
extern QString g_strDevicePath;
extern QString g_strRadioPassword;
extern QString g_strInputPassword;

// An 8-bit log file the program appends to (the repeater firmware loader's "log.txt"). Opening
// never waits (a pipe of that name is refused) and failures are logged, never fatal: the log is
// then simply not written. Worker threads may write while the UI thread opens or closes it.
class AppendLogFile {
public:
    AppendLogFile() = default;
    ~AppendLogFile() { Close(); }
    AppendLogFile(const AppendLogFile&) = delete;
    AppendLogFile& operator=(const AppendLogFile&) = delete;

    // Opens (creating it when missing) a regular file for appending; false when it cannot.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const;
    // Appended as one write; false when closed or the write fails.
    bool Write(const QByteArray& text);

private:
    mutable std::mutex m_mutex;
    int m_fd = -1;
};
extern AppendLogFile g_TftpLog;

// Puts every program-wide value back to its start value (empty, zero or the listed default).
void resetProgramState();
