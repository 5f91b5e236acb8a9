// General settings (node /2/1): one packed sub-block per child, each with its own defaults.
// A child that is missing takes its own block's defaults and the reading goes on with the next,
// so no block keeps what an earlier file left in the image.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/base/clock.h"
#include "core/model/bytefield.h"
#include "core/model/fieldtable.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordtable.h"

namespace {

using Lcd = GEN_LCD_INFO;
using Time = GEN_TIME_INFO;
using Entry = GEN_TIME_ENTRY;

// A text field as stored, the units behind its end included, so that it saves back unchanged; the
// place behind the stored units is 0xFFFF, or the terminator of a text that fills them all.
template <size_t N> void takeStoredText(char16_t (&field)[N], const uint8_t* in, int units)
{
    std::fill(std::begin(field), std::end(field), char16_t(0xFFFF));
    takeText(field, int(N), in, units);
}
using Mic = GEN_MIC_INFO;
using Chan = GEN_CHAN_INFO;
using Sel = GEN_CHAN_SELECTION;
using Date = GEN_DATE_RANGE_INFO;
using DateTime = GEN_DATE_TIME;
using Res8 = GEN_RESERVED8_INFO;
using Audio = GEN_AUDIO_INFO;
using Res11 = GEN_RESERVED11_INFO;
using Vox = GEN_VOX_INFO;
using Vib = GEN_VIBRATE_INFO;
using Gps = GPS_INFO;
using Misc = GEN_MISC_INFO;

// Six bytes of settings and 16 text units of two bytes each. Entry 0 starts at 2 and entry 1 at
// 40.
constexpr int kTimeEntrySize = 38;
// The largest ID the radio takes; larger ones in a file fall back.
constexpr uint32_t kMaxRadioId = 16776415;

// The two overloads let packing code, which sees a const image, and unpacking code use the same
// spelling.
GENERAL_SETTINGS_INFO& gen(CMachineData& m)
{
    return m.m_generalSettings;
}
const GENERAL_SETTINGS_INFO& gen(const CMachineData& m)
{
    return m.m_generalSettings;
}

// A block of the general settings written and read by its field table alone.
template <auto Block, const auto& Fields> void packBlock(const CMachineData& m, uint8_t* out)
{
    // Block picks the member and Fields its table, so the instance fits the plain function pointer
    // of a BlockNode. It suits blocks whose bytes all come from the table; microphone, audio and
    // VOX use it for packing but read with their own code, since they correct values.
    PackFields<Fields>(gen(m).*Block, out);
}
template <auto Block, const auto& Fields> void unpackBlock(CMachineData& m, const uint8_t* in)
{
    UnpackFields<Fields>(gen(m).*Block, in);
}
const GeneralFacts& facts(const CMachineData& m)
{
    // Asked afresh at each call, so once UseModelState has changed the model, later calls follow
    // the new one.
    return m.Model().General();
}

// A password-like text: its characters only (no terminator), the rest of the field left 0xFF.
template <size_t N> void putChars(uint8_t* out, const char16_t (&text)[N], int units)
{
    // Stops at a terminator, at an unused 0xFFFF unit or after the given number of units. A text
    // of three characters therefore writes six bytes and leaves the rest of the field to the
    // buffer's fill.
    for (int i = 0; i < units && text[i] != 0 && text[i] != 0xFFFF; ++i)
        put16(out + 2 * i, text[i]);
}

// ---- field tables ----

constexpr RecordField<Lcd> kLcdFields[] = {
    RecordField<Lcd>::byte(&Lcd::Opt1, 0),          RecordField<Lcd>::bits(&Lcd::Opt2, 1, 0, 2),
    RecordField<Lcd>::bits(&Lcd::Opt3, 1, 2, 2),    RecordField<Lcd>::bits(&Lcd::Opt4, 1, 4, 4),
    RecordField<Lcd>::bits(&Lcd::Opt5, 2, 0, 4),    RecordField<Lcd>::byte(&Lcd::Opt6, 3),
    RecordField<Lcd>::flag(&Lcd::F1, 4, 0),         RecordField<Lcd>::flag(&Lcd::F2, 4, 1),
    RecordField<Lcd>::flag(&Lcd::F3, 4, 2),         RecordField<Lcd>::invertedFlag(&Lcd::F4, 4, 3),
    RecordField<Lcd>::invertedFlag(&Lcd::F5, 4, 4),
};

// All in byte 0; bits 4 and 5 belong to no field here.
constexpr RecordField<Time> kTimeFields[] = {
    RecordField<Time>::flag(&Time::bShowTime, 0, 0),     RecordField<Time>::bits(&Time::TimeFormat, 0, 1, 1),
    RecordField<Time>::flag(&Time::bShowDate, 0, 2),     RecordField<Time>::flag(&Time::T4, 0, 3),
    RecordField<Time>::bits(&Time::DateFormat, 0, 6, 2),
};
// One entry at 2 + 38 * n; its text (bytes 6-37) is done by hand.
constexpr RecordField<Entry> kEntryFields[] = {
    RecordField<Entry>::flag(&Entry::Enable, 0, 0), RecordField<Entry>::flag(&Entry::Flag, 0, 1),
    RecordField<Entry>::byte(&Entry::ByteA, 1),     RecordField<Entry>::byte(&Entry::ByteB, 2),
    RecordField<Entry>::byte(&Entry::ByteC, 3),     RecordField<Entry>::byte(&Entry::AlertTemplate, 4),
};

// bDeNoise is stored inverted, so its default of 0 goes into the file as a set bit.
constexpr RecordField<Mic> kMicFields[] = {
    RecordField<Mic>::flag(&Mic::InMicSource, 0, 0),
    RecordField<Mic>::flag(&Mic::OutMicSource, 0, 1),
    RecordField<Mic>::flag(&Mic::bAnaMicAutoGain, 0, 2),
    RecordField<Mic>::flag(&Mic::bDigiMicAutoGain, 0, 3),
    RecordField<Mic>::invertedFlag(&Mic::bDeNoise, 0, 4),
    RecordField<Mic>::byte(&Mic::DigiIntMicGain, 1),
    RecordField<Mic>::byte(&Mic::DigiExtMicGain, 2),
    RecordField<Mic>::byte(&Mic::AnaIntMicGain, 3),
    RecordField<Mic>::byte(&Mic::AnaExtMicGain, 4),
};

// These flags also decide in kPasswordChild which of the three texts are written at all.
constexpr RecordField<GEN_PASSWORD_INFO> kPasswordFields[] = {
    RecordField<GEN_PASSWORD_INFO>::flag(&GEN_PASSWORD_INFO::bPasEnableRadio, 0, 0),
    RecordField<GEN_PASSWORD_INFO>::flag(&GEN_PASSWORD_INFO::bPasEnableRW, 0, 1),
    RecordField<GEN_PASSWORD_INFO>::flag(&GEN_PASSWORD_INFO::bPasEnableActive, 0, 2),
};

constexpr RecordField<Chan> kChanFields[] = {
    RecordField<Chan>::flag(&Chan::ChanFlag, 0, 0),
    RecordField<Chan>::bits(&Chan::ChanOpt, 0, 1, 2),
    RecordField<Chan>::byte(&Chan::ChanByte, 1),
};
// A selection: zone, a 0xFF byte, then the channel; at 2 and 6 in child 5, at 0 in child 6.
constexpr RecordField<Sel> kSelectionFields[] = {
    RecordField<Sel>::byte(&Sel::Zone, 0),
    RecordField<Sel>::word(&Sel::Channel, 2),
};

constexpr RecordField<Date> kDateFlagFields[] = {
    RecordField<Date>::flag(&Date::Flag1, 0, 0),
    RecordField<Date>::flag(&Date::Flag2, 0, 1),
};
// A date and time at 2 (start) and 7 (end); the year (its first byte) is done by hand.
constexpr RecordField<DateTime> kDateTimeFields[] = {
    RecordField<DateTime>::byte(&DateTime::Month, 1),
    RecordField<DateTime>::byte(&DateTime::Day, 2),
    RecordField<DateTime>::byte(&DateTime::Hour, 3),
    RecordField<DateTime>::byte(&DateTime::Minute, 4),
};

constexpr RecordField<Res8> kReserved8Fields[] = {
    RecordField<Res8>::bits(&Res8::R1, 0, 0, 2),
    RecordField<Res8>::bits(&Res8::R2, 0, 2, 2),
    RecordField<Res8>::bits(&Res8::R3, 0, 4, 2),
    RecordField<Res8>::flag(&Res8::R4, 0, 6),
};

// Child 10; A5 is mended by hand. L3 and L4 live in child 20.
constexpr RecordField<Audio> kAudioFields[] = {
    RecordField<Audio>::byte(&Audio::L1, 0),    RecordField<Audio>::byte(&Audio::L2, 1),
    RecordField<Audio>::byte(&Audio::A2, 2),    RecordField<Audio>::byte(&Audio::A4, 3),
    RecordField<Audio>::byte(&Audio::A1, 4),    RecordField<Audio>::invertedFlag(&Audio::F1, 5, 0),
    RecordField<Audio>::flag(&Audio::F2, 5, 1), RecordField<Audio>::invertedFlag(&Audio::F3, 5, 2),
    RecordField<Audio>::byte(&Audio::A5, 6),    RecordField<Audio>::byte(&Audio::A3, 7, 9, 4),
};
// The same Audio block is split over two nodes: this table is applied in child 20, where bytes 110
// and 111 lie between fields of Misc.
constexpr RecordField<Audio> kAudioLevelFields[] = {
    RecordField<Audio>::byte(&Audio::L3, 110, 62, 51),
    RecordField<Audio>::byte(&Audio::L4, 111, 62, 57),
};

constexpr RecordField<Res11> kReserved11Fields[] = {
    RecordField<Res11>::byte(&Res11::S1, 0),
    RecordField<Res11>::flag(&Res11::S2, 1, 0),
};

constexpr RecordField<Vox> kVoxFields[] = {
    RecordField<Vox>::flag(&Vox::bVox, 0, 0),
    RecordField<Vox>::flag(&Vox::bCancel, 0, 1),
    RecordField<Vox>::flag(&Vox::bVoxProceedTone, 0, 2),
    RecordField<Vox>::flag(&Vox::bNoVoxWhenRx, 0, 3),
    RecordField<Vox>::byte(&Vox::VoxGainLevel, 1),
    RecordField<Vox>::byte(&Vox::VoxKeepTime, 2),
};

constexpr RecordField<Vib> kVibrateFields[] = {
    RecordField<Vib>::flag(&Vib::bVibrate, 0, 0),          RecordField<Vib>::flag(&Vib::bCallAlert, 0, 1),
    RecordField<Vib>::flag(&Vib::bCalledIn, 0, 2),         RecordField<Vib>::flag(&Vib::bMsgReceive, 0, 3),
    RecordField<Vib>::flag(&Vib::bEmergencyReceive, 0, 4),
};

// GPS on (bit 0), the report type (12) and the PDU type (18) are done by hand.
constexpr RecordField<Gps> kGpsFields[] = {
    RecordField<Gps>::flag(&Gps::bGpsBatterySave, 0, 2),
    RecordField<Gps>::flag(&Gps::bGpsReportStatue, 0, 3),
    RecordField<Gps>::flag(&Gps::bGpsErrorReport, 0, 4),
    RecordField<Gps>::flag(&Gps::bGpsTxIOffReport, 0, 5),
    RecordField<Gps>::flag(&Gps::bGpsTxIOnReport, 0, 6),
    RecordField<Gps>::flag(&Gps::bGpsLowBatteryReport, 0, 7),
    RecordField<Gps>::flag(&Gps::bGpsLossPosReport, 1, 0),
    RecordField<Gps>::flag(&Gps::bGpsRegainPosReport, 1, 1),
    RecordField<Gps>::flag(&Gps::bGpsDataSave, 1, 2),
    RecordField<Gps>::invertedFlag(&Gps::bPTTLooseReport, 1, 3),
    RecordField<Gps>::byte(&Gps::GpsZone, 2),
    RecordField<Gps>::byte(&Gps::GPSBatterySaveIntervalTime, 3),
    RecordField<Gps>::dword(&Gps::DestinationID, 4),
    RecordField<Gps>::dword(&Gps::GpsCommandID, 8),
    RecordField<Gps>::byte(&Gps::GpsDefaultReportInterval, 13),
    RecordField<Gps>::byte(&Gps::GpsDefaultReportDis, 14),
    RecordField<Gps>::byte(&Gps::AlarmPosRateFac, 15),
    RecordField<Gps>::word(&Gps::MiniReportInterval, 16),
    RecordField<Gps>::byte(&Gps::GpsMaxAge, 19),
    RecordField<Gps>::byte(&Gps::GpsDispalyFormat, 21, 1, 0),
    RecordField<Gps>::word(&Gps::GpsDataSaveInterval, 22),
};

// Child 17. Battery save option 1 (stored plus one) is done by hand.
constexpr RecordField<Misc> kMiscAFields[] = {
    RecordField<Misc>::byte(&Misc::AudioOptA7, 0),
    RecordField<Misc>::byte(&Misc::FiveToneOpt1, 1),
    RecordField<Misc>::byte(&Misc::FiveToneOpt2, 2),
    RecordField<Misc>::flag(&Misc::bKeypadAutoLock, 3, 0),
    RecordField<Misc>::bits(&Misc::KeypadAutoLockTime, 3, 1, 6),
    RecordField<Misc>::bits(&Misc::BatterySaveOpt2, 10, 4, 4),
    RecordField<Misc>::flag(&Misc::AudioFlagF4, 11, 0),
    RecordField<Misc>::flag(&Misc::TempProtect, 11, 1),
    RecordField<Misc>::bits(&Misc::DigiOpt2, 11, 2, 6, 3, 0),
    RecordField<Misc>::word(&Misc::AudioValueV1, 12),
    RecordField<Misc>::word(&Misc::AudioValueV2, 14),
};
// Stored in child 17 only where the keypad extension is in use.
constexpr RecordField<Misc> kKeypadFields[] = {
    RecordField<Misc>::flag(&Misc::KeypadExtK1, 3, 7), RecordField<Misc>::byte(&Misc::KeypadExtK2, 4),
    RecordField<Misc>::byte(&Misc::KeypadExtK3, 5),    RecordField<Misc>::word(&Misc::KeypadExtK4, 6),
    RecordField<Misc>::word(&Misc::KeypadExtK5, 8),
};

// Child 20. Byte 3 is cleared before its flags go in; the mirror flags, the password, the IDs and
// the bounded words and ranges are done by hand.
constexpr RecordField<Misc> kMiscBFields[] = {
    RecordField<Misc>::byte(&Misc::PowerLevelHigh, 0),
    RecordField<Misc>::byte(&Misc::PowerLevelLow, 1),
    RecordField<Misc>::byte(&Misc::MiscOpt1, 2),
    RecordField<Misc>::flag(&Misc::MiscFlag1, 3, 0),
    RecordField<Misc>::flag(&Misc::MiscFlag2, 3, 1),
    RecordField<Misc>::flag(&Misc::DigiFlag2, 3, 2),
    RecordField<Misc>::dword(&Misc::IdValue1, 4),
    RecordField<Misc>::dword(&Misc::IdValue2, 8),
    RecordField<Misc>::byte(&Misc::AudioOptA8, 12, 3, 0),
    RecordField<Misc>::byte(&Misc::IntExtMic, 13, 2, 0),
    RecordField<Misc>::byte(&Misc::DigiMirrorFlag1, 14),
    RecordField<Misc>::byte(&Misc::DigiMirrorFlag2, 15),
    RecordField<Misc>::word(&Misc::MiscValue1, 49),
    RecordField<Misc>::byte(&Misc::DigiOpt3, 51),
    RecordField<Misc>::byte(&Misc::MiscOpt2, 52, 2, 0),
    RecordField<Misc>::byte(&Misc::MiscOpt3, 53, 2, 0),
    RecordField<Misc>::word(&Misc::ContactRef1, 54),
    RecordField<Misc>::word(&Misc::StatusRef1, 56),
    RecordField<Misc>::word(&Misc::ContactRef2, 58),
    RecordField<Misc>::word(&Misc::StatusRef2, 60),
    RecordField<Misc>::byte(&Misc::DigiFlag1, 62, 1, 0),
    RecordField<Misc>::byte(&Misc::MiscFlag3, 63, 1, 0),
    RecordField<Misc>::dword(&Misc::DigiId, 64),
    RecordField<Misc>::byte(&Misc::MiscOpt4, 69, 3, 0),
    RecordField<Misc>::byte(&Misc::MiscOpt5, 70, 3, 0),
    RecordField<Misc>::byte(&Misc::ChannelEditEnable, 71),
    RecordField<Misc>::byte(&Misc::MiscOpt6, 88),
    RecordField<Misc>::invertedFlag(&Misc::MiscFlag4, 89, 0),
    RecordField<Misc>::invertedFlag(&Misc::MiscFlag5, 89, 1),
    RecordField<Misc>::invertedFlag(&Misc::MiscFlag6, 89, 2),
    RecordField<Misc>::invertedFlag(&Misc::MiscFlag7, 89, 3),
    RecordField<Misc>::byte(&Misc::MiscOpt7, 90),
    RecordField<Misc>::byte(&Misc::MiscOpt8, 91),
    RecordField<Misc>::dword(&Misc::MiscId, 94),
    RecordField<Misc>::word(&Misc::MiscValue2, 98),
    RecordField<Misc>::word(&Misc::MiscValue3, 100),
    RecordField<Misc>::word(&Misc::MiscValue4, 102),
    RecordField<Misc>::word(&Misc::NoServiceToneInterval, 104),
    RecordField<Misc>::byte(&Misc::DigiOpt4, 106, 15, 15),
    RecordField<Misc>::byte(&Misc::ModelOption, 107, 1, 0),
    RecordField<Misc>::byte(&Misc::Agc, 108, 1, 0),
    RecordField<Misc>::byte(&Misc::AGCTargetLevel, 109, 7, 6),
    RecordField<Misc>::byte(&Misc::DigiOpt1, 112, 200, 1),
    RecordField<Misc>::word(&Misc::MiscValue5, 114),
};

// ---- defaults of each block ----

void initDisplay(CMachineData& m)
{
    Lcd& d = gen(m).Lcd;
    d.Opt1 = 0;
    d.Opt2 = 2;
    d.Opt3 = facts(m).displayOpt3;
    d.Opt4 = 1;
    d.Opt5 = 5;
    // Saved as 30 / 5 = 6 in the upper half of byte 2, so only multiples of 5 come back unchanged.
    d.DisplayTime = 30;
    d.Opt6 = 30;
    const uint8_t sub = m.Model().radioSubType;
    setName(d.WelcomeText, sub == 18 || sub == 20 ? u"My Radio" : u"Welcome");
    d.F1 = 0;
    d.F2 = 0;
    d.F3 = 1;
    d.F4 = 1;
    d.F5 = 0;
    // This field is stored in child 20, not in this block. Child 20 is read later, so a value
    // stored there replaces this one.
    gen(m).Misc.DigiFlag2 = 0;
}

void initTime(CMachineData& m)
{
    Time& t = gen(m).Time;
    t.bShowTime = 1;
    t.TimeFormat = 0;
    t.bShowDate = 0;
    t.DateFormat = 0;
    t.T4 = 1;
    for (Entry& e : t.Entries) {
        e.Enable = e.ByteA = e.Flag = e.ByteB = e.ByteC = e.AlertTemplate = 0;
        setName(e.Text, u"");
    }
}

void initMic(CMachineData& m)
{
    Mic& mic = gen(m).Mic;
    mic.InMicSource = 0;
    mic.OutMicSource = 1;
    mic.bAnaMicAutoGain = 0;
    mic.bDigiMicAutoGain = 0;
    mic.bDeNoise = 0;
    // The order is fixed: digital internal, digital external, analog internal, analog external. A
    // model's fact table has to list its gains the same way.
    const uint8_t* gains = facts(m).micGains;
    mic.DigiIntMicGain = gains[0];
    mic.DigiExtMicGain = gains[1];
    mic.AnaIntMicGain = gains[2];
    mic.AnaExtMicGain = gains[3];
}

void initPasswords(CMachineData& m)
{
    GEN_PASSWORD_INFO& p = gen(m).Password;
    p.bPasEnableRadio = p.bPasEnableRW = p.bPasEnableActive = 0;
    setName(p.PasRadio, u"");
    setName(p.PasRW, u"");
    setName(p.PasActive, u"");
    // The channel edit password belongs to the same group but is stored in child 20. When a file
    // lacks child 4, this clears it first and a child 20 that is present then brings it back.
    gen(m).Misc.ChannelEditEnable = 0;
    setName(gen(m).Misc.PasChanEdit, u"");
}

void initChannelSelections(CMachineData& m)
{
    Chan& c = gen(m).Chan;
    c.ChanFlag = 0;
    c.ChanOpt = 0;
    c.ChanByte = 2;
    // Only the first two selections are part of child 5. The third has its own node and its own
    // default, so a missing child 5 leaves it alone.
    for (int i = 0; i < 2; ++i)
        c.Selections[i] = {255, 0xFFFF};
}

void initThirdChannelSelection(CMachineData& m)
{
    // Zone 255 and channel 0xFFFF are the all-ones values of their fields, as in the first two
    // selections.
    gen(m).Chan.Selections[2] = {255, 0xFFFF};
}

void initDateRange(CMachineData& m)
{
    Date& d = gen(m).DateRange;
    d.Flag1 = d.Flag2 = 0;
    // Taken from the clock once, so start and end carry the same hour and minute; the defaults
    // differ with the moment they are made.
    const QDateTime now = olvy::currentDateTime();
    const QDate day = now.date();
    d.Start = {uint16_t(day.year()), uint8_t(day.month()), uint8_t(day.day()), uint8_t(now.time().hour()),
               uint8_t(now.time().minute())};
    d.End = d.Start;
    // The end lies one month after the start. A start in month 12 of 2030 ends in month 1 of 2031;
    // otherwise only the month goes up by one.
    if (d.End.Month == 12) {
        d.End.Month = 1;
        ++d.End.Year;
    } else {
        ++d.End.Month;
    }
}

void initReserved8(CMachineData& m)
{
    gen(m).Reserved8 = {1, 3, 1, 0};
}

void initAudio(CMachineData& m)
{
    Audio& a = gen(m).Audio;
    const GeneralFacts& f = facts(m);
    a.L1 = f.audioLevels[0];
    a.L2 = f.audioLevels[1];
    // L3 and L4 are set here for a full reset. In a load, child 20 comes later and sets them
    // again, from its stored bytes or from its own defaults.
    a.L3 = f.audioLevels[2];
    a.L4 = f.audioLevels[3];
    a.A1 = f.audioA1;
    a.A2 = f.audioA2;
    a.A3 = 4;
    a.A4 = 9;
    a.F1 = 0;
    a.A5 = 2;
    a.F2 = f.audioF2;
    a.F3 = 0;
    // Another field kept in child 20, so what is read there later takes the place of this 1.
    gen(m).Misc.DigiOpt1 = 1;
}

void initReserved11(CMachineData& m)
{
    gen(m).Reserved11 = {0, 0};
}

void initVox(CMachineData& m)
{
    // The values go to the members in the order the struct declares them, so moving a member would
    // silently shift the defaults. The same holds for the reserved blocks and the vibration block.
    gen(m).Vox = {0, 0, 0, 1, 5, 5};
}

void initVibration(CMachineData& m)
{
    gen(m).Vibrate = {0, 0, 0, 0, 0};
}

void initGps(CMachineData& m)
{
    Gps& g = gen(m).Gps;
    // Fills the whole block before the members are set one by one, so anything not named below
    // holds the fill.
    fillFree(g);
    g.GpsOn = g.bGpsBatterySave = g.bGpsReportStatue = g.bGpsErrorReport = g.bGpsTxIOffReport = 0;
    g.bGpsTxIOnReport = g.bGpsLowBatteryReport = g.bGpsLossPosReport = g.bGpsRegainPosReport = 0;
    g.bGpsDataSave = g.bPTTLooseReport = 0;
    // The radio's time zone: that of the language's country.
    g.GpsZone = m.Env().langBase == 100000 ? 20 : 12;
    g.GPSBatterySaveIntervalTime = 1;
    g.DestinationID = 123;
    g.GpsCommandID = 123;
    g.GpsDefaultReportType = 0;
    g.GpsDefaultReportInterval = 0;
    g.GpsDefaultReportDis = 0;
    g.AlarmPosRateFac = 1;
    g.MiniReportInterval = 1;
    g.DefaultLipPDUType = 0;
    g.GpsMaxAge = 35;
    g.GpsLossRegainMiniInterval = 0;
    g.GpsDispalyFormat = 0;
    g.GpsDataSaveInterval = 2;
}

// Sets only the two power levels of x, so it can work on a block that is not yet in the image. For
// MobileHigh, frequency band number 0 gives 50 or 45 and the others 45 or 40, depending on the
// environment's switches, with 25 as the low level in both cases.
void defaultPowerLevels(const CMachineData& m, Misc& x)
{
    const ModelState& s = m.Model();
    switch (s.General().power) {
    case PowerClass::MobileHigh:
        if (s.freqNo == 0)
            x.PowerLevelHigh = m.Env().mobile50W ? 50 : 45;
        else
            x.PowerLevelHigh = m.Env().mobile45W ? 45 : 40;
        x.PowerLevelLow = 25;
        break;
    case PowerClass::Mobile:
        x.PowerLevelHigh = 25;
        x.PowerLevelLow = 5;
        break;
    case PowerClass::LowPower:
        x.PowerLevelHigh = 3;
        x.PowerLevelLow = 1;
        break;
    case PowerClass::Portable:
        // A portable starts at 19 when freqNo is 0 and at 15 otherwise.
        x.PowerLevelHigh = s.freqNo == 0 ? 19 : 15;
        x.PowerLevelLow = 3;
        break;
    }
}

// Returns a complete block instead of writing to the image. Misc is shared by children 17 and 20,
// and each of them copies just its own fields from this result when its node is missing, so the
// other child's values survive.
Misc defaultMisc(const CMachineData& m)
{
    const GeneralFacts& f = facts(m);
    Misc x;
    // Comes before the single values so that no member is left uninitialised in the local block.
    fillFree(x);
    x.AudioOptA7 = 3;
    x.FiveToneOpt1 = x.FiveToneOpt2 = 10;
    x.bKeypadAutoLock = 0;
    x.KeypadAutoLockTime = 10;
    x.BatterySaveOpt1 = 1;
    x.BatterySaveOpt2 = 2;
    x.ModelOption = 0;
    x.Agc = 0;
    x.AGCTargetLevel = 6;
    x.AudioFlagF4 = f.audioF4;
    x.AudioValueV1 = x.AudioValueV2 = 255;
    x.TempProtect = m.Model().radioKind != 0 ? 1 : 0;
    defaultPowerLevels(m, x);
    x.MiscOpt1 = 0;
    x.MiscFlag1 = 0;
    x.IdValue1 = x.IdValue2 = 1;
    x.AudioOptA8 = 0;
    x.IntExtMic = 0;
    // 0x5A is the value that mirrorFlag reads as a clear flag.
    x.DigiMirrorFlag1 = x.DigiMirrorFlag2 = 0x5A;
    x.MiscValue1 = 60;
    x.MiscFlag2 = 1;
    x.DigiOpt3 = 37;
    x.MiscOpt2 = x.MiscOpt3 = 0;
    x.ContactRef1 = x.ContactRef2 = 2;
    x.StatusRef1 = x.StatusRef2 = 1;
    x.DigiFlag1 = 0;
    x.DigiId = 1;
    x.MiscValue2 = 1022;
    x.MiscValue3 = 1023;
    x.MiscValue4 = 999;
    x.NoServiceToneInterval = 0;
    x.DigiOpt4 = 15;
    x.MiscFlag3 = 0;
    x.MiscOpt4 = x.MiscOpt5 = 0;
    x.ChannelEditEnable = 0;
    setName(x.PasChanEdit, u"");
    x.MiscOpt6 = 16;
    x.MiscFlag4 = 0;
    // Starts set only for the variant itself; prepareSave sets it again for that model before each
    // save.
    x.MiscFlag5 = f.Is(GEN_MISC_FLAG5_VARIANT) ? 1 : 0;
    x.MiscFlag6 = x.MiscFlag7 = 0;
    x.MiscOpt7 = 5;
    x.MiscOpt8 = 3;
    x.MiscId = 1;
    x.MiscValue5 = 60;
    x.DigiOpt1 = 1;
    x.DigiOpt2 = 0;
    x.DigiFlag2 = 0;
    x.KeypadExtK1 = 0;
    x.KeypadExtK2 = 1;
    x.KeypadExtK3 = 5;
    x.KeypadExtK4 = 15;
    x.KeypadExtK5 = 10;
    x.DigiOpt5 = 192;
    x.DigiOpt6 = 6064;
    x.BatteryType = 0;
    return x;
}

void initMisc(CMachineData& m)
{
    gen(m).Misc = defaultMisc(m);
}

void initIp(CMachineData& m)
{
    GEN_IP_INFO& ip = gen(m).Ip;
    const uint8_t address[4] = {192, 168, 1, 100}, mask[4] = {255, 255, 255, 254},
                  gateway[4] = {192, 168, 1, 1};
    std::memcpy(ip.Address, address, 4);
    std::memcpy(ip.Mask, mask, 4);
    std::memcpy(ip.Gateway, gateway, 4);
    // What the radio keeps there is its own: a missing node must not hand on another file's bytes.
    std::memset(ip.Kept, 0, sizeof ip.Kept);
}

// ---- the children ----

const BlockNode kLcdChild{
    .path = "/2/1/1",
    .size = 40,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Lcd& d = gen(m).Lcd;
            PackFields<Lcd>(kLcdFields, d, out);
            // The lower half of byte 2 is Opt5 and must be kept. With a display time of 30 and
            // Opt5 at 5 the byte is 0x65. Four bits hold at most 15 steps, so the time has to stay
            // at 75 or below, and 33 would come back as 30.
            out[2] = uint8_t((out[2] & 0x0F) | ((d.DisplayTime / 5) << 4));
            putUnits(out + 8, d.WelcomeText, 16);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Lcd& d = gen(m).Lcd;
            UnpackFields<Lcd>(kLcdFields, d, in);
            d.DisplayTime = uint8_t((in[2] >> 4) * 5);
            takeStoredText(d.WelcomeText, in + 8, 16);
            // Such models have a fixed Opt3, so the stored value is read and then replaced by the
            // model's own.
            if (facts(m).Is(GEN_DISPLAY_OPT3_FIXED))
                d.Opt3 = facts(m).displayOpt3;
        },
    .defaults = initDisplay,
};

