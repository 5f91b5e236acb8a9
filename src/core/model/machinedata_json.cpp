// The JSON data file of the Android-based model: device identities, network service settings,
// most general settings, keys, call keys and the message lists, as one document.

#include "core/base/codepage.h"
#include "core/base/eightbittext.h"
#include "core/base/log.h"
#include "core/config/langfile.h"
#include "core/model/bytefield.h"
#include "core/model/jsonreading.h"
#include "core/model/machinedata.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <json/json.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The document is at most four levels deep (root, group, message list, message); a few more are
// allowed for what a radio may add beside them.
constexpr unsigned kMaxJsonDepth = 16;

enum class Kind : uint8_t {
    Bool,       // a byte flag as true / false
    UInt,       // an unsigned field
    Int,        // a field read back as signed
    Text,       // a UTF-16 text field
    PocText,    // a QString of the network device block
    PocAddress, // an IPv4 address of the network device block, as a signed decimal string
    PocPort,    // a port number of the network device block, as a decimal string
};

// Where a key's value lives in the image.
struct FieldRef {
    void* p = nullptr;
    int size = 0; // bytes of a number, units of a text field
    static FieldRef of(uint8_t& v) { return {&v, 1}; }
    static FieldRef of(uint16_t& v) { return {&v, 2}; }
    static FieldRef of(uint32_t& v) { return {&v, 4}; }
    template <size_t N> static FieldRef of(char16_t (&v)[N]) { return {v, int(N)}; }
    static FieldRef of(QString& v) { return {&v, 0}; }
};

struct JsonKey {
    const char* name;
    Kind kind;
    FieldRef (*field)(CMachineData& m);
    bool written = true; // false: read only
};

#define F(expr) [](CMachineData& m) { return FieldRef::of(m.expr); }
#define G(expr) [](CMachineData& m) { return FieldRef::of(m.m_generalSettings.expr); }

constexpr Kind B = Kind::Bool, U = Kind::UInt, I = Kind::Int, T = Kind::Text;

