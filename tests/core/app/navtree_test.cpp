/*
 * Builds navigation trees from a model name, sub-type, signalling set and marker names, and
 * compares their structure with expected text. A tree is a flat vector in which each node holds
 * its parent's index, so the helpers find nodes by a path of labels and list the children below
 * them. Fixed tables cover child lists, root properties, commands and markers, and two sweeps over
 * the known models check general rules and the language texts. Just the last test touches global
 * program state and shipped files.
 */
#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include "testpaths.h"
#include <QSet>
#include <QStringList>

namespace {

// A node is named by its text number when that is nonzero and by its literal otherwise, so
// expectations such as "917 DTMF" mix both and need no language file.
QString Label(const NavNode& node)
{
    return node.textNo ? QString::number(node.textNo) : node.literal;
}

// Markers are answered from a list of names instead of the disk, so a test can switch on any
// combination without creating files.
std::vector<NavNode> Build(const char* model, int subType, int signalSystem, QStringList markers = {})
{
    NavTreeInput in;
    in.model = QLatin1String(model);
    in.subType = subType;
    in.signalSystem = signalSystem;
    in.markerExists = [markers](const QString& name) { return markers.contains(name); };
    return BuildNavTree(in);
}

// The node reached from the root by labels separated by "/" ("" is the root); -1 when none.
int Find(const std::vector<NavNode>& nodes, const QString& path)
{
    if (nodes.empty())
        return -1;
    int at = 0;
    // Empty parts are skipped, so "" runs no step and stays at index 0, the root. At each level
    // the first child with the label wins, and a label missing on the way ends the search with -1.
    for (const QString& label : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        int next = -1;
        for (size_t i = 0; i < nodes.size() && next < 0; ++i)
            if (nodes[i].parent == at && Label(nodes[i]) == label)
                next = int(i);
        if (next < 0)
            return -1;
        at = next;
    }
    return at;
}

QString Children(const std::vector<NavNode>& nodes, const QString& path)
{
    const int at = Find(nodes, path);
    // This keeps a path that does not exist apart from a node without children, which gives an
    // empty string.
    if (at < 0)
        return QStringLiteral("<none>");
    QStringList labels;
    for (const NavNode& node : nodes)
        if (node.parent == at)
            labels << Label(node);
    return labels.join(QLatin1Char(' '));
}

} // namespace

