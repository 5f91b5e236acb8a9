#pragma once
// RepeaterData: the repeater's configuration, held as the INI document g_pRepeaterIni: the model
// section, loading the document and taking the model state from it, and the channel table that
// mirrors the channel sections.

#include "core/config/inilib.h"
#include "core/repeater/repeatersettings.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>

// The six values of the document's SECTION_MODEL.
struct REPEATER_MODEL_INFO {
    int32_t type = 0;    // radio kind; 2 for the repeater
    int32_t subtype = 0; // signalling set code of the model
    char16_t model[32] = {};
    int32_t freqno = 0;
    uint32_t freqmin = 0; // Hz
    uint32_t freqmax = 0; // Hz
};

constexpr int kRepeaterChannelSlots = 64;
constexpr int kRepeaterHangTimes = 6;
constexpr int kRepeaterDeviceTexts = 7;

// One repeater channel; each field is stored under the key of its name in SECTION_CHN<n>.
struct REPEATER_CHANNEL_INFO {
    bool operator==(const REPEATER_CHANNEL_INFO&) const = default;

    char16_t chn_name[64] = {};
    uint8_t type = 0;       // 0 empty slot, 1 digital, 2 analog, 3 mixed
    uint32_t send_freq = 0; // Hz
    uint32_t recv_freq = 0; // Hz
    uint8_t pow_level = 0;
    uint8_t band_width = 0;
    uint8_t cc = 0;
    uint16_t digital_encrypt_type = 0;
    uint16_t digital_encrypt_key_id = 0;
    uint8_t css_type_rx = 0;
    uint16_t ctcss_freq_rx = 0;
    uint16_t cdcss_code_rx = 0;
    uint8_t css_type_tx = 0;
    uint16_t ctcss_freq_tx = 0;
    uint16_t cdcss_code_tx = 0;
    uint8_t ctc_dcs_type_rx = 0;
    uint8_t rxcss_group_id = 0;
    uint8_t txcss_mode = 0;
    uint8_t analog_type = 0; // 1 two-tone system, 2 five-tone system
    uint8_t n5tone_sys = 0;
    uint8_t n2tone_sys = 0;
    uint8_t analog_encrypt_type = 0;
    uint32_t analog_encrypt_data = 0;
    uint8_t digital_encrypt_key_id_1 = 0;
    uint8_t digital_encrypt_key_id_2 = 0;
    uint16_t sql = 0;
    uint8_t cwid_en = 0;
    char16_t cwid[21] = {};
    uint16_t cwid_freq = 0;
    uint8_t cwid_dot = 0;
    uint16_t cwid_int = 0;
    uint8_t cwid_opt = 0;

    QString Name() const;
    // Cut to the field; the terminator always stays.
    void SetName(const QString& name);
};

constexpr int kRepeaterRxCssEntries = 8;

// One receive tone group, SECTION_RXCSSGROUP<n>: a value is a CTCSS tone in tenths of a hertz for
// type 1 and a DCS code for types 2 (normal) and 3 (inverted); type 0 is no tone.
struct REPEATER_RXCSS_GROUP_INFO {
    bool operator==(const REPEATER_RXCSS_GROUP_INFO&) const = default;

    uint32_t enable = 0;
    uint32_t type[kRepeaterRxCssEntries] = {};
    uint32_t value[kRepeaterRxCssEntries] = {};
};

// The working table of the channels; the used slots stay together at the lowest indexes.
extern REPEATER_CHANNEL_INFO g_RepeaterChannels[kRepeaterChannelSlots];

// A receive band in MHz.
struct RepeaterBand {
    double min = 0;
    double max = 0;

    // Both limits count, as the channel page holds a typed frequency to them. A band without
    // limits (max not above min) holds every frequency: nothing is known to refuse.
    bool Holds(uint32_t hz) const;
};

using RepeaterChannelTable = REPEATER_CHANNEL_INFO[kRepeaterChannelSlots];

