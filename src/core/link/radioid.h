#pragma once
// Radio ID numbering: which IDs fit the PDT numbering plan of an image, the next valid ID after
// one, and how an ID is applied to the image's fields (the production station after each radio,
// and the read/write dialog's "ID Add 1"). IDs are unsigned 32-bit throughout.

#include <QString>
#include <cstdint>

struct CMachineTables;

struct RadioIdFields {
    uint32_t radioId = 0; // of the digital signalling settings
    bool pdtProtocol = false;
    uint32_t pdtNumber = 0; // of the PDT dial-mode block
    uint8_t numbering = 0;  // its numbering system
};

// The fields as an image holds them; storing them back writes the two IDs only (the protocol and
// the numbering system are the image's to say).
RadioIdFields RadioIdFieldsOf(const CMachineTables& image);
void StoreRadioIdFields(const RadioIdFields& fields, CMachineTables& image);

// True when the ID, written as unsigned decimal, fits numbering system numbering (2 in its
// 10-digit form with pdtNumbering).
bool IsValidRadioId(uint32_t id, uint8_t numbering, bool pdtNumbering);

// The range the search of a numbering system stays in.
struct RadioIdRange {
    uint32_t first = 0;
    uint32_t last = 0;
};
RadioIdRange RadioIdRangeOf(uint8_t numbering, bool pdtNumbering);

// id when valid; else the first valid ID in the sequence id + 1, id + 2, ... in which every
// candidate outside the range restarts at the range's first ID. Computed from the digit groups,
// not by walking the candidates.
uint32_t NextValidRadioId(uint32_t id, uint8_t numbering, bool pdtNumbering);

// The sub-types whose radio IDs follow the PDT numbering plan at the station.
bool StationUsesPdtNumbering(uint8_t subType);

// Applies an ID to the fields as the production station does and returns the ID to show:
// PDT sub-types take the next valid ID into the dial-mode number (and into the signalling ID for
// the PDT protocol, which otherwise counts on by one); others keep the ID within the numbering
// system's maximum (0 or above it becomes 1) as the signalling ID.
uint32_t ApplyStationRadioId(uint32_t id, uint8_t subType, bool pdtNumbering, RadioIdFields& fields);

// Raises the shown number by one under the read/write dialog's rules of the sub-type and system,
// updates the fields and returns the number to show next.
uint32_t IncrementRadioId(uint32_t shown, uint8_t subType, bool pdtNumbering, RadioIdFields& fields);

// The decimal value a radio ID edit holds: leading digits after blanks, 0 when it does not start
// with a digit, cut to 32 bits as the image stores it.
uint32_t RadioIdFromText(const QString& text);
