/*
 * Connects the hunting form's controls to the MptHunt rules, which get the form and, where needed,
 * the model, the record or the last signal level. The page's only state of its own is that level.
 */
#include "gui/pages/mpt/mpthuntfrm.h"

#include "core/mpt/mpthuntform.h"
#include "gui/app/ufui.h"

using namespace MptHuntIds;

CMptHuntFrm::CMptHuntFrm(const PageContext& context) : CCoreFormPage(context), m_model(context.model) {}

void CMptHuntFrm::SetUpRules()
{
    MptHunt::SetUp(Form(), m_model);
    On(IDC_FREQ1, [this] { MptHunt::OnFrequency(Form(), IDC_FREQ1, m_model); });
    On(IDC_FREQ2, [this] { MptHunt::OnFrequency(Form(), IDC_FREQ2, m_model); });
    On(IDC_SYSTEM_CODE, [this] { MptHunt::OnSystemCode(Form()); });
    On(IDC_SIGNAL_LEVEL, [this] { MptHunt::OnSignalLevel(Form(), m_lastSignalLevel); });
    // Calls the rule function and not the page's own RulesAfterLoad, which would also overwrite
    // the remembered signal level.
    On(IDC_MODE, [this] { MptHunt::RulesAfterLoad(Form()); });
    On(IDC_LMVOTE_ON, [this] { MptHunt::RulesAfterLoad(Form()); });
    On(IDC_MAX_CHANNEL, [this] {
        // A nonzero result is the id of the message to show; 0 means there is nothing to report.
        if (const int refused = MptHunt::OnMaxChannel(Form(), Record()))
            theUi.ShowMessage(refused);
    });
}

void CMptHuntFrm::RulesAfterLoad()
{
    // OnSignalLevel works with this last value, so it has to start from the text just loaded.
    m_lastSignalLevel = Form().Text(IDC_SIGNAL_LEVEL);
    MptHunt::RulesAfterLoad(Form());
}
