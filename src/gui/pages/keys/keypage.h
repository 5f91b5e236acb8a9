#pragma once
// What the two programmable key pages share: the key block is their part of the image, the
// long-press times and the key press rows are rows of their tables.

#include "core/keys/keypageform.h"
#include "core/model/machinedata.h"
#include "core/model/modelstate.h"
#include "gui/pages/formpage.h"

class CKeyPageBase : public CRecordFormPage<KEY_FUNC_INFO> {
public:
    explicit CKeyPageBase(const PageContext& context);

protected:
    const ModelState& Model() const { return m_model; }
    // The lists' inputs: the image's model state and the start directory's markers.
    KeyListInput ListInput() const;
    // A long-press time: shown (stored + 1) x 0.5 s, 0.5 s steps up to hi.
    static PageControl<KEY_FUNC_INFO> LongPress(int id, int text, int label, int spin,
                                                uint8_t KEY_FUNC_INFO::*field, double hi);
    static PageControl<KEY_FUNC_INFO> KeyRow(const KeyPressRow& row);

private:
    const ModelState& m_model;
};
