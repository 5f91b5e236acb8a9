#pragma once
// The PDT menu, indications and accessories pages: each one block of the PDT page blocks, its
// table and rules in core.

#include "core/pdt/pdtaccessoryform.h"
#include "core/pdt/pdtindicationform.h"
#include "core/pdt/pdtmenuform.h"
#include "gui/pages/pdt/pdtblockpage.h"

// The items the radio's PDT menu offers, laid out as the menu tree.
class CPdtBaseMenuFrm : public CCoreFormPage<CPdtBlockPage<&PDT_PAGE_BLOCKS::Menu>, PdtMenuPage::Table> {
    Q_OBJECT
public:
    using CCoreFormPage::CCoreFormPage;

protected:
    void SetUpRules() override;
};

// 20 indication switches, three of which govern others.
class CPdtBaseUiFrm : public CCoreFormPage<CPdtBlockPage<&PDT_PAGE_BLOCKS::UiIndication>,
                                           PdtIndication::Table, nullptr, PdtIndication::RulesAfterLoad> {
    Q_OBJECT
public:
    using CCoreFormPage::CCoreFormPage;

protected:
    void SetUpRules() override;
};

// The accessory pin's time, function, level and switch.
class CPdtBaseAttachmentsFrm
    : public CCoreFormPage<CPdtBlockPage<&PDT_PAGE_BLOCKS::Accessories>, PdtAccessory::Table, nullptr,
                           PdtAccessory::UpdateEnables> {
    Q_OBJECT
public:
    using CCoreFormPage::CCoreFormPage;
};
