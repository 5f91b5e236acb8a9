// Emergency systems of the four signalling kinds and the lone-worker and man-down block (node /9).

#include <algorithm>
#include <cstring>

#include "core/base/codepage.h"
#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/machinedata.h"
#include "core/model/recorddefaults.h"
#include "core/model/recordtable.h"

// Supplies defaults for the emergency system tables and the man-down block, and moves them between
// the image and fixed-length records. Field tables place most members; packSystem and unpackSystem
// add the name and number, which need handling by hand. systemTable binds that pair to one member
// array and path, and LoadEmergency and SaveEmergency pass the resulting tables to the common
// record routines. Both choose the 5-tone or the MDC table by the same test and stop at the first
// failure, so their conditions must stay alike. In the defaults, an unused slot is one filled with
// 0xFF bytes.
EMERGENCY_SYSTEM_INFO DefaultEmergencySystem(int index, uint8_t flagE1, bool analogTable, bool fiveTone)
{
    EMERGENCY_SYSTEM_INFO s;
    // The fill must come first: FlagG2 is not assigned below, so it keeps what the fill leaves
    // there.
    fillFree(s);
    setName(s.Name, u"12345");
    s.EmergencyChannel = 0;
    s.Mode = 2;
    s.FlagE1 = flagE1;
    s.OptO1 = 0;
    s.FlagE2 = 0;
    s.FlagE3 = 0;
    s.V1 = 15;
    s.V2 = 5;
    s.V3 = analogTable ? 0 : 1;
    s.V4 = 10;
    s.V5 = 10;
    s.W = 1;
    s.F1 = s.F2 = s.F4 = s.F5 = s.F6 = 0;
    s.F3 = 1;
    s.F7 = fiveTone ? 1 : 0;
    s.V6 = 1;
    s.OptO2 = 0;
    s.FlagG1 = 0;
    // Numbers start at 1, so index 0 becomes system 1; packing uses the same i + 1.
    s.SystemNumber = uint8_t(index + 1);
    s.FreeMark = 0;
    return s;
}

