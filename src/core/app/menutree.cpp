/*
 * Builds the program's menu bar as a tree of MenuNode values. A full template, for a radio or for
 * the repeater, is made first; Builder then deletes what the model, subtype, signalling system and
 * marker files rule out, and BuildMenuBar ticks the language in use. Most rules find an entry by
 * command id or pop-up name and take only the first match in depth-first order, so the scope a
 * rule searches matters wherever an id or name stands twice. A few rules go by position and depend
 * on what was removed before them.
 */
#include "core/app/menutree.h"

#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/modelcatalog.h"

#include <QStringList>
#include <initializer_list>

namespace {

using Nodes = std::vector<MenuNode>;

// An item whose text is given by number; Lit gives the text itself and K a text key. All three
// leave the kind at its default, which the search functions treat as a command.
MenuNode I(int id, int textNo)
{
    MenuNode n;
    n.id = id;
    n.textNo = textNo;
    return n;
}

MenuNode Lit(int id, const char* text)
{
    MenuNode n;
    n.id = id;
    n.literal = QString::fromUtf8(text);
    return n;
}

MenuNode K(int id, const char* key)
{
    MenuNode n;
    n.id = id;
    n.key = key;
    return n;
}

MenuNode Sep()
{
    MenuNode n;
    n.kind = MenuNode::Separator;
    return n;
}

// The name is what the removal rules and FindMenuPopup compare, apart from the text fields.
// Changing a name here without changing the rules makes those rules silently find nothing.
MenuNode Pop(const char* name, int textNo, Nodes children)
{
    MenuNode n;
    n.kind = MenuNode::Popup;
    n.name = QLatin1String(name);
    n.textNo = textNo;
    n.children = std::move(children);
    return n;
}

MenuNode PopLit(const char* name, const char* text, Nodes children)
{
    MenuNode n = Pop(name, 0, std::move(children));
    n.literal = QString::fromUtf8(text);
    return n;
}

MenuNode PopKey(const char* name, const char* key, Nodes children)
{
    MenuNode n = Pop(name, 0, std::move(children));
    n.key = key;
    return n;
}

MenuNode Checked(MenuNode n)
{
    n.checked = true;
    return n;
}

MenuNode TestMenu()
{
    // Developer commands; every rebuild removes this menu.
    return PopLit("Test", "Test",
                  {Lit(32869, "Test 1"), Lit(32806, "Test 2"), Lit(32811, "Test 3"), Lit(32847, "Test 4")});
}

// Both Edit menus share this pop-up. The signalling rules drop 33975 under five-tone and 33976
// otherwise.
MenuNode SignallingPopup()
{
    return Pop("Signalling", 7815, {I(32905, 7816), I(33975, 7817), I(33976, 7818)});
}

MenuNode KeySettingsPopup()
{
    return Pop("Key settings", 7844, {I(32921, 7845), I(32922, 7846), I(33036, 7847)});
}

// The order of these children is part of the contract with RemoveSignallingSets, which deletes by
// position. A new child placed before the 5-tone pop-up would shift what it removes.
MenuNode SignallingSystemsPopup()
{
    return Pop("Signalling systems", 7851,
               {I(32927, 7852), I(34026, 7853),
                Pop("DTMF", 7854, {I(33019, 7855), I(33020, 7856), I(33965, 7857)}),
                Pop("MDC1200", 7858, {I(33017, 7859), I(33018, 7860)}),
                Pop("2-tone", 7861, {I(33021, 7862), I(33022, 7863)}),
                Pop("5-tone", 7864,
                    {I(33026, 7865), I(33040, 7866), I(33027, 7867), I(33028, 7868), I(33029, 7869),
                     I(33031, 7870), I(33030, 7871), I(33033, 7872), I(33966, 7873)})});
}

MenuNode ContactsPopup()
{
    return Pop("Contacts", 7874,
               {I(32928, 7875), I(33024, 7876), I(33023, 7877), I(33025, 7878), I(33034, 7879)});
}

MenuNode ChannelsPopup()
{
    return Pop("Channels", 7881, {I(32934, 7882), I(32862, 7883), I(34055, 4933), I(34056, 4934)});
}

// The conventional Edit lists these directly, so its rules remove the five ids one by one; the
// trunking Edit wraps them in a pop-up that goes as a whole.
Nodes PublicNetworkItems()
{
    return {I(34061, 95001), I(34059, 8008), I(34066, 8024), I(34063, 8023), Lit(34068, "APN")};
}

// It bears the same name, "Edit", as the trunking one. It holds no "Conventional settings" pop-up,
// so Conventional() is null while this menu is the one in use.
MenuNode ConventionalEdit()
{
    Nodes items = {
        Pop("General settings", 7814,
            {SignallingPopup(), I(32906, 7819), I(32907, 7820), I(32779, 1016), I(32908, 7821),
             I(32909, 7822),    I(32910, 7823), I(32911, 7824), I(32912, 7825), I(32913, 7826),
             I(32914, 7827),    I(32915, 7828), I(32967, 7829), I(32968, 7830), I(33037, 7831),
             I(33038, 7832),    I(33039, 7833), I(33967, 7834), I(33969, 7835), I(33992, 7836)}),
        I(32916, 7837),
        Pop("Messages", 7838,
            {I(32918, 7839), I(32981, 7840), I(32925, 7841), I(32926, 7842), I(34003, 7843)}),
        KeySettingsPopup(),
        I(32923, 7848),
        I(32924, 7849),
        I(32863, 7850),
        SignallingSystemsPopup(),
        ContactsPopup(),
        I(32930, 7880),
        ChannelsPopup(),
        I(32791, 7884),
        I(32859, 7885),
        I(32855, 7886),
        I(32973, 7887),
        I(33989, 7888),
        I(33997, 7889),
        I(34045, 7890),
        I(34050, 7583),
    };
    // The temporary vector lives until the loop ends, so its nodes can be moved out.
    for (MenuNode& n : PublicNetworkItems())
        items.push_back(std::move(n));
    return Pop("Edit", 7813, std::move(items));
}

// The digital form has 33990 where the PDT form has 33036. In the trunking Edit, 33036 therefore
// stands twice: here for PDT and in the conventional Key settings.
MenuNode TrunkBasicPopup(bool digital)
{
    return Pop("Basic settings", 7893,
               {I(32982, 7894), I(32983, 7895), I(32984, 7896), I(32985, 7897),
                digital ? Lit(33990, "一键呼叫") : I(33036, 7898), I(32917, 7899), I(32987, 7900),
                I(32919, 7901), I(32920, 7902), I(32991, 7903), I(34016, 7904)});
}

MenuNode DialPlansPopup()
{
    return Pop("Dial plans", 7910,
               {I(33001, 7911), Pop("1343-E", 7912, {I(33002, 7913), I(32935, 7914), I(32936, 7915)}),
                I(32998, 7916)});
}

// Many ids and names recur between the PDT and digital branches, and Trunking removes one branch
// before any Edit-wide rule runs. General settings and Conventional settings come first, so a
// search over the whole Edit meets their entries before the trunking ones.
MenuNode TrunkingEdit()
{
    MenuNode general = Pop("General settings", 7814,
                           {SignallingPopup(), I(32916, 7837), I(32906, 7819), I(32907, 7820), I(32779, 1016),
                            I(32908, 7821),    I(32909, 7822), I(32910, 7823), I(32911, 7824), I(32912, 7825),
                            I(32913, 7826),    I(32914, 7827), I(32915, 7828), I(32967, 7829), I(32968, 7830),
                            I(32924, 7849),    I(33037, 7831), I(33967, 7834), I(33038, 7832), I(33039, 7833),
                            I(32859, 7885),    I(33969, 7835), I(33992, 7836)});
    MenuNode conventional =
        Pop("Conventional settings", 7891,
            {Pop("Messages", 7838, {I(32918, 7839), I(32981, 7840), I(32925, 7841), I(32926, 7842)}),
             KeySettingsPopup(), I(32923, 7848), I(32863, 7850), SignallingSystemsPopup(), ContactsPopup(),
             I(32930, 7880), ChannelsPopup(), I(32791, 7884), I(33991, 7885), I(32855, 7886), I(32973, 7887),
             I(33989, 7888), I(33997, 7889), I(34045, 7890)});
    MenuNode pdt = Pop("PDT trunking", 7892,
                       {TrunkBasicPopup(false), Pop("Network", 7905, {I(32992, 7905)}),
                        Pop("Scan", 7906, {I(32993, 7906), I(32933, 7907), I(32995, 7908), I(33964, 7909)}),
                        DialPlansPopup(),
                        Pop("Contacts", 7917,
                            {I(32999, 7917), I(33970, 7918), I(34029, 7919), I(33000, 7920), I(32931, 7921)}),
                        Pop("System", 7922, {I(32932, 7922)})});
    MenuNode digital = Pop(
        "Digital trunking", 7923,
        {TrunkBasicPopup(true), Pop("Network", 7905, {I(32992, 7905)}),
         Pop("Scan", 7906, {I(32993, 7906), I(32933, 7907), I(34047, 7924), I(32995, 7908), I(33964, 7909)}),
         DialPlansPopup(),
         Pop("Contacts", 7917, {I(32999, 7917), I(33970, 7918), I(33000, 7920), I(32931, 7921)}),
         Pop("System", 7922, {I(32932, 7922)})});
    MenuNode mpt = Pop("MPT1327 trunking", 7925,
                       {I(33957, 7926), I(33951, 7904), I(33952, 7927), I(33953, 7928), I(34013, 7900),
                        I(33954, 7917), I(33955, 7929), I(34019, 7930), I(34001, 7931), I(34008, 7906),
                        I(34035, 7908), I(34010, 7932), I(34011, 7921), I(34005, 7933)});
    MenuNode publicNetwork = Pop("Public network", 95002, PublicNetworkItems());
    return Pop("Edit", 7813,
               {std::move(general), std::move(conventional), std::move(pdt), std::move(digital),
                std::move(mpt), std::move(publicNetwork)});
}

// Deletes the first command with that id, searching each pop-up's children before the next
// sibling. It returns at once after erase, which invalidates the iterator. A pop-up whose last
// command goes stays in the tree, empty.
bool removeCommand(Nodes& nodes, int id)
{
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (it->kind == MenuNode::Item && it->id == id) {
            nodes.erase(it);
            return true;
        }
        if (it->kind == MenuNode::Popup && removeCommand(it->children, id))
            return true;
    }
    return false;
}

