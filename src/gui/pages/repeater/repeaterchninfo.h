#pragma once
// The repeater's channel list: one row per used channel with the fields edited most, each edited
// in place and written into the channel's section when committed. Adding, deleting and activating
// channels go through the frame, which keeps the tree, the channel pages and the active channel
// in step.

#include "core/repeater/repeaterchntexts.h"
#include "core/repeater/repeaterdata.h"
#include "gui/pages/gridpage.h"

class QIcon;
class QMenu;
class CRepeaterChannelHost;

class CRepeaterChnInfo : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kAddButtonId = 1475;
    static constexpr int kDeleteButtonId = 1476;
    static constexpr int kSetActiveId = 1472;

    explicit CRepeaterChnInfo(const RepeaterPageContext& context);

    // The frame's add, delete and activate for the channel of the current row.
    void AddChannel(int kind);
    void OnAdd() override;
    void OnDelete() override;
    void OnSetActive();
    // The row icon of index 0..5 (analog, digital, mixed; 3 more for the active channel).
    static QIcon ChannelIcon(int index);
    // The add menu is handed here instead of being shown (tests).
    static void SetAddMenuHookForTests(void (*hook)(QMenu*));

protected:
    QString CheckName(int slot, int row, const QString& name) const override;
    int RowNumberWidthTwips() const override { return 800; }
    // Every change is in the document at once: there is nothing to cancel.
    bool HasCancel() const override { return false; }
    void OnInitialUpdate() override;
    void OnActivated(bool active) override;
    void OnRowsReloaded() override;
    void AfterRecordChange() override;
    bool event(QEvent* event) override;

private:
    void RefreshTexts();
    REPEATER_CHANNEL_INFO& Channel(int slot) const { return m_data.Channels()[slot]; }
    void WriteChannel(int slot);
    void ApplyIcons();
    // The tree item of the current row's channel, the open editor committed; null when none.
    // The channel of the current row, its edit committed; -1 for none.
    int CurrentChannel();

    RepeaterData& m_data;
    CRepeaterChannelHost* m_host;
    REPEATER_CHN_TEXTS m_texts; // the lists' texts, refreshed at each load
    QPushButton* m_setActive = nullptr;
    bool m_northAmerica = false; // the region's marker: bandwidth fixed
};
