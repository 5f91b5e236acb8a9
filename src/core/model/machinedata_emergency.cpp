// Emergency systems of the four signalling kinds and the lone-worker and man-down block (node /9).

#include <algorithm>
#include <cstring>

#include "core/app/ufapp.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"

namespace {

constexpr int kSystemLength = 48;
constexpr int kManDownLength = 12;

enum class Form { Digital, Full, Analog };

void packSystem(const EMERGENCY_SYSTEM_INFO& s, int number, Form form, uint8_t* out)
{
    std::memset(out, 0xFF, kSystemLength);
    if (form == Form::Analog) {
        // The analog table's names pass through the 8-bit code page, as the radio shows them.
        char16_t field[16];
        theUf.AnsiToWideBuffer(field, sizeof field, theUf.WideToAnsi(theUf.WideFieldToString(s.Name, 32)));
        for (int i = 0; i < 16; ++i)
            put16(out + 2 * i, field[i]);
    } else {
        for (int i = 0; i < 16; ++i)
            put16(out + 2 * i, s.Name[i]);
    }
    put16(out + 32, s.EmergencyChannel);
    if (form == Form::Analog)
        out[34] = uint8_t((s.Mode & 7) | (s.FlagE1 & 1) << 3 | (s.OptO1 & 7) << 4 | (s.FlagE3 & 1) << 7);
    else
        out[34] = uint8_t((s.Mode & 7) | (s.FlagE1 & 1) << 3 | (s.OptO1 & 3) << 4 | (s.FlagE2 & 1) << 6 |
                          (s.FlagE3 & 1) << 7);
    out[35] = s.V1;
    out[36] = s.V2;
    out[37] = s.V3;
    out[38] = s.V4;
    out[39] = s.V5;
    put16(out + 40, s.W);
    const uint8_t flags[7] = {s.F1, s.F2, s.F3, s.F4, s.F5, s.F6, s.F7};
    out[42] = 0x80;
    for (int i = 0; i < 7; ++i)
        out[42] |= uint8_t((flags[i] & 1) << i);
    out[43] = s.V6;
    if (form == Form::Analog) {
        out[44] = uint8_t(0xFC | (s.OptO2 & 1) | (s.FlagG1 & 1) << 1);
    } else {
        const uint8_t g2 = form == Form::Digital ? (s.FlagG2 & 1) : 1;
        out[44] = uint8_t(0xF0 | (s.OptO2 & 3) | (s.FlagG1 & 1) << 2 | g2 << 3);
    }
    // The slot gives the number, so a saved table always loads back into the same slots.
    out[45] = uint8_t(number);
}

// False when the child names no system of the table.
bool unpackSystem(const uint8_t* in, Form form, EMERGENCY_SYSTEM_INFO (&table)[MAX_EMERGENCY_SYSTEMS])
{
    const int number = in[45];
    if (number < 1 || number > MAX_EMERGENCY_SYSTEMS)
        return false;
    EMERGENCY_SYSTEM_INFO& s = table[number - 1];
    std::memset(&s, 0xFF, sizeof s);
    std::memset(s.Name, 0xFF, sizeof s.Name);
    int n = 0;
    for (; n < 16; ++n) {
        const char16_t unit = get16(in + 2 * n);
        if (unit == 0 || unit == 0xFFFF)
            break;
        s.Name[n] = unit;
    }
    s.Name[n] = 0;
    s.EmergencyChannel = get16(in + 32);
    s.Mode = in[34] & 7;
    s.FlagE1 = (in[34] >> 3) & 1;
    s.FlagE3 = (in[34] >> 7) & 1;
    if (form == Form::Analog) {
        s.OptO1 = (in[34] >> 4) & 7;
        s.FlagE2 = 0; // not in the analog form: keep the value the defaults give
    } else {
        s.OptO1 = (in[34] >> 4) & 3;
        s.FlagE2 = (in[34] >> 6) & 1;
    }
    s.V1 = in[35];
    s.V2 = in[36];
    s.V3 = in[37];
    s.V4 = in[38];
    s.V5 = in[39];
    s.W = get16(in + 40);
    uint8_t* flags[7] = {&s.F1, &s.F2, &s.F3, &s.F4, &s.F5, &s.F6, &s.F7};
    for (int i = 0; i < 7; ++i)
        *flags[i] = (in[42] >> i) & 1;
    s.V6 = in[43];
    if (form == Form::Analog) {
        s.OptO2 = in[44] & 1;
        s.FlagG1 = (in[44] >> 1) & 1;
    } else {
        s.OptO2 = in[44] & 3;
        if (s.OptO2 == 3)
            s.OptO2 = 0;
        s.FlagG1 = (in[44] >> 2) & 1;
        if (form == Form::Digital)
            s.FlagG2 = (in[44] >> 3) & 1;
    }
    s.SystemNumber = uint8_t(number);
    s.FreeMark = 0;
    return true;
}

// System 1 in use, the rest free: the defaults of the MDC, 5-tone and analog tables.
void initSignallingTable(EMERGENCY_SYSTEM_INFO (&table)[MAX_EMERGENCY_SYSTEMS], Form form, bool fiveTone)
{
    std::memset(table, 0xFF, sizeof table);
    EMERGENCY_SYSTEM_INFO& s = table[0];
    setName(s.Name, u"12345");
    s.EmergencyChannel = 0;
    s.Mode = 2;
    s.FlagE1 = form == Form::Analog ? 1 : 0;
    s.OptO1 = 0;
    s.FlagE2 = 0;
    s.FlagE3 = 0;
    s.V1 = 15;
    s.V2 = 5;
    s.V3 = form == Form::Analog ? 0 : 1;
    s.V4 = 10;
    s.V5 = 10;
    s.W = 1;
    s.F1 = 0;
    s.F2 = 0;
    s.F3 = 1;
    s.F4 = 0;
    s.F5 = 0;
    s.F6 = 0;
    s.F7 = fiveTone ? 1 : 0;
    s.V6 = 1;
    s.OptO2 = 0;
    s.FlagG1 = 0;
    s.SystemNumber = 1;
    s.FreeMark = 0;
}

} // namespace

