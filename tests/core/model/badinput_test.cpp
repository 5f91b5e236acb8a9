#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "core/config/globals.h"
#include "core/model/channelpack.h"
#include "core/model/modelstate.h"
#include "modeltestutil.h"
#include "trunktestutil.h"

namespace {

void put32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

struct Guarded {
    std::unique_ptr<CMachineData> image = DefaultImage(QStringLiteral("VR620Gx"), 0x32);
    ModelState state = ModelState::Capture();
    QByteArray saved = SavedBytes(*image);
    std::unique_ptr<CMachineData> copy = CopyOf(*image);

    void ExpectRefused(const QByteArray& bytes, const std::string& what)
    {
        EXPECT_FALSE(image->LoadDataBytes(bytes)) << what;
        EXPECT_EQ(ModelState::Capture(), state) << what;
    }
    // The raw bytes of the records: a refused load never writes to the image at all.
    size_t TablesHash() const
    {
        const auto& tables = static_cast<const CMachineTables&>(*image);
        return qHash(QByteArrayView(reinterpret_cast<const char*>(&tables), sizeof tables));
    }
    void ExpectUntouched()
    {
        QByteArray now;
        image->SaveDataBytes(now);
        EXPECT_EQ(now, saved);
        EXPECT_TRUE(SameRecords(*image, *copy));
    }
};

// Where a cut-off file can end: every length through the identity node, then around each node's
// edges (its header's first and last bytes, the first byte of its data, the last byte of the node),
// then a seeded sample of the lengths in between. The loader walks the whole tree for each, so
// every length of a large file would cost the square of its size.
std::vector<qsizetype> CutLengths(const QByteArray& full)
{
    RecFile f;
    f.bytes = full;
    std::set<qsizetype> lengths;
    const qsizetype identEnd = IDENT_DATA + IDENT_NODE_SIZE;
    for (qsizetype n = 0; n <= identEnd; ++n)
        lengths.insert(n);
    int nodes = 0;
    std::vector<uint32_t> pending{ROOT_NODE_HANDLE};
    while (!pending.empty()) {
        const uint32_t node = pending.back();
        pending.pop_back();
        for (uint32_t c = RecFileFirstChild(&f, node, NODE_FILTER_ANY); c;
             c = RecFileNextSibling(&f, c, NODE_FILTER_ANY)) {
            NODE_HEADER h;
            EXPECT_TRUE(RecFileReadHeader(&f, c, h));
            const qsizetype end = qsizetype(c) + NODE_HEADER_SIZE + h.dataLength;
            for (qsizetype n : {qsizetype(c), qsizetype(c) + 1, qsizetype(c) + NODE_HEADER_SIZE - 1,
                                qsizetype(c) + NODE_HEADER_SIZE, end - 1, end})
                lengths.insert(n);
            pending.push_back(c);
            ++nodes;
        }
    }
    EXPECT_GT(nodes, 1000) << "the walk reached every node";
    std::mt19937 random(20240309);
    for (int i = 0; i < 2000; ++i)
        lengths.insert(qsizetype(random() % uint32_t(full.size())));
    std::vector<qsizetype> out;
    for (qsizetype n : lengths)
        if (n < full.size())
            out.push_back(n);
    return out;
}

// Every table full: channels, DMR, PDT and the six MPT1327 systems, and three scan lists, zones
// and digital emergency systems.
std::unique_ptr<CMachineData> FullImage()
{
    auto source = DefaultImage(QStringLiteral("VR620Gx"), 0x32);
    FillAllChannels(*source);
    FillFullDmrImage(*source);
    FillFullTrunkImage(*source);
    for (int i = 1; i < 3; ++i) {
        source->m_scanLists[i] = source->m_scanLists[0];
        source->m_scanLists[i].ListNumber = uint16_t(i + 1);
        source->m_zones[i] = source->m_zones[0];
        source->m_zones[i].ZoneNumber = uint16_t(i + 1);
        source->m_emergencyDigital[i] = EmergencySystem(i + 1, u"Second", uint8_t(i), true);
    }
    source->m_emergencyDigital[0] = EmergencySystem(1, u"First", 0, true);
    return source;
}

// The file with the node at path given another id.
QByteArray WithId(const QByteArray& bytes, const char* path, uint16_t id)
{
    RecFile file;
    file.bytes = bytes;
    const uint32_t node = RecFileFindNode(&file, path);
    EXPECT_NE(node, 0u) << path;
    auto* raw = reinterpret_cast<uint8_t*>(file.bytes.data()) + node;
    NODE_HEADER h = NODE_HEADER::FromBytes(raw);
    h.id = id;
    h.ToBytes(raw);
    return file.bytes;
}
QByteArray WithExtraNode(const QByteArray& bytes, const char* parent, uint16_t id)
{
    RecFile file;
    file.bytes = bytes;
    const uint32_t node = RecFileAppendNode(&file, RecFileFindNode(&file, parent), NODE_LINK_CHILD, id, 8, 0);
    EXPECT_EQ(CMachineData::WriteNodeData(&file, node, "12345678", 8), 8);
    return file.bytes;
}

} // namespace