// A pop-up is compared before its own children are searched, and everything beneath the match goes
// with it.
bool removePopup(Nodes& nodes, const QString& name)
{
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (it->kind != MenuNode::Popup)
            continue;
        if (it->name == name) {
            nodes.erase(it);
            return true;
        }
        if (removePopup(it->children, name))
            return true;
    }
    return false;
}

// The removal rules of one rebuild; each scope is looked up afresh, as earlier removals move
// entries.
class Builder {
public:
    explicit Builder(const MenuInput& in) : m_in(in), m_facts(MenuFactsOf(in.model)) {}

    MenuBarModel Build()
    {
        MenuBarModel out;
        const bool repeater = IsRepeaterModel(m_in.model);
        out.repeater = repeater;
        if (repeater) {
            // Import and Export stay: they are the only way to the repeater's CSV exchange.
            m_bar = RepeaterMenuTemplate();
            removePopup(m_bar, QStringLiteral("Test"));
            // A repeater loses this command here in every case, which is why the network rule
            // further down is limited to radios.
            Remove(Top("Program"), 33735);
            if (!Marker("adjustmode.txt")) {
                Remove(Top("Program"), 32777);
                Remove(Top("Program"), 1420);
            }
        } else {
            m_bar = RadioMenuTemplate();
        }
        // For a repeater the Test menu and the adjustmode.txt commands may be gone already; a
        // second removal finds nothing and does no harm.
        CommonRemovals();
        const ModelInfo* row = FindModel(m_in.model);
        // A radio model without a catalogue row gets the common removals only, so both Edit menus
        // stay on its bar.
        if (row != nullptr)
            RadioRemovals(*row);
        // Only the network handheld is reached in network mode.
        if (!repeater && (row == nullptr || !row->traits.networkLink))
            Remove(Top("Program"), 33735);

        if (repeater) {
            out.netModeOn = true;
            out.showNetButtons = true;
        } else {
            out.netModeOn = false;
            // On a radio the network buttons are shown, and their address enabled, only when the
            // marker file exists.
            out.showNetButtons = Marker("IPconfig.txt");
            out.enableNetAddress = out.showNetButtons;
        }
        out.bar = std::move(m_bar);
        return out;
    }

private:
    bool Marker(const char* name) const
    {
        // With no markerExists function set, each marker counts as absent and the entries that
        // depend on one are removed.
        return m_in.markerExists && m_in.markerExists(QLatin1String(name));
    }
    bool Flag(MenuFlag f) const { return m_facts.Is(f); }
    // Only the low eight bits of the subtype take part in the comparisons.
    uint8_t SubType() const { return uint8_t(m_in.subType); }
    bool FiveTone() const { return m_in.signalSystem == 2; }