const BlockNode kTimeChild{
    .path = "/2/1/2",
    .size = 154,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Time& t = gen(m).Time;
            PackFields<Time>(kTimeFields, t, out);
            for (int i = 0; i < TIME_ENTRIES; ++i) {
                // Entries start at 2, 40, 78 and 116, and four of them end exactly at the node's
                // 154 bytes. The offset is passed to the field table, so one table serves every
                // entry.
                const int at = 2 + kTimeEntrySize * i;
                PackFields<Entry>(kEntryFields, t.Entries[i], out, at);
                putUnits(out + at + 6, t.Entries[i].Text, 16);
            }
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Time& t = gen(m).Time;
            UnpackFields<Time>(kTimeFields, t, in);
            for (int i = 0; i < TIME_ENTRIES; ++i) {
                const int at = 2 + kTimeEntrySize * i;
                UnpackFields<Entry>(kEntryFields, t.Entries[i], in, at);
                takeStoredText(t.Entries[i].Text, in + at + 6, 16);
            }
        },
    .defaults = initTime,
};

const BlockNode kMicChild{
    .path = "/2/1/3",
    .size = 8,
    .pack = packBlock<&GENERAL_SETTINGS_INFO::Mic, kMicFields>,
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Mic& mic = gen(m).Mic;
            UnpackFields<Mic>(kMicFields, mic, in);
            // A mobile takes no digital gain below 42: a stored 30 becomes 42 and 50 stays. The
            // analog gains are not limited here.
            if (m.Model().Mobile()) {
                mic.DigiIntMicGain = std::max<uint8_t>(mic.DigiIntMicGain, 42);
                mic.DigiExtMicGain = std::max<uint8_t>(mic.DigiExtMicGain, 42);
            }
            // One missing analog gain is enough to replace both, so the pair never mixes a stored
            // value with the fallback.
            if (mic.AnaIntMicGain == 0xFF || mic.AnaExtMicGain == 0xFF)
                mic.AnaIntMicGain = mic.AnaExtMicGain = facts(m).analogMicFallback;
        },
    .defaults = initMic,
};