// A channel section of a document with a frequency outside the band.
struct RepeaterChannelOutside {
    QString section; // its name, as the document holds it
    int row = 0;     // where the channel list and the tree show it, from 1; 0: they do not show it
    QString name;    // the channel's name there
};

// Why a configuration file is not taken: its text shows that it was cut short, or it holds what
// the document cannot hold as the file gives it.
enum class RepeaterFileFault {
    None,
    CutInCharacter,     // UTF-16 with an odd number of bytes
    OpenLastLine,       // text after the last line end
    NotGbk,             // 8-bit text with bytes that are no GBK text, from notGbkLine on
    Utf8WithoutMark,    // such bytes, which are UTF-8 throughout
    Utf8WithMark,       // 8-bit text that begins with the UTF-8 byte-order mark
    Utf8OrGbk,          // 8-bit text that reads both as GBK and as UTF-8, both plausible
                        // (reading): taken as GBK only once the user chose so
    NeitherReading,     // 8-bit GBK text that neither GBK nor UTF-8 reads as text a user typed,
                        // such as Latin-1 (reading names its line)
    LineNotHeld,        // lines the document cannot hold as they stand: lineFaults
    DroppedForDefaults, // a read from the repeater: sections dropped for their names or lines
                        // (dropped, lineFaults) while sections it lacks (filled) would take their
                        // defaults, which Write would send
};

// What loading a configuration file found.
struct RepeaterFileLoad {
    RepeaterFileFault fault = RepeaterFileFault::None; // not None: the document is as it was
    // The sections the file lacked wholly or in part, whose missing keys now hold their defaults.
    QStringList filled;
    // The keys and sections given again after the first of their name, dropped.
    QList<IniRepeat> dropped;
    // The lines left out as the document cannot hold them as they stand.
    QList<IniLineFault> lineFaults;
    int notGbkLine = 0;
    // How 8-bit text whose bytes read both ways was weighed: told when GBK was taken.
    olvy::EightBitReading reading;
};

// The repeats as a list to show: "[section] key=value" for a key, "[section]" for a section; cut
// after the first few.
QString RepeaterRepeatsText(const QList<IniRepeat>& repeats);
// What was dropped from a document, as the user is told: the keys and sections given again
// (repeatsText) and the unnamed sections (unnamedText), each text's last argument its list and
// args before it; empty when nothing was.
QString RepeaterDroppedText(const QList<IniRepeat>& dropped, int repeatsText, int unnamedText,
                            const QStringList& args = {});
// The lines as a list to show, each with its number and why it is not held, and with dropped also
// what was dropped for it; cut after the first few.
QString RepeaterLineFaultsText(const QList<IniLineFault>& faults, bool dropped = false);
// What 8-bit text read as a configuration holds that is no GBK text, by one rule for a file and a
// read from the repeater: None, NotGbk, Utf8WithoutMark, Utf8WithMark, NeitherReading, or
// Utf8OrGbk unless the user chose GBK. Text that reads both ways is GBK where that reading is the
// plausible one.
RepeaterFileFault RepeaterTextFault(const IniFileForm& form, bool gbkChosen = false);
// What the user is told of 8-bit text that reads both ways, what names it (a path, or the
// repeater's configuration): that GBK was taken where both readings are plausible and nobody
// could be asked, the question whether to take it (Utf8OrGbk), or why UTF-8 is refused
// (Utf8WithoutMark); each shows the first line that reads differently, both ways. Empty
// otherwise.
QString RepeaterReadingNote(const olvy::EightBitReading& reading, const QString& what);
QString RepeaterReadingQuestion(const olvy::EightBitReading& reading, const QString& what);
QString RepeaterUtf8ReadingText(const olvy::EightBitReading& reading);
// What a document would lose for its names or lines (the unnamed sections and the lines left out)
// while defaults fill the sections it lacks, as a list to show; empty when it would lose nothing
// or lacks nothing, so that no default can take the place of what was left out.
QString RepeaterDroppedForDefaultsText(const RepeaterFileLoad& load);

