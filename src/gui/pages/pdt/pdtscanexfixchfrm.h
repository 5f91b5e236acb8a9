#pragma once
// The PDT extended fixed channels: the band table (up to 20 contiguous channel ranges with start
// frequencies and steps) above the channel grid, whose frequencies follow from the bands. A band
// change that replaces the channel list asks first.

#include "core/pdt/pdtextfixedchannels.h"
#include "gui/pages/pdt/pdtchannelgridpage.h"

class CSecondGrid;

class CPdtScanExFixChFrm : public CPdtChannelGridPage {
    Q_OBJECT
public:
    static constexpr int kBandGrid = 1190;
    static constexpr int kAddBand = 1054, kDeleteBand = 1008;

    explicit CPdtScanExFixChFrm(const PageContext& context);

    CSecondGrid* BandGrid() const { return m_bands; }
    void OnAddBand();
    void OnDeleteBand();

protected:
    int CreateRecord() override;
    void SwapRecords(int a, int b) override { m_rules.SwapChannels(a, b); }
    void OnInitialUpdate() override;
    void WriteBack() override;
    bool TakeEditsInMemory() override;
    void Reload() override;

private:
    // Stores the bands when no channel list goes with them, or when the user agrees to it.
    void applyBands(const std::optional<std::vector<PdtScan::Band>>& bands, bool resetsChannels);

    CPdtExtFixedChannels m_rules;
    CSecondGrid* m_bands = nullptr;
    int m_newChannel = 1;
};
