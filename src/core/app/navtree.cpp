/*
 * Turns the facts of a radio model, or the repeater's channel table, into one flat list of tree
 * nodes linked by parent index. NavTreeInputOf gathers the input from the model state and globals;
 * BuildNavTree hands it to a Builder that runs once and gives its list away. The builder picks one
 * of three layouts, and each goes through Insert, which appends a node or, when the condition
 * fails, returns -1. The order of the calls is therefore the order of the tree: a folder has to be
 * added before its items, and its returned index is their parent.
 */
#include "core/app/navtree.h"

#include <initializer_list>

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/config/langtexts.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "core/repeater/repeaterdata.h"

namespace {

// Page commands the items send.
enum : int {
    ID_PAGE_RADIO_INFO = 32782,
    ID_PAGE_PERSONAL = 32791,
};

// One builder makes one tree: Build moves the node list out, so a second call would not start from
// a defined state. The input is kept by reference and has to outlive the builder.
class Builder {
public:
    explicit Builder(const NavTreeInput& in)
        : m_in(in), m_portable(IsPortableModel(in.model)), m_mobile(IsMobileModel(in.model)),
          m_nav(NavFactsOf(in.model))
    {
    }

    // The repeater is tested first because its tree depends on neither radio group nor sub type.
    // Sub types below 16 get the conventional layout; from 16 on a tree appears only when the
    // model has NAV_TRUNKING.
    std::vector<NavNode> Build()
    {
        if (IsRepeaterModel(m_in.model)) {
            Repeater();
            return std::move(m_nodes);
        }
        if (!m_portable && !m_mobile)
            return {};
        if (m_in.subType < 16)
            Conventional();
        else if (Has(NAV_TRUNKING))
            Trunking();
        // The root is the first node in both radio layouts. The test is needed because a sub type
        // of 16 or more without NAV_TRUNKING leaves the list empty, and front() on an empty vector
        // is undefined.
        if (!m_nodes.empty())
            m_nodes.front().expanded = m_nodes.front().selected = true;
        return std::move(m_nodes);
    }

private:
    bool Has(NavFact fact) const { return m_nav.Has(fact); }
    // An unset callback counts as an absent marker; calling an empty std::function would throw.
    bool Marker(const char* name) const
    {
        return m_in.markerExists && m_in.markerExists(QLatin1String(name));
    }
    bool Ss(int set) const { return m_in.signalSystem == set; }
    bool Sub(std::initializer_list<int> subs) const
    {
        for (int s : subs)
            if (m_in.subType == s)
                return true;
        return false;
    }
    bool PersonalInSignalling() const { return Has(NAV_PERSONAL_IN_SIGNALLING); }

    int Add(int parent, int textNo, int command, bool condition = true, const char* icon = nullptr)
    {
        return Insert(parent, textNo, QString(), command, condition, icon);
    }
    int Lit(int parent, const char* text, int command, bool condition = true, const char* icon = nullptr)
    {
        return Insert(parent, 0, QLatin1String(text), command, condition, icon);
    }
    // Skipping gives -1, the same value that marks a top-level item. A caller that adds children
    // to a conditional folder must test the result first, or the children would land at the top
    // level.
    int Insert(int parent, int textNo, const QString& literal, int command, bool condition, const char* icon)
    {
        if (!condition)
            return -1;
        NavNode node;
        node.textNo = textNo;
        node.literal = literal;
        node.commandId = command;
        node.icon = m_itemImage;
        node.iconFile = icon ? QStringLiteral("pic/") + QLatin1String(icon) : QString();
        node.parent = parent;
        // Taken before push_back, so the size is the index the node is about to get: the first
        // node gets 0.
        node.slot = int(m_nodes.size());
        m_nodes.push_back(node);
        return node.slot;
    }
    // Accepts the -1 of a skipped folder and then does nothing.
    void Expand(int node)
    {
        if (node >= 0)
            m_nodes[size_t(node)].expanded = true;
    }

    // The label comes from the model's text number, else its fixed label, else the model name.
    int Root(bool trunking)
    {
        const char* icon = trunking && Has(NAV_TRUNK_MOBILE_ICON) ? "one_radio_m.ico" : m_nav.rootIcon;
        // Insert copies m_itemImage into each node, so 49 holds for the root alone and the reset
        // below gives later items 0.
        m_itemImage = 49;
        int root;
        if (m_nav.rootText)
            root = Add(-1, m_nav.rootText, ID_PAGE_RADIO_INFO, true, icon);
        else if (m_nav.rootLabel)
            root = Lit(-1, m_nav.rootLabel, ID_PAGE_RADIO_INFO, true, icon);
        else
            root = Insert(-1, 0, m_in.model, ID_PAGE_RADIO_INFO, true, icon);
        m_itemImage = 0;
        return root;
    }

