#include "core/channels/roamlistform.h"

#include "core/model/imagetables.h"

#include "core/app/ufapp.h"

namespace {
constexpr int kValueIds[] = {RoamIds::LevelA, RoamIds::LevelB, RoamIds::ValueC, 3551, 3552, 3550};
}

CRoamListForm::CRoamListForm(CFormModel& form, CMachineData& image)
    : CRecordStripForm(
          form, image,
          std::make_unique<CTableSource<&CMachineTables::m_roamLists>>(image, ImageTables::RoamLists()),
          RoamListStrip(), RoamIds::kStrip)
{
}

std::vector<uint16_t> CRoamListForm::StoredMembers(int index) const
{
    return RoamListedMembers(m_image, m_image.m_roamLists[index]);
}

void CRoamListForm::LoadOwnFields(int index)
{
    const RoamValues v = RoamValuesOf(m_image.m_roamLists[index]);
    m_form.SetText(RoamIds::LevelA, QString::number(v.a));
    m_form.SetText(RoamIds::LevelB, QString::number(v.b));
    m_form.SetText(RoamIds::ValueC, QString::number(v.c));
}

void CRoamListForm::SetOwnDefaults()
{
    const RoamValues v;
    m_form.SetText(RoamIds::LevelA, QString::number(v.a));
    m_form.SetText(RoamIds::LevelB, QString::number(v.b));
    m_form.SetText(RoamIds::ValueC, QString::number(v.c));
}

void CRoamListForm::EnableOwnControls(bool enable)
{
    for (int id : kValueIds)
        m_form.Enable(id, enable);
    if (!enable)
        for (int id : {RoamIds::LevelA, RoamIds::LevelB, RoamIds::ValueC})
            m_form.SetText(id, QString());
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

void CRoamListForm::StoreRecord(int index, bool inUse, const QString& name,
                                const std::vector<uint16_t>& members)
{
    const RoamValues v{theUf.LeadingInt(m_form.Text(RoamIds::LevelA)),
                       theUf.LeadingInt(m_form.Text(RoamIds::LevelB)),
                       theUf.LeadingInt(m_form.Text(RoamIds::ValueC))};
    StoreRoamList(m_image.m_roamLists[index], index, inUse, name, v, members);
}
