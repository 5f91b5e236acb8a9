#include "core/model/recordtable.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/model/machinedata.h"

bool LoadRecordTable(CMachineData& m, const RecordTable& t)
{
    const uint32_t node = m.Model().firmwareVer < t.minFirmware ? 0 : RecFileFindNode(m.m_pFile, t.path);
    if (!node) {
        t.defaults(m);
        return true;
    }
    t.clear(m);
    if ((t.noChildren || !t.childlessLoads) && !RecFileFirstChild(m.m_pFile, node, NODE_FILTER_WRITTEN))
        return t.noChildren ? t.noChildren(m) : false;
    const int readSize = std::max(t.childSize, t.longestChild);
    const auto fail = [&](const QString& why, int text, const QStringList& values) {
        m.NoteLoadFailure(QString::fromLatin1(t.path), why, text, values);
        return false;
    };
    const auto lost = [&](int announced, int found) {
        m.NoteLoadFailure(QString::fromLatin1(t.path),
                          QStringLiteral("%1 records announced, %2 found").arg(announced).arg(found),
                          CMachineData::kMissingRecordsText,
                          {QString::number(announced), QString::number(found)});
        return false;
    };
    // Every written child is read: a record is never dropped silently, so a number that two
    // children name, or one outside the table, refuses the file. One walk reads the children and
    // counts them against what the node announces, written or not: a damaged sibling link that
    // ends the chain early would drop the records behind it unseen.
    std::vector<bool> seen(size_t(t.maxRecords) + 1, false);
    std::vector<uint8_t> padded;
    NODE_HEADER header;
    if (!RecFileReadHeader(m.m_pFile, node, header))
        return lost(0, 0);
    const int announced = header.childCount;
    int found = 0;
    RecFileWalk children = RecFileChildren(m.m_pFile, node);
    for (uint32_t child; (child = children.Next(NODE_FILTER_ANY, header)) != 0; ++found) {
        if (!(header.flags & NODE_FLAG_WRITTEN))
            continue;
        const uint8_t* data = RecFileRecordData(m.m_pFile, child, header, readSize, t.childSize, padded);
        if (!data)
            return fail(QStringLiteral("a record shorter than %1 bytes").arg(t.childSize),
                        CMachineData::kRecordShortText, {QString::number(t.childSize)});
        const int number = t.number(data);
        if (number < 1 || number > t.maxRecords)
            return fail(QStringLiteral("a record numbered %1, outside 1 to %2").arg(number).arg(t.maxRecords),
                        CMachineData::kRecordNumberText,
                        {QString::number(number), QString::number(t.maxRecords)});
        if (seen[size_t(number)])
            return fail(QStringLiteral("two records numbered %1").arg(number), CMachineData::kRecordTwiceText,
                        {QString::number(number)});
        seen[size_t(number)] = true;
        t.unpack(m, number, data);
    }
    if (found < announced)
        return lost(announced, found);
    if (t.finish && !t.finish(m))
        return false;
    if (t.orderList)
        CMachineData::CheckOrderList(m.Model().firmwareVer, t.orderList(m),
                                     [&](int i) { return t.inUse(m, i); });
    return true;
}

