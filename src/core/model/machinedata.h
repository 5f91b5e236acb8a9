#pragma once
// CMachineData: the radio data image, its defaults, and its load and save cycle through the
// node-tree data file. Sections plug their defaults, loader and saver into the section table
// (machinedata_sections.cpp); the cycle runs them in its three orders.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/base/asidefile.h"
#include "core/base/atomicfile.h"
#include "core/base/eightbittext.h"
#include "core/model/imageenv.h"
#include "core/model/machinetables.h"
#include "core/model/modelstate.h"
#include "core/model/recfile.h"

namespace Json {
class Value;
}

// The program's own version text, written into every saved identity block.
inline constexpr char16_t PROGRAM_VERSION_TEXT[] = u"V3.37";
constexpr int IDENT_NODE_SIZE = 256; // data bytes of node /1
// Version number x 100 when a version text gives none.
constexpr int DEFAULT_FIRMWARE_VER = 155;
inline constexpr char JSON_DATA_FILE_NAME[] = "QM48DataFile.json";
// A full handheld's document is about 400 KiB (every status message at its longest text); what is
// larger is no such document and would only cost memory to parse.
inline constexpr qint64 JSON_DATA_FILE_LIMIT = 1024 * 1024;

// Sections of the image, each with its node(s), defaults, loader and saver.
enum class MachineSection : uint8_t {
    Group, // a container node that the cycle appends itself (save order only)
    Ident,
    Channels,
    ChannelExt,
    PriorityCall,
    SignallingDigital,
    Signalling2Tone,
    Signalling5Tone,
    PhoneSystems,
    Personalities,
    Emergency,
    MdcTables,
    CallIndex,
    DtmfTables,
    TwoToneContacts,
    TwoToneTables,
    FiveToneTables,
    FiveToneLists,
    FiveToneUser,
    ScanLists,
    RoamLists,
    Zones,
    GeneralSettings,
    IdentityExtra,
    IpConfig,
    MobileTexts,
    DigitalContacts,
    RxGroupLists,
    QuickTexts,
    DmrStatusMsgs,
    DmrReserved,
    Telemetry,
    Alerts,
    Accessories,
    Keys,
    RadioMenu,
    CallTones,
    EncryptKeys,
    KeyOrigins,
    TestFreqs,
    TestFreqExtra,
    OrderLists,
    DdaTemplates,
    PocDevice,
    PdtBase,
    PdtNetwork,
    PdtScan,
    PdtScheme,
    PdtContacts,
    PdtGroupLists,
    PdtGroupListSel,
    PdtCommonContacts,
    PdtMonitorGroupLists,
    PdtSystem,
    PdtTimers,
    MptNetworkList,
    MptSystems,
    Count
};

class CMachineData;

// A test of the image's model state deciding whether a step applies.
using ModelCondition = bool (*)(const ModelState&);
// Conditions made of one predicate of the state, or of one optional table of the model.
template <bool (ModelState::*Test)() const> bool StateIs(const ModelState& m)
{
    return (m.*Test)();
}
template <ModelTable Table> bool ModelKeeps(const ModelState& m)
{
    return m.Has(Table);
}
template <ModelTable Table> bool TrunkingKeeps(const ModelState& m)
{
    return m.Trunking() && m.Has(Table);
}

struct BlockNode;
struct RecordTable;

struct MachineSectionInfo {
    MachineSection section;
    const char* name;
    const char* nodes;                           // the node paths the section reads and writes
    void (CMachineData::*initDefaults)();        // null: not built yet
    bool (CMachineData::*load)();                // false fails the whole load
    bool (CMachineData::*save)(uint32_t parent); // appends its node(s) under parent
    // A section that is one table or one block of the record-table kit names it in place of load
    // and save.
    const RecordTable* table = nullptr;
    const BlockNode* block = nullptr;
};

struct DefaultsStep {
    MachineSection section;
    ModelCondition when;
};

struct LoadStep {
    MachineSection section;
    ModelCondition when;
};

// One node of the saved tree, in file order: a container the cycle appends itself
// (MachineSection::Group, with its announced child count) or a section whose saver appends `path`.
struct SaveStep {
    const char* path;
    MachineSection section;
    uint16_t childCount;
    ModelCondition when;
};

class CMachineData : public CMachineTables {
public:
    CMachineData();
    ~CMachineData();
    // Several megabytes: allocate on the heap; copy by assignment into another heap object.
    CMachineData(const CMachineData&) = delete;
    CMachineData& operator=(const CMachineData&) = default;

