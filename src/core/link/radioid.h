#pragma once
// The radio ID that "ID Add 1" gives the next radio after a write.

#include <cstdint>
#include <functional>

struct RadioIdFields {
    uint32_t radioId = 0; // of the digital signalling settings
    bool pdtProtocol = false;
    uint32_t pdtNumber = 0; // of the PDT dial-mode block
    uint8_t numbering = 0;  // its numbering system
};

// Raises the shown number by one under the numbering rules of the sub-type and system, updates the
// fields and returns the number to show next. isValid is the numbering system's own test of a
// number (trunking systems other than 3 and 4).
int64_t IncrementRadioId(int64_t shown, uint8_t subType, RadioIdFields& fields,
                         const std::function<bool(int64_t)>& isValid);
