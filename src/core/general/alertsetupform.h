#pragma once
// The alert tone page's table and rules. It edits three places of the image: the head of the
// alert record, the no-service tone interval of the general settings and the six call-tone
// switches beside the alert set-up block, so its rows bind the image.

#include "core/model/machinetables.h"
#include "core/model/modelstate.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"
#include "core/pagekit/pagesnapshot.h"

#include <map>
#include <vector>

namespace AlertIds {
constexpr int CloseAll = 1283;
constexpr int Escalert = 1284;
constexpr int TalkPermit = 1205;
constexpr int TalkPermitLabel = 1206;
constexpr int ChanFree = 1285;
constexpr int BatteryWarning = 1207;
constexpr int VolOffset = 1209;
constexpr int VolOffsetSpin = 1210;
constexpr int VolOffsetLabel = 1208;
constexpr int LowBattery = 1211;
constexpr int LowBatterySpin = 1212;
constexpr int LowBatteryLabel = 1213;
constexpr int NoService = 1214;
constexpr int NoServiceSpin = 1215;
constexpr int NoServiceLabel = 1216;
constexpr int CallTones[6] = {3838, 3839, 3840, 3841, 3842, 3843};
} // namespace AlertIds

class CAlertSetUpForm {
public:
    explicit CAlertSetUpForm(CFormModel& form) : m_form(form) {}

    static std::vector<PageControl<CMachineTables>> Table();
    // What the page compares on closing: the alert record, the interval and the six switches.
    static void DeclareParts(CPageSnapshot& parts, const CMachineTables& image);
    // Whether the model offers the no-service interval.
    static bool ShowsNoServiceTone(const ModelState& model);
    // A typed interval as the radio takes it: 0, or 5..3600.
    static int NoServiceValue(int typed);

    // Controls shown by model.
    void SetUp(const ModelState& model);
    // After a load: the tones as loaded are remembered, then the close-all switch applies.
    void RulesAfterLoad();
    // Close-all on silences every tone on the page (stored so); off again brings back what the
    // page loaded.
    void OnCloseAll();
    // The low-battery interval only with its warning on.
    void UpdateBatteryWarning();
    void OnNoServiceLeft();
    // After the table's fields: a talk-permit tone silenced by the user is stored as none (255).
    void SaveRules(CMachineTables& image) const;

private:
    void closeAll(bool user);

    CFormModel& m_form;
    std::map<int, FormControl> m_loaded;
};