    void SignalFolder(int parent)
    {
        const int f = Add(parent, 1650, 0);
        Add(f, 917, 32905);
        Add(f, 2012, 33976, Ss(2));
        Add(f, 916, 33975, !Ss(2));
    }

    // The folder f has to exist; both layouts add it without a condition. Signal system 4 can
    // bring the DTMF, MDC1200 and 2011 folders, system 2 brings the 2012 folder, and any other
    // value leaves only the first item.
    void Signalling(int f)
    {
        Add(f, 1666, 32927);
        // The children are added only inside the test, since a skipped folder's -1 would make them
        // top-level items.
        if (const int dtmf = Lit(f, "DTMF", 0, Ss(4)); dtmf >= 0) {
            Add(dtmf, 2816, 33019);
            Add(dtmf, 5402, 33020);
            Add(dtmf, 3425, ID_PAGE_PERSONAL, PersonalInSignalling());
        }
        if (const int mdc = Lit(f, "MDC1200", 0, Ss(4)); mdc >= 0) {
            Add(mdc, 1703, 33017);
            Add(mdc, 1704, 33018);
        }
        if (const int two = Add(f, 2011, 0, Has(NAV_TONE_SIGNALLING) && Ss(4)); two >= 0) {
            Add(two, 2611, 33021);
            Add(two, 1695, 33022);
        }
        if (const int five = Add(f, 2012, 0, Ss(2)); five >= 0) {
            // Only the first pair names its type; the list type is deduced from it and the other
            // braces convert to it, so whichever entry comes first needs the std::pair.
            for (auto [text, command] : {std::pair{4865, 33026},
                                         {3015, 33040},
                                         {2806, 33027},
                                         {2809, 33028},
                                         {2854, 33029},
                                         {2834, 33031},
                                         {1653, 33030},
                                         {1505, 33033}})
                Add(five, text, command);
            Add(five, 3426, ID_PAGE_PERSONAL, PersonalInSignalling());
        }
    }

    // The layouts differ here in one fact only, the one that decides on the MDC1200 list. The DTMF
    // and 2049 lists need signal system 4 and NAV_TONE_SIGNALLING, the 2050 list just system 2.
    void Contacts(int f, bool trunking)
    {
        Add(f, 917, 32928);
        Lit(f, "DTMF", 33024, Has(NAV_TONE_SIGNALLING) && Ss(4));
        const bool mdc = Has(trunking ? NAV_TRUNK_MDC_CONTACTS : NAV_CONV_MDC_CONTACTS);
        Lit(f, "MDC1200", 33023, mdc && Ss(4));
        // One position for the two tone-set contact lists: only one of them exists at a time.
        Add(f, 2049, 33025, Has(NAV_TONE_SIGNALLING) && Ss(4));
        Add(f, 2050, 33034, Ss(2));
    }

    void Channels(int f)
    {
        Add(f, 1656, 32934);
        Add(f, 1657, 32862);
        Add(f, 4933, 34055, Has(NAV_DUAL_CHANNELS));
        Add(f, 4934, 34056, Has(NAV_DUAL_CHANNELS));
    }

    void Messages(int f)
    {
        Add(f, 1665, 32918);
        Add(f, 3900, 32981);
        Add(f, 1701, 32925, !Ss(2));
        Add(f, 1702, 32926, !Ss(2));
    }

    void Poc(int root)
    {
        const int poc = Lit(root, "Poc", 0);
        Add(poc, 8008, 34059);
        Expand(poc);
    }

    // The items both layouts open their general folder with; each layout has its own facts for
    // the display, time and channel settings items.
    void GeneralItems(int general, NavFact lcd, NavFact time, NavFact channelSettings)
    {
        Add(general, 997, 32906);
        Add(general, 1622, 32907);
        Add(general, 806, 32908, Has(NAV_VIBRATE_VOX));
        Add(general, 1100, 32909, Has(lcd));
        Add(general, 998, 32910, Has(time));
        Add(general, 635, 32911, Has(NAV_LANGUAGE));
        Add(general, 999, 32912);
        Lit(general, "VOX", 32913, Has(NAV_VIBRATE_VOX));
        Add(general, 1454, 32914, Has(NAV_KEY_LOCK));
        Add(general, 859, 32915, m_portable);
        Add(general, 802, 32967, Has(channelSettings));
        Add(general, 1626, 32968);
    }

