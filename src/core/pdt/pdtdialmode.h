#pragma once
// The PDT dial mode and own number: which modes a radio offers, the form of an own number in each
// mode, committing a typed own number (the radio ID follows it under the PDT protocol), and the
// change of dial mode, which resets the PDT contacts and every table built on them.
//
// The resets name what they are about to reset first (BeforeReset), so that a page showing it can
// be closed, writing back its last edits, before its table is replaced.

#include "core/model/machinedata.h"
#include "core/pagekit/formmodel.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace PdtDialMode {

constexpr uint8_t kModeCpsP = 0;
constexpr uint8_t kMode1343 = 2;
constexpr uint8_t kModeFlat = 3;
constexpr uint8_t kModeAir = 4;
constexpr uint8_t kModeZheJiang = 11;

// The tables a reset replaces, in the order the resets run.
enum class Table {
    PdtContacts,
    PdtGroupLists,
    MonitorLists,
    GroupListSel,
    DialMode,
    DmrContacts,
    RxGroupLists,
};
using BeforeReset = std::function<void(Table)>;

// Sub-types 50 and 52 offer the DMR numbering modes and show the radio ID instead of the prefixes.
bool DmrNumberingSubType(uint8_t subType);
// The dial-mode list: text and mode value.
std::vector<FormEntry> ModeEntries(uint8_t subType);
// Characters the own number takes.
int NumberLength(uint8_t mode, bool threeDigit);
// The own number a newly chosen mode starts with.
uint32_t NumberForMode(uint8_t mode, bool threeDigit);
// The own number as its edit shows it: zero-padded to the length in modes 3 and 4.
QString NumberText(uint8_t mode, uint32_t number);
// Whether text is an own number of the mode (modes 3 and 4 take any text; their check is elsewhere).
bool IsValidDialNumber(const QString& text, uint8_t mode, bool threeDigit);
// The leading digits of text as an unsigned 32-bit number (low 32 bits); 0 when it starts otherwise.
uint32_t LeadingNumber(const QString& text);
// Whether the image uses the ten-digit MPT 1343 numbers (the three-digit fleet-size form).
bool ThreeDigit(const CMachineData& image);

// The typed own number committed: stored when valid for the stored mode (any text in modes 3 and
// 4, by its leading digits), copied to the radio ID under the PDT protocol in every mode but 2.
// Returns the text the edit shows afterwards (the stored number again when the text was refused).
QString CommitOwnNumber(CMachineData& image, const QString& text);
// The radio-ID label's text for the typed own number.
QString IdLabelText(const CMachineData& image, const QString& typed);

// List 1 naming contact 1, the rest free.
void ResetPdtGroupLists(CMachineTables& t);
// Zones, common contacts, call keys and one-touch calls let go of PDT contacts no longer in use.
void DropGoneContacts(CMachineTables& t);
// The reset of the PDT contacts and every list built on them, each table announced first.
void ResetPdtContactTables(CMachineData& image, const BeforeReset& before);
// The second half of that reset, for a caller that resets the contacts its own way: the group
// lists, monitor lists and group-list selection, then the references to contacts gone.
void ResetPdtContactLists(CMachineData& image, const BeforeReset& before);

// A new dial mode chosen: nothing when it is the stored one (false). Otherwise the mode is stored,
// the own number starts again from the mode's number, the PDT contacts, group lists, monitor lists
// and the group-list selection are reset, and choosing MPT 1343 under the PDT protocol switches the
// radio to DMR.
// The DMR switch is the digital signalling rules' (SignalDigital::SwitchProtocol), which include
// this folder: it is handed in.
using SwitchProtocolFn = bool (*)(CMachineData& image, uint8_t protocol);
bool ChangeDialMode(CMachineData& image, uint8_t mode, const BeforeReset& before,
                    SwitchProtocolFn switchProtocol);

} // namespace PdtDialMode