const JsonKey kDeviceInfo[] = {
    {"IMEI_1", Kind::PocText, F(m_pocDevice.IMEI_1)},
    {"IMEI_2", Kind::PocText, F(m_pocDevice.IMEI_2)},
    {"WIFIMAC", Kind::PocText, F(m_pocDevice.WIFIMAC)},
    {"BluetoothMAC", Kind::PocText, F(m_pocDevice.BluetoothMAC)},
};
const JsonKey kPoc[] = {
    {"BusinessIP", Kind::PocAddress, F(m_pocDevice.BusinessIP)},
    {"NetworkIP", Kind::PocAddress, F(m_pocDevice.NetworkIP)},
    {"RemoveIP", Kind::PocAddress, F(m_pocDevice.RemoveIP)},
    {"LogIP", Kind::PocAddress, F(m_pocDevice.LogIP)},
    {"BusinessPort", Kind::PocPort, F(m_pocDevice.BusinessPort)},
    {"NetworkPort", Kind::PocPort, F(m_pocDevice.NetworkPort)},
    {"RemovePort", Kind::PocPort, F(m_pocDevice.RemovePort)},
    {"LogPort", Kind::PocPort, F(m_pocDevice.LogPort)},
    {"Account", Kind::PocText, F(m_pocDevice.Account)},
    {"Password", Kind::PocText, F(m_pocDevice.Password)},
};
const JsonKey kTone[] = {
    {"VolOffset", U, F(m_alert.VolOffset)},
    {"RxLowBatteryInterval", U, F(m_alert.RxLowBatteryInterval)},
    {"bCloseAllTone", B, F(m_alert.bCloseAllTone)},
    {"bEscalertTone", B, F(m_alert.bEscalertTone)},
    {"bChanFreeIndiTone", B, F(m_alert.bChanFreeIndiTone)},
    {"bBatteryWarningTone", B, F(m_alert.bBatteryWarningTone)},
    {"TalkPermitTone", U, F(m_alert.TalkPermitTone)},
    {"NoServiceToneInterval", I, G(Misc.NoServiceToneInterval)},
    {"CallingTone", U, F(m_alertSetup.CallingTone)},
    {"PrivateCallTone", U, F(m_alertSetup.PrivateCallTone)},
    {"GroupCallTone", U, F(m_alertSetup.GroupCallTone)},
    {"KeypadTone", U, F(m_alertSetup.KeypadTone)},
    {"MessageTone", U, F(m_alertSetup.MessageTone)},
    {"CallEndTone", U, F(m_alertSetup.CallEndTone)},
};
const JsonKey kVibrate[] = {
    {"bVibrate", B, G(Vibrate.bVibrate)},
    {"bCallAlert", B, G(Vibrate.bCallAlert)},
    {"bCalledIn", B, G(Vibrate.bCalledIn)},
    {"bMsgReceive", B, G(Vibrate.bMsgReceive)},
    {"bEmergencyReceive", B, G(Vibrate.bEmergencyReceive)},
};
const JsonKey kTime[] = {
    {"DateFormat", U, G(Time.DateFormat)},
    {"TimeFormat", U, G(Time.TimeFormat)},
    {"bShowTime", B, G(Time.bShowTime)},
    {"bShowDate", B, G(Time.bShowDate)},
};
const JsonKey kMic[] = {
    {"IntExtMic", U, G(Misc.IntExtMic)},
    {"InMicSource", U, G(Mic.InMicSource)},
    {"OutMicSource", U, G(Mic.OutMicSource)},
    {"DigiIntMicGain", U, G(Mic.DigiIntMicGain)},
    {"DigiExtMicGain", U, G(Mic.DigiExtMicGain)},
    {"AnaIntMicGain", U, G(Mic.AnaIntMicGain)},
    {"AnaExtMicGain", U, G(Mic.AnaExtMicGain)},
    {"bAnaMicAutoGain", B, G(Mic.bAnaMicAutoGain)},
    {"bDigiMicAutoGain", B, G(Mic.bDigiMicAutoGain)},
    {"bDeNoise", B, G(Mic.bDeNoise)},
    {"Agc", U, G(Misc.Agc)},
    {"AGCTargetLevel", U, G(Misc.AGCTargetLevel)},
};
const JsonKey kVox[] = {
    {"bVox", B, G(Vox.bVox)},
    {"bCancel", B, G(Vox.bCancel)},
    {"bVoxProceedTone", B, G(Vox.bVoxProceedTone)},
    {"bNoVoxWhenRx", B, G(Vox.bNoVoxWhenRx)},
    {"VoxGainLevel", U, G(Vox.VoxGainLevel)},
    {"VoxKeepTime", U, G(Vox.VoxKeepTime)},
};
const JsonKey kKeypadAutoLock[] = {
    {"bKeypadAutoLock", B, G(Misc.bKeypadAutoLock)},
    {"KeypadAutoLockTime", U, G(Misc.KeypadAutoLockTime)},
};
const JsonKey kLoneWorker[] = {
    {"bLoneWorkerBackup", B, F(m_manDown.bLoneWorkerBackup)},
    {"bLoneWorkerPreAlert", B, F(m_manDown.bLoneWorkerPreAlert)},
    {"ScurityInquirePreAlertTime", U, F(m_manDown.ScurityInquirePreAlertTime)},
    {"LoneWorkerResponseTime", U, F(m_manDown.LoneWorkerResponseTime)},
    {"LoneWorkerReminderTime", U, F(m_manDown.LoneWorkerReminderTime)},
};
const JsonKey kManDown[] = {
    {"bManDown", B, F(m_manDown.bManDown)},
    {"ManDownDelayTime", U, F(m_manDown.ManDownDelayTime)},
    {"ManDownPreAlertTime", U, F(m_manDown.ManDownPreAlertTime)},
    {"ManDownPreProPortion", U, F(m_manDown.ManDownPreProPortion)},
    {"bStatic", B, F(m_manDown.bStatic)},
    {"StaticEmerDelayTime", U, F(m_manDown.StaticEmerDelayTime)},
    {"StaticEmerPreAlertTime", U, F(m_manDown.StaticEmerPreAlertTime)},
};
const JsonKey kPassword[] = {
    {"bPasEnableRadio", B, G(Password.bPasEnableRadio)},
    {"bPasEnableRW", B, G(Password.bPasEnableRW)},
    {"bPasEnableActive", B, G(Password.bPasEnableActive)},
    {"PasRadio", T, G(Password.PasRadio)},
    {"PasRW", T, G(Password.PasRW)},
    {"PasActive", T, G(Password.PasActive)},
    {"ChannelEditEnable", U, G(Misc.ChannelEditEnable)},
    {"PasChanEdit", T, G(Misc.PasChanEdit)},
};
const JsonKey kMiscellaneous[] = {
    {"LcdLanguage", U, F(m_radioIdent.LcdLanguage)},
};
const JsonKey kGps[] = {
    {"GPSMode", U, F(m_signalDigital.GPSMode)},
    {"bGpsBatterySave", B, G(Gps.bGpsBatterySave)},
    {"bGpsReportStatue", B, G(Gps.bGpsReportStatue)},
    {"bGpsErrorReport", B, G(Gps.bGpsErrorReport)},
    {"bGpsTxIOffReport", B, G(Gps.bGpsTxIOffReport)},
    {"bGpsTxIOnReport", B, G(Gps.bGpsTxIOnReport)},
    {"bGpsLowBatteryReport", B, G(Gps.bGpsLowBatteryReport)},
    {"bGpsLossPosReport", B, G(Gps.bGpsLossPosReport)},
    {"bGpsRegainPosReport", B, G(Gps.bGpsRegainPosReport)},
    {"GpsZone", U, G(Gps.GpsZone)},
    {"GPSBatterySaveIntervalTime", U, G(Gps.GPSBatterySaveIntervalTime)},
    {"GpsDefaultReportType", U, G(Gps.GpsDefaultReportType)},
    {"GpsDefaultReportInterval", U, G(Gps.GpsDefaultReportInterval)},
    {"GpsDispalyFormat", U, G(Gps.GpsDispalyFormat)},
    {"bGpsDataSave", B, G(Gps.bGpsDataSave)},
    {"GpsDataSaveInterval", U, G(Gps.GpsDataSaveInterval)},
    {"bPTTLooseReport", B, G(Gps.bPTTLooseReport)},
    {"GpsDefaultReportDis", U, G(Gps.GpsDefaultReportDis)},
    {"AlarmPosRateFac", U, G(Gps.AlarmPosRateFac)},
    {"MiniReportInterval", U, G(Gps.MiniReportInterval)},
    {"DefaultLipPDUType", U, G(Gps.DefaultLipPDUType)},
    {"GpsMaxAge", U, G(Gps.GpsMaxAge)},
    {"GpsLossRegainMiniInterval", U, G(Gps.GpsLossRegainMiniInterval)},
    {"DestinationID", U, G(Gps.DestinationID), false},
    {"GpsCommandID", U, G(Gps.GpsCommandID), false},
};
const JsonKey kButton[] = {
    {"LPressDuration", U, F(m_keyFunc.LPressDuration)},
    {"LPressDurationEmer", U, F(m_keyFunc.LPressDurationEmer)},
    {"TKShort", U, F(m_keyFunc.TKShort)},
    {"TkLong", U, F(m_keyFunc.TkLong)},
    {"SK1Short", U, F(m_keyFunc.SK1Short)},
    {"SK1Long", U, F(m_keyFunc.SK1Long)},
    {"SK2Short", U, F(m_keyFunc.SK2Short)},
    {"SK2Long", U, F(m_keyFunc.SK2Long)},
    {"SK3Short", U, F(m_keyFunc.SK3Short)},
    {"SK3Long", U, F(m_keyFunc.SK3Long)},
    {"P1Short", U, F(m_keyFunc.P1Short)},
    {"P1Long", U, F(m_keyFunc.P1Long)},
    {"P2Short", U, F(m_keyFunc.P2Short)},
    {"P2Long", U, F(m_keyFunc.P2Long)},
    {"P3Short", U, F(m_keyFunc.P3Short)},
    {"P3Long", U, F(m_keyFunc.P3Long)},
    {"P4Short", U, F(m_keyFunc.P4Short)},
    {"P4Long", U, F(m_keyFunc.P4Long)},
    {"P5Short", U, F(m_keyFunc.P5Short)},
    {"P5Long", U, F(m_keyFunc.P5Long)},
    {"P6Short", U, F(m_keyFunc.P6Short)},
    {"P6Long", U, F(m_keyFunc.P6Long)},
    {"Up", U, F(m_keyFunc.Up)},
    {"Down", U, F(m_keyFunc.Down)},
    {"Left", U, F(m_keyFunc.Left)},
    {"Right", U, F(m_keyFunc.Right)},
    {"ACCTKShort", U, F(m_keyFunc.ACCTKShort)},
    {"ACCTkLong", U, F(m_keyFunc.ACCTkLong)},
    {"ACCP1Short", U, F(m_keyFunc.ACCP1Short)},
    {"ACCP1Long", U, F(m_keyFunc.ACCP1Long)},
    {"ACCP2Short", U, F(m_keyFunc.ACCP2Short)},
    {"ACCP2Long", U, F(m_keyFunc.ACCP2Long)},
    {"DesignSk1Chan", U, F(m_keyFunc.DesignSk1Chan)},
    {"DesignSk2Chan", U, F(m_keyFunc.DesignSk2Chan)},
    {"DefaultNumericKey", U, F(m_keyFunc.DefaultNumericKey)},
    {"EnableAccessory", U, F(m_keyFunc.EnableAccessory)},
};
template <int K>
const JsonKey kCallKey[] = {
    {"CallMode", U, F(m_callKeys.CallMode[K])},
    {"CallType", U, F(m_callKeys.CallType[K])},
    {"TextMsg", I, F(m_callKeys.TextMsg[K])},
    {"CallList", I, F(m_callKeys.CallList[K])},
};