// The form a file holds a repeater configuration in, when not the one the repeater's files have
// (UTF-16 little-endian with its mark, or 8-bit text; lines ending in LF or CR LF): the
// configuration's reader takes such a file for no configuration at all.
enum class RepeaterFileForm {
    Native, // the repeater's own form, or no form in which the file holds a configuration
    Utf16BigEndian,
    Utf16WithoutMark, // little-endian
    Utf8WithMark,
    CrLineEnds,
};
RepeaterFileForm RepeaterFileFormOf(const QString& path);
// What the user is told of a file in another form: which one, and the form to save it in; empty
// for the native form.
QString RepeaterFileFormMessage(const QString& path);

class RepeaterData {
public:
    // Path " " (one blank) reads the current document; any other path loads that INI file for
    // the duration of the call (a missing file reads as empty). True only when all six keys exist.
    bool ReadModelInfo(REPEATER_MODEL_INFO* info, const QString& path) const;
    // Sets the six keys in the current document; true when all six were set.
    bool WriteModelInfo(const REPEATER_MODEL_INFO* info) const;
    // SECTION_MODEL at the head of the document: the one it holds, moved there, or an empty one.
    void InsertModelSection() const;
    // Adds every missing key of the document with its default value; the channel table is loaded
    // (gaps closed, or the band's default channels installed) on the way unless told not to.
    void FillDefaults(bool loadChannels = true) const;

    // Replaces the current document by the file (an empty document for an empty name or a
    // missing file), then the model section and the defaults. The file's values are kept as
    // stored, a key or section given twice too, which a write then refuses. A file cut short, one
    // whose 8-bit text is not GBK, or one with a line the document cannot hold as it stands is not
    // taken: the document stays as it was. Text that reads both as GBK and as UTF-8, both
    // plausible, is taken as GBK only with gbkChosen.
    RepeaterFileLoad ReloadDocument(const QString& fileName, bool gbkChosen = false) const;
    // The sections of the current document that lack a key filling adds.
    QStringList SectionsLackingDefaults() const;
    // A template: makes the INI file at path the document (a missing file gives an empty one),
    // marked modified, keeping the current local_ip so the repeater in use stays reachable; then
    // the defaults. The new document holds only what its pages show: a key or section given
    // again, a section whose name it cannot hold and a line it cannot hold as it stands are
    // dropped. An empty path, or a file cut short or not GBK, leaves the document as it was;
    // gbkChosen as for ReloadDocument.
    RepeaterFileLoad LoadConfigFile(const QString& path, bool gbkChosen = false) const;
    // Sets the model state from the document's model section: true. Without one, derives the
    // band from the first channel's send frequency, stores that as the model section: false.
    bool ApplyModelInfo() const;
    // The model state as the document's model section.
    bool StoreModelInfo() const;
    // The document's band: the one its model section names, else the program's current band.
    RepeaterBand Band() const;

    // ---- settings ----
    // The stored text of a key; empty when it or the document is missing.
    QString Text(QStringView section, QStringView key) const;
    // True when found; *text untouched otherwise.
    bool GetSerialNumber(QString* text) const;
    // Cut to 63 characters.
    bool SetSerialNumber(const QString& text) const;
    int GetWorkMode() const;
    bool SetWorkMode(int mode) const;
    // group, private, emergency, hang, analog, sit. A null destination skips its key; true when
    // every requested key exists.
    bool GetHangTimes(int32_t* times[kRepeaterHangTimes]) const;
    // A value above 15000 is skipped and its key keeps its value; true when every written key was.
    bool SetHangTimes(const int32_t times[kRepeaterHangTimes]) const;
    // info_sn .. info_mac; true when every one exists and is not empty.
    bool GetDeviceInfo(QString texts[kRepeaterDeviceTexts]) const;
    // An empty text becomes "Unknown", in the caller's array too.
    bool SetDeviceInfo(QString texts[kRepeaterDeviceTexts]) const;
    void SetProgrammingInfo(const QString& time, const QString& version) const;
    // A non-empty password sets the flag whatever the stored flag says.
    void GetRwPassword(uint8_t* enable, QString* password) const;
    bool SetRwPassword(uint8_t enable, const QString& password) const;

