#pragma once
// The portable radios' programmable keys: a function for each short and long press of TK, the
// side keys and, by model, the accessory keys and P4..P6, the two long-press times and the
// designated channels of the side keys; with the radio's picture beside.

#include "gui/pages/keys/keypage.h"

class QLabel;

class CKeySetButtonFrm : public CKeyPageBase {
    Q_OBJECT
public:
    explicit CKeySetButtonFrm(const PageContext& context);
    // The picture file the page shows; empty when it shows none.
    QString PicturePath() const;

protected:
    std::vector<PageControl<KEY_FUNC_INFO>> Table() const override;
    void SetUpRules() override;
    void RulesAfterLoad() override;

private:
    QLabel* m_picture = nullptr;
};