    // ---- load and save cycle (machinedata.cpp) ----
    // The defaults of the model state the program-wide globals hold.
    void InitAllDefaults();
    // The defaults of the given model state, which the image then holds.
    void InitAllDefaults(const ModelState& state);
    // Loads a data file; the image then holds the model state of its identity block. On false the
    // image and the program-wide globals are as they were before. The forms without fromRadio
    // take it from g_bLoadingFromRadio.
    bool LoadDataFile(const QString& path);
    bool LoadDataFile(const QString& path, bool fromRadio);
    bool LoadDataBytes(const QByteArray& bytes);
    bool LoadDataBytes(const QByteArray& bytes, bool fromRadio);
    // Saves the image of its own model through a temporary file in the same folder; error (when
    // given) receives the reason of a failure.
    bool SaveDataFile(const QString& path, olvy::SaveError* error = nullptr);
    // A user's data file: as above, and for the model whose network settings the data file has no
    // node for, the JSON document beside it (JsonPathBeside) as well. A damaged document, or one
    // whose network settings are not of their kind, refuses the load, naming it
    // (LoadFailureMessage); a missing one gives those settings their defaults, and so do the keys a
    // document lacks (listed in defaulted). Another model ignores a document beside its file. A
    // file of a model without a settings layout (a clone template's marker) is refused.
    // A save refuses a document that is no file before it writes the data file; one that fails
    // after the data file was written says so. A failure is the caller's to tell: none is logged.
    struct PairSave {
        bool saved = false;
        bool dataFileWritten = false;
        QString failedFile;    // the data file or its document
        olvy::SaveError error; // why it failed, and whether what was there was kept
    };
    PairSave SaveDataFileWithJson(const QString& path);
    // The same files as they are written aside as new ones (olvy::writeAsideFile): the data
    // file's bytes and the files that go with it. False, with the reason in error, when the image
    // cannot be written, or when the files made (then in bytes and parts) would not open again.
    bool AsideFiles(QByteArray& bytes, std::vector<olvy::AsidePart>& parts, QString* error);
    bool LoadDataFileWithJson(const QString& path);
    bool LoadDataFileWithJson(const QString& path, bool fromRadio, QStringList* defaulted = nullptr);
    bool SaveDataBytes(QByteArray& bytes);
    // Why the last load returned false, for the log and the developer tools (empty after a load
    // that succeeded), and the node it stopped at (empty when no node is to blame).
    const QString& LoadFailure() const { return m_failure.why; }
    const QString& LoadFailureNode() const { return m_failure.node; }
    // The number of the text that tells a user of the failure: its own text, else for a failure
    // at a node kDamagedNodeText (%1 the node, %2 … the failure's own values), else
    // kNotDataFileText.
    int LoadFailureText() const;
    // What a user is told of the last failed load, in the words of text (the text of a number;
    // empty when there is none): the failure's text (LoadFailureText) with its node and values.
    // Without texts, the reason in English.
    QString LoadFailureMessage(const std::function<QString(int)>& text) const;
    // A section's loader names the node and the rule a file breaks before it returns false, with
    // the text that tells a user, if the rule has one of its own; values fill the text's %2, %3 …
    // in turn (%1, %2 … when no node is to blame).
    void NoteLoadFailure(const QString& node, const QString& why, int text = 0,
                         const QStringList& values = {});
    // A section that failed without naming why.
    void NoteUnreadSection(const MachineSectionInfo& section);
    // A saver that builds what a load of its bytes refuses (a record number two records give)
    // notes it in the load's words; the first note of a save stands, and a data file save is
    // refused with it.
    void NoteUnloadable(const QString& node, const QString& why);
    // The model state an identity block's bytes (IDENT_NODE_SIZE of them) give a load.
    static void TakeIdentityState(const uint8_t* block, ModelState& state);
    // The sub-type the last load's identity block held where the model state took another
    // (ModelState::TakeSignalSet), else -1.
    int SubTypeHeld() const { return m_subTypeHeld; }
    // What a user is told of it, in the words of text (English without them): of the file dataFile,
    // or of the radio where it is empty; empty when the load took the sub-type held.
    QString SignalSetTakenMessage(const QString& dataFile, const std::function<QString(int)>& text) const;
    static constexpr int kSetTakenFileText = 97520;  // %1 the file, %2 the model, %3 held, %4 taken
    static constexpr int kSetTakenRadioText = 97521; // %1 the model, %2 held, %3 taken
    static constexpr int kFiveToneTablesLeftText = 97522;
    static constexpr int kDamagedNodeText = 99421;
    static constexpr int kMissingRecordsText = 99422; // %2 records announced, %3 found
    static constexpr int kDamagedIdText = 93300;
    static constexpr int kNotDataFileText = 211;
    static constexpr int kRecordTwiceText = 96121;    // %2 the number two records give
    static constexpr int kRecordShortText = 96122;    // %2 the size a record needs
    static constexpr int kRecordNumberText = 96123;   // %2 the number, outside 1 to %3
    static constexpr int kTooManyRecordsText = 96124; // more than %2
    static constexpr int kJsonBesideText = 96120;     // %1 the document, %2 why
    static constexpr int kJsonDefaultsText = 96465;   // %1 the document, %2 the keys
    // %1 the file, %2 where its copy is, %3 who made it, %4 when, %5 the command that puts the copy
    // back, %6 the one that removes it
    static constexpr int kKeptCopyText = 96900;
    // The same where the copy's record cannot be read: %5 the record, %6 why.
    static constexpr int kUnreadableRecordText = 96902;
    static constexpr int kBeingSavedText = 4642;
    // What a user opening dataFile is told of the copies a save cut short while writing it (or the
    // document beside it) in place left of what it held, in the words of text (English without
    // them); empty when there are none.
    static QString KeptCopyMessage(const QString& dataFile, const std::function<QString(int)>& text);
    // The words for one such copy.
    static QString CutShortCopyMessage(const olvy::CutShortCopy& kept,
                                       const std::function<QString(int)>& text);