TEST(NavTree, GoldenChildLists)
{
    struct Case {
        const char* model;
        int subType, signalSystem;
        QStringList markers;
        const char* path;
        const char* children;
    };
    // With this marker VB520 gains 5650 at the end of its root list; the row before it is the same
    // tree without the marker.
    const QString T = QStringLiteral("Telemtry.txt");
    const Case cases[] = {
        // Conventional layout.
        {"VR615", 2, 4, {}, "", "1705 1662 1699 1661 1155 1698 2852 1474 1664 1121 4600 1618 1804 5904"},
        {"VR615", 2, 4, {}, "2852/DTMF", "2816 5402 3425"},
        {"VR615", 2, 2, {}, "2852", "1666 2012"},
        {"VR615", 2, 2, {}, "2852/2012", "4865 3015 2806 2809 2854 2834 1653 1505 3426"},
        {"VR615", 2, 2, {}, "1705/1650", "917 2012"},
        {"VR615", 2, 2, {}, "1474", "917 2050"},
        {"VR615", 2, 4, {}, "1474", "917 DTMF MDC1200 2049"},
        {"QJ205F", 0, 0, {}, "", "1705 1155 1698 2852 1474 1664 1121 3420 4600 1618 1804"},
        {"VB520", 0, 0, {}, "", "1705 1662 1699 1661 1155 2852 1474 1664 802 3420 4600 1618 1804 5904"},
        {"VB520", 0, 0, {T}, "", "1705 1662 1699 1661 1155 2852 1474 1664 802 3420 4600 1618 1804 5904 5650"},
        {"VB520", 0, 0, {}, "802", "1656 1657"},
        {"QM48",
         0,
         0,
         {},
         "",
         "1705 1662 1699 1661 1155 1698 2852 1474 1664 1121 3420 4600 1618 1804 5904 7700 Poc"},
        {"QM48",
         0,
         0,
         {},
         "1705",
         "1650 997 1622 806 1100 998 635 999 VOX 1454 859 802 1626 1487 99111 1119 8023 APN"},
        {"QM48", 0, 0, {}, "1121", "1656 1657 4933 4934"},
        {"QM48", 0, 0, {}, "Poc", "8008"},
        {"VR605", 0, 0, {}, "", "1705 1699 1661 1155 2852 1474 1664 1121 3420 4600 1618 1804 5904 7583"},
        {"VR605", 0, 0, {}, "1661", "1500"},
        // The template item keeps its folder, and takes the root where the folder is missing.
        {"VR405", 0, 0, {QStringLiteral("DDA.txt")}, "1699", "1665 3900 1701 1702 7500"},
        {"VR620",
         0,
         0,
         {QStringLiteral("DDA.txt")},
         "",
         "1705 7500 1661 1155 1698 2852 1474 1664 1121 4600 1618 1804 5904"},
        // Trunking layout.
        {"VR605", 18, 0, {}, "", "<none>"},
        {"VR415", 16, 0, {}, "", "1705 1649"},
        {"VR415",
         16,
         0,
         {},
         "1705",
         "1650 1662 997 1622 806 1100 998 635 999 VOX 1454 859 802 1626 1698 99111 1119"},
        {"VR415", 18, 0, {}, "", "1705 1649 6510 7001"},
        {"VR415", 18, 0, {}, "6510", "6511 90034 6628 6512 1474 2603"},
        {"VR415", 18, 0, {}, "6510/6512", "6521 MPT 1343"},
        {"VR445", 18, 0, {}, "6510/6512", "6521"},
        {"VR445", 18, 0, {}, "6510/6511", "1155 6514 1506 6516 6517 6518 6519"},
        {"VR415", 52, 0, {}, "", "1705 1649 6676 7001"},
        {"VR415", 52, 0, {}, "6676/6628", "6628 4205 6697 6520"},
        {"VR415", 52, 0, {}, "6676/6511", "1155 6514 6516 6517 6518 6519"},
        {"VR415", 52, 0, {}, "7001", "7051 7101 7151 1500 7201 7251 7301 7320 7311 7171 6520 7172 6523 7329"},
        {"QJ205F", 20, 0, {}, "", "1705 1649 6510"},
        {"QM48", 17, 0, {}, "", "1705 1649"},
        {"QM48", 50, 0, {}, "", "1705 1649 6676 7001 Poc"},
        {"VR620", 18, 4, {QStringLiteral("DDA.txt")}, "1649/1474", "917 DTMF 2049"},
        {"VR620",
         18,
         4,
         {QStringLiteral("DDA.txt")},
         "1649",
         "1661 1155 2852 1474 1664 802 4600 1618 1804 5904"},
        // A model outside the two radio groups (the repeater has a tree of its own).
        {"XX1", 0, 0, {}, "", "<none>"},
    };
    // Both sides compare by content because one is a std::string, which a failure also prints as
    // readable text.
    for (const Case& c : cases)
        EXPECT_EQ(Children(Build(c.model, c.subType, c.signalSystem, c.markers), QLatin1String(c.path))
                      .toStdString(),
                  c.children)
            << c.model << " sub " << c.subType << " set " << c.signalSystem << " at " << c.path;
}

TEST(NavTree, RootTextIconAndExpansion)
{
    struct Case {
        const char* model;
        int subType;
        const char* label;
        const char* icon;
        const char* expanded; // path of the expanded folders below the root
    };
    // The root shows the same text as the model dialog: number 677 for VR615, the literal "VB520N"
    // for VB520. Icon and open folders can depend on the layout as well as the model: QJ205F
    // changes both between sub-types 0 and 20, while QM48 keeps its icon.
    const Case cases[] = {
        {"VR615", 2, "677", "pic/one_radio_l.ico", "1121"},
        {"VR616", 2, "678", "pic/one_radio_l.ico", "1121"},
        {"VB520", 0, "VB520N", "pic/one_radio_m.ico", ""},
        {"WB510", 0, "WB510N", "pic/one_radio_m.ico", ""},
        {"QJ205F", 0, "QJ205F", "pic/one_radio_l.ico", "1705 1121"},
        {"QJ205F", 20, "QJ205F", "pic/one_radio_m.ico", "1649 6510"},
        {"VR415", 0, "VR415", "pic/one_radio_z.ico", "1121"},
        {"VR630", 0, "VR630", "pic/one_radio_n.ico", "1121"},
        {"QM48", 0, "QM48", "pic/one_radio_l.ico", "1121 Poc"},
        {"QM48", 52, "QM48", "pic/one_radio_l.ico", "1649 6676 Poc"},
    };
    for (const Case& c : cases) {
        const auto nodes = Build(c.model, c.subType, 0);
        // An assertion, because the checks below read nodes[0].
        ASSERT_FALSE(nodes.empty()) << c.model;
        EXPECT_EQ(Label(nodes[0]), QLatin1String(c.label)) << c.model;
        EXPECT_EQ(nodes[0].iconFile, QLatin1String(c.icon)) << c.model << " " << c.subType;
        EXPECT_EQ(nodes[0].commandId, 32782);
        EXPECT_TRUE(nodes[0].expanded);
        QStringList expanded;
        // The root is expanded too, but it has no parent and is left out, so the text names just
        // the folders below it.
        for (const NavNode& node : nodes)
            if (node.expanded && node.parent >= 0)
                expanded << Label(node);
        EXPECT_EQ(expanded.join(QLatin1Char(' ')), QLatin1String(c.expanded)) << c.model << " " << c.subType;
    }
}

