#pragma once
// The PDT menu, indications and accessories pages: each one block of the PDT page blocks, its
// table and rules in core.

#include "gui/pages/pdt/pdtblockpage.h"

// The items the radio's PDT menu offers, laid out as the menu tree.
class CPdtBaseMenuFrm : public CPdtBlockPage<&PDT_PAGE_BLOCKS::Menu> {
    Q_OBJECT
public:
    using CPdtBlockPage::CPdtBlockPage;

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void SetUpRules() override;
};

// 20 indication switches, three of which govern others.
class CPdtBaseUiFrm : public CPdtBlockPage<&PDT_PAGE_BLOCKS::UiIndication> {
    Q_OBJECT
public:
    using CPdtBlockPage::CPdtBlockPage;

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;
};

// The accessory pin's time, function, level and switch.
class CPdtBaseAttachmentsFrm : public CPdtBlockPage<&PDT_PAGE_BLOCKS::Accessories> {
    Q_OBJECT
public:
    using CPdtBlockPage::CPdtBlockPage;

protected:
    std::vector<PageControl<PDT_PAGE_BLOCKS>> Table() const override;
    void RulesAfterLoad() override;
};