    // The model state the image's defaults or load set; its sections read it.
    const ModelState& Model() const { return m_model; }
    // Replaces the model state without touching the tables (a file written step by step).
    void UseModelState(const ModelState& state) { m_model = state; }
    // Replaces the model state after a page's rule changed it (display language, MPT system or
    // ident form, PDT numbering); those fields reach the program's globals when the image mirrors them.
    void EditModelState(const ModelState& state)
    {
        m_model = state;
        if (m_mirrorsProgramState)
            m_model.RestoreEditable();
    }
    // The open image publishes its model state to the program-wide globals after its defaults and
    // each successful load; an image beside it (a template, a radio read) does not.
    void SetMirrorsProgramState(bool mirrors) { m_mirrorsProgramState = mirrors; }
    bool MirrorsProgramState() const { return m_mirrorsProgramState; }
    // The surroundings the defaults and the saver use: read from the program at first use unless set.
    void SetEnv(const ImageEnv& env);
    const ImageEnv& Env() const;
    // The offset the analog channel editor last settled on, shown when it opens a channel; no part
    // of the file. A new model starts again from zero.
    QString m_channelOffsetText = QStringLiteral("0.000000");

    static std::span<const MachineSectionInfo> Sections();
    static const MachineSectionInfo& SectionInfo(MachineSection section);
    // A section's load and save, by its routines or by the table or block it names; true for a
    // section without them.
    bool LoadSection(const MachineSectionInfo& section);
    bool SaveSection(const MachineSectionInfo& section, uint32_t parent);
    static std::span<const DefaultsStep> DefaultsOrder();
    static std::span<const LoadStep> LoadOrder();
    static std::span<const SaveStep> SaveOrder();

    // ---- node routines and helpers for section loaders and savers (machinedata.cpp) ----
    static int WriteNodeData(RecFile* file, uint32_t node, const void* data, int length);
    static uint16_t NodeChecksum(const void* data, int length, const uint8_t* header);
    static uint16_t CalcBlockChecksum(const void* buffer, int count);

    // Appends a node under parent (as its last child) and writes `length` bytes into it; 0 on failure.
    uint32_t AppendDataNode(uint32_t parent, uint16_t id, const void* data, uint16_t length,
                            uint16_t childCount = 0);
    // As AppendDataNode, for a record packed where it lies in the file rather than copied there:
    // pack(out) fills the node's `length` bytes, which hold 0xFF before it runs.
    template <class Pack>
    uint32_t AppendPackedNode(uint32_t parent, uint16_t id, uint16_t length, Pack&& pack)
    {
        uint8_t* out = nullptr;
        const uint32_t node = RecFileAppendNodeData(m_pFile, parent, NODE_LINK_CHILD, id, length, 0, out);
        if (node) {
            std::memset(out, 0xFF, length);
            pack(out);
            SealPackedNode(out, id, length);
        }
        return node;
    }
    // Marks the node whose data starts at `data` written and sets its checksum.
    static void SealPackedNode(uint8_t* data, uint16_t id, uint16_t length);
    // Reads the node at path: -1 when it is missing, else the number of bytes read (at most length).
    int ReadNodeAt(const char* path, void* buffer, int length);
    // Visits the written children of node, at most maxChildren of them, each read as childLength
    // bytes. False when a child is shorter or visit returns false.
    bool ForEachRecordChild(uint32_t node, int childLength, int maxChildren,
                            const std::function<bool(const uint8_t* data)>& visit);
    // As above, each child read up to childLength bytes (0xFF behind a shorter one); false when a
    // child holds fewer than minLength.
    bool ForEachRecordChild(uint32_t node, int childLength, int maxChildren, int minLength,
                            const std::function<bool(const uint8_t* data)>& visit);

