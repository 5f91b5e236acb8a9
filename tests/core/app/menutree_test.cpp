/*
 * Checks the menu bar that BuildMenuBar derives from model, sub-type, signalling system, marker
 * files and language base. Helpers build a bar and turn pop-ups into outlines, which the tests
 * compare as text: numbers are item ids, brackets hold the children of a named pop-up and a dash
 * is a separator. Since outlines are compared in order, moving an item fails a test just as
 * removing one does.
 */
#include "core/app/menutree.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <tuple>

namespace {

// Sets the inputs most tests vary and leaves the others, such as langBase, at the defaults of
// MenuInput.
MenuBarModel Build(const char* model, int subType, int signalSystem, QStringList markers = {})
{
    MenuInput in;
    in.model = QString::fromUtf8(model);
    in.subType = subType;
    in.signalSystem = signalSystem;
    // Marker files are simulated by a list of names, so nothing on disk matters. The list is
    // captured by value, and the comparison is case-sensitive: a test must spell a marker exactly
    // as the builder asks for it.
    in.markerExists = [markers](const QString& name) { return markers.contains(name); };
    return BuildMenuBar(in);
}

// The outline of the first pop-up of that name; "<none>" when there is none.
QString Of(MenuBarModel& m, const char* popup)
{
    // The search also goes into nested pop-ups, so "Signalling" is found inside Edit. The node
    // points into m.bar.
    const MenuNode* node = FindMenuPopup(m.bar, QLatin1String(popup));
    return node ? MenuOutline(node->children) : QStringLiteral("<none>");
}

QStringList TopNames(const MenuBarModel& m)
{
    QStringList names;
    for (const MenuNode& n : m.bar)
        names << n.name;
    return names;
}

// The File menu when no marker exists. With adjustmode.txt, later tests expect 32975 and 32976 in
// front of Clone.
const char* const kFile = "57600 57601 57603 57604 - Clone[32977 32978] - 57665";

} // namespace

TEST(MenuTree, ConventionalPortableBySignallingSet)
{
    // Signalling system 4 brings the DTMF, MDC1200 and 2-tone pop-ups; system 2, further down,
    // brings 5-tone in their place.
    MenuBarModel mdc = Build("VR415", 0, 4);
    EXPECT_EQ(TopNames(mdc), QStringList({"File", "Model", "Edit", "Program", "Settings", "Window", "Help"}));
    EXPECT_EQ(Of(mdc, "File"), QLatin1String(kFile));
    EXPECT_EQ(Of(mdc, "Program"), QStringLiteral("32775 32776 32895 33968 33847 33848 33978"));
    EXPECT_EQ(Of(mdc, "Settings"), QStringLiteral("32772 32773"));
    EXPECT_EQ(Of(mdc, "Window"), QStringLiteral("57650 32778"));
    EXPECT_EQ(Of(mdc, "Edit"),
              QStringLiteral(
                  "General settings[Signalling[32905 33975] 32906 32907 32779 32908 32909 32910 32911 32912 "
                  "32913 32914 32915 32967 32968 33037 33038 33969] 32916 Messages[32918 32981 32925 "
                  "32926] Key settings[32921 32922 33036] 32923 32924 Signalling systems[32927 "
                  "DTMF[33019 33020] MDC1200[33017 33018] 2-tone[33021 33022]] Contacts[32928 33024 "
                  "33023 33025] 32930 Channels[32934 32862] 32791 32859 32855 32973 33989"));
    EXPECT_FALSE(mdc.netModeOn);
    EXPECT_FALSE(mdc.showNetButtons);

    // The same radio with only the signalling system changed: page 33975 gives way to 33976,
    // Messages loses 32925 and 32926, and Contacts has 33034 instead of 33024, 33023 and 33025.
    MenuBarModel fiveTone = Build("VR415", 0, 2);
    EXPECT_EQ(Of(fiveTone, "Signalling"), QStringLiteral("32905 33976"));
    EXPECT_EQ(Of(fiveTone, "Messages"), QStringLiteral("32918 32981"));
    EXPECT_EQ(Of(fiveTone, "Signalling systems"),
              QStringLiteral("32927 5-tone[33026 33040 33027 33028 33029 33031 33030 33033]"));
    EXPECT_EQ(Of(fiveTone, "Contacts"), QStringLiteral("32928 33034"));
}

