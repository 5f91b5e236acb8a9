#pragma once
// The PDT flexible channels, one grid row per record in record-index order: channel number, two
// frequencies, an option, two codes and a name.

#include "core/pdt/pdtflexchannels.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CPdtScanFlexChFrm : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kExport = 32976;
    static constexpr int kImport = 32975;

    explicit CPdtScanFlexChFrm(const PageContext& context);

protected:
    int FullText() const override { return 6552; }
    bool HasFilterRow() const override { return false; }
    int CreateRecord() override;
    void OnInitialUpdate() override;

private:
    CPdtFlexChannels m_rules;
};
