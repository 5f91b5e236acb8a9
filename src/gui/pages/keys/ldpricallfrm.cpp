/*
 * Edits one record in two ways: the target and the reset time are bound to fields, while the
 * ordered channel list lives in the form. Add, remove and the two moves go through act, which
 * marks the list as edited. RulesAfterLoad refills the list and clears the mark, and SaveRules
 * stores the channels only while the mark is set, so a list that was merely shown is not written
 * back.
 */
#include "gui/pages/keys/ldpricallfrm.h"

#include "gui/app/ufui.h"

using P = PRIORITY_CALL_INFO;
using namespace DispatchCallIds;

CLdPriCallFrm::CLdPriCallFrm(const PageContext& context)
    : CRecordFormPage<P>(context, [](CMachineData& d) -> P& { return d.m_priorityCall; })
{
}

std::vector<PageControl<P>> CLdPriCallFrm::Table() const
{
    // The reset time moves in steps of 0.5 with a scale of 2, so 1.5 on the page is 3 in the
    // field.
    return {DataList(IDC_TARGET, 7589, &P::targetContact, {.label = IDC_TARGET_LABEL},
                     FromTable<&CMachineTables::m_digitalContacts>(DispatchTargets)),
            Number(IDC_RESET_TIME, 7590, &P::autoResetTime,
                   {.label = IDC_RESET_LABEL, .spin = IDC_RESET_SPIN, .maxLength = 10}, kResetTimeLo,
                   kResetTimeHi, 0.5, 2),
            SourceListBox<P>(IDC_AVAILABLE, 4239, {.label = IDC_AVAILABLE_LABEL},
                             FromTable<&CMachineTables::m_channels>(DispatchChannels)),
            Item<P>(FormItemKind::Button, IDC_ADD, 4241),
            Item<P>(FormItemKind::Button, IDC_REMOVE, 4242),
            Column<P>(),
            OwnListBox<P>(IDC_CHOSEN, 4240, {.label = IDC_CHOSEN_LABEL}),
            Item<P>(FormItemKind::Button, IDC_UP, 4602),
            Item<P>(FormItemKind::Button, IDC_DOWN, 4603),
            CloseButton<P>(IDC_CLOSE),
            HelpButton<P>()};
}

// Takes a plain function pointer, so only lambdas without captures fit; that is why the direction
// of a move is a constant inside each lambda. The mark is set whether or not the rule changed
// anything.
void CLdPriCallFrm::act(void (*rule)(CFormModel&))
{
    rule(Form());
    m_channelsEdited = true;
}

void CLdPriCallFrm::SetUpRules()
{
    On(IDC_ADD, [this] {
        // The channel picked went while the page was not looked at: no other one is taken.
        if (Form().PickLost(IDC_AVAILABLE))
            theUi.ShowMessage(CFormModel::kLostPickOffered);
        else
            act(DispatchAdd);
    });
    On(IDC_REMOVE, [this] {
        // With a lost pick only the message appears: the list and the edit mark stay as they were.
        if (Form().PickLost(IDC_CHOSEN))
            theUi.ShowMessage(CFormModel::kLostPickMember);
        else
            act(DispatchRemove);
    });
    On(IDC_UP, [this] { act([](CFormModel& f) { DispatchMove(f, true); }); });
    On(IDC_DOWN, [this] { act([](CFormModel& f) { DispatchMove(f, false); }); });
    // Picking an entry is no edit, so this bypasses act and leaves the mark alone.
    On(IDC_CHOSEN, [this] { DispatchButtons(Form()); });
}

// For a missing target only the form's selection is cleared here; the record keeps its stored
// value at this point.
void CLdPriCallFrm::RulesAfterLoad()
{
    // A target no longer offered shows as none.
    if (Form().FindData(IDC_TARGET, Record().targetContact) < 0)
        Form().SetCurSel(IDC_TARGET, -1);
    LoadDispatchChannels(Form(), Record(), Image().m_channels);
    m_channelsEdited = false;
}

void CLdPriCallFrm::SaveRules()
{
    if (m_channelsEdited)
        SaveDispatchChannels(Form(), Record(), Image().m_channels);
    // Cleared after saving too, so a second save without a new edit skips the channels.
    m_channelsEdited = false;
}
