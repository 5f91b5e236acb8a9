/*
 * Turns a work order's files and values into the byte blocks a station run sends, laid out at
 * fixed offsets. The codeplug takes two steps: LoadCodeplugBuffer checks the tree and records
 * where two nodes start, then PrepareCodeplugImage writes through those offsets without checking
 * them again, so it needs a buffer that loaded. The other builders stand alone, and none keeps
 * state between calls.
 */
#include "core/mes/stationdata.h"

#include "core/app/dibimage.h"
#include "core/app/ufapp.h"
#include "core/base/clock.h"
#include "core/base/codepage.h"
#include "core/link/bulkdownload.h"
#include "core/link/voiceproject.h"
#include "core/model/bytefield.h"
#include "core/model/machinedata.h"
#include "core/model/recfile.h"
#include "platform/regularfile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

// Writes exactly the given number of units: longer text is cut without a terminator, shorter text
// is padded with fill.
void putUnits(uint8_t* p, const QString& text, int units, uint16_t fill)
{
    for (int i = 0; i < units; ++i)
        put16(p + 2 * i, i < text.size() ? text.at(i).unicode() : fill);
}

// A regular file read whole when it is at most limit bytes; -1 unreadable, -2 too large.
int readSmallFile(const QString& path, qint64 limit, QByteArray* out)
{
    switch (platform::readRegularFile(path, limit, out)) {
    case platform::FileRead::Ok:
        return 0;
    case platform::FileRead::TooLarge:
        return -2;
    default:
        return -1;
    }
}

} // namespace

QByteArray EncodeEsn(const QByteArray& text)
{
    if (text.size() < 14)
        return {};
    // Text that is no number counts as 0, and the masks drop high bits instead of refusing: 512
    // here becomes 0, as does 256 in the second field.
    const uint64_t a = uint64_t(text.left(3).toUInt()) & 0x1FF;
    const uint64_t b = uint64_t(text.mid(4, 3).toUInt()) & 0xFF;
    const uint64_t c = uint64_t(text.right(6).toUInt()) & 0x3FFFFFFF;
    // 001-002-000003 gives 1 << 38 | 2 << 30 | 3 = 0x4080000003, stored as 00 40 80 00 00 03.
    const uint64_t value = a << 38 | b << 30 | c;
    QByteArray out(ESN_BYTES, 0);
    for (int i = 0; i < ESN_BYTES; ++i)
        out[i] = char(value >> (8 * (ESN_BYTES - 1 - i)));
    return out;
}

QString DecodeEsn(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < ESN_BYTES; ++i)
        value = value << 8 | bytes[i];
    const unsigned a = unsigned(value >> 38) & 0x1FF;
    const unsigned b = unsigned(value >> 30) & 0xFF;
    const unsigned c = unsigned(value) & 0x3FFFFFFF;
    // The widths are minimums: a last field above 999999 prints with more than six digits, of
    // which EncodeEsn reads back only the last six.
    return QStringLiteral("%1-%2-%3")
        .arg(a, 3, 10, QLatin1Char('0'))
        .arg(b, 3, 10, QLatin1Char('0'))
        .arg(c, 6, 10, QLatin1Char('0'));
}

std::vector<uint8_t> MakeSerialData(const QByteArray& serial, const QByteArray& esn)
{
    // An ESN of another size, such as EncodeEsn's empty result, is left out and gives the short
    // frame: 1 + 16 units of 2 bytes = 33.
    std::vector<uint8_t> data(esn.size() == ESN_BYTES ? SERIAL_FRAME_LONG : SERIAL_FRAME_SHORT, 0xFF);
    data[0] = 1;
    putUnits(data.data() + 1, olvy::gbkToUnicode(serial).left(16), 16, 0xFFFF);
    if (esn.size() == ESN_BYTES)
        std::memcpy(data.data() + SERIAL_FRAME_SHORT, esn.constData(), ESN_BYTES);
    return data;
}

