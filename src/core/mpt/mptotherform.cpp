/*
 * Moves a system's own identity, special call number, hunt contact and switches between the form
 * and the MPT working copy. Bound controls in the table carry their own read and write; the others
 * are filled by Load. SetUp has to run before Load, which needs list entries to select. Load ends
 * in ShowNumbering, which fits the fields to the numbering and, for CPS, rebuilds the block lists
 * that OnFleet and OnGroupBlock use. State also keeps the last accepted texts, which return when
 * an edit is refused.
 */
#include "core/mpt/mptotherform.h"

#include "core/app/ufapp.h"
#include "core/mpt/mptnumbering.h"

#include <algorithm>

using namespace MptOtherIds;
using namespace MptNumbering;

namespace MptOther {

namespace {

// Uses the row index as the numbering byte, which holds because SetUp adds CPS (0) before 1343
// (1). It follows the list on the page, whereas Save follows the system block.
bool is1343(const CFormModel& form)
{
    return form.CurSel(IDC_NUMBERING) == k1343;
}

FieldBinding<W> huntBit(int n, bool setMeansOn)
{
    // With setMeansOn false the box is the inverse of the bit: for n = 5, Byte8 = 0x20 shows
    // unchecked, and checking it gives 0x00. The other seven bits are kept. Both arguments are
    // captured by value because the binding outlives this call.
    return BindWith<W>(
        0, FieldKind::Check,
        [n, setMeansOn](const W& w) { return int64_t(((w.HuntA.Byte8 >> n) & 1) == (setMeansOn ? 1 : 0)); },
        [n, setMeansOn](W& w, int64_t on) {
            const bool set = setMeansOn ? on != 0 : on == 0;
            w.HuntA.Byte8 = uint8_t(set ? (w.HuntA.Byte8 | (1u << n)) : (w.HuntA.Byte8 & ~(1u << n)));
        });
}

FieldBinding<W> huntByte(int at)
{
    return BindWith<W>(
        0, FieldKind::Check, [at](const W& w) { return int64_t(w.HuntB[at]); },
        [at](W& w, int64_t v) { w.HuntB[at] = uint8_t(v); });
}

// Empty or non-numeric text gives 0.
uint64_t number(const QString& text)
{
    return text.trimmed().toULongLong();
}

} // namespace

std::vector<PageControl<W>> Table()
{
    constexpr const char* kDigits = "0123456789";
    // The Own items and the six radios have no binding: prefix, fleet and ident are stored in
    // different places by numbering, and the radios share the one byte HuntB[1].
    return {
        Group<W>(3552, 7203),
        OwnList<W>(IDC_NUMBERING, 6554, {.label = 1996}),
        OwnList<W>(IDC_IDENT_FORM, 7208, {.label = 2000}),
        Group<W>(3482, 7021),
        OwnEdit<W>(IDC_PREFIX, 7016, {.label = 1932, .maxLength = 3, .allowed = kDigits}),
        OwnEdit<W>(IDC_FLEET, 7017,
                   {.label = 1934, .spin = IDC_FLEET_SPIN, .maxLength = 4, .allowed = kDigits}),
        OwnEdit<W>(IDC_GROUP_BLOCK, 7018,
                   {.label = IDC_GROUP_BLOCK_LABEL,
                    .spin = IDC_GROUP_BLOCK_SPIN,
                    .maxLength = 2,
                    .allowed = kDigits}),
        OwnEdit<W>(IDC_IDENT, 7019, {.label = 1938, .maxLength = 3, .allowed = kDigits}),
        OwnEdit<W>(IDC_VALUE, 7024, {.label = 1943, .maxLength = 5, .allowed = kDigits}),
        DataList<W>(IDC_CONTACT, 7020,
                    BindWith<W>(
                        0, FieldKind::ListData, [](const W& w) { return int64_t(w.HuntA.Word22); },
                        [](W& w, int64_t v) { w.HuntA.Word22 = uint16_t(v); }),
                    {.label = 1940}),
        DataList<W>(IDC_MODE, 6647,
                    BindWith<W>(
                        0, FieldKind::ListData, [](const W& w) { return int64_t(w.HuntA.Flag9); },
                        [](W& w, int64_t v) { w.HuntA.Flag9 = uint8_t(v); }),
                    {.label = IDC_MODE_LABEL}),
        Column<W>(),
        Group<W>(3636, 7167),
        Check<W>(IDC_SPECIAL_OFF, 7154, huntByte(0)),
        OwnEdit<W>(IDC_SPECIAL, 7209, {.label = IDC_SPECIAL_LABEL, .maxLength = 10, .allowed = kDigits}),
        Item<W>(FormItemKind::Radio, kRadios[0], 7162),
        Item<W>(FormItemKind::Radio, kRadios[1], 7163),
        Item<W>(FormItemKind::Radio, kRadios[2], 7164),
        Item<W>(FormItemKind::Radio, kRadios[3], 7165),
        Item<W>(FormItemKind::Radio, kRadios[4], 7166),
        Item<W>(FormItemKind::Radio, kRadios[5], 7173),
        Group<W>(3483, 7161),
        Check<W>(3641, 7155, huntByte(8)),
        Check<W>(3642, 7156, huntByte(9)),
        Check<W>(1356, 4833, huntBit(5, false)),
        Check<W>(3645, 4834, huntBit(6, false)),
        Check<W>(1424, 4832, huntBit(7, true)),
        CloseButton<W>(1148),
        HelpButton<W>(1043),
    };
}

void SetUp(CFormModel& form, const ModelState& model)
{
    const CFormModel::LoadScope loading(form);
    form.SetEntries(IDC_NUMBERING, {{QStringLiteral("CPS"), kCps}, {QStringLiteral("1343"), k1343}});
    form.SetEntries(IDC_IDENT_FORM, {{theUf.LoadLangString(6596), 0}, {theUf.LoadLangString(6595), 1}});
    form.SetEntries(IDC_MODE, {{theUf.LoadLangString(6648), 0}, {theUf.LoadLangString(6649), 1}});
    const bool modeShown = model.radioSubType == 50 || model.radioSubType == 52;
    form.Show(IDC_MODE, modeShown);
    form.Show(IDC_MODE_LABEL, modeShown);
}

void FillContactList(CFormModel& form, const W& work)
{
    std::vector<FormEntry> entries;
    // The text counts from 1 and the data from 0, so contact index 4 is listed as 5 and stored as
    // 4. A stored index that is unused or has another CallType gets no entry.
    for (int i = 0; i < MAX_MPT_CONTACTS; ++i)
        if (work.Contacts[i].isUsed() && work.Contacts[i].CallType == 0)
            entries.push_back({QString::number(i + 1), uint32_t(i)});
    form.SetEntries(IDC_CONTACT, std::move(entries));
}

void Load(CFormModel& form, const W& work, State& state)
{
    const CFormModel::LoadScope loading(form);
    // The entries have to exist before the stored index can be selected among them.
    FillContactList(form, work);
    form.SelectByData(IDC_CONTACT, work.HuntA.Word22);
    form.SelectByData(IDC_MODE, work.HuntA.Flag9);
    // A stored value above 5 checks no radio, and Save leaves the byte alone while none is
    // checked.
    for (int i = 0; i < 6; ++i)
        form.SetChecked(kRadios[i], work.HuntB[1] == i);
    const bool mpt1343 = Is1343(work.System);
    form.SetCurSel(IDC_NUMBERING, mpt1343 ? 1 : 0);
    // A byte other than 0 and 1 selects no row; ShowNumbering and OnIdent then count the form as
    // three digits.
    form.SetCurSel(IDC_IDENT_FORM, work.System.IdentForm == 1 ? 1 : work.System.IdentForm == 0 ? 0 : -1);
    if (mpt1343) {
        // The joined number is split by position: 2002001200 gives 200, 2001 and 200, while
        // 200200120 gives the two-digit ident 20. A number that is too short leaves the later
        // parts empty.
        const QString own = QString::number(work.System.Dword8);
        form.SetText(IDC_PREFIX, own.left(3));
        form.SetText(IDC_FLEET, own.mid(3, 4));
        form.SetText(IDC_IDENT, own.mid(7));
    } else {
        form.SetText(IDC_PREFIX, QString::number(work.HuntA.Word16));
        form.SetText(IDC_FLEET, QString::number(work.HuntA.Byte18));
        form.SetText(IDC_IDENT, QString::number(work.HuntA.Word20));
    }
    form.SetText(IDC_GROUP_BLOCK, QString::number(work.HuntA.Byte19));
    form.SetText(IDC_VALUE, QString::number(work.HuntA.Word10));
    form.SetText(IDC_SPECIAL, QString::number(work.System.OwnAddress));
    // The prefix is remembered only here and in OnPrefix; ShowNumbering takes the other three
    // texts again after its corrections.
    state.prefix = form.Text(IDC_PREFIX);
    state.fleet = form.Text(IDC_FLEET);
    state.ident = form.Text(IDC_IDENT);
    state.special = form.Text(IDC_SPECIAL);
    ShowNumbering(form, work, state, false);
    OnSpecialOff(form);
}

void ShowNumbering(CFormModel& form, const W& work, State& state, bool userChange, bool newNumbering)
{
    const bool mpt1343 = is1343(form);
    // CPS has three-digit idents whatever the ident form list shows.
    const bool threeDigit = !mpt1343 || form.CurSel(IDC_IDENT_FORM) != 0;
    // Touches a field only if its text really changes and the user caused it; corrections made
    // during Load are shown without Touch.
    const auto set = [&form, userChange](int id, const QString& text) {
        if (form.Text(id) == text)
            return;
        form.SetText(id, text);
        if (userChange)
            form.Touch(id);
    };
    form.Enable(IDC_IDENT_FORM, mpt1343);
    if (newNumbering)
        set(IDC_SPECIAL, QString::number(kDefaultSpecialNumber));
    // One field serves as fleet and as CPS block. Going to MPT 1343 with 25 gives 2001; going back
    // with 2001 gives 20, since 2001 is above 79.
    const int fleet = theUf.LeadingInt(form.Text(IDC_FLEET));
    if (mpt1343 && fleet < kFleetLo)
        set(IDC_FLEET, QString::number(kFleetLo));
    if (!mpt1343 && fleet > kBlockHi)
        set(IDC_FLEET, QString::number(kBlockLo));
    for (int id :
         {int(IDC_GROUP_BLOCK), int(IDC_GROUP_BLOCK_LABEL), int(IDC_GROUP_BLOCK_SPIN), int(IDC_FLEET_SPIN)})
        form.Show(id, !mpt1343);

    // The special call number's length by numbering.
    const uint64_t special = number(form.Text(IDC_SPECIAL));
    const int digits = int(QString::number(special).size());
    // Eight digits fit only CPS, nine and ten only MPT 1343, so such a number is replaced when the
    // numbering does not match. A seven-digit one such as 2008170 is left alone.
    if ((mpt1343 && digits == 8) || (!mpt1343 && digits >= 9))
        set(IDC_SPECIAL, QString::number(kDefaultSpecialNumber));
    // Ident 345 becomes 20 when the form goes to two digits, and 45 becomes 200 when it goes to
    // three.
    const int ident = theUf.LeadingInt(form.Text(IDC_IDENT));
    if (threeDigit && ident < 200)
        set(IDC_IDENT, QStringLiteral("200"));
    if (!threeDigit && ident > 89)
        set(IDC_IDENT, QStringLiteral("20"));

    if (!mpt1343) {
        const BlockLists lists = CpsBlockLists(CpsListKey(work.System.CpsIdentLen));
        state.rangeS = lists.individual;
        state.rangeG = lists.group;
        // Block 20 need not be listed for this key, so after a switch both blocks are snapped to
        // their lists. On a plain load the stored blocks are not checked against them.
        if (newNumbering) {
            set(IDC_FLEET, QString::number(SnapToList(kBlockLo, state.rangeS)));
            set(IDC_GROUP_BLOCK, QString::number(SnapToList(kBlockLo, state.rangeG)));
        }
    }
    // Taken after the corrections, so that a refused edit returns to a text that suits the present
    // numbering.
    state.fleet = form.Text(IDC_FLEET);
    state.ident = form.Text(IDC_IDENT);
    state.special = form.Text(IDC_SPECIAL);
}

void OnPrefix(CFormModel& form, State& state)
{
    const int v = theUf.LeadingInt(form.Text(IDC_PREFIX));
    if (IsPrefix(v) && !form.Text(IDC_PREFIX).trimmed().isEmpty())
        state.prefix = QString::number(v);
    // Written back in either case: an accepted prefix appears without stray characters, and 400,
    // being above 327, gives way to the last accepted one.
    form.SetText(IDC_PREFIX, state.prefix);
}

void OnFleet(CFormModel& form, const W& work, State& state)
{
    const int v = theUf.LeadingInt(form.Text(IDC_FLEET));
    // MPT 1343 refuses a fleet that starts no individual run, while CPS moves the number to a
    // listed block. With an empty list the last text returns.
    if (is1343(form)) {
        if (IsOwnFleet(v, work.Scheme1343))
            state.fleet = QString::number(v);
    } else if (!state.rangeS.empty()) {
        state.fleet = QString::number(SnapToList(v, state.rangeS));
    }
    form.SetText(IDC_FLEET, state.fleet);
}

void OnGroupBlock(CFormModel& form, const State& state)
{
    // No text is remembered for this field, since a number is snapped and not refused; without a
    // list the typed text stays.
    if (state.rangeG.empty())
        return;
    const int v = theUf.LeadingInt(form.Text(IDC_GROUP_BLOCK));
    form.SetText(IDC_GROUP_BLOCK, QString::number(SnapToList(v, state.rangeG)));
}

void OnIdent(CFormModel& form, State& state)
{
    const bool mpt1343 = is1343(form);
    const int v = theUf.LeadingInt(form.Text(IDC_IDENT));
    // Must judge the digit form as ShowNumbering does, or a value set there would be refused here.
    if (IsOwnIdent(v, mpt1343, !mpt1343 || form.CurSel(IDC_IDENT_FORM) != 0))
        state.ident = QString::number(v);
    form.SetText(IDC_IDENT, state.ident);
}

void OnValue(CFormModel& form)
{
    form.SetText(IDC_VALUE, QString::number(Clamp16(form.Text(IDC_VALUE))));
}

void OnSpecial(CFormModel& form, State& state)
{
    bool ok = false;
    // Leading zeros drop out of the reading: 02008170 counts as seven digits and is shown as
    // 2008170.
    const uint64_t v = form.Text(IDC_SPECIAL).trimmed().toULongLong(&ok);
    if (ok && IsSpecialNumber(v, is1343(form)))
        state.special = QString::number(v);
    form.SetText(IDC_SPECIAL, state.special);
}

void OnSpecialOff(CFormModel& form)
{
    // The box switches the number off, so the edit is enabled while it is unchecked; its text is
    // kept either way.
    const bool on = !form.IsChecked(IDC_SPECIAL_OFF);
    form.Enable(IDC_SPECIAL, on);
    form.Enable(IDC_SPECIAL_LABEL, on);
}

// Writes edited fields only, so a stored value that the page merely displays is not rewritten. The
// numbering and ident form bytes are not written here; ChangeNumbering and ChangeIdentForm set
// them.
void Save(const CFormModel& form, W& work)
{
    const auto edited = [&form](std::initializer_list<int> ids) {
        return std::any_of(ids.begin(), ids.end(), [&form](int id) { return form.IsEdited(id); });
    };
    if (edited({kRadios[0], kRadios[1], kRadios[2], kRadios[3], kRadios[4], kRadios[5]}))
        for (int i = 0; i < 6; ++i)
            if (form.IsChecked(kRadios[i]))
                work.HuntB[1] = uint8_t(i);
    // The system block decides where the identity goes, so its numbering byte has to be up to date
    // before saving.
    if (Is1343(work.System)) {
        // The three parts make one stored number, so an edit of one rewrites it from all three.
        if (edited({IDC_PREFIX, IDC_FLEET, IDC_IDENT}))
            work.System.Dword8 =
                Join1343Number(form.Text(IDC_PREFIX), form.Text(IDC_FLEET), form.Text(IDC_IDENT));
    } else {
        if (edited({IDC_PREFIX}))
            work.HuntA.Word16 = uint16_t(theUf.LeadingInt(form.Text(IDC_PREFIX)));
        if (edited({IDC_FLEET}))
            work.HuntA.Byte18 = uint8_t(theUf.LeadingInt(form.Text(IDC_FLEET)));
        if (edited({IDC_IDENT}))
            work.HuntA.Word20 = uint16_t(theUf.LeadingInt(form.Text(IDC_IDENT)));
    }
    if (edited({IDC_GROUP_BLOCK}))
        work.HuntA.Byte19 = uint8_t(theUf.LeadingInt(form.Text(IDC_GROUP_BLOCK)));
    if (edited({IDC_VALUE}))
        work.HuntA.Word10 = Clamp16(form.Text(IDC_VALUE));
    if (edited({IDC_SPECIAL}))
        work.System.OwnAddress = uint32_t(number(form.Text(IDC_SPECIAL)));
}

} // namespace MptOther
