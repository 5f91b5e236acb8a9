#include "gui/pages/recordstrippage.h"

#include "core/app/ufapp.h"
#include "gui/app/ufui.h"
#include "gui/controls/subtabctrl.h"

#include <QKeyEvent>
#include <QSignalBlocker>

using namespace RecordStripIds;

std::vector<FormItem> StripNavigationControls(const StripNavigationIds& ids, int goToLength)
{
    return {{.kind = FormItemKind::Button, .id = ids.first, .literal = "|<-"},
            {.kind = FormItemKind::Button, .id = ids.previous, .literal = "<<-"},
            {.kind = FormItemKind::Button, .id = ids.next, .literal = "->>"},
            {.kind = FormItemKind::Button, .id = ids.last, .literal = "->|"},
            {.kind = FormItemKind::Edit,
             .id = ids.goTo,
             .text = 90035,
             .label = ids.goToLabel,
             .maxLength = goToLength}};
}

bool StripPageKey(QKeyEvent* event, const QWidget* goTo, const std::function<void()>& jump,
                  const std::function<void()>& close)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (goTo != nullptr && goTo->hasFocus())
            jump();
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Escape && goTo != nullptr) {
        event->accept();
        close();
        return true;
    }
    return false;
}

CRecordStripPage::CRecordStripPage(const QString& pageClass, int captionText, int helpTopicText,
                                   RecordStripParams params, QWidget* parent)
    : CFormPage(pageClass, captionText, helpTopicText, parent), m_params(std::move(params)),
      m_window(m_params.total)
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
    if (HasNavigation())
        for (const FormItem& item :
             StripNavigationControls({RecordStripIds::First, Previous, Next, Last, GoTo, GoToLabel}, 5))
            items.push_back(item);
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
    m_window = CStripWindow(m_params.total);
    CSubTabCtrl* tabs = Tabs();
    {
        const QSignalBlocker block(tabs);
        while (tabs->count() > 0)
            tabs->removeTab(0);
        const std::vector<QString> names = m_window.TabNames(m_params.namesFormat);
        for (int t = 0; t < static_cast<int>(names.size()); ++t)
            tabs->InsertTab(t, names[size_t(t)], true);
        tabs->setCurrentIndex(0);
    }
    connect(tabs, &CSubTabCtrl::SelChanging, this, [this](int current, int, bool*) {
        // The strip takes no focus from a click: the edit being typed in lets go of it here.
        CommitPendingEdit();
        if (m_window.SelectTab(current))
            SaveCurrentRecord();
    });
    connect(tabs, &CSubTabCtrl::SelChange, this, [this](int tab) {
        if (m_window.SelectTab(tab)) {
            LoadRecord(m_window.Current());
            return;
        }
        // A tab past the last record: the record shown stays, and so does its tab.
        const QSignalBlocker block(Tabs());
        Tabs()->setCurrentIndex(m_window.CurrentTab());
    });
    On(InUse, [this] { OnInUseClicked(); });
    if (HasNavigation()) {
        UpdateNavButtons();
        for (int button : {RecordStripIds::First, Previous, Next, Last})
            On(button, [this, button] { Navigate(button); });
    }
    SetUpRecords();
}

void CRecordStripPage::LoadFromImage()
{
    LoadRecord(m_window.Current());
    UpdateTabMarks();
}

void CRecordStripPage::LoadRecord(int n)
{
    if (n < 0 || n >= m_params.total)
        return;
    const CFormModel::LoadScope loading(Form());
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
        tabs->EnableTab(m_window.CurrentTab(), enable);
    if (enable) {
        SetRecordDefaults();
        // Taken into use by the user: the defaults are written whole.
        for (int id : m_recordIds)
            Form().Touch(id);
    } else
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
    // The empty tabs of a partly filled window are grey too, so the arrow keys pass them by.
    for (int t = 0; t < m_window.TabCount(); ++t) {
        const int record = m_window.RecordAt(t);
        tabs->EnableTab(t, record >= 0 && IsRecordUsed(record));
    }
}

void CRecordStripPage::UpdateNavButtons()
{
    Form().Enable(RecordStripIds::First, m_window.CanBack());
    Form().Enable(Previous, m_window.CanBack());
    Form().Enable(Next, m_window.CanForward());
    Form().Enable(Last, m_window.CanForward());
}

void CRecordStripPage::setTabCaptions()
{
    CSubTabCtrl* tabs = Tabs();
    const std::vector<QString> names = m_window.TabNames(m_params.namesFormat);
    for (int t = 0; t < tabs->count() && t < static_cast<int>(names.size()); ++t)
        tabs->setTabText(t, names[size_t(t)]);
    tabs->update();
}

void CRecordStripPage::ShowRecordWindow(int first, int record)
{
    CStripWindow next = m_window;
    if (!next.Show(first, record))
        return;
    SaveCurrentRecord(); // the record shown so far
    m_window = next;
    UpdateNavButtons();
    setTabCaptions();
    LoadRecord(m_window.Current());
    {
        const QSignalBlocker block(Tabs());
        Tabs()->setCurrentIndex(m_window.CurrentTab());
    }
    UpdateTabMarks();
}

void CRecordStripPage::OnInUseClicked()
{
    if (!Form().IsChecked(InUse)) {
        if (!OtherRecordInUse(m_params.total, m_window.Current(),
                              [this](int i) { return IsRecordUsed(i); })) {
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
    StripMove move = StripMove::First;
    switch (button) {
    case RecordStripIds::First:
        move = StripMove::First;
        break;
    case Previous:
        move = StripMove::Previous;
        break;
    case Next:
        move = StripMove::Next;
        break;
    case Last:
        move = StripMove::Last;
        break;
    default:
        return;
    }
    const int first = m_window.MoveTarget(move);
    if (first >= 0)
        ShowRecordWindow(first, first);
}

void CRecordStripPage::OnGoTo()
{
    if (const int record = m_window.JumpTarget(Form().Text(GoTo)); record >= 0)
        ShowRecordWindow(StripFirstOf(record), record);
}

void CRecordStripPage::keyPressEvent(QKeyEvent* event)
{
    if (!StripPageKey(
            event, HasNavigation() ? ControlWidget(GoTo) : nullptr, [this] { OnGoTo(); },
            [this] { ClosePage(); }))
        CFormPage::keyPressEvent(event);
}