    void Conventional()
    {
        const bool P = m_portable, M = m_mobile;
        const int root = Root(false);
        const int general = Add(root, 1705, 0, true, "grey_general_settings.ico");
        SignalFolder(general);
        GeneralItems(general, NAV_CONV_LCD, NAV_CONV_TIME, NAV_CONV_CHANNEL_SETTINGS);
        Add(general, 1487, 33037, Has(NAV_CONV_MONITOR));
        Add(general, 99111, 33038, Has(NAV_BUTTONS));
        Add(general, 5629, 33039, M);
        // Marker items depend on files in the start directory rather than on the model, so two
        // installations can show different trees for one radio.
        Add(general, 945, 33967, Marker("TemperatureProtect.txt"));
        Add(general, 1119, 33969, Has(NAV_BUTTONS));
        Add(general, 8023, 34063, Has(NAV_QM48_ITEMS));
        Lit(general, "APN", 34068, Has(NAV_QM48_ITEMS));
        Add(general, 1027, 33992, Marker("IPconfig.txt"));
        if (Has(NAV_CONV_GENERAL_EXPANDED))
            Expand(general);

        Add(root, 1662, 32916, Has(NAV_CONV_MENU), "grey_menu.ico");
        const int messages = Add(root, 1699, 0, Has(NAV_CONV_MESSAGES), "grey_messages.ico");
        if (messages >= 0)
            Messages(messages);
        // The template item belongs to the messages folder; a model without that folder keeps it
        // under the root in the folder's place rather than as a second top-level item.
        Add(messages >= 0 ? messages : root, 7500, 34003, Marker("DDA.txt"));

        if (const int buttons = Add(root, 1661, 0, Has(NAV_BUTTONS), "grey_buttons.ico"); buttons >= 0) {
            Add(buttons, 1500, 32921);
            Add(buttons, 1501, 32922, Has(NAV_CONV_CALL_KEY));
            Add(buttons, 1506, 33036, Has(NAV_CONV_SHORTCUT));
        }
        Add(root, 1155, 32923, true, "grey_gps.ico");
        Add(root, 1698, 32924, Has(NAV_CONV_MAN_DOWN), "grey_man_down.ico");
        Signalling(Add(root, 2852, 0, true, "grey_folder.ico"));
        Contacts(Add(root, 1474, 0, true, "grey_folder.ico"), false);
        Add(root, 1664, 32930, true, "grey_folder.ico");
        // Portables label the channel folder 1121 and start with it open; mobiles use 802 and keep
        // it closed.
        const int channels = Add(root, P ? 1121 : 802, 0, true, "grey_folder.ico");
        Channels(channels);
        if (P)
            Expand(channels);
        // The inverse of the test in Signalling, so the personal page has either this item or one
        // in a signalling folder, not both.
        Add(root, 3420, ID_PAGE_PERSONAL, !PersonalInSignalling(), "grey_folder.ico");
        Add(root, 4600, 32859, true, "grey_folder.ico");
        Add(root, 1618, 32855, true, "grey_folder.ico");
        Add(root, 1804, 32973, true, "grey_folder.ico");
        Add(root, 5904, 33989, Has(NAV_CONV_ROAMING), "grey_folder.ico");
        Add(root, 5650, 33997, M && Marker("Telemtry.txt"), "grey_folder.ico");
        Add(root, 7700, 34045, Has(NAV_PHONE), "grey_folder.ico");
        Add(root, 7583, 34050, Has(NAV_CONV_PRIORITY_CALL), "grey_folder.ico");
        if (Has(NAV_QM48_ITEMS))
            Poc(root);
    }

