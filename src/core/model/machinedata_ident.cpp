// The identity block (node /1), the two identity-area bytes (/2/1/19) and the transfer image.

#include <cstring>

#include "core/base/clock.h"
#include "core/base/codepage.h"
#include "core/model/bytefield.h"
#include "core/model/datafilecheck.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/recordtable.h"
#include "platform/regularfile.h"

namespace {

// Cuts the text to N - 1 units so the terminator always fits. Units behind the terminator keep
// their old contents, which is why InitRadioInfo fills the whole block with 0xFF beforehand.
template <size_t N> void setText(char16_t (&field)[N], const QString& text)
{
    const qsizetype n = std::min<qsizetype>(text.size(), N - 1);
    for (qsizetype i = 0; i < n; ++i)
        field[i] = text[i].unicode();
    field[n] = 0;
}

// Takes `units` raw units (fill included, so a re-save gives the same bytes) and terminates the field.
template <size_t N> void takeUnits(char16_t (&field)[N], const uint8_t* in, int units)
{
    // The field needs at least units + 1 elements because the terminator goes to field[units];
    // TakeIdentityState therefore reads 16 units into a 17-unit buffer.
    std::fill(std::begin(field), std::end(field), char16_t(0xFFFF));
    getUnits(field, in, units);
    field[units] = 0;
}

// Files of firmware 160 and older lack the block; they take the defaults.
const BlockNode kIdentityExtra{
    .path = "/2/1/19",
    .size = 32,
    .pack =
        [](const CMachineData& m, uint8_t* out) {
            // Byte order here must match unpack below; only the first two of the 32 bytes are set.
            out[0] = m.m_identExtra.Carried;
            out[1] = m.m_identExtra.MonitorChannelSelect;
        },
    .unpack =
        [](CMachineData& m, const uint8_t* in) {
            m.m_identExtra.Carried = in[0];
            m.m_identExtra.MonitorChannelSelect = in[1];
        },
    .defaults = [](CMachineData& m) { m.InitIdentityExtra(); },
    .minFirmware = 161,
};

} // namespace

