#pragma once
// The MPT1327 hunting page over its own fields of the two hunt blocks of the working copy: two
// frequencies, spacing, highest channel number, system code, signal level, voting and switches.
// The system parameters page edits the other fields of the same blocks; each writes only its own.

#include "core/model/modelstate.h"
#include "core/model/records_mpt.h"
#include "core/pagekit/formmodel.h"
#include "core/pagekit/pagecontrol.h"

#include <QString>

namespace MptHuntIds {
enum : int {
    IDC_FREQ1 = 1927,
    IDC_FREQ2 = 1926,
    IDC_SPACING = 3554,
    IDC_VALUE12 = 1929,
    IDC_MAX_CHANNEL = 1931,
    IDC_MODE = 1997,
    IDC_MODE_CHECK = 3483,
    IDC_OPTION = 3490,
    IDC_SYSTEM_CODE = 1942,
    IDC_SIGNAL_LEVEL = 1948,
    IDC_RANGE = 1944,
    IDC_RANGE_SPIN = 3650,
    IDC_CHANNEL_TYPE = 3732,
    IDC_CHANNEL_TYPE_LABEL = 3731,
    IDC_FLEXIBLE = 3739,
    IDC_CHECK10 = 3633,
    IDC_CHECK11 = 3634,
    IDC_VALUE12B = 1932,
    IDC_COMBO13 = 3492,
    IDC_LMVOTE_ON = 3644,
    IDC_NVOTE = 1950,
    IDC_LMVOTE = 1946,
    IDC_LMVOTE_SPIN = 3645,
    IDC_TVOTE = 1952,
};
} // namespace MptHuntIds

namespace MptHunt {

constexpr int kMaxChannelRefused = 7262;

std::vector<PageControl<MPT_SYSTEM_INFO>> Table();
// Entries, text limits and what the sub-type shows.
void SetUp(CFormModel& form, const ModelState& model);
// After a load and after a change of the mode or the voting switch: what is enabled.
void RulesAfterLoad(CFormModel& form);

// A frequency edit left: more than 10 MHz outside the receive band becomes the nearer band limit.
void OnFrequency(CFormModel& form, int id, const ModelState& model);
// The system code edit left: hexadecimal, 16 bits, 0x8000 and up become 0x7FFF; "%04X".
void OnSystemCode(CFormModel& form);
// The signal level edit left: -130..0 is kept (and remembered), else the last valid text returns.
void OnSignalLevel(CFormModel& form, QString& lastValid);
// The highest channel number edit left: refused (its stored value shown again) when below the
// highest control channel, else stored at once. Returns the refusing text number, or 0.
int OnMaxChannel(CFormModel& form, MPT_SYSTEM_INFO& system);

// Frequency text to stored Hz: exact decimal reading, nearest multiple of 10 Hz.
uint32_t StoredFreq(const QString& text);
QString SystemCodeText(int code);
int SystemCodeOf(const QString& text);

} // namespace MptHunt
