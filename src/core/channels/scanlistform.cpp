/*
 * Binds the scan-list page's controls to the fields of a scan-list record and adds the rules that
 * plain bindings cannot express. Table() pairs controls with fields and names the handlers that
 * react to the user. The two priorities have no bound field: they are read into m_prio on load,
 * changed there by the buttons, and written by StoreFixed after a check against the current
 * members. The designated channel's entries depend on the mode, which RulesAfterLoad and
 * OnDesignatedModeChange keep in step.
 */
#include "core/channels/scanlistform.h"

#include "core/model/imagetables.h"

#include "core/app/ufapp.h"

using S = SCAN_LIST_INFO;
using namespace ScanIds;

namespace {
// Same order as ScanIds::Switch and the captions in Table(), since one index walks all three.
constexpr uint8_t S::*kSwitchFields[10] = {&S::F1, &S::F2, &S::F3, &S::F4, &S::F5,
                                           &S::F6, &S::F7, &S::F8, &S::F9, &S::F10};

// A time as its edit shows it; a text typed is stored cut toward zero.
FieldBinding<S> timeField(int which)
{
    // The index is captured by value because the binding outlives this call.
    return BindText<S>(
        0, [which](const S& s) { return ScanTimeText(which, ScanTimeField(s, which)); },
        [which](S& s, const QString& text) { ScanTimeField(s, which) = ScanTimeStored(which, text); });
}

// The designated channel is kept only in designated mode (entry 1).
FieldBinding<S> designatedMode()
{
    return BindWith<S>(
        0, FieldKind::ListIndex, [](const S& s) { return int64_t(s.S5); },
        [](S& s, int64_t v) {
            s.S5 = uint8_t(v);
            // Leaving mode 1 frees the channel field, so the record keeps no channel from an
            // earlier designated mode.
            if (v != 1)
                s.W1 = 0xFFFF;
        });
}
} // namespace

// The model is looked up once, here, and the result is captured, so the eligibility test does not
// repeat the lookup for each channel table it reads.
CScanListForm::CScanListForm(CFormModel& form, CMachineData& image, const QString& model)
    : CBoundStripForm(
          form, image,
          std::make_unique<CTableSource<&CMachineTables::m_scanLists>>(image, ImageTables::ScanLists()),
          ScanListStrip(), kStrip,
          EligibleFrom<&CMachineTables::m_channels>(
              [train = IsTrainModel(model)](const CMachineTables& t) {
                  return ScanEligibleChannels(t, train);
              },
              ChannelNumberName))
{
}

std::vector<StripControl<S>> CScanListForm::Table() const
{
    using F = CScanListForm;
    using K = FormItemKind;
    using Row = StripControl<S>;
    std::vector<Row> rows;
    for (int which = 0; which < 2; ++which) {
        rows.push_back(Item<S>(K::Label, which == 0 ? 1058 : 1059, which == 0 ? 4201 : 4202));
        rows.push_back(Item<S>(K::Label, ScanIds::Priority[which]));
        rows.push_back(Acting<F>(Row(Item<S>(K::Button, SetPriority[which], 4262 + which)),
                                 [which](F& f) { f.OnSetPriority(which); }));
    }
    rows.push_back(List<S>(QtMode, 4246, &S::S3, {.label = 1268}, {4206, 4207, 4208, 4209}));
    rows.push_back(List<S>(Option, 4220, &S::S4, {.label = 1269}, {4210, 4211, 4212, 4213}));
    rows.push_back(
        Acting<F>(Row(List<S>(DesignatedMode, 4221, designatedMode(), {.label = 1125}, {4214, 4215, 4216})),
                  &F::OnDesignatedModeChange));
    rows.push_back(DataList<S>(DesignatedChannel, 4222, &S::W1, {.label = 1273}));
    // Indexed by ScanTimeIndex like Time and TimeSpin: entry t of each array must belong to the
    // same time, or an edit would show one time under another's label.
    const int texts[ScanTimeCount] = {4225, 4226, 4227, 4228};
    const int labels[ScanTimeCount] = {1265, 1266, 1272, 1270};
    for (int t = 0; t < ScanTimeCount; ++t) {
        const ScanTime& range = ScanTimeOf(t);
        rows.push_back(Acting<F>(Row(TextEdit<S>(Time[t], texts[t], timeField(t),
                                                 {.label = labels[t],
                                                  .spin = TimeSpin[t],
                                                  .maxLength = 4,
                                                  .lo = range.lo,
                                                  .hi = range.hi,
                                                  .step = range.step})),
                                 [t](F& f) { f.OnTimeFocusLost(t); }));
    }
    const int captions[10] = {4247, 4229, 4230, 4231, 4232, 4233, 4234, 4235, 4236, 4237};
    for (int i = 0; i < 10; ++i)
        rows.push_back(Check<S>(Switch[i], captions[i], kSwitchFields[i]));
    return rows;
}

