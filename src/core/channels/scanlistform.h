/*
 * Gives the page's control ids and the form class that drives them. The base strip form calls the
 * protected overrides to load, show and store a record, while the public handlers answer single
 * controls. Ids in arrays are matched by position, so their order is part of the meaning.
 */
#pragma once
// The scan-list page's rules on its form model.

#include "core/channels/scanlistrules.h"
#include "core/channels/stripids.h"

namespace ScanIds {
// Arguments in order: tabs, name, available list, member list, clear button.
constexpr StripIds kStrip = StripNav::Group(1002, 1194, 1026, 1052, 1006);
constexpr int QtMode = 1057;
constexpr int Option = 1070;
constexpr int DesignatedMode = 1126;
constexpr int DesignatedChannel = 1525;
constexpr int Priority[2] = {1950, 1951};
constexpr int SetPriority[2] = {1948, 1949};
// Edits of the four times, in record order, and their spins.
constexpr int Time[ScanTimeCount] = {1239, 1241, 1240, 1242};
// Paired by position with Time: edit 1241 goes with spin 1099.
constexpr int TimeSpin[ScanTimeCount] = {1098, 1099, 1097, 1100};
// The ten switches in record order.
constexpr int Switch[10] = {1054, 1287, 1290, 1294, 1291, 1055, 1056, 1288, 1289, 1292};
} // namespace ScanIds

class CScanListForm : public CBoundStripForm<SCAN_LIST_INFO> {
public:
    CScanListForm(CFormModel& form, CMachineData& image, const QString& model);

    std::vector<StripControl<SCAN_LIST_INFO>> Table() const override;
    void OnDesignatedModeChange();
    void OnSetPriority(int which);
    // A time edit lost the focus.
    void OnTimeFocusLost(int which);
    // The mask keeps the index at 0 or 1. Inside the class this name hides ScanIds::Priority, so
    // the id array needs its qualifier there.
    const ScanPriority& Priority(int which) const { return m_prio[which & 1]; }

protected:
    char16_t* RecordName(int index) override { return m_image.m_scanLists[index].Name; }
    std::vector<uint16_t> StoredMembers(int index) const override;
    SCAN_LIST_INFO& RecordAt(int index) override { return m_image.m_scanLists[index]; }
    SCAN_LIST_INFO NewRecord(int index) const override;
    void FillLists() override;
    void LoadOwnFields(int index) override;
    void ShowDefaults() override;
    void RulesAfterLoad() override;
    void EnableOwnControls(bool enable) override;
    void StoreFixed(int index, SCAN_LIST_INFO& s) override;
    void OnRecordFreed(int number) override;

private:
    void showPriorities();
    // Working copies for the record shown; the record gets them only through StoreFixed.
    ScanPriority m_prio[2];
};
