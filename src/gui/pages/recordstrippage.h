#pragma once
// The one base of the pages that show a record table one record at a time, chosen by a strip of
// up to 8 tabs; tables of more than 8 records add the navigation buttons, which move the window of
// 8, and the go-to field (Enter jumps to a record; Escape closes the page). The rules live in a
// CRecordStripForm on the page's form model: the tabs and the member lists follow the model after
// every action, the other controls through the page's mirror. Channel-group pages add a name and
// the available and member lists beside their own controls.
//
// The page's parts are those of its record source. It writes them back on deactivation; when it
// is activated and another writer changed them meanwhile, it shows the record again from the
// image, so it never writes a stale record over that change.

#include "core/channels/recordstripform.h"
#include "gui/pages/formpage.h"

#include <memory>

class CMachineData;
class CSubTabCtrl;
class QKeyEvent;
class QListWidget;

// The strip's navigation, declared alike on every strip page: the First, Previous, Next and Last
// buttons with the captions of their resource, and the go-to field with its label.
struct StripNavigationIds {
    int first, previous, next, last, goTo, goToLabel;
};
std::vector<FormItem> StripNavigationControls(const StripNavigationIds& ids, int goToLength);
// The keys of a strip page: Enter never presses a button and jumps when the go-to field has the
// focus; Escape closes a page that has a go-to field. False for any other key.
bool StripPageKey(QKeyEvent* event, const QWidget* goTo, const std::function<void()>& jump,
                  const std::function<void()>& close);

class CRecordStripPage : public CFormPage {
    Q_OBJECT
public:
    explicit CRecordStripPage(const PageContext& context, QWidget* parent = nullptr);
    ~CRecordStripPage() override;

    CRecordStripForm& Rules() { return *m_rules; }
    CMachineData& Image() const { return m_image; }
    CSubTabCtrl* Tabs() const;
    QListWidget* ListBox(int id) const;
    int CurrentRecord() const { return m_rules ? m_rules->ShownRecord() : 0; }
    int FirstShown() const { return m_rules ? m_rules->FirstRecord() : 0; }

protected:
    virtual std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineData& image) = 0;
    // Caption text of the name label and its id; pages without names leave them 0.
    virtual int NameLabelText() const { return 0; }
    virtual int NameLabelId() const { return 0; }
    virtual int GoToLength() const { return 3; }
    // Caption texts of the available list and the member list.
    virtual std::pair<int, int> ListTitleTexts() const { return {4604, 4605}; }
    // The page's own controls, laid out beside the member lists; their check boxes in a column of
    // their own, so that the page fits the screen.
    virtual std::vector<FormItem> OwnControls() const { return {}; }
    // Lists, spins and handlers of the page's own controls.
    virtual void SetUpOwn() {}
    // A member entry was selected.
    virtual void OnMemberSelected() {}
    // An action of the page changed its records in the image.
    virtual void OnRecordsWritten() {}
    // The baseline: the parts of the record source, and more where the page shows more.
    virtual void DeclareSnapshot(CPageSnapshot& parts);
    // The page's own buttons below its form: OK, Cancel and Help unless the page has others.
    virtual std::vector<FormItem> PageButtons() const { return StandardPageButtons(); }
    // Layouts of the page's own (a grid of marks, say): a control taken out of the form's layout,
    // and a layout put in above the row of the page's buttons.
    void TakeFromLayout(QWidget* w);
    void InsertAboveButtons(QLayout* layout);
    // Pages of many grouped controls: the group boxes (by id) in columns side by side, under the
    // strip and above the page's buttons.
    void ArrangeGroups(const std::vector<std::vector<int>>& columns);
    // Runs an action of the rules and brings the widgets up to date.
    void Act(const std::function<void()>& action);
    void Sync();

    void OnInitialUpdate() override;
    void Reload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<FormItem> Controls() const final;
    void SetUpForm() final;
    void LoadFromImage() final;
    void SaveToImage() final;
    void layOutColumns();
    QWidget* firstButton() const;
    void syncList(QListWidget* list, int id);
    void reloadShown();

    CMachineData& m_image;
    std::unique_ptr<CRecordStripForm> m_rules;
    QListWidget* m_available = nullptr;
    QListWidget* m_members = nullptr;
    QLayout* m_listsRow = nullptr;
    bool m_syncing = false;
};
