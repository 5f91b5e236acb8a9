#pragma once
// The MPT1327 key page: a function for the short and the long press of each side key, and the
// long-press time, for the current system.

#include "core/model/machinedata.h"
#include "gui/pages/sidekeypage.h"

class CMptBaseKeyFrm : public CSideKeyPage<MPT_SYSTEM_INFO, &MPT_SYSTEM_INFO::Keys> {
    Q_OBJECT
public:
    explicit CMptBaseKeyFrm(const PageContext& context);

protected:
    void DeclareParts(CPageSnapshot& parts) override;
    std::vector<SideKeyPress> Presses() const override;
    int FunctionText(int code) const override;
    const char* PictureName() const override;

private:
    const ModelState& m_model;
};