TEST(NavTree, CommandsOfItems)
{
    struct Case {
        const char* model;
        int subType, signalSystem;
        const char* path;
        int command;
    };
    // Full paths are needed because a label can occur in several places with different commands:
    // 6523 is 34011 under 7001 but 32931 under 6676/1474. In 6510/90034/90034 a folder and its
    // item even share one label.
    const Case cases[] = {
        {"VR615", 2, 4, "2852/DTMF/3425", 32791},
        {"VR405", 0, 4, "3420", 32791},
        {"VR405", 0, 4, "1474/2049", 33025},
        {"VR405", 0, 2, "1474/2050", 33034},
        {"VR405", 0, 0, "1705/997", 32906},
        {"VR405", 0, 0, "1705", 0},
        {"VR405", 0, 0, "1662", 32916},
        {"VB520", 0, 0, "802/1657", 32862},
        {"VR415", 18, 0, "6510/6511/1506", 33990},
        {"VR415", 18, 0, "1649/1661/1506", 0 /* absent */},
        {"VR445", 18, 0, "1649/1661/1506", 33036},
        {"VR415", 52, 0, "7001/6523", 34011},
        {"VR415", 52, 0, "6676/1474/6523", 32931},
        {"VR415", 18, 0, "6510/90034/90034", 32992},
    };
    for (const Case& c : cases) {
        const auto nodes = Build(c.model, c.subType, c.signalSystem);
        const int at = Find(nodes, QLatin1String(c.path));
        // A missing node reads as 0, the same as a folder without a command such as 1705. The test
        // on the index also keeps -1 from being used as a position.
        EXPECT_EQ(at < 0 ? 0 : nodes[size_t(at)].commandId, c.command) << c.model << " " << c.path;
    }
}

// A marker adds exactly the items of its rows; the expert-mode marker is for the trunking layout.
TEST(NavTree, MarkersAddOnlyTheirItems)
{
    struct Case {
        const char* model;
        int subType;
        const char* marker;
        int extra; // number of the added item's text, 0 for none
    };
    // An expected 0 means that the marker has no effect for that model or layout: Telemtry.txt
    // adds 5650 to VB520 but nothing to VR405, and DDA.txt adds 7500 to VR405 with sub-type 0 but
    // not with 18.
    const Case cases[] = {
        {"VR405", 0, "TemperatureProtect.txt", 945},
        {"VR405", 0, "IPconfig.txt", 1027},
        {"VR405", 0, "DDA.txt", 7500},
        {"VB520", 0, "Telemtry.txt", 5650},
        {"VR405", 0, "Telemtry.txt", 0},
        {"VR405", 0, "TT3ExpertMode.txt", 0},
        {"VR405", 18, "TT3ExpertMode.txt", 7101},
        {"VR405", 18, "DDA.txt", 0},
        {"VR405", 18, "IPconfig.txt", 1027},
    };
    for (const Case& c : cases) {
        const auto plain = Build(c.model, c.subType, 0);
        const auto marked = Build(c.model, c.subType, 0, {QLatin1String(c.marker)});
        // The sizes must match before going on, since the comparison below walks both vectors in
        // step and would otherwise run past the end of the plain one.
        ASSERT_EQ(marked.size(), plain.size() + (c.extra ? 1 : 0)) << c.model << " " << c.marker;
        // Removing the added node leaves the plain tree.
        size_t skip = marked.size();
        // The first position where the labels differ is the added node. If plain is A B C and
        // marked is A X B C, skip becomes 1. An item added at the very end is caught by the size
        // check, and without an extra item skip stays at the end, so nothing is left out.
        for (size_t i = 0; i < marked.size() && c.extra; ++i)
            if (i >= plain.size() || Label(marked[i]) != Label(plain[i])) {
                skip = i;
                break;
            }
        if (c.extra) {
            ASSERT_LT(skip, marked.size());
            EXPECT_EQ(marked[skip].textNo, c.extra) << c.marker;
        }
        // Here i runs over the marked tree and j over the plain one. Only i advances at the added
        // node, so in the example above marked 2 and 3 are compared with plain 1 and 2.
        for (size_t i = 0, j = 0; i < marked.size(); ++i) {
            if (i == skip)
                continue;
            EXPECT_EQ(Label(marked[i]), Label(plain[j])) << c.marker << " at " << i;
            ++j;
        }
    }
}

