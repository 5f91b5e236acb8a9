#pragma once
// The language of the radio's display menus, from the languages the model's radio offers. It edits
// the identity block, which is its snapshot.

#include "core/general/genpages.h"
#include "gui/pages/formpage.h"

class CGenLanguageFrm : public CCoreFormPage<CRecordFormPage<RADIO_IDENT_INFO>, GenLanguageTable> {
    Q_OBJECT
public:
    explicit CGenLanguageFrm(const PageContext& context);

protected:
    void SetUpRules() override;
    // The image's model state carries the code into the data file's header.
    void SaveRules() override;
};