    // The first top-level pop-up of that name; null when none.
    MenuNode* Top(const char* name)
    {
        for (MenuNode& n : m_bar)
            if (n.kind == MenuNode::Popup && n.name == QLatin1String(name))
                return &n;
        return nullptr;
    }
    // Finds the first menu named "Edit", which is the only one left once RadioRemovals has dropped
    // the other.
    MenuNode* Edit() { return Top("Edit"); }
    // A null scope gives null, and the removers below accept null. Rules can therefore name a
    // pop-up that this model's menu lacks without testing for it.
    MenuNode* In(MenuNode* scope, const char* name)
    {
        return scope ? FindMenuPopup(scope->children, QLatin1String(name)) : nullptr;
    }
    MenuNode* Conventional() { return In(Edit(), "Conventional settings"); }
    MenuNode* Pdt() { return In(Edit(), "PDT trunking"); }
    MenuNode* Digital() { return In(Edit(), "Digital trunking"); }
    MenuNode* Mpt() { return In(Edit(), "MPT1327 trunking"); }

    static void Remove(MenuNode* scope, int id)
    {
        if (scope)
            removeCommand(scope->children, id);
    }
    // Each listed id removes one entry at most; a second entry with the same id needs its own call
    // or a narrower scope.
    static void Remove(MenuNode* scope, std::initializer_list<int> ids)
    {
        for (int id : ids)
            Remove(scope, id);
    }
    void RemoveFromBar(std::initializer_list<int> ids)
    {
        for (int id : ids)
            removeCommand(m_bar, id);
    }
    // A position past the end is ignored, which PdtTrunking relies on for compact models.
    static void RemoveAt(MenuNode* scope, int position)
    {
        if (scope && position >= 0 && position < int(scope->children.size()))
            scope->children.erase(scope->children.begin() + position);
    }
    static void RemovePopup(MenuNode* scope, const char* name)
    {
        if (scope)
            removePopup(scope->children, QLatin1String(name));
    }

