#pragma once
// The radio menu pages: which entries the radio's own menu offers, as 62 switches. The plain
// variant lists them in one box, the grouped one in boxes by menu part; both edit the same record.
// Opening applies the master switches (a part switched off has its entries off): where the stored
// record disagrees, the page stores the switches as it shows them.

#include "core/keys/radiomenuform.h"
#include "gui/pages/formpage.h"

#include <set>

class CMenuPageBase : public CRecordFormPage<RADIO_MENU_INFO> {
public:
    CMenuPageBase(const PageContext& context, MenuVariant variant);
    MenuVariant Variant() const { return m_variant; }

protected:
    PageControl<RADIO_MENU_INFO> Switch(int item) const;
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override;

private:
    MenuVariant m_variant;
    const ModelState& m_model;
    std::set<int> m_normalised; // switches the opening rules changed from the stored record
};

class CMenuFrm : public CMenuPageBase {
    Q_OBJECT
public:
    explicit CMenuFrm(const PageContext& context) : CMenuPageBase(context, MenuVariant::Plain) {}

protected:
    std::vector<PageControl<RADIO_MENU_INFO>> Table() const override;
};

class CMenuHuxFrm : public CMenuPageBase {
    Q_OBJECT
public:
    explicit CMenuHuxFrm(const PageContext& context) : CMenuPageBase(context, MenuVariant::Grouped) {}

protected:
    std::vector<PageControl<RADIO_MENU_INFO>> Table() const override;
};