TEST(BadDataFiles, CutOffFilesAreRefused)
{
    Guarded g;
    auto source = DefaultImage(QStringLiteral("VR615"), 0x14);
    const QByteArray full = SavedBytes(*source);
    g.state.Restore();
    for (qsizetype n : CutLengths(full)) // views of the one buffer, not copies
        g.ExpectRefused(QByteArray::fromRawData(full.constData(), n), "length " + std::to_string(n));
    g.ExpectUntouched();
}

TEST(BadDataFiles, DamagedLinks)
{
    Guarded g;
    auto source = DefaultImage(QStringLiteral("VR615"), 0x14);
    const QByteArray full = SavedBytes(*source);
    g.state.Restore();
    const int n2 = 28 + 24 + 256; // /2 follows /1
    const struct {
        const char* what;
        int at;
        uint32_t value;
    } cases[] = {
        {"cycle back to /1", n2 + 12, 28},
        {"child is its own parent", n2 + 16, uint32_t(n2)},
        {"link past the end", n2 + 12, uint32_t(full.size() + 64)},
        {"link into the root", n2 + 12, 8},
        {"unaligned link", n2 + 12, uint32_t(n2 + 2)},
        {"node longer than the file", 28 + 4, uint32_t(full.size())},
        {"root longer than the file", 4, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        QByteArray bad = full;
        put32(bad, c.at, c.value);
        g.ExpectRefused(bad, c.what);
    }
    g.ExpectUntouched();
}

TEST(BadDataFiles, RandomBytes)
{
    Guarded g;
    size_t hash = g.TablesHash();
    std::mt19937 random(20240309);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes(int(random() % 2048), '\0');
        for (auto& c : bytes)
            c = char(random());
        if (round % 3 == 0 && bytes.size() >= 28) // a plausible root, so the walk gets further
            bytes.replace(0, 28, QByteArray(28, '\0'));
        if (!g.image->LoadDataBytes(bytes)) {
            // A hash of the records after each refusal; saved bytes and records compared at the end.
            EXPECT_EQ(ModelState::Capture(), g.state) << round;
            EXPECT_EQ(g.TablesHash(), hash) << round;
        } else {
            g.state = ModelState::Capture();
            g.saved.clear();
            g.image->SaveDataBytes(g.saved);
            g.copy = CopyOf(*g.image);
            hash = g.TablesHash();
        }
    }
    g.ExpectUntouched();
}

// A record is never dropped silently: a child that repeats a record number already read (or, in a
// table placed by order, one more child than the table holds) refuses the file, naming the node,
// and the image stays as it was. Each row appends a copy of the node's first record at its end.
TEST(BadDataFiles, RepeatedRecordNumbersAreRefusedNamingTheNode)
{
    auto source = FullImage();
    const QByteArray saved = SavedBytes(*source);
    const char* const nodes[] = {
        "/12/1", // all 1024 channels: the copy would have dropped channel 1024
        "/11/1", "/10",    "/9/1", "/8/1", "/8/6", "/8/14", "/20/5/1",
        "/21/3", // the MPT1327 contacts, placed by their order
        "/21/6", "/21/17",
    };
    Guarded g;
    for (const char* path : nodes) {
        SCOPED_TRACE(path);
        RecFile file;
        file.bytes = saved;
        const uint32_t list = RecFileFindNode(&file, path);
        const uint32_t first = list ? RecFileFirstChild(&file, list, NODE_FILTER_WRITTEN) : 0;
        ASSERT_NE(first, 0u);
        QByteArray data(int(RecFileDataLength(&file, first)), char(0));
        ASSERT_EQ(RecFileReadData(&file, first, data.data(), int(data.size())), data.size());
        const uint32_t copy =
            RecFileAppendNode(&file, list, NODE_LINK_CHILD, 0x7FFF, uint16_t(data.size()), 0);
        ASSERT_EQ(CMachineData::WriteNodeData(&file, copy, data.constData(), int(data.size())), data.size());

        g.ExpectRefused(file.bytes, path);
        EXPECT_EQ(g.image->LoadFailureNode().toStdString(), std::string(path));
        EXPECT_FALSE(g.image->LoadFailure().isEmpty());
        // The user is told that exact reason, with the number the two records give (or the count
        // the table holds), not only that the node is damaged.
        const int text = g.image->LoadFailureText();
        EXPECT_EQ(text, std::string_view(path) == "/21/3" ? CMachineData::kTooManyRecordsText
                                                          : CMachineData::kRecordTwiceText);
        const QString told = g.image->LoadFailureMessage(
            [text](int n) { return n == text ? QStringLiteral("%1: %2") : QString(); });
        const QString number = told.section(QStringLiteral(": "), 1);
        EXPECT_EQ(told, QStringLiteral("%1: %2").arg(QLatin1String(path), number));
        EXPECT_TRUE(g.image->LoadFailure().contains(number)) << g.image->LoadFailure().toStdString();
        g.ExpectUntouched();
    }
    ASSERT_TRUE(g.image->LoadDataBytes(saved)) << "the file itself loads";
    EXPECT_TRUE(g.image->LoadFailure().isEmpty());
}

