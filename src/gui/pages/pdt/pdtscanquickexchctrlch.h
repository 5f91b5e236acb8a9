#pragma once
// The 32 PDT quick-exchange control channels, one fixed grid row each: channel number, site
// number, code and text. There is no Add or Delete: clearing the channel number frees an entry.
// The table lives in the image while the program runs; no data file carries it, as the page says.

#include "core/pdt/pdtquickexch.h"
#include "gui/pages/gridpage.h"
#include "gui/pages/pageregistry.h"

class CPdtScanQuickExchCtrlCh : public CGridPage {
    Q_OBJECT
public:
    static constexpr int kNoteId = 1006;

    explicit CPdtScanQuickExchCtrlCh(const PageContext& context);
    // One closing button: every change is in the image already.
    bool HasCancel() const override { return false; }

protected:
    bool HasFilterRow() const override { return false; }
    bool HasAddDelete() const override { return false; }
    void OnInitialUpdate() override;

private:
    CPdtQuickExch m_rules;
};
