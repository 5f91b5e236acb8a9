#include "gui/pages/recordstrippage.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "gui/controls/subtabctrl.h"

#include <QKeyEvent>
#include <QSignalBlocker>

using namespace RecordStripIds;

namespace {
constexpr int kTabs = 8;
}

CRecordStripPage::CRecordStripPage(const QString& pageClass, int captionText, int helpTopicText,
                                   RecordStripParams params, QWidget* parent)
    : CFormPage(pageClass, captionText, helpTopicText, parent), m_params(std::move(params))
{
    m_params.total = std::max(m_params.total, 1);
}

CSubTabCtrl* CRecordStripPage::Tabs() const
{
    return qobject_cast<CSubTabCtrl*>(ControlWidget(RecordStripIds::Tabs));
}

std::vector<FormItem> CRecordStripPage::Controls() const
{
    std::vector<FormItem> items = {{.kind = FormItemKind::Tabs, .id = RecordStripIds::Tabs},
                                   {.kind = FormItemKind::Check, .id = InUse, .text = 90041}};
    for (const FormItem& item : RecordControls())
        items.push_back(item);
    if (HasNavigation()) {
        // The navigation buttons keep the captions of their resource.
        items.push_back({.kind = FormItemKind::Button, .id = RecordStripIds::First, .literal = "|<-"});
        items.push_back({.kind = FormItemKind::Button, .id = Previous, .literal = "<<-"});
        items.push_back({.kind = FormItemKind::Button, .id = Next, .literal = "->>"});
        items.push_back({.kind = FormItemKind::Button, .id = Last, .literal = "->|"});
        items.push_back(
            {.kind = FormItemKind::Edit, .id = GoTo, .text = 90035, .label = GoToLabel, .maxLength = 5});
    }
    for (const FormItem& item : StandardPageButtons())
        items.push_back(item);
    return items;
}

void CRecordStripPage::SetUpForm()
{
    m_recordIds.clear();
    for (const FormItem& item : RecordControls()) {
        if (item.kind == FormItemKind::Group || item.kind == FormItemKind::Button ||
            item.kind == FormItemKind::CloseButton || item.kind == FormItemKind::HelpButton ||
            item.kind == FormItemKind::Tabs)
            continue;
        for (int id : {item.id, item.label, item.spin})
            if (id != 0)
                m_recordIds.push_back(id);
    }
    CSubTabCtrl* tabs = Tabs();
    {
        const QSignalBlocker block(tabs);
        while (tabs->count() > 0)
            tabs->removeTab(0);
        for (int t = 0; t < std::min(kTabs, m_params.total); ++t)
            tabs->InsertTab(t, RecordName(t), true);
        tabs->setCurrentIndex(0);
    }
    m_first = 0;
    m_current = 0;
    connect(tabs, &CSubTabCtrl::SelChanging, this, [this](int current, int, bool*) {
        // The strip takes no focus from a click: the edit being typed in lets go of it here.
        CommitPendingEdit();
        m_current = m_first + current;
        SaveRecord(m_current);
    });
    connect(tabs, &CSubTabCtrl::SelChange, this, [this](int tab) {
        m_current = m_first + tab;
        LoadRecord(m_current);
    });
    On(InUse, [this] { OnInUseClicked(); });
    if (HasNavigation()) {
        UpdateNavButtons(0);
        for (int button : {RecordStripIds::First, Previous, Next, Last})
            On(button, [this, button] { Navigate(button); });
    }
    SetUpRecords();
}

void CRecordStripPage::LoadFromImage()
{
    LoadRecord(m_current);
    UpdateTabMarks();
}

void CRecordStripPage::LoadRecord(int n)
{
    if (n < 0 || n >= m_params.total)
        return;
    if (!IsRecordUsed(n)) {
        Form().SetChecked(InUse, false);
        EnableRecordControls(false);
        return;
    }
    Form().SetChecked(InUse, true);
    EnableRecordControls(true);
    LoadRecordFields(n);
    OnRecordLoaded();
}

