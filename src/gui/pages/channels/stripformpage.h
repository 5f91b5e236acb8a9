#pragma once
// The page of a record table shown eight records at a time on a tab strip, whose rules live in a
// CRecordStripForm: the tabs and the two list boxes follow the form model after every action, the
// other controls through the page's mirror.

#include "core/channels/recordstripform.h"
#include "gui/pages/formpage.h"

#include <memory>

class QListWidget;
struct CMachineTables;

class CStripFormPage : public CFormPage {
    Q_OBJECT
public:
    CStripFormPage(const QString& pageClass, int captionText, int helpTopicText, QWidget* parent = nullptr);
    ~CStripFormPage() override;

    CRecordStripForm& Rules() { return *m_rules; }
    // The record shown again from the image (after another page changed what it lists).
    void RefreshCurrentList();
    QListWidget* ListBox(int id) const;

protected:
    virtual std::unique_ptr<CRecordStripForm> MakeRules(CFormModel& form, CMachineTables& image) = 0;
    virtual const StripIds& StripControlIds() const = 0;
    // Caption text of the name label and its id.
    virtual int NameLabelText() const = 0;
    virtual int NameLabelId() const = 0;
    // The page's own controls: shown below the member lists.
    virtual std::vector<FormItem> OwnControls() const { return {}; }
    virtual void DeclareSnapshot() = 0;
    // Lists, spins and handlers of the page's own controls.
    virtual void SetUpOwn() {}
    // After every action and every write-back: pages that show what this page changed.
    virtual void AfterChange() {}
    // A member entry was selected.
    virtual void OnMemberSelected() {}
    // Runs an action of the rules and brings the widgets up to date.
    void Act(const std::function<void()>& action);
    void Sync();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<FormItem> Controls() const final;
    void SetUpForm() final;
    void LoadFromImage() final;
    void SaveToImage() final;
    void syncList(QListWidget* list, int id);

    std::unique_ptr<CRecordStripForm> m_rules;
    QListWidget* m_available = nullptr;
    QListWidget* m_members = nullptr;
    bool m_syncing = false;
};