TEST(MenuTree, SignallingSystemsOfAMobile)
{
    // Unlike the portable, this model keeps 5-tone under system 4, there with the extra page
    // 33966, and has 2-tone only under system 2.
    MenuBarModel mdc = Build("VB520", 0, 4);
    EXPECT_EQ(
        Of(mdc, "Signalling systems"),
        QStringLiteral("32927 34026 DTMF[33019 33020] MDC1200[33017 33018] 5-tone[33026 33040 33027 33028 "
                       "33029 33031 33030 33033 33966]"));
    MenuBarModel fiveTone = Build("VB520", 0, 2);
    EXPECT_EQ(
        Of(fiveTone, "Signalling systems"),
        QStringLiteral("32927 2-tone[33021 33022] 5-tone[33026 33040 33027 33028 33029 33031 33030 33033]"));
}

TEST(MenuTree, TrunkingEditMenuKeepsChannelsOccurrenceInConventionalSettings)
{
    // Sub-type 16 selects the trunking Edit menu, where the conventional pages sit one level
    // deeper, under their own pop-up.
    MenuBarModel m = Build("VR415", 16, 4);
    const MenuNode* edit = FindMenuPopup(m.bar, QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    QStringList subs;
    for (const MenuNode& n : edit->children)
        subs << n.name;
    EXPECT_EQ(subs,
              QStringList({"General settings", "Conventional settings", "PDT trunking", "MPT1327 trunking"}));
    // This is the Channels pop-up inside Conventional settings; it has 34055 and 34056, which the
    // conventional menu of the same model lacks.
    EXPECT_EQ(Of(m, "Channels"), QStringLiteral("32934 32862 34055 34056"));
    // The model carries the PDT 1343 scheme and the monitor groups.
    EXPECT_EQ(Of(m, "Dial plans"), QStringLiteral("33001 32998"));
    EXPECT_TRUE(Of(m, "PDT trunking").contains(QStringLiteral("34029")));
}

TEST(MenuTree, HandheldKeepsItsPublicNetworkPages)
{
    MenuBarModel m = Build("QM48", 0, 4);
    const MenuNode* edit = FindMenuPopup(m.bar, QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    // Only the tail of the outline is compared, so changes to earlier pages do not touch this
    // check.
    EXPECT_TRUE(Of(m, "Edit").endsWith(QStringLiteral("34045 34061 34059 34066 34063 34068")));
    // Every item names its text by number, so the English menu is English.
    MenuBarModel trunking = Build("QM48", 0x14, 4);
    // In the trunking menu of sub-type 0x14 the network pages have a pop-up of their own, while
    // the conventional menu lists them directly in Edit.
    const MenuNode* network = FindMenuPopup(trunking.bar, QStringLiteral("Public network"));
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->textNo, 95002);
    // Each pair is an item id and the number of the text that names it.
    const std::pair<int, int> texts[] = {{34061, 95001}, {34059, 8008}, {34066, 8024}, {34063, 8023}};
    for (const auto& [id, text] : texts) {
        const MenuNode* item = FindMenuItem(m.bar, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->textNo, text) << id;
        // An empty literal means that the name comes from the text number alone and so follows the
        // language.
        EXPECT_TRUE(item->literal.isEmpty()) << id;
    }
    EXPECT_EQ(Of(m, "Channels"), QStringLiteral("32934 32862 34055 34056"));
    EXPECT_TRUE(Of(m, "Program").contains(QStringLiteral("33971")));
    // The handheld is reached in network mode; every other radio over USB.
    EXPECT_TRUE(Of(m, "Program").endsWith(QStringLiteral("33735")));
    MenuBarModel usb = Build("VR615", 0x04, 1);
    EXPECT_FALSE(Of(usb, "Program").contains(QStringLiteral("33735")));
}

// The production station's item is named by the station dialog's caption text, so the English
// menu shows it in English.
TEST(MenuTree, ProductionStationItemTakesTheStationDialogsText)
{
    // The bar is built with the Mes_System.txt marker present.
    MenuBarModel m = Build("VR615", 0x04, 1, {"Mes_System.txt"});
    const MenuNode* item = FindMenuItem(m.bar, 34052);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->textNo, 94810);
    EXPECT_TRUE(item->literal.isEmpty());
}