const BlockNode kPasswordChild{
    .path = "/2/1/4",
    .size = 52,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const GEN_PASSWORD_INFO& p = gen(m).Password;
            PackFields<GEN_PASSWORD_INFO>(kPasswordFields, p, out);
            // A text is written only while its flag is on, so a password that is switched off does
            // not reach the file. The image keeps it, since packing does not change m.
            if (p.bPasEnableRadio)
                putChars(out + 4, p.PasRadio, 8);
            if (p.bPasEnableRW)
                putChars(out + 20, p.PasRW, 8);
            if (p.bPasEnableActive)
                putChars(out + 36, p.PasActive, 8);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            GEN_PASSWORD_INFO& p = gen(m).Password;
            UnpackFields<GEN_PASSWORD_INFO>(kPasswordFields, p, in);
            // The texts are read without looking at the flags. Each takes 16 bytes, at 4, 20 and
            // 36, which fills the node up to byte 51.
            takeName(p.PasRadio, in + 4);
            takeName(p.PasRW, in + 20);
            takeName(p.PasActive, in + 36);
        },
    .defaults = initPasswords,
};

const BlockNode kChanChild{
    .path = "/2/1/5",
    .size = 10,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Chan& c = gen(m).Chan;
            PackFields<Chan>(kChanFields, c, out);
            // Each selection takes four bytes: the zone, a byte that no field writes, and the
            // channel as a word. The two lie at 2 to 5 and 6 to 9.
            PackFields<Sel>(kSelectionFields, c.Selections[0], out, 2);
            PackFields<Sel>(kSelectionFields, c.Selections[1], out, 6);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Chan& c = gen(m).Chan;
            UnpackFields<Chan>(kChanFields, c, in);
            UnpackFields<Sel>(kSelectionFields, c.Selections[0], in, 2);
            UnpackFields<Sel>(kSelectionFields, c.Selections[1], in, 6);
        },
    .defaults = initChannelSelections,
};

