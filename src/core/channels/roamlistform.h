#pragma once
// The roaming-list page's rules on its form model.

#include "core/channels/roamlistrules.h"
#include "core/channels/stripids.h"

namespace RoamIds {
constexpr StripIds kStrip = StripNav::Group(1006, 3553, 3555, 3554, 1008);
constexpr int LevelA = 1481; // spin 3551
constexpr int LevelB = 3549; // spin 3552
constexpr int ValueC = 3546; // spin 3550
} // namespace RoamIds

class CRoamListForm : public CBoundStripForm<ROAM_LIST_INFO> {
public:
    CRoamListForm(CFormModel& form, CMachineData& image);

    std::vector<StripControl<ROAM_LIST_INFO>> Table() const override;
    // One of the three value edits lost the focus.
    void OnValueFocusLost(int id);

protected:
    char16_t* RecordName(int index) override { return m_image.m_roamLists[index].Name; }
    std::vector<uint16_t> StoredMembers(int index) const override;
    ROAM_LIST_INFO& RecordAt(int index) override { return m_image.m_roamLists[index]; }
    ROAM_LIST_INFO NewRecord(int index) const override;
    void StoreFixed(int index, ROAM_LIST_INFO& r) override;
    void OnRecordFreed(int number) override { ClearRoamListReferences(m_image, number); }
    bool MayTakeIntoUse() override;
};