#undef F
#undef G

struct JsonGroup {
    const char* name;
    std::span<const JsonKey> keys;
};
const JsonGroup kGroups[] = {
    {"DeviceInfo", kDeviceInfo},
    {"Poc", kPoc},
    {"Tone", kTone},
    {"Vibrate", kVibrate},
    {"Time", kTime},
    {"Mic", kMic},
    {"Vox", kVox},
    {"KeypadAutoLock", kKeypadAutoLock},
    {"LoneWorker", kLoneWorker},
    {"ManDown", kManDown},
    {"Password", kPassword},
    {"Miscellaneous", kMiscellaneous},
    {"GPS", kGps},
    {"Button", kButton},
};
// The groups the data file has no node for: they travel in the JSON file beside it.
const std::span<const JsonGroup> kDeviceGroups(kGroups, 2);
const std::span<const JsonKey> kCallKeys[CALL_KEYS] = {kCallKey<0>, kCallKey<1>, kCallKey<2>,
                                                       kCallKey<3>, kCallKey<4>, kCallKey<5>};

// ---- values ----

uint32_t numberAt(const FieldRef& f)
{
    switch (f.size) {
    case 1:
        return *static_cast<uint8_t*>(f.p);
    case 2:
        return *static_cast<uint16_t*>(f.p);
    default:
        return *static_cast<uint32_t*>(f.p);
    }
}

