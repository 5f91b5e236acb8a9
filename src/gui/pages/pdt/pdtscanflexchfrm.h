#pragma once
// The PDT flexible channels, one grid row per record in record-index order: channel number, two
// frequencies, an option, two codes and a name.

#include "core/pdt/pdtflexchannels.h"
#include "gui/pages/pdt/pdtchannelgridpage.h"

class CPdtScanFlexChFrm : public CPdtChannelGridPage {
    Q_OBJECT
public:
    explicit CPdtScanFlexChFrm(const PageContext& context);

protected:
    void AfterImport() override { ReloadGrid(); }

private:
    CPdtFlexChannels m_rules;
};