std::vector<uint8_t> MakeHardVersionData(const QByteArray& version)
{
    std::vector<uint8_t> data(HARD_VERSION_FRAME, 0xFF);
    data[0] = 1;
    // A four-character version fills bytes 1 to 4 and leaves 5 to 16 at 0xFF; a longer one is cut.
    std::memcpy(data.data() + 1, version.constData(), size_t(std::min<qsizetype>(version.size(), 16)));
    return data;
}

bool BuildAdjustFrame(const QByteArray& file, std::array<uint8_t, ADJUST_FRAME_SIZE>* frame)
{
    if (file.size() != ADJUST_FILE_SIZE)
        return false;
    frame->fill(0);
    put16(frame->data() + 4, 704);
    put16(frame->data() + 24, ADJUST_FRAME_SIZE);
    // Skips the file's two leading bytes; 26 + 704 = 730, so the table ends exactly where the
    // frame does.
    std::memcpy(frame->data() + 26, file.constData() + 2, 704);
    return true;
}

CodeplugLoad LoadCodeplugBuffer(const QString& path, CodeplugBuffer* out)
{
    RecFile file;
    const int read = readSmallFile(path, STATION_CODEPLUG_MAX_BYTES, &file.bytes);
    if (read == -2)
        return CodeplugLoad::TooLarge;
    if (read != 0)
        return CodeplugLoad::NotOpened;
    if (!RecFileCheckTree(&file))
        return CodeplugLoad::NotDataFile;
    const uint32_t ident = RecFileFindNode(&file, "/1");
    const uint32_t signal = RecFileFindNode(&file, "/3/1");
    // The stamps and the radio ID go to fixed places in these nodes.
    if (ident != 28 || RecFileDataLength(&file, ident) < IDENT_NODE_SIZE || signal == 0 ||
        RecFileDataLength(&file, signal) < 4 || file.bytes.size() < 28)
        return CodeplugLoad::NotDataFile;
    // Filled only after the checks pass, so a failed load leaves the caller's buffer as it was.
    out->bytes = file.bytes;
    out->identNode = ident;
    out->signalNode = signal;
    QString name = QFileInfo(path).fileName();
    out->fileName = name.size() > 32 ? name.right(32) : name;
    return CodeplugLoad::Loaded;
}

QByteArray PrepareCodeplugImage(const CodeplugBuffer& buffer, const std::vector<uint8_t>& identity,
                                uint32_t radioId)
{
    QByteArray image = buffer.bytes;
    // The non-const data() gives image its own bytes, so the stamps stay out of buffer and one
    // loaded codeplug can serve several radios.
    auto* p = reinterpret_cast<uint8_t*>(image.data());
    uint8_t* node = p + buffer.identNode;
    uint8_t* data = node + NODE_HEADER_SIZE;
    const QByteArray stamp = olvy::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // Sixteen bytes are cleared for 14 digits, so two zeros follow the stamp.
    std::memset(data + 48, 0, 16);
    std::memcpy(data + 48, stamp.constData(), 14);
    putUnits(data + 80, QString::fromUtf16(PROGRAM_VERSION_TEXT), 16, 0);
    putUnits(data + 112, buffer.fileName, 32, 0);
    CMachineData::SetTransferImageLength(image);
    theUf.CopyIdentityToHeader(identity.data(), identity.size(), p, size_t(image.size()));
    // Covers the node's header and data, so it must come after the stamps and the identity copy.
    put16(node + 8, CMachineData::CalcBlockChecksum(node, NODE_HEADER_SIZE + IDENT_NODE_SIZE));
    uint8_t* signal = p + buffer.signalNode;
    // Low byte first: 0x00012345 is stored as 45 23 01 00, before the checksum that covers it.
    for (int i = 0; i < 4; ++i)
        signal[NODE_HEADER_SIZE + i] = uint8_t(radioId >> (8 * i));
    put16(signal + 8, CMachineData::CalcBlockChecksum(signal, 56));
    return image;
}