void storeNumber(const FieldRef& f, uint64_t v)
{
    switch (f.size) {
    case 1:
        *static_cast<uint8_t*>(f.p) = uint8_t(v);
        break;
    case 2:
        *static_cast<uint16_t*>(f.p) = uint16_t(v);
        break;
    default:
        *static_cast<uint32_t*>(f.p) = uint32_t(v);
    }
}

QString textAt(const FieldRef& f)
{
    return unitsText(static_cast<const char16_t*>(f.p), f.size);
}

// Cut to the field's capacity with its terminator. An unchanged text keeps the field as it is, so
// a document read back leaves the data file's bytes alone.
void storeText(const FieldRef& f, const QString& text)
{
    if (text == textAt(f))
        return;
    putZeroedText(static_cast<char16_t*>(f.p), f.size, text, f.size - 1);
}

// Texts are UTF-8, the encoding every JSON reader takes.
Json::Value to8Bit(const QString& text)
{
    return Json::Value(text.toStdString());
}

QString from8Bit(const Json::Value& v)
{
    return QString::fromStdString(v.asString());
}

Json::Value valueOf(CMachineData& m, const JsonKey& k)
{
    const FieldRef f = k.field(m);
    switch (k.kind) {
    case Kind::Bool:
        return Json::Value(numberAt(f) != 0);
    case Kind::UInt:
    case Kind::Int:
        return Json::Value(Json::UInt(numberAt(f)));
    case Kind::Text:
        return to8Bit(textAt(f));
    case Kind::PocText:
        return to8Bit(*static_cast<QString*>(f.p));
    case Kind::PocAddress:
    case Kind::PocPort:
        return Json::Value(std::to_string(int32_t(numberAt(f))));
    }
    return {};
}

// "a.b.c.d" with four numbers of 0 to 255, as a person writes an address.
std::optional<uint32_t> dottedAddress(const QString& text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    uint32_t address = 0;
    for (const QString& part : parts) {
        bool ok = false;
        const uint octet = part.toUInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || !part.front().isDigit() || octet > 255)
            return std::nullopt;
        address = address << 8 | octet;
    }
    return address;
}

// A network address or port as the document holds it: the decimal string the program writes
// (an address signed, so one above 127.255.255.255 is negative), the same number without quotes,
// or for an address its dotted form. Nothing for a value that is none of these or out of range.
std::optional<uint32_t> pocNumber(Kind kind, const Json::Value& v)
{
    qlonglong n = 0;
    if (v.isIntegral() && v.isInt64()) {
        n = v.asInt64();
    } else if (v.isString()) {
        const QString text = QString::fromStdString(v.asString()).trimmed();
        bool ok = false;
        n = text.toLongLong(&ok);
        if (!ok)
            return kind == Kind::PocAddress ? dottedAddress(text) : std::nullopt;
    } else {
        return std::nullopt;
    }
    const qlonglong low = kind == Kind::PocAddress ? INT32_MIN : 0;
    const qlonglong high = kind == Kind::PocAddress ? qlonglong(UINT32_MAX) : 65535;
    if (n < low || n > high)
        return std::nullopt;
    return uint32_t(n);
}

