#pragma once
// The PDT key assignment pages, portable and mobile: one body. Each key press takes a function
// from the list its page, model, sub-type and press offer.

#include "core/model/machinedata.h"
#include "core/pdt/pdtbasekeys.h"
#include "gui/pages/sidekeypage.h"

class CPdtKeyPage : public CSideKeyPage<PDT_KEY_INFO, &PDT_KEY_INFO::Bytes> {
    Q_OBJECT
public:
    CPdtKeyPage(const PageContext& context, PdtKeys::Page page);

protected:
    std::vector<SideKeyPress> Presses() const override;
    int FunctionText(int code) const override;
    const char* PictureName() const override;

private:
    PdtKeys::Page m_page;
    const ModelState& m_model;
};

class CPdtBaseKeyFrm : public CPdtKeyPage {
    Q_OBJECT
public:
    explicit CPdtBaseKeyFrm(const PageContext& context) : CPdtKeyPage(context, PdtKeys::Page::Portable) {}
};

class CPdtBaseMobileKeyFrm : public CPdtKeyPage {
    Q_OBJECT
public:
    explicit CPdtBaseMobileKeyFrm(const PageContext& context) : CPdtKeyPage(context, PdtKeys::Page::Mobile) {}
};
