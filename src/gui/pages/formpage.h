#pragma once
// The plain form page: a page declares its controls as a list of items and its fields as a table
// of bindings, and writes only the handlers that are its own. The widgets are built from the
// items and mirror the page's form model, so the page's rules work on the model alone. Captions
// are text numbers; the close and help buttons act without the page's help.

#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"
#include "gui/pages/pageregistry.h"
#include "gui/pages/pageview.h"

#include <functional>
#include <map>
#include <type_traits>
#include <vector>

class QLabel;

class CFormMirror;
class CSubEdit;
class CSubSpin;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

// The OK (1066), Cancel (1088) and Help (1043) buttons most pages share.
std::vector<FormItem> StandardPageButtons();
// OK (by its id) and Help, for pages whose dialog has no Cancel.
std::vector<FormItem> PageButtonsWithoutCancel(int ok = 1066);
// The caption of Cancel: a close button with it undoes the visit.
constexpr int kCancelText = 90001;

// Lays the items out into the layout (widgets owned by owner, each named by its id), as a form
// page does; dialogs built the same way use it too. The ids of close and help buttons are added
// to the lists given.
void LayOutFormItems(QWidget* owner, QVBoxLayout* layout, const std::vector<FormItem>& items,
                     std::vector<int>* closeIds = nullptr, std::vector<int>* helpIds = nullptr);

// The edit of an edit item and the spin paired with it, named by their ids, as a form page lays
// them out: longest text, the characters typing takes, the spin's range or texts.
CSubEdit* NewItemEdit(const FormItem& item, QWidget* parent);
CSubSpin* NewItemSpin(const FormItem& item, QWidget* parent);

// A dialog's form inside a scroll area that never grows past the screen, so a tall dialog stays
// usable on a small screen; returns the layout to fill. FitToScreen sizes it once it is filled.
QVBoxLayout* ScrollingFormLayout(QWidget* dialog);
void FitToScreen(QWidget* dialog);

class CFormPage : public CPageView {
    Q_OBJECT
public:
    explicit CFormPage(const PageRegistration& row, QWidget* parent = nullptr);
    ~CFormPage() override;

    CFormModel& Form() { return m_form; }
    const CFormModel& Form() const { return m_form; }
    // The entries picked in the page's list boxes.
    PagePicks Picks() const override;
    void RestorePicks(const PagePicks& picks) override;
    // The widget of a control id; null before the page is set up or for an unknown id.
    QWidget* ControlWidget(int id) const;
    CSubSpin* Spin(int id) const;

protected:
    // The page's controls, in the order they are laid out.
    virtual std::vector<FormItem> Controls() const = 0;
    // After the controls exist: the baseline, list entries, spin ranges, controls shown by model.
    virtual void SetUpForm() {}
    virtual void LoadFromImage() {}
    virtual void SaveToImage() {}
    // The user changed a control that has no handler of its own (On).
    virtual void OnControlChanged(int /*id*/) {}
    // The handler of one control: a click, a list selection, an edit letting go of the focus.
    void On(int id, std::function<void()> handler);
    // The rule of an edit or editable list run as the user types (or steps it by its arrows), and
    // the one run when its editing finishes (Enter, or the focus left).
    void OnTyped(int id, std::function<void()> handler);
    void OnFinished(int id, std::function<void()> handler);
    // A numeric spin; list spins get their texts with Spin(id)->AddString.
    void SetSpinRange(int spinId, double lo, double hi, double step);
    void SetSpinRanges(const std::vector<SpinRange>& spins);
    // The longest text typed into an edit or editable list; a longer text the page shows stays
    // whole.
    void SetTextLimit(int id, int limit);
    // The column of widgets that the items are laid into; pages that lay out more add to it.
    QVBoxLayout* PageLayout() const { return m_layout; }
    // A key layout's picture in the start directory's pic/ folder (never the working directory);
    // empty in an OEM start directory, without a name or without the file.
    static QString KeyPicturePath(const char* name);
    // The picture at the right of the page's first row of columns; null when it does not load.
    QLabel* AddSidePicture(const QString& path, int id);
    CFormMirror* Mirror() const { return m_mirror; }

