#pragma once
// The program's side of a radio read or write, shared by the read/write dialog and the command-line
// tool: the checks against the open image, the transfer image, and taking in an image read.

#include "core/link/radiotransfer.h"

#include <QString>
#include <functional>

class CMachineData;

namespace radiojob {

// Temporary files in the start directory.
QString WriteTempPath();
QString ReadTempPath();

// The write checks of the image against the radio's identity block (ask answers Yes/No questions).
int CheckWrite(const CMachineData& image, const std::vector<uint8_t>& identity,
               const std::function<bool(int)>& ask);
int CheckRead(const std::vector<uint8_t>& identity, const std::function<bool(int)>& ask);

// Stamps and saves the image, reads it back as the transfer image for the radio: 0 or the text
// to stop with (413 not saved, why saying what stopped the save; 207 not read back, 99101 too
// large).
int PrepareWrite(CMachineData& image, const std::vector<uint8_t>& identity, std::vector<uint8_t>& out,
                 QString* why = nullptr);

// An image read from a radio: through the temporary file into the image, the radio's hardware text
// kept. 235 when it loaded; 236 (why saying what stopped the temporary file) or 211 when not, with
// the image as it was.
int TakeReadImage(CMachineData& image, const TransferResult& result, QString* why = nullptr);

} // namespace radiojob