namespace {

constexpr int kSystemLength = 48;
constexpr int kManDownLength = 12;

// Chooses the tables applied after kSystemFields: Digital takes the full and the digital one, Full
// only the full one, Analog its own. Byte 34 shows why it matters: bits 4 to 6 are OptO1 in the
// analog form, but a two-bit OptO1 and FlagE2 in the others, so reading with the wrong form mixes
// them up.
enum class Form { Digital, Full, Analog };

using SystemField = RecordField<EMERGENCY_SYSTEM_INFO>;
using S = EMERGENCY_SYSTEM_INFO;

// Every form; the name (bytes 0-31) and the number (byte 45) are written by hand.
constexpr SystemField kSystemFields[] = {
    SystemField::word(&S::EmergencyChannel, 32),
    SystemField::bits(&S::Mode, 34, 0, 3),
    SystemField::flag(&S::FlagE1, 34, 3),
    SystemField::flag(&S::FlagE3, 34, 7),
    SystemField::byte(&S::V1, 35),
    SystemField::byte(&S::V2, 36),
    SystemField::byte(&S::V3, 37),
    SystemField::byte(&S::V4, 38),
    SystemField::byte(&S::V5, 39),
    SystemField::word(&S::W, 40),
    SystemField::flag(&S::F1, 42, 0),
    SystemField::flag(&S::F2, 42, 1),
    SystemField::flag(&S::F3, 42, 2),
    SystemField::flag(&S::F4, 42, 3),
    SystemField::flag(&S::F5, 42, 4),
    SystemField::flag(&S::F6, 42, 5),
    SystemField::flag(&S::F7, 42, 6),
    SystemField::byte(&S::V6, 43),
};
// The digital, MDC and 5-tone forms (G2 is the digital form's alone; the others keep bit 3 set).
constexpr SystemField kFullFormFields[] = {
    SystemField::bits(&S::OptO1, 34, 4, 2),
    SystemField::flag(&S::FlagE2, 34, 6),
    SystemField::bits(&S::OptO2, 44, 0, 2, 2, 0),
    SystemField::flag(&S::FlagG1, 44, 2),
};
constexpr SystemField kDigitalFormFields[] = {SystemField::flag(&S::FlagG2, 44, 3)};
constexpr SystemField kAnalogFormFields[] = {
    SystemField::bits(&S::OptO1, 34, 4, 3),
    SystemField::flag(&S::OptO2, 44, 0),
    SystemField::flag(&S::FlagG1, 44, 1),
};

// Writes one 48-byte record from a system that is left unchanged. Bytes 46 and 47 are not set
// here, so they keep what the caller's buffer holds.
void packSystem(const EMERGENCY_SYSTEM_INFO& s, int number, Form form, uint8_t* out)
{
    if (form == Form::Analog) {
        // The analog table's names pass through the 8-bit code page, as the radio shows them.
        char16_t field[16];
        // Both lengths are in bytes: 32 for the 16 units of a name. A character that GBK cannot
        // express does not survive the round trip, so the stored name may differ from the one in
        // the image.
        olvy::ansiToWideBuffer(field, sizeof field, olvy::unicodeToGbk(olvy::wideFieldToString(s.Name, 32)));
        putUnits(out, field, 16);
    } else {
        putUnits(out, s.Name, 16);
    }
    PackFields<kSystemFields>(s, out);
    if (form == Form::Analog)
        PackFields<kAnalogFormFields>(s, out);
    else
        PackFields<kFullFormFields>(s, out);
    // The digital form adds to the full form instead of replacing it: bit 3 of byte 44 joins the
    // bits written just before.
    if (form == Form::Digital)
        PackFields<kDigitalFormFields>(s, out);
    // The slot gives the number, so a saved table always loads back into the same slots.
    out[45] = uint8_t(number);
}

void unpackSystem(const uint8_t* in, Form form, EMERGENCY_SYSTEM_INFO& s)
{
    // Members that a form does not store must not keep an earlier record's value; FlagG2, for one,
    // stays 0xFF in the MDC, 5-tone and analog tables.
    std::memset(&s, 0xFF, sizeof s);
    takeName(s.Name, in);
    UnpackFields<kSystemFields>(s, in);
    if (form == Form::Analog) {
        UnpackFields<kAnalogFormFields>(s, in);
        s.FlagE2 = 0; // not in the analog form: keep the value the defaults give
    } else {
        UnpackFields<kFullFormFields>(s, in);
        if (form == Form::Digital)
            UnpackFields<kDigitalFormFields>(s, in);
    }
    s.SystemNumber = in[45];
    // The fill above left 0xFF here, as in a free slot; a system in use carries 0, the same as a
    // default one.
    s.FreeMark = 0;
}

// System 1 in use, the rest free: the defaults of the MDC, 5-tone and analog tables.
void initSignallingTable(EMERGENCY_SYSTEM_INFO (&table)[MAX_EMERGENCY_SYSTEMS], Form form, bool fiveTone)
{
    // The parameter is a reference to the whole array, so sizeof covers every slot; with a plain
    // pointer it would cover only the pointer.
    std::memset(table, 0xFF, sizeof table);
    table[0] = DefaultEmergencySystem(0, form == Form::Analog ? 1 : 0, form == Form::Analog, fiveTone);
}

// The four system tables differ only in their member, form, defaults and children.
template <EMERGENCY_SYSTEM_INFO (CMachineTables::*Table)[MAX_EMERGENCY_SYSTEMS], Form form,
          void (CMachineData::*Init)()>
RecordTable systemTable(const char* path, bool everyRecord)
{
    // The lambdas capture nothing, since member, form and defaults are template arguments. Slot i
    // is written as number i + 1 and number n is read into slot n - 1, so index 2 is saved as 3
    // and comes back to index 2. A number given to unpack must lie between 1 and
    // MAX_EMERGENCY_SYSTEMS because it indexes the array directly.
    return RecordTable{
        .path = path,
        .childSize = kSystemLength,
        .maxRecords = MAX_EMERGENCY_SYSTEMS,
        .minFirmware = 0,
        .number = NumberByteAt<45>,
        .inUse = RecordInUse<Table>,
        .pack = [](const CMachineData& m, int i,
                   uint8_t* out) { packSystem((m.*Table)[i], i + 1, form, out); },
        .unpack = [](CMachineData& m, int number,
                     const uint8_t* d) { unpackSystem(d, form, (m.*Table)[number - 1]); },
        .defaults = [](CMachineData& m) { (m.*Init)(); },
        .clear = FreeRecords<Table>,
        .everyRecord = everyRecord ? EveryRecordAlways : nullptr,
    };
}

const RecordTable kDigitalSystems =
    systemTable<&CMachineTables::m_emergencyDigital, Form::Digital, &CMachineData::InitDigitalEmergency>(
        "/9/1", false);
const RecordTable kFiveToneSystems =
    systemTable<&CMachineTables::m_emergencyFiveTone, Form::Full, &CMachineData::InitFiveToneEmergency>(
        "/9/2", false);
const RecordTable kMdcSystems =
    systemTable<&CMachineTables::m_emergencyMdc, Form::Full, &CMachineData::InitMdcEmergency>("/9/3", false);
// One child per slot, so child id = system number; a free slot is a deleted placeholder.
const RecordTable kAnalogSystems =
    systemTable<&CMachineTables::m_emergencyAnalog, Form::Analog, &CMachineData::InitAnalogEmergency>("/9/5",
                                                                                                      true);

using ManDownField = RecordField<MAN_DOWN_INFO>;
using MD = MAN_DOWN_INFO;
// Delays below 10 and a portion outside 10..64 are mended by hand after the table.
constexpr ManDownField kManDownFields[] = {
    ManDownField::flag(&MD::LoneWorkerOn, 0, 0),
    ManDownField::flag(&MD::bLoneWorkerBackup, 0, 1),
    ManDownField::flag(&MD::bLoneWorkerPreAlert, 0, 2),
    ManDownField::byte(&MD::LoneWorkerResponseTime, 1),
    ManDownField::byte(&MD::LoneWorkerReminderTime, 2),
    ManDownField::byte(&MD::ScurityInquirePreAlertTime, 4),
    ManDownField::byte(&MD::ManDownDelayTime, 8),
    ManDownField::byte(&MD::ManDownPreAlertTime, 9),
    ManDownField::byte(&MD::ManDownPreProPortion, 10),
    ManDownField::flag(&MD::bManDown, 11, 0),
};
// bStatic shares byte 11 with bManDown, so this table is applied on top of kManDownFields and not
// in its place.
constexpr ManDownField kStaticEmergencyFields[] = {
    ManDownField::byte(&MD::StaticEmerDelayTime, 5),
    ManDownField::byte(&MD::StaticEmerPreAlertTime, 6),
    ManDownField::flag(&MD::bStatic, 11, 1),
};

// The static-emergency fields are kept by one model only.
const BlockNode kManDown{
    .path = "/9/4",
    .size = kManDownLength,
    .pack =
        [](const CMachineData& m, uint8_t* b) {
            PackFields<kManDownFields>(m.m_manDown, b);
            if (m.Model().Has(TABLE_ANALOG_EMERGENCY))
                PackFields<kStaticEmergencyFields>(m.m_manDown, b);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* b) {
            MAN_DOWN_INFO& d = m.m_manDown;
            UnpackFields<kManDownFields>(d, b);
            // These limits must follow the table pass, which stores the raw bytes. A stored delay
            // of 4 becomes 10, while 25 stays 25.
            d.ManDownDelayTime = std::max<uint8_t>(b[8], 10);
            d.ManDownPreAlertTime = std::max<uint8_t>(b[9], 10);
            const int8_t portion = int8_t(b[10]);
            // The byte is taken as signed, so 200 reads as -56 and falls back to 30. Accepted
            // values are rounded down to a multiple of 5: 47 gives 45 and 64 gives 60.
            d.ManDownPreProPortion = portion < 10 || portion > 64 ? 30 : uint8_t(portion / 5 * 5);
            if (m.Model().Has(TABLE_ANALOG_EMERGENCY))
                UnpackFields<kStaticEmergencyFields>(d, b);
        },
    .defaults = [](CMachineData& m) { m.InitManDown(); },
};

// Every model whose menu offers the analog emergency page keeps its table; the static-emergency
// fields of /9/4 stay with the one portable.
bool KeepsAnalogSystems(const ModelState& model)
{
    return model.Has(TABLE_ANALOG_EMERGENCY) || model.Has(TABLE_ANALOG_SYSTEMS);
}

} // namespace