const BlockNode kThirdChanChild{
    .path = "/2/1/6",
    .size = 4,
    .pack = [](const CMachineData& m,
               uint8_t* out) { PackFields<Sel>(kSelectionFields, gen(m).Chan.Selections[2], out); },
    .unpack = [](CMachineData& m,
                 const uint8_t* in) { UnpackFields<Sel>(kSelectionFields, gen(m).Chan.Selections[2], in); },
    .defaults = initThirdChannelSelection,
};

const BlockNode kDateChild{
    .path = "/2/1/7",
    .size = 12,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Date& d = gen(m).DateRange;
            PackFields<Date>(kDateFlagFields, d, out);
            int at = 2;
            for (const DateTime* t : {&d.Start, &d.End}) {
                // Adding 48 turns 2000 into 2048, whose low byte is 0, so 2024 is stored as 24.
                // One byte covers the years 2000 to 2255, and the reader adds 2000 back.
                out[at] = uint8_t(t->Year + 48); // year - 2000 in one byte
                PackFields<DateTime>(kDateTimeFields, *t, out, at);
                // One year byte and four table bytes per date: the start takes 2 to 6 and the end
                // 7 to 11.
                at += 5;
            }
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Date& d = gen(m).DateRange;
            UnpackFields<Date>(kDateFlagFields, d, in);
            int at = 2;
            for (DateTime* t : {&d.Start, &d.End}) {
                t->Year = uint16_t(2000 + in[at]);
                UnpackFields<DateTime>(kDateTimeFields, *t, in, at);
                at += 5;
            }
        },
    .defaults = initDateRange,
};