int LoadStationPicture(const QString& path, QByteArray* rgb565)
{
    int width = 0, height = 0;
    CDibImage::RequiredSize(&width, &height);
    // Checked before the file is opened: 160 x 128 pixels at two bytes each make 40,960 and pass.
    if (width * height * 2 != STATION_PICTURE_BYTES)
        return 94899;
    CDibImage dib;
    bool badSize = false;
    if (!dib.LoadBmp(path, &badSize))
        return badSize ? 251 : 207;
    *rgb565 = dib.ToRgb565Bytes();
    return rgb565->size() == STATION_PICTURE_BYTES ? 0 : 251;
}

bool BuildStationStrings(const QString& path, std::vector<uint8_t>* image)
{
    QStringList items;
    if (!ReadStringListFile(path, &items))
        return false;
    for (QString& item : items)
        item += QStringLiteral("\r\n");
    return BuildStringListImage(items, image);
}

bool BuildStationVoice(const QString& projectPath, StationVoice* voice, QString* badPath, bool* badWave)
{
    if (badWave)
        *badWave = false;
    QByteArray project;
    // The limit refuses a longer project, the size comparison a shorter one.
    if (readSmallFile(projectPath, qint64(VOICE_PROJECT_SIZE), &project) != 0 ||
        project.size() != qsizetype(VOICE_PROJECT_SIZE)) {
        if (badPath)
            *badPath = projectPath;
        return false;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(project.constData());
    voice->groups.clear();
    for (size_t k = 0; k < VOICE_CATEGORIES; ++k) {
        // A blank number marks an absent category, which takes no place in groups or image; "3" is
        // stored as 2.
        const QString number = olvy::le16Text(p + 648 + VOICE_CATEGORY_SIZE * k, 4, false).trimmed();
        if (number.isEmpty())
            continue;
        bool ok = false;
        const int value = number.toInt(&ok);
        if (!ok || value < 1 || value > int(VOICE_CATEGORIES)) {
            if (badPath)
                *badPath = projectPath;
            return false;
        }
        voice->groups.push_back(uint8_t(value - 1));
    }
    // Zeroed first, so a slot without a path and the tail after a short recording stay zero.
    voice->image.assign(voice->groups.size() * VOICE_SLOT_BYTES, 0);
    for (size_t g = 0; g < voice->groups.size(); ++g)
        for (size_t i = 0; i < VOICE_ITEMS; ++i) {
            // Counts the groups found, not the project's categories, for both the path and the
            // slot: with 16 items, i = 3 in the second group is entry 19.
            const size_t entry = VOICE_ITEMS * g + i;
            const QString wav =
                olvy::le16Text(p + 1296 + VOICE_ITEM_SIZE * entry, VOICE_ITEM_SIZE / 2, false);
            if (wav.isEmpty())
                continue;
            // A pipe or a device named here would hold the run on its thread for good.
            QByteArray bytes;
            // The read limit also bounds the copy below: the 44 header bytes count within the
            // 32,000, so at most 31,956 bytes reach a slot.
            if (platform::readRegularFileHead(wav, qint64(VOICE_ITEM_BYTES), &bytes) !=
                    platform::FileRead::Ok ||
                bytes.size() < qsizetype(WAVE_HEADER_SIZE) || !bytes.startsWith("RIFF") ||
                bytes.mid(8, 4) != "WAVE") {
                if (badPath)
                    *badPath = wav;
                if (badWave)
                    *badWave = true;
                // Groups and earlier slots are already filled here, so voice is usable only after
                // true.
                return false;
            }
            std::memcpy(voice->image.data() + entry * VOICE_ITEM_BYTES, bytes.constData() + WAVE_HEADER_SIZE,
                        size_t(bytes.size()) - WAVE_HEADER_SIZE);
        }
    return true;
}