// Stores a key's value; a key of another type than the field takes, or out of its range, is left
// as if it were missing.
void store(const FieldRef& f, Kind kind, const Json::Value& v)
{
    switch (kind) {
    case Kind::Bool:
        if (v.isBool() || v.isNumeric())
            storeNumber(f, v.isBool() ? v.asBool() : v.asDouble() != 0);
        else if (v.isString())
            storeNumber(f, !v.asString().empty());
        return;
    case Kind::UInt:
        if (v.isIntegral() && v.isUInt64() && v.asUInt64() <= 0xFFFFFFFFu)
            storeNumber(f, v.asUInt64());
        return;
    case Kind::Int:
        if (v.isIntegral() && v.isInt64() && v.asInt64() >= INT32_MIN && v.asInt64() <= UINT32_MAX)
            storeNumber(f, uint64_t(v.asInt64()));
        return;
    case Kind::Text:
        if (v.isString())
            storeText(f, from8Bit(v));
        return;
    case Kind::PocText:
        if (v.isString())
            *static_cast<QString*>(f.p) = from8Bit(v);
        return;
    case Kind::PocAddress:
    case Kind::PocPort:
        if (const std::optional<uint32_t> n = pocNumber(kind, v))
            storeNumber(f, *n);
        return;
    }
}

// The network settings are refused rather than dropped when a value is not of its kind: a later
// save would write the defaults over what the user meant.
bool fitsDeviceKey(Kind kind, const Json::Value& v)
{
    return kind == Kind::PocText ? v.isString() : pocNumber(kind, v).has_value();
}

const char* kindWords(Kind kind)
{
    switch (kind) {
    case Kind::PocAddress:
        return "an IPv4 address";
    case Kind::PocPort:
        return "a port number from 0 to 65535";
    default:
        return "a text";
    }
}

// A value as the document gives it, on one line and short.
QString shown(const Json::Value& v)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    const QString text = QString::fromStdString(Json::writeString(builder, v)).simplified();
    constexpr int kShownMax = 40;
    return text.size() > kShownMax ? text.left(kShownMax) + QStringLiteral("...") : text;
}

bool pdtStatusMessages(const CMachineData& m)
{
    return m.Model().radioSubType > 16;
}

} // namespace