    // ---- identity block (machinedata_ident.cpp) ----
    void InitRadioInfo();
    bool ReadRadioInfo();
    bool WriteRadioInfo(uint32_t root);
    void InitIdentityExtra();
    bool LoadIdentityExtra();
    bool SaveIdentityExtra(uint32_t parent);
    // Writes the local time as 14 digits and a terminator into ProgramTime.
    void StampProgrammingTime();
    // Saves the image to tempPath and returns it as a transfer image: length and root checksum set,
    // the radio's identity copied in by copyIdentity, the identity checksum recomputed last.
    bool PrepareTransferImage(const QString& tempPath,
                              const std::function<void(QByteArray& image)>& copyIdentity, QByteArray& image);
    // Steps of the transfer image: the root's data = the image length and its checksum; then, after
    // the identity is patched, the identity node's checksum.
    static void SetTransferImageLength(QByteArray& image);
    static void UpdateIdentityChecksum(QByteArray& image);
    // Version number x 100 of a version text, DEFAULT_FIRMWARE_VER when it gives none.
    static int ParseFirmwareVersion(const QString& versionText);

    // ---- order lists, node /23 (machinedata.cpp) ----
    bool LoadOrderLists();
    bool SaveOrderLists(uint32_t node);

    // ---- channels, zones, scan and roaming lists, test frequencies, DDA templates ----
    // Channels (machinedata_channels.cpp): the table, its kind list and the list counts.
    void InitChannels();
    // The default channels of the current model over the table; nothing else is touched.
    void InitDefaultChannels();
    void InitChannelExtensions();
    // Node /12/1 and its bitmap /12/2 under the /12 node.
    bool SaveChannelNodes(uint32_t parent);
    bool SaveChannels(uint32_t parent);
    bool SaveChannelBitmap(uint32_t parent);
    bool LoadChannels();
    // A default digital (analog) channel at number 1..1024 with ListPosition position + 1.
    bool NewChannelRecord(int number, int position);
    bool NewAnalogChannelRecord(int number, int position);
    uint16_t FindChannelWithCallType(uint16_t skip, uint8_t callType) const;
    // Zones (/11/1, bitmap /11/2 under /11), scan lists (/10) and roaming lists (/13)
    // (machinedata_zones.cpp). The zone loader checks channel numbers against the loaded channels.
    void InitZones();
    void InitScanLists();
    void InitRoamLists();
    // Test frequencies (machinedata_testfreq.cpp): /15/1 and the test signalling /15/2 under /15;
    // the reserved block /22/1 under /22.
    void InitTestFrequencies();
    bool LoadTestFrequencies();
    bool SaveTestFrequencyNodes(uint32_t parent);
    bool SaveTestFrequencies(uint32_t parent);
    bool SaveTestSignalling(uint32_t parent);
    bool SaveReservedBlock22(uint32_t parent);
    // DDA templates (machinedata_dda.cpp): /24/1 and one child of /24 per template file. The saver
    // reads the files, the loader re-creates them in the environment's template folder.
    void InitDdaTemplates();
    bool LoadDdaTemplates();
    bool SaveDdaTemplates(uint32_t parent);
    // Adds a template file at the end of the index, as the DDA template page does. A file whose
    // inner name is no plain file name is refused: a load could not re-create it by that name.
    enum class DdaAddStatus : uint8_t { Added, Full, Unreadable, NoPlainName };
    DdaAddStatus AddDdaTemplate(const QString& path);
    // The text number the user is shown for a template that was not added; 0 when it was (an
    // unreadable file changes nothing and shows nothing).
    static int DdaAddStatusText(DdaAddStatus status);

    // ---- general settings, alerts, keys, menu, accessories, encryption, emergency, GPS ----
    // General settings, node /2/1 (machinedata_general.cpp). Each child has its own defaults,
    // which a missing child takes; the reading goes on with the next child.
    // The embedded message texts, then the general settings.
    void InitGeneralSettingsArea();
    // The embedded message texts: no node holds them, a load leaves them as they are.
    void InitEmbeddedMessages();
    // Every sub-block of /2/1 for the current model.
    void InitGeneralSettings();
    void InitMobileTexts();
    void InitIpConfig();
    // Children 1-17, 20, 22 and, on mobile radios, 23 (19 and 21 are read by their own steps).
    bool LoadGeneralSettings();
    // Appends /2/1 with its children, 19 among them, under parent (/2); may adjust the image first.
    bool SaveGeneralSettings(uint32_t parent);