TEST(MenuTree, UnknownModelKeepsBothEditMenus)
{
    // A model that no rule knows gets neither Edit menu removed, so both stand side by side at
    // positions 2 and 3.
    MenuBarModel m = Build("XYZ", 0, 4, {"adjustmode.txt"});
    EXPECT_EQ(TopNames(m),
              QStringList({"File", "Model", "Edit", "Edit", "Program", "Settings", "Window", "Help"}));
    EXPECT_EQ(Of(m, "File"),
              QStringLiteral("57600 57601 57603 57604 - 32975 32976 Clone[32977 32978] - 57665"));
    // The adjustmode.txt marker also accounts for 32777 and 1420 at the end; the repeater test
    // shows Program with and without them.
    EXPECT_EQ(Of(m, "Program"),
              QStringLiteral("32775 32776 32872 32895 33968 33847 33848 33849 33978 32777 1420"));
    // The channel pages lie in a nested pop-up, so the number of direct children equals the
    // template's even though those two pages are gone.
    EXPECT_EQ(Of(m, "Settings"), QStringLiteral("32772 32773 34037"));
    // Both Edit menus whole, but for the two channel pages of the first.
    EXPECT_EQ(m.bar[2].children.size(), RadioMenuTemplate()[2].children.size());
    EXPECT_EQ(MenuOutline(m.bar[3].children), MenuOutline(RadioMenuTemplate()[3].children));
}

TEST(MenuTree, Repeater)
{
    // A repeater starts in network mode, and its Edit menu is a flat list without pop-ups.
    MenuBarModel m = Build("RQT6210", 0, 0, {"adjustmode.txt"});
    EXPECT_TRUE(m.repeater);
    EXPECT_TRUE(m.netModeOn);
    EXPECT_TRUE(m.showNetButtons);
    EXPECT_EQ(TopNames(m), QStringList({"File", "Model", "Edit", "Program", "Settings", "Window", "Help"}));
    EXPECT_EQ(Of(m, "File"),
              QStringLiteral("57600 57601 57603 57604 - 32975 32976 Clone[32977 32978] - 57665"));
    EXPECT_EQ(Of(m, "Edit"), QStringLiteral("33840 33841 33851 34043 32774 33843 34024 34032"));
    EXPECT_EQ(Of(m, "Program"), QStringLiteral("32775 32776 32895 32777 1420"));
    // The separator comes first, before any item, in contrast to the Window menu of the portable.
    EXPECT_EQ(Of(m, "Window"), QStringLiteral("- 57650 32778"));
    EXPECT_STREQ(FindMenuItem(m.bar, 34043)->key, "encrypt");

    // Without the marker the same repeater loses 32777 and 1420 from Program.
    MenuBarModel bare = Build("RQT6210", 0, 0);
    EXPECT_EQ(Of(bare, "Program"), QStringLiteral("32775 32776 32895"));
}

TEST(MenuTree, CompactRadio)
{
    // Compared with VR415 under the same settings, Edit has no Messages or Key settings pop-up and
    // Contacts shrinks to 32928, while Program has 33971 in place of 33847, 33848 and 33978.
    MenuBarModel m = Build("QJ205F", 0, 4);
    EXPECT_EQ(Of(m, "Program"), QStringLiteral("32775 32776 32895 33968 33971"));
    EXPECT_EQ(Of(m, "Edit"),
              QStringLiteral(
                  "General settings[Signalling[32905 33975] 32906 32907 32779 32909 32912 32915 32968] 32923 "
                  "32924 Signalling systems[32927 DTMF[33019 33020] MDC1200[33017 33018] 2-tone[33021 "
                  "33022]] Contacts[32928] 32930 Channels[32934 32862] 32791 32859 32855 32973"));
}

TEST(MenuTree, IpConfigMarkerKeepsTheIpPageAndShowsTheNetworkButtons)
{
    for (const char* model : {"VR405", "VB520", "VR615"}) {
        // The marker adds 33992 as the last page of General settings and turns on the network
        // buttons and the address field, but not network mode itself.
        MenuBarModel with = Build(model, 0, 4, {"IPconfig.txt"});
        EXPECT_TRUE(Of(with, "General settings").endsWith(QStringLiteral("33992"))) << model;
        EXPECT_TRUE(with.showNetButtons && with.enableNetAddress && !with.netModeOn) << model;
        MenuBarModel without = Build(model, 0, 4);
        EXPECT_FALSE(Of(without, "General settings").contains(QStringLiteral("33992"))) << model;
        EXPECT_FALSE(without.showNetButtons) << model;
    }
    // A name in neither list keeps the page whatever the marker says.
    EXPECT_TRUE(Build("XYZ", 0, 4).bar[2].children[0].children.back().id == 33992);
}