std::string CMachineData::JsonDataText()
{
    Json::Value root(Json::objectValue);
    for (const JsonGroup& g : kGroups) {
        Json::Value& group = root[g.name] = Json::Value(Json::objectValue);
        for (const JsonKey& k : g.keys)
            if (k.written)
                group[k.name] = valueOf(*this, k);
    }
    Json::Value& callKeys = root["Callkey"] = Json::Value(Json::objectValue);
    for (int n = 0; n < CALL_KEYS; ++n)
        for (const JsonKey& k : kCallKeys[n])
            callKeys[std::string(k.name) + std::to_string(n + 1)] = valueOf(*this, k);

    Json::Value& quick = root["QuickTextMsg"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < MAX_QUICK_TEXTS; ++i) {
        const uint8_t number = m_quickTextNumbers[i];
        if (number < 1 || number > MAX_QUICK_TEXTS)
            continue;
        Json::Value item(Json::objectValue);
        item["QuickTextMsgIndex"] = Json::UInt(number);
        item["QuickTextMsg"] = to8Bit(textAt(FieldRef::of(m_quickTexts[i].text)));
        quick.append(item);
    }
    Json::Value& status = root["DmrStatusMsg"] = Json::Value(Json::arrayValue);
    for (int i = 0; i < MAX_DMR_STATUS_MSGS; ++i) {
        const uint16_t number = m_dmrStatusNumbers[i];
        if (number < 1 || number > MAX_DMR_STATUS_MSGS)
            continue;
        Json::Value item(Json::objectValue);
        item["DmrStatusMsg"] = to8Bit(textAt(FieldRef::of(m_dmrStatusMsgs[i].text)));
        item["StatusNumber"] = Json::UInt(m_dmrStatusCodes[i]);
        item["DmrStatusMsgIndex"] = Json::UInt(number);
        status.append(item);
    }
    if (pdtStatusMessages(*this)) {
        Json::Value& pdt = root["PdtStatusMsg"] = Json::Value(Json::arrayValue);
        for (PDT_STATUS_MSG_INFO& msg : m_pdtStatusMsgs) {
            if (!msg.isUsed())
                continue;
            Json::Value item(Json::objectValue);
            item["MsgCode"] = Json::UInt(msg.code);
            item["PdtStatusMsg"] = to8Bit(textAt(FieldRef::of(msg.text)));
            item["PdtStatusMsgIndex"] = Json::UInt(msg.number);
            pdt.append(item);
        }
    }

    // The styled writer's layout is the one the radio's side was made with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    Json::StyledWriter writer;
    const std::string text = writer.write(root);
#pragma GCC diagnostic pop
    // Lines end in CR LF, as the radio's side reads them.
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

namespace {

// Parses a document as the radio's side or this program wrote it; false with the reason in English.
// The reader's errors on one line, each where it is and what: "Line 1, Column 3: Missing '}' or
// object member name".
QString oneLine(const std::string& errors)
{
    QStringList out;
    for (const QString& error :
         QString::fromStdString(errors).split(QStringLiteral("* "), Qt::SkipEmptyParts)) {
        const QString where = error.section(u'\n', 0, 0).trimmed();
        const QString what = error.section(u'\n', 1).simplified();
        out << (what.isEmpty() ? where : where + QStringLiteral(": ") + what);
        // What the reader finds after a repeated key comes of its skipping the rest of that object.
        if (what.startsWith(QLatin1String("Duplicate key")))
            break;
    }
    return out.join(QStringLiteral("; "));
}

bool parseDocument(const std::string& text, Json::Value& root, QString* reason, CMachineData::JsonTie tie,
                   olvy::EightBitReading* stop, olvy::EightBitReading* said = nullptr)
{
    const auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (qint64(text.size()) > JSON_DATA_FILE_LIMIT)
        return refuse(QStringLiteral("larger than %1 bytes").arg(JSON_DATA_FILE_LIMIT));
    // The program writes its texts as \u escapes; a radio's side may write them raw, in the
    // program's 8-bit code page or in UTF-8, read by the one rule for 8-bit text. Text that is
    // neither is refused rather than read with replacement characters or as other characters.
    std::string converted;
    const std::string* source = &text;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        // The UTF-8 byte-order mark says what the text is, and is no text of its own.
        converted = text.substr(3);
        source = &converted;
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString read = decode(QByteArrayView(converted.data(), qsizetype(converted.size())));
        if (decode.hasError())
            return refuse(QStringLiteral("the text after its UTF-8 byte-order mark is no UTF-8"));
    } else {
        const QByteArray bytes = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
        // GBK is the handheld's own form of its texts.
        const olvy::EightBitReading reading =
            olvy::weighEightBit(bytes.constData(), bytes.size(), olvy::EightBitSource::Gbk);
        const olvy::EightBitChoice choice =
            olvy::chooseEightBit(reading, bytes.constData(), bytes.size(), tie);
        if (choice.take == olvy::EightBitChoice::Ask) {
            if (stop)
                *stop = reading;
            return refuse(
                QStringLiteral("its texts read both as GBK and as UTF-8, either may be meant (line %1)")
                    .arg(reading.line));
        }
        if (choice.take == olvy::EightBitChoice::Refuse) {
            if (reading.verdict != olvy::EightBitVerdict::Neither)
                return refuse(reading.otherForm.isEmpty()
                                  ? QStringLiteral("the text is neither UTF-8 nor GBK")
                                  : QStringLiteral("the text is neither UTF-8 nor GBK: line %1 may be in "
                                                   "another encoding, such as %2 (\"%3\")")
                                        .arg(reading.line)
                                        .arg(reading.otherForm, reading.otherLine));
            if (stop)
                *stop = reading;
            return refuse(QStringLiteral("line %1 reads as text nobody would have typed, both as GBK "
                                         "(\"%2\") and as UTF-8; it may be in another encoding, such as "
                                         "%3 (\"%4\")")
                              .arg(reading.line)
                              .arg(reading.gbkLine, reading.otherForm, reading.otherLine));
        }
        if (said && choice.said)
            *said = reading;
        const bool gbk = choice.take == olvy::EightBitChoice::Gbk;
        if (gbk) {
            const QString wide = olvy::gbkToUnicode(bytes);
            if (olvy::unicodeToGbk(wide) != bytes)
                return refuse(QStringLiteral("the text is neither UTF-8 nor GBK"));
            converted = wide.toStdString();
            source = &converted;
        }
    }

    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;
    // A key or group given twice is refused naming it: taking one of them would drop the other
    // without a word, and a save would then write what the user did not mean.
    builder["rejectDupKeys"] = true;
    builder["stackLimit"] = kMaxJsonDepth;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    try {
        // A document nested deeper than the stack limit throws.
        if (!reader->parse(source->data(), source->data() + source->size(), &root, &errors))
            return refuse(oneLine(errors));
    } catch (const std::exception& e) {
        return refuse(QString::fromUtf8(e.what()));
    }
    if (!root.isObject())
        return refuse(QStringLiteral("the document is no JSON object"));
    return true;
}

const Json::Value* groupOf(const Json::Value& root, const char* name)
{
    const Json::Value* g = root.find(name, name + std::strlen(name));
    return g && g->isObject() ? g : nullptr;
}

const Json::Value* member(const Json::Value& obj, const std::string& key)
{
    return obj.find(key.data(), key.data() + key.size());
}

// Why the network settings of a document cannot be taken (a group that is no object, a value not
// of its key's kind), in English; empty when they can.
QString deviceGroupsFault(const Json::Value& root)
{
    for (const JsonGroup& g : kDeviceGroups) {
        const Json::Value* group = root.find(g.name, g.name + std::strlen(g.name));
        if (!group)
            continue;
        if (!group->isObject())
            return QStringLiteral("the group \"%1\" is not an object: %2")
                .arg(QLatin1String(g.name), shown(*group));
        for (const JsonKey& k : g.keys)
            if (const Json::Value* v = member(*group, k.name); v && !fitsDeviceKey(k.kind, *v))
                return QStringLiteral("\"%1\" in \"%2\" is not %3: %4")
                    .arg(QLatin1String(k.name), QLatin1String(g.name), QLatin1String(kindWords(k.kind)),
                         shown(*v));
    }
    return QString();
}

// Missing groups and keys leave their settings as they are: a document of an older or newer
// radio does not wipe what it does not carry.
void storeGroups(CMachineData& m, const Json::Value& root, std::span<const JsonGroup> groups)
{
    for (const JsonGroup& g : groups)
        if (const Json::Value* group = groupOf(root, g.name))
            for (const JsonKey& k : g.keys)
                if (const Json::Value* v = member(*group, k.name))
                    store(k.field(m), k.kind, *v);
}

} // namespace

