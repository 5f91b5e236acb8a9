#pragma once
// The PDT key assignment pages, portable and mobile: one body. Each key press takes a function
// from the list its page, model, sub-type and press offer; a stored code the list does not offer
// shows as nothing and stays as stored.

#include "core/model/machinedata.h"
#include "core/pdt/pdtbasekeys.h"
#include "gui/pages/formpage.h"

class QLabel;

class CPdtKeyPage : public CRecordFormPage<PDT_KEY_INFO> {
    Q_OBJECT
public:
    static constexpr int kGroupId = 1913;
    static constexpr int kLongPressId = 2021;
    static constexpr int kLongPressSpin = 2022;
    static constexpr int kLongPressLabel = 2020;
    static constexpr int kPictureId = 1896;
    static constexpr int kCloseId = 1148;
    static constexpr int kHelpId = 1040;

    CPdtKeyPage(const PageContext& context, PdtKeys::Page page);
    // The picture file the page shows; empty when it shows none.
    QString PicturePath() const;

protected:
    std::vector<PageControl<PDT_KEY_INFO>> Table() const override;
    void SetUpRules() override;

private:
    PdtKeys::Page m_page;
    const ModelState& m_model;
    QLabel* m_picture = nullptr;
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
