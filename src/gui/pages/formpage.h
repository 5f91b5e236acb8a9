#pragma once
// The plain form page: a page declares its controls as a list of items and its fields as a table
// of bindings, and writes only the handlers that are its own. The widgets are built from the
// items and mirror the page's form model, so the page's rules work on the model alone. Captions
// are text numbers; the close and help buttons act without the page's help.

#include "core/pagekit/formmodel.h"
#include "gui/pages/pageview.h"

#include <functional>
#include <map>
#include <vector>

class CFormMirror;
class CSubSpin;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

enum class FormItemKind : uint8_t {
    Group,       // a titled box holding the items that follow, up to the next group
    Label,       // a caption on a row of its own
    Check,       // check box
    Radio,       // radio button
    List,        // drop-down list, with a label to its left
    ToneList,    // editable list of CTCSS tones and DCS codes (CQtCombox), with a label
    Edit,        // value edit (CSubEdit), with a label to its left and a spin to its right
    Button,      // push button; the buttons in a row share one line
    CloseButton, // closes the page (OK, Cancel, Close)
    HelpButton,  // opens the page's help topic
    Tabs,        // tab strip over records (CSubTabCtrl), across the page
};

struct FormItem {
    FormItemKind kind = FormItemKind::Label;
    int id = 0;
    int text = 0;                  // caption text number; for lists and edits the text of their label
    int label = 0;                 // the id of the label of a list or edit; none when 0
    int spin = 0;                  // the id of the spin paired with an edit; none when 0
    int maxLength = 0;             // edits: longest text; no limit when 0
    int mode = 0;                  // edits: the range check's mode for a spin with a list of texts
    const char* literal = nullptr; // a caption that is no text number (kept as the resource has it)
};

// The OK (1066), Cancel (1088) and Help (1043) buttons most pages share.
std::vector<FormItem> StandardPageButtons();

// Lays the items out into the layout (widgets owned by owner, each named by its id), as a form
// page does; dialogs built the same way use it too. The ids of close and help buttons are added
// to the lists given.
void LayOutFormItems(QWidget* owner, QVBoxLayout* layout, const std::vector<FormItem>& items,
                     std::vector<int>* closeIds = nullptr, std::vector<int>* helpIds = nullptr);

// A dialog's form inside a scroll area that never grows past the screen, so a tall dialog stays
// usable on a small screen; returns the layout to fill. FitToScreen sizes it once it is filled.
QVBoxLayout* ScrollingFormLayout(QWidget* dialog);
void FitToScreen(QWidget* dialog);

class CFormPage : public CPageView {
    Q_OBJECT
public:
    CFormPage(const QString& pageClass, int captionText, int helpTopicText, QWidget* parent = nullptr);
    ~CFormPage() override;

    CFormModel& Form() { return m_form; }
    const CFormModel& Form() const { return m_form; }
    // The widget of a control id; null before the page is set up or for an unknown id.
    QWidget* ControlWidget(int id) const;
    CSubSpin* Spin(int id) const;
    // The help topic text of the page, as the Help button opens it.
    int HelpTopicText() const { return m_helpText; }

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
    // A numeric spin; list spins get their texts with Spin(id)->AddString.
    void SetSpinRange(int spinId, double lo, double hi, double step);
    // The column of widgets that the items are laid into; pages that lay out more add to it.
    QVBoxLayout* PageLayout() const { return m_layout; }
    CFormMirror* Mirror() const { return m_mirror; }

    void OnInitialUpdate() override;
    void WriteBack() override { SaveToImage(); }
    virtual void OnHelp();

private:
    void build();
    void dispatch(int id);

    CFormModel m_form;
    CFormMirror* m_mirror = nullptr;
    QVBoxLayout* m_layout = nullptr;
    int m_captionText;
    int m_helpText;
    std::map<int, std::function<void()>> m_handlers;
    std::vector<int> m_closeIds;
    std::vector<int> m_helpIds;
};
