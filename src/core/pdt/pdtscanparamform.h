#pragma once
// The PDT scan parameters page's rules on its form model: levels in dBm stored as L + 150, the
// margins, times and counts with their wrapping spins, one dB value kept in two bytes, the
// switches that enable their groups, and what the radio's sub-type shows.

#include "core/model/records_pdt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <QString>
#include <vector>

namespace PdtScanParamIds {
constexpr int ScanKind = 1911, ScanKindLabel = 1897, ScanGroup = 1914;
constexpr int ChannelList = 3726, ChannelListLabel = 3725;
constexpr int HuntGroup = 1915, HuntSwitch = 1919;
constexpr int HuntLevel = 1906, HuntTime = 1909, HuntMargin = 1913, HuntLeave = 1921, HomeLevel = 1951;
constexpr int HomeLevelLabel = 1950, HomeLevelSpin = 1952;
constexpr int RoamGroup = 1917, RoamSwitch = 1929;
constexpr int RoamLevel = 1931, RoamTime = 1934, RoamMargin = 1948, RoamLowSwitch = 1943, RoamLow = 1945;
constexpr int SiteGroup = 1916, SiteSwitch = 1922;
constexpr int SiteLevel = 1924, SiteTime = 1927, SiteMargin = 1938, SiteCount = 1941;
constexpr int Close = 1148, Help = 1040;
// The level edits and their spins.
constexpr int LevelEdits[] = {HuntLevel, HuntLeave, SiteLevel, RoamLevel, RoamLow, HomeLevel};
constexpr int LevelSpins[] = {1907, 1936, 1925, 1932, 1946, 1952};
} // namespace PdtScanParamIds

namespace PdtScanParams {
constexpr int kMinLevel = -130;
constexpr int kMaxLevel = -60;
// The level an edit keeps when it loses the focus: -130..-60, an unreadable text -60.
int CleanLevel(const QString& text);
// One arrow step of a level, stopping at the ends.
int StepLevel(int level, int delta);
} // namespace PdtScanParams

class CPdtScanParamForm {
public:
    // wide: sub-types 50 and 52 (a channel-list choice, the site group reduced to its margin).
    static std::vector<PageControl<PDT_SCAN_PARAM_INFO>> Table(bool wide);

    CPdtScanParamForm(CFormModel& form, uint8_t subType);

    // Entries, captions and what the sub-type shows.
    void SetUpControls();
    // The switches as loaded: their groups enabled or not, as a load (nothing counts as edited).
    void RulesAfterLoad();

    // User actions.
    void OnSwitch(int id);
    void OnLevelLeft(int id);
    void OnLevelStep(int id, int delta);

    bool Wide() const { return m_wide; }

private:
    void applySwitches();

    CFormModel& m_form;
    uint8_t m_subType;
    bool m_wide;
};
