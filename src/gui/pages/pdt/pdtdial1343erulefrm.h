#pragma once
// The fifteen numeric dial rules of the 1343-E dialling scheme, in three groups of five. The
// data file has no place for them: the page says so.

#include "gui/pages/pdt/pdtblockpage.h"

class CPdtDial1343eRuleFrm : public CPdtBlockPage<&PDT_PAGE_BLOCKS::Dial1343eRules> {
    Q_OBJECT
public:
    using CPdtBlockPage::CPdtBlockPage;
    static constexpr int kFirstEdit = 1935; // rule n: edit 1935 + 3 (n - 1), its spin the id after

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void OnHelp() override {}
};
