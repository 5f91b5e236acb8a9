#pragma once
// The positioning settings: reports, time zone, message IDs, intervals, distance, display format
// and the saving of position data. The rules are the core form's; the page binds them.

#include "core/general/gpsform.h"
#include "gui/pages/general/genformpage.h"

#include <memory>

class CGpsFrm : public CCoreFormPage<CGenFormPage<GPS_INFO>, CGpsForm::Table> {
    Q_OBJECT
public:
    explicit CGpsFrm(const PageContext& context);
    ~CGpsFrm() override;

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override { m_rules->RulesAfterLoad(Record()); }
    void SaveRules() override { m_rules->SaveRules(Record()); }

private:
    std::unique_ptr<CGpsForm> m_rules;
};