    // The six stored MPT1327 networks, node /2/7 (machinedata_mptlist.cpp).
    void InitMptNetworks();
    bool LoadMptNetworkList();
    bool SaveMptNetworkList(uint32_t parent);

    // Alerts /2/2, call tones /16, accessories /2/3, keys /2/4, menu /2/5 (machinedata_alerts.cpp).
    // Savers of /2 nodes take /2, that of /16 the root; the menu and call-tone savers adjust the
    // image before they write it.
    void InitAlerts();
    void InitAlertSetup();
    void InitAccessories();
    void InitKeys();
    void InitCallKeys();
    void InitShortcutKeys();
    void InitRadioMenu();
    bool LoadAlerts();
    bool LoadAlertSetup();
    bool LoadAccessories();
    bool LoadKeys();
    bool LoadRadioMenu();
    bool SaveAlerts(uint32_t parent);
    bool SaveAlertSetup(uint32_t parent);
    bool SaveAccessories(uint32_t parent);
    bool SaveKeys(uint32_t parent);
    bool SaveRadioMenu(uint32_t parent);

    // Encryption keys, nodes /2/6 and /2/8 (machinedata_encrypt.cpp).
    void InitEncryptKeys();
    // Origin "entered in the program" for every key in use, none for the free entries.
    void InitKeyOrigins();
    void InitEnhancedKeys();
    bool LoadEncryptKeys();
    bool LoadKeyOrigins();
    bool SaveEncryptKeys(uint32_t parent);
    bool SaveKeyOrigins(uint32_t parent);
    // True when the keys come from one source only (all from the program or all from a radio).
    bool IsKeyListUniform() const;

    // Emergency systems and lone worker, node /9 (machinedata_emergency.cpp).
    void InitEmergency();
    void InitDigitalEmergency();
    void InitMdcEmergency();
    void InitFiveToneEmergency();
    void InitAnalogEmergency();
    void InitManDown();
    bool LoadEmergency();
    // Appends /9/1, /9/2 or /9/3, /9/4 and on QJ205F /9/5 under parent (/9).
    bool SaveEmergency(uint32_t parent);

public:
    // ---- DMR contacts, messages and group lists, priority call ----
    // DMR tables (machinedata_dmr.cpp). Savers take /8 (group lists of kind 2: /20/5).
    void InitDmrTables();
    void InitDigitalContacts();
    // Record index (1..512) becomes a default contact with the given order-list entry.
    void NewDigitalContactRecord(int index, uint16_t orderValue);
    void InitQuickTexts();
    // Where a number is given to two quick texts (an import that repeats one, or gives none before
    // a numbered text), every text is numbered by its record, as the quick text page numbers them:
    // a file cannot hold two records of one number. The records (from 1) whose number changed.
    QList<int> NumberRepeatedQuickTextsByRecord();
    void InitDmrStatusMsgs();
    void InitTelemetry();
    bool LoadTelemetry();
    bool SaveTelemetry(uint32_t parent);
    // Also clears the quick-text bitmap copy.
    void ResetDmrReservedArea();
    bool SaveDmrReservedNodes(uint32_t parent);
    // Defaults of both the DMR RX group lists and the PDT group lists.
    void InitGroupLists();
    // kind 1: DMR RX group lists (/8/5); any other kind: PDT group lists (/20/5/2).
    bool LoadGroupLists(int kind);
    bool SaveGroupLists(uint32_t parent, int kind);
    bool LoadRxGroupLists();
    bool SaveRxGroupLists(uint32_t parent);
    bool LoadPdtGroupLists();
    bool SavePdtGroupLists(uint32_t parent);
    // Priority call, node /30 under the root (machinedata_prioritycall.cpp).
    void InitPriorityCall();

    // Order lists: entry i is the 1-based display position of record i, ORDER_FREE for a free
    // record. Valid when every position belongs to a record in use, none repeats, there are as
    // many positions as records in use and none exceeds that count.
    // One-byte lists (the encryption keys) mark a free record with 0xFF.
    static bool IsOrderListValid(std::span<const uint16_t> order, const std::function<bool(int)>& inUse);
    static bool IsOrderListValid(std::span<const uint8_t> order, const std::function<bool(int)>& inUse);
    // Positions 1, 2, 3 ... to the records in use, in record order.
    static void RebuildOrderList(std::span<uint16_t> order, const std::function<bool(int)>& inUse);
    static void RebuildOrderList(std::span<uint8_t> order, const std::function<bool(int)>& inUse);
    // After a table is read from a file of firmwareVer: rebuilt for files before 1.69 or when not
    // valid, else kept.
    static void CheckOrderList(int firmwareVer, std::span<uint16_t> order,
                               const std::function<bool(int)>& inUse);
    static void CheckOrderList(int firmwareVer, std::span<uint8_t> order,
                               const std::function<bool(int)>& inUse);