// Skips the first character, takes the next four and drops the dots: "V1.60" gives "1.60", then
// 160. Without a dot in those four characters the default applies. Parsing stops at the first
// non-digit, so "V1.6a" gives 16.
int CMachineData::ParseFirmwareVersion(const QString& versionText)
{
    QString digits = versionText.mid(1, 4);
    if (digits.isEmpty() || !digits.contains(QLatin1Char('.')))
        return DEFAULT_FIRMWARE_VER;
    digits.remove(QLatin1Char('.'));
    int value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Builds the block from m_model when a file has no identity node.
void CMachineData::InitRadioInfo()
{
    RADIO_IDENT_INFO& info = m_radioIdent;
    std::memset(&info, 0xFF, sizeof info);
    setText(info.ModelName, m_model.modelName);
    info.BandLowMHz = uint16_t(m_model.minRxFreq);
    info.BandHighMHz = uint16_t(m_model.maxRxFreq);
    info.FreqNo = uint8_t(m_model.freqNo);
    info.SignalSystem = uint8_t(m_model.signalSystem);
    info.RadioKind = uint8_t(m_model.radioKind);
    // Only the first unit of each text is cleared, which makes it empty while the 0xFF fill stays
    // behind it.
    info.HardwareText[0] = info.RadioCodeText[0] = info.RadioVersionText[0] = info.InfoText[0] = 0;
    info.ProgramTime[0] = 0;
    setText(info.VersionText, QString::fromUtf16(PROGRAM_VERSION_TEXT));
    // Parsed from the stored field rather than the constant, so the number matches the text as cut
    // to the field.
    m_model.firmwareVer = ParseFirmwareVersion(unitsText(info.VersionText, 16));
    info.IdentFreq = m_model.identFreq;
    info.IdentOpt1 = uint8_t(m_model.identOpt1);
    info.IdentOpt2 = uint8_t(m_model.identOpt2);
    info.IdentOpt3 = uint8_t(m_model.identOpt3);
    info.OptionBitsB = 3;
    info.OptionByte = 0;
    info.OptionBitsA = 0;
    std::fill(std::begin(info.EnableFlags), std::end(info.EnableFlags), uint8_t(1));
    info.FormatMark = 1;
    info.LcdLanguage = 1;
    m_model.lcdLanguage = Env().NarrowLanguage() ? 1 : 0;
}

// Decodes the raw node into s alone; m_radioIdent is filled separately by ReadRadioInfo.
void CMachineData::TakeIdentityState(const uint8_t* d, ModelState& s)
{
    char16_t text[17];
    takeUnits(text, d, 16);
    s.SetModelName(unitsText(text, 16));
    s.minRxFreq = get16(d + 32);
    s.maxRxFreq = get16(d + 34);
    s.freqNo = d[36];
    // Set ahead of TakeSignalSet, after which the value may differ from the byte; ReadRadioInfo
    // compares the two to notice that.
    s.radioSubType = d[37];
    s.TakeSignalSet();
    s.identFreq = get32(d + 40);
    // Three options share this byte in bits 0 to 2: 0xFD gives 1, 0, 1. WriteRadioInfo sets the
    // upper five bits.
    s.identOpt1 = d[44] & 1;
    s.identOpt2 = (d[44] >> 1) & 1;
    s.identOpt3 = (d[44] >> 2) & 1;
    takeUnits(text, d + 80, 16);
    s.firmwareVer = ParseFirmwareVersion(unitsText(text, 16));
    // Derived from the model name, not from bits 2 and 3 of d[64], where WriteRadioInfo stores the
    // kind.
    s.radioKind = RadioKindOfModel(s.modelName);
    s.lcdLanguage = d[68];
}

// A missing node is no error: the defaults are used and the result is true. A short read returns
// false before m_model or m_radioIdent is touched.
bool CMachineData::ReadRadioInfo()
{
    // Reset before any return so nothing from an earlier file survives. A stored byte is 0 to 255,
    // so -1 can only mean that none is held.
    m_subTypeHeld = -1;
    m_fiveToneTablesLeft = false;
    const uint32_t node = RecFileFindNode(m_pFile, "/1");
    if (!node) {
        InitRadioInfo();
        return true;
    }
    uint8_t d[IDENT_NODE_SIZE];
    if (RecFileReadData(m_pFile, node, d, IDENT_NODE_SIZE) != IDENT_NODE_SIZE)
        return false;

    TakeIdentityState(d, m_model);
    // The stored byte stays in the file until a save; the state, and what a save writes, is the
    // one the model runs, and the user is told.
    if (m_model.radioSubType != d[37])
        m_subTypeHeld = d[37];
    RADIO_IDENT_INFO& info = m_radioIdent;
    takeUnits(info.ModelName, d, 16);
    info.BandLowMHz = get16(d + 32);
    info.BandHighMHz = get16(d + 34);
    info.FreqNo = d[36];
    info.SignalSystem = uint8_t(m_model.signalSystem);
    info.IdentFreq = get32(d + 40);
    info.IdentOpt1 = uint8_t(m_model.identOpt1);
    info.IdentOpt2 = uint8_t(m_model.identOpt2);
    info.IdentOpt3 = uint8_t(m_model.identOpt3);

    // The stored flag byte d[46] is not consulted; every flag is on after a read.
    std::fill(std::begin(info.EnableFlags), std::end(info.EnableFlags), uint8_t(1));
    takeUnits(info.VersionText, d + 80, 16);
    std::memcpy(info.ProgramTime, d + 48, 16);
    info.OptionBitsA = d[64] & 0x03;
    info.OptionBitsB = d[64] >> 4;
    info.RadioKind = uint8_t(m_model.radioKind);
    info.OptionByte = d[65];
    info.FormatMark = d[67];
    info.LcdLanguage = d[68];
    takeUnits(info.InfoText, d + 112, 32);
    takeUnits(info.RadioVersionText, d + 176, 16);
    takeUnits(info.HardwareText, d + 208, 16);

    // A 10-character 8-bit code is the older form of this field; otherwise it is UTF-16.
    int len8 = 0;
    // ASCII text in UTF-16 has a zero in every second byte, so the count ends at 0 or 1 there and
    // cannot reach 10.
    while (len8 < 16 && d[240 + len8] != 0 && d[240 + len8] != 0xFF)
        ++len8;
    if (len8 == 10) {
        setName(info.RadioCodeText, olvy::gbkToUnicode(reinterpret_cast<const char*>(d + 240), 10));
    } else {
        takeUnits(info.RadioCodeText, d + 240, 8);
    }
    return true;
}

bool CMachineData::WriteRadioInfo(uint32_t root)
{
    RADIO_IDENT_INFO& info = m_radioIdent;
    info.FormatMark = 1;
    // The loaded version text is replaced, so reading the saved file gives the firmware number of
    // this program's text.
    setText(info.VersionText, QString::fromUtf16(PROGRAM_VERSION_TEXT));

    uint8_t d[IDENT_NODE_SIZE];
    // Bytes not assigned below, such as 38, 39, 45 and 66, go out as 0xFF.
    std::memset(d, 0xFF, sizeof d);
    putUnits(d, info.ModelName, 16);
    // Some models are known to the radio under another name.
    const ModelInfo* row = FindModel(unitsText(info.ModelName, 16));
    if (row && std::strcmp(row->identityName, row->name) != 0) {
        const QString name = QString::fromLatin1(row->identityName);
        // The extra unit copies the terminator, so a shorter name ends correctly over the longer
        // one. info.ModelName itself keeps the program's name.
        putUnits(d, reinterpret_cast<const char16_t*>(name.utf16()), int(name.size()) + 1);
    }
    put16(d + 32, info.BandLowMHz);
    put16(d + 34, info.BandHighMHz);
    d[36] = info.FreqNo;
    d[37] = m_model.radioSubType;
    put32(d + 40, info.IdentFreq);
    d[44] = uint8_t(0xF8 | (info.IdentOpt1 ? 1 : 0) | (info.IdentOpt2 ? 2 : 0) | (info.IdentOpt3 ? 4 : 0));
    uint8_t flags = 0;
    // Flag i goes to bit i - 1, so flag 0 is not stored and bit 7 stays 0; with all flags on the
    // byte is 0x7F.
    for (int i = 1; i < 8; ++i)
        flags |= uint8_t(info.EnableFlags[i] ? 1 << (i - 1) : 0);
    d[46] = flags;
    d[47] = 0;
    std::memcpy(d + 48, info.ProgramTime, 16);
    // Bits 0-1 hold OptionBitsA, 2-3 the kind, 4-7 OptionBitsB: 0, 1 and 3 give 0x34.
    d[64] = uint8_t((info.OptionBitsA & 0x03) | ((info.RadioKind & 0x03) << 2) |
                    ((info.OptionBitsB & 0x0F) << 4));
    d[65] = info.OptionByte;
    d[67] = info.FormatMark;
    // Taken from m_model, not from info.LcdLanguage, which InitRadioInfo may set differently.
    d[68] = m_model.lcdLanguage;
    putUnits(d + 80, info.VersionText, 16);
    putUnits(d + 112, info.InfoText, 32);
    putUnits(d + 176, info.RadioVersionText, 16);
    putUnits(d + 208, info.HardwareText, 16);
    putUnits(d + 240, info.RadioCodeText, 8);
    return AppendDataNode(root, 1, d, IDENT_NODE_SIZE) != 0;
}

void CMachineData::InitIdentityExtra()
{
    m_identExtra.Carried = 0;
    m_identExtra.MonitorChannelSelect = 0;
}

bool CMachineData::LoadIdentityExtra()
{
    return LoadBlockNode(*this, kIdentityExtra);
}

bool CMachineData::SaveIdentityExtra(uint32_t parent)
{
    return SaveBlockNode(*this, parent, kIdentityExtra);
}

void CMachineData::StampProgrammingTime()
{
    const QByteArray stamp = olvy::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // Fourteen digits plus a terminator; the last of the 16 bytes keeps its value.
    std::memcpy(m_radioIdent.ProgramTime, stamp.constData(), 14);
    m_radioIdent.ProgramTime[14] = 0;
}

void CMachineData::SetTransferImageLength(QByteArray& image)
{
    if (image.size() < 28)
        return;
    auto* p = reinterpret_cast<uint8_t*>(image.data());
    // The length lies inside the 28 bytes that are summed, so it must be written before the
    // checksum.
    put32(p + 24, uint32_t(image.size()));
    put16(p + 8, CalcBlockChecksum(p, 28));
}

// The identity node directly follows the 28-byte file header. Its checksum covers node header and
// data, so it must be renewed after any change to either.
void CMachineData::UpdateIdentityChecksum(QByteArray& image)
{
    if (image.size() < 28 + NODE_HEADER_SIZE + IDENT_NODE_SIZE)
        return;
    auto* p = reinterpret_cast<uint8_t*>(image.data());
    put16(p + 28 + 8, CalcBlockChecksum(p + 28, NODE_HEADER_SIZE + IDENT_NODE_SIZE));
}

// The new programming time stays in m_radioIdent even when saving or reading back fails.
bool CMachineData::PrepareTransferImage(const QString& tempPath,
                                        const std::function<void(QByteArray& image)>& copyIdentity,
                                        QByteArray& image)
{
    StampProgrammingTime();
    if (!SaveDataFile(tempPath))
        return false;
    if (platform::readRegularFile(tempPath, DATA_FILE_LIMIT, &image) != platform::FileRead::Ok ||
        image.size() < 28 + NODE_HEADER_SIZE + IDENT_NODE_SIZE)
        return false;
    SetTransferImageLength(image);
    // The callback should edit the identity node in place: the file header is already summed, and
    // only the node's checksum is renewed afterwards.
    if (copyIdentity)
        copyIdentity(image);
    UpdateIdentityChecksum(image);
    return true;
}
