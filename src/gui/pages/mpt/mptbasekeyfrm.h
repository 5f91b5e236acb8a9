#pragma once
// The MPT1327 key page: a function for the short and the long press of each side key, and the
// long-press time, for the current system. A stored code its list does not offer shows as nothing
// and stays as stored until the user picks another.

#include "core/model/machinedata.h"
#include "gui/pages/formpage.h"

class QLabel;

class CMptBaseKeyFrm : public CRecordFormPage<MPT_SYSTEM_INFO> {
    Q_OBJECT
public:
    static constexpr int kGroupId = 1913;
    static constexpr int kLongPressId = 2021;
    static constexpr int kLongPressSpin = 2022;
    static constexpr int kLongPressLabel = 2020;
    static constexpr int kPictureId = 1896;
    static constexpr int kCloseId = 1148;
    static constexpr int kHelpId = 1040;

    explicit CMptBaseKeyFrm(const PageContext& context);
    // The picture file the page shows; empty when it shows none.
    QString PicturePath() const;

protected:
    std::vector<PageControl<MPT_SYSTEM_INFO>> Table() const override;
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;

private:
    const ModelState& m_model;
    QLabel* m_picture = nullptr;
};
