#pragma once
// Digital signalling rules: the PDT number test and the switch between DMR and PDT numbering,
// which rebuilds the DMR contacts and RX group lists and repairs every table that named them.

#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "core/pagekit/pagecontrol.h"
#include "core/pagekit/pagesnapshot.h"

#include <QString>
#include <optional>

namespace SignalDigital {

// An 8-digit PDT number: prefix (3 digits), fleet (2) and member (3) in the ranges of the
// numbering system (11, or any other).
bool IsValidPdtId(const QString& text, uint8_t numberingSystem);

// Switches the digital protocol (PROTOCOL_DMR or PROTOCOL_PDT); false, and nothing changes,
// when the image uses that protocol already. The contacts and RX group lists start again from
// their defaults; channels in use keep contact 2 at most and group list 1 at most; keys,
// shortcuts, the miscellaneous contacts, the dispatch target, telemetry and emergency systems
// lose every contact that is gone. Free channel records are not touched.
bool SwitchProtocol(CMachineData& image, uint8_t protocol);

} // namespace SignalDigital

namespace SignalDigitalIds {
enum : int {
    IDC_PROTOCOL = 3670,
    IDC_PROTOCOL_LABEL = 3669,
    IDC_RADIO_ID = 1027,
    IDC_RADIO_ID_SPIN = 1580,
    IDC_KILL_SOURCE = 1030,
    IDC_KILL_SOURCE_LABEL = 1397,
    IDC_KILL_SOURCE_SPIN = 1581,
    IDC_KILL_NUMBER = 1035,
    IDC_KILL_NUMBER_LABEL = 1402,
    IDC_KILL_NUMBER_SPIN = 1583,
    IDC_OTAR = 1034,
    IDC_ALERT_TIME = 1036,
    IDC_ALERT_TIME_LABEL = 1403,
    IDC_ALERT_TIME_SPIN = 1100,
    IDC_SELECT = 2003,
    IDC_GPS = 2004,
    IDC_MASK = 2005,
    IDC_VOCODER = 2006,
    IDC_VOCODER_LABEL = 2007,
    IDC_SELECTIVE_PTT = 3855,
    IDC_OPTION2005 = 1003,
    IDC_OPTION2007 = 1005,
    IDC_OPTION2008 = 1006,
    IDC_OPTION2009 = 1007,
    IDC_KILL_DECODE = 1008,
};
} // namespace SignalDigitalIds

// The digital signalling page's rows and rules, over the image: the signalling block and its
// mirrors in the miscellaneous settings.
class CSignalDigitalForm {
public:
    CSignalDigitalForm(CFormModel& form, const ModelState& model) : m_form(form), m_model(model) {}
    std::vector<PageControl<CMachineTables>> Table() const;
    static void DeclareParts(CPageSnapshot& parts, const CMachineTables& t);
    // After the controls exist: what the model shows and offers.
    void SetUp();
    // After a load: the protocol, the IDs in their form, the GPS entry, the kill-decode fields.
    void RulesAfterLoad(const CMachineTables& t);
    // The fields the rows do not save themselves.
    void SaveRules(CMachineTables& t) const;
    void OnOption2008();
    void OnKillDecode();
    // An ID edit let go: DMR IDs into their range, a PDT number checked (the stored one comes
    // back when it is no PDT number).
    void OnIdEdited(int id, const CMachineTables& t);
    bool ShowsPdt() const { return m_form.CurSel(SignalDigitalIds::IDC_PROTOCOL) == 1; }

private:
    // The ID an edit's text stands for under the protocol shown: a DMR ID brought into its range,
    // or a PDT number of the numbering system; none when the text is no PDT number.
    std::optional<uint32_t> shownId(int id, uint8_t numberingSystem) const;
    bool pdtSubType() const { return m_model.radioSubType == 18 || m_model.radioSubType == 20; }
    // A portable of a tier-3 sub-type whose model keeps the option (the saver clears it on others).
    bool selectivePttShown() const
    {
        return !m_model.Mobile() && (m_model.radioSubType == 50 || m_model.radioSubType == 52) &&
               !m_model.General().Is(GEN_MODEL_OPTION_OFF);
    }

    CFormModel& m_form;
    const ModelState& m_model;
};
