#pragma once
// The PDT call keys (five) and one-touch calls (ten of fifteen records shown) as one table engine:
// each entry names a PDT contact by its contact number, a call mode by its code and a quick text
// or status message by its number; a one-touch call also holds a dialled number. The rules work on
// the stored numbers: lists carry them as item data and a reference that names nothing shows as
// none and stays as stored. Mode texts are text numbers; the pages look them up.

#include "core/pdt/pdtbasemessages.h"

#include <QString>
#include <vector>

namespace PdtCalls {

enum Mode : int {
    ModeNone = 0,
    ModeCall = 1,
    ModeQuickText = 2,
    ModeStatus = 3,
    ModeGroupExtra = 4,
    ModeFifth = 5, // one-touch calls only
};

constexpr int kTextNone = 6106;

// Which table: the call keys or the one-touch calls.
struct Table {
    int rows;           // rows shown
    bool dialledNumber; // the dialled-number column
    bool quickTextMode; // the quick-text mode is offered
    bool fifthMode;     // mode 5 is shown (offered on sub-types 18 and 20)
};
constexpr Table kCallKeys{5, false, true, false};
constexpr Table kOneTouch{10, true, false, true};

// One entry's stored references, read from and written to its record.
struct Entry {
    uint16_t contact = 0;
    uint16_t mode = 0;
    uint16_t message = 0;
    uint32_t number = 0; // dialled number (one-touch calls)
};
Entry Read(const CMachineTables& t, const Table& table, int row0);
// Writes only the fields that differ from the record, so the rest of it stays as it is.
void Write(CMachineTables& t, const Table& table, int row0, const Entry& e);

// The call type of contact number n: 0 individual, 1 group, -1 when n names no contact in use.
int ContactCallType(const CMachineTables& t, int n);
QString ContactName(const CMachineTables& t, int n);

// The text number of a mode for a call type; 0 when the mode has none there.
int ModeText(const Table& table, int mode, int callType);

// A list entry: a text (or a text number when text is empty) and the value it stands for.
struct Choice {
    int textNo = 0;
    QString text;
    int data = 0;
};
// None, then the contacts in use in table order (data: contact number).
std::vector<Choice> ContactChoices(const CMachineTables& t);
// The modes an entry may take by its contact's call type (and a dialled number on the one-touch
// table).
std::vector<Choice> ModeChoices(const Table& table, const Entry& e, const CMachineTables& t, uint8_t subType);
// The quick texts or status messages in use with a text (data: their number), or none alone.
std::vector<Choice> MessageChoices(const Table& table, const Entry& e, const CMachineTables& t,
                                   PdtQuickText::Layout layout);

// What the cells show: a text number (textNo) or a text.
Choice ContactCell(const CMachineTables& t, const Entry& e);
Choice ModeCell(const Table& table, const CMachineTables& t, const Entry& e);
Choice MessageCell(const Table& table, const CMachineTables& t, const Entry& e, PdtQuickText::Layout layout);
QString NumberCell(const Entry& e);

// The user's choices, applied to the entry with what follows from them.
void ChooseContact(const Table& table, const CMachineTables& t, Entry& e, int contact);
void ChooseMode(const CMachineTables& t, Entry& e, int mode, PdtQuickText::Layout layout);
void ChooseMessage(Entry& e, int message);
// A typed dialled number (digits, 8 at most): a number call to no contact, sending a status
// message; emptied while no contact is chosen, the entry is none.
void TypeNumber(Entry& e, const QString& typed);

} // namespace PdtCalls