const BlockNode kReserved8Child{
    .path = "/2/1/8",
    .size = 4,
    .pack = packBlock<&GENERAL_SETTINGS_INFO::Reserved8, kReserved8Fields>,
    .unpack = unpackBlock<&GENERAL_SETTINGS_INFO::Reserved8, kReserved8Fields>,
    .defaults = initReserved8,
};

const BlockNode kAudioChild{
    .path = "/2/1/10",
    .size = 8,
    .pack = packBlock<&GENERAL_SETTINGS_INFO::Audio, kAudioFields>,
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Audio& a = gen(m).Audio;
            UnpackFields<Audio>(kAudioFields, a, in);
            // Only 1 to 3 are accepted; 0 or 4 becomes 2, the same value as the default.
            if (a.A5 == 0 || a.A5 > 3)
                a.A5 = 2;
        },
    // L3 and L4 belong to child 20, which is read later.
    .defaults = initAudio,
};

const BlockNode kReserved11Child{
    .path = "/2/1/11",
    .size = 2,
    .pack = packBlock<&GENERAL_SETTINGS_INFO::Reserved11, kReserved11Fields>,
    .unpack = unpackBlock<&GENERAL_SETTINGS_INFO::Reserved11, kReserved11Fields>,
    .defaults = initReserved11,
};

