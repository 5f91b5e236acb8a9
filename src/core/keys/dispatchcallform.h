#pragma once
// The dispatch private call page's rules on its form model: the contact to call, and an ordered
// list of up to 16 digital channels moved between an available list and a chosen list.

#include "core/model/records_channels.h"
#include "core/model/records_dmr.h"
#include "core/model/records_misc.h"
#include "core/pagekit/formmodel.h"

namespace DispatchCallIds {
enum : int {
    IDC_TARGET = 1404,
    IDC_TARGET_LABEL = 1958,
    IDC_RESET_TIME = 1028,
    IDC_RESET_SPIN = 1029,
    IDC_RESET_LABEL = 1027,
    IDC_AVAILABLE = 1026,
    IDC_AVAILABLE_LABEL = 1260,
    IDC_CHOSEN = 1052,
    IDC_CHOSEN_LABEL = 1261,
    IDC_ADD = 1053,
    IDC_REMOVE = 1005,
    IDC_UP = 1764,
    IDC_DOWN = 1765,
    IDC_CLOSE = 1066,
};
}

// The reset time as the page offers it: 0.5 .. 30 s in 0.5 s steps (stored in half seconds).
constexpr double kResetTimeLo = 0.5;
constexpr double kResetTimeHi = 30;

// The target list: none (data 0), then the private and group contacts by their number.
std::vector<FormEntry> DispatchTargets(const DIGITAL_CONTACT_INFO (&contacts)[MAX_DIGITAL_CONTACTS]);
// What the available list offers: the digital channels in use, in table order.
std::vector<FormEntry> DispatchChannels(const CHANNEL_INFO (&channels)[MAX_CHANNELS]);
// The chosen list from the record's 16 slots (a freed slot in the middle is skipped), taken out
// of the available list the page filled with DispatchChannels; then the buttons.
void LoadDispatchChannels(CFormModel& form, const PRIORITY_CALL_INFO& rec,
                          const CHANNEL_INFO (&channels)[MAX_CHANNELS]);
// The chosen list packed into the record from the first slot; the rest free. A chosen channel
// that is no digital channel in use any more goes only where the record already held it: picked
// from a list another writer made stale, it would name whichever channel takes its number next.
void SaveDispatchChannels(const CFormModel& form, PRIORITY_CALL_INFO& rec,
                          const CHANNEL_INFO (&channels)[MAX_CHANNELS]);

void DispatchAdd(CFormModel& form);
void DispatchRemove(CFormModel& form);
// Up on the first entry and Down on the last do nothing.
void DispatchMove(CFormModel& form, bool up);
void DispatchButtons(CFormModel& form);