    void CommonRemovals()
    {
        removePopup(m_bar, QStringLiteral("Test"));
        // On a radio this leaves 57650 and 32778 in the Window menu; the ticked 32828 goes with
        // the others.
        RemoveFromBar({32828, 57651, 57649});
        if (!Marker("Mes_System.txt"))
            RemoveFromBar({34052});
        if (!Marker("adjustmode.txt"))
            RemoveFromBar({32777, 1420});
        if (!Flag(MENU_TRUNK_DUAL_CHANNELS))
            RemoveFromBar({34055, 34056});
        if (!Flag(MENU_VOICE_TOOL))
            RemoveFromBar({33971});
        if (!Flag(MENU_ALERT_TONE_DOWNLOAD))
            RemoveFromBar({34040});
        // Of these, 32975 and 32976 stand in the File menu, so the rule has to search the whole
        // bar.
        if (Flag(MENU_REDUCED_PROGRAM))
            RemoveFromBar({33847, 33848, 33978, 32975, 32976});
    }

    void RadioRemovals(const ModelInfo& row)
    {
        const bool mobile = row.kind == RadioKind::Mobile;
        // Subtypes from 16 up take the trunking Edit, for example 18, 20, 50 and 52, which later
        // rules single out.
        const bool trunkSub = SubType() >= 16;
        // Both Edit menus stand at positions 2 and 3; one of them goes.
        if (trunkSub) {
            // File and Model hold positions 0 and 1, so 2 is the conventional Edit and 3 the
            // trunking one. No rule run before this may remove or add a top-level menu ahead of
            // them.
            m_bar.erase(m_bar.begin() + 2);
        } else {
            m_bar.erase(m_bar.begin() + 3);
            // 34003 occurs in the conventional Edit only, so the trunking branch needs no such
            // rule.
            if (!Marker("DDA.txt"))
                Remove(Edit(), 34003);
        }
        if (mobile) {
            // The trunking Edit has no 34050; removing it there simply finds nothing.
            Remove(Edit(), {34050, 34045});
        } else {
            if (!Flag(MENU_PHONE_SYSTEM))
                Remove(Edit(), 34045);
            if (!Flag(MENU_PRIORITY_CALL))
                Remove(Edit(), 34050);
        }
        RemoveFromBar({32975, 32976});
        Remove(Top("Program"), 33849);
        if (!Marker("TestFreq.txt"))
            Remove(Top("Program"), 32872);
        if (!Marker("TemperatureProtect.txt"))
            Remove(Edit(), 33967);
        // Has to come before the signalling rules: with 34026 gone, the pop-ups after it stand one
        // position lower, and RemoveSignallingSets counts on that for non-compact portables.
        if (!mobile && !Flag(MENU_ANALOG_EMERGENCY))
            Remove(Edit(), 34026);
        RemoveFromBar({34037});

        // A subtype of 16 or more on a model whose row has no trunking gets neither set of rules,
        // just the removals above.
        if (!trunkSub) {
            if (mobile)
                MobileConventional();
            else
                PortableConventional();
        } else if (row.trunking) {
            Trunking(row);
        }
    }

