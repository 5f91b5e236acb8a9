#pragma once
// The record-strip page: a table of records of which one is shown at a time, chosen by a strip of
// 8 tabs. A free record's tab is grey; the in-use box takes a record in or out of use, never the
// last one in use. Tables of more than 8 records add the navigation buttons, which move the window
// of 8, and the go-to field (Enter jumps to a record; Escape closes the page). Each page gives its
// parameters, its record controls and how a record is loaded, saved, freed and defaulted.

#include "core/channels/striprules.h"
#include "gui/pages/formpage.h"

#include <cstring>
#include <type_traits>

class CSubTabCtrl;

struct RecordStripParams {
    int total = 8;       // records in the table
    QString namesFormat; // a record's name from its 1-based number ("%1")
};

// Control ids of the strip.
namespace RecordStripIds {
constexpr int Tabs = 1006, InUse = 1015, First = 1016, Previous = 1338, Next = 1337, Last = 1011, GoTo = 1339,
              GoToLabel = 1406;
}

class QKeyEvent;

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
    CRecordStripPage(const QString& pageClass, int captionText, int helpTopicText, RecordStripParams params,
                     QWidget* parent = nullptr);

    int Total() const { return m_params.total; }
    bool HasNavigation() const { return m_window.HasNavigation(); }
    int FirstShown() const { return m_window.First(); }
    int CurrentRecord() const { return m_window.Current(); }
    const CStripWindow& Window() const { return m_window; }
    QString RecordName(int n) const { return m_params.namesFormat.arg(n + 1); }
    CSubTabCtrl* Tabs() const;

    // Shows the window of 8 from first with the record selected; the record shown so far is saved.
    // Nothing happens when first does not start a window or the record is not in it.
    void ShowRecordWindow(int first, int record);
    // The record shown is written into the image.
    void SaveCurrentRecord() { SaveRecord(m_window.Current()); }
    void LoadRecord(int n);
    void SaveRecord(int n);

protected:
    // ---- what each page gives ----
    virtual std::vector<FormItem> RecordControls() const = 0;
    virtual bool IsRecordUsed(int n) const = 0;
    // The controls from record n, which is in use.
    virtual void LoadRecordFields(int n) = 0;
    // The controls into record n, with its in-use marker and its own number.
    virtual void SaveRecordFields(int n) = 0;
    // Record n no longer in use: every byte 0xFF unless the page says otherwise.
    virtual void FreeRecord(int n) = 0;
    // A record newly in use shows these, not its former values.
    virtual void SetRecordDefaults() {}
    // After the controls are loaded: the rules of controls that depend on others.
    virtual void OnRecordLoaded() {}
    // After a record went into or out of use: the records of other tables that point at it.
    virtual void OnInUseChanged() {}
    // The baseline, list entries and spins of the page.
    virtual void SetUpRecords() {}

    void EnableRecordControls(bool enable);
    void ClearRecordControls();
    void UpdateTabMarks();
    void UpdateNavButtons();
    void OnInUseClicked();
    void Navigate(int button);
    void OnGoTo();

    template <class Rec> static void FillFree(Rec& rec)
    {
        static_assert(std::is_trivially_copyable_v<Rec>);
        std::memset(static_cast<void*>(&rec), 0xFF, sizeof rec);
    }

    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<FormItem> Controls() const final;
    void SetUpForm() final;
    void LoadFromImage() final;
    void SaveToImage() final { SaveCurrentRecord(); }
    void setTabCaptions();

    RecordStripParams m_params;
    CStripWindow m_window;
    std::vector<int> m_recordIds;
};
