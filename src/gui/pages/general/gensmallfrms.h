#pragma once
// The small general-settings pages: key lock, battery save, temperature protection, lone worker
// and VOX. Their tables and rules are in core; a page binds them.

#include "core/general/gensmallforms.h"
#include "gui/pages/general/genformpage.h"

class CGenKeyLockFrm : public CGenFormPage<GEN_MISC_INFO> {
    Q_OBJECT
public:
    explicit CGenKeyLockFrm(const PageContext& context);

protected:
    std::vector<PageControl<GEN_MISC_INFO>> Table() const override { return KeyLockTable(); }
    void SetUpRules() override;
    void RulesAfterLoad() override { KeyLockRule(Form()); }
};

class CGenSaveFrm : public CGenFormPage<GEN_MISC_INFO> {
    Q_OBJECT
public:
    explicit CGenSaveFrm(const PageContext& context);

protected:
    std::vector<PageControl<GEN_MISC_INFO>> Table() const override { return BatterySaveTable(); }
    void SetUpRules() override;
    void RulesAfterLoad() override { BatterySaveRule(Form()); }
};

class CGenTemperatureProtectionFrm : public CGenFormPage<GEN_MISC_INFO> {
    Q_OBJECT
public:
    explicit CGenTemperatureProtectionFrm(const PageContext& context);

protected:
    std::vector<PageControl<GEN_MISC_INFO>> Table() const override { return TemperatureTable(); }
};

// Shares its block with the man-down page, so it compares that block beside the general area.
class CGenLoneWorkFrm : public CGenFormPage<MAN_DOWN_INFO> {
    Q_OBJECT
public:
    explicit CGenLoneWorkFrm(const PageContext& context);

protected:
    std::vector<PageControl<MAN_DOWN_INFO>> Table() const override { return LoneWorkerTable(); }
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override { LoneWorkerRule(Form()); }
};

class CGenVoxFrm : public CGenFormPage<GEN_VOX_INFO> {
    Q_OBJECT
public:
    explicit CGenVoxFrm(const PageContext& context);

protected:
    std::vector<PageControl<GEN_VOX_INFO>> Table() const override { return VoxTable(); }
    void SetUpRules() override;
    void RulesAfterLoad() override { VoxRule(Form(), false); }
    void SaveRules() override;

private:
    bool m_switchedOff = false;
};