const BlockNode kVoxChild{
    .path = "/2/1/12",
    .size = 4,
    .pack = packBlock<&GENERAL_SETTINGS_INFO::Vox, kVoxFields>,
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Vox& v = gen(m).Vox;
            UnpackFields<Vox>(kVoxFields, v, in);
            // Gain level 0 is not kept: it becomes 1 here, and prepareSave applies the same floor
            // for a level set after loading.
            if (v.VoxGainLevel == 0)
                v.VoxGainLevel = 1;
        },
    .defaults = initVox,
};

const BlockNode kGpsChild{
    .path = "/2/1/14",
    .size = 32,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Gps& g = gen(m).Gps;
            PackFields<Gps>(kGpsFields, g, out);
            // Any non-zero GpsOn is stored as a single set bit, and the other bits of byte 0,
            // which the table wrote, stay as they are.
            out[0] = uint8_t((out[0] & ~1u) | (g.GpsOn ? 1 : 0));
            out[12] = g.GpsDefaultReportType;
            out[18] = g.DefaultLipPDUType;
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Gps& g = gen(m).Gps;
            UnpackFields<Gps>(kGpsFields, g, in);
            g.GpsOn = in[0] & 1;
            // The model state carries its own GPS switch, and both must agree. A copy is changed
            // and handed back through UseModelState; on saving, prepareSave copies the other way,
            // from the state into the block.
            ModelState state = m.Model();
            state.gpsFlag = g.GpsOn;
            m.UseModelState(state);
            // Byte 12 of the file is ignored, and prepareSave sets the type to 0 as well, so a
            // saved file holds 0 there.
            g.GpsDefaultReportType = 0;
            g.DefaultLipPDUType = in[18];
            // An interval above 120 falls back to the default of 2, while 120 itself is kept.
            if (g.GpsDataSaveInterval > 120)
                g.GpsDataSaveInterval = 2;
        },
    // A file without the block takes the defaults' switch too, never the previous file's.
    .defaults =
        [](CMachineData& m) {
            initGps(m);
            // initGps has just switched GPS off, so the model state is switched off with it.
            ModelState state = m.Model();
            state.gpsFlag = gen(m).Gps.GpsOn;
            m.UseModelState(state);
        },
    .minFirmware = 163,
};

const BlockNode kVibrateChild{
    .path = "/2/1/15",
    .size = 8,
    .pack = packBlock<&GENERAL_SETTINGS_INFO::Vibrate, kVibrateFields>,
    .unpack = unpackBlock<&GENERAL_SETTINGS_INFO::Vibrate, kVibrateFields>,
    .defaults = initVibration,
};

const BlockNode kMiscAChild{
    .path = "/2/1/17",
    .size = 16,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Misc& x = gen(m).Misc;
            PackFields<Misc>(kMiscAFields, x, out);
            // Without the extension these bytes keep the buffer's fill, and the reader leaves the
            // image's keypad fields untouched under the same condition.
            if (m.Env().keypadExtension)
                PackFields<Misc>(kKeypadFields, x, out);
            // Option 1 goes into the lower half as value + 1, and option 2 stays in the upper
            // half. The defaults 1 and 2 give 0x22.
            out[10] = uint8_t((out[10] & 0xF0) | ((x.BatterySaveOpt1 + 1) & 0x0F));
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Misc& x = gen(m).Misc;
            UnpackFields<Misc>(kMiscAFields, x, in);
            if (m.Env().keypadExtension)
                UnpackFields<Misc>(kKeypadFields, x, in);
            // Stored as 0 it reads as 0xFF, which saves back as 0: the file keeps its byte.
            x.BatterySaveOpt1 = uint8_t((in[10] & 0x0F) - 1);
            // V1 and V2 stay as stored, their default 255 included: AudioValueShown guards a use.
        },
    .defaults =
        [](CMachineData& m) {
            const Misc d = defaultMisc(m);
            Misc& x = gen(m).Misc;
            // Copies only the fields named in the table. Assigning the whole block would also
            // reset what belongs to child 20.
            CopyFields<Misc>(kMiscAFields, d, x);
            if (m.Env().keypadExtension)
                CopyFields<Misc>(kKeypadFields, d, x);
            // Not in the field table because of its plus-one storage, so it has to be copied
            // separately.
            x.BatterySaveOpt1 = d.BatterySaveOpt1;
        },
};

