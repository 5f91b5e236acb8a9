#pragma once
// The base of every settings page: the page life cycle. A page declares the parts of the image
// it shows (Snapshot().Add, and the tables its lists come from). One sync brings page and image
// together, at activation, at write-back, around the frame's dialogs and around the page's own
// actions: the user's edits go in, and when another writer changed a declared part since the last
// sync the page shows the image again. On close it tells its host the document is modified when
// the image no longer matches the baseline. Pages never call each other to refresh.

#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagehost.h"
#include "core/pagekit/pagesnapshot.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CMachineData;
struct CMachineTables;
class QMdiSubWindow;
struct PageRegistration;

class CPageView : public QWidget {
    Q_OBJECT
public:
    // The page's class, caption and help topic are its registration row's.
    explicit CPageView(const PageRegistration& row, QWidget* parent = nullptr);
    ~CPageView() override;

    QString PageClass() const { return objectName(); }
    const PageRegistration& Registration() const { return m_row; }
    // The window caption: the row's, unless what the page shows names it.
    virtual QString Caption() const;
    // The help topic text the Help button opens (0: none): the row's, unless the page's model
    // picks another.
    virtual int HelpTopicText() const;

    // Run once by the frame when the page is in its window: the page declares its baseline, sets
    // up its controls and loads the image (OnInitialUpdate).
    void InitialUpdate();
    bool IsInitialised() const { return m_initialised; }
    // The frame reports activation changes, and deactivates the active page around every dialog it
    // runs. Deactivation syncs (unless the host holds write-back off); activation syncs when
    // another writer changed a declared part meanwhile.
    void Activate(bool active);
    bool IsActivePage() const { return m_active; }
    // The last write-back before the page goes, then the close check.
    void PageClosing();
    // The close check without the close (the program ends and keeps its work before its windows
    // go): the page first writes back what it holds, a value being typed included. displayGone:
    // its display connection broke, so the edits are taken as the controls hold them in memory,
    // with no focus moved and nothing shown again.
    void KeepInImage(bool displayGone);
    // The one sync: commits the focused editor and writes the user's edits (unless the host holds
    // write-back off); when a declared part changed under the page since its last sync, shows the
    // image again; then takes what the image holds as synced.
    void SyncWithImage();
    // The page is shown beside the active one: what another writer changed in its declared parts
    // shows at once, as it would when the page is activated.
    void FollowImage();

    // The image the page was made for. Cancel then puts back every table of it as the visit found
    // them, so the upkeep an edit ran on other tables (references to a freed record) goes too.
    void SetImage(CMachineData* image) { m_image = image; }
    // The image as it is becomes the baseline (after a save).
    virtual void TakeSnapshot();
    // True when a part the page declared lies in the bytes from begin.
    bool Shows(const void* begin, size_t bytes) const { return m_snapshot.Shows(begin, bytes); }
    template <class T> bool Shows(const T& part) const { return Shows(&part, sizeof part); }
    // What the user picked on the page (list entries, the record shown), which the frame hands to
    // the page it makes again for the same region of a table, as a page shown again keeps them;
    // restored, each entry is picked again or, where it went, counts as lost.
    virtual PagePicks Picks() const { return {}; }
    virtual void RestorePicks(const PagePicks& /*picks*/) {}
    // A frame command the page takes itself (File > Import and Export on the list pages with
    // table sheets); false leaves it to the frame.
    virtual bool HandleFrameCommand(int /*id*/) { return false; }
    // True when the image differs from the baseline.
    bool ImageDiffers() const { return m_snapshot.Differs(); }
    // The parts the page declared, for checks over every page.
    const CPageSnapshot& DeclaredParts() const { return m_snapshot; }

    // Every open page, in opening order.
    static const std::vector<CPageView*>& OpenPages();

Q_SIGNALS:
    // The page's own action or its Cancel wrote to the image beyond the user's edits: what the
    // other open pages were made for (the digital protocol) may have turned.
    void ImageRewritten();

protected:
    // Declare the baseline (Snapshot().Add(...)), set up the controls and load the image.
    virtual void OnInitialUpdate() = 0;
    // The user's edits into the image.
    virtual void WriteBack() {}
    // The same as the controls hold them in memory, with no widget changed, shown or measured (the
    // display connection broke, and what drawing needs may be gone). False when an edit could not
    // be taken so. A page whose edits go into the image as they are made has none to take.
    virtual bool TakeEditsInMemory() { return true; }
    // The declared parts were changed by another writer: show the image again.
    virtual void Reload() {}
    // Pending edits commit: the focused control loses the focus, as a click elsewhere would do.
    virtual void CommitPendingEdit();
    virtual void OnActivated(bool /*active*/) {}
    CPageSnapshot& Snapshot() { return m_snapshot; }
    // An action of the page's own on the image: the page syncs first, so the action meets the
    // image with the user's edits and no stale view; then the page shows what the action wrote.
    void RunAction(const std::function<void()>& action);
    // True when another writer changed the declared parts since the page last loaded or wrote.
    bool ChangedSinceSync() const { return m_snapshot.ChangedSinceSync(); }
    // What the image holds now is what the page shows (it wrote or loaded it itself).
    void MarkSynced() { m_snapshot.TakeSynced(); }
    // Closes the page's window (OK): every change is already in the image.
    void ClosePage();
    // Cancel: the page's parts go back to what they held when the visit began (the page opened or
    // was activated), the page shows them, and its window closes without writing back.
    void CancelVisit();
    // False on pages whose dialog has no Cancel, or hides it: the kit hides the page's Cancel.
    virtual bool HasCancel() const { return true; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync(bool writeBack);
    void takeVisit();

    const PageRegistration& m_row;
    CPageSnapshot m_snapshot;
    QPointer<QMdiSubWindow> m_window;
    CMachineData* m_image = nullptr;
    CPageHost* m_host = &ProgramPageHost();
    std::unique_ptr<CMachineTables> m_visitTables;
    bool m_initialised = false;
    bool m_active = false;
    bool m_closing = false;
};

// The open page of that class, or null when it is not open.
template <class Page> Page* FindPage()
{
    for (CPageView* page : CPageView::OpenPages())
        if (auto* found = qobject_cast<Page*>(page))
            return found;
    return nullptr;
}
