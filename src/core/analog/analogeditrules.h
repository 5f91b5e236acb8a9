#pragma once
// The rules both analog channel edit dialogs share, on their form model: which check boxes may be
// set (a rule that disables one also clears it, so the cleared value is what is stored) and which
// entries the receive squelch-mode list offers. A rule reads the channel record when given one,
// else the dialog's controls.

#include "core/model/records_channels.h"
#include "core/pagekit/formmodel.h"

#include <QString>
#include <functional>

namespace AnalogEditId {
constexpr int Vox = 1027;
constexpr int OnlyRx = 1283;
constexpr int Talkaround = 1352;
constexpr int LoneWorker = 1357;
constexpr int RxFreq = 1394;
constexpr int TxFreq = 1395;
constexpr int EmergencySystem = 1407;
constexpr int AlarmAck = 1409;
constexpr int AlarmIndication = 1410;
constexpr int ScanList = 1411;
constexpr int AutoStartScan = 1412;
constexpr int InhibitTalkaround = 1414;
constexpr int RxSignalling = 1422;
constexpr int TxSignalling = 1423;
constexpr int Personality = 1429;
constexpr int Decode = 1430;
constexpr int Encode = 1431;
constexpr int RxSquelchMode = 1432;
} // namespace AnalogEditId

constexpr int TEXT_NO_TONE = 90025;

// The alarm acknowledgement goes with the alarm indication.
void UpdateAlarmAckAvailability(CFormModel& form);
// VOX needs the general VOX switch and a channel that transmits.
void UpdateVoxAvailability(CFormModel& form, bool generalVox, const CHANNEL_INFO* record);
// Auto-start scan needs a scan list.
void UpdateAutoScanAvailability(CFormModel& form);
// The lone worker needs an emergency system.
void UpdateLoneWorkAvailability(CFormModel& form);
// A simplex channel (same frequency, tones and signalling both ways) has no talkaround.
void UpdateTalkaroundAvailability(CFormModel& form, const CHANNEL_INFO* record);
// Whether a channel is simplex, from its record (frequencies in whole hertz).
bool SimplexRecord(const CHANNEL_INFO& ch);

// Rebuilds the receive squelch-mode list. From a record the caller then selects the stored mode;
// from the controls the list keeps the mode chosen where it still offers it. Returns true when the
// list that follows the squelch mode must be rebuilt too (its mode fell back to the first entry).
bool FillRxSquelchModeCombo(CFormModel& form, const CHANNEL_INFO* record,
                            const std::function<QString(int)>& texts);
