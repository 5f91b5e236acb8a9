#pragma once
// The MPT1327 system parameters page: numbering, ident form, own identity, special call number
// and options of the working copy. A new numbering or ident form resets the contacts and a dial
// scheme, so the page asks first and closes the pages that show them.

#include "core/mpt/mptotherform.h"
#include "gui/pages/mpt/mptworkpage.h"

// Its parts take in the group contacts the contact list offers, and the own fleet's scheme.
class CMptOtherFrm
    : public CCoreFormPage<
          CMptWorkPage<&MPT_SYSTEM_INFO::HuntA, &MPT_SYSTEM_INFO::System, &MPT_SYSTEM_INFO::HuntB,
                       &MPT_SYSTEM_INFO::Contacts, &MPT_SYSTEM_INFO::Scheme1343>,
          MptOther::Table> {
    Q_OBJECT
public:
    static constexpr int kTextNumberingQuestion = 7335;
    static constexpr int kTextIdentFormQuestion = 7336;

    explicit CMptOtherFrm(const PageContext& context);

protected:
    void SetUpRules() override;
    void RulesAfterLoad() override;
    void SaveRules() override;

private:
    void onNumbering();
    void onIdentForm();
    void applyLengths();
    void applySpinRanges();
    void showNewNumbering(bool newNumbering);

    const ModelState& m_model;
    MptOther::State m_state;
};
