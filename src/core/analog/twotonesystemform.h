#pragma once
// The 8 2-tone systems on a strip without navigation: a name, six timings, a choice and three
// flags. 2-tone contacts name a system; when a system changes its use they move to the lowest
// system in use. A system's name is unique among the systems in use.

#include "core/analog/fivetoneforms.h"
#include "core/model/records_analog.h"

namespace TwoToneSystemIds {
constexpr StripIds kStrip{
    .tabs = 1006, .first = 0, .previous = 0, .next = 0, .last = 0, .jump = 0, .inUse = 1015};
enum : int {
    IDC_NAME = 1599,
    IDC_NAME_LABEL = 1583,
    IDC_CHOICE = 1428,
    IDC_CHOICE_LABEL = 1462,
    IDC_FLAG1 = 1283,
    IDC_FLAG2 = 1284,
    IDC_FLAG3 = 1285,
};
// Values A-F: edits, their labels and spins.
constexpr int kValues[6] = {1585, 1386, 1387, 1591, 1215, 1596};
constexpr int kValueLabels[6] = {1582, 1586, 1588, 1590, 1219, 1595};
constexpr int kValueSpins[6] = {1584, 1587, 1589, 1592, 1216, 1597};
} // namespace TwoToneSystemIds

namespace TwoToneSystem {
// The number (1-8) of another system in use whose stored name equals name; 0 when none does.
int DuplicateOf(const CMachineTables& t, int index, const QString& name);
// System `number` changed its use: the 2-tone contacts in use that name it move to the lowest
// system in use; nothing moves while none is. True when a contact moved.
bool ReassignContacts(CMachineTables& t, int number);
} // namespace TwoToneSystem

class CTwoToneSystemForm : public CFiveToneStripForm<TWO_TONE_SYSTEM_INFO> {
public:
    CTwoToneSystemForm(CFormModel& form, CMachineData& image);
    std::vector<StripControl<TWO_TONE_SYSTEM_INFO>> Table() const override;
    static TWO_TONE_SYSTEM_INFO Defaults(int index);
    // Ranges of values A-F as shown.
    struct Range {
        double lo, hi, step;
    };
    static constexpr Range kRanges[6] = {{0, 5000, 100}, {500, 4000, 100}, {500, 4000, 100},
                                         {5, 10, 0.1},   {0, 2000, 100},   {1, 255, 1}};
    // The name edit took the focus: the name to go back to.
    void OnNameFocus();
    // The name edit let go: a name another system in use has is refused (the old one shown again,
    // with a message); any other is stored. False when refused.
    bool OnNameEdited();
    // True once the upkeep moved a contact since last asked.
    bool TakeContactsMoved();

protected:
    TWO_TONE_SYSTEM_INFO& RecordAt(int index) override { return m_image.m_twoToneSystems[index]; }
    TWO_TONE_SYSTEM_INFO NewRecord(int index) const override { return Defaults(index); }
    void StoreFixed(int index, TWO_TONE_SYSTEM_INFO& r) override;
    void OnRecordFreed(int number) override;
    void OnRecordTaken(int number) override;

private:
    int m_nameRecord = -1;
    QString m_nameBefore;
    bool m_contactsMoved = false;
};
