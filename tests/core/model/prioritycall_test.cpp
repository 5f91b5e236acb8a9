// The priority-call block /30 of the models that have one.

#include <gtest/gtest.h>

#include "modeltestutil.h"
#include "trunktestutil.h"

// Pins the byte layout by setting fields, saving and comparing raw bytes, then loads the same
// bytes into a fresh object, so a layout mistake shared by save and load still fails at the hex
// comparison.
TEST(PriorityCall, NodeBytes)
{
    auto image = DefaultImage(QStringLiteral("VR605"), 0x04);
    // A reference into the image, so the edits below are what SavedBytes writes; they must come
    // before that call.
    PRIORITY_CALL_INFO& p = image->m_priorityCall;
    EXPECT_EQ(p.targetContact, 1u);
    EXPECT_EQ(p.autoResetTime, 16);
    p.targetContact = 300;
    p.autoResetTime = 10;
    p.channelCount = 2;
    p.channels[0] = 5;
    p.channels[1] = 9;
    const QByteArray bytes = SavedBytes(*image);
    // The contact 300 is 0x012C, stored low byte first as 2c 01, then the count 02 and the reset
    // time 0a. Twelve 0xFF bytes bring the list to offset 16, where 5 and 9 take two bytes each
    // and the other 14 entries stay 0xFFFF: 48 bytes in all.
    const QByteArray expected = QByteArray::fromHex("2c01020a") + QByteArray(12, char(0xFF)) +
                                QByteArray::fromHex("05000900") + QByteArray(28, char(0xFF));
    EXPECT_EQ(NodeData(bytes, "/30").toHex(), expected.toHex());

    auto loaded = std::make_unique<CMachineData>();
    ASSERT_TRUE(loaded->LoadDataBytes(bytes));
    EXPECT_EQ(loaded->m_priorityCall, p);
}

TEST(PriorityCall, LoadCases)
{
    // In the node bytes, 07 00 01 03 reads as contact 7, count 1, reset time 3; 0x14 in the third
    // byte is the count of 20, more than the 16 entries the list holds.
    const struct {
        const char* what;
        const char* model;
        QByteArray node; // empty: no /30
        bool loads;
        PRIORITY_CALL_INFO expected;
    } cases[] = {
        {"no node: the defaults",
         "VR605",
         {},
         true,
         {1,
          16,
          0,
          {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
           0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}}},
        {"the entries past the count are none",
         "VR605",
         QByteArray::fromHex("07000103") + QByteArray(12, char(0xFF)) + QByteArray::fromHex("0400") +
             QByteArray(30, char(0x11)),
         true,
         {7,
          3,
          1,
          {4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
           0xFFFF, 0xFFFF, 0xFFFF}}},
        {"a count past the list is kept, the list read to its end",
         "VR605",
         QByteArray::fromHex("07001403") + QByteArray(12, char(0xFF)) + QByteArray(32, char(0x22)),
         true,
         {7,
          3,
          20,
          {0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222, 0x2222,
           0x2222, 0x2222, 0x2222, 0x2222}}},
        {"a short node", "VR605", QByteArray(47, char(0)), false, {}},
        {"another model ignores it",
         "VR620",
         QByteArray(48, char(0)),
         true,
         {99,
          99,
          0,
          {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
           0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The model's own file with /30 as the case has it: a block the model does not write, in a
        // file that lacked the model's own blocks, would be taken for one whose id is damaged.
        RecFile file;
        file.bytes = SavedBytes(*DefaultImage(QString::fromLatin1(c.model), 0x04));
        // A /30 from the model's own file must not compete with the case's node; in the case
        // without a node nothing takes its place, so the defaults apply.
        if (HasNode(file.bytes, "/30"))
            Hide(file.bytes, "/30");
        if (!c.node.isEmpty()) {
            const uint32_t node =
                RecFileAppendNode(&file, ROOT_NODE_HANDLE, NODE_LINK_CHILD, 30, uint16_t(c.node.size()), 0);
            ASSERT_EQ(CMachineData::WriteNodeData(&file, node, c.node.constData(), int(c.node.size())),
                      c.node.size());
        }
        const QByteArray bytes = file.bytes;
        auto image = DefaultImage(QString::fromLatin1(c.model), 0x04);
        // Values that differ from the defaults 1 and 16 tell a block that was reset from one left
        // alone: VR605 without a node must lose the 99s, VR620 must keep them.
        image->m_priorityCall = {99, 99, 0, {}};
        std::fill(std::begin(image->m_priorityCall.channels), std::end(image->m_priorityCall.channels),
                  uint16_t(0xFFFF));
        ASSERT_EQ(image->LoadDataBytes(bytes), c.loads);
        if (!c.loads)
            continue;
        EXPECT_EQ(image->m_priorityCall, c.expected);
        // Limited to full-size nodes that this model reads. With a count of 1, used is 16 + 2 =
        // 18, so the 30 bytes of 0x11 behind the first entry must come back as 0xFF.
        if (c.node.size() == 48 && std::string(c.model) == "VR605") {
            // Saved back: the entries the count covers, the rest none.
            const int used = 16 + 2 * PriorityCallChannelCount(c.expected);
            EXPECT_EQ(NodeData(SavedBytes(*image), "/30").toHex(),
                      QByteArray(c.node.left(used) + QByteArray(48 - used, char(0xFF))).toHex());
        }
        // VR605 writes /30 even when the loaded file had none, and VR620 drops the one it was
        // given.
        EXPECT_EQ(NodeData(SavedBytes(*image), "/30").isEmpty(), std::string(c.model) != "VR605");
    }
}
