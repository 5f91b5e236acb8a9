/*
 * Wires the positioning form's controls to m_rules, which decides what each change means.
 * SetUpRules prepares the controls first and then attaches the handlers; loading and saving reach
 * the same object through the overrides in the class.
 */
#include "gui/pages/radio/gpsfrm.h"

#include "gui/controls/subspin.h"

#include <QToolButton>

using namespace GpsIds;

CGpsFrm::CGpsFrm(const PageContext& context)
    : CCoreFormPage(context, [](CMachineData& d) -> GPS_INFO& { return d.m_generalSettings.Gps; }),
      m_rules(std::make_unique<CGpsForm>(Form(), context.image.Model()))
{
}

CGpsFrm::~CGpsFrm() = default;

void CGpsFrm::SetUpRules()
{
    m_rules->SetUpControls();
    On(ReportType, [this] { m_rules->OnReportTypeChange(); });
    On(DataSave, [this] { m_rules->OnDataSaveClick(); });
    // Both ID fields share one handler, so the id passed tells it which field was left.
    On(DestinationId, [this] { m_rules->OnIdLeft(DestinationId); });
    On(CommandId, [this] { m_rules->OnIdLeft(CommandId); });
    On(Distance, [this] { m_rules->OnDistanceLeft(); });
    // The distance steps off, 100 .. 10000, off: the spin has no range of its own.
    if (CSubSpin* spin = Spin(DistanceSpin)) {
        connect(spin->UpButton(), &QToolButton::clicked, this, [this] { m_rules->OnDistanceStep(1); });
        connect(spin->DownButton(), &QToolButton::clicked, this, [this] { m_rules->OnDistanceStep(-1); });
    }
}
