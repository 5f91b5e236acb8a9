/*
 * Sets up the contact grid with its name, ID and call type columns, in either the PDT or the other
 * numbering. The cells hold no logic of their own: they read from m_rules and hand each edit back
 * to it, and the rules decide which IDs and types are free or refused. ID and type are linked,
 * since the type decides how the ID is edited and a type change can alter the ID and name.
 */
#include "gui/pages/digital/digitalcontactfrm.h"

#include "core/app/ufapp.h"
#include "core/model/imagetables.h"
#include "core/model/machinedata.h"
#include "gui/controls/flexgrid.h"
#include "gui/exchange/tablesheetcommands.h"
#include "gui/pages/gridcolumns.h"

using namespace DigitalContact;

namespace {

constexpr int kNoneText = 90025;

} // namespace

CDigitalContactPage::CDigitalContactPage(const PageContext& context, Numbering numbering)
    : CGridPage(context.registration), m_data(context.image),
      // The one model whose channels choose a call type is the one whose contacts call special IDs.
      m_rules(context.image, {numbering, context.model.Traits().digiCallType, theUf.LoadLangString(1725),
                              QStringLiteral("All Call")})
{
    const bool pdt = numbering == Numbering::Pdt;
    // A new record is initialised by the rules, which are given the slots now shown.
    SetRecordSource(std::make_unique<CTableSource<&CMachineTables::m_digitalContacts>>(
        m_data, ImageTables::DigitalContacts(), [this](int slot) { m_rules.InitNew(slot, ShownSlots()); }));

    GridColumn name = GridCol::Headed({3207, pdt ? 2200 : 2650}, GridEditor::Text);
    name.maxLength = kNameChars;
    name.isName = true;
    name.text = [this](int s) { return m_rules.Name(s); };
    name.commitText = [this](int s, const QString& text) { m_rules.CommitName(s, text); };

    GridColumn id = GridCol::Headed({3803, pdt ? 1600 : 1800}, GridEditor::Number);
    id.maxLength = pdt ? kPdtIdChars : kDmrIdChars;
    id.text = [this](int s) { return QString::number(m_rules.Contact(s).callId); };
    // The all-call ID is fixed.
    id.readOnly = [this](int s) { return m_rules.Contact(s).callId == kAllCallId; };
    // A special contact picks its ID from a list where the model offers special IDs; otherwise the
    // ID is typed as a number.
    id.editorFor = [this](int s) {
        return m_rules.Contact(s).callType == kCallTypeSpecial && m_rules.Parameters().specialOffered
                   ? GridEditor::Choice
                   : GridEditor::Number;
    };
    id.choicesFor = [this](int s) {
        std::vector<GridChoice> out;
        std::vector<uint32_t> ids = m_rules.FreeSpecialIds(s);
        for (uint32_t v : ids)
            out.push_back({QString::number(v), int(v)});
        return out;
    };
    id.choiceValue = [this](int s) { return int(m_rules.Contact(s).callId); };
    id.commitChoice = [this](int s, int v) { Refuse(m_rules.ChangeSpecialId(s, uint32_t(v))); };
    // The rules answer with a text number for a fault; zero or less gives an empty string, which
    // means the ID is accepted.
    id.check = [this](int s, int, const QString& text) {
        const int fault = m_rules.IdFault(s, text);
        return fault > 0 ? theUf.LoadLangString(fault) : QString();
    };
    id.commitText = [this](int s, const QString& text) { m_rules.CommitId(s, text); };

    GridColumn type = GridCol::Headed({3804, pdt ? 1600 : 1800}, GridEditor::Choice);
    type.text = [this](int s) { return TypeText(m_rules.Contact(s).callType); };
    type.choicesFor = [this](int s) {
        std::vector<GridChoice> out;
        for (uint8_t t : m_rules.OfferedTypes(s))
            out.push_back({TypeText(t), t});
        return out;
    };
    type.choiceValue = [this](int s) { return int(m_rules.Contact(s).callType); };
    type.commitChoice = [this](int s, int t) {
        const int row = EditRow();
        // The rules also get the slot of the row above. Row 1 is the first contact and has none,
        // so -1 is passed; for row 5 it is the slot of row 4.
        Refuse(m_rules.ChangeType(s, uint8_t(t), row > 1 ? SlotOfRow(row - 1) : -1));
        // A type change may give the contact a new ID and name: the row is drawn again by the kit.
    };

    SetColumns({name, id, type});
    AddPrintButton();
    AddSheetButtons(SheetKind::DmrContacts, m_data);
}

QString CDigitalContactPage::TypeText(uint8_t type) const
{
    // A type without a caption gives 0 and is shown with the kNoneText caption instead.
    const int text = CallTypeText(type);
    return theUf.LoadLangString(text != 0 ? text : kNoneText);
}

QString CDigitalContactPage::CheckName(int slot, int row, const QString& name) const
{
    const int fault = m_rules.CheckName(slot, name);
    // This fault is only the beginning of a message that must name the row, so NameUsedInRow
    // builds it; other faults are complete texts, and no fault gives an empty string.
    if (fault == kTextNameUsedLead)
        return NameUsedInRow(row);
    return fault != 0 ? theUf.LoadLangString(fault) : QString();
}
