#pragma once
// The audio settings: four levels, the audio lists, the options some models have, the speaker mode
// of the mobiles and two hidden zone references. It lists the zones, so a change of the zones made
// elsewhere reloads it on its next activation (after its own pending edits went in).

#include "core/general/genpages.h"
#include "gui/pages/general/genformpage.h"

class CGenAudioFrm : public CCoreFormPage<CGenFormPage<GenRec>, GenAudioTable> {
    Q_OBJECT
public:
    explicit CGenAudioFrm(const PageContext& context);

protected:
    void DeclareParts(CPageSnapshot& parts) override;
    void SetUpRules() override;
    void RulesAfterLoad() override { GenAudioFillZones(Form(), Image()); }
};
