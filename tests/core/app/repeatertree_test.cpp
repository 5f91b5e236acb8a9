/*
 * Checks the navigation tree built for a repeater: a root, eight fixed pages below it, and one
 * item per channel below the last page. The helper holds the channel table and the latest tree, so
 * a test fills channels first and then builds. The tests address nodes by position, which makes
 * the order of the nodes part of what is checked.
 */
#include "core/app/navtree.h"
#include "core/repeater/repeaterdata.h"

#include <gtest/gtest.h>

namespace {

struct Tree {
    REPEATER_CHANNEL_INFO channels[kRepeaterChannelSlots];
    std::vector<NavNode> nodes;

    void Build(int signalSystem, int active)
    {
        NavTreeInput in;
        in.model = QStringLiteral("RQT6210");
        in.signalSystem = signalSystem;
        // Returns the key itself as the text, so a node's literal shows which key was looked up,
        // whatever the language.
        in.repeaterText = [](const char* key) { return QString::fromLatin1(key); };
        in.repeaterChannels = channels;
        in.activeChannel = active;
        nodes = BuildNavTree(in);
    }
    // Changes only the channel table; the nodes show it after the next Build.
    void Channel(int n, int kind, const char* name)
    {
        channels[n].type = uint8_t(kind);
        channels[n].SetName(QLatin1String(name));
    }
};

TEST(RepeaterTree, PagesUnderTheRootOfTheVariant)
{
    Tree t;
    // Systems 2 and 7 share a root key.
    for (auto [set, key] : {std::pair{0, "rq410"}, {1, "rq720"}, {2, "rq430"}, {7, "rq430"}}) {
        t.Build(set, 0);
        ASSERT_EQ(t.nodes.size(), 9u);
        EXPECT_EQ(t.nodes[0].literal, QLatin1String(key)) << set;
    }
    // Refers into the tree of the last Build. Another Build replaces the vector and would leave
    // this reference dangling.
    const NavNode& root = t.nodes[0];
    EXPECT_EQ(root.itemData, 1);
    EXPECT_EQ(root.parent, -1);
    EXPECT_TRUE(root.expanded);
    EXPECT_EQ(root.iconFile, "pic/grey_folder.ico");
    QStringList keys;
    for (size_t i = 1; i < t.nodes.size(); ++i) {
        EXPECT_EQ(t.nodes[i].parent, 0);
        // Item data runs one ahead of the position: the root has 1 and the pages have 2 to 9.
        EXPECT_EQ(t.nodes[i].itemData, int(i) + 1);
        EXPECT_EQ(t.nodes[i].commandId, 0);
        keys << t.nodes[i].literal;
    }
    EXPECT_EQ(keys.join(u' '), "genset netset fanctrl encrypt dial_plan accy_set ctcsscdcssgroup. chnset");
    EXPECT_EQ(t.nodes[8].iconFile, "pic/grey_folder.ico");
    // Without a channel nothing starts selected and the channel list stays closed.
    for (const NavNode& node : t.nodes)
        EXPECT_FALSE(node.selected);
    EXPECT_FALSE(t.nodes[8].expanded);
}

TEST(RepeaterTree, ChannelItemsByKindWithTheActiveOneBoldAndTheLastSelected)
{
    Tree t;
    t.Channel(0, 1, "Dig");
    t.Channel(1, 2, "Ana");
    t.Channel(2, 3, "Mix");
    // Channel 1 is the active one and so drawn bold, while the selection goes to the last channel,
    // 2.
    t.Build(0, 1);
    ASSERT_EQ(t.nodes.size(), 12u);
    struct {
        int data, icon;
        const char* file;
        bool bold, selected;
        const char* name;
    } expected[] = {
        {10, 2, "pic/digital_chn_def.ico", false, false, "Dig"},
        {11, 4, "pic/analog_chn_hl.ico", true, false, "Ana"},
        {12, 3, "pic/mix_chn_def.ico", false, true, "Mix"},
    };
    for (size_t i = 0; i < 3; ++i) {
        // The root and pages fill nodes 0 to 8, so channel i is node 9 + i with item data 10 + i,
        // and its parent is node 8, the channel page.
        const NavNode& node = t.nodes[9 + i];
        EXPECT_EQ(node.parent, 8);
        EXPECT_EQ(node.itemData, expected[i].data);
        EXPECT_EQ(node.icon, expected[i].icon);
        EXPECT_EQ(node.iconFile, expected[i].file);
        EXPECT_EQ(node.bold, expected[i].bold);
        EXPECT_EQ(node.selected, expected[i].selected);
        EXPECT_EQ(node.literal, expected[i].name);
    }
    EXPECT_TRUE(t.nodes[8].expanded);

    // Any other kind byte draws as mixed; an active index past the channels marks none.
    t.Channel(1, 9, "Odd");
    t.Build(0, 40);
    EXPECT_EQ(t.nodes[10].icon, 3);
    for (const NavNode& node : t.nodes)
        EXPECT_FALSE(node.bold);
}

} // namespace
