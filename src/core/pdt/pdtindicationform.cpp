/*
 * Describes the indications page as a control table bound to the bytes of UiIndication, and keeps
 * dependent switches in step with their masters. After the stored values are loaded,
 * RulesAfterLoad sets what is enabled; from then on each click handler updates its own group.
 * Handlers that change other switches also touch them, so that the changes count as edits.
 */
#include "core/pdt/pdtindicationform.h"

#include "core/pdt/pdtpageonlynote.h"

namespace PdtIndication {

namespace {

using B = PDT_PAGE_BLOCKS;

int check(int n)
{
    return kFirstCheck + n;
}

// Indexed by switch number. 6013 and 6020 are left out because Table uses them as group titles.
constexpr int kTexts[kSwitches] = {6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6010,
                                   6011, 6012, 6014, 6015, 6016, 6017, 6018, 6019, 6021, 6022};

bool anyGroupItem(const CFormModel& form)
{
    for (int n = 13; n <= 17; ++n)
        if (form.IsChecked(check(n)))
            return true;
    return false;
}

void enableLocked(CFormModel& form)
{
    for (int n = 1; n <= 11; ++n)
        form.Enable(check(n), !form.IsChecked(IDC_LOCK));
}

// Switch 19 means nothing while 18 is off: shown clear, its stored value kept.
void showDependent(CFormModel& form)
{
    form.EnableCheck(IDC_DEPENDENT, form.IsChecked(IDC_DEPENDENT_MASTER));
}

} // namespace

std::vector<PageControl<B>> Table()
{
    std::vector<PageControl<B>> rows{PdtPageOnly::Note<B>()};
    for (int n = 0; n < kSwitches; ++n) {
        if (n == 0)
            rows.push_back(Group<B>(1893, 6000));
        else if (n == 12) {
            rows.push_back(Column<B>());
            rows.push_back(Group<B>(1906, 6013));
        } else if (n == 18)
            rows.push_back(Group<B>(1913, 6020));
        // The index is captured by value because the accessors are called after the loop has moved
        // on.
        rows.push_back(
            Check<B>(check(n), kTexts[n],
                     BindWith<B>(
                         check(n), FieldKind::Check, [n](const B& b) { return int64_t(b.UiIndication[n]); },
                         [n](B& b, int64_t v) { b.UiIndication[n] = uint8_t(v); })));
    }
    rows.push_back(CloseButton<B>(1894));
    rows.push_back(HelpButton<B>(19128));
    return rows;
}

void RulesAfterLoad(CFormModel& form)
{
    enableLocked(form);
    for (int n = 13; n <= 17; ++n)
        form.Enable(check(n), form.IsChecked(IDC_GROUP));
    showDependent(form);
}

void OnLock(CFormModel& form)
{
    enableLocked(form);
}

// The master's state is copied to all five items, so switching it off and on again turns every
// item on, whatever was selected before.
void OnGroup(CFormModel& form)
{
    const bool on = form.IsChecked(IDC_GROUP);
    for (int n = 13; n <= 17; ++n) {
        form.Enable(check(n), on);
        form.SetChecked(check(n), on);
        form.Touch(check(n));
    }
}

// Clearing the last item also clears the master: if only 15 was on, turning it off switches 12 off
// and disables 13..17. While one item remains on, nothing changes.
void OnGroupItem(CFormModel& form)
{
    if (anyGroupItem(form))
        return;
    for (int n = 13; n <= 17; ++n)
        form.Enable(check(n), false);
    form.SetChecked(IDC_GROUP, false);
    form.Touch(IDC_GROUP);
}

void OnDependentMaster(CFormModel& form)
{
    showDependent(form);
    // What it shows now is what the user sees to be stored.
    form.Touch(IDC_DEPENDENT);
}

} // namespace PdtIndication