void CRecordStripPage::SaveRecord(int n)
{
    if (n < 0 || n >= m_params.total)
        return;
    if (Form().IsChecked(InUse))
        SaveRecordFields(n);
    else if (IsRecordUsed(n))
        FreeRecord(n); // a record already free keeps its bytes, whatever they are
}

void CRecordStripPage::EnableRecordControls(bool enable)
{
    for (int id : m_recordIds)
        Form().Enable(id, enable);
    if (CSubTabCtrl* tabs = Tabs())
        tabs->EnableTab(m_current % kTabs, enable);
    if (enable)
        SetRecordDefaults();
    else
        ClearRecordControls();
}

void CRecordStripPage::ClearRecordControls()
{
    for (const FormItem& item : RecordControls()) {
        switch (item.kind) {
        case FormItemKind::Edit:
            Form().SetText(item.id, QString());
            break;
        case FormItemKind::Check:
        case FormItemKind::Radio:
            Form().SetChecked(item.id, false);
            break;
        case FormItemKind::List:
            Form().SetCurSel(item.id, -1);
            break;
        default:
            break;
        }
    }
}

void CRecordStripPage::UpdateTabMarks()
{
    CSubTabCtrl* tabs = Tabs();
    for (int i = m_first; i < std::min(m_first + kTabs, m_params.total); ++i)
        tabs->EnableTab(i % kTabs, IsRecordUsed(i));
}

void CRecordStripPage::UpdateNavButtons(int first)
{
    const bool back = first > 7;
    Form().Enable(RecordStripIds::First, back);
    Form().Enable(Previous, back);
    const bool forward = !back || first < m_params.total - kTabs;
    Form().Enable(Next, forward);
    Form().Enable(Last, forward);
}

void CRecordStripPage::setTabCaptions()
{
    CSubTabCtrl* tabs = Tabs();
    for (int t = 0; t < tabs->count(); ++t)
        tabs->setTabText(t, m_first + t < m_params.total ? RecordName(m_first + t) : QString());
    tabs->update();
}

void CRecordStripPage::ShowRecordWindow(int first, int record)
{
    if (first < 0 || record < first || record >= std::min(first + kTabs, m_params.total))
        return;
    m_first = first;
    UpdateNavButtons(m_first);
    setTabCaptions();
    SaveRecord(m_current);
    m_current = record;
    LoadRecord(m_current);
    {
        const QSignalBlocker block(Tabs());
        Tabs()->setCurrentIndex(m_current % kTabs);
    }
    UpdateTabMarks();
}

void CRecordStripPage::OnInUseClicked()
{
    if (!Form().IsChecked(InUse)) {
        bool another = false;
        for (int i = 0; i < m_params.total && !another; ++i)
            another = i != m_current && IsRecordUsed(i);
        if (!another) {
            Form().SetChecked(InUse, true);
            theUi.ShowMessage(940);
            return;
        }
    }
    EnableRecordControls(Form().IsChecked(InUse));
    SaveCurrentRecord();
    OnInUseChanged();
}

void CRecordStripPage::Navigate(int button)
{
    const int lastWindow = std::max(m_params.total - kTabs, 0);
    int first = m_first;
    switch (button) {
    case RecordStripIds::First:
        if (m_params.total < kTabs)
            return;
        first = 0;
        break;
    case Previous:
        first = m_first - kTabs;
        break;
    case Next:
        first = m_first + kTabs;
        if (first > lastWindow)
            return;
        break;
    case Last:
        first = lastWindow;
        break;
    default:
        return;
    }
    if (first < 0)
        return;
    ShowRecordWindow(first, first);
}

void CRecordStripPage::OnGoTo()
{
    bool ok = false;
    const int n = Form().Text(GoTo).trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= m_params.total)
        ShowRecordWindow((n - 1) / kTabs * kTabs, n - 1);
}

void CRecordStripPage::keyPressEvent(QKeyEvent* event)
{
    // Enter never reaches a button; Escape closes pages with navigation.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (HasNavigation() && ControlWidget(GoTo) != nullptr && ControlWidget(GoTo)->hasFocus())
            OnGoTo();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && HasNavigation()) {
        event->accept();
        ClosePage();
        return;
    }
    CFormPage::keyPressEvent(event);
}