    // ---- 2-tone, 5-tone, DTMF and MDC1200 tables, signalling settings and personalities ----
    // Analog signalling tables (machinedata_analog.cpp). Savers take the family node (/4, /5, /6,
    // /17); the call index takes the root.
    void InitTwoToneContacts();
    void InitTwoToneSystems();
    void InitTwoToneDecode();
    void InitTwoToneTables(); // systems and decode table
    bool LoadTwoToneTables();
    bool SaveTwoToneTables(uint32_t parent);
    void InitFiveToneSequences();
    void InitFiveToneTelegrams();
    void InitFiveToneDecodeDefs();
    void InitFiveToneSystems();
    void InitUserFiveToneSystems();
    void InitFiveToneAutoAck();
    void InitFiveToneContacts();
    void InitFiveToneStatus();
    // Sequences, telegrams, decode definitions and systems (/6/1, /6/2, /6/3, /6/5).
    void InitFiveToneTables();
    bool LoadFiveToneTables();
    bool SaveFiveToneTables(uint32_t parent);
    // Auto-acknowledge entries, contacts, status messages (/6/4, /6/7-/6/10) and /6/11-/6/13.
    void InitFiveToneLists();
    bool LoadFiveToneLists();
    bool SaveFiveToneLists(uint32_t parent);
    bool LoadUserFiveToneSystems();
    bool SaveUserFiveToneSystems(uint32_t parent);
    void InitDtmfSystems();
    void InitDtmfContacts();
    void InitDtmfDecode();
    void InitDtmfTables();
    bool LoadDtmfTables();
    bool SaveDtmfTables(uint32_t parent);
    void InitMdcStatus();
    void InitMdcSystems();
    void InitMdcShortMsgs();
    void InitMdcContacts();
    void InitMdcTables();
    bool LoadMdcTables();
    bool SaveMdcTables(uint32_t parent);
    // Node /18: every MDC1200 contact, 2-tone contact and DTMF call-list entry in use.
    bool SaveAnalogCallIndex(uint32_t root);
    // Signalling settings and personalities (machinedata_signalling.cpp). Savers take /3, /7 the root.
    void InitSignallingSettings();
    void InitSignallingDigital(uint8_t protocol);
    // The digital defaults with the protocol of the sub-type.
    void InitSignallingDigitalDefaults();
    void InitSignalling2Tone();
    void InitSignalling5Tone();
    void InitPhoneSystems();
    void InitPersonalities();

    // ---- PDT tables and dial scheme ----
    // Base settings and network, nodes /20/1 and /20/2 (machinedata_pdt.cpp).
    void InitPdtBase(); // positioning, call keys, one-touch calls, keys, quick texts, status, security
    void InitPdtPositioning();
    void InitPdtCallKeys();
    void InitPdtOneTouchCalls();
    void InitPdtKeys();
    void InitPdtQuickTexts();
    void InitPdtStatusMsgs();
    void InitPdtSecurity();
    // Only the network block the environment selects.
    void InitPdtNetwork();
    bool LoadPdtBase();
    bool SavePdtBase(uint32_t parent); // under /20/1
    bool LoadPdtNetwork();
    bool SavePdtNetwork(uint32_t parent); // under /20/2
    // Scanning, system parameters and Tier III timers, /20/3, /20/6, /20/7 (machinedata_pdt.cpp).
    void InitPdtScan(); // scan parameters, fixed, extended fixed, flexible, additional fixed channels
    void InitPdtScanParams();
    void InitPdtFixedChannels();
    void InitPdtExtFixedChannels();
    void InitPdtFlexChannels();
    void InitPdtExtraFixedChannels();
    bool LoadPdtScan();
    bool SavePdtScan(uint32_t parent); // under /20/3
    void InitPdtSystemParams();
    void InitTier3Timers();
    // Dial mode and the PDT 1343 scheme, /20/4 (machinedata_pdt.cpp).
    void InitPdtDialScheme(); // the dial mode, then the long-form 1343 scheme
    void InitPdtDialMode();
    void InitPdt1343Scheme(bool longForm);
    bool LoadPdtDialScheme();
    bool SavePdtDialScheme(uint32_t parent); // under /20/4
    // Contacts, group-list selection, common contacts, monitor group lists, /20/5
    // (machinedata_pdtcontacts.cpp). Savers take /20/5.
    // Contact 1 by the dial mode (the dial-mode byte), every other record and order entry free.
    void InitPdtContacts(uint8_t dialMode);
    void InitPdtContactDefaults(); // dial mode 0, as the image's defaults
    // Record index (1..1024) becomes a default contact with the given order-list entry.
    void NewPdtContactRecord(int index, uint16_t orderValue);
    void InitPdtCommonContacts();
    void ClearPdtMonitorGroupLists();
    void InitPdtGroupListSel();