// ---- defaults ----

void CMachineData::InitEmergency()
{
    InitDigitalEmergency();
    InitMdcEmergency();
    InitFiveToneEmergency();
    InitAnalogEmergency();
    InitManDown();
}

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

// ---- loading ----

bool CMachineData::LoadEmergency()
{
    if (!LoadDigitalEmergency())
        return false;
    if (!(m_model.FiveToneSet() ? LoadFiveToneEmergency() : LoadMdcEmergency()))
        return false;
    if (!LoadManDown())
        return false;
    return !m_model.Has(TABLE_ANALOG_EMERGENCY) || LoadAnalogEmergency();
}

bool CMachineData::LoadEmergencyTable(const char* path, EMERGENCY_SYSTEM_INFO (&table)[MAX_EMERGENCY_SYSTEMS],
                                      void (CMachineData::*initDefaults)())
{
    const uint32_t node = RecFileFindNode(m_pFile, path);
    if (!node) {
        (this->*initDefaults)();
        return true;
    }
    const Form form = &table == &m_emergencyDigital  ? Form::Digital
                      : &table == &m_emergencyAnalog ? Form::Analog
                                                     : Form::Full;
    std::memset(table, 0xFF, sizeof table);
    return ForEachRecordChild(node, kSystemLength, MAX_EMERGENCY_SYSTEMS,
                              [&](const uint8_t* data) { return unpackSystem(data, form, table); });
}

bool CMachineData::LoadDigitalEmergency()
{
    return LoadEmergencyTable("/9/1", m_emergencyDigital, &CMachineData::InitDigitalEmergency);
}

bool CMachineData::LoadFiveToneEmergency()
{
    return LoadEmergencyTable("/9/2", m_emergencyFiveTone, &CMachineData::InitFiveToneEmergency);
}

bool CMachineData::LoadMdcEmergency()
{
    return LoadEmergencyTable("/9/3", m_emergencyMdc, &CMachineData::InitMdcEmergency);
}

bool CMachineData::LoadAnalogEmergency()
{
    return LoadEmergencyTable("/9/5", m_emergencyAnalog, &CMachineData::InitAnalogEmergency);
}

bool CMachineData::LoadManDown()
{
    uint8_t b[kManDownLength];
    const int read = ReadNodeAt("/9/4", b, sizeof b);
    if (read < 0) {
        InitManDown();
        return true;
    }
    if (read != kManDownLength)
        return false;
    MAN_DOWN_INFO& m = m_manDown;
    m.LoneWorkerOn = b[0] & 1;
    m.bLoneWorkerBackup = (b[0] >> 1) & 1;
    m.bLoneWorkerPreAlert = (b[0] >> 2) & 1;
    m.LoneWorkerResponseTime = b[1];
    m.LoneWorkerReminderTime = b[2];
    m.ScurityInquirePreAlertTime = b[4];
    m.ManDownDelayTime = std::max<uint8_t>(b[8], 10);
    m.ManDownPreAlertTime = std::max<uint8_t>(b[9], 10);
    const int8_t portion = int8_t(b[10]);
    m.ManDownPreProPortion = portion < 10 || portion > 64 ? 30 : uint8_t(portion / 5 * 5);
    m.bManDown = b[11] & 1;
    if (m_model.Has(TABLE_ANALOG_EMERGENCY)) {
        m.StaticEmerDelayTime = b[5];
        m.StaticEmerPreAlertTime = b[6];
        m.bStatic = (b[11] >> 1) & 1;
    }
    return true;
}