// A record too short for its table, or numbered outside it, refuses the file; the user is told
// which, with the size or the number and the table's range.
TEST(BadDataFiles, ShortOrStrayRecordsAreRefusedSayingWhich)
{
    auto source = FullImage();
    const QByteArray saved = SavedBytes(*source);
    const QString size = QString::number(CHANNEL_CHILD_SIZE), most = QString::number(MAX_CHANNELS);
    const struct {
        int size;        // of the record appended to the channels
        uint16_t number; // at its offset 70
        int text;
        QString told; // the text "%1|%2|%3" with the node and the values
    } cases[] = {
        {40, 1, CMachineData::kRecordShortText, "/12/1|" + size + "|%3"},
        {CHANNEL_CHILD_SIZE, 0, CMachineData::kRecordNumberText, "/12/1|0|" + most},
        {CHANNEL_CHILD_SIZE, 1025, CMachineData::kRecordNumberText, "/12/1|1025|" + most},
    };
    Guarded g;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        RecFile file;
        file.bytes = saved;
        const uint32_t list = RecFileFindNode(&file, "/12/1");
        ASSERT_NE(list, 0u);
        QByteArray data(c.size, char(0));
        if (c.size > 71) {
            data[70] = char(c.number & 0xFF);
            data[71] = char(c.number >> 8);
        }
        const uint32_t copy = RecFileAppendNode(&file, list, NODE_LINK_CHILD, 0x7FFF, uint16_t(c.size), 0);
        ASSERT_EQ(CMachineData::WriteNodeData(&file, copy, data.constData(), c.size), c.size);
        g.ExpectRefused(file.bytes, c.told.toStdString());
        EXPECT_EQ(g.image->LoadFailureText(), c.text);
        EXPECT_EQ(g.image->LoadFailureMessage([](int) { return QStringLiteral("%1|%2|%3"); }), c.told);
        g.ExpectUntouched();
    }
}

// A block whose id is damaged is missing where the file holds a node its model does not write
// there: its records would take their defaults unseen, so the file is refused naming the block.
// A file that only lacks a node (older firmware) or only holds nodes unknown here (newer firmware)
// loads, keeping every record it holds.
TEST(BadDataFiles, ABlockWithADamagedIdIsRefusedNamingIt)
{
    auto source = FullImage();
    const QByteArray saved = SavedBytes(*source);
    const struct {
        const char* path;
        uint16_t id;
    } damaged[] = {
        {"/8/14", 0x7FFE}, // the DMR status messages
        {"/8/14", 15},     // given the id of the node behind it
        {"/12/1", 99},     // the channels
        {"/9/1", 40},      // the digital emergency systems
        {"/2/1/19", 200},  // a block inside a block
        {"/20", 0x4000},   // a container: every PDT block under it
        {"/25", 0xFFFF},   // the second MPT1327 system
        {"/21/3", 3000},   // the first system's contacts
    };
    Guarded g;
    for (const auto& c : damaged) {
        SCOPED_TRACE(std::string(c.path) + " as " + std::to_string(c.id));
        g.ExpectRefused(WithId(saved, c.path, c.id), c.path);
        EXPECT_EQ(g.image->LoadFailureNode().toStdString(), std::string(c.path));
        EXPECT_EQ(g.image->LoadFailureText(), CMachineData::kDamagedIdText);
        g.ExpectUntouched();
    }

    // A default trunking image writes one MPT1327 system: the loader looks for the other five.
    auto plain = DefaultImage(QStringLiteral("VR615"), 0x14);
    const QByteArray few = SavedBytes(*plain);
    const auto resaved = [](const QByteArray& file) {
        auto target = DefaultImage(QStringLiteral("VR620Gx"), 0x32);
        EXPECT_TRUE(target->LoadDataBytes(file)) << target->LoadFailure().toStdString();
        return SavedBytes(*target);
    };
    for (const char* path : {"/8/14", "/9/1"}) {
        QByteArray without = saved;
        Hide(without, path);
        resaved(without);
    }
    // An unknown node is left out of the next save; every record around it is kept.
    EXPECT_EQ(resaved(WithExtraNode(saved, "/8", 77)), resaved(saved));
    EXPECT_EQ(resaved(WithExtraNode(few, "/", 77)), resaved(few)) << "beside the systems not in use";
}
