/*
 * Connects the controls of the scan parameter form to the rule object that reacts to them.
 * SetUpRules prepares the controls, then routes switch clicks, edits being left and arrow clicks
 * to m_rules, each with the id it concerns.
 */
#include "gui/pages/pdt/pdtscanscanfrm.h"

#include "core/model/machinedata.h"
#include "gui/controls/subspin.h"

#include <QToolButton>

using namespace PdtScanParamIds;

// m_rules is created after the base class, and Table() reads it, so the table must not be asked
// for before this constructor has finished.
CPdtScanScanFrm::CPdtScanScanFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> PDT_SCAN_PARAM_INFO& { return d.m_pdtScanParams; }),
      m_rules(std::make_unique<CPdtScanParamForm>(Form(), context.image.Model().radioSubType))
{
}

CPdtScanScanFrm::~CPdtScanScanFrm() = default;

void CPdtScanScanFrm::SetUpRules()
{
    m_rules->SetUpControls();
    for (int id : {HuntSwitch, SiteSwitch, RoamSwitch, RoamLowSwitch})
        On(id, [this, id] { m_rules->OnSwitch(id); });
    // LevelEdits and LevelSpins are parallel arrays: entry i of one must belong to entry i of the
    // other.
    for (size_t i = 0; i < std::size(LevelEdits); ++i) {
        const int edit = LevelEdits[i];
        On(edit, [this, edit] { m_rules->OnLevelLeft(edit); });
        // The level arrows stop at the ends instead of wrapping: the spin keeps no range.
        if (CSubSpin* spin = Spin(LevelSpins[i])) {
            spin->SetRange(0, 0, 0);
            connect(spin->UpButton(), &QToolButton::clicked, this,
                    [this, edit] { m_rules->OnLevelStep(edit, 1); });
            connect(spin->DownButton(), &QToolButton::clicked, this,
                    [this, edit] { m_rules->OnLevelStep(edit, -1); });
        }
    }
}
