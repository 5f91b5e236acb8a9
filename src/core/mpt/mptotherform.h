#pragma once
// The MPT1327 system parameters page on the form model: numbering, ident form, the own identity
// (prefix, fleet or blocks, ident) checked against the numbering, the special call number and
// the options of the hunting blocks. The cascades of a new numbering or ident form are
// MptNumbering's; the page asks before it runs them.

#include "core/model/modelstate.h"
#include "core/model/records_mpt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <cstdint>
#include <vector>

namespace MptOtherIds {
enum : int {
    IDC_NUMBERING = 1998,
    IDC_IDENT_FORM = 1999,
    IDC_PREFIX = 1933,
    IDC_FLEET = 1935,
    IDC_FLEET_SPIN = 3650,
    IDC_GROUP_BLOCK = 1937,
    IDC_GROUP_BLOCK_LABEL = 1936,
    IDC_GROUP_BLOCK_SPIN = 3664,
    IDC_IDENT = 1939,
    IDC_VALUE = 1942,
    IDC_CONTACT = 3480,
    IDC_MODE = 3524,
    IDC_MODE_LABEL = 3523,
    IDC_SPECIAL_OFF = 3643,
    IDC_SPECIAL = 1946,
    IDC_SPECIAL_LABEL = 1947,
};
constexpr int kRadios[6] = {3637, 3638, 3639, 3033, 3640, 3659};
} // namespace MptOtherIds

namespace MptOther {

using W = MPT_SYSTEM_INFO;

// What the page keeps beside its controls: the block lists of the CPS key and the last accepted
// own identity, which comes back when an entry is refused.
struct State {
    std::vector<uint16_t> rangeS, rangeG;
    QString prefix, fleet, ident, special;
};

std::vector<PageControl<W>> Table();
// The lists and what the sub-type shows.
void SetUp(CFormModel& form, const ModelState& model);
// The group contacts of the table as the contact list offers them.
void FillContactList(CFormModel& form, const W& work);
// After the bound fields: the own identity by numbering, the radio choice, the special number.
void Load(CFormModel& form, const W& work, State& state);
// What the numbering and ident form shown enable, limit and (for a user's change, not a load)
// set to their defaults; a new numbering also starts the special number and CPS blocks again.
void ShowNumbering(CFormModel& form, const W& work, State& state, bool userChange, bool newNumbering = false);
// The edit checks on leaving an edit.
void OnPrefix(CFormModel& form, State& state);
void OnFleet(CFormModel& form, const W& work, State& state);
void OnGroupBlock(CFormModel& form, const State& state);
void OnIdent(CFormModel& form, State& state);
void OnValue(CFormModel& form);
void OnSpecial(CFormModel& form, State& state);
void OnSpecialOff(CFormModel& form);
// The page's own fields, as far as the user edited them.
void Save(const CFormModel& form, W& work);

} // namespace MptOther
