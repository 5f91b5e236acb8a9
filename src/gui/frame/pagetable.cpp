/*
 * Turns a page command into the class, window slot and region to open by scanning the registration
 * rows, and answers related questions about slots, captions and page kinds. Rows that depend on
 * the open image name a choice, and Holds judges that choice against a PageChoiceInput.
 * PageChoiceInputOfImage fills such an input from the globals; the caller passes it to
 * PageForCommand and can keep it to compare with a later one through PageKindHolds. The slot is
 * the index of the row, so these functions agree only because they walk the same unchanging table.
 * Captions come from the row first, then from the navigation tree, then from the menu.
 */
#include "gui/frame/pagetable.h"

#include "core/app/menutree.h"
#include "core/app/navtree.h"
#include "core/app/ufapp.h"
#include "core/config/globals.h"
#include "core/model/machinedata.h"
#include "core/model/modelcatalog.h"
#include "core/model/modelstate.h"
#include "core/model/recordrefs.h"
#include "gui/pages/pageregistry.h"

#include <algorithm>

namespace {

// Judges one choice from the input alone, without reading the image globals itself, so the same
// test can be run for two different inputs, as PageKindHolds does.
bool Holds(PageChoice choice, const PageChoiceInput& in)
{
    switch (choice) {
    case PageChoice::None:
        // None counts as not holding. That does not drop plain rows, because the callers test for
        // None before they ask.
        return false;
    case PageChoice::HuxMenuModel:
        return NavFactsOf(in.model).Has(PAGE_HUX_MENU);
    case PageChoice::MobileKeyModel:
        return IsMobileModel(in.model);
    case PageChoice::PdtProtocol:
        return in.pdtProtocol;
    case PageChoice::ZheJiangMarker:
        // An input without a look-up function counts as having no marker. The test must come
        // first, since calling an empty std::function throws.
        return in.markerExists && in.markerExists(QStringLiteral("ZheJiang.txt"));
    case PageChoice::FiveToneSet:
        // Only the value 2 selects the class for this set; with any other value the plain row that
        // lists the same commands is used.
        return in.signalSystem == 2;
    }
    // With no default case above, a compiler can warn about a PageChoice value that has no case. A
    // value outside the enumeration ends here and does not hold.
    return false;
}

} // namespace

// Walks the whole table instead of stopping at the first match, because a row with a choice may
// come after the plain row for the same command. For 32916 the plain CMenuFrm row (slot 21) is
// taken first; if HuxMenuModel holds, CMenuHuxFrm (slot 22) then replaces it.
PageTarget PageForCommand(int commandId, const PageChoiceInput& input)
{
    // Starts as the "not a page command" answer: empty class, slot -1, region -1. An id that no
    // eligible row lists returns it unchanged.
    PageTarget target;
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (size_t i = 0; i < rows.size(); ++i) {
        const PageRegistration& row = rows[i];
        // A row whose choice fails is skipped before its commands are looked at, so it can neither
        // match nor replace a plain row. The madeFor value is not tested here:
        // CDigitalRxGroupListFrm opens under either protocol.
        if (row.choice != PageChoice::None && !Holds(row.choice, input))
            continue;
        // One class can answer several commands, each with its own region: 32930, 33000 and 34010
        // all give CDigitalRxGroupListFrm, with regions 0, 1 and 2.
        for (const PageCommand& command : row.commands) {
            if (command.id != commandId)
                continue;
            // A class the choice selects wins over the plain one that lists the same command.
            if (target.slot < 0 || row.choice != PageChoice::None) {
                // Class, slot and region are replaced together, so the region always belongs to
                // the row that won. Among plain rows the first match stays; among rows whose
                // choice holds the last one would win, so two choices that can hold at once should
                // not share a command.
                target.pageClass = QLatin1String(row.pageClass);
                target.slot = int(i);
                target.region = command.region;
            }
        }
    }
    return target;
}

// Gives the row index, the same number PageForCommand puts in its target. The comparison is exact
// and case-sensitive. Rows without commands, such as CRepeaterInfo, are found too; -1 means that
// no row has the name.
int PageSlotOf(const QString& pageClass)
{
    const std::vector<PageRegistration>& rows = PageRegistrations();
    for (size_t i = 0; i < rows.size(); ++i)
        if (pageClass == QLatin1String(rows[i].pageClass))
            return int(i);
    return -1;
}