    // With 34026 gone, "Signalling systems" holds 32927, DTMF, MDC1200, 2-tone and 5-tone at
    // positions 0 to 4. Five-tone then deletes 3, 2 and 1, leaving 32927 and 5-tone; the other
    // systems delete 4, the 5-tone pop-up. While 34026 still stands at 1, the 5-tone pop-up is at
    // 5, the position used for compact. Deleting from the highest position down keeps the lower
    // ones valid.
    void RemoveSignallingSets(MenuNode* systems, bool compact)
    {
        if (FiveTone()) {
            RemoveAt(systems, 3);
            RemoveAt(systems, 2);
            RemoveAt(systems, 1);
        } else {
            RemoveAt(systems, compact ? 5 : 4);
        }
    }

    // A trunking model's conventional signalling: the set it does not use out of the menus, and
    // without tone menus the tone page of the set it keeps.
    void TrunkingSignalling(MenuNode* edit, bool compact, bool tone)
    {
        // The pointer is kept across the next removals because those ids sit in the child lists of
        // other pop-ups. Erasing a sibling that stands before "Signalling systems" would shift the
        // nodes and leave it pointing at the wrong one.
        MenuNode* systems = In(Conventional(), "Signalling systems");
        if (FiveTone()) {
            Remove(edit, 33975);
            Remove(Conventional(), {32925, 32926});
            RemoveSignallingSets(systems, compact);
            Remove(Conventional(), {33024, 33025, 33023});
            if (!tone)
                Remove(edit, 33966);
        } else {
            Remove(edit, 33976);
            RemoveSignallingSets(systems, compact);
            Remove(Conventional(), 33034);
            if (!tone)
                Remove(edit, 33965);
        }
    }

    // In the conventional Edit each id stands once, so overlapping rules are harmless: 33036 is
    // named by three of them, and whichever runs later finds nothing.
    void PortableConventional()
    {
        MenuNode* edit = Edit();
        const bool compact = Flag(MENU_COMPACT);
        if (Flag(MENU_NO_GENERAL_CHANNEL))
            Remove(edit, 32967);
        // MENU_TONE works both ways: it drops 32791 here and keeps the tone page, 33966 or 33965,
        // below.
        if (Flag(MENU_TONE))
            Remove(edit, 32791);
        if (!Marker("IPconfig.txt"))
            Remove(edit, 33992);
        if (Flag(MENU_NO_SHORTCUTS))
            Remove(edit, 33036);
        if (!Flag(MENU_PUBLIC_NETWORK))
            Remove(edit, {34061, 34059, 34066, 34063, 34068});
        Remove(edit, 33039);
        if (FiveTone()) {
            Remove(edit, {33975, 32925, 32926});
            if (!Flag(MENU_TONE))
                Remove(edit, 33966);
            RemoveSignallingSets(In(edit, "Signalling systems"), compact);
            Remove(edit, 33024);
            // A compact model loses 33025 through its own list further down, so the result is the
            // same.
            if (!compact)
                Remove(edit, 33025);
            if (!Flag(MENU_FIVE_TONE_MDC_CONTACTS))
                Remove(edit, 33023);
        } else {
            Remove(edit, 33976);
            if (!Flag(MENU_TONE))
                Remove(edit, 33965);
            RemoveSignallingSets(In(edit, "Signalling systems"), compact);
            Remove(edit, 33034);
        }
        Remove(edit, {32863, 33997});
        if (Flag(MENU_NO_MONITOR_CHANNEL))
            Remove(edit, 33037);
        // Has to follow RemoveSignallingSets. The list includes 34026, and position 5 reaches the
        // 5-tone pop-up only while 34026 is still in place.
        if (compact) {
            Remove(edit, {32908, 32910, 32911, 32913, 33037, 33038, 33969, 32914, 32916, 33989, 33025, 33024,
                          33023, 32967, 34026});
            RemovePopup(edit, "Key settings");
            RemovePopup(edit, "Messages");
        }
        if (Flag(MENU_SMALL_DISPLAY)) {
            Remove(edit, {32909, 32910, 32914, 32916, 33036, 33023});
            // MENU_NO_CALL_KEY has an effect only together with MENU_SMALL_DISPLAY, just as
            // MENU_NO_LANGUAGE_PAGE needs MENU_FEW_GENERAL below.
            if (Flag(MENU_NO_CALL_KEY))
                Remove(edit, {32924, 32922});
        }
        if (Flag(MENU_FEW_GENERAL)) {
            Remove(edit, {32909, 32910, 32914, 33036, 32916});
            if (Flag(MENU_NO_LANGUAGE_PAGE))
                Remove(edit, 32911);
            Remove(edit, 33037);
            RemovePopup(edit, "Messages");
        }
    }