    // ---- channels: every change rewrites the slot's section at once ----
    // The document's channel table as it stands; an empty slot stays as it is.
    RepeaterChannelTable& Channels() const { return g_RepeaterChannels; }
    // Slot n; null outside 0..63. An empty slot is first prepared from the channel template with
    // the band's frequencies, and stays empty (kind 0).
    REPEATER_CHANNEL_INFO* GetChannel(int n) const;
    // Copies the record into slot n and writes its section; n outside 0..63 is ignored. 0.
    int SetChannel(const REPEATER_CHANNEL_INFO& record, int n) const;
    // A new channel of kind 1, 2 or 3 in the first empty slot, named by the first free text of
    // "chnset1".."chnset64"; its index, or -1 when the table is full (or the kind is none of them).
    int AddChannel(int kind) const;
    // Removes channel n and moves the later ones down. True when the move stopped at an empty slot
    // or n was 63; false when every later slot was used or n is outside 0..63.
    bool DeleteChannel(int n) const;
    // The first used slot of exactly that name, or -1.
    int FindChannel(const QString& name) const;
    // False when n is outside 0..63 or another used slot has the name; else stores and writes it.
    bool RenameChannel(int n, const QString& name) const;
    // SECTION_CHN active_chn as a byte; 0 when missing.
    int GetActiveChannel() const;
    // Writes active_chn; the previous value (0 when there was none).
    int SetActiveChannel(int n) const;
    int GetChannelCount() const;
    // The sections of cfg that hold a channel (SECTION_CHN and a number, of a kind other than
    // 0 by any of its values), whether or not the table shows them: a number past 63, say, from
    // a file edited by hand.
    QStringList ChannelSections(const INI_CFG* cfg) const;
    // The first channel section of cfg (a section repeated counts each time) whose send or
    // receive frequency, missing ones as 0, lies outside the document's band; nothing when none.
    std::optional<RepeaterChannelOutside> ChannelOutsideBand(const INI_CFG* cfg) const;
    void WriteChannel(int n) const;
    // True when the stored kind is not 0.
    bool ReadChannel(int n) const;
    // Clears the table and reads every channel section; true when a slot is used.
    bool ReadAllChannels() const;
    // ReadAllChannels, then closes the gaps, or installs the two default channels of the band
    // when the document holds none.
    void LoadChannels() const;
    // True when the section existed.
    bool DeleteChannelSection(int n) const;

