#pragma once
// The CPS dial-scheme length dialog: three lengths L, M and S. OK asks the owning scheme page to
// expand the preset they name; only when it knows that preset are the lengths stored and the
// dialog closed. Otherwise it says so and shows the stored lengths again.

#include "core/general/cpsschemelength.h"
#include "core/pagekit/formmodel.h"

#include <QDialog>

class CFormMirror;

class CCPSDailSchemeSettingDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 521;
    static constexpr int IDC_L = 3705;
    static constexpr int IDC_M = 1006;
    static constexpr int IDC_S = 1007;
    static constexpr int IDC_L_SPIN = 3650;
    static constexpr int IDC_M_SPIN = 3651;
    static constexpr int IDC_S_SPIN = 3652;
    static constexpr int IDC_OK = 1048;
    static constexpr int IDC_CANCEL = 1005;
    static constexpr int kNoPresetText = 258;

    CCPSDailSchemeSettingDlg(uint8_t (&lengths)[3], CpsPresetExpander& owner, QWidget* parent = nullptr);
    ~CCPSDailSchemeSettingDlg() override;

    CFormModel& Form() { return m_form; }
    void OnOkClicked();

private:
    void showStored();

    uint8_t (&m_lengths)[3];
    CpsPresetExpander& m_owner;
    CFormModel m_form;
    CFormMirror* m_mirror = nullptr;
};
