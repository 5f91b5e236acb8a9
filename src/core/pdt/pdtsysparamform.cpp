/*
 * Builds the controls of a settings page over one fixed block and holds the rules that tie those
 * controls together. The table binds each control to a field, a single bit or a converted value,
 * so loading and storing pass through the small bindings at the top. SetUp fills the lists and
 * applies what the model and sub-type show or allow. The On... handlers then correct the form
 * after a user's action, and RulesAfterLoad applies the same rules to a freshly loaded one. The
 * form is the shared state: a handler changes a control and calls Touch when that change must also
 * reach the block.
 */
#include "core/pdt/pdtsysparamform.h"

#include "core/app/ufapp.h"
#include "core/model/modelcatalog.h"

#include <algorithm>

using namespace PdtSysIds;

namespace PdtSys {

namespace {

using S = PDT_SYSTEM_PARAM_INFO;

constexpr int kTimerOffText = 4882;
constexpr int kHangTimeOffText = 4932;
constexpr int kTimerUnit = 10;
// Counted in units, so the longest time is 4094 * 10 = 40940 seconds.
constexpr int kTimerMax = 4094;
constexpr int kHangTimeLo = 10;
constexpr int kHangTimeHi = 999;
constexpr uint8_t kModelCodeV = 0x56;
constexpr uint8_t kModelCodeE = 0x65;
constexpr uint32_t kModeGb = 3;

// One check box over bit n of a field. Storing is a read-modify-write, so the boxes sharing a byte
// leave each other's bits alone: with n = 3, 0x05 becomes 0x0D when checked and returns to 0x05
// when cleared.
template <class F> FieldBinding<S> bit(F S::*field, int n)
{
    return BindWith<S>(
        0, FieldKind::Check, [field, n](const S& s) { return int64_t((s.*field >> n) & 1); },
        [field, n](S& s, int64_t v) {
            s.*field = static_cast<F>(v ? (s.*field | (1u << n)) : (s.*field & ~(1u << n)));
        });
}

// A time in units of 10 s whose 0 is the list's "off" entry.
FieldBinding<S> tenSeconds(uint16_t S::*field)
{
    // Typed seconds are divided down to whole units, so "125" stores 12 and is shown as 120. The
    // clamp starts at 1 because 0 means "off": "5" divides to 0 but stores 1, and the off text
    // alone stores 0.
    return BindText<S>(
        0,
        [field](const S& s) {
            return s.*field == 0 ? theUf.LoadLangString(kTimerOffText)
                                 : QString::number(int(s.*field) * kTimerUnit);
        },
        [field](S& s, const QString& text) {
            s.*field = text == theUf.LoadLangString(kTimerOffText)
                           ? 0
                           : uint16_t(std::clamp(theUf.LeadingInt(text) / kTimerUnit, 1, kTimerMax));
        });
}

FieldBinding<S> hangTime()
{
    // Kept in the unit shown, without scaling. A typed number below 10 is raised to 10, so 0 is
    // stored for the off text alone.
    return BindText<S>(
        0,
        [](const S& s) {
            return s.Word22 == 0 ? theUf.LoadLangString(kHangTimeOffText) : QString::number(s.Word22);
        },
        [](S& s, const QString& text) {
            s.Word22 = text == theUf.LoadLangString(kHangTimeOffText)
                           ? 0
                           : uint16_t(std::clamp(theUf.LeadingInt(text), kHangTimeLo, kHangTimeHi));
        });
}

FieldBinding<S> value14()
{
    // Storing runs the same check as OnValue14, so a typed 700 is stored as 600 even if the edit's
    // text has not been corrected yet.
    return BindWith<S>(
        0, FieldKind::Number, [](const S& s) { return int64_t(s.Word14); },
        [](S& s, int64_t v) { s.Word14 = uint16_t(CheckValue14(int(v))); });
}

// A stored 0 reads as index -1, and storing -1 writes 0 back, so a block without a chosen version
// survives the round trip.
FieldBinding<S> protocol()
{
    // Stored as the entry's index + 1.
    return BindWith<S>(
        0, FieldKind::ListIndex, [](const S& s) { return int64_t(s.Byte17) - 1; },
        [](S& s, int64_t v) { s.Byte17 = uint8_t(v + 1); });
}

} // namespace

bool ProtocolSubType(const ModelState& m)
{
    return m.radioSubType == 50 || m.radioSubType == 52;
}

bool OptimiseSubType(const ModelState& m)
{
    return m.radioSubType == 18 || m.radioSubType == 20;
}

QStringList TimerList()
{
    // The bounds are passed in seconds while the field counts units. The upper one must stay equal
    // to the largest time tenSeconds can store, or the spin list and the typed range would differ.
    return OffThenNumbers(kTimerOffText, kTimerUnit, kTimerMax * kTimerUnit, kTimerUnit);
}

QStringList HangTimeList()
{
    return OffThenNumbers(kHangTimeOffText, kHangTimeLo, kHangTimeHi);
}

int CheckValue14(int typed)
{
    // 999 is the one value accepted above the ceiling: 601 to 998 and 1000 all become 600, and a
    // negative number becomes 0.
    if (typed == 999)
        return typed;
    return std::clamp(typed, 0, 600);
}

std::vector<PageControl<S>> Table()
{
    // The range given for IDC_VALUE14 below is 0 to 999, wider than what may be stored. The gap
    // between 600 and 999 is closed by CheckValue14, not by the control's own limits.
    constexpr const char* kDigits = "0123456789";
    // The two 10-second timers differ in ids, caption and field alone; sharing the rest keeps
    // their limits and spin texts alike.
    const auto timer = [](int id, int text, uint16_t S::*field, int label, int spin) {
        return TextEdit<S>(id, text, tenSeconds(field),
                           {.label = label,
                            .spin = spin,
                            .maxLength = 6,
                            .mode = 1,
                            .allowed = kDigits,
                            .spinTexts = TimerList()});
    };
    return {
        Number<S>(IDC_VALUE14, 6655, value14(), {.label = 2003, .spin = 2002, .maxLength = 5}, 0, 999),
        Number<S>(IDC_TIMER16, 6694, &S::Byte16,
                  {.label = IDC_TIMER16_LABEL, .spin = IDC_TIMER16_SPIN, .maxLength = 3, .allowed = kDigits},
                  0, 10),
        List<S>(IDC_PROTOCOL, 6698, protocol(), {.label = IDC_PROTOCOL_LABEL}),
        Number<S>(IDC_VALUE21, 2069, &S::Byte21,
                  {.label = 2007, .spin = 2006, .maxLength = 3, .allowed = kDigits}, 1, 60),
        TextEdit<S>(IDC_HANG_TIME, 1532, hangTime(),
                    {.label = 2010,
                     .spin = IDC_HANG_TIME_SPIN,
                     .maxLength = 5,
                     .mode = 1,
                     .allowed = kDigits,
                     .spinTexts = HangTimeList()}),
        Group<S>(1991, 6602),
        List<S>(1997, 6604, &S::Byte0, {.label = 1995}, {4855, 4857}),
        List<S>(1084, 6605, &S::Byte1, {.label = 1083}, {4857, 4856, 4855, 6680}),
        Group<S>(1992, 6606),
        timer(IDC_TIMER1, 6607, &S::Word2, 1996, IDC_TIMER1_SPIN),
        timer(IDC_TIMER2, 6608, &S::Word4, 1085, IDC_TIMER2_SPIN),
        Number<S>(IDC_TIMER3, 6609, &S::Byte6,
                  {.label = 1089, .spin = 1043, .maxLength = 3, .allowed = kDigits}, 10, 250),
        Number<S>(IDC_TIMER4, 6610, &S::Byte7,
                  {.label = 1091, .spin = 1044, .maxLength = 3, .allowed = kDigits}, 0, 10),
        Column<S>(),
        Group<S>(1993, 6611),
        Check<S>(IDC_HIDDEN_8, 6603, bit(&S::Byte8, 0)),
        Check<S>(1079, 6642, bit(&S::Byte8, 1)),
        Check<S>(1094, 6613, bit(&S::Byte8, 2)),
        Check<S>(1095, 6614, bit(&S::Byte8, 3)),
        Group<S>(1994, 6615),
        Check<S>(1092, 6616, bit(&S::Byte8, 4)),
        Check<S>(1093, 6617, bit(&S::Byte8, 5)),
        Check<S>(IDC_EXCLUSIVE_A, 6626, bit(&S::Byte8, 6)),
        Check<S>(IDC_EXCLUSIVE_B, 6627, bit(&S::Byte8, 7)),
        Group<S>(2004, 6715),
        Check<S>(IDC_OPTIMISE, 6713, bit(&S::Byte18, 0)),
        Check<S>(IDC_SPEAKER_ALIAS, 6714, bit(&S::Byte18, 1)),
        Check<S>(IDC_ALIAS_SYNC, 6718, bit(&S::Byte18, 2)),
        Check<S>(IDC_ADD_CONTACTS, 6719, bit(&S::Byte18, 3)),
        List<S>(3876, 6716, BindField(3876, FieldKind::ListIndex, &S::Byte19), {.label = 3875}),
        List<S>(IDC_ALIAS_PRIORITY, 6717, &S::Byte20, {.label = 3877}, {6720, 6721}),
        Column<S>(),
        Group<S>(2000, 6654),
        Check<S>(IDC_HIDDEN_9, 6637, bit(&S::Byte9, 0)),
        Check<S>(1080, 6643, bit(&S::Byte9, 1)),
        Check<S>(1096, 6644, bit(&S::Byte9, 2)),
        Check<S>(1097, 6645, bit(&S::Byte9, 3)),
        Check<S>(1101, 6646, bit(&S::Byte9, 4)),
        Check<S>(1102, 6651, bit(&S::Byte9, 5)),
        Check<S>(3486, 6652, bit(&S::Byte9, 6)),
        Check<S>(IDC_OPTION_1103, 6653, bit(&S::Byte9, 7)),
        List<S>(1098, 6638, &S::Byte10, {.label = 1086}, {6639, 6640}),
        Number<S>(IDC_VALUE11, 6641, &S::Byte11,
                  {.label = 1100, .spin = 1046, .maxLength = 3, .allowed = kDigits}, 0, 60),
        DataList<S>(IDC_MODE, 6647, &S::Mode, {.label = 3523}),
        Check<S>(IDC_MODEL_CODE, 6677, &S::ModelCode, kModelCodeV, kModelCodeE),
        CloseButton<S>(1148),
        HelpButton<S>(1040),
    };
}

void SetUp(CFormModel& form, const ModelState& model)
{
    form.AddEntry(IDC_MODE, theUf.LoadLangString(6648), 0);
    form.AddEntry(IDC_MODE, theUf.LoadLangString(6649), 1);
    form.AddEntry(IDC_MODE, theUf.LoadLangString(6650), 2);
    // Sub-types 50 and 52 are offered three modes, the others a fourth with the value 3.
    if (!ProtocolSubType(model))
        form.AddEntry(IDC_MODE, QStringLiteral("GB"), kModeGb);
    form.SetEntries(IDC_PROTOCOL, {{theUf.LoadLangString(6699), 0},
                                   {QStringLiteral("1.9.1(2017-10)"), 1},
                                   {theUf.LoadLangString(6722), 2}});
    form.SetEntries(3876, {{QStringLiteral("16 bit Unicode"), 0}});

    // Two options kept in the block but never shown.
    form.Show(IDC_HIDDEN_8, false);
    form.Show(IDC_HIDDEN_9, false);
    const bool protocolShown = ProtocolSubType(model);
    form.Show(IDC_PROTOCOL, protocolShown);
    form.Show(IDC_PROTOCOL_LABEL, protocolShown);
    const bool optimise = OptimiseSubType(model);
    for (int id : {int(IDC_OPTIMISE), int(IDC_TIMER16), int(IDC_TIMER16_LABEL), int(IDC_TIMER16_SPIN)})
        form.Show(id, optimise);
    // The two sub-type groups have no number in common, so at most one of these flags is set.
    // Sub-type 50 or 18 disables this option; a sub-type in neither group, such as 0, leaves it
    // enabled.
    form.Enable(IDC_OPTION_1103, !protocolShown && !optimise);
    form.Enable(IDC_EXCLUSIVE_A, !protocolShown);
    form.Show(IDC_MODEL_CODE, !model.Traits().pdtCodeE);
}

void RulesAfterLoad(CFormModel& form)
{
    // A block may hold both bits. The first option wins on the page, and without a Touch here the
    // stored bits are left as they are.
    if (form.IsChecked(IDC_EXCLUSIVE_A) && form.IsChecked(IDC_EXCLUSIVE_B))
        form.SetChecked(IDC_EXCLUSIVE_B, false);
    // This handler is shared with the user's choice and tells the two apart by form.IsLoading(),
    // so it must run while the form still counts as loading, or it would touch the block.
    OnAliasPriority(form);
}

void OnExclusive(CFormModel& form, int clicked)
{
    // Unchecking one option does not check the other, so both may be off.
    if (!form.IsChecked(clicked))
        return;
    const int other = clicked == IDC_EXCLUSIVE_A ? IDC_EXCLUSIVE_B : IDC_EXCLUSIVE_A;
    form.SetChecked(other, false);
    // The other box was cleared by code, not by the user, so its new state has to be marked for
    // storing explicitly.
    form.Touch(other);
}

void OnAliasPriority(CFormModel& form)
{
    // Any selection other than index 0 leaves the sync box enabled and its check mark as it was.
    const bool first = form.CurSel(IDC_ALIAS_PRIORITY) == 0;
    if (first)
        form.SetChecked(IDC_ALIAS_SYNC, false);
    form.Enable(IDC_ALIAS_SYNC, !first);
    // A user's choice stores what the box then shows; a load only shows it.
    if (!form.IsLoading())
        form.Touch(IDC_ALIAS_SYNC);
}

void OnValue14(CFormModel& form)
{
    // A stored value shown untouched stays as stored.
    if (!form.IsEdited(IDC_VALUE14))
        return;
    // The comparison is by text, so a value in range but written differently, such as "007", is
    // also rewritten, here as "7".
    const int v = theUf.LeadingInt(form.Text(IDC_VALUE14));
    const QString checked = QString::number(CheckValue14(v));
    if (checked != form.Text(IDC_VALUE14))
        form.SetText(IDC_VALUE14, checked);
}

} // namespace PdtSys
