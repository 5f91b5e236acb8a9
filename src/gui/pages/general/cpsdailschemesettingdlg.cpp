/*
 * Lets the user edit three lengths held in the caller's array, through a form model mirrored to
 * the widgets. The constructor lays out the items, pairs edits with spins, fills the form and only
 * then attaches the mirror. OK parses the three texts and offers them to the owner; acceptance
 * closes the dialog, refusal shows a message and restores the stored values.
 */
#include "gui/pages/general/cpsdailschemesettingdlg.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "gui/controls/subspin.h"
#include "gui/pages/formmirror.h"
#include "gui/pages/formpage.h"

#include <QVBoxLayout>

namespace {
constexpr int kIds[3] = {CCPSDailSchemeSettingDlg::IDC_L, CCPSDailSchemeSettingDlg::IDC_M,
                         CCPSDailSchemeSettingDlg::IDC_S};
constexpr int kSpins[3] = {CCPSDailSchemeSettingDlg::IDC_L_SPIN, CCPSDailSchemeSettingDlg::IDC_M_SPIN,
                           CCPSDailSchemeSettingDlg::IDC_S_SPIN};
constexpr const char* kLabels[3] = {"L", "M", "S"};
} // namespace

// The array and the owner are held by reference, so both must outlive the dialog.
CCPSDailSchemeSettingDlg::CCPSDailSchemeSettingDlg(uint8_t (&lengths)[3], CpsPresetExpander& owner,
                                                   QWidget* parent)
    : QDialog(parent), m_lengths(lengths), m_owner(owner)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(theUf.LoadLangString(7331));
    std::vector<FormItem> items;
    for (int i = 0; i < 3; ++i)
        items.push_back({.kind = FormItemKind::Edit,
                         .id = kIds[i],
                         .label = 3706 + i,
                         .spin = kSpins[i],
                         .maxLength = 2,
                         .literal = kLabels[i]});
    items.push_back({.kind = FormItemKind::Button, .id = IDC_OK, .text = 90000});
    items.push_back({.kind = FormItemKind::Button, .id = IDC_CANCEL, .text = 90001});
    auto* layout = new QVBoxLayout(this);
    LayOutFormItems(this, layout, items);
    m_mirror = new CFormMirror(m_form, this);
    for (int i = 0; i < 3; ++i) {
        m_mirror->PairSpin(kIds[i], kSpins[i], 0);
        if (CSubSpin* spin = findChild<CSubSpin*>(QString::number(kSpins[i])))
            spin->SetRange(0, kCpsLengthUnused, 1);
    }
    showStored();
    m_mirror->Attach();
    connect(m_mirror, &CFormMirror::Changed, this, [this](int id) {
        if (id == IDC_OK)
            OnOkClicked();
        else if (id == IDC_CANCEL)
            reject();
    });
    theUi.ApplyUiFont(this);
}

CCPSDailSchemeSettingDlg::~CCPSDailSchemeSettingDlg()
{
    // The mirror is a child of the dialog, so Qt would delete it only after m_form is gone;
    // deleting it here ends it while the form it was built on still exists.
    delete m_mirror;
}

void CCPSDailSchemeSettingDlg::showStored()
{
    const CFormModel::LoadScope loading(m_form);
    for (int i = 0; i < 3; ++i)
        m_form.SetText(kIds[i], QString::number(m_lengths[i]));
}

void CCPSDailSchemeSettingDlg::OnOkClicked()
{
    int typed[3];
    // toInt gives 0 for a blank or non-numeric text, so an empty edit counts as length 0.
    for (int i = 0; i < 3; ++i)
        typed[i] = m_form.Text(kIds[i]).trimmed().toInt();
    if (ApplyCpsLengths(m_lengths, typed[0], typed[1], typed[2], m_owner)) {
        accept();
        return;
    }
    theUi.ShowMessage(kNoPresetText);
    showStored();
}