bool CMachineData::ReadJsonDataText(const std::string& text, QString* reason)
{
    Json::Value root;
    m_jsonStop = {};
    m_jsonSaid = {};
    if (!parseDocument(text, root, reason, m_jsonTie, &m_jsonStop, &m_jsonSaid))
        return false;
    if (const QString fault = deviceGroupsFault(root); !fault.isEmpty()) {
        if (reason)
            *reason = fault;
        return false;
    }
    storeGroups(*this, root, kGroups);
    if (const Json::Value* group = groupOf(root, "Callkey"))
        for (int n = 0; n < CALL_KEYS; ++n)
            for (const JsonKey& k : kCallKeys[n])
                if (const Json::Value* v = member(*group, std::string(k.name) + std::to_string(n + 1)))
                    store(k.field(*this), k.kind, *v);
    m_model.lcdLanguage = m_radioIdent.LcdLanguage;

    const auto array = [&](const char* name) -> const Json::Value* {
        const Json::Value* a = root.find(name, name + std::strlen(name));
        return a && a->isArray() ? a : nullptr;
    };
    // Element i fills record i. The array lists every message in use, so the records behind it are
    // free: kept in use they would repeat the numbers the array gave.
    const auto each = [&](const char* name, int max, const std::function<void(int, const Json::Value&)>& fill,
                          const std::function<void(int)>& free) {
        const Json::Value* a = array(name);
        if (!a)
            return;
        int i = 0;
        for (; i < int(a->size()) && i < max; ++i)
            if ((*a)[Json::ArrayIndex(i)].isObject())
                fill(i, (*a)[Json::ArrayIndex(i)]);
        for (; i < max; ++i)
            free(i);
    };
    const auto take = [&](const Json::Value& item, const char* key, const FieldRef& f, Kind kind) {
        if (const Json::Value* v = member(item, key))
            store(f, kind, *v);
    };
    each(
        "QuickTextMsg", MAX_QUICK_TEXTS,
        [&](int i, const Json::Value& item) {
            take(item, "QuickTextMsgIndex", FieldRef::of(m_quickTextNumbers[i]), Kind::UInt);
            take(item, "QuickTextMsg", FieldRef::of(m_quickTexts[i].text), Kind::Text);
        },
        [&](int i) { m_quickTextNumbers[i] = 0xFF; });
    // A number two elements give (or one an element lacks and a record keeps) cannot be saved:
    // the texts are numbered by their record, as the quick text page numbers them.
    if (const QList<int> changed = NumberRepeatedQuickTextsByRecord(); !changed.isEmpty())
        qCWarning(lcOlvy) << "quick texts numbered by their record, as \"QuickTextMsg\" gives a "
                             "number twice: records"
                          << changed;
    each(
        "DmrStatusMsg", MAX_DMR_STATUS_MSGS,
        [&](int i, const Json::Value& item) {
            take(item, "DmrStatusMsgIndex", FieldRef::of(m_dmrStatusNumbers[i]), Kind::Int);
            take(item, "StatusNumber", FieldRef::of(m_dmrStatusCodes[i]), Kind::Int);
            take(item, "DmrStatusMsg", FieldRef::of(m_dmrStatusMsgs[i].text), Kind::Text);
        },
        [&](int i) { m_dmrStatusNumbers[i] = 0xFFFF; });
    if (pdtStatusMessages(*this))
        each(
            "PdtStatusMsg", MAX_PDT_STATUS_MSGS,
            [&](int i, const Json::Value& item) {
                PDT_STATUS_MSG_INFO& msg = m_pdtStatusMsgs[i];
                take(item, "PdtStatusMsgIndex", FieldRef::of(msg.number), Kind::UInt);
                take(item, "MsgCode", FieldRef::of(msg.code), Kind::UInt);
                take(item, "PdtStatusMsg", FieldRef::of(msg.text), Kind::Text);
            },
            [&](int i) { m_pdtStatusMsgs[i].number = 0xFF; });
    if (m_mirrorsProgramState)
        m_model.Restore();
    return true;
}

