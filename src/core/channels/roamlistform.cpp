/*
 * Ties the roaming-list records to the shared strip form. The rows from Table carry the three
 * values between the edits and the record shown, and the base class runs them on load and save.
 * Name and members take a separate path, read from the form and written by StoreFixed after the
 * rows' fields. Leaving a value edit only corrects its text; the record changes at the next save.
 */
#include "core/channels/roamlistform.h"

#include "core/model/imagetables.h"

#include "core/app/ufapp.h"

using R = ROAM_LIST_INFO;

namespace {
constexpr int kNoRoamingChannelText = 99160;

// A value as its edit shows it; the text's leading number is stored.
FieldBinding<R> value(int RoamValues::*which)
{
    return BindText<R>(
        0, [which](const R& r) { return QString::number(RoamValuesOf(r).*which); },
        [which](R& r, const QString& text) {
            // All three values are read and written back together, so changing one keeps the other
            // two as stored.
            RoamValues v = RoamValuesOf(r);
            v.*which = theUf.LeadingInt(text);
            StoreRoamValues(r, v);
        });
}
} // namespace

CRoamListForm::CRoamListForm(CFormModel& form, CMachineData& image)
    : CBoundStripForm(
          form, image,
          std::make_unique<CTableSource<&CMachineTables::m_roamLists>>(image, ImageTables::RoamLists()),
          RoamListStrip(), RoamIds::kStrip,
          EligibleFrom<&CMachineTables::m_channels>(RoamEligibleChannels, ChannelNumberName))
{
}

std::vector<StripControl<R>> CRoamListForm::Table() const
{
    using F = CRoamListForm;
    using Row = StripControl<R>;
    // The values have rules of their own when their edit is left; the two levels take no spin range.
    const auto checked = [](int id, int text, int RoamValues::*which, ControlLayout layout) {
        return Acting<F>(Row(TextEdit<R>(id, text, value(which), layout)),
                         [id](F& f) { f.OnValueFocusLost(id); });
    };
    // The last row gives its own spin range, 10 to 600 by 1; with a nonzero step, StripControl
    // leaves it alone.
    return {
        checked(RoamIds::LevelA, 5901, &RoamValues::a, {.label = 3547, .maxLength = 4}),
        checked(RoamIds::LevelB, 5902, &RoamValues::b, {.label = 3548, .maxLength = 3}),
        checked(RoamIds::ValueC, 5903, &RoamValues::c,
                {.label = 3545, .spin = 3550, .maxLength = 3, .lo = 10, .hi = 600, .step = 1}),
    };
}

std::vector<uint16_t> CRoamListForm::StoredMembers(int index) const
{
    return RoamListedMembers(m_image, m_image.m_roamLists[index]);
}

R CRoamListForm::NewRecord(int /*index*/) const
{
    // The fill that frees a record comes first, since it would overwrite values stored before it.
    R r;
    fillFree(r);
    StoreRoamValues(r, RoamValues{});
    return r;
}

void CRoamListForm::OnValueFocusLost(int id)
{
    const QString text = m_form.Text(id);
    if (id == RoamIds::LevelA)
        m_form.SetText(id, RoamLevelACorrected(text));
    else if (id == RoamIds::LevelB)
        m_form.SetText(id, RoamLevelBCorrected(text));
    else if (id == RoamIds::ValueC)
        m_form.SetText(id, RoamValueCCorrected(text));
}

bool CRoamListForm::MayTakeIntoUse()
{
    // The base accepts at once if the page keeps its last record in use; otherwise the available
    // list needs at least one entry.
    if (CBoundStripForm::MayTakeIntoUse())
        return true;
    // No channel to take: none may roam yet, which the channel pages decide.
    Message(theUf.LoadLangString(kNoRoamingChannelText));
    return false;
}

void CRoamListForm::StoreFixed(int index, R& r)
{
    // Written on every save of a list in use, edited or not.
    StoreListGroup(r, index, m_form.Text(Ids().name), Members(), kRoamListMembers);
}
