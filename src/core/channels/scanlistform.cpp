#include "core/channels/scanlistform.h"

#include "core/model/imagetables.h"

#include "core/app/ufapp.h"

#include <algorithm>

namespace {
using S = SCAN_LIST_INFO;
constexpr uint8_t S::*kSwitchFields[10] = {&S::F1, &S::F2, &S::F3, &S::F4, &S::F5,
                                           &S::F6, &S::F7, &S::F8, &S::F9, &S::F10};

std::vector<QString> texts(int from, int count)
{
    std::vector<QString> out;
    for (int i = 0; i < count; ++i)
        out.push_back(theUf.LoadLangString(from + i));
    return out;
}
} // namespace

CScanListForm::CScanListForm(CFormModel& form, CMachineData& image, const QString& model)
    : CRecordStripForm(
          form, image,
          std::make_unique<CTableSource<&CMachineTables::m_scanLists>>(image, ImageTables::ScanLists()),
          ScanListStrip(), ScanIds::kStrip),
      m_trainModel(IsTrainModel(model))
{
}

void CScanListForm::SetControlTexts()
{
    m_form.SetEntryTexts(ScanIds::QtMode, texts(4206, 4));
    m_form.SetEntryTexts(ScanIds::Option, texts(4210, 4));
    m_form.SetEntryTexts(ScanIds::DesignatedMode, texts(4214, 3));
}

std::vector<uint16_t> CScanListForm::EligibleNumbers() const
{
    return ScanEligibleChannels(m_image, m_trainModel);
}

std::vector<uint16_t> CScanListForm::StoredMembers(int index) const
{
    return ScanListedMembers(m_image, m_image.m_scanLists[index]);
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

void CScanListForm::LoadOwnFields(int index)
{
    const SCAN_LIST_INFO& s = m_image.m_scanLists[index];
    const std::vector<uint16_t> members = Members();
    m_prio[0] = ScanPriorityOf(s.S1, s.W2, members);
    m_prio[1] = ScanPriorityOf(s.S2, s.W3, members);
    showPriorities();
    const auto select = [this](int id, uint8_t v) {
        m_form.SetCurSel(id, v < m_form.EntryCount(id) ? v : -1);
    };
    select(ScanIds::QtMode, s.S3);
    select(ScanIds::Option, s.S4);
    select(ScanIds::DesignatedMode, s.S5);
    OnDesignatedModeChange();
    if (m_form.CurSel(ScanIds::DesignatedMode) == 1)
        m_form.SelectByData(ScanIds::DesignatedChannel, s.W1);
    SCAN_LIST_INFO copy = s;
    for (int t = 0; t < ScanTimeCount; ++t)
        m_form.SetText(ScanIds::Time[t], ScanTimeText(t, ScanTimeField(copy, t)));
    for (int i = 0; i < 10; ++i)
        m_form.SetChecked(ScanIds::Switch[i], s.*kSwitchFields[i] != 0);
}

void CScanListForm::SetOwnDefaults()
{
    m_form.SetCurSel(ScanIds::QtMode, 3);
    m_form.SetCurSel(ScanIds::Option, 3);
    m_form.SetCurSel(ScanIds::DesignatedMode, 0);
    m_form.ClearEntries(ScanIds::DesignatedChannel);
    m_form.Enable(ScanIds::DesignatedChannel, false);
    m_prio[0] = m_prio[1] = {};
    showPriorities();
    const char* times[ScanTimeCount] = {"2.00", "500", "3.0", "0"};
    for (int t = 0; t < ScanTimeCount; ++t)
        m_form.SetText(ScanIds::Time[t], QString::fromLatin1(times[t]));
    for (int i = 0; i < 10; ++i) {
        const int id = ScanIds::Switch[i];
        m_form.SetChecked(id, id == 1287 || id == 1290 || id == 1288);
    }
}

void CScanListForm::EnableOwnControls(bool enable)
{
    std::vector<int> ids{ScanIds::QtMode,        ScanIds::Option,      ScanIds::DesignatedMode,
                         ScanIds::Priority[0],   ScanIds::Priority[1], ScanIds::SetPriority[0],
                         ScanIds::SetPriority[1]};
    ids.insert(ids.end(), std::begin(ScanIds::Time), std::end(ScanIds::Time));
    ids.insert(ids.end(), std::begin(ScanIds::TimeSpin), std::end(ScanIds::TimeSpin));
    ids.insert(ids.end(), std::begin(ScanIds::Switch), std::end(ScanIds::Switch));
    for (int id : ids)
        m_form.Enable(id, enable);
    if (enable)
        return;
    m_form.Enable(ScanIds::DesignatedChannel, false);
    m_prio[0] = m_prio[1] = {};
    for (int id : {ScanIds::Priority[0], ScanIds::Priority[1]})
        m_form.SetText(id, QString());
    for (int id : ScanIds::Time)
        m_form.SetText(id, QString());
    for (int id : {ScanIds::QtMode, ScanIds::Option, ScanIds::DesignatedMode, ScanIds::DesignatedChannel})
        m_form.SetCurSel(id, -1);
    for (int id : ScanIds::Switch)
        m_form.SetChecked(id, false);
}

void CScanListForm::OnDesignatedModeChange()
{
    m_form.ClearEntries(ScanIds::DesignatedChannel);
    const bool designated = m_form.CurSel(ScanIds::DesignatedMode) == 1;
    m_form.Enable(ScanIds::DesignatedChannel, designated);
    if (!designated)
        return;
    for (uint16_t n : EligibleNumbers())
        m_form.AddEntry(ScanIds::DesignatedChannel, NumberName(n), n);
    m_form.SetCurSel(ScanIds::DesignatedChannel, 0);
}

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
    const int id = ScanIds::Time[which];
    m_form.SetText(id, ScanTimeCorrected(which, m_form.Text(id)));
}

