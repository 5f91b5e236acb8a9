/*
 * Edits the contacts of the working system in place. The column callbacks take a slot and look up
 * the contact and the numbering at each call, so they hold no copy that could go stale. Writes go
 * through the MptContacts functions, which get the whole system and not just the contact, and a
 * refused change of type or attribute ends in a message. Adding and deleting pass through the same
 * functions, with the page supplying the messages.
 */
#include "gui/pages/mpt/mptcontactfrm.h"

#include "core/app/ufapp.h"
#include "core/model/machinedata.h"
#include "gui/app/langtext.h"
#include "gui/app/ufui.h"
#include "gui/pages/gridcolumns.h"

using namespace MptContacts;

namespace {

// Base of a run of texts indexed by call type: type 0 shows text 7255, type 1 text 7256.
constexpr int kTextFirstCallType = 7255;
constexpr int kTextIndividual = 7257;
constexpr int kTextFirstAttr = 6619;
constexpr int kTextEmptyName = 80029;

} // namespace

CMptContactFrm::CMptContactFrm(const PageContext& context)
    : CGridPage(context.registration), m_image(context.image)
{
    // The contacts in use, in record order.
    SetRecordSource(
        std::make_unique<CArraySource<&CMachineTables::m_mptWork, &MPT_SYSTEM_INFO::Contacts>>(m_image));

    GridColumn name = GridCol::Headed({3207, 1800}, GridEditor::Text);
    name.maxLength = 16;
    name.isName = true;
    name.text = [this](int s) { return NameOf(contact(s)); };
    name.commitText = [this](int s, const QString& t) { SetName(m_image.m_mptWork, s, t); };

    GridColumn type;
    type.header = 7339; // text 649 is the model dialog's "Radio kind:" label
    type.widthTwips = 1800;
    type.editor = GridEditor::Choice;
    type.text = [this](int s) {
        const uint8_t t = contact(s).CallType;
        // A stored type above kSpecialLast has no text in the run and falls back to the first one;
        // the record itself is not changed.
        return LangText(kTextFirstCallType + (t <= kSpecialLast ? t : 0));
    };
    // Only group and individual can be chosen; a special type is displayed but not offered.
    type.choices = [] {
        return std::vector<GridChoice>{{LangText(kTextFirstCallType), kGroup},
                                       {LangText(kTextIndividual), kIndividual}};
    };
    type.choiceValue = [this](int s) { return int(contact(s).CallType); };
    type.commitChoice = [this](int s, int t) {
        if (ChangeCallType(m_image.m_mptWork, s, uint8_t(t), numbering()) == Result::Refused)
            Refuse(kTextRefusedChange);
    };

    const auto numberColumn = [this](int column, int header) {
        GridColumn c = GridCol::Headed({header, 1600}, GridEditor::Text);
        // The digit list is set for prefix and fleet only, because the ident cell of a special
        // contact can hold a dial text.
        c.allowedChars = column == kIdentColumn ? QString() : QStringLiteral("0123456789");
        c.maxLengthFor = [this, column](int) {
            // The limits are worked out per call, so they follow a change of the numbering without
            // new columns. MPT 1343 with three-digit idents gives 3, 4 and 3 characters for
            // prefix, fleet and ident; CPS with two-digit idents gives 3, 2 and 2.
            const Numbering n = numbering();
            if (column == kPrefixColumn)
                return 3;
            if (column == kFleetColumn)
                return n.mpt1343 ? 4 : 2;
            return n.threeDigit ? 3 : 2;
        };
        c.text = [this, column](int s) { return numberText(s, column); };
        c.readOnly = [this, column](int s) {
            const uint8_t t = contact(s).CallType;
            // Types up to kIndividual are open in all three cells. A special type up to
            // kSpecialLast opens its ident cell alone, and only when the numbering is not MPT
            // 1343; a type above that is locked throughout.
            return t > kIndividual && (numbering().mpt1343 || column != kIdentColumn || t > kSpecialLast);
        };
        c.check = [this, column](int s, int, const QString& typed) {
            // An empty text means the number is accepted, so any result other than the two
            // refusals lets it pass.
            switch (CheckNumber(m_image.m_mptWork, s, column, typed, numbering())) {
            case NumberResult::OutOfRange:
                return LangText(kTextOutOfRange);
            case NumberResult::NotUnique:
                return LangText(kTextNotUnique);
            default:
                return QString();
            }
        };
        c.commitText = [this, column](int s, const QString& t) {
            SetNumber(m_image.m_mptWork, s, column, t, numbering());
        };
        return c;
    };

    GridColumn attr = GridCol::Headed({7264, 1600}, GridEditor::Choice);
    attr.text = [this](int s) {
        if (contact(s).CallType != kGroup)
            return QString();
        // The attribute is decoded from the stored address under the current numbering. A result
        // outside 0 to 2 shows the text of attribute 0.
        const int a = ReadAddress(contact(s), numbering().mpt1343).attr;
        return LangText(kTextFirstAttr + (a >= 0 && a <= 2 ? a : 0));
    };
    attr.readOnly = [this](int s) { return contact(s).CallType != kGroup; };
    attr.choices = [] {
        return std::vector<GridChoice>{{LangText(kTextFirstAttr), 0},
                                       {LangText(kTextFirstAttr + 1), 1},
                                       {LangText(kTextFirstAttr + 2), 2}};
    };
    attr.choiceValue = [this](int s) { return ReadAddress(contact(s), numbering().mpt1343).attr; };
    attr.commitChoice = [this](int s, int a) {
        if (ChangeGroupAttr(m_image.m_mptWork, s, a, numbering()) == Result::Refused)
            Refuse(kTextRefusedChange);
    };

    SetColumns({name, type, numberColumn(kPrefixColumn, 7252), numberColumn(kFleetColumn, 7253),
                numberColumn(kIdentColumn, 7254), attr});
    AddPrintButton();
}

