#pragma once
// The PDT dial-mode page's rows and rules over the image: the dial mode, the own number in the
// mode's form, the two prefixes and, on sub-types 50 and 52, the radio ID in their place.

#include "core/model/machinedata.h"
#include "core/pagekit/pagecontrol.h"
#include "core/pagekit/pagesnapshot.h"

namespace PdtDialModeIds {
enum : int {
    IDC_GROUP = 1918,
    IDC_OWN_NUMBER = 1931,
    IDC_OWN_NUMBER_LABEL = 1929,
    IDC_MODE = 1933,
    IDC_MODE_LABEL = 1930,
    IDC_ID = 3582,
    IDC_ID_LABEL = 1932,
    IDC_PREFIX1 = 3587,
    IDC_PREFIX1_SPIN = 3585,
    IDC_PREFIX1_LABEL = 3583,
    IDC_PREFIX2 = 1386,
    IDC_PREFIX2_SPIN = 3586,
    IDC_PREFIX2_LABEL = 3584,
    IDC_CLOSE = 1148,
};
} // namespace PdtDialModeIds

class CPdtDialModeForm {
public:
    // The question asked before a new dial mode resets the contact tables.
    static constexpr int kTextChangeQuestion = 99395;

    CPdtDialModeForm(CFormModel& form, CMachineData& image) : m_form(form), m_image(image) {}
    std::vector<PageControl<CMachineTables>> Table() const;
    void DeclareParts(CPageSnapshot& parts) const;
    // After the controls exist: the modes the sub-type offers and its layout.
    void SetUp();
    // After a load: the mode, the own number in its form, the ID label.
    void RulesAfterLoad();
    // The own number edit let go: committed, or the stored number shown again.
    void OnNumberEdited();
    void SaveRules();
    // The mode the list shows, and whether it differs from the stored one.
    uint32_t ChosenMode() const;
    bool ModeChosen() const;
    // The list back on the stored mode (the user said No).
    void ShowStoredMode();
    // Characters the own number edit takes in the stored mode.
    int NumberLength() const;

private:
    CFormModel& m_form;
    CMachineData& m_image;
    // The entry the list showed after load; a stored mode the list lacks shows another one.
    uint32_t m_shownMode = 0;
};
