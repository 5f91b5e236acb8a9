#include "gui/pages/repeater/repeaterinfo.h"

#include "core/config/langtexts.h"
#include "core/repeaterpages/repeaterinfo.h"
#include "gui/pages/channels/channelpagekit.h"
#include "gui/pages/pagemessage.h"

#include <QLineEdit>
#include <QMdiSubWindow>

namespace {

// Each edit with its label and the label's named text; the last label is no text.
struct Row {
    int label;
    const char* name;
};
constexpr Row kRows[kRepeaterDeviceTexts] = {{3439, "sn"},     {3440, "hardver"}, {3441, "linuxver"},
                                             {3442, "armver"}, {3443, "dspver"},  {3444, "fpgaver"},
                                             {3314, nullptr}};
constexpr int kOkButton = 1066;
constexpr int kShownWidth = 32; // characters

} // namespace

CRepeaterInfo::CRepeaterInfo(const RepeaterPageContext& context)
    : CFormPage(context.registration), m_data(context.document)
{
}

std::vector<FormItem> CRepeaterInfo::Controls() const
{
    std::vector<FormItem> items;
    for (int i = 0; i < kRepeaterDeviceTexts; ++i)
        items.push_back({.kind = FormItemKind::Edit,
                         .id = kRepeaterInfoEdits[i],
                         .label = kRows[i].label,
                         .literal = kRows[i].name ? "" : "MAC"});
    items.push_back({.kind = FormItemKind::Button, .id = kOkButton, .text = 90008});
    return items;
}

void CRepeaterInfo::SetUpForm()
{
    for (const Row& row : kRows)
        if (row.name != nullptr)
            Form().SetText(row.label, GetLangTextBuffer(row.name));
    for (int id : kRepeaterInfoEdits)
        if (auto* edit = qobject_cast<QLineEdit*>(ControlWidget(id)))
            edit->setReadOnly(true);
    // The button is there and answers, but there is nothing to confirm.
    On(kOkButton, [] {});
}

void CRepeaterInfo::ShowDeviceInfo()
{
    ShowRepeaterDeviceInfo(m_data, Form());
    Form().ClearEdits();
}

void CRepeaterInfo::OnInitialUpdate()
{
    CFormPage::OnInitialUpdate();
    // Wide enough for a whole network address and a long serial number in the page's font.
    for (int id : kRepeaterInfoEdits)
        if (QWidget* edit = ControlWidget(id))
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * kShownWidth);
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->adjustSize();
}

bool CRepeaterInfo::event(QEvent* event)
{
    if (event->type() == CPageMessageEvent::Type(WM_UPDATE_PAGE_DATA)) {
        // Nothing to load on demand or to store.
        event->accept();
        return true;
    }
    if (event->type() == CPageMessageEvent::Type(WM_ANALOG_CHANNEL_CHANGED)) {
        ShowDeviceInfo();
        event->accept();
        return true;
    }
    return CFormPage::event(event);
}