    void MobileConventional()
    {
        MenuNode* edit = Edit();
        if (!Marker("Telemtry.txt"))
            Remove(edit, 33997);
        if (!Marker("IPconfig.txt"))
            Remove(edit, 33992);
        if (FiveTone()) {
            Remove(edit, {33975, 32925, 32926, 33966});
            RemoveSignallingSets(In(edit, "Signalling systems"), false);
            Remove(edit, {33024, 33025, 33023});
        } else {
            Remove(edit, {33976, 33965});
            RemoveSignallingSets(In(edit, "Signalling systems"), false);
            Remove(edit, 33034);
        }
        Remove(edit, {32913, 32914, 32908, 32915, 32924, 32863});
        // Mobiles lose the public network commands whatever MENU_PUBLIC_NETWORK says.
        Remove(edit, {34061, 34059, 34066, 34063, 34068});
    }

    void Trunking(const ModelInfo& row)
    {
        MenuNode* edit = Edit();
        const bool compact = Flag(MENU_COMPACT);
        if (!Flag(MENU_PUBLIC_NETWORK))
            RemovePopup(edit, "Public network");
        if (compact)
            RemovePopup(edit, "MPT1327 trunking");
        const uint8_t sub = SubType();
        // One trunking branch goes before any id is removed across the whole Edit. 34016, for one,
        // stands in both branches, and the PDT copy comes first, so a digital model's rule would
        // otherwise hit the wrong branch.
        if (sub == 50 || sub == 52) {
            RemovePopup(edit, "PDT trunking");
            DigitalTrunking();
        } else {
            RemovePopup(edit, "Digital trunking");
            PdtTrunking(row);
        }
        if (Flag(MENU_TRUNK_SMALL_DISPLAY)) {
            Remove(Edit(), {32909, 32914, 32916});
            // The scope is narrowed because an earlier rule may already have taken the
            // conventional 33036; a search of the whole Edit would then remove the PDT copy.
            Remove(Conventional(), 33036);
            Remove(Edit(), {33955, 32920, 32919});
            RemovePopup(Conventional(), "Messages");
        }
    }

