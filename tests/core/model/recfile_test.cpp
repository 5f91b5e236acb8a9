/*
 * Exercises a tree of nodes kept in one flat byte array, and the dump code that lists such a tree
 * as text. A node is a 24-byte header followed by its data, padded to a multiple of 4, and its
 * handle is its byte offset, except that the root at offset 0 has a nonzero handle because 0 means
 * failure or not found. Most tests start from SmallTree, whose fixed offsets let them check or
 * damage single header fields: length at 4, checksum at 8, next sibling at 12, first child at 16.
 * Damaged links must end a walk or be reported, not trap it.
 */
#include <gtest/gtest.h>

#include "core/model/machinedata.h"
#include "core/model/recfile.h"
#include "datfile/nodedump.h"

#include <QTemporaryDir>
#include <sys/stat.h>

namespace {

uint32_t u32At(const QByteArray& b, int at)
{
    // Each byte goes through uint8_t first, because a plain char of 0x80 or more may be negative
    // and would spread its sign over the higher bytes.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

void put32(QByteArray& b, int at, uint32_t v)
{
    // Low byte first, matching u32At: 308 (0x134) becomes 34 01 00 00. It overwrites in place and
    // updates no checksum, which is how the tests plant damaged links.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// Root, /1 (256 bytes), /12 with /12/1 (5 bytes) and /12/2 (deleted placeholder).
struct SmallTree {
    RecFile f;
    // With 24-byte headers the offsets are n1 = 28, n12 = 308, n12_1 = 332 and n12_2 = 364, and
    // the file ends at 396.
    uint32_t root, n1, n12, n12_1, n12_2;
    SmallTree()
    {
        root = RecFileAppendNode(&f, 0, 0, 0, 4, 35);
        n1 = RecFileAppendNode(&f, root, NODE_LINK_CHILD, 1, 256, 0);
        n12 = RecFileAppendNode(&f, root, NODE_LINK_CHILD, 12, 0, 2);
        n12_1 = RecFileAppendNode(&f, n12, NODE_LINK_CHILD, 1, 5, 0);
        const char five[5] = {1, 2, 3, 4, 5};
        CMachineData::WriteNodeData(&f, n12_1, five, 5);
        n12_2 = RecFileAppendNode(&f, n12, NODE_LINK_CHILD, 2, 8, 0);
        const char eight[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        CMachineData::WriteNodeData(&f, n12_2, eight, 8);
        // Deleted only after nines were written, so that a later read of zeros shows the deletion
        // cleared the data. The node keeps its place, its length and its link.
        RecFileDeleteNode(&f, n12_2);
    }
};

} // namespace

// The root can be made only while the file is empty; a second try returns 0. Its size is 24 header
// bytes plus 4 of data, 28.
TEST(RecFile, RootOnlyOnAnEmptyFile)
{
    RecFile f;
    EXPECT_EQ(RecFileFindNode(&f, "/"), 0u);
    EXPECT_EQ(RecFileAppendNode(&f, 0, 0, 0, 4, 35), ROOT_NODE_HANDLE);
    EXPECT_EQ(f.bytes.size(), 28);
    EXPECT_EQ(RecFileAppendNode(&f, 0, 0, 0, 4, 35), 0u);
    EXPECT_EQ(RecFileFindNode(&f, "/"), ROOT_NODE_HANDLE);
    EXPECT_EQ(RecFileAppendNode(&f, ROOT_NODE_HANDLE, 3, 1, 4, 0), 0u) << "unknown link mode";
}

TEST(RecFile, PathsAddressNodes)
{
    SmallTree t;
    EXPECT_EQ(t.n1, 28u);
    EXPECT_EQ(t.n12, 308u) << "/1's data area ends at 308";
    // Each path part is read as a leading number, so "12abc", " 12" and "+1" match, while a
    // missing first slash or a trailing one does not. 65548 is 65536 + 12 and so finds /12.
    const struct {
        const char* path;
        uint32_t expected;
    } cases[] = {
        {"/", ROOT_NODE_HANDLE},
        {"/1", 28},
        {"/0", 0},
        {"/2", 0},
        {"/1/", 0},
        {"1", 0},
        {"", 0},
        {"/12/1", t.n12_1},
        {"/12abc/1", t.n12_1},
        {"/ 12/+1", t.n12_1},
        {"/12/3", 0},
        {"/12/2", t.n12_2},
        {"/65548/1", t.n12_1} /* only the low 16 bits of an id count */,
        {"/1/1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecFileFindNode(&t.f, c.path), c.expected) << c.path;
    EXPECT_EQ(RecFileFindNode(nullptr, "/"), 0u);
    EXPECT_EQ(RecFileFindNode(&t.f, nullptr), 0u);
}

// The length reported is the unpadded one, 5, although the next node starts 32 bytes later. Reads
// return the number of bytes copied, cut to the buffer size, and -1 for a null buffer.
TEST(RecFile, DataLengthsAndPadding)
{
    SmallTree t;
    EXPECT_EQ(t.n12_2 - t.n12_1, uint32_t(NODE_HEADER_SIZE + 8)) << "5 data bytes pad to 8";
    EXPECT_EQ(RecFileDataLength(&t.f, t.n12_1), 5);
    EXPECT_EQ(RecFileDataLength(&t.f, 0), -1);
    EXPECT_EQ(RecFileDataLength(&t.f, 1 << 20), -1) << "past the end";
    char buffer[100] = {};
    EXPECT_EQ(RecFileReadData(&t.f, t.n12_1, buffer, sizeof buffer), 5);
    EXPECT_EQ(buffer[4], 5);
    EXPECT_EQ(RecFileReadData(&t.f, t.n12_1, buffer, 2), 2);
    EXPECT_EQ(RecFileReadData(&t.f, t.n12_1, nullptr, 2), -1);
    EXPECT_EQ(RecFileDataLength(&t.f, ROOT_NODE_HANDLE), 4);
    EXPECT_EQ(RecFileDataLength(&t.f, 3), 4) << "any handle below 24 is the root";
}

// A write is cut to the length fixed when the node was appended: of ten bytes offered, five are
// stored, and the file neither grows nor changes in the three padding bytes.
TEST(RecFile, WriteNodeDataNeverExceedsTheNode)
{
    SmallTree t;
    const char many[10] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const QByteArray before = t.f.bytes;
    EXPECT_EQ(CMachineData::WriteNodeData(&t.f, t.n12_1, many, 10), 5);
    EXPECT_EQ(t.f.bytes.size(), before.size());
    EXPECT_EQ(t.f.bytes.mid(t.n12_1 + 24 + 5, 3), QByteArray(3, '\0')) << "padding untouched";
    EXPECT_EQ(CMachineData::WriteNodeData(&t.f, t.n12_1, nullptr, 5), -1);
}

TEST(RecFile, DeletedNodesAreHiddenFromWalksButFoundByPath)
{
    SmallTree t;
    // The written filter passes over /12/2, while the any and deleted filters return it, so
    // callers choose whether placeholders appear in a walk.
    EXPECT_EQ(RecFileFirstChild(&t.f, t.n12, NODE_FILTER_WRITTEN), t.n12_1);
    EXPECT_EQ(RecFileNextSibling(&t.f, t.n12_1, NODE_FILTER_WRITTEN), 0u);
    EXPECT_EQ(RecFileNextSibling(&t.f, t.n12_1, NODE_FILTER_ANY), t.n12_2);
    EXPECT_EQ(RecFileFirstChild(&t.f, t.n12, NODE_FILTER_DELETED), t.n12_2);
    EXPECT_EQ(RecFileFindNode(&t.f, "/12/2"), t.n12_2);
    char buffer[8];
    ASSERT_EQ(RecFileReadData(&t.f, t.n12_2, buffer, 8), 8);
    EXPECT_EQ(QByteArray(buffer, 8), QByteArray(8, '\0'));
    EXPECT_EQ(RecFileFirstChild(&t.f, t.n1, NODE_FILTER_ANY), 0u);
    EXPECT_EQ(RecFileFirstChild(&t.f, ROOT_NODE_HANDLE, NODE_FILTER_ANY), t.n1);
}

TEST(RecFile, SiblingModeAppendsBehindTheLastSibling)
{
    SmallTree t;
    // /1 already has /12 behind it, so the new node must be linked from /12, the end of the chain,
    // and not replace the link in /1.
    const uint32_t n13 = RecFileAppendNode(&t.f, t.n1, NODE_LINK_SIBLING, 13, 0, 0);
    ASSERT_NE(n13, 0u);
    EXPECT_EQ(RecFileFindNode(&t.f, "/13"), n13);
    EXPECT_EQ(u32At(t.f.bytes, int(t.n12) + 12), n13);
}

TEST(RecFile, ChildrenAppendedInTurnToTwoParentsKeepTheirOrder)
{
    RecFile f;
    const uint32_t root = RecFileAppendNode(&f, 0, 0, 0, 4, 2);
    const uint32_t a = RecFileAppendNode(&f, root, NODE_LINK_CHILD, 1, 0, 3);
    const uint32_t b = RecFileAppendNode(&f, root, NODE_LINK_CHILD, 2, 0, 2);
    // Alternating the parents scatters the children of each through the file (/1/1, /2/1, /1/2,
    // /2/2, /1/3), so their order can come only from the sibling links and not from adjacent
    // offsets.
    for (uint16_t id = 1; id <= 3; ++id) {
        ASSERT_NE(RecFileAppendNode(&f, a, NODE_LINK_CHILD, id, 4, 0), 0u);
        if (id <= 2)
            ASSERT_NE(RecFileAppendNode(&f, b, NODE_LINK_CHILD, id, 4, 0), 0u);
    }
    ASSERT_NE(RecFileAppendNode(&f, root, NODE_LINK_CHILD, 3, 0, 0), 0u);
    for (const char* path : {"/1/1", "/1/2", "/1/3", "/2/1", "/2/2", "/3"})
        EXPECT_NE(RecFileFindNode(&f, path), 0u) << path;
    int count = 0;
    for (uint32_t c = RecFileFirstChild(&f, a, NODE_FILTER_ANY); c;
         c = RecFileNextSibling(&f, c, NODE_FILTER_ANY)) {
        NODE_HEADER h;
        ASSERT_TRUE(RecFileReadHeader(&f, c, h));
        EXPECT_EQ(h.id, ++count);
    }
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(RecFileCheckTree(&f));
}

TEST(RecFile, Checksums)
{
    uint8_t header[24] = {};
    const uint8_t zeros[4] = {};
    // A sum of zero is stored as 0xFFFF, for empty input as well.
    EXPECT_EQ(CMachineData::NodeChecksum(zeros, 4, header), 0xFFFF);
    header[2] = 1; // the written bit
    EXPECT_EQ(CMachineData::NodeChecksum(zeros, 4, header), 1);
    header[8] = 0x55; // the checksum field itself does not count
    EXPECT_EQ(CMachineData::NodeChecksum(zeros, 4, header), 1);
    EXPECT_EQ(CMachineData::NodeChecksum(nullptr, 0, header), 0xFFFF);
    EXPECT_EQ(CMachineData::CalcBlockChecksum(zeros, 0), 0xFFFF);
    const uint8_t zero24[24] = {};
    EXPECT_EQ(CMachineData::CalcBlockChecksum(zero24, 24), 0xFFFF);

    // A leaf's stored checksum stays reproducible after a sibling is linked behind it.
    SmallTree t;
    const auto* bytes = reinterpret_cast<const uint8_t*>(t.f.bytes.constData());
    const uint16_t stored = uint16_t(bytes[t.n12_1 + 8] | bytes[t.n12_1 + 9] << 8);
    EXPECT_NE(u32At(t.f.bytes, int(t.n12_1) + 12), 0u);
    // The sibling link at offset 12 is nonzero by now, yet the sum over 24 + 5 bytes still gives
    // 22: links are left out, so linking a new node needs no new checksum for its neighbour.
    EXPECT_EQ(CMachineData::CalcBlockChecksum(bytes + t.n12_1, 24 + 5), stored);
    EXPECT_EQ(stored, 1 + 1 + 5 + 1 + 2 + 3 + 4 + 5) << "id, written bit, length, data";
}

TEST(RecFile, CorruptLinksEndWalksAsNotFound)
{
    // /1 links to itself as next sibling: a cycle.
    SmallTree cyc;
    // Sets the next sibling of /12 to /1, so the chain runs /1, /12, /1 without end. Looking for
    // the absent /7, or for the end of the chain to append to, has to notice this and return 0.
    put32(cyc.f.bytes, int(cyc.n12) + 12, cyc.n1);
    EXPECT_EQ(RecFileFindNode(&cyc.f, "/7"), 0u);
    EXPECT_EQ(RecFileAppendNode(&cyc.f, ROOT_NODE_HANDLE, NODE_LINK_CHILD, 9, 4, 0), 0u);
    EXPECT_FALSE(RecFileCheckTree(&cyc.f));

    SmallTree past; // a link past the end
    put32(past.f.bytes, int(past.n12) + 12, uint32_t(past.f.bytes.size()) + 400);
    EXPECT_EQ(RecFileFindNode(&past.f, "/7"), 0u);
    // /12 is reached before its bad link is followed, so what lies below it can still be found.
    EXPECT_EQ(RecFileFindNode(&past.f, "/12/1"), past.n12_1);
    EXPECT_FALSE(RecFileCheckTree(&past.f));

    SmallTree longer; // a node longer than the file
    // The header now claims 16777215 bytes where only 40 remain between the data's start at 356
    // and the end of the file, so a read must stop short of the 64 asked for and a delete must
    // refuse.
    put32(longer.f.bytes, int(longer.n12_1) + 4, 0x00FFFFFF);
    char buffer[64];
    EXPECT_LT(RecFileReadData(&longer.f, longer.n12_1, buffer, sizeof buffer), int(sizeof buffer));
    EXPECT_FALSE(RecFileCheckTree(&longer.f));
    EXPECT_EQ(RecFileDeleteNode(&longer.f, longer.n12_1), -1);

    SmallTree good;
    EXPECT_TRUE(RecFileCheckTree(&good.f));
    RecFile empty;
    EXPECT_FALSE(RecFileCheckTree(&empty));
}

TEST(DatfileDump, ListsEveryNodeOfADeepTreeInFileOrder)
{
    SmallTree t;
    std::vector<std::string> lines;
    auto collect = [&lines](const std::string& line) { lines.push_back(line); };
    dumpNodes(t.f, collect);
    ASSERT_EQ(lines.size(), 5u);
    // rfind with position 0 matches only at the start of the line, so it works as a prefix test.
    EXPECT_EQ(lines[0].rfind("/ ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("/1 ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("/12/1 ", 0), 0u);
    EXPECT_NE(lines[4].find("/12/2 "), std::string::npos);
    EXPECT_NE(lines[4].find("(no data written)"), std::string::npos);

    // Nested 50,000 deep: a walk that recursed would run out of stack.
    RecFile deep;
    uint32_t node = RecFileAppendNode(&deep, 0, 0, 0, 4, 1);
    constexpr int kDepth = 50000;
    // Each node is the only child of the one before. The ids run i % 7 + 1, so the path begins 2,
    // 3, 4, 5, and the dump shortens the rest to "..." and gives the depth instead.
    for (int i = 1; i <= kDepth; ++i)
        node = RecFileAppendNode(&deep, node, NODE_LINK_CHILD, uint16_t(i % 7 + 1), 0, 1);
    ASSERT_NE(node, 0u);
    lines.clear();
    dumpNodes(deep, collect);
    ASSERT_EQ(lines.size(), size_t(kDepth) + 1);
    EXPECT_EQ(lines.back().rfind("/2/3/4/5/.../", 0), 0u) << lines.back();
    EXPECT_NE(lines.back().find("(depth 50000)"), std::string::npos);

    // A child linked back to its parent is listed once and reported.
    put32(t.f.bytes, int(t.n12_1) + 16, t.n12);
    lines.clear();
    dumpNodes(t.f, collect);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "/12/1: link back to offset " + std::to_string(t.n12) + ", stopping");
}

TEST(DatfileDump, ReadsRegularFilesOnly)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.dat");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kDumpMaxFileBytes + 1));
    }
    // Opening a pipe that has no writer could block and /dev/zero has no end, so these must be
    // turned down without an attempt to read them through. The big file is one byte over the
    // limit.
    for (const QString& path : {fifo, QString("/dev/zero"), dir.path(), big, dir.filePath("none")}) {
        QByteArray bytes;
        std::string error;
        EXPECT_FALSE(readFileForDump(path, &bytes, &error)) << path.toStdString();
        EXPECT_FALSE(error.empty());
    }
    SmallTree t;
    const QString good = dir.filePath("good.dat");
    {
        // The inner scope closes the file, which flushes the buffered bytes to disk before
        // readFileForDump opens it.
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(t.f.bytes);
    }
    QByteArray bytes;
    std::string error;
    EXPECT_TRUE(readFileForDump(good, &bytes, &error));
    EXPECT_EQ(bytes, t.f.bytes);
}
