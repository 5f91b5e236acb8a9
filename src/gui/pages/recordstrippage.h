#pragma once
// The one page that shows a record table one record at a time, chosen by a strip of
// up to 8 tabs; tables of more than 8 records add the navigation buttons, which move the window of
// 8, and the go-to field (Enter jumps to a record; Escape closes the page). The rules live in a
// CRecordStripForm on the page's form model: the tabs and the member lists follow the model after
// every action, the other controls through the page's mirror. Channel-group pages add a name and
// the available and member lists beside their own controls. A strip page is its registration row
// and a declaration (StripPageDecl): its rules, its own rows, and only what is truly its own.
//
// The page's parts are those of its record source, and the tables its member lists are filled from
// (the rules' eligible source). It writes them back on deactivation; when it is activated and
// another writer changed them meanwhile, it shows the record again from the image, so it never
// writes a stale record over that change and never offers a record that is gone.

#include "core/channels/recordstripform.h"
#include "gui/pages/formpage.h"

#include <functional>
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

class CRecordStripPage;

// A strip page beyond what every strip page has: its rules over the image, its own rows and
// buttons, and what is truly its own. Made by the page's registration for the page's context.
struct StripPageDecl {
    using Rules = std::function<std::unique_ptr<CRecordStripForm>(CFormModel&, CMachineData&)>;
    Rules rules;
    // The page's own controls, laid out beside the member lists, their check boxes in a column of
    // their own so that the page fits the screen. The rules are made by then. None: the rows of
    // the rules, which bind the fields of the shown record.
    std::function<std::vector<StripRow>(CRecordStripForm&)> rows;
    // The page's buttons below its form.
    std::vector<FormItem> buttons = StandardPageButtons();
    // Caption text of the name label and its id; pages without names leave them 0.
    int nameLabelText = 0, nameLabelId = 0;
    int goToLength = 3;
    // Caption texts of the available list and the member list.
    std::pair<int, int> listTitles = {4604, 4605};
    // Eight short tabs: the page is as wide as they are, so all of them show.
    bool tabsFit = false;
    // Controls the page never shows; their fields still load and save.
    std::vector<int> hidden;
    // The caption and help topic where the page's context decides them; the row's when 0.
    int captionText = 0, helpTopicText = 0;
    // The parts the page shows besides its records and its member lists' source (the tables the
    // lists of its own rows name).
    std::function<void(CPageSnapshot&, CMachineData&)> parts;
    // A member entry was selected.
    StripRow::Action memberSelected;
    // Arrangements of the page's own, once its controls exist.
    std::function<void(CRecordStripPage&)> setUp;
};

// The tables of the image a page's lists name, as the page's parts (StripPageDecl::parts).
template <auto... Tables> std::function<void(CPageSnapshot&, CMachineData&)> StripParts()
{
    return [](CPageSnapshot& parts, CMachineData& image) { (parts.Add(image.*Tables), ...); };
}

class CRecordStripPage : public CFormPage {
    Q_OBJECT
public:
    CRecordStripPage(const PageContext& context, StripPageDecl decl);
    ~CRecordStripPage() override;

    CRecordStripForm& Rules() { return *m_rules; }
    template <class Form> Form& Rules() { return static_cast<Form&>(*m_rules); }
    CMachineData& Image() const { return m_image; }
    CSubTabCtrl* Tabs() const;
    QListWidget* ListBox(int id) const;
    int CurrentRecord() const { return m_rules ? m_rules->ShownRecord() : 0; }
    int FirstShown() const { return m_rules ? m_rules->FirstRecord() : 0; }
    QString Caption() const override;
    int HelpTopicText() const override;

    // Layouts of the page's own (a grid of marks, say): a control taken out of the form's layout
    // (null when there is none), and a layout put in above the row of the page's buttons.
    QWidget* TakeFromLayout(int id);
    void InsertAboveButtons(QLayout* layout);
    // Pages of many grouped controls: the group boxes (by id) in columns side by side, under the
    // strip and above the page's buttons.
    void ArrangeGroups(const std::vector<std::vector<int>>& columns);
    // Runs an action of the rules and brings the widgets up to date.
    void Act(const std::function<void()>& action);
    // The record shown and the entries picked on it, and the losses kept with the other records.
    PagePicks Picks() const override;
    void RestorePicks(const PagePicks& picks) override;

protected:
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
    void Sync();

    CMachineData& m_image;
    StripPageDecl m_decl;
    std::unique_ptr<CRecordStripForm> m_rules;
    std::vector<StripRow> m_rows;
    QListWidget* m_available = nullptr;
    QListWidget* m_members = nullptr;
    QLayout* m_listsRow = nullptr;
    bool m_syncing = false;
};

// The rules of a page whose record form is made over the form model and the image alone.
template <class Form> StripPageDecl::Rules StripRules()
{
    return [](CFormModel& form, CMachineData& image) -> std::unique_ptr<CRecordStripForm> {
        return std::make_unique<Form>(form, image);
    };
}

// A strip page's maker for its registration row: the page its declaration makes for the context.
template <StripPageDecl (*Decl)(const PageContext&)> QWidget* MakeStripPage(const PageContext& context)
{
    return new CRecordStripPage(context, Decl(context));
}