// ---- defaults ----

void CMachineData::InitEmergency()
{
    // All tables are reset whatever the model, including the ones that LoadEmergency would skip
    // for it.
    InitDigitalEmergency();
    InitMdcEmergency();
    InitFiveToneEmergency();
    InitAnalogEmergency();
    InitManDown();
}

// Unlike the other three tables, the digital one starts with no system in use.
void CMachineData::InitDigitalEmergency()
{
    std::memset(m_emergencyDigital, 0xFF, sizeof m_emergencyDigital);
}

void CMachineData::InitMdcEmergency()
{
    initSignallingTable(m_emergencyMdc, Form::Full, false);
}

void CMachineData::InitFiveToneEmergency()
{
    initSignallingTable(m_emergencyFiveTone, Form::Full, true);
}

void CMachineData::InitAnalogEmergency()
{
    initSignallingTable(m_emergencyAnalog, Form::Analog, false);
}

void CMachineData::InitManDown()
{
    // These values pass the reader's limits unchanged: the delays equal the minimum of 10, and 30
    // is a multiple of 5 within 10 to 64.
    MAN_DOWN_INFO& m = m_manDown;
    m.LoneWorkerOn = 0;
    m.bLoneWorkerBackup = 1;
    m.bLoneWorkerPreAlert = 1;
    m.LoneWorkerResponseTime = 10;
    m.LoneWorkerReminderTime = 10;
    m.ScurityInquirePreAlertTime = 10;
    m.ManDownDelayTime = 10;
    m.ManDownPreAlertTime = 10;
    m.ManDownPreProPortion = 30;
    m.bManDown = 0;
    m.StaticEmerDelayTime = 10;
    m.StaticEmerPreAlertTime = 10;
    m.bStatic = 0;
}

// ---- loading and saving ----

bool CMachineData::LoadEmergency()
{
    // Just one of the two tables is read, and the other is not reset here; it holds its earlier
    // content unless InitEmergency ran before.
    const RecordTable& selcall = m_model.FiveToneSet() ? kFiveToneSystems : kMdcSystems;
    return LoadRecordTable(*this, kDigitalSystems) && LoadRecordTable(*this, selcall) &&
           LoadBlockNode(*this, kManDown) &&
           (!KeepsAnalogSystems(m_model) || LoadRecordTable(*this, kAnalogSystems));
}

bool CMachineData::SaveEmergency(uint32_t parent)
{
    const RecordTable& selcall = m_model.FiveToneSet() ? kFiveToneSystems : kMdcSystems;
    return SaveRecordTable(*this, parent, kDigitalSystems) && SaveRecordTable(*this, parent, selcall) &&
           SaveBlockNode(*this, parent, kManDown) &&
           (!KeepsAnalogSystems(m_model) || SaveRecordTable(*this, parent, kAnalogSystems));
}