bool CMachineData::ReadJsonDataFile(const QString& folder)
{
    QByteArray bytes;
    const QString path = QDir(folder).filePath(QString::fromLatin1(JSON_DATA_FILE_NAME));
    if (platform::readRegularFile(path, JSON_DATA_FILE_LIMIT, &bytes) != platform::FileRead::Ok) {
        qCWarning(lcOlvy) << "cannot read" << path;
        return false;
    }
    QString reason;
    if (!ReadJsonDataText(bytes.toStdString(), &reason)) {
        qCWarning(lcOlvy) << "refused" << path << ":" << reason;
        return false;
    }
    return true;
}

QString JsonReadingNote(const olvy::EightBitReading& reading, const QString& path)
{
    // Where only one reading is plausible it is the one taken, and nothing needs saying.
    if (!reading.bothPlausible())
        return QString();
    return olvy::withArgs(olvy::langString(96810),
                          {path, QString::number(reading.line), reading.gbkLine, reading.utf8Line});
}

QString JsonReadingQuestion(const olvy::EightBitReading& reading, const QString& path)
{
    return olvy::withArgs(olvy::langString(96833),
                          {path, QString::number(reading.line), reading.gbkLine, reading.utf8Line});
}

QString JsonNeitherReadingText(const olvy::EightBitReading& reading, const QString& path)
{
    return olvy::withArgs(olvy::langString(96832), {path, QString::number(reading.line), reading.gbkLine,
                                                    reading.otherLine, reading.otherForm});
}

QString CMachineData::JsonPathBeside(const QString& dataFile)
{
    return dataFile + QStringLiteral(".json");
}

bool CMachineData::ReadJsonBeside(const QString& dataFile, Json::Value& root, QString* reason, JsonTie tie,
                                  olvy::EightBitReading* stop, olvy::EightBitReading* said)
{
    const QString path = JsonPathBeside(dataFile);
    // Mostly absent: one plain stat; what it cannot reach counts as absent.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    QByteArray bytes;
    const platform::FileRead read = platform::readRegularFile(path, JSON_DATA_FILE_LIMIT, &bytes);
    QString why;
    if (read != platform::FileRead::Ok)
        why = platform::fileReadText(read);
    else if (parseDocument(bytes.toStdString(), root, &why, tie, stop, said))
        why = deviceGroupsFault(root);
    if (why.isEmpty())
        return true;
    root = Json::Value();
    if (reason)
        *reason = QStringLiteral("%1: %2").arg(path, why);
    return false;
}

QStringList CMachineData::StoreJsonBeside(const Json::Value& root)
{
    // A data file without its companion opens with the defaults, not the settings of the last one.
    InitPocDevice();
    QStringList defaulted;
    if (!root.isObject())
        return defaulted;
    storeGroups(*this, root, kDeviceGroups);
    for (const JsonGroup& g : kDeviceGroups) {
        const Json::Value* group = groupOf(root, g.name);
        for (const JsonKey& k : g.keys)
            if (!group || !member(*group, k.name))
                defaulted << QLatin1String(k.name);
    }
    return defaulted;
}

QString CMachineData::JsonDefaultsMessage(const QString& dataFile, const QStringList& keys,
                                          const std::function<QString(int)>& text)
{
    if (keys.isEmpty())
        return QString();
    const QString json = JsonPathBeside(dataFile), names = keys.join(QStringLiteral(", "));
    const QString words = text ? text(kJsonDefaultsText) : QString();
    if (words.isEmpty())
        return QStringLiteral("%1 lacks these network settings, which now have their defaults: %2")
            .arg(json, names);
    return olvy::withArgs(words, {json, names});
}