// ---- saving ----

bool CMachineData::SaveEmergency(uint32_t parent)
{
    if (!SaveDigitalEmergency(parent))
        return false;
    if (!(m_model.FiveToneSet() ? SaveFiveToneEmergency(parent) : SaveMdcEmergency(parent)))
        return false;
    if (!SaveManDown(parent))
        return false;
    return !m_model.Has(TABLE_ANALOG_EMERGENCY) || SaveAnalogEmergency(parent);
}

bool CMachineData::SaveEmergencyTable(uint32_t parent, uint16_t id,
                                      const EMERGENCY_SYSTEM_INFO (&table)[MAX_EMERGENCY_SYSTEMS])
{
    const Form form = &table == &m_emergencyDigital ? Form::Digital : Form::Full;
    uint16_t used = 0;
    for (const EMERGENCY_SYSTEM_INFO& s : table)
        used += s.isUsed() ? 1 : 0;
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, id, 0, used);
    if (!node)
        return false;
    uint8_t data[kSystemLength];
    uint16_t childId = 0;
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i) {
        if (!table[i].isUsed())
            continue;
        packSystem(table[i], i + 1, form, data);
        if (!AppendDataNode(node, ++childId, data, kSystemLength))
            return false;
    }
    return true;
}

bool CMachineData::SaveDigitalEmergency(uint32_t parent)
{
    return SaveEmergencyTable(parent, 1, m_emergencyDigital);
}

bool CMachineData::SaveFiveToneEmergency(uint32_t parent)
{
    return SaveEmergencyTable(parent, 2, m_emergencyFiveTone);
}

bool CMachineData::SaveMdcEmergency(uint32_t parent)
{
    return SaveEmergencyTable(parent, 3, m_emergencyMdc);
}

bool CMachineData::SaveAnalogEmergency(uint32_t parent)
{
    // One child per slot, so child id = system number; a free slot is a deleted placeholder.
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 5, 0, MAX_EMERGENCY_SYSTEMS);
    if (!node)
        return false;
    uint8_t data[kSystemLength];
    for (int i = 0; i < MAX_EMERGENCY_SYSTEMS; ++i) {
        const uint16_t id = uint16_t(i + 1);
        if (!m_emergencyAnalog[i].isUsed()) {
            const uint32_t child = RecFileAppendNode(m_pFile, node, NODE_LINK_CHILD, id, kSystemLength, 0);
            if (!child || RecFileDeleteNode(m_pFile, child) != 0)
                return false;
            continue;
        }
        packSystem(m_emergencyAnalog[i], id, Form::Analog, data);
        if (!AppendDataNode(node, id, data, kSystemLength))
            return false;
    }
    return true;
}

bool CMachineData::SaveManDown(uint32_t parent)
{
    const MAN_DOWN_INFO& m = m_manDown;
    uint8_t b[kManDownLength];
    std::memset(b, 0xFF, sizeof b);
    b[0] = uint8_t(0xF8 | (m.LoneWorkerOn & 1) | (m.bLoneWorkerBackup & 1) << 1 |
                   (m.bLoneWorkerPreAlert & 1) << 2);
    b[1] = m.LoneWorkerResponseTime;
    b[2] = m.LoneWorkerReminderTime;
    b[4] = m.ScurityInquirePreAlertTime;
    b[8] = m.ManDownDelayTime;
    b[9] = m.ManDownPreAlertTime;
    b[10] = m.ManDownPreProPortion;
    b[11] = uint8_t(0xFE | (m.bManDown & 1));
    if (m_model.Has(TABLE_ANALOG_EMERGENCY)) {
        b[5] = m.StaticEmerDelayTime;
        b[6] = m.StaticEmerPreAlertTime;
        b[11] = uint8_t(0xFC | (m.bManDown & 1) | (m.bStatic & 1) << 1);
    }
    return AppendDataNode(parent, 4, b, kManDownLength) != 0;
}
