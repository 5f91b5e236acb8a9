/*
 * Two settings pages share one form page over the machine's tables; each hands it one function
 * that supplies its control rows and another that fills its lists.
 */
#include "gui/pages/analog/signalfrms.h"

#include "core/analog/signalsettingsform.h"

namespace {
// Returned by reference, so the form works on the machine's own tables and not on a copy.
CMachineTables& wholeImage(CMachineData& d)
{
    return d;
}
} // namespace

CSignalSettingsFrm::CSignalSettingsFrm(const PageContext& context, Rows rows, FillLists fillLists)
    : CRecordFormPage(context, wholeImage), m_rows(rows), m_fillLists(fillLists)
{
}

std::vector<PageControl<CMachineTables>> CSignalSettingsFrm::Table() const
{
    return m_rows();
}

void CSignalSettingsFrm::DeclareParts(CPageSnapshot& parts)
{
    SignalSettings::DeclareParts(parts, Image());
}

void CSignalSettingsFrm::SetUpRules()
{
    m_fillLists(Form());
}

CSignal2TFrm::CSignal2TFrm(const PageContext& context)
    : CSignalSettingsFrm(context, SignalSettings::TwoToneTable, SignalSettings::FillTwoToneLists)
{
}

CSignal5TFrm::CSignal5TFrm(const PageContext& context)
    : CSignalSettingsFrm(context, SignalSettings::FiveToneTable, SignalSettings::FillFiveToneLists)
{
}
