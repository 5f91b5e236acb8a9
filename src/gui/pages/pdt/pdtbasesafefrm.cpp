/*
 * Edits the PDT security record through a form. Most controls are tied to record fields by the
 * table, but the identity, interval and key edits are not: RulesAfterLoad fills them and clears
 * their edit marks, and SaveRules stores those the user has changed since. The rule functions that
 * run on a control's change also run after loading, so both ways lead to the same form state.
 */
#include "gui/pages/pdt/pdtbasesafefrm.h"

#include "core/app/ufapp.h"
#include "core/model/modelstate.h"
#include "core/model/trunkband.h"
#include "core/pdt/pdtbaseforms.h"
#include "gui/app/ufui.h"

#include <QLineEdit>

using S = PDT_SECURITY_INFO;
using namespace PdtSecurity;

namespace {

// A bit of the flags byte, set when the box is checked (or clear, for the inverted ones).
FieldBinding<S> flagBit(int bit, bool inverted = false)
{
    const uint8_t mask = uint8_t(1u << bit);
    return BindWith<S>(
        0, FieldKind::Check,
        [mask, inverted](const S& s) { return int64_t(((s.Byte12 & mask) != 0) != inverted); },
        [mask, inverted](S& s, int64_t v) {
            // For an inverted box the test flips: checking the one on bit 6 gives v = 1, the
            // comparison fails, and 0x40 is cleared.
            if ((v != 0) != inverted)
                s.Byte12 |= mask;
            else
                s.Byte12 &= uint8_t(~mask);
        });
}

// Bit 2, the one bit of the flags byte that no check box is bound to.
constexpr uint8_t kFlagsKeptClear = 0x04;

} // namespace

CPdtBaseSafeFrm::CPdtBaseSafeFrm(const PageContext& context)
    : CRecordFormPage<S>(context, [](CMachineData& m) -> S& { return m.m_pdtSecurity; }),
      m_t3(PdtWideSubType(context.model))
{
}

std::vector<PageControl<S>> CPdtBaseSafeFrm::Table() const
{
    // Only bit 0 of Byte10 belongs to this box; the other bits are carried over.
    const auto option = BindWith<S>(
        0, FieldKind::Check, [](const S& s) { return int64_t(s.Byte10 & 1); },
        [](S& s, int64_t v) { s.Byte10 = uint8_t((s.Byte10 & ~1) | (v ? 1 : 0)); });
    return {
        Group<S>(IDC_GROUP, m_t3 ? 6519 : 6300),
        OwnEdit<S>(IDC_IDENTITY, 6301,
                   {.label = IDC_IDENTITY_LABEL, .maxLength = 10, .allowed = "0123456789"}),
        DataList(IDC_ID_MODE, 6314, &S::Byte4, {.label = IDC_ID_MODE_LABEL}),
        DataList(IDC_AUTH_MODE, 6302, &S::Byte7, {.label = IDC_AUTH_MODE_LABEL}),
        OwnEdit<S>(
            IDC_INTERVAL, 6303,
            {.label = IDC_INTERVAL_LABEL,
             .spin = IDC_INTERVAL_SPIN,
             .maxLength = 5,
             .spinTexts = OffThenNumbers(kTextIntervalOff, kIntervalStep, kIntervalMax, kIntervalStep)}),
        Number(IDC_LIMIT_A, 6320, &S::Byte5,
               {.label = IDC_LIMIT_A_LABEL, .spin = IDC_LIMIT_A_SPIN, .maxLength = 2}, 0, 30),
        Number(IDC_LIMIT_B, 6321, &S::Byte6,
               {.label = IDC_LIMIT_B_LABEL, .spin = IDC_LIMIT_B_SPIN, .maxLength = 2}, 0, 10),
        Check<S>(IDC_FLAG1, 6306, flagBit(1)),
        List(IDC_LEVEL, 6327, &S::Byte11, {.label = IDC_LEVEL_LABEL}, {6328, 6329, 6330}),
        Check<S>(IDC_FLAG3, 6326, flagBit(3)),
        Check<S>(IDC_TIMES, 6322, flagBit(4)),
        Number(IDC_LIMIT_C, 6323, &S::Byte13,
               {.label = IDC_LIMIT_C_LABEL, .spin = IDC_LIMIT_C_SPIN, .maxLength = 3}, 1, 255),
        Number(IDC_LIMIT_D, 6324, &S::Byte14,
               {.label = IDC_LIMIT_D_LABEL, .spin = IDC_LIMIT_D_SPIN, .maxLength = 2}, 10, 60),
        Number(IDC_LIMIT_E, 6325, &S::Byte15,
               {.label = IDC_LIMIT_E_LABEL, .spin = IDC_LIMIT_E_SPIN, .maxLength = 2}, 1, 60),
        Check<S>(IDC_OPTION, 6125, option),
        Group<S>(IDC_GROUP2, m_t3 ? 6305 : 6304),
        Check<S>(IDC_FLAG0, 6305, flagBit(0)),
        Check<S>(IDC_STUN, 6335, flagBit(5)),
        Check<S>(IDC_MAN_DOWN, 1698, flagBit(6, true)),
        Check<S>(IDC_LONE_WORKER, 1626, flagBit(7, true)),
        OwnEdit<S>(IDC_KEY, 6336,
                   {.label = IDC_KEY_LABEL, .maxLength = kKeyDigits, .allowed = "0123456789ABCDEFabcdef"}),
        CloseButton<S>(IDC_CLOSE),
        HelpButton<S>(IDC_HELP),
    };
}