// Reads the globals at the moment of the call. Model, signalling set and protocol are copied into
// the result, so a kept input still tells how these stood after another image is opened.
PageChoiceInput PageChoiceInputOfImage()
{
    PageChoiceInput in;
    in.model = g_strModelName;
    in.signalSystem = g_nSignalSystem;
    // Without machine data the protocol counts as not PDT, and the pointer is not followed.
    in.pdtProtocol = g_pMachineData && IsPdtProtocol(g_pMachineData->m_signalDigital);
    // Only the marker choice calls this function, so filling the input does no file look-up by
    // itself. The name is taken relative to the start directory.
    in.markerExists = [](const QString& name) {
        return theUf.FileExists(g_strStartDir + QLatin1Char('/') + name);
    };
    return in;
}

// Compares the outcome of the choices, not the raw input values. A signalling set going from 0 to
// 1 leaves FiveToneSet false both times and the page stays valid; going from 1 to 2 turns it, and
// the pages on commands 33019 and 32892 no longer hold.
bool PageKindHolds(const PageRegistration& row, const PageChoiceInput& then, const PageChoiceInput& now)
{
    // A choice has turned when it holds for one input and not for the other, in either direction.
    // None is ruled out first, so a row without a choice cannot count as turned.
    const auto turned = [&](PageChoice choice) {
        return choice != PageChoice::None && Holds(choice, then) != Holds(choice, now);
    };
    // Two rows share a command when any id is in both lists; regions are ignored. A row that lists
    // commands also shares them with itself, so its own choice is tested by the loop below. A row
    // without commands shares nothing.
    const auto sharesCommand = [&row](const PageRegistration& other) {
        return std::any_of(other.commands.begin(), other.commands.end(), [&row](const PageCommand& command) {
            return std::any_of(row.commands.begin(), row.commands.end(),
                               [&command](const PageCommand& own) { return own.id == command.id; });
        });
    };
    // Covers a page whose class stays the same while its content depends on the choice.
    // CDigitalRxGroupListFrm has no rival class for its commands, so the loop below would not
    // notice a change of protocol for it.
    if (turned(row.madeFor))
        return false;
    // Checks the rivals as well as the row itself, because a plain row carries no choice of its
    // own. An open CKeySetButtonFrm stops holding when the model becomes a mobile one, since
    // CKeySetButtonMobileFrm lists the same command 32921 and its choice has turned.
    for (const PageRegistration& other : PageRegistrations())
        if (other.choice != PageChoice::None && sharesCommand(other) && turned(other.choice))
            return false;
    return true;
}

// Tries three sources in order and returns the first hit. The class is used only for the
// registration; the navigation tree and the menu are searched by command id.
QString PageCaptionOf(const QString& pageClass, int commandId)
{
    // A row gives the caption only if it has a text number or a literal: CAPNFrm has number 0 but
    // the literal "APN", so it is answered here. An unknown class, or a row with neither, goes on
    // to the look-ups by command.
    if (const PageRegistration* row = FindPageRegistration(pageClass))
        if (row->captionText != 0 || row->captionLiteral != nullptr)
            return RegisteredCaption(*row);
    // A text number other than 0 wins and is loaded as a language string; the literal is used only
    // when the number is 0. Tree nodes and menu items follow the same rule.
    const auto label = [](int textNo, const QString& literal) {
        return textNo != 0 ? theUf.LoadLangString(textNo) : literal;
    };
    // The tree is built afresh from the current model state on each call, so the label fits the
    // image open now. The first node with the command ends the search, even if its label is empty.
    for (const NavNode& node : BuildNavTree(NavTreeInputOf(ModelState::Capture())))
        if (node.commandId == commandId)
            return label(node.textNo, node.literal);
    // The menu is held in a local variable so that the item found in it is still alive when its
    // label is read.
    const std::vector<MenuNode> menu = RadioMenuTemplate();
    // Menu texts mark the shortcut letter with an ampersand, which would show up as a stray
    // character in a caption, so each one is removed.
    if (const MenuNode* item = FindMenuItem(menu, commandId))
        return label(item->textNo, item->literal).remove(u'&');
    // An empty string tells the caller that neither the row, the tree nor the menu has a text for
    // the command.
    return QString();
}