// For every model, layout, signalling set and marker: parents come first, slots are positions,
// one top-level item, and the contact lists of the two tone sets never both exist.
TEST(NavTree, EveryTreeIsWellFormed)
{
    const QStringList all = {QStringLiteral("DDA.txt"), QStringLiteral("Telemtry.txt"),
                             QStringLiteral("TemperatureProtect.txt"), QStringLiteral("IPconfig.txt"),
                             QStringLiteral("TT3ExpertMode.txt")};
    int trees = 0;
    for (const QString& model : KnownModels())
        for (int sub : {0, 2, 16, 17, 18, 20, 50, 52})
            for (int set : {0, 2, 4})
                for (bool markers : {false, true}) {
                    const QByteArray name = model.toLatin1();
                    const auto nodes = Build(name.constData(), sub, set, markers ? all : QStringList());
                    // Not every model has both layouts, so an empty tree is accepted here and
                    // simply not counted.
                    if (nodes.empty())
                        continue;
                    ++trees;
                    int top = 0;
                    bool two = false, five = false;
                    for (size_t i = 0; i < nodes.size(); ++i) {
                        EXPECT_EQ(nodes[i].slot, int(i));
                        // A parent index below the node's own lets a reader create the tree in one
                        // pass, and it also rules out cycles.
                        EXPECT_LT(nodes[i].parent, int(i));
                        top += nodes[i].parent < 0;
                        EXPECT_FALSE(Label(nodes[i]).isEmpty());
                        // These are the commands of items 2049 and 2050 under 1474, the contact
                        // lists of sets 4 and 2.
                        two |= nodes[i].commandId == 33025;
                        five |= nodes[i].commandId == 33034;
                    }
                    EXPECT_EQ(top, 1) << name.constData() << " " << sub;
                    EXPECT_FALSE(two && five);
                }
    // Guards against a sweep that passes because nearly all trees came back empty.
    EXPECT_GT(trees, 25 * 4);
}

// Every label the trees show by number has a text in both shipped languages.
TEST(NavTree, ShippedTextsNameEveryItem)
{
    // Gathers each number once over all models. Sub-types 0, 18 and 52 bring in the conventional
    // layout and both trunking ones, and the markers are all set so that their items are included.
    // Literal labels need no text and are skipped.
    QSet<int> numbers;
    for (const QString& model : KnownModels())
        for (int sub : {0, 18, 52})
            for (int set : {2, 4}) {
                const QByteArray name = model.toLatin1();
                for (const NavNode& node :
                     Build(name.constData(), sub, set,
                           {QStringLiteral("DDA.txt"), QStringLiteral("Telemtry.txt"),
                            QStringLiteral("TemperatureProtect.txt"), QStringLiteral("IPconfig.txt"),
                            QStringLiteral("TT3ExpertMode.txt")}))
                    if (node.textNo)
                        numbers.insert(node.textNo);
            }
    // Without enough numbers the loop below would prove little, so the test stops here.
    ASSERT_GT(numbers.size(), 100);
    // The start folder and the language base are globals, so they are set after this reset, and
    // another reset follows once the texts are read.
    resetProgramState();
    g_strStartDir = TestResDir();
    // One pass for each shipped language; the base selects which language's texts are looked up.
    for (int base : {200000, 100000}) {
        g_nLangBase = base;
        for (int number : numbers)
            EXPECT_FALSE(theUf.LoadLangString(number).isEmpty())
                << "text " << number << " (base " << base << ")";
    }
    resetProgramState();
}