    // ---- MPT1327 systems and dial-scheme tables ----
    // Dial-scheme tables of the working copy (machinedata_mptscheme.cpp).
    // By the sub-type and the working copy's ident form.
    void InitMpt1343Scheme();
    // Preset kind 0, 2, 3 or 4; any other kind leaves the table free.
    void InitMptCpsScheme(uint8_t kind);
    // Shift the CPS idents of the first 60 entries by one.
    void IncMptCpsNumbers();
    void DecMptCpsNumbers();
    // Systems (machinedata_mpt.cpp): the working copy's defaults, then copied into the six systems.
    void InitMptSystems();
    void InitMptReserved();
    void InitMptControlChannels();
    void InitMptTimers();
    void InitMptCounters();
    void InitMptContacts();
    // The default contact again, in the address form of the working copy's system block.
    void ResetMptContacts();
    void InitMptStatusMsgs();
    void InitMptHuntParams();
    void InitMptSystemBlock();
    void InitMptHuntParamsB();
    void InitMptGroupListSel();
    void InitMptGroupLists();
    void InitMptKeys();
    void InitMptFlexHunt();
    // True: stored system index into the working copy; false: the working copy into system index.
    void CopyMptSystem(int index, bool toWorkingCopy);
    // The stored system the working copy holds (0 when the state names none of the six).
    int MptSystemIndex() const;
    // Every system whose in-use flag is set, under the root as /21 or /25../29.
    bool SaveMptSystems(uint32_t root);
    // Every system's nodes, then the working copy from its system. False when a node is short;
    // the later systems are read all the same.
    bool LoadMptSystems();
    // Each for all six systems, in the order the cycle runs them.
    bool LoadMptContacts();
    bool LoadMptStatusMsgs();
    bool LoadMptSystemBlocks();
    bool LoadMptHuntParams();
    bool LoadMptSchemes();
    bool LoadMptCounters();
    bool LoadMptTimers();
    bool LoadMptControlChannels();
    bool LoadMptHuntParamsB();
    bool LoadMptGroupLists();
    bool LoadMptGroupListSel();
    bool LoadMptKeys();
    bool LoadMptFlexHunt();
    // The parts of the systems in use that a clone template carries, and their loaders.
    bool SaveMptTemplateSystems(uint32_t root);
    bool LoadMptTemplateSystems();

    // ---- clone templates (machinedata_template.cpp) ----
    enum class TemplateStatus : uint8_t {
        Loaded,
        NotTemplate, // no template identity, or a template without a section the model needs
        OtherModel,  // a template made for another model than the image's
        Failed,      // unreadable, damaged or a node too short: the image is unchanged
        NotRegular,  // a folder, a device or a named pipe: nothing was read
    };
    // Channels, zones, scan lists, DMR tables, digital signalling settings, the band and the
    // trunking networks of the image, through a temporary file in the same folder.
    bool SaveTemplateFile(const QString& path, olvy::SaveError* error = nullptr);
    bool SaveTemplateBytes(QByteArray& bytes);
    // Pastes a template over the image, which keeps its model and every section the template does
    // not carry. Anything but Loaded leaves the image as it was.
    TemplateStatus LoadTemplateFile(const QString& path);
    // The text number the user is shown for a paste that did not happen; 0 for a loaded template.
    static int TemplateStatusText(TemplateStatus status);
    TemplateStatus LoadTemplateBytes(const QByteArray& bytes);
    bool WriteTemplateIdent(uint32_t root);
    bool ReadTemplateIdent();
    // Whether bytes are a clone template (node /1 starting with the template marker).
    static bool IsTemplateBytes(const QByteArray& bytes);