    void PdtTrunking(const ModelInfo& row)
    {
        MenuNode* edit = Edit();
        const uint8_t sub = SubType();
        if (!Flag(MENU_MONITOR_GROUP))
            Remove(Pdt(), 34029);
        // Each case drops 32859 from General settings. The conventional settings' 33991, which has
        // the same text number, 7885, stays.
        switch (m_facts.pdt) {
        case PdtMenu::Lean:
            // The search reaches the conventional Key settings before the PDT pop-up, so the PDT
            // copy of 33036 survives this step.
            Remove(edit, {33037, 33039, 33036, 32859});
            break;
        case PdtMenu::Full:
            if (sub == 18 || sub == 20) {
                Remove(edit, {32967, 33039});
                Remove(Conventional(), 32791);
            }
            Remove(edit, 32859);
            break;
        case PdtMenu::Compact:
            Remove(edit, {32967, 33039, 32859, 32908, 32910, 32911, 32913, 33037, 33038, 33969, 32914, 32916,
                          33989, 33025, 33024, 33023, 34026});
            Remove(Pdt(), {32985, 33036, 32987, 32919, 32920});
            break;
        case PdtMenu::Gx:
            Remove(edit, {32967, 32910, 32859, 33039, 33037});
            Remove(Conventional(), 32791);
            if (Flag(MENU_FEW_GENERAL)) {
                Remove(edit, {32909, 32914, 32916, 32911});
                Remove(Conventional(), 33036);
            }
            break;
        case PdtMenu::Common:
            Remove(edit, {32908, 32913, 32914, 32915, 32924, 32859});
            break;
        }
        Remove(Conventional(), 33997);
        if (!Marker("IPconfig.txt"))
            Remove(edit, 33992);
        Remove(edit, 34016);

        const bool compact = Flag(MENU_COMPACT);
        // Runs after the switch, which may have removed 34026 and so moved the signalling pop-ups
        // by one.
        TrunkingSignalling(edit, compact, Flag(MENU_TONE));
        if (!FiveTone() && compact) {
            RemovePopup(Conventional(), "Key settings");
            RemovePopup(Conventional(), "Messages");
            // Under PdtMenu::Compact the switch has removed 34026, so position 5 tried by
            // RemoveSignallingSets lies past the end and does nothing. The 5-tone pop-up is then
            // at 4 and goes here.
            RemoveAt(In(Conventional(), "Signalling systems"), 4);
        }
        Remove(Pdt(), {32995, 33964, 32982, 32983, 32917});
        RemovePopup(In(Pdt(), "Dial plans"), "1343-E");
        // With "1343-E" gone, Dial plans keeps 33001, and 32998 as well if the model has this
        // table.
        if (!row.Has(TABLE_PDT_1343_SCHEME))
            Remove(Pdt(), 32998);
        Remove(Pdt(), 33970);
        Remove(Conventional(), 32863);
        if (Flag(MENU_NO_SHORTCUTS)) {
            // 33036 stands twice and a removal takes one entry, so both scopes are named.
            Remove(Conventional(), 33036);
            Remove(Pdt(), 33036);
        }
        if (m_facts.pdt == PdtMenu::Gx && Flag(MENU_FEW_GENERAL)) {
            RemovePopup(Conventional(), "Messages");
            Remove(Pdt(), {33036, 32919, 32920});
            Remove(Mpt(), 33955);
        }
        // A compact model has already lost the MPT1327 pop-up; Mpt() is then null and nothing
        // happens.
        Remove(Mpt(), 34035);
    }

    void DigitalTrunking()
    {
        MenuNode* edit = Edit();
        Remove(edit, {33037, 33039, 33036, 32859});
        Remove(Conventional(), 33997);
        if (!Marker("IPconfig.txt"))
            Remove(edit, 33992);
        if (!Marker("TT3ExpertMode.txt"))
            Remove(edit, 34016);
        // Passes fixed values instead of the model's flags: the tone page always goes, and
        // positions are counted as for a non-compact model.
        TrunkingSignalling(edit, false, false);
        Remove(Conventional(), 32863);
        Remove(Digital(), {33964, 32982, 32983, 32917, 33990});
        RemovePopup(In(Digital(), "Dial plans"), "1343-E");
        Remove(Digital(), 33970);
    }

    // Held by reference, so the input must outlive the Builder.
    const MenuInput& m_in;
    const MenuFacts& m_facts;
    Nodes m_bar;
};

// A pop-up is written as its name with its children in brackets and a separator as a dash, as in
// "Clone[32977 32978]".
void outline(const Nodes& nodes, QStringList& out)
{
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuNode::Separator) {
            out << QStringLiteral("-");
        } else if (n.kind == MenuNode::Item) {
            out << QString::number(n.id);
        } else {
            QStringList inner;
            outline(n.children, inner);
            out << n.name + u'[' + inner.join(u' ') + u']';
        }
    }
}

// Ticks the first command with that id and leaves other ticks as they are.
bool tickItem(Nodes& nodes, int id)
{
    for (MenuNode& n : nodes) {
        if (n.kind == MenuNode::Item && n.id == id) {
            n.checked = true;
            return true;
        }
        if (n.kind == MenuNode::Popup && tickItem(n.children, id))
            return true;
    }
    return false;
}

} // namespace

// The order of the top-level menus matters: RadioRemovals deletes one Edit menu by its position, 2
// or 3.
std::vector<MenuNode> RadioMenuTemplate()
{
    return {
        Pop("File", 7800,
            {I(57600, 7801), I(57601, 7802), I(57603, 7803), I(57604, 7804), Sep(), I(32975, 7805),
             I(32976, 7806), Pop("Clone", 7807, {I(32977, 7808), I(32978, 7809)}), Sep(), I(57665, 7810)}),
        Pop("Model", 7811, {I(32889, 7812)}),
        ConventionalEdit(),
        TrunkingEdit(),
        Pop("Program", 7934,
            {I(32775, 7935), I(32776, 7936), I(32872, 7937), I(32895, 7938), I(33968, 7939), I(33847, 7940),
             I(33848, 7941), I(33849, 7943), I(33978, 7944), I(33971, 7945), I(34040, 7946), I(32777, 7947),
             I(1420, 7948), I(33735, 95000), I(34052, 94810)}),
        Pop("Settings", 7949, {I(32772, 7950), I(32773, 7951), I(34037, 7952)}),
        Pop("Window", 7953,
            {Checked(I(32828, 7954)), I(57650, 7955), I(57651, 7956), I(57649, 7957), I(32778, 7958)}),
        Pop("Help", 7959, {I(32781, 7960), I(57664, 7961)}),
        TestMenu(),
    };
}