TEST(MenuTree, EachOccurrenceKeepsTheTextOfItsPlace)
{
    const std::vector<MenuNode> bar = RadioMenuTemplate();
    // The trunking Edit menu is copied into a bar of its own, so a search by name cannot stop at
    // the first Edit menu. The pointers found below stay valid as long as this copy.
    std::vector<MenuNode> trunking = {bar[3]};
    const MenuNode* conventional = FindMenuPopup(trunking, QStringLiteral("Conventional settings"));
    const MenuNode* pdt = FindMenuPopup(trunking, QStringLiteral("PDT trunking"));
    ASSERT_TRUE(conventional && pdt);
    // Item 33036 occurs in both pop-ups with different texts, 7847 and 7898, so each search has to
    // start from its own pop-up and not from the whole bar.
    EXPECT_EQ(FindMenuItem(conventional->children, 33036)->textNo, 7847);
    EXPECT_EQ(FindMenuItem(pdt->children, 33036)->textNo, 7898);
    EXPECT_EQ(FindMenuItem(conventional->children, 33991)->textNo, 7885);
}

TEST(MenuTree, TrunkingRemovalsByVariant)
{
    // One input and the full outline expected for a single pop-up of the result.
    struct Case {
        const char* model;
        int subType;
        int signalSystem;
        const char* popup;
        const char* outline;
    };
    // The two VR405 cases show the effect of the variant: sub-type 50 has Digital trunking without
    // page 33036, while sub-type 18 keeps 33036 in PDT trunking but has no 34047, 32995 or 32998.
    const Case cases[] = {
        // The second trunking variant replaces PDT trunking; its own basic settings stay.
        {"VR405", 50, 4, "Digital trunking",
         "Basic settings[32984 32985 32987 32919 32920 32991] Network[32992] Scan[32993 32933 34047 32995] "
         "Dial plans[33001 32998] Contacts[32999 33000 32931] System[32932]"},
        {"VR405", 18, 2, "PDT trunking",
         "Basic settings[32984 32985 33036 32987 32919 32920 32991] Network[32992] Scan[32993 32933] "
         "Dial plans[33001] Contacts[32999 33000 32931] System[32932]"},
        // A small-display model loses its messages and the shortcut page after the variant's rules;
        // the trunking channel pages stay in the trunking Edit menu whatever the model.
        {"VR620", 20, 4, "Conventional settings",
         "Key settings[32921 32922] 32923 Signalling systems[32927 DTMF[33019 33020 33965] MDC1200[33017 "
         "33018] "
         "2-tone[33021 33022]] Contacts[32928 33024 33023 33025] 32930 Channels[32934 32862 34055 34056] "
         "33991 "
         "32855 32973 33989"},
        {"VR620Gx", 18, 2, "MPT1327 trunking",
         "33957 33951 33952 33953 34013 33954 34019 34001 34008 34010 34011 34005"},
        {"QJ205F", 20, 4, "Edit",
         "General settings[Signalling[32905 33975] 32906 32907 32779 32909 32912 32915 32968 32924] "
         "Conventional "
         "settings[32923 Signalling systems[32927 DTMF[33019 33020] MDC1200[33017 33018] 2-tone[33021 "
         "33022]] "
         "Contacts[32928] 32930 Channels[32934 32862 34055 34056] 32791 33991 32855 32973] PDT "
         "trunking[Basic settings[32984 "
         "32991] Network[32992] Scan[32993 32933] Dial plans[33001] Contacts[32999 33000 32931] "
         "System[32932]]"},
    };
    for (const Case& c : cases) {
        MenuBarModel m = Build(c.model, c.subType, c.signalSystem);
        // As a std::string the outline is compared by content with the C string and printed
        // readably on failure.
        EXPECT_EQ(Of(m, c.popup).toStdString(), c.outline) << c.model << " " << c.subType;
    }
}

TEST(MenuTree, SettingsTicksTheInterfaceLanguage)
{
    // A portable and a repeater are both tried, because their menus differ but both must carry the
    // two language items.
    for (const char* model : {"VR415", "RQT6210"}) {
        // Base 200000 ticks 32772 and 100000 ticks 32773; 0 ticks neither. Only the first element
        // names std::tuple, and the others take its type.
        for (const auto& [langBase, english, chinese] :
             {std::tuple{200000, true, false}, {100000, false, true}, {0, false, false}}) {
            // The input is filled by hand because Build has no parameter for the language base.
            MenuInput in;
            in.model = QString::fromUtf8(model);
            in.langBase = langBase;
            in.markerExists = [](const QString&) { return false; };
            const MenuBarModel m = BuildMenuBar(in);
            // Both items must exist before their ticks are read through the returned pointers.
            ASSERT_TRUE(FindMenuItem(m.bar, 32772) && FindMenuItem(m.bar, 32773)) << model;
            EXPECT_EQ(FindMenuItem(m.bar, 32772)->checked, english) << model << langBase;
            EXPECT_EQ(FindMenuItem(m.bar, 32773)->checked, chinese) << model << langBase;
        }
    }
}
