#include "gui/pages/analog/signalfrms.h"

#include "core/analog/signalsettingsform.h"

namespace {
CMachineTables& wholeImage(CMachineData& d)
{
    return d;
}
} // namespace

CSignal2TFrm::CSignal2TFrm(const PageContext& context) : CRecordFormPage(context, wholeImage) {}

std::vector<PageControl<CMachineTables>> CSignal2TFrm::Table() const
{
    return SignalSettings::TwoToneTable();
}

void CSignal2TFrm::DeclareParts(CPageSnapshot& parts)
{
    SignalSettings::DeclareParts(parts, Image());
}

void CSignal2TFrm::SetUpRules()
{
    SignalSettings::FillTwoToneLists(Form());
}

CSignal5TFrm::CSignal5TFrm(const PageContext& context) : CRecordFormPage(context, wholeImage) {}

std::vector<PageControl<CMachineTables>> CSignal5TFrm::Table() const
{
    return SignalSettings::FiveToneTable();
}

void CSignal5TFrm::DeclareParts(CPageSnapshot& parts)
{
    SignalSettings::DeclareParts(parts, Image());
}

void CSignal5TFrm::SetUpRules()
{
    SignalSettings::FillFiveToneLists(Form());
}