// Texts are given by key here, but the pop-up names match the radio template, so rules such as
// Top("Program") serve both bars.
std::vector<MenuNode> RepeaterMenuTemplate()
{
    return {
        PopKey("File", "file",
               {K(57600, "file_new"), K(57601, "file_open"), K(57603, "file_save"), K(57604, "file_saveas"),
                Sep(), K(32975, "import"), K(32976, "export"),
                PopKey("Clone", "clone", {K(32977, "copy"), K(32978, "paste")}), Sep(),
                K(57665, "app_exit")}),
        PopKey("Model", "model", {K(32889, "radio_model")}),
        PopKey("Edit", "edit",
               {K(33840, "genset"), K(33841, "netset"), K(33851, "fanctrl"), K(34043, "encrypt"),
                K(32774, "chnset"), K(33843, "dial_plan"), K(34024, "accy_set"),
                K(34032, "ctcsscdcssgroup.")}),
        PopKey("Program", "program",
               {K(32775, "readdata"), K(32776, "writedata"), K(32895, "program_load"), K(32777, "test_mode"),
                K(1420, "tune_data"), K(33735, "usenet")}),
        PopKey("Settings", "setting", {K(32772, "english_version"), K(32773, "chinese_version")}),
        PopKey("Window", "window",
               {Checked(K(32828, "list_window")), Sep(), K(57650, "cascade"), K(57651, "horizontal"),
                K(57649, "arrange"), K(32778, "close_all_window")}),
        PopKey("Help", "help", {K(32781, "help_contents"), K(57664, "app_about")}),
        TestMenu(),
    };
}

MenuBarModel BuildMenuBar(const MenuInput& input)
{
    MenuBarModel model = Builder(input).Build();
    // The tick is set after the removals, on the finished tree. Base 200000 ticks 32772 and 100000
    // ticks 32773, the commands keyed english_version and chinese_version in the repeater
    // template; another base ticks neither.
    if (input.langBase == 200000)
        tickItem(model.bar, 32772);
    else if (input.langBase == 100000)
        tickItem(model.bar, 32773);
    return model;
}

MenuInput MenuInputOfProgram()
{
    MenuInput in;
    in.model = g_strModelName;
    in.subType = g_byRadioSubType;
    in.signalSystem = g_nSignalSystem;
    in.langBase = g_nLangBase;
    // Captures nothing: the start folder is read and the file looked for at each call, so a marker
    // added later counts at the next build. The name is joined as start folder, slash,
    // "IPconfig.txt".
    in.markerExists = [](const QString& name) {
        return theUf.FileExists(g_strStartDir + QLatin1Char('/') + name);
    };
    return in;
}

bool RemoveMenuCommand(std::vector<MenuNode>& nodes, int id)
{
    return removeCommand(nodes, id);
}

// Searches a pop-up's children before its next sibling. From the trunking Edit, "Contacts" gives
// the one under Conventional settings, so the trunking ones need a narrower start. The result
// points into the tree and must not be kept once entries around it are erased.
MenuNode* FindMenuPopup(std::vector<MenuNode>& nodes, const QString& name)
{
    for (MenuNode& n : nodes) {
        if (n.kind != MenuNode::Popup)
            continue;
        if (n.name == name)
            return &n;
        if (MenuNode* inner = FindMenuPopup(n.children, name))
            return inner;
    }
    return nullptr;
}

// Looks at commands only, in the same depth-first order as RemoveMenuCommand, so both settle on
// the same entry when an id stands twice.
const MenuNode* FindMenuItem(const std::vector<MenuNode>& nodes, int id)
{
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuNode::Item && n.id == id)
            return &n;
        if (n.kind == MenuNode::Popup)
            if (const MenuNode* inner = FindMenuItem(n.children, id))
                return inner;
    }
    return nullptr;
}

QString MenuOutline(const std::vector<MenuNode>& nodes)
{
    QStringList out;
    outline(nodes, out);
    return out.join(u' ');
}