// A flag of the digital base settings mirrored here: a stored 0xA5 sets it, 0x5A clears it, and
// anything else is replaced by what the flag says.
void mirrorFlag(uint8_t& stored, uint8_t& flag)
{
    if (stored == 0xA5)
        flag = 1;
    else if (stored == 0x5A)
        flag = 0;
    else
        stored = flag ? 0xA5 : 0x5A;
}

const BlockNode kMiscBChild{
    .path = "/2/1/20",
    .size = 256,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const Misc& x = gen(m).Misc;
            // Must stand before the table pass: the table sets only bits 0 to 2 of this byte, so
            // the upper bits would otherwise keep the buffer's fill.
            out[3] = 0;
            PackFields<Misc>(kMiscBFields, x, out);
            PackFields<Audio>(kAudioLevelFields, gen(m).Audio, out);
            // Byte 68 follows DigiId (64 to 67) and has no entry in the table, so it is set by
            // hand.
            out[68] = 0;
            if (x.ChannelEditEnable)
                putChars(out + 72, x.PasChanEdit, 8);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            Misc& x = gen(m).Misc;
            UnpackFields<Misc>(kMiscBFields, x, in);
            UnpackFields<Audio>(kAudioLevelFields, gen(m).Audio, in);
            // Read whether or not channel editing is enabled, although the saver writes the text
            // only when it is.
            takeName(x.PasChanEdit, in + 72);
            const ModelState& s = m.Model();
            if (s.General().power == PowerClass::MobileHigh) {
                // Applies to the MobileHigh class alone: a level of 0 becomes 1, and higher values
                // stay as stored.
                x.PowerLevelHigh = std::max<uint8_t>(x.PowerLevelHigh, 1);
                x.PowerLevelLow = std::max<uint8_t>(x.PowerLevelLow, 1);
            }
            // The digital base settings must be in the image before this child is read. Their
            // radio ID serves as a fallback, and two of their flags are set from or compared with
            // the mirror bytes.
            SIGNAL_DIGITAL_INFO& digital = m.m_signalDigital;
            for (uint32_t* id : {&x.IdValue1, &x.IdValue2})
                if (*id > kMaxRadioId)
                    *id = digital.radioId;
            // A valid mirror byte wins over the flag loaded with the digital settings: 0xA5 turns
            // F3 on even if it was read as off. With any other byte F3 stays, and the mirror byte
            // is rebuilt from it.
            mirrorFlag(x.DigiMirrorFlag1, digital.F3);
            mirrorFlag(x.DigiMirrorFlag2, digital.F8);
            if (x.MiscValue1 > 3600)
                x.MiscValue1 = 60;
            // 14 and 70 are both accepted; 13 or 71 gives the default of 37.
            if (x.DigiOpt3 < 14 || x.DigiOpt3 > 70)
                x.DigiOpt3 = 37;
            for (uint32_t* id : {&x.DigiId, &x.MiscId})
                if (*id == 0 || *id > kMaxRadioId)
                    *id = 1;
            if (x.MiscOpt6 < 16 || x.MiscOpt6 > 18)
                x.MiscOpt6 = 16;
            // Must come before the variant check below: with firmware older than 259 the stored
            // flag does not count and cannot change the model.
            if (s.firmwareVer < 259)
                x.MiscFlag5 = 0;
            // The accepted range is 5 to 120; values on either side of it become 5, so 200 gives 5
            // and not 120.
            if (x.MiscOpt7 < 5 || x.MiscOpt7 > 120)
                x.MiscOpt7 = 5;
            if (x.MiscOpt8 < 3 || x.MiscOpt8 > 118)
                x.MiscOpt8 = 3;
            if (x.MiscValue4 > 1024)
                x.MiscValue4 = 999;
            if (x.NoServiceToneInterval > 3600)
                x.NoServiceToneInterval = 0;
            // Models with this trait have the option off whatever the file says; prepareSave does
            // the same before writing.
            if (s.General().Is(GEN_MODEL_OPTION_OFF))
                x.ModelOption = 0;
            if (x.MiscValue5 > 2400)
                x.MiscValue5 = 180;
            // The radio reports one model under another's name; misc flag 5 tells them apart.
            const ModelInfo* variant = s.model && x.MiscFlag5 ? MiscFlag5Variant(*s.model) : nullptr;
            if (variant) {
                // The name is changed on a copy, and the whole state is then put in place at once.
                // The identity block gets the same name, so that it and the model state agree.
                // From here on, model checks see the variant.
                ModelState state = s;
                state.SetModelName(variant->Name());
                m.UseModelState(state);
                setName(m.m_radioIdent.ModelName, variant->Name());
            }
        },
    .defaults =
        [](CMachineData& m) {
            const Misc d = defaultMisc(m);
            Misc& x = gen(m).Misc;
            // Limited to this child's fields, so the values child 17 has already put into the
            // shared block are kept. The password and the two audio levels are outside the table
            // and follow by hand.
            CopyFields<Misc>(kMiscBFields, d, x);
            setName(x.PasChanEdit, u"");
            const GeneralFacts& f = facts(m);
            gen(m).Audio.L3 = f.audioLevels[2];
            gen(m).Audio.L4 = f.audioLevels[3];
        },
};

const BlockNode kIpChild{
    .path = "/2/1/21",
    .size = 76,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const GEN_IP_INFO& ip = gen(m).Ip;
            std::memcpy(out, ip.Address, 4);
            std::memcpy(out + 4, ip.Mask, 4);
            std::memcpy(out + 8, ip.Gateway, 4);
            // The 64 bytes behind the three addresses are carried through unchanged and fill the
            // node to its 76 bytes.
            std::memcpy(out + 12, ip.Kept, 64);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            GEN_IP_INFO& ip = gen(m).Ip;
            std::memcpy(ip.Address, in, 4);
            std::memcpy(ip.Mask, in + 4, 4);
            std::memcpy(ip.Gateway, in + 8, 4);
            std::memcpy(ip.Kept, in + 12, 64);
        },
    .defaults = initIp,
};

const BlockNode kReserved22Child{
    .path = "/2/1/22",
    .size = int(sizeof(GEN_RESERVED22_INFO::Data)),
    .pack = [](const CMachineData& m,
               uint8_t* out) { std::memcpy(out, gen(m).Reserved22.Data, sizeof gen(m).Reserved22.Data); },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            std::memcpy(gen(m).Reserved22.Data, in, sizeof gen(m).Reserved22.Data);
        },
    .defaults =
        [](CMachineData& m) { std::memset(gen(m).Reserved22.Data, 0, sizeof gen(m).Reserved22.Data); },
};