void CPdtBaseSafeFrm::SetUpRules()
{
    CFormModel& form = Form();
    ApplyLayout(form, m_t3);
    // Indexed by the mode number, which is also the entry's data, so IdentityModes may give only 0
    // and 1 unless a text is added.
    const int idTexts[] = {6315, 6316};
    form.ClearEntries(IDC_ID_MODE);
    for (int d : IdentityModes(m_t3))
        form.AddEntry(IDC_ID_MODE, theUf.LoadLangString(idTexts[d]), uint32_t(d));
    // Same scheme: the authentication modes 0 to 3 pick their text by number.
    const int authTexts[] = {6317, 6318, 6319, 6712};
    form.ClearEntries(IDC_AUTH_MODE);
    for (int d : AuthModes(m_t3))
        form.AddEntry(IDC_AUTH_MODE, theUf.LoadLangString(authTexts[d]), uint32_t(d));
    if (auto* key = qobject_cast<QLineEdit*>(ControlWidget(IDC_KEY)))
        key->setEchoMode(QLineEdit::Password);
    On(IDC_ID_MODE, [this] { IdentityModeRule(Form()); });
    On(IDC_AUTH_MODE, [this] { AuthModeRule(Form(), m_t3); });
    On(IDC_TIMES, [this] { TimesRule(Form(), m_t3); });
    On(IDC_FLAG1, [this] { Flag1Rule(Form()); });
    On(IDC_FLAG0, [this] { Flag0Rule(Form()); });
    On(IDC_IDENTITY, [this] { OnIdentityEdited(); });
    On(IDC_KEY, [this] { OnKeyEdited(); });
}

void CPdtBaseSafeFrm::RulesAfterLoad()
{
    CFormModel& form = Form();
    const S& s = Record();
    ShowStoredIdentity();
    form.SetText(IDC_INTERVAL, IntervalText(s.Word8, theUf.LoadLangString(kTextIntervalOff)));
    // The key is never shown: the edit starts empty and only a typed key is stored.
    form.SetText(IDC_KEY, QString());
    IdentityModeRule(form);
    Flag1Rule(form);
    AuthModeRule(form, m_t3);
    // Set from the stored bit 4 after AuthModeRule and before TimesRule, so TimesRule starts from
    // the record's value whatever the earlier rules did to the box.
    form.SetChecked(IDC_TIMES, (s.Byte12 & 0x10) != 0);
    TimesRule(form, m_t3);
    Flag0Rule(form);
    // Has to come last: the texts and the check set above would otherwise count as edits, and
    // SaveRules would act on them.
    for (int id : {IDC_IDENTITY, IDC_INTERVAL, IDC_KEY, IDC_TIMES})
        form.ClearEdit(id);
}

// Clearing the edit mark keeps SaveRules from taking the restored ID for a typed one.
void CPdtBaseSafeFrm::ShowStoredIdentity()
{
    const CFormModel::LoadScope loading(Form());
    Form().SetText(IDC_IDENTITY, QString::number(Record().OwnPdtId));
    Form().ClearEdit(IDC_IDENTITY);
}

// A valid ID needs nothing here: it stays in the edit, marked as changed, until SaveRules stores
// it.
void CPdtBaseSafeFrm::OnIdentityEdited()
{
    if (ParseIdentity(Form().Text(IDC_IDENTITY)))
        return;
    // Refused: the stored ID shows again.
    ShowStoredIdentity();
    // The stored ID comes back in either case; the message appears only while this page is the
    // active one.
    if (IsActivePage())
        theUi.ShowMessage(theUf.LoadLangString(kTextIdentityRange));
}

// A key shorter than kKeyDigits is filled up by CompleteKey. An empty edit stays empty, which
// SaveRules reads as keeping the stored key.
void CPdtBaseSafeFrm::OnKeyEdited()
{
    const QString typed = Form().Text(IDC_KEY);
    if (!typed.isEmpty() && typed.size() < kKeyDigits)
        Form().SetText(IDC_KEY, CompleteKey(typed));
}

void CPdtBaseSafeFrm::SaveRules()
{
    CFormModel& form = Form();
    S& s = Record();
    // The text is parsed again, and one that gives no ID leaves the stored ID as it is.
    if (form.IsEdited(IDC_IDENTITY))
        if (const auto id = ParseIdentity(form.Text(IDC_IDENTITY)))
            s.OwnPdtId = *id;
    if (form.IsEdited(IDC_INTERVAL)) {
        const uint16_t value = IntervalValue(form.Text(IDC_INTERVAL), theUf.LoadLangString(kTextIntervalOff));
        if (value != s.Word8)
            s.Word8 = value;
    }
    // The edit starts empty after each load, so an empty text means no new key, even if the user
    // typed something and removed it.
    if (form.IsEdited(IDC_KEY) && !form.Text(IDC_KEY).isEmpty()) {
        // The digits are converted into a local buffer and copied only on success, so a text that
        // fails to convert cannot leave a half-written key in the record.
        uint8_t key[16];
        if (KeyBytes(form.Text(IDC_KEY), key))
            std::copy(std::begin(key), std::end(key), s.SecurityKey);
    }
    // The radio keeps bit 2 of the flags clear: a store of the flags clears it.
    for (int id : {IDC_FLAG0, IDC_FLAG1, IDC_FLAG3, IDC_TIMES, IDC_STUN, IDC_MAN_DOWN, IDC_LONE_WORKER})
        if (form.IsEdited(id)) {
            // One pass is enough however many flags were edited: 0x17 becomes 0x13 and the loop
            // ends. If none was edited, the byte stays as loaded, bit 2 included.
            s.Byte12 &= uint8_t(~kFlagsKeptClear);
            break;
        }
}