bool SaveRecordTable(CMachineData& m, uint32_t parent, const RecordTable& t)
{
    if (t.prepareSave)
        t.prepareSave(m);
    const bool everyRecord = t.everyRecord && t.everyRecord(m);
    // Without a child per record, the list announces the records written, counted as they are.
    const uint32_t list = RecFileAppendNode(m.m_pFile, parent, NODE_LINK_CHILD, RecFilePathId(t.path),
                                            t.listBytes, uint16_t(everyRecord ? t.maxRecords : 0));
    if (!list)
        return false;
    std::vector<uint8_t> bitmap(size_t(t.bitmapBytes), 0);
    // A record of one size is packed where it lies in the file; one that may take more room than a
    // child is packed aside, as its pack may fill up to the longest child.
    const bool packInPlace = !t.packedSize && t.longestChild <= t.childSize;
    std::vector<uint8_t> data(packInPlace ? 0 : size_t(std::max(t.childSize, t.longestChild)));
    // A record packed in place is summed once the next one is packed: read back at once, the bytes
    // its pack has only just stored would hold the processor up. The file may move as it grows, so
    // the record is kept by its offset.
    const auto fileStart = [&m] { return reinterpret_cast<uint8_t*>(m.m_pFile->bytes.data()); };
    // The numbers the children name, checked as the load will check them.
    std::vector<bool> numbered(size_t(t.maxRecords) + 1, false);
    const auto checkNumber = [&](const uint8_t* child) {
        const int number = t.number(child);
        if (number < 1 || number > t.maxRecords)
            m.NoteUnloadable(
                QString::fromLatin1(t.path),
                QStringLiteral("a record numbered %1, outside 1 to %2").arg(number).arg(t.maxRecords));
        else if (numbered[size_t(number)])
            m.NoteUnloadable(QString::fromLatin1(t.path),
                             QStringLiteral("two records numbered %1").arg(number));
        else
            numbered[size_t(number)] = true;
    };
    struct {
        qsizetype offset = -1;
        uint16_t id = 0;
    } pending;
    const auto sealPending = [&] {
        if (pending.offset < 0)
            return;
        checkNumber(fileStart() + pending.offset);
        CMachineData::SealPackedNode(fileStart() + pending.offset, pending.id, uint16_t(t.childSize));
        pending.offset = -1;
    };
    uint16_t written = 0;
    for (int i = 0; i < t.maxRecords; ++i) {
        const uint16_t id = everyRecord ? uint16_t(i + 1) : uint16_t(written + 1);
        if (!t.inUse(m, i)) {
            if (!everyRecord)
                continue;
            // A new node is a free record already: not marked written, its data zero.
            if (!RecFileAppendNode(m.m_pFile, list, NODE_LINK_CHILD, id, uint16_t(t.childSize), 0))
                return false;
            continue;
        }
        if (packInPlace) {
            uint8_t* out = nullptr;
            if (!RecFileAppendNodeData(m.m_pFile, list, NODE_LINK_CHILD, id, uint16_t(t.childSize), 0, out))
                return false;
            std::memset(out, 0xFF, size_t(t.childSize));
            t.pack(m, i, out);
            sealPending();
            pending = {out - fileStart(), id};
        } else {
            std::fill(data.begin(), data.end(), uint8_t(0xFF));
            t.pack(m, i, data.data());
            checkNumber(data.data());
            const int size =
                t.packedSize ? std::clamp(t.packedSize(m, i), t.childSize, int(data.size())) : t.childSize;
            if (!m.AppendDataNode(list, id, data.data(), uint16_t(size)))
                return false;
        }
        ++written;
        if (i / 8 < t.bitmapBytes)
            bitmap[size_t(i / 8)] = uint8_t(bitmap[size_t(i / 8)] | (1u << (i % 8)));
    }
    sealPending();
    if (!everyRecord && !RecFileSetChildCount(m.m_pFile, list, written))
        return false;
    if (!t.bitmapId)
        return true;
    if (t.keepBitmap)
        t.keepBitmap(m, bitmap.data());
    return m.AppendDataNode(parent, t.bitmapId, bitmap.data(), uint16_t(t.bitmapBytes)) != 0;
}

bool LoadBlockNode(CMachineData& m, const BlockNode& b)
{
    std::vector<uint8_t> data(size_t(b.size), 0xFF);
    const int read = m.Model().firmwareVer < b.minFirmware ? -1 : m.ReadNodeAt(b.path, data.data(), b.size);
    if (read < 0) {
        b.defaults(m);
        return true;
    }
    if (read != b.size)
        return false;
    b.unpack(m, data.data());
    return true;
}

bool SaveBlockNode(CMachineData& m, uint32_t parent, const BlockNode& b)
{
    return m.AppendPackedNode(parent, RecFilePathId(b.path), uint16_t(b.size),
                              [&](uint8_t* out) { b.pack(m, out); }) != 0;
}
