/*
 * Edits three four-byte addresses as dotted text. Table() binds each field to a text conversion in
 * both directions, and SetUpRules adds a typing filter and rewrites the text in its stored form
 * when the field is left.
 */
#include "gui/pages/radio/ipconfigfrm.h"

#include "core/general/radiosettings.h"

#include <QLineEdit>
#include <QValidator>

using I = GEN_IP_INFO;

namespace {

// Takes only what can still become a dotted address; the page's rule completes it.
class CIpAddressValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int&) const override
    {
        // Unfinished text is reported as Acceptable, not Intermediate, because QLineEdit holds
        // back editingFinished while its validator is not satisfied.
        return IpAddressTyping(text) ? Acceptable : Invalid;
    }
};

PageControl<I> addressRow(int id, int text, int label, uint8_t (I::*field)[4])
{
    return {{.kind = FormItemKind::Edit, .id = id, .text = text, .label = label, .maxLength = 15},
            BindText<I>(
                id, [field](const I& r) { return IpAddressText(r.*field); },
                [field](I& r, const QString& t) { ParseIpAddress(t, r.*field); }),
            {}};
}

} // namespace

CIPConfigFrm::CIPConfigFrm(const PageContext& context)
    : CRecordFormPage(context, [](CMachineData& d) -> I& { return d.m_generalSettings.Ip; })
{
}

std::vector<PageControl<I>> CIPConfigFrm::Table() const
{
    return {addressRow(IDC_IP_ADDRESS, 1024, 1819, &I::Address),
            addressRow(IDC_IP_MASK, 1025, 3580, &I::Mask),
            addressRow(IDC_IP_GATEWAY, 1026, 3581, &I::Gateway), CloseButton<I>(1894)};
}

void CIPConfigFrm::SetUpRules()
{
    for (int id : {IDC_IP_ADDRESS, IDC_IP_MASK, IDC_IP_GATEWAY}) {
        if (auto* edit = qobject_cast<QLineEdit*>(ControlWidget(id)))
            edit->setValidator(new CIpAddressValidator(edit));
        // Leaving the field shows the address as it is stored.
        On(id, [this, id] {
            uint8_t a[4];
            // Uses the same pair of functions as the row's binding, so the text shown is the one a
            // saved address would give.
            ParseIpAddress(Form().Text(id), a);
            Form().SetText(id, IpAddressText(a));
        });
    }
}