    // ---- setting groups: a getter leaves a field whose key is missing as it was; a setter given
    // the record as it was (before) writes only the keys whose value changed ----
    // The first nine fields read as 0 when missing; true when server_ip, server_port and local_ip exist.
    bool GetNetSettings(REPEATER_NET_INFO* info) const;
    // True when the keys from use_dhcp to beacon_interval were written.
    bool SetNetSettings(const REPEATER_NET_INFO& info, const REPEATER_NET_INFO* before = nullptr) const;
    bool GetAisSettings(REPEATER_AIS_INFO* info) const;
    bool SetAisSettings(const REPEATER_AIS_INFO& info, const REPEATER_AIS_INFO* before = nullptr) const;
    // Clears the table, then reads SECTION_PEER0..63; a missing section leaves its entry empty.
    void ReadPeers(REPEATER_PEER_TABLE* table) const;
    // Removes each peer section in turn and writes its entry, up to the first entry without an
    // id, whose section is removed; the sections after it stay.
    bool WritePeers(const REPEATER_PEER_TABLE& table) const;
    // True when every key exists.
    bool GetFanSettings(REPEATER_FAN_INFO* info) const;
    bool SetFanSettings(const REPEATER_FAN_INFO& info, const REPEATER_FAN_INFO* before = nullptr) const;
    bool GetDialPlan(REPEATER_DIALPLAN_INFO* info) const;
    bool SetDialPlan(const REPEATER_DIALPLAN_INFO& info,
                     const REPEATER_DIALPLAN_INFO* before = nullptr) const;
    bool GetAccySettings(REPEATER_ACCY_INFO* info) const;
    bool SetAccySettings(const REPEATER_ACCY_INFO& info, const REPEATER_ACCY_INFO* before = nullptr) const;
    // The general settings page's values: device id, alias, work mode, vocoder, hang times, access
    // range, FSK deviation (1050 when missing), read/write password and time synchronisation.
    void GetCommonSettings(REPEATER_COMMON_INFO* info) const;
    // The values that differ from before; hang times above 15000 are skipped.
    void SetCommonSettings(const REPEATER_COMMON_INFO& info, const REPEATER_COMMON_INFO& before) const;
    // ---- common settings, templates (repeaterdata_common.cpp) ----
    // Writes the document to path; its own file name and modified flag stay. False for an empty
    // path, no document or a failed write, the reason in error when given.
    bool SaveToFile(const QString& path, olvy::SaveError* error = nullptr) const;
    // False, with the reason and the limit in error, when the document cannot keep path as its file
    // name (it is saved under it).
    static bool PathFits(const QString& path, olvy::SaveError* error);
    // Text getters: true when found (*text untouched otherwise); false for a null destination.
    bool GetSoftwareVersion(QString* text) const;
    bool SetSoftwareVersion(const QString& text) const;
    bool GetAlias(QString* text) const;
    bool SetAlias(const QString& text) const;
    // 0 when missing.
    uint32_t GetBaseStationId() const;
    bool SetBaseStationId(uint32_t id) const;
    // The index in the language list; 0 when missing.
    int GetLanguage() const;
    // False, writing nothing, for an index outside the language list.
    bool SetLanguage(int index) const;
    // A null pointer skips its key; true when every requested key exists / was written.
    bool GetAccessMsIdRange(uint32_t* min, uint32_t* max) const;
    bool SetAccessMsIdRange(const uint32_t* min, const uint32_t* max) const;
    int GetVocoderType() const;
    bool SetVocoderType(int type) const;
    int GetRepeaterType() const;
    bool SetRepeaterType(int type) const;
    // enable_net_time_sync, time_broadcast_period, time_zone, tz_stand_name (at most 31
    // characters). A null pointer skips its key; Set is true only when all four were written.
    bool GetTimeSync(int32_t* enable, uint32_t* period, uint32_t* zone, QString* name) const;
    bool SetTimeSync(const int32_t* enable, const uint32_t* period, const uint32_t* zone,
                     const QString* name) const;
    // 1050 when missing, also without a document.
    uint32_t GetDigitalModCoef() const;
    bool SetDigitalModCoef(uint32_t coef) const;
    // ---- receive tone groups (repeaterdata_tonegroups.cpp) ----
    // SECTION_RXCSSGROUP1..16 for index 0..15; only the low 8 bits count, and 15..255 all name
    // the sixteenth group.
    static QString RxCssGroupSectionName(int index);
    // Clears the record; false when the enable key is missing. Otherwise the eight types and the
    // value key each type selects; true when every key read exists.
    bool GetRxCssGroup(const QString& section, REPEATER_RXCSS_GROUP_INFO* group) const;
    // *enable = 0, then the stored flag; true when it exists.
    bool GetRxCssGroupEnable(const QString& section, uint32_t* enable) const;
    // The flag, the types and each value under the key its type selects (none for type 0).
    void SetRxCssGroup(const QString& section, const REPEATER_RXCSS_GROUP_INFO* group) const;
    // The group's section out of the document; true when it existed.
    bool DeleteRxCssGroup(const QString& section) const;
    // Group n (0-based) is enabled in the document.
    bool IsRxCssGroupEnabled(int index) const;
    // The language text of "ctcss", "cdcss", "rcdcss" for type 1..3, "none" for any other.
    static QString CssTypeName(int type);
    // 1..3 for the language text of "ctcss", "cdcss", "rcdcss"; 0 for any other text (an empty one
    // too, though a language file lacks those keys).
    static int ParseCssTypeName(const QString& text);
};

extern RepeaterData g_RepeaterData;