    void OnInitialUpdate() override;
    // The user's edits into the image; then there are none.
    void WriteBack() override;
    // The form's values are the page's already: the write-back takes them, the widgets no longer
    // following the form.
    bool TakeEditsInMemory() override;
    // Another writer changed the page's parts: the image shown again, as a load.
    void Reload() override;
    virtual void OnHelp();
    // The page's close button asks first; a page whose entries cannot be taken stays open.
    virtual bool CloseAllowed() { return true; }

private:
    void build();
    void dispatch(int id);

    CFormModel m_form;
    CFormMirror* m_mirror = nullptr;
    QVBoxLayout* m_layout = nullptr;
    std::map<int, std::function<void()>> m_handlers;
    std::map<int, std::function<void()>> m_typed;
    std::map<int, std::function<void()>> m_finished;
    std::vector<int> m_closeIds;
    std::vector<int> m_cancelIds;
    std::vector<int> m_helpIds;
    std::vector<int> m_pickLists; // list boxes: the user picks entries from them
};

// A form page over one record of the image: its table of rows gives the layout, the field
// bindings and the spin ranges, and loading and saving the record are the kit's. The page adds
// only its own rules: handlers, lists its rules fill, rules after each load, fields of its own.
template <class Rec> class CRecordFormPage : public CFormPage {
public:
    using RecordOf = Rec& (*)(CMachineData&);
    // Class, caption and help topic come from the page's registration row.
    CRecordFormPage(const PageContext& context, RecordOf record)
        : CFormPage(context.registration), m_image(context.image), m_record(record)
    {
    }
    CMachineData& Image() const { return m_image; }
    Rec& Record() const { return m_record(m_image); }
    // The page's fields, in table order.
    const std::vector<FieldBinding<Rec>>& Bindings() const { return m_bindings; }

protected:
    virtual std::vector<PageControl<Rec>> Table() const = 0;
    // The parts of the image the page shows (its baseline and what it reloads): its record.
    // A page over the whole image (its rows reach several blocks) declares its parts itself.
    virtual void DeclareParts(CPageSnapshot& parts)
    {
        if constexpr (std::is_copy_constructible_v<Rec>)
            parts.Add(Record());
    }
    // Handlers and the lists the page's rules fill, once the controls exist.
    virtual void SetUpRules() {}
    // After every load: what the loaded values enable, show or offer.
    virtual void RulesAfterLoad() {}
    // After the table's fields: the fields the page's rules save themselves.
    virtual void SaveRules() {}

private:
    const std::vector<PageControl<Rec>>& table() const
    {
        if (m_table.empty())
            m_table = Table();
        return m_table;
    }
    std::vector<FormItem> Controls() const final { return PageItems<Rec>(table()); }
    void SetUpForm() final
    {
        DeclareParts(Snapshot());
        WatchListSources<Rec>(Snapshot(), table(), Image());
        m_bindings = PageBindings<Rec>(table());
        FillPageLists<Rec>(Form(), table());
        SetSpinRanges(PageSpinRanges<Rec>(table()));
        for (const auto& row : table())
            if (row.onChange)
                On(row.item.id, [this, rule = row.onChange] { rule(Form()); });
        SetUpRules();
    }
    void LoadFromImage() final
    {
        FillSourceLists<Rec>(Form(), table(), Image());
        LoadFields<Rec>(Form(), Record(), m_bindings);
        RulesAfterLoad();
    }
    void SaveToImage() final
    {
        SaveFields<Rec>(Form(), Record(), m_bindings);
        SaveRules();
    }

    CMachineData& m_image;
    RecordOf m_record;
    mutable std::vector<PageControl<Rec>> m_table;
    std::vector<FieldBinding<Rec>> m_bindings;
};

// A form page whose table and plain rules are core functions: Base is the page's style over its
// record (CRecordFormPage<Rec> or a style derived from it), Rows its table, SetUp the rule run once
// the controls exist and AfterLoad the one run after every load (nullptr: none). The page class
// holds only what is its own: its record, its parts, rules that need more than the form.
template <class Base, auto Rows, auto SetUp = nullptr, auto AfterLoad = nullptr>
class CCoreFormPage : public Base {
public:
    using Base::Base;

protected:
    decltype(Rows()) Table() const override { return Rows(); }
    void SetUpRules() override
    {
        if constexpr (!std::is_null_pointer_v<decltype(SetUp)>)
            SetUp(this->Form());
    }
    void RulesAfterLoad() override
    {
        if constexpr (!std::is_null_pointer_v<decltype(AfterLoad)>)
            AfterLoad(this->Form());
    }
};