std::vector<uint16_t> CScanListForm::StoredMembers(int index) const
{
    return ScanListedMembers(m_image, m_image.m_scanLists[index]);
}

S CScanListForm::NewRecord(int /*index*/) const
{
    S s;
    // Free first, then defaults: the other way round the fill would wipe the defaults.
    fillFree(s);
    SetScanListOptionDefaults(s);
    return s;
}

void CScanListForm::showPriorities()
{
    for (int i = 0; i < 2; ++i) {
        const ScanPriority& p = m_prio[i];
        m_form.SetText(ScanIds::Priority[i], p.kind == PriorityMember     ? NumberName(p.channel)
                                             : p.kind == PrioritySelected ? theUf.LoadLangString(4204)
                                                                          : theUf.LoadLangString(4203));
    }
}

void CScanListForm::FillLists()
{
    // Clearing first keeps a repeated call from doubling the entries. Each entry carries its
    // channel number as data, so the name is for display only.
    m_form.ClearEntries(DesignatedChannel);
    for (uint16_t n : EligibleNumbers())
        m_form.AddEntry(DesignatedChannel, NumberName(n), n);
}

// Checks the stored priorities against Members(), so the member list must already be that of this
// record. A priority stored for channel 12 shows as none when 12 is not a member; the record
// itself is not changed here.
void CScanListForm::LoadOwnFields(int index)
{
    CBoundStripForm::LoadOwnFields(index);
    const S& s = m_image.m_scanLists[index];
    const std::vector<uint16_t> members = Members();
    m_prio[0] = ScanPriorityOf(s.S1, s.W2, members);
    m_prio[1] = ScanPriorityOf(s.S2, s.W3, members);
    showPriorities();
}

// Reads the mode box and not the record, so it must run after that box is set. Once it has emptied
// the channel list, FillLists has to run before a channel can be chosen again.
void CScanListForm::RulesAfterLoad()
{
    // The channel list offers channels in designated mode only.
    const bool designated = m_form.CurSel(DesignatedMode) == 1;
    m_form.Enable(DesignatedChannel, designated);
    if (!designated)
        m_form.ClearEntries(DesignatedChannel);
}

void CScanListForm::ShowDefaults()
{
    CBoundStripForm::ShowDefaults();
    RulesAfterLoad();
    m_prio[0] = m_prio[1] = {};
    showPriorities();
}

void CScanListForm::EnableOwnControls(bool enable)
{
    CBoundStripForm::EnableOwnControls(enable);
    if (enable)
        return;
    // Writes blank texts directly, because showPriorities() would put the text for "none" on a
    // disabled page.
    m_prio[0] = m_prio[1] = {};
    for (int id : ScanIds::Priority)
        m_form.SetText(id, QString());
}

void CScanListForm::OnDesignatedModeChange()
{
    RulesAfterLoad();
    if (m_form.CurSel(DesignatedMode) != 1)
        return;
    // Designated mode chosen: the first channel the list offers.
    FillLists();
    m_form.SetCurSel(DesignatedChannel, 0);
}

// Needs a selected entry in the member list, otherwise nothing happens. Entry 0 is the fixed
// selected-channel entry and gets 0xFFFF in place of a number; the others supply their number from
// the entry data. Both texts are redrawn because setting one priority can clear the other.
void CScanListForm::OnSetPriority(int which)
{
    const int sel = m_form.CurSel(Ids().members);
    if (sel < 0)
        return;
    const ScanPriority chosen = sel == 0
                                    ? ScanPriority{PrioritySelected, 0xFFFF}
                                    : ScanPriority{PriorityMember, uint16_t(m_form.SelData(Ids().members))};
    SetScanPriority(m_prio, which, chosen);
    showPriorities();
}

void CScanListForm::OnTimeFocusLost(int which)
{
    const int id = Time[which];
    m_form.SetText(id, ScanTimeCorrected(which, m_form.Text(id)));
}

void CScanListForm::StoreFixed(int index, S& s)
{
    // The same member snapshot serves the list and the priority checks, so the record cannot name
    // a priority outside these members. With 12 removed from the list, a priority on 12 is stored
    // as kind 0 and channel 0xFFFF.
    const std::vector<uint16_t> members = Members();
    StoreListGroup(s, index, m_form.Text(Ids().name), members, MAX_SCAN_MEMBERS);
    // The priorities follow the members: a priority channel that left the list is dropped.
    const ScanPriority p1 = ScanPriorityOf(m_prio[0].kind, m_prio[0].channel, members);
    const ScanPriority p2 = ScanPriorityOf(m_prio[1].kind, m_prio[1].channel, members);
    s.S1 = p1.kind;
    s.W2 = p1.channel;
    s.S2 = p2.kind;
    s.W3 = p2.channel;
}

void CScanListForm::OnRecordFreed(int number)
{
    // Channels refer to a list by number, so without this they would belong to whatever list later
    // takes that number.
    ClearScanListUse(m_image, number);
}