void CMptContactFrm::DeclareSnapshot(CPageSnapshot& snapshot)
{
    Records().DeclareParts(snapshot);
    // The numbering decides the layout of every number.
    snapshot.Add(m_image.m_mptWork.System);
}

MptContacts::Numbering CMptContactFrm::numbering() const
{
    return NumberingOf(m_image.m_mptWork.System);
}

QString CMptContactFrm::numberText(int slot, int column) const
{
    const MPT_CONTACT_INFO& c = contact(slot);
    const Numbering n = numbering();
    // Outside MPT 1343 a special contact has no prefix or fleet to show, and its ident cell
    // carries the dial text.
    if (!n.mpt1343 && c.CallType > kIndividual)
        return column == kIdentColumn ? SpecialDialText(c) : QString();
    const Address a = ReadAddress(c, n.mpt1343);
    const int v = column == kPrefixColumn ? a.prefix : column == kFleetColumn ? a.fleet : a.ident;
    // A stored 0 shows as an empty cell under CPS.
    return !n.mpt1343 && v == 0 ? QString() : QString::number(v);
}

QString CMptContactFrm::CheckName(int slot, int, const QString& name) const
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return LangText(kTextEmptyName);
    // Counts the contacts in use from 1, so that the message names a row and not a slot: with
    // slots 0 and 3 in use, a clash with slot 3 is reported as row 2.
    int row = 0;
    for (int i = 0; i < MAX_MPT_CONTACTS; ++i) {
        if (!contact(i).isUsed())
            continue;
        ++row;
        // The new name is compared trimmed and cut to 16 characters, the limit of the name column.
        // The contact's own slot is skipped, or keeping its name would count as a clash.
        if (i != slot && NameOf(contact(i)) == t.left(16))
            return NameUsedInRow(row);
    }
    return {};
}

int CMptContactFrm::CreateRecord()
{
    // A negative slot means no contact was added; it is passed on to the caller after the message.
    const int slot = AddContact(m_image.m_mptWork, numbering());
    if (slot < 0)
        theUi.ShowMessage(FullText());
    return slot;
}

bool CMptContactFrm::MayDelete(int slot)
{
    // The last contact in use has to stay, and this refusal shows no message, unlike the one for
    // groups below.
    if (UsedCount(m_image.m_mptWork.Contacts) <= 1)
        return false;
    // The group lists are asked about a contact number counted from 1, so slot 0 is passed as 1.
    if (contact(slot).CallType == kGroup && !CanLeaveGroupLists(m_image.m_mptWork, slot + 1)) {
        Refuse(kTextRefusedDelete);
        return false;
    }
    return true;
}

void CMptContactFrm::DeleteRecord(int slot)
{
    DeleteContact(m_image.m_mptWork, slot);
}
