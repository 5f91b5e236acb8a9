#pragma once
// The PDT fixed channels: the two bases, the option, the control-list version and the scan range
// above the main table (one grid row per channel record, moved up and down), and the extra table
// of ten fixed rows below it. A channel is entered by its number; both frequencies follow from
// the bases.

#include "core/pdt/pdtfixedchannels.h"
#include "gui/pages/pdt/pdtchannelgridpage.h"

#include <map>

class CSecondGrid;
class CSubEdit;
class CSubSpin;

class CPdtScanFixChFrm : public CPdtChannelGridPage {
    Q_OBJECT
public:
    static constexpr int kBase1 = 1926, kBase2 = 1927, kOption = 1922, kVersion = 1928;
    static constexpr int kScanLow = 1899, kScanHigh = 1902;
    static constexpr int kExtraGrid = 1190;

    explicit CPdtScanFixChFrm(const PageContext& context);

    CSecondGrid* ExtraGrid() const { return m_extra; }
    CSubEdit* HeaderEdit(int id) const { return m_edits.at(id); }

protected:
    void OnInitialUpdate() override;
    void SwapRecords(int a, int b) override { m_rules.SwapMain(a, b); }
    void ShowMovedRow(int row, int slot) override;
    void WriteBack() override;
    bool TakeEditsInMemory() override;
    void Reload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSubEdit* headerEdit(int id, int label, int text, int maxLength, int spin, double lo, double hi);
    void loadHeader();
    // A header field the user changed: judged by the field (reason: how it was left), shown as it
    // is stored, and stored.
    void commitHeader(int id, Qt::FocusReason reason);
    // What a header field holds, as the field takes it, stored without the field shown again;
    // false where it holds nothing the field takes.
    bool storeHeader(int id);

    CPdtFixedChannels m_rules;
    CSecondGrid* m_extra = nullptr;
    std::map<int, CSubEdit*> m_edits;
    std::map<int, bool> m_dirty;
    class QGridLayout* m_header = nullptr;
    bool m_loading = false;
};
