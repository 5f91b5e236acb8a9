#pragma once
// The PDT network page and its regional variant: the network's identity and the system code
// built from it. The page shows the stored code until the user changes a part of it; then the
// code is rebuilt from the parts brought into their ranges, so a shorter code is never stored.
// An A/B value of 0 (which the file's saver writes as 1) is shown as "A" and kept.

#include "core/model/records_pdt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"
#include "core/pdt/pdtnetcode.h"

#include <map>

namespace PdtNetIds {
enum : int {
    IDC_GROUP = 1884,
    IDC_TYPE = 1892,
    IDC_TYPE_LABEL = 1885,
    IDC_CODE = 1891,
    IDC_CODE_SPIN = 3467,
    IDC_CODE_LABEL = 1886,
    IDC_SPLIT = 1030,
    IDC_SPLIT_SPIN = 1888,
    IDC_SPLIT_LABEL = 1022,
    IDC_AREA1 = 1031,
    IDC_AREA1_SPIN = 1158,
    IDC_AREA1_LABEL = 1023,
    IDC_AREA2 = 1032,
    IDC_AREA2_SPIN = 1159,
    IDC_AREA2_LABEL = 1024,
    IDC_SYSTEM_CODE = 1046,
    IDC_SYSTEM_CODE_LABEL = 1025,
    IDC_AB = 1013,
    IDC_AB_LABEL = 1026,
    IDC_OPTION = 1889,
    IDC_OPTION_SPIN = 1890,
    IDC_OPTION_LABEL = 1887,
    IDC_OPTION_SEL = 1014,
    IDC_OPTION_SEL_LABEL = 1027,
    IDC_ISOLATED = 3716,
    IDC_CLOSE = 1148,
    IDC_HELP = 1040,
    // Regional code fields 1..4.
    IDC_FIELD1 = 3475,
    IDC_FIELD2 = 3478,
    IDC_FIELD3 = 3481,
    IDC_FIELD4 = 3484,
};
} // namespace PdtNetIds

namespace PdtNet {

// A/B: "A" (index 0) for a stored 0 or 1, "B" for 2, nothing otherwise; saved as index + 1.
void LoadAb(CFormModel& form, uint8_t stored);
void SaveAb(const CFormModel& form, uint8_t& stored);

} // namespace PdtNet

// The network page's rows and rules over PDT_NETWORK_INFO.
class CPdtNetForm {
public:
    CPdtNetForm(CFormModel& form, PdtNetCode::Variant variant) : m_form(form), m_variant(variant) {}

    static std::vector<PageControl<PDT_NETWORK_INFO>> Table();
    // After the controls exist: entries and the layout of the variant.
    void SetUp();
    // The fields the rows do not load: the code's parts, the stored code, A/B.
    void Load(const PDT_NETWORK_INFO& n);
    void Save(PDT_NETWORK_INFO& n) const;

    // The user chose a type: every part starts again from the type's first values.
    void OnTypeChanged();
    // The user left the split edit with another split: both area fields start again from 1.
    void OnSplitChanged();
    // The user left the code edit or an area field with another value.
    void OnPartChanged(int id);

    // The spins' ranges as the shown type and split give them.
    std::vector<SpinRange> SpinRanges() const;

    int ShownType() const;

private:
    int value(int id) const;
    bool takeChange(int id);
    void rememberShown();
    void updateCode();

    CFormModel& m_form;
    PdtNetCode::Variant m_variant;
    std::map<int, QString> m_shown; // the parts' texts the code was last built from (or loaded)
    int m_storedType = 0;
};

// The regional network page's rows and rules over PDT_REGIONAL_NETWORK_INFO.
class CPdtRegionalNetForm {
public:
    explicit CPdtRegionalNetForm(CFormModel& form) : m_form(form) {}

    static std::vector<PageControl<PDT_REGIONAL_NETWORK_INFO>> Table();
    void SetUp();
    void Load(const PDT_REGIONAL_NETWORK_INFO& r);
    void Save(PDT_REGIONAL_NETWORK_INFO& r) const;
    // The user chose a type or left a code field with another value.
    void OnPartChanged(int id);

private:
    int shownType() const;
    void rememberShown();

    CFormModel& m_form;
    std::map<int, QString> m_shown;
    int m_storedType = 0;
};
