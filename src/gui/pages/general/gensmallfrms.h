#pragma once
// The small general-settings pages: key lock, battery save, temperature protection, lone worker
// and VOX. Their tables and rules are in core; a page binds them.

#include "core/general/gensmallforms.h"
#include "gui/pages/general/genformpage.h"

class CGenKeyLockFrm
    : public CCoreFormPage<CGenFormPage<GEN_MISC_INFO>, KeyLockTable, KeyLockSetUp, KeyLockRule> {
    Q_OBJECT
public:
    explicit CGenKeyLockFrm(const PageContext& context);
};

class CGenSaveFrm
    : public CCoreFormPage<CGenFormPage<GEN_MISC_INFO>, BatterySaveTable, BatterySaveSetUp, BatterySaveRule> {
    Q_OBJECT
public:
    explicit CGenSaveFrm(const PageContext& context);
};

class CGenTemperatureProtectionFrm : public CCoreFormPage<CGenFormPage<GEN_MISC_INFO>, TemperatureTable> {
    Q_OBJECT
public:
    explicit CGenTemperatureProtectionFrm(const PageContext& context);
};

// Shares its block with the man-down page, so it compares that block beside the general area.
class CGenLoneWorkFrm
    : public CCoreFormPage<CGenFormPage<MAN_DOWN_INFO>, LoneWorkerTable, LoneWorkerSetUp, LoneWorkerRule> {
    Q_OBJECT
public:
    explicit CGenLoneWorkFrm(const PageContext& context);

protected:
    void DeclareParts(CPageSnapshot& parts) override;
};

class CGenVoxFrm : public CCoreFormPage<CGenFormPage<GEN_VOX_INFO>, VoxTable> {
    Q_OBJECT
public:
    explicit CGenVoxFrm(const PageContext& context);

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override { VoxRule(Form(), false); }
    void SaveRules() override;

private:
    bool m_switchedOff = false;
};