    // Layout for sub types from 16 on. A sub type such as 17, outside the two pairs below, gets
    // just the general folder and folder 1649; the trunking folders and Poc need 18, 20, 50 or 52.
    void Trunking()
    {
        const bool P = m_portable, M = m_mobile;
        const bool pdt = Sub({18, 20}), pdtMpt = Sub({50, 52});
        const int root = Root(true);
        const int general = Add(root, 1705, 0, true, "grey_menu.ico");
        SignalFolder(general);
        Add(general, 1662, 32916, Has(NAV_TRUNK_MENU));
        GeneralItems(general, NAV_TRUNK_LCD, NAV_TRUNK_TIME, NAV_TRUNK_CHANNEL_SETTINGS);
        Add(general, 1698, 32924, P);
        Add(general, 1487, 33037, Has(NAV_TRUNK_MONITOR));
        Add(general, 945, 33967, Marker("TemperatureProtect.txt"));
        Add(general, 99111, 33038, Has(NAV_BUTTONS));
        Add(general, 5629, 33039, M);
        Add(general, 1119, 33969, Has(NAV_BUTTONS));
        Add(general, 1027, 33992, Marker("IPconfig.txt"));
        Add(general, 8023, 34063, Has(NAV_QM48_ITEMS));
        Lit(general, "APN", 34068, Has(NAV_QM48_ITEMS));

        const int conv = Add(root, 1649, 0, true, "grey_general_settings.ico");
        if (const int f = Add(conv, 1699, 0, Has(NAV_TRUNK_MESSAGES)); f >= 0)
            Messages(f);
        if (const int f = Add(conv, 1661, 0, Has(NAV_BUTTONS)); f >= 0) {
            Add(f, 1500, 32921);
            Add(f, 1501, 32922);
            Add(f, 1506, 33036, Has(NAV_TRUNK_SHORTCUT));
        }
        Add(conv, 1155, 32923);
        Signalling(Add(conv, 2852, 0));
        Contacts(Add(conv, 1474, 0), true);
        Add(conv, 1664, 32930);
        Channels(Add(conv, 802, 0));
        Add(conv, 3420, ID_PAGE_PERSONAL, !PersonalInSignalling());
        Add(conv, 4600, 32859);
        Add(conv, 1618, 32855);
        Add(conv, 1804, 32973);
        Add(conv, 5904, 33989);
        Add(conv, 7700, 34045, Has(NAV_PHONE));
        Expand(conv);

        if (pdt || pdtMpt) {
            const int trunk = Add(root, pdt ? 6510 : 6676, 0, true, "grey_buttons.ico");
            const int base = Add(trunk, 6511, 0);
            Add(base, 1155, 32984);
            Add(base, 6514, 32985, Has(NAV_PDT_BASE_KEYS));
            Add(base, 1506, 33990, Has(NAV_PDT_BASE_SHORTCUT) && pdt);
            Add(base, 6516, 32987, Has(NAV_PDT_BASE_KEYS));
            Add(base, 6517, 32919, Has(NAV_PDT_BASE_MESSAGES));
            Add(base, 6518, 32920, Has(NAV_PDT_BASE_MESSAGES));
            Add(base, 6519, 32991);
            Add(base, 7101, 34016, Marker("TT3ExpertMode.txt"));
            // The inner call runs first and returns the folder's index, which becomes the parent
            // of an item with the same text.
            Add(Add(trunk, 90034, 0), 90034, 32992);
            const int scan = Add(trunk, 6628, 0);
            Add(scan, 6628, 32993);
            Add(scan, 4205, 32933);
            Add(scan, 6697, 34047, pdtMpt);
            Add(scan, 6520, 32995, pdtMpt);
            const int dial = Add(trunk, 6512, 0);
            Add(dial, 6521, 33001);
            // Sub type 50 or 52 always has this item; 18 or 20 has it only with
            // NAV_PDT_MPT1343_SCHEME.
            Lit(dial, "MPT 1343", 32998, pdtMpt || (Has(NAV_PDT_MPT1343_SCHEME) && pdt));
            const int contacts = Add(trunk, 1474, 0);
            Add(contacts, 1474, 32999);
            Add(contacts, 6678, 34029, Has(NAV_PDT_MONITOR_GROUPS));
            Add(contacts, 6522, 33000);
            Add(contacts, 6523, 32931);
            Add(Add(trunk, 2603, 0), 2603, 32932);
            Expand(trunk);

            if (const int mpt = Add(root, 7001, 0, Has(NAV_PDT_BASE_KEYS), "grey_buttons.ico"); mpt >= 0) {
                for (auto [text, command] : {std::pair{7051, 33957},
                                             {7101, 33951},
                                             {7151, 33952},
                                             {1500, 34013},
                                             {7201, 33953},
                                             {7251, 33954}})
                    Add(mpt, text, command);
                Add(mpt, 7301, 33955, Has(NAV_MPT_STATUS));
                Add(mpt, 7320, 34019);
                Add(mpt, 7311, 34001);
                Add(mpt, 7171, 34008);
                Add(mpt, 6520, 34035, pdtMpt);
                Add(mpt, 7172, 34010);
                Add(mpt, 6523, 34011);
                Add(mpt, 7329, 34005);
            }
            if (Has(NAV_QM48_ITEMS))
                Poc(root);
        }
    }

    QString RepeaterText(const char* key) const
    {
        return m_in.repeaterText ? m_in.repeaterText(key) : QString();
    }