// Texts of 20, 16, 16 and 1 characters at 0, 40, 72 and 104, each as the image holds it; the
// units behind a text's end are kept as stored.
const BlockNode kMobileTextChild{
    .path = "/2/1/23",
    .size = 180,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            const GEN_MOBILE_TEXT_INFO& t = m.m_mobileTexts;
            putUnits(out, t.Text1, 20);
            putUnits(out + 40, t.Text2, 16);
            putUnits(out + 72, t.Text3, 16);
            // The texts end at byte 107; the rest of the 180 bytes is not written here and keeps
            // the buffer's content.
            putUnits(out + 104, t.Text4, 2);
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            GEN_MOBILE_TEXT_INFO& t = m.m_mobileTexts;
            takeStoredText(t.Text1, in, 20);
            takeStoredText(t.Text2, in + 40, 16);
            takeStoredText(t.Text3, in + 72, 16);
            takeStoredText(t.Text4, in + 104, 2);
        },
    .defaults = [](CMachineData& m) { m.InitMobileTexts(); },
    .minFirmware = 259,
};

// Children 1 to 17 in the order both the saver and the loader take them.
const BlockNode* const kLeadingChildren[] = {
    &kLcdChild,       &kTimeChild, &kMicChild,       &kPasswordChild, &kChanChild,
    &kThirdChanChild, &kDateChild, &kReserved8Child, &kAudioChild,    &kReserved11Child,
    &kVoxChild,       &kGpsChild,  &kVibrateChild,   &kMiscAChild,
};

// What the saver puts into the image before it writes the blocks.
void prepareSave(CMachineData& m)
{
    // Works on the image itself, not on a copy, so these corrections remain after the save.
    GENERAL_SETTINGS_INFO& g = gen(m);
    const ModelState& s = m.Model();
    if (g.Vox.VoxGainLevel == 0)
        g.Vox.VoxGainLevel = 1;
    // The model state is the source of the switch at this point; a GpsOn changed without it would
    // be overwritten.
    g.Gps.GpsOn = s.gpsFlag;
    g.Gps.GpsDefaultReportType = 0;
    g.Gps.DefaultLipPDUType = 0;
    Misc& x = g.Misc;
    if (!s.Mobile()) {
        x.PowerLevelHigh = std::max<uint8_t>(x.PowerLevelHigh, 3);
        x.PowerLevelLow = std::max<uint8_t>(x.PowerLevelLow, 3);
    }
    // The same floor that the reader of child 20 applies, so levels changed since loading obey it
    // too.
    if (s.General().power == PowerClass::MobileHigh) {
        x.PowerLevelHigh = std::max<uint8_t>(x.PowerLevelHigh, 1);
        x.PowerLevelLow = std::max<uint8_t>(x.PowerLevelLow, 1);
    }
    // Without this flag in the file, the reader could not tell the variant from the model whose
    // name it shares.
    if (s.General().Is(GEN_MISC_FLAG5_VARIANT))
        x.MiscFlag5 = 1;
    if (s.General().Is(GEN_MODEL_OPTION_OFF))
        x.ModelOption = 0;
}

} // namespace

void CMachineData::InitGeneralSettingsArea()
{
    InitEmbeddedMessages();
    InitGeneralSettings();
}

void CMachineData::InitEmbeddedMessages()
{
    std::memset(m_generalSettings.EmbeddedMsgs, 0xFF, sizeof m_generalSettings.EmbeddedMsgs);
    // Each text becomes empty through a terminator in its first unit; the units behind it keep the
    // 0xFF fill.
    for (auto& text : m_generalSettings.EmbeddedMsgs)
        text[0] = 0;
}

// Resets every block, whatever the file or model. initMisc replaces the whole Misc block,
// including the fields that initDisplay, initPasswords and initAudio set there; both places use
// the same values, so the result does not depend on which ran last. The mobile texts are not
// included and have their own InitMobileTexts.
void CMachineData::InitGeneralSettings()
{
    initDisplay(*this);
    initTime(*this);
    initMic(*this);
    initPasswords(*this);
    initChannelSelections(*this);
    initThirdChannelSelection(*this);
    initDateRange(*this);
    initReserved8(*this);
    initAudio(*this);
    initReserved11(*this);
    initVox(*this);
    initGps(*this);
    initVibration(*this);
    initMisc(*this);
    initIp(*this);
    // This block has no init function of its own, so the node's default handler is called
    // directly.
    kReserved22Child.defaults(*this);
}

void CMachineData::InitMobileTexts()
{
    setName(m_mobileTexts.Text1, u"");
    setName(m_mobileTexts.Text2, u"");
    setName(m_mobileTexts.Text3, u"");
    setName(m_mobileTexts.Text4, u"");
}

// Gives callers outside the unnamed namespace the IP defaults alone, without resetting the other
// general settings.
void CMachineData::InitIpConfig()
{
    initIp(*this);
}

bool CMachineData::LoadGeneralSettings()
{
    // The leading children come before child 20 because some of their defaults touch fields stored
    // there. If child 1 is missing, initDisplay clears DigiFlag2, and child 20 then restores the
    // stored value; the other way round it would be lost.
    for (const BlockNode* child : kLeadingChildren)
        if (!LoadBlockNode(*this, *child))
            return false;
    if (!LoadBlockNode(*this, kMiscBChild))
        return false;
    // Every model writes child 22, so every model reads it back. Child 20 may have changed the
    // model; child 23 follows the model it names.
    if (!LoadBlockNode(*this, kReserved22Child))
        return false;
    // The test is made only now, after child 20, so it sees the final model. For a model that is
    // not mobile, the texts are neither read nor reset here.
    return !m_model.Mobile() || LoadBlockNode(*this, kMobileTextChild);
}

bool CMachineData::SaveGeneralSettings(uint32_t parent)
{
    // Must run before the first block is packed, since the blocks are written straight from the
    // image it corrects.
    prepareSave(*this);
    // The parent of all children below; 0 means that it could not be added, and nothing more is
    // written.
    const uint32_t node = RecFileAppendNode(m_pFile, parent, NODE_LINK_CHILD, 1, 0, 25);
    if (!node)
        return false;
    for (const BlockNode* child : kLeadingChildren)
        if (!SaveBlockNode(*this, node, *child))
            return false;
    // The extra identity data goes in between child 17 and child 20. The calls are chained, so a
    // failure stops the save and the nodes after it are not written.
    if (!SaveIdentityExtra(node) || !SaveBlockNode(*this, node, kMiscBChild) ||
        !SaveBlockNode(*this, node, kReserved22Child))
        return false;
    // The IP node is written only for models with IP settings, and its absence is not an error.
    if (m_model.General().Is(GEN_IP_SETTINGS) && !SaveBlockNode(*this, node, kIpChild))
        return false;
    return !m_model.Mobile() || SaveBlockNode(*this, node, kMobileTextChild);
}

// LoadGeneralSettings does not take child 21, so this reference is what makes the node reachable
// outside the unnamed namespace. It refers to the very object the saver uses, so layout and
// defaults cannot drift apart.
const BlockNode& ImageTables::IpConfig = kIpChild;
const BlockNode& ImageTables::MobileTexts = kMobileTextChild;
