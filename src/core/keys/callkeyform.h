#pragma once
// One engine for the one-touch call key page (6 rows) and the shortcut page (9 rows): each row
// chooses a call mode, a digital call type, a target and a message with its preview. A key either
// does nothing, calls or sends a message to a DMR contact, or sends an entry of an analog
// signalling table. The choice lists are built here as (text, data); rows the user did not change
// keep their stored values.

#include "core/app/callkeyrefs.h"
#include "core/pagekit/formmodel.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

struct CMachineTables;

// The call type that sends a message to a private or group contact.
constexpr uint8_t kCallTypeMessage = 3;

struct CallKeyRowIds {
    int group, groupText;
    int mode, type, target, message, preview;
    int modeLabel, typeLabel, targetLabel, messageLabel;
};

// What differs between the two pages.
struct CallKeyKind {
    bool fiveToneMode;   // the 5-tone mode is offered with the 5-tone signalling set
    bool extraCallTypes; // call types 4..7 beside the private ones
};

// One row of the record: mode, call type, message, target.
struct CallKeyValues {
    uint8_t mode = CALL_MODE_NONE;
    uint8_t type = 0xFF;
    uint16_t message = 0;
    uint16_t target = 0xFFFF;
    bool operator==(const CallKeyValues&) const = default;
};

// The lists.
std::vector<FormEntry> CallModeEntries(const CallKeyKind& kind, int signalSystem);
std::vector<FormEntry> CallTypeEntries(const CallKeyKind& kind, const CMachineTables& image);
std::vector<FormEntry> CallContactEntries(const CMachineTables& image, uint32_t callType);
std::vector<FormEntry> CallListEntries(const CMachineTables& image, uint32_t mode);
std::vector<FormEntry> CallMessageEntries(const CMachineTables& image);
// The text a message value stands for; empty for none and for a value that names no message.
QString CallMessageText(const CMachineTables& image, uint32_t message);
bool IsCallMessageValue(uint32_t message);

class CCallKeyForm {
public:
    CCallKeyForm(CFormModel& form, const CMachineTables& image, std::span<const CallKeyRowIds> rows,
                 CallKeyKind kind, int signalSystem);

    // Every row refilled and reselected from the stored values and the tables as they are now.
    void Load(std::span<const CallKeyValues> stored);
    // The rows the user changed into the values; the others are left as stored. Then there are
    // no changes.
    void Save(std::span<CallKeyValues> values);

    // The user's choices in a row.
    void OnModeChanged(int row);
    void OnTypeChanged(int row);
    void OnMessageChanged(int row);
    // The row of a control id; -1 for none.
    int RowOf(int id) const;
    // The values a row shows.
    CallKeyValues Shown(int row) const;

private:
    void ShowMessage(int row);
    void ApplyRowState(int row);
    void Touch(int row);

    CFormModel& m_form;
    const CMachineTables& m_image;
    std::vector<CallKeyRowIds> m_rows;
    CallKeyKind m_kind;
    int m_signalSystem;
    std::vector<bool> m_edited;
};

// The control rows of the two pages.
std::span<const CallKeyRowIds> CallKeyRows();  // 6
std::span<const CallKeyRowIds> ShortcutRows(); // 9