    // ---- JSON data file of the Android-based model (machinedata_json.cpp) ----
    // The document: sorted keys, three-space indent, CR LF line ends.
    std::string JsonDataText();
    // False, with nothing changed and the reason in English, when the text is no JSON object,
    // larger than JSON_DATA_FILE_LIMIT, nested too deeply, or neither UTF-8 nor GBK, or a network
    // setting in it is not of its kind. Groups and keys that are missing, and other settings of
    // another type than their field takes, leave their settings as they are.
    bool ReadJsonDataText(const std::string& text, QString* reason = nullptr);
    // How raw texts whose GBK and UTF-8 readings are alike plausible are read: as GBK, the
    // handheld's own form (where nobody can be asked: JsonReadingSaid keeps it for the note), as
    // UTF-8, or not at all, the read failing so that its caller asks and reads again.
    using JsonTie = EightBitTie;
    void SetJsonTie(JsonTie tie) { m_jsonTie = tie; }
    // Where the last read of a document stopped at its texts: both readings plausible with Ask
    // (Either), or neither (Neither), with the line; verdict One when it did not.
    const olvy::EightBitReading& JsonReadingStop() const { return m_jsonStop; }
    // Where the last read of a document took such texts as GBK without an answer (verdict
    // Either): what its reader says (JsonReadingNote); verdict One when it did not.
    const olvy::EightBitReading& JsonReadingSaid() const { return m_jsonSaid; }
    // JSON_DATA_FILE_NAME in folder (the program passes its current directory), through a
    // temporary file.
    bool WriteJsonDataFile(const QString& folder);
    bool ReadJsonDataFile(const QString& folder);
    // The data file's name with ".json" added.
    static QString JsonPathBeside(const QString& dataFile);
    bool WriteJsonBeside(const QString& dataFile, olvy::SaveError* error = nullptr);
    // Parses the document beside dataFile into root (left null when there is none); false, with
    // the file and the reason, when it cannot be read, is no JSON object, or a network setting in
    // it is not of its kind (a port outside 0 to 65535, a text that is none); tie and stop as for
    // SetJsonTie and JsonReadingStop.
    static bool ReadJsonBeside(const QString& dataFile, Json::Value& root, QString* reason,
                               JsonTie tie = JsonTie::Gbk, olvy::EightBitReading* stop = nullptr,
                               olvy::EightBitReading* said = nullptr);
    // The network settings from root, the defaults where it carries none; the keys a document
    // lacks (none when there is no document).
    QStringList StoreJsonBeside(const Json::Value& root);
    // What a user is told of the keys a document beside dataFile lacks, in the words of text
    // (English without them); empty when it lacks none.
    static QString JsonDefaultsMessage(const QString& dataFile, const QStringList& keys,
                                       const std::function<QString(int)>& text);

public:
    RecFile* m_pFile = nullptr; // the file of the load or save in progress

    void InitPocDevice();

private:
    bool LoadImage();
    // After a load that missed nodes: false, naming the node, when one of them is a node this
    // model writes and the file holds beside it a node none of the model's own (a damaged id).
    bool CheckMissedNodes(RecFile& file, RecFileLookups& lookups);
    // Looks up, as reached, the nodes a file holds of the layout its identity block's own sub-type
    // gives, where the model state took another.
    void ReachLayoutHeld();
    bool SaveImage();
    bool SaveTemplate();
    // A fresh file that saveTree writes into, its bytes handed over when it succeeds.
    bool SaveTreeBytes(QByteArray& bytes, bool (CMachineData::*saveTree)());
    // Saves through saveBytes, then writes the file through a temporary one in the same folder.
    bool SaveToFile(const QString& path, bool (CMachineData::*saveBytes)(QByteArray&),
                    olvy::SaveError* error);
    // Why the image's bytes could not be made.
    QString UnsavableReason() const;
    // Whether the bytes the image's last save built open again; why not (in English) when not.
    bool OpensAgain(const QByteArray& bytes, QString* why);

    ModelState m_model;
    mutable ImageEnv m_env;
    mutable bool m_envSet = false;
    bool m_fromRadio = false; // the load in progress takes an image read from a radio
    bool m_mirrorsProgramState = true;
    JsonTie m_jsonTie = JsonTie::Gbk;
    olvy::EightBitReading m_jsonStop;
    olvy::EightBitReading m_jsonSaid;
    // Why the last load failed: the reason (in English), the node to blame (empty when none), and
    // the text that tells a user with its values.
    struct LoadFailureNote {
        QString why;
        QString node;
        int text = 0; // none of its own
        QStringList values;
    };
    LoadFailureNote m_failure;
    // What the last save built that a load would refuse, in the load's words (empty: nothing).
    QString m_unloadable;
    int m_subTypeHeld = -1;            // SubTypeHeld
    bool m_fiveToneTablesLeft = false; // and the file held the 5-tone set's tables
};