void CScanListForm::StoreRecord(int index, bool inUse, const QString& name,
                                const std::vector<uint16_t>& members)
{
    SCAN_LIST_INFO& s = m_image.m_scanLists[index];
    fillFree(s);
    if (!inUse || members.empty())
        return;
    StoreRecordName(s.Name, RECORD_NAME_UNITS, name);
    // A priority channel that left the list is dropped.
    const ScanPriority p1 = ScanPriorityOf(m_prio[0].kind, m_prio[0].channel, members);
    const ScanPriority p2 = ScanPriorityOf(m_prio[1].kind, m_prio[1].channel, members);
    s.S1 = p1.kind;
    s.W2 = p1.channel;
    s.S2 = p2.kind;
    s.W3 = p2.channel;
    s.S3 = static_cast<uint8_t>(m_form.CurSel(ScanIds::QtMode));
    s.S4 = static_cast<uint8_t>(m_form.CurSel(ScanIds::Option));
    s.S5 = static_cast<uint8_t>(m_form.CurSel(ScanIds::DesignatedMode));
    s.W1 = s.S5 == 1 ? static_cast<uint16_t>(m_form.SelData(ScanIds::DesignatedChannel)) : 0xFFFF;
    for (int t = 0; t < ScanTimeCount; ++t)
        ScanTimeField(s, t) = ScanTimeStored(t, m_form.Text(ScanIds::Time[t]));
    for (int i = 0; i < 10; ++i)
        s.*kSwitchFields[i] = m_form.IsChecked(ScanIds::Switch[i]) ? 1 : 0;
    s.ListNumber = static_cast<uint16_t>(index + 1);
    const size_t n = std::min<size_t>(members.size(), MAX_SCAN_MEMBERS);
    s.MemberCount = static_cast<uint16_t>(n);
    std::copy_n(members.begin(), n, s.Members);
    s.InUse = 0;
}

void CScanListForm::OnRecordFreed(int number)
{
    ClearScanListUse(m_image, number);
}
