/*
 * Edits two alarms, each with a switch that enables its own group of controls. Table() binds the
 * fields, SetUpRules fills the proportion list and hides the static alarm on models without
 * TABLE_ANALOG_EMERGENCY, and SwitchRules runs after loading and on each click so that the enabled
 * state follows the check boxes.
 */
#include "gui/pages/radio/mandownfrm.h"

#include "core/general/radiosettings.h"

using M = MAN_DOWN_INFO;

namespace {
// These ids match the ones given in Table(): 1169, 1170 and 1171 are the label, edit and arrows of
// one time. A control added to a row there needs its id here too. The switch itself is left out,
// or turning it off would lock it.
constexpr int kManDownGroup[] = {1169, 1172, CManDownFrm::IDC_DELAY,     CManDownFrm::IDC_PRE_ALERT, 1171,
                                 1174, 1938, CManDownFrm::IDC_PROPORTION};
constexpr int kStaticGroup[] = {1179, 1180, CManDownFrm::IDC_STATIC_DELAY, CManDownFrm::IDC_STATIC_PRE_ALERT,
                                1176, 1178};
} // namespace

CManDownFrm::CManDownFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> M& { return d.m_manDown; })
{
}

std::vector<PageControl<M>> CManDownFrm::Table() const
{
    return {
        Check(IDC_MAN_DOWN, 1473, &M::bManDown),
        Number(IDC_DELAY, 4034, &M::ManDownDelayTime, {.label = 1169, .spin = 1171, .maxLength = 3}, 10, 240),
        Number(IDC_PRE_ALERT, 4035, &M::ManDownPreAlertTime, {.label = 1172, .spin = 1174, .maxLength = 3},
               10, 240),
        DataList(IDC_PROPORTION, 4043, &M::ManDownPreProPortion, {.label = 1938}),
        Check(IDC_STATIC, 4048, &M::bStatic),
        Number(IDC_STATIC_DELAY, 4049, &M::StaticEmerDelayTime, {.label = 1179, .spin = 1176, .maxLength = 3},
               10, 240),
        Number(IDC_STATIC_PRE_ALERT, 4050, &M::StaticEmerPreAlertTime,
               {.label = 1180, .spin = 1178, .maxLength = 3}, 10, 240),
        CloseButton<M>(1894),
        HelpButton<M>()};
}

void CManDownFrm::SetUpRules()
{
    // The number itself is the entry's data, so the field stores the proportion and not its
    // position in the list.
    for (int p : ManDownProportions())
        Form().AddEntry(IDC_PROPORTION, QString::number(p), uint32_t(p));
    ShowStatic(Form(), Image().Model().Has(TABLE_ANALOG_EMERGENCY));
    On(IDC_MAN_DOWN, [this] { SwitchRules(Form()); });
    On(IDC_STATIC, [this] { SwitchRules(Form()); });
}

void CManDownFrm::SwitchRules(CFormModel& form)
{
    for (int id : kManDownGroup)
        form.Enable(id, form.IsChecked(IDC_MAN_DOWN));
    for (int id : kStaticGroup)
        form.Enable(id, form.IsChecked(IDC_STATIC));
}

void CManDownFrm::ShowStatic(CFormModel& form, bool shown)
{
    // The switch is not in kStaticGroup, so it has to be shown or hidden by itself.
    form.Show(IDC_STATIC, shown);
    for (int id : kStaticGroup)
        form.Show(id, shown);
}