    // The pages of the repeater under a root named after its variant, then one item per used
    // channel slot; the last channel starts as the current item.
    void Repeater()
    {
        const char* rootKey = m_in.signalSystem == 0 ? "rq410" : m_in.signalSystem == 1 ? "rq720" : "rq430";
        const int root = Insert(-1, 0, RepeaterText(rootKey), 0, true, "grey_folder.ico");
        m_nodes[size_t(root)].itemData = kRepeaterInfoCode;
        // The codes run on from the root's 1. The channel list has to stay in the table, since its
        // node becomes the parent of the channels and -1 would put them at the top level.
        static constexpr std::pair<int, const char*> kPages[] = {
            {2, "genset"},    {3, "netset"},   {4, "fanctrl"},          {5, "encrypt"},
            {6, "dial_plan"}, {7, "accy_set"}, {8, "ctcsscdcssgroup."}, {kRepeaterChannelListCode, "chnset"},
        };
        int channelList = -1;
        for (const auto& [code, key] : kPages) {
            const int node = Insert(root, 0, RepeaterText(key), 0, true,
                                    code == kRepeaterChannelListCode ? "grey_folder.ico" : nullptr);
            m_nodes[size_t(node)].itemData = code;
            if (code == kRepeaterChannelListCode)
                channelList = node;
        }
        Expand(root);
        // Without a channel table the tree ends with its pages and no item is selected.
        if (m_in.repeaterChannels == nullptr)
            return;
        int last = -1;
        for (int n = 0; n < kRepeaterChannelSlots; ++n) {
            const REPEATER_CHANNEL_INFO& channel = m_in.repeaterChannels[n];
            // Type 0 marks an unused slot. It is skipped but still counted, so the codes follow
            // the slot and not the position shown: with only slots 0 and 5 used, the two items
            // carry 10 and 15.
            if (channel.type == 0)
                continue;
            const bool active = n == m_in.activeChannel;
            const int kind = RepeaterChannelIconKind(channel.type, active);
            last = Insert(channelList, 0, channel.Name(), 0, true, nullptr);
            // The reference is taken after Insert and dropped before the next one, because
            // push_back may move the nodes.
            NavNode& node = m_nodes[size_t(last)];
            node.icon = kind;
            node.iconFile = RepeaterChannelIconFile(kind);
            node.itemData = kRepeaterChannelCode + n;
            node.bold = active;
            // Repeating this is harmless; placed here, it opens the list only when at least one
            // channel is in use.
            Expand(channelList);
        }
        // Selection follows the last used slot and bold the active one, so the two may be
        // different items.
        if (last >= 0)
            m_nodes[size_t(last)].selected = true;
    }

    const NavTreeInput& m_in;
    const bool m_portable;
    const bool m_mobile;
    const NavFacts& m_nav;
    int m_itemImage = 0;
    std::vector<NavNode> m_nodes;
};

} // namespace

// Swaps 1 and 2 of the record's type, since the icons start with analog, and sends everything else
// to mixed. Channel kind 1, active: 2 + 3 = 5, which RepeaterChannelIconFile maps to
// digital_chn_hl.ico.
int RepeaterChannelIconKind(int channelKind, bool active)
{
    const int kind = channelKind == 2 ? 1 : channelKind == 1 ? 2 : 3;
    return active ? kind + 3 : kind;
}

QString RepeaterChannelIconFile(int iconKind)
{
    static const char* const kFiles[] = {"analog_chn_def.ico", "digital_chn_def.ico", "mix_chn_def.ico",
                                         "analog_chn_hl.ico",  "digital_chn_hl.ico",  "mix_chn_hl.ico"};
    if (iconKind < 1 || iconKind > 6)
        return {};
    return QStringLiteral("pic/") + QLatin1String(kFiles[iconKind - 1]);
}

std::vector<NavNode> BuildNavTree(const NavTreeInput& input)
{
    return Builder(input).Build();
}

// The model name is copied, but markers and texts are fetched when the callbacks run and the
// channel table is only pointed to, so a tree built later shows the state of that moment.
NavTreeInput NavTreeInputOf(const ModelState& state)
{
    NavTreeInput in;
    in.model = state.modelName;
    in.subType = state.radioSubType;
    in.signalSystem = state.signalSystem;
    in.markerExists = [](const QString& name) {
        return theUf.FileExists(g_strStartDir + QLatin1Char('/') + name);
    };
    if (IsRepeaterModel(in.model)) {
        in.repeaterText = [](const char* key) { return GetLangTextBuffer(key); };
        in.repeaterChannels = g_RepeaterChannels;
        in.activeChannel = g_RepeaterData.GetActiveChannel();
    }
    return in;
}
